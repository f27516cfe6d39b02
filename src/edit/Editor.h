#pragma once

#include "core/Types.h"

#include <QRect>

namespace tessaro {

class TEditContext;
class TStitch;
class TPattern;

// The editing primitives: every change of a cell, a quarter or a stitch goes
// through here, keeping the chart, each colour's usage figures and symbol, and
// the colour list consistent. With `refresh` the observers are told at once (a
// user's stroke); bulk operations pass false and notify once at the end.
class TEditor {
public:
    explicit TEditor(TEditContext& ctx)
        : ctx_(ctx)
    {
    }

    TStitch& stitch() const;
    TPattern& pattern() const;
    TColor32 background() const;
    // What an empty cell holds: the background marker.
    TCellValue emptyCell() const { return TCellValue::emptyCell(background()); }

    // Sets cell (x, y); outside the chart nothing happens. The old colour loses a
    // stitch even when it equals the new one, so the only cell of a colour
    // releases and takes its symbol again. Throws ESymbolsNotEnought (nothing
    // changed) when a colour needs a symbol and none is left.
    void updatePixel(int x, int y, TCellValue color, bool refresh);
    // The same on the quarter lattice.
    void updateQPixel(int x, int y, TCellValue color, bool refresh);

    void backStitchesAdd(const TBackStitch& stitch, bool refresh);
    void backStitchesInsert(int index, const TBackStitch& stitch, bool refresh);
    void backStitchesDelete(int index, bool refresh);
    void frenchKnotAdd(const TFrenchKnot& knot, bool refresh);
    void frenchKnotInsert(int index, const TFrenchKnot& knot, bool refresh);
    void frenchKnotDelete(int index, bool refresh);
    void RhodeAdd(TRhode rhode, bool refresh);
    void RhodeInsert(int index, TRhode rhode, bool refresh);
    void RhodeDelete(int index, bool refresh);

    // Usage bookkeeping shared by the primitives: `count` stitches of a colour
    // (quarters count by their own rule), with first-use and last-use handling.
    void addUsage(TColorKey color, int64_t count, int64_t backLength, bool refresh);
    void removeUsage(TColorKey color, int64_t count, int64_t backLength, bool refresh, bool resortOnLastUse);

    // "Everything may have changed": colour list and view are brought up to date.
    void gridColorsRefresh();
    void drawBitmapOnImage();

private:
    bool counted(TColorKey color) const;
    void addQuarterUsage(TColorKey color, bool refresh);
    void removeQuarterUsage(TColorKey color, bool refresh);
    void addRhodeUsage(const TRhode& r, bool refresh);
    void removeRhodeUsage(const TRhode& r, bool refresh);

    TEditContext& ctx_;
};

} // namespace tessaro
