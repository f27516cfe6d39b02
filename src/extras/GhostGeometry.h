#pragma once

#include <QSize>
#include <QString>

namespace tessaro {

// The ghost picture window's zoom: the zoom bar runs from 1 to 500 and position
// p shows the picture at p / 100 + 0.02 (98 is 1:1).
constexpr int kGhostZoomMin = 1, kGhostZoomMax = 500, kGhostZoomOneToOne = 98;
double ghostZoom(int position);

// One scroll bar of the picture view along one axis.
struct TGhostScroll {
    bool enabled = false;
    int maximum = 0;
    int page = 0;
    int position = 0; // 0 when disabled
};

// The bar of an axis for a picture `length` long at `zoom` in a view `view`
// long, starting from the bar's `position`: enabled when the picture is longer
// than the view, and pulled back so that the picture's end stays at the view's
// end when the view grew or the zoom shrank.
TGhostScroll ghostScroll(int length, double zoom, int view, int position);

// The zoom bar position that fits the whole picture into the view.
int ghostFitPosition(QSize picture, QSize view);

// "75.0%": the zoom in percent with one decimal, in the user's number format.
QString ghostZoomLabel(double zoom);

} // namespace tessaro
