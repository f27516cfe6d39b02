#pragma once

#include "colours/PaletteSwatches.h"

#include <QTimer>
#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;

namespace tessaro {

class TEditContext;
class TSettingsStore;

// The swatches of the palette window, drawn and clicked.
class TSwatchView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 64;
    static constexpr int kRowHeight = 24;

    TSwatchView(TEditContext& ctx, QWidget* parent = nullptr);
    // New swatches for a grid `width` pixels wide.
    void setSwatches(std::vector<TColorInfo> swatches, int width);
    void setView(TPaletteView view);
    const TSwatchGrid& grid() const { return grid_; }
    // The swatch under a point, -1 for none.
    int swatchAt(QPoint at) const;

signals:
    void swatchClicked(TColorKey color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TEditContext& ctx_;
    std::vector<TColorInfo> swatches_;
    TSwatchGrid grid_;
    TPaletteView view_ = pvNone;
};

// The palette window: a borderless pop-up beside the colour list that shows
// every colour of the chart and sets the draw colour with one click. It fades
// in when shown and out after a click or when it loses the focus.
class TFPalette : public QWidget {
    Q_OBJECT
public:
    // The label option is kept in `store`.
    TFPalette(TEditContext& ctx, TSettingsStore& store, QWidget* parent = nullptr);

    // Shows it at `area` (screen coordinates), the swatches rebuilt.
    void popUp(const QRect& area);
    void fadeOut();

    QComboBox* ComboPaletteView;
    TSwatchView* GridPalette;

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void fadeStep();

    TEditContext& ctx_;
    TSettingsStore& store_;
    QLabel* LabelShowText;
    QScrollArea* Scroll;
    QTimer fade_;
    int fadetype_ = 0; // 0 fading in, 1 fading out
    double alpha_ = 1.0;
};

} // namespace tessaro
