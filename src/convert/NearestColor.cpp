#include "NearestColor.h"

#include <algorithm>
#include <limits>

namespace tessaro {

namespace {

constexpr int32_t kLeafSize = 8;
// Lowest weight of each channel's squared difference in 512 * FindDelta^2.
constexpr int32_t kMinWeight[3] = {1024, 2048, 1024};

} // namespace

TNearestColorSearch::TNearestColorSearch(const TColorTable& palette)
{
    entries_.reserve(palette.size());
    int32_t order = 0;
    for (const auto& [key, info] : palette) {
        (void)info;
        const TRGBBytes p = Color32ToRGB(key);
        entries_.push_back({{p.b16, p.b8, p.b0}, order++, key});
    }
    if (!entries_.empty())
        build(0, int32_t(entries_.size()));
}

int32_t TNearestColorSearch::build(int32_t first, int32_t last)
{
    const int32_t index = int32_t(nodes_.size());
    nodes_.push_back({});
    TNode node{{255, 255, 255}, {0, 0, 0}, -1, -1, {-1, -1}};
    for (int32_t i = first; i < last; ++i)
        for (int k = 0; k < 3; ++k) {
            node.lo[k] = std::min(node.lo[k], entries_[size_t(i)].c[k]);
            node.hi[k] = std::max(node.hi[k], entries_[size_t(i)].c[k]);
        }
    if (last - first <= kLeafSize) {
        node.first = first;
        node.last = last;
        nodes_[size_t(index)] = node;
        return index;
    }
    // Split the widest side (weighted) at the median.
    int axis = 0;
    int64_t widest = -1;
    for (int k = 0; k < 3; ++k) {
        const int64_t w = int64_t(node.hi[k] - node.lo[k]) * (node.hi[k] - node.lo[k]) * kMinWeight[k];
        if (w > widest) {
            widest = w;
            axis = k;
        }
    }
    const int32_t mid = first + (last - first) / 2;
    std::nth_element(entries_.begin() + first, entries_.begin() + mid, entries_.begin() + last,
                     [axis](const TEntry& a, const TEntry& b) { return a.c[axis] < b.c[axis]; });
    node.child[0] = build(first, mid);
    node.child[1] = build(mid, last);
    nodes_[size_t(index)] = node;
    return index;
}

TNearestColorSearch::TAnswer TNearestColorSearch::find(TColorKey color) const
{
    TAnswer a;
    if (entries_.empty())
        return a;
    const TRGBBytes c = Color32ToRGB(color);
    const int32_t q[3] = {c.b16, c.b8, c.b0};
    // 512 * FindDelta^2 = (1024 + p1 + p2) dP^2 + 2048 dQ^2 + (1534 - p1 - p2) dS^2 (at most 3.4e8).
    auto bound = [&](const TNode& n) {
        int32_t lb = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t g = std::max({0, n.lo[k] - q[k], q[k] - n.hi[k]});
            lb += kMinWeight[k] * g * g;
        }
        return lb;
    };
    int32_t best = std::numeric_limits<int32_t>::max();
    int32_t bestOrder = std::numeric_limits<int32_t>::max();
    const TEntry* bestEntry = nullptr;
    int32_t stack[64];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const TNode& n = nodes_[size_t(stack[--depth])];
        // A box beyond the best cannot hold a winner or a tie.
        if (bound(n) > best)
            continue;
        if (n.first >= 0) {
            for (int32_t i = n.first; i < n.last; ++i) {
                const TEntry& e = entries_[size_t(i)];
                const int32_t sum = q[0] + e.c[0], dP = e.c[0] - q[0], dQ = e.c[1] - q[1], dS = e.c[2] - q[2];
                const int32_t d = (1024 + sum) * dP * dP + 2048 * dQ * dQ + (1534 - sum) * dS * dS;
                if (d < best || (d == best && e.order < bestOrder)) {
                    best = d;
                    bestOrder = e.order;
                    bestEntry = &e;
                }
            }
            continue;
        }
        // The nearer child is searched first (pushed last).
        const int32_t b0 = bound(nodes_[size_t(n.child[0])]), b1 = bound(nodes_[size_t(n.child[1])]);
        const bool firstNearer = b0 <= b1;
        stack[depth++] = n.child[firstNearer ? 1 : 0];
        stack[depth++] = n.child[firstNearer ? 0 : 1];
    }
    a.key = bestEntry->key;
    a.order = bestEntry->order;
    a.exact = best == 0;
    if (!a.exact)
        a.distance = FindDelta(c.b16, c.b8, c.b0, uint8_t(bestEntry->c[0]), uint8_t(bestEntry->c[1]),
                               uint8_t(bestEntry->c[2]));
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
