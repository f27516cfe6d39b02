/*
 * Keeps a chart renderer's state (zoom, scroll position, viewport size, what is shown) in step
 * with the scroll bars and the window, and paints the viewport through it, with the selection
 * frame on top. Mouse input goes to the tool controller together with the current cell geometry.
 * Pattern signals redraw the renderer's layers and repaint only the pixels they touch. applyState
 * is the common last step of scrolling, resizing and zooming: it copies the scroll values into the
 * renderer, hands the new geometry to the tools, and repaints the view and the rulers. The rulers
 * are made on first request and sit in the viewport margins.
 */
#include "ChartView.h"

#include "ChartRuler.h"

#include "edit/EditContext.h"
#include "edit/Selection.h"
#include "view/FloatingPicture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace tessaro {

TChartView::TChartView(TEditContext& ws, TToolController& tools, QWidget* parent)
    : QAbstractScrollArea(parent)
    , ws_(ws)
    , tools_(tools)
    , renderer_(std::make_unique<TChartRenderer>(ws))
{
    // Moves without a pressed button also reach mouseMoveEvent, which updates the cursor and the
    // tools.
    viewport()->setMouseTracking(true);
    // Qt does not erase the viewport before painting; paintEvent draws the exposed rectangle
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    TPattern& p = ws.Pattern;
    // An edit repaints only its cells on screen (grid lines around them included).
    auto cellsOnScreen = [this](const QRect& cells) {
        // Example: cells (10,5) 2 x 1, scroll (8,4), cells 16 x 16 give x = 2*16-1 = 31, y = 15,
        // width 35, height 19. That covers one pixel before the cells and two after, which is
        // where the grid lines lie.
        const TViewGeometry g = geometry();
        return QRect((cells.left() - g.hScroll) * g.cellWidth - 1, (cells.top() - g.vScroll) * g.cellHeight - 1,
                     cells.width() * g.cellWidth + 3, cells.height() * g.cellHeight + 3);
    };
    connect(&p, &TPattern::cellsChanged, this, [this, cellsOnScreen](const QRect& cells) {
        renderer_->updateCells(cells);
        viewport()->update(cellsOnScreen(cells));
    });
    // Quarter coordinates are halved into cells, e.g. quarters (5,3)-(6,3) become cells
    // (2,1)-(3,1).
    connect(&p, &TPattern::quartersChanged, this, [this, cellsOnScreen](const QRect& q) {
        renderer_->updateQuarters(q);
        viewport()->update(
            cellsOnScreen(QRect(QPoint(q.left() / 2, q.top() / 2), QPoint(q.right() / 2, q.bottom() / 2))));
    });
    connect(&p, &TPattern::stitchesChanged, this, [this] {
        renderer_->drawBitmapOnImage(); // knots live on the base bitmap
        renderer_->drawBackStitches();
        viewport()->update();
    });
    connect(&p, &TPattern::symbolsChanged, this, [this] {
        renderer_->drawSymbolsLayer();
        viewport()->update();
    });
    connect(&p, &TPattern::patternReplaced, this, &TChartView::chartReplaced);
    // New, Open and a conversion start over at 200 %, as the window does.
    connect(&ws, &TEditContext::stitchReplaced, this, [this] {
        // Step 6 is zoom 8, and zoomText gives 8/4*100 = 200 %.
        setZoom(zoomSteps()[6]);
        // The stitch object has been replaced, so the rulers must connect to the new one;
        // UniqueConnection stops a second connection to the same object.
        if (topRuler_) {
            // The rulers take the tenth lines' colour of the new state.
            for (TChartRuler* r : {topRuler_, leftRuler_})
                connect(ws_.Stitch.get(), &TStitch::gridColorsChanged, r, qOverload<>(&QWidget::update),
                        Qt::UniqueConnection);
        }
    });
    // A chart that comes with a ghost picture shows it.
    connect(&p, &TPattern::ghostChanged, this, [this] { setShowGhostLayer(!ws_.Pattern.GhostBitmap().isNull()); });
    connect(&tools, &TToolController::previewChanged, this, &TChartView::showPreview);
    connect(&tools, &TToolController::scrollRequested, this, [this](int h, int v) {
        horizontalScrollBar()->setValue(h);
        verticalScrollBar()->setValue(v);
    });
    // The selection frame: drawn over the chart, its outline marching while
    // the selection tool is on.
    connect(&ws.Selection, &TSelection::selectionChanged, this, &TChartView::selectionChanged);
    connect(&ws.Selection, &TSelection::floatingChanged, this, [this] { viewport()->update(); });
    // Each 20 ms tick moves the outline's phase on by one of four and repaints only the outline
    // pixels.
    marching_.setInterval(20);
    connect(&marching_, &QTimer::timeout, this, [this] {
        timerStep_ = (timerStep_ + 1) % 4;
        viewport()->update(outlineRegion());
    });

    // Sets the renderer's first state before any scroll or resize event arrives.
    TViewState s;
    s.zoom = zoomSteps()[6]; // 200 %, as a new window starts
    s.viewSize = viewport()->size();
    renderer_->setState(s);
}

const std::vector<int>& TChartView::zoomSteps()
{
    // Zoom is in quarters of 100 %, so the steps run from 50 % (2) to 1000 % (40).
    static const std::vector<int> steps{2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 28, 40};
    return steps;
}

// Rounded to a whole percent: 3 gives 75 %, 7 gives 175 %.
QString TChartView::zoomText(int zoom) { return QString::number(std::lround(zoom / 4.0 * 100)) + QLatin1Char('%'); }

TViewGeometry TChartView::geometry() const
{
    // The cell size comes from the renderer and depends on the zoom and the mode held in its
    // state.
    const TViewState& s = renderer_->state();
    return {s.hScroll, s.vScroll, renderer_->cellWidth(), renderer_->cellHeight(), s.backStitchesVisible};
}

void TChartView::applyState()
{
    // The renderer must be updated before the tools get the new geometry, because geometry() reads
    // the renderer's state.
    TViewState s = renderer_->state();
    s.viewSize = viewport()->size();
    s.hScroll = horizontalScrollBar()->value();
    s.vScroll = verticalScrollBar()->value();
    s.mode = ws_.g.appMode;
    renderer_->setState(s);
    tools_.setGeometry(geometry());
    viewport()->update();
    if (rulersVisible_) {
        topRuler_->update();
        leftRuler_->update();
    }
    emit viewChanged();
}

void TChartView::updateScrollRanges()
{
    // Scrolling stops where the last column and row are in full view, so no
    // grey shows beyond them; the wheel moves the scroll bars, so it stops
    // there too. The cell size is the one the chart is about to be drawn at.
    const TCellSize cell = SetCellWidthAndHeight(renderer_->state().zoom, ws_.g.appMode);
    // Example: a viewport 800 pixels wide with 16-pixel cells shows 50 columns, so a chart 120
    // wide scrolls from 0 to 70. A chart narrower than the view has the range 0..0.
    const int columns = std::max(1, viewport()->width() / std::max(1, cell.width));
    const int rows = std::max(1, viewport()->height() / std::max(1, cell.height));
    horizontalScrollBar()->setRange(0, std::max(0, ws_.Pattern.width() - columns));
    verticalScrollBar()->setRange(0, std::max(0, ws_.Pattern.height() - rows));
    horizontalScrollBar()->setPageStep(columns);
    verticalScrollBar()->setPageStep(rows);
}

void TChartView::setZoom(int zoom)
{
    // The zoom must be stored first, because updateScrollRanges reads it from the state.
    TViewState s = renderer_->state();
    s.zoom = zoom;
    renderer_->setState(s);
    updateScrollRanges();
    applyState();
    emit zoomChanged(renderer_->state().zoom);
}

void TChartView::zoomIn()
{
    // Goes to the first step above the current zoom, so a zoom of 9 goes to 10. At 40 nothing
    // changes.
    for (int z : zoomSteps())
        if (z > zoom())
            return setZoom(z);
}

void TChartView::zoomOut()
{
    // Goes to the largest step below the current zoom. At 2 nothing changes.
    for (auto it = zoomSteps().rbegin(); it != zoomSteps().rend(); ++it)
        if (*it < zoom())
            return setZoom(*it);
}

void TChartView::setGridVisible(bool v)
{
    TViewState s = renderer_->state();
    s.gridVisible = v;
    renderer_->setState(s);
    viewport()->update();
}

void TChartView::setSymbolsVisible(bool v)
{
    TViewState s = renderer_->state();
    s.symbolsVisible = v;
    renderer_->setState(s);
    viewport()->update();
}

void TChartView::setBackStitchesVisible(bool v)
{
    TViewState s = renderer_->state();
    s.backStitchesVisible = v;
    renderer_->setState(s);
    // Back-stitch visibility is part of the geometry, so the tools need the new value.
    tools_.setGeometry(geometry());
    viewport()->update();
}

void TChartView::setHighlight(bool v)
{
    TViewState s = renderer_->state();
    s.highlight = v;
    renderer_->setState(s);
    // The highlight is worked out only when it is switched on.
    if (v)
        renderer_->Highlight();
    viewport()->update();
}

void TChartView::setShowGhostLayer(bool v)
{
    // Ghost display stays off when the chart has no ghost bitmap, whatever is asked.
    showGhost_ = v && !ws_.Pattern.GhostBitmap().isNull();
    renderer_->setGhost(showGhost_ ? ws_.Pattern.GhostBitmap() : QImage(), ws_.g.ShadowPercent);
    viewport()->update();
}

void TChartView::chartReplaced()
{
    renderer_->drawSymbolsLayer();
    // The ranges must fit the new chart's size before the scroll bars go back to 0.
    updateScrollRanges();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    layoutRulers(); // the left ruler is as wide as the chart's row numbers
    applyState();
}

void TChartView::setRulersVisible(bool v)
{
    // The rulers are made once and kept. Hiding them only hides them.
    if (v && !topRuler_) {
        topRuler_ = new TChartRuler(Qt::Horizontal, *this, ws_);
        leftRuler_ = new TChartRuler(Qt::Vertical, *this, ws_);
        for (TChartRuler* r : {topRuler_, leftRuler_})
            connect(ws_.Stitch.get(), &TStitch::gridColorsChanged, r, qOverload<>(&QWidget::update),
                    Qt::UniqueConnection);
    }
    rulersVisible_ = v;
    layoutRulers();
}

void TChartView::layoutRulers()
{
    if (!topRuler_)
        return;
    topRuler_->setVisible(rulersVisible_);
    leftRuler_->setVisible(rulersVisible_);
    const int top = rulersVisible_ ? topRuler_->thickness() : 0;
    const int left = rulersVisible_ ? leftRuler_->thickness() : 0;
    // Changing the margins resizes the viewport, and resizeEvent calls here again. On that second
    // pass the margins already match, so the recursion stops there.
    if (viewportMargins() != QMargins(left, top, 0, 0))
        setViewportMargins(left, top, 0, 0); // resizes the viewport, which comes back here
    if (!rulersVisible_)
        return;
    // Beside the viewport, exactly as long as it: ruler pixel = view pixel.
    const QRect vp = viewport()->geometry();
    // The top ruler has the viewport's x and width, and the left ruler its y and height, so a
    // ruler pixel lines up with a chart pixel.
    topRuler_->setGeometry(vp.left(), vp.top() - top, vp.width(), top);
    leftRuler_->setGeometry(vp.left() - left, vp.top(), left, vp.height());
}

QRectF TChartView::visibleCells() const
{
    const TViewGeometry g = geometry();
    const QSize size = viewport()->size();
    // Fractional when a cell is only partly in view. Example: 800 pixels with 16-pixel cells, a
    // chart 60 wide and scroll 20 give min(50, 40) = 40.
    const double w = std::min(double(size.width()) / g.cellWidth, double(ws_.Pattern.width() - g.hScroll));
    const double h = std::min(double(size.height()) / g.cellHeight, double(ws_.Pattern.height() - g.vScroll));
    return QRectF(g.hScroll, g.vScroll, std::max(0.0, w), std::max(0.0, h));
}

void TChartView::centreOn(const QPointF& cell)
{
    const TViewGeometry g = geometry();
    const double columns = double(viewport()->width()) / g.cellWidth;
    const double rows = double(viewport()->height()) / g.cellHeight;
    // Example: cell x 100 with 50 columns in view gives scroll 75. The scroll bar clamps this to
    // its range.
    horizontalScrollBar()->setValue(int(std::lround(cell.x() - columns / 2)));
    verticalScrollBar()->setValue(int(std::lround(cell.y() - rows / 2)));
}

void TChartView::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    renderer_->paint(p, e->rect());
    // The selection is painted after the chart, so it lies over it.
    paintSelection(p, e->rect());
}

TFloatRect TChartView::frameRect() const { return tessaro::frameGeometry(ws_.Selection.SelectionRect(), geometry()); }

namespace {

// The outline's pixel rectangle: cell borders, the last one included.
QRect outlinePixels(const TFloatRect& f)
{
    // Right and Bottom are exclusive, e.g. Left 32 and Right 64 give the pixels 32..63.
    return QRect(QPoint(int(f.Left), int(f.Top)), QPoint(int(f.Right) - 1, int(f.Bottom) - 1));
}

} // namespace

QRegion TChartView::outlineRegion() const
{
    if (!ws_.Selection.hasFrame())
        return {};
    const QRect r = outlinePixels(frameRect());
    QRegion region;
    // Four one-pixel strips, the only part a marching tick repaints.
    region += QRect(r.left(), r.top(), r.width(), 1);
    region += QRect(r.left(), r.bottom(), r.width(), 1);
    region += QRect(r.left(), r.top(), 1, r.height());
    region += QRect(r.right(), r.top(), 1, r.height());
    return region;
}

void TChartView::paintSelection(QPainter& p, const QRect& exposed)
{
    if (!ws_.Selection.hasFrame())
        return;
    const TFloatRect f = frameRect();
    const TViewGeometry g = geometry();
    // A floating clipboard picture is drawn at the frame's top-left, under the outline.
    if (ws_.Selection.isFloating() && ws_.Selection.clipboard())
        paintFloatingPicture(p, *ws_.Selection.clipboard(), QPoint(int(f.Left), int(f.Top)), g.cellWidth, g.cellHeight,
                             exposed);

    // The marching outline: the phase's pattern of white and black pixels runs
    // round the frame clockwise from its top-left corner.
    static const std::vector<bool> patterns[4] = {{true, true, true, true, false, false, false},
                                                  {false, false, true, true, false, true, true, false},
                                                  {false, false, false, false, true, true, true},
                                                  {true, true, false, false, false, false, true}};
    const std::vector<bool>& pattern = patterns[timerStep_];
    const int n = int(pattern.size());
    const QRect r = outlinePixels(f);
    const QRect visible = exposed.intersected(viewport()->rect());
    // One side: `count` pixels from `start` in direction `step`; `index` is the
    // position along the whole outline of its first pixel.
    auto side = [&](QPoint start, QPoint step, int count, long long index) {
        int i = 0;
        // Skip to the visible part; pixels outside cost nothing.
        if (step.x() != 0) {
            // Example: step +1, start x 10 and visible left 50 give i = 40, clamped to the side's
            // length. For step -1 the distance is measured from the visible right edge.
            const int lo = step.x() > 0 ? visible.left() - start.x() : start.x() - visible.right();
            i = std::clamp(lo, 0, count);
            // A side whose row lies outside the visible area draws nothing.
            if (start.y() < visible.top() || start.y() > visible.bottom())
                return;
        } else {
            const int lo = step.y() > 0 ? visible.top() - start.y() : start.y() - visible.bottom();
            i = std::clamp(lo, 0, count);
            if (start.x() < visible.left() || start.x() > visible.right())
                return;
        }
        while (i < count) {
            const QPoint at = start + step * i;
            // The side is straight and the visible area is a rectangle, so once a pixel is
            // outside, every later one is too.
            if (!visible.contains(at))
                break;
            const bool white = pattern[size_t((index + i) % n)];
            int run = 1;
            // Pixels of the same colour in a row are filled with one rectangle. normalized()
            // handles the sides that run backwards.
            while (i + run < count && pattern[size_t((index + i + run) % n)] == white
                   && visible.contains(start + step * (i + run)))
                ++run;
            const QPoint end = start + step * (i + run - 1);
            p.fillRect(QRect(at, end).normalized(), white ? Qt::white : Qt::black);
            i += run;
        }
    };
    const int w = r.width(), h = r.height();
    if (w > 0 && h > 0) {
        // Each side's index starts where the one before it ended (0, w, w+h, 2w+h), so the pattern
        // runs on round the corners. long long keeps the sum from overflowing.
        side(r.topLeft(), {1, 0}, w, 0);
        side(r.topRight(), {0, 1}, h, w);
        side(r.bottomRight(), {-1, 0}, w, (long long)w + h);
        side(r.bottomLeft(), {0, -1}, h, 2LL * w + h);
    }
    p.setPen(Qt::black);
    p.setBrush(QColor(0xFF, 0, 0));
    for (const QRectF& handle : TSelectionFrameDrag::handles(f))
        if (handle.intersects(visible))
            p.drawRect(handle.adjusted(0, 0, -1, -1));
}

void TChartView::selectionChanged()
{
    const bool frame = ws_.Selection.hasFrame();
    // The timer runs only while there is a frame.
    if (frame && !marching_.isActive())
        marching_.start();
    else if (!frame)
        marching_.stop();
    viewport()->update();
}

void TChartView::setToolCursor(const QCursor& c)
{
    toolCursor_ = c;
    viewport()->setCursor(c);
}

void TChartView::updateCursor(QPointF pos)
{
    const auto frame = tools_.frameCursor(pos, geometry());
    // A frame cursor, over the frame, takes the place of the tool's cursor.
    viewport()->setCursor(frame ? QCursor(*frame) : toolCursor_);
}

void TChartView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The margins decide the viewport size, so the rulers are laid out before the scroll ranges
    // are measured.
    layoutRulers();
    updateScrollRanges();
    applyState();
}

// The deltas are ignored; the state is rebuilt from the scroll bar values.
void TChartView::scrollContentsBy(int, int) { applyState(); }

// The pointer goes to the tools as it is; the selection tool takes the frame's
// drags itself.
void TChartView::mousePressEvent(QMouseEvent* e) { tools_.press(e->position(), geometry()); }

void TChartView::mouseMoveEvent(QMouseEvent* e)
{
    updateCursor(e->position());
    tools_.move(e->position(), geometry());
}

void TChartView::mouseReleaseEvent(QMouseEvent* e)
{
    tools_.release(e->position(), geometry());
    // The cursor is set after the release, since the release may have moved the frame.
    updateCursor(e->position());
}

void TChartView::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // One zoom step per wheel event; a zero or negative y delta zooms out.
        e->angleDelta().y() > 0 ? zoomIn() : zoomOut();
        return;
    }
    // Only when the event has no horizontal part already.
    if ((e->modifiers() & Qt::ShiftModifier) && e->angleDelta().x() == 0) {
        // Shift turns the wheel sideways, in the horizontal scroll bar's steps.
        QWheelEvent sideways(e->position(), e->globalPosition(), QPoint(e->pixelDelta().y(), 0),
                             QPoint(e->angleDelta().y(), 0), e->buttons(), e->modifiers() & ~Qt::ShiftModifier,
                             e->phase(), e->inverted());
        // The vertical deltas become horizontal ones, Shift is removed, and the event goes to the
        // horizontal scroll bar; its acceptance is passed back.
        QCoreApplication::sendEvent(horizontalScrollBar(), &sideways);
        e->setAccepted(sideways.isAccepted());
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void TChartView::showPreview()
{
    const auto& cells = tools_.previewCells();
    const auto& segments = tools_.previewSegments();
    // Previewed cells come before segments; either is drawn in the current draw colour.
    if (!cells.empty())
        renderer_->setPreviewCells(cells, ws_.Stitch->drawcolor());
    else if (!segments.empty())
        renderer_->setPreviewSegments(segments, tools_.previewLineWidth(), ws_.Stitch->drawcolor());
    else
        renderer_->clearPreview();
    viewport()->update();
}

} // namespace tessaro
