#pragma once

#include "MenuCommands.h"

class QDockWidget;
class QMainWindow;
class QToolButton;

namespace tessaro {

class TFGhost;
class TFRealPreview;

// View: grid and symbols, rulers, the overview panel, zoom, the ghost picture
// (shadow), wizard and realistic preview; with their tool-bar buttons.
class TViewMenu : public TMenuCommands {
    Q_OBJECT
public:
    TViewMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // The tool-bar buttons with a drop-down, made for the bar `parent`.
    QToolButton* makeViewButton(QWidget* parent);
    QToolButton* makeZoomButton(QWidget* parent);
    QToolButton* makeShadowButton(QWidget* parent);
    // The overview panel, docked on the window's right; it and the rulers
    // shown as the settings say.
    void makePanels(QMainWindow& window);
    QDockWidget* overviewDock() const { return overviewDock_; }
    void retranslate();
    // Off while a chart is being replaced, then on according to the chart
    // and the zoom.
    void resetGUI();
    void updateGUI();
    void setVisibility(bool grid, bool symbols);
    // The shadow button follows whether the chart has a ghost picture.
    void setghostloaded(bool v);

    QAction *MenuWizzard, *MenuRealPreview, *ButtonZoomDec, *ButtonZoomInc;
    QAction *MenuRulers, *MenuOverview; // checkable
    QAction* ShadowToolButton;          // "Shadow On/Off": the ghost picture's own window

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The user's choice of rulers and overview, into the settings.
    void storePanels();
    void toggleGhostWindow();
    void showRealPreview();

    QAction* viewChoices_[4];
    QToolButton* ButtonView = nullptr;
    QToolButton* ButtonZoom = nullptr;
    QToolButton* ButtonShadow = nullptr;
    QMenu* zoomMenu_ = nullptr;
    QDockWidget* overviewDock_ = nullptr;
    TFGhost* ghost_ = nullptr; // made when first shown
    TFRealPreview* realPreview_ = nullptr; // likewise
};

} // namespace tessaro
