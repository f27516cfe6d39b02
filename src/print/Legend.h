#pragma once

#include "colours/UsedColors.h"
#include "print/Preview.h"

#include <QRect>
#include <cstdint>
#include <map>
#include <vector>

namespace tessaro {

class TStitch;
class TPattern;

// Orders key rows for printing: two rows whose names are both whole numbers by
// those numbers; otherwise by the colours' numbers (colorID) as text. Those two
// rules alone contradict each other for some mixes (9 < 10 by name, 10 < "5" and
// "5" < 9 by number), so the numeric rows are ordered among the places they take
// in the text order: every pair of numeric rows is in numeric order, every other
// pair in text order where they can be, and the order never depends on the input
// order of unequal rows. Rows that compare equal keep their order.
void SortColors(std::vector<TMyColor>& rows, const TStitch& stitch);

// The three forms of the key.
enum TKeyStyle {
    ksSimple,     // symbol and number
    ksFull,       // symbol, number, stitches, skeins, name
    ksFullNoName, // symbol, number, stitches, skeins
};
TKeyStyle keyStyle(const TCommonPrintSettings& options);

// Where the texts of a key entry start, in pixels from the entry's left edge
// (the left edge of its symbol box); -1 for a column the style does not have.
struct TKeyColumns {
    int32_t number = 0;
    int32_t count = -1;
    int32_t skeins = -1;
    int32_t name = -1;
    int32_t nameEnd = -1; // the name is clipped here
};
// An entry is keyWidthPx wide and is divided into d parts (30 simple, 90 full,
// 55 without names); the number column follows the symbol box.
TKeyColumns keyColumns(TKeyStyle style, int32_t keyWidthPx, int32_t keyHeightPx);

// Skeins of a key row as written: whole skeins with `decimals` decimals.
QString skeinText(int64_t skeins, int decimals);

// One key entry placed on a page: the entry's index in the key and its symbol box.
struct TKeyPlacement {
    int32_t entry = 0;
    QRect box;
};
// The key parts of one page: the column headings (top-left corner of the first
// heading of each key column, the column's offset included) and the entries.
struct TKeyPageLayout {
    std::vector<QPoint> headings;
    std::vector<TKeyPlacement> entries;
    int32_t lastRow = 0; // separate legend: row of the last entry placed
};

// The colour key of a print run: the chart's used colours in print order and
// where each page's part of the key starts.
class TLegend {
public:
    // The used colours of the chart, sorted with SortColors; the first entries of
    // the key pages follow the page dictionary of `preview`.
    TLegend(const TStitch& stitch, const TPattern& pattern, const TPreview& preview);
    // The same for given rows (in the given order).
    TLegend(std::vector<TMyColor> rows, const TStitch& stitch, const TPreview& preview);

    std::vector<TMyColor> entries;
    // Decimals of the skein figures (whole skeins: 0).
    int skeinDecimals = 0;

    int32_t size() const { return int32_t(entries.size()); }
    // Skeins of all entries, the figure of the "Sum" line.
    int64_t totalSkeins() const { return totalSkeins_; }
    int64_t skeins(int32_t entry) const { return skeins_[size_t(entry)]; }
    // The entry's colour number (colorID) in the chart's colour table.
    const QString& colorID(int32_t entry) const { return ids_[size_t(entry)]; }

    // The first entry of a bottom or right key on the page at `key`: the key runs on
    // from page to page in the dictionary's order, each page taking keycount x
    // keycols entries. A page of backstitches alone shows the same part of the key
    // as the pattern page it copies. -1 for a page without such a key.
    int32_t firstEntry(TPageKey key) const;

    // The key of a pattern page (bottom or right key) or of a separate legend page,
    // as the page dictionary lays it out; entries beyond the list are left out.
    TKeyPageLayout pageLayout(const TPreview& preview, TPageKey key, const TMyPage& page) const;

private:
    void place(const TStitch& stitch, const TPreview& preview);
    std::vector<int64_t> skeins_;
    std::vector<QString> ids_;
    int64_t totalSkeins_ = 0;
    std::map<TPageKey, int32_t> starts_;
};

// --- label sheets ---------------------------------------------------------------

// Gaps between labels on a 210 x 297 mm sheet, mm: the room the margins and labels
// leave, shared among the gaps (none with one column or row, never negative).
struct TLabelGaps {
    double across = 0;
    double down = 0;
};
TLabelGaps labelGaps(const TPrintSettings& settings);
// The labels of one sheet in device pixels (mmPx pixels per mm), row by row,
// left to right.
std::vector<QRect> labelRects(const TPrintSettings& settings, double mmPx);

} // namespace tessaro
