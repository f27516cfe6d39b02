/*
 * Turns a picture into a chart in steps. The selection is cropped and resampled, colour-adjusted,
 * scaled to the cell count, matched to a palette, reduced, dithered, and then cleaned of small
 * islands. runConversion checks the settings and calls these steps in that order, and each step
 * reads the image the previous one left in TConversion. pictureRows reports how many rows of the
 * original have been read. A smaller ghost picture and its PNG are made on other threads while the
 * colours are worked out.
 */
#include "Conversion.h"

#include "Dithering.h"
#include "Resample.h"
#include "WizardGeometry.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Lab.h"
#include "edit/Confetti.h"
#include "core/Numbers.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "files/TsdFile.h"

#include <algorithm>

namespace tessaro {

namespace {

QImage newPicture(const QSize& size)
{
    if (size.isEmpty())
        return QImage(); // an empty selection: nothing to allocate
    QImage p(size, QImage::Format_RGB32);
    // A null image for a non-empty size means the allocation failed.
    if (p.isNull())
        throw ETessaroError(tessaro::tr("Out of Memory. Picture is very big!"));
    return p;
}

// The step-3 picture as cells of colour keys.
TLayer keysOf(const QImage& picture)
{
    TLayer out(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        TCellValue* row = out.row(y);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = Color32ToColor(TColor32(in[x]));
    }
    return out;
}

// The distance the chart's colours were matched with, from a chart colour to a picture colour.
std::function<double(TColorKey, TColorKey)> distanceOf(TColorMatching matching)
{
    if (matching == TColorMatching::ciede2000)
        return [](TColorKey chart, TColorKey picture) { return ciede2000(keyToLab(chart), keyToLab(picture)); };
    return [](TColorKey chart, TColorKey picture) {
        const TRGBBytes p = Color32ToRGB(chart), q = Color32ToRGB(picture);
        return FindDelta(p.b16, p.b8, p.b0, q.b16, q.b8, q.b0);
    };
}

} // namespace

void TConversion::ResamplePreAdjustments()
{
    const QSize size = selectionSize(SelectionRect);
    if (toRect(SelectionRect) == OriginalBitmap.rect() && size == OriginalBitmap.size()) {
        // The whole picture at scale 1: the resampled copy would equal it pixel for pixel.
        preAdjustmentsBitmap = OriginalBitmap;
        return;
    }
    wholePicture();
    // The previous buffer is reused only when it has the right size and shares its data with no
    // other QImage; otherwise a new one is allocated.
    if (preAdjustmentsBitmap.size() != size || !preAdjustmentsBitmap.isDetached())
        preAdjustmentsBitmap = newPicture(size);
    ExecuteResample(OriginalBitmap, preAdjustmentsBitmap, toRect(SelectionRect), preAdjustmentsBitmap.rect(), false,
                    false);
}

void TConversion::applyAdjustments(int brightness, int contrast, int saturation)
{
    // Brightness is clamped to -255..255, and contrast and saturation to 0..255.
    Matrix = adjustmentMatrix(std::clamp(brightness, -255, 255), std::clamp(contrast, 0, 255),
                              std::clamp(saturation, 0, 255));
    if (!Matrix.isIdentity())
        wholePicture(); // every pixel is rewritten
    // Shared until the matrix changes a pixel (neutral settings change none).
    ImageAdjustment = preAdjustmentsBitmap;
    applyColorMatrix(ImageAdjustment, Matrix);
    // A null result from a non-null input means applyColorMatrix could not allocate its copy. An
    // empty selection gives a null input and no error.
    if (ImageAdjustment.isNull() && !preAdjustmentsBitmap.isNull())
        throw ETessaroError(tessaro::tr("Out of Memory. Picture is very big!"));
}

void TConversion::computePreview(int cells)
{
    // With no adjusted picture the preview is null too, and its colour count is still refreshed.
    if (ImageAdjustment.isNull()) {
        ImageResized = QImage();
        loadUsedColorsOnce();
        return;
    }
    // n is at least 1, so GetScaledRect never gets an empty box.
    const int n = std::max(1, cells);
    const QRect target = GetScaledRect(ImageAdjustment.size(), QSize(n, n));
    ImageResized = newPicture(target.size());
    ExecuteResample(ImageAdjustment, ImageResized, ImageAdjustment.rect(), ImageResized.rect(), false, false,
                    kDefaultBackground, pictureRows);
    loadUsedColorsOnce();
}

void TConversion::wholePicture()
{
    if (pictureRows)
        pictureRows(OriginalBitmap.height());
}

void TConversion::loadUsedColorsOnce()
{
    // The preview's colours are counted again only when its cache key differs from the one last
    // counted. A stored key of 0 never matches.
    if (countedPicture_ != 0 && countedPicture_ == ImageResized.cacheKey())
        return;
    loadUsedColors(ImageResized, colors.usedColorsDictionary);
    countedPicture_ = ImageResized.cacheKey();
}

void TConversion::ComboPalettesChange(const TPalette& palette, const QString& name, int symbolCount)
{
    loadPaletteColors(palette, colors);
    mapImageColorsToPalette(colors, intensity);
    ImageFinal = DrawImageWithPalette(ImageResized, colors, progress);
    // A chart gets no more colours than the symbol set has symbols.
    colors.MColors = std::min(countUsedEntries(colors.PaletteColors), symbolCount);
    BitBtnUpdtColorPreviewClick();
    step4enabled = true;
    paletteName = name;
}

void TConversion::BitBtnUpdtColorPreviewClick()
{
    // Example: 50 requested, 30 palette colours in use and a setting of 40 give 30. That also
    // becomes the request, so later calls cannot ask for more.
    colors.maxcolors = std::min({requestedColors, colors.MColors, maxColorsSetting});
    requestedColors = colors.maxcolors;
    Dithering(colors.maxcolors);
}

void TConversion::Dithering(int N)
{
    if (N < 1)
        throw ETessaroError(tessaro::tr("The number of colors must be at least 1."));
    loadUsedColorsOnce();
    const TDitheringMatrix* kernel = ditheringMatrixOf(method);
    mapImageColorsToPalette(colors, intensity);
    if (reduction == TColorReduction::perceptual)
        ReducePerceptual(colors, N);
    else
        ReduceLinear(colors, N);
    // Without a kernel, each pixel is drawn with its reduced palette colour. With one, the
    // preview's keys are dithered in place and the colours left in use are counted.
    if (!kernel) {
        mapPaletteColorsToReduced(colors);
        ImageFinal = DrawImageWithReducedPalette(ImageResized, colors, progress);
        intensity = 0; // the plain reduction resets the intensity bar
        colorsAfterDithering = std::min({requestedColors, colors.MColors, maxColorsSetting});
    } else {
        TLayer bm = keysOf(ImageResized);
        CommonDithering(bm, colors.ReducedpaletteColors, *kernel, colors.FLevelDithering, progress, colors.matching);
        colorsAfterDithering = FillPaletteDic(bm, colors.ReducedpaletteColors, colors.matching);
        ImageFinal = std::move(bm);
    }
    // Islands are cleaned only from size 2. The keys of the undithered preview and the matching's
    // own distance are passed to the clean-up.
    if (confetti >= 2)
        cleanUpConfetti(ImageFinal, confetti, kConvertedNoEmptyCell,
                        {keysOf(ImageResized), distanceOf(colors.matching)});
    // The kept colours a clean-up or a perceptual choice left without a cell do not count.
    if (confetti >= 2 || reduction == TColorReduction::perceptual)
        colorsAfterDithering = FillPaletteDic(ImageFinal, colors.ReducedpaletteColors, colors.matching);
}

void TConversion::changeIntensity(int position)
{
    intensity = std::clamp(position, 0, 100);
    // Intensity 0 gives the full MaxLevelDithering, and 100 gives 0.
    setLevelDithering(colors.MaxLevelDithering * (100 - intensity) / 100);
}

void TConversion::setLevelDithering(double x)
{
    // Levels are compared in tenths, rounded half to even, so a smaller change does not redither
    // and FLevelDithering keeps its old value. For example, 7.52 and 7.48 both give 75.
    if (roundHalfEven(x * 10) == roundHalfEven(colors.FLevelDithering * 10))
        return;
    colors.FLevelDithering = x;
    // Without a dithering method, the new level is only stored.
    if (method != dmNone)
        Dithering(colors.maxcolors);
}

namespace {

TConversion::TGhost startGhost(const QImage& adjusted, const TPictureRows& rows)
{
    TConversion::TGhost g;
    // The PNG task waits on the picture's shared future, and shared futures let copies of TGhost
    // read the same results. The picture lambda holds its own copies of adjusted and rows.
    g.picture = std::async(std::launch::async, [adjusted, rows] { return ghostPicture(adjusted, rows); }).share();
    g.png = std::async(std::launch::async, [picture = g.picture] { return encodeGhostPicture(picture.get()); }).share();
    return g;
}

} // namespace

void TConversion::prepareGhost()
{
    preparedGhost_ = startGhost(ImageAdjustment, pictureRows);
    // The ghost is tied to the adjusted picture by its cache key.
    preparedFor_ = ImageAdjustment.cacheKey();
}

TConversion::TGhost TConversion::ghost() const
{
    // A prepared ghost is reused only while ImageAdjustment is the picture it was made from;
    // otherwise a new one is started.
    if (preparedGhost_.picture.valid() && preparedFor_ == ImageAdjustment.cacheKey())
        return preparedGhost_;
    return startGhost(ImageAdjustment, pictureRows);
}

int requestedCells(const TConversionSettings& s)
{
    // In a fixed format, the cell count follows from the larger design side and the grid, not from
    // s.cells.
    if (s.fixedFormat)
        return CalcPixelForSize(s.gridTenths / 10.0, std::max(s.designSizeX, s.designSizeY));
    return s.cells;
}

TConversion runConversion(const QImage& picture, const TConversionSettings& s, const TStitch& stitch,
                          const TConversionProgress& progress, const TPictureRows& rows)
{
    // All settings are checked before any picture work starts, and each failure is thrown as an
    // ETessaroError with its message.
    const TPalette* palette = stitch.ColorPalettes.find(s.palette);
    if (!palette)
        throw ETessaroError(tessaro::tr("Palette not found: ") + s.palette);
    const TCharacterInfo* symbols = stitch.Characters().find(s.symbols);
    if (!symbols)
        throw ETessaroError(tessaro::tr("Symbol set not found: ") + s.symbols);
    if (symbols->characters.isEmpty())
        throw ETessaroError(tessaro::tr("The symbol set \"%1\" has no symbols.").arg(s.symbols));
    if (s.maxColors < 1)
        throw ETessaroError(tessaro::tr("The number of colors must be at least 1."));
    if (s.confetti < 0 || s.confetti > kMaxConfettiCleanUp)
        throw ETessaroError(
            tessaro::tr("The island size to clean up must lie from 0 to %1 cells.").arg(kMaxConfettiCleanUp));
    if (picture.isNull())
        throw ETessaroError(tessaro::tr("The picture has no pixels."));

    TConversion c;
    c.progress = progress;
    c.OriginalBitmap = picture;
    c.pictureRows = rows;
    // Without an explicit selection, SetRubberFull gives the default crop for the picture size and
    // format.
    c.SelectionRect
        = s.selection ? *s.selection : SetRubberFull(picture.size(), 1.0, s.fixedFormat, s.designSizeX, s.designSizeY);
    const TFloatRect& r = c.SelectionRect;
    // The crop must lie inside the picture and give a non-empty size.
    if (!(r.Left >= 0 && r.Top >= 0 && r.Right <= picture.width() && r.Bottom <= picture.height())
        || selectionSize(r).isEmpty())
        throw ETessaroError(tessaro::tr("The part of the picture to use must lie inside the picture (%1 x %2 pixels).")
                                .arg(picture.width())
                                .arg(picture.height()));
    c.ResamplePreAdjustments();
    c.applyAdjustments(s.brightness, s.contrast, s.saturation);
    c.prepareGhost(); // made while the colours are worked out

    const QSize adjusted = c.ImageAdjustment.size();
    // The longer side of the adjusted picture, capped at kMaxDesignSide, is the upper bound on
    // cells. The lower bound is 2, or 1 for a one-pixel picture.
    const int largest = std::min(std::max(adjusted.width(), adjusted.height()), kMaxDesignSide);
    const int smallest = std::min(2, largest);
    int cells = requestedCells(s);
    // Fixed formats and inexact requests are clamped into that range, while an exact request
    // outside it is refused.
    if (s.fixedFormat || !s.exactCells)
        cells = std::clamp(cells, smallest, largest); // the size slider stops at its ends
    else if (cells < smallest || cells > largest)
        throw ETessaroError(
            tessaro::tr("The larger side of this picture can have %1 to %2 cells.").arg(smallest).arg(largest));
    c.computePreview(cells);
    c.wholePicture(); // read in full from here on
    // Cleared so that later steps report no further rows.
    c.pictureRows = nullptr;

    c.requestedColors = s.maxColors;
    c.maxColorsSetting = stitch.maxColors;
    c.method = s.dithering;
    c.intensity = std::clamp(s.intensity, 0, 100);
    c.reduction = s.reduction;
    c.colors.matching = s.matching;
    c.confetti = s.confetti;
    // The palette step runs last, once every colour setting is in place, and carries ImageFinal
    // through reduction and dithering.
    c.ComboPalettesChange(*palette, s.palette, int(symbols->characters.size()));
    return c;
}

int reducedDecodeScale(const QSize& picture, const TConversionSettings& s)
{
    const TFloatRect crop
        = s.selection ? *s.selection : SetRubberFull(picture, 1.0, s.fixedFormat, s.designSizeX, s.designSizeY);
    const double larger = std::max(crop.Right - crop.Left, crop.Bottom - crop.Top);
    // At least twice the cell count, and never below the ghost size.
    const double needed = std::max(2.0 * requestedCells(s), double(kGhostMaxSide));
    // Picks the largest of 8, 4 and 2 that still leaves the crop's longer side at least `needed`
    // pixels, and otherwise 1. Example with needed 400: a 4000-pixel side gives 8 (500 is enough).
    // A 3000-pixel side gives 4 (375 is too few, 750 is enough).
    for (int d = 8; d > 1; d /= 2)
        if (larger / d >= needed)
            return d;
    return 1;
}

QImage ghostPicture(const QImage& adjusted, const TPictureRows& rows)
{
    const int w = adjusted.width(), h = adjusted.height();
    const int larger = std::max(w, h);
    // A picture already within kGhostMaxSide is copied whole, and all its rows are reported as
    // read.
    if (larger <= kGhostMaxSide) {
        if (rows)
            rows(h);
        return adjusted.copy();
    }
    // The longer side becomes kGhostMaxSide and the other side keeps the aspect ratio. The
    // products are taken in 64 bits, and each side is at least 1 pixel.
    const QSize size(std::max(1, int(qint64(w) * kGhostMaxSide / larger)),
                     std::max(1, int(qint64(h) * kGhostMaxSide / larger)));
    return resampled(adjusted, size, rows);
}

} // namespace tessaro
