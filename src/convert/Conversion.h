#pragma once

#include "ColorAdjust.h"
#include "ConversionSettings.h"
#include "PaletteMapping.h"

#include "core/Pattern.h"
#include "edit/Selection.h" // TFloatRect
#include "files/PictureStream.h"

#include <QByteArray>
#include <QImage>
#include <future>

namespace tessaro {

class TStitch;

// The largest side a design may have, in cells.
constexpr int kMaxDesignSide = kMaxChartSide;
// The ghost picture's larger side at most, in pixels.
constexpr int kGhostMaxSide = 1000;

// The conversion wizard's pictures and colour state, without its windows. Each
// step is one call, in the wizard's order; the wizard and the command line drive
// the same object.
class TConversion {
public:
    // Step 1: the loaded picture and the part of it to use, in picture pixels.
    QImage OriginalBitmap;
    TFloatRect SelectionRect;
    // Set while OriginalBitmap is still being decoded: the steps wait for its rows.
    TPictureRows pictureRows;

    // Step 2: the selection at full resolution, before and after the adjustments.
    QImage preAdjustmentsBitmap;
    QImage ImageAdjustment;
    TColorMatrix Matrix;

    // Step 3: the adjusted picture with one pixel per cell.
    QImage ImageResized;

    // Step 4: the colour state and the result, one colour key per cell.
    TConversionColors colors;
    TLayer ImageFinal;
    QString paletteName;
    int requestedColors = 500;  // the colour-count field
    int maxColorsSetting = 500; // the program's upper bound ("maxColors")
    TDitheringMethod method = dmNone;
    int intensity = 0; // 0..100
    TColorReduction reduction = TColorReduction::mostUsed;
    int confetti = 0; // islands smaller than this many cells are cleaned up; 0 = off
    // colors.matching is the colour matching: a palette chosen again takes it up.
    int colorsAfterDithering = 0;
    bool step4enabled = false;

    TConversionProgress progress;

    // Crops SelectionRect (rounded to whole pixels) out of the picture.
    void ResamplePreAdjustments();
    // Brightness, contrast and saturation on the cropped picture.
    void applyAdjustments(int brightness, int contrast, int saturation);
    // Resamples the adjusted picture to `cells` on its larger side and counts its colours.
    void computePreview(int cells);
    // A palette or symbol set was chosen: maps the picture to the palette, sets
    // MColors from the colours in use and the symbols, and draws the result.
    void ComboPalettesChange(const TPalette& palette, const QString& name, int symbolCount);
    // The colour count changed: clamps it and draws the result again.
    void BitBtnUpdtColorPreviewClick();
    // Draws the result for N colours with the current reduction and method,
    // then cleans up the islands smaller than `confetti` cells.
    void Dithering(int N);

    // Starts making the ghost picture of the adjusted picture and its PNG in the
    // background, for a Finish that comes without further adjustments.
    void prepareGhost();
    struct TGhost {
        std::shared_future<QImage> picture;
        std::shared_future<QByteArray> png;
    };
    // The ghost picture (and its PNG) of the current adjusted picture: the
    // prepared one when it still matches, else started now.
    TGhost ghost() const;
    // The intensity bar was let go at `position` (0..100): the threshold follows
    // it, and a dithered result is drawn again when the threshold changed in its
    // first decimal.
    void changeIntensity(int position);
    void setLevelDithering(double x);

    // Returns once OriginalBitmap is decoded in full (at once when it is not streamed).
    void wholePicture();

private:
    // Counts the colours of the step-3 picture unless they were counted from
    // this very picture already (the count would come out the same).
    void loadUsedColorsOnce();
    qint64 countedPicture_ = 0; // cache key of the picture last counted
    TGhost preparedGhost_;
    qint64 preparedFor_ = 0; // cache key of the adjusted picture it was made from
};

// Runs every step headless with the given settings on a loaded picture, the way
// the wizard does with its defaults untouched. With `rows` the picture is still
// being decoded (see TPictureStream); the result is the same. Throws ETessaroError with a
// translated message on settings that cannot be used (unknown palette or symbol
// set, fewer than 1 colour, a crop outside the picture, an exact size out of
// range, a clean-up size out of range).
TConversion runConversion(const QImage& picture, const TConversionSettings& settings, const TStitch& stitch,
                          const TConversionProgress& progress = {}, const TPictureRows& rows = {});

// The cells on the larger side that a settings record asks for, for a picture
// (crop) of this size: the planned size in fixed format, else `cells`.
int requestedCells(const TConversionSettings& settings);

// How much a picture of `picture` size may be reduced while it is decoded
// (1, 2, 4 or 8) so that the part the settings use keeps at least twice the
// design's cells, and the ghost picture's size, on its larger side.
int reducedDecodeScale(const QSize& picture, const TConversionSettings& settings);

// Every cell of a converted picture is a stitch: the clean-up and the share of
// single stitches use a marker no colour key equals.
constexpr TColor32 kConvertedNoEmptyCell{0xFFFFFFFFu};

// The ghost picture of an adjusted picture: at most kGhostMaxSide on its larger
// side, scaled with the Hamming kernel.
// With `rows` the picture is still being decoded.
QImage ghostPicture(const QImage& adjusted, const TPictureRows& rows = {});

} // namespace tessaro
