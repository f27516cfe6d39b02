/*
 * Turns every row of a cell layer into runs of equal neighbouring cells for the stitch steps list.
 * stitchListItemCount finds the number of runs with the same neighbour comparison CreateStitchList
 * uses, so the list is reserved at its full size and its pages can be counted ahead. The texts of
 * a colour (symbol, name, symbol colour) are made once per cell value and copied into each of its
 * runs.
 */
#include "StitchList.h"

#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/Pattern.h"
#include "core/Stitch.h"

#include <unordered_map>

namespace tessaro {

int64_t stitchListItemCount(const TLayer& cells)
{
    // Each row adds one for its first cell and one more for each change of value: A A B B A gives
    // 1 + 1 + 1 = 3.
    int64_t n = 0;
    for (int y = 0; y < cells.height(); ++y) {
        const TCellValue* row = cells.row(y);
        n += 1;
        for (int x = 1; x < cells.width(); ++x)
            n += row[x] != row[x - 1];
    }
    return n;
}

TStitchList CreateStitchList(const TStitch& stitch, const TLayer& cells, bool withNames)
{
    // The texts of one colour are made once and shared by all its runs.
    struct Texts {
        QString symbol, name;
        TColorKey symbolColor{0};
    };
    // Keyed by the raw cell value, so each distinct value is looked up in the colour list only
    // once.
    std::unordered_map<uint32_t, Texts> texts;
    auto textsOf = [&](TCellValue c) -> const Texts& {
        auto it = texts.find(c.raw());
        if (it != texts.end())
            return it->second;
        Texts t;
        if (const TColorInfo* info = stitch.Colors.find(c.key())) {
            t.name = withNames ? info->colorID + QStringLiteral(" / ") + info->colorName : info->colorID;
            if (const char16_t s = symbolOf(stitch, info))
                t.symbol = QString(QChar(s));
        }
        // When calcTextColor gives 2 the symbol is black (0), for any other result white.
        t.symbolColor = calcTextColor(c.key()) == TColorKey(2) ? TColorKey(0) : TColorKey(0xFFFFFF);
        return texts.emplace(c.raw(), std::move(t)).first->second;
    };

    TStitchList list;
    list.reserve(size_t(stitchListItemCount(cells)));
    const TColor32 background = stitch.BackGroundColor;
    for (int y = 0; y < cells.height(); ++y) {
        const TCellValue* row = cells.row(y);
        for (int x = 0; x < cells.width(); ++x) {
            // A cell equal to its left neighbour lengthens the last run; x > 0 keeps runs from
            // crossing into the next row.
            if (x > 0 && row[x] == row[x - 1]) {
                list.back().Count += 1;
                continue;
            }
            TStitchListItem item;
            item.Row = y + 1;
            item.Count = 1;
            item.Color = row[x];
            // Background runs keep empty texts and are not looked up in the colour list.
            item.isBackgroud = row[x].isEmpty(background);
            if (!item.isBackgroud) {
                const Texts& t = textsOf(row[x]);
                item.Symbol = t.symbol;
                item.ColorName = t.name;
                item.SymbolColor = t.symbolColor;
            }
            list.push_back(std::move(item));
        }
    }
    return list;
}

} // namespace tessaro
