/*
 * Turns a zoom bar position into a scale and a percent label, finds the position that fits the
 * picture into the view, and works out one axis's scroll bar.
 */
#include "GhostGeometry.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tessaro {

double ghostZoom(int position) { return position * 0.01 + 0.02; }

TGhostScroll ghostScroll(int length, double zoom, int view, int position)
{
    TGhostScroll s;
    const double shown = length * zoom;
    s.enabled = shown > view;
    if (!s.enabled)
        return s;
    s.maximum = int(std::lround(shown));
    s.page = view;
    // With length 1000 at zoom 1.0, view 400 and position 800, 800 + 400 passes 1000, so the
    // position is pulled back to 600.
    s.position = position + view > shown ? s.maximum - view : position;
    s.position = std::max(0, s.position);
    return s;
}

int ghostFitPosition(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return kGhostZoomMin;
    const double fit = std::min(double(view.height()) / picture.height(), double(view.width()) / picture.width());
    // Inverts ghostZoom and rounds down so that the picture is not shown larger than the fit, then
    // clamps to the bar's range; an empty size gives the smallest zoom.
    return std::clamp(int(std::floor((fit - 0.02) * 100)), kGhostZoomMin, kGhostZoomMax);
}

QString ghostZoomLabel(double zoom) { return QLocale().toString(zoom * 100, 'f', 1) + QLatin1Char('%'); }

} // namespace tessaro
