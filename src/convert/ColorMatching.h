#pragma once

#include "NearestColor.h"

#include "core/Lab.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessaro {

// How the conversion finds the nearest thread colour of a colour: by the
// program's own distance (FindDelta), or by CIEDE2000 in CIELAB, nearer to
// what the eye sees.
enum class TColorMatching { program, ciede2000 };

// Parses "program" and "ciede2000", in any case.
std::optional<TColorMatching> colorMatchingByName(const QString& name);

// The palette colour nearest to a colour by CIEDE2000. The palette's Lab values
// are computed once and sorted by lightness; the search walks outward from the
// colour's lightness and stops on each side where the lightness difference
// alone (ciede2000LightnessBound) exceeds the best distance found, so it gives
// the answer of a search through every colour: the smallest distance, ties to
// the first in the palette's order.
class TCiede2000Search {
public:
    explicit TCiede2000Search(const TColorTable& palette);

    // `distance` is the CIEDE2000 difference when not exact.
    TNearestColorSearch::TAnswer find(TColorKey color) const;
    bool empty() const { return entries_.empty(); }

private:
    struct TEntry {
        TLab lab;
        int32_t order; // position in the palette
        TColorKey key;
    };
    std::vector<TEntry> entries_; // by lightness, then palette order
};

// The nearest-colour search of one matching over one palette.
class TPaletteSearch {
public:
    TPaletteSearch(const TColorTable& palette, TColorMatching matching);

    TNearestColorSearch::TAnswer find(TColorKey color) const
    {
        return lab_ ? lab_->find(color) : program_->find(color);
    }
    TColorKey nearest(TColorKey color) const { return find(color).key; }
    bool empty() const { return lab_ ? lab_->empty() : program_->empty(); }
    TColorMatching matching() const { return lab_ ? TColorMatching::ciede2000 : TColorMatching::program; }

private:
    std::optional<TNearestColorSearch> program_;
    std::optional<TCiede2000Search> lab_;
};

} // namespace tessaro
