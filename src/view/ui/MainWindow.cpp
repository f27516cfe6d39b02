/*
 * Builds the main window around one workspace and keeps it in step with that workspace: menus,
 * tool bar and the colour dock are built from tables of untranslated texts, and workspace, pattern
 * and tool-controller signals refresh the captions, the colour list, the status labels and the
 * enabled state of actions. Commands that can raise ETessaroError run through guarded, which shows
 * the message in a warning box instead of letting it escape. Switching the language clears the
 * menu bar and fills the menus, the tool bar and the dock captions again, then restores the undo,
 * redo and tool-button state that the new actions do not yet have.
 */
#include "MainWindow.h"

#include "ChartView.h"
#include "core/ui/NewImageDialog.h"
#include "core/ui/TemplateSettingsDialog.h"
#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/Workspace.h"
#include "edit/Actions.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "files/FileCommands.h"
#include "files/Languages.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

namespace tessaro {

template <typename F>
void TFMain::guarded(F&& f)
{
    // Only ETessaroError is caught; any other exception passes through to the caller.
    try {
        f();
    } catch (const ETessaroError& e) {
        QMessageBox::warning(this, tessaro::tr("Warning"), e.message());
    }
}

TFMain::TFMain(TWorkspace& ws, QWidget* parent)
    : QMainWindow(parent)
    , ws_(ws)
    , tools_(std::make_unique<TToolController>(ws))
{
    // The view must exist before the menus and tool bar are built, because their actions connect
    // to view_ and read its zoom.
    view_ = new TChartView(ws, *tools_, this);
    setCentralWidget(view_);
    buildColourPanel();
    buildMenus();
    buildToolBar();

    // The status labels have to exist before refreshColourList runs further down, since it writes
    // three of them.
    statusPosition_ = new QLabel(this);
    statusSymbols_ = new QLabel(this);
    statusPalette_ = new QLabel(this);
    statusUsed_ = new QLabel(this);
    // Panel widths as the status bar always had them.
    const std::pair<QLabel*, int> panels[] = {{statusPosition_, 100}, {statusSymbols_, 260}, {statusPalette_, 200},
                                              {statusUsed_, 190}};
    // Labels are added left to right in array order, each with its minimum width.
    for (const auto& [label, width] : panels) {
        label->setMinimumWidth(width);
        statusBar()->addWidget(label);
    }
    connect(tools_.get(), &TToolController::statusPosition, statusPosition_, &QLabel::setText);

    // buttonsChanged carries whether an undo and a redo are available.
    connect(ws.Actions.get(), &TActions::buttonsChanged, this, [this](bool u, bool r) {
        undoAction_->setEnabled(u);
        redoAction_->setEnabled(r);
    });
    connect(&ws.Pattern, &TPattern::colorsChanged, this, &TFMain::refreshColourList);
    connect(&ws.Pattern, &TPattern::patternReplaced, this, [this] {
        refreshColourList();
        refreshCaption();
        UpdateGUI();
    });
    // Each time the application state is replaced, the new TStitch's saved flag and file name are
    // wired to the Save action and the caption.
    connect(&ws, &TWorkspace::stitchReplaced, this, [this] {
        TStitch* st = ws_.Stitch.get();
        connect(st, &TStitch::fileSavedChanged, this, [this](bool saved) { saveAction_->setEnabled(!saved); });
        connect(st, &TStitch::fileNameChanged, this, &TFMain::refreshCaption);
    });
    connect(&ws, &TWorkspace::recentFilesChanged, this, &TFMain::refreshRecentFiles);
    emit ws.stitchReplaced(); // connect to the state that already exists
    refreshColourList();
    refreshCaption();
    refreshRecentFiles();
    view_->chartReplaced();
    // Set after the tool bar exists, so the modeChanged handler checks the Draw button and sets
    // the viewport cursor.
    tools_->SetMode(modDraw);
    UpdateGUI();
    resize(1000, 650);
}

TFMain::~TFMain() = default;

void TFMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tessaro::tr("File"));
    file->addAction(tessaro::tr("New empty Template ..."), QKeySequence(Qt::CTRL | Qt::Key_N), this, &TFMain::newChart);
    file->addAction(tessaro::tr("Open Template ..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                    [this] { guarded([this] { MenuTemplateClick(ws_); }); });
    saveAction_ = file->addAction(tessaro::tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                                  [this] { guarded([this] { MenuSaveClick(ws_); }); });
    file->addAction(tessaro::tr("Save as ..."), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), this,
                    [this] { guarded([this] { MenuSaveAsClick(ws_); }); });
    // Left empty here; refreshRecentFiles fills it.
    recentMenu_ = file->addMenu(tessaro::tr("Reopen ..."));
    file->addSeparator();
    // Closing goes through closeEvent, which can refuse.
    file->addAction(tessaro::tr("Exit"), QKeySequence(Qt::ALT | Qt::Key_X), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tessaro::tr("Edit"));
    undoAction_ = edit->addAction(tessaro::tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), this, [this] { ws_.Actions->Undo(); });
    redoAction_ = edit->addAction(tessaro::tr("Redo"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), this,
                                  [this] { ws_.Actions->Redo(); });
    // Both stay disabled until buttonsChanged reports otherwise.
    undoAction_->setEnabled(false);
    redoAction_->setEnabled(false);
    edit->addSeparator();
    edit->addAction(tessaro::tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                    [this] { guarded([this] { ws_.Selection.cut(); }); });
    edit->addAction(tessaro::tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this, [this] { ws_.Selection.copy(); });
    edit->addAction(tessaro::tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this, [this] {
        // The selection tool is switched on first so that it handles what is pasted; paste
        // receives the view geometry of the moment.
        tools_->SetMode(modSelection);
        ws_.Selection.paste(view_->geometry());
    });
    edit->addAction(tessaro::tr("Merge"), QKeySequence(Qt::CTRL | Qt::Key_M), this,
                    [this] { guarded([this] { ws_.Selection.merge(); }); });

    QMenu* viewMenu = menuBar()->addMenu(tessaro::tr("View"));
    QMenu* gridAndSymbols = viewMenu->addMenu(tessaro::tr("Grid and symbols"));
    // The four on/off combinations of grid and symbols; TR_NOOP only marks the texts, and tr
    // translates them when the actions are made.
    const struct {
        const char* text;
        bool grid, symbols;
    } choices[] = {{TR_NOOP("None"), false, false},
                   {TR_NOOP("Grid"), true, false},
                   {TR_NOOP("Symbols"), false, true},
                   {TR_NOOP("Grid and symbols"), true, true}};
    // Each lambda captures its choice by value, because the array is local to this function.
    for (const auto& c : choices)
        gridAndSymbols->addAction(tessaro::tr(c.text), this, [this, c] {
            view_->setGridVisible(c.grid);
            view_->setSymbolsVisible(c.symbols);
        });
    viewMenu->addAction(tessaro::tr("Zoom in"), QKeySequence::ZoomIn, view_, &TChartView::zoomIn);
    viewMenu->addAction(tessaro::tr("Zoom out"), QKeySequence::ZoomOut, view_, &TChartView::zoomOut);

    QMenu* toolsMenu = menuBar()->addMenu(tessaro::tr("Tools"));
    toolsMenu->addAction(tessaro::tr("Pattern settings ..."), this, [this] {
        // The dialog is made on first use and kept; fill loads the current values into it before
        // every showing.
        if (!templateSettings_)
            templateSettings_ = new TFTemplateSettings(ws_, this);
        templateSettings_->fill();
        if (templateSettings_->exec() == QDialog::Accepted)
            guarded([this] { applyPatternSettings(ws_, templateSettings_->choice()); });
    });

    // The installed languages, read again each time the menu opens.
    QMenu* languages = menuBar()->addMenu(tessaro::tr("Languages"));
    QMenu* help = menuBar()->addMenu(tessaro::tr("Help"));
    help->addAction(tessaro::tr("About ..."), this, [this] {
        QMessageBox::about(this, tessaro::tr("Info"),
                           QStringLiteral("<b>Tessaro</b><br>")
                               + tessaro::tr("Charts for diamond painting and counted cross-stitch.")
                               + QStringLiteral("<br><br>v") + QApplication::applicationVersion());
    });
    // The language entries are read again on each opening, and the one matching DefaultLanguage
    // (case ignored) is checked.
    connect(languages, &QMenu::aboutToShow, this, [this, languages] {
        languages->clear();
        for (const TLanguageEntry& entry : ReadLanguages(*ws_.Stitch, ws_.g)) {
            QAction* a = languages->addAction(entry.caption);
            a->setToolTip(entry.fileName);
            a->setCheckable(true);
            a->setChecked(entry.fileName.compare(ws_.Stitch->DefaultLanguage, Qt::CaseInsensitive) == 0);
            // The file name is copied into the lambda, since entry is gone once the loop ends.
            connect(a, &QAction::triggered, this, [this, file = entry.fileName] { selectLanguageAndTranslate(file); });
        }
    });
}

void TFMain::selectLanguageAndTranslate(const QString& fileName)
{
    // The rebuild below runs whether or not selectLanguage raised.
    guarded([&] { selectLanguage(*ws_.Stitch, ws_.store, ws_.g, fileName); });
    // Every caption is made from its English text again.
    menuBar()->clear();
    // The old group is deleted before buildToolBar makes a new one, so that group does not stay
    // attached to the window.
    delete modes_;
    modes_ = nullptr;
    buildMenus();
    buildToolBar();
    retranslatePanel();
    refreshRecentFiles();
    refreshColourList();
    UpdateGUI();
    // Read directly, since buttonsChanged does not fire just because the actions were made again.
    undoAction_->setEnabled(ws_.Actions->canUndo());
    redoAction_->setEnabled(ws_.Actions->canRedo());
    // The new tool buttons start unchecked; this checks the one of the current mode.
    for (QAction* a : modes_->actions())
        a->setChecked(a->data().toInt() == int(tools_->mode()));
}

void TFMain::buildToolBar()
{
    // Built again for another language: the same bar, filled anew.
    if (!toolBar_) {
        toolBar_ = addToolBar(QString());
        toolBar_->setObjectName(QStringLiteral("tools"));
    }
    QToolBar* bar = toolBar_;
    bar->clear();
    bar->setWindowTitle(tessaro::tr("Tools"));
    // A QActionGroup is exclusive by default, so checking one tool button unchecks the others.
    modes_ = new QActionGroup(this);
    const struct {
        TMode mode;
        const char* text;
    } tools[] = {{modSelection, TR_NOOP("Selection tool")},
                 {modCursor, TR_NOOP("Cursor")},
                 {modDraw, TR_NOOP("Draw")},
                 {modErase, TR_NOOP("Eraser")},
                 {modPipette, TR_NOOP("Pipette")},
                 {modFill, TR_NOOP("Fill")},
                 {modReplaceColor, TR_NOOP("Change color")},
                 {modLine, TR_NOOP("Line")},
                 {modRectangle, TR_NOOP("Rectangle")},
                 {modCircle, TR_NOOP("Circle")},
                 {modInlineBorder, TR_NOOP("Inline border")},
                 {modOutlineBorder, TR_NOOP("Outline border")}};
    for (const auto& t : tools) {
        QAction* a = bar->addAction(tessaro::tr(t.text));
        a->setCheckable(true);
        // The mode is stored in the action so that handlers can find the button of a mode by
        // comparing data.
        a->setData(int(t.mode));
        modes_->addAction(a);
        connect(a, &QAction::triggered, this, [this, m = t.mode] { tools_->SetMode(m); });
    }
    connect(tools_.get(), &TToolController::modeChanged, this, [this](TMode, TMode now) {
        for (QAction* a : modes_->actions())
            a->setChecked(a->data().toInt() == int(now));
        // The viewport cursor follows the value cursorFor gives for the new mode: one value gives
        // the open hand, any other the cross.
        view_->viewport()->setCursor(TToolController::cursorFor(now) == 3 ? Qt::OpenHandCursor : Qt::CrossCursor);
    });
    bar->addSeparator();
    bar->addAction(tessaro::tr("Zoom out"), view_, &TChartView::zoomOut);
    // The percentage, with the zoom steps as its drop-down.
    zoomLabel_ = bar->addAction(TChartView::zoomText(view_->zoom()));
    auto* zoomMenu = new QMenu(bar);
    // Exclusive group, so exactly the current step shows a check.
    auto* zoomSteps = new QActionGroup(zoomMenu);
    for (int z : TChartView::zoomSteps()) {
        QAction* a = zoomMenu->addAction(TChartView::zoomText(z), view_, [this, z] { view_->setZoom(z); });
        a->setCheckable(true);
        a->setChecked(z == view_->zoom());
        a->setData(z);
        zoomSteps->addAction(a);
    }
    zoomLabel_->setMenu(zoomMenu);
    // Clicking the percentage pops its menu just below its button; nothing happens if the bar has
    // no widget for it.
    connect(zoomLabel_, &QAction::triggered, this, [this, bar] {
        if (QWidget* button = bar->widgetForAction(zoomLabel_))
            zoomLabel_->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    bar->addAction(tessaro::tr("Zoom in"), view_, &TChartView::zoomIn);
    // zoomMenu is the context, so this connection ends when that menu is destroyed.
    connect(view_, &TChartView::zoomChanged, zoomMenu, [this, zoomSteps](int z) {
        zoomLabel_->setText(TChartView::zoomText(z));
        for (QAction* a : zoomSteps->actions())
            a->setChecked(a->data().toInt() == z);
    });
}

void TFMain::buildColourPanel()
{
    auto* dock = new QDockWidget(tessaro::tr("Colors"), this);
    dock->setObjectName(QStringLiteral("colours"));
    // The dock cannot be closed, moved or floated.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* panel = new QWidget(dock);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* sort = new QComboBox(panel);
    // Four empty items whose texts retranslatePanel sets; the item index is cast to TSortMethod
    // below, so the order must match that enum.
    for (int i = 0; i < 4; ++i)
        sort->addItem(QString());
    auto* all = new QRadioButton(panel);
    auto* used = new QRadioButton(panel);
    // Stored before retranslatePanel, which writes through these members.
    sort_ = sort;
    allColors_ = all;
    usedColors_ = used;
    colourDock_ = dock;
    retranslatePanel();
    // Set before the toggled connection below, so the initial state does not rebuild the symbols;
    // the two buttons share a parent and so exclude each other.
    all->setChecked(ws_.Pattern.showAllColors);
    used->setChecked(!ws_.Pattern.showAllColors);
    colours_ = new QListWidget(panel);
    colours_->setIconSize(QSize(24, 24));
    colours_->setMinimumWidth(154);
    layout->addWidget(sort);
    layout->addWidget(all);
    layout->addWidget(used);
    layout->addWidget(colours_, 1);
    dock->setWidget(panel);
    connect(sort, &QComboBox::currentIndexChanged, this, [this](int index) {
        ws_.Pattern.arrColorsSortMethod = TSortMethod(index);
        arrColorsSort(*ws_.Stitch, ws_.Pattern);
    });
    // Only the "all" button is connected; its toggle covers both choices.
    connect(all, &QRadioButton::toggled, this, [this](bool showAll) {
        ws_.Pattern.showAllColors = showAll;
        CreateColorSymbols(*ws_.Stitch, ws_.Pattern);
    });
    // A new or opened chart starts sorted by palette.
    connect(&ws_, &TWorkspace::resetGUIRequested, sort, [sort] {
        // Blocked so that the reset does not re-sort through the currentIndexChanged handler.
        const QSignalBlocker block(sort);
        sort->setCurrentIndex(0);
    });
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Row -1 (list cleared) and rows past arrColorSymbol are ignored.
    connect(colours_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && size_t(row) < ws_.Pattern.arrColorSymbol.size())
            ws_.Stitch->SetDrawColor(ws_.Pattern.arrColorSymbol[size_t(row)].Color);
    });
}

void TFMain::retranslatePanel()
{
    // Same order as the combo items and TSortMethod.
    static const char* const sorts[] = {TR_NOOP("by palette"), TR_NOOP("by name"), TR_NOOP("by number"),
                                        TR_NOOP("by usage")};
    for (int i = 0; i < 4; ++i)
        sort_->setItemText(i, tessaro::tr(sorts[i]));
    allColors_->setText(tessaro::tr("All colors"));
    usedColors_->setText(tessaro::tr("Only used colors"));
    colourDock_->setWindowTitle(tessaro::tr("Colors"));
}

void TFMain::refreshColourList()
{
    // Blocked so that clearing and setCurrentItem do not call SetDrawColor.
    const QSignalBlocker block(colours_);
    colours_->clear();
    const TStitch& st = *ws_.Stitch;
    for (const TColorSymbols& row : ws_.Pattern.arrColorSymbol) {
        // May be null; such a row gets an empty text and no tooltip.
        const TColorInfo* info = st.Colors.find(row.Color);
        QPixmap swatch(24, 24);
        swatch.fill(QColor(keyRed(row.Color), keyGreen(row.Color), keyBlue(row.Color)));
        // A zero symbol leaves a plain swatch.
        if (row.Symbol) {
            QPainter p(&swatch);
            // The symbol is drawn black or white depending on the value calcTextColor gives for
            // the colour.
            p.setPen(calcTextColor(row.Color) == 2 ? Qt::black : Qt::white);
            QFont f(st.chars->FontSettings().FontName);
            f.setPixelSize(16);
            p.setFont(f);
            p.drawText(swatch.rect(), Qt::AlignCenter, QString(QChar(row.Symbol)));
        }
        const QString text = info ? info->colorID + QLatin1String("  ") + QString::number(info->colorCount) : QString();
        auto* item = new QListWidgetItem(QIcon(swatch), text, colours_);
        if (info)
            item->setToolTip(info->colorName);
        // The row of the current draw colour becomes the selected one.
        if (row.Color == st.drawcolor())
            colours_->setCurrentItem(item);
    }
    statusSymbols_->setText(tessaro::tr("Symbols") + QLatin1String(": ") + st.chars->CharsName());
    statusPalette_->setText(tessaro::tr("Palette") + QLatin1String(": ") + st.colorsname());
    statusUsed_->setText(tessaro::tr("Used Colors") + QLatin1String(": ") + QString::number(st.usedColors()));
}

void TFMain::refreshCaption()
{
    setWindowTitle(mainCaption(ws_.g.ProjectName, ws_.Stitch->filename(), ws_.Stitch->Title));
}

void TFMain::refreshRecentFiles()
{
    recentMenu_->clear();
    // Entries are numbered from 1, e.g. the first file shows as "1 - " followed by its path.
    for (int i = 0; i < ws_.g.MRUList.size(); ++i) {
        const QString file = ws_.g.MRUList[i];
        QAction* a = recentMenu_->addAction(QString::number(i + 1) + QLatin1String(" - ") + file);
        a->setToolTip(file);
        connect(a, &QAction::triggered, this, [this, file] { guarded([this, file] { MenuMRUClick(ws_, file); }); });
    }
    // The Reopen submenu is greyed out while the list is empty.
    recentMenu_->setEnabled(!ws_.g.MRUList.isEmpty());
}

void TFMain::UpdateGUI()
{
    saveAction_->setEnabled(!ws_.Stitch->fileSaved());
}

void TFMain::newChart()
{
    // A false from Check stops before the dialog opens.
    if (!ws_.Check())
        return;
    if (!newImage_)
        newImage_ = new TFNewImage(ws_, this);
    newImage_->fill();
    if (newImage_->exec() != QDialog::Accepted)
        return;
    // Copied out of the dialog before the pattern is created.
    const TNewImageChoice choice = newImage_->choice();
    guarded([&] { ws_.createNewPattern(choice); });
}

void TFMain::keyPressEvent(QKeyEvent* e)
{
    // Esc ends a chain or drops a floating picture; Enter merges it.
    const Qt::Key key = Qt::Key(e->key());
    // Only these three keys are offered to the tools; a key the tools do not take goes on to the
    // base class.
    if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && tools_->keyPress(key))
        return;
    QMainWindow::keyPressEvent(e);
}

void TFMain::closeEvent(QCloseEvent* e)
{
    // Settings are written first, even if closing is then refused.
    guarded([this] { ws_.Stitch->WriteGeneralSettings(ws_.store, ws_.g); });
    bool mayClose = false;
    // If Check raises, mayClose stays false and the window stays open.
    guarded([&] { mayClose = ws_.Check(); });
    mayClose ? e->accept() : e->ignore();
}

} // namespace tessaro
