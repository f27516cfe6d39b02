#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// The looks the user can choose by name. "Windows" is the plain look.
QStringList visualStyleNames();
// Switches the whole application to the named look; false (and nothing
// changes) for a name that is not one of them.
bool applyVisualStyle(const QString& name);
// The look in force, "" before any was applied.
QString currentVisualStyle();

} // namespace tessaro
