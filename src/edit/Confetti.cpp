/*
 * Finds and removes confetti, the small one-colour patches of a chart layer. Patches are
 * eight-connected runs of one cell value, labelled by a flood fill. The share of single-cell
 * patches among filled cells measures how speckled a layer is. The clean-up recolours each patch
 * below the limit to a bordering colour, chosen by count or by fit to a reference picture, and
 * repeats passes until nothing changes. The chart functions work on a copy of the full-stitch
 * layer, report shares for a preview, and record the cell-by-cell difference as one reversible
 * action.
 */
#include "Confetti.h"

#include "Actions.h"
#include "EditContext.h"
#include "Editor.h"

#include "core/ColorMath.h"
#include "core/Stitch.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace tessaro {

namespace {

double keyDistance(TColorKey a, TColorKey b)
{
    // The result serves only to rank bordering colours as a tie-break when no picture is given.
    const TRGBBytes p = Color32ToRGB(a), q = Color32ToRGB(b);
    return FindDelta(p.b16, p.b8, p.b0, q.b16, q.b8, q.b0);
}

// Calls f(neighbour index) for the up to eight cells around cell i.
template <class F>
void forNeighbours(size_t i, int w, int h, F&& f)
{
    // Cells are numbered row by row: with w = 4, index 6 is x = 2, y = 1. Diagonal cells count, so
    // cells touching only at a corner share an island.
    const int x = int(i % size_t(w)), y = int(i / size_t(w));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < w && ny < h)
                f(size_t(ny) * size_t(w) + size_t(nx));
        }
}

// The islands of a layer: each filled cell's island number, islands numbered in
// reading order of their first cell, with their sizes. Empty cells get -1.
struct TIslandMap {
    std::vector<int32_t> island;
    std::vector<size_t> first;
    std::vector<int64_t> size;

    TIslandMap(const TLayer& layer, TColor32 emptyMarker)
        : island(layer.values().size(), -1)
    {
        const int w = layer.width(), h = layer.height();
        const auto& v = layer.values();
        std::vector<size_t> stack;
        for (size_t start = 0; start < v.size(); ++start) {
            if (island[start] >= 0 || v[start].isEmpty(emptyMarker))
                continue;
            const int32_t id = int32_t(first.size());
            first.push_back(start);
            int64_t count = 0;
            island[start] = id;
            // An explicit stack keeps the fill off the call stack however large the island is.
            stack.assign(1, start);
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                ++count;
                forNeighbours(i, w, h, [&](size_t n) {
                    // Only equal cell values join, and a cell is marked when pushed rather than
                    // when popped, so no cell is pushed twice and count ends as the island's exact
                    // size.
                    if (island[n] < 0 && v[n] == v[start]) {
                        island[n] = id;
                        stack.push_back(n);
                    }
                });
            }
            size.push_back(count);
        }
    }
};

} // namespace

double confettiShare(const TLayer& layer, TColor32 emptyMarker)
{
    const TIslandMap map(layer, emptyMarker);
    // Example: 10 filled cells in islands of 1, 1 and 8 give 2 singles and a share of 20. An
    // all-empty layer returns 0 instead of dividing by zero.
    const int64_t filled = std::accumulate(map.size.begin(), map.size.end(), int64_t(0));
    const int64_t single = std::count(map.size.begin(), map.size.end(), int64_t(1));
    return filled == 0 ? 0.0 : 100.0 * double(single) / double(filled);
}

namespace {

// With the picture known, an island whose best-fitting neighbour colour fits its
// picture more than this many times worse than its own colour is kept: it shows
// detail no neighbour can stand in for. On photographs at 150 cells this keeps
// about a tenth of the single stitches and adds a quarter to two fifths less
// error than merging every island (bench/README.md, "Conversion quality").
constexpr double kKeptWhenFitIsWorseBy = 3.0;

int64_t cleanUp(TLayer& layer, int minIsland, TColor32 emptyMarker, const TConfettiPicture* picture)
{
    // With a limit below 2 no island can be too small, since each has at least one cell.
    if (minIsland < 2 || layer.isEmpty())
        return 0;
    const int w = layer.width(), h = layer.height();
    const int64_t limit = minIsland;
    int64_t changed = 0;
    std::vector<size_t> cells, stack;
    // A mark counts only if it equals the current stamp, so taking a new stamp clears all marks at
    // once without refilling the vector.
    std::vector<uint32_t> mark(layer.values().size(), 0);
    uint32_t stamp = 0;
    auto nextStamp = [&] {
        if (++stamp == 0) { // wrapped: the old marks must not match
            std::fill(mark.begin(), mark.end(), 0);
            stamp = 1;
        }
    };
    struct TCandidate {
        TCellValue value;
        int64_t count;
        double distance;
        double cost = 0;
    };
    std::vector<TCandidate> candidates;

    // A recoloured patch whose merged group is still below the limit can be recoloured again in a
    // later pass.
    for (bool again = true; again;) {
        again = false;
        // Islands as they were at the start of the pass; a changed island joins its
        // neighbours' in `parent`, so sizes stay true as the pass goes on.
        const TIslandMap map(layer, emptyMarker);
        std::vector<int32_t> parent(map.first.size());
        std::iota(parent.begin(), parent.end(), 0);
        std::vector<int64_t> size = map.size;
        // Path halving: each step points a node at its grandparent, which keeps later lookups
        // short.
        auto root = [&parent](int32_t i) {
            while (parent[size_t(i)] != i) {
                parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
                i = parent[size_t(i)];
            }
            return i;
        };
        const auto& v = layer.values();
        for (size_t k = 0; k < map.first.size(); ++k) {
            const int32_t r = root(int32_t(k));
            // The size checked is that of the whole merged group. An island that has taken in
            // small neighbours, or been taken into a large group, is skipped once the group
            // reaches the limit.
            if (size[size_t(r)] >= limit)
                continue;
            // The island as it is now, from its first cell.
            const size_t start = map.first[k];
            // Read from the layer as it is now: earlier recolourings in this pass may have joined
            // cells of other islands to this one, and the fill follows the current cells.
            const TCellValue own = v[start];
            nextStamp();
            cells.clear();
            stack.assign(1, start);
            mark[start] = stamp;
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                cells.push_back(i);
                forNeighbours(i, w, h, [&](size_t n) {
                    if (mark[n] != stamp && v[n] == own) {
                        mark[n] = stamp;
                        stack.push_back(n);
                    }
                });
            }
            // Count each cell around the island once, by colour.
            nextStamp();
            for (size_t c : cells)
                mark[c] = stamp;
            candidates.clear();
            for (size_t c : cells)
                forNeighbours(c, w, h, [&](size_t n) {
                    // The island's own cells carry the stamp, so they are never counted as their
                    // own neighbours.
                    if (mark[n] == stamp || v[n].isEmpty(emptyMarker))
                        return;
                    mark[n] = stamp;
                    auto it = std::find_if(candidates.begin(), candidates.end(),
                                           [&](const TCandidate& x) { return x.value == v[n]; });
                    if (it == candidates.end())
                        candidates.push_back({v[n], 1, keyDistance(own.key(), v[n].key()), 0.0});
                    else
                        ++it->count;
                });
            if (candidates.empty())
                continue; // alone among empty cells
            TCandidate best;
            if (!picture) {
                // Without a picture the most common bordering colour wins. Ties go to the colour
                // nearest the island's own, then to the lower raw value, so the choice does not
                // depend on the order in which neighbours were met.
                best = *std::min_element(
                    candidates.begin(), candidates.end(), [](const TCandidate& a, const TCandidate& b) {
                        if (a.count != b.count)
                            return a.count > b.count;
                        if (a.distance != b.distance)
                            return a.distance < b.distance;
                        return a.value.raw() < b.value.raw();
                    });
            } else {
                const auto& seen = picture->colors.values();
                // keep sums the island's own colour's distance to the picture's colours under its
                // cells, and each candidate's cost is summed the same way. With keep 10, a best
                // cost of 35 exceeds 3 × 10 and the island stays, while 25 merges it. With keep 0,
                // only a zero-cost candidate merges.
                double keep = 0;
                for (size_t c : cells)
                    keep += picture->distance(own.key(), seen[c].key());
                for (TCandidate& x : candidates)
                    for (size_t c : cells)
                        x.cost += picture->distance(x.value.key(), seen[c].key());
                best = *std::min_element(
                    candidates.begin(), candidates.end(), [](const TCandidate& a, const TCandidate& b) {
                        if (a.cost != b.cost)
                            return a.cost < b.cost;
                        if (a.count != b.count)
                            return a.count > b.count;
                        return a.value.raw() < b.value.raw();
                    });
                if (best.cost > kKeptWhenFitIsWorseBy * keep)
                    continue;
            }
            for (size_t c : cells)
                layer.setPixel(int(c % size_t(w)), int(c / size_t(w)), best.value);
            changed += int64_t(cells.size());
            again = true;
            // The island now belongs to every island of that colour it touches.
            int32_t joined = r;
            // Only neighbours that now hold the chosen colour are joined. Their island ids come
            // from the map made at the start of the pass and are resolved to current roots. The
            // group then carries the summed size, so a small island of that colour that touches it
            // is skipped later.
            for (size_t c : cells)
                forNeighbours(c, w, h, [&](size_t n) {
                    if (v[n] != best.value || map.island[n] < 0)
                        return;
                    const int32_t other = root(map.island[n]);
                    if (other != joined) {
                        parent[size_t(other)] = joined;
                        size[size_t(joined)] += size[size_t(other)];
                    }
                });
        }
    }
    return changed;
}

} // namespace

int64_t cleanUpConfetti(TLayer& layer, int minIsland, TColor32 emptyMarker)
{
    return cleanUp(layer, minIsland, emptyMarker, nullptr);
}

int64_t cleanUpConfetti(TLayer& layer, int minIsland, TColor32 emptyMarker, const TConfettiPicture& picture)
{
    // The picture is indexed by the same cell numbers as the layer, so a size mismatch throws
    // before anything is changed.
    if (picture.colors.width() != layer.width() || picture.colors.height() != layer.height())
        throw std::invalid_argument("cleanUpConfetti: the picture and the chart differ in size");
    return cleanUp(layer, minIsland, emptyMarker, &picture);
}

namespace {

// The cells a clean-up changed, with their colours before and after.
struct TCellChange {
    TPoint at;
    TCellValue before, after;
};

class TCleanUpConfettiAction : public TReversibleAction {
public:
    TCleanUpConfettiAction(TEditContext& ctx, std::vector<TCellChange> changes)
        : TReversibleAction(ctx)
        , changes_(std::move(changes))
    {
        apply(true);
    }

private:
    // forward writes the after values and false writes back the before values, touching only the
    // recorded cells; the constructor's call puts the clean-up on the chart as the action is
    // created.
    void apply(bool forward) override
    {
        for (const TCellChange& c : changes_)
            ed.updatePixel(c.at.x, c.at.y, forward ? c.after : c.before, false);
        ed.gridColorsRefresh();
        ed.drawBitmapOnImage();
    }
    std::vector<TCellChange> changes_;
};

TLayer cleanedUp(const TEditContext& ctx, int minIsland, int64_t& changed)
{
    // A copy with the chart's background as the empty marker, so the chart itself stays unchanged;
    // changed receives the number of recolourings.
    TLayer layer = ctx.Pattern.FinalBitmap;
    changed = cleanUpConfetti(layer, minIsland, ctx.Stitch->BackGroundColor);
    return layer;
}

} // namespace

TConfettiPreview previewChartConfetti(const TEditContext& ctx, int minIsland)
{
    TConfettiPreview p;
    const TColor32 empty = ctx.Stitch->BackGroundColor;
    // Both shares come from layers that are not the chart's, so a preview never alters it.
    p.shareBefore = confettiShare(ctx.Pattern.FinalBitmap, empty);
    const TLayer after = cleanedUp(ctx, minIsland, p.cellsChanged);
    p.shareAfter = confettiShare(after, empty);
    return p;
}

int64_t cleanUpChartConfetti(TEditContext& ctx, int minIsland)
{
    int64_t changed = 0;
    const TLayer after = cleanedUp(ctx, minIsland, changed);
    if (changed == 0)
        return 0;
    const TLayer& before = ctx.Pattern.FinalBitmap;
    std::vector<TCellChange> changes;
    // Each differing cell was recoloured at least once, so changed is enough; cells recoloured in
    // several passes, or back to their first colour, make the list shorter.
    changes.reserve(size_t(changed));
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changes.push_back({{x, y}, before.pixel(x, y), after.pixel(x, y)});
    ctx.Actions->add<TCleanUpConfettiAction>(std::move(changes));
    return changed;
}

} // namespace tessaro
