#include "PaletteMapping.h"

#include "NearestColor.h"
#include "Parallel.h"
#include "PerceptualReduction.h"

#include "core/ColorIndex.h"

#include <algorithm>

namespace tessaro {

namespace {

// Colour key -> position, for the loops over every pixel. Small pictures use a
// hash table sized to them, large ones one slot per possible colour (64 MB).
class TKeyPositions {
public:
    explicit TKeyPositions(size_t entries)
        : direct_(entries > (size_t(1) << 20))
        , index_(direct_ ? 0 : entries)
    {
        if (direct_)
            table_.assign(size_t(1) << 24, -1);
    }
    void put(TColorKey key, int32_t value)
    {
        if (direct_)
            table_[key.value() & 0xFFFFFF] = value;
        else
            index_.put(key, value);
    }
    // Positions are looked up in the hot loops through this copy.
    struct Lookup {
        const int32_t* table;
        TColorIndex::Lookup index;
        int32_t find(TColorKey key) const { return table ? table[key.value() & 0xFFFFFF] : index.find(key, -1); }
    };
    Lookup lookup() const { return {direct_ ? table_.data() : nullptr, index_.lookup()}; }

private:
    bool direct_;
    TColorIndex index_;
    std::vector<int32_t> table_;
};

TColorKey pixelKey(uint32_t argb) { return Color32ToColor(TColor32(argb)); }

// Redraws the picture with one colour per distinct picture colour.
TLayer drawWithLookup(const QImage& picture, const TColorTable& used, const std::vector<TColorKey>& target,
                      const TConversionProgress& progress)
{
    TKeyPositions positions(used.size());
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
        for (int x = 0; x < picture.width(); ++x) {
            const int32_t p = find.find(pixelKey(in[x]));
            row[x] = p >= 0 ? target[size_t(p)] : pixelKey(in[x]);
        }
        if (progress)
            progress(y + 1, picture.height());
    }
    return out;
}

} // namespace

void loadUsedColors(const QImage& ImageResized, TColorTable& usedColorsDictionary)
{
    usedColorsDictionary.clear();
    const QImage& pic = ImageResized;
    const size_t pixels = size_t(pic.width()) * size_t(std::max(0, pic.height()));
    TKeyPositions positions(std::min(pixels, size_t(1) << 24));
    const auto find = positions.lookup();
    std::vector<TColorKey> keys;
    std::vector<int32_t> counts;
    for (int y = 0; y < pic.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pic.constScanLine(y));
        for (int x = 0; x < pic.width(); ++x) {
            const TColorKey key = pixelKey(row[x]);
            int32_t p = find.find(key);
            if (p < 0) {
                p = int32_t(keys.size());
                positions.put(key, p);
                keys.push_back(key);
                counts.push_back(0);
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
    c.Deltas.clear();
    if (c.nearestCacheMatching != c.matching) {
        c.nearestCache.clear();
        c.nearestCacheMatching = c.matching;
    }
    // The searches are independent: the new ones run side by side, and every
    // result is applied in the table's order.
    std::vector<TColorKey> missing;
    for (const auto& [key, info] : c.usedColorsDictionary) {
        (void)info;
        if (!c.nearestCache.find(key))
            missing.push_back(key);
    }
    if (!missing.empty()) {
        const TPaletteSearch search(c.PaletteColors, c.matching);
        std::vector<TNearestColorSearch::TAnswer> answers(missing.size());
        parallelChunks(int(missing.size()), 4096, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                answers[size_t(i)] = search.find(missing[size_t(i)]);
        });
        for (size_t i = 0; i < missing.size(); ++i)
            c.nearestCache.add(missing[i], answers[i]);
    }
    const auto palette = c.PaletteColors.begin(); // answers name palette entries by position
    double largest = 0;
    for (auto& [key, info] : c.usedColorsDictionary) {
        const TNearestColorSearch::TAnswer& a = *c.nearestCache.find(key);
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
