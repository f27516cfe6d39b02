#pragma once

#include "core/ColorTypes.h"
#include "core/FileNames.h"
#include "core/Pattern.h"
#include "core/Types.h"
#include "edit/Clipboard.h"
#include "edit/Selection.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaro {

class TStitch;

// The motif library: a folder of chart files (".tsd") holding small designs
// that the library window inserts into the chart as a floating picture.

// The library folder: the setting "LibraryPath", else "Templates/" in the
// per-user data folder. Ends with "/".
QString libraryFolder(const TStitch& stitch);

// The name as typed without any folder part (everything up to the last "/",
// "\" or ":").
QString motifBaseName(const QString& typed);
// A motif's name is checked with IsValidFileName (core/FileNames.h).
// The file name a typed name is saved under: its last component, with ".tsd"
// added unless it ends so exactly.
QString motifFileName(const QString& typed);

// A motif as the library shows and inserts it.
struct TMotif {
    QString title, description, palette;
    TColor32 background = kDefaultBackground; // marks the empty cells below
    TLayer cells;                              // w x h colour keys or the background marker
    TLayer quarters;                           // 2w x 2h
    std::vector<TBackStitch> backStitches;     // half-cell lattice, relative to the top-left corner
    // The entries of the colours used above (names and numbers), by key.
    TColorTable colors;

    int width() const { return cells.width(); }
    int height() const { return cells.height(); }
};

// The largest motif file that is read; real motifs are a few kilobytes.
constexpr qint64 kMaxMotifFileBytes = 16 * 1024 * 1024;

// Reads a motif file. A colour index its colour table lacks leaves the cell
// empty; backstitches that leave the motif are dropped. Throws EFileError naming
// the file when it cannot be read, is damaged or has no cells.
TMotif readMotif(const QString& fileName);

// One file of the library: its motif, or why it cannot be used.
struct TLibraryEntry {
    QString fileName; // the key in the list
    QString path;
    std::optional<TMotif> motif;
    QString error; // set exactly when there is no motif
};

// Every ".tsd" file of the folder (exact, case-sensitive extension), sorted by
// name, each read. A missing or empty folder gives an empty list.
std::vector<TLibraryEntry> listLibrary(const QString& folder);

// A picture of the motif at two pixels a cell: cells as 2 x 2 blocks, quarters
// as single pixels over them, backstitches as one-pixel lines, the rest in the
// motif's background colour.
QImage motifPicture(const TMotif& motif);

// What "Add to library" saves: the selection frame clipped to the chart, or the
// whole chart without a frame.
TCellRect libraryArea(const TSelection& selection, const TPattern& pattern);

// The motif of an area of the chart: its cells, quarters and the backstitches
// with both ends in it, with the chart's background and palette name.
TMotif motifOfArea(const TStitch& stitch, const TPattern& pattern, const TCellRect& area);

// Writes the motif into `fileName` with a title and description (the chart's own
// title and comment are left as they were). A file of that name is replaced only
// with `replace`; otherwise nothing is written and the answer is false. Throws
// EFileError when the file cannot be written.
bool saveMotif(TStitch& stitch, const TMotif& motif, const QString& fileName, bool replace);

// The motif was made with another palette than the chart's and must be converted.
bool needsConversion(const TMotif& motif, const TStitch& chart);

// The motif as the clipboard's content for the chart: empty cells in the chart's
// background marker, and with `convert` every colour (cells, quarters and
// backstitches) replaced by its nearest colour of the chart's palette.
TClipboard motifClipboard(const TMotif& motif, const TStitch& chart, bool convert);

} // namespace tessaro
