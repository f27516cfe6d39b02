/*
 * Turns a parsed chart file into the workspace's chart. ReadChartFile and ReadLegacyChartFile
 * parse the file and check that its symbol set exists, so a bad file throws before anything is
 * replaced. LoadTSD or LoadVRN then resets the GUI and rebuilds the full-stitch and quarter-stitch
 * layers, the colour table, the palette and the symbol set. Stored colour indices become colour
 * keys through the file's own colour table. Both loaders end by counting colour usage, reporting
 * colours left without a symbol, and calling notifyReplaced on the pattern.
 */
#include "LoadChart.h"

#include "Workspace.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/Translation.h"
#include "core/Win1252.h"
#include "files/TsdFile.h"
#include "files/VrnFile.h"

#include <array>

namespace tessaro {

// ====================================================================== load

namespace {

const TCharacterInfo& findSymbolSet(const TStitch& stitch, const QString& fileSetName)
{
    // Either standard set name, compared without case, means the program's current default set
    // rather than a set of that name.
    static const QStringList standard = {QStringLiteral("Standard Art Symbole"), QStringLiteral("Standard Symbole")};
    const bool isStandard = standard.contains(fileSetName, Qt::CaseInsensitive);
    const QString wanted = isStandard ? stitch.defaultCharacters : fileSetName;
    if (const TCharacterInfo* info = stitch.Characters().find(wanted))
        return *info;
    throw EFileError(tessaro::tr("Symbol set \"%1\" not found.").arg(wanted));
}

QString currentSymbolFontName(const QString& name)
{
    static const QStringList older = {QStringLiteral("BrenlowArtSymbols200"), QStringLiteral("BrenlowStitchSymbols"),
                                      QStringLiteral("BrenlowArtSymbols110"), QStringLiteral("BrenlowArtSymbols")};
    // Any of the four older font names, compared without case, becomes the current one; every
    // other name passes through unchanged.
    return older.contains(name, Qt::CaseInsensitive) ? QStringLiteral("BrenlowArtSymbols200") : name;
}

// Colour key per colour index; -1 where the file's table has no such index.
using TIndexKeys = std::vector<int64_t>;

// Fills a layer just set to `fill` from stored indices: -1 is the empty marker,
// an index the colour table defines gives its key, any other index keeps `fill`.
void fillLayer(TLayer& layer, TCellValue fill, const std::vector<int16_t>& indices, const TIndexKeys& keyOfIndex,
               TColor32 empty)
{
    // Cell value per index, looked up by its 16 bits.
    std::vector<TCellValue> valueOf(size_t(1) << 16, fill);
    // Only the first 32768 entries are used, because the cast below sends negative stored indices
    // to values from 0x8000 upwards.
    for (size_t i = 0; i < std::min(keyOfIndex.size(), size_t(1) << 15); ++i)
        if (keyOfIndex[i] >= 0)
            valueOf[i] = TColorKey(uint32_t(keyOfIndex[i]));
    // A stored -1 reads as 0xFFFF after the uint16 cast and so becomes an empty cell; any other
    // negative index, such as -2 (0xFFFE), keeps fill.
    valueOf[0xFFFF] = TCellValue::emptyCell(empty);
    // A short index list leaves the remaining cells at fill, and surplus indices are ignored.
    const size_t n = std::min(indices.size(), layer.values().size());
    // Cells are written through the first row's pointer as one continuous run, row after row.
    TCellValue* dst = layer.row(0);
    for (size_t i = 0; i < n; ++i)
        dst[i] = valueOf[uint16_t(indices[i])];
}

} // namespace

TTsdFile ReadChartFile(const TWorkspace& ws, const QString& fileName)
{
    TTsdFile file;
    ReadTSD(file, fileName);
    // Called only for its check: a chart that names an unknown symbol set throws here, before the
    // caller replaces anything.
    findSymbolSet(*ws.Stitch, file.CharsName);
    return file;
}

void LoadTSD(TWorkspace& ws, const QString& fileName) { LoadTSD(ws, ReadChartFile(ws, fileName)); }

void LoadTSD(TWorkspace& ws, const TTsdFile& file)
{
    ws.ResetGUI();
    TStitch& st = *ws.Stitch;
    const TCharacterInfo& symbolSet = findSymbolSet(st, file.CharsName);

    // A stored grid of 0 means the default grid size.
    st.designGrid = file.designGrid != 0 ? file.designGrid : st.GridSizeDefault;
    if (file.hasTitleBlock) {
        st.Title = file.patternTitle;
        // The file's comment lines are appended to whatever comment the chart already holds.
        st.comment << file.comment;
    }

    const TColor32 background = Color32(TColorKey(file.bg));
    TPattern& p = ws.Pattern;
    // A cell of an index the table lacks holds 0; a quarter stays empty.
    const TCellValue unknownCell = TColorKey(0), emptyCell = TCellValue::emptyCell(background);
    p.FinalBitmap.setSize(file.width, file.height, unknownCell);
    // The quarter-stitch layer has two cells per chart cell in each direction and starts out all
    // empty.
    p.QBitmap.setSize(2 * file.width, 2 * file.height, emptyCell);

    // Colour index -> key, for the indices the table defines.
    int32_t maxIndex = -1;
    // The lookup spans 0 up to the largest index; with no colours it is empty and every cell keeps
    // its fill value.
    for (const auto& [index, info] : file.Colors) {
        (void)info;
        maxIndex = std::max(maxIndex, index);
    }
    TIndexKeys keyOfIndex(size_t(maxIndex + 1), -1);
    // Negative indices are skipped, and gaps between indices stay at -1.
    for (const auto& [index, info] : file.Colors)
        if (index >= 0)
            keyOfIndex[size_t(index)] = int64_t(info.matchColor.value());
    fillLayer(p.FinalBitmap, unknownCell, file.Pixels, keyOfIndex, background);
    fillLayer(p.QBitmap, emptyCell, file.QuarterStitchesPixels, keyOfIndex, background);

    p.BackStitches.insert(p.BackStitches.end(), file.BackStitches.begin(), file.BackStitches.end());
    p.frenchKnotes.insert(p.frenchKnotes.end(), file.frenchKnots.begin(), file.frenchKnots.end());
    for (const TRhode& r : file.Rhodes)
        p.Rhodes.push_back(r.Clone());

    st.BackGroundColor = background;
    st.setColorsName(file.colorsname);

    st.Colors.clear();
    constexpr TColorKey kDrawColorMarker{0xFFFFFF};
    TColorKey draw = kDrawColorMarker;
    // A key already present keeps its first entry, unless that entry has no symbol (-1) and this
    // one has one.
    for (const auto& [index, info] : file.Colors) {
        (void)index;
        const TColorKey key = info.matchColor;
        if (TColorInfo* existing = st.Colors.find(key)) {
            if (info.charID != -1 && existing->charID == -1)
                *existing = info;
        } else {
            st.Colors.add(key, info);
            // The first newly added key becomes the draw colour for now.
            if (draw == kDrawColorMarker)
                draw = key;
        }
    }
    st.SetDrawColor(draw);

    // If a palette of the file's name is installed, its colours missing from the chart are added
    // after the chart's own; otherwise the chart's colours are registered as a new palette under
    // that name.
    if (const TPalette* palette = st.ColorPalettes.find(file.colorsname)) {
        for (const auto& [key, info] : *palette)
            if (!st.Colors.contains(key))
                st.Colors.add(key, info);
    } else {
        st.ColorPalettes.add(file.colorsname, st.Colors);
    }

    st.chars = std::make_unique<TCharacters>(symbolSet.characters);
    st.setColorsName(file.colorsname);
    TFontSettings font = file.FontSettings;
    font.FontName = currentSymbolFontName(font.FontName);
    st.chars->SetFontSettings(font, st.Colors);
    st.chars->SetCharsName(file.CharsName);
    st.chars->setFontcharset(uint8_t(file.fontCharset));

    st.len = 0.01;
    st.backlen = 0.01;
    st.baseLen = 0;

    TSymbolShortage shortage;
    // A non-zero shortage count is reported in one message, and the chart still loads.
    if (CalcColorUsage(st, p, &shortage) > 0)
        ws.prompts.showMessage(symbolShortageMessage(st, shortage));
    // When usage counting produced a list, its first entry replaces the draw colour taken from the
    // table.
    if (!p.arrColorSymbol.empty())
        st.SetDrawColor(p.arrColorSymbol.front().Color);
    p.notifyReplaced();
}

// ====================================================================== legacy

TVRNFile ReadLegacyChartFile(const TWorkspace& ws, const QString& fileName)
{
    TVRNFile file;
    ReadVRN(file, fileName);
    // Legacy files name no symbol set, so the check is only that the default set exists.
    findSymbolSet(*ws.Stitch, ws.Stitch->defaultCharacters);
    return file;
}

void LoadVRN(TWorkspace& ws, const TVRNFile& file)
{
    ws.ResetGUI();
    TStitch& st = *ws.Stitch;
    const TCharacterInfo& symbolSet = findSymbolSet(st, st.defaultCharacters);

    const TColor32 background = Color32(TColorKey(file.backcolor));
    TPattern& p = ws.Pattern;
    // A cell of an index without a thread colour holds 0, which is not empty.
    const TCellValue unknownCell = TColorKey(0);
    p.FinalBitmap.setSize(file.imagewidth, file.imageheight, unknownCell);
    p.QBitmap.setSize(2 * file.imagewidth, 2 * file.imageheight, TCellValue::emptyCell(background));
    // An index outside 0..255, or one with no colour, gives cells holding key 0.
    std::array<TCellValue, 256> valueOf;
    valueOf.fill(unknownCell);
    for (const auto& [index, pixel] : file.Colors)
        if (index >= 0 && index < int32_t(valueOf.size()))
            valueOf[size_t(index)] = TColorKey(uint32_t(pixel.aRgbColor));
    const size_t n = std::min(file.Pixels.size(), p.FinalBitmap.values().size());
    TCellValue* dst = p.FinalBitmap.row(0);
    for (size_t i = 0; i < n; ++i)
        dst[i] = valueOf[file.Pixels[i]];

    st.BackGroundColor = background;
    st.setColorsName(file.colortablename);
    st.Colors.clear();
    bool first = true;
    // The first colour listed becomes the draw colour even if its key appears again later; later
    // duplicates of a key are skipped.
    for (const auto& [index, pixel] : file.Colors) {
        const TColorKey key(uint32_t(pixel.aRgbColor));
        if (first)
            st.SetDrawColor(key);
        first = false;
        if (st.Colors.contains(key))
            continue;
        TColorInfo info;
        info.matchColor = key;
        info.orderID = index;
        // The symbol is the place of the thread's character among the file's
        // symbols, from 0 (-1 when it is not there; never for 0: texts end there).
        info.charID = int32_t(file.characters.indexOf(QChar(win1252ToUnicode(pixel.aChar))));
        st.Colors.add(key, info);
    }
    // Each colour keeps a symbol of its own: one whose character the file does
    // not list, or lists for an earlier colour too, takes the first free one.
    const int symbolCount = int(symbolSet.characters.size());
    std::vector<char> held(size_t(symbolCount), 0);
    std::vector<TColorInfo*> without;
    // Walking the colour table in its own order, the first colour to claim a valid, unclaimed
    // symbol keeps it.
    for (auto& [key, info] : st.Colors) {
        (void)key;
        if (info.charID >= 0 && info.charID < symbolCount && !held[size_t(info.charID)])
            held[size_t(info.charID)] = 1;
        else
            without.push_back(&info);
    }
    int next = 0;
    // Leftover colours take the lowest free symbols in turn. For example, with four symbols,
    // colours A and B both listing 2 and C listing none, in that order: A keeps 2, B gets 0 and C
    // gets 1. Once symbols run out, the remaining colours get -1.
    for (TColorInfo* info : without) {
        while (next < symbolCount && held[size_t(next)])
            ++next;
        info->charID = next < symbolCount ? next : -1;
        if (next < symbolCount)
            held[size_t(next)] = 1;
    }
    // Unlike LoadTSD, an installed palette of this name is left alone and not merged into the
    // chart.
    if (!st.ColorPalettes.find(file.colortablename))
        st.ColorPalettes.add(file.colortablename, st.Colors);

    st.chars = std::make_unique<TCharacters>(symbolSet.characters);
    // The chart takes the default set's own name, since the file names no set.
    st.chars->SetCharsName(symbolSet.Name);
    // A file that names no font keeps the set's own.
    const TFontSettings& font = file.FontSettings.FontName.isEmpty() ? symbolSet.FontSettings : file.FontSettings;
    st.chars->SetFontSettings(font, st.Colors);
    st.chars->setFontcharset(uint8_t(symbolSet.fontCharset));

    TSymbolShortage shortage;
    if (CalcColorUsage(st, p, &shortage) > 0)
        ws.prompts.showMessage(symbolShortageMessage(st, shortage));
    p.notifyReplaced();
}

} // namespace tessaro
