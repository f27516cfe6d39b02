#include "StitchList.h"

#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/Pattern.h"
#include "core/Stitch.h"

#include <unordered_map>

namespace tessaro {

int64_t stitchListItemCount(const TLayer& cells)
{
    int64_t n = 0;
    for (int y = 0; y < cells.height(); ++y) {
        const uint32_t* row = cells.row(y);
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
        TColorKey symbolColor = 0;
    };
    std::unordered_map<uint32_t, Texts> texts;
    auto textsOf = [&](uint32_t c) -> const Texts& {
        auto it = texts.find(c);
        if (it != texts.end())
            return it->second;
        Texts t;
        if (const TColorInfo* info = stitch.Colors.find(TColorKey(c))) {
            t.name = withNames ? info->colorID + QStringLiteral(" / ") + info->colorName : info->colorID;
            if (const char16_t s = symbolOf(stitch, info))
                t.symbol = QString(QChar(s));
        }
        t.symbolColor = calcTextColor(c) == 2 ? TColorKey(0) : TColorKey(0xFFFFFF);
        return texts.emplace(c, std::move(t)).first->second;
    };

    TStitchList list;
    list.reserve(size_t(stitchListItemCount(cells)));
    const uint32_t background = stitch.BackGroundColor;
    for (int y = 0; y < cells.height(); ++y) {
        const uint32_t* row = cells.row(y);
        for (int x = 0; x < cells.width(); ++x) {
            if (x > 0 && row[x] == row[x - 1]) {
                list.back().Count += 1;
                continue;
            }
            TStitchListItem item;
            item.Row = y + 1;
            item.Count = 1;
            item.Color = row[x];
            item.isBackgroud = row[x] == background;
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
