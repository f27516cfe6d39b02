/*
 * Two picture widgets for the conversion wizard's pages. TPictureView centres its picture and
 * scales it through pictureRect, which paintEvent also draws into. TSelectionPictureView shows a
 * zoomed picture at its own pixel size and dims everything outside a band. A mouse press that hits
 * the band or a handle starts a drag. Each move recomputes the band from where the drag began, and
 * an optional resizeBand callback has the last word before bandChanged is emitted.
 */
#include "PictureViews.h"

#include "edit/SelectionFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

TPictureView::TPictureView(TMode mode, QWidget* parent)
    : QWidget(parent)
    , mode_(mode)
{
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TPictureView::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

QRect TPictureView::pictureRect() const
{
    if (picture_.isNull())
        return {};
    const QSize area = size();
    QSize shown = picture_.size();
    // In fill mode the picture is always scaled to the view; in fit mode it is scaled only when a
    // side is too big. The aspect ratio is kept and the result is centred: a 40x20 picture in a
    // 200x200 view becomes 200x100 at (0,50) in fill mode and stays 40x20 at (80,90) in fit mode.
    if (mode_ == fill || shown.width() > area.width() || shown.height() > area.height())
        shown = shown.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
}

void TPictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    if (picture_.isNull())
        return;
    // Smoothing is used only in fit mode, so an enlarged small picture keeps hard cell edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, mode_ == fit);
    p.drawImage(pictureRect(), picture_);
}

TSelectionPictureView::TSelectionPictureView(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void TSelectionPictureView::setPicture(const QImage& zoomed)
{
    picture_ = zoomed;
    // The widget takes the picture's size, but never less than 1x1, even for a null image.
    setFixedSize(zoomed.size().expandedTo(QSize(1, 1)));
    update();
}

void TSelectionPictureView::setBand(const TFloatRect& band)
{
    band_ = band;
    update();
}

void TSelectionPictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
    const QRectF r(QPointF(band_.Left, band_.Top), QPointF(band_.Right, band_.Bottom));
    if (r.isEmpty())
        return;
    // The part left out is dimmed, so the chosen part stands out.
    QPainterPath outside;
    outside.addRect(rect());
    // With the default odd-even fill the inner rectangle becomes a hole, so only the outside is
    // dimmed.
    outside.addRect(r);
    p.fillPath(outside, QColor(0, 0, 0, 90));
    // A two-colour stippled frame shows on light and dark pictures alike.
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    const TFloatRect frame{band_.Left, band_.Top, band_.Right, band_.Bottom};
    for (const QRectF& h : TSelectionFrameDrag::handles(frame))
        p.drawRect(h.adjusted(0.5, 0.5, -1.5, -1.5));
}

void TSelectionPictureView::mousePressEvent(QMouseEvent* e)
{
    const auto hit = TSelectionFrameDrag::hitTest(band_, e->position());
    if (!hit)
        return;
    dragging_ = true;
    drag_ = *hit;
    // The press point and the band at the press are kept, so each move is measured from the press
    // instead of being added up step by step.
    start_ = e->position();
    startBand_ = band_;
}

void TSelectionPictureView::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_) {
        const auto hit = TSelectionFrameDrag::hitTest(band_, e->position());
        // Without a drag, the mouse only sets the cursor to the shape for whatever part of the
        // band it is over.
        setCursor(hit ? TSelectionFrameDrag::cursorShape(*hit) : Qt::ArrowCursor);
        return;
    }
    const TFloatRect n = draggedRect(startBand_, drag_, e->position().x() - start_.x(), e->position().y() - start_.y());
    // A side never passes the opposite one.
    if (n.Right - n.Left < 2 || n.Bottom - n.Top < 2)
        return;
    // Without a callback the dragged rectangle is used as it is; a callback result under one pixel
    // wide or high is dropped.
    const TFloatRect placed = resizeBand ? resizeBand(band_, n, drag_) : n;
    if (placed.Right - placed.Left < 1 || placed.Bottom - placed.Top < 1)
        return;
    setBand(placed);
    emit bandChanged();
}

void TSelectionPictureView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

} // namespace tessaro
