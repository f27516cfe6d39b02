#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <optional>

namespace tessaro {

class TRegistry;

enum TUpdateType { utProgram = 0, utHelp = 1, utPalette = 2 };

// One release: the program, a help language or a palette.
struct TVersionInfo {
    QString Name;
    int32_t Major = 0, Minor = 0, Release = 0;
    QString Filename;
    QString URL;
    QString History;
    TUpdateType updateType = utProgram;

    // "6.1.0"
    QString numbers() const;
};

// The feed's address when the settings name none.
inline constexpr const char* kDefaultUpdateURL = "https://tessaro.app/DownloadInfo/UpdatesMrv.xml";
// The largest feed that is read; a real one holds a few releases.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;
// How long a check waits for the server before it counts as no connection.
constexpr int kFeedTimeoutMs = 15000;
// A successful check is due again after four days.
constexpr double kDaysBetweenChecks = 4.0;

// Whether an address may be fetched or offered as a link: http or https only.
bool isWebAddress(const QUrl& url);

// The folder that holds "CurrentVersion.xml" and "updates.xml": the programs'
// folder itself when it holds the version file (a program run from where it
// was built), else the installer's record folder beside it (PREFIX/lib/tessaro/).
QString versionFolder(const QString& installPath);

// The version of "ProgramRelease" in the bytes of a "CurrentVersion.xml";
// `fallback` when the element is missing. Throws EFileError for a file that is
// not well-formed XML or a number that is not a whole number.
TVersionInfo installedVersionFrom(const QByteArray& xml, const QString& fileName, TVersionInfo fallback = {});

// The release the feed offers for `installed`: the last entry of "Installers"
// with the same major number and a greater minor number, or the same minor
// number and a greater release number. Releases of another major version are
// not offered. Throws EFileError for a feed that is not well-formed XML or a
// number that is not a whole number.
std::optional<TVersionInfo> offeredRelease(const QByteArray& feed, const TVersionInfo& installed,
                                           const QString& programName);

// What one check found, for the dialog.
struct TUpdateCheckResult {
    bool connected = false;        // the feed arrived
    bool versionFileFound = false; // the installation has a "CurrentVersion.xml"
    TVersionInfo installed;
    std::optional<TVersionInfo> offered;
    QString error; // a feed or version file that could not be read
    QString note;  // "Not deleted" when the feed file stayed
};

// The check after the download: the feed is kept as `dataFolder` +
// "WebUpdates.xml" while it is read, the next check is due four days after
// `now` (written into `general`, the open general settings key, when given),
// and the release is compared with the installed one (see above). A
// failed download (`feed` empty optional) deletes an old feed file and leaves the
// due date alone.
TUpdateCheckResult finishUpdateCheck(const std::optional<QByteArray>& feed, const QString& dataFolder,
                                     const QString& installPath, const QString& programName, TRegistry* general,
                                     const QDateTime& now);

// The start-up step that applies help and palette files an update download left
// in the version folder (see versionFolder), listed in its "updates.xml".
struct TPendingFolders {
    QString versionFolder; // holds "updates.xml" and "CurrentVersion.xml"
    // Folders a listed file may come from or go to; nothing outside them is
    // read, written or deleted.
    QStringList allowed;
};

struct TPendingResult {
    QStringList applied; // destination of each copied file
    QStringList refused; // a message for each entry that was not applied
    QString error;       // "updates.xml" or "CurrentVersion.xml" could not be read or written
};

// Each entry of "Helps" and "Palettes" names its downloaded file ("Source"),
// where it goes ("Destination"), and the size and SHA-256 the feed gave for it
// ("Size", "SHA256"). An entry is applied only when both paths lie inside the
// allowed folders and the file has exactly that size and hash; a file that does
// not match is deleted. Applied helps update the entry of their language in
// "CurrentVersion.xml" (or add one), applied palettes are appended to its
// "Palettes". "updates.xml" is deleted afterwards.
TPendingResult applyPendingUpdates(const TPendingFolders& folders);

// The command file a downloaded upgrade leaves in the programs' folder; it runs
// the installer's upgrade.
QString upgradeScript(const QString& installPath);

} // namespace tessaro
