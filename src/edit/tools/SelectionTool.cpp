/*
 * Implements the hand and the selection tool. The hand remembers the cell under the press and, on
 * each move, scrolls so that cell is back under the pointer. The selection tool first lets a press
 * on the frame start a frame drag; elsewhere it pans like the hand.
 */
#include "SelectionTool.h"

#include "edit/EditContext.h"

namespace tessaro {

// ====================================================================== hand

void TPanTool::press(const TPointerEvent& e)
{
    fDown = true;
    fGrabbed = e.cell();
}

void TPanTool::move(const TPointerEvent& e)
{
    TTool::move(e);
    if (!fDown)
        return;
    // The grabbed cell follows the pointer.
    const TPoint cell = e.cell();
    // With hScroll 10, grabbed column 15 and the pointer now over column 13, h = 12, which puts
    // column 15 back under the pointer.
    const int h = e.view.hScroll + fGrabbed.x - cell.x;
    const int v = e.view.vScroll + fGrabbed.y - cell.y;
    if (h != e.view.hScroll || v != e.view.vScroll)
        host.scrollTo(h, v);
}

// ====================================================================== selection

TSelectionTool::TSelectionTool(TEditContext& ctx, TToolHost& host)
    : TPanTool(ctx, host)
{
    // A frame that goes (tool change, new chart) lets go of the pointer.
    fFrameWatch = QObject::connect(&ctx.Selection, &TSelection::selectionChanged, [this] {
        if (!this->ctx.Selection.hasFrame())
            fFrameDrag.end();
    });
}

// The lambda captures this, so the connection must be removed before the object goes.
TSelectionTool::~TSelectionTool() { QObject::disconnect(fFrameWatch); }

void TSelectionTool::enter() { ctx.Selection.createSelection(host.lastGeometry()); }

void TSelectionTool::leave()
{
    ctx.Selection.destroySelection();
    fFrameDrag.end();
}

void TSelectionTool::press(const TPointerEvent& e)
{
    if (ctx.Selection.hasFrame()) {
        const TFloatRect frame = frameGeometry(ctx.Selection.SelectionRect(), e.view);
        if (const auto part = TSelectionFrameDrag::hitTest(frame, e.pos)) {
            fFrameDrag.begin(*part, e.pos, frame);
            // A press on the frame never reaches TPanTool::press, so the hand does not take over.
            return;
        }
    }
    TPanTool::press(e);
}

void TSelectionTool::move(const TPointerEvent& e)
{
    if (fFrameDrag.active())
        fFrameDrag.move(e.pos, ctx.Selection, e.view); // the frame repaints when it moves
    TPanTool::move(e);
}

void TSelectionTool::release(const TPointerEvent& e)
{
    fFrameDrag.end();
    TPanTool::release(e);
}

bool TSelectionTool::key(Qt::Key key)
{
    // Returning false leaves the key to other handlers.
    if (key != Qt::Key_Escape || !host.floatingSelection())
        return false;
    host.switchTo(modDraw); // drops the floating picture
    return true;
}

std::optional<Qt::CursorShape> TSelectionTool::frameCursor(QPointF pos, const TViewGeometry& view) const
{
    if (!ctx.Selection.hasFrame())
        return std::nullopt;
    // During a drag the grabbed part decides, so the cursor keeps its shape when the pointer
    // leaves the handle.
    const auto part = fFrameDrag.active()
        ? std::optional<TDragState>(fFrameDrag.drag())
        : TSelectionFrameDrag::hitTest(frameGeometry(ctx.Selection.SelectionRect(), view), pos);
    if (!part)
        return std::nullopt;
    if (*part != dsMove && ctx.Selection.isFloating())
        return Qt::ForbiddenCursor; // a floating picture only moves
    return TSelectionFrameDrag::cursorShape(*part);
}

} // namespace tessaro
