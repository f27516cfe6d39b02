#include "Resample.h"

#include "Parallel.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace tessaro {

double HammingKernel(double x)
{
    constexpr double kWidth = 3.0;
    x = std::abs(x);
    if (x >= kWidth)
        return 0.0;
    if (x == 0.0)
        return 1.0;
    if (x == std::floor(x))
        return 0.0; // sin(pi n) is not exactly 0 in floating point
    const double px = std::numbers::pi * x;
    return std::sin(px) / px * (0.54 + 0.46 * std::cos(px / kWidth));
}

namespace {

// The source pixels and weights of one destination pixel along one axis.
struct TTaps {
    int first = 0;
    std::vector<float> weights;
};

// Taps of every destination index along one axis. Destination pixel i covers
// source [start + i * scale, start + (i + 1) * scale); pixel centres are compared.
std::vector<TTaps> buildTaps(int srcStart, int srcLen, int dstLen, int bitmapLen)
{
    std::vector<TTaps> taps(size_t(std::max(0, dstLen)));
    const double scale = double(srcLen) / double(dstLen);
    const double stretch = std::max(scale, 1.0);
    const double support = 3.0 * stretch;
    std::vector<double> acc;
    for (int i = 0; i < dstLen; ++i) {
        const double center = srcStart + (i + 0.5) * scale;
        const int lo = int(std::floor(center - support)), hi = int(std::ceil(center + support));
        const int first = std::clamp(lo, 0, bitmapLen - 1), last = std::clamp(hi, 0, bitmapLen - 1);
        acc.assign(size_t(last - first + 1), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = HammingKernel((j + 0.5 - center) / stretch);
            if (w == 0.0)
                continue;
            acc[size_t(std::clamp(j, 0, bitmapLen - 1) - first)] += w;
            sum += w;
        }
        // Trim zero weights at both ends so the loops stay short.
        size_t a = 0, b = acc.size();
        while (a < b && acc[a] == 0.0)
            ++a;
        while (b > a && acc[b - 1] == 0.0)
            --b;
        TTaps& t = taps[size_t(i)];
        t.first = first + int(a);
        for (size_t k = a; k < b; ++k)
            t.weights.push_back(float(acc[k] / sum));
        if (t.weights.empty()) { // cannot happen with this kernel; keep a sane tap
            t.first = std::clamp(int(center), 0, bitmapLen - 1);
            t.weights.push_back(1.0f);
        }
    }
    return taps;
}

// Four channels in one vector register (SSE2 on every x86-64).
typedef float TPixelF __attribute__((vector_size(16)));

inline uint32_t packPixel(TPixelF acc)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const float v = std::clamp(acc[k] + 0.5f, 0.0f, 255.0f);
        out |= uint32_t(v) << (8 * k);
    }
    return out;
}

// Channels of one source row as floats, for the horizontal pass.
void unpackRow(const uint32_t* row, int x0, int x1, TPixelF* out)
{
    const __m128i zero = _mm_setzero_si128();
    int x = x0;
    for (; x + 4 <= x1; x += 4) { // bytes widened to 16 and then 32 bits: exact
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
        TPixelF* o = out + (x - x0);
        o[0] = TPixelF(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        o[1] = TPixelF(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        o[2] = TPixelF(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        o[3] = TPixelF(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
    for (; x < x1; ++x) {
        const uint32_t p = row[x];
        out[x - x0] = TPixelF{float(p & 0xFF), float((p >> 8) & 0xFF), float((p >> 16) & 0xFF), float(p >> 24)};
    }
}

// One horizontally filtered pixel: the taps summed in their order.
inline TPixelF filterOne(const TTaps& t, const TPixelF* line)
{
    TPixelF a = {0, 0, 0, 0};
    const TPixelF* p = line + t.first;
    const float* w = t.weights.data();
    for (size_t k = 0; k < t.weights.size(); ++k)
        a += w[k] * p[k];
    return a;
}

// Filters `line` (source column `x0` first) for destination pixels [i0, i1) into `out`.
// Each sum adds its taps in the same order as filterOne, so the results are the
// same to the bit; four sums run side by side because one sum alone waits on
// its additions.
void filterRow(const std::vector<TTaps>& taps, int i0, int i1, const TPixelF* line, int x0, TPixelF* out)
{
    const TPixelF* base = line - x0;
    int i = i0;
    for (; i + 4 <= i1; i += 4) {
        const TTaps* t = &taps[size_t(i)];
        const size_t n = std::min({t[0].weights.size(), t[1].weights.size(), t[2].weights.size(), t[3].weights.size()});
        const TPixelF *p0 = base + t[0].first, *p1 = base + t[1].first, *p2 = base + t[2].first,
                      *p3 = base + t[3].first;
        const float *w0 = t[0].weights.data(), *w1 = t[1].weights.data(), *w2 = t[2].weights.data(),
                    *w3 = t[3].weights.data();
        TPixelF a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
        for (size_t k = 0; k < n; ++k) {
            a0 += w0[k] * p0[k];
            a1 += w1[k] * p1[k];
            a2 += w2[k] * p2[k];
            a3 += w3[k] * p3[k];
        }
        for (size_t k = n; k < t[0].weights.size(); ++k)
            a0 += w0[k] * p0[k];
        for (size_t k = n; k < t[1].weights.size(); ++k)
            a1 += w1[k] * p1[k];
        for (size_t k = n; k < t[2].weights.size(); ++k)
            a2 += w2[k] * p2[k];
        for (size_t k = n; k < t[3].weights.size(); ++k)
            a3 += w3[k] * p3[k];
        TPixelF* o = out + (i - i0);
        o[0] = a0;
        o[1] = a1;
        o[2] = a2;
        o[3] = a3;
    }
    for (; i < i1; ++i)
        out[i - i0] = filterOne(taps[size_t(i)], base);
}

void resampleKernel(const QImage& src, QImage& dst, const QRect& sr, const QRect& dr, const QRect& visible,
                    const TPictureRows& rows)
{
    const int bw = src.width(), bh = src.height();
    const std::vector<TTaps> hTaps = buildTaps(sr.left(), sr.width(), dr.width(), bw);
    const std::vector<TTaps> vTaps = buildTaps(sr.top(), sr.height(), dr.height(), bh);
    const int vx0 = visible.left() - dr.left(), vx1 = visible.right() + 1 - dr.left();
    const int vy0 = visible.top() - dr.top(), vy1 = visible.bottom() + 1 - dr.top();
    const int outW = vx1 - vx0;

    // Source columns the visible taps read.
    int cx0 = bw, cx1 = 0;
    size_t maxV = 1;
    for (int i = vx0; i < vx1; ++i) {
        cx0 = std::min(cx0, hTaps[size_t(i)].first);
        cx1 = std::max(cx1, hTaps[size_t(i)].first + int(hTaps[size_t(i)].weights.size()));
    }
    for (int j = vy0; j < vy1; ++j)
        maxV = std::max(maxV, vTaps[size_t(j)].weights.size());
    // Detached once here: the threads below only write their own rows.
    uchar* dstBits = dst.bits();
    const qsizetype stride = dst.bytesPerLine();

    parallelChunks(vy1 - vy0, 16, [&](int begin, int end) {
        // Horizontally filtered source rows, kept while the vertical taps need them.
        const size_t ringSize = maxV + 1;
        std::vector<TPixelF> ring(ringSize * size_t(outW));
        std::vector<int> ringRow(ringSize, -1);
        std::vector<TPixelF> line(size_t(cx1 - cx0));
        std::vector<TPixelF> acc(static_cast<size_t>(outW));
        auto filteredRow = [&](int y) -> const TPixelF* {
            const size_t slot = size_t(y) % ringSize;
            TPixelF* out = ring.data() + slot * size_t(outW);
            if (ringRow[slot] == y)
                return out;
            ringRow[slot] = y;
            if (rows)
                rows(y + 1);
            unpackRow(reinterpret_cast<const uint32_t*>(src.constScanLine(y)), cx0, cx1, line.data());
            filterRow(hTaps, vx0, vx1, line.data(), cx0, out);
            return out;
        };
        for (int j = vy0 + begin; j < vy0 + end; ++j) {
            const TTaps& t = vTaps[size_t(j)];
            std::fill(acc.begin(), acc.end(), TPixelF{0, 0, 0, 0});
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float w = t.weights[k];
                const TPixelF* row = filteredRow(t.first + int(k));
                for (size_t x = 0; x < acc.size(); ++x)
                    acc[x] += w * row[x];
            }
            auto* out = reinterpret_cast<uint32_t*>(dstBits + qsizetype(dr.top() + j) * stride) + dr.left() + vx0;
            for (int x = 0; x < outW; ++x)
                out[x] = packPixel(acc[size_t(x)]);
        }
    });
}

// Source index of each destination index along one axis, by pixel centres.
std::vector<int> nearestMap(int srcStart, int srcLen, int dstLen, int bitmapLen)
{
    std::vector<int> map(size_t(std::max(0, dstLen)));
    for (int i = 0; i < dstLen; ++i) {
        const int s = srcStart + int((qint64(2 * i + 1) * srcLen) / (2 * qint64(dstLen)));
        map[size_t(i)] = std::clamp(s, 0, bitmapLen - 1);
    }
    return map;
}

void resampleNearest(const QImage& src, QImage& dst, const QRect& sr, const QRect& dr, const QRect& visible)
{
    const std::vector<int> xs = nearestMap(sr.left(), sr.width(), dr.width(), src.width());
    const std::vector<int> ys = nearestMap(sr.top(), sr.height(), dr.height(), src.height());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(ys[size_t(y - dr.top())]));
        auto* out = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x)
            out[x] = in[xs[size_t(x - dr.left())]];
    }
}

bool is32Bit(const QImage& i) { return i.format() == QImage::Format_ARGB32 || i.format() == QImage::Format_RGB32; }

} // namespace

void ExecuteResample(const QImage& source, QImage& DestBmp, const QRect& sourcerect, const QRect& destrect,
                     bool useNearest, bool cleardestImage, TColor32 background, const TPictureRows& rows)
{
    if (!is32Bit(DestBmp))
        DestBmp = DestBmp.convertToFormat(QImage::Format_ARGB32);
    if (cleardestImage)
        DestBmp.fill(background.value());
    const QRect visible = destrect.intersected(DestBmp.rect());
    if (source.isNull() || sourcerect.isEmpty() || visible.isEmpty())
        return;
    const bool rowByRow = rows && is32Bit(source) && !useNearest && sourcerect.size() != destrect.size();
    if (rows && !rowByRow)
        rows(source.height()); // the roads below read the whole picture at once
    const QImage src = is32Bit(source) ? source : source.convertToFormat(QImage::Format_ARGB32);

    if (sourcerect.size() == destrect.size() && src.rect().contains(sourcerect)) {
        // Scale 1: every kernel weight but the centre one is 0, so this is a copy.
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            const auto* in
                = reinterpret_cast<const uint32_t*>(src.constScanLine(y - destrect.top() + sourcerect.top()));
            auto* out = reinterpret_cast<uint32_t*>(DestBmp.scanLine(y));
            std::copy(in + visible.left() - destrect.left() + sourcerect.left(),
                      in + visible.right() + 1 - destrect.left() + sourcerect.left(), out + visible.left());
        }
        return;
    }
    if (useNearest)
        resampleNearest(src, DestBmp, sourcerect, destrect, visible);
    else
        resampleKernel(src, DestBmp, sourcerect, destrect, visible, rowByRow ? rows : TPictureRows());
}

QImage resampled(const QImage& source, const QSize& size, const TPictureRows& rows)
{
    QImage out(size, source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return out;
    ExecuteResample(source, out, source.rect(), out.rect(), false, false, kDefaultBackground, rows);
    return out;
}

} // namespace tessaro
