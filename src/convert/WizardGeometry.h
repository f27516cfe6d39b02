#pragma once

#include "core/ColorTypes.h"
#include "edit/Selection.h" // TFloatRect

#include <QPointF>
#include <QRect>
#include <QSize>

namespace tessaro {

// The largest picture the wizard accepts, in pixels (width x height).
constexpr qint64 kMaxPicturePixels = 50'000'000;

// The aspect ratio of `Src` fitted into the box `Dst`, anchored at 0,0. Computed
// on whole numbers, so a ratio like 1:3 never loses a cell to rounding; a side
// never shrinks below one pixel.
QRect GetScaledRect(const QSize& Src, const QSize& Dst);

// Cells that fit into a planned size: Floor(PictureSizeMm / PixelSizeMm).
int CalcPixelForSize(double PixelSizeMm, double PictureSizeMm);

// Each coordinate floored.
QRect toRect(const TFloatRect& r);

// The selection that "Select whole picture" makes, in picture pixels. Free
// format: the whole picture. Fixed format: the largest rectangle of the planned
// ratio X:Y, centred, as the rubber band shows it on a view zoomed by `zoom`.
TFloatRect SetRubberFull(const QSize& picture, double zoom, bool fixedFormat, int X, int Y);

// One drag step of the rubber band over the picture view. `oldBand` is where
// the band was, `band` where the drag wants it (both in view pixels); `edges`
// is the picture in the view and `lastSize` the last accepted selection's size
// times the zoom. Moving keeps the size and stops at the edges; in free format
// a dragged side stops at the edge it crosses; in fixed format the band keeps
// the ratio X:Y of the planned size. Returns the band's new place.
TFloatRect wizardRubberResize(const TFloatRect& oldBand, TFloatRect band, TDragState drag, const TFloatRect& edges,
                              QSizeF lastSize, bool fixedFormat, int X, int Y);

// The band in view pixels as a selection in picture pixels, kept inside the
// picture of `picture` size shown at `zoom` with its top-left at `offset`.
TFloatRect bandToSelection(const TFloatRect& band, QPointF offset, double zoom, const QSize& picture);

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
