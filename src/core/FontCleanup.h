#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// Older copies of the program's symbol fonts installed for the user or the
// system would shadow the ones the program registers for itself: they go
// before the program's own are registered.

// The symbol font families, oldest names last.
const QStringList& CFontsFamily();

// Deletes the font files directly in `folder` whose names start with
// `family`. True when any file went.
bool RemoveFont(const QString& folder, const QString& family);

// The user's and the system's font folders, with a trailing separator.
QString GetUserFontFolder();
QString GetSysFontFolder();

// For each family among `installedFamilies`: its files go from the user's,
// the system's and the program's font folder (`fontsFolder`), errors ignored.
// Then the program's font folder loses its "*.tff" files, subfolders
// included. Returns the families whose files were removed.
QStringList RemoveBrenlowFonts(const QString& fontsFolder, const QStringList& installedFamilies,
                               const QString& userFolder = GetUserFontFolder(),
                               const QString& systemFolder = GetSysFontFolder());

} // namespace tessaro
