#pragma once

#include "edit/tools/Tool.h"

namespace tessaro {

// The eraser: a press takes the cells under the pen, its quarters, and at most
// one backstitch, Rhodes stitch and knot (the topmost); dragging takes cells,
// quarters and backstitches. The stroke is one undo step.
class TEraseTool : public TTool {
public:
    using TTool::TTool;

    void leave() override { finishStroke(); }
    void press(const TPointerEvent& e) override;
    void move(const TPointerEvent& e) override;
    void release(const TPointerEvent& e) override;
    void cancel() override;
    void interrupt() override { finishStroke(); }

private:
    void drag(const TPointerEvent& e);
    void finishStroke();
    void clearStroke();
    bool eraseBackStitch(TPoint p, const TViewGeometry& g, bool refresh);
    void eraseQuarters(TPoint quarter, bool onlyUsed);
    bool eraseCells(TPoint cell, bool drag);

    bool fStroke = false;
    TColor32 fBackground;
    TPoint fLastCell, fLastQuarter; // where the drag last erased
    TCellColors fCross, fQuarter;
    std::vector<TBackStitch> fBack;
    std::vector<TRhode> fRhodes;
    std::vector<TFrenchKnot> fKnots;
};

} // namespace tessaro
