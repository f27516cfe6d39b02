// TessaroSetup: the installation wizard; "--unattended" for scripts, "upgrade"
// for the update hand-over (copies over the installation and starts Tessaro).
#include "core/AppGlobals.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/SettingsStore.h"
#include "setup/Installer.h"
#include "setup/InstallerLanguage.h"
#include "setup/ui/InstallerWizard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTextStream>
#include <memory>
#include <unistd.h>

using namespace tessaro;

namespace {

// Takes "NAME VALUE" out of args and returns VALUE; only the first occurrence is taken. Example:
// ["--prefix", "/opt/t", "--everyone"] gives "/opt/t" and leaves ["--everyone"]. When NAME is
// missing or is the last word, the result is empty and args stay unchanged, so the caller's
// leftover check reports it.
QString option(QStringList& args, const QString& name)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return {};
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

// removeAll drops every copy, so a repeated flag counts once; true when at least one was present.
bool flag(QStringList& args, const QString& name)
{
    return args.removeAll(name) > 0;
}

// "Deutsch", "english", "Italiano.lang" -> the shipped file name; empty when there is none.
QString languageFile(const QString& source, const QString& name)
{
    // ".lang" is added unless present in any case ("deutsch" gives "deutsch.lang"). The match
    // against the Languages folder ignores case, and the file's own spelling is returned, e.g.
    // "Deutsch.lang".
    const QString wanted = name.endsWith(QLatin1String(".lang"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".lang");
    for (const QString& f : QDir(source + QStringLiteral("Languages")).entryList({QStringLiteral("*.lang")}, QDir::Files))
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return f;
    // Also empty when the Languages folder is missing, since entryList then lists nothing.
    return {};
}

// args is a copy so options can be consumed. Exit codes: 2 for usage, 1 for an unknown language or
// a failed install, 0 on success.
int unattended(QStringList args, const QString& source, QTextStream& out, QTextStream& err)
{
    const QString prefix = option(args, QStringLiteral("--prefix"));
    // A German system locale makes "Deutsch" the default when --language is absent; any other
    // locale makes it "English".
    const bool german = QLocale::system().language() == QLocale::German;
    QString language = option(args, QStringLiteral("--language"));
    const bool everyone = flag(args, QStringLiteral("--everyone"));
    // Anything left after taking the three options (an unknown word, or an option without its
    // value) is a usage error.
    if (prefix.isEmpty() || !args.isEmpty()) {
        err << "usage: TessaroSetup --unattended --prefix DIR [--language NAME] [--everyone]\n";
        return 2;
    }
    if (language.isEmpty())
        language = german ? QStringLiteral("Deutsch") : QStringLiteral("English");
    TInstallChoices choices;
    const QString file = languageFile(source, language);
    // The error names every base name found, e.g. "Deutsch, English", so a script can be
    // corrected.
    if (file.isEmpty()) {
        QStringList names;
        for (const QString& f : QDir(source + QStringLiteral("Languages")).entryList({QStringLiteral("*.lang")}, QDir::Files))
            names << QFileInfo(f).completeBaseName();
        err << "TessaroSetup: there is no language \"" << language << "\". Languages: " << names.join(QStringLiteral(", "))
            << "\n";
        return 1;
    }
    // completeBaseName drops only the last suffix: "Deutsch.lang" gives "Deutsch".
    const QString base = QFileInfo(file).completeBaseName();
    // The settings name the default language as the installer does: "English.lang", "Deutsch.lang".
    choices.defaultLanguage = base.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0 ? QStringLiteral("English.lang")
        : base.compare(QLatin1String("deutsch"), Qt::CaseInsensitive) == 0                   ? QStringLiteral("Deutsch.lang")
                                                                                             : file;
    // The chosen language joins the list passed to readInstallSource, once, ignoring case.
    if (!choices.languages.contains(base, Qt::CaseInsensitive))
        choices.languages << base;
    try {
        const TInstallSource s = readInstallSource(source, choices.languages);
        // The prefix is made absolute so the layout and the printed uninstall command do not
        // depend on the current folder.
        const TInstallLayout layout = installLayout(QDir(prefix).absolutePath(), everyone);
        // Each progress line of install goes to stdout; the callback set's second member is left
        // empty.
        install(s, layout, choices, {[&](const QString& line) { out << line << "\n"; }, {}});
        out << "Tessaro is installed in " << layout.prefix << "\n"
            << "Desktop entry: " << layout.desktopEntry() << "\n"
            << "Uninstall with: " << layout.programFolder << "TessaroUninstall --unattended --prefix " << layout.prefix
            << "\n";
        // Only a per-user install prints its data folder and settings file.
        if (!layout.everyone)
            out << "Data folder: " << layout.userData << "\nSettings: " << layout.settingsFile << "\n";
    } catch (const ETessaroError& e) {
        err << "TessaroSetup: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

// The update's hand-over: the same copy over the installation the settings
// name, then Tessaro starts again.
int upgrade(const QString& source, QTextStream& out, QTextStream& err)
{
    // The current user's settings tell where the installation is and which languages it has.
    TSettingsStore store(TSettingsStore::defaultFileName());
    TRegistry reg(store);
    QString installFolder;
    TInstallChoices choices;
    choices.upgrade = true;
    // If the general key cannot be opened, installFolder stays empty and the upgrade stops below.
    if (reg.OpenKey(TAppGlobals().RegGeneral, false)) {
        installFolder = reg.ReadString(QStringLiteral("InstallPath"));
        reg.CloseKey();
    }
    // Every value name under Languages is a language to copy again; case-insensitive duplicates
    // are skipped.
    if (reg.OpenKey(TAppGlobals().RegGeneral + QStringLiteral("\\Languages"), false)) {
        for (const QString& name : reg.GetValueNames())
            if (!choices.languages.contains(name, Qt::CaseInsensitive))
                choices.languages << name;
        reg.CloseKey();
    }
    if (installFolder.isEmpty()) {
        err << "TessaroSetup: no installation of Tessaro to upgrade (the settings name none).\n";
        return 1;
    }
    // InstallPath names the program folder, and the prefix is its parent: "/opt/tessaro/bin/"
    // becomes "/opt/tessaro".
    const QString prefix = QDir::cleanPath(installFolder + QStringLiteral("/.."));
    try {
        // installedLayout takes the layout of the installation at prefix; nothing here chooses
        // per-user or everyone as installLayout does.
        const TInstallLayout layout = installedLayout(prefix);
        install(readInstallSource(source, choices.languages), layout, choices,
                {[&](const QString& line) { out << line << "\n"; }, {}});
        // Runs only after install returned; the result of remove is not used.
        QFile::remove(layout.programFolder + QStringLiteral("upgrade.sh"));
        // Started detached so Tessaro outlives this process; the return is 0 either way.
        QProcess::startDetached(layout.programFolder + QStringLiteral("Tessaro"), {});
    } catch (const ETessaroError& e) {
        err << "TessaroSetup: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

// The desktop entry, the chart type and the icons as an installation for
// everyone into PREFIX has them, written below FOLDER (the share folder of a
// package being made): the same files the installer writes.
int desktopFiles(QStringList args, QTextStream& out, QTextStream& err)
{
    // main leaves "--desktop-files" in args, so it is taken here as an option with its value.
    const QString folder = option(args, QStringLiteral("--desktop-files"));
    const QString prefix = option(args, QStringLiteral("--prefix"));
    const QString icon = option(args, QStringLiteral("--icon"));
    if (folder.isEmpty() || prefix.isEmpty() || icon.isEmpty() || !args.isEmpty()) {
        err << "usage: TessaroSetup --desktop-files FOLDER --prefix PREFIX --icon ICON.svg\n";
        return 2;
    }
    // Built as an everyone install at PREFIX; then only the share folders are moved below FOLDER,
    // while prefix and program folder stay those of PREFIX.
    TInstallLayout layout = installLayout(prefix, true);
    // The trailing slash matters because subfolders are joined by plain concatenation:
    // "/abs/pkg/share/" + "applications/".
    layout.shareRoot = QDir(folder).absolutePath() + QLatin1Char('/');
    layout.applications = layout.shareRoot + QStringLiteral("applications/");
    layout.mimeRoot = layout.shareRoot + QStringLiteral("mime/");
    layout.iconRoot = layout.shareRoot + QStringLiteral("icons/hicolor/");
    try {
        // The SVG is read once and written both as the program icon and the chart icon.
        QFile svg(icon);
        if (!svg.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(icon, svg.errorString()));
        const QByteArray picture = svg.readAll();
        const std::pair<QString, QByteArray> files[] = {
            {layout.desktopEntry(), desktopEntryText(layout, true)},
            {layout.mimePackage(), mimePackageText()},
            {layout.appIcon(), picture},
            {layout.chartIcon(), picture},
        };
        // Each file's folder is made first; the first failure ends the loop with exit 1 and keeps
        // files already written. Every written path is printed.
        for (const auto& [path, bytes] : files) {
            if (!QDir().mkpath(QFileInfo(path).absolutePath()))
                throw EFileError(QStringLiteral("Cannot create the folder \"%1\"").arg(QFileInfo(path).absolutePath()));
            writeFileAtomically(path, bytes);
            out << path << "\n";
        }
    } catch (const ETessaroError& e) {
        err << "TessaroSetup: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The three modes without a window make a QCoreApplication, which needs no display; the type
    // must be fixed before the application exists.
    const bool quiet = args.value(0) == QLatin1String("upgrade") || args.contains(QStringLiteral("--unattended"))
                       || args.contains(QStringLiteral("--desktop-files"));
    std::unique_ptr<QCoreApplication> app = quiet ? std::make_unique<QCoreApplication>(argc, argv)
                                                  : std::make_unique<QApplication>(argc, argv);
    // The C locale keeps numbers written to files and settings with ".".
    QLocale::setDefault(QLocale::c());
    // The files to install are looked for beside this executable.
    const QString source = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QTextStream out(stdout), err(stderr);
    // "upgrade" counts only as the first word; anywhere else it falls to the usage error.
    if (args.value(0) == QLatin1String("upgrade"))
        return upgrade(source, out, err);
    // --unattended is removed here so that unattended sees only its own options, and it wins over
    // --desktop-files.
    if (flag(args, QStringLiteral("--unattended")))
        return unattended(args, source, out, err);
    if (args.contains(QStringLiteral("--desktop-files")))
        return desktopFiles(args, out, err);
    if (!args.isEmpty()) {
        err << "usage: TessaroSetup [--unattended --prefix DIR [--language NAME] [--everyone] | upgrade]\n";
        return 2;
    }

    // Interactive mode: a language dialog first; cancelling exits with 0.
    TInstallerLanguage language(source + QStringLiteral("InstallerLanguages"));
    TFLanguage choose(language);
    if (choose.exec() != QDialog::Accepted)
        return 0;
    language.select(choose.chosen());
    // geteuid() == 0 tells the wizard that it runs as root.
    TFInstaller wizard(language, source, geteuid() == 0);
    if (!wizard.ready()) {
        QMessageBox::critical(nullptr, wizard.windowTitle(),
                              language.text(QStringLiteral("Files missing. Can not continue installation!"))
                                  + QStringLiteral("\n\n") + wizard.missingFiles());
        return 1;
    }
    // The wizard's result is not used; the exit code is 0.
    wizard.exec();
    return 0;
}
