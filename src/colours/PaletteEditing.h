#pragma once

#include "core/ColorTypes.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

namespace tessaro {

class TStitch;

// One colour of a palette as the palette editor holds it.
struct TPaletteColor {
    QString name;
    QString number;
    TColorKey color;
    int symbol = 0;  // index into the symbol set, 0-based
    int orderID = 0; // line position when read, for the "by palette" order

    bool operator==(const TPaletteColor&) const = default;
};

// What stops a colour from being stored: another colour has its name, its
// number or its RGB value (checked in this order).
enum class TPaletteClash { none, name, number, rgb };

// Checks `c` against every colour of `colors` except the one at `skip` (the
// one being edited; -1 when adding), in list order.
TPaletteClash findClash(const std::vector<TPaletteColor>& colors, const TPaletteColor& c, int skip = -1);
// The message for a clash, translated ("" for none).
QString clashMessage(TPaletteClash clash);
// Whether another colour (not the one at `skip`) has the symbol.
bool symbolInUse(const std::vector<TPaletteColor>& colors, int symbol, int skip = -1);

// A palette file read for editing: every line of 5 or 6 fields after the two
// header lines, in file order, red, green and blue modulo 256. Throws EFileError
// naming the file and line when a number field is not a whole number.
struct TPaletteFileContents {
    QString title;
    QString version;
    std::vector<TPaletteColor> colors;
};
TPaletteFileContents readPaletteForEditing(const QString& fileName);
// Writes the palette as the editor saves it (atomically: a failed save keeps
// the old file). Throws EFileError naming the file.
void savePaletteFile(const QString& fileName, const QString& title, const QString& version,
                     const std::vector<TPaletteColor>& colors);

// The palette files of a folder as the palette list shows them.
struct TPaletteFileEntry {
    QString fileName; // without the folder
    QString title;
    QString version;
};
std::vector<TPaletteFileEntry> listPaletteFiles(const QString& folder);
// The file name with the extension ".ctb" (any other extension replaced).
QString withPaletteExtension(const QString& fileName);
// True when a palette file other than `fileName` (letter case ignored) has
// exactly this title and version.
bool nameAndVersionExist(const std::vector<TPaletteFileEntry>& files, const QString& fileName, const QString& title,
                         const QString& version);
// Why a palette cannot be saved under these values ("" when it can): an empty
// or unusable file name, an empty title, or another file with the same title
// and version. Whether the file exists is the caller's question.
QString paletteSaveProblem(const QString& folder, const QString& fileName, const QString& title,
                           const QString& version);

// "$RRGGBB" of a colour, and back (nothing when the text is not that form).
QString rgbText(TColorKey c);
std::optional<TColorKey> parseRGBText(const QString& text);

// The average colour of the pixels of a picture within a circle or a square of
// side 2 * (size / 2) + 1 centred on `centre` (only pixels inside the picture
// count). Nothing when no pixel counts.
enum class TPickShape { circle, rectangle };
std::optional<TColorKey> averageColor(const QImage& picture, QPoint centre, int size, TPickShape shape);

// Reads a comma-separated list of colours (number, name, red, green, blue; a
// first line that is not a colour is a header) into palette colours with the
// symbols 0, 1, 2, ... Throws ETessaroError naming the line for a bad line and
// with the editor's message for a duplicate name, number or colour.
std::vector<TPaletteColor> readPaletteCsv(const QString& fileName);

// Loads the palette file just saved into the program's palettes, in place of the
// palette the file held before and of any palette of the same name. Returns
// the palette's name. Throws EFileError when the file cannot be read.
QString reloadSavedPalette(TStitch& stitch, const QString& fileName);

} // namespace tessaro
