/*
 * Draws the pages of a pattern chart and the title page on the painter of a TPageContext.
 * DrawPatternPage builds one chart page in layers: header and footer pictures, the title on the
 * first page, full cells then quarter cells (or the realistic renderer), a veil over repeated
 * cells, grid and rulers, back stitches and Rhodes, French knots, then page number, notice and
 * logo. Each layer maps page-relative cells to device pixels through TCellGrid, so all layers meet
 * on the same pixel edges. Shapes are gathered per colour and drawn with one pen or brush change
 * per colour, and progress is called during long loops.
 */
#include "PatternPage.h"

#include "core/ColorMath.h"
#include "core/Numbers.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Translation.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLine>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace tessaro {

namespace {

// Cell geometry of one page: the edge of page cell c is trunc(c * gw) + x0, so
// cells abut without gaps or overlaps whatever the fractional cell size.
struct TCellGrid {
    // Cell width and height in device pixels, which may be fractional.
    double gw = 0, gh = 0;
    // The page pixel where page cell (0, 0) starts, from TPreview::cellOrigin.
    int x0 = 0, y0 = 0;
    // Example: gw = 7.5 and x0 = 100 give cell edges 100, 107, 115, 122, so the right edge of cell
    // c is exactly the left edge of cell c + 1.
    int x(int64_t c) const { return int(std::trunc(c * gw)) + x0; }
    int y(int64_t r) const { return int(std::trunc(r * gh)) + y0; }
    // A node of the half-cell lattice, page-relative (hx = 2 * page column).
    int nodeX(int64_t hx) const { return int(std::trunc(hx * gw / 2)) + x0; }
    // Even nodes land on cell edges: nodeY(2 * r) equals y(r) because trunc(2 * r * gh / 2) is
    // trunc(r * gh).
    int nodeY(int64_t hy) const { return int(std::trunc(hy * gh / 2)) + y0; }
};

// Both the cell size and the origin come from the layout, so every routine that calls this for the
// same page gets identical edges.
TCellGrid gridOf(const TPageContext& ctx, const TMyPage& page)
{
    const QPoint o = ctx.preview().cellOrigin(page);
    return {ctx.preview().gridWidthPx, ctx.preview().gridHeightPx, o.x(), o.y()};
}

// The page's cells that lie in the chart: [c0, c1) x [r0, r1), page-relative.
struct TCellRange {
    // Page-relative bounds, clipped so that only cells inside FinalBitmap are addressed.
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    // True when either axis has no cells, including a page that lies wholly outside the chart.
    bool empty() const { return c1 <= c0 || r1 <= r0; }
};

// Example: cellXFirst = -3, cellsX = 20 and a chart 10 cells wide give c0 = 3 and c1 = min(20, 13)
// = 13, so page columns 3..12 map to chart columns 0..9.
TCellRange rangeOf(const TPageContext& ctx, const TMyPage& page)
{
    const TLayer& cells = ctx.pattern().FinalBitmap;
    TCellRange r;
    r.c0 = std::max(0, -page.cellXFirst);
    r.r0 = std::max(0, -page.cellYFirst);
    r.c1 = std::min(page.cellsX, cells.width() - page.cellXFirst);
    r.r1 = std::min(page.cellsY, cells.height() - page.cellYFirst);
    return r;
}

// Full and quarter cells are drawn only for psCrossStitchOnly and psBoth.
bool drawsCells(const TMyPage& page) { return page.PrintStitches == psCrossStitchOnly || page.PrintStitches == psBoth; }

bool drawsBackStitches(const TMyPage& page)
{
    return page.PrintStitches == psBackStitchOnly || page.PrintStitches == psBoth;
}

// Realistic drawing needs both a renderer and the RealMode option; without either the plain layers
// are drawn.
bool realisticOn(const TPageContext& ctx, const TRealisticStitches* realistic)
{
    return realistic && ctx.options().RealMode;
}

// An empty progress callback is skipped.
void tick(const TPageContext& ctx)
{
    if (ctx.progress)
        ctx.progress();
}

// Shapes of one colour, drawn with one brush change.
template <typename Shape>
using TByColor = std::unordered_map<TColorKey, std::vector<Shape>>;

// No pen is set, so each rectangle covers exactly its cell pixels. Colours are visited in hash-map
// order, so rectangles of different colours must not overlap.
void fillRects(QPainter& p, const TByColor<QRect>& rects)
{
    p.setPen(Qt::NoPen);
    for (const auto& [color, list] : rects) {
        p.setBrush(qColorOf(color));
        p.drawRects(list.data(), int(list.size()));
    }
}

// Adds a cell rectangle, merged with the previous one of its colour when that one
// ends where it starts on the same rows.
void addRun(TByColor<QRect>& rects, TColorKey color, const QRect& r)
{
    // A new colour gets an empty list here.
    std::vector<QRect>& list = rects[color];
    if (!list.empty()) {
        QRect& last = list.back();
        // Example: last (10,5)-(19,12) and r (20,5)-(29,12) merge into (10,5)-(29,12). Only the
        // colour's last rectangle is checked, so runs merge only along one row and only when that
        // colour continues without another colour in between.
        if (last.top() == r.top() && last.bottom() == r.bottom() && last.right() + 1 == r.left()) {
            last.setRight(r.right());
            return;
        }
    }
    list.push_back(r);
}

// A symbol to draw: its text, where its baseline starts, and its colour.
struct TSymbolText {
    QPoint at;
    // Points into a TSymbolTable entry; elements of an unordered_map keep their address across
    // rehashing, so the pointer stays valid as long as the table lives.
    const QString* text;
};

// Symbols grouped by text colour, so the pen changes once per colour.
void drawSymbols(QPainter& p, const QFont& font, std::unordered_map<QRgb, std::vector<TSymbolText>>& byColor)
{
    // Nothing to draw, so the painter's font and brush are left untouched.
    if (byColor.empty())
        return;
    p.setFont(font);
    p.setBrush(Qt::NoBrush);
    // Keyed by the symbol's text colour as QRgb, so each colour needs one pen change.
    for (const auto& [rgb, list] : byColor) {
        p.setPen(QColor::fromRgb(rgb));
        for (const TSymbolText& s : list)
            p.drawText(s.at, *s.text);
    }
}

// Per colour on one page: the symbol and its width in the current symbol font.
struct TSymbolMetrics {
    QString text;
    int width = 0;
};

// Caches each colour's symbol text and its advance width for one font, so ctx.symbolOf and the
// width measurement run once per colour on a page.
class TSymbolTable {
public:
    TSymbolTable(const TPageContext& ctx, const QFont& font)
        : ctx_(ctx)
        , fm_(font)
    {
    }
    const TSymbolMetrics& of(TColorKey c)
    {
        auto it = table_.find(c);
        if (it == table_.end()) {
            TSymbolMetrics m;
            m.text = ctx_.symbolOf(c);
            // A colour without a symbol keeps width 0; callers skip it because its text is empty.
            if (!m.text.isEmpty())
                m.width = fm_.horizontalAdvance(m.text);
            // The returned reference stays valid as more colours are added, which the symbol
            // pointers in TSymbolText rely on.
            it = table_.emplace(c, std::move(m)).first;
        }
        return it->second;
    }
    const QFontMetrics& metrics() const { return fm_; }

private:
    const TPageContext& ctx_;
    QFontMetrics fm_;
    std::unordered_map<TColorKey, TSymbolMetrics> table_;
};

// A light grey veil over the rows and columns the page repeats from its neighbours,
// so the stitcher sees what the previous page already showed.
void shadeRepeated(TPageContext& ctx, const TMyPage& page)
{
    // Nothing to shade when the page repeats no rows or columns.
    if (page.repeatX <= 0 && page.repeatY <= 0)
        return;
    const TCellGrid g = gridOf(ctx, page);
    const int right = g.x(page.cellsX), bottom = g.y(page.cellsY);
    // Repeat counts are clamped to the page: ry is the bottom edge of the repeated rows and rx is
    // the right edge of the repeated columns.
    const int ry = g.y(std::min(page.repeatY, page.cellsY)), rx = g.x(std::min(page.repeatX, page.cellsX));
    QPainter& p = ctx.painter();
    // Translucent black darkens whatever already lies under it, whether flat colour or a realistic
    // rendering.
    const QColor veil(0, 0, 0, 48);
    // Top band: the repeated rows across the whole page width.
    if (ry > g.y0)
        p.fillRect(QRect(QPoint(g.x0, g.y0), QPoint(right - 1, ry - 1)), veil);
    // Left band starts at ry, below the top band, so the corner is shaded once and not twice as
    // dark.
    if (rx > g.x0 && bottom > ry)
        p.fillRect(QRect(QPoint(g.x0, ry), QPoint(rx - 1, bottom - 1)), veil);
}

// The chart's name at the top-left inner border, and below it one line: the chart's comment, or
// colorsname when there is no comment.
void firstPageTitle(TPageContext& ctx, bool withExtension)
{
    const TPreview& pv = ctx.preview();
    QPainter& p = ctx.painter();
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    SetPageFont(ctx, QStringLiteral("Arial"), 14);
    const int mx = pv.inlineBorderPX.left, my = pv.inlineBorderPX.top;
    DrawTitleName(ctx, mx, my, withExtension);
    // simplified() collapses runs of whitespace, so a comment of blanks only counts as empty.
    const QString comment = ctx.stitch().comment.join(QLatin1Char(' ')).simplified();
    TextOut(p, mx, my + pv.titleHeightPx, comment.isEmpty() ? ctx.stitch().colorsname() : comment);
}

} // namespace

// Collects fills, circles and symbols for all the page's cells in one pass, then draws them in
// layers: squares, light squares, circles, the repeat veil, symbols.
void DrawPatternCells(TPageContext& ctx, const TMyPage& page)
{
    const TCellRange range = rangeOf(ctx, page);
    if (range.empty())
        return;
    const TPreview& pv = ctx.preview();
    const TCommonPrintSettings& o = ctx.options();
    const TCellGrid g = gridOf(ctx, page);
    const TLayer& cells = ctx.pattern().FinalBitmap;
    QPainter& p = ctx.painter();
    const bool colors = ctx.useColors();
    // Circle mode when either option is on; BackLight also lays a lightened square under each
    // circle.
    const bool circles = o.BackAsCircle || o.BackLight;
    // Symbols need the option, a non-zero symbol size setting and a symbol pixel size above 0.
    const bool symbols = o.SymbolsEnabled && ctx.settings().symbolSize != 0 && pv.SymbolSizePX > 0;
    const QFont font = ctx.symbolFont(pv.SymbolSizePX);
    TSymbolTable table(ctx, font);
    const int th = table.metrics().height(), ascent = table.metrics().ascent();
    // The symbol offset comes from the export or the print settings, depending on the mode.
    const int dx = ctx.exportMode() ? ctx.settings().PrintJpgPosLeft : ctx.settings().PrintPosLeft;
    const int dy = ctx.exportMode() ? ctx.settings().PrintJpgPosTop - 1 : ctx.settings().PrintPosTop;

    TByColor<QRect> squares, light;
    TByColor<QRect> ellipses;
    std::unordered_map<QRgb, std::vector<TSymbolText>> texts;
    for (int r = range.r0; r < range.r1; ++r) {
        // The row pointer is shifted by cellXFirst, so row[c] is chart column cellXFirst + c;
        // rangeOf keeps c inside the chart.
        const TCellValue* row = cells.row(page.cellYFirst + r) + page.cellXFirst;
        const int top = g.y(r), bottom = g.y(r + 1);
        for (int c = range.c0; c < range.c1; ++c) {
            const TCellValue v = row[c];
            const bool background = ctx.isBackground(v);
            const TColorKey color = ctx.printColor(ctx.colorOfValue(v));
            const int left = g.x(c), right = g.x(c + 1);
            // Exported pictures are white already: empty cells stay as they are.
            if (colors && !(background && ctx.exportMode())) {
                const QRect cell(QPoint(left, top), QPoint(right - 1, bottom - 1));
                // Each circle starts ThickLinesPx / 8 below the cell top and ends one pixel inside
                // the cell's right and bottom edges.
                if (circles) {
                    if (o.BackLight)
                        addRun(light, Bright(color), cell);
                    // The outline of a QRect ellipse reaches one pixel past its
                    // width: the circle ends with the cell.
                    ellipses[color].push_back(
                        QRect(QPoint(left, int(std::trunc(r * g.gh + g.y0 + pv.ThickLinesPx / 8))),
                              QPoint(right - 2, bottom - 2)));
                } else {
                    addRun(squares, color, cell);
                }
            }
            // Background cells never get a symbol.
            if (!symbols || background)
                continue;
            const TSymbolMetrics& m = table.of(ctx.colorOfValue(v));
            if (m.text.isEmpty())
                continue;
            // Example: gw = 20, c = 3, width 8, x0 = 50, dx = 0 give 61 + 6 + 50 = 117, so the
            // symbol spans 117..125 in the cell 110..130.
            const int x = int(std::trunc(c * g.gw + 1)) + int(std::trunc(g.gw - m.width)) / 2 + g.x0 + dx;
            // Example: gh = 20, r = 2, th = 12, y0 = 40, dy = 0 give trunc(40 + 1 + 4 + 40 - 2) =
            // 83, the text box's top, lifted by gh / 10 from centre; the baseline then adds the
            // ascent.
            const int y = int(std::trunc(r * g.gh + 1 + (g.gh - th) / 2.0 + g.y0 - g.gh / 10 - dy));
            // The text colour depends on the print colour of the cell, so symbols stay readable on
            // dark fills.
            texts[ctx.symbolTextColor(color).rgb()].push_back({QPoint(x, y + ascent), &m.text});
        }
        // Progress once per chart row.
        tick(ctx);
    }
    // Light squares go after the plain squares and before the circles, so each circle lies over
    // its lightened cell.
    fillRects(p, squares);
    fillRects(p, light);
    for (const auto& [color, list] : ellipses) {
        // Outline and fill share the colour, so the circle's edge pixels match its inside.
        p.setPen(QPen(qColorOf(color), 1));
        p.setBrush(qColorOf(color));
        for (const QRect& e : list)
            p.drawEllipse(e);
    }
    shadeRepeated(ctx, page); // below the symbols, which stay black or white
    drawSymbols(p, font, texts);
}

// Fills and symbols for quarter stitches. QBitmap has two entries per chart cell along each axis,
// so page row qr and column qc address quarter (2 * cellXFirst + qc, 2 * cellYFirst + qr).
void DrawQuarterCells(TPageContext& ctx, const TMyPage& page)
{
    const TCellRange range = rangeOf(ctx, page);
    if (range.empty())
        return;
    const TPreview& pv = ctx.preview();
    const TCellGrid g = gridOf(ctx, page);
    const TLayer& quarters = ctx.pattern().QBitmap;
    QPainter& p = ctx.painter();
    const bool colors = ctx.useColors();
    // Quarter symbols follow the symbol size alone: the quarters carry no other mark
    // without colours.
    const bool symbols = ctx.settings().symbolSize != 0 && pv.SymbolSizePX / 2 > 0;
    // Quarter symbols use half the cell symbol size.
    const QFont font = ctx.symbolFont(pv.SymbolSizePX / 2);
    TSymbolTable table(ctx, font);
    const int th = table.metrics().height(), ascent = table.metrics().ascent();
    // The size of one quarter in whole pixels, used only to centre its symbol.
    const int halfW = int(std::trunc(g.gw)) / 2, halfH = int(std::trunc(g.gh)) / 2;

    TByColor<QRect> rects;
    std::unordered_map<QRgb, std::vector<TSymbolText>> texts;
    for (int qr = 2 * range.r0; qr < 2 * range.r1; ++qr) {
        const int qy = 2 * page.cellYFirst + qr;
        // Quarter rows and columns outside QBitmap are skipped one by one.
        if (qy < 0 || qy >= quarters.height())
            continue;
        const TCellValue* row = quarters.row(qy);
        // Quarter edges come from halving trunc(qr * gh); example gh = 15, qr = 3 gives 45 / 2 =
        // 22, and qr = 2 gives 15, the full cell edge.
        const int top = int(std::trunc(qr * g.gh)) / 2 + g.y0;
        for (int qc = 2 * range.c0; qc < 2 * range.c1; ++qc) {
            const int qx = 2 * page.cellXFirst + qc;
            if (qx < 0 || qx >= quarters.width())
                continue;
            const TCellValue v = row[qx];
            // Background quarters get neither fill nor symbol.
            if (ctx.isBackground(v))
                continue;
            const TColorKey color = ctx.printColor(ctx.colorOfValue(v));
            const int left = int(std::trunc(qc * g.gw)) / 2 + g.x0;
            if (colors) {
                const int right = int(std::trunc((qc + 1) * g.gw)) / 2 + g.x0;
                const int bottom = int(std::trunc((qr + 1) * g.gh)) / 2 + g.y0;
                // Inset by one pixel on every side so the quarters of one cell stay apart; a
                // quarter less than two pixels wide or high gets no fill.
                if (right > left + 1 && bottom > top + 1)
                    addRun(rects, color, QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)));
            }
            if (!symbols)
                continue;
            const TSymbolMetrics& m = table.of(ctx.colorOfValue(v));
            if (m.text.isEmpty())
                continue;
            // Centred in the quarter, with one extra pixel for the inset.
            const int x = left + (halfW - m.width) / 2 + 1;
            const int y = top + (halfH - th) / 2 + 1;
            texts[ctx.symbolTextColor(color).rgb()].push_back({QPoint(x, y + ascent), &m.text});
        }
        // Progress once per pair of quarter rows, that is once per chart row.
        if (qr % 2)
            tick(ctx);
    }
    fillRects(p, rects);
    drawSymbols(p, font, texts);
}

void DrawGrid(TPageContext& ctx, const TMyPage& page)
{
    // Pages without cells get no grid.
    if (!page.hasCells())
        return;
    const TPreview& pv = ctx.preview();
    const TCommonPrintSettings& o = ctx.options();
    const TCellGrid g = gridOf(ctx, page);
    QPainter& p = ctx.painter();
    const int right = g.x(page.cellsX), bottom = g.y(page.cellsY);
    const int border = pv.borderPX;
    // With this layout flag every page carries rulers; otherwise row rulers go only on left pages
    // and column rulers only on top pages.
    const bool every = pv.alwaysShowGridNumbers;
    const bool rulerRows = o.RulerEnabled && (page.isLeft || every);
    const bool rulerColumns = o.RulerEnabled && (page.isTop || every);

    // Lines by pen: every 10th, every 5th, the others.
    enum { kThick, kMedium, kThin };
    std::vector<QLine> lines[3];
    // Chosen by the chart index, not the page index, so thick lines fall on chart multiples of 10
    // on every page: 20 is thick, 15 medium, 13 thin.
    auto kindOf = [](int64_t index) { return index % 10 == 0 ? kThick : index % 5 == 0 ? kMedium : kThin; };
    // Ruler ticks reach into the border by its full width, half of it or a quarter of it.
    auto tickLength = [&](int kind) { return kind == kThick ? border : kind == kMedium ? border / 2 : border / 4; };

    SetPageFont(ctx, QStringLiteral("Arial"), 12);
    const QFontMetrics fm = p.fontMetrics();
    struct TNumber {
        QPoint at;
        QString text;
    };
    std::vector<TNumber> numbers;
    // cellsY + 1 lines, the frame's top and bottom included.
    for (int i = 0; i <= page.cellsY; ++i) {
        const int64_t index = int64_t(page.cellYFirst) + i;
        const int kind = kindOf(index);
        const int y = g.y(i);
        const int start = rulerRows ? g.x0 - tickLength(kind) : g.x0;
        // With the grid off only the frame spans the page; inner lines shrink to their ruler
        // ticks, or to nothing when there is no ruler (end equals start).
        const bool full = o.GridEnabled || i == 0 || i == page.cellsY;
        const int end = full ? right : g.x0;
        if (end > start)
            lines[kind].emplace_back(start, y, end, y);
        // Row numbers every tenth line after 0, at the left border, with the text's top at the
        // line.
        if (rulerRows && index % 10 == 0 && index > 0)
            numbers.push_back({QPoint(g.x0 - border, y + fm.ascent()), QString::number(index)});
    }
    for (int j = 0; j <= page.cellsX; ++j) {
        const int64_t index = int64_t(page.cellXFirst) + j;
        const int kind = kindOf(index);
        const int x = g.x(j);
        const int start = rulerColumns ? g.y0 - tickLength(kind) : g.y0;
        const bool full = o.GridEnabled || j == 0 || j == page.cellsX;
        const int end = full ? bottom : g.y0;
        if (end > start)
            lines[kind].emplace_back(x, start, x, end);
        // Column numbers end left of their line by the text width plus one millimetre.
        if (rulerColumns && index % 10 == 0 && index > 0) {
            const QString text = QString::number(index);
            numbers.push_back(
                {QPoint(x - (fm.horizontalAdvance(text) + int(std::trunc(pv.mmPx))), g.y0 - border + fm.ascent()),
                 text});
        }
    }
    const double widths[3] = {pv.ThickLinesPx, pv.MediumLinesPx, pv.ThinLinesPx};
    p.setBrush(Qt::NoBrush);
    // Thin lines first and thick lines last, so heavier lines lie on top where lines cross.
    for (int kind : {kThin, kMedium, kThick}) {
        if (lines[kind].empty())
            continue;
        // A width below one pixel is the thinnest line the device draws.
        const int w = int(std::trunc(widths[kind]));
        // FlatCap ends each line exactly at its end points, so ticks and frame do not run past the
        // grid.
        p.setPen(QPen(Qt::black, kind == kThick ? std::max(1, w) : w, Qt::SolidLine, Qt::FlatCap));
        p.drawLines(lines[kind].data(), int(lines[kind].size()));
    }
    // Numbers are drawn last, in black over all lines.
    p.setPen(Qt::black);
    for (const TNumber& n : numbers)
        p.drawText(n.at, n.text);
}

// Back stitches and Rhodes stitches as lines clipped to the page's grid, with a marker circle
// (optionally with the colour's symbol) where each chain of stitches begins; with the realistic
// renderer active, the renderer draws the lines instead and no markers are made.
void DrawBackStitches(TPageContext& ctx, const TMyPage& page, TRealisticStitches* realistic)
{
    const TCommonPrintSettings& o = ctx.options();
    const TPattern& pattern = ctx.pattern();
    // Each kind is drawn only when its option is on and the pattern has some.
    const bool backs = o.BackStitchesEnabled && !pattern.BackStitches.empty();
    const bool rhodes = o.RnodesEnabled && !pattern.Rhodes.empty();
    if (!page.hasCells() || (!backs && !rhodes))
        return;
    const TPreview& pv = ctx.preview();
    const TCellGrid g = gridOf(ctx, page);
    const bool real = realisticOn(ctx, realistic);
    QPainter& p = ctx.painter();
    const TClipRect clip{g.x0, g.y0, g.x(page.cellsX), g.y(page.cellsY)};
    // Stitch points are nodes of the half-cell lattice; these are the page origin's nodes.
    const int64_t hx0 = 2 * int64_t(page.cellXFirst), hy0 = 2 * int64_t(page.cellYFirst);
    auto toPage = [&](const TPoint& node) {
        // Far-off nodes are held at a bounded distance: clipping needs only the side.
        const int64_t hx = std::clamp<int64_t>(node.x - hx0, -1'000'000, 1'000'000);
        const int64_t hy = std::clamp<int64_t>(node.y - hy0, -1'000'000, 1'000'000);
        return TPoint{g.nodeX(hx), g.nodeY(hy)};
    };

    struct TMarker {
        QPoint center;
        TColorKey color;
    };
    std::vector<TMarker> markers;
    std::vector<QLine> run; // lines of one colour in a row, drawn with one call
    TColorKey runColor{0};
    // One pen is reused; only its colour changes per run.
    QPen pen(Qt::black, pv.BackStitchLinesPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Draws the gathered lines of one colour with a single call and empties the run.
    auto flush = [&] {
        if (run.empty())
            return;
        pen.setColor(qColorOf(ctx.strokeColor(runColor)));
        p.setPen(pen);
        p.drawLines(run.data(), int(run.size()));
        run.clear();
    };
    // State of the previous stitch, used to tell whether the next one continues its chain.
    bool havePrevious = false;
    TPoint previousEnd;
    TColorKey previousColor{0};
    int64_t count = 0;
    auto stitch = [&](const TBackStitch& s, TColorKey color, bool rhode, bool firstOfRhode) {
        // Progress every 256 stitches, counted before clipping, so off-page stitches count too.
        if (++count % 256 == 0)
            tick(ctx);
        TPoint a = toPage(s.FromPoint), b = toPage(s.ToPoint);
        // The end points may be shortened to the clip rectangle; a stitch wholly outside returns
        // before the chain state is updated.
        if (!ClipLineToRectVar(a, b, clip))
            return;
        // Only the low 24 bits of the colour are kept as the key.
        const TColorKey key = TColorKey(color.value() & 0xFFFFFFu);
        if (real) {
            realistic->drawBackStitch(ctx, QPoint(a.x, a.y), QPoint(b.x, b.y), key);
        } else {
            // Consecutive stitches of one colour share a drawLines call; a colour change draws the
            // run so far.
            if (!run.empty() && key != runColor)
                flush();
            runColor = key;
            run.emplace_back(a.x, a.y, b.x, b.y);
            // A Rhodes stitch starts a chain only as its first stitch; any other stitch starts one
            // when its clipped start differs from the previous clipped end or its colour changes.
            const bool chainStart
                = rhode ? firstOfRhode : !havePrevious || !(a == previousEnd) || color != previousColor;
            if (chainStart) {
                // Two thirds of a cell from the start towards the end.
                const double ddx = a.x - b.x, ddy = a.y - b.y;
                const double len = std::sqrt(ddx * ddx + ddy * ddy);
                // A zero-length stitch leaves both components 0, which avoids dividing by a length
                // of 0 and puts the marker on the start.
                const double ux = ddx != 0 ? ddx / len : 0, uy = ddy != 0 ? ddy / len : 0;
                // Example: gw = 30 and a stitch from (100,50) to (160,50) give ux = -1 and reach
                // 20, so the marker sits at (120,50).
                const double reach = 2.0 / 3.0 * g.gw;
                markers.push_back(
                    {QPoint(a.x + int(std::floor(-reach * ux)), a.y + int(std::floor(-reach * uy))), key});
            }
        }
        // Updated in both modes so chains are judged the same way.
        havePrevious = true;
        previousEnd = b;
        previousColor = color;
    };

    // The clip and brush are undone by restore(), so later layers are not clipped to the grid.
    p.save();
    p.setClipRect(QRect(QPoint(clip.left, clip.top), QPoint(clip.right, clip.bottom)));
    p.setBrush(Qt::NoBrush);
    if (backs)
        for (const TBackStitch& s : pattern.BackStitches)
            stitch(s, s.Color, false, false);
    if (rhodes)
        for (const TRhode& rh : pattern.Rhodes)
            for (size_t i = 0; i < rh.stitches.size(); ++i)
                stitch(rh.stitches[i], rh.color, true, i == 0);
    // Draws the last run.
    flush();

    if (!markers.empty()) {
        // Markers are about one cell wide and high.
        const int mw = roundHalfEven32(g.gw), mh = roundHalfEven32(g.gh);
        const bool symbols = o.BackStitchesSymbolEnabled && ctx.settings().symbolSize != 0;
        // Marker symbols use a font two thirds of a cell high.
        const QFont font = ctx.symbolFont(roundHalfEven32(2 * g.gh) / 3);
        const QFontMetrics fm(font);
        p.setPen(QPen(Qt::black, 1));
        TColorKey brushColor{0};
        bool brushSet = false;
        for (const TMarker& m : markers) {
            // Without colours every marker is white.
            const TColorKey fill = ctx.useColors() ? ctx.printColor(m.color) : makeColorKey(255, 255, 255);
            // The brush changes only when the fill differs from the previous marker's.
            if (!brushSet || fill != brushColor) {
                p.setBrush(qColorOf(fill));
                brushColor = fill;
                brushSet = true;
            }
            p.drawEllipse(QRect(QPoint(m.center.x() - mw / 2, m.center.y() - mh / 2),
                                QPoint(m.center.x() + mw / 2 - 1, m.center.y() + mh / 2 - 1)));
        }
        if (symbols) {
            p.setFont(font);
            for (const TMarker& m : markers) {
                const QString text = ctx.symbolOf(m.color);
                if (text.isEmpty())
                    continue;
                // The text colour follows the marker's print colour, as for cell symbols.
                p.setPen(ctx.symbolTextColor(ctx.printColor(m.color)));
                // Centred on the marker: the glyph box, not the line box, so the
                // symbol sits in the middle at every resolution.
                const QRect box = fm.boundingRect(text);
                p.drawText(QPoint(m.center.x() - box.left() - box.width() / 2,
                                  m.center.y() - box.top() - box.height() / 2),
                           text);
            }
        }
    }
    // Undoes the save() made before the stitches.
    p.restore();
}

// French knots as discs on half-cell nodes of this page, or through the realistic renderer when it
// is active; they share the Rhodes option.
void DrawFrenchKnots(TPageContext& ctx, const TMyPage& page, TRealisticStitches* realistic)
{
    const TPattern& pattern = ctx.pattern();
    if (!page.hasCells() || !ctx.options().RnodesEnabled || pattern.frenchKnotes.empty())
        return;
    const TCellGrid g = gridOf(ctx, page);
    const bool real = realisticOn(ctx, realistic);
    QPainter& p = ctx.painter();
    const int64_t hx0 = 2 * int64_t(page.cellXFirst), hy0 = 2 * int64_t(page.cellYFirst);
    // Exclusive node bounds; example cellXFirst = 10 and cellXLast = 19 admit nodes 20..39, so a
    // knot on the page's right edge node 40 is left out.
    const int64_t hx1 = 2 * int64_t(page.cellXLast) + 2, hy1 = 2 * int64_t(page.cellYLast) + 2;
    // Each disc's radius is a third of a cell, its diameter two thirds.
    const int rx = roundHalfEven32(g.gw) / 3, ry = roundHalfEven32(g.gh) / 3;
    TByColor<QRect> discs;
    int64_t count = 0;
    for (const TFrenchKnot& k : pattern.frenchKnotes) {
        if (++count % 256 == 0)
            tick(ctx);
        if (k.Center.x < hx0 || k.Center.x >= hx1 || k.Center.y < hy0 || k.Center.y >= hy1)
            continue;
        const QPoint c(g.nodeX(k.Center.x - hx0), g.nodeY(k.Center.y - hy0));
        // Same 24-bit key as back stitches.
        const TColorKey key = TColorKey(k.Color.value() & 0xFFFFFFu);
        if (real)
            realistic->drawFrenchKnot(ctx, c, key);
        else
            discs[ctx.strokeColor(key)].push_back(
                QRect(QPoint(c.x() - rx, c.y() - ry), QPoint(c.x() + rx - 1, c.y() + ry - 1)));
    }
    // One pen and brush change per colour, outline and fill alike.
    for (const auto& [color, list] : discs) {
        p.setPen(QPen(qColorOf(color), 1));
        p.setBrush(qColorOf(color));
        for (const QRect& d : list)
            p.drawEllipse(d);
    }
}

// Draws one chart page in layer order and marks the page as used.
void DrawPatternPage(TPageContext& ctx, const TMyPage& page, TRealisticStitches* realistic)
{
    const TPreview& pv = ctx.preview();
    QPainter& p = ctx.painter();
    const bool real = realisticOn(ctx, realistic);
    p.save();
    // Cells abut exactly and lines stay one crisp pixel wide in export pictures
    // (a PDF keeps its vectors either way).
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    DrawHeaderFooterPicture(ctx, true);
    // The first page is the top-left page of the chart.
    const bool first = page.isLeft && page.isTop;
    // The title goes under the cells, except on back-stitch-only pages, where it is drawn after
    // the grid.
    if (first && page.PrintStitches != psBackStitchOnly)
        firstPageTitle(ctx, false);
    if (page.hasCells()) {
        // With the realistic renderer active, cells are drawn even on back-stitch-only pages.
        if (drawsCells(page) || real) {
            if (real) {
                realistic->drawCells(ctx, page, pv.cellOrigin(page));
                // The veil lies over the realistic rendering, as it does over plain cells.
                shadeRepeated(ctx, page);
            } else {
                DrawPatternCells(ctx, page);
                DrawQuarterCells(ctx, page);
            }
        } else {
            // Without cells the repeated area is still shaded.
            shadeRepeated(ctx, page);
        }
        // The realistic picture is drawn without a grid.
        if (!real)
            DrawGrid(ctx, page);
        if (first && page.PrintStitches == psBackStitchOnly)
            firstPageTitle(ctx, true);
        if (drawsBackStitches(page))
            DrawBackStitches(ctx, page, realistic);
        DrawFrenchKnots(ctx, page, realistic);
    }
    DrawPageNumber(ctx, page.pageNum, false);
    DrawCopyright(ctx);
    if (first) {
        // With CorrespondLegendSize the logo's right edge meets the grid's right edge (offset plus
        // cells, plus the border on left pages); otherwise the page margin.
        if (ctx.settings().CorrespondLegendSize)
            DrawLogo(ctx,
                     roundHalfEven32(page.xOffcetPx + page.cellsX * pv.gridWidthPx + (page.isLeft ? pv.borderPX : 0)),
                     0);
        else
            DrawLogoRight(ctx, 0);
    }
    p.restore();
    // A page kind that needs a page of its own now calls NewPage first.
    ctx.blankPage = false;
}

// --- title page ------------------------------------------------------------------------

void DrawPixelPicture(TPageContext& ctx, const TTitlePicture& where)
{
    // Draws the whole chart in where.rect on the title page, background cells included in their
    // colour.
    const TLayer& cells = ctx.pattern().FinalBitmap;
    const int W = cells.width(), H = cells.height();
    // An empty chart or an empty target draws nothing.
    if (W == 0 || H == 0 || where.rect.isEmpty())
        return;
    QPainter& p = ctx.painter();
    p.save();
    // When each cell is at least one pixel, cells are drawn as merged rectangles; otherwise the
    // chart is shrunk by averaging.
    if (where.cellWidth >= 1 && where.cellHeight >= 1) {
        TByColor<QRect> rects;
        for (int r = 0; r < H; ++r) {
            const TCellValue* row = cells.row(r);
            for (int c = 0; c < W; ++c)
                addRun(rects, ctx.printColor(ctx.colorOfValue(row[c])), where.cellRect(c, r));
            tick(ctx);
        }
        fillRects(p, rects);
    } else {
        // Each picture pixel the mean of the cells that fall into it.
        const QRect target = where.rect.toAlignedRect();
        const int tw = std::max(1, target.width()), tht = std::max(1, target.height());
        // Red, green and blue sums and a cell count per target pixel.
        std::vector<uint64_t> sums(size_t(tw) * size_t(tht) * 4, 0);
        for (int r = 0; r < H; ++r) {
            // Example: cellHeight = 0.25 maps rows 0..3 to picture row 0 and rows 4..7 to row 1;
            // the clamp keeps the last rows inside.
            const int ty = std::min(tht - 1, int(r * where.cellHeight));
            const TCellValue* row = cells.row(r);
            for (int c = 0; c < W; ++c) {
                const int tx = std::min(tw - 1, int(c * where.cellWidth));
                const TColorKey k = ctx.printColor(ctx.colorOfValue(row[c]));
                uint64_t* s = &sums[(size_t(ty) * size_t(tw) + size_t(tx)) * 4];
                s[0] += keyRed(k);
                s[1] += keyGreen(k);
                s[2] += keyBlue(k);
                s[3] += 1;
            }
            if (r % 64 == 0)
                tick(ctx);
        }
        QImage picture(tw, tht, QImage::Format_RGB32);
        // Pixels no cell falls into stay white.
        picture.fill(Qt::white);
        for (int y = 0; y < tht; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < tw; ++x) {
                const uint64_t* s = &sums[(size_t(y) * size_t(tw) + size_t(x)) * 4];
                if (s[3])
                    line[x] = qRgb(int(s[0] / s[3]), int(s[1] / s[3]), int(s[2] / s[3]));
            }
        }
        // where.rect may be fractional, so the picture is scaled smoothly into it.
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(where.rect, picture);
    }
    p.restore();
}

// Draws the title page when the option is on and tells whether it did.
bool PrintBook(TPageContext& ctx)
{
    const TCommonPrintSettings& o = ctx.options();
    // With the title page off nothing is drawn and the page stays as it was.
    if (!o.TitleEnabled)
        return false;
    const TPreview& pv = ctx.preview();
    const TStitch& st = ctx.stitch();
    QPainter& p = ctx.painter();
    // Full page size; texts are centred across the whole page, margins included.
    const int H = pv.pageheightReal, Wp = pv.pagewidthReal;
    auto centred = [&](int y, const QString& text) { TextOut(p, (Wp - TextWidth(p, text)) / 2, y, text); };

    DrawHeaderFooterPicture(ctx, false);
    // The logo ends at 12.5% of the page height, just above the header text at 13%.
    DrawLogoCenter(ctx, roundHalfEven32(H * 0.125));

    const QColor heading(54, 95, 145);
    p.setPen(heading);
    SetPageFont(ctx, QStringLiteral("Calibri"), 28, true);
    centred(roundHalfEven32(H * 0.13), ctx.settings().TitlePageHeader);
    SetPageFont(ctx, QStringLiteral("Calibri"), 20, true);
    centred(roundHalfEven32(H * 0.76), st.Title);

    DrawPixelPicture(ctx, pv.titlePicture());

    p.setPen(Qt::black);
    SetPageFont(ctx, QStringLiteral("Calibri"), 11);
    const int lineHeight = TextHeight(p);
    // At most the first three comment lines, one text height apart.
    for (int i = 0; i < std::min<qsizetype>(3, st.comment.size()); ++i)
        centred(roundHalfEven32(H * 0.788) + i * lineHeight, st.comment[i]);
    SetPageFont(ctx, QStringLiteral("Calibri"), 11, false, true);
    centred(roundHalfEven32(H * 0.861), QFileInfo(st.filename()).fileName());
    p.setPen(QColor(79, 130, 190));
    SetPageFont(ctx, QStringLiteral("Calibri"), 11, true);
    if (!st.SubTitle.isEmpty())
        centred(roundHalfEven32(H * 0.88), tessaro::tr(st.SubTitle.toUtf8().constData()));
    if (!ctx.settings().Url.isEmpty())
        centred(roundHalfEven32(H * 0.9), ctx.settings().Url);
    p.setPen(Qt::black);
    SetPageFont(ctx, QStringLiteral("Calibri"), 11);

    // The title page counts as used only when another page kind follows; with none on, it stays
    // marked blank.
    ctx.blankPage = !(o.DesignEnabled || o.LegendEnabled || o.LabelsEnabled || o.InfoEnabled || o.ContentsEnabled
                      || o.StepsListEnabled);
    // The title page has been drawn.
    return true;
}

} // namespace tessaro
