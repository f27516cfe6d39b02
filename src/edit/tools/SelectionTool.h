#pragma once

#include "edit/SelectionFrame.h"
#include "edit/tools/Tool.h"

#include <QObject>
#include <optional>

namespace tessaro {

// The hand: the grabbed cell follows the pointer, the view scrolls.
class TPanTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
    void move(const TPointerEvent& e) override;

private:
    TPoint fGrabbed;
};

// The selection tool: a frame over the chart that the pointer moves or resizes
// by its inside, outline and handles (a floating picture on it only moves);
// elsewhere the pointer pans like the hand. Choosing the tool shows the frame
// at the view's top-left cell, leaving it removes the frame and the floating
// picture (the clipboard stays); Esc with a floating picture goes back to drawing.
class TSelectionTool : public TPanTool {
public:
    TSelectionTool(TEditContext& ctx, TToolHost& host);
    ~TSelectionTool() override;

    void enter() override;
    void leave() override;
    void press(const TPointerEvent& e) override;
    void move(const TPointerEvent& e) override;
    void release(const TPointerEvent& e) override;
    bool key(Qt::Key key) override;

    // The pointer shape over the frame at `pos` (the grabbed part during a
    // drag); none where the tool's own cursor applies.
    std::optional<Qt::CursorShape> frameCursor(QPointF pos, const TViewGeometry& view) const;

private:
    TSelectionFrameDrag fFrameDrag;
    QMetaObject::Connection fFrameWatch;
};

} // namespace tessaro
