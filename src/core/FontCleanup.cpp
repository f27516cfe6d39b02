/*
 * Deletes stale copies of the program's symbol font files from the user, system and program font
 * folders. The top-level removal walks the fixed family list, skips families not reported as
 * installed, and calls RemoveFont on each folder. RemoveFont deletes the files in that one folder
 * whose names start with the family name. A final sweep then clears "*.tff" files from the
 * program's folder tree.
 */
#include "FontCleanup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace tessaro {

namespace {

QString withSeparator(const QString& folder)
{
    // An empty folder stays empty, so RemoveFont still rejects it.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

const QStringList& CFontsFamily()
{
    static const QStringList families{QStringLiteral("BrenlowArtSymbols200"), QStringLiteral("BrenlowStitchSymbols"),
                                      QStringLiteral("BrenlowArtSymbols110"), QStringLiteral("BrenlowArtSymbols")};
    return families;
}

bool RemoveFont(const QString& folder, const QString& family)
{
    if (folder.isEmpty() || family.isEmpty())
        return false;
    const QDir dir(folder);
    bool removed = false;
    // The family name is a prefix: "BrenlowArtSymbols" also takes
    // "BrenlowArtSymbols200.ttf". The name is matched literally.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        // Matching ignores case and needs a dot, so a file without an extension is never removed.
        if (!name.startsWith(family, Qt::CaseInsensitive) || !name.contains(QLatin1Char('.')))
            continue;
        // A file that cannot be removed is passed over silently.
        if (QFile::remove(dir.filePath(name)))
            removed = true;
    }
    return removed;
}

QString GetUserFontFolder()
{
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/fonts"));
}

QString GetSysFontFolder() { return QStringLiteral("/usr/share/fonts/"); }

QStringList RemoveBrenlowFonts(const QString& fontsFolder, const QStringList& installedFamilies,
                               const QString& userFolder, const QString& systemFolder)
{
    QStringList removed;
    for (const QString& family : CFontsFamily()) {
        if (!installedFamilies.contains(family, Qt::CaseInsensitive))
            continue;
        bool any = false;
        // RemoveFont comes first in the expression so every folder is tried even after an earlier
        // one succeeded.
        for (const QString& folder : {userFolder, systemFolder, fontsFolder})
            any = RemoveFont(folder, family) || any;
        if (any)
            removed << family;
    }
    // This sweep runs whichever families were installed.
    if (!fontsFolder.isEmpty() && QDir(fontsFolder).exists()) {
        QDirIterator it(fontsFolder, {QStringLiteral("*.tff")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
    return removed;
}

} // namespace tessaro
