/*
 * Scores how well the symbols of a set can be told apart and hands symbols out to colours. Each
 * symbol is rasterised once at 10 pixels without smoothing into a 16 x 16 bitset; every pair is
 * compared by the count of differing pixels at the best of nine one-pixel shifts, and each symbol
 * keeps its smallest such count and its inked pixels. legibilityOrder sorts positions by these
 * scores, and legibleSymbolAssignment gives the symbols of an already ordered string to colours by
 * stitch count.
 */
#include "LegibleSymbols.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <bitset>
#include <limits>
#include <numeric>

namespace tessaro {

namespace {

constexpr int kSymbolPixels = 10;
// The glyph is drawn two pixels in from the plane's edges (and a little more for
// a glyph wider than its cell), so that moving it a pixel never wraps a row.
constexpr int kPlane = 16;
using TBitmap = std::bitset<kPlane * kPlane>;

TBitmap rasterise(const QFont& font, QChar symbol)
{
    QImage image(kPlane, kPlane, QImage::Format_Grayscale8);
    image.fill(255);
    {
        // The painter lives in its own block so painting ends before the scan lines are read.
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(3, 3, kSymbolPixels, kSymbolPixels), Qt::AlignCenter, QString(symbol));
    }
    TBitmap bits;
    // Only rows and columns 1 to 14 are copied, pixels darker than mid-grey as ink; the outer ring
    // stays 0, so a one-pixel shift never carries a set bit into the next or previous row.
    for (int y = 1; y < kPlane - 1; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 1; x < kPlane - 1; ++x)
            bits[size_t(y * kPlane + x)] = line[x] < 128;
    }
    return bits;
}

int difference(const TBitmap& a, const TBitmap& b)
{
    int best = int((a ^ b).count());
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Shifting the bitset to higher indices moves the picture down (whole rows of kPlane
            // bits) and right. Only b moves, and all nine offsets, no shift included, are tried.
            TBitmap moved = dy >= 0 ? b << size_t(kPlane * dy) : b >> size_t(-kPlane * dy);
            moved = dx >= 0 ? moved << size_t(dx) : moved >> size_t(-dx);
            best = std::min(best, int((a ^ moved).count()));
        }
    return best;
}

} // namespace

std::vector<TSymbolLegibility> symbolLegibility(const QString& symbols, const QFont& font)
{
    QFont f = font;
    f.setPixelSize(kSymbolPixels);
    f.setStyleStrategy(QFont::NoAntialias);
    std::vector<TBitmap> bitmaps;
    bitmaps.reserve(size_t(symbols.size()));
    // One bitmap per QChar, so positions count UTF-16 units of symbols.
    for (QChar s : symbols)
        bitmaps.push_back(rasterise(f, s));
    // distance starts at the int32 maximum, which a symbol keeps when the set holds no other
    // symbol.
    std::vector<TSymbolLegibility> result(bitmaps.size(), {std::numeric_limits<int32_t>::max(), 0});
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        result[i].ink = int32_t(bitmaps[i].count());
        // Each pair is compared once and lowers both symbols' distances.
        for (size_t j = i + 1; j < bitmaps.size(); ++j) {
            const int32_t d = difference(bitmaps[i], bitmaps[j]);
            result[i].distance = std::min(result[i].distance, d);
            result[j].distance = std::min(result[j].distance, d);
        }
    }
    return result;
}

std::vector<int32_t> legibilityOrder(const QString& symbols, const QFont& font)
{
    const std::vector<TSymbolLegibility> scores = symbolLegibility(symbols, font);
    std::vector<int32_t> order(scores.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&scores](int32_t a, int32_t b) {
        const TSymbolLegibility& x = scores[size_t(a)];
        const TSymbolLegibility& y = scores[size_t(b)];
        const bool heavyX = x.ink > kHeavySymbolInk, heavyY = y.ink > kHeavySymbolInk;
        // A light symbol comes before a heavy one whatever the distances; e.g. ink 30 with
        // distance 12 precedes ink 50 with distance 40. stable_sort keeps equal ones in set order.
        return heavyX != heavyY ? heavyY : x.distance > y.distance;
    });
    return order;
}

std::unordered_map<TColorKey, QString> legibleSymbolAssignment(const std::vector<TMyColor>& keyRows,
                                                               const QString& ordered)
{
    // One entry per colour, with its stitches (a colour may have a cross and a backstitch row).
    struct TEntry {
        TColorKey color;
        int64_t stitches = 0;
    };
    std::vector<TEntry> colours;
    for (const TMyColor& row : keyRows) {
        // A colour met again (its backstitch row after its cross row, say) adds to its first
        // entry.
        auto it
            = std::find_if(colours.begin(), colours.end(), [&row](const TEntry& e) { return e.color == row.Color; });
        if (it == colours.end()) {
            colours.push_back({row.Color, 0});
            it = colours.end() - 1;
        }
        // Only cross rows add stitches, negative counts as 0, so colours with backstitches only
        // score 0.
        if (row.ColorType == ctCross)
            it->stitches += std::max<int64_t>(0, row.Count);
    }
    // The stable sort keeps colours with equal counts in the order they first appear in the key
    // rows.
    std::stable_sort(colours.begin(), colours.end(),
                     [](const TEntry& a, const TEntry& b) { return a.stitches > b.stitches; });
    std::unordered_map<TColorKey, QString> symbols;
    for (size_t i = 0; i < colours.size(); ++i)
        symbols.emplace(colours[i].color, i < size_t(ordered.size()) ? QString(ordered[qsizetype(i)]) : QString());
    return symbols;
}

} // namespace tessaro
