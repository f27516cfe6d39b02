/*
 * Builds and applies the affine colour transform of the adjustment step. Brightness, Contrast and
 * Saturation each compose one step onto the matrix through then. applyColorMatrix runs the result
 * over every pixel, in row chunks on several threads.
 */
#include "ColorAdjust.h"

#include "Parallel.h"

#include <algorithm>
#include <cstdint>

namespace tessaro {

// Composes a step after the current transform: the new matrix is a*m and the new offset is
// a*offset + add. The result is built in r because m and offset are still read while it is
// computed.
void TColorMatrix::then(const std::array<std::array<double, 3>, 3>& a, const std::array<double, 3>& add)
{
    TColorMatrix r;
    for (int i = 0; i < 3; ++i) {
        r.offset[size_t(i)] = add[size_t(i)];
        for (int j = 0; j < 3; ++j) {
            r.m[size_t(i)][size_t(j)] = 0;
            for (int k = 0; k < 3; ++k)
                r.m[size_t(i)][size_t(j)] += a[size_t(i)][size_t(k)] * m[size_t(k)][size_t(j)];
            r.offset[size_t(i)] += a[size_t(i)][size_t(j)] * offset[size_t(j)];
        }
    }
    *this = r;
}

void TColorMatrix::Brightness(double b) { then({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {b, b, b}); }

void TColorMatrix::Contrast(double percent)
{
    // Example: 150 gives k = 1.5 and add = -50, so a channel of 100 stays 100 and one of 200
    // becomes 250.
    const double k = percent / 100.0, add = 100.0 - percent;
    then({{{k, 0, 0}, {0, k, 0}, {0, 0, k}}}, {add, add, add});
}

void TColorMatrix::Saturation(double percent)
{
    // At 100 the matrix is the identity. At 0 every row holds the luminance weights, which sum to
    // 1, so each pixel becomes a grey of its luminance.
    const double s = percent / 100.0, t = 1.0 - s;
    const double r = t * kLumRed, g = t * kLumGreen, b = t * kLumBlue;
    then({{{r + s, g, b}, {r, g + s, b}, {r, g, b + s}}}, {0, 0, 0});
}

// The neutral settings 0, 100 and 100 give exactly the identity matrix, so applyColorMatrix leaves
// the picture shared and unchanged.
TColorMatrix adjustmentMatrix(int brightness, int contrast, int saturation)
{
    TColorMatrix m;
    m.Brightness(brightness);
    m.Contrast(contrast);
    m.Saturation(saturation);
    return m;
}

void applyColorMatrix(QImage& picture, const TColorMatrix& matrix)
{
    if (matrix.isIdentity() || picture.isNull())
        return;
    // Other formats are converted so that every pixel is a 32-bit 0xAARRGGBB word. The alpha byte
    // is copied unchanged.
    if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    float m[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = float(matrix.m[size_t(i)][size_t(j)]);
        m[i][3] = float(matrix.offset[size_t(i)]) + 0.5f; // rounding folded into the offset
    }
    const int w = picture.width();
    uchar* bits = picture.bits(); // detach once, before the threads share it
    if (!bits) {
        picture = QImage(); // no memory for the copy: the caller reports it
        return;
    }
    const qsizetype stride = picture.bytesPerLine();
    parallelChunks(picture.height(), 64, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
            for (int x = 0; x < w; ++x) {
                const uint32_t p = row[x];
                const float r = float((p >> 16) & 0xFF), g = float((p >> 8) & 0xFF), b = float(p & 0xFF);
                uint32_t out = p & 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const float v = std::clamp(m[c][0] * r + m[c][1] * g + m[c][2] * b + m[c][3], 0.0f, 255.0f);
                    // Red goes to bit 16, green to bit 8 and blue to bit 0. Clamping before the
                    // truncating cast, together with the 0.5 already in the offset, rounds each
                    // channel.
                    out |= uint32_t(v) << (16 - 8 * c);
                }
                row[x] = out;
            }
        }
    });
}

} // namespace tessaro
