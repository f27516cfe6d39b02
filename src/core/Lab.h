#pragma once

#include "ColorTypes.h"

namespace tessaro {

// A colour in CIELAB (D65 white), for comparing colours the way the eye does.
struct TLab {
    double L = 0, a = 0, b = 0;
};

// A colour key (0x00BBGGRR, sRGB) in CIELAB.
TLab keyToLab(TColorKey key);

// The CIEDE2000 colour difference (weights 1, 1, 1). Symmetric; 0 for equal colours.
double ciede2000(const TLab& x, const TLab& y);

// A lower bound of ciede2000(x, y) from the lightness alone: the lightness weight
// never exceeds 1.75, so |ΔL| / 1.75 never exceeds the whole difference. Lets a
// search sorted by lightness stop early.
inline double ciede2000LightnessBound(double deltaL) { return (deltaL < 0 ? -deltaL : deltaL) / 1.75; }

} // namespace tessaro
