#pragma once

#include "edit/tools/Tool.h"

namespace tessaro {

// The tools that act once per click.

// Takes the colour of the cell under the pointer as the draw colour, while held.
class TPipetteTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
    void move(const TPointerEvent& e) override;
    void release(const TPointerEvent& e) override;

private:
    void pick(TPoint cell);
};

// Flood fill of the 4-connected region of one colour.
class TFillTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
};

// Every cell (and, while shown, backstitch) of the clicked colour takes the
// draw colour.
class TReplaceColorTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
};

// Backstitches round the clicked region.
class TOutlineTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
};

// A border of cells along the clicked region, inside or outside it.
class TBorderTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;

protected:
    virtual std::vector<TPoint> borderCells(const TCellView& view, TPoint cell, TOutlineMode mode) const = 0;
};

class TInlineBorderTool : public TBorderTool {
public:
    using TBorderTool::TBorderTool;

protected:
    std::vector<TPoint> borderCells(const TCellView& view, TPoint cell, TOutlineMode mode) const override;
};

class TOutlineBorderTool : public TBorderTool {
public:
    using TBorderTool::TBorderTool;

protected:
    std::vector<TPoint> borderCells(const TCellView& view, TPoint cell, TOutlineMode mode) const override;
};

// Inserts columns or rows before the clicked one (the insert dialog chose
// which and how many), then gives the pointer back to the tool it interrupted.
class TInsertTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
    void release(const TPointerEvent& e) override;
};

} // namespace tessaro
