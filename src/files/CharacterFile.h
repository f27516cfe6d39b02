#pragma once

#include "core/Types.h"

#include <QString>
#include <functional>

namespace tessaro {

class TStitch;

// Reads one symbol-set file (".chr"): name, alternative name, "font,style,charset",
// then one decimal character code per line. Codes 128 to 159 are Windows-1252
// bytes. Throws EFileError naming the file and line when the content is malformed.
TCharacterInfo readCharacterFile(const QString& fileName);

// Adds a set; when its name is taken the set becomes "name (1)", "name (2)", ...
// Returns the name it was registered under.
QString addCharacterSet(TStitch& stitch, TCharacterInfo set);

// Reads one file and adds the set.
QString loadCharacter(TStitch& stitch, const QString& fileName);

// Replaces the known sets with every "*.chr" file of CharactersPath. With
// `skipped`, a file that cannot be read or understood is left out and its
// message passed there, and the others still load; without it the first such
// error is thrown.
void LoadCharacters(TStitch& stitch, const std::function<void(const QString&)>& skipped = {});

// Writes a set in the same format (used by the symbol-set editor and the tools).
void writeCharacterFile(const QString& fileName, const TCharacterInfo& set);

} // namespace tessaro
