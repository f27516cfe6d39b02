#include "ChartView.h"

#include "core/Workspace.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace tessaro {

TChartView::TChartView(TWorkspace& ws, TToolController& tools, QWidget* parent)
    : QAbstractScrollArea(parent)
    , ws_(ws)
    , tools_(tools)
    , renderer_(std::make_unique<TChartRenderer>(*ws.Stitch, ws.Pattern))
{
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    TPattern& p = ws.Pattern;
    connect(&p, &TPattern::cellsChanged, this, [this](const QRect& cells) {
        renderer_->updateCells(cells);
        viewport()->update();
    });
    connect(&p, &TPattern::quartersChanged, this, [this](const QRect& q) {
        renderer_->updateQuarters(q);
        viewport()->update();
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
    // A re-initialisation replaces the application state before the new chart
    // exists: never draw with the old one.
    connect(&ws, &TWorkspace::stitchReplaced, this, [this] { renderer_->setStitch(*ws_.Stitch); });
    connect(&tools, &TToolController::previewChanged, this, &TChartView::showPreview);
    connect(&tools, &TToolController::scrollRequested, this, [this](int h, int v) {
        horizontalScrollBar()->setValue(h);
        verticalScrollBar()->setValue(v);
    });
    TViewState s;
    s.zoom = zoomSteps()[6]; // 200 %, as a new window starts
    s.viewSize = viewport()->size();
    renderer_->setState(s);
}

const std::vector<int>& TChartView::zoomSteps()
{
    static const std::vector<int> steps{2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 28, 40};
    return steps;
}

QString TChartView::zoomText(int zoom)
{
    return QString::number(std::lround(zoom / 4.0 * 100)) + QLatin1Char('%');
}

TViewGeometry TChartView::geometry() const
{
    const TViewState& s = renderer_->state();
    return {s.hScroll, s.vScroll, renderer_->cellWidth(), renderer_->cellHeight(), s.backStitchesVisible};
}

void TChartView::applyState()
{
    TViewState s = renderer_->state();
    s.viewSize = viewport()->size();
    s.hScroll = horizontalScrollBar()->value();
    s.vScroll = verticalScrollBar()->value();
    s.mode = ws_.g.appMode;
    renderer_->setState(s);
    tools_.setGeometry(geometry());
    viewport()->update();
}

void TChartView::updateScrollRanges()
{
    horizontalScrollBar()->setRange(0, std::max(0, ws_.Pattern.width() - 1));
    verticalScrollBar()->setRange(0, std::max(0, ws_.Pattern.height() - 1));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / std::max(1, renderer_->cellWidth())));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, renderer_->cellHeight())));
}

void TChartView::setZoom(int zoom)
{
    TViewState s = renderer_->state();
    s.zoom = zoom;
    renderer_->setState(s);
    updateScrollRanges();
    applyState();
    emit zoomChanged(renderer_->state().zoom);
}

void TChartView::zoomIn()
{
    for (int z : zoomSteps())
        if (z > zoom())
            return setZoom(z);
}

void TChartView::zoomOut()
{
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
    tools_.setGeometry(geometry());
    viewport()->update();
}

void TChartView::setHighlight(bool v)
{
    TViewState s = renderer_->state();
    s.highlight = v;
    renderer_->setState(s);
    if (v)
        renderer_->Highlight();
    viewport()->update();
}

void TChartView::chartReplaced()
{
    renderer_->setStitch(*ws_.Stitch);
    renderer_->drawSymbolsLayer();
    updateScrollRanges();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    applyState();
}

void TChartView::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    renderer_->paint(p, e->rect());
}

void TChartView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRanges();
    applyState();
}

void TChartView::scrollContentsBy(int, int)
{
    applyState();
}

void TChartView::mousePressEvent(QMouseEvent* e)
{
    tools_.press(int(e->position().x()), int(e->position().y()), geometry());
}

void TChartView::mouseMoveEvent(QMouseEvent* e)
{
    tools_.move(int(e->position().x()), int(e->position().y()), geometry());
}

void TChartView::mouseReleaseEvent(QMouseEvent* e)
{
    tools_.release(int(e->position().x()), int(e->position().y()), geometry());
}

void TChartView::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        e->angleDelta().y() > 0 ? zoomIn() : zoomOut();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void TChartView::showPreview()
{
    const auto& cells = tools_.previewCells();
    const auto& segments = tools_.previewSegments();
    if (!cells.empty())
        renderer_->setPreviewCells(cells, ws_.Stitch->drawcolor());
    else if (!segments.empty())
        renderer_->setPreviewSegments(segments, tools_.previewLineWidth(), ws_.Stitch->drawcolor());
    else
        renderer_->clearPreview();
    viewport()->update();
}

} // namespace tessaro
