#pragma once

#include "WidgetPrompts.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QToolBar;
class QDockWidget;
class QRadioButton;
class QLabel;
class QListWidget;
class QMenu;

namespace tessaro {

class TWorkspace;
class TToolController;
class TChartView;
class TFNewImage;
class TFTemplateSettings;

// The main window: menus, tool bar, colour list, chart view and status bar,
// wired to the workspace. It holds no chart logic of its own.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(TWorkspace& ws, QWidget* parent = nullptr);
    ~TFMain() override;

    TChartView& view() { return *view_; }
    TToolController& tools() { return *tools_; }

    // Runs a command that may raise, showing its message instead.
    template <typename F>
    void guarded(F&& f);

    // Chooses a language file and translates the window.
    void switchLanguage(const QString& fileName) { selectLanguageAndTranslate(fileName); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildColourPanel();
    void refreshColourList();
    void refreshCaption();
    void refreshRecentFiles();
    void UpdateGUI();
    void newChart();
    void selectLanguageAndTranslate(const QString& fileName);
    void retranslatePanel();

    TWorkspace& ws_;
    std::unique_ptr<TToolController> tools_;
    TChartView* view_ = nullptr;
    QListWidget* colours_ = nullptr;
    QLabel* statusPosition_ = nullptr;
    QLabel* statusSymbols_ = nullptr;
    QLabel* statusPalette_ = nullptr;
    QLabel* statusUsed_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* zoomLabel_ = nullptr;
    QActionGroup* modes_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    TFNewImage* newImage_ = nullptr; // dialogs are made once and reused
    TFTemplateSettings* templateSettings_ = nullptr;
    QComboBox* sort_ = nullptr;
    QRadioButton* allColors_ = nullptr;
    QRadioButton* usedColors_ = nullptr;
    QDockWidget* colourDock_ = nullptr;
};

} // namespace tessaro
