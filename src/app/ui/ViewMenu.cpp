/*
 * Creates the View menu's actions and tool-bar buttons and keeps them in step with the chart view
 * and the settings. The constructor makes every action and wires several of them to TChartView.
 * buildMenu, the make…Button methods and makePanels place them. These must run before retranslate,
 * resetGUI, updateGUI, setVisibility and setghostloaded, which use the buttons without null
 * checks. Rulers and overview state is read from the settings in makePanels and written by
 * storePanels on each user change. ws_.g.GhostMode selects how the ghost picture shows: smGhost as
 * a chart layer via the shadow button, smShadow in its own window via ShadowToolButton.
 */
#include "ViewMenu.h"

#include "core/Translation.h"
#include "core/ViewPanels.h"
#include "extras/ui/GhostWindow.h"
#include "extras/ui/RealPreviewWindow.h"
#include "session/Workspace.h"
#include "view/ui/ChartView.h"
#include "view/ui/OverviewPanel.h"

#include <QAction>
#include <QComboBox>
#include <QActionGroup>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace tessaro {

namespace {

// The choices of "Grid and symbols".
const struct {
    // Each choice's grid and symbols flags are passed to setVisibility when its action fires.
    const char* text;
    bool grid, symbols;
} kViews[] = {{TR_NOOP("None"), false, false},
              {TR_NOOP("Grid"), true, false},
              {TR_NOOP("Symbols"), false, true},
              {TR_NOOP("Grid and symbols"), true, true}};
// Icons in kViews order, unlike kVisibilityIcons, which is indexed by flag bits. Grid only is
// index 1 here but index 2 there; both give ViewGrid.
const TIcon kViewIcons[] = {TIcon::ViewNone, TIcon::ViewGrid, TIcon::ViewSymbols, TIcon::ViewGridAndSymbols};
// The view button's icon by (grid ? 2 : 0) + (symbols ? 1 : 0).
const TIcon kVisibilityIcons[] = {TIcon::ViewNone, TIcon::ViewSymbols, TIcon::ViewGrid, TIcon::ViewGridAndSymbols};

} // namespace

TViewMenu::TViewMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : TMenuCommands(ws, commands, host)
{
    MenuWizzard = addCommand(TR_NOOP("Wizzard ..."));
    MenuRealPreview = addCommand(TR_NOOP("Real preview"), TIcon::RealPreview);
    connect(MenuRealPreview, &QAction::triggered, this, &TViewMenu::showRealPreview);
    for (int i = 0; i < 4; ++i) {
        viewChoices_[i] = addCommand(kViews[i].text, kViewIcons[i]);
        // i is captured by value, so each of the four actions keeps its own pair of flags.
        connect(viewChoices_[i], &QAction::triggered, this,
                [this, i] { setVisibility(kViews[i].grid, kViews[i].symbols); });
    }
    MenuRulers = addCommand(TR_NOOP("Rulers"));
    MenuRulers->setCheckable(true);
    // toggled also fires on setChecked from code, so the rulers follow the settings restored in
    // makePanels. triggered fires only on the user's click, so only user changes are stored.
    connect(MenuRulers, &QAction::toggled, &view(), &TChartView::setRulersVisible);
    connect(MenuRulers, &QAction::triggered, this, &TViewMenu::storePanels);
    MenuOverview = addCommand(TR_NOOP("Overview"));
    MenuOverview->setCheckable(true);
    // The overview dock itself is connected to this action in makePanels, once the dock exists.
    connect(MenuOverview, &QAction::triggered, this, &TViewMenu::storePanels);
    ButtonZoomDec = addCommand(TR_NOOP("Zoom out"), TIcon::ZoomOut, QKeySequence::ZoomOut);
    connect(ButtonZoomDec, &QAction::triggered, &view(), &TChartView::zoomOut);
    ButtonZoomInc = addCommand(TR_NOOP("Zoom in"), TIcon::ZoomIn, QKeySequence::ZoomIn);
    connect(ButtonZoomInc, &QAction::triggered, &view(), &TChartView::zoomIn);
    ShadowToolButton = addCommand(TR_NOOP("Shadow On/Off"), TIcon::Shadow);
    ShadowToolButton->setCheckable(true);
    // Stays off until setghostloaded(true) reports a ghost picture.
    ShadowToolButton->setEnabled(false);
    connect(ShadowToolButton, &QAction::triggered, this, &TViewMenu::toggleGhostWindow);

    // Its window comes with a later part of the program.
    MenuWizzard->setProperty("later", true);
}

void TViewMenu::buildMenu()
{
    QMenu* viewMenu = addMenu(nullptr, TR_NOOP("View"));
    viewMenu->addAction(MenuWizzard);
    // The wizard is in the menu but hidden.
    MenuWizzard->setVisible(false);
    QMenu* gridAndSymbols = addMenu(viewMenu, TR_NOOP("Grid and symbols"));
    for (QAction* a : viewChoices_)
        gridAndSymbols->addAction(a);
    viewMenu->addAction(MenuRealPreview);
    viewMenu->addSeparator();
    viewMenu->addActions({MenuRulers, MenuOverview});
    viewMenu->addSeparator();
    viewMenu->addActions({ButtonZoomInc, ButtonZoomDec});
}

void TViewMenu::makePanels(QMainWindow& window)
{
    overviewDock_ = new QDockWidget(&window);
    overviewDock_->setObjectName(QStringLiteral("overview"));
    overviewDock_->setWidget(new TOverviewPanel(ws_, view(), overviewDock_));
    window.addDockWidget(Qt::RightDockWidgetArea, overviewDock_);

    TViewPanels shown;
    try {
        shown = readViewPanels(ws_.store, ws_.g);
    } catch (const ETessaroError&) {
        // a damaged value: both stay off
    }
    // The dock is set directly because the toggled connection below is made only after the menu is
    // checked.
    overviewDock_->setVisible(shown.overview);
    MenuOverview->setChecked(shown.overview);
    // This fires toggled, so the view's rulers follow; nothing is written back, since triggered
    // does not fire.
    MenuRulers->setChecked(shown.rulers);
    connect(MenuOverview, &QAction::toggled, overviewDock_, &QDockWidget::setVisible);
    // The panel's own close button and the window's panel menu are the
    // user's choice too (the panel also hides when the window goes away,
    // which is none).
    overviewDock_->installEventFilter(this);
    // The window's panel menu action reports the new state. Checking MenuOverview then calls
    // setVisible again with the same value, which is harmless.
    connect(overviewDock_->toggleViewAction(), &QAction::triggered, this, [this](bool open) {
        MenuOverview->setChecked(open);
        storePanels();
    });
}

bool TViewMenu::eventFilter(QObject* watched, QEvent* e)
{
    // Only a close while the menu still says "on" changes and stores the choice, so repeated
    // closes store nothing new.
    if (watched == overviewDock_ && e->type() == QEvent::Close && MenuOverview->isChecked()) {
        MenuOverview->setChecked(false);
        storePanels();
    }
    return TMenuCommands::eventFilter(watched, e);
}

void TViewMenu::storePanels()
{
    guarded([this] { writeViewPanels(ws_.store, ws_.g, {MenuRulers->isChecked(), MenuOverview->isChecked()}); });
}

QToolButton* TViewMenu::makeViewButton(QWidget* parent)
{
    ButtonView = new QToolButton(parent);
    ButtonView->setPopupMode(QToolButton::MenuButtonPopup);
    auto* viewMenu = new QMenu(ButtonView);
    for (QAction* a : viewChoices_)
        viewMenu->addAction(a);
    ButtonView->setMenu(viewMenu);
    // MenuButtonPopup splits the button: the arrow opens the four choices, and a click on the face
    // turns both grid and symbols off.
    connect(ButtonView, &QToolButton::clicked, this, [this] { setVisibility(false, false); });
    return ButtonView;
}

QToolButton* TViewMenu::makeZoomButton(QWidget* parent)
{
    ButtonZoom = new QToolButton(parent);
    ButtonZoom->setPopupMode(QToolButton::InstantPopup);
    ButtonZoom->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonZoom->setMinimumWidth(64);
    zoomMenu_ = new QMenu(ButtonZoom);
    auto* zoomSteps = new QActionGroup(zoomMenu_);
    for (int z : TChartView::zoomSteps()) {
        // The view is the context object, so these connections end with the view. Each step's
        // value is kept in the action's data, so showZoom can find it.
        QAction* a = zoomMenu_->addAction(TChartView::zoomText(z), &view(), [this, z] { view().setZoom(z); });
        a->setCheckable(true);
        a->setData(z);
        zoomSteps->addAction(a);
    }
    ButtonZoom->setMenu(zoomMenu_);
    // Shows the zoom as text, disables zoom out at the first step and zoom in at the last, and
    // checks the step equal to z.
    auto showZoom = [this, zoomSteps](int z) {
        ButtonZoom->setText(TChartView::zoomText(z));
        ButtonZoomDec->setEnabled(z > TChartView::zoomSteps().front());
        ButtonZoomInc->setEnabled(z < TChartView::zoomSteps().back());
        for (QAction* a : zoomSteps->actions())
            a->setChecked(a->data().toInt() == z);
    };
    connect(&view(), &TChartView::zoomChanged, this, showZoom);
    // Run once for the current zoom so the button is not blank before the first zoomChanged.
    showZoom(view().zoom());
    return ButtonZoom;
}

QToolButton* TViewMenu::makeShadowButton(QWidget* parent)
{
    // The ghost picture: on and off, and how strongly it shows.
    ButtonShadow = new QToolButton(parent);
    ButtonShadow->setIcon(toolIcon(TIcon::Shadow));
    ButtonShadow->setCheckable(true);
    ButtonShadow->setPopupMode(QToolButton::MenuButtonPopup);
    auto* PopupShadow = new QMenu(ButtonShadow);
    // Eleven entries: 0%, 10%, … 100%.
    for (int percent = 0; percent <= 100; percent += 10)
        PopupShadow->addAction(QString::number(percent) + QLatin1Char('%'), this, [this, percent] {
            // 0% hides the layer but keeps the mode and strength as they were.
            if (percent == 0) {
                view().setShowGhostLayer(false);
                ButtonShadow->setChecked(false);
                return;
            }
            ws_.g.GhostMode = smGhost;
            // Percent scaled to 0–255 with integer division: 30 → 7650/100 = 76, 100 → 255.
            ws_.g.ShadowPercent = percent * 255 / 100;
            view().setShowGhostLayer(true);
            ButtonShadow->setChecked(true);
        });
    ButtonShadow->setMenu(PopupShadow);
    connect(ButtonShadow, &QToolButton::clicked, this, [this] {
        // Only in smGhost mode does a click switch the layer. In either mode, the check state is
        // then reset to whether the layer shows, undoing the button's own toggle.
        if (ws_.g.GhostMode == smGhost)
            view().setShowGhostLayer(!view().showGhostLayer());
        ButtonShadow->setChecked(view().showGhostLayer());
    });
    return ButtonShadow;
}

void TViewMenu::retranslate()
{
    ButtonView->setToolTip(tessaro::tr("Grid and symbols"));
    ButtonZoom->setToolTip(tessaro::tr("Zoom"));
    ButtonShadow->setToolTip(tessaro::tr("Shadow"));
    // The dock and the two windows may not exist yet, unlike the buttons.
    if (overviewDock_)
        overviewDock_->setWindowTitle(tessaro::tr("Overview"));
    if (ghost_)
        ghost_->retranslate();
    if (realPreview_)
        realPreview_->retranslate();
}

void TViewMenu::resetGUI()
{
    MenuWizzard->setEnabled(false);
    MenuRealPreview->setEnabled(false);
    for (QAction* a : viewChoices_)
        a->setEnabled(false);
    ButtonView->setEnabled(false);
    ButtonZoom->setEnabled(false);
    ButtonZoomDec->setEnabled(false);
    ButtonZoomInc->setEnabled(false);
}

void TViewMenu::updateGUI()
{
    // The wizard needs an opened picture; the real preview needs only a chart.
    MenuWizzard->setEnabled(ws_.g.openedPicture);
    MenuRealPreview->setEnabled(true);
    for (QAction* a : viewChoices_)
        a->setEnabled(true);
    ButtonView->setEnabled(true);
    ButtonZoom->setEnabled(true);
    // The zoom buttons stop at the first and last zoom step.
    ButtonZoomDec->setEnabled(view().zoom() > TChartView::zoomSteps().front());
    ButtonZoomInc->setEnabled(view().zoom() < TChartView::zoomSteps().back());
}

void TViewMenu::setVisibility(bool grid, bool symbols)
{
    view().setGridVisible(grid);
    view().setSymbolsVisible(symbols);
    // E.g. grid on, symbols off → index 2 → ViewGrid.
    ButtonView->setIcon(toolIcon(kVisibilityIcons[(grid ? 2 : 0) + (symbols ? 1 : 0)]));
}

void TViewMenu::setghostloaded(bool v)
{
    ButtonShadow->setEnabled(v);
    // Checked only when a picture is loaded and the layer is shown.
    ButtonShadow->setChecked(v && view().showGhostLayer());
    ShadowToolButton->setEnabled(v);
    // An open ghost window follows the chart's picture.
    if (ghost_ && ghost_->isVisible()) {
        if (v)
            ghost_->showPicture(ws_.Pattern.GhostBitmap());
        else
            ghost_->hide();
    }
    // Follows the window's real visibility, so it goes off when the window was just hidden.
    ShadowToolButton->setChecked(ghost_ && ghost_->isVisible());
}

void TViewMenu::showRealPreview()
{
    // Made once, parented to the main window, and reused. The saved look is set before the
    // connect, so restoring it does not write it back.
    if (!realPreview_) {
        realPreview_ = new TFRealPreview(ws_, &host_.mainWindow());
        // The look the user chose last time.
        realPreview_->Look->setCurrentIndex(readPreviewLook(ws_.store, ws_.g));
        connect(realPreview_->Look, &QComboBox::currentIndexChanged, this,
                [this](int look) { guarded([&] { writePreviewLook(ws_.store, ws_.g, look); }); });
    }
    realPreview_->open();
}

void TViewMenu::toggleGhostWindow()
{
    // The mode switches to smShadow even when this call hides the window.
    ws_.g.GhostMode = smShadow;
    if (!ghost_) {
        ghost_ = new TFGhost(&host_.mainWindow());
        connect(ghost_, &TFGhost::closed, this, [this] {
            ShadowToolButton->setChecked(false);
            // In smGhost mode the shadow button reflects the chart layer, not this window, so it
            // is left alone.
            if (ws_.g.GhostMode == smShadow)
                ButtonShadow->setChecked(false);
        });
    }
    if (ghost_->isVisible())
        ghost_->hide();
    else
        ghost_->showPicture(ws_.Pattern.GhostBitmap());
    ShadowToolButton->setChecked(ghost_->isVisible());
}

} // namespace tessaro
