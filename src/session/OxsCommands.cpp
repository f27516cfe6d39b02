/*
 * Maps OXS charts to the program's chart record and back, and wires both directions to menu
 * commands. oxsChartFile turns a parsed TOxsChart into a TTsdFile: it copies cells and stitches,
 * derives the grid and the comment, picks a symbol set, decides whether the threads belong to one
 * installed palette and hands out symbols, adding a warning for each change. ImportOXS reads and
 * maps the whole file before it touches the workspace, then resets the workspace and loads the
 * record through LoadTSD. Export hands the chart to saveOXS. The menu functions add the file
 * dialogs and show the collected warnings.
 */
#include "OxsCommands.h"

#include "FileCommands.h"
#include "LoadChart.h"
#include "Workspace.h"
#include "core/Errors.h"
#include "core/Translation.h"
#include "files/OxsFile.h"
#include "files/TsdFile.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// This is both the suffix of the proposed export name and the extension forced onto the chosen
// name.
const QString kOxsExtension = QStringLiteral(".oxs");

// A thread's number split into brand and number: an installed palette's name
// in front counts as the brand whole (names hold spaces), else the last word is
// the number and the words before it the brand.
std::pair<QString, QString> splitNumber(const TStitch& st, const QString& number)
{
    // The longest matching palette name wins. With palettes "A" and "A B", the number "A B 310"
    // yields brand "A B" and number "310". A name matches only when the number is longer than it
    // and a whitespace character follows it.
    QString brand;
    for (const auto& [name, file] : st.paletteFiles) {
        (void)file;
        if (name.size() > brand.size() && number.size() > name.size() && number.startsWith(name)
            && number[name.size()].isSpace())
            brand = name;
    }
    if (!brand.isEmpty())
        return {brand, number.mid(brand.size()).trimmed()};
    // Without a palette prefix the last space splits the text: "XY 310" gives ("XY", "310"), and
    // "310" alone gives an empty brand.
    const qsizetype space = number.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return {QString(), number};
    return {number.left(space).trimmed(), number.mid(space + 1)};
}

// The symbol set an imported chart takes: the one the file names when it is
// installed, else the default one, else any.
const TCharacterInfo* importSymbolSet(const TStitch& st, const QString& named, QString& key)
{
    // The named set is tried first, then the default; an empty name is skipped. key receives the
    // name that was found.
    for (const QString& name : {named, st.defaultCharacters})
        if (!name.isEmpty())
            if (const TCharacterInfo* info = st.Characters().find(name)) {
                key = name;
                return info;
            }
    // Null comes back only when no symbol set is installed at all; otherwise the first entry in
    // the container's order is used.
    if (st.Characters().empty())
        return nullptr;
    key = st.Characters().begin()->first;
    return &st.Characters().begin()->second;
}

} // namespace

TTsdFile oxsChartFile(const TStitch& st, const TOxsChart& oxs, const QString& fileName, QStringList& warnings)
{
    TTsdFile f;
    f.width = oxs.width;
    f.height = oxs.height;
    f.Pixels = oxs.cells;
    f.QuarterStitchesPixels = oxs.quarters;
    f.BackStitches = oxs.backStitches;
    f.frenchKnots = oxs.knots;
    f.bg = int32_t(oxs.cloth.value());
    // With no positive stitch count, designGrid keeps the value TTsdFile starts with.
    if (oxs.stitchesPerInch > 0) {
        // The grid the program offers: 2.0 to 10.0 mm in tenths.
        const double mm = std::round(254.0 / oxs.stitchesPerInch) / 10.0;
        f.designGrid = std::clamp(mm, 2.0, 10.0);
        if (f.designGrid != mm)
            warnings
                << tessaro::tr(
                       "The fabric's %1 stitches per inch (%2 mm a cell) lie outside the grid sizes of 2.0 to 10.0 mm; the chart takes %3 mm.")
                       .arg(oxs.stitchesPerInch)
                       .arg(mm)
                       .arg(f.designGrid);
    }
    f.hasTitleBlock = true;
    f.patternTitle = oxs.title;
    if (!oxs.instructions.isEmpty())
        f.comment = oxs.instructions.split(QLatin1Char('\n'));
    if (!oxs.author.isEmpty())
        f.comment << tessaro::tr("Author: %1").arg(oxs.author);
    if (!oxs.copyright.isEmpty())
        f.comment << tessaro::tr("Copyright: %1").arg(oxs.copyright);

    QString setKey;
    const TCharacterInfo* set = importSymbolSet(st, oxs.symbolSet, setKey);
    // This throws before the workspace is touched, because ImportOXS has not reset anything yet.
    if (!set)
        throw EFileError(tessaro::tr("No symbol set is installed, so no chart can be shown."));
    f.CharsName = setKey;
    f.FontSettings = set->FontSettings;
    f.fontCharset = uint16_t(set->fontCharset);

    // One installed palette holding every thread (same number and colour) is
    // the chart's palette; else the threads are a colour list of their own.
    std::vector<std::pair<QString, QString>> numbers;
    // An empty brand is a value of its own, so threads without a brand mixed with branded ones
    // give two brands and no palette.
    QSet<QString> brands;
    for (const TOxsThread& t : oxs.threads) {
        numbers.push_back(splitNumber(st, t.number));
        brands.insert(numbers.back().first);
    }
    const TPalette* palette = nullptr;
    std::vector<const TColorInfo*> inPalette(oxs.threads.size(), nullptr);
    // A single brand counts only when it is an installed palette's name; the palette lookup itself
    // may still come back null.
    if (brands.size() == 1)
        palette = st.paletteFiles.contains(*brands.begin()) ? st.ColorPalettes.find(*brands.begin()) : nullptr;
    if (palette) {
        // Every thread's colour must be found in the palette with a trimmed colorID equal to its
        // number part. The first mismatch drops the palette and ends the loop.
        for (size_t i = 0; i < oxs.threads.size() && palette; ++i) {
            const TColorInfo* c = palette->find(oxs.threads[i].color);
            if (c && c->colorID.trimmed() == numbers[i].second)
                inPalette[i] = c;
            else
                palette = nullptr;
        }
    }
    const QString brand = brands.size() == 1 ? *brands.begin() : QString();
    if (palette) {
        f.colorsname = brand;
    } else if (!oxs.threads.empty()) {
        // An own colour list takes the brand only when that is not an installed palette's name.
        // Otherwise it is named after the file: "flowers.oxs" gives "flowers (OXS)".
        f.colorsname = !brand.isEmpty() && !st.paletteFiles.contains(brand)
            ? brand
            : QFileInfo(fileName).completeBaseName() + QLatin1String(" (OXS)");
        warnings
            << tessaro::tr(
                   "The colours are not all of one installed palette; the chart keeps their values, numbers and names as its own colour list \"%1\".")
                   .arg(f.colorsname);
    } else {
        // A chart without threads takes the default palette and gets no warning.
        f.colorsname = st.defaultPalette;
    }

    // Symbols: the file's where the set has them, the first free ones else.
    const QString& symbols = set->characters;
    // First pass: each thread keeps the symbol it names when the set contains it and no earlier
    // thread has claimed it.
    std::vector<bool> taken(size_t(symbols.size()), false);
    std::vector<int32_t> charOf(oxs.threads.size(), -1);
    for (size_t i = 0; i < oxs.threads.size(); ++i) {
        const qsizetype at = oxs.threads[i].symbol.isEmpty() ? -1 : symbols.indexOf(oxs.threads[i].symbol);
        if (at >= 0 && !taken[size_t(at)]) {
            charOf[i] = int32_t(at);
            taken[size_t(at)] = true;
        }
    }
    // Second pass: a thread still without a symbol gets the lowest free index. Once the set runs
    // out, charID stays -1.
    size_t nextFree = 0;
    QSet<uint32_t> seen;
    int merged = 0;
    for (size_t i = 0; i < oxs.threads.size(); ++i) {
        const TOxsThread& t = oxs.threads[i];
        if (charOf[i] < 0) {
            while (nextFree < taken.size() && taken[nextFree])
                ++nextFree;
            if (nextFree < taken.size()) {
                charOf[i] = int32_t(nextFree);
                taken[nextFree] = true;
            }
        }
        TColorInfo info;
        info.matchColor = t.color;
        info.colorName = t.name;
        // With a single brand only the number part is stored; with mixed brands the full number is
        // kept.
        info.colorID = brand.isEmpty() ? t.number : numbers[i].second;
        // A palette colour keeps its palette order; otherwise the thread's position in the file is
        // its order.
        info.orderID = inPalette[i] ? inPalette[i]->orderID : int32_t(i);
        info.charID = charOf[i];
        f.Colors.add(int32_t(i), info);
        // This counts repeats, not distinct values: three threads of one colour value add 2.
        if (seen.contains(t.color.value()))
            ++merged;
        seen.insert(t.color.value());
    }
    if (merged > 0)
        warnings
            << tessaro::tr(
                   "%1 colours of the palette have the same colour value as an earlier one; the chart keeps one colour for each value.")
                   .arg(merged);
    return f;
}

QStringList ImportOXS(TWorkspace& ws, const QString& fileName)
{
    // Read and map the whole file first: a file that cannot be read leaves the
    // open chart as it is.
    const TOxsChart oxs = readOXS(fileName);
    // The reader's own warnings come first, and the mapping appends its warnings after them.
    QStringList warnings = oxs.warnings;
    const TTsdFile file = oxsChartFile(*ws.Stitch, oxs, fileName, warnings);

    const QFileInfo fi(fileName);
    // The workspace is reset only after reading and mapping have both succeeded.
    ws.reinitialise();
    TStitch* st = ws.Stitch.get();
    // The previous chart's backstitches, title and comment are cleared before the load.
    ws.Pattern.BackStitches.clear();
    st->Title = st->DefaultTitle;
    st->comment.clear();
    // The name Save proposes; the chart is new until the user saves it.
    st->SetFileName(fi.path() + QLatin1Char('/') + fi.completeBaseName() + ws.g.Extension);
    LoadTSD(ws, file);
    // These run after LoadTSD, so the chart ends up new and unsaved whatever state the load left
    // behind.
    st->NewFile();
    st->fileMode = fmNew;
    return warnings;
}

// Only a file is written; the chart's name and saved state are not touched here.
QStringList ExportOXS(TWorkspace& ws, const QString& fileName) { return saveOXS(*ws.Stitch, ws.Pattern, fileName); }

QString oxsDialogFilter() { return tessaro::tr("Open Cross-Stitch chart") + QLatin1String(" (*.oxs)"); }

namespace {

// Nothing is shown when there are no warnings; otherwise the heading, a blank line, and one
// warning per line.
void showWarnings(TWorkspace& ws, const QString& heading, const QStringList& warnings)
{
    if (!warnings.isEmpty())
        ws.prompts.showMessage(heading + QLatin1String("\n\n") + warnings.join(QLatin1Char('\n')));
}

} // namespace

bool MenuImportOxsClick(TWorkspace& ws)
{
    // Check decides whether the current chart may be discarded; a refusal ends the command.
    if (!ws.Check())
        return false;
    const auto chosen = ws.prompts.chooseOpenFileName(ws.dialogFolder(ws.Stitch->PatternsPath), oxsDialogFilter());
    if (!chosen)
        return false;
    const QStringList warnings = ImportOXS(ws, *chosen);
    showWarnings(ws, tessaro::tr("The chart was imported with these changes:"), warnings);
    return true;
}

bool MenuExportOxsClick(TWorkspace& ws)
{
    TStitch& st = *ws.Stitch;
    const QString folder = ws.dialogFolder(st.SavePath);
    // The proposed name is the current chart's base name with ".oxs".
    const QString proposed = QFileInfo(st.filename()).completeBaseName() + kOxsExtension;
    const auto chosen = ws.prompts.chooseSaveFileName(folder, proposed, oxsDialogFilter(), kOxsExtension);
    if (!chosen)
        return false;
    // The existence check and the export both use the name after the extension is applied, so the
    // replace question concerns the file that will actually be written.
    const QString name = withChartExtension(*chosen, kOxsExtension);
    // Any answer other than Yes, including Cancel, leaves the existing file alone.
    if (QFileInfo::exists(name)
        && ws.prompts.askYesNoCancel(tessaro::tr("File already exists, do you want to replace it?"))
            != TUserPrompts::mrYes)
        return false;
    const QStringList warnings = ExportOXS(ws, name);
    showWarnings(ws, tessaro::tr("OXS cannot hold everything of this chart:"), warnings);
    return true;
}

} // namespace tessaro
