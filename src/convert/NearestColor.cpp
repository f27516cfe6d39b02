/*
 * Finds the nearest palette colour under the weighted distance 512 * FindDelta^2, with a k-d tree
 * whose leaves hold at most 8 colours. The constructor builds the tree over entries_, puts each
 * leaf back in palette order and copies it into an 8-lane block; with AVX2 it also copies the
 * leaf's box into boxes_. findPortable walks the tree with a stack and skips any box whose lower
 * bound exceeds the best so far. findWide walks the same way but scores a leaf's 8 colours at
 * once, and findInBoxes scores all the leaf boxes at once instead of walking. In every path ties
 * go to the earlier palette colour. TNearestCache is an open-addressing map from colours to stored
 * answers.
 */
#include "NearestColor.h"

#include <algorithm>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Defined only for GCC or Clang on x86-64, where the AVX2 intrinsics and __builtin_cpu_supports
// exist; elsewhere findWide and findInBoxes fall back to findPortable.
#define TESSARO_WIDE_SEARCH 1
#include <immintrin.h>
#endif

namespace tessaro {

namespace {

constexpr int32_t kLeafSize = 8; // the lanes of one block
// Lowest weight of each channel's squared difference in 512 * FindDelta^2.
constexpr int32_t kMinWeight[3] = {1024, 2048, 1024};

} // namespace

// Each entry holds the colour's bytes b16, b8, b0 and its palette position. build then reorders
// entries_, so the palette order survives only in the order field.
TNearestColorSearch::TNearestColorSearch(const TColorTable& palette, TKernel kernel)
{
    entries_.reserve(palette.size());
    int32_t order = 0;
    for (const auto& [key, info] : palette) {
        (void)info;
        const TRGBBytes p = Color32ToRGB(key);
        entries_.push_back({{p.b16, p.b8, p.b0}, order++, key});
    }
    if (entries_.empty())
        return;
    build(0, int32_t(entries_.size()));
    // Each leaf in palette order, so that the first lane of a tie is the first colour.
    for (TNode& n : nodes_) {
        if (n.first < 0)
            continue;
        std::sort(entries_.begin() + n.first, entries_.begin() + n.last,
                  [](const TEntry& a, const TEntry& b) { return a.order < b.order; });
        // A leaf's child[0] is reused as its leaf number, which indexes leafFirst_, its lane block
        // and its box lane.
        n.child[0] = int32_t(leafFirst_.size());
        leafFirst_.push_back(n.first);
        // A block is rows of kLanes values: the three channels, then a mask row that is 0 for a
        // real colour and INT_MAX for a padding lane. ORing a non-negative distance of at most
        // about 3.4e8 with INT_MAX gives INT_MAX, so padding never wins.
        lanes_.resize(lanes_.size() + kBlock, 0);
        int32_t* block = lanes_.data() + lanes_.size() - kBlock;
        for (int lane = 0; lane < kLanes; ++lane) {
            const int32_t i = n.first + lane;
            for (int k = 0; k < 3; ++k)
                block[k * kLanes + lane] = i < n.last ? entries_[size_t(i)].c[k] : 0;
            block[3 * kLanes + lane] = i < n.last ? 0 : std::numeric_limits<int32_t>::max();
        }
    }
#ifdef TESSARO_WIDE_SEARCH
    __builtin_cpu_init();
    // The wide search is used only when the caller asks for the fastest kernel and the processor
    // reports AVX2 at run time.
    wide_ = kernel == TKernel::fastest && __builtin_cpu_supports("avx2");
    const int leaves = int(leafFirst_.size());
    // Boxes are packed only up to kMaxBoxes leaves, the size of findInBoxes' array of bounds.
    if (wide_ && leaves <= kMaxBoxes) {
        // Each group holds kLanes leaves as rows lo0, hi0, lo1, hi1, lo2, hi2 and a mask row, all
        // starting at 0.
        boxes_.assign(size_t((leaves + kLanes - 1) / kLanes) * kBoxGroup, 0);
        for (const TNode& n : nodes_) {
            if (n.first < 0)
                continue;
            int32_t* group = boxes_.data() + size_t(n.child[0] / kLanes) * kBoxGroup;
            const int lane = n.child[0] % kLanes;
            for (int k = 0; k < 3; ++k) {
                group[(2 * k) * kLanes + lane] = n.lo[k];
                group[(2 * k + 1) * kLanes + lane] = n.hi[k];
            }
        }
        // Lanes past the last leaf get INT_MAX in the mask row, so their bound is INT_MAX and they
        // are never opened.
        for (int j = leaves; j % kLanes != 0; ++j)
            boxes_[size_t(j / kLanes) * kBoxGroup + 6 * kLanes + size_t(j % kLanes)]
                = std::numeric_limits<int32_t>::max();
    }
#else
    (void)kernel;
#endif
}

// The node is appended before the recursion, so the root is node 0. It is built in a local copy
// and stored by index at the end, because the recursive push_backs may reallocate nodes_.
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
    // Halving at the median gives leaves of 4 to 8 colours once there are more than 8; for
    // example, 9 splits as 4 and 5.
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
        // Channel 1 with an extent of 100 scores 100*100*2048 = 20480000, which beats channel 0
        // with 130 at 130*130*1024 = 17305600, so channel 1 is split.
        const int64_t w = int64_t(node.hi[k] - node.lo[k]) * (node.hi[k] - node.lo[k]) * kMinWeight[k];
        if (w > widest) {
            widest = w;
            axis = k;
        }
    }
    const int32_t mid = first + (last - first) / 2;
    // nth_element only places the median and leaves each half unordered; the constructor later
    // restores palette order inside each leaf.
    std::nth_element(entries_.begin() + first, entries_.begin() + mid, entries_.begin() + last,
                     [axis](const TEntry& a, const TEntry& b) { return a.c[axis] < b.c[axis]; });
    node.child[0] = build(first, mid);
    node.child[1] = build(mid, last);
    nodes_[size_t(index)] = node;
    return index;
}

TNearestColorSearch::TAnswer TNearestColorSearch::answer(TColorKey color, TFound found) const
{
    TAnswer a;
    const TEntry* bestEntry = found.entry;
    // Without an entry (an empty palette) the answer stays default-constructed.
    if (!bestEntry)
        return a;
    const TRGBBytes c = Color32ToRGB(color);
    a.key = bestEntry->key;
    a.order = bestEntry->order;
    // Every weight is positive, so a zero weighted distance means equal bytes, and FindDelta is
    // computed only for inexact matches.
    a.exact = found.best == 0;
    if (!a.exact)
        a.distance = FindDelta(c.b16, c.b8, c.b0, uint8_t(bestEntry->c[0]), uint8_t(bestEntry->c[1]),
                               uint8_t(bestEntry->c[2]));
    return a;
}

// 512 * FindDelta^2 = (1024 + p1 + p2) dP^2 + 2048 dQ^2 + (1534 - p1 - p2) dS^2 (at most 3.4e8).
inline int32_t TNearestColorSearch::lowerBound(const TNode& n, const int32_t* q)
{
    int32_t lb = 0;
    for (int k = 0; k < 3; ++k) {
        // g is how far the query lies outside the box on this channel, 0 inside. The smallest
        // possible weights keep the sum at or below the distance to any colour in the box.
        const int32_t g = std::max({0, n.lo[k] - q[k], q[k] - n.hi[k]});
        lb += kMinWeight[k] * g * g;
    }
    return lb;
}

inline const TNearestColorSearch::TNode* TNearestColorSearch::nextLeaf(TLeafWalk& walk, const int32_t* q,
                                                                       int32_t best) const
{
    while (walk.depth > 0) {
        // A node is tested against best when it is popped, not when it is pushed, so a best that
        // has shrunk in the meantime still prunes it.
        const TNode& n = nodes_[size_t(walk.stack[--walk.depth])];
        // A box beyond the best cannot hold a winner or a tie.
        if (lowerBound(n, q) > best)
            continue;
        if (n.first >= 0)
            return &n;
        // The nearer child is searched first (pushed last).
        const int32_t b0 = lowerBound(nodes_[size_t(n.child[0])], q), b1 = lowerBound(nodes_[size_t(n.child[1])], q);
        const bool firstNearer = b0 <= b1;
        walk.stack[walk.depth++] = n.child[firstNearer ? 1 : 0];
        walk.stack[walk.depth++] = n.child[firstNearer ? 0 : 1];
    }
    return nullptr;
}

TNearestColorSearch::TFound TNearestColorSearch::findPortable(TColorKey color) const
{
    if (entries_.empty())
        return {0, nullptr};
    const TRGBBytes c = Color32ToRGB(color);
    const int32_t q[3] = {c.b16, c.b8, c.b0};
    int32_t best = std::numeric_limits<int32_t>::max();
    int32_t bestOrder = std::numeric_limits<int32_t>::max();
    const TEntry* bestEntry = nullptr;
    TLeafWalk walk;
    while (const TNode* leaf = nextLeaf(walk, q, best)) {
        for (int32_t i = leaf->first; i < leaf->last; ++i) {
            const TEntry& e = entries_[size_t(i)];
            // Only channel 0 enters the sum. The weights run from 1024 to 1534, so d stays well
            // below 2^31.
            const int32_t sum = q[0] + e.c[0], dP = e.c[0] - q[0], dQ = e.c[1] - q[1], dS = e.c[2] - q[2];
            const int32_t d = (1024 + sum) * dP * dP + 2048 * dQ * dQ + (1534 - sum) * dS * dS;
            // Equal distances go to the lower palette position whatever order the leaves are
            // visited in: two colours at 2048 with positions 3 and 7 give 3.
            if (d < best || (d == best && e.order < bestOrder)) {
                best = d;
                bestOrder = e.order;
                bestEntry = &e;
            }
        }
    }
    return {best, bestEntry};
}

#ifdef TESSARO_WIDE_SEARCH
namespace {

// A colour to compare with 8 palette colours at once.
struct TWideQuery {
    __m256i q0, q1, q2;
    __m256i w0, w2; // the weights 1024 + sum and 1534 - sum without the palette colour's share
};

__attribute__((target("avx2"), always_inline)) inline TWideQuery wideQuery(const int32_t q[3])
{
    // The query's share of the weights is folded in once; blockMinimum adds or subtracts each
    // lane's own channel 0.
    return {_mm256_set1_epi32(q[0]), _mm256_set1_epi32(q[1]), _mm256_set1_epi32(q[2]), _mm256_set1_epi32(1024 + q[0]),
            _mm256_set1_epi32(1534 - q[0])};
}

// The smallest distance to the colours of a block, and the lanes that have it.
__attribute__((target("avx2"), always_inline)) inline int32_t blockMinimum(const TWideQuery& w, const int32_t* lanes,
                                                                           unsigned& at)
{
    const auto* block = reinterpret_cast<const __m256i*>(lanes);
    const __m256i p = _mm256_loadu_si256(block);
    const __m256i dP = _mm256_sub_epi32(p, w.q0);
    const __m256i dQ = _mm256_sub_epi32(_mm256_loadu_si256(block + 1), w.q1);
    const __m256i dS = _mm256_sub_epi32(_mm256_loadu_si256(block + 2), w.q2);
    const __m256i tP = _mm256_mullo_epi32(_mm256_mullo_epi32(_mm256_add_epi32(w.w0, p), dP), dP);
    // Shifting left by 11 multiplies by 2048, the fixed channel-1 weight.
    const __m256i tQ = _mm256_slli_epi32(_mm256_mullo_epi32(dQ, dQ), 11);
    const __m256i tS = _mm256_mullo_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(w.w2, p), dS), dS);
    const __m256i d = _mm256_or_si256(_mm256_add_epi32(_mm256_add_epi32(tP, tQ), tS), _mm256_loadu_si256(block + 3));
    // Swapping the 128-bit halves, then 64-bit pairs (0x4E), then neighbours (0xB1) leaves the
    // minimum in every lane, so the compare marks each lane that holds it.
    __m256i m = _mm256_min_epi32(d, _mm256_permute2x128_si256(d, d, 1));
    m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, 0x4E));
    m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, 0xB1));
    at = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(d, m))));
    return _mm256_cvtsi256_si32(m);
}

// Takes the colour of a leaf that beats the best, or ties with it and comes first
// in the palette. The leaf's lanes are in palette order.
template <typename Entry>
__attribute__((target("avx2"), always_inline)) inline void
visitLeaf(const TWideQuery& w, const int32_t* lanes, const Entry* entries, int32_t& best, const Entry*& bestEntry)
{
    unsigned at = 0;
    const int32_t leafBest = blockMinimum(w, lanes, at);
    if (leafBest > best)
        return;
    // The lowest set bit is the lowest lane, which holds the leaf's earliest palette colour. While
    // bestEntry is null, best is INT_MAX and every leaf has a real lane below it, so leafBest <
    // best decides before bestEntry is read.
    const Entry& e = entries[__builtin_ctz(at)];
    if (leafBest < best || e.order < bestEntry->order) {
        best = leafBest;
        bestEntry = &e;
    }
}

// The square of a channel's distance to 8 ranges, 0 inside.
__attribute__((target("avx2"), always_inline)) inline __m256i squaredGap(const __m256i* range, __m256i q)
{
    const __m256i below = _mm256_sub_epi32(_mm256_loadu_si256(range), q);
    const __m256i above = _mm256_sub_epi32(q, _mm256_loadu_si256(range + 1));
    const __m256i g = _mm256_max_epi32(_mm256_max_epi32(below, above), _mm256_setzero_si256());
    return _mm256_mullo_epi32(g, g);
}

// The lower bounds of 8 boxes (see TNearestColorSearch::find).
__attribute__((target("avx2"), always_inline)) inline __m256i boxBounds(const TWideQuery& w, const int32_t* lanes)
{
    const auto* box = reinterpret_cast<const __m256i*>(lanes);
    const __m256i gP = squaredGap(box, w.q0), gQ = squaredGap(box + 2, w.q1), gS = squaredGap(box + 4, w.q2);
    // Shifts by 10 and 11 apply kMinWeight's 1024 and 2048, as in lowerBound, and the mask row
    // lifts padding leaves to INT_MAX.
    const __m256i b = _mm256_add_epi32(_mm256_slli_epi32(_mm256_add_epi32(gP, gS), 10), _mm256_slli_epi32(gQ, 11));
    return _mm256_or_si256(b, _mm256_loadu_si256(box + 6));
}

} // namespace

// findPortable with the 8 colours of a leaf at once: the same boxes are passed
// over, and of a leaf's smallest distances the first lane is the first colour.
__attribute__((target("avx2"))) TNearestColorSearch::TFound TNearestColorSearch::findWide(TColorKey color) const
{
    if (entries_.empty())
        return {0, nullptr};
    const TRGBBytes c = Color32ToRGB(color);
    const int32_t q[3] = {c.b16, c.b8, c.b0};
    const TWideQuery w = wideQuery(q);
    int32_t best = std::numeric_limits<int32_t>::max();
    const TEntry* bestEntry = nullptr;
    TLeafWalk walk;
    while (const TNode* leaf = nextLeaf(walk, q, best))
        visitLeaf(w, lanes_.data() + size_t(leaf->child[0]) * kBlock, entries_.data() + leaf->first, best, bestEntry);
    return {best, bestEntry};
}

// findWide without the tree: the bounds of all leaves at once, the leaf of the
// lowest bound first, then every leaf whose bound does not exceed the best.
__attribute__((target("avx2"))) TNearestColorSearch::TFound TNearestColorSearch::findInBoxes(TColorKey color) const
{
    // Relies on boxes_ having been filled by the constructor.
    const TRGBBytes c = Color32ToRGB(color);
    const int32_t q[3] = {c.b16, c.b8, c.b0};
    const TWideQuery w = wideQuery(q);
    const int groups = int(boxes_.size() / kBoxGroup);
    alignas(32) int32_t bounds[kMaxBoxes];
    __m256i lowest = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
    for (int g = 0; g < groups; ++g) {
        const __m256i b = boxBounds(w, boxes_.data() + size_t(g) * kBoxGroup);
        _mm256_store_si256(reinterpret_cast<__m256i*>(bounds + g * kLanes), b);
        lowest = _mm256_min_epi32(lowest, b);
    }
    lowest = _mm256_min_epi32(lowest, _mm256_permute2x128_si256(lowest, lowest, 1));
    lowest = _mm256_min_epi32(lowest, _mm256_shuffle_epi32(lowest, 0x4E));
    lowest = _mm256_min_epi32(lowest, _mm256_shuffle_epi32(lowest, 0xB1));
    const int32_t lowestBound = _mm256_cvtsi256_si32(lowest);
    int32_t best = std::numeric_limits<int32_t>::max();
    const TEntry* bestEntry = nullptr;
    // Visiting a leaf of the lowest bound first makes best tight, so the mask below excludes most
    // of the other leaves.
    int first = 0;
    while (bounds[first] != lowestBound)
        ++first;
    visitLeaf(w, lanes_.data() + size_t(first) * kBlock, entries_.data() + leafFirst_[size_t(first)], best, bestEntry);
    for (int g = 0; g < groups; ++g) {
        // beyond marks the bounds above best; inverted and cut to 8 bits, it lists the leaves of
        // this group that are still open.
        const __m256i beyond
            = _mm256_cmpgt_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(bounds + g * kLanes)),
                                 _mm256_set1_epi32(best));
        for (unsigned open = ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(beyond))) & 0xFFu; open != 0;
             open &= open - 1) {
            // best can shrink inside a group, so each open leaf's bound is checked again, and the
            // leaf visited first is skipped.
            const int leaf = g * kLanes + __builtin_ctz(open);
            // A box beyond the best cannot hold a winner or a tie.
            if (leaf != first && bounds[leaf] <= best)
                visitLeaf(w, lanes_.data() + size_t(leaf) * kBlock, entries_.data() + leafFirst_[size_t(leaf)], best,
                          bestEntry);
        }
    }
    return {best, bestEntry};
}
#else
TNearestColorSearch::TFound TNearestColorSearch::findWide(TColorKey color) const { return findPortable(color); }
TNearestColorSearch::TFound TNearestColorSearch::findInBoxes(TColorKey color) const { return findPortable(color); }
#endif

namespace {

uint32_t slotOf(TColorKey key, size_t mask)
{
    // The high 32 bits of the 64-bit product are masked down to the power-of-two table size.
    return uint32_t((uint64_t(key.value()) * 0x9E3779B97F4A7C15ull) >> 32) & uint32_t(mask);
}

} // namespace

void TNearestCache::index()
{
    // The table is kept at most half full. It grows to a power of two, at least 1024 and at least
    // twice the keys, and then every key is inserted again.
    if (2 * keys_.size() > slots_.size()) {
        size_t size = 1024;
        while (size < 2 * keys_.size())
            size *= 2;
        slots_.assign(size, 0);
        indexed_ = 0;
    }
    const size_t mask = slots_.size() - 1;
    for (; indexed_ < keys_.size(); ++indexed_) {
        // With linear probing, a duplicate key lands further along the same chain, so position
        // answers with its earliest occurrence.
        size_t i = slotOf(keys_[indexed_], mask);
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        // The high bits hold position plus one, so a used slot is never 0 and 0 can mark empty,
        // even for key value 0 at position 0.
        slots_[i] = keys_[indexed_].value() | (uint64_t(indexed_ + 1) << 32);
    }
}

int32_t TNearestCache::position(TColorKey color)
{
    if (keys_.empty())
        return -1;
    // Keys appended since the last lookup are hashed lazily here.
    if (indexed_ < keys_.size())
        index();
    const size_t mask = slots_.size() - 1;
    // The loop ends because at least half of the slots are empty.
    for (size_t i = slotOf(color, mask);; i = (i + 1) & mask) {
        const uint64_t s = slots_[i];
        if (s == 0)
            return -1;
        if (uint32_t(s) == color.value())
            return int32_t(s >> 32) - 1;
    }
}

// Returns the new default-constructed answers for the caller to fill. The pointer stays valid
// until answers_ next grows, and the keys are hashed on the next position call.
TNearestCache::TAnswer* TNearestCache::append(const std::vector<TColorKey>& colors)
{
    const size_t first = keys_.size();
    keys_.insert(keys_.end(), colors.begin(), colors.end());
    answers_.resize(keys_.size());
    return answers_.data() + first;
}

// Like append for a single colour, with its answer supplied.
void TNearestCache::add(TColorKey color, const TAnswer& answer)
{
    keys_.push_back(color);
    answers_.push_back(answer);
}

} // namespace tessaro
