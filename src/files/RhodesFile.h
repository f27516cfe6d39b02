#pragma once

#include "core/Types.h"

#include <QString>
#include <vector>

namespace tessaro {

// Appends the shapes of a Rhodes library file to `list`; a missing file adds
// nothing. Throws EFileError naming the file and line on malformed content.
void loadRhodes(std::vector<TRhode>& list, const QString& fileName);

// Writes the library, replacing the file atomically.
void saveRhodes(const std::vector<TRhode>& list, const QString& fileName);

} // namespace tessaro
