#pragma once

#include "edit/ViewGeometry.h"

#include "Clipboard.h"
#include "core/Types.h"

#include <QObject>
#include <optional>

namespace tessaro {

class TEditContext;

// A rectangle of cells; Right and Bottom are exclusive.
struct TCellRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t width() const { return Right - Left; }
    int32_t height() const { return Bottom - Top; }
    bool operator==(const TCellRect&) const = default;
};

// A rectangle in view pixels, as the rubber band reports its locations.
struct TFloatRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TFloatRect&) const = default;
};

// How the user drags the frame: by its body or by one of its eight handles.
enum TDragState { dsMove, dsSizeL, dsSizeT, dsSizeR, dsSizeB, dsSizeTL, dsSizeTR, dsSizeBL, dsSizeBR };

// The sides of a frame that a drag moves (all four when it moves the frame).
struct TDragSides {
    bool left = false, top = false, right = false, bottom = false;
};
TDragSides dragSides(TDragState drag);
// Where a drag that began on `start` proposes the frame after the pointer
// moved by (dx, dy): the dragged sides follow the pointer.
TFloatRect draggedRect(const TFloatRect& start, TDragState drag, double dx, double dy);

// The view rectangle of a cell rectangle's frame: cell borders, one pixel
// wider and higher so the outline covers the last border line.
TFloatRect frameGeometry(const TCellRect& cells, const TViewGeometry& view);

// The selection tool's model: the frame over the chart (in cells), the internal
// clipboard and the floating picture pasted from it. The view draws the frame
// and the picture from this state; the selection tool's frame drag hands
// pointer drags to RubberResize.
class TSelection : public QObject {
    Q_OBJECT
public:
    explicit TSelection(TEditContext& ctx);

    // --- the frame ---------------------------------------------------------------
    bool hasFrame() const { return fHasFrame; }
    const TCellRect& SelectionRect() const { return fRect; }
    void setSelectionRect(const TCellRect& r);
    // Entering the selection tool: a 10 x 10 frame at the view's top-left cell.
    void createSelection(const TViewGeometry& view);
    // Leaving it: the floating picture goes (the clipboard stays), then the frame.
    void destroySelection();
    // A drag step of the frame, before it takes `newLocation`: snaps to whole
    // cells and clamps so that at least one column and row stay over the chart,
    // updates SelectionRect and corrects `newLocation` to its frame. A frame
    // carrying a floating picture can only be moved; a resize restores `oldLocation`.
    void RubberResize(const TFloatRect& oldLocation, TFloatRect& newLocation, TDragState drag,
                      const TViewGeometry& view);
    // Moves the frame so its top-left cell is (left, top), size kept, clamped
    // like a drag.
    void moveTo(int left, int top);

    // --- clipboard and floating picture ----------------------------------------
    // Paste is possible exactly when the clipboard holds a picture.
    bool canPaste() const { return fClipboard.has_value(); }
    const std::optional<TClipboard>& clipboard() const { return fClipboard; }
    // Fills the clipboard from elsewhere (text tool, motif library); a floating
    // picture goes first.
    void setClipboard(const TClipboard& content);
    // The frame carries the floating picture: the clipboard's content, its
    // top-left cell at SelectionRect's. Merge, rotate and mirror need it.
    bool isFloating() const { return fFloating; }

    // The frame's content goes to the clipboard. Knots always come along;
    // backstitches and Rhodes stitches only while they are shown.
    void copy(bool backStitchesVisible = true);
    // The same, and the content leaves the chart as one undoable step.
    void cut(bool backStitchesVisible = true);
    // Shows the clipboard as the floating picture: on the frame (which takes its
    // size, keeping its top-left cell), or on a new frame at the view's top-left
    // cell. A picture already floating is replaced, not merged.
    void paste(const TViewGeometry& view);
    // Stamps the floating picture into the chart as one undoable step; the
    // picture stays, so it can be stamped again elsewhere. False when there is
    // nothing floating.
    bool merge();
    // Drops the floating picture; without `keep` the clipboard goes too.
    void destroyImageSelection(bool keep);

    // Turn or flip the floating picture (and so the clipboard); rotations turn
    // the frame about its top-left cell. Not undoable: merging makes them part
    // of the chart. Nothing happens without a floating picture.
    void mirrorHorizontal();
    void mirrorVertical();
    void rotateLeft();
    void rotateRight();

signals:
    void selectionChanged(); // the frame appeared, went, moved or was resized
    void floatingChanged();  // the floating picture appeared, went or changed
    void clipboardChanged(); // whether Paste is possible may have changed

private:
    void reset();
    void setRect(const TCellRect& r);
    void rotateFrame();

    TEditContext& ctx_;
    bool fHasFrame = false;
    TCellRect fRect;
    std::optional<TClipboard> fClipboard;
    bool fFloating = false;
};

} // namespace tessaro
