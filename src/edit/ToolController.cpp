#include "ToolController.h"

#include "core/Errors.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Workspace.h"
#include "edit/ClipLine.h"

#include <algorithm>

namespace tessaro {

namespace {

// Half a cell on screen; never 0, so the smallest knitting zoom still works.
int half(int size)
{
    return std::max(1, size / 2);
}

// A lattice node in chart pixels (the product first, then halved).
TPoint nodePixels(TPoint node, const TViewGeometry& g)
{
    return {node.x * g.cellWidth / 2, node.y * g.cellHeight / 2};
}

// The pointer's box for the stitch hit tests: 2 pixels each way.
TClipRect pointerBox(TPoint p)
{
    return {p.x - 2, p.y - 2, p.x + 2, p.y + 2};
}

TPoint quarterOf(TPoint cell, int k)
{
    return {2 * cell.x + (k & 1), 2 * cell.y + (k >> 1)};
}

} // namespace

TPoint cellAt(int x, int y, const TViewGeometry& g)
{
    return {x / std::max(1, g.cellWidth) + g.hScroll, y / std::max(1, g.cellHeight) + g.vScroll};
}

TPoint quarterAt(int x, int y, const TViewGeometry& g)
{
    return {2 * g.hScroll + x / half(g.cellWidth), 2 * g.vScroll + y / half(g.cellHeight)};
}

TPoint nodeAt(int x, int y, const TViewGeometry& g)
{
    return {2 * g.hScroll + (x + g.cellWidth / 4) / half(g.cellWidth),
            2 * g.vScroll + (y + g.cellHeight / 4) / half(g.cellHeight)};
}

TToolController::TToolController(TWorkspace& ws, QObject* parent)
    : QObject(parent)
    , ws_(ws)
    , ed_(ws)
{
    connect(&ws.Pattern, &TPattern::patternReplaced, this, &TToolController::chartReplaced);
    // The selection tool works on the workspace's selection; a window may answer
    // these differently.
    hasFloatingSelection = [&ws] { return ws.Selection.isFloating(); };
    mergeEnabled = [&ws] { return ws.Selection.isFloating(); };
    connect(this, &TToolController::mergeRequested, this, [&ws] { ws.Selection.merge(); });
}

void TToolController::chartReplaced()
{
    // Whatever was under way belonged to the chart that is gone.
    mdown = false;
    fStroke = modNone;
    tempEraseCross.clear();
    tempEraseQuarter.clear();
    tempEraseBack.clear();
    tempEraseRhodes.clear();
    tempEraseFrenchKnots.clear();
    isFirstLine = true;
    isFirstBackStitch = true;
    setPreview({}, {});
}

uint32_t TToolController::background() const
{
    return ws_.Stitch->BackGroundColor;
}

uint32_t TToolController::drawColor() const
{
    return ws_.Stitch->drawcolor();
}

TPattern& TToolController::pattern() const
{
    return ws_.Pattern;
}

// ====================================================================== mode

void TToolController::SetMode(TMode value)
{
    if (value == fMode)
        return;
    // A stroke cut short by a tool change keeps what it painted, recorded.
    finishStroke();
    mdown = false;
    const TMode old = fMode;
    setPreview({}, {});
    // Leaving the selection tool drops the floating picture (the clipboard
    // stays) and the frame; entering it shows a frame at the view's corner.
    if (old == modSelection)
        ws_.Selection.destroySelection();
    fMode = value;
    if (value == modSelection)
        ws_.Selection.createSelection(fLastGeometry);
    if (value == modBackStitch)
        isFirstBackStitch = true;
    if (value == modLine || value == modRectangle || value == modCircle)
        isFirstLine = true;
    emit modeChanged(old, value);
}

void TToolController::beginHighlight()
{
    if (fMode == modHighlight)
        return;
    fOldMode = fMode;
    SetMode(modHighlight);
}

void TToolController::endHighlight()
{
    if (fMode == modHighlight)
        SetMode(fOldMode);
}

void TToolController::beginInsert(TInsertType type, int amount)
{
    fInsertType = type;
    fInsertAmount = amount;
    if (fMode == modInsert)
        return;
    fOldMode = fMode;
    SetMode(modInsert);
}

TOutlineMode TToolController::outlineMode() const
{
    return ws_.g.outlinemode;
}

void TToolController::setOutlineMode(TOutlineMode m)
{
    ws_.g.outlinemode = m;
}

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
    if (penSizeDropDown())
        return 56 + std::clamp(ws_.Stitch->pensize(), 1, 4);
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
        return fFillMode == fillNone ? 0 : 1;
    case TFillFactorMenu::outlineBorder:
        return int(ws_.g.outlinemode);
    default:
        return -1;
    }
}

QString TToolController::fillFactorHint() const
{
    switch (fillFactorMenu()) {
    case TFillFactorMenu::rectangle:
        return fFillMode == fillFull ? ws_.translate("Filled rectangle") : ws_.translate("Empty rectangle");
    case TFillFactorMenu::circle:
        return fFillMode == fillFull ? ws_.translate("Filled circle") : ws_.translate("Empty circle");
    case TFillFactorMenu::outlineBorder:
        return ws_.g.outlinemode == omEdges ? ws_.translate("Corner sharp") : ws_.translate("Corner round");
    default:
        return QString();
    }
}

// ====================================================================== events

void TToolController::press(int x, int y, const TViewGeometry& g)
{
    fLastGeometry = g;
    try {
        pressImpl(x, y, g);
    } catch (const ESymbolsNotEnought& e) {
        symbolsExhausted(e.message());
    }
}

void TToolController::move(int x, int y, const TViewGeometry& g)
{
    // A drag can paint the stroke's first stitch too, so it can run out as well.
    try {
        moveImpl(x, y, g);
    } catch (const ESymbolsNotEnought& e) {
        symbolsExhausted(e.message());
    }
}

void TToolController::emitPosition(TPoint cell)
{
    emit statusPosition(ws_.translate("X: %1  Y: %2").arg(cell.x + 1).arg(cell.y + 1));
}

void TToolController::symbolsExhausted(const QString& message)
{
    mdown = false;
    // What the stroke painted before stays, recorded as one step; a stroke
    // that painted nothing leaves no step.
    if ((fStroke == modDraw || fStroke == modQDraw) && tempDrawCross.empty() && tempDrawQuarter.empty()
        && tempDrawCrossFromQuarters.empty())
        fStroke = modNone;
    finishStroke();
    ws_.prompts.showMessage(message);
}

void TToolController::finishStroke()
{
    const TMode stroke = fStroke;
    fStroke = modNone;
    if (stroke == modDraw || stroke == modQDraw) {
        ws_.Actions->actionDraw(tempDrawCross, tempDrawQuarter, tempDrawCrossFromQuarters, fStrokeColor,
                                fStrokeBackground, stroke);
    } else if (stroke == modErase) {
        if (!tempEraseCross.empty() || !tempEraseQuarter.empty() || !tempEraseBack.empty()
            || !tempEraseRhodes.empty() || !tempEraseFrenchKnots.empty())
            ws_.Actions->actionErase(tempEraseCross, tempEraseQuarter, tempEraseBack, tempEraseRhodes,
                                     tempEraseFrenchKnots, fStrokeBackground);
        tempEraseCross.clear();
        tempEraseQuarter.clear();
        tempEraseBack.clear();
        tempEraseRhodes.clear();
        tempEraseFrenchKnots.clear();
    }
}

void TToolController::pressImpl(int x, int y, const TViewGeometry& g)
{
    const TPoint cell = cellAt(x, y, g);
    switch (fMode) {
    case modSelection:
        if (ws_.g.handledBySelection)
            return;
        mdown = true;
        mouseCoords = cell;
        return;
    case modCursor:
        mdown = true;
        mouseCoords = cell;
        return;
    case modDraw:
    case modQDraw:
        finishStroke(); // a press without the release of the last one
        mdown = true;
        fStroke = fMode;
        fStrokeColor = drawColor();
        fStrokeBackground = background();
        tempDrawCross.clear();
        tempDrawQuarter.clear();
        tempDrawCrossFromQuarters.clear();
        if (fMode == modDraw)
            cellPen(cell);
        else
            quarterPen(quarterAt(x, y, g));
        return;
    case modErase:
        finishStroke();
        erasePress(x, y, g);
        return;
    case modPipette:
        mdown = true;
        pipette(cell);
        return;
    case modReplaceColor:
        replaceColor(cell, g.backStitchesVisible);
        return;
    case modFill:
        fill(cell);
        return;
    case modBackStitch:
        backStitchClick(nodeAt(x, y, g));
        break;
    case modOutline:
        outline(cell);
        return;
    case modLine:
        lineClick(cell);
        break;
    case modRectangle:
    case modCircle:
        mdown = true;
        shapeClick(cell);
        break;
    case modInlineBorder:
    case modOutlineBorder:
        borderClick(cell);
        return;
    case modInsert:
        insertClick(cell);
        return;
    case modFrenchKnot:
        frenchKnotClick(nodeAt(x, y, g));
        return;
    case modRhode:
        rhodeClick(nodeAt(x, y, g));
        break;
    default:
        return;
    }
    // The chain or shape moved on: the preview starts from the new point.
    updatePreview(x, y, g);
}

void TToolController::moveImpl(int x, int y, const TViewGeometry& g)
{
    if (fMode == modErase && mdown && fStroke == modErase) {
        eraseDrag(x, y, g); // tells the status bar itself, only when it moved on
        return;
    }
    const TPoint cell = cellAt(x, y, g);
    emitPosition(cell);
    switch (fMode) {
    case modSelection:
    case modCursor:
        if (mdown && !(fMode == modSelection && ws_.g.handledBySelection)) {
            // The grabbed cell follows the pointer.
            const int h = g.hScroll + mouseCoords.x - cell.x;
            const int v = g.vScroll + mouseCoords.y - cell.y;
            if (h != g.hScroll || v != g.vScroll)
                emit scrollRequested(h, v);
        }
        return;
    case modDraw:
        if (mdown && fStroke == modDraw)
            cellPen(cell);
        return;
    case modQDraw:
        if (mdown && fStroke == modQDraw)
            quarterPen(quarterAt(x, y, g));
        return;
    case modPipette:
        if (mdown)
            pipette(cell);
        return;
    case modBackStitch:
    case modLine:
    case modRectangle:
    case modCircle:
    case modRhode:
        updatePreview(x, y, g);
        return;
    default:
        return;
    }
}

void TToolController::release(int x, int y, const TViewGeometry& g)
{
    switch (fMode) {
    case modSelection:
        ws_.g.handledBySelection = false;
        break;
    case modDraw:
    case modQDraw:
    case modErase:
        if (fStroke == fMode)
            finishStroke();
        break;
    case modPipette:
        if (mdown)
            pipette(cellAt(x, y, g));
        break;
    case modInsert:
        mdown = false;
        SetMode(fOldMode);
        break;
    default:
        break;
    }
    mdown = false;
}

bool TToolController::keyPress(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Escape:
        if (fMode == modSelection && hasFloatingSelection && hasFloatingSelection()) {
            SetMode(modDraw); // drops the floating selection
            return true;
        }
        if (fMode == modBackStitch) {
            isFirstBackStitch = true;
            setPreview({}, {});
            return true;
        }
        if (fMode == modLine) {
            isFirstLine = true;
            setPreview({}, {});
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!mergeEnabled || !mergeEnabled())
            return false;
        emit mergeRequested();
        return true;
    default:
        return false;
    }
}

// ====================================================================== previews

TPointList TToolController::shapeCells(TMode m, TPoint from, TPoint to) const
{
    const int pen = ws_.Stitch->pensize();
    switch (m) {
    case modRectangle:
        return DrawRectangle(from, to, pen, fFillMode);
    case modCircle:
        return DrawCircle(from, to, pen, fFillMode, TCellView{pattern().FinalBitmap, background()});
    default:
        return DrawLine(from, to, pen);
    }
}

void TToolController::setPreview(std::vector<TPoint> cells, std::vector<TBackStitch> segments)
{
    if (cells == fPreviewCells && segments == fPreviewSegments)
        return;
    fPreviewCells = std::move(cells);
    fPreviewSegments = std::move(segments);
    emit previewChanged();
}

void TToolController::updatePreview(int x, int y, const TViewGeometry& g)
{
    switch (fMode) {
    case modLine:
    case modRectangle:
    case modCircle:
        if (isFirstLine)
            setPreview({}, {});
        else
            setPreview(shapeCells(fMode, lineFrom, cellAt(x, y, g)).points(), {});
        return;
    case modBackStitch:
        if (isFirstBackStitch)
            setPreview({}, {});
        else
            setPreview({}, {{tempBackStitch.FromPoint, nodeAt(x, y, g), int32_t(drawColor()), 0}});
        return;
    case modRhode:
        setPreview({}, placedRhodeSegments(nodeAt(x, y, g)));
        return;
    default:
        setPreview({}, {});
        return;
    }
}

// ====================================================================== pens

// A full stitch excludes quarters in its cell unless the settings allow both:
// they are recorded with their colours and cleared.
void TToolController::clearQuartersUnder(TPoint cell, TCellColors& record, bool refresh)
{
    if (ws_.g.allowQuarterOverCross)
        return;
    const TPattern& p = pattern();
    const uint32_t empty = background();
    for (int k = 0; k < 4; ++k) {
        const TPoint q = quarterOf(cell, k);
        const uint32_t v = p.QBitmap.pixel(q.x, q.y);
        if (v == empty)
            continue;
        record.add(q, v);
        ed_.updateQPixel(q.x, q.y, empty, refresh);
    }
}

void TToolController::cellPen(TPoint center)
{
    TPattern& p = pattern();
    if (!p.FinalBitmap.contains(center.x, center.y))
        return;
    TPointList pen;
    drawPoint(pen, center, ws_.Stitch->pensize());
    for (const TPoint& c : pen) {
        if (!p.FinalBitmap.contains(c.x, c.y) || tempDrawCross.contains(c))
            continue; // a cell is painted once per stroke
        const uint32_t old = p.FinalBitmap.pixel(c.x, c.y);
        ed_.updatePixel(c.x, c.y, fStrokeColor, true);
        tempDrawCross.add(c, old); // recorded once it really changed
        clearQuartersUnder(c, tempDrawQuarter, true);
    }
    ed_.gridColorsRefresh();
}

void TToolController::quarterPen(TPoint center)
{
    TPattern& p = pattern();
    if (!p.QBitmap.contains(center.x, center.y))
        return;
    const uint32_t empty = fStrokeBackground, color = fStrokeColor;
    TPointList pen;
    drawPoint(pen, center, ws_.Stitch->pensize());
    for (const TPoint& q : pen) {
        const TPoint cell{q.x / 2, q.y / 2};
        // Skipped on the press as well: a cell this press merged must not be
        // painted over again by the rest of the same pen footprint.
        if (!p.QBitmap.contains(q.x, q.y) || tempDrawQuarter.contains(q) || tempDrawCrossFromQuarters.contains(cell))
            continue;
        const uint32_t oldQuarter = p.QBitmap.pixel(q.x, q.y);
        const uint32_t oldCell = p.FinalBitmap.pixel(cell.x, cell.y);
        const bool clearCell = !ws_.g.allowQuarterOverCross && oldCell != empty;
        if (clearCell)
            ed_.updatePixel(cell.x, cell.y, empty, true);
        try {
            ed_.updateQPixel(q.x, q.y, color, true);
        } catch (const ESymbolsNotEnought&) {
            if (clearCell)
                ed_.updatePixel(cell.x, cell.y, oldCell, true); // the cell's symbol is still free
            throw;
        }
        if (clearCell)
            tempDrawCross.add(cell, oldCell);
        tempDrawQuarter.add(q, oldQuarter);

        // Four quarters of the draw colour become one full stitch.
        bool whole = true;
        for (int k = 0; k < 4 && whole; ++k) {
            const TPoint e = quarterOf(cell, k);
            whole = p.QBitmap.pixel(e.x, e.y) == color;
        }
        if (!whole)
            continue;
        // Every quarter keeps the colour it had before the stroke, so undo
        // brings back quarters of another colour that this stroke painted over.
        for (int k = 0; k < 4; ++k)
            tempDrawQuarter.add(quarterOf(cell, k), color);
        for (int k = 0; k < 4; ++k) {
            const TPoint e = quarterOf(cell, k);
            ed_.updateQPixel(e.x, e.y, empty, true);
        }
        // The cell's value now: the background unless quarters may lie over a
        // full stitch, whose colour undo must then bring back.
        const uint32_t under = p.FinalBitmap.pixel(cell.x, cell.y);
        ed_.updatePixel(cell.x, cell.y, color, true);
        tempDrawCrossFromQuarters.add(cell, under);
    }
    ed_.gridColorsRefresh();
}

// ====================================================================== eraser

bool TToolController::eraseBackStitch(TPoint p, const TViewGeometry& g, bool refresh)
{
    const TClipRect box = pointerBox(p);
    auto& list = pattern().BackStitches;
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const TBackStitch& b = list[size_t(i)];
        if (!ClipLineToRect(nodePixels(b.FromPoint, g), nodePixels(b.ToPoint, g), box))
            continue;
        TBackStitch rec = b;
        rec.Index = i;
        ed_.backStitchesDelete(i, refresh);
        tempEraseBack.push_back(rec);
        return true;
    }
    return false;
}

void TToolController::eraseQuarters(TPoint center, bool onlyUsed)
{
    TPattern& p = pattern();
    const uint32_t empty = fStrokeBackground;
    TPointList pen;
    drawPoint(pen, center, ws_.Stitch->pensize());
    for (const TPoint& q : pen) {
        if (!p.QBitmap.contains(q.x, q.y))
            continue;
        const uint32_t v = p.QBitmap.pixel(q.x, q.y);
        if (onlyUsed && v == empty)
            continue;
        tempEraseQuarter.add(q, v);
        ed_.updateQPixel(q.x, q.y, empty, false);
    }
}

bool TToolController::eraseCells(TPoint center, bool drag)
{
    TPattern& p = pattern();
    const uint32_t empty = fStrokeBackground;
    TPointList pen;
    drawPoint(pen, center, ws_.Stitch->pensize());
    bool erased = false;
    for (const TPoint& c : pen) {
        if (!p.FinalBitmap.contains(c.x, c.y))
            continue;
        const uint32_t v = p.FinalBitmap.pixel(c.x, c.y);
        if (drag && (tempEraseCross.contains(c) || v == empty))
            continue;
        tempEraseCross.add(c, v);
        ed_.updatePixel(c.x, c.y, empty, false);
        erased = true;
    }
    return erased;
}

void TToolController::erasePress(int x, int y, const TViewGeometry& g)
{
    TPattern& p = pattern();
    tempEraseCross.clear();
    tempEraseQuarter.clear();
    tempEraseBack.clear();
    tempEraseRhodes.clear();
    tempEraseFrenchKnots.clear();
    mdown = true;
    fStroke = modErase;
    fStrokeBackground = background();
    const TPoint cell = cellAt(x, y, g);
    oldPoint = cell;
    const TPoint at{g.hScroll * g.cellWidth + x, g.vScroll * g.cellHeight + y};

    // At most one stitch of each kind per press, the topmost (last placed).
    if (g.backStitchesVisible) {
        eraseBackStitch(at, g, true);
        const TClipRect box = pointerBox(at);
        bool found = false;
        for (int i = int(p.Rhodes.size()) - 1; i >= 0 && !found; --i) {
            const TRhode& r = p.Rhodes[size_t(i)];
            for (auto s = r.stitches.rbegin(); s != r.stitches.rend() && !found; ++s)
                found = ClipLineToRect(nodePixels(s->FromPoint, g), nodePixels(s->ToPoint, g), box);
            if (!found)
                continue;
            TRhode copy = r.Clone();
            copy.index = i;
            ed_.RhodeDelete(i, true);
            tempEraseRhodes.push_back(std::move(copy));
        }
    }
    for (int i = int(p.frenchKnotes.size()) - 1; i >= 0; --i) {
        const TPoint c = nodePixels(p.frenchKnotes[size_t(i)].Center, g);
        if (c.x < at.x - 2 || c.x >= at.x + 2 || c.y < at.y - 2 || c.y >= at.y + 2)
            continue;
        TFrenchKnot rec = p.frenchKnotes[size_t(i)];
        rec.Index = i;
        ed_.frenchKnotDelete(i, true);
        tempEraseFrenchKnots.push_back(rec);
        break;
    }

    const TPoint q = quarterAt(x, y, g);
    if (p.QBitmap.contains(q.x, q.y) && p.QBitmap.pixel(q.x, q.y) != fStrokeBackground)
        eraseQuarters(q, false);
    eraseCells(cell, false);

    ed_.drawBitmapOnImage();
    ed_.gridColorsRefresh();
}

void TToolController::eraseDrag(int x, int y, const TViewGeometry& g)
{
    TPattern& p = pattern();
    const TPoint q = quarterAt(x, y, g);
    const bool quarters = p.QBitmap.contains(q.x, q.y) && p.QBitmap.pixel(q.x, q.y) != fStrokeBackground;
    if (quarters)
        eraseQuarters(q, true);
    const TPoint cell = cellAt(x, y, g);
    if (cell == oldPoint && !quarters)
        return;
    oldPoint = cell;
    emitPosition(cell);

    // Dragging takes backstitches, never knots or Rhodes stitches.
    bool erased = quarters;
    if (g.backStitchesVisible)
        erased |= eraseBackStitch({g.hScroll * g.cellWidth + x, g.vScroll * g.cellHeight + y}, g, false);
    erased |= eraseCells(cell, true);
    if (erased) {
        ed_.gridColorsRefresh();
        ed_.drawBitmapOnImage();
    }
}

// ====================================================================== click tools

void TToolController::pipette(TPoint cell)
{
    const TLayer& cells = pattern().FinalBitmap;
    if (!cells.contains(cell.x, cell.y))
        return;
    const uint32_t v = cells.pixel(cell.x, cell.y);
    if (v != background())
        ws_.Stitch->SetDrawColor(v);
}

void TToolController::fill(TPoint start)
{
    TPattern& p = pattern();
    const uint32_t empty = background(), color = drawColor();
    const TCellView view{p.FinalBitmap, empty};
    if (!view.inside(start))
        return;
    const uint32_t region = view.colorAt(start);
    if (region == color)
        return;
    const std::vector<TPoint> cells = floodFillCells(view, start, color);
    std::vector<TPoint> done;
    TCellColors quarters;
    auto record = [&] {
        ed_.gridColorsRefresh();
        ws_.Actions->actionFill(done, region, color, quarters, empty);
        ed_.drawBitmapOnImage();
    };
    try {
        for (const TPoint& c : cells) {
            ed_.updatePixel(c.x, c.y, color, false);
            done.push_back(c);
            clearQuartersUnder(c, quarters, false);
        }
    } catch (const ESymbolsNotEnought&) {
        if (!done.empty())
            record();
        throw;
    }
    record();
}

void TToolController::replaceColor(TPoint cell, bool backStitchesVisible)
{
    TPattern& p = pattern();
    const uint32_t empty = background(), color = drawColor();
    const TCellView view{p.FinalBitmap, empty};
    if (!view.inside(cell))
        return;
    uint32_t old = view.colorAt(cell);
    if (backStitchesVisible) {
        // A visible backstitch within a cell of the clicked cell's centre picks
        // the colour; the box is in lattice units, one cell (two units) each way.
        const TClipRect box{2 * cell.x - 1, 2 * cell.y - 1, 2 * cell.x + 3, 2 * cell.y + 3};
        for (size_t i = p.BackStitches.size(); i-- > 0;)
            if (ClipLineToRect(p.BackStitches[i].FromPoint, p.BackStitches[i].ToPoint, box))
                old = uint32_t(p.BackStitches[i].Color); // the lowest position wins
    }
    if (old == color)
        return;

    std::vector<TPoint> done;
    try {
        for (const TPoint& c : replaceColorCells(view, old)) {
            ed_.updatePixel(c.x, c.y, color, false);
            done.push_back(c);
        }
    } catch (const ESymbolsNotEnought&) {
        if (!done.empty()) {
            ed_.gridColorsRefresh();
            ws_.Actions->actionReplaceColor(done, {}, old, color);
            ed_.drawBitmapOnImage();
        }
        throw;
    }
    // Only the stored colour changes; the lengths stay counted where they were.
    std::vector<TBackStitch> back;
    for (size_t i = 0; i < p.BackStitches.size(); ++i) {
        TBackStitch& b = p.BackStitches[i];
        if (uint32_t(b.Color) != old)
            continue;
        b.Color = int32_t(color);
        TBackStitch rec = b;
        rec.Index = int32_t(i);
        back.push_back(rec);
    }
    ed_.gridColorsRefresh();
    ws_.Actions->actionReplaceColor(done, back, old, color);
    ed_.drawBitmapOnImage();
}

void TToolController::outline(TPoint cell)
{
    TPattern& p = pattern();
    const uint32_t color = drawColor();
    const TCellView view{p.FinalBitmap, background()};
    if (!view.inside(cell))
        return;
    std::vector<TBackStitch> placed;
    auto record = [&] {
        ws_.Actions->actionOutline(placed, color);
        ed_.drawBitmapOnImage();
        ed_.gridColorsRefresh();
    };
    try {
        for (TBackStitch s : outlineBackStitches(outlineRegion(view, cell), view, int32_t(color))) {
            s.Index = int32_t(p.BackStitches.size());
            ed_.backStitchesAdd(s, false);
            placed.push_back(s);
        }
    } catch (const ESymbolsNotEnought&) {
        if (!placed.empty())
            record();
        throw;
    }
    record();
}

void TToolController::lineClick(TPoint cell)
{
    const TPattern& p = pattern();
    // One past the last column or row still starts or ends a line.
    if (cell.x < 0 || cell.y < 0 || cell.x > p.width() || cell.y > p.height())
        return;
    if (isFirstLine) {
        lineFrom = cell;
        isFirstLine = false;
        return;
    }
    ws_.Actions->actionLine(shapeCells(modLine, lineFrom, cell).points(), drawColor());
    if (cell == lineFrom)
        isFirstLine = true; // the same cell twice ends the polyline
    else
        lineFrom = cell;
}

void TToolController::shapeClick(TPoint cell)
{
    const TPattern& p = pattern();
    if (isFirstLine) {
        if (cell.x < 0 || cell.y < 0 || cell.x > p.width() || cell.y > p.height())
            return;
        lineFrom = cell;
        isFirstLine = false;
        return;
    }
    ws_.Actions->actionLine(shapeCells(fMode, lineFrom, cell).points(), drawColor());
    isFirstLine = true;
}

void TToolController::borderClick(TPoint cell)
{
    TPattern& p = pattern();
    if (cell.x < 0 || cell.y < 0 || cell.x > p.width() || cell.y > p.height())
        return;
    const TCellView view{p.FinalBitmap, background()};
    const std::vector<TPoint> cells = fMode == modInlineBorder
        ? inlineBorderCells(view, cell, ws_.g.outlinemode).points()
        : outlineBorderCells(view, cell, ws_.g.outlinemode);
    // A click beside the chart finds no border; it is not worth an undo step.
    if (!cells.empty())
        ws_.Actions->actionLine(cells, drawColor());
}

void TToolController::insertClick(TPoint cell)
{
    const TPattern& p = pattern();
    // Before any column or row, or after the last one.
    if (fInsertType == itColumn) {
        if (cell.x >= 0 && cell.x <= p.width())
            actionInsert(ws_, cell.x, itColumn, fInsertAmount);
    } else {
        if (cell.y >= 0 && cell.y <= p.height())
            actionInsert(ws_, cell.y, itRow, fInsertAmount);
    }
}

bool TToolController::nodeInside(TPoint node) const
{
    const TPattern& p = pattern();
    return node.x >= 0 && node.y >= 0 && node.x <= 2 * p.width() && node.y <= 2 * p.height();
}

void TToolController::backStitchClick(TPoint node)
{
    if (!nodeInside(node))
        return;
    if (isFirstBackStitch) {
        tempBackStitch.FromPoint = node;
        isFirstBackStitch = false;
        return;
    }
    tempBackStitch.ToPoint = node;
    if (node == tempBackStitch.FromPoint) {
        isFirstBackStitch = true; // the same node twice ends the chain
        return;
    }
    tempBackStitch.Color = int32_t(drawColor());
    tempBackStitch.Index = int32_t(pattern().BackStitches.size());
    ed_.backStitchesAdd(tempBackStitch, true);
    ws_.Actions->actionDrawBackStitch(tempBackStitch);
    if (fBackStitchesContinue)
        tempBackStitch.FromPoint = tempBackStitch.ToPoint;
    else
        isFirstBackStitch = true;
}

void TToolController::frenchKnotClick(TPoint node)
{
    if (!nodeInside(node))
        return;
    const TFrenchKnot knot{node, int32_t(drawColor()), int32_t(pattern().frenchKnotes.size())};
    ed_.frenchKnotAdd(knot, true);
    ws_.Actions->actionDrawFrenchKnot(knot);
}

std::vector<TBackStitch> TToolController::placedRhodeSegments(TPoint node) const
{
    std::vector<TBackStitch> out;
    if (!ws_.selectedRhode)
        return out;
    const TRhode& shape = *ws_.selectedRhode;
    // The shape's centre (width, height) lands on the node.
    const int dx = node.x - shape.width, dy = node.y - shape.height;
    for (TBackStitch s : shape.stitches) {
        s.FromPoint = {s.FromPoint.x + dx, s.FromPoint.y + dy};
        s.ToPoint = {s.ToPoint.x + dx, s.ToPoint.y + dy};
        out.push_back(s);
    }
    return out;
}

void TToolController::rhodeClick(TPoint node)
{
    if (!ws_.selectedRhode || !nodeInside(node))
        return;
    TRhode placed;
    placed.stitches = placedRhodeSegments(node);
    placed.color = int32_t(drawColor());
    placed.index = int32_t(pattern().Rhodes.size());
    ed_.RhodeAdd(placed, true);
    ws_.Actions->actionDrawRhode(placed);
}

} // namespace tessaro
