#pragma once

#include "view/OverviewPicture.h"

#include <QMetaObject>
#include <QWidget>
#include <vector>

namespace tessaro {

class TEditContext;
class TChartView;

// The whole chart scaled to fit, with the part the chart view shows framed; a
// click or a drag scrolls the view there. It follows edits by redrawing the
// pixels over the changed cells. While hidden it neither listens nor draws:
// showing it builds the picture anew.
class TOverviewPanel : public QWidget {
    Q_OBJECT
public:
    TOverviewPanel(TEditContext& ctx, TChartView& view, QWidget* parent = nullptr);

    const TOverviewPicture& picture() const { return picture_; }
    // Where the picture is drawn in the panel (its middle).
    QRect pictureRect() const;
    // The view's part of the chart in panel pixels.
    QRectF visibleFrame() const;
    QSize sizeHint() const override { return {240, 170}; }
    QSize minimumSizeHint() const override { return {80, 60}; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void listen();
    void stopListening();
    void rebuild();
    void cellsChanged(const QRect& cells);
    void scrollViewTo(const QPointF& at);

    TEditContext& ctx_;
    TChartView& view_;
    TOverviewPicture picture_;
    std::vector<QMetaObject::Connection> connections_;
    QRect shownFrame_; // the view's frame as last painted, to repaint it when it moves
};

} // namespace tessaro
