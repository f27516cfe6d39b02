#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace tessaro {

// The picture part of the ghost window: the picture at the window's zoom, moved
// by the scroll bars, on a grey backdrop, scaled without smoothing so that the
// pixels stay visible.
class TGhostView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void setZoom(double zoom);
    void setOffset(QPoint offset);
    double zoom() const { return zoom_; }
    QPoint offset() const { return offset_; }

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QImage picture_;
    double zoom_ = 0.3;
    QPoint offset_;
};

// "Ghost picture": the chart's ghost picture in a window of its own, with its
// own zoom and scrolling, to look at the photograph beside the chart. Modeless.
class TFGhost : public QWidget {
    Q_OBJECT
public:
    explicit TFGhost(QWidget* parent = nullptr);
    // Shows `picture` fitted into the view.
    void showPicture(const QImage& picture);
    void retranslate();

    TGhostView* Image;
    QScrollBar *VScroll, *HScroll, *ScrollBar1;
    QLabel* LZoom;
    QPushButton *Button1, *BFit;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void zoomChanged();
    void fit();
    bool shown_ = false; // resizes follow the zoom once the window was shown
};

} // namespace tessaro
