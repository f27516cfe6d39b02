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
class TNearestColorSearch {
public:
    explicit TNearestColorSearch(const TColorTable& palette);

    struct TAnswer {
        TColorKey key = kNoColor; // for an empty palette
        bool exact = false;   // the colour is a palette key: no distance is recorded
        double distance = 0;  // FindDelta to `key` when not exact
    };

    TAnswer find(TColorKey color) const;
    TColorKey nearest(TColorKey color) const { return find(color).key; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<TColorKey> keys_;
    std::vector<int32_t> c16_, c8_, c0_; // channels at bits 16-23, 8-15, 0-7
};

} // namespace tessaro
