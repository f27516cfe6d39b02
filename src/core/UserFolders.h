#pragma once

#include <QString>

namespace tessaro {

// The per-user data folder ($XDG_DATA_HOME/Tessaro/), ending with "/".
QString defaultUserDataFolder();

// Where a user's charts go unless the settings name a folder: "Tessaro" in the
// XDG documents folder ($XDG_DOCUMENTS_DIR, usually ~/Documents), ending with "/".
// Not created here: the file dialogs create it when they first start in it.
QString defaultChartsFolder();

} // namespace tessaro
