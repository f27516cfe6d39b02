#pragma once

#include "core/Pattern.h"
#include "core/Types.h"

#include <vector>

namespace tessaro {

// The internal clipboard: a rectangle of cells with its quarters and the
// stitches that lay wholly inside it. Stitch points are half-cell lattice
// points relative to the picture's top-left corner, so the content can be
// stamped anywhere. The floating picture of the selection shows exactly this.
struct TClipboard {
    TLayer cells;    // w x h colour keys, `empty` where no stitch is
    TLayer quarters; // 2w x 2h
    // The chart's background marker when the content was taken; it marks the
    // empty cells here even if the chart's background changes later.
    TColor32 empty = kDefaultBackground;
    std::vector<TBackStitch> backStitches;
    std::vector<TRhode> rhodes;
    std::vector<TFrenchKnot> knots;
    // The source chart's entries for the colours above, so a merge into a chart
    // whose table lacks one of them can add it under its own name.
    TColorTable colors;

    int width() const { return cells.width(); }
    int height() const { return cells.height(); }
    bool isEmpty() const { return cells.isEmpty(); }

    // A picture of cells only (the text tool, the motif library).
    static TClipboard fromCells(const TLayer& cells, TColor32 empty);

    // Every colour the content uses, in the order met (cells, quarters,
    // backstitches, Rhodes stitches, knots).
    std::vector<TColorKey> usedColors() const;

    // Flip or turn the whole content; cells, quarters and every stitch point
    // stay together. Rotations swap width and height.
    void mirrorHorizontal();
    void mirrorVertical();
    void rotateLeft();
    void rotateRight();
};

} // namespace tessaro
