#pragma once

#include "core/PrintSettings.h"
#include "core/Types.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <compare>
#include <cstdint>
#include <map>

class QPainter;

namespace tessaro {

// What a page shows.
enum TPrintStitches {
    psCrossStitchOnly = 0, // pattern page without backstitches (they get pages of their own)
    psBackStitchOnly = 1,  // the backstitch copy of a pattern page
    psBoth = 2,            // pattern page with everything
    psBookHeader = 3,      // title page
    psBookFooter = 4,      // information page
    psStitchList = 5,
    psContents = 6,
    psLabels = 7,
};

// One page of the layout. All positions are device pixels from the page's
// top-left corner (the full printable page, margins included).
struct TMyPage {
    TPrintStitches PrintStitches = psBoth;
    int32_t pageNum = 0;                  // from 1, in the order of the dictionary
    bool keysOnly = false;                // a page of a separate legend
    bool hasKeys = false;                 // carries a part of a bottom or right key
    bool isLeft = false;                  // leftmost column of pattern pages
    bool isTop = false;                   // top row of pattern pages
    int32_t xOffcetPx = 0, yOffcetPx = 0; // page origin to the first cell, before the grid-number strip
    int32_t cellsX = 0, cellsY = 0;       // cells shown across and down
    int32_t cellXFirst = 0, cellXLast = -1, cellYFirst = 0, cellYLast = -1; // inclusive, pattern coordinates
    // Leading columns (rows) that repeat the last ones of the page to the left
    // (above), drawn shaded; 0 without overlap.
    int32_t repeatX = 0, repeatY = 0;
    // Page origin to the key block: down to it for a bottom key, across for a right
    // key; 0 on continuation pages (the block then starts at the margin).
    int32_t keyOffset = 0;
    // Key entries per key line: down one key column, or across one key row for a bottom key.
    int32_t keycount = 0;
    int32_t keycols = 0;    // key lines on this page (columns, or rows for a bottom key)
    int32_t keyFirst = 0;   // separate legend: first entry of this page
    int32_t KeyRestart = 0; // separate legend: entry step from one key column to the next
    bool LastLegendPage = false;
    bool FirstDesignPage = false; // kept for the record; the layout leaves it false

    bool hasCells() const { return cellsX > 0 && cellsY > 0; }
    bool operator==(const TMyPage&) const = default;
};

// Position in the grid of pages: x counts columns to the right, y rows down. Keys
// order by x, then y: column by column, top to bottom, which is the order pages
// are numbered and printed in.
struct TPageKey {
    int32_t x = 0;
    int32_t y = 0;
    auto operator<=>(const TPageKey&) const = default;
};

using TPageDictionary = std::map<TPageKey, TMyPage>;

// The printable area of a printer page as the printer reports it: size in mm and
// in device pixels, and the resolution. The print dialog reads it from the
// printer; tests and the command line make one with fromMillimetres.
struct TPageGeometry {
    double widthMm = 0, heightMm = 0;
    int32_t widthPx = 0, heightPx = 0;
    int32_t dpi = 0;
    static TPageGeometry fromMillimetres(double widthMm, double heightMm, int32_t dpi);
};

// Where the title page draws the pattern picture. When the chart is too large for
// whole pixels per cell, cellWidth is below 1: draw the pattern picture scaled
// smoothly into `rect` then, not cell by cell.
struct TTitlePicture {
    double cellWidth = 0, cellHeight = 0; // pixels per cell
    double left = 0, top = 0;             // page pixels of the top-left cell corner
    QRectF rect;                          // the whole picture
    // Cell (col, row) of the chart on the page (edges truncated, so cells abut).
    QRect cellRect(int32_t col, int32_t row) const;
};

struct TFitResult {
    bool fitted = false;           // false: the chart does not fit one picture of the largest size
    int32_t width = 0, height = 0; // the design page's export size now set
};

// The largest layout made; more pages is refused with a message.
constexpr int64_t kMaxLayoutPages = 100'000;

// The colours of the page map (and of its legend in the print dialog).
namespace pagemap {
constexpr QRgb kTitle = 0xFF75B4;
constexpr QRgb kComment = 0x1188FF;
constexpr QRgb kPattern = 0x13B601;
constexpr QRgb kRepeated = 0x9CDC94; // pattern cells repeated from a neighbouring page
constexpr QRgb kKey = 0xFFDE24;
constexpr QRgb kBackstitches = 0x8BAC2D;
constexpr QRgb kExtra = 0x999999; // title, contents and information pages
constexpr QRgb kStitchList = 0xE5E5E5;
constexpr QRgb kLabels = 0xFF8200;
} // namespace pagemap

// The printer's state as one word ("PAUSED", "PAPER_OUT", ...); "Ready" for no flag
// or several at once.
QString printerStatusText(uint32_t status);

// The page builder: cuts the chart into pages for printing or for export pictures.
//
// Set the inputs, call calc(), read the results. calc() rebuilds every result from
// the inputs alone, so it may run after any change; it reads the live option set
// (options(): SettingsForBitmap in export mode, SettingsForPrinting otherwise) and
// the other fields of Settings. Numbers out of their range in Settings are brought
// into it for the layout (the settings themselves are left alone).
//
// The drawing of the pages reads the results: a pattern page's cell (c, r) covers
// (trunc(c * gridWidthPx) + origin.x, trunc(r * gridHeightPx) + origin.y) to the
// same for c + 1, r + 1, with origin = cellOrigin(page). Text sizes follow mmPx
// (device pixels per mm; 6 in export mode).
//
// The stitch list (drawn by the page drawing) must be rebuilt by the caller before
// calc() while it is selected; calc() needs only its item count.
class TPreview {
public:
    // --- inputs --------------------------------------------------------------------
    TPrintSettings Settings;                 // a working copy; the print dialog stores it back on closing
    bool exportMode = false;                 // pictures of the export size instead of printer pages
    TPageGeometry printerPage;               // print mode: the chosen printer's page
    TApplicationMode appMode = amStitches;   // knitting cells are 0.7 times as high as wide
    int32_t imagewidth = 0, imageheight = 0; // the chart in cells (W x H)
    int32_t colorCount = 0;                  // entries of the colour key (N, the used-colour list)
    bool hasBackStitches = false;            // the chart has backstitches or Rhodes stitches
    int64_t stitchListItems = 0;             // items of the stitch list

    TFormat format() const { return TFormat(Settings.OrientationFormat); }
    // Portrait puts the printer page's shorter side across, landscape the longer;
    // auto takes the page as the printer reports it.
    void setFormat(TFormat value) { Settings.OrientationFormat = value; }
    TLegendPosition Position() const { return Settings.LegendPosition; }
    void SetPosition(TLegendPosition value) { Settings.LegendPosition = value; }

    // The option set of the current mode.
    const TCommonPrintSettings& options() const
    {
        return exportMode ? Settings.SettingsForBitmap : Settings.SettingsForPrinting;
    }
    TCommonPrintSettings& options() { return exportMode ? Settings.SettingsForBitmap : Settings.SettingsForPrinting; }
    bool useColors() const { return options().ColorsEnabled; }
    bool SimpleLegend() const { return options().SimpleLegend; }
    bool KeysWithNames() const { return options().KeysWithNames; }
    bool LabelsWithNames() const { return options().LabelWithNames; }

    // --- the layout ------------------------------------------------------------------
    // Recomputes every result. False, with an empty dictionary and `layoutError` set
    // (a translated message), when no layout can be made: no usable printer page,
    // margins that leave no room for one cell, or more than kMaxLayoutPages pages.
    bool calc();
    QString layoutError;

    // Export mode: sets the design page's export size so that the whole chart with
    // its bottom or right key is one picture (the export choice becomes the design
    // page). Width first, then height, each grown from grid x cells in steps of 150
    // pixels (bottom or right key) or 50 until the design block is one page across
    // (down), and never beyond kJpegSideMax. Pages of other kinds do not count.
    // Ends with calc() done for the sizes set. Does nothing outside export mode.
    TFitResult FitToSize();

    // Height of the logo on pages, device pixels; 0 when the logo is off.
    double GetLogoHeight() const;

    // The top-left corner of a page's first cell: the page offsets plus the strip
    // for grid numbers on left and top pages (every page with "Grid numbers").
    QPoint cellOrigin(const TMyPage& page) const;

    // Where the title page puts the pattern picture.
    TTitlePicture titlePicture() const;

    // The page map: one small page per grid position, shaped like the page, with its
    // blocks in the pagemap colours and its number. Needs a QGuiApplication (fonts).
    QImage pageMap(const QSize& size) const;
    // The same drawn at `origin` with cells of cw x ch; pages are outlined in grey, or
    // in black when `outlined` (the contents page).
    void paintPageMap(QPainter& painter, const QPointF& origin, double cw, double ch, bool outlined) const;

    // --- results of calc() -------------------------------------------------------------
    TPageDictionary mypages;
    int32_t pageNumber = 0;         // pages numbered (the last page number)
    int32_t hpages = 0, vpages = 0; // size of the page grid
    int32_t hpagesreal = 0;         // columns of the pattern block (with right-key continuation)
    int32_t totalpages = 0;         // columns x rows of the pattern block
    // Page size in device pixels: full printable page, and what is left inside the
    // margins and above the page-number strip.
    int32_t pagewidthReal = 0, pageheightReal = 0;
    int32_t pagewidth = 0, pageheight = 0;
    // The same in mm (export mode: pixels).
    double pagewidthmmReal = 0, pageheightmmReal = 0;
    double pagewidthmm = 0, pageheightmm = 0;
    TBorderRect inlineBorderPX;                     // margins in device pixels; zero without "Inline border"
    int32_t pixelsPerInch = 0;                      // export: 72
    double mmPx = 0, mmPy = 0;                      // device pixels per mm (export: 6)
    double gridX = 0, gridY = 0;                    // cell size in mm (export: the grid in pixels)
    double gridWidthPx = 0, gridHeightPx = 0;       // cell size in device pixels
    int32_t keyWidthPx = 0, keyHeightPx = 0;        // one key entry
    int32_t LegendDistance = 0;                     // gap between pattern and key
    int32_t titleHeightPx = 0, CommentHeightPX = 0; // title line and comment block of the first page
    int32_t borderPX = 0;                           // strip for grid numbers along the pattern
    double ThickLinesPx = 0, MediumLinesPx = 0, ThinLinesPx = 0; // grid pens
    int32_t BackStitchLinesPx = 0;
    int32_t SymbolSizePX = 0;                          // symbol height in a cell
    bool alwaysShowGridNumbers = false;                // grid numbers on every pattern page
    int32_t keyColumnsPerPage = 0, keyRowsPerPage = 0; // key lines a key-only page holds (P, Q)
    int32_t keyTopPx = 0;                      // top of the key on a separate legend page (below logo and title)
    int32_t firstPageReservePx = 0;            // room kept above the chart on the first page for the logo
    int32_t designColumns = 0, designRows = 0; // the pattern block with its bottom or right key
    // The overlap in effect across and down: the option, kept below the cells a page
    // holds (each page brings at least one new column and row) and within the first page.
    int32_t overlapX = 0, overlapY = 0;

private:
    struct TooManyPages { };
    bool setupPrinterPage(const TCommonPrintSettings& opts, const TPrintSettings& s);
    void setupPagesForJpeg(const TCommonPrintSettings& opts, const TPrintSettings& s);
    void setupFields(const TCommonPrintSettings& opts, const TPrintSettings& s);
    bool layOut(const TCommonPrintSettings& opts, const TPrintSettings& s);
    void addPage(TPageDictionary& pages, TPageKey key, const TMyPage& page);
    void resetResults();
};

} // namespace tessaro
