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
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

// The program's command line: [OPTIONS] [CHART]. Qt's own options (-platform,
// -style ...) are taken by the application before this sees the arguments.
struct TCommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and exit.")};
    TCommandLine()
    {
        parser.setApplicationDescription(QStringLiteral("Tessaro designs charts for diamond painting and cross-stitch."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("chart"), QStringLiteral("A chart (.tsdp, .tsd) to open."),
                                     QStringLiteral("[chart]"));
    }
};

// --help and --version answer on the terminal without a window (and without a
// display): they are looked for before the GUI starts. Returns the exit code
// when the program is done.
std::optional<int> answerWithoutWindow(int argc, char** argv)
{
    QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    TCommandLine c;
    c.parser.parse(QCoreApplication::arguments()); // Qt's own options are still in; they are no error here
    if (c.parser.isSet(c.help)) {
        fputs(qPrintable(c.parser.helpText()), stdout);
        return 0;
    }
    if (c.parser.isSet(c.version)) {
        printf("Tessaro %s\n", TESSARO_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> done = answerWithoutWindow(argc, argv))
        return *done;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    TCommandLine commandLine;
    if (!commandLine.parser.parse(QApplication::arguments()) || commandLine.parser.positionalArguments().size() > 1) {
        const QString reason = commandLine.parser.errorText().isEmpty() ? QStringLiteral("only one chart can be opened")
                                                                        : commandLine.parser.errorText();
        fprintf(stderr, "Tessaro: %s\n(Tessaro --help shows the options)\n", qPrintable(reason));
        return 2;
    }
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
    ws.applyUpdatesAtStart = true;
    try {
        ws.startUp(true, commandLine.parser.positionalArguments().value(0));
    } catch (const ETessaroError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tessaro"), e.message());
        return 1;
    }
    if (ws.terminateRequested)
        return ws.upgradeStarted ? 0 : 1;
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
