/*
 * Assembles the main window: a splitter with the colour panel beside the chart view, one command
 * object per menu sharing a command table, two tool-bar rows and the status panels. It then
 * connects workspace, pattern, stitch and selection signals so that each of these parts refreshes
 * itself. UpdateGUI and ResetGUI pass on to every menu object, and a language change reruns
 * retranslate. The window placement is restored when the window is made and written back when it
 * is destroyed. An application-wide filter hands Esc and Enter to the tool controller.
 */
#include "MainWindow.h"

#include "view/ui/ChartView.h"
#include "ColourPanel.h"
#include "EditMenu.h"
#include "FileMenu.h"
#include "HelpMenu.h"
#include "LanguagesMenu.h"
#include "StatusPanels.h"
#include "ToolsMenu.h"
#include "ViewMenu.h"
#include "VisualStyles.h"
#include "core/Characters.h"
#include "core/ColorList.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/WindowPlacement.h"
#include "session/Workspace.h"
#include "edit/Actions.h"
#include "MiddleClickPaste.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace tessaro {

// Only the Tessaro error type becomes a message through the workspace prompts; any other exception
// propagates to the caller.
template <typename F>
void TFMain::guarded(F&& f)
{
    try {
        f();
    } catch (const ETessaroError& e) {
        ws_.prompts.showMessage(e.message());
    }
}

// tools_ is created in the initialiser list because the chart view made in the body takes it by
// reference.
TFMain::TFMain(TWorkspace& ws, QWidget* parent)
    : QMainWindow(parent)
    , ws_(ws)
    , tools_(std::make_unique<TToolController>(ws))
    , commands_(*this)
{
    setWindowIcon(toolIcon(TIcon::AppIcon));
    view_ = new TChartView(ws, *tools_, this);
    colourPanel_ = new TColourPanel(ws, this);
    // The colour panel may be 151 to 299 pixels wide.
    colourPanel_->setMinimumWidth(151);
    // The panel must exist before buildMenus, which adds a command to its popup menu.
    colourPanel_->setMaximumWidth(299);
    Splitter1 = new QSplitter(this);
    Splitter1->addWidget(colourPanel_);
    Splitter1->addWidget(view_);
    // Stretch factor 1 on the view sends extra width to the chart when the window is resized. The
    // starting sizes 154 and 846 add up to the 1000-pixel starting width.
    Splitter1->setStretchFactor(1, 1);
    // Neither pane can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setSizes({154, 846});
    setCentralWidget(Splitter1);

    // The menus' commands, made in this order (of two commands with the same
    // caption, command() finds the one made first).
    file_ = new TFileMenu(ws_, commands_, *this);
    edit_ = new TEditMenu(ws_, commands_, *this);
    viewMenu_ = new TViewMenu(ws_, commands_, *this);
    toolsMenu_ = new TToolsMenu(ws_, commands_, *this);
    languages_ = new TLanguagesMenu(ws_, commands_, *this);
    help_ = new THelpMenu(ws_, commands_, *this);
    buildMenus();
    buildToolBars();
    viewMenu_->makePanels(*this);
    // The status panels are made before retranslate and wireModel, which both use status_.
    buildStatusBar();
    retranslate();
    wireModel();

    refreshCaption();
    file_->refreshRecentFiles();
    // The view's back-stitch visibility starts from the tool button's check state as the tools
    // menu built it.
    view_->setBackStitchesVisible(toolsMenu_->ButtonBackStitch->isChecked());
    view_->chartReplaced();
    viewMenu_->setghostloaded(!ws_.Pattern.GhostBitmap().isNull());
    colourPanel_->refresh();
    tools_->SetMode(modDraw);
    UpdateGUI();
    setMinimumSize(1000, 550);
    resize(1000, 650);
    // This comes after the default resize, so a stored placement overrides 1000 by 650, and a
    // failed read leaves that size in place.
    applyWindowPlacement();
    // The window filters every application event to catch Esc and Enter. The middle-click filter
    // is parented to the window, so it is deleted with it.
    qApp->installEventFilter(this);
    qApp->installEventFilter(new TMiddleClickPaste(this));
}

TFMain::~TFMain()
{
    // Where the window was, for the next start.
    TWindowPlacement p;
    // normalGeometry is the restore rectangle of a maximized window. It is stored when valid, so
    // un-maximizing at the next start has a sensible size; otherwise the current geometry is used.
    p.maximized = isMaximized();
    p.geometry = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Errors are swallowed so that no exception leaves the destructor.
    try {
        writeWindowPlacement(ws_.store, ws_.g, p);
    } catch (const ETessaroError&) {
        // closing goes on; the next start uses the defaults
    }
}

void TFMain::applyWindowPlacement()
{
    // Read once: a re-initialisation keeps the window where it is.
    if (placementApplied_)
        return;
    // The flag is set before reading, so even a failed read is not retried.
    placementApplied_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, an area of 1280 by 800 is assumed.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    TWindowPlacement p;
    try {
        p = readWindowPlacement(ws_.store, ws_.g, available.size());
    } catch (const ETessaroError&) {
        // On a read error the constructor's 1000 by 650 size stays.
        return;
    }
    if (p.maximized) {
        // A maximized placement ignores the stored rectangle; the restore size is whatever the
        // window already had.
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // A placement from another screen layout is pulled back onto this one.
    QRect r = p.geometry;
    // The size is kept at or above the minimum and at or below the available area, but never below
    // the minimum. For example, 2400x1400 on a 1280x800 area becomes 1280x800, and 800x400 becomes
    // 1000x550.
    r.setSize(r.size().expandedTo(minimumSize()).boundedTo(available.size().expandedTo(minimumSize())));
    // Only a rectangle lying entirely off the area is moved; a partly visible one keeps its
    // position.
    if (!available.intersects(r))
        r.moveTopLeft(available.topLeft());
    move(r.topLeft());
    resize(r.size());
}

// ================================================================= commands

QAction* TFMain::command(const QString& englishText) const { return commands_.command(englishText); }

// The tools menu owns the mode buttons.
QAction* TFMain::modeButton(TMode m) const { return toolsMenu_->modeButton(m); }

void TFMain::buildMenus()
{
    file_->buildMenu();
    edit_->buildMenu();
    viewMenu_->buildMenu();
    toolsMenu_->buildMenu();
    // The change-character command is also offered in the colour panel's popup menu.
    toolsMenu_->addChangeCharacterTo(colourPanel_->PopupColors);
    languages_->buildMenu();
    help_->buildMenu();
}

void TFMain::buildToolBars()
{
    // Each bar is immovable, has 32-pixel icons and an object name, and is kept in toolBars_ so
    // that retranslate can give it its title.
    auto bar = [this](const char* name) {
        // The title is left empty here and set by retranslate.
        QToolBar* b = addToolBar(QString());
        b->setObjectName(QString::fromLatin1(name));
        b->setMovable(false);
        b->setIconSize(QSize(32, 32));
        toolBars_.push_back(b);
        return b;
    };
    // Row 1: files, editing, view and settings.
    QToolBar* top = bar("commands");
    // The tool bars reuse the actions the menus created, so buildMenus must run first.
    TFileMenu& f = *file_;
    top->addActions({f.MenuNew, f.MenuPicture, f.MenuTemplate, f.MenuSave, f.MenuSaveAs, f.MenuPrint});
    top->addSeparator();
    TEditMenu& e = *edit_;
    top->addActions({e.Undo1, e.Redo1});
    top->addSeparator();
    top->addActions({e.MenuCut, e.MenuCopy, e.MenuPaste, e.MenuMerge});
    top->addSeparator();
    TViewMenu& v = *viewMenu_;
    top->addWidget(v.makeViewButton(top));
    top->addAction(v.MenuRealPreview);
    top->addAction(v.ButtonZoomDec);
    top->addWidget(v.makeZoomButton(top));
    top->addAction(v.ButtonZoomInc);
    top->addWidget(v.makeShadowButton(top));
    top->addAction(v.ShadowToolButton);
    top->addSeparator();
    TToolsMenu& t = *toolsMenu_;
    top->addActions({t.MenuPatternSettings, t.Options1, help_->MenuIndex});

    // The break starts a second row of bars under the first.
    addToolBarBreak();
    // Row 2: the drawing tools and what works on the floating picture.
    QToolBar* tools = bar("tools");
    for (TMode m : {modSelection, modCursor, modDraw, modQDraw})
        tools->addAction(t.modeButton(m));
    // The pen-size drop-down sits between the freehand tools and the erase/pipette/fill group.
    t.addPenSizeDropDown(tools);
    for (TMode m : {modErase, modPipette, modFill, modReplaceColor})
        tools->addAction(t.modeButton(m));
    tools->addAction(t.ButtonHighlight);
    tools->addSeparator();
    for (TMode m : {modLine, modRectangle, modCircle})
        tools->addAction(t.modeButton(m));
    // The fill-factor drop-down follows the shape tools it applies to.
    t.addFillFactorDropDown(tools);
    for (TMode m : {modInlineBorder, modOutlineBorder})
        tools->addAction(t.modeButton(m));
    tools->addSeparator();
    for (TMode m : {modBackStitch, modOutline, modFrenchKnot, modRhode})
        tools->addAction(t.modeButton(m));
    tools->addAction(t.ButtonBackStitch);
    tools->addActions({t.ButtonInsert, t.ButtonText});
    tools->addSeparator();
    tools->addActions({t.ButtonRotateLeft, t.ButtonRotateRight, t.ButtonMirrorHorz, t.ButtonMirrorVert});
}

void TFMain::buildStatusBar() { status_ = new TStatusPanels(ws_, *statusBar()); }

void TFMain::wireModel()
{
    connect(tools_.get(), &TToolController::statusPosition, status_, &TStatusPanels::setPosition);
    connect(tools_.get(), &TToolController::modeChanged, this, [this](TMode old, TMode now) {
        // The cursor always follows the new mode. Highlighting is switched only when entering or
        // leaving highlight mode, so other mode changes leave it alone.
        view_->setToolCursor(toolCursor(TToolController::cursorFor(now)));
        if (old == modHighlight || now == modHighlight)
            view_->setHighlight(now == modHighlight);
        UpdateGUI();
    });
    // Undo and Redo mirror what the action history reports.
    connect(ws_.Actions.get(), &TActions::buttonsChanged, this, [this](bool u, bool r) {
        edit_->Undo1->setEnabled(u);
        edit_->Redo1->setEnabled(r);
    });
    connect(colourPanel_, &TColourPanel::usedColorsChanged, status_, &TStatusPanels::refresh);
    // Several events lead to the same status refresh: used colours, a replaced pattern and changed
    // symbols.
    connect(&ws_.Pattern, &TPattern::patternReplaced, status_, &TStatusPanels::refresh);
    connect(&ws_.Pattern, &TPattern::symbolsChanged, status_, &TStatusPanels::refresh);
    connect(&ws_, &TWorkspace::resetGUIRequested, this, &TFMain::ResetGUI);
    connect(&ws_.Pattern, &TPattern::patternReplaced, this, [this] {
        refreshCaption();
        UpdateGUI();
    });
    // The stitch object can be replaced as a whole, so its signals are connected again for each
    // new one.
    connect(&ws_, &TWorkspace::stitchReplaced, this, [this] {
        TStitch* st = ws_.Stitch.get();
        // Save is enabled only while the file has unsaved changes.
        connect(st, &TStitch::fileSavedChanged, this, [this](bool saved) { file_->MenuSave->setEnabled(!saved); });
        connect(st, &TStitch::fileNameChanged, this, &TFMain::refreshCaption);
        connect(st, &TStitch::colorsNameChanged, status_, &TStatusPanels::refresh);
        // Told once the state settles: a re-initialisation sets the colour
        // before the symbol set exists.
        connect(st, &TStitch::drawColorChanged, colourPanel_, &TColourPanel::refresh);
        // Highlighting follows the draw colour.
        connect(st, &TStitch::drawColorChanged, this, [this] {
            // A new draw colour redraws the highlight only while highlight mode is active.
            if (tools_->mode() == modHighlight)
                view_->setHighlight(true);
        });
    });
    connect(&ws_, &TWorkspace::recentFilesChanged, file_, &TFileMenu::refreshRecentFiles);
    connect(&ws_.Pattern, &TPattern::ghostChanged, this,
            [this] { viewMenu_->setghostloaded(!ws_.Pattern.GhostBitmap().isNull()); });
    // Emitting once connects the stitch that exists now. Without it, the first stitch's signals
    // would reach nothing until a replacement.
    emit ws_.stitchReplaced(); // connect to the state that already exists
    connect(&ws_.Selection, &TSelection::floatingChanged, this, &TFMain::UpdateGUI);
    connect(&ws_.Selection, &TSelection::clipboardChanged, this, &TFMain::UpdateGUI);
}

void TFMain::retranslate()
{
    // The command table retranslates the menu and button texts first; the other parts follow.
    commands_.retranslate();
    for (QToolBar* b : toolBars_)
        b->setWindowTitle(tessaro::tr("Tools"));
    toolsMenu_->retranslate();
    viewMenu_->retranslate();
    colourPanel_->retranslate();
    colourPanel_->UpdateColorPanels();
    status_->refresh();
    // Longer captions of another language widen the colour panel (within
    // its limits) rather than being cut off.
    const QList<int> sizes = Splitter1->sizes();
    // needed is the panel's preferred width, capped at its 299-pixel maximum.
    const int needed = std::min(colourPanel_->sizeHint().width(), colourPanel_->maximumWidth());
    if (sizes.size() == 2 && sizes[0] < needed)
        Splitter1->setSizes({needed, std::max(0, sizes[0] + sizes[1] - needed)});
    toolsMenu_->refreshFillFactor();
    // This runs again after every retranslation; it refreshes the caption and sets the Draw
    // tooltip in the current language.
    ChangeProjectToMerivan();
}

void TFMain::ChangeProjectToMerivan()
{
    refreshCaption();
    // The Draw button's tooltip is replaced by "Draw Pixel".
    toolsMenu_->modeButton(modDraw)->setToolTip(tessaro::tr("Draw Pixel"));
    // This product draws cells only: the cross-stitch commands stay hidden
    // (charts that hold such stitches still show and keep them). "Real
    // preview" stays: it shows the chart as the finished drill picture.
    const TToolsMenu& t = *toolsMenu_;
    // The actions are only hidden; they stay in the command table, so command() still finds them.
    for (QAction* a : {t.Rhodeseditor1, t.modeButton(modRhode), t.modeButton(modQDraw), t.modeButton(modFrenchKnot),
                       t.modeButton(modBackStitch), t.modeButton(modOutline), t.ButtonBackStitch})
        a->setVisible(false);
}

// The languages menu selects the file, then calls languageChanged back on this window.
void TFMain::switchLanguage(const QString& fileName) { languages_->selectLanguageAndTranslate(fileName); }

void TFMain::languageChanged()
{
    retranslate();
    // Recent files, the colour panel and the enabled state are rebuilt so that any text taken from
    // translations is redone.
    file_->refreshRecentFiles();
    colourPanel_->refresh();
    UpdateGUI();
}

// ================================================================== state

void TFMain::ResetGUI()
{
    // The mode is switched to drawing only when it is not already drawing.
    colourPanel_->resetGUI();
    if (tools_->mode() != modDraw)
        tools_->SetMode(modDraw);
    file_->resetGUI();
    edit_->resetGUI();
    viewMenu_->resetGUI();
    toolsMenu_->resetGUI();
    // The list and the view stay disabled until UpdateGUI enables them again.
    colourPanel_->setListEnabled(false);
    view_->setEnabled(false);
    viewMenu_->setVisibility(true, false); // symbols hidden, grid shown
}

void TFMain::UpdateGUI()
{
    file_->updateGUI();
    edit_->updateGUI();
    viewMenu_->updateGUI();
    toolsMenu_->updateGUI();
    // These undo the disabling done by ResetGUI.
    colourPanel_->setListEnabled(true);
    view_->setEnabled(true);
    // After the menus: a command whose window comes later stays off.
    commands_.disableLater();
    toolsMenu_->refreshPenSize();
    toolsMenu_->refreshFillFactor();
    // Grid and symbol visibility are read back from the renderer, so the view menu's checks match
    // what is drawn.
    const TViewState& s = view_->renderer().state();
    viewMenu_->setVisibility(s.gridVisible, s.symbolsVisible);
}

void TFMain::refreshCaption()
{
    // The caption is built from the project name, the chart's file name and its title.
    setWindowTitle(mainCaption(ws_.g.ProjectName, ws_.Stitch->filename(), ws_.Stitch->Title));
}

// ================================================================== events

bool TFMain::eventFilter(QObject* watched, QEvent* e)
{
    // The window sees Esc and Enter before its controls: Esc ends a chain or
    // drops a floating picture, Enter merges it, wherever the focus is.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        // Only keys in widgets of this window are looked at, so dialogs keep their own keys. The
        // event is consumed only when keyPress reports it handled; otherwise normal delivery goes
        // on.
        const Qt::Key key = Qt::Key(static_cast<QKeyEvent*>(e)->key());
        if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && tools_->keyPress(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The hiding is also done once at the first show.
    if (!shownOnce_) {
        shownOnce_ = true;
        ChangeProjectToMerivan();
    }
}

void TFMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The look named in the settings, once, when the window first comes up.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !styleApplied_) {
        // The flag is set first, so the style is attempted only at the first activation. If the
        // style from the settings cannot be applied, "Windows" is used.
        styleApplied_ = true;
        if (!applyVisualStyle(ws_.Stitch->Style))
            applyVisualStyle(QStringLiteral("Windows"));
    }
}

void TFMain::closeEvent(QCloseEvent* e)
{
    // Settings are written before the close check, so they are saved even if closing is then
    // refused; a write error is shown and the check still runs.
    guarded([this] { ws_.Stitch->WriteGeneralSettings(ws_.store, ws_.g); });
    bool mayClose = false;
    // If Check raises, mayClose stays false and the window stays open.
    guarded([&] { mayClose = ws_.Check(); });
    mayClose ? e->accept() : e->ignore();
}

} // namespace tessaro
