/*
 * Builds the default per-user data and charts folders from Qt's standard locations, each with a
 * trailing slash.
 */
#include "UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace tessaro {

QString defaultUserDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to the XDG default under the home folder when Qt reports no location.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Tessaro/");
}

QString defaultChartsFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/Documents");
    return base + QStringLiteral("/Tessaro/");
}

} // namespace tessaro
