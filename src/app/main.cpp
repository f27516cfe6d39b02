#include "core/AppGlobals.h"
#include "core/Errors.h"
#include "core/FontCleanup.h"
#include "core/SettingsStore.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"
#include "session/Workspace.h"
#include "session/Recovery.h"
#include "setup/UserInstall.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WidgetPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    QLocale::setDefault(QLocale::c()); // numbers in files and settings always use "."

    using namespace tessaro;
    TSettingsStore store(TSettingsStore::defaultFileName());
    // An installation for every user leaves each user's data and settings to
    // their first start, as `tessaro-cli setup` makes them.
    const QString shipped = defaultShippedDataFolder(QApplication::applicationDirPath() + QLatin1Char('/'));
    if (!TRegistry(store).KeyExists(TAppGlobals().RegGeneral) && QFileInfo(shipped).isDir()) {
        try {
            installUserData(store, defaultUserInstallOptions(QApplication::applicationDirPath() + QLatin1Char('/')));
        } catch (const ETessaroError&) {
            // the start-up below says that the installation is incomplete
        }
    }
    TWidgetPrompts prompts;
    TWorkspace ws(store, prompts);
    try {
        ws.startUp(true, QApplication::arguments().value(1));
    } catch (const ETessaroError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tessaro"), e.message());
        return 1;
    }
    if (ws.terminateRequested)
        return 1;
    // Older symbol fonts installed elsewhere would shadow the program's own.
    RemoveBrenlowFonts(ws.Stitch->FontsPath, QFontDatabase::families());
    if (!InstallFont())
        prompts.showMessage(tessaro::tr("Could not install font."));

    TFMain window(ws);
    prompts.setParent(&window);
    window.show();

    // Unsaved changes are copied aside as the user works; a copy left by a
    // program that crashed or was killed is offered once the window is up.
    TRecovery recovery(ws, TRecovery::defaultFolder(ws));
    QObject::connect(&recovery, &TRecovery::writeFailed, &window,
                     [&window](const QString& message) { window.statusBar()->showMessage(message, 15000); });
    QTimer::singleShot(0, &recovery, [&recovery] { recovery.offerRestore(); });
    return app.exec();
}
