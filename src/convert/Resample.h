#pragma once

#include "core/ColorTypes.h"
#include "core/Types.h"
#include "files/PictureStream.h" // TPictureRows

#include <QImage>
#include <QRect>

namespace tessaro {

// The Hamming-windowed sinc of width 3: sinc(x) * (0.54 + 0.46 cos(pi x / 3))
// for |x| < 3. Exactly 1 at 0 and exactly 0 at every other whole number, so a
// copy at scale 1 changes no pixel.
double HammingKernel(double x);

// The program's one resampling routine: draws `sourcerect` of `source` into
// `destrect` of `DestBmp`, nearest-neighbour or with the Hamming kernel. The two
// axes are filtered one after the other; when shrinking, the kernel widens with
// the scale so that every source pixel counts. Taps beyond the edge of the source
// picture repeat its edge pixel (a flat picture stays flat up to its border);
// taps outside `sourcerect` but inside the picture read the picture. All four
// channels are filtered alike. With `cleardestImage` the destination is first
// filled with `background`. Both pictures are 32-bit ARGB (other formats are
// converted). Parts of `destrect` outside `DestBmp` are left out. With `rows`
// the source is still being decoded: each row is waited for before it is read.
void ExecuteResample(const QImage& source, QImage& DestBmp, const QRect& sourcerect, const QRect& destrect,
                     bool useNearest, bool cleardestImage, TColor32 background = kDefaultBackground,
                     const TPictureRows& rows = {});

// How many source rows the resampling filters at once, in one wide register:
// 4 with AVX-512, 2 with AVX2, else 1; 0 or less chooses the widest the
// processor has (the start-up choice). The result is the same to the bit on
// every road; this is for comparing them. Returns the number chosen.
int setResampleBatch(int rows);

// A new picture of `size` holding all of `source`, with the Hamming kernel.
QImage resampled(const QImage& source, const QSize& size, const TPictureRows& rows = {});

} // namespace tessaro
