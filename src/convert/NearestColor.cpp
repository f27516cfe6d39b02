#include "NearestColor.h"

#include <algorithm>
#include <limits>

namespace tessaro {

TNearestColorSearch::TNearestColorSearch(const TColorTable& palette)
{
    entries_.reserve(palette.size());
    int32_t order = 0;
    for (const auto& [key, info] : palette) {
        (void)info;
        const TRGBBytes p = Color32ToRGB(key);
        entries_.push_back({p.b16, p.b8, p.b0, order++, key});
    }
    std::stable_sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) { return a.c8 < b.c8; });
}

TNearestColorSearch::TAnswer TNearestColorSearch::find(TColorKey color) const
{
    TAnswer a;
    if (entries_.empty())
        return a;
    const TRGBBytes c = Color32ToRGB(color);
    const int32_t p = c.b16, q = c.b8, s = c.b0;
    // 512 * FindDelta^2 = (1024 + p1 + p2) dP^2 + 2048 dQ^2 + (1534 - p1 - p2) dS^2 (at most 3.4e8);
    // the middle term alone is a lower bound.
    int32_t best = std::numeric_limits<int32_t>::max();
    int32_t bestOrder = std::numeric_limits<int32_t>::max();
    const TEntry* bestEntry = nullptr;
    auto visit = [&](const TEntry& e) {
        const int32_t sum = p + e.c16, dP = e.c16 - p, dQ = e.c8 - q, dS = e.c0 - s;
        const int32_t d = (1024 + sum) * dP * dP + 2048 * dQ * dQ + (1534 - sum) * dS * dS;
        if (d < best || (d == best && e.order < bestOrder)) {
            best = d;
            bestOrder = e.order;
            bestEntry = &e;
        }
    };
    const auto n = std::ptrdiff_t(entries_.size());
    std::ptrdiff_t hi = std::lower_bound(entries_.begin(), entries_.end(), q,
                                         [](const TEntry& e, int32_t v) { return e.c8 < v; })
        - entries_.begin();
    std::ptrdiff_t lo = hi - 1;
    // Equal bounds are still visited: a colour at the same distance may come
    // earlier in the palette.
    while (lo >= 0 || hi < n) {
        const int32_t dl = lo >= 0 ? q - entries_[size_t(lo)].c8 : std::numeric_limits<int32_t>::max();
        const int32_t dh = hi < n ? entries_[size_t(hi)].c8 - q : std::numeric_limits<int32_t>::max();
        const int32_t dq = std::min(dl, dh);
        if (2048 * dq * dq > best)
            break;
        if (dl <= dh)
            visit(entries_[size_t(lo--)]);
        else
            visit(entries_[size_t(hi++)]);
    }
    a.key = bestEntry->key;
    a.order = bestEntry->order;
    a.exact = best == 0;
    if (!a.exact)
        a.distance = FindDelta(c.b16, c.b8, c.b0, uint8_t(bestEntry->c16), uint8_t(bestEntry->c8),
                               uint8_t(bestEntry->c0));
    return a;
}

void TNearestCache::add(TColorKey color, const TNearestColorSearch::TAnswer& answer)
{
    if (keys_.size() >= capacity_) {
        capacity_ = std::max<size_t>(1024, 2 * capacity_);
        index_ = TColorIndex(capacity_);
        for (size_t i = 0; i < keys_.size(); ++i)
            index_.put(keys_[i], int32_t(i));
    }
    index_.put(color, int32_t(keys_.size()));
    keys_.push_back(color);
    answers_.push_back(answer);
}

} // namespace tessaro
