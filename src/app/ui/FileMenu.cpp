/*
 * Makes the File menu's commands and connects them to the workspace's file functions, most of them
 * run through guarded; the dialogs for a new chart, printing and picture conversion are opened
 * from here. buildMenu lays out the actions made in the constructor and creates the Reopen
 * submenu, so refreshRecentFiles needs buildMenu to have run first. resetGUI turns off the
 * commands that need a chart and updateGUI turns them back on, with Save on only while the chart
 * has changes not yet saved.
 */
#include "FileMenu.h"

#include "convert/ui/ConversionWizard.h"
#include "core/Characters.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "print/ui/PrintOptionsDialog.h"
#include "session/CreatePattern.h"
#include "session/FileCommands.h"
#include "session/OxsCommands.h"
#include "session/PictureCommand.h"
#include "session/Workspace.h"
#include "session/ui/NewImageDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

namespace tessaro {

TFileMenu::TFileMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : TMenuCommands(ws, commands, host)
{
    // file turns a plain lambda into a slot that runs it inside guarded; f is copied into that
    // slot.
    auto file = [this](auto&& f) { return [this, f] { guarded(f); }; };

    MenuNew = addCommand(TR_NOOP("New empty Template ..."), TIcon::NewChart, QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(MenuNew, &QAction::triggered, this, &TFileMenu::newChart);
    MenuPicture = addCommand(TR_NOOP("Convert Picture to Template ..."), TIcon::ConvertPicture,
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(MenuPicture, &QAction::triggered, this, &TFileMenu::convertPicture);
    MenuTemplate = addCommand(TR_NOOP("Open Template ..."), TIcon::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(MenuTemplate, &QAction::triggered, this, file([this] { MenuTemplateClick(ws_); }));
    MenuSave = addCommand(TR_NOOP("Save"), TIcon::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(MenuSave, &QAction::triggered, this, file([this] { MenuSaveClick(ws_); }));
    MenuSaveAs = addCommand(TR_NOOP("Save as ..."), TIcon::SaveAs, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    connect(MenuSaveAs, &QAction::triggered, this, file([this] { MenuSaveAsClick(ws_); }));
    // Other programs' charts come in and go out beside Open and Save: an import is
    // a new chart to be saved, an export leaves the chart's own file alone.
    MenuImportOxs = addCommand(TR_NOOP("Import OXS chart ..."));
    connect(MenuImportOxs, &QAction::triggered, this, file([this] { MenuImportOxsClick(ws_); }));
    MenuExportOxs = addCommand(TR_NOOP("Export as OXS chart ..."));
    connect(MenuExportOxs, &QAction::triggered, this, file([this] { MenuExportOxsClick(ws_); }));
    MenuPrint = addCommand(TR_NOOP("Print ..."), TIcon::Print);
    connect(MenuPrint, &QAction::triggered, this, &TFileMenu::print);
    MenuExit = addCommand(TR_NOOP("Exit"), QKeySequence(Qt::ALT | Qt::Key_X));
    // Exit only asks the main window to close, so whatever the window does on close also runs
    // here.
    connect(MenuExit, &QAction::triggered, &host_.mainWindow(), &QWidget::close);
}

void TFileMenu::buildMenu()
{
    QMenu* file = addMenu(nullptr, TR_NOOP("File"));
    file->addActions({MenuNew, MenuPicture, MenuTemplate, MenuSave, MenuSaveAs});
    file->addSeparator();
    file->addActions({MenuImportOxs, MenuExportOxs});
    file->addSeparator();
    // Reopen is made empty; refreshRecentFiles fills it.
    MenuReopen = addMenu(file, TR_NOOP("Reopen ..."));
    file->addAction(MenuPrint);
    file->addSeparator();
    file->addAction(MenuExit);
}

void TFileMenu::resetGUI()
{
    for (QAction* a : {MenuSave, MenuSaveAs, MenuExportOxs, MenuPrint})
        a->setEnabled(false);
}

void TFileMenu::updateGUI()
{
    MenuSaveAs->setEnabled(true);
    MenuExportOxs->setEnabled(true);
    // fileSaved true means nothing is left to save, so Save goes off.
    MenuSave->setEnabled(!ws_.Stitch->fileSaved());
    MenuPrint->setEnabled(true);
}

void TFileMenu::refreshRecentFiles()
{
    MenuReopen->clear();
    // The submenu is rebuilt from scratch each call; entries are numbered from 1 in list order, so
    // the first file shows as "1 - " and its path, and the path is copied into each slot so it
    // outlives the loop.
    for (int i = 0; i < ws_.g.MRUList.size(); ++i) {
        const QString file = ws_.g.MRUList[i];
        QAction* a = MenuReopen->addAction(QString::number(i + 1) + QLatin1String(" - ") + file);
        a->setToolTip(file);
        connect(a, &QAction::triggered, this, [this, file] { guarded([this, file] { MenuMRUClick(ws_, file); }); });
    }
    // An empty list leaves the submenu disabled.
    MenuReopen->setEnabled(!ws_.g.MRUList.isEmpty());
}

void TFileMenu::newChart()
{
    bool mayDiscard = false;
    // mayDiscard starts false, so a check that does not finish counts as a refusal and the current
    // chart stays.
    guarded([&] { mayDiscard = ws_.Check(); });
    if (!mayDiscard)
        return;
    if (!newImage_)
        newImage_ = new TFNewImage(ws_, &host_.mainWindow());
    // The reused dialog is filled again before every showing, not only when first made.
    newImage_->fill();
    if (newImage_->exec() != QDialog::Accepted)
        return;
    // The choice is read after the dialog closes, and the chart is created from it only on
    // Accepted.
    const TNewImageChoice choice = newImage_->choice();
    guarded([&] { ws_.createNewPattern(choice); });
}

void TFileMenu::print()
{
    // Made once and kept, so its choices stay between openings; made again in a
    // new language.
    if (printOptions_ && printOptions_->windowTitle() != tessaro::tr("Print")) {
        delete printOptions_;
        printOptions_ = nullptr;
    }
    if (!printOptions_)
        printOptions_ = new TFPrintOptions(ws_, &host_.mainWindow());
    guarded([this] { printOptions_->Execute(); });
}

void TFileMenu::convertPicture()
{
    std::optional<TChosenPicture> chosen;
    guarded([&] { chosen = choosePictureToConvert(ws_); });
    // An empty optional means no picture was chosen, and nothing further happens.
    if (!chosen)
        return;
    TFWizzard wizard(*ws_.Stitch, chosen->picture, &host_.mainWindow());
    if (wizard.exec() != QDialog::Accepted)
        return;
    // The wait cursor covers only the creation of the chart, not the wizard before it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int withoutSymbol = 0;
    guarded([&] {
        withoutSymbol = createPatternFromConversion(ws_, wizard.conversion(), wizard.gridTenths(),
                                                    wizard.symbolSetName(), chosen->fileName);
    });
    QApplication::restoreOverrideCursor();
    // createPatternFromConversion returns how many colours got no symbol; any count above zero,
    // e.g. 3, gives one warning box.
    if (withoutSymbol > 0)
        QMessageBox::warning(&host_.mainWindow(), tessaro::tr("Warning"), ws_.Stitch->chars->noMoreColorsMessage());
}

} // namespace tessaro
