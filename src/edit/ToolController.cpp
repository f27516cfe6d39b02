/*
 * Passes the view's pointer and key events to one tool per mode, kept in a table filled by the
 * constructor, and answers the window's questions about cursors, the pen-size and fill-factor
 * buttons and previews for the current mode. The controller is also the tools' host: they read
 * options and the last geometry from it, and call back to show a position or a preview, to scroll
 * or to switch mode. A mode change leaves and lifts the old tool, clears the preview, then enters
 * the new tool. Replacing the chart lifts and cancels every tool, and running out of symbols in
 * press or move resets the current tool and shows the message.
 */
#include "ToolController.h"

#include "core/Errors.h"
#include "edit/EditContext.h"
#include "edit/tools/ClickTools.h"
#include "edit/tools/EraseTool.h"
#include "edit/tools/PenTools.h"
#include "edit/tools/SelectionTool.h"
#include "edit/tools/StitchTools.h"

#include <algorithm>

namespace tessaro {

TToolController::TToolController(TEditContext& ctx, QObject* parent)
    : QObject(parent)
    , ctx_(ctx)
{
    // TToolHost is a private base, so the conversion to it is made here inside the class, where
    // that base is accessible.
    TToolHost& host = *this;
    // The table owns each tool. The raw pointer is returned so the two tools the controller
    // queries directly can keep a typed handle.
    auto add = [this](TMode mode, std::unique_ptr<TTool> tool) {
        TTool* raw = tool.get();
        fTools[size_t(mode)] = std::move(tool);
        return raw;
    };
    // The static_cast cannot go wrong, because the pointer was just made by make_unique of exactly
    // this type.
    fSelectionTool = static_cast<TSelectionTool*>(add(modSelection, std::make_unique<TSelectionTool>(ctx, host)));
    add(modCursor, std::make_unique<TPanTool>(ctx, host));
    add(modDraw, std::make_unique<TDrawTool>(ctx, host));
    add(modQDraw, std::make_unique<TQuarterTool>(ctx, host));
    add(modErase, std::make_unique<TEraseTool>(ctx, host));
    add(modPipette, std::make_unique<TPipetteTool>(ctx, host));
    add(modReplaceColor, std::make_unique<TReplaceColorTool>(ctx, host));
    add(modFill, std::make_unique<TFillTool>(ctx, host));
    fBackStitchTool = static_cast<TBackStitchTool*>(add(modBackStitch, std::make_unique<TBackStitchTool>(ctx, host)));
    add(modOutline, std::make_unique<TOutlineTool>(ctx, host));
    // The line, rectangle and circle tools all get the same fShapeAnchor, and lineStarted reads
    // it.
    add(modLine, std::make_unique<TLineTool>(ctx, host, fShapeAnchor));
    add(modRectangle, std::make_unique<TRectangleTool>(ctx, host, fShapeAnchor));
    add(modCircle, std::make_unique<TCircleTool>(ctx, host, fShapeAnchor));
    add(modInlineBorder, std::make_unique<TInlineBorderTool>(ctx, host));
    add(modOutlineBorder, std::make_unique<TOutlineBorderTool>(ctx, host));
    add(modInsert, std::make_unique<TInsertTool>(ctx, host));
    add(modFrenchKnot, std::make_unique<TFrenchKnotTool>(ctx, host));
    add(modRhode, std::make_unique<TRhodesTool>(ctx, host));

    connect(&ctx.Pattern, &TPattern::patternReplaced, this, &TToolController::chartReplaced);
    // The selection tool works on the context's selection; a window may answer
    // these differently.
    hasFloatingSelection = [&ctx] { return ctx.Selection.isFloating(); };
    mergeEnabled = [&ctx] { return ctx.Selection.isFloating(); };
    connect(this, &TToolController::mergeRequested, this, [&ctx] { ctx.Selection.merge(); });
}

TToolController::~TToolController() = default;

void TToolController::chartReplaced()
{
    // Whatever was under way belonged to the chart that is gone.
    for (const auto& t : fTools)
        if (t) {
            // Every tool in the table is reset, not only the current one, so no tool carries state
            // over to the new chart.
            t->lift();
            t->cancel();
        }
    // Clearing raises previewChanged only when something was actually shown, because showPreview
    // skips a preview that is unchanged.
    showPreview({}, {});
}

// ====================================================================== mode

void TToolController::SetMode(TMode value)
{
    // Returning early means the current tool is neither left nor entered again, and no modeChanged
    // is emitted.
    if (value == fMode)
        return;
    // A stroke cut short by a tool change keeps what it painted, recorded;
    // leaving the selection tool drops the floating picture and the frame.
    if (TTool* old = tool()) {
        old->leave();
        old->lift();
    }
    // The old mode is saved before fMode changes, so modeChanged can report both modes.
    const TMode old = fMode;
    // The preview is cleared before the new tool's enter runs, so anything enter shows stays on
    // screen.
    showPreview({}, {});
    fMode = value;
    if (TTool* now = tool())
        now->enter();
    emit modeChanged(old, value);
}

void TToolController::beginHighlight()
{
    // Without this guard a second call would store modHighlight in fOldMode, and endHighlight
    // would have no real mode to go back to.
    if (fMode == modHighlight)
        return;
    fOldMode = fMode;
    SetMode(modHighlight);
}

void TToolController::endHighlight()
{
    // Outside highlight mode this does nothing, so an end after some other mode change leaves that
    // mode in place.
    if (fMode == modHighlight)
        SetMode(fOldMode);
}

void TToolController::beginInsert(TInsertType type, int amount)
{
    // The options are stored even when insert mode is already active. A second dialog then changes
    // what a click inserts without overwriting fOldMode.
    fOptions.insertType = type;
    fOptions.insertAmount = amount;
    if (fMode == modInsert)
        return;
    fOldMode = fMode;
    SetMode(modInsert);
}

TOutlineMode TToolController::outlineMode() const { return ctx_.g.outlinemode; }

void TToolController::setOutlineMode(TOutlineMode m) { ctx_.g.outlinemode = m; }

bool TToolController::mouseDown() const
{
    const TTool* t = tool();
    return t && t->pointerDown();
}

bool TToolController::backStitchStarted() const { return fBackStitchTool->started(); }

// ====================================================================== what the window shows

int TToolController::cursorFor(TMode m)
{
    switch (m) {
    case modCursor:
        return 3;
    case modDraw:
    case modQDraw:
        return 1;
    case modErase:
        return 6;
    case modPipette:
        return 2;
    case modFill:
        return 4;
    default:
        return 0;
    }
}

bool TToolController::penSizeDropDown() const
{
    switch (fMode) {
    case modDraw:
    case modQDraw:
    case modErase:
    case modLine:
    case modRectangle:
    case modCircle:
        return true;
    default:
        return false;
    }
}

bool TToolController::penSizeChoiceEnabled() const
{
    return penSizeDropDown() || fMode == modInlineBorder || fMode == modOutlineBorder;
}

int TToolController::penSizeImage() const
{
    // For example, pen size 3 gives image 56 + 3 = 59. A size outside 1..4 is clamped first, so it
    // shows 57 or 60.
    if (penSizeDropDown())
        return 56 + std::clamp(ctx_.Stitch->pensize(), 1, 4);
    // The border modes show the one-cell image 57. Every other mode without a pen size gets -1.
    return penSizeChoiceEnabled() ? 57 : -1; // the borders are always one cell wide
}

TFillFactorMenu TToolController::fillFactorMenu() const
{
    switch (fMode) {
    case modRectangle:
        return TFillFactorMenu::rectangle;
    case modCircle:
        return TFillFactorMenu::circle;
    case modInlineBorder:
    case modOutlineBorder:
        return TFillFactorMenu::outlineBorder;
    default:
        return TFillFactorMenu::none;
    }
}

int TToolController::fillFactorEntry() const
{
    switch (fillFactorMenu()) {
    case TFillFactorMenu::rectangle:
    case TFillFactorMenu::circle:
        // Entry 0 is the empty shape and entry 1 the filled shape.
        return fOptions.fillMode == fillNone ? 0 : 1;
    case TFillFactorMenu::outlineBorder:
        // The entry is the numeric value of the outline mode stored in the context.
        return int(ctx_.g.outlinemode);
    default:
        return -1;
    }
}

QString TToolController::fillFactorHint() const
{
    const bool filled = fOptions.fillMode == fillFull;
    switch (fillFactorMenu()) {
    case TFillFactorMenu::rectangle:
        return filled ? tessaro::tr("Filled rectangle") : tessaro::tr("Empty rectangle");
    case TFillFactorMenu::circle:
        return filled ? tessaro::tr("Filled circle") : tessaro::tr("Empty circle");
    case TFillFactorMenu::outlineBorder:
        return ctx_.g.outlinemode == omEdges ? tessaro::tr("Corner sharp") : tessaro::tr("Corner round");
    default:
        return QString();
    }
}

std::optional<Qt::CursorShape> TToolController::frameCursor(QPointF pos, const TViewGeometry& g) const
{
    if (fMode != modSelection)
        return std::nullopt;
    return fSelectionTool->frameCursor(pos, g);
}

// ====================================================================== events

void TToolController::press(QPointF pos, const TViewGeometry& g)
{
    // The geometry is stored before the tool runs, so a tool that reads lastGeometry during this
    // press sees the current view.
    fLastGeometry = g;
    TTool* t = tool();
    // modNone and modHighlight have no tool, so a press in those modes is ignored.
    if (!t)
        return;
    const TPointerEvent e(pos, g);
    // If press throws, preview is skipped and symbolsExhausted resets the tool instead.
    try {
        t->press(e);
        // The chain or shape moved on: the preview starts from the new point.
        t->preview(e);
    } catch (const ESymbolsNotEnought& err) {
        symbolsExhausted(err.message());
    }
}

void TToolController::move(QPointF pos, const TViewGeometry& g)
{
    const TPointerEvent e(pos, g);
    TTool* t = tool();
    // Without a tool, the status bar still follows the pointer.
    if (!t) {
        showPosition(e.cell());
        return;
    }
    // A drag can paint the stroke's first stitch too, so it can run out as well.
    try {
        t->move(e);
        t->preview(e);
    } catch (const ESymbolsNotEnought& err) {
        symbolsExhausted(err.message());
    }
}

void TToolController::release(QPointF pos, const TViewGeometry& g)
{
    if (TTool* t = tool())
        t->release(TPointerEvent(pos, g));
    // The insert tool has handed back to the tool it interrupted by now.
    if (TTool* t = tool())
        t->lift();
}

bool TToolController::keyPress(Qt::Key key)
{
    // The tool gets the key first. Only a Return or Enter it does not use falls through to the
    // merge.
    if (TTool* t = tool(); t && t->key(key))
        return true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // An unset function counts as merge disabled.
    if (!mergeEnabled || !mergeEnabled())
        return false;
    emit mergeRequested();
    return true;
}

void TToolController::symbolsExhausted(const QString& message)
{
    if (TTool* t = tool()) {
        // Reached only from the catch blocks of press and move, while the pointer is still down.
        // The current tool is reset before the message appears.
        t->lift();
        t->interrupt();
    }
    ctx_.prompts.showMessage(message);
}

void TToolController::showPosition(TPoint cell)
{
    // Beyond the chart's edge there is no cell to name.
    const TPattern& p = ctx_.Pattern;
    // For example, cell (0,0) shows "X: 1  Y: 1". A cell whose x equals the width is past the last
    // column and clears the text.
    if (cell.x < 0 || cell.y < 0 || cell.x >= p.width() || cell.y >= p.height()) {
        emit statusPosition(QString());
        return;
    }
    emit statusPosition(tessaro::tr("X: %1  Y: %2").arg(cell.x + 1).arg(cell.y + 1));
}

// ====================================================================== previews

int TToolController::previewLineWidth() const
{
    const TTool* t = tool();
    // When there is no tool, the width is 5.
    return t ? t->previewLineWidth() : 5;
}

TPointList TToolController::shapeCells(TMode m, TPoint from, TPoint to) const
{
    // The controller's current fill mode is passed to the shared free function, so the preview and
    // the drawn shape use the same setting.
    return tessaro::shapeCells(ctx_, m, fOptions.fillMode, from, to);
}

void TToolController::showPreview(std::vector<TPoint> cells, std::vector<TBackStitch> segments)
{
    // move calls preview on every pointer step. This comparison keeps an unchanged preview from
    // triggering a repaint.
    if (cells == fPreviewCells && segments == fPreviewSegments)
        return;
    fPreviewCells = std::move(cells);
    fPreviewSegments = std::move(segments);
    emit previewChanged();
}

} // namespace tessaro
