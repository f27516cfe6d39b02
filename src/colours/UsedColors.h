#pragma once

#include "core/ColorTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessaro {

class TStitch;
class TPattern;

enum TColorType { ctCross = 0, ctBack = 1 };

// One row of a chart's shopping list.
struct TMyColor {
    QString Name;
    TColorKey Color;
    QString Symbol;
    // Cross rows: stitches; backstitch rows: thread length in half cells.
    int64_t Count = 0;
    TColorKey SymbolColor; // black on light colours, white on dark ones
    TColorType ColorType = ctCross;
    bool operator==(const TMyColor&) const = default;
};

// Thread needed for `count` stitches (or half cells of backstitch), in the
// units the skein size is given in.
double calcLength(const TStitch& stitch, int64_t count, TColorType type);
// Skeins to buy for a row: whole units of thread over the skein size, rounded up.
int64_t bagsFor(const TStitch& stitch, const TMyColor& row);

// The colours a chart uses: one cross row per colour with stitches, then one
// row per colour of backstitch and Rhodes thread.
class TUsedColors {
public:
    std::vector<TMyColor> rows;

    void Fill(const TStitch& stitch, const TPattern& pattern);
    // Names that are both whole numbers compare as numbers, others as text;
    // rows of one colour keep their order.
    void SortByIdOrName();

    // The list as the lines of a comma-separated file: the palette, a header,
    // one line per row and the sum of skeins.
    static QStringList csvLines(const TStitch& stitch, const TPattern& pattern);
    // Writes those lines (UTF-8 with a byte-order mark, so spreadsheets read
    // the names right); a failed write leaves an old file intact.
    static void writeCsv(const TStitch& stitch, const TPattern& pattern, const QString& fileName);
};

} // namespace tessaro
