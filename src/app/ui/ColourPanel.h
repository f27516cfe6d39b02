#pragma once

#include "core/ColorTypes.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeView;
class QFrame;

namespace tessaro {

class TWorkspace;
class TColourListModel;
class TFPalette;

// The panel left of the chart: sort box, all/used colours, the list of the
// chart's colours with their symbols and counts, and the current colour.
class TColourPanel : public QWidget {
    Q_OBJECT
public:
    TColourPanel(TWorkspace& ws, QWidget* parent = nullptr);

    void retranslate();
    // The list follows the chart's colour rows; calls made in a burst (a pen
    // stroke counts every cell) are folded into one.
    void refresh();
    // Current colour panel and used-colour count, from the draw colour.
    void UpdateColorPanels();
    // A new or opened chart: sorted by palette, list columns as they start.
    void resetGUI();
    void setListEnabled(bool enabled);

    QComboBox* ComboSort = nullptr;
    QRadioButton* RAllColors = nullptr;
    QRadioButton* RUsedColors = nullptr;
    QPushButton* ButtonPalette = nullptr;
    QTreeView* GridColors = nullptr;
    TFPalette* paletteWindow() const { return palette_; }
    QFrame* PForeground = nullptr;
    QLabel* CurrentPxLabel = nullptr;
    QLabel* CurrentPxIdLabel = nullptr;
    QLabel* CurrentPxNameLabel = nullptr;
    // The colour list's pop-up menu (the window puts its commands in).
    QMenu* PopupColors = nullptr;

signals:
    void usedColorsChanged(int count);

private:
    void SetCurrentPxInfo(const QString& symbol, const QString& id, const QString& name, const QColor& text);
    void selectDrawColourRow();
    // The "Palette" button: down shows the palette window, up fades it out.
    void paletteButtonToggled(bool down);

    TWorkspace& ws_;
    TColourListModel* model_ = nullptr;
    TFPalette* palette_ = nullptr;
    bool refreshPending_ = false;
};

} // namespace tessaro
