#pragma once

#include "core/ColorIndex.h"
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
class TNearestColorSearch {
public:
    explicit TNearestColorSearch(const TColorTable& palette);

    struct TAnswer {
        TColorKey key = kNoColor; // for an empty palette
        bool exact = false;       // the colour is a palette key: no distance is recorded
        int32_t order = -1;       // position of `key` in the palette
        double distance = 0;      // FindDelta to `key` when not exact
    };

    TAnswer find(TColorKey color) const;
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
        int32_t child[2];     // inner node: children
    };
    int32_t build(int32_t first, int32_t last);
    std::vector<TEntry> entries_;
    std::vector<TNode> nodes_;
};

// The answers found so far for one palette, by colour.
class TNearestCache {
public:
    void clear()
    {
        keys_.clear();
        answers_.clear();
        capacity_ = 0;
    }
    size_t size() const { return keys_.size(); }
    const TNearestColorSearch::TAnswer* find(TColorKey color) const
    {
        if (capacity_ == 0)
            return nullptr;
        const int32_t i = index_.lookup().find(color, -1);
        return i < 0 ? nullptr : &answers_[size_t(i)];
    }
    void add(TColorKey color, const TNearestColorSearch::TAnswer& answer);

private:
    std::vector<TColorKey> keys_;
    std::vector<TNearestColorSearch::TAnswer> answers_;
    TColorIndex index_{0};
    size_t capacity_ = 0; // entries the index holds before it is rebuilt larger
};

} // namespace tessaro
