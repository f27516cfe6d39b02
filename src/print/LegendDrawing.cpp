/*
 * Draws the colour key, the separate legend pages, the stitch list, label sheets, the contents
 * page and the information page through a TPageContext. DrawPageKey and DrawLegendPage take a
 * page's placements from TLegend::pageLayout and pass each heading point to DrawLegendTitle and
 * each entry to DrawSymbol; all three use keyColumns for the same key style, so headings and texts
 * line up. The extra pages call startPage first and may call NewPage while drawing, which replaces
 * the context's painter, so they fetch ctx.painter() again after any step that can turn a page.
 * Each key entry, stitch-list item and label calls the context's progress callback once.
 */
#include "LegendDrawing.h"

#include "core/ColorMath.h"
#include "core/Numbers.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

int32_t round32(double v) { return roundHalfEven32(v); }

// Called once per drawn item; a context without a callback skips it.
void progress(const TPageContext& ctx)
{
    if (ctx.progress)
        ctx.progress();
}

// A page kind that starts on a page of its own.
void startPage(TPageContext& ctx)
{
    // A page that is still blank (a fresh target's first page, or one just opened by NewPage) is
    // used as it is, and any other page is closed first. Clearing the flag makes the next extra
    // page turn the page.
    if (!ctx.blankPage)
        NewPage(ctx);
    ctx.blankPage = false;
}

// Black regular text on white, in Arial at a page font size.
void plainText(TPageContext& ctx, int size, bool bold = false)
{
    QPainter& p = ctx.painter();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    SetPageFont(ctx, QStringLiteral("Arial"), size, bold);
}

// The key texts' size: 8/6 of an entry's height, in points.
int keyFontSize(const TPreview& pv)
{
    // The entry height in millimetres times 8/6, cut to a whole number and never below 1; e.g.
    // keyHeightPx 45 at mmPx 11.81 is 3.81 mm, giving 5. The floor on mmPx keeps a zero scale from
    // dividing by zero.
    return std::max(1, int(std::trunc(pv.keyHeightPx * 8.0 / 6.0 / std::max(pv.mmPx, 1e-9))));
}

// The colour of a swatch: the (print) colour with colours, white without.
QColor swatchColor(const TPageContext& ctx, TColorKey c)
{
    // Without colours every swatch is white, and symbolTextColor then draws the symbol in black.
    return ctx.useColors() ? qColorOf(ctx.printColor(c)) : QColor(Qt::white);
}

// The colour as a square, or as a circle for backstitch thread, outlined in black.
void drawSwatch(TPageContext& ctx, const QRect& box, const TMyColor& entry)
{
    QPainter& p = ctx.painter();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(swatchColor(ctx, entry.Color));
    // A 1-pixel pen around a rectangle covers one pixel beyond its right and bottom edges, so
    // shrinking by one keeps the outline on the box's own pixels.
    const QRect outline = box.adjusted(0, 0, -1, -1);
    if (entry.ColorType == ctBack)
        p.drawEllipse(outline);
    else
        p.drawRect(outline);
}

// The symbol in the symbol font, centred in `box`, in the colour that reads on the swatch.
void drawSymbolText(TPageContext& ctx, const QRect& box, const TMyColor& entry, int pixelSize)
{
    // Entries without a symbol keep the bare swatch.
    if (entry.Symbol.isEmpty())
        return;
    QPainter& p = ctx.painter();
    p.setBrush(Qt::NoBrush);
    p.setFont(ctx.symbolFont(pixelSize));
    // symbolTextColor picks white or black from the print colour's lightness, so the symbol reads
    // on the swatch just drawn.
    p.setPen(ctx.symbolTextColor(ctx.printColor(entry.Color)));
    p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, entry.Symbol);
}

// The subtitle is a setting in English; it is shown in the current language.
QString translatedSubTitle(const TStitch& stitch)
{
    TLanguageTable* language = currentLanguage();
    // Without a current language table the English text is shown unchanged.
    return language ? language->translate(stitch.SubTitle) : stitch.SubTitle;
}

} // namespace

// --- the key -------------------------------------------------------------------------------

void DrawLegendTitle(TPageContext& ctx, int x, int y, int column)
{
    const TPreview& pv = ctx.preview();
    QPainter& p = ctx.painter();
    // Only the size changes; callers set the family and colours first with plainText.
    SetFontSize(ctx, keyFontSize(pv));
    const TKeyColumns c = keyColumns(keyStyle(ctx.options()), pv.keyWidthPx, pv.keyHeightPx);
    // column counts whole entry widths from x; the page routines pass 0 because their heading
    // points already include the column's offset.
    const int left = x + column * pv.keyWidthPx;
    TextOut(p, left, y, tessaro::tr("Symbol"));
    TextOut(p, left + c.number, y, tessaro::tr("Number"));
    // Columns the style lacks are -1 and get no heading; ksSimple, for one, shows only Symbol and
    // Number.
    if (c.count >= 0)
        TextOut(p, left + c.count, y, tessaro::tr("Pixel"));
    if (c.skeins >= 0)
        TextOut(p, left + c.skeins, y, tessaro::tr("Bags"));
    if (c.name >= 0)
        TextOut(p, left + c.name, y, tessaro::tr("Name"));
}

void DrawSymbol(TPageContext& ctx, const QRect& box, const TLegend& legend, int32_t entry)
{
    progress(ctx);
    const TPreview& pv = ctx.preview();
    const TMyColor& e = legend.entries[size_t(entry)];
    drawSwatch(ctx, box, e);
    // The symbol is 0.7 of the entry height in pixels, drawn over the swatch.
    drawSymbolText(ctx, box, e, round32(pv.keyHeightPx * 0.7));

    plainText(ctx, keyFontSize(pv));
    QPainter& p = ctx.painter();
    const TKeyColumns c = keyColumns(keyStyle(ctx.options()), pv.keyWidthPx, pv.keyHeightPx);
    // Texts start a sixth of the entry height below the box's top, e.g. 6 pixels down in a
    // 36-pixel entry.
    const int y = round32(box.top() + pv.keyHeightPx / 6.0);
    const QString& id = legend.colorID(entry);
    TextOut(p, box.left() + c.number, y, id);
    if (c.count >= 0)
        TextOut(p, box.left() + c.count, y, QString::number(e.Count));
    if (c.skeins >= 0)
        TextOut(p, box.left() + c.skeins, y, skeinText(legend.skeins(entry), legend.skeinDecimals));
    // A name equal to the number is not repeated.
    if (c.name >= 0 && e.Name != id) {
        // Clipped at the entry's end; the whole name stays in the text of a PDF.
        const QRect room(QPoint(box.left() + c.name, y), QPoint(box.left() + c.nameEnd - 1, y + TextHeight(p) - 1));
        // save/restore drops the clip again, so later entries and page texts are not cut;
        // IntersectClip keeps any clip already set.
        p.save();
        p.setClipRect(room, Qt::IntersectClip);
        TextOut(p, room.left(), y, e.Name);
        p.restore();
    }
}

void DrawPageKey(TPageContext& ctx, const TLegend& legend, TPageKey key, const TMyPage& page)
{
    // Separate legend pages (keysOnly) are drawn by DrawLegendPage, and pages without a key show
    // nothing here.
    if (page.keysOnly || !page.hasKeys)
        return;
    // The layout holds only entries that exist, so the last page of a key can show fewer than
    // keycount x keycols.
    const TKeyPageLayout l = legend.pageLayout(ctx.preview(), key, page);
    // Sets Arial before the headings, since DrawLegendTitle changes only the size.
    plainText(ctx, keyFontSize(ctx.preview()));
    for (const QPoint& h : l.headings)
        DrawLegendTitle(ctx, h.x(), h.y(), 0);
    for (const TKeyPlacement& e : l.entries)
        DrawSymbol(ctx, e.box, legend, e.entry);
}

void DrawLegendPage(TPageContext& ctx, const TLegend& legend, TPageKey key, const TMyPage& page)
{
    // Runs only for pages of a separate legend; pattern pages carry their key through DrawPageKey.
    if (!page.keysOnly)
        return;
    const TPreview& pv = ctx.preview();
    QPainter& p = ctx.painter();
    const int x0 = pv.inlineBorderPX.left;
    int y0 = pv.inlineBorderPX.top;
    plainText(ctx, 14);
    DrawTitleName(ctx, x0, y0);
    // The palette line sits one title height below the title.
    y0 += pv.titleHeightPx;
    TextOut(p, x0, y0, tessaro::tr("Palette") + QStringLiteral(": ") + ctx.stitch().colorsname());

    const TKeyPageLayout l = legend.pageLayout(pv, key, page);
    plainText(ctx, keyFontSize(pv));
    for (const QPoint& h : l.headings)
        DrawLegendTitle(ctx, h.x(), h.y(), 0);
    for (const TKeyPlacement& e : l.entries)
        DrawSymbol(ctx, e.box, legend, e.entry);

    // The total goes under the last key column, one row below the last entry placed; e.g. lastRow
    // 9, keyHeightPx 40 and yOffcetPx 300 put it at y = 700. keycols below 1 counts as one column.
    if (page.LastLegendPage) {
        plainText(ctx, keyFontSize(pv), true);
        const QString sum = tessaro::tr("Sum") + QStringLiteral(": ") + QString::number(legend.totalSkeins())
            + QLatin1Char(' ') + tessaro::tr("Bag(s)");
        TextOut(p, x0 + (std::max(1, page.keycols) - 1) * pv.keyWidthPx, (l.lastRow + 1) * pv.keyHeightPx + page.yOffcetPx,
                sum);
        plainText(ctx, keyFontSize(pv));
    }
    DrawPageNumber(ctx, page.pageNum, true);
    DrawHeaderFooterPicture(ctx, false);
    DrawLogoRight(ctx, 0);
}

// --- stitch list ------------------------------------------------------------------------

void PrintStitchList(TPageContext& ctx, const TStitchList& list)
{
    const TPreview& pv = ctx.preview();
    startPage(ctx);
    int n = 0;
    // The list's first page number is the smallest pageNum among the layout's stitch-list pages (0
    // until one is found); later pages count on from it.
    for (const auto& [key, page] : pv.mypages)
        if (page.PrintStitches == psStitchList && (n == 0 || page.pageNum < n))
            n = page.pageNum;
    DrawLogoRight(ctx, 0);
    DrawPageNumber(ctx, n, true);

    const int left = pv.inlineBorderPX.left;
    // The heading sits the logo's height below the top border.
    const int yh = int(std::trunc(pv.inlineBorderPX.top + pv.GetLogoHeight()));
    plainText(ctx, 14);
    TextOut(ctx.painter(), left, yh, tessaro::tr("Stitch Steps List"));

    const int kw = pv.keyWidthPx, kh = pv.keyHeightPx;
    // Item lines are indented 6 mm from the left border; row headings are not.
    const int indent = round32(6 * pv.mmPx) + left;
    // Lines go down to the foot of the usable page (above the page-number strip),
    // as many a column as the layout counted.
    const int bottom = pv.inlineBorderPX.top + pv.pageheight;
    // Symbols are 2 mm less than a line's height, at least 1 pixel.
    const int symbolSize = std::max(1, kh - round32(2 * pv.mmPx));
    int j = 0, x = indent, y = yh + pv.titleHeightPx;
    int32_t lastRow = 0;
    // Called after each line: while the next line still fits above bottom nothing changes;
    // otherwise drawing moves to the top of the next column, and when that column would end beyond
    // pagewidth a new page starts at column 0 with its number and logo. E.g. pagewidth 2000 and kw
    // 600 give columns 0 to 2, since column 3 would end at 2400.
    auto overflow = [&] {
        if (y + kh <= bottom)
            return;
        y = yh + pv.titleHeightPx;
        ++j;
        if ((j + 1) * kw > pv.pagewidth) {
            j = 0;
            NewPage(ctx);
            // NewPage marks the page blank; it is about to be drawn on, so a following extra page
            // must still turn the page.
            ctx.blankPage = false;
            DrawPageNumber(ctx, ++n, true);
            DrawLogoRight(ctx, 0);
        }
        x = indent + j * kw;
    };
    for (const TStitchListItem& item : list) {
        progress(ctx);
        // NewPage inside overflow replaces the context's painter for image targets, so the painter
        // is fetched again for each item and again after the row heading.
        QPainter& p = ctx.painter();
        // lastRow starts at 0, so a heading appears at the first item whose Row is not 0 and at
        // each change of Row after it.
        if (item.Row != lastRow) {
            plainText(ctx, 8, true);
            TextOut(p, j * kw + left, y, tessaro::tr("Row %D").replace(QLatin1String("%D"), QString::number(item.Row)));
            y += kh;
            lastRow = item.Row;
            overflow();
        }
        QPainter& q = ctx.painter();
        plainText(ctx, 8);
        QString text = QString::number(item.Count) + QStringLiteral(" x ");
        if (item.isBackgroud)
            text += tessaro::tr("Background");
        TextOut(q, x, y, text);
        // The line is built left to right, x moving on by each piece's width.
        x += TextWidth(q, text);
        if (!item.isBackgroud) {
            TextOut(q, x, y, QStringLiteral("["));
            x += TextWidth(q, QStringLiteral("["));
            // The symbol centred on the text line.
            const int lineMiddle = y + TextHeight(q) / 2;
            q.setFont(ctx.symbolFont(symbolSize));
            q.setPen(Qt::black);
            q.setBrush(Qt::NoBrush);
            const int sw = TextWidth(q, item.Symbol);
            // The rect is one line height tall around the middle of the 8-point text, so a symbol
            // font of another height still lines up; TextDontClip lets a wide glyph spill over.
            q.drawText(QRect(x, lineMiddle - kh / 2, sw, kh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                       item.Symbol);
            x += sw;
            plainText(ctx, 8);
            TextOut(q, x, y, QStringLiteral("] ") + item.ColorName);
        }
        // Back to the column's indent for the next line.
        x = indent + j * kw;
        y += kh;
        overflow();
    }
}

// --- labels ---------------------------------------------------------------------------------

int FindFontSize(QPainter& painter, int start, const QString& text, int maxWidth)
{
    // The FindFontHeight size minus one, never below 1; e.g. 20 becomes 19.
    return std::max(1, FindFontHeight(painter, text, maxWidth, 0, start) - 1);
}

void DrawLabel(TPageContext& ctx, const QRect& rect, const TLegend& legend, int32_t entry)
{
    progress(ctx);
    const TMyColor& e = legend.entries[size_t(entry)];
    const QString& id = legend.colorID(entry);
    QPainter& p = ctx.painter();
    const int w = rect.width(), h = rect.height();
    const int right = rect.left() + w, bottom = rect.top() + h;
    // The symbol is half the label's height.
    const int symbolSize = round32(h / 2.0);
    p.setFont(ctx.symbolFont(symbolSize));
    // An entry without a symbol is measured as "W", so its box is as wide as a typical symbol.
    const int sw = TextWidth(p, e.Symbol.isEmpty() ? QStringLiteral("W") : e.Symbol);
    const int sh = TextHeight(p);
    // The box is centred across the label at its top and one line of the symbol font tall; e.g. w
    // 300 and sw 40 leave 130 pixels on each side.
    const QRect S(QPoint(round32(rect.left() + (w - sw) / 2.0), rect.top()),
                  QPoint(round32(right - (w - sw) / 2.0) - 1, rect.top() + sh - 1));
    const int below = S.top() + S.height();

    auto centred = [&](int y, const QString& text) {
        TextOut(p, round32(rect.left() + (w - TextWidth(p, text)) / 2.0), y, text);
    };
    // plainText sets Arial, a black pen and a white brush; its 8-point size is replaced by the
    // fitted pixel sizes below.
    plainText(ctx, 8);
    QFont f = p.font();
    // Number alone: fitted to the label width starting from 2/5 of its height. With names: the
    // name, fitted from a quarter of the height, under the box, and when the number differs, the
    // number in bold at the label's bottom edge.
    if (!ctx.options().LabelWithNames) {
        f.setPixelSize(FindFontSize(p, round32(h / 2.5), id, w));
        p.setFont(f);
        centred(below, id);
    } else {
        f.setPixelSize(FindFontSize(p, round32(h / 4.0), e.Name, w));
        p.setFont(f);
        centred(below, e.Name);
        if (id != e.Name) {
            // Bold is set before measuring so the fitted size allows for the wider bold glyphs.
            f.setBold(true);
            p.setFont(f);
            f.setPixelSize(FindFontSize(p, round32(h / 4.0), id, w));
            p.setFont(f);
            centred(bottom - TextHeight(p), id);
        }
    }
    drawSwatch(ctx, S, e);
    drawSymbolText(ctx, S, e, symbolSize);
}

void PrintLabels(TPageContext& ctx, const TLegend& legend)
{
    // An empty key starts no page.
    const int32_t N = legend.size();
    if (N == 0)
        return;
    const TPreview& pv = ctx.preview();
    const std::vector<QRect> rects = labelRects(ctx.settings(), pv.mmPx);
    // R counts the entries still to draw; N - R is the next one, so labels follow key order.
    int32_t R = N;
    // Each labels page of the layout, in the dictionary's order, takes one sheet of rects. Drawing
    // stops once every entry is out, so surplus labels pages are not started, and entries beyond
    // the last labels page are not drawn.
    for (const auto& [key, page] : pv.mypages) {
        if (page.PrintStitches != psLabels)
            continue;
        if (R == 0)
            return;
        startPage(ctx);
        for (const QRect& r : rects) {
            if (R == 0)
                return;
            DrawLabel(ctx, r, legend, N - R);
            --R;
        }
    }
}

// --- contents -----------------------------------------------------------------------------

TContentsCells contentsCells(const TPreview& pv, int x0, int y0)
{
    TContentsCells c;
    // A layout without pages gives 0 x 0 cells, and DrawContents then draws no map.
    if (pv.hpages <= 0 || pv.vpages <= 0)
        return c;
    c.cw = (pv.pagewidth - x0) / pv.hpages;
    c.ch = (pv.pageheight - y0) / pv.vpages;
    // Each page's share is shrunk along its longer side, so every cell ends at width : height 1 :
    // 1.5 up to rounding; e.g. shares of 950 x 850 become 567 x 850, and 300 x 900 become 300 x
    // 450.
    if (c.cw > c.ch / 1.5)
        c.cw = round32(c.ch / 1.5);
    else if (c.ch > c.cw * 1.5)
        c.ch = round32(c.cw * 1.5);
    return c;
}

void DrawContents(TPageContext& ctx)
{
    const TPreview& pv = ctx.preview();
    startPage(ctx);
    int pageNum = 0;
    // The number is that of the last contents page in the dictionary's order.
    for (const auto& [key, page] : pv.mypages)
        if (page.PrintStitches == psContents)
            pageNum = page.pageNum;
    const bool border = ctx.settings().BorderEnabled;
    // Without a border the contents start 5 pixels from the edges.
    const int x0 = border ? pv.inlineBorderPX.left : 5;
    int y0 = border ? pv.inlineBorderPX.top : 5;
    plainText(ctx, 14);
    TextOut(ctx.painter(), x0, y0, tessaro::tr("Contents"));
    // Room for the heading: 300 pixels of a 600 dpi printer, at any resolution.
    y0 += round32(12.7 * pv.mmPx);
    const TContentsCells c = contentsCells(pv, x0, y0);
    if (c.cw > 0 && c.ch > 0)
        pv.paintPageMap(ctx.painter(), QPointF(x0, y0), c.cw, c.ch, true);
    DrawPageNumber(ctx, pageNum, true);
    DrawHeaderFooterPicture(ctx, false);
    DrawLogoRight(ctx, 0);
}

// --- information page ------------------------------------------------------------------------

void PrintInfo(TPageContext& ctx)
{
    // Nothing is drawn and no page is turned when the information page is off.
    if (!ctx.options().InfoEnabled)
        return;
    const TPreview& pv = ctx.preview();
    startPage(ctx);
    QPainter& p = ctx.painter();
    const QString calibri = QStringLiteral("Calibri");
    SetPageFont(ctx, calibri, 28, true);
    p.setPen(QColor(54, 95, 145));
    p.setBrush(Qt::NoBrush);
    // Places are fractions of the real page size: the title at 10 % across and 13 % down.
    TextOut(p, round32(pv.pagewidthReal * 0.1), round32(pv.pageheightReal * 0.13), tessaro::tr("Info"));

    // The book text gets the band from 10 % to 90 % across and 20 % to 50 % down.
    const QRect box(QPoint(round32(pv.pagewidthReal * 0.1), round32(pv.pageheightReal * 0.2)),
                    QPoint(round32(pv.pagewidthReal * 0.9) - 1, round32(pv.pageheightReal * 0.5) - 1));
    const QString& info = ctx.settings().BookInfo;
    // Text that is empty or only whitespace leaves the band blank.
    if (!info.trimmed().isEmpty()) {
        QTextDocument doc;
        // Point sizes of the text follow the page's resolution.
        doc.documentLayout()->setPaintDevice(p.device());
        QFont base(calibri);
        base.setPixelSize(fontPixelSize(pv, 14));
        doc.setDefaultFont(base);
        // Text that looks like markup is laid out as HTML, anything else as plain text.
        if (Qt::mightBeRichText(info))
            doc.setHtml(info);
        else
            doc.setPlainText(info);
        doc.setTextWidth(box.width());
        p.save();
        // The document draws from the origin, so the painter moves to the band and clips to it;
        // text beyond the band's height is cut off.
        p.translate(box.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), box.size()), Qt::IntersectClip);
        doc.drawContents(&p, QRectF(0, 0, box.width(), box.height()));
        p.restore();
    }

    SetPageFont(ctx, calibri, 11, true);
    p.setPen(QColor(79, 130, 190));
    // Subtitle and web address at 88.9 % and 91 % of the page height.
    TextOut(p, round32(pv.pagewidthReal * 0.1), round32(pv.pageheightReal * 0.889), translatedSubTitle(ctx.stitch()));
    TextOut(p, round32(pv.pagewidthReal * 0.1), round32(pv.pageheightReal * 0.91), ctx.settings().Url);
    DrawHeaderFooterPicture(ctx, false);
    // maxTop on the title's 13 % line keeps the logo above the title.
    DrawLogoRight(ctx, int(std::trunc(pv.pageheightReal * 0.13 + 0.5)));
    DrawCopyright(ctx);
}

} // namespace tessaro
