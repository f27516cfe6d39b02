/*
 * Reads, upgrades and writes colour palette files (*.ctb, Windows-1252 lines: a ";$N" name line, a
 * ";$V" version line, then one colour per line) and the cmyk.ini table kept in the same folder.
 * LoadColorPalettes drives loading: it first upgrades older files in place with ConvertPalette,
 * then passes the rest to loadPalette, which fills stitch.ColorPalettes and stitch.paletteFiles
 * under the name taken from the first two lines. writePalette writes the same layout that
 * loadPalette reads. loadCMYK and saveCMYK move the CMYK table between the stitch and cmyk.ini,
 * whose numbered sections are counted in [main].
 */
#include "PaletteFile.h"

#include "IniFile.h"
#include "TextFile.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Stitch.h"
#include "core/Translation.h"

#include <QDir>
#include <QRegularExpression>

namespace tessaro {

namespace {

QStringList paletteFilesIn(const QString& folder)
{
    // An empty folder name would make QDir list the current directory, so it yields no files
    // instead.
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    QStringList out;
    for (const QString& f : dir.entryList({QStringLiteral("*.ctb")}, QDir::Files, QDir::Name))
        out << dir.filePath(f);
    return out;
}

} // namespace

// Line numbers passed in are 1-based, so the message points at the line as an editor shows it.
int decimalField(const QString& field, const QString& fileName, int line)
{
    bool ok = false;
    const int v = field.toInt(&ok, 10);
    if (!ok)
        throw EFileError(tessaro::tr("Palette \"%1\", line %2: \"%3\" is not a whole number.")
                             .arg(fileName, QString::number(line), field));
    return v;
}

QString paletteNameOf(const QStringList& lines)
{
    // Both header lines carry a three-character tag, so ";$NDMC" and ";$V6.2" give the name "DMC
    // v6.2".
    QString name = lines.isEmpty() ? QString() : lines[0].mid(3);
    if (lines.size() > 1 && lines[1].contains(QLatin1String(";$V")))
        name += QLatin1String(" v") + lines[1].mid(3);
    return name;
}

QString loadPalette(TStitch& stitch, const QString& fileName, const TWarn& warn)
{
    const QStringList lines = readWin1252Lines(fileName);
    const QString name = paletteNameOf(lines);
    if (stitch.ColorPalettes.contains(name))
        return name; // the first file loaded under a name wins

    TPalette palette;
    QString colorName, colorID;
    int red = 0, green = 0, blue = 0, symbol = 0;
    int order = 0;
    bool warned = false;
    // Colours start after the two header lines; order counts only accepted lines, so a rejected
    // line leaves no gap in orderID or charID.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = splitFields(lines[i]);
        if (f.size() == 6 || f.size() == 5) {
            // Six fields are name, identifier, red, green, blue, symbol; with five the identifier
            // also serves as the name, since f[0] is read for both.
            const int o = f.size() == 6 ? 1 : 0;
            colorName = f[0];
            colorID = f[o];
            red = decimalField(f[o + 1], fileName, i + 1);
            green = decimalField(f[o + 2], fileName, i + 1);
            blue = decimalField(f[o + 3], fileName, i + 1);
            symbol = decimalField(f[o + 4], fileName, i + 1);
        } // any other number of fields repeats the previous colour
        // A line with too few or too many fields before any good line keeps the initial zeros,
        // which pass this check and add black.
        if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
            if (!warned && warn)
                warn(tessaro::tr("Palette ") + fileName
                     + tessaro::tr(" has incorrect entries. Please fix or delete it!"));
            warned = true;
            continue;
        }
        TColorInfo info;
        info.colorName = colorName;
        info.colorID = colorID;
        info.orderID = order;
        // The program's character mapping picks the symbol: the running position, none (-1), or
        // the symbol column of the file.
        switch (stitch.CharMapping()) {
        case cmByCharList:
            info.charID = order;
            break;
        case cmDynamic:
            info.charID = -1;
            break;
        case cmByPalette:
            info.charID = symbol;
            break;
        }
        const TColorKey key = makeColorKey(uint8_t(red), uint8_t(green), uint8_t(blue));
        info.matchColor = key;
        ++order;
        palette.add(key, info); // an earlier line with the same colour wins
    }
    stitch.ColorPalettes.add(name, std::move(palette));
    stitch.paletteFiles.set(name, fileName);
    return name;
}

void LoadColorPalettes(TStitch& stitch, const TWarn& warn, const TWarn& skipped)
{
    stitch.ColorPalettes.clear();
    stitch.paletteFiles.clear();
    if (stitch.PalettesPath.isEmpty())
        return;
    // Every file is converted before any is loaded, so loadPalette always sees the six-field form
    // with symbols.
    const QStringList files = paletteFilesIn(stitch.PalettesPath);
    QStringList left;
    for (const QString& file : files) {
        try {
            ConvertPalette(file);
        } catch (const EFileError& e) {
            // Without a skipped callback the first error propagates, leaving only the palettes
            // loaded so far.
            if (!skipped)
                throw;
            // Read as it is, an older file would lose its symbols: it is left out.
            skipped(e.message());
            left << file;
        }
    }
    for (const QString& file : files) {
        if (left.contains(file))
            continue;
        try {
            loadPalette(stitch, file, warn);
        } catch (const EFileError& e) {
            if (!skipped)
                throw;
            skipped(e.message());
        }
    }
}

void ConvertOldPalettes(const QString& folder)
{
    // No errors are caught here: the first file that cannot be rewritten stops the loop.
    for (const QString& file : paletteFilesIn(folder))
        ConvertPalette(file);
}

bool ConvertPalette(const QString& fileName)
{
    QStringList lines = readWin1252Lines(fileName);
    // Only files whose version is a number below 6.2 are touched; NaN also fails the comparison
    // and returns false.
    if (lines.size() < 2 || !lines[1].startsWith(QLatin1String(";$V")))
        return false;
    bool ok = false;
    const double version = lines[1].mid(3).toDouble(&ok);
    if (!ok || !(version < 6.2))
        return false;

    // The alternatives are tried in order, so ", " is consumed whole before a bare comma.
    static const QRegularExpression separator(QStringLiteral(", | ,|,"));
    QList<int> used;
    int counter = 0;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(separator);
        if (parts.size() < 4 || parts.size() > 6)
            return false; // not a file this upgrade understands: leave it alone
        // Symbols already present are collected so that new ones avoid them, but only from lines
        // above the current one.
        if (parts.size() == 6) {
            const int symbol = parts[5].trimmed().toInt(&ok);
            if (ok && !used.contains(symbol))
                used << symbol;
            continue;
        }
        const QString first = parts[0].trimmed();
        const bool quoted = first.startsWith(QLatin1Char('"')) || first.startsWith(QLatin1Char('\''));
        // An unquoted five-field line is taken to already hold a symbol and is left as it is.
        if (!quoted && parts.size() != 4)
            continue;
        QString line = lines[i];
        // For example 310, 0, 0, 0 becomes "310", then the identifier field, then the rest of the
        // line from its first separator onward.
        if (parts.size() == 4) // the identifier names the colour too
            line = QLatin1Char('"') + QString(first).replace(QLatin1Char('"'), QLatin1String("\"\""))
                + QLatin1String("\", ") + fieldText(first) + line.mid(parts[0].size());
        // With symbols 0 and 2 in use, the next two lines added get 1 and then 3.
        while (used.contains(counter))
            ++counter;
        line += QLatin1String(", ") + QString::number(counter);
        ++counter;
        lines[i] = line;
    }
    lines[1] = QStringLiteral(";$V6.2");
    try {
        writeWin1252Lines(fileName, lines);
    } catch (const EFileError& e) {
        throw EFileError(tessaro::tr("Palette \"%1\" is in an older format and could not be brought up to date: %2")
                             .arg(fileName, e.message()));
    }
    return true;
}

QString cmykFileName(const QString& palettesPath)
{
    const QString name = QStringLiteral("cmyk.ini");
    const QDir folder(palettesPath);
    // When the exact lowercase name is absent, a file differing only in letter case is used
    // instead.
    if (!palettesPath.isEmpty() && !folder.exists(name)) {
        // Name filters ignore the letter case.
        const QStringList others = folder.entryList({name}, QDir::Files, QDir::Name);
        if (!others.isEmpty())
            return palettesPath + others.first();
    }
    // The path is joined without a separator, so PalettesPath must already end with one; an empty
    // path gives a relative "cmyk.ini".
    return palettesPath + name;
}

void loadCMYK(TStitch& stitch)
{
    stitch.CMYK.clear();
    const QString fileName = cmykFileName(stitch.PalettesPath);
    const TIniFile ini = TIniFile::load(fileName);
    const int count = ini.readInteger(QStringLiteral("main"), QStringLiteral("count"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString section = QStringLiteral("color%1").arg(i);
        // The colour is stored as one integer, 0x123456 giving red 0x12, green 0x34, blue 0x56.
        const uint32_t rgb = uint32_t(ini.readInteger(section, QStringLiteral("rgb"), 0));
        const TColor32 key = makeColor32(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
        auto ink = [&](const char* name) {
            // Ink values outside 0..100 are clamped rather than rejected.
            return uint8_t(std::clamp(ini.readInteger(section, QString::fromLatin1(name), 0), 0, 100));
        };
        const TCMYK c = makeCMYK(ink("CValue"), ink("MValue"), ink("YValue"), ink("KValue"));
        // On a repeated colour the entries added so far stay in stitch.CMYK when the error is
        // thrown.
        if (!stitch.CMYK.add(key, c))
            throw EFileError(tessaro::tr("\"%1\", section [%2]: the colour %3 is listed twice.")
                                 .arg(fileName, section, Color32ToString(key)));
    }
}

void saveCMYK(const TStitch& stitch)
{
    TIniFile ini; // only the table: whatever else the old file held goes
    ini.writeInteger(QStringLiteral("main"), QStringLiteral("count"), int(stitch.CMYK.size()));
    int i = 0;
    for (const auto& [color, c] : stitch.CMYK) {
        // Sections are numbered from 1 in table order, matching the color1..count names loadCMYK
        // reads.
        const QString section = QStringLiteral("color%1").arg(++i);
        ini.writeString(section, QStringLiteral("rgb"), Color32ToString(color));
        ini.writeInteger(section, QStringLiteral("CValue"), c.C);
        ini.writeInteger(section, QStringLiteral("MValue"), c.M);
        ini.writeInteger(section, QStringLiteral("YValue"), c.Y);
        ini.writeInteger(section, QStringLiteral("KValue"), c.K);
    }
    writeFileAtomically(stitch.PalettesPath + QStringLiteral("cmyk.ini"), ini.toBytes());
}

void writePalette(const QString& fileName, const QString& name, const QString& version,
                  const std::vector<TSimpleColorInfo>& colors)
{
    QStringList lines{QStringLiteral(";$N") + name, QStringLiteral(";$V") + version};
    for (const TSimpleColorInfo& c : colors) {
        QString line;
        // The name is written, with its quotes doubled, only when it differs from the identifier;
        // otherwise the five-field form results, which loadPalette reads with the identifier as
        // name.
        if (c.colorName != c.colorID)
            line = QLatin1Char('"') + QString(c.colorName).replace(QLatin1Char('"'), QLatin1String("\"\""))
                + QLatin1String("\", ");
        line += fieldText(c.colorID)
            + QStringLiteral(", %1, %2, %3, %4")
                  .arg(keyRed(c.color))
                  .arg(keyGreen(c.color))
                  .arg(keyBlue(c.color))
                  .arg(c.charID);
        lines << line;
    }
    writeWin1252Lines(fileName, lines);
}

} // namespace tessaro
