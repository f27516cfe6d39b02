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

// Copies the shipped data into the data folder and writes the settings the
// installer writes, where they are missing. Running it again changes nothing,
// except that shipped files the user has not touched are brought up to date.
// Throws EFileError when a folder or file cannot be written, and ETessaroError
// (before writing anything) when the default language is not among the
// language files shipped or already installed.
TUserInstallReport installUserData(TSettingsStore& store, const TUserInstallOptions& options);

} // namespace tessaro
