/*
 * Maps matching names to TColorMatching and implements the CIEDE2000 nearest-colour search.
 * TPaletteSearch holds either that search or the program's TNearestColorSearch, chosen once in its
 * constructor, and forwards every query to the one it holds.
 */
#include "ColorMatching.h"

#include <algorithm>
#include <limits>

namespace tessaro {

std::optional<TColorMatching> colorMatchingByName(const QString& name)
{
    if (name.compare(QLatin1String("program"), Qt::CaseInsensitive) == 0)
        return TColorMatching::program;
    if (name.compare(QLatin1String("ciede2000"), Qt::CaseInsensitive) == 0)
        return TColorMatching::ciede2000;
    return std::nullopt;
}

TCiede2000Search::TCiede2000Search(const TColorTable& palette)
{
    entries_.reserve(palette.size());
    int32_t order = 0;
    // order is the palette's iteration position. It breaks ties in the sort and in find.
    for (const auto& [key, info] : palette) {
        (void)info;
        entries_.push_back({keyToLab(key), order++, key});
    }
    std::sort(entries_.begin(), entries_.end(), [](const TEntry& x, const TEntry& y) {
        return x.lab.L != y.lab.L ? x.lab.L < y.lab.L : x.order < y.order;
    });
}

TNearestColorSearch::TAnswer TCiede2000Search::find(TColorKey color) const
{
    TNearestColorSearch::TAnswer a;
    if (entries_.empty())
        return a;
    const TLab q = keyToLab(color);
    // Entries [0, down) lie at or below the colour's lightness, [up, end) above.
    size_t up = size_t(
        std::lower_bound(entries_.begin(), entries_.end(), q.L, [](const TEntry& e, double L) { return e.lab.L <= L; })
        - entries_.begin());
    // The lower_bound predicate e.L <= L finds the first entry lighter than the colour, and both
    // sides start walking from that point.
    size_t down = up;
    bool upOpen = up<entries_.size(), downOpen = down> 0;
    double best = std::numeric_limits<double>::infinity();
    const TEntry* bestEntry = nullptr;
    while (upOpen || downOpen) {
        // The side whose next colour is nearer in lightness first.
        const bool takeUp = upOpen && (!downOpen || entries_[up].lab.L - q.L <= q.L - entries_[down - 1].lab.L);
        const TEntry& e = takeUp ? entries_[up] : entries_[down - 1];
        // Every further colour of this side differs more in lightness: none can
        // beat or tie the best.
        if (ciede2000LightnessBound(e.lab.L - q.L) > best) {
            (takeUp ? upOpen : downOpen) = false;
            continue;
        }
        const double d = ciede2000(q, e.lab);
        // An equal distance replaces the best only for an earlier palette position. This is why
        // the bound test above is strict.
        if (d < best || (d == best && e.order < bestEntry->order)) {
            best = d;
            bestEntry = &e;
        }
        if (takeUp)
            upOpen = ++up < entries_.size();
        else
            downOpen = --down > 0;
    }
    a.key = bestEntry->key;
    a.order = bestEntry->order;
    // Exactness compares only the low 24 bits of the two keys; the top byte is ignored.
    a.exact = (bestEntry->key.value() & 0xFFFFFFu) == (color.value() & 0xFFFFFFu);
    if (!a.exact)
        a.distance = best;
    return a;
}

TPaletteSearch::TPaletteSearch(const TColorTable& palette, TColorMatching matching)
{
    // Only one of the two searches is built; find, empty and matching test lab_ to pick it.
    if (matching == TColorMatching::ciede2000)
        lab_.emplace(palette);
    else
        program_.emplace(palette);
}

} // namespace tessaro
