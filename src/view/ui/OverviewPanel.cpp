/*
 * Draws the whole chart shrunk into the panel with a frame around the part the chart view shows,
 * and scrolls the view when the picture is clicked or dragged. Showing the panel connects it to
 * pattern, context and view signals and builds the picture; hiding it disconnects and drops the
 * picture. Cell edits redraw only the matching picture pixels, and view changes repaint only the
 * old and new frame areas.
 */
#include "OverviewPanel.h"

#include "ChartView.h"

#include "core/Pattern.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tessaro {

namespace {

constexpr int kMargin = 4; // around the picture, pixels

} // namespace

TOverviewPanel::TOverviewPanel(TEditContext& ctx, TChartView& view, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
    , view_(view)
{
    // paintEvent fills every exposed rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

QRect TOverviewPanel::pictureRect() const
{
    if (picture_.isNull())
        return {};
    const QSize s = picture_.image().size();
    // Centred: a 240×170 panel with a 200×150 picture puts its corner at (20, 10).
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

QRectF TOverviewPanel::visibleFrame() const
{
    if (picture_.isNull())
        return {};
    // The view's cells are mapped to picture pixels, then shifted to the picture's place in the
    // panel.
    return picture_.toPicture(view_.visibleCells()).translated(pictureRect().topLeft());
}

void TOverviewPanel::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    listen();
    rebuild();
}

void TOverviewPanel::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Hidden, it costs nothing: no listening, no picture.
    stopListening();
    picture_.clear();
}

void TOverviewPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isVisible())
        rebuild();
}

void TOverviewPanel::listen()
{
    // A second call while connected does nothing, so connections are not doubled.
    if (!connections_.empty())
        return;
    TPattern& p = ctx_.Pattern;
    connections_ = {
        connect(&p, &TPattern::cellsChanged, this, &TOverviewPanel::cellsChanged),
        connect(&p, &TPattern::quartersChanged, this,
                [this](const QRect& q) {
                    // Quarter coordinates are halved to cells: quarters (5,3)–(7,8) become cells
                    // (2,1)–(3,4).
                    cellsChanged(QRect(QPoint(q.left() / 2, q.top() / 2), QPoint(q.right() / 2, q.bottom() / 2)));
                }),
        connect(&p, &TPattern::patternReplaced, this, &TOverviewPanel::rebuild),
        // A new application state may bring another background.
        connect(&ctx_, &TEditContext::stitchReplaced, this, &TOverviewPanel::rebuild),
        connect(&view_, &TChartView::viewChanged, this,
                [this] {
                    // Only the frame moved: repaint where it was and where it is.
                    update(shownFrame_);
                    // Two pixels of padding cover the frame's outer pen line.
                    update(visibleFrame().toAlignedRect().adjusted(-2, -2, 2, 2));
                }),
    };
}

void TOverviewPanel::stopListening()
{
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
}

void TOverviewPanel::rebuild()
{
    const TPattern& p = ctx_.Pattern;
    // The room left after the margin on every side.
    const QSize room = size() - QSize(2 * kMargin, 2 * kMargin);
    // The stitch height over width for the application mode, so the picture keeps the chart's real
    // proportions.
    const double aspect = getConstKnittingHeight(ctx_.g.appMode) / getConstKnittingWidth(ctx_.g.appMode);
    picture_.build(p, ctx_.Stitch->BackGroundColor,
                   TOverviewPicture::fitSize(QSize(p.width(), p.height()), aspect, room));
    update();
}

void TOverviewPanel::cellsChanged(const QRect& cells)
{
    const QRect pixels = picture_.updateCells(ctx_.Pattern, ctx_.Stitch->BackGroundColor, cells);
    // An empty result means no picture pixel changed, so nothing is repainted.
    if (!pixels.isEmpty())
        update(pixels.translated(pictureRect().topLeft()));
}

void TOverviewPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(e->rect(), palette().color(QPalette::Dark));
    if (picture_.isNull())
        return;
    const QRect at = pictureRect();
    p.drawImage(at.topLeft(), picture_.image());
    // The view's part: a light line inside a dark one, seen on any colours.
    const QRectF frame = visibleFrame();
    // Half a pixel outward puts the 1-pixel lines on pixel centres.
    QRectF outer = frame.adjusted(-0.5, -0.5, 0.5, 0.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.drawRect(outer);
    p.setPen(QPen(palette().color(QPalette::Highlight).lighter(130), 1));
    p.drawRect(outer.adjusted(1, 1, -1, -1));
    // Saved so that the next view change repaints the area this frame covered.
    shownFrame_ = frame.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void TOverviewPanel::scrollViewTo(const QPointF& at)
{
    if (picture_.isNull())
        return;
    // Clamped to the chart so that centreOn never gets a position outside it.
    const QPointF cell = picture_.toCells(at - pictureRect().topLeft());
    const QSize chart = picture_.chartSize();
    view_.centreOn(
        QPointF(std::clamp(cell.x(), 0.0, double(chart.width())), std::clamp(cell.y(), 0.0, double(chart.height()))));
}

void TOverviewPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        scrollViewTo(e->position());
}

void TOverviewPanel::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        scrollViewTo(e->position());
}

} // namespace tessaro
