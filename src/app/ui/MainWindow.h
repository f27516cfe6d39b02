#pragma once

#include "MenuCommands.h"
#include "WidgetPrompts.h"

#include "core/Types.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QSplitter;
class QToolBar;

namespace tessaro {

class TWorkspace;
class TToolController;
class TChartView;
class TColourPanel;
class TFileMenu;
class TEditMenu;
class TViewMenu;
class TToolsMenu;
class TLanguagesMenu;
class THelpMenu;
class TStatusPanels;

// The main window: menus, tool bars, colour panel, chart view and status bar,
// wired to the workspace. It holds no chart logic of its own, and the
// commands are handled by one class per menu (FileMenu.h, EditMenu.h, ...).
class TFMain : public QMainWindow, public TCommandHost {
    Q_OBJECT
public:
    explicit TFMain(TWorkspace& ws, QWidget* parent = nullptr);
    ~TFMain() override;

    TChartView& view() override { return *view_; }
    TToolController& tools() override { return *tools_; }
    TColourPanel& colourPanel() { return *colourPanel_; }
    TStatusPanels& statusPanels() { return *status_; }

    // Runs a command that may raise, showing its message instead.
    template <typename F>
    void guarded(F&& f);

    // Chooses a language file and translates the window.
    void switchLanguage(const QString& fileName);

    // The command of a menu entry or tool button by its English caption
    // (the name the window gives it), for the keyboard-free tests.
    QAction* command(const QString& englishText) const;
    // The button of a mode, null for modes without one.
    QAction* modeButton(TMode m) const;

    // Everything pattern-related off (a chart is being replaced), then on
    // according to the mode and the chart.
    void ResetGUI();
    void UpdateGUI() override;
    // This product's own look: hides the cross-stitch-only commands.
    void ChangeProjectToMerivan();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QWidget& mainWindow() override { return *this; }
    void languageChanged() override;
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void wireModel();
    void retranslate();
    void refreshCaption();
    void applyWindowPlacement();

    TWorkspace& ws_;
    std::unique_ptr<TToolController> tools_;
    TChartView* view_ = nullptr;
    TColourPanel* colourPanel_ = nullptr;
    QSplitter* Splitter1 = nullptr;

    // Every command with its English caption; the menus' commands (owned by
    // the window as its children) make theirs in it.
    TCommandTable commands_;
    TFileMenu* file_ = nullptr;
    TEditMenu* edit_ = nullptr;
    TViewMenu* viewMenu_ = nullptr;
    TToolsMenu* toolsMenu_ = nullptr;
    TLanguagesMenu* languages_ = nullptr;
    THelpMenu* help_ = nullptr;
    std::vector<QToolBar*> toolBars_;

    TStatusPanels* status_ = nullptr;

    bool shownOnce_ = false;
    bool placementApplied_ = false;
    bool styleApplied_ = false;
};

} // namespace tessaro
