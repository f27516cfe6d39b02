// TessaroUninstall: removes what Uninstall.dat of an installation names.
#include "core/Errors.h"
#include "setup/Installer.h"
#include "setup/InstallerLanguage.h"
#include "setup/ui/UninstallWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>
#include <memory>

using namespace tessaro;

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Both flags are taken before the application exists, since --unattended decides whether it
    // needs a display.
    const bool unattended = args.removeAll(QStringLiteral("--unattended")) > 0;
    const bool removeUserFiles = args.removeAll(QStringLiteral("--remove-user-files")) > 0;
    std::unique_ptr<QCoreApplication> app = unattended ? std::make_unique<QCoreApplication>(argc, argv)
                                                       : std::make_unique<QApplication>(argc, argv);
    QTextStream out(stdout), err(stderr);
    // The installation this program belongs to: <prefix>/bin/TessaroUninstall.
    QString prefix = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    // --prefix replaces the folder above the executable; without a value it stays in args and
    // causes the usage error.
    const qsizetype i = args.indexOf(QStringLiteral("--prefix"));
    if (i >= 0 && i + 1 < args.size()) {
        prefix = QDir(args.at(i + 1)).absolutePath();
        args.remove(i, 2);
    }
    if (!args.isEmpty()) {
        err << "usage: TessaroUninstall [--unattended] [--prefix DIR] [--remove-user-files]\n";
        return 2;
    }
    const TInstallLayout layout = installedLayout(prefix);

    if (unattended) {
        try {
            // Progress lines go to stdout; whatever the report marks as kept is listed after the
            // summary.
            const TUninstallReport r = uninstall(layout, removeUserFiles, [&](const QString& line) { out << line << "\n"; });
            out << "Tessaro is removed from " << layout.prefix << "\n";
            for (const QString& k : r.kept)
                out << "  kept: " << k << "\n";
        } catch (const ETessaroError& e) {
            err << "TessaroUninstall: " << e.message() << "\n";
            return 1;
        }
        return 0;
    }
    // Language texts come from the installation's record folder; a German system locale selects
    // "Deutsch", any other "English".
    TInstallerLanguage language(layout.recordFolder + QStringLiteral("InstallerLanguages"));
    language.select(QLocale::system().language() == QLocale::German ? QStringLiteral("Deutsch") : QStringLiteral("English"));
    TFUninstall window(language, layout);
    window.removeUserFiles->setChecked(removeUserFiles);
    window.exec();
    // Exit 0 only when the window reports that the removal happened.
    return window.removed() ? 0 : 1;
}
