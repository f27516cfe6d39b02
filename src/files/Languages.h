#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tessaro {

class TStitch;
class TSettingsStore;
struct TAppGlobals;

// One entry of the language menu.
struct TLanguageEntry {
    QString caption;  // file name without extension
    QString fileName; // file name with extension, as stored in the settings
    int flag = -1;    // picture number of the language's flag, -1 for none
};

// Loads a language: stores it as "DefaultLanguage" (in an existing settings key),
// fills the translation table from the language file aligned line by line with
// "english.lang", and selects the language's help when it exists. Throws
// EFileError naming the file that cannot be read.
void selectLanguage(TStitch& stitch, TSettingsStore& store, const TAppGlobals& g, const QString& name);

// A language file in a folder, its name matched without regard to case.
QString languageFilePath(const QString& folder, const QString& name);

// The languages to offer: "*.lang" files of LanguagesPath that the installer listed.
std::vector<TLanguageEntry> ReadLanguages(const TStitch& stitch, const TAppGlobals& g);

// Flag picture of a language by its name (-1 for none).
int languageFlag(const QString& caption);

} // namespace tessaro
