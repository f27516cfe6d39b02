/*
 * A modeless window that shows one picture with its own zoom and scrolling. The vertical bar
 * ScrollBar1 holds the zoom step. zoomChanged turns that step into a zoom through ghostZoom, sets
 * up both scroll bars with ghostScroll and moves the view by the bars' values. fit, the 1:1 button
 * and view resizes after the first show all go through zoomChanged.
 */
#include "GhostWindow.h"

#include "core/Translation.h"
#include "extras/GhostGeometry.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessaro {

void TGhostView::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void TGhostView::setZoom(double zoom)
{
    zoom_ = zoom;
    update();
}

void TGhostView::setOffset(QPoint offset)
{
    offset_ = offset;
    update();
}

void TGhostView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (picture_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Translated before scaling, so the offset is in screen pixels and the scroll values need no
    // zoom factor.
    p.translate(offset_);
    p.scale(zoom_, zoom_);
    p.drawImage(0, 0, picture_);
}

void TGhostView::resizeEvent(QResizeEvent*) { emit resized(); }

TFGhost::TFGhost(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ghost"));
    QPalette backdrop = palette();
    backdrop.setColor(QPalette::Window, QColor(178, 213, 253));
    setPalette(backdrop);
    setAutoFillBackground(true);

    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setRange(kGhostZoomMin, kGhostZoomMax);
    // Starts at the smallest step; showPicture fits the zoom anyway.
    ScrollBar1->setValue(kGhostZoomMin);
    LZoom = new QLabel(this);
    Button1 = new QPushButton(QStringLiteral("1:1"), this);
    BFit = new QPushButton(this);
    auto* left = new QVBoxLayout;
    left->addWidget(ScrollBar1, 1, Qt::AlignHCenter);
    left->addWidget(LZoom, 0, Qt::AlignHCenter);
    left->addWidget(Button1);
    left->addWidget(BFit);

    Image = new TGhostView(this);
    VScroll = new QScrollBar(Qt::Vertical, this);
    HScroll = new QScrollBar(Qt::Horizontal, this);
    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0, 2, 1);
    grid->addWidget(Image, 0, 1);
    grid->addWidget(VScroll, 0, 2);
    grid->addWidget(HScroll, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFGhost::zoomChanged);
    connect(Button1, &QPushButton::clicked, this, [this] {
        ScrollBar1->setValue(kGhostZoomOneToOne);
        zoomChanged();
    });
    connect(BFit, &QPushButton::clicked, this, &TFGhost::fit);
    // The offset is the negative scroll value: scrolling right moves the picture left.
    connect(HScroll, &QScrollBar::valueChanged, this,
            [this](int v) { Image->setOffset(QPoint(-v, Image->offset().y())); });
    connect(VScroll, &QScrollBar::valueChanged, this,
            [this](int v) { Image->setOffset(QPoint(Image->offset().x(), -v)); });
    // Resizes before showPicture are ignored; after it, each resize re-derives both scroll bars
    // for the new view size.
    connect(Image, &TGhostView::resized, this, [this] {
        if (shown_)
            zoomChanged();
    });

    resize(819, 573);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    retranslate();
}

void TFGhost::retranslate()
{
    setWindowTitle(tessaro::tr("Ghost picture"));
    BFit->setText(tessaro::tr("Fit"));
}

void TFGhost::showPicture(const QImage& picture)
{
    Image->setPicture(picture);
    show();
    shown_ = true;
    // Fitted after show(), as the fit depends on the view's size.
    fit();
}

void TFGhost::fit()
{
    const int position = ghostFitPosition(Image->picture().size(), Image->size());
    // setValue with the current value emits no valueChanged, so the zoom is applied directly.
    if (ScrollBar1->value() == position)
        zoomChanged();
    else
        ScrollBar1->setValue(position); // the zoom steps follow
}

void TFGhost::zoomChanged()
{
    const double zoom = ghostZoom(ScrollBar1->value());
    Image->setZoom(zoom);
    const QSize picture = Image->picture().size();
    auto apply = [](QScrollBar* bar, const TGhostScroll& s) {
        bar->setEnabled(s.enabled);
        if (s.enabled) {
            // The bar's range ends where the last page starts.
            bar->setRange(0, std::max(0, s.maximum - s.page));
            bar->setPageStep(s.page);
        } else {
            bar->setRange(0, 0);
        }
        // setValue clamps to the new range, and the offset below reads the clamped values back.
        bar->setValue(s.position);
    };
    apply(HScroll, ghostScroll(picture.width(), zoom, Image->width(), HScroll->value()));
    apply(VScroll, ghostScroll(picture.height(), zoom, Image->height(), VScroll->value()));
    Image->setOffset(QPoint(-HScroll->value(), -VScroll->value()));
    LZoom->setText(ghostZoomLabel(zoom));
}

void TFGhost::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // closed is emitted after the base class has handled the close.
    emit closed();
}

} // namespace tessaro
