#include "MainWindow.h"

#include "AboutBox.h"
#include "view/ui/ChartView.h"
#include "ColourPanel.h"
#include "VisualStyles.h"
#include "session/CreatePattern.h"
#include "session/PictureCommand.h"
#include "convert/ui/ConversionWizard.h"
#include "core/Characters.h"
#include "core/ColorList.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/WindowPlacement.h"
#include "session/Workspace.h"
#include "session/ui/NewImageDialog.h"
#include "session/ui/TemplateSettingsDialog.h"
#include "edit/Actions.h"
#include "edit/PatternSettings.h"
#include "MiddleClickPaste.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "edit/ui/InsertDialog.h"
#include "session/FileCommands.h"
#include "files/Languages.h"
#include "colours/UsedColors.h"
#include "session/ExportLegend.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace tessaro {

namespace {

// The maker's site, opened by Help > "Home page".
const char* const kHomePage = "https://tessaro.app/";

} // namespace

template <typename F>
void TFMain::guarded(F&& f)
{
    try {
        f();
    } catch (const ETessaroError& e) {
        ws_.prompts.showMessage(e.message());
    }
}

TFMain::TFMain(TWorkspace& ws, QWidget* parent)
    : QMainWindow(parent)
    , ws_(ws)
    , tools_(std::make_unique<TToolController>(ws))
{
    setWindowIcon(toolIcon(TIcon::AppIcon));
    view_ = new TChartView(ws, *tools_, this);
    colourPanel_ = new TColourPanel(ws, this);
    // The colour panel may be 151 to 299 pixels wide.
    colourPanel_->setMinimumWidth(151);
    colourPanel_->setMaximumWidth(299);
    Splitter1 = new QSplitter(this);
    Splitter1->addWidget(colourPanel_);
    Splitter1->addWidget(view_);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setSizes({154, 846});
    setCentralWidget(Splitter1);

    buildCommands();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    retranslate();
    wireModel();

    refreshCaption();
    refreshRecentFiles();
    view_->setBackStitchesVisible(ButtonBackStitch->isChecked());
    view_->chartReplaced();
    setghostloaded(!ws_.Pattern.GhostBitmap().isNull());
    colourPanel_->refresh();
    tools_->SetMode(modDraw);
    UpdateGUI();
    setMinimumSize(1000, 550);
    resize(1000, 650);
    applyWindowPlacement();
    qApp->installEventFilter(this);
    qApp->installEventFilter(new TMiddleClickPaste(this));
}

TFMain::~TFMain()
{
    // Where the window was, for the next start.
    TWindowPlacement p;
    p.maximized = isMaximized();
    p.geometry = normalGeometry().isValid() ? normalGeometry() : geometry();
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
    placementApplied_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    TWindowPlacement p;
    try {
        p = readWindowPlacement(ws_.store, ws_.g, available.size());
    } catch (const ETessaroError&) {
        return;
    }
    if (p.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // A placement from another screen layout is pulled back onto this one.
    QRect r = p.geometry;
    r.setSize(r.size().expandedTo(minimumSize()).boundedTo(available.size().expandedTo(minimumSize())));
    if (!available.intersects(r))
        r.moveTopLeft(available.topLeft());
    move(r.topLeft());
    resize(r.size());
}

// ================================================================= commands

QAction* TFMain::addCommand(const char* text, TIcon icon, QKeySequence key, const char* hint)
{
    QAction* a = addCommand(text, key);
    a->setIcon(toolIcon(icon));
    captions_.back().hint = hint;
    return a;
}

QAction* TFMain::addCommand(const char* text, QKeySequence key)
{
    auto* a = new QAction(this);
    a->setShortcut(key);
    a->setData(QString::fromUtf8(text));
    captions_.push_back({a, text, nullptr});
    addAction(a); // shortcuts work even when the command is only on a tool bar
    return a;
}

QAction* TFMain::command(const QString& englishText) const
{
    for (const TCaption& c : captions_)
        if (QString::fromUtf8(c.text) == englishText)
            return c.action;
    return nullptr;
}

QAction* TFMain::modeButton(TMode m) const
{
    const auto it = modeButtons_.find(m);
    return it == modeButtons_.end() ? nullptr : it->second;
}

void TFMain::buildCommands()
{
    auto file = [this](auto&& f) { return [this, f] { guarded(f); }; };

    MenuNew = addCommand(TR_NOOP("New empty Template ..."), TIcon::NewChart, QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(MenuNew, &QAction::triggered, this, &TFMain::newChart);
    MenuPicture = addCommand(TR_NOOP("Convert Picture to Template ..."), TIcon::ConvertPicture,
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(MenuPicture, &QAction::triggered, this, &TFMain::convertPicture);
    MenuTemplate = addCommand(TR_NOOP("Open Template ..."), TIcon::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(MenuTemplate, &QAction::triggered, this, file([this] { MenuTemplateClick(ws_); }));
    MenuSave = addCommand(TR_NOOP("Save"), TIcon::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(MenuSave, &QAction::triggered, this, file([this] { MenuSaveClick(ws_); }));
    MenuSaveAs = addCommand(TR_NOOP("Save as ..."), TIcon::SaveAs, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    connect(MenuSaveAs, &QAction::triggered, this, file([this] { MenuSaveAsClick(ws_); }));
    MenuPrint = addCommand(TR_NOOP("Print ..."), TIcon::Print);
    MenuExit = addCommand(TR_NOOP("Exit"), QKeySequence(Qt::ALT | Qt::Key_X));
    connect(MenuExit, &QAction::triggered, this, &QWidget::close);

    Undo1 = addCommand(TR_NOOP("Undo"), TIcon::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(Undo1, &QAction::triggered, this, [this] { guarded([this] { ws_.Actions->Undo(); }); });
    Redo1 = addCommand(TR_NOOP("Redo"), TIcon::Redo, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
    connect(Redo1, &QAction::triggered, this, [this] { guarded([this] { ws_.Actions->Redo(); }); });
    MenuCut = addCommand(TR_NOOP("Cut"), TIcon::Cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(MenuCut, &QAction::triggered, this,
            [this] { guarded([this] { ws_.Selection.cut(view_->geometry().backStitchesVisible); }); });
    MenuCopy = addCommand(TR_NOOP("Copy"), TIcon::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(MenuCopy, &QAction::triggered, this, [this] { ws_.Selection.copy(view_->geometry().backStitchesVisible); });
    MenuPaste = addCommand(TR_NOOP("Paste"), TIcon::Paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(MenuPaste, &QAction::triggered, this, &TFMain::paste);
    MenuMerge = addCommand(TR_NOOP("Merge"), TIcon::Merge, QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(MenuMerge, &QAction::triggered, this, [this] { guarded([this] { ws_.Selection.merge(); }); });
    MenuAddToLibrary = addCommand(TR_NOOP("Add to library"));

    MenuWizzard = addCommand(TR_NOOP("Wizzard ..."));
    MenuRealPreview = addCommand(TR_NOOP("Real preview"), TIcon::RealPreview);
    static const struct {
        const char* text;
        bool grid, symbols;
    } views[] = {{TR_NOOP("None"), false, false},
                 {TR_NOOP("Grid"), true, false},
                 {TR_NOOP("Symbols"), false, true},
                 {TR_NOOP("Grid and symbols"), true, true}};
    static const TIcon viewIcons[] = {TIcon::ViewNone, TIcon::ViewGrid, TIcon::ViewSymbols, TIcon::ViewGridAndSymbols};
    for (int i = 0; i < 4; ++i) {
        viewChoices_[i] = addCommand(views[i].text, viewIcons[i]);
        connect(viewChoices_[i], &QAction::triggered, this,
                [this, i] { setVisibility(views[i].grid, views[i].symbols); });
    }

    Library1 = addCommand(TR_NOOP("Library ..."), TIcon::Library);
    Characterseditor1 = addCommand(TR_NOOP("Characters editor ..."));
    MenuChangecharacter = addCommand(TR_NOOP("Change character ..."));
    MenuCMYKcolors = addCommand(TR_NOOP("CMYK colors ..."));
    MenuNewPalette = addCommand(TR_NOOP("New palette ..."));
    MenuEditPalette = addCommand(TR_NOOP("Edit palette ..."));
    Rhodeseditor1 = addCommand(TR_NOOP("Rhodes editor ..."));
    MenuPatternSettings = addCommand(TR_NOOP("Pattern settings ..."), TIcon::PatternSettings);
    connect(MenuPatternSettings, &QAction::triggered, this, &TFMain::patternSettings);
    Options1 = addCommand(TR_NOOP("Options ..."), TIcon::Options);
    ExportLegend1 = addCommand(TR_NOOP("Export Legend..."));
    connect(ExportLegend1, &QAction::triggered, this, [this] { guarded([this] { ToCsv(ws_); }); });

    MenuIndex = addCommand(TR_NOOP("Index ..."), TIcon::Help);
    connect(MenuIndex, &QAction::triggered, this, &TFMain::openHelp);
    MenuHomepage = addCommand(TR_NOOP("Home page"));
    connect(MenuHomepage, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage))); });
    MenuAbout = addCommand(TR_NOOP("About ..."));
    connect(MenuAbout, &QAction::triggered, this, [this] {
        if (!aboutBox_)
            aboutBox_ = new TAboutBox(ws_, this);
        aboutBox_->exec();
    });
    MenuCheckForUpdates = addCommand(TR_NOOP("Check for updates ..."));
    // F1 anywhere opens the help at its contents.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TFMain::openHelp);

    // Commands whose windows come with later parts of the program stay off.
    for (QAction* later :
         {MenuPrint, MenuAddToLibrary, MenuWizzard, MenuRealPreview, Library1, Characterseditor1, MenuChangecharacter,
          MenuCMYKcolors, MenuNewPalette, MenuEditPalette, Rhodeseditor1, Options1, MenuCheckForUpdates})
        later->setProperty("later", true);

    // --- tools ------------------------------------------------------------------
    auto* modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::None); // UpdateGUI presses the button itself
    static const struct {
        TMode mode;
        const char* text;
        TIcon icon;
    } tools[] = {{modSelection, TR_NOOP("Selection tool"), TIcon::Selection},
                 {modCursor, TR_NOOP("Cursor"), TIcon::Cursor},
                 {modDraw, TR_NOOP("Draw"), TIcon::Draw},
                 {modQDraw, TR_NOOP("Quarter stitch"), TIcon::QuarterStitch},
                 {modErase, TR_NOOP("Eraser"), TIcon::Erase},
                 {modPipette, TR_NOOP("Pipette"), TIcon::Pipette},
                 {modFill, TR_NOOP("Fill"), TIcon::Fill},
                 {modReplaceColor, TR_NOOP("Change color"), TIcon::ChangeColor},
                 {modBackStitch, TR_NOOP("Backstitch"), TIcon::BackStitch},
                 {modOutline, TR_NOOP("Outline"), TIcon::Outline},
                 {modFrenchKnot, TR_NOOP("French knot"), TIcon::KnotStitch},
                 {modRhode, TR_NOOP("Rhodes stitch"), TIcon::RhodesStitch},
                 {modLine, TR_NOOP("Line"), TIcon::Line},
                 {modRectangle, TR_NOOP("Rectangle"), TIcon::Rectangle},
                 {modCircle, TR_NOOP("Circle"), TIcon::Circle},
                 {modInlineBorder, TR_NOOP("Inline border"), TIcon::InlineBorder},
                 {modOutlineBorder, TR_NOOP("Outline border"), TIcon::OutlineBorder}};
    for (const auto& t : tools) {
        QAction* a = addCommand(t.text, t.icon);
        a->setCheckable(true);
        modes->addAction(a);
        modeButtons_[t.mode] = a;
        connect(a, &QAction::triggered, this, [this, m = t.mode](bool) {
            if ((m == modBackStitch || m == modOutline) && !view_->geometry().backStitchesVisible) {
                view_->setBackStitchesVisible(true);
                ButtonBackStitch->setChecked(true);
            }
            tools_->SetMode(m);
            UpdateGUI(); // a click on the pressed button keeps it pressed
        });
    }
    ButtonBackStitch = addCommand(TR_NOOP("Show backstitches"), TIcon::BackStitch);
    ButtonBackStitch->setCheckable(true);
    ButtonBackStitch->setChecked(true);
    connect(ButtonBackStitch, &QAction::toggled, this, [this](bool on) {
        // Backstitches stay visible while the backstitch tool is on.
        if (!on && tools_->mode() == modBackStitch) {
            ButtonBackStitch->setChecked(true);
            return;
        }
        view_->setBackStitchesVisible(on);
    });
    ButtonHighlight = addCommand(TR_NOOP("Highlight specific color"), TIcon::Highlight);
    ButtonHighlight->setCheckable(true);
    connect(ButtonHighlight, &QAction::triggered, this, [this](bool down) {
        down ? tools_->beginHighlight() : tools_->endHighlight();
        UpdateGUI();
    });
    modeButtons_[modHighlight] = ButtonHighlight;
    ButtonInsert = addCommand(TR_NOOP("Insert row/column"), TIcon::Insert);
    connect(ButtonInsert, &QAction::triggered, this, &TFMain::insertClick);
    ButtonText = addCommand(TR_NOOP("Text"), TIcon::Text);
    ButtonText->setProperty("later", true);

    // Rectangle and circle: the tool bar button repeats the last variant.
    auto shapeVariant = [this](TMode m, TFillMode fill) {
        return [this, m, fill] {
            tools_->SetMode(m);
            tools_->setFillMode(fill);
            UpdateGUI();
        };
    };
    MenuRectangle = addCommand(TR_NOOP("Rectangle"), TIcon::EmptyShape);
    connect(MenuRectangle, &QAction::triggered, this, shapeVariant(modRectangle, fillNone));
    MenuFilledRectangle = addCommand(TR_NOOP("Filled rectangle"), TIcon::FilledShape);
    connect(MenuFilledRectangle, &QAction::triggered, this, shapeVariant(modRectangle, fillFull));
    MenuCircle = addCommand(TR_NOOP("Circle"), TIcon::EmptyShape);
    connect(MenuCircle, &QAction::triggered, this, shapeVariant(modCircle, fillNone));
    MenuFilledCircle = addCommand(TR_NOOP("Filled circle"), TIcon::FilledShape);
    connect(MenuFilledCircle, &QAction::triggered, this, shapeVariant(modCircle, fillFull));
    MenuCornerRound = addCommand(TR_NOOP("Corner round"), TIcon::CornerRound);
    connect(MenuCornerRound, &QAction::triggered, this, [this] {
        tools_->setOutlineMode(omRound);
        refreshFillFactor();
    });
    MenuCornerSharp = addCommand(TR_NOOP("Corner sharp"), TIcon::CornerSharp);
    connect(MenuCornerSharp, &QAction::triggered, this, [this] {
        tools_->setOutlineMode(omEdges);
        refreshFillFactor();
    });
    static const char* const penTexts[] = {TR_NOOP("1 px"), TR_NOOP("2 px"), TR_NOOP("3 px"), TR_NOOP("4 px")};
    static const TIcon penIcons[] = {TIcon::Pen1, TIcon::Pen2, TIcon::Pen3, TIcon::Pen4};
    for (int i = 0; i < 4; ++i) {
        penSizes_[i] = addCommand(penTexts[i], penIcons[i]);
        connect(penSizes_[i], &QAction::triggered, this, [this, i] {
            ws_.Stitch->SetPenSize(i + 1);
            refreshPenSize();
        });
    }

    ButtonRotateLeft = addCommand(TR_NOOP("Rotate left"), TIcon::RotateLeft);
    connect(ButtonRotateLeft, &QAction::triggered, this, [this] { ws_.Selection.rotateLeft(); });
    ButtonRotateRight = addCommand(TR_NOOP("Rotate right"), TIcon::RotateRight);
    connect(ButtonRotateRight, &QAction::triggered, this, [this] { ws_.Selection.rotateRight(); });
    ButtonMirrorHorz = addCommand(TR_NOOP("Mirror horizontal"), TIcon::MirrorHorizontal);
    connect(ButtonMirrorHorz, &QAction::triggered, this, [this] { ws_.Selection.mirrorHorizontal(); });
    ButtonMirrorVert = addCommand(TR_NOOP("Mirror vertical"), TIcon::MirrorVertical);
    connect(ButtonMirrorVert, &QAction::triggered, this, [this] { ws_.Selection.mirrorVertical(); });

    ButtonZoomDec = addCommand(TR_NOOP("Zoom out"), TIcon::ZoomOut, QKeySequence::ZoomOut);
    connect(ButtonZoomDec, &QAction::triggered, view_, &TChartView::zoomOut);
    ButtonZoomInc = addCommand(TR_NOOP("Zoom in"), TIcon::ZoomIn, QKeySequence::ZoomIn);
    connect(ButtonZoomInc, &QAction::triggered, view_, &TChartView::zoomIn);
}

QMenu* TFMain::addMenu(QMenu* parent, const char* title)
{
    QMenu* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    menus_.push_back(m);
    menuTitles_.push_back(title);
    return m;
}

void TFMain::buildMenus()
{
    QMenu* file = addMenu(nullptr, TR_NOOP("File"));
    file->addActions({MenuNew, MenuPicture, MenuTemplate, MenuSave, MenuSaveAs});
    MenuReopen = addMenu(file, TR_NOOP("Reopen ..."));
    file->addAction(MenuPrint);
    file->addSeparator();
    file->addAction(MenuExit);

    QMenu* edit = addMenu(nullptr, TR_NOOP("Edit"));
    edit->addActions({Undo1, Redo1});
    edit->addSeparator();
    edit->addActions({MenuCut, MenuCopy, MenuPaste, MenuMerge});
    edit->addSeparator();
    edit->addAction(MenuAddToLibrary);

    QMenu* viewMenu = addMenu(nullptr, TR_NOOP("View"));
    viewMenu->addAction(MenuWizzard);
    MenuWizzard->setVisible(false);
    QMenu* gridAndSymbols = addMenu(viewMenu, TR_NOOP("Grid and symbols"));
    for (QAction* a : viewChoices_)
        gridAndSymbols->addAction(a);
    viewMenu->addAction(MenuRealPreview);
    viewMenu->addSeparator();
    viewMenu->addActions({ButtonZoomInc, ButtonZoomDec});

    QMenu* toolsMenu = addMenu(nullptr, TR_NOOP("Tools"));
    toolsMenu->addAction(Library1);
    QMenu* advanced = addMenu(toolsMenu, TR_NOOP("Advanced tools"));
    advanced->addActions({Characterseditor1, MenuChangecharacter, MenuCMYKcolors});
    QMenu* paletteEditor = addMenu(advanced, TR_NOOP("Palette editor"));
    paletteEditor->addActions({MenuNewPalette, MenuEditPalette});
    advanced->addAction(Rhodeseditor1);
    toolsMenu->addSeparator();
    toolsMenu->addActions({MenuPatternSettings, Options1, ExportLegend1});

    // The installed languages, read again each time the menu opens.
    QMenu* languages = addMenu(nullptr, TR_NOOP("Languages"));
    connect(languages, &QMenu::aboutToShow, this, [this, languages] {
        languages->clear();
        for (const TLanguageEntry& entry : ReadLanguages(*ws_.Stitch, ws_.g)) {
            QAction* a = languages->addAction(entry.caption);
            a->setToolTip(entry.fileName);
            a->setCheckable(true);
            a->setChecked(entry.fileName.compare(ws_.Stitch->DefaultLanguage, Qt::CaseInsensitive) == 0);
            connect(a, &QAction::triggered, this, [this, file = entry.fileName] { selectLanguageAndTranslate(file); });
        }
    });

    QMenu* help = addMenu(nullptr, TR_NOOP("Help"));
    help->addActions({MenuIndex, MenuHomepage, MenuAbout});
    help->addSeparator();
    help->addAction(MenuCheckForUpdates);
}

QToolButton* TFMain::addDropDown(QToolBar* bar, const char* hint, TIcon icon)
{
    auto* b = new QToolButton(bar);
    b->setIcon(toolIcon(icon));
    b->setPopupMode(QToolButton::InstantPopup);
    b->setProperty("hint", QByteArray(hint));
    bar->addWidget(b);
    return b;
}

void TFMain::buildToolBars()
{
    auto bar = [this](const char* name) {
        QToolBar* b = addToolBar(QString());
        b->setObjectName(QString::fromLatin1(name));
        b->setMovable(false);
        b->setIconSize(QSize(32, 32));
        toolBars_.push_back(b);
        return b;
    };
    // Row 1: files, editing, view and settings.
    QToolBar* top = bar("commands");
    top->addActions({MenuNew, MenuPicture, MenuTemplate, MenuSave, MenuSaveAs, MenuPrint});
    top->addSeparator();
    top->addActions({Undo1, Redo1});
    top->addSeparator();
    top->addActions({MenuCut, MenuCopy, MenuPaste, MenuMerge});
    top->addSeparator();
    ButtonView = new QToolButton(top);
    ButtonView->setPopupMode(QToolButton::MenuButtonPopup);
    auto* viewMenu = new QMenu(ButtonView);
    for (QAction* a : viewChoices_)
        viewMenu->addAction(a);
    ButtonView->setMenu(viewMenu);
    connect(ButtonView, &QToolButton::clicked, this, [this] { setVisibility(false, false); });
    top->addWidget(ButtonView);
    top->addAction(MenuRealPreview);
    top->addAction(ButtonZoomDec);
    ButtonZoom = new QToolButton(top);
    ButtonZoom->setPopupMode(QToolButton::InstantPopup);
    ButtonZoom->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonZoom->setMinimumWidth(64);
    zoomMenu_ = new QMenu(ButtonZoom);
    auto* zoomSteps = new QActionGroup(zoomMenu_);
    for (int z : TChartView::zoomSteps()) {
        QAction* a = zoomMenu_->addAction(TChartView::zoomText(z), view_, [this, z] { view_->setZoom(z); });
        a->setCheckable(true);
        a->setData(z);
        zoomSteps->addAction(a);
    }
    ButtonZoom->setMenu(zoomMenu_);
    top->addWidget(ButtonZoom);
    top->addAction(ButtonZoomInc);
    // The ghost picture: on and off, and how strongly it shows.
    ButtonShadow = new QToolButton(top);
    ButtonShadow->setIcon(toolIcon(TIcon::Shadow));
    ButtonShadow->setCheckable(true);
    ButtonShadow->setPopupMode(QToolButton::MenuButtonPopup);
    auto* PopupShadow = new QMenu(ButtonShadow);
    for (int percent = 0; percent <= 100; percent += 10)
        PopupShadow->addAction(QString::number(percent) + QLatin1Char('%'), this, [this, percent] {
            if (percent == 0) {
                view_->setShowGhostLayer(false);
                ButtonShadow->setChecked(false);
                return;
            }
            ws_.g.GhostMode = smGhost;
            ws_.g.ShadowPercent = percent * 255 / 100;
            view_->setShowGhostLayer(true);
            ButtonShadow->setChecked(true);
        });
    ButtonShadow->setMenu(PopupShadow);
    connect(ButtonShadow, &QToolButton::clicked, this, [this] {
        if (ws_.g.GhostMode == smGhost)
            view_->setShowGhostLayer(!view_->showGhostLayer());
        ButtonShadow->setChecked(view_->showGhostLayer());
    });
    top->addWidget(ButtonShadow);
    auto showZoom = [this, zoomSteps](int z) {
        ButtonZoom->setText(TChartView::zoomText(z));
        ButtonZoomDec->setEnabled(z > TChartView::zoomSteps().front());
        ButtonZoomInc->setEnabled(z < TChartView::zoomSteps().back());
        for (QAction* a : zoomSteps->actions())
            a->setChecked(a->data().toInt() == z);
    };
    connect(view_, &TChartView::zoomChanged, this, showZoom);
    showZoom(view_->zoom());
    top->addSeparator();
    top->addActions({MenuPatternSettings, Options1, MenuIndex});

    addToolBarBreak();
    // Row 2: the drawing tools and what works on the floating picture.
    QToolBar* tools = bar("tools");
    for (TMode m : {modSelection, modCursor, modDraw, modQDraw})
        tools->addAction(modeButtons_[m]);
    DropDownPenSize = addDropDown(tools, TR_NOOP("Size of pen in pixels"), TIcon::Pen1);
    PopupPenSize = new QMenu(DropDownPenSize);
    for (QAction* a : penSizes_)
        PopupPenSize->addAction(a);
    for (TMode m : {modErase, modPipette, modFill, modReplaceColor})
        tools->addAction(modeButtons_[m]);
    tools->addAction(ButtonHighlight);
    tools->addSeparator();
    for (TMode m : {modLine, modRectangle, modCircle})
        tools->addAction(modeButtons_[m]);
    DropDownFillFactor = addDropDown(tools, TR_NOOP("Filled rectangle"), TIcon::EmptyShape);
    PopupRectangle = new QMenu(DropDownFillFactor);
    PopupRectangle->addActions({MenuRectangle, MenuFilledRectangle});
    PopupCircle = new QMenu(DropDownFillFactor);
    PopupCircle->addActions({MenuCircle, MenuFilledCircle});
    PopupOutlineBorder = new QMenu(DropDownFillFactor);
    PopupOutlineBorder->addActions({MenuCornerRound, MenuCornerSharp});
    for (TMode m : {modInlineBorder, modOutlineBorder})
        tools->addAction(modeButtons_[m]);
    tools->addSeparator();
    for (TMode m : {modBackStitch, modOutline, modFrenchKnot, modRhode})
        tools->addAction(modeButtons_[m]);
    tools->addAction(ButtonBackStitch);
    tools->addActions({ButtonInsert, ButtonText});
    tools->addSeparator();
    tools->addActions({ButtonRotateLeft, ButtonRotateRight, ButtonMirrorHorz, ButtonMirrorVert});
}

void TFMain::buildStatusBar()
{
    statusPosition_ = new QLabel(this);
    statusSymbols_ = new QLabel(this);
    statusPalette_ = new QLabel(this);
    statusUsed_ = new QLabel(this);
    const std::pair<QLabel*, int> panels[]
        = {{statusPosition_, 100}, {statusSymbols_, 260}, {statusPalette_, 200}, {statusUsed_, 190}};
    for (const auto& [label, width] : panels) {
        label->setMinimumWidth(width);
        statusBar()->addWidget(label);
    }
}

void TFMain::wireModel()
{
    connect(tools_.get(), &TToolController::statusPosition, statusPosition_, &QLabel::setText);
    connect(tools_.get(), &TToolController::modeChanged, this, [this](TMode old, TMode now) {
        view_->setToolCursor(toolCursor(TToolController::cursorFor(now)));
        if (old == modHighlight || now == modHighlight)
            view_->setHighlight(now == modHighlight);
        UpdateGUI();
    });
    connect(ws_.Actions.get(), &TActions::buttonsChanged, this, [this](bool u, bool r) {
        Undo1->setEnabled(u);
        Redo1->setEnabled(r);
    });
    connect(colourPanel_, &TColourPanel::usedColorsChanged, this, [this](int used) {
        statusUsed_->setText(tessaro::tr("Used Colors") + QLatin1String(": ") + QString::number(used));
        statusSymbols_->setText(tessaro::tr("Symbols") + QLatin1String(": ") + ws_.Stitch->chars->CharsName());
        statusPalette_->setText(tessaro::tr("Palette") + QLatin1String(": ") + ws_.Stitch->colorsname());
    });
    connect(&ws_, &TWorkspace::resetGUIRequested, this, &TFMain::ResetGUI);
    connect(&ws_.Pattern, &TPattern::patternReplaced, this, [this] {
        refreshCaption();
        UpdateGUI();
    });
    connect(&ws_, &TWorkspace::stitchReplaced, this, [this] {
        TStitch* st = ws_.Stitch.get();
        connect(st, &TStitch::fileSavedChanged, this, [this](bool saved) { MenuSave->setEnabled(!saved); });
        connect(st, &TStitch::fileNameChanged, this, &TFMain::refreshCaption);
        // Told once the state settles: a re-initialisation sets the colour
        // before the symbol set exists.
        connect(st, &TStitch::drawColorChanged, colourPanel_, &TColourPanel::refresh);
        // Highlighting follows the draw colour.
        connect(st, &TStitch::drawColorChanged, this, [this] {
            if (tools_->mode() == modHighlight)
                view_->setHighlight(true);
        });
    });
    connect(&ws_, &TWorkspace::recentFilesChanged, this, &TFMain::refreshRecentFiles);
    connect(&ws_.Pattern, &TPattern::ghostChanged, this,
            [this] { setghostloaded(!ws_.Pattern.GhostBitmap().isNull()); });
    emit ws_.stitchReplaced(); // connect to the state that already exists
    connect(&ws_.Selection, &TSelection::floatingChanged, this, &TFMain::UpdateGUI);
    connect(&ws_.Selection, &TSelection::clipboardChanged, this, &TFMain::UpdateGUI);
}

void TFMain::retranslate()
{
    for (const TCaption& c : captions_) {
        const QString text = tessaro::tr(c.text);
        c.action->setText(text);
        c.action->setToolTip(c.hint ? tessaro::tr(c.hint) : QString(text).remove(QLatin1String(" ...")));
    }
    for (size_t i = 0; i < menus_.size(); ++i)
        menus_[i]->setTitle(tessaro::tr(menuTitles_[i]));
    for (QToolBar* b : toolBars_)
        b->setWindowTitle(tessaro::tr("Tools"));
    for (QToolButton* b : {DropDownPenSize, DropDownFillFactor})
        b->setToolTip(tessaro::tr(b->property("hint").toByteArray().constData()));
    ButtonView->setToolTip(tessaro::tr("Grid and symbols"));
    ButtonZoom->setToolTip(tessaro::tr("Zoom"));
    ButtonShadow->setToolTip(tessaro::tr("Shadow"));
    colourPanel_->retranslate();
    colourPanel_->UpdateColorPanels();
    // Longer captions of another language widen the colour panel (within
    // its limits) rather than being cut off.
    const QList<int> sizes = Splitter1->sizes();
    const int needed = std::min(colourPanel_->sizeHint().width(), colourPanel_->maximumWidth());
    if (sizes.size() == 2 && sizes[0] < needed)
        Splitter1->setSizes({needed, std::max(0, sizes[0] + sizes[1] - needed)});
    refreshFillFactor();
    ChangeProjectToMerivan();
}

void TFMain::ChangeProjectToMerivan()
{
    refreshCaption();
    modeButtons_[modDraw]->setToolTip(tessaro::tr("Draw Pixel"));
    // This product draws cells only: the cross-stitch commands stay hidden
    // (charts that hold such stitches still show and keep them).
    for (QAction* a :
         {MenuRealPreview, Rhodeseditor1, modeButtons_[modRhode], modeButtons_[modQDraw], modeButtons_[modFrenchKnot],
          modeButtons_[modBackStitch], modeButtons_[modOutline], ButtonBackStitch})
        a->setVisible(false);
}

void TFMain::selectLanguageAndTranslate(const QString& fileName)
{
    guarded([&] { selectLanguage(*ws_.Stitch, ws_.store, ws_.g, fileName); });
    retranslate();
    refreshRecentFiles();
    colourPanel_->refresh();
    UpdateGUI();
}

// ================================================================== state

void TFMain::ResetGUI()
{
    colourPanel_->resetGUI();
    if (tools_->mode() != modDraw)
        tools_->SetMode(modDraw);
    for (QAction* a :
         {MenuSave, MenuSaveAs, MenuPrint, MenuCut, MenuCopy, MenuPaste, MenuMerge, MenuWizzard, Undo1, Redo1,
          ButtonRotateLeft, ButtonRotateRight, ButtonMirrorHorz, ButtonMirrorVert, MenuPatternSettings})
        a->setEnabled(false);
    for (const auto& [mode, button] : modeButtons_)
        button->setEnabled(false);
    for (QAction* a : viewChoices_)
        a->setEnabled(false);
    ButtonView->setEnabled(false);
    ButtonZoom->setEnabled(false);
    ButtonZoomDec->setEnabled(false);
    ButtonZoomInc->setEnabled(false);
    colourPanel_->setListEnabled(false);
    view_->setEnabled(false);
    setVisibility(true, false); // symbols hidden, grid shown
}

void TFMain::UpdateGUI()
{
    const TMode mode = tools_->mode();
    for (QAction* a : {MenuSaveAs, MenuPatternSettings})
        a->setEnabled(true);
    MenuSave->setEnabled(!ws_.Stitch->fileSaved());
    MenuPaste->setEnabled(ws_.Selection.canPaste());
    for (const auto& [m, button] : modeButtons_) {
        button->setChecked(m == mode);
        button->setEnabled(true);
    }
    const bool selecting = mode == modSelection;
    const bool floating = selecting && ws_.Selection.isFloating();
    MenuCut->setEnabled(selecting);
    MenuCopy->setEnabled(selecting);
    for (QAction* a : {MenuMerge, ButtonRotateLeft, ButtonRotateRight, ButtonMirrorHorz, ButtonMirrorVert})
        a->setEnabled(floating);
    MenuWizzard->setEnabled(ws_.g.openedPicture);
    // Quarter stitches need square cells.
    modeButtons_[modQDraw]->setEnabled(ws_.g.appMode == amStitches);
    for (QAction* a : viewChoices_)
        a->setEnabled(true);
    ButtonView->setEnabled(true);
    ButtonZoom->setEnabled(true);
    // The zoom buttons stop at the first and last zoom step.
    ButtonZoomDec->setEnabled(view_->zoom() > TChartView::zoomSteps().front());
    ButtonZoomInc->setEnabled(view_->zoom() < TChartView::zoomSteps().back());
    ButtonInsert->setEnabled(true);
    colourPanel_->setListEnabled(true);
    view_->setEnabled(true);
    Undo1->setEnabled(ws_.Actions->canUndo());
    Redo1->setEnabled(ws_.Actions->canRedo());
    for (const TCaption& c : captions_)
        if (c.action->property("later").toBool())
            c.action->setEnabled(false);
    refreshPenSize();
    refreshFillFactor();
    const TViewState& s = view_->renderer().state();
    setVisibility(s.gridVisible, s.symbolsVisible);
}

void TFMain::setVisibility(bool grid, bool symbols)
{
    view_->setGridVisible(grid);
    view_->setSymbolsVisible(symbols);
    static const TIcon icons[] = {TIcon::ViewNone, TIcon::ViewSymbols, TIcon::ViewGrid, TIcon::ViewGridAndSymbols};
    ButtonView->setIcon(toolIcon(icons[(grid ? 2 : 0) + (symbols ? 1 : 0)]));
}

void TFMain::setghostloaded(bool v)
{
    ButtonShadow->setEnabled(v);
    ButtonShadow->setChecked(v && view_->showGhostLayer());
}

void TFMain::refreshPenSize()
{
    const int image = tools_->penSizeImage();
    DropDownPenSize->setEnabled(image >= 0);
    DropDownPenSize->setMenu(tools_->penSizeDropDown() ? PopupPenSize : nullptr);
    static const TIcon icons[] = {TIcon::Pen1, TIcon::Pen2, TIcon::Pen3, TIcon::Pen4};
    DropDownPenSize->setIcon(toolIcon(icons[std::clamp(image - 57, 0, 3)]));
}

void TFMain::refreshFillFactor()
{
    QMenu* menu = nullptr;
    switch (tools_->fillFactorMenu()) {
    case TFillFactorMenu::rectangle:
        menu = PopupRectangle;
        break;
    case TFillFactorMenu::circle:
        menu = PopupCircle;
        break;
    case TFillFactorMenu::outlineBorder:
        menu = PopupOutlineBorder;
        break;
    case TFillFactorMenu::none:
        break;
    }
    DropDownFillFactor->setMenu(menu);
    DropDownFillFactor->setEnabled(menu != nullptr);
    const int entry = tools_->fillFactorEntry();
    DropDownFillFactor->setIcon(menu && entry >= 0 ? menu->actions().at(entry)->icon() : toolIcon(TIcon::EmptyShape));
    DropDownFillFactor->setToolTip(menu ? tools_->fillFactorHint() : QString());
}

void TFMain::refreshCaption()
{
    setWindowTitle(mainCaption(ws_.g.ProjectName, ws_.Stitch->filename(), ws_.Stitch->Title));
}

void TFMain::refreshRecentFiles()
{
    MenuReopen->clear();
    for (int i = 0; i < ws_.g.MRUList.size(); ++i) {
        const QString file = ws_.g.MRUList[i];
        QAction* a = MenuReopen->addAction(QString::number(i + 1) + QLatin1String(" - ") + file);
        a->setToolTip(file);
        connect(a, &QAction::triggered, this, [this, file] { guarded([this, file] { MenuMRUClick(ws_, file); }); });
    }
    MenuReopen->setEnabled(!ws_.g.MRUList.isEmpty());
}

// ================================================================== handlers

void TFMain::newChart()
{
    bool mayDiscard = false;
    guarded([&] { mayDiscard = ws_.Check(); });
    if (!mayDiscard)
        return;
    if (!newImage_)
        newImage_ = new TFNewImage(ws_, this);
    newImage_->fill();
    if (newImage_->exec() != QDialog::Accepted)
        return;
    const TNewImageChoice choice = newImage_->choice();
    guarded([&] { ws_.createNewPattern(choice); });
}

void TFMain::convertPicture()
{
    std::optional<TChosenPicture> chosen;
    guarded([&] { chosen = choosePictureToConvert(ws_); });
    if (!chosen)
        return;
    TFWizzard wizard(*ws_.Stitch, chosen->picture, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int withoutSymbol = 0;
    guarded([&] {
        withoutSymbol = createPatternFromConversion(ws_, wizard.conversion(), wizard.gridTenths(),
                                                    wizard.symbolSetName(), chosen->fileName);
    });
    QApplication::restoreOverrideCursor();
    if (withoutSymbol > 0)
        QMessageBox::warning(this, tessaro::tr("Warning"), ws_.Stitch->chars->noMoreColorsMessage());
}

void TFMain::patternSettings()
{
    if (!templateSettings_)
        templateSettings_ = new TFTemplateSettings(ws_, this);
    templateSettings_->fill();
    if (templateSettings_->exec() == QDialog::Accepted)
        guarded([this] { applyPatternSettings(ws_, templateSettings_->choice()); });
}

void TFMain::insertClick()
{
    if (!insert_)
        insert_ = new TFInsert(this);
    if (insert_->exec() != QDialog::Accepted)
        return;
    tools_->beginInsert(insert_->insertType(), insert_->amount());
}

void TFMain::paste()
{
    if (!ws_.Selection.canPaste())
        return;
    // Pasting selects the selection tool; its frame takes the picture.
    tools_->setGeometry(view_->geometry());
    if (tools_->mode() != modSelection)
        tools_->SetMode(modSelection);
    ws_.Selection.paste(view_->geometry());
    UpdateGUI();
}

void TFMain::openHelp()
{
    const QString index = QDir(ws_.Stitch->HelpFile).filePath(QStringLiteral("index.html"));
    if (ws_.Stitch->HelpFile.isEmpty() || !QFileInfo::exists(index)) {
        QMessageBox::information(this, tessaro::tr("Warning"), tessaro::tr("The help file was not found."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(index)))
        QMessageBox::information(this, tessaro::tr("Warning"),
                                 tessaro::tr("No web browser could be started to show the help. The help is here:")
                                     + QLatin1Char('\n') + index);
}

// ================================================================== events

bool TFMain::eventFilter(QObject* watched, QEvent* e)
{
    // The window sees Esc and Enter before its controls: Esc ends a chain or
    // drops a floating picture, Enter merges it, wherever the focus is.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        const Qt::Key key = Qt::Key(static_cast<QKeyEvent*>(e)->key());
        if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && tools_->keyPress(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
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
        styleApplied_ = true;
        if (!applyVisualStyle(ws_.Stitch->Style))
            applyVisualStyle(QStringLiteral("Windows"));
    }
}

void TFMain::closeEvent(QCloseEvent* e)
{
    guarded([this] { ws_.Stitch->WriteGeneralSettings(ws_.store, ws_.g); });
    bool mayClose = false;
    guarded([&] { mayClose = ws_.Check(); });
    mayClose ? e->accept() : e->ignore();
}

} // namespace tessaro
