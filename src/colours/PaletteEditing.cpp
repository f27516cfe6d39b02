/*
 * Supports the palette editor: reading and writing .ctb palette files, listing a folder's
 * palettes, checking a colour or a save before it happens, "$RRGGBB" text, averaging picked
 * pixels, importing colours from CSV, and reloading a saved palette into a TStitch. Both readers
 * produce TPaletteColor lists whose orderID is the position in the list. findClash and
 * clashMessage serve both the editor and the CSV import, and paletteSaveProblem relies on
 * listPaletteFiles and nameAndVersionExist to find a duplicate title and version.
 */
#include "PaletteEditing.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/Win1252.h"
#include "files/PaletteFile.h"
#include "files/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace tessaro {

namespace {

// Fields of a comma-separated line: a field in double quotes may hold commas,
// two double quotes in it stand for one; spaces around a field are dropped.
QStringList csvFields(const QString& line)
{
    // Example: `7, "Red, dark",12` gives "7", "Red, dark" and "12"; `say ""hi""` outside quotes
    // keeps its quote characters as typed.
    QStringList out;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char(',')) {
            out << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (ch == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = wasQuoted = true;
        } else {
            field += ch;
        }
    }
    // The last field is added after the loop, so an empty line yields one empty field and a
    // trailing comma yields a final empty field.
    out << (wasQuoted ? field : field.trimmed());
    return out;
}

// Only whether the text parses as a decimal int matters; readPaletteCsv uses it to tell a header
// line from a colour line.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

// A colour channel: a decimal whole number from 0 to 255, anything else gives nothing.
std::optional<int> channel(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < 0 || v > 255)
        return std::nullopt;
    return v;
}

} // namespace

// Colours are checked one at a time in list order, and for each colour name first, then number,
// then RGB; so if colour 0 has the same RGB and colour 1 the same name, the result is rgb.
TPaletteClash findClash(const std::vector<TPaletteColor>& colors, const TPaletteColor& c, int skip)
{
    for (size_t i = 0; i < colors.size(); ++i) {
        // The default skip of -1 never equals an index, so every colour is checked.
        if (int(i) == skip)
            continue;
        const TPaletteColor& o = colors[i];
        if (o.name == c.name)
            return TPaletteClash::name;
        if (o.number == c.number)
            return TPaletteClash::number;
        if (o.color == c.color)
            return TPaletteClash::rgb;
    }
    return TPaletteClash::none;
}

QString clashMessage(TPaletteClash clash)
{
    switch (clash) {
    case TPaletteClash::name:
        return tessaro::tr("A color with this name already exists");
    case TPaletteClash::number:
        return tessaro::tr("A color with same number already exists");
    case TPaletteClash::rgb:
        return tessaro::tr("A color with same RGB values already exists");
    case TPaletteClash::none:
        break;
    }
    return QString();
}

bool symbolInUse(const std::vector<TPaletteColor>& colors, int symbol, int skip)
{
    for (size_t i = 0; i < colors.size(); ++i)
        if (int(i) != skip && colors[i].symbol == symbol)
            return true;
    return false;
}

// The title is the first line without its first three characters; the second line loses its first
// three characters only when it contains ";$V". With six fields the first is the name and the
// number follows; with five the number is also the name. A red of 300 becomes 300 & 0xFF = 44.
// orderID counts only the lines kept, not the file's line numbers.
TPaletteFileContents readPaletteForEditing(const QString& fileName)
{
    const QStringList lines = readWin1252Lines(fileName);
    TPaletteFileContents out;
    out.title = lines.isEmpty() ? QString() : lines[0].mid(3);
    if (lines.size() > 1)
        out.version = lines[1].contains(QLatin1String(";$V")) ? lines[1].mid(3) : lines[1];
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = splitFields(lines[i]);
        if (f.size() != 5 && f.size() != 6)
            continue;
        const int o = f.size() == 6 ? 1 : 0;
        TPaletteColor c;
        c.number = f[o];
        c.name = f.size() == 6 ? f[0] : f[o];
        const int red = decimalField(f[o + 1], fileName, i + 1);
        const int green = decimalField(f[o + 2], fileName, i + 1);
        const int blue = decimalField(f[o + 3], fileName, i + 1);
        c.symbol = decimalField(f[o + 4], fileName, i + 1);
        c.color = makeColorKey(uint8_t(red & 0xFF), uint8_t(green & 0xFF), uint8_t(blue & 0xFF));
        c.orderID = int(out.colors.size());
        out.colors.push_back(c);
    }
    return out;
}

// Maps the editor's fields onto the file's: number becomes colorID, symbol becomes charID;
// writePalette does the writing.
void savePaletteFile(const QString& fileName, const QString& title, const QString& version,
                     const std::vector<TPaletteColor>& colors)
{
    std::vector<TSimpleColorInfo> infos;
    infos.reserve(colors.size());
    for (const TPaletteColor& c : colors) {
        TSimpleColorInfo info;
        info.color = c.color;
        info.colorName = c.name;
        info.colorID = c.number;
        info.charID = c.symbol;
        info.orderID = c.orderID;
        infos.push_back(info);
    }
    writePalette(fileName, title, version, infos);
}

// Only files matching *.ctb, sorted by name. A file that cannot be read is still listed, with an
// empty title and version. The title and version come from the first two lines, cut as
// readPaletteForEditing cuts them.
std::vector<TPaletteFileEntry> listPaletteFiles(const QString& folder)
{
    std::vector<TPaletteFileEntry> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    for (const QString& f : dir.entryList({QStringLiteral("*.ctb")}, QDir::Files, QDir::Name)) {
        QStringList lines;
        try {
            lines = readWin1252Lines(dir.filePath(f));
        } catch (const EFileError&) {
            // Listed all the same: the name is what the user chooses by.
        }
        TPaletteFileEntry e;
        e.fileName = f;
        e.title = lines.isEmpty() ? QString() : lines[0].mid(3);
        if (lines.size() > 1)
            e.version = lines[1].contains(QLatin1String(";$V")) ? lines[1].mid(3) : lines[1];
        out.push_back(e);
    }
    return out;
}

// "Pal.CTB" is returned unchanged; "pal.txt" becomes "pal.ctb", "my.pal.txt" becomes "my.pal.ctb"
// (only the part after the last dot is replaced), and "pal" becomes "pal.ctb".
QString withPaletteExtension(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.suffix().toLower() == QLatin1String("ctb"))
        return fileName;
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".ctb");
}

bool nameAndVersionExist(const std::vector<TPaletteFileEntry>& files, const QString& fileName, const QString& title,
                         const QString& version)
{
    // File names are compared in lower case so the file being saved is not counted against itself;
    // title and version must match exactly, letter case included.
    for (const TPaletteFileEntry& e : files)
        if (e.fileName.toLower() != fileName.toLower() && e.title == title && e.version == version)
            return true;
    return false;
}

// The checks run in this order: folder, file name, title, duplicate. A name is unusable when it
// starts with a dot, when its base name is blank (" .ctb"), or when any character is one of the
// forbidden ones or a control character below 32. The duplicate check reads every palette file of
// the folder on each call.
QString paletteSaveProblem(const QString& folder, const QString& fileName, const QString& title,
                           const QString& version)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    if (folder.isEmpty())
        return tessaro::tr("There is no palette folder: run the set-up first.");
    const QString base = QFileInfo(fileName).completeBaseName();
    bool badName = base.trimmed().isEmpty() || fileName.startsWith(QLatin1Char('.'));
    for (const QChar ch : fileName)
        badName = badName || forbidden.contains(ch) || ch.unicode() < 32;
    if (badName)
        return tessaro::tr("The file name \"%1\" cannot be used.").arg(fileName);
    if (title.trimmed().isEmpty())
        return tessaro::tr("The palette needs a title.");
    if (nameAndVersionExist(listPaletteFiles(folder), fileName, title, version))
        return tessaro::tr("Palette with same version already exists. Can not save.");
    return QString();
}

// toUpper runs after the digits are filled in, so the hex is upper case: red 255, green 8, blue 0
// give "$FF0800".
QString rgbText(TColorKey c)
{
    return QStringLiteral("$%1%2%3")
        .arg(keyRed(c), 2, 16, QLatin1Char('0'))
        .arg(keyGreen(c), 2, 16, QLatin1Char('0'))
        .arg(keyBlue(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Exactly "$" plus six characters that parse as hex: "$FF0800" gives 0xFF0800, whose shifts and
// byte casts yield 255, 8 and 0.
std::optional<TColorKey> parseRGBText(const QString& text)
{
    if (text.size() != 7 || !text.startsWith(QLatin1Char('$')))
        return std::nullopt;
    bool ok = false;
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return makeColorKey(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

// Sizes 4 and 5 both give r = 2, a window of 5 by 5; a negative size gives r = 0, the single
// centre pixel. Other formats are converted to 32-bit so each scan line can be read as QRgb
// values. The window is clamped to the picture, so a centre more than r pixels outside it, or an
// empty picture, leaves nothing to count. Alpha is ignored and each channel's average is rounded
// down.
std::optional<TColorKey> averageColor(const QImage& picture, QPoint centre, int size, TPickShape shape)
{
    const int r = std::max(size, 0) / 2;
    const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32);
    const int left = std::max(centre.x() - r, 0), right = std::min(centre.x() + r, image.width() - 1);
    const int top = std::max(centre.y() - r, 0), bottom = std::min(centre.y() + r, image.height() - 1);
    uint64_t red = 0, green = 0, blue = 0, count = 0;
    for (int y = top; y <= bottom; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int dy = y - centre.y();
        for (int x = left; x <= right; ++x) {
            const int dx = x - centre.x();
            if (shape == TPickShape::circle && dx * dx + dy * dy > r * r)
                continue;
            red += uint64_t(qRed(line[x]));
            green += uint64_t(qGreen(line[x]));
            blue += uint64_t(qBlue(line[x]));
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return makeColorKey(uint8_t(red / count), uint8_t(green / count), uint8_t(blue / count));
}

// The bytes are taken as UTF-8 unless decoding reports an error, then as Windows-1252; a leading
// byte-order mark is dropped. Blank lines are skipped and do not count as the first line. Line
// numbers in messages count every line from 1, blank ones included.
std::vector<TPaletteColor> readPaletteCsv(const QString& fileName)
{
    const QByteArray bytes = readDataFile(fileName);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = decodeWin1252(bytes); // a spreadsheet's older export
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = splitLines(text);
    std::vector<TPaletteColor> colors;
    auto fail = [&fileName](int line, const QString& why) {
        return ETessaroError(tessaro::tr("\"%1\", line %2: %3").arg(fileName, QString::number(line), why));
    };
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList f = csvFields(lines[i]);
        // Only the first non-blank line can be a header: "Number,Name,Red,Green,Blue" is one, but
        // "1,Red,300,0,0" is taken as a colour and fails the 0..255 check.
        const bool header = first && (f.size() != 5 || !isWholeNumber(f[2]) || !isWholeNumber(f[3])
                                      || !isWholeNumber(f[4]));
        first = false;
        if (header)
            continue;
        // After the first line, a line with other than five fields yields no channels and fails
        // here.
        const auto red = f.size() == 5 ? channel(f[2]) : std::nullopt;
        const auto green = f.size() == 5 ? channel(f[3]) : std::nullopt;
        const auto blue = f.size() == 5 ? channel(f[4]) : std::nullopt;
        if (!red || !green || !blue)
            throw fail(i + 1, tessaro::tr("expected number, name, red, green, blue (0 to 255)."));
        TPaletteColor c;
        c.number = f[0];
        // An empty name falls back to the number, so the number must not be empty.
        c.name = f[1].isEmpty() ? f[0] : f[1];
        if (c.number.isEmpty())
            throw fail(i + 1, tessaro::tr("the color has no number."));
        // A text that does not survive encoding to Windows-1252 and back has a character the
        // palette file's encoding cannot hold.
        for (const QString& t : {c.number, c.name})
            if (decodeWin1252(encodeWin1252(t)) != t)
                throw fail(i + 1, tessaro::tr("\"%1\" has characters a palette file cannot hold.").arg(t));
        c.color = makeColorKey(uint8_t(*red), uint8_t(*green), uint8_t(*blue));
        c.symbol = int(colors.size());
        c.orderID = int(colors.size());
        // Each colour is checked only against the colours before it (skip -1), so the message
        // names the later of two duplicate lines.
        const TPaletteClash clash = findClash(colors, c);
        if (clash != TPaletteClash::none)
            throw fail(i + 1, clashMessage(clash));
        colors.push_back(c);
    }
    if (colors.empty())
        throw ETessaroError(tessaro::tr("\"%1\" holds no colors.").arg(fileName));
    return colors;
}

// Paths are compared as absolute paths, so a relative and an absolute name of the same file match.
// The names are collected first and removed afterwards, so paletteFiles is not changed while it is
// being iterated.
QString reloadSavedPalette(TStitch& stitch, const QString& fileName)
{
    // The palette the file held before goes, and so does any palette of the
    // new name: the file just saved wins.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    std::vector<QString> gone;
    for (const auto& [name, file] : stitch.paletteFiles)
        if (QFileInfo(file).absoluteFilePath() == path)
            gone.push_back(name);
    gone.push_back(paletteNameOf(readWin1252Lines(fileName)));
    for (const QString& name : gone) {
        stitch.ColorPalettes.remove(name);
        stitch.paletteFiles.remove(name);
    }
    return loadPalette(stitch, fileName, TWarn());
}

} // namespace tessaro
