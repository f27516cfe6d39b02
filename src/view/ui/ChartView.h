#pragma once

#include "edit/SelectionFrame.h"
#include "edit/ToolController.h"
#include "view/ChartRenderer.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QTimer>
#include <memory>

namespace tessaro {

class TEditContext;
class TChartRuler;

// The chart on screen: draws through TChartRenderer and hands pointer and keys
// to the tool controller with the view geometry of the moment. Scroll bars
// count cells.
class TChartView : public QAbstractScrollArea {
    Q_OBJECT
public:
    TChartView(TEditContext& ws, TToolController& tools, QWidget* parent = nullptr);

    TChartRenderer& renderer() { return *renderer_; }
    TViewGeometry geometry() const;

    // The zoom steps of the zoom menu: cell widths 2 to 40 pixels.
    static const std::vector<int>& zoomSteps();
    int zoom() const { return renderer_->state().zoom; }
    void setZoom(int zoom);
    void zoomIn();
    void zoomOut();
    // "100%" is a cell of 4 pixels.
    static QString zoomText(int zoom);

    void setGridVisible(bool v);
    void setSymbolsVisible(bool v);
    void setBackStitchesVisible(bool v);
    void setHighlight(bool v);
    // The chart's ghost picture blended over the view at ShadowPercent.
    void setShowGhostLayer(bool v);
    bool showGhostLayer() const { return showGhost_; }

    // The chart was replaced (new, open) or the application state re-created.
    void chartReplaced();

    // The rulers along the top and left edge (off at first).
    void setRulersVisible(bool v);
    bool rulersVisible() const { return rulersVisible_; }
    // Horizontal: the top ruler; vertical: the left one. Null until first shown.
    TChartRuler* ruler(Qt::Orientation o) const { return o == Qt::Horizontal ? topRuler_ : leftRuler_; }

    // The cells in sight, the partly shown last column and row as fractions.
    QRectF visibleCells() const;
    // Scrolls so that the cell position is in the middle of the view, as far
    // as the scroll bars go.
    void centreOn(const QPointF& cell);

    // The cursor of the current tool; over the selection frame the frame's own.
    void setToolCursor(const QCursor& c);
    // Phase of the frame's marching outline, 0..3.
    int outlinePhase() const { return timerStep_; }

signals:
    void zoomChanged(int zoom);
    // The part of the chart in sight moved or changed its size (scrolling,
    // zoom, resize, a new chart).
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void applyState();
    void updateScrollRanges();
    void showPreview();
    void paintSelection(QPainter& p, const QRect& exposed);
    TFloatRect frameRect() const;
    QRegion outlineRegion() const;
    void selectionChanged();
    void updateCursor(QPointF pos);
    void layoutRulers();

    TEditContext& ws_;
    TToolController& tools_;
    std::unique_ptr<TChartRenderer> renderer_;
    QTimer marching_;
    int timerStep_ = 0;
    bool showGhost_ = false;
    QCursor toolCursor_;
    bool rulersVisible_ = false;
    TChartRuler* topRuler_ = nullptr;
    TChartRuler* leftRuler_ = nullptr;
};

} // namespace tessaro
