// Feeds arbitrary bytes to the palette reader, the palette upgrade and the field
// splitter. A bad number may only end in EFileError naming the file and line.
// A loaded palette must number its colours in file order and survive being
// written and read again; the upgrade must keep every old colour and leave its
// own output alone.
#include "FuzzFile.h"
#include "core/Stitch.h"
#include "files/PaletteFile.h"
#include "files/TextFile.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using namespace tessaro;
using namespace tessaro::fuzz;

namespace {

// Quoting every field and joining them must split back into the same fields.
void checkFields(const QString& line)
{
    const QStringList fields = splitFields(line);
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QLatin1Char('"') + QString(f).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    const QString joined = quoted.join(QLatin1String(", "));
    if (splitFields(joined) != fields)
        fault("fields do not survive quoting", line + QLatin1Char('\n') + joined);
}

void checkPalette(const TStitch& st, const TPalette& p)
{
    int previous = -1;
    for (const auto& [key, info] : p) {
        if (info.orderID <= previous)
            fault("colour numbers are not increasing", info.colorID);
        previous = info.orderID;
        if (info.matchColor != key)
            fault("a colour's key differs from its colour", info.colorID);
        if (st.CharMapping() == cmByCharList && info.charID != info.orderID)
            fault("the symbol does not follow the list position", info.colorID);
        if (st.CharMapping() == cmDynamic && info.charID != -1)
            fault("a symbol is set in dynamic mode", info.colorID);
    }
}

// Written by the palette editor's writer and read again: the same colours with
// the same names, identifiers and symbols, in the same order.
void checkRewrite(TStitch& st, const TPalette& p)
{
    std::vector<TSimpleColorInfo> colours;
    for (const auto& [key, info] : p)
        colours.push_back({key, info.colorName, info.colorID, info.charID, info.orderID});
    const QString file = scratchFile(QStringLiteral("written.ctb"));
    writePalette(file, QStringLiteral("W"), QStringLiteral("1"), colours);
    const QString name = loadPalette(st, file, TWarn());
    const TPalette& back = st.ColorPalettes.at(name);
    if (back.size() != p.size())
        fault("the written palette has another number of colours",
              QStringLiteral("%1 vs %2\n").arg(p.size()).arg(back.size()) + QString::fromLatin1(readFile(file)));
    auto a = p.begin();
    for (auto b = back.begin(); b != back.end(); ++a, ++b) {
        const TColorInfo& x = a->second;
        const TColorInfo& y = b->second;
        if (a->first != b->first || x.colorName != y.colorName || x.colorID != y.colorID
            || (st.CharMapping() == cmByPalette && x.charID != y.charID))
            fault("a written colour reads back differently",
                  x.colorName + QLatin1String(" / ") + x.colorID + QLatin1String(" read as ") + y.colorName
                      + QLatin1String(" / ") + y.colorID);
    }
}

// Parts of an old line, as the upgrade reads them.
QStringList oldParts(const QString& line)
{
    static const QRegularExpression separator(QStringLiteral(", | ,|,"));
    return line.split(separator);
}

// A number as the splitter sees it: blanks (up to the space) around it only.
std::optional<int> number(QString s)
{
    while (!s.isEmpty() && s.front().unicode() <= 32)
        s.remove(0, 1);
    while (!s.isEmpty() && s.back().unicode() <= 32)
        s.chop(1);
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void checkUpgradedLine(const QString& before, const QString& after)
{
    if (before.contains(QChar(0)))
        return; // the splitter ends a line at a NUL, toInt() does not
    const QStringList parts = oldParts(before);
    const QStringList f = splitFields(after);
    auto broken = [&] { fault("the upgrade broke a line", before + QLatin1String("\nbecame\n") + after); };
    if (parts.size() == 4 && number(parts[1]) && number(parts[2]) && number(parts[3])) {
        if (f.size() != 6 || f[0] != parts[0].trimmed() || f[1] != f[0])
            broken();
        for (int k = 1; k <= 3; ++k)
            if (number(f[k + 1]) != number(parts[k]))
                broken();
        return;
    }
    // A quoted name and four values, each field one part.
    const QStringList was = splitFields(before);
    if (parts.size() != 5 || was.size() != 5 || !before.trimmed().startsWith(QLatin1Char('"')))
        return;
    for (int k = 1; k < 5; ++k)
        if (was[k] != parts[k].trimmed())
            return;
    if (f.size() != 6 || f.mid(0, 5) != was)
        broken();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TStitch st;
    const QString file = scratchFile(QStringLiteral("fuzz.ctb"));
    writeFile(file, data, size);
    const QStringList lines = readWin1252Lines(file);
    for (const QString& line : lines)
        checkFields(line);

    st.ColorPalettes.clear();
    st.paletteFiles.clear();
    st.SetCharMapping(TCharMapping(size % 3)); // every mode, without spending a byte
    int warnings = 0;
    try {
        const QString name = loadPalette(st, file, [&](const QString& w) {
            ++warnings;
            if (!w.contains(file))
                fault("the warning does not name the file", w);
        });
        if (name != paletteNameOf(lines))
            fault("the palette is not registered under its name", name);
        if (warnings > 1)
            fault("more than one warning for one file");
        const TPalette p = st.ColorPalettes.at(name);
        checkPalette(st, p);
        st.ColorPalettes.clear();
        checkRewrite(st, p);
    } catch (const EFileError& e) {
        expectLineError(e, file, lines.size());
    }

    // The upgrade: an old colour line (identifier and three numbers) becomes one
    // colour named by its identifier, a quoted one with five fields gets a symbol;
    // a second run finds nothing to do.
    if (ConvertPalette(file)) {
        const QByteArray converted = readFile(file);
        const QStringList upgraded = readWin1252Lines(file);
        if (upgraded.size() != lines.size())
            fault("the upgrade changed the number of lines", QString::fromLatin1(converted));
        for (qsizetype i = 2; i < lines.size(); ++i)
            checkUpgradedLine(lines[i], upgraded[i]);
        if (ConvertPalette(file))
            fault("the upgrade upgrades its own output", QString::fromLatin1(converted));
        if (readFile(file) != converted)
            fault("a refused upgrade changed the file");
        st.ColorPalettes.clear();
        try {
            checkPalette(st, st.ColorPalettes.at(loadPalette(st, file, TWarn())));
        } catch (const EFileError& e) {
            expectLineError(e, file, readWin1252Lines(file).size());
        }
    } else if (readFile(file) != QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))) {
        fault("a refused upgrade changed the file");
    }
    return 0;
}
