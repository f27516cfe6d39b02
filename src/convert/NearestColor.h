#pragma once

#include "core/ColorMath.h"
#include "core/ColorTypes.h"
#include "core/Types.h"

#include <vector>

namespace tessaro {

// findNearestColor over one palette, for the loops that search it many times.
// The colour distance squared and scaled by 512 is a whole number, so colours
// are compared on integers; since the square root keeps the order and no two
// different whole numbers here share a root, the answer, the tie-breaking (first
// in the palette's order) and the distance are those of findNearestColor.
//
// The palette is kept in a k-d tree of small boxes. No weight of the distance
// falls below 1024 (outer channels) and 2048 (middle channel), which gives every
// box a lower bound; a box whose bound exceeds the best distance found cannot
// hold a winner, nor a colour that ties with it, and is passed over.
//
// A box holds at most 8 colours, sorted by palette order. Where the processor
// has AVX2 the 8 distances of a box are computed at once and the first lane
// with the smallest one is the box's candidate; otherwise one by one.
class TNearestColorSearch {
public:
    // `portable` computes the distances one by one on any processor (for comparison).
    enum class TKernel { fastest, portable };
    explicit TNearestColorSearch(const TColorTable& palette, TKernel kernel = TKernel::fastest);

    struct TAnswer {
        TColorKey key = kNoColor; // for an empty palette
        bool exact = false;       // the colour is a palette key: no distance is recorded
        int32_t order = -1;       // position of `key` in the palette
        double distance = 0;      // FindDelta to `key` when not exact
    };

    TAnswer find(TColorKey color) const { return answer(color, search(color)); }
    // The position in the palette of the nearest colour (-1 for an empty
    // palette), without working out the distance.
    int32_t nearestOrder(TColorKey color) const
    {
        const TFound f = search(color);
        return f.entry ? f.entry->order : -1;
    }
    TColorKey nearest(TColorKey color) const { return find(color).key; }
    bool empty() const { return entries_.empty(); }

private:
    struct TEntry {
        int32_t c[3];  // channels at bits 16-23, 8-15, 0-7
        int32_t order; // position in the palette
        TColorKey key;
    };
    struct TNode {
        int32_t lo[3], hi[3]; // bounding box of the entries below
        int32_t first, last;  // leaf: entries [first, last); else -1
        int32_t child[2];     // inner node: children; leaf: its block in lanes_ (child[0])
    };
    // A leaf's colours as 8 lanes of each channel, then 8 lanes that are 0 for
    // a colour and INT32_MAX for an unused lane (or-ed into its distance).
    static constexpr int kLanes = 8;
    static constexpr int kBlock = 4 * kLanes;
    static constexpr int kBoxGroup = 7 * kLanes;
    int32_t build(int32_t first, int32_t last);
    // The nearest entry and 512 * FindDelta^2 to it.
    struct TFound {
        int32_t best;
        const TEntry* entry;
    };
    TFound search(TColorKey color) const
    {
        return !wide_ ? findPortable(color) : boxes_.empty() ? findWide(color) : findInBoxes(color);
    }
    TAnswer answer(TColorKey color, TFound found) const;
    // A box's lowest possible distance to the colour `q`.
    static int32_t lowerBound(const TNode& n, const int32_t* q);
    // The walk through the tree: each nextLeaf gives the next leaf whose box
    // may hold the nearest colour of `q` or one that ties with it (its bound
    // does not exceed `best`, which the caller lowers as it finds colours),
    // the nearer child of each box first; null at the end.
    struct TLeafWalk {
        int32_t stack[64] = {0};
        int depth = 1;
    };
    const TNode* nextLeaf(TLeafWalk& walk, const int32_t* q, int32_t best) const;
    TFound findPortable(TColorKey color) const;
    TFound findWide(TColorKey color) const;
    TFound findInBoxes(TColorKey color) const;
    std::vector<TEntry> entries_;
    std::vector<TNode> nodes_;
    std::vector<int32_t> lanes_;
    // For palettes of at most kMaxBoxes leaves: the leaves' boxes by 8, as lanes of
    // low and high of each channel, then 0 for a leaf and INT32_MAX past the last;
    // and the first entry of each leaf.
    static constexpr int kMaxBoxes = 128;
    std::vector<int32_t> boxes_;
    std::vector<int32_t> leafFirst_;
    bool wide_ = false;
};

// The answers found so far for one palette, by colour, in the order they were
// added. The colours are indexed for lookup only when a lookup asks for them:
// a picture's colours asked again in the same order need no lookup at all.
class TNearestCache {
public:
    using TAnswer = TNearestColorSearch::TAnswer;
    void clear()
    {
        keys_.clear();
        answers_.clear();
        slots_.clear();
        indexed_ = 0;
    }
    size_t size() const { return keys_.size(); }
    TColorKey key(size_t position) const { return keys_[position]; }
    const TAnswer& at(size_t position) const { return answers_[position]; }
    // The position of a colour's answer, -1 when it has none.
    int32_t position(TColorKey color);
    const TAnswer* find(TColorKey color)
    {
        const int32_t i = position(color);
        return i < 0 ? nullptr : &answers_[size_t(i)];
    }
    // Adds colours that have no answer yet, with room for their answers (at the
    // positions from size() before the call on), which the caller fills in.
    TAnswer* append(const std::vector<TColorKey>& colors);
    void add(TColorKey color, const TAnswer& answer);

private:
    void index();
    std::vector<TColorKey> keys_;
    std::vector<TAnswer> answers_;
    // Open addressing, at most half full: the key, and 1 + its position above it (0: free).
    std::vector<uint64_t> slots_;
    size_t indexed_ = 0; // keys_[0, indexed_) are in slots_
};

} // namespace tessaro
