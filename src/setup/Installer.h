#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tessaro {

// Where an installation puts its files. "Only me" keeps everything in the
// user's folders; "everyone" installs under a system prefix with links in a
// system program folder and the desktop files in the system's share folder.
struct TInstallLayout {
    QString prefix;          // ends with "/"
    QString programFolder;   // prefix + "bin/": Tessaro, tessaro-cli, TessaroUninstall
    QString sharedData;      // prefix + "share/tessaro/": the shipped data, read by `tessaro-cli setup`
    QString recordFolder;    // prefix + "lib/tessaro/": Uninstall.dat and the installer's language files
    QString userData;        // this user's data folder (the settings name it)
    QString settingsFile;    // this user's settings
    QString shareRoot;       // XDG data folder the desktop integration goes into
    QString applications;    // shareRoot + "applications/"
    QString mimeRoot;        // shareRoot + "mime/"
    QString iconRoot;        // shareRoot + "icons/hicolor/"
    QString desktopFolder;   // the user's desktop, for the desktop icon; may not exist
    QString linkFolder;      // "everyone": program links go here; empty otherwise
    bool everyone = false;

    QString uninstallList() const { return recordFolder + QStringLiteral("Uninstall.dat"); }
    QString desktopEntry() const { return applications + QStringLiteral("tessaro.desktop"); }
    QString desktopIcon() const { return desktopFolder + QStringLiteral("tessaro.desktop"); }
    QString mimePackage() const { return mimeRoot + QStringLiteral("packages/tessaro.xml"); }
    QString appIcon() const { return iconRoot + QStringLiteral("scalable/apps/tessaro.svg"); }
    QString chartIcon() const { return iconRoot + QStringLiteral("scalable/mimetypes/application-x-tessaro-chart.svg"); }
};

// The layout for a prefix: "only me" with the user's XDG folders, "everyone"
// with /usr/local/share and /usr/local/bin.
TInstallLayout installLayout(const QString& prefix, bool everyone);
// The layout of the installation at `prefix`, "everyone" or not as its
// Uninstall.dat shows.
TInstallLayout installedLayout(const QString& prefix);
// The wizard's default prefix: ~/.local for "only me", /opt/tessaro for everyone.
QString defaultPrefix(bool everyone);

// The chart type registered with the desktop.
inline const char* const kChartMimeType = "application/x-tessaro-chart";

// The package folder the installer copies from: the programs, the icon and the
// data folders (Languages/, Palettes/, Characters/, Rhodes/, Help/, ...).
struct TInstallSource {
    QString folder;             // ends with "/"
    QStringList programs;       // file names in `folder`
    QStringList dataFiles;      // relative to `folder`, such as "Palettes/DMC Mouline.ctb"
    QStringList additionalLanguages; // base names of language files other than Deutsch and English
    qint64 totalBytes = 0;
};

// Reads the package folder: the programs and every data file, the language
// files only for `languages` (base names, such as "Deutsch"). Throws EFileError
// naming every missing file when the package is incomplete.
TInstallSource readInstallSource(const QString& folder, const QStringList& languages);

struct TInstallChoices {
    QString defaultLanguage = QStringLiteral("English.lang"); // file name
    QStringList languages = {QStringLiteral("Deutsch"), QStringLiteral("English")}; // base names
    bool desktopIcon = true;  // a launcher on the user's desktop
    bool menuEntry = true;    // shown in the application menu (the entry exists anyway, for opening charts)
    bool checkForUpdates = true;
    bool upgrade = false;     // copy over an existing installation; settings and shortcuts left alone
};

// What an installation made, in the order it made it: the contents of Uninstall.dat.
struct TUninstallList {
    QStringList files;    // full paths
    QStringList folders;  // full paths ending with "/", most recently created first
    QString settingsFile; // the settings written for the user, when the installation created the file
};

QByteArray formatUninstallList(const TUninstallList& list);
TUninstallList parseUninstallList(const QByteArray& text);

struct TInstallProgress {
    std::function<void(const QString&)> log;          // one line of the installation log
    std::function<void(qint64, qint64)> bytesCopied;  // done, total
};

// Installs from `source` into `layout`. Every file and folder made is recorded
// in Uninstall.dat (merged with the list of an earlier installation). On any
// failure everything made so far is taken back, files it replaced are restored,
// and EFileError says what failed.
TUninstallList install(const TInstallSource& source, const TInstallLayout& layout, const TInstallChoices& choices,
                       const TInstallProgress& progress = {});

// The paths of `list` that lie outside the installation of `layout` (or name
// "." or "..", or reach outside through a symbolic link); empty when all may go.
QStringList pathsOutsideInstallation(const TUninstallList& list, const TInstallLayout& layout);

struct TUninstallReport {
    QStringList removed;
    QStringList kept; // files the user changed since they were installed, and folders still holding files
};

// Removes what Uninstall.dat of `layout` names: files, then folders that are
// empty. Data files the user changed and the settings stay unless
// `removeUserFiles`. Throws EFileError, before removing anything, when the list
// is missing or names a path outside the installation.
TUninstallReport uninstall(const TInstallLayout& layout, bool removeUserFiles,
                           const std::function<void(const QString&)>& log = {});

// The desktop entry and the shared-mime-info type, as written.
QByteArray desktopEntryText(const TInstallLayout& layout, bool shownInMenu);
QByteArray mimePackageText();

} // namespace tessaro
