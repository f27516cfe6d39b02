#pragma once

#include "edit/Actions.h"
#include "edit/Editor.h"
#include "edit/ShapeAlgorithms.h"
#include "edit/Transformations.h"
#include "edit/tools/PointerEvent.h"

#include <vector>

namespace tessaro {

class TEditContext;

// The choices on the tool bar that outlive one tool.
struct TToolOptions {
    TFillMode fillMode = fillFull;
    bool backStitchesContinue = false; // a backstitch chain goes on from the last stitch's end
    TInsertType insertType = itColumn; // what an insert click inserts
    int insertAmount = 1;
};

// What a tool reaches beyond the chart: the shared options, the view's last
// geometry, the status bar, scrolling, the preview and the mode. The tool
// controller answers.
class TToolHost {
public:
    virtual ~TToolHost() = default;
    virtual const TToolOptions& options() const = 0;
    // Where the view showed the chart at the last press (or when it last said).
    virtual const TViewGeometry& lastGeometry() const = 0;
    virtual void showPosition(TPoint cell) = 0;
    virtual void scrollTo(int hScroll, int vScroll) = 0;
    virtual void showPreview(std::vector<TPoint> cells, std::vector<TBackStitch> segments) = 0;
    virtual void switchTo(TMode mode) = 0;
    // The tool the highlight toggle or the insert tool interrupted.
    virtual TMode interruptedMode() const = 0;
    virtual bool floatingSelection() const = 0;
};

// One drawing tool: what a press, a pointer move, a release and a key do in its
// mode. The controller keeps one of each in a table keyed by TMode and hands
// the current one the events; the view never talks to a tool directly.
class TTool {
public:
    TTool(TEditContext& ctx, TToolHost& host);
    virtual ~TTool() = default;
    TTool(const TTool&) = delete;
    TTool& operator=(const TTool&) = delete;

    // The tool was chosen; another one was (a stroke under way stays, recorded).
    virtual void enter() { }
    virtual void leave() { }

    virtual void press(const TPointerEvent& e);
    // Tells the status bar where the pointer is; a tool that works while the
    // pointer moves does so after that.
    virtual void move(const TPointerEvent& e);
    virtual void release(const TPointerEvent& e);
    // True when the key was used.
    virtual bool key(Qt::Key key);

    // The chart was replaced: whatever was under way belonged to the old one.
    virtual void cancel() { }
    // No symbol was left for a colour mid-gesture: what the gesture did stays,
    // recorded; a gesture that did nothing leaves no step.
    virtual void interrupt() { }

    // Brings the preview up to date after a press or a move; most tools show none.
    virtual void preview(const TPointerEvent& e);
    // Pen width the view draws preview segments with.
    virtual int previewLineWidth() const { return 5; }

    // The pointer is held down on this tool's behalf (a stroke, a pan, a pick).
    bool pointerDown() const { return fDown; }
    void lift() { fDown = false; }

protected:
    TColor32 background() const;
    TCellValue emptyCell() const { return TCellValue::emptyCell(background()); }
    TColorKey drawColor() const;
    int penSize() const;
    TPattern& pattern() const;
    // Is the lattice node on the chart, borders included?
    bool nodeInside(TPoint node) const;
    // A full stitch excludes quarters in its cell unless the settings allow
    // both: they are recorded with their colours and cleared.
    void clearQuartersUnder(TPoint cell, TCellColors& record, bool refresh);

    TEditContext& ctx;
    TEditor ed;
    TToolHost& host;
    bool fDown = false;
};

} // namespace tessaro
