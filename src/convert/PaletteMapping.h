#pragma once

#include "ColorMatching.h"
#include "NearestColor.h"

#include "core/ColorTypes.h"
#include "core/Pattern.h"
#include "core/Types.h"

#include <QImage>
#include <functional>
#include <vector>

namespace tessaro {

// Reports the progress of a long step: position of maximum. The wizard shows it
// and lets its window repaint; the command line passes nothing.
using TConversionProgress = std::function<void(int position, int maximum)>;

// The colour state of step 4. All keys are colour keys (0x00BBGGRR).
struct TConversionColors {
    TColorTable usedColorsDictionary; // every colour of the step-3 picture: pixel count, nearest palette colour
    TColorTable PaletteColors;        // the chosen palette: mapped pixel counts (accumulated), nearest kept colour
    TColorTable ReducedpaletteColors; // the kept colours
    std::vector<double> Deltas;       // distances of the inexact picture-to-palette matches
    double MaxLevelDithering = 0;     // the largest of them
    double FLevelDithering = 0;       // the dithering threshold for the intensity
    int MColors = 0;                  // most colours that may be requested
    int maxcolors = 0;                // colours requested
    // How every nearest colour of the conversion is found.
    TColorMatching matching = TColorMatching::program;
    // Nearest palette colour of each picture colour met so far; valid while
    // PaletteColors holds the same palette (loadPaletteColors empties it) and
    // the matching is the one it was found with.
    TNearestCache nearestCache;
    TColorMatching nearestCacheMatching = TColorMatching::program;
};

// Counts every pixel of the step-3 picture by colour key (alpha dropped), in the
// order the colours first appear row by row.
void loadUsedColors(const QImage& ImageResized, TColorTable& usedColorsDictionary);

// PaletteColors := a copy of the palette's entries; the answers found for the
// previous palette are forgotten.
void loadPaletteColors(const TPalette& palette, TConversionColors& c);

// Maps every picture colour to its nearest palette colour and adds its count to
// that palette colour (on top of what earlier mappings added). Records the
// distances (in the picture's colour order; only the largest is used, as
// MaxLevelDithering) and the threshold for the intensity position (0..100).
void mapImageColorsToPalette(TConversionColors& c, int intensity);

// Sets the dithering threshold for an intensity position: 0 gives the largest
// distance, 100 gives 0.
void setLevelForIntensity(TConversionColors& c, int intensity);

// Keeps the N palette colours with the largest counts (ties: first in the
// palette's order; colours with count 0 are never kept).
void ReduceLinear(TConversionColors& c, int N);

// Keeps the palette colours perceptualReduction chooses for the picture's
// colours, at most N, each with its palette entry.
void ReducePerceptual(TConversionColors& c, int N);

// Maps every palette colour to its nearest kept colour and adds its count there.
void mapPaletteColorsToReduced(TConversionColors& c);

// The step-3 picture in palette colours: each pixel its nearest palette colour.
TLayer DrawImageWithPalette(const QImage& ImageResized, const TConversionColors& c,
                            const TConversionProgress& progress = {});

// The step-3 picture in the kept colours: each pixel goes to the kept colour
// nearest to its nearest palette colour.
TLayer DrawImageWithReducedPalette(const QImage& ImageResized, const TConversionColors& c,
                                   const TConversionProgress& progress = {});

// Number of entries of a table whose count is not 0.
int countUsedEntries(const TColorTable& table);

} // namespace tessaro
