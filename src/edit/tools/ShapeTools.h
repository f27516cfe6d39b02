#pragma once

#include "edit/tools/Tool.h"

namespace tessaro {

// The cells the line, rectangle or circle tool draws from `from` to `to` with
// the pen size and fill of the moment; the preview shows exactly these.
TPointList shapeCells(const TEditContext& ctx, TMode shape, TFillMode fill, TPoint from, TPoint to);

// The first click of a line, rectangle or circle. The three tools share it:
// choosing any of them starts afresh.
struct TShapeAnchor {
    bool started = false;
    TPoint from;
};

// Two clicks draw a shape between them as one undo step; in between, the
// preview follows the pointer.
class TShapeTool : public TTool {
public:
    TShapeTool(TEditContext& ctx, TToolHost& host, TShapeAnchor& anchor, TMode mode);

    void enter() override { fAnchor.started = false; }
    void press(const TPointerEvent& e) override;
    void cancel() override { fAnchor.started = false; }
    void preview(const TPointerEvent& e) override;

protected:
    bool onChart(TPoint cell) const; // one past the last column or row included
    void record(TPoint to);

    TShapeAnchor& fAnchor;
    TMode fMode;
};

// A polyline: every click draws on from the last one; the same cell twice, or
// Esc, ends it.
class TLineTool : public TShapeTool {
public:
    TLineTool(TEditContext& ctx, TToolHost& host, TShapeAnchor& anchor)
        : TShapeTool(ctx, host, anchor, modLine)
    {
    }
    void press(const TPointerEvent& e) override;
    bool key(Qt::Key key) override;
};

// Rectangle and circle: from the first click's cell to the second's, empty or
// filled as the fill-factor button says.
class TRectangleTool : public TShapeTool {
public:
    TRectangleTool(TEditContext& ctx, TToolHost& host, TShapeAnchor& anchor)
        : TShapeTool(ctx, host, anchor, modRectangle)
    {
    }
};

class TCircleTool : public TShapeTool {
public:
    TCircleTool(TEditContext& ctx, TToolHost& host, TShapeAnchor& anchor)
        : TShapeTool(ctx, host, anchor, modCircle)
    {
    }
};

} // namespace tessaro
