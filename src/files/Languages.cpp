/*
 * Language files and help folders are found in the data folders with names matched without regard
 * to case. selectLanguage first stores the name in the settings, then builds the translation table
 * by pairing english.lang line by line with the chosen file. The name is stored before any file is
 * read, so a failed read still leaves the new name saved. ReadLanguages lists the "*.lang" files
 * that are also in the installed list.
 */
#include "Languages.h"

#include "TextFile.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

// Settings name "English.lang" where the file is "english.lang": names in
// the data folders match without case.
QString entryPath(const QString& folder, const QString& name, QDir::Filters kind)
{
    // The exact name is tried first, and the folder is scanned only when it is absent. When
    // nothing matches, the exact path is still returned, and the later read fails on that path.
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder);
    for (const QString& f : dir.entryList(kind | QDir::NoDotAndDotDot))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return exact;
}

} // namespace

QString languageFilePath(const QString& folder, const QString& name) { return entryPath(folder, name, QDir::Files); }

void selectLanguage(TStitch& stitch, TSettingsStore& store, const TAppGlobals& g, const QString& name)
{
    {
        TRegistry reg(store);
        // OpenKey is called with false, so the name is written only when the settings key can be
        // opened.
        if (reg.OpenKey(g.RegGeneral, false))
            reg.WriteString(QStringLiteral("DefaultLanguage"), name);
        reg.CloseKey();
    }
    stitch.DefaultLanguage = name;

    const QStringList chosen = readTextLinesWithBom(languageFilePath(stitch.LanguagesPath, name));
    const QStringList english
        = readTextLinesWithBom(languageFilePath(stitch.LanguagesPath, QStringLiteral("english.lang")));
    stitch.Language.table.clear();
    for (qsizetype i = 0; i < english.size(); ++i)
        stitch.Language.table.set(english[i], i < chosen.size() ? chosen[i] : english[i]);

    // Help pages live in a folder named like the language file.
    const QString help = entryPath(stitch.HelpPath, QFileInfo(name).completeBaseName(), QDir::Dirs);
    if (QFileInfo(help).isDir())
        stitch.HelpFile = help;
}

int languageFlag(const QString& caption)
{
    // Two names are stored in their Cyrillic spelling read as Windows-1252.
    const QString upper = caption.toUpper();
    if (upper == QStringLiteral("Áúëãàðñêè").toUpper())
        return 86;
    if (upper == QStringLiteral("ðóñêèé").toUpper())
        return 84;
    const QByteArray ascii = caption.toLatin1().toUpper();
    if (ascii == "ENGLISH")
        return 82;
    if (ascii == "DEUTSCH")
        return 83;
    return -1;
}

std::vector<TLanguageEntry> ReadLanguages(const TStitch& stitch, const TAppGlobals& g)
{
    std::vector<TLanguageEntry> out;
    if (stitch.LanguagesPath.isEmpty())
        return out;
    QDir dir(stitch.LanguagesPath);
    for (const QString& file : dir.entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name)) {
        const QString caption = QFileInfo(file).completeBaseName();
        // The installer's list is compared with the caption without regard to case.
        if (!g.installedLanguages.contains(caption, Qt::CaseInsensitive))
            continue;
        out.push_back({caption, file, languageFlag(caption)});
    }
    return out;
}

} // namespace tessaro
