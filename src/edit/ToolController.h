#pragma once

#include "core/Types.h"
#include "edit/tools/PointerEvent.h"
#include "edit/tools/ShapeTools.h"
#include "edit/tools/Tool.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

class TEditContext;
class TBackStitchTool;
class TSelectionTool;

// The drop-down of the fill-factor button in the current mode.
enum class TFillFactorMenu { none, rectangle, circle, outlineBorder };

// The tools behind one facade. The view forwards press, move, release and keys
// with its geometry; the controller hands them to the current mode's tool (one
// per mode, in a table keyed by TMode). Everything else (cursors, buttons,
// previews, scrolling) the window reads back from here or learns from the signals.
class TToolController : public QObject, private TToolHost {
    Q_OBJECT
public:
    explicit TToolController(TEditContext& ctx, QObject* parent = nullptr);
    ~TToolController() override;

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

    TFillMode fillMode() const { return fOptions.fillMode; }
    void setFillMode(TFillMode m) { fOptions.fillMode = m; }
    TOutlineMode outlineMode() const;
    void setOutlineMode(TOutlineMode m);
    // A backstitch chain continues from the end of the last stitch.
    bool backStitchesContinue() const { return fOptions.backStitchesContinue; }
    void setBackStitchesContinue(bool b) { fOptions.backStitchesContinue = b; }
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
    // The pointer shape the selection frame wants at `pos` (the grabbed part
    // during a drag); none where the tool's cursor applies.
    std::optional<Qt::CursorShape> frameCursor(QPointF pos, const TViewGeometry& g) const;

    // --- pointer and keys ----------------------------------------------------
    // The view passes its exact pointer position; whole pixels do as well.
    void press(QPointF pos, const TViewGeometry& g);
    void move(QPointF pos, const TViewGeometry& g);
    void release(QPointF pos, const TViewGeometry& g);
    void press(int x, int y, const TViewGeometry& g) { press(QPointF(x, y), g); }
    void move(int x, int y, const TViewGeometry& g) { move(QPointF(x, y), g); }
    void release(int x, int y, const TViewGeometry& g) { release(QPointF(x, y), g); }
    // True when the key was used.
    bool keyPress(Qt::Key key);

    bool mouseDown() const;
    bool lineStarted() const { return fShapeAnchor.started; }
    bool backStitchStarted() const;

    // --- previews --------------------------------------------------------------
    // Cells of the line, rectangle or circle the next click would draw.
    const std::vector<TPoint>& previewCells() const { return fPreviewCells; }
    // Backstitch or Rhodes stitch under the pointer, in lattice units.
    const std::vector<TBackStitch>& previewSegments() const { return fPreviewSegments; }
    // Pen width the view draws the preview segments with.
    int previewLineWidth() const;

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
    // TToolHost
    const TToolOptions& options() const override { return fOptions; }
    const TViewGeometry& lastGeometry() const override { return fLastGeometry; }
    void showPosition(TPoint cell) override;
    void scrollTo(int hScroll, int vScroll) override { emit scrollRequested(hScroll, vScroll); }
    void showPreview(std::vector<TPoint> cells, std::vector<TBackStitch> segments) override;
    void switchTo(TMode mode) override { SetMode(mode); }
    TMode interruptedMode() const override { return fOldMode; }
    bool floatingSelection() const override { return hasFloatingSelection && hasFloatingSelection(); }

    TTool* tool() const { return fTools[size_t(fMode)].get(); }
    void chartReplaced();
    void symbolsExhausted(const QString& message);

    TEditContext& ctx_;
    TViewGeometry fLastGeometry; // where the view was at the last press
    TToolOptions fOptions;
    TShapeAnchor fShapeAnchor;

    // One tool per mode; none for modNone and the highlight toggle.
    std::array<std::unique_ptr<TTool>, size_t(modRhode) + 1> fTools;
    TSelectionTool* fSelectionTool = nullptr;
    TBackStitchTool* fBackStitchTool = nullptr;

    TMode fMode = modNone;
    TMode fOldMode = modNone;

    std::vector<TPoint> fPreviewCells;
    std::vector<TBackStitch> fPreviewSegments;
};

} // namespace tessaro
