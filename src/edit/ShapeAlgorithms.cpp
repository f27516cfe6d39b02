#include "ShapeAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaro {

namespace {

void drawPen(TPointList& list, TPoint p, int penSize, bool cutCorners)
{
    const int n = (penSize - 1) / 2;
    const int last = penSize - n - 1;
    for (int dy = -n; dy <= last; ++dy)
        for (int dx = -n; dx <= last; ++dx) {
            if (cutCorners && penSize > 2 && (dx == -n || dx == last) && (dy == -n || dy == last))
                continue;
            list.add({p.x + dx, p.y + dy});
        }
}

bool insideSize(TPoint p, int width, int height) { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }

// Exact floor of the square root; the double estimate can be one off for large values.
int64_t floorSqrt(int64_t v)
{
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// Work lists of the region walks also hold the neighbours just outside the chart.
TPointList regionWorkList(const TCellView& view, TPoint start)
{
    TPointList work;
    work.setDenseArea(-1, -1, view.width() + 2, view.height() + 2);
    work.add(start);
    return work;
}

} // namespace

void drawPoint(TPointList& list, TPoint p, int penSize) { drawPen(list, p, penSize, true); }

void drawSquarePoint(TPointList& list, TPoint p, int penSize) { drawPen(list, p, penSize, false); }

TPointList DrawLine(TPoint from, TPoint to, int penSize)
{
    TPointList list;
    drawPoint(list, from, penSize);
    if (to == from)
        return list;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // The running coordinate is accumulated in floating point step by step, as
    // the tool always has; recomputing it per step could round differently.
    if (std::abs(dy) < std::abs(dx)) {
        const int s = dx > 0 ? 1 : -1;
        const double slope = double(dy) / double(dx) * s;
        double h = from.y + 0.5;
        for (int x = from.x; x != to.x;) {
            x += s;
            h += slope;
            drawPoint(list, {x, int(std::floor(h))}, penSize);
        }
    } else {
        const int s = dy > 0 ? 1 : -1;
        const double slope = double(dx) / double(dy) * s;
        double h = from.x + 0.5;
        for (int y = from.y; y != to.y;) {
            y += s;
            h += slope;
            drawPoint(list, {int(std::floor(h)), y}, penSize);
        }
    }
    return list;
}

TPointList DrawRectangle(TPoint from, TPoint to, int penSize, TFillMode fillMode)
{
    const int left = std::min(from.x, to.x), right = std::max(from.x, to.x);
    const int top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    TPointList list;
    for (int y = top; y <= bottom; ++y) {
        if (fillMode == fillNone && y != top && y != bottom) {
            // inner rows of an outline use only their two ends
            drawSquarePoint(list, {left, y}, penSize);
            if (right != left)
                drawSquarePoint(list, {right, y}, penSize);
            continue;
        }
        for (int x = left; x <= right; ++x)
            drawSquarePoint(list, {x, y}, penSize);
    }
    return list;
}

TPointList DrawCircle(TPoint from, TPoint to, int penSize, TFillMode fillMode, const TCellView& view)
{
    const TPoint c = from;
    const int64_t ex = int64_t(from.x) - to.x, ey = int64_t(from.y) - to.y;
    const int r = int(floorSqrt(ex * ex + ey * ey));

    TPointList list;
    list.setDenseArea(0, 0, view.width(), view.height());
    auto plot = [&](int x, int y) { drawPoint(list, {x, y}, penSize); };
    // Midpoint walk over one octant, mirrored eight ways. The first round only
    // has the four axis points.
    int x = 0, y = r, d = 1 - r;
    plot(c.x, c.y + r);
    plot(c.x, c.y - r);
    plot(c.x + r, c.y);
    plot(c.x - r, c.y);
    while (x < y) {
        if (d >= 0) {
            d += 2 * (x - y) + 5;
            --y;
        } else {
            d += 2 * x + 3;
        }
        ++x;
        plot(c.x + x, c.y + y);
        plot(c.x - x, c.y + y);
        plot(c.x + x, c.y - y);
        plot(c.x - x, c.y - y);
        plot(c.x + y, c.y + x);
        plot(c.x - y, c.y + x);
        plot(c.x + y, c.y - x);
        plot(c.x - y, c.y - x);
    }

    list.remove_if([&](TPoint p) { return !view.inside(p); });
    if (fillMode == fillFull && !list.contains(c))
        fillarea(list, c, view.width(), view.height());
    return list;
}

void fillarea(TPointList& list, TPoint start, int width, int height)
{
    if (!insideSize(start, width, height))
        return;
    // Neighbours outside or already listed would be skipped when popped, so they
    // are not pushed at all; the order of the added cells is the same.
    std::vector<TPoint> stack{start};
    auto push = [&](TPoint q) {
        if (insideSize(q, width, height) && !list.contains(q))
            stack.push_back(q);
    };
    while (!stack.empty()) {
        const TPoint p = stack.back();
        stack.pop_back();
        if (!list.add(p))
            continue;
        push({p.x - 1, p.y});
        push({p.x + 1, p.y});
        push({p.x, p.y - 1});
        push({p.x, p.y + 1}); // processed next
    }
}

std::vector<TPoint> floodFillCells(const TCellView& view, TPoint start, TColorKey drawColor)
{
    std::vector<TPoint> result;
    if (!view.inside(start))
        return result;
    const TCellValue region = view.colorAt(start);
    if (region == drawColor)
        return result;

    // The tool recolours each cell it takes, so "taken" stands in for "no longer
    // the region colour". Cells that would be skipped when popped are not pushed.
    const int w = view.width(), h = view.height();
    std::vector<uint8_t> taken(size_t(w) * size_t(h), 0);
    auto index = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    std::vector<TPoint> stack{start};
    auto push = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h && !taken[index(x, y)] && view.colorAt({x, y}) == region)
            stack.push_back({x, y});
    };
    while (!stack.empty()) {
        const TPoint p = stack.back();
        stack.pop_back();
        uint8_t& t = taken[index(p.x, p.y)];
        if (t)
            continue;
        t = 1;
        result.push_back(p);
        push(p.x - 1, p.y);
        push(p.x + 1, p.y);
        push(p.x, p.y - 1);
        push(p.x, p.y + 1);
    }
    return result;
}

std::vector<TPoint> replaceColorCells(const TCellView& view, TCellValue oldColor)
{
    std::vector<TPoint> result;
    for (int y = 0; y < view.height(); ++y) {
        const TCellValue* row = view.cells.row(y);
        for (int x = 0; x < view.width(); ++x)
            if (row[x] == oldColor)
                result.push_back({x, y});
    }
    return result;
}

TPointList outlineRegion(const TCellView& view, TPoint start)
{
    TPointList region;
    if (!view.inside(start))
        return region;
    const TCellValue color = view.colorAt(start);
    region.setDenseArea(0, 0, view.width(), view.height());
    TPointList work = regionWorkList(view, start);
    for (size_t i = 0; i < work.size(); ++i) {
        const TPoint p = work[i];
        if (!view.inside(p) || view.colorAt(p) != color)
            continue;
        region.push(p); // work-list entries are distinct
        work.add({p.x - 1, p.y});
        work.add({p.x + 1, p.y});
        work.add({p.x, p.y - 1});
        work.add({p.x, p.y + 1});
    }
    return region;
}

namespace {

uint64_t nodeKey(TPoint p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

// Reorders so that each stitch is followed by the first later one starting
// where it ends. Moving the found stitch up keeps the rest in their order, so
// the unplaced stitches always stay in list order: each step takes the first
// unplaced stitch starting at the current end, or else the first unplaced one.
std::vector<TBackStitch> chainStitches(const std::vector<TBackStitch>& in)
{
    const size_t n = in.size();
    if (n < 2)
        return in;
    // Positions grouped by start node, in list order within a group.
    std::vector<uint32_t> byStart(n);
    for (size_t i = 0; i < n; ++i)
        byStart[i] = uint32_t(i);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](uint32_t a, uint32_t b) { return nodeKey(in[a].FromPoint) < nodeKey(in[b].FromPoint); });
    std::vector<uint64_t> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = nodeKey(in[byStart[i]].FromPoint);
    std::vector<uint32_t> cursor(n); // per group, indexed by the group's first slot
    for (size_t i = 0; i < n; ++i)
        cursor[i] = uint32_t(i);
    std::vector<uint8_t> placed(n, 0);

    std::vector<TBackStitch> out;
    out.reserve(n);
    out.push_back(in[0]);
    placed[0] = 1;
    size_t firstUnplaced = 1;
    while (out.size() < n) {
        const uint64_t end = nodeKey(out.back().ToPoint);
        size_t next = n;
        const auto g = std::lower_bound(keys.begin(), keys.end(), end);
        if (g != keys.end() && *g == end) {
            const size_t group = size_t(g - keys.begin());
            uint32_t& c = cursor[group];
            while (c < n && keys[c] == end && placed[byStart[c]])
                ++c;
            if (c < n && keys[c] == end)
                next = byStart[c];
        }
        if (next == n) {
            while (placed[firstUnplaced])
                ++firstUnplaced;
            next = firstUnplaced;
        }
        placed[next] = 1;
        out.push_back(in[next]);
    }
    return out;
}

// Joins each stitch with its successor when it continues it in a straight line,
// from the back of the list to the front; the last stitch is never joined with
// the first.
void mergeStraightRuns(std::vector<TBackStitch>& list)
{
    const size_t n = list.size();
    if (n < 2)
        return;
    // Stitch i + 1 is never gone when stitch i is looked at: only i + 1 is
    // removed at step i.
    std::vector<uint8_t> gone(n, 0);
    for (size_t i = n - 1; i-- > 0;) {
        TBackStitch& a = list[i];
        const TBackStitch& b = list[i + 1];
        if (b.FromPoint == a.ToPoint && (a.FromPoint.x == b.ToPoint.x || a.FromPoint.y == b.ToPoint.y)) {
            a.ToPoint = b.ToPoint;
            gone[i + 1] = 1;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (!gone[i])
            list[kept++] = list[i];
    list.resize(kept);
}

} // namespace

std::vector<TBackStitch> outlineBackStitches(const TPointList& region, const TCellView& view, TColorKey color)
{
    auto inRegion = [&](TPoint q) { return view.inside(q) && region.contains(q); };
    std::vector<TBackStitch> sides;
    for (const TPoint& p : region) {
        const int x2 = 2 * p.x, y2 = 2 * p.y;
        // Anticlockwise on screen around the region.
        if (!inRegion({p.x - 1, p.y}))
            sides.push_back({{x2, y2}, {x2, y2 + 2}, color, 0});
        if (!inRegion({p.x + 1, p.y}))
            sides.push_back({{x2 + 2, y2 + 2}, {x2 + 2, y2}, color, 0});
        if (!inRegion({p.x, p.y - 1}))
            sides.push_back({{x2 + 2, y2}, {x2, y2}, color, 0});
        if (!inRegion({p.x, p.y + 1}))
            sides.push_back({{x2, y2 + 2}, {x2 + 2, y2 + 2}, color, 0});
    }
    std::vector<TBackStitch> chained = chainStitches(sides);
    mergeStraightRuns(chained);
    return chained;
}

TPointList getOutlinePixels(const TCellView& view, TPoint start, bool directOnly)
{
    TPointList result;
    if (!view.inside(start))
        return result;
    const TCellValue color = view.colorAt(start);
    auto belongs = [&](int x, int y) { return view.inside({x, y}) && view.colorAt({x, y}) == color; };

    TPointList region;
    region.setDenseArea(0, 0, view.width(), view.height());
    TPointList work = regionWorkList(view, start);
    for (size_t i = 0; i < work.size(); ++i) {
        const TPoint p = work[i];
        if (!belongs(p.x, p.y))
            continue;
        region.push(p); // work-list entries are distinct
        work.add({p.x - 1, p.y});
        work.add({p.x + 1, p.y});
        work.add({p.x, p.y - 1});
        work.add({p.x, p.y + 1});
        work.add({p.x - 1, p.y - 1});
        work.add({p.x + 1, p.y - 1});
        work.add({p.x - 1, p.y + 1});
        work.add({p.x + 1, p.y + 1});
    }

    for (const TPoint& p : region) {
        const int x = p.x, y = p.y;
        bool border = !belongs(x - 1, y) || !belongs(x + 1, y) || !belongs(x, y - 1) || !belongs(x, y + 1);
        if (!border && !directOnly)
            border
                = !belongs(x - 1, y - 1) || !belongs(x + 1, y - 1) || !belongs(x - 1, y + 1) || !belongs(x + 1, y + 1);
        if (border)
            result.add(p);
    }
    return result;
}

std::vector<TPoint> outlineBorderCells(const TCellView& view, TPoint start, TOutlineMode mode)
{
    std::vector<TPoint> result;
    const TPointList border = getOutlinePixels(view, start, false);
    if (border.empty())
        return result;
    const TCellValue color = view.colorAt(start);
    const int w = view.width(), h = view.height();
    auto take = [&](bool ok, int x, int y) {
        if (ok && view.colorAt({x, y}) != color)
            result.push_back({x, y});
    };
    for (const TPoint& p : border) {
        const int x = p.x, y = p.y;
        take(x > 0, x - 1, y);
        take(x < w - 1, x + 1, y);
        take(y > 0, x, y - 1);
        take(y < h - 1, x, y + 1);
        if (mode == omEdges) {
            take(x > 0 && y > 0, x - 1, y - 1);
            take(x < w - 1 && y > 0, x + 1, y - 1);
            take(x > 0 && y < h - 1, x - 1, y + 1);
            take(x < w - 1 && y < h - 1, x + 1, y + 1);
        }
    }
    return result;
}

} // namespace tessaro
