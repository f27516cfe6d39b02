#pragma once

#include "core/Types.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tessaro {

class TStitch;

// Called with a warning the user should see (one OK button).
using TWarn = std::function<void(const QString&)>;

// A palette file's name: line 1 without ";$N", plus " v" and the version when
// line 2 carries ";$V".
QString paletteNameOf(const QStringList& lines);

// A whole number field of line `line` of a palette file; EFileError naming the
// file and line when it is not one.
int decimalField(const QString& field, const QString& fileName, int line);

// Loads one ".ctb" file into stitch.ColorPalettes (skipped when a palette of that
// name is already loaded). Returns the palette name. Throws EFileError naming the
// file and line when a number field is not a decimal integer.
QString loadPalette(TStitch& stitch, const QString& fileName, const TWarn& warn);

// Loads every "*.ctb" file of PalettesPath after upgrading older ones. Also
// remembers which file each palette came from. With `skipped`, a file that
// cannot be read, understood or upgraded is left out and its message passed
// there, and the others still load; without it the first such error is thrown.
void LoadColorPalettes(TStitch& stitch, const TWarn& warn, const TWarn& skipped = TWarn());

// Rewrites every "*.ctb" of the folder that is older than format 6.2.
void ConvertOldPalettes(const QString& folder);
// Upgrades one file in place; returns true when it was rewritten. Throws
// EFileError naming the file when it cannot be read or rewritten.
bool ConvertPalette(const QString& fileName);

// The CMYK table of a palette folder: "cmyk.ini", the name it is written
// under; when only a file of another letter case exists (an older
// installation's "CMYK.ini"), that one, so it is read on case-sensitive file
// systems too.
QString cmykFileName(const QString& palettesPath);

// Reads the CMYK table of PalettesPath into stitch.CMYK (left empty when
// missing). Throws EFileError on a duplicate colour.
void loadCMYK(TStitch& stitch);
// Writes stitch.CMYK as "cmyk.ini" of PalettesPath, only its entries, in table
// order. Throws EFileError naming the file when it cannot be written; the
// previous file is then kept as it was.
void saveCMYK(const TStitch& stitch);

// Writes a palette file in the form the palette editor uses.
void writePalette(const QString& fileName, const QString& name, const QString& version,
                  const std::vector<TSimpleColorInfo>& colors);

} // namespace tessaro
