#pragma once

#include "core/Types.h"
#include "edit/Actions.h"
#include "edit/Editor.h"
#include "edit/ShapeAlgorithms.h"
#include "edit/Transformations.h"
#include "edit/ViewGeometry.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tessaro {

class TWorkspace;

// View pixel -> chart cell, quarter cell, and nearest node of the half-cell
// lattice. Integer division truncating toward zero, as the view always did.
TPoint cellAt(int x, int y, const TViewGeometry& g);
TPoint quarterAt(int x, int y, const TViewGeometry& g);
TPoint nodeAt(int x, int y, const TViewGeometry& g);

// The drop-down of the fill-factor button in the current mode.
enum class TFillFactorMenu { none, rectangle, circle, outlineBorder };

// The pointer and key logic of every tool. The view forwards press, move,
// release and keys with its geometry; everything else (cursors, buttons,
// previews, scrolling) it reads back from here or learns from the signals.
class TToolController : public QObject {
    Q_OBJECT
public:
    explicit TToolController(TWorkspace& ws, QObject* parent = nullptr);

    // --- mode -----------------------------------------------------------------
    TMode mode() const { return fMode; }
    void SetMode(TMode value);
    // The highlight toggle and the insert tool come back to the tool they
    // interrupted.
    void beginHighlight();
    void endHighlight();
    // The view's geometry without a press (the selection frame appears at the
    // view's top-left cell when the tool is chosen).
    void setGeometry(const TViewGeometry& g) { fLastGeometry = g; }

    // After the insert dialog: what a click inserts.
    void beginInsert(TInsertType type, int amount);
    TMode oldMode() const { return fOldMode; }

    TFillMode fillMode() const { return fFillMode; }
    void setFillMode(TFillMode m) { fFillMode = m; }
    TOutlineMode outlineMode() const;
    void setOutlineMode(TOutlineMode m);
    // A backstitch chain continues from the end of the last stitch.
    bool backStitchesContinue() const { return fBackStitchesContinue; }
    void setBackStitchesContinue(bool b) { fBackStitchesContinue = b; }
    // Asked by Esc in the selection tool and by Enter; the selection code
    // answers. Unset means "no".
    std::function<bool()> hasFloatingSelection;
    std::function<bool()> mergeEnabled;

    // --- what the window shows for a mode --------------------------------------
    // 1 draw, 2 pipette, 3 move, 4 fill, 6 erase, 0 the default cursor.
    static int cursorFor(TMode m);
    // The backstitch tools need backstitches shown.
    static bool needsBackStitchesVisible(TMode m) { return m == modBackStitch || m == modOutline; }
    bool penSizeChoiceEnabled() const;
    bool penSizeDropDown() const;
    // Image of the pen-size button (57..60 for 1..4 px), -1 when disabled.
    int penSizeImage() const;
    TFillFactorMenu fillFactorMenu() const;
    // Drop-down entry the fill-factor button shows, -1 when disabled.
    int fillFactorEntry() const;
    QString fillFactorHint() const;

    // --- pointer and keys ----------------------------------------------------
    void press(int x, int y, const TViewGeometry& g);
    void move(int x, int y, const TViewGeometry& g);
    void release(int x, int y, const TViewGeometry& g);
    // True when the key was used.
    bool keyPress(Qt::Key key);

    bool mouseDown() const { return mdown; }
    bool lineStarted() const { return !isFirstLine; }
    bool backStitchStarted() const { return !isFirstBackStitch; }

    // --- previews --------------------------------------------------------------
    // Cells of the line, rectangle or circle the next click would draw.
    const std::vector<TPoint>& previewCells() const { return fPreviewCells; }
    // Backstitch or Rhodes stitch under the pointer, in lattice units.
    const std::vector<TBackStitch>& previewSegments() const { return fPreviewSegments; }
    // Pen width the view draws the preview segments with.
    int previewLineWidth() const { return fMode == modRhode ? 3 : 5; }

    // The cells the line, rectangle or circle tool draws from `from` to `to`;
    // the preview shows exactly these.
    TPointList shapeCells(TMode m, TPoint from, TPoint to) const;

signals:
    void modeChanged(TMode oldMode, TMode newMode);
    // "X: 12  Y: 7" for the status bar.
    void statusPosition(const QString& text);
    // The pan tools want the view scrolled so that the grabbed cell follows.
    void scrollRequested(int hScroll, int vScroll);
    void previewChanged();
    // Enter while the merge command is enabled.
    void mergeRequested();

private:
    uint32_t background() const;
    uint32_t drawColor() const;
    TPattern& pattern() const;

    void chartReplaced();
    void pressImpl(int x, int y, const TViewGeometry& g);
    void moveImpl(int x, int y, const TViewGeometry& g);
    void symbolsExhausted(const QString& message);
    void emitPosition(TPoint cell);
    void finishStroke();
    void setPreview(std::vector<TPoint> cells, std::vector<TBackStitch> segments);
    void updatePreview(int x, int y, const TViewGeometry& g);
    bool nodeInside(TPoint node) const;

    void cellPen(TPoint cell);
    void clearQuartersUnder(TPoint cell, TCellColors& record, bool refresh);
    void quarterPen(TPoint quarter);
    void erasePress(int x, int y, const TViewGeometry& g);
    void eraseDrag(int x, int y, const TViewGeometry& g);
    bool eraseBackStitch(TPoint p, const TViewGeometry& g, bool refresh);
    void eraseQuarters(TPoint quarter, bool onlyUsed);
    bool eraseCells(TPoint cell, bool drag);
    void pipette(TPoint cell);
    void fill(TPoint cell);
    void replaceColor(TPoint cell, bool backStitchesVisible);
    void outline(TPoint cell);
    void lineClick(TPoint cell);
    void shapeClick(TPoint cell);
    void borderClick(TPoint cell);
    void insertClick(TPoint cell);
    void backStitchClick(TPoint node);
    void frenchKnotClick(TPoint node);
    void rhodeClick(TPoint node);
    std::vector<TBackStitch> placedRhodeSegments(TPoint node) const;

    TWorkspace& ws_;
    TEditor ed_;
    TViewGeometry fLastGeometry; // where the view was at the last press


    TMode fMode = modNone;
    TMode fOldMode = modNone;
    TFillMode fFillMode = fillFull;
    bool fBackStitchesContinue = false;
    TInsertType fInsertType = itColumn;
    int fInsertAmount = 1;

    bool mdown = false;
    TMode fStroke = modNone; // the pen or eraser stroke in progress, to be recorded on release
    uint32_t fStrokeColor = 0, fStrokeBackground = 0;
    TPoint mouseCoords;
    TPoint oldPoint;
    bool isFirstBackStitch = true;
    TBackStitch tempBackStitch;
    bool isFirstLine = true;
    TPoint lineFrom;

    TCellColors tempDrawCross, tempDrawCrossFromQuarters, tempDrawQuarter;
    TCellColors tempEraseCross, tempEraseQuarter;
    std::vector<TBackStitch> tempEraseBack;
    std::vector<TRhode> tempEraseRhodes;
    std::vector<TFrenchKnot> tempEraseFrenchKnots;

    std::vector<TPoint> fPreviewCells;
    std::vector<TBackStitch> fPreviewSegments;
};

} // namespace tessaro
