#include "Resample.h"

#include "Parallel.h"

#include "core/VectorState.h"

#include <algorithm>
#include <atomic>
#include <immintrin.h>
#include <cmath>
#include <cstring>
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

// The horizontal pass for R source rows unpacked column by column (unpackRow,
// unpackRows2, unpackRows4), R pixels of 4 channels in one vector; row r's
// results go to out[r]. Each sum adds its taps in their order, one
// multiplication and one addition apiece; four sums run side by side because
// one sum alone waits on its additions. Written with the compiler's vector
// types, so that each caller's target decides the instructions: always inlined.
template <int R>
struct TRowLanes {
    typedef float V __attribute__((vector_size(16 * R)));
    static constexpr size_t kFloats = 4 * R;

    __attribute__((always_inline)) static V load(const float* p)
    {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // The sum `a` of the taps before `from` continued to the last tap.
    __attribute__((always_inline)) static V sum(const TTaps& t, const float* p, size_t from, V a)
    {
        for (size_t k = from; k < t.weights.size(); ++k)
            a = a + t.weights[k] * load(p + kFloats * k);
        return a;
    }
    __attribute__((always_inline)) static void store(V a, TPixelF* const* out, int i)
    {
        for (int r = 0; r < R; ++r)
            std::memcpy(out[r] + i, reinterpret_cast<const char*>(&a) + 16 * r, 16);
    }
    __attribute__((always_inline)) static void addScaled(float* acc, const float* row, float w, size_t n)
    {
        size_t x = 0;
        for (; x + kFloats <= n; x += kFloats) {
            const V sum = load(acc + x) + w * load(row + x);
            std::memcpy(acc + x, &sum, sizeof sum);
        }
        for (; x < n; ++x)
            acc[x] += w * row[x];
    }
    __attribute__((always_inline)) static void filter(const std::vector<TTaps>& taps, int i0, int i1, const float* line,
                                                      int x0, TPixelF* const* out)
    {
        const float* base = line - size_t(x0) * kFloats;
        int i = i0;
        for (; i + 4 <= i1; i += 4) { // four sums side by side, as in filterRow
            const TTaps* t = &taps[size_t(i)];
            const size_t n
                = std::min({t[0].weights.size(), t[1].weights.size(), t[2].weights.size(), t[3].weights.size()});
            const float *p0 = base + size_t(t[0].first) * kFloats, *p1 = base + size_t(t[1].first) * kFloats,
                        *p2 = base + size_t(t[2].first) * kFloats, *p3 = base + size_t(t[3].first) * kFloats;
            V a0 = {}, a1 = {}, a2 = {}, a3 = {};
            for (size_t k = 0; k < n; ++k) {
                a0 = a0 + t[0].weights[k] * load(p0 + kFloats * k);
                a1 = a1 + t[1].weights[k] * load(p1 + kFloats * k);
                a2 = a2 + t[2].weights[k] * load(p2 + kFloats * k);
                a3 = a3 + t[3].weights[k] * load(p3 + kFloats * k);
            }
            store(sum(t[0], p0, n, a0), out, i - i0);
            store(sum(t[1], p1, n, a1), out, i + 1 - i0);
            store(sum(t[2], p2, n, a2), out, i + 2 - i0);
            store(sum(t[3], p3, n, a3), out, i + 3 - i0);
        }
        for (; i < i1; ++i)
            store(sum(taps[size_t(i)], base + size_t(taps[size_t(i)].first) * kFloats, 0, V{}), out, i - i0);
    }
};

// ---- Several source rows at once (AVX2: 2 rows, AVX-512: 4 rows)
//
// The horizontal pass dominates when a photograph shrinks a lot: every source
// row is filtered with dozens of taps per destination pixel. Rows filtered side
// by side share their weights, and their pixels of one column sit next to each
// other in a wide register. Each lane still adds its products in the same
// order, one multiplication and one addition apiece (this file is compiled
// without contraction into fused multiply-adds), so every result is the same
// to the bit as on the plain road.

// Rows per batch the processor allows: 4, 2 or 1 (the plain road).
int widestBatch()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return 4;
    if (__builtin_cpu_supports("avx2"))
        return 2;
#endif
    return 1;
}

std::atomic<int>& batchSetting()
{
    static std::atomic<int> rows{widestBatch()};
    return rows;
}

#if defined(__x86_64__) || defined(__i386__)
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the unused masked-off operand of some AVX-512 intrinsics for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Columns [x0, x1) of four rows as floats, column by column: 16 floats a column.
__attribute__((target("avx512f"))) void unpackRows4(const uint32_t* const* row, int x0, int x1, float* out)
{
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[0] + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[1] + x));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[2] + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[3] + x));
        const __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c, d);
        const __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c, d);
        const __m128i col[4] = {_mm_unpacklo_epi64(ab0, cd0), _mm_unpackhi_epi64(ab0, cd0),
                                _mm_unpacklo_epi64(ab1, cd1), _mm_unpackhi_epi64(ab1, cd1)};
        float* o = out + size_t(x - x0) * 16;
        for (int k = 0; k < 4; ++k)
            _mm512_storeu_ps(o + 16 * k, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(col[k])));
    }
    for (; x < x1; ++x) {
        const __m128i col = _mm_set_epi32(int(row[3][x]), int(row[2][x]), int(row[1][x]), int(row[0][x]));
        _mm512_storeu_ps(out + size_t(x - x0) * 16, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(col)));
    }
}

// Columns [x0, x1) of two rows as floats, column by column: 8 floats a column.
__attribute__((target("avx2"))) void unpackRows2(const uint32_t* const* row, int x0, int x1, float* out)
{
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[0] + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[1] + x));
        const __m128i lo = _mm_unpacklo_epi32(a, b), hi = _mm_unpackhi_epi32(a, b);
        const __m128i col[4] = {lo, _mm_unpackhi_epi64(lo, lo), hi, _mm_unpackhi_epi64(hi, hi)};
        float* o = out + size_t(x - x0) * 8;
        for (int k = 0; k < 4; ++k)
            _mm256_storeu_ps(o + 8 * k, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(col[k])));
    }
    for (; x < x1; ++x) {
        const __m128i col = _mm_set_epi32(0, 0, int(row[1][x]), int(row[0][x]));
        _mm256_storeu_ps(out + size_t(x - x0) * 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(col)));
    }
}

__attribute__((target("avx512f"))) void filterRows4(const std::vector<TTaps>& taps, int i0, int i1, const float* line,
                                                    int x0, TPixelF* const* out)
{
    TRowLanes<4>::filter(taps, i0, i1, line, x0, out);
}

__attribute__((target("avx2"))) void filterRows2(const std::vector<TTaps>& taps, int i0, int i1, const float* line,
                                                 int x0, TPixelF* const* out)
{
    TRowLanes<2>::filter(taps, i0, i1, line, x0, out);
}

// The vertical pass: acc[x] += w * row[x] over n floats, in wide registers.
__attribute__((target("avx512f"))) void addScaled16(float* acc, const float* row, float w, size_t n)
{
    TRowLanes<4>::addScaled(acc, row, w, n);
}

__attribute__((target("avx2"))) void addScaled8(float* acc, const float* row, float w, size_t n)
{
    TRowLanes<2>::addScaled(acc, row, w, n);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

void resampleKernel(const QImage& src, QImage& dst, const QRect& sr, const QRect& dr, const QRect& visible,
                    const TPictureRows& rows)
{
    clearUpperVectorState();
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
    const int batch = batchSetting().load();

    // Rows still being decoded come one after the other: a second thread would
    // only wait for them and filter the rows its chunk shares with the first.
    const int minChunk = rows ? std::max(1, vy1 - vy0) : 16;
    parallelChunks(vy1 - vy0, minChunk, [&](int begin, int end) {
        clearUpperVectorState();
        // Horizontally filtered source rows, kept while the vertical taps need them;
        // rows are filtered `batch` at a time, starting at a multiple of `batch`.
        const size_t ringSize = maxV + size_t(batch);
        std::vector<TPixelF> ring(ringSize * size_t(outW));
        std::vector<int> ringRow(ringSize, -1);
        std::vector<TPixelF> line(size_t(cx1 - cx0) * size_t(batch));
        std::vector<TPixelF> acc(static_cast<size_t>(outW));
        auto filterBatch = [&](int y0) {
            const int n = std::min(batch, bh - y0);
            if (rows)
                rows(y0 + n);
            const uint32_t* in[4];
            TPixelF* out[4];
            for (int r = 0; r < batch; ++r) {
                // Past the last row the last row is filtered again and its results dropped.
                const int y = y0 + std::min(r, n - 1);
                in[r] = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
                const size_t slot = size_t(y0 + r) % ringSize;
                out[r] = ring.data() + slot * size_t(outW);
                ringRow[slot] = r < n ? y0 + r : -1;
            }
#if defined(__x86_64__) || defined(__i386__)
            float* wide = reinterpret_cast<float*>(line.data());
            if (batch == 4) {
                unpackRows4(in, cx0, cx1, wide);
                filterRows4(hTaps, vx0, vx1, wide, cx0, out);
                return;
            }
            if (batch == 2) {
                unpackRows2(in, cx0, cx1, wide);
                filterRows2(hTaps, vx0, vx1, wide, cx0, out);
                return;
            }
#endif
            unpackRow(in[0], cx0, cx1, line.data());
            TRowLanes<1>::filter(hTaps, vx0, vx1, reinterpret_cast<const float*>(line.data()), cx0, out);
        };
        auto filteredRow = [&](int y) -> const TPixelF* {
            const size_t slot = size_t(y) % ringSize;
            if (ringRow[slot] != y)
                filterBatch(y - y % batch);
            return ring.data() + slot * size_t(outW);
        };
        float* sums = reinterpret_cast<float*>(acc.data());
        const size_t floats = acc.size() * 4;
        for (int j = vy0 + begin; j < vy0 + end; ++j) {
            const TTaps& t = vTaps[size_t(j)];
            std::fill(acc.begin(), acc.end(), TPixelF{0, 0, 0, 0});
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float w = t.weights[k];
                const float* row = reinterpret_cast<const float*>(filteredRow(t.first + int(k)));
#if defined(__x86_64__) || defined(__i386__)
                if (batch == 4) {
                    addScaled16(sums, row, w, floats);
                    continue;
                }
                if (batch == 2) {
                    addScaled8(sums, row, w, floats);
                    continue;
                }
#endif
                TRowLanes<1>::addScaled(sums, row, w, floats);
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

int setResampleBatch(int rows)
{
    const int widest = widestBatch();
    const int chosen = rows <= 0 ? widest : std::min(rows >= 4 ? 4 : rows >= 2 ? 2 : 1, widest);
    batchSetting().store(chosen);
    return chosen;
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
