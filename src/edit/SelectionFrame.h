#pragma once

#include "edit/Selection.h"

#include <QPointF>
#include <optional>

namespace tessaro {

// The selection frame under the pointer: which part a press grabs and where a
// drag takes the frame. The frame's eight handles sit on its outline; the
// outline between them resizes too, the inside moves the frame.
class TSelectionFrameDrag {
public:
    // Handle squares in view pixels; the pointer grabs within this distance.
    static constexpr double kHandleSize = 7;

    static std::optional<TDragState> hitTest(const TFloatRect& frame, QPointF p);
    // The rectangles of the eight handles, corners first.
    static std::vector<QRectF> handles(const TFloatRect& frame);
    // The pointer shape over a part of the frame.
    static Qt::CursorShape cursorShape(TDragState part);

    bool active() const { return fActive; }
    TDragState drag() const { return fDrag; }
    void begin(TDragState drag, QPointF p, const TFloatRect& frame);
    // One drag step: the location the pointer asks for goes through the
    // selection's snapping and clamps.
    void move(QPointF p, TSelection& selection, const TViewGeometry& view);
    void end() { fActive = false; }

private:
    bool fActive = false;
    TDragState fDrag = dsMove;
    QPointF fStart;
    TFloatRect fStartFrame;
    TFloatRect fLocation;
};

} // namespace tessaro
