/*
 * Recounts how much thread each colour of the table uses and which symbol it holds, working from
 * the chart itself rather than stored figures. CalcColorUsage zeroes every count (and, in dynamic
 * mapping, every symbol). It then walks the full-stitch layer, the quarter layer, backstitches,
 * French knots and Rhodes stitches, and last takes a symbol for each colour left with a positive
 * count before rebuilding the colour symbols. Every symbol failure goes through one lambda that
 * gathers the distinct failing colours for symbolShortageMessage.
 */
#include "ColorUsage.h"

#include "ColorIndex.h"
#include "ColorList.h"
#include "ColorMath.h"
#include "Errors.h"
#include "Pattern.h"
#include "Stitch.h"
#include "Translation.h"
#include "VectorState.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

int64_t backStitchLength(const TBackStitch& b)
{
    const double dx = double(b.ToPoint.x) - double(b.FromPoint.x);
    const double dy = double(b.ToPoint.y) - double(b.FromPoint.y);
    // Floor of the length: (0,0) to (3,4) gives 5, (0,0) to (1,1) gives 1.
    return int64_t(std::floor(std::sqrt(dx * dx + dy * dy)));
}

int CalcColorUsage(TStitch& stitch, TPattern& pattern, TSymbolShortage* shortage)
{
    clearUpperVectorState();
    TCharacters& chars = *stitch.chars;
    const bool dynamic = stitch.CharMapping() == cmDynamic;
    const TColor32 empty = stitch.BackGroundColor;
    int failures = 0;
    std::vector<TColorKey> failed; // each colour once, in the order met
    // Counts every failure but records each colour once; only the very first failure fills the
    // shortage's colour and cell.
    auto fail = [&](TColorKey key, TPoint cell) {
        ++failures;
        if (std::find(failed.begin(), failed.end(), key) != failed.end())
            return;
        if (failed.empty() && shortage)
            *shortage = TSymbolShortage{0, key, cell};
        failed.push_back(key);
    };

    stitch.SetUsedColors(0);
    chars.clearCharsused();
    for (auto& [key, info] : stitch.Colors) {
        (void)key;
        info.colorCount = 0;
        info.quarterStitchesCount = 0;
        info.backStitchesCount = 0;
        // Dynamic mapping hands out symbols anew by first appearance, so the old ones are dropped
        // here.
        if (dynamic)
            info.charID = -1;
    }

    // Colour key -> position in the table, for the loops over every cell.
    std::vector<TColorInfo*> infos;
    std::vector<TColorKey> keys;
    infos.reserve(stitch.Colors.size());
    keys.reserve(stitch.Colors.size());
    TColorIndex index(stitch.Colors.size() + 1);
    for (auto& [key, info] : stitch.Colors) {
        index.put(key, int32_t(infos.size()));
        infos.push_back(&info);
        keys.push_back(key);
    }
    // The empty marker maps to -1, so empty cells are skipped like colours the table lacks; it
    // uses the extra slot reserved above.
    index.put(TCellValue::emptyCell(empty), -1);
    const TColorIndex::Lookup positionOf = index.lookup();

    // Full stitches in reading order: in dynamic mode symbols go by first
    // appearance. A colour's symbol is settled at its first cell.
    const TLayer& cells = pattern.FinalBitmap;
    for (int y = 0; y < cells.height(); ++y) {
        const TCellValue* row = cells.row(y);
        for (int x = 0; x < cells.width(); ++x) {
            const int32_t i = positionOf.find(row[x], -1);
            if (i < 0)
                continue; // empty, or a colour the table does not know
            TColorInfo& info = *infos[size_t(i)];
            // Only a colour's first cell goes on, except in dynamic mode while its symbol is still
            // -1 after a failed attempt: each such later cell retries and, failing again, is
            // counted once more.
            if (info.colorCount++ > 0 && (info.charID != -1 || !dynamic))
                continue;
            try {
                if (info.charID == -1 && dynamic)
                    info.charID = chars.getNextChar();
                chars.take(info.charID);
            } catch (const ESymbolsNotEnought&) {
                fail(keys[size_t(i)], TPoint{x, y});
            }
        }
    }

    const TLayer& quarters = pattern.QBitmap;
    for (int y = 0; y < quarters.height(); ++y) {
        const TCellValue* row = quarters.row(y);
        for (int x = 0; x < quarters.width(); ++x) {
            const int32_t i = positionOf.find(row[x], -1);
            if (i < 0)
                continue;
            TColorInfo& info = *infos[size_t(i)];
            // Two quarter cells count as one stitch, rounded up: one quarter adds 1, two add 1,
            // three add 2.
            if (info.quarterStitchesCount % 2 == 0)
                ++info.colorCount;
            // Quarters only take a symbol the colour already has; a colour still without one gets
            // it in the last pass.
            if (info.quarterStitchesCount++ == 0 && info.charID >= 0 && info.charID < chars.count())
                chars.take(info.charID);
        }
    }

    for (const TBackStitch& b : pattern.BackStitches) {
        // Stitch lists look colours up in the table directly; a colour the table lacks is ignored.
        if (TColorInfo* info = stitch.Colors.find(b.Color)) {
            const int64_t l = backStitchLength(b);
            info->colorCount += l;
            info->backStitchesCount += l;
            if (info->charID >= 0 && info->charID < chars.count())
                chars.take(info->charID);
        }
    }
    for (const TFrenchKnot& k : pattern.frenchKnotes)
        if (TColorInfo* info = stitch.Colors.find(k.Color))
            ++info->colorCount;
    // Rhodes stitches add length to the counts but take no symbol here.
    for (const TRhode& r : pattern.Rhodes) {
        if (TColorInfo* info = stitch.Colors.find(r.color)) {
            for (const TBackStitch& s : r.stitches) {
                const int64_t l = backStitchLength(s);
                info->colorCount += l;
                info->backStitchesCount += l;
            }
        }
    }

    int used = 0;
    for (auto& [key, info] : stitch.Colors) {
        chars.setUsed(key, info.colorCount > 0);
        if (info.colorCount <= 0)
            continue;
        try {
            // Settles every colour still in use, including those seen only in quarters or stitch
            // lists; a failure here has no cell.
            if (dynamic && info.charID == -1)
                info.charID = chars.getNextChar();
            chars.take(info.charID);
        } catch (const ESymbolsNotEnought&) {
            fail(key, TPoint{-1, -1});
        }
        // A colour counts as used even when its symbol failed.
        ++used;
    }
    stitch.SetUsedColors(used);
    CreateColorSymbols(stitch, pattern);
    // colors is the number of distinct colours, while the return value counts every failed
    // attempt.
    if (shortage && !failed.empty())
        shortage->colors = int(failed.size());
    return failures;
}

QString symbolShortageMessage(const TStitch& stitch, const TSymbolShortage& s)
{
    const TColorInfo* info = stitch.Colors.find(s.first);
    QString name = info ? info->colorID : QString();
    // The shown name is the colour ID followed by the colour name when that differs; with neither,
    // the hex value is used.
    if (info && !info->colorName.isEmpty() && info->colorName != info->colorID)
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + info->colorName;
    if (name.isEmpty())
        name = colorKeyToHex(s.first);
    // Cells are shown 1-based; a shortage without a cell gets the shorter message.
    const QString what = s.cell.x >= 0
        ? tessaro::tr("%1 colour(s) of the chart have no symbol, the first \"%2\" at column %3, row %4.")
              .arg(QString::number(s.colors), name, QString::number(s.cell.x + 1), QString::number(s.cell.y + 1))
        : tessaro::tr("%1 colour(s) of the chart have no symbol, the first \"%2\".")
              .arg(QString::number(s.colors), name);
    const TCharacters& chars = *stitch.chars;
    return what + QLatin1Char('\n')
        + (stitch.CharMapping() == cmDynamic ? chars.noMoreColorsMessage() : chars.notEnoughSymbolsMessage());
}

} // namespace tessaro
