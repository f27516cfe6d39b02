#pragma once

#include "core/ColorTypes.h"
#include "edit/Selection.h" // TFloatRect

#include <QPointF>
#include <QRect>
#include <QSize>

#include "files/Picture.h" // kMaxPicturePixels

namespace tessaro {

// The aspect ratio of `Src` fitted into the box `Dst`, anchored at 0,0. Computed
// on whole numbers, so a ratio like 1:3 never loses a cell to rounding; a side
// never shrinks below one pixel.
QRect GetScaledRect(const QSize& Src, const QSize& Dst);

// Cells that fit into a planned size: Floor(PictureSizeMm / PixelSizeMm).
int CalcPixelForSize(double PixelSizeMm, double PictureSizeMm);

// The picture pixels a selection crops from: each coordinate floored; a side of
// positive length that starts and ends inside one pixel keeps that pixel.
QRect toRect(const TFloatRect& r);

// The selection that "Select whole picture" makes, in picture pixels. Free
// format: the whole picture. Fixed format: the largest rectangle of the planned
// ratio X:Y, centred, as the rubber band shows it on a view zoomed by `zoom`.
TFloatRect SetRubberFull(const QSize& picture, double zoom, bool fixedFormat, int X, int Y);

// Where the picture lies in the wizard's first view, in view pixels.
struct TRubberView {
    double offsetX = 0, offsetY = 0;        // the picture's top-left corner (the scroll offset)
    double shownWidth = 0, shownHeight = 0; // the displayed (zoomed) picture
    double zoom = 1;
    QSize picture; // the loaded picture
};

// A drag step of the crop band over the picture. `newLocation` comes in as the
// drag proposes it and leaves corrected: a hidden band does not change; a moved
// band keeps its size and is pushed back inside the picture; in free format a
// dragged side stops at the picture's edge; in fixed format the band keeps the
// ratio X:Y, growing from the side or corner dragged. `SelectionRect` is the
// selection before this step (picture pixels); the result is the new one.
TFloatRect RubberResize(const TFloatRect& oldLocation, TFloatRect& newLocation, TDragState drag, bool visible,
                        bool fixedFormat, int X, int Y, const TFloatRect& SelectionRect, const TRubberView& view);

// Width and height of a selection as the wizard shows and crops it: rounded.
QSize selectionSize(const TFloatRect& r);

// Design size in mm of w x h cells with a grid of `gridTenths` tenths of a mm,
// each side rounded up.
QSize designSizeMm(int w, int h, int gridTenths);

// Colour of the panel behind the design size: light green when the design fits
// the plan, light red when it is larger, light orange when it falls short by at
// least two cells; white in free format.
TColorKey designSizeColor(bool fixedFormat, int X, int Y, const QSize& sizeMm, int gridTenths);

} // namespace tessaro
