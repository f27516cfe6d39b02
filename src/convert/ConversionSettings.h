#pragma once

#include "ColorMatching.h"

#include "edit/Selection.h" // TFloatRect

#include <QString>
#include <optional>

namespace tessaro {

class TStitch;

// The error-diffusion kernels of step 4, in the order of the method list.
enum TDitheringMethod { dmNone = 0, dmFloydSteinberg = 1, dmJarvisJudiceNinke = 2, dmStucki = 3, dmSierraLite = 4 };

// Which palette colours a chart keeps when it may use fewer than the picture
// needs: the most used ones, or distinct ones chosen by perceptualReduction
// (a small subject of its own colour keeps its thread).
enum class TColorReduction { mostUsed, perceptual };

// The largest island size the conversion's clean-up may be asked for.
constexpr int kMaxConfettiCleanUp = 50;

// Everything the conversion wizard lets the user choose, with the wizard's
// starting values. The wizard and `tessaro-cli convert` both fill one of these.
struct TConversionSettings {
    // Step 1: free rectangle, or the aspect ratio of the planned design size.
    bool fixedFormat = true;
    int designSizeX = 250, designSizeY = 50; // planned size in mm, 20..5000
    int gridTenths = 30;                     // planned mm per cell, in tenths, 20..100
    // Crop in picture pixels; none = the whole picture (free format) or the
    // centred rectangle of the planned ratio (fixed format).
    std::optional<TFloatRect> selection;

    // Step 2, as the colour matrix takes them.
    int brightness = 0;   // -255..255
    int contrast = 100;   // percent, 0..255
    int saturation = 100; // percent, 0..255

    // Step 3: cells on the larger side; in fixed format derived from the plan.
    // Like the wizard's slider, a size beyond what the picture allows stops at
    // the nearest end, unless `exactCells` asks to refuse it instead.
    int cells = 100;
    bool exactCells = false;

    // Step 4.
    QString palette;
    QString symbols;
    int maxColors = 500; // the colour-count field
    TDitheringMethod dithering = dmNone;
    int intensity = 0; // 0..100
    TColorReduction reduction = TColorReduction::mostUsed;
    TColorMatching matching = TColorMatching::program;
    int confetti = 0; // islands smaller than this many cells are cleaned up; 0 = off
};

// The wizard's values after it applied the settings of the running program:
// planned size, grid size, default palette and symbol set.
TConversionSettings conversionDefaults(const TStitch& stitch);

// Parses "none", "floyd-steinberg", "jjn", "stucki", "sierra-lite".
std::optional<TDitheringMethod> ditheringMethodByName(const QString& name);

// Parses "most-used" and "perceptual", in any case.
std::optional<TColorReduction> colorReductionByName(const QString& name);

} // namespace tessaro
