#pragma once

#include <QString>

namespace tessaro {

// The characters a file name the user types may not hold:  " * / : < > ? \ |
inline const QString kInvalidFileNameCharacters = QStringLiteral("\"*/:<>?\\|");

// False for an empty name or one holding any of kInvalidFileNameCharacters.
bool IsValidFileName(const QString& name);

} // namespace tessaro
