#pragma once

#include "edit/tools/Tool.h"

namespace tessaro {

// The pens: a stroke paints as the pointer goes, each cell once, and becomes
// one undo step on the release (or when the tool changes mid-stroke).
class TPenTool : public TTool {
public:
    TPenTool(TEditContext& ctx, TToolHost& host, TMode mode);

    void leave() override { finishStroke(); }
    void press(const TPointerEvent& e) override;
    void move(const TPointerEvent& e) override;
    void release(const TPointerEvent& e) override;
    void cancel() override { fStroke = false; }
    void interrupt() override;

protected:
    // Paints the pen's footprint around where the pointer is.
    virtual void paint(const TPointerEvent& e) = 0;
    void finishStroke();

    TMode fMode;
    bool fStroke = false; // a stroke is under way, to be recorded
    TColorKey fColor;
    TColor32 fBackground;
    TCellColors fCross, fCrossFromQuarters, fQuarter;
};

// Full stitches.
class TDrawTool : public TPenTool {
public:
    TDrawTool(TEditContext& ctx, TToolHost& host)
        : TPenTool(ctx, host, modDraw)
    {
    }

protected:
    void paint(const TPointerEvent& e) override;
};

// Quarter stitches; four quarters of the draw colour become one full stitch.
class TQuarterTool : public TPenTool {
public:
    TQuarterTool(TEditContext& ctx, TToolHost& host)
        : TPenTool(ctx, host, modQDraw)
    {
    }

protected:
    void paint(const TPointerEvent& e) override;
};

} // namespace tessaro
