#pragma once

#include "core/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tessaro {

class TStitch;
class TPattern;

// Open Cross-Stitch (OXS): the XML charts other cross-stitch programs exchange.
// Palette item 0 is the cloth; stitches name palette items by index. Part
// stitches are pairs of quarters (direction 1: bottom left and top right,
// direction 2: top left and bottom right); backstitch ends and knots lie on
// cell corners and half cells, in cell units.

// The largest OXS file read: a fully stitched 2000 x 2000 chart stays below it.
constexpr qint64 kMaxOxsBytes = 256 * 1024 * 1024;
// A chart of up to this many cells may be claimed by any file; a larger one
// needs at least one byte of file per cell.
constexpr int64_t kOxsFreeCells = int64_t(2048) * 2048;

// One thread of the palette (not the cloth), as the file gives it.
struct TOxsThread {
    QString number; // brand and number, e.g. "DMC    310"
    QString name;
    QString symbol; // the symbol character, empty when none is given
    TColorKey color;
};

// An OXS file as read: threads are numbered by their position in `threads`.
struct TOxsChart {
    int width = 0, height = 0;
    QString title, author, copyright, instructions, software;
    QString symbolSet;          // the symbol set a chart written by this program names
    double stitchesPerInch = 0; // 0 when the file gives none
    TColorKey cloth{0xFFFFFF};
    std::vector<TOxsThread> threads;
    std::vector<int16_t> cells;    // W x H, row by row: thread position or -1
    std::vector<int16_t> quarters; // 2W x 2H: thread position or -1
    // Points on the half-cell lattice, in the thread's colour; Index is the position in the list.
    std::vector<TBackStitch> backStitches;
    std::vector<TFrenchKnot> knots;
    // What the file holds that the chart cannot take, or that was changed on the way.
    QStringList warnings;
};

// Reads an OXS file. Throws EFileError naming the file (and for bad content the
// line) when it cannot be read, is not an OXS chart, declares a document type,
// claims more than its bytes can hold, or a stitch names a palette index the
// palette lacks or lies outside the chart.
TOxsChart readOXS(const QString& fileName);
TOxsChart readOXSFromBytes(const QByteArray& bytes, const QString& fileName);

// An OXS file of a chart and what it could not hold.
struct TOxsExport {
    QByteArray bytes;
    QStringList warnings;
};
TOxsExport buildOXS(const TStitch& stitch, const TPattern& pattern);
// Writes it atomically; returns the warnings.
QStringList saveOXS(const TStitch& stitch, const TPattern& pattern, const QString& fileName);

// The software name a chart written here gives, and the attribute of its
// properties that names the symbol set.
inline constexpr char kOxsSoftware[] = "Tessaro";
inline constexpr char kOxsSymbolSetAttribute[] = "tessaro_symbolset";

} // namespace tessaro
