/*
 * Installs, records and uninstalls the program in a freedesktop-style layout. installLayout
 * derives every target folder from a prefix and whether the installation is for everyone.
 * readInstallSource checks the package and lists what to copy. install then copies programs,
 * shared data and installer languages, makes links, sets up user data for a single user, and
 * writes the desktop entry, icons and MIME package, all through a TTransaction so that a thrown
 * ETessaroError takes everything back. It ends by writing the uninstall list, merged with any
 * earlier one. uninstall reads that list back and refuses it if pathsOutsideInstallation finds any
 * entry outside the installation; otherwise it removes files and then empty folders.
 */
#include "Installer.h"

#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "setup/UserInstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

const QLatin1Char kSlash('/');

// Appends a slash unless one is there, so folders can be joined with relative names and compared
// by prefix. For example, "/opt/x" becomes "/opt/x/".
QString withSlash(const QString& folder)
{
    return folder.endsWith(kSlash) ? folder : folder + kSlash;
}

// Returns an absolute path with "." and ".." resolved and a trailing slash. A relative name is
// taken against the current working folder.
QString cleanFolder(const QString& folder)
{
    return withSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

// Data folders of the package, copied whole; the language files are chosen.
const char* const kDataFolders[] = {"Characters", "Fonts", "Palettes", "Templates", "Rhodes", "Help", "Examples"};
// These programs are copied into the program folder and, when a link folder is set, linked from
// it.
const char* const kPrograms[] = {"Tessaro", "tessaro-cli", "TessaroUninstall"};
const QString kIcon = QStringLiteral("Tessaro.svg");
const QString kInstallerLanguages = QStringLiteral("InstallerLanguages");

constexpr QFileDevice::Permissions kProgramPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kFilePermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Folders get the usual rwxr-xr-x: only the owner writes (never everyone).
constexpr QFileDevice::Permissions kFolderPermissions = kProgramPermissions;

// Returns every file in the folder and its sub-folders, hidden ones included, as full paths. The
// list is sorted so before-and-after lists compare reliably. A missing folder gives an empty list.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Returns the folder itself (when it exists) and every sub-folder, each with a trailing slash so
// they match entries built with withSlash.
QStringList foldersUnder(const QString& folder)
{
    QStringList out;
    if (QFileInfo(folder).isDir())
        out << withSlash(folder);
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << withSlash(it.next());
    return out;
}

// What one installation run wrote, so that a failure can take all of it back.
class TTransaction {
public:
    QStringList files;   // every file written (new or replaced)
    QStringList folders; // folders created, in the order they were made
    // Each undo step takes back one placed file. rollback runs them newest first, and
    // installUserStep adds its own step.
    std::vector<std::function<void()>> undoSteps;

    // Creates the folder and any missing parents, outermost first, and records each one it makes.
    // The loop walks up until it meets an existing path. For example, for /a/b/c with only /a
    // present, missing becomes [/a/b, /a/b/c]. The parent-equals-path check stops at a root that
    // does not exist.
    void folder(const QString& path)
    {
        const QString clean = QDir::cleanPath(path);
        QStringList missing;
        for (QString p = clean; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            missing.prepend(p);
            if (p == QFileInfo(p).path())
                break;
        }
        for (const QString& p : missing) {
            if (!QDir().mkdir(p))
                throw EFileError(QStringLiteral("Can't create directory \"%1\".").arg(p));
            QFile::setPermissions(p, kFolderPermissions);
            folders << withSlash(p);
        }
        if (!QFileInfo(clean).isDir())
            throw EFileError(QStringLiteral("Can't create directory \"%1\": a file of that name is in the way.").arg(clean));
    }

    // Copies to a temporary name beside the target, so a failed copy never touches the existing
    // file, then lets place() swap it in. QFile::copy does not overwrite, which is why a leftover
    // temporary is removed first.
    void copy(const QString& from, const QString& to, QFileDevice::Permissions permissions)
    {
        folder(QFileInfo(to).path());
        const QString temporary = to + QStringLiteral(".tessaro-new");
        QFile::remove(temporary);
        QFile in(from);
        if (!in.copy(temporary))
            throw EFileError(QStringLiteral("Cannot copy \"%1\" to \"%2\": %3").arg(from, to, in.errorString()));
        place(temporary, to, permissions);
    }

    void write(const QString& to, const QByteArray& bytes)
    {
        folder(QFileInfo(to).path());
        const QString temporary = to + QStringLiteral(".tessaro-new");
        QFile out(temporary);
        // A failed open, a short write or a failed flush all count as failure. The temporary is
        // removed and the target is left untouched.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
            const QString reason = out.errorString();
            out.close();
            QFile::remove(temporary);
            throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(to, reason));
        }
        out.close();
        place(temporary, to, kFilePermissions);
    }

    void link(const QString& target, const QString& linkPath)
    {
        folder(QFileInfo(linkPath).path());
        const QString temporary = linkPath + QStringLiteral(".tessaro-new");
        QFile::remove(temporary);
        if (!QFile::link(target, temporary))
            throw EFileError(QStringLiteral("Cannot make the link \"%1\".").arg(linkPath));
        // Empty permissions tell place() to skip setting permissions for the link.
        place(temporary, linkPath, {});
    }

    // Undoes placed files newest first, putting back any replaced file from its backup, then
    // removes recorded folders newest first. rmdir removes only empty folders, so a folder that
    // still holds other files stays.
    void rollback()
    {
        for (auto it = undoSteps.rbegin(); it != undoSteps.rend(); ++it)
            (*it)();
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it);
        undoSteps.clear();
        folders.clear();
        files.clear();
    }

    // Makes the run final: backups of replaced files are deleted and the undo steps dropped. files
    // and folders are kept for the uninstall list.
    void commit()
    {
        for (const QString& backup : backups)
            QFile::remove(backup);
        backups.clear();
        undoSteps.clear();
    }

private:
    QStringList backups;

    // The new file takes the name; a file it replaces is kept aside until the end.
    void place(const QString& temporary, const QString& to, QFileDevice::Permissions permissions)
    {
        // Permissions go on the temporary before it takes the name, so the target never appears
        // with other permissions.
        if (permissions != QFileDevice::Permissions{} && !QFile::setPermissions(temporary, permissions)) {
            QFile::remove(temporary);
            throw EFileError(QStringLiteral("Cannot set the permissions of \"%1\".").arg(to));
        }
        QString backup;
        // isSymLink is checked too, because exists() follows a link and is false for a dangling
        // one.
        if (QFileInfo(to).isSymLink() || QFileInfo::exists(to)) {
            backup = to + QStringLiteral(".tessaro-old");
            // A stale backup is removed first, since rename does not overwrite.
            QFile::remove(backup);
            if (!QFile::rename(to, backup)) {
                QFile::remove(temporary);
                throw EFileError(QStringLiteral("Cannot replace \"%1\".").arg(to));
            }
            backups << backup;
        }
        // If the final rename fails, the backup is renamed back, leaving the target as it was.
        if (!QFile::rename(temporary, to)) {
            QFile::remove(temporary);
            if (!backup.isEmpty())
                QFile::rename(backup, to);
            throw EFileError(QStringLiteral("Cannot write \"%1\".").arg(to));
        }
        // Undoing removes the new file and restores the backup. If nothing was replaced, the
        // target just disappears.
        undoSteps.push_back([to, backup] {
            QFile::remove(to);
            if (!backup.isEmpty())
                QFile::rename(backup, to);
        });
        // The same target placed twice is listed only once.
        if (!files.contains(to))
            files << to;
    }
};

// The user's data and settings through the same routine as `tessaro-cli setup`;
// what it newly made is recorded, and taken back on failure.
void installUserStep(TTransaction& t, TUninstallList& made, const TInstallLayout& layout,
                     const TInstallChoices& choices)
{
    // Takes a snapshot of the user data and the settings before installUserData runs, so that undo
    // and the uninstall list can tell what it added. A settings file that cannot be read is
    // remembered as empty.
    const QStringList filesBefore = filesUnder(layout.userData);
    const QStringList foldersBefore = foldersUnder(layout.userData);
    const bool settingsExisted = QFileInfo::exists(layout.settingsFile);
    QByteArray settingsBefore;
    if (settingsExisted) {
        QFile f(layout.settingsFile);
        if (f.open(QIODevice::ReadOnly))
            settingsBefore = f.readAll();
    }
    // The settings folder and the data folder's parents, when they are new.
    t.folder(QFileInfo(layout.settingsFile).path());
    t.folder(QFileInfo(QDir::cleanPath(layout.userData)).path());

    // Deletes only the files and folders missing from the snapshot, deepest folders first (longest
    // path first). It then writes back the old settings, or deletes a settings file that did not
    // exist before.
    auto undo = [=] {
        const QSet<QString> keepFiles(filesBefore.begin(), filesBefore.end());
        for (const QString& f : filesUnder(layout.userData))
            if (!keepFiles.contains(f))
                QFile::remove(f);
        QStringList folders = foldersUnder(layout.userData);
        std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& d : folders)
            if (!foldersBefore.contains(d))
                QDir().rmdir(d);
        if (settingsExisted) {
            QFile f(layout.settingsFile);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(settingsBefore);
        } else {
            QFile::remove(layout.settingsFile);
        }
    };
    // The step is pushed before installUserData, so a throw from that call is undone by rollback
    // as well.
    t.undoSteps.push_back(undo);

    TSettingsStore store(layout.settingsFile);
    TUserInstallOptions o;
    o.sourceFolder = layout.sharedData;
    o.dataFolder = layout.userData;
    o.installFolder = layout.programFolder;
    o.defaultLanguage = choices.defaultLanguage;
    o.languages = choices.languages;
    o.checkForUpdates = choices.checkForUpdates;
    installUserData(store, o);

    // Files that are new under the user data go into the uninstall list.
    const QSet<QString> oldFiles(filesBefore.begin(), filesBefore.end());
    for (const QString& f : filesUnder(layout.userData))
        if (!oldFiles.contains(f))
            made.files << f;
    // New folders are added to the transaction's folders, which puts them in both the rollback and
    // the uninstall list.
    QStringList newFolders;
    for (const QString& d : foldersUnder(layout.userData))
        if (!foldersBefore.contains(d))
            newFolders << d;
    std::sort(newFolders.begin(), newFolders.end()); // parents before their sub-folders
    t.folders << newFolders;
    // The settings file is recorded only when this run created it.
    if (!settingsExisted && QFileInfo::exists(layout.settingsFile))
        made.settingsFile = layout.settingsFile;
}

// Runs a helper found on the search path and waits up to 60 seconds. A missing helper is skipped
// silently, and a failure or timeout is only logged, never thrown.
void runIfPresent(const QString& program, const QStringList& arguments, const TInstallProgress& progress)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return;
    QProcess p;
    p.start(path, arguments);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (progress.log)
        progress.log(QStringLiteral("%1 %2 %3").arg(program, arguments.join(QLatin1Char(' ')),
                                                     ok ? QStringLiteral("...done") : QStringLiteral("...failed")));
}

// Returns the whole file, or empty bytes when it cannot be opened; parseUninstallList reads empty
// bytes as an empty list.
QByteArray readAll(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isInside(const QString& path, const QString& folder)
{
    // True for the folder itself or anything beneath it. The added slash keeps "/opt/tessaro2"
    // from counting as inside "/opt/tessaro".
    return path.startsWith(withSlash(folder)) || withSlash(path) == withSlash(folder);
}

} // namespace

QString defaultPrefix(bool everyone)
{
    return everyone ? QStringLiteral("/opt/tessaro/") : QDir::homePath() + QStringLiteral("/.local/");
}

// For example, prefix ~/.local gives programs in ~/.local/bin/, shared data in
// ~/.local/share/tessaro/ and the record in ~/.local/lib/tessaro/. User data and settings do not
// depend on the prefix.
TInstallLayout installLayout(const QString& prefix, bool everyone)
{
    TInstallLayout l;
    l.prefix = cleanFolder(prefix);
    l.programFolder = l.prefix + QStringLiteral("bin/");
    l.sharedData = l.prefix + QStringLiteral("share/tessaro/");
    l.recordFolder = l.prefix + QStringLiteral("lib/tessaro/");
    l.userData = defaultUserDataFolder();
    l.settingsFile = TSettingsStore::defaultFileName();
    l.everyone = everyone;
    if (everyone) {
        l.shareRoot = QStringLiteral("/usr/local/share/");
        l.linkFolder = QStringLiteral("/usr/local/bin/");
    } else {
        // For one user, desktop files go under the generic data location, falling back to
        // ~/.local/share. A desktop location equal to home counts as none, so no desktop icon is
        // placed in home.
        QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        l.shareRoot = cleanFolder(data);
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!desktop.isEmpty() && QDir::cleanPath(desktop) != QDir::cleanPath(QDir::homePath()))
            l.desktopFolder = cleanFolder(desktop);
    }
    l.applications = l.shareRoot + QStringLiteral("applications/");
    l.mimeRoot = l.shareRoot + QStringLiteral("mime/");
    l.iconRoot = l.shareRoot + QStringLiteral("icons/hicolor/");
    return l;
}

TInstallLayout installedLayout(const QString& prefix)
{
    // Both layouts name the same list, since its place depends only on the prefix. Whether that
    // list names the for-everyone desktop entry decides which layout is returned.
    const TInstallLayout everyone = installLayout(prefix, true);
    const TUninstallList list = parseUninstallList(readAll(everyone.uninstallList()));
    return list.files.contains(everyone.desktopEntry()) ? everyone : installLayout(prefix, false);
}

// Checks the package for the programs, the icon, the English and German language files and the
// installer's English file, and throws one error naming everything missing. It then lists the data
// folders' files and the chosen language files relative to the package, adding their sizes to
// totalBytes for progress.
TInstallSource readInstallSource(const QString& folder, const QStringList& languages)
{
    TInstallSource s;
    s.folder = cleanFolder(folder);
    QStringList missing;
    auto add = [&](const QString& rel) {
        s.totalBytes += QFileInfo(s.folder + rel).size();
    };
    for (const char* p : kPrograms) {
        const QString name = QLatin1String(p);
        if (!QFileInfo(s.folder + name).isFile())
            missing << name;
        s.programs << name;
        add(name);
    }
    if (!QFileInfo(s.folder + kIcon).isFile())
        missing << kIcon;
    const QDir languageFolder(s.folder + QStringLiteral("Languages"));
    const QStringList shipped = languageFolder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& required : {QStringLiteral("english.lang"), QStringLiteral("Deutsch.lang")})
        if (!shipped.contains(required, Qt::CaseInsensitive))
            missing << QStringLiteral("Languages/") + required;
    if (!QDir(s.folder + kInstallerLanguages).entryList(QDir::Files).contains(QStringLiteral("english.lang"), Qt::CaseInsensitive))
        missing << kInstallerLanguages + QStringLiteral("/English.lang");
    if (!missing.isEmpty())
        throw EFileError(QStringLiteral("Files missing. Can not continue installation!\n%1\n(in %2)")
                             .arg(missing.join(QLatin1Char('\n')), s.folder));

    for (const char* d : kDataFolders)
        for (const QString& f : filesUnder(s.folder + QLatin1String(d))) {
            const QString rel = f.mid(s.folder.size());
            s.dataFiles << rel;
            add(rel);
        }
    // Each .lang file other than English and German is offered as an additional language. A .lang
    // or .rtf file is copied only when its base name is among the chosen languages, compared
    // without case.
    for (const QString& f : shipped) {
        const QFileInfo fi(f);
        const QString base = fi.completeBaseName();
        const QString ext = fi.suffix().toLower();
        if (ext == QLatin1String("lang") && base.compare(QLatin1String("deutsch"), Qt::CaseInsensitive) != 0
            && base.compare(QLatin1String("english"), Qt::CaseInsensitive) != 0)
            s.additionalLanguages << base;
        if ((ext == QLatin1String("lang") || ext == QLatin1String("rtf")) && languages.contains(base, Qt::CaseInsensitive)) {
            s.dataFiles << QStringLiteral("Languages/") + f;
            add(QStringLiteral("Languages/") + f);
        }
    }
    return s;
}

QByteArray formatUninstallList(const TUninstallList& list)
{
    // Writes three sections with one UTF-8 path per line. The [settings] section appears only when
    // a settings file was recorded.
    QByteArray out = "[files]\n";
    for (const QString& f : list.files)
        out += f.toUtf8() + '\n';
    out += "[folders]\n";
    for (const QString& d : list.folders)
        out += d.toUtf8() + '\n';
    if (!list.settingsFile.isEmpty())
        out += "[settings]\n" + list.settingsFile.toUtf8() + '\n';
    return out;
}

TUninstallList parseUninstallList(const QByteArray& text)
{
    TUninstallList list;
    QStringList* section = nullptr;
    QStringList settings;
    // Empty lines, a trailing carriage return and lines before the first header are ignored. Only
    // the first line under [settings] is used, and empty input gives an empty list.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line == "[files]")
            section = &list.files;
        else if (line == "[folders]")
            section = &list.folders;
        else if (line == "[settings]")
            section = &settings;
        else if (section)
            *section << QString::fromUtf8(line);
    }
    list.settingsFile = settings.value(0);
    return list;
}

QByteArray desktopEntryText(const TInstallLayout& layout, bool shownInMenu)
{
    QByteArray t = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Version=1.0\n"
                   "Name=Tessaro\n"
                   "GenericName=Chart designer\n"
                   "GenericName[de]=Vorlagen-Designer\n"
                   "Comment=Design diamond-painting and cross-stitch charts\n"
                   "Comment[de]=Diamond-Painting- und Kreuzstich-Vorlagen entwerfen\n";
    // The Exec value quotes a path with blanks; "%f" hands over the chart opened.
    QString exec = layout.programFolder + QStringLiteral("Tessaro");
    // Quoting is used only when there is a blank or a quote. Inside the quotes, backslash, quote,
    // dollar and backtick are escaped.
    if (exec.contains(QLatin1Char(' ')) || exec.contains(QLatin1Char('"')))
        exec = QLatin1Char('"') + QString(exec).replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                         .replace(QLatin1Char('"'), QStringLiteral("\\\""))
                                         .replace(QLatin1Char('$'), QStringLiteral("\\$"))
                                         .replace(QLatin1Char('`'), QStringLiteral("\\`"))
            + QLatin1Char('"');
    t += "Exec=" + exec.toUtf8() + " %f\n";
    // TryExec holds the plain, unquoted path.
    t += "TryExec=" + (layout.programFolder + QStringLiteral("Tessaro")).toUtf8() + "\n";
    t += "Icon=tessaro\n"
         "Terminal=false\n"
         "Categories=Graphics;2DGraphics;\n"
         "MimeType=application/x-tessaro-chart;\n";
    // NoDisplay hides the entry from menus but keeps it for opening charts.
    if (!shownInMenu)
        t += "NoDisplay=true\n";
    return t;
}

QByteArray mimePackageText()
{
    // Registers the chart MIME type for both chart extensions.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-tessaro-chart\">\n"
           "    <comment>Tessaro chart</comment>\n"
           "    <comment xml:lang=\"de\">Tessaro-Vorlage</comment>\n"
           "    <icon name=\"application-x-tessaro-chart\"/>\n"
           "    <glob pattern=\"*.tsdp\"/>\n"
           "    <glob pattern=\"*.tsd\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

TUninstallList install(const TInstallSource& source, const TInstallLayout& layout, const TInstallChoices& choices,
                       const TInstallProgress& progress)
{
    auto log = [&](const QString& line) {
        if (progress.log)
            progress.log(line);
    };
    // done adds up only program and data file sizes, the same files readInstallSource counted into
    // totalBytes.
    qint64 done = 0;
    auto copied = [&](const QString& from) {
        done += QFileInfo(from).size();
        if (progress.bytesCopied)
            progress.bytesCopied(done, source.totalBytes);
    };

    TTransaction t;
    TUninstallList made;
    // The earlier list is read before anything changes, so that an upgrade's record keeps the
    // earlier entries.
    const TUninstallList earlier = parseUninstallList(readAll(layout.uninstallList()));
    try {
        t.folder(layout.programFolder);
        for (const QString& p : source.programs) {
            const QString to = layout.programFolder + p;
            t.copy(source.folder + p, to, kProgramPermissions);
            log(QStringLiteral("Copy %1 to %2 ...done").arg(p, to));
            copied(source.folder + p);
        }
        const QString version = source.folder + QStringLiteral("CurrentVersion.xml");
        if (QFileInfo(version).isFile())
            t.copy(version, layout.recordFolder + QStringLiteral("CurrentVersion.xml"), kFilePermissions);

        t.folder(layout.sharedData);
        for (const QString& rel : source.dataFiles) {
            log(QStringLiteral("Creating file ") + rel);
            t.copy(source.folder + rel, layout.sharedData + rel, kFilePermissions);
            log(QStringLiteral("Done"));
            copied(source.folder + rel);
        }
        // The uninstaller speaks the installer's languages too.
        t.folder(layout.recordFolder);
        for (const QString& f : QDir(source.folder + kInstallerLanguages).entryList({QStringLiteral("*.lang")}, QDir::Files))
            t.copy(source.folder + kInstallerLanguages + kSlash + f,
                   layout.recordFolder + kInstallerLanguages + kSlash + f, kFilePermissions);

        if (!layout.linkFolder.isEmpty())
            for (const QString& p : source.programs)
                t.link(layout.programFolder + p, layout.linkFolder + p);

        // Each user gets data and settings at the first start of a shared
        // installation; "only me" sets them up now.
        if (!layout.everyone)
            installUserStep(t, made, layout, choices);

        // The entry the desktop starts Tessaro and opens charts with; an
        // upgrade keeps whether it is shown in the menu.
        bool shown = choices.menuEntry;
        // On upgrade, the NoDisplay line of the existing entry decides instead of the menu choice.
        if (choices.upgrade && QFileInfo::exists(layout.desktopEntry()))
            shown = !readAll(layout.desktopEntry()).contains("NoDisplay=true");
        t.write(layout.desktopEntry(), desktopEntryText(layout, shown));
        if (!choices.upgrade && choices.desktopIcon && !layout.desktopFolder.isEmpty()
            && QFileInfo(layout.desktopFolder).isDir()) {
            t.write(layout.desktopIcon(), desktopEntryText(layout, true));
            QFile::setPermissions(layout.desktopIcon(), kProgramPermissions); // desktops launch only executable entries
        }
        t.copy(source.folder + kIcon, layout.appIcon(), kFilePermissions);
        t.copy(source.folder + kIcon, layout.chartIcon(), kFilePermissions);
        t.write(layout.mimePackage(), mimePackageText());
        log(QStringLiteral("Registered %1 for *.tsdp and *.tsd charts").arg(QLatin1String(kChartMimeType)));

        // Uninstall.dat: this run's files and folders with those of an earlier installation.
        const QStringList thisRun = t.files + made.files;
        // Earlier files come first, then this run's files, with duplicates dropped.
        made.files = earlier.files;
        for (const QString& f : thisRun)
            if (!made.files.contains(f))
                made.files << f;
        QStringList folders;
        // This run's folders are listed newest first, so removing them in list order takes
        // sub-folders before their parents.
        for (auto it = t.folders.crbegin(); it != t.folders.crend(); ++it)
            folders << *it;
        for (const QString& d : earlier.folders)
            if (!folders.contains(d))
                folders << d;
        made.folders = folders;
        if (made.settingsFile.isEmpty())
            made.settingsFile = earlier.settingsFile;
        // The list itself goes through the transaction, so a failure while writing it also rolls
        // back everything.
        t.write(layout.uninstallList(), formatUninstallList(made));
    } catch (const ETessaroError&) {
        t.rollback();
        throw;
    }
    // Commit happens only after every step succeeded. The cache refreshes that follow only log
    // their outcome.
    t.commit();

    runIfPresent(QStringLiteral("update-mime-database"), {QDir::cleanPath(layout.mimeRoot)}, progress);
    runIfPresent(QStringLiteral("update-desktop-database"), {QDir::cleanPath(layout.applications)}, progress);
    return made;
}

namespace {

// Folders whose removal (only ever when empty) may be recorded: the prefix and
// the folders of Tessaro's files in it, and those of the desktop files and the
// settings down to a level below the top folders, never the home folder or one
// above it.
bool allowedAncestor(const QString& folder, const QStringList& places, const QString& prefix)
{
    const QString clean = QDir::cleanPath(folder);
    // Home, or any folder above it, is refused.
    if (isInside(QDir::homePath(), clean))
        return false;
    // Outside the prefix, a folder needs at least three slashes. For example, /usr/local/share
    // passes but /usr/local does not.
    if (!isInside(clean, prefix) && clean.count(kSlash) < 3)
        return false;
    // Finally, the folder must lie strictly above one of the known places.
    for (const QString& p : places)
        if (isInside(QDir::cleanPath(p), clean) && QDir::cleanPath(p) != clean)
            return true;
    return false;
}

QString canonicalOrEmpty(const QString& path)
{
    // Empty when the path does not exist, because canonicalFilePath returns an empty string then.
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

QStringList pathsOutsideInstallation(const TUninstallList& list, const TInstallLayout& layout)
{
    // Tessaro's own folders are its whole; in shared ones (a prefix such as
    // ~/.local, the desktop's folders) only its own files.
    const QStringList trees = {layout.sharedData, layout.recordFolder, layout.userData};
    QStringList places = {layout.desktopEntry(), layout.mimePackage(), layout.appIcon(), layout.chartIcon(),
                          layout.settingsFile};
    for (const char* p : kPrograms)
        places << layout.programFolder + QLatin1String(p);
    if (!layout.desktopFolder.isEmpty())
        places << layout.desktopIcon();
    if (!layout.linkFolder.isEmpty())
        for (const char* p : kPrograms)
            places << layout.linkFolder + QLatin1String(p);
    QStringList placeFolders = places;
    placeFolders << trees;

    QStringList bad;
    QStringList all = list.files;
    if (!list.settingsFile.isEmpty())
        all << list.settingsFile;
    // Entries before fileCount are files (the settings file included); the rest are folders, which
    // are checked differently.
    const qsizetype fileCount = all.size();
    all << list.folders;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString& entry = all[i];
        QString path = entry;
        if (path.endsWith(kSlash) && path.size() > 1)
            path.chop(1);
        const QStringList parts = path.split(kSlash);
        // An entry must be absolute with no empty, "." or ".." parts. For example,
        // "/opt/tessaro/../etc" is rejected whatever it would resolve to.
        const bool wellFormed = path.startsWith(kSlash) && path.size() > 1
            && std::none_of(parts.begin() + 1, parts.end(), [](const QString& c) {
                   return c.isEmpty() || c == QLatin1String(".") || c == QLatin1String("..");
               });
        bool ok = false;
        if (wellFormed) {
            for (const QString& tree : trees) {
                if (!isInside(path, tree))
                    continue;
                // Inside the tree by name; its folder must be inside by the
                // disk too, not reached through a link to elsewhere.
                const QString parent = canonicalOrEmpty(QFileInfo(path).path());
                const QString root = canonicalOrEmpty(tree);
                // When either canonical path is empty (for instance, the entry is already gone),
                // the check by name alone is accepted.
                ok = withSlash(path) == withSlash(tree) || parent.isEmpty() || root.isEmpty() || isInside(parent, root);
                if (ok)
                    break;
            }
            if (!ok)
                ok = i < fileCount ? places.contains(path) : allowedAncestor(path, placeFolders, layout.prefix);
        }
        if (!ok)
            bad << entry;
    }
    return bad;
}

TUninstallReport uninstall(const TInstallLayout& layout, bool removeUserFiles, const std::function<void(const QString&)>& log)
{
    auto say = [&](const QString& line) {
        if (log)
            log(line);
    };
    QFile f(layout.uninstallList());
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("No installation of Tessaro found: \"%1\" cannot be read (%2).")
                             .arg(layout.uninstallList(), f.errorString()));
    const TUninstallList list = parseUninstallList(f.readAll());
    f.close();
    // The whole list is checked before any removal, so one bad entry means nothing is removed.
    const QStringList bad = pathsOutsideInstallation(list, layout);
    if (!bad.isEmpty())
        throw EFileError(QStringLiteral("\"%1\" names paths outside the installation; nothing was removed:\n%2")
                             .arg(layout.uninstallList(), bad.join(QLatin1Char('\n'))));

    TUninstallReport report;
    auto remove = [&](const QString& path) {
        if (QFile::remove(path)) {
            report.removed << path;
            say(QStringLiteral("Removed ") + path);
        } else {
            report.kept << path;
            say(QStringLiteral("Cannot remove ") + path);
        }
    };
    const QString record = userInstallRecord(layout.userData);
    bool keptUserFiles = false;
    for (const QString& file : list.files) {
        const QFileInfo fi(file);
        // Missing entries are skipped, but a dangling link still counts and is removed.
        if (!fi.exists() && !fi.isSymLink())
            continue;
        if (file == record)
            continue; // last: it tells which data files the user changed
        // Without removeUserFiles, user data files changed since installation are kept. Keeping
        // any of them also keeps the record they are compared against.
        if (!removeUserFiles && isInside(file, layout.userData)
            && changedSinceInstalled(layout.userData, file.mid(layout.userData.size()))) {
            report.kept << file;
            keptUserFiles = true;
            say(QStringLiteral("Kept (changed by you) ") + file);
            continue;
        }
        remove(file);
    }
    if (list.files.contains(record) && QFileInfo::exists(record) && !keptUserFiles)
        remove(record);
    // The settings file is removed only with removeUserFiles.
    if (removeUserFiles && !list.settingsFile.isEmpty() && QFileInfo::exists(list.settingsFile))
        remove(list.settingsFile);
    // The list itself is removed even when some entries were kept.
    remove(layout.uninstallList());

    // The desktop's caches: made again without Tessaro, or gone with the
    // folders this installation created when nothing else is left in them.
    const bool madeApplications = list.folders.contains(layout.applications);
    const QStringList entries = QDir(layout.applications).entryList({QStringLiteral("*.desktop")}, QDir::Files);
    if (madeApplications && entries.isEmpty())
        QFile::remove(layout.applications + QStringLiteral("mimeinfo.cache"));
    else if (QFileInfo(layout.applications).isDir())
        runIfPresent(QStringLiteral("update-desktop-database"), {QDir::cleanPath(layout.applications)}, {log, {}});
    const QString packages = layout.mimeRoot + QStringLiteral("packages/");
    const bool noPackages = QDir(packages).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (list.folders.contains(layout.mimeRoot) && noPackages) {
        // Everything else in it was generated from the packages.
        QDir(layout.mimeRoot).removeRecursively();
        report.removed << layout.mimeRoot;
    } else if (QFileInfo(layout.mimeRoot).isDir()) {
        runIfPresent(QStringLiteral("update-mime-database"), {QDir::cleanPath(layout.mimeRoot)}, {log, {}});
    }

    // Folders are tried in list order. rmdir removes only empty ones, so a folder still holding
    // other files is reported as kept.
    for (const QString& folder : list.folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        if (QDir().rmdir(folder))
            report.removed << folder;
        else
            report.kept << folder;
    }
    return report;
}

} // namespace tessaro
