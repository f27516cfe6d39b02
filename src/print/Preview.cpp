/*
 * Lays out a chart for printing or picture export and draws small maps of that layout.
 * TPreview::calc clears earlier results, sizes the usable page from the printer page or the export
 * size, derives scales and shared sizes in setupFields, then layOut fills a dictionary keyed by
 * (column, row) with pattern pages, key continuation pages, backstitch copies, the title page,
 * stitch lists, label sheets, contents and info pages, numbers them and stores them in mypages.
 * FitToSize grows the export size and reruns calc until the design fits one page. titlePicture
 * places the chart picture on the title page, and pageMap and paintPageMap draw the stored pages,
 * so they need a successful calc first.
 */
#include "Preview.h"

#include "core/Numbers.h"
#include "core/Translation.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// Knitting cells are drawn at 0.7 of their width in height; setupFields and titlePicture both
// scale by it.
constexpr double kKnittingHeight = 0.7;

// How many units of `unit` fit into `space`: floor(space / unit), never below 0 and
// never beyond what an int32 holds (a degenerate unit gives 0).
int32_t fitCount(double space, double unit)
{
    // The negated tests also catch NaN, since NaN > 0 is false. Example: fitCount(25, 10) = 2,
    // fitCount(-5, 10) = 0.
    if (!(unit > 0) || !(space > 0))
        return 0;
    const double n = std::floor(space / unit);
    // The clamp comes before the cast because converting a double beyond the int32 range is
    // undefined.
    return n >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(n);
}

// floor(space / unit) that may be negative (room left below a key offset past the page).
int64_t floorDiv(double space, double unit)
{
    // Clamping to ±1e12 keeps the int64 cast defined. Example: floorDiv(-5, 10) = -1, which
    // callers clamp to 0.
    const double n = std::floor(space / unit);
    return int64_t(std::clamp(n, -1e12, 1e12));
}

// Rounds with roundHalfEven, then clamps into int32 so pixel sizes of absurd pages never wrap.
int32_t round32(double v) { return int32_t(std::clamp<int64_t>(roundHalfEven(v), INT32_MIN, INT32_MAX)); }

// Ceiling of a / b for positive inputs; a non-positive dividend or divisor gives 0, so a design
// already placed in full needs no further pages. Example: ceilDiv(7, 3) = 3, ceilDiv(-4, 3) = 0.
int32_t ceilDiv(int64_t a, int64_t b) { return b <= 0 || a <= 0 ? 0 : int32_t((a + b - 1) / b); }

} // namespace

TPageGeometry TPageGeometry::fromMillimetres(double widthMm, double heightMm, int32_t dpi)
{
    TPageGeometry g;
    g.widthMm = widthMm;
    g.heightMm = heightMm;
    g.dpi = dpi;
    // Pixels are millimetres / 25.4 × dpi. Example: 210 mm at 300 dpi gives 2480.3, so 2480.
    g.widthPx = round32(widthMm / 25.4 * dpi);
    g.heightPx = round32(heightMm / 25.4 * dpi);
    return g;
}

QRect TTitlePicture::cellRect(int32_t col, int32_t row) const
{
    // Each edge is truncated from its continuous position, so neighbouring cells share edges with
    // no gap or overlap.
    const int x1 = int(std::trunc(col * cellWidth + left));
    const int y1 = int(std::trunc(row * cellHeight + top));
    const int x2 = int(std::trunc((col + 1) * cellWidth + left));
    const int y2 = int(std::trunc((row + 1) * cellHeight + top));
    // QRect built from two corners includes both of them, hence the -1. Example: cellWidth 2.5 and
    // left 10 give column 1 the x range 12..14.
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

QString printerStatusText(uint32_t status)
{
    static const char* const kWords[]
        = {"PAUSED",        "ERROR",     "PENDING_DELETION",  "PAPER_JAM",     "PAPER_OUT",  "MANUAL_FEED",
           "PAPER_PROBLEM", "OFFLINE",   "IO_ACTIVE",         "BUSY",          "PRINTING",   "OUTPUT_BIN_FULL",
           "NOT_AVAILABLE", "WAITING",   "PROCESSING",        "INITIALIZING",  "WARMING_UP", "TONER_LOW",
           "NO_TONER",      "PAGE_PUNT", "USER_INTERVENTION", "OUT_OF_MEMORY", "DOOR_OPEN"};
    // Bit i of the status matches word i. Only a status with exactly one of these bits set gets a
    // word, so 8 gives "PAPER_JAM", while 0 or several bits give "Ready".
    for (size_t bit = 0; bit < std::size(kWords); ++bit)
        if (status == (uint32_t(1) << bit))
            return QString::fromLatin1(kWords[bit]);
    return QStringLiteral("Ready");
}

void TPreview::resetResults()
{
    // The inputs that calc lays out from are saved first, because assigning a fresh TPreview
    // overwrites every field. Only results return to their defaults.
    TPrintSettings settings = std::move(Settings);
    const TPageGeometry printer = printerPage;
    const bool exporting = exportMode;
    const TApplicationMode mode = appMode;
    const int32_t w = imagewidth, h = imageheight, n = colorCount;
    const bool back = hasBackStitches;
    const int64_t items = stitchListItems;
    *this = TPreview();
    Settings = std::move(settings);
    printerPage = printer;
    exportMode = exporting;
    appMode = mode;
    imagewidth = w;
    imageheight = h;
    colorCount = n;
    hasBackStitches = back;
    stitchListItems = items;
}

double TPreview::GetLogoHeight() const
{
    // No logo takes no height. Export heights are pixels, 0..32000; print heights are millimetres,
    // 0..100, times mmPy, so setupFields must have run before this is called.
    if (!Settings.IsBannerImageSet(itLogo, false))
        return 0;
    if (exportMode)
        return std::clamp(Settings.LogoHeightPx, 0, 32000);
    return std::clamp(Settings.LogoHeight, 0, 100) * mmPy;
}

QPoint TPreview::cellOrigin(const TMyPage& page) const
{
    // The grid-number strip of borderPX sits only on the left of left-column pages and on top of
    // top-row pages, unless numbers show on every page.
    return QPoint(page.xOffcetPx + (page.isLeft || alwaysShowGridNumbers ? borderPX : 0),
                  page.yOffcetPx + (page.isTop || alwaysShowGridNumbers ? borderPX : 0));
}

// The printer's page, turned to the chosen orientation, less the page-number strip
// and the margins.
bool TPreview::setupPrinterPage(const TCommonPrintSettings& opts, const TPrintSettings& s)
{
    TPageGeometry g = printerPage;
    // The page must be 1 mm to 100 m a side with 0.5 to 1000 pixels per millimetre, about 12.7 to
    // 25400 dpi.
    const bool sane = g.widthMm >= 1 && g.heightMm >= 1 && g.widthMm <= 100000 && g.heightMm <= 100000 && g.widthPx > 0
        && g.heightPx > 0 && g.widthPx / g.widthMm >= 0.5 && g.heightPx / g.heightMm >= 0.5
        && g.widthPx / g.widthMm <= 1000 && g.heightPx / g.heightMm <= 1000;
    if (!sane) {
        layoutError = tessaro::tr("The printer reports no usable page size.");
        return false;
    }
    const bool wide = g.widthMm > g.heightMm;
    // The sides are swapped when the reported shape disagrees with the chosen orientation.
    // Example: 210 × 297 mm with landscape chosen becomes 297 × 210.
    if ((s.OrientationFormat == fPortrait && wide) || (s.OrientationFormat == fLandscape && !wide)) {
        std::swap(g.widthMm, g.heightMm);
        std::swap(g.widthPx, g.heightPx);
    }
    pagewidthmm = pagewidthmmReal = g.widthMm;
    pageheightmm = pageheightmmReal = g.heightMm;
    // Without a reported dpi it is derived from the width. Example: 2480 px over 210 mm × 25.4
    // gives 300.
    pixelsPerInch = g.dpi > 0 ? g.dpi : round32(g.widthPx / g.widthMm * 25.4);
    pagewidth = pagewidthReal = g.widthPx;
    pageheight = pageheightReal = g.heightPx;
    const double ax = pagewidth / pagewidthmm;
    const double ay = pageheight / pageheightmm;
    // A 10 mm strip for page numbers leaves the usable height, in both millimetres and pixels; at
    // 300 dpi that is 118 px.
    if (opts.PageNumbers) {
        pageheightmm -= 10;
        pageheight -= round32(10 * ay);
    }
    inlineBorderPX = {};
    // The margins are kept in pixels for offsets later and shrink the usable size. The Real fields
    // keep the whole page for maps and the title picture.
    if (s.BorderEnabled) {
        const TBorderRect& b = s.inlineBorder;
        inlineBorderPX = {round32(b.left * ax), round32(b.top * ay), round32(b.right * ax), round32(b.bottom * ay)};
        pageheightmm -= b.top + b.bottom;
        pageheight -= round32((b.top + b.bottom) * ay);
        pagewidthmm -= b.left + b.right;
        pagewidth -= round32((b.left + b.right) * ax);
    }
    return true;
}

// An export picture of the current export size, less the page-number strip and margins.
void TPreview::setupPagesForJpeg(const TCommonPrintSettings& opts, const TPrintSettings& s)
{
    // Export sizes are pixels and are also stored as millimetres, so the two units agree one to
    // one.
    pagewidthmm = pagewidthmmReal = pagewidth = pagewidthReal = s.GetJPEGWidth();
    pageheightmm = pageheightmmReal = pageheight = pageheightReal = s.GetJPEGHeight();
    pixelsPerInch = 72;
    if (opts.PageNumbers) {
        // Here the page-number strip is 10 pixels.
        pageheightmm -= 10;
        pageheight -= 10;
    }
    inlineBorderPX = {};
    if (s.BorderEnabled) {
        // Bitmap margins are already in pixels.
        inlineBorderPX = s.inlineBorderBitmap;
        const TBorderRect& b = inlineBorderPX;
        pageheightmm -= b.top + b.bottom;
        pageheight -= b.top + b.bottom;
        pagewidthmm -= b.left + b.right;
        pagewidth -= b.left + b.right;
    }
}

// Scales and the sizes every page shares.
void TPreview::setupFields(const TCommonPrintSettings& opts, const TPrintSettings& s)
{
    const bool knitting = appMode == amKnitting;
    if (exportMode) {
        const int32_t g = s.GetJPEGGrid();
        // In export every cell side is the export grid in pixels. mmPx is fixed at 6, so
        // millimetre sizes such as the 10 mm title become 60 px.
        gridX = gridY = g;
        mmPx = mmPy = 6;
        gridWidthPx = g;
        // Knitting rows are truncated. Example: grid 20 gives rows of 14 px.
        gridHeightPx = knitting ? std::trunc(g * kKnittingHeight) : g;
        // The symbol takes 70% of a key row. Example: symbol size 14 gives a key height of 20.
        keyHeightPx = round32(s.LegendSymbolSizeBitmap / 0.7);
    } else {
        // Grid sizes are hundredths of a millimetre. Example: 250 is 2.5 mm, about 29.5 px at 300
        // dpi.
        gridX = opts.GridX / 100.0;
        gridY = opts.GridY / 100.0;
        mmPx = pagewidth / pagewidthmm;
        mmPy = pageheight / pageheightmm;
        gridWidthPx = gridX * mmPx;
        gridHeightPx = gridY * mmPy * (knitting ? kKnittingHeight : 1.0);
        keyHeightPx = round32(s.LegendSymbolSize * mmPx / 0.7);
    }
    // At least 1, so the divisions by keyHeightPx and keyWidthPx below and in layOut never divide
    // by zero.
    keyHeightPx = std::max(1, keyHeightPx);
    // A key entry is 5, 13 or 6.5 key heights wide. Example: with kh = 20 that is 100, 260 or 130
    // px.
    if (opts.SimpleLegend)
        keyWidthPx = 5 * keyHeightPx;
    else if (opts.KeysWithNames)
        keyWidthPx = 13 * keyHeightPx;
    else
        keyWidthPx = round32(6.5 * keyHeightPx);
    // Legend distance, title (10 mm), comment (15 mm) and the grid-number strip (10 mm) are
    // converted with the horizontal scale.
    LegendDistance = round32(s.LegendDistance * mmPx);
    titleHeightPx = round32(10 * mmPx);
    CommentHeightPX = round32(15 * mmPx);
    borderPX = round32(10 * mmPx);
    if (exportMode) {
        // Export line widths are pixels; printer widths are hundredths of a millimetre.
        ThickLinesPx = s.BitmapGridLines.ThickLines;
        MediumLinesPx = s.BitmapGridLines.MediumLines;
        ThinLinesPx = s.BitmapGridLines.ThinLines;
    } else {
        ThickLinesPx = s.PrinterGridLines.ThickLines / 100.0 * mmPx;
        MediumLinesPx = s.PrinterGridLines.MediumLines / 100.0 * mmPx;
        ThinLinesPx = s.PrinterGridLines.ThinLines / 100.0 * mmPx;
    }
    BackStitchLinesPx = int32_t(std::trunc(s.backstitchLines / 100.0 * mmPx));
    // These are the key columns and rows a full usable page holds, at least one each.
    keyColumnsPerPage = std::max(1, pagewidth / keyWidthPx);
    keyRowsPerPage = std::max(1, pageheight / keyHeightPx);
    // Symbols fill the cell height less 4 px, scaled by the percent setting. Example: gh = 30 and
    // 80% give 20.8, so 21.
    SymbolSizePX = round32((gridHeightPx - 4) * s.symbolSize / 100.0);
}

void TPreview::addPage(TPageDictionary& pages, TPageKey key, const TMyPage& page)
{
    // Throws once the dictionary already holds kMaxLayoutPages entries; calc catches it.
    if (int64_t(pages.size()) >= kMaxLayoutPages)
        throw TooManyPages();
    pages[key] = page;
}

bool TPreview::calc()
{
    resetResults();
    // Layout reads a sanitised copy, never Settings itself.
    const TPrintSettings s = Settings.sanitised();
    const TCommonPrintSettings& opts = exportMode ? s.SettingsForBitmap : s.SettingsForPrinting;
    // Exported pages follow the "Grid numbers" box as printed pages do.
    alwaysShowGridNumbers = opts.GridNumbers;
    if (exportMode)
        setupPagesForJpeg(opts, s);
    else if (!setupPrinterPage(opts, s))
        return false;
    // The margins or the number strip can eat the whole page.
    if (pagewidth <= 0 || pageheight <= 0 || pagewidthmm <= 0 || pageheightmm <= 0) {
        layoutError = tessaro::tr("The margins leave no room on the page.");
        pagewidth = pageheight = 0;
        return false;
    }
    setupFields(opts, s);
    // Too many pages ends with a message naming the limit.
    try {
        if (layOut(opts, s))
            return true;
    } catch (const TooManyPages&) {
        layoutError = tessaro::tr("The chart would need more than %1 pages; choose larger cells or pages.")
                          .arg(kMaxLayoutPages);
    }
    // On any failure no partial layout survives: pages and counts are cleared.
    mypages.clear();
    hpages = vpages = pageNumber = 0;
    return false;
}

bool TPreview::layOut(const TCommonPrintSettings& opts, const TPrintSettings& s)
{
    const int32_t W = std::max(0, imagewidth);
    const int32_t H = std::max(0, imageheight);
    const int32_t N = std::max(0, colorCount);
    const TLegendPosition pos = s.LegendPosition;
    // With separate backstitches, pattern pages show cross stitches only, and backstitch copies
    // are added further down.
    const TPrintStitches patternKind = s.BackStitchesSeparate ? psCrossStitchOnly : psBoth;
    const double gw = gridWidthPx, gh = gridHeightPx;
    const int32_t kw = keyWidthPx, kh = keyHeightPx;
    const int32_t P = keyColumnsPerPage, Q = keyRowsPerPage;
    const bool always = alwaysShowGridNumbers;
    // Cells and keys are measured up to the usable edge, inside the right and bottom
    // margins (offsets count from the page corner, the margin included).
    const int32_t marginL = inlineBorderPX.left, marginT = inlineBorderPX.top;
    // Both edges are in page coordinates: the margin plus the usable size.
    const double rightEdge = double(marginL) + pagewidth;
    const double bottomEdge = double(marginT) + pageheight;

    // Logo and title room.
    const bool logoOn = s.IsBannerImageSet(itLogo, false);
    const int32_t t = marginT;
    const int32_t g = int32_t(std::trunc(GetLogoHeight() + 0.5));
    // keyTopPx is where keys start on key-only pages: below logo and title, and at least three
    // title heights below the top margin. Example: margin 0, title 118 and logo 200 give max(318,
    // 354) = 354.
    keyTopPx = std::max(logoOn ? g + titleHeightPx + t : 0, t + 3 * titleHeightPx);
    firstPageReservePx = logoOn ? g + t : 0;

    // Key entries per key line of a page showing cellsX x cellsY cells from `top` down.
    auto keyCount = [&](int32_t cellsX, int32_t cellsY, bool atLeastOne, int32_t top) -> int32_t {
        int32_t v = 0;
        switch (pos) {
        case pBottom:
        case pTop:
            v = s.CorrespondLegendSize ? fitCount(cellsX * gw, kw) : fitCount(pagewidth, kw);
            break;
        case pRight:
        case pLeft:
            // A key beside the pattern stays on the page below a tall logo too.
            v = s.CorrespondLegendSize ? fitCount(cellsY * gh, kh)
                                       : std::min(fitCount(double(pageheight) - titleHeightPx - CommentHeightPX, kh),
                                                  fitCount(bottomEdge - top, kh));
            break;
        case pSeparate:
            v = fitCount(bottomEdge - keyTopPx, kh);
            break;
        }
        // Column 0 keeps at least one entry per key line: a narrow or short design
        // would otherwise lose its key altogether.
        return std::min(atLeastOne ? std::max(1, v) : v, N);
    };

    TPageDictionary pages;
    auto at = [&pages](int32_t x, int32_t y) -> TMyPage& { return pages.at(TPageKey{x, y}); };

    // The first pattern page.
    TMyPage first;
    first.PrintStitches = patternKind;
    first.isLeft = first.isTop = true;
    // A left key pushes the cells right. The top keeps room for title, comment and any top key,
    // and never less than the logo reserve.
    first.xOffcetPx = (pos == pLeft ? kw + LegendDistance : 0) + marginL;
    first.yOffcetPx = std::max(firstPageReservePx,
                               titleHeightPx + CommentHeightPX + (pos == pTop ? kh + LegendDistance : 0) + marginT);
    // Cells fit the width less the grid-number strip and never exceed the design. A width of 0
    // gives the empty range 0..-1.
    first.cellsX = std::min(fitCount(rightEdge - first.xOffcetPx - borderPX, gw), W);
    first.cellsY = std::min(fitCount(bottomEdge - first.yOffcetPx - borderPX, gh), H);
    first.cellXFirst = 0;
    first.cellXLast = first.cellsX - 1;
    first.cellYFirst = 0;
    first.cellYLast = first.cellsY - 1;
    first.keycount = keyCount(first.cellsX, first.cellsY, true, first.yOffcetPx);
    first.keycols = 1;

    // Pages after the first hold this many rows (columns); none means the page is
    // too small for the chart.
    const int32_t rowsPerPage = fitCount(double(pageheight) - (always ? borderPX : 0), gh);
    const int32_t colsPerPage = fitCount(double(pagewidth) - (always ? borderPX : 0), gw);
    if ((first.cellsY < H && rowsPerPage <= 0) || (first.cellsX < W && colsPerPage <= 0)) {
        layoutError = tessaro::tr("The page is too small for one cell of the chart.");
        return false;
    }
    // Each page after the first repeats the last `oy` rows (`ox` columns) of its
    // neighbour, so it brings rowsPerPage - oy new ones.
    const int32_t oy = std::clamp(opts.Overlap, 0, std::min(first.cellsY, std::max(0, rowsPerPage - 1)));
    const int32_t ox = std::clamp(opts.Overlap, 0, std::min(first.cellsX, std::max(0, colsPerPage - 1)));
    overlapX = ox;
    overlapY = oy;
    // The page count is checked before building. Example: H = 100, first page 40 rows, 50 rows per
    // page, overlap 5 gives 1 + ceil(60 / 45) = 3 rows: 0..39, 35..84, 80..99.
    const int64_t rowsNeeded = 1 + ceilDiv(H - first.cellsY, rowsPerPage - oy);
    const int64_t colsNeeded = 1 + ceilDiv(W - first.cellsX, colsPerPage - ox);
    if (rowsNeeded * colsNeeded > kMaxLayoutPages)
        throw TooManyPages();

    addPage(pages, {0, 0}, first);
    // S is the number of key entries per key line summed over the pages that share the key; the
    // loops below keep it up to date.
    int64_t S = first.keycount; // key entries per key line over the whole design

    // Column 0, further rows.
    int32_t R = 1;
    int32_t rowsPlaced = first.cellsY;
    while (rowsPlaced < H) {
        const TMyPage& above = at(0, R - 1);
        TMyPage p;
        p.PrintStitches = patternKind;
        p.isLeft = true;
        p.cellsX = first.cellsX;
        p.cellXFirst = first.cellXFirst;
        p.cellXLast = first.cellXLast;
        // Each new row starts oy rows before the last placed row.
        p.cellYFirst = rowsPlaced - oy;
        p.cellsY = std::min(rowsPerPage, H - p.cellYFirst);
        p.cellYLast = p.cellYFirst + p.cellsY - 1;
        p.repeatY = oy;
        // Top and left keys repeat the count of the page above; other positions count for this
        // page from the top margin.
        p.keycount = (pos == pTop || pos == pLeft) ? above.keycount : keyCount(p.cellsX, p.cellsY, true, marginT);
        p.keycols = 1;
        // A right key sums the entries of every row. For other positions S holds the latest row's
        // count, and bottom keys add their columns below.
        if (pos != pRight)
            S = p.keycount;
        // Pages after the first start at the margin corner.
        p.xOffcetPx = marginL;
        p.yOffcetPx = marginT;
        if (pos == pRight)
            S += p.keycount;
        addPage(pages, {0, R}, p);
        rowsPlaced = p.cellYLast + 1;
        ++R;
    }

    // Further columns, each as tall as column 0.
    int32_t C = 1;
    int32_t colsPlaced = first.cellsX;
    while (colsPlaced < W) {
        // Column width and key count are computed once per column, and each page copies its
        // vertical layout from its left neighbour so rows line up.
        const int32_t firstColumn = colsPlaced - ox;
        const int32_t width = std::min(colsPerPage, W - firstColumn);
        const int32_t columnKeycount = keyCount(width, 0, false, marginT);
        for (int32_t n = 0; n < R; ++n) {
            const TMyPage& left = at(C - 1, n);
            TMyPage p;
            p.PrintStitches = patternKind;
            p.isTop = left.isTop;
            p.yOffcetPx = left.yOffcetPx;
            p.cellsY = left.cellsY;
            p.cellYFirst = left.cellYFirst;
            p.cellYLast = left.cellYLast;
            p.repeatY = left.repeatY;
            p.xOffcetPx = marginL;
            p.cellsX = width;
            p.cellXFirst = firstColumn;
            p.cellXLast = firstColumn + width - 1;
            p.repeatX = ox;
            // Bottom keys use the column's count; other positions keep the row's count.
            p.keycount = pos == pBottom ? columnKeycount : left.keycount;
            p.keycols = 1;
            addPage(pages, {C, n}, p);
        }
        if (pos == pBottom)
            S += columnKeycount;
        colsPlaced = firstColumn + width;
        ++C;
    }

    // The key. Bottom and right keys take their entries in page order (column by
    // column, top to bottom), each page `keycount` entries a key line. A page gets
    // key lines only while entries are left for it: a column or row that would come
    // after the last entry carries no key and gets no continuation pages.
    const int32_t lines = S >= 1 ? ceilDiv(N, S) : 0;
    // A 10 mm gap separates the cells from the key.
    const int32_t gap = round32(10 * mmPx);
    int64_t keyLeft = N;
    // A page gets `count` lines only while entries remain, and those lines use up keycount ×
    // keycols entries. Example: 50 left, keycount 12, 3 lines leaves 14.
    auto giveLines = [&keyLeft](TMyPage& p, int32_t count) {
        p.keycols = keyLeft > 0 && p.keycount > 0 ? std::max(0, count) : 0;
        p.hasKeys = p.keycols > 0;
        keyLeft = std::max<int64_t>(0, keyLeft - int64_t(p.keycount) * p.keycols);
    };
    if (pos == pBottom) {
        int32_t extraRows = 0;
        for (int32_t l = 0; l < C; ++l) {
            TMyPage& bp = at(l, R - 1);
            // The key starts below the bottom-row page's cells, strip and gap. Room is the whole
            // key rows down to the bottom edge. Example: edge 3390, offset 3000, kh 60 gives 6
            // lines.
            bp.keyOffset
                = round32(bp.yOffcetPx + bp.cellsY * gh + (bp.isTop || always ? borderPX : 0) + gap) + LegendDistance;
            const int64_t room = floorDiv(bottomEdge - bp.keyOffset, kh);
            giveLines(bp, int32_t(std::clamp<int64_t>(room, 0, lines)));
            // The loop uses a copy, so it reads no reference into the dictionary it is growing.
            const TMyPage column = bp;
            int32_t left = lines - column.keycols;
            int32_t row = R;
            // Continuation pages stack below the column, up to Q lines each, until the column's
            // lines or all entries run out.
            while (left > 0 && keyLeft > 0 && column.keycount > 0) {
                TMyPage k;
                k.PrintStitches = patternKind;
                k.isLeft = column.isLeft;
                k.xOffcetPx = marginL;
                k.yOffcetPx = marginT;
                k.keycount = column.keycount;
                giveLines(k, std::min(Q, left));
                left -= k.keycols;
                addPage(pages, {l, row++}, k);
            }
            // The added rows grow by the tallest key column.
            extraRows = std::max(extraRows, row - R);
        }
        R += extraRows;
    } else if (pos == pRight) {
        // Each row of pages tracks how many key lines it still owes.
        std::vector<int32_t> left(size_t(std::max(0, R)), lines);
        for (int32_t j = 0; j < R; ++j) {
            TMyPage& rp = at(C - 1, j);
            // The key starts right of the last column's cells, strip and gap, and fills whole key
            // columns to the right edge.
            rp.keyOffset
                = round32(rp.xOffcetPx + rp.cellsX * gw + (rp.isLeft || always ? borderPX : 0) + gap) + LegendDistance;
            const int64_t room = floorDiv(rightEdge - rp.keyOffset, kw);
            giveLines(rp, int32_t(std::clamp<int64_t>(room, 0, lines)));
            left[size_t(j)] -= rp.keycols;
        }
        // Continuation pages to the right, one page column at a time.
        const int32_t lastPatternColumn = C - 1;
        // Each round adds one page column on the right, with a continuation page for every row
        // still owing lines, up to P lines each. It stops when a round places nothing or no
        // entries are left. k keeps the row's top offset so the key lines up with its pattern row.
        for (bool placed = true; placed && keyLeft > 0;) {
            placed = false;
            for (int32_t j = 0; j < R && keyLeft > 0; ++j) {
                const TMyPage& row = at(lastPatternColumn, j);
                if (left[size_t(j)] <= 0 || row.keycount <= 0)
                    continue;
                TMyPage k;
                k.PrintStitches = patternKind;
                k.isTop = row.isTop;
                k.xOffcetPx = marginL;
                k.yOffcetPx = row.yOffcetPx;
                k.keycount = row.keycount;
                giveLines(k, std::min(P, left[size_t(j)]));
                left[size_t(j)] -= k.keycols;
                addPage(pages, {C, j}, k);
                placed = true;
            }
            C += placed ? 1 : 0;
        }
    }
    // The design block is counted before separate keys and backstitch copies; FitToSize reads
    // these counts.
    designColumns = C;
    designRows = R;
    if (pos == pSeparate && lines > 0) {
        // Separate key pages stand in the column to the right of the design. Each takes up to P
        // key lines, and keyFirst is the index of its first entry. Example: 5 lines with P = 2
        // give pages of 2, 2 and 1 lines.
        const int32_t keyPages = ceilDiv(lines, P);
        for (int32_t i = 0; i < keyPages; ++i) {
            TMyPage k;
            k.PrintStitches = patternKind;
            k.keysOnly = true;
            k.LastLegendPage = i == keyPages - 1;
            k.yOffcetPx = keyTopPx;
            k.keycount = keyCount(0, 0, true, keyTopPx);
            k.keyFirst = int32_t(std::min<int64_t>(int64_t(i) * P * k.keycount, N));
            k.KeyRestart = int32_t(S);
            k.keycols = std::min(P, lines - i * P);
            addPage(pages, {C, i}, k);
        }
        // The key pages' rows count in the row total.
        R = std::max(R, keyPages);
    }

    // Backstitches on pages of their own: a copy of every page below the others.
    if (s.BackStitchesSeparate && hasBackStitches) {
        // The loop iterates over a snapshot, so the copies it inserts are not copied again. Each
        // copy sits R rows below its page.
        const TPageDictionary originals = pages;
        for (const auto& [key, page] : originals) {
            TMyPage copy = page;
            copy.PrintStitches = psBackStitchOnly;
            addPage(pages, {key.x, key.y + R}, copy);
        }
        R *= 2;
    }

    // The grid size is taken from the largest keys placed.
    hpagesreal = C;
    hpages = vpages = 0;
    for (const auto& [key, page] : pages) {
        hpages = std::max(hpages, key.x + 1);
        vpages = std::max(vpages, key.y + 1);
    }

    // The title page goes above everything.
    if (opts.TitleEnabled) {
        // Every page moves down one row to make room for the title page at (0, 0).
        TPageDictionary shifted;
        TMyPage title;
        title.PrintStitches = psBookHeader;
        shifted[{0, 0}] = title;
        for (const auto& [key, page] : pages)
            shifted[{key.x, key.y + 1}] = page;
        pages = std::move(shifted);
        vpages += 1;
    }

    // Extra pages, in rows below.
    if (opts.StepsListEnabled) {
        const int64_t cols = std::max(1, pagewidth / kw);
        const int64_t rows = std::max(1, (pageheight - int32_t(std::trunc(GetLogoHeight() + titleHeightPx))) / kh);
        // A stitch list page holds cols × rows entries. The page count is ceil((H + items + 1) /
        // per page). Example: H = 100, 50 items and 6 × 40 per page give 1 page. The pages run in
        // rows hpages wide below everything else.
        const int64_t lists = (H + std::max<int64_t>(0, stitchListItems) + 1 + cols * rows - 1) / (cols * rows);
        if (lists + int64_t(pages.size()) > kMaxLayoutPages)
            throw TooManyPages();
        for (int64_t i = 0; i < lists; ++i) {
            TMyPage list;
            list.PrintStitches = psStitchList;
            addPage(pages, {int32_t(i % hpages), int32_t(i / hpages) + vpages}, list);
        }
        vpages += int32_t((lists + hpages - 1) / hpages);
    }
    auto addBelow = [&](TPrintStitches kind) {
        TMyPage extra;
        extra.PrintStitches = kind;
        addPage(pages, {0, vpages}, extra);
        ++vpages;
    };
    if (opts.LabelsEnabled && N > 0) {
        // Whole sheets only: an exact multiple fills the last sheet.
        const int64_t perSheet = int64_t(s.LabelGridHor) * s.LabelGridVert;
        // One label sheet is added per perSheet colours. Example: 25 colours on 4 × 6 sheets give
        // 2 sheets.
        for (int32_t i = ceilDiv(N, perSheet); i > 0; --i)
            addBelow(psLabels);
    }
    if (opts.ContentsEnabled)
        addBelow(psContents);
    if (opts.InfoEnabled)
        addBelow(psBookFooter);

    totalpages = int32_t(std::min<int64_t>(int64_t(C) * R, INT32_MAX));

    // Pages of kinds not selected go.
    std::erase_if(pages, [&opts](const auto& entry) {
        const TMyPage& p = entry.second;
        const bool pattern = p.PrintStitches == psCrossStitchOnly || p.PrintStitches == psBoth;
        return (!opts.TitleEnabled && p.PrintStitches == psBookHeader)
            || (!opts.DesignEnabled && !p.keysOnly && pattern) || (!opts.LegendEnabled && p.keysOnly)
            || (!opts.LabelsEnabled && p.PrintStitches == psLabels)
            || (!opts.InfoEnabled && p.PrintStitches == psBookFooter)
            || (!opts.ContentsEnabled && p.PrintStitches == psContents)
            || (!opts.StepsListEnabled && p.PrintStitches == psStitchList);
    });

    // Grid size and page numbers are recomputed over the pages that remain, numbered in the
    // dictionary's order, with the grid at least 1 × 1.
    hpages = vpages = 1;
    int32_t number = 0;
    for (auto& [key, page] : pages) {
        hpages = std::max(hpages, key.x + 1);
        vpages = std::max(vpages, key.y + 1);
        page.pageNum = ++number;
    }
    pageNumber = number;
    mypages = std::move(pages);
    return true;
}

TFitResult TPreview::FitToSize()
{
    TFitResult result;
    if (!exportMode)
        return result;
    // Only the design page is exported. Sizes are written into Settings because calc reads them
    // from there.
    Settings.ToBitmapDesignOnly = true;
    TCommonToBitmapSettings& sizes = Settings.DesignPageJpgSettings;
    const TPrintSettings s = Settings.sanitised();
    const int32_t grid = s.DesignPageJpgSettings.JPEGGrid;
    // Bottom and right keys need room beside the design, so those sizes grow in larger steps.
    const int32_t step = (s.LegendPosition == pBottom || s.LegendPosition == pRight) ? 150 : 50;
    // The height starts from its sanitised value while the width grows.
    sizes.JPEGHeight = s.DesignPageJpgSettings.JPEGHeight;

    // Grows one side from grid x cells until the design block is one page that way.
    auto grow = [&](int32_t& side, int32_t cells, auto onePage) {
        int64_t value = int64_t(grid) * std::max(0, cells);
        for (;;) {
            value += step;
            if (value > kJpegSideMax) {
                side = kJpegSideMax;
                calc();
                return false;
            }
            side = int32_t(std::max<int64_t>(value, kJpegSideMin));
            if (calc() && onePage())
                return true;
        }
    };
    const bool across = grow(sizes.JPEGWidth, imagewidth, [this] { return designColumns == 1; });
    const bool down = grow(sizes.JPEGHeight, imageheight, [this] { return designRows == 1; });
    // Growing the height can change the columns, so one column is checked again.
    result.fitted = across && down && designColumns == 1;
    result.width = sizes.JPEGWidth;
    result.height = sizes.JPEGHeight;
    return result;
}

TTitlePicture TPreview::titlePicture() const
{
    TTitlePicture t;
    const double kw = 1.0, kh = appMode == amKnitting ? kKnittingHeight : 1.0;
    const int32_t W = std::max(0, imagewidth), H = std::max(0, imageheight);
    if (W == 0 || H == 0 || pageheightReal <= 0)
        return t;
    // The picture may use 52.8% of the page height, and the longest side in cells sets the scale.
    const int64_t area = roundHalfEven(pageheightReal * 0.528);
    const int64_t longest = std::max<int64_t>(1, std::max(roundHalfEven(W * kw), roundHalfEven(H * kh)));
    // Whole pixels per cell keep the cells even; a chart larger than the area gets
    // a fraction rather than nothing.
    double c = double(area / longest);
    if (c < 1)
        c = double(area) / double(longest);
    const int64_t side = roundHalfEven(c * std::max(W * kw, H * kh));
    t.cellWidth = c * kw;
    t.cellHeight = c * kh;
    // The picture is centred across. Down, it starts at 19.4% of the page, centred in a square of
    // the longest side. Example: left (2480 − 1800) / 2 = 340, top 681 + (1800 − 1350) / 2 = 906.
    t.left = double(roundHalfEven(pagewidthReal - c * kw * W) / 2);
    t.top = double(roundHalfEven(pageheightReal * 0.194) + (side - roundHalfEven(H * c * kh)) / 2);
    t.rect = QRectF(t.left, t.top, W * t.cellWidth, H * t.cellHeight);
    return t;
}

QImage TPreview::pageMap(const QSize& size) const
{
    // The image is at least 1 × 1, and stays white when there is nothing to show.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (mypages.empty() || hpages <= 0 || vpages <= 0 || pagewidthmmReal <= 0 || pageheightmmReal <= 0)
        return img;
    double cw = img.width() / hpages;
    double ch = img.height() / vpages;
    if (cw < 1 || ch < 1)
        return img;
    // The slot is shrunk along one side to the page's shape. Example: 3 × 2 pages in a 300 × 300
    // image give 100 × 150 slots, and A4's ratio 0.707 cuts the height to 141.
    const double ratio = pagewidthmmReal / pageheightmmReal;
    if (ratio < cw / ch)
        cw = double(std::max<int64_t>(1, roundHalfEven(ratio * ch)));
    else
        ch = double(std::max<int64_t>(1, roundHalfEven(cw / ratio)));
    QPainter p(&img);
    paintPageMap(p, QPointF(0, 0), cw, ch, false);
    return img;
}

void TPreview::paintPageMap(QPainter& painter, const QPointF& origin, double cw, double ch, bool outlined) const
{
    if (pagewidthReal <= 0 || pageheightReal <= 0 || cw <= 0 || ch <= 0)
        return;
    // Scales convert page pixels into the page's slot in the map, and the number font is a third
    // of the slot height.
    const double sx = cw / pagewidthReal, sy = ch / pageheightReal;
    const TBorderRect& m = inlineBorderPX;
    QFont font = painter.font();
    font.setPixelSize(std::max(1, round32(ch / 3)));
    painter.save();
    painter.setFont(font);
    for (const auto& [key, page] : mypages) {
        const QRectF cell(origin.x() + key.x * cw, origin.y() + key.y * ch, cw, ch);
        // A rectangle given in page pixels, placed in this page's cell.
        auto scaled = [&](double x, double y, double w, double h) {
            // Shapes are clipped to the slot so oversized areas never spill into neighbouring
            // pages.
            return QRectF(cell.x() + x * sx, cell.y() + y * sy, w * sx, h * sy).intersected(cell);
        };
        // inner is the usable area inside the margins.
        const QRectF inner = scaled(m.left, m.top, pagewidthReal - m.left - m.right, pageheightReal - m.top - m.bottom);
        painter.fillRect(cell, Qt::white);
        // Pages abut: the outline tells them apart.
        painter.setPen(outlined ? QColor(Qt::black) : QColor(0xB0, 0xB0, 0xB0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        switch (page.PrintStitches) {
        case psBookHeader:
        case psContents:
        case psBookFooter:
            painter.fillRect(inner, QColor(pagemap::kExtra));
            break;
        case psStitchList:
            painter.fillRect(inner, QColor(pagemap::kStitchList));
            break;
        case psLabels:
            painter.fillRect(inner, QColor(pagemap::kLabels));
            break;
        case psCrossStitchOnly:
        case psBackStitchOnly:
        case psBoth:
            if (page.keysOnly) {
                painter.fillRect(inner, QColor(pagemap::kKey));
                break;
            }
            // On the first pattern page, blocks mark the title (a third of the width) and the
            // comment (half).
            if (page.isLeft && page.isTop && page.hasCells()) {
                const double innerWidth = pagewidthReal - m.left - m.right;
                painter.fillRect(scaled(m.left, m.top, innerWidth / 3, titleHeightPx), QColor(pagemap::kTitle));
                painter.fillRect(scaled(m.left, m.top + titleHeightPx, innerWidth / 2, CommentHeightPX),
                                 QColor(pagemap::kComment));
            }
            if (page.hasKeys && Position() == pBottom) {
                // A keyOffset of 0 means none was set, and the key starts at the margin.
                const double top = page.keyOffset > 0 ? page.keyOffset : m.top;
                // A bottom key is keycount entries across and keycols lines down; a right key is
                // the same turned on its side.
                painter.fillRect(scaled(m.left, top, double(page.keycount) * keyWidthPx,
                                        double(page.keycols) * keyHeightPx),
                                 QColor(pagemap::kKey));
            } else if (page.hasKeys && Position() == pRight) {
                const double left = page.keyOffset > 0 ? page.keyOffset : m.left;
                painter.fillRect(scaled(left, page.yOffcetPx, double(page.keycols) * keyWidthPx,
                                        double(page.keycount) * keyHeightPx),
                                 QColor(pagemap::kKey));
            }
            if (page.hasCells()) {
                const QPoint o = cellOrigin(page);
                painter.fillRect(scaled(o.x(), o.y(), page.cellsX * gridWidthPx, page.cellsY * gridHeightPx),
                                 QColor(page.PrintStitches == psBackStitchOnly ? pagemap::kBackstitches
                                                                               : pagemap::kPattern));
                // The rows and columns repeated from the neighbouring pages, lighter.
                const QColor repeated(pagemap::kRepeated);
                // The rows and columns repeated from the neighbouring pages are painted over the
                // pattern fill.
                if (page.repeatY > 0)
                    painter.fillRect(scaled(o.x(), o.y(), page.cellsX * gridWidthPx, page.repeatY * gridHeightPx),
                                     repeated);
                if (page.repeatX > 0)
                    painter.fillRect(scaled(o.x(), o.y(), page.repeatX * gridWidthPx, page.cellsY * gridHeightPx),
                                     repeated);
            }
            break;
        }
        painter.setPen(Qt::blue);
        // Every page shows its number in blue at the centre of its slot.
        painter.drawText(cell, Qt::AlignCenter, QString::number(page.pageNum));
    }
    painter.restore();
}

} // namespace tessaro
