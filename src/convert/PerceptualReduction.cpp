#include "PerceptualReduction.h"

#include "core/Lab.h"

#include <algorithm>
#include <array>
#include <queue>

namespace tessaro {

namespace {

struct TItem {
    std::array<double, 3> lab;
    double weight;
    uint32_t key; // for a stable order among equal values
};

// A group of items [first, last) of the item list.
struct TBox {
    size_t first = 0, last = 0;
    double weight = 0;
    std::array<double, 3> mean{};
    double spread = 0; // weighted sum of squared distances to the mean
    int axis = 0;      // the axis of the best split
    size_t split = 0;  // the best split: [first, split) and [split, last)
    double gain = 0;   // how much that split lowers the spread
    int order = 0;     // creation order, for ties
};

// Weighted mean and spread of the items of a box, and its best split: along each
// axis the items are sorted and every cut between different values is tried.
void measure(TBox& box, std::vector<TItem>& items)
{
    box.weight = 0;
    box.mean = {0, 0, 0};
    for (size_t i = box.first; i < box.last; ++i) {
        box.weight += items[i].weight;
        for (int a = 0; a < 3; ++a)
            box.mean[size_t(a)] += items[i].weight * items[i].lab[size_t(a)];
    }
    for (int a = 0; a < 3; ++a)
        box.mean[size_t(a)] /= box.weight;
    box.spread = 0;
    for (size_t i = box.first; i < box.last; ++i)
        for (int a = 0; a < 3; ++a) {
            const double d = items[i].lab[size_t(a)] - box.mean[size_t(a)];
            box.spread += items[i].weight * d * d;
        }
    box.gain = 0;
    box.split = 0;
    if (box.last - box.first < 2)
        return;
    // The spread of each side follows from running sums over all three axes.
    std::vector<TItem> sorted;
    for (int axis = 0; axis < 3; ++axis) {
        sorted.assign(items.begin() + std::ptrdiff_t(box.first), items.begin() + std::ptrdiff_t(box.last));
        std::sort(sorted.begin(), sorted.end(), [axis](const TItem& x, const TItem& y) {
            const double a = x.lab[size_t(axis)], b = y.lab[size_t(axis)];
            return a != b ? a < b : x.key < y.key;
        });
        double w = 0;
        std::array<double, 3> s{};
        const std::array<double, 3>& total = box.mean;
        double totalSq = 0;
        for (const TItem& it : sorted)
            for (int a = 0; a < 3; ++a)
                totalSq += it.weight * it.lab[size_t(a)] * it.lab[size_t(a)];
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
            const TItem& it = sorted[i];
            w += it.weight;
            for (int a = 0; a < 3; ++a)
                s[size_t(a)] += it.weight * it.lab[size_t(a)];
            if (sorted[i + 1].lab[size_t(axis)] == it.lab[size_t(axis)])
                continue; // no cut between equal values
            const double rw = box.weight - w;
            double left = 0, right = 0;
            for (int a = 0; a < 3; ++a) {
                const double rs = total[size_t(a)] * box.weight - s[size_t(a)];
                left += s[size_t(a)] * s[size_t(a)] / w;
                right += rs * rs / rw;
            }
            // spread(low) + spread(high) = sum of squares - left - right
            const double gain = box.spread - (totalSq - left - right);
            if (gain > box.gain) {
                box.gain = gain;
                box.axis = axis;
                box.split = box.first + i + 1;
            }
        }
    }
}

} // namespace

std::vector<TColorKey> perceptualReduction(const TColorTable& pictureColors, const TColorTable& palette, int N)
{
    std::vector<TColorKey> kept;
    if (N < 1 || palette.empty())
        return kept;
    std::vector<TItem> items;
    for (const auto& [key, info] : pictureColors) {
        if (info.colorCount <= 0)
            continue;
        const TLab lab = keyToLab(key);
        items.push_back({{lab.L, lab.a, lab.b}, double(info.colorCount), key.value()});
    }
    if (items.empty())
        return kept;

    // Split the box whose best split lowers the spread most, until there are N.
    auto lessGain = [](const TBox& x, const TBox& y) { return x.gain != y.gain ? x.gain < y.gain : x.order > y.order; };
    std::priority_queue<TBox, std::vector<TBox>, decltype(lessGain)> open(lessGain);
    std::vector<TBox> done;
    int order = 0;
    TBox all;
    all.last = items.size();
    all.order = order++;
    measure(all, items);
    open.push(all);
    while (!open.empty() && int(open.size() + done.size()) < N) {
        TBox box = open.top();
        open.pop();
        if (box.gain <= 0) {
            done.push_back(box);
            continue;
        }
        const int axis = box.axis;
        std::sort(items.begin() + std::ptrdiff_t(box.first), items.begin() + std::ptrdiff_t(box.last),
                  [axis](const TItem& x, const TItem& y) {
                      const double a = x.lab[size_t(axis)], b = y.lab[size_t(axis)];
                      return a != b ? a < b : x.key < y.key;
                  });
        TBox low, high;
        low.first = box.first;
        low.last = high.first = box.split;
        high.last = box.last;
        low.order = order++;
        high.order = order++;
        measure(low, items);
        measure(high, items);
        open.push(low);
        open.push(high);
    }
    while (!open.empty()) {
        done.push_back(open.top());
        open.pop();
    }
    std::sort(done.begin(), done.end(), [](const TBox& x, const TBox& y) {
        return x.weight != y.weight ? x.weight > y.weight : x.order < y.order;
    });

    // Each group, the largest first, takes the nearest palette colour still free.
    std::vector<std::pair<TColorKey, TLab>> free;
    for (const auto& [key, info] : palette) {
        (void)info;
        free.push_back({key, keyToLab(key)});
    }
    for (const TBox& box : done) {
        if (free.empty())
            break;
        const TLab mean{box.mean[0], box.mean[1], box.mean[2]};
        size_t best = 0;
        double bestDistance = ciede2000(mean, free[0].second);
        for (size_t i = 1; i < free.size(); ++i) {
            if (ciede2000LightnessBound(mean.L - free[i].second.L) >= bestDistance)
                continue;
            const double d = ciede2000(mean, free[i].second);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        kept.push_back(free[best].first);
        free.erase(free.begin() + std::ptrdiff_t(best));
    }
    return kept;
}

} // namespace tessaro
