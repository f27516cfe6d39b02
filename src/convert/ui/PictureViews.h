#pragma once

#include "edit/Selection.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace tessaro {

// A picture in a wizard page. `fit` shrinks a picture larger than the view
// (smooth); `fill` enlarges it to fill the view without smoothing, so every
// cell of a small picture shows as a block.
class TPictureView : public QWidget {
    Q_OBJECT
public:
    enum TMode { fit, fill };
    explicit TPictureView(TMode mode, QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Where the picture is drawn in the widget.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TMode mode_;
    QImage picture_;
};

// Step 1: the picture at the zoom factor, one to one, with the rubber band
// that chooses the part to use. The band is kept in this widget's pixels; the
// wizard turns it into picture pixels.
class TSelectionPictureView : public QWidget {
    Q_OBJECT
public:
    explicit TSelectionPictureView(QWidget* parent = nullptr);
    void setPicture(const QImage& zoomed);
    void setBand(const TFloatRect& band);
    const TFloatRect& band() const { return band_; }
    // Asked for every drag step: the band's old and proposed place and the
    // kind of drag; answers where the band goes.
    std::function<TFloatRect(const TFloatRect& oldBand, const TFloatRect& proposed, TDragState drag)> resizeBand;
    QSize sizeHint() const override { return picture_.size(); }

signals:
    void bandChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage picture_;
    TFloatRect band_;
    bool dragging_ = false;
    TDragState drag_ = dsMove;
    QPointF start_;
    TFloatRect startBand_;
};

} // namespace tessaro
