#pragma once

#include "WidgetPrompts.h"
#include "ToolIcons.h"

#include "core/Types.h"

#include <QKeySequence>
#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

namespace tessaro {

class TWorkspace;
class TToolController;
class TChartView;
class TColourPanel;
class TFNewImage;
class TFTemplateSettings;
class TFInsert;
class TAboutBox;

// The main window: menus, tool bars, colour panel, chart view and status bar,
// wired to the workspace. It holds no chart logic of its own.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(TWorkspace& ws, QWidget* parent = nullptr);
    ~TFMain() override;

    TChartView& view() { return *view_; }
    TToolController& tools() { return *tools_; }
    TColourPanel& colourPanel() { return *colourPanel_; }

    // Runs a command that may raise, showing its message instead.
    template <typename F>
    void guarded(F&& f);

    // Chooses a language file and translates the window.
    void switchLanguage(const QString& fileName) { selectLanguageAndTranslate(fileName); }

    // The command of a menu entry or tool button by its English caption
    // (the name the window gives it), for the keyboard-free tests.
    QAction* command(const QString& englishText) const;
    // The button of a mode, null for modes without one.
    QAction* modeButton(TMode m) const;

    // Everything pattern-related off (a chart is being replaced), then on
    // according to the mode and the chart.
    void ResetGUI();
    void UpdateGUI();
    // This product's own look: hides the cross-stitch-only commands.
    void ChangeProjectToMerivan();
    // Opens the help of the current language at its contents.
    void openHelp();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QAction* addCommand(const char* text, TIcon icon, QKeySequence key = {}, const char* hint = nullptr);
    QAction* addCommand(const char* text, QKeySequence key = {});
    QMenu* addMenu(QMenu* parent, const char* title);
    QToolButton* addDropDown(QToolBar* bar, const char* hint, TIcon icon);
    void buildCommands();
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void wireModel();
    void retranslate();
    void refreshCaption();
    void refreshRecentFiles();
    void refreshPenSize();
    void refreshFillFactor();
    void setVisibility(bool grid, bool symbols);
    void setghostloaded(bool v);
    void newChart();
    void convertPicture();
    void patternSettings();
    void insertClick();
    void selectLanguageAndTranslate(const QString& fileName);
    void paste();
    void applyWindowPlacement();

    TWorkspace& ws_;
    std::unique_ptr<TToolController> tools_;
    TChartView* view_ = nullptr;
    TColourPanel* colourPanel_ = nullptr;
    QSplitter* Splitter1 = nullptr;

    // Every caption and hint is made again from its English text when the
    // language changes.
    struct TCaption {
        QAction* action;
        const char* text;
        const char* hint;
    };
    std::vector<TCaption> captions_;
    std::map<TMode, QAction*> modeButtons_;

    // File
    QAction *MenuNew, *MenuPicture, *MenuTemplate, *MenuSave, *MenuSaveAs, *MenuPrint, *MenuExit;
    QMenu* MenuReopen = nullptr;
    // Edit
    QAction *Undo1, *Redo1, *MenuCut, *MenuCopy, *MenuPaste, *MenuMerge, *MenuAddToLibrary;
    // View
    QAction *MenuWizzard, *MenuRealPreview;
    QAction* viewChoices_[4];
    // Tools
    QAction *Library1, *Characterseditor1, *MenuChangecharacter, *MenuCMYKcolors, *MenuNewPalette, *MenuEditPalette,
        *Rhodeseditor1, *MenuPatternSettings, *Options1, *ExportLegend1;
    // Help
    QAction *MenuIndex, *MenuHomepage, *MenuAbout, *MenuCheckForUpdates;
    // Tool bar only
    QAction *ButtonHighlight, *ButtonInsert, *ButtonText, *ButtonBackStitch, *ButtonRotateLeft, *ButtonRotateRight,
        *ButtonMirrorHorz, *ButtonMirrorVert, *ButtonZoomDec, *ButtonZoomInc;
    QAction *MenuRectangle, *MenuFilledRectangle, *MenuCircle, *MenuFilledCircle, *MenuCornerRound, *MenuCornerSharp;
    QAction* penSizes_[4];
    QToolButton* DropDownPenSize = nullptr;
    QToolButton* DropDownFillFactor = nullptr;
    QToolButton* ButtonView = nullptr;
    QToolButton* ButtonZoom = nullptr;
    QToolButton* ButtonShadow = nullptr;
    QMenu* PopupPenSize = nullptr;
    QMenu* PopupRectangle = nullptr;
    QMenu* PopupCircle = nullptr;
    QMenu* PopupOutlineBorder = nullptr;
    QMenu* zoomMenu_ = nullptr;
    std::vector<QMenu*> menus_;
    std::vector<const char*> menuTitles_;
    std::vector<QToolBar*> toolBars_;

    QLabel* statusPosition_ = nullptr;
    QLabel* statusSymbols_ = nullptr;
    QLabel* statusPalette_ = nullptr;
    QLabel* statusUsed_ = nullptr;

    TFNewImage* newImage_ = nullptr; // dialogs are made once and reused
    TFTemplateSettings* templateSettings_ = nullptr;
    TFInsert* insert_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    bool shownOnce_ = false;
    bool placementApplied_ = false;
    bool styleApplied_ = false;
};

} // namespace tessaro
