#include "PaletteMapping.h"

#include "NearestColor.h"
#include "Parallel.h"
#include "PerceptualReduction.h"
#include "core/VectorState.h"

#include <algorithm>
#include <atomic>

namespace tessaro {

namespace {

// Colour key -> position, for the loops over every pixel. Small pictures use a
// hash table that grows with the colours put (at most half full, so that it
// stays as small as the picture's colours allow), large ones one slot per
// possible colour (64 MB).
class TKeyPositions {
public:
    // At most `entries` keys, of which `expected` are given room at once.
    TKeyPositions(size_t entries, size_t expected)
        : direct_(entries > (size_t(1) << 20))
    {
        if (direct_)
            table_.assign(size_t(1) << 24, -1);
        else
            rehash(std::min(entries, expected));
    }
    // `key` must not have been put yet; `value` is not negative.
    void put(TColorKey key, int32_t value)
    {
        if (direct_) {
            table_[key.value() & 0xFFFFFF] = value;
            return;
        }
        if (2 * (used_ + 1) > slots_.size())
            rehash(2 * used_ + 2);
        insert(key.value() | (uint64_t(value + 1) << 32));
        ++used_;
    }
    // Positions are looked up in the hot loops through this copy; put() may
    // move the table, so take a new copy after it.
    struct Lookup {
        const int32_t* table;
        const uint64_t* entries;
        uint32_t mask;
        int32_t find(TColorKey key) const
        {
            if (table)
                return table[key.value() & 0xFFFFFF];
            const uint32_t k = key.value();
            for (uint32_t i = slotOf(k, mask);; i = (i + 1) & mask) {
                const uint64_t s = entries[i];
                if (s == 0)
                    return -1;
                if (uint32_t(s) == k)
                    return int32_t(s >> 32) - 1;
            }
        }
    };
    Lookup lookup() const
    {
        return direct_ ? Lookup{table_.data(), nullptr, 0}
                       : Lookup{nullptr, slots_.data(), uint32_t(slots_.size() - 1)};
    }

private:
    static uint32_t slotOf(uint32_t key, uint32_t mask)
    {
        return uint32_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    // A slot holds the key, and 1 + its value above it; 0 is a free slot.
    void insert(uint64_t slot)
    {
        const uint32_t mask = uint32_t(slots_.size() - 1);
        uint32_t i = slotOf(uint32_t(slot), mask);
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
    // Room for `entries` keys at most half full.
    void rehash(size_t entries)
    {
        size_t size = 64;
        while (size < 2 * entries)
            size *= 2;
        std::vector<uint64_t> old(size, 0);
        old.swap(slots_);
        for (uint64_t s : old)
            if (s != 0)
                insert(s);
    }
    bool direct_;
    std::vector<int32_t> table_;
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
};

TColorKey pixelKey(uint32_t argb) { return Color32ToColor(TColor32(argb)); }

// Redraws the picture with one colour per distinct picture colour.
TLayer drawWithLookup(const QImage& picture, const TColorTable& used, const std::vector<TColorKey>& target,
                      const TConversionProgress& progress)
{
    TKeyPositions positions(used.size(), used.size());
    int32_t i = 0;
    for (const auto& [key, info] : used) {
        (void)info;
        positions.put(key, i++);
    }
    const auto find = positions.lookup();
    TLayer out(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        TCellValue* row = out.row(y);
        uint32_t last = 0;
        TColorKey lastTarget;
        for (int x = 0; x < picture.width(); ++x) {
            // Runs of one colour are drawn without a lookup.
            if (x == 0 || in[x] != last) {
                const int32_t p = find.find(pixelKey(in[x]));
                lastTarget = p >= 0 ? target[size_t(p)] : pixelKey(in[x]);
                last = in[x];
            }
            row[x] = lastTarget;
        }
        if (progress)
            progress(y + 1, picture.height());
    }
    return out;
}

} // namespace

void loadUsedColors(const QImage& ImageResized, TColorTable& usedColorsDictionary)
{
    clearUpperVectorState();
    usedColorsDictionary.clear();
    const QImage& pic = ImageResized;
    const size_t pixels = size_t(pic.width()) * size_t(std::max(0, pic.height()));
    // Photographs have far fewer colours than pixels: room for a quarter of them,
    // and the table grows if more come.
    TKeyPositions positions(std::min(pixels, size_t(1) << 24), pixels / 4);
    auto find = positions.lookup();
    std::vector<TColorKey> keys;
    std::vector<int32_t> counts;
    for (int y = 0; y < pic.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pic.constScanLine(y));
        int32_t p = -1;
        TColorKey last;
        for (int x = 0; x < pic.width(); ++x) {
            const TColorKey key = pixelKey(row[x]);
            // Runs of one colour are counted without a lookup.
            if (p < 0 || key != last) {
                p = find.find(key);
                if (p < 0) {
                    p = int32_t(keys.size());
                    positions.put(key, p);
                    find = positions.lookup();
                    keys.push_back(key);
                    counts.push_back(0);
                }
                last = key;
            }
            ++counts[size_t(p)];
        }
    }
    usedColorsDictionary.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        TColorInfo info;
        info.colorCount = counts[i];
        usedColorsDictionary.add(keys[i], info);
    }
}

void loadPaletteColors(const TPalette& palette, TConversionColors& c)
{
    c.PaletteColors.clear();
    for (const auto& [key, info] : palette)
        c.PaletteColors.add(key, info);
    c.nearestCache.clear();
}

void setLevelForIntensity(TConversionColors& c, int intensity)
{
    constexpr int kMax = 100;
    c.FLevelDithering = c.MaxLevelDithering * (kMax - std::clamp(intensity, 0, kMax)) / kMax;
}

void mapImageColorsToPalette(TConversionColors& c, int intensity)
{
    clearUpperVectorState(); // also for the threads it starts
    c.Deltas.clear();
    if (c.nearestCacheMatching != c.matching) {
        c.nearestCache.clear();
        c.nearestCacheMatching = c.matching;
    }
    // The searches are independent: the new ones run side by side, and every
    // result is applied in the table's order.
    // Cache positions; a colour without an answer yet holds -1 - its place in `missing`.
    const size_t n = c.usedColorsDictionary.size();
    std::vector<int32_t> found(n);
    std::vector<TColorKey> missing;
    if (c.nearestCache.size() == 0)
        missing.reserve(n);
    size_t i = 0;
    bool sameOrder = true; // the cache holds the table's colours in its order so far
    for (const auto& [key, info] : c.usedColorsDictionary) {
        (void)info;
        sameOrder = sameOrder && i < c.nearestCache.size() && c.nearestCache.key(i) == key;
        found[i] = sameOrder ? int32_t(i) : c.nearestCache.position(key);
        if (found[i] < 0) {
            found[i] = -1 - int32_t(missing.size());
            missing.push_back(key);
        }
        ++i;
    }
    const int32_t first = int32_t(c.nearestCache.size()); // where the new answers go
    if (!missing.empty()) {
        const TPaletteSearch search(c.PaletteColors, c.matching);
        TNearestColorSearch::TAnswer* answers = c.nearestCache.append(missing);
        // Each thread takes pieces in turn, so that a core busy with other work
        // (the ghost picture) takes fewer of them instead of holding up the rest.
        constexpr int kPiece = 1024;
        const int count = int(missing.size());
        std::atomic<int> next{0};
        parallelChunks(count / (4 * kPiece), 1, [&](int, int) {
            for (int begin = next.fetch_add(kPiece); begin < count; begin = next.fetch_add(kPiece))
                for (int j = begin; j < std::min(count, begin + kPiece); ++j)
                    answers[j] = search.find(missing[size_t(j)]);
        });
    }
    const auto palette = c.PaletteColors.begin(); // answers name palette entries by position
    double largest = 0;
    c.Deltas.reserve(n);
    i = 0;
    for (auto& [key, info] : c.usedColorsDictionary) {
        (void)key;
        const int32_t f = found[i++];
        const TNearestColorSearch::TAnswer& a = c.nearestCache.at(size_t(f >= 0 ? f : first - 1 - f));
        if (a.key == kNoColor)
            continue; // an empty palette maps nothing
        info.matchColor = a.key;
        (palette + a.order)->second.colorCount += info.colorCount;
        if (!a.exact) {
            c.Deltas.push_back(a.distance);
            largest = std::max(largest, a.distance);
        }
    }
    c.MaxLevelDithering = largest;
    setLevelForIntensity(c, intensity);
}

void ReduceLinear(TConversionColors& c, int N)
{
    c.ReducedpaletteColors.clear();
    for (int n = 0; n < N; ++n) {
        const std::pair<TColorKey, TColorInfo>* bestEntry = nullptr;
        int64_t best = 0;
        for (const auto& entry : c.PaletteColors) {
            if (entry.second.colorCount > best && !c.ReducedpaletteColors.contains(entry.first)) {
                best = entry.second.colorCount;
                bestEntry = &entry;
            }
        }
        if (!bestEntry)
            break; // fewer colours in use than asked for
        c.ReducedpaletteColors.add(bestEntry->first, bestEntry->second);
    }
}

void ReducePerceptual(TConversionColors& c, int N)
{
    c.ReducedpaletteColors.clear();
    for (TColorKey key : perceptualReduction(c.usedColorsDictionary, c.PaletteColors, N))
        c.ReducedpaletteColors.add(key, c.PaletteColors.at(key));
}

void mapPaletteColorsToReduced(TConversionColors& c)
{
    if (c.ReducedpaletteColors.empty())
        return;
    const TPaletteSearch search(c.ReducedpaletteColors, c.matching);
    for (auto& [key, info] : c.PaletteColors) {
        const TColorKey r = search.nearest(key);
        info.matchColor = r;
        c.ReducedpaletteColors.at(r).colorCount += info.colorCount;
    }
}

TLayer DrawImageWithPalette(const QImage& ImageResized, const TConversionColors& c, const TConversionProgress& progress)
{
    std::vector<TColorKey> target;
    target.reserve(c.usedColorsDictionary.size());
    for (const auto& [key, info] : c.usedColorsDictionary) {
        (void)key;
        target.push_back(info.matchColor);
    }
    return drawWithLookup(ImageResized, c.usedColorsDictionary, target, progress);
}

TLayer DrawImageWithReducedPalette(const QImage& ImageResized, const TConversionColors& c,
                                   const TConversionProgress& progress)
{
    std::vector<TColorKey> target;
    target.reserve(c.usedColorsDictionary.size());
    for (const auto& [key, info] : c.usedColorsDictionary) {
        (void)key;
        const TColorInfo* p = c.PaletteColors.find(info.matchColor);
        target.push_back(p ? p->matchColor : info.matchColor);
    }
    return drawWithLookup(ImageResized, c.usedColorsDictionary, target, progress);
}

int countUsedEntries(const TColorTable& table)
{
    return int(std::count_if(table.begin(), table.end(), [](const auto& e) { return e.second.colorCount != 0; }));
}

} // namespace tessaro
