#pragma once

#include "ConversionSettings.h"
#include "PaletteMapping.h"

#include "core/ColorTypes.h"
#include "core/Pattern.h"
#include "core/Types.h"

#include <span>

namespace tessaro {

// The colour error of one cell: signed per channel, and the colour distance.
struct TError {
    int R = 0, G = 0, B = 0;
    double delta = 0;
    bool operator==(const TError&) const = default;
};

// The error between a cell's colour and the colour chosen for it. It is spread
// only where the distance exceeds 1.2 times the threshold; otherwise the
// channels are 0. Both colours are colour keys.
TError CalcError(TColorKey oldpixel, TColorKey newpixel, double levelDithering);

// colour + error * factor / divider per channel, the division truncating toward
// zero, clamped to 0..255.
TColorKey ApplyError(TColorKey colour, const TError& error, int factor, int divider);

// One neighbour of an error-diffusion kernel.
struct TDitherTap {
    int dx, dy, weight;
};

// A kernel: its neighbours in the order they receive the error, and the divisor.
// A neighbour to the right or below receives error only while it is not in the
// last column or row of the picture; one to the left only inside the picture.
struct TDitheringMatrix {
    std::span<const TDitherTap> taps;
    int divisor;
};

extern const TDitheringMatrix FloydSteinbergMatrix;
extern const TDitheringMatrix JarvisJudiceNinkeMatrix;
extern const TDitheringMatrix StuckiMatrix;
extern const TDitheringMatrix SierraLiteMatrix;

// The kernel of a method; null for dmNone.
const TDitheringMatrix* ditheringMatrixOf(TDitheringMethod method);

// Dithers the cells of `bm` (colour keys) to the colours of `palette`, row by row,
// each row left to right. Progress is reported every 10 rows. With CIEDE2000
// matching the nearest colours and the distances compared with the threshold
// are CIEDE2000's (as mapImageColorsToPalette records them then).
void CommonDithering(TLayer& bm, const TColorTable& palette, const TDitheringMatrix& DitheringMatrix,
                     double levelDithering, const TConversionProgress& progress = {},
                     TColorMatching matching = TColorMatching::program);

void FloydSteinberg(TLayer& bm, const TColorTable& palette, double levelDithering,
                    const TConversionProgress& progress = {});
void JarvisJudiceNinke(TLayer& bm, const TColorTable& palette, double levelDithering,
                       const TConversionProgress& progress = {});
void Stucki(TLayer& bm, const TColorTable& palette, double levelDithering, const TConversionProgress& progress = {});
void SierraLite(TLayer& bm, const TColorTable& palette, double levelDithering,
                const TConversionProgress& progress = {});

// Recounts `palette` from the cells (a cell whose colour is not in the palette
// takes its nearest palette colour); returns how many palette colours occur.
int FillPaletteDic(TLayer& bm, TColorTable& palette, TColorMatching matching = TColorMatching::program);

} // namespace tessaro
