#pragma once

#include "core/UserFolders.h" // defaultUserDataFolder, defaultChartsFolder

#include <QString>
#include <QStringList>

namespace tessaro {

class TSettingsStore;

// What a per-user installation puts in place.
struct TUserInstallOptions {
    QString sourceFolder;  // the shipped data: Palettes/, Characters/, Languages/, Rhodes/, ...
    QString dataFolder;    // per-user data folder, ends with "/"
    QString installFolder; // program folder, ends with "/"
    QString chartsFolder = defaultChartsFolder(); // where charts are opened and saved first
    QString defaultLanguage = QStringLiteral("English.lang");
    QStringList languages = {QStringLiteral("Deutsch"), QStringLiteral("English")};
    bool checkForUpdates = true;
};

struct TUserInstallReport {
    QStringList copied;   // files new or updated in the data folder
    QStringList kept;     // files the user changed since they were installed: left alone
    QStringList settings; // settings values written
};

// The shipped data folder next to the program: <program>/../share/tessaro/.
QString defaultShippedDataFolder(const QString& programFolder);

// The choices of a per-user installation for the program in `programFolder`:
// its shipped data, the user's data folder, German when the system is German.
TUserInstallOptions defaultUserInstallOptions(const QString& programFolder);

// Copies the shipped data into the data folder and writes the settings the
// installer writes, where they are missing. Running it again changes nothing,
// except that shipped files the user has not touched are brought up to date.
// Throws EFileError when a folder or file cannot be written, and ETessaroError
// (before writing anything) when the default language is not among the
// language files shipped or already installed.
TUserInstallReport installUserData(TSettingsStore& store, const TUserInstallOptions& options);

// The record of the files installUserData put into a data folder (a file in it).
QString userInstallRecord(const QString& dataFolder);
// Whether the file `relativePath` of the data folder differs from what was
// installed there (a file the record does not know counts as changed).
bool changedSinceInstalled(const QString& dataFolder, const QString& relativePath);

} // namespace tessaro
