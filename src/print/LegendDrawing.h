#pragma once

#include "print/Legend.h"
#include "print/PageDrawing.h"
#include "print/StitchList.h"

#include <QRect>

class QPainter;

namespace tessaro {

// The colour key and the extra pages (stitch list, label sheets, contents, information
// page), drawn with the shared page routines on the context's current page.
// Texts are drawn as text (never as pictures), so a PDF of a key page holds every
// colour's symbol, number and name.

// --- the key ---------------------------------------------------------------------------

// The headings of key column `column` of a key whose first column starts at x.
void DrawLegendTitle(TPageContext& ctx, int x, int y, int column);
// One key entry: its symbol box (the colour as a square, or a circle for backstitch
// thread) with the symbol, then number, stitches, skeins and name as the key's style has them.
void DrawSymbol(TPageContext& ctx, const QRect& box, const TLegend& legend, int32_t entry);
// The part of a bottom or right key that the page at `key` carries; nothing on other pages.
void DrawPageKey(TPageContext& ctx, const TLegend& legend, TPageKey key, const TMyPage& page);
// A page of a separate legend (a keysOnly page): title, palette, its part of the key,
// on the last one the skein total; page number, pictures and logo.
void DrawLegendPage(TPageContext& ctx, const TLegend& legend, TPageKey key, const TMyPage& page);

// --- extra pages -------------------------------------------------------------------------
// Each starts a page of its own (unless the current one is still blank) and leaves
// the last page it drew on in use.

// The stitch list: under a heading per pattern row, one line per run ("3 x [symbol]
// number"), in columns of the key's width, page after page.
void PrintStitchList(TPageContext& ctx, const TStitchList& list);

// One label per key entry on sheets of 210 x 297 mm, one sheet per labels page of
// the layout.
void PrintLabels(TPageContext& ctx, const TLegend& legend);
// A label: the symbol box centred at the top, the number (or name and number) below.
void DrawLabel(TPageContext& ctx, const QRect& rect, const TLegend& legend, int32_t entry);
// The largest font pixel size from `start` down at which `text` is at most
// `maxWidth` wide, less one (at least 1); the painter keeps the font at that size.
int FindFontSize(QPainter& painter, int start, const QString& text, int maxWidth);

// Cells of the page map on the contents page for a map starting at (x0, y0): pages
// are drawn no wider than 1 : 1.5 (width : height) and no taller than 1.5 : 1 allows.
struct TContentsCells {
    int cw = 0, ch = 0;
};
TContentsCells contentsCells(const TPreview& preview, int x0, int y0);
// The table of contents: a map of every page of the layout with its number.
void DrawContents(TPageContext& ctx);

// The information page: the book text (HTML or plain text), subtitle and web
// address, when the information page is selected.
void PrintInfo(TPageContext& ctx);

} // namespace tessaro
