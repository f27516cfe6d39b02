#pragma once

#include "PageDrawing.h"
#include "Preview.h"

#include <QPoint>

namespace tessaro {

// Pictures of the realistic mode ("Print in real mode"): every cell, quarter,
// backstitch and knot as a picture of a drill or of thread on fabric, built once
// per run (makeRealisticStitches, print/RealisticPrint.h). A run in realistic
// mode passes them to DrawPatternPage; without them the page is drawn plain.
class TRealisticStitches {
public:
    virtual ~TRealisticStitches() = default;
    // The page's cells and quarters with their top-left cell corner at `origin`.
    virtual void drawCells(TPageContext& ctx, const TMyPage& page, QPoint origin) = 0;
    // One backstitch (or Rhodes stitch line) between two page pixels.
    virtual void drawBackStitch(TPageContext& ctx, QPoint from, QPoint to, TColorKey color) = 0;
    // One French knot centred on a page pixel.
    virtual void drawFrenchKnot(TPageContext& ctx, QPoint center, TColorKey color) = 0;
};

// One pattern page (kinds psCrossStitchOnly, psBackStitchOnly and psBoth, not
// key-only) without its key parts, which the legend drawing adds: the design
// header and footer pictures; on the first page the title, the comment and the
// logo; the cells with their symbols, the quarter stitches, the grid with ruler
// ticks and numbers, backstitches with chain markers, Rhodes stitches, French
// knots; the page number and the notice line. Colours, symbols and pens follow
// ctx.options() (colours or grey, squares or circles, CMYK colours with
// ctx.cmyk). Symbols are text in the symbol font and the grid and stitches are
// strokes, so a PDF keeps them as text and vectors.
void DrawPatternPage(TPageContext& ctx, const TMyPage& page, TRealisticStitches* realistic = nullptr);

// The parts of a pattern page, each on its own (the cell area's top-left corner
// is preview.cellOrigin(page)).
void DrawPatternCells(TPageContext& ctx, const TMyPage& page);
void DrawQuarterCells(TPageContext& ctx, const TMyPage& page);
void DrawGrid(TPageContext& ctx, const TMyPage& page);
void DrawBackStitches(TPageContext& ctx, const TMyPage& page, TRealisticStitches* realistic = nullptr);
void DrawFrenchKnots(TPageContext& ctx, const TMyPage& page, TRealisticStitches* realistic = nullptr);

// The title page, when "Print Title Page" is on: heading, the chart's title, the
// chart as a picture, the first lines of the comment, the file name, subtitle and
// web address, and the header/footer pictures and logo of the other pages.
// Leaves ctx.blankPage set when no other page kind follows, cleared otherwise.
// False (nothing drawn) when the title page is off.
bool PrintBook(TPageContext& ctx);

// The chart as a picture in the title page's place (`where`): one rectangle per
// run of equal cells when a cell has at least a pixel, else the chart reduced to
// the picture's size (each pixel the mean of the cells it covers).
void DrawPixelPicture(TPageContext& ctx, const TTitlePicture& where);

} // namespace tessaro
