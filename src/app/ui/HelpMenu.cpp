/*
 * Makes the Help menu's commands: help pages from the local help folder, the home page in the
 * system browser, the about box and update checks, plus a window-wide F1 key for the help. The
 * about and update dialogs are made on first use and kept with the main window as parent. A
 * single-shot timer, started in the constructor only when the settings ask for it, runs one
 * automatic update check 20 seconds later unless one has already run.
 */
#include "HelpMenu.h"

#include "AboutBox.h"
#include "UpdateDialog.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "session/Workspace.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

namespace tessaro {

namespace {

// The maker's site, opened by Help > "Home page".
const char* const kHomePage = "https://tessaro.app/";

} // namespace

THelpMenu::THelpMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : TMenuCommands(ws, commands, host)
{
    MenuIndex = addCommand(TR_NOOP("Index ..."), TIcon::Help);
    connect(MenuIndex, &QAction::triggered, this, &THelpMenu::openHelp);
    MenuHomepage = addCommand(TR_NOOP("Home page"));
    connect(MenuHomepage, &QAction::triggered, this, [this] {
        // openUrl returning false means no browser took the address, so the address is shown as
        // text instead.
        if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage))))
            QMessageBox::information(&host_.mainWindow(), tessaro::tr("Warning"),
                                     tessaro::tr("No web browser could be started. The home page is here:")
                                         + QLatin1Char('\n') + QString::fromLatin1(kHomePage));
    });
    MenuAbout = addCommand(TR_NOOP("About ..."));
    connect(MenuAbout, &QAction::triggered, this, [this] {
        if (!aboutBox_)
            aboutBox_ = new TAboutBox(ws_, &host_.mainWindow());
        aboutBox_->exec();
    });
    MenuCheckForUpdates = addCommand(TR_NOOP("Check for updates ..."));
    connect(MenuCheckForUpdates, &QAction::triggered, this, [this] { updateDialog().checkOnDemand(); });
    TimerCheckForUpdates = new QTimer(this);
    // 20000 ms is 20 seconds; single-shot means it fires at most once per start.
    TimerCheckForUpdates->setInterval(20000);
    TimerCheckForUpdates->setSingleShot(true);
    connect(TimerCheckForUpdates, &QTimer::timeout, this, &THelpMenu::TimerCheckForUpdatesTimer);
    if (ws_.g.timershouldcheckforupdates)
        TimerCheckForUpdates->start();
    // F1 anywhere opens the help at its contents.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &host_.mainWindow());
    // WindowShortcut makes F1 work wherever focus is inside the main window, not just in one
    // widget.
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &THelpMenu::openHelp);
}

void THelpMenu::buildMenu()
{
    QMenu* help = addMenu(nullptr, TR_NOOP("Help"));
    help->addActions({MenuIndex, MenuHomepage, MenuAbout});
    help->addSeparator();
    help->addAction(MenuCheckForUpdates);
}

TFUpdate& THelpMenu::updateDialog()
{
    if (!update_)
        update_ = new TFUpdate(ws_, &host_.mainWindow());
    return *update_;
}

void THelpMenu::TimerCheckForUpdatesTimer()
{
    // The shared flag stops a second automatic check in the same run, e.g. if the timer is started
    // again.
    if (ws_.g.timerAlreadyCheckedForUpdates)
        return;
    TimerCheckForUpdates->stop();
    ws_.g.timerAlreadyCheckedForUpdates = true;
    updateDialog().checkAutomatically();
}

void THelpMenu::openHelp()
{
    // HelpFile names a folder, and index.html in it is the contents page.
    const QString index = QDir(ws_.Stitch->HelpFile).filePath(QStringLiteral("index.html"));
    // An empty HelpFile is tested on its own, since an empty folder would leave just a relative
    // "index.html" that might exist in the working directory.
    if (ws_.Stitch->HelpFile.isEmpty() || !QFileInfo::exists(index)) {
        QMessageBox::information(&host_.mainWindow(), tessaro::tr("Warning"),
                                 tessaro::tr("The help file was not found."));
        return;
    }
    // fromLocalFile turns the path into a file URL the browser can open.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(index)))
        QMessageBox::information(&host_.mainWindow(), tessaro::tr("Warning"),
                                 tessaro::tr("No web browser could be started to show the help. The help is here:")
                                     + QLatin1Char('\n') + index);
}

} // namespace tessaro
