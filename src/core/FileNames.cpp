/*
 * Checks a name the user typed before it is used as a file name.
 */
#include "FileNames.h"

namespace tessaro {

bool IsValidFileName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (kInvalidFileNameCharacters.contains(c))
            return false;
    return true;
}

} // namespace tessaro
