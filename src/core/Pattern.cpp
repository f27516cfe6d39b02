/*
 * Sizes a chart's two stitch layers, empties its stitch lists, and gives the cell shape and aspect
 * factors for each application mode.
 */
#include "Pattern.h"

#include "Numbers.h"

namespace tessaro {

void TPattern::createLayers(int width, int height, TCellValue fill)
{
    FinalBitmap.setSize(width, height, fill);
    // Doubles the already clamped size, so a negative width leaves both layers 0 wide.
    QBitmap.setSize(2 * FinalBitmap.width(), 2 * FinalBitmap.height(), fill);
}

void TPattern::clearStitchLists()
{
    BackStitches.clear();
    frenchKnotes.clear();
    Rhodes.clear();
}

TCellSize SetCellWidthAndHeight(int zoom, TApplicationMode mode)
{
    if (mode == amKnitting)
        return {zoom, roundHalfEven32(zoom * 0.7)};
    return {zoom, zoom};
}

double getConstKnittingWidth(TApplicationMode) { return 1.0; }

double getConstKnittingHeight(TApplicationMode mode) { return mode == amKnitting ? 0.7 : 1.0; }

} // namespace tessaro
