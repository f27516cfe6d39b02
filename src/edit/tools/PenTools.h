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
    // The pen's centre under the pointer, in the units the pen paints.
    virtual TPoint centre(const TPointerEvent& e) const = 0;
    // Paints the pen's footprint around centre.
    virtual void paint(TPoint centre) = 0;
    // Paints at each centre in turn, then brings the colour list up to date.
    void paintCentres(const std::vector<TPoint>& centres);
    void finishStroke();

    TMode fMode;
    bool fStroke = false; // a stroke is under way, to be recorded
    TColorKey fColor;
    TColor32 fBackground;
    TPoint fLast; // the centre the stroke last reached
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
    TPoint centre(const TPointerEvent& e) const override { return e.cell(); }
    void paint(TPoint centre) override;
};

// Quarter stitches; four quarters of the draw colour become one full stitch.
class TQuarterTool : public TPenTool {
public:
    TQuarterTool(TEditContext& ctx, TToolHost& host)
        : TPenTool(ctx, host, modQDraw)
    {
    }

protected:
    TPoint centre(const TPointerEvent& e) const override { return e.quarter(); }
    void paint(TPoint centre) override;
};

} // namespace tessaro
