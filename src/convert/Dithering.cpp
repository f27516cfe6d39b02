/*
 * Reduces a layer of colour keys to a palette by error diffusion. CommonDithering builds a palette
 * search and wraps it in TNearestMemo, which remembers each 24-bit colour's nearest palette colour
 * and whether its error is to be spread. It then runs the cell loop compiled for the kernel's
 * divisor. The loop writes each cell's nearest colour and hands the difference on to the kernel's
 * later neighbours. FillPaletteDic snaps cells to the palette without dithering and recounts its
 * colours.
 */
#include "Dithering.h"

#include "NearestColor.h"

#include "core/ColorIndex.h"
#include "core/ColorMath.h"
#include "core/VectorState.h"

#include <algorithm>
#include <optional>

namespace tessaro {

// The distance is always filled in, but the channels stay 0 unless it is strictly above 1.2 times
// levelDithering. With levelDithering 10, a distance of 12 spreads nothing and 12.5 spreads the
// signed old-minus-new difference.
TError CalcError(TColorKey oldpixel, TColorKey newpixel, double levelDithering)
{
    TError e;
    e.delta = FindDelta(keyRed(oldpixel), keyGreen(oldpixel), keyBlue(oldpixel), keyRed(newpixel), keyGreen(newpixel),
                        keyBlue(newpixel));
    if (e.delta > levelDithering * 1.2) {
        e.R = int(keyRed(oldpixel)) - int(keyRed(newpixel));
        e.G = int(keyGreen(oldpixel)) - int(keyGreen(newpixel));
        e.B = int(keyBlue(oldpixel)) - int(keyBlue(newpixel));
    }
    return e;
}

namespace {

// Each tap is {dx, dy, weight}, and every kernel's weights add up to its divisor below (7+3+5+1 =
// 16, then 48, 42, and 2+1+1 = 4), so the whole error is handed on before truncation, clamping and
// the edge checks drop some of it.
constexpr TDitherTap kFloydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
constexpr TDitherTap kJarvisJudiceNinke[] = {{1, 0, 7},  {2, 0, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},  {-1, 1, 5},
                                             {-2, 1, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}, {-1, 2, 3}, {-2, 2, 1}};
constexpr TDitherTap kStucki[] = {{1, 0, 8},  {2, 0, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},  {-1, 1, 4},
                                  {-2, 1, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}, {-1, 2, 2}, {-2, 2, 1}};
constexpr TDitherTap kSierraLite[] = {{1, 0, 2}, {0, 1, 1}, {-1, 1, 1}};

// The nearest palette colour of each colour met while dithering, and whether
// its distance exceeds the threshold, so that its error is spread. Spread error
// makes neighbouring cells repeat colours, so many cells skip the search; a
// direct-mapped table of 8-byte slots, small enough to stay in the processor's
// cache, keeps the lookup to one probe.
class TNearestMemo {
public:
    // program_ is built only for the program's matching. It numbers colours in the palette's
    // iteration order, as keys_ does, so its order indexes keys_ directly.
    TNearestMemo(const TColorTable& palette, const TPaletteSearch& search, double threshold)
        : search_(search)
        , threshold_(threshold)
        , slots_(kSize, Slot{kEmpty, 0})
    {
        keys_.reserve(palette.size());
        for (const auto& [key, info] : palette) {
            (void)info;
            keys_.push_back(key);
        }
        if (search.matching() == TColorMatching::program)
            program_.emplace(palette);
    }
    // The search answers from the colour's 24 bits alone.
    TColorKey nearest(TColorKey c, bool& spread)
    {
        // The alpha byte is dropped, so keys that differ only there share one slot and one answer.
        const uint32_t rgb = c.value() & 0xFFFFFFu;
        // The top kBits bits of the 32-bit product pick one of 32768 slots. A different colour
        // hashing to the same slot replaces the entry, and a later miss simply searches again.
        Slot& s = slots_[(rgb * 0x9E3779B1u) >> (32 - kBits)];
        if (s.rgb != rgb) {
            // The program's matching compares CalcError's distance, CIEDE2000 its own.
            bool beyond = false;
            int32_t order = 0;
            if (program_) {
                const TColorKey q(rgb);
                order = program_->nearestOrder(q);
                const TColorKey n = keys_[size_t(order)];
                // CalcError's distance.
                beyond = FindDelta(keyRed(q), keyGreen(q), keyBlue(q), keyRed(n), keyGreen(n), keyBlue(n)) > threshold_;
            } else {
                const TNearestColorSearch::TAnswer a = search_.find(TColorKey(rgb));
                order = a.order;
                beyond = a.distance > threshold_;
            }
            // The palette position takes the low 31 bits and the flag the top bit, so positions
            // must stay below 2^31 to be told apart from kSpread.
            s = Slot{rgb, uint32_t(order) | (beyond ? kSpread : 0)};
        }
        spread = (s.nearest & kSpread) != 0;
        return keys_[s.nearest & ~kSpread];
    }

private:
    static constexpr int kBits = 15;
    static constexpr size_t kSize = size_t(1) << kBits;
    // Every slot starts with this rgb, so the first lookup through any slot always searches.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu; // no 24-bit colour
    static constexpr uint32_t kSpread = 0x80000000u;
    struct Slot {
        uint32_t rgb;
        uint32_t nearest; // the position of the nearest colour in the palette, and kSpread
    };
    const TPaletteSearch& search_;
    std::optional<TNearestColorSearch> program_; // the program's matching, without its distances
    double threshold_;
    std::vector<TColorKey> keys_; // the palette's, in its order
    std::vector<Slot> slots_;
};

// ApplyError, inline for the cell loop.
inline TColorKey applyError(TColorKey colour, const TError& error, int factor, int divider)
{
    // Worked example: error 10 with weight 7 and divider 16 adds 70/16 = 4, and error -10 adds -4.
    auto channel = [&](uint8_t v, int e) { return uint8_t(std::clamp(int(v) + (e * factor) / divider, 0, 255)); };
    return makeColorKey(channel(keyRed(colour), error.R), channel(keyGreen(colour), error.G),
                        channel(keyBlue(colour), error.B));
}

} // namespace

// Each divisor equals its kernel's weight sum. CommonDithering recognises exactly these four
// values to pick a compiled-in divisor.
const TDitheringMatrix FloydSteinbergMatrix{kFloydSteinberg, 16};
const TDitheringMatrix JarvisJudiceNinkeMatrix{kJarvisJudiceNinke, 48};
const TDitheringMatrix StuckiMatrix{kStucki, 42};
const TDitheringMatrix SierraLiteMatrix{kSierraLite, 4};

TColorKey ApplyError(TColorKey colour, const TError& error, int factor, int divider)
{
    return applyError(colour, error, factor, divider);
}

// Any value other than the four kernel methods gets null, so null must be read as no dithering.
const TDitheringMatrix* ditheringMatrixOf(TDitheringMethod method)
{
    switch (method) {
    case dmFloydSteinberg:
        return &FloydSteinbergMatrix;
    case dmJarvisJudiceNinke:
        return &JarvisJudiceNinkeMatrix;
    case dmStucki:
        return &StuckiMatrix;
    case dmSierraLite:
        return &SierraLiteMatrix;
    case dmNone:
        break;
    }
    return nullptr;
}

namespace {

// The cell loop of CommonDithering. `Divisor` is the kernel's divisor when it is
// one of the known kernels', so that the divisions become multiplications; 0
// takes it from the kernel.
template <int Divisor>
void diffuse(TLayer& bm, TNearestMemo& memo, const TDitheringMatrix& DitheringMatrix,
             const TConversionProgress& progress)
{
    // Progress counts blocks of 10 rows. H = 25 gives 3 steps, reported as 1/3 at row 10, 2/3 at
    // row 20 and 3/3 after the loop; H = 0 still reports 1/1.
    const int W = bm.width(), H = bm.height();
    const int divisor = Divisor != 0 ? Divisor : DitheringMatrix.divisor;
    const int steps = (H - 1) / 10 + 1;
    for (int y = 0; y < H; ++y) {
        if (y % 10 == 0 && y > 0 && progress)
            progress(y / 10, steps);
        TCellValue* row = bm.row(y);
        for (int x = 0; x < W; ++x) {
            const TColorKey c = row[x].key();
            bool spread = false;
            const TColorKey n = memo.nearest(c, spread);
            // Every tap points later in scan order (dy = 0 taps go right), so each cell has taken
            // all its incoming error before it is matched here.
            row[x] = n;
            // CalcError, with the distance compared in the memo.
            if (!spread)
                continue;
            // The error is old minus new per channel; their OR is zero only when all three are.
            const int eR = int(keyRed(c)) - int(keyRed(n)), eG = int(keyGreen(c)) - int(keyGreen(n)),
                      eB = int(keyBlue(c)) - int(keyBlue(n));
            if ((eR | eG | eB) == 0)
                continue; // nothing to spread
            TError e;
            e.R = eR;
            e.G = eG;
            e.B = eB;
            // With W = 10, a tap of dx = 2 is skipped from x = 7 on, so column 8 is the farthest
            // it reaches, and a tap of dx = -2 is skipped at x = 0 and 1.
            for (const TDitherTap& t : DitheringMatrix.taps) {
                // The last column and row never receive error.
                if ((t.dx > 0 && x >= W - 1 - t.dx) || (t.dx < 0 && x < -t.dx) || (t.dy > 0 && y >= H - 1 - t.dy))
                    continue;
                TCellValue& p = bm.row(y + t.dy)[x + t.dx];
                p = applyError(p.key(), e, t.weight, divisor);
            }
        }
    }
    if (progress)
        progress(steps, steps);
}

} // namespace

void CommonDithering(TLayer& bm, const TColorTable& palette, const TDitheringMatrix& DitheringMatrix,
                     double levelDithering, const TConversionProgress& progress, TColorMatching matching)
{
    clearUpperVectorState();
    const TPaletteSearch search(palette, matching);
    // An empty palette leaves the cells untouched.
    if (search.empty())
        return;
    // The memo compares distances with 1.2 times levelDithering, the same strict test CalcError
    // makes.
    TNearestMemo memo(palette, search, levelDithering * 1.2);
    // Only the divisor picks the specialisation, so a kernel of other taps that shares one of
    // these divisors still runs with its own taps.
    switch (DitheringMatrix.divisor) {
    case 16:
        return diffuse<16>(bm, memo, DitheringMatrix, progress);
    case 48:
        return diffuse<48>(bm, memo, DitheringMatrix, progress);
    case 42:
        return diffuse<42>(bm, memo, DitheringMatrix, progress);
    case 4:
        return diffuse<4>(bm, memo, DitheringMatrix, progress);
    default:
        return diffuse<0>(bm, memo, DitheringMatrix, progress);
    }
}

void FloydSteinberg(TLayer& bm, const TColorTable& palette, double levelDithering, const TConversionProgress& progress)
{
    CommonDithering(bm, palette, FloydSteinbergMatrix, levelDithering, progress);
}

void JarvisJudiceNinke(TLayer& bm, const TColorTable& palette, double levelDithering,
                       const TConversionProgress& progress)
{
    CommonDithering(bm, palette, JarvisJudiceNinkeMatrix, levelDithering, progress);
}

void Stucki(TLayer& bm, const TColorTable& palette, double levelDithering, const TConversionProgress& progress)
{
    CommonDithering(bm, palette, StuckiMatrix, levelDithering, progress);
}

void SierraLite(TLayer& bm, const TColorTable& palette, double levelDithering, const TConversionProgress& progress)
{
    CommonDithering(bm, palette, SierraLiteMatrix, levelDithering, progress);
}

// The counts are reset first, so afterwards the palette holds only this layer's counts; an empty
// palette returns 0 with the cells untouched.
int FillPaletteDic(TLayer& bm, TColorTable& palette, TColorMatching matching)
{
    std::vector<TColorInfo*> infos;
    TColorIndex index(palette.size());
    for (auto& [key, info] : palette) {
        info.colorCount = 0;
        // The index maps each key to its position in infos, which is the palette's iteration
        // order.
        index.put(key, int32_t(infos.size()));
        infos.push_back(&info);
    }
    if (infos.empty())
        return 0;
    const auto find = index.lookup();
    const TPaletteSearch search(palette, matching);
    int distinct = 0;
    for (int y = 0; y < bm.height(); ++y) {
        TCellValue* row = bm.row(y);
        for (int x = 0; x < bm.width(); ++x) {
            int32_t i = find.find(row[x], -1);
            if (i < 0) {
                // A cell whose colour is not in the palette is overwritten in bm with its nearest
                // palette colour, then looked up again to reach its counter.
                row[x] = search.nearest(row[x].key());
                i = find.find(row[x], -1);
            }
            // distinct grows only on a colour's first cell: a layer of red, red, blue counts 2.
            if (infos[size_t(i)]->colorCount++ == 0)
                ++distinct;
        }
    }
    return distinct;
}

} // namespace tessaro
