#pragma once

#include <QString>

namespace tessaro {

// The per-user data folder ($XDG_DATA_HOME/Tessaro/), ending with "/".
QString defaultUserDataFolder();

} // namespace tessaro
