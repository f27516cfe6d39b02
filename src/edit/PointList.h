#pragma once

#include "core/Types.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace tessaro {

// Cells in insertion order with a constant-time membership test, so that lists
// meant to hold each cell once stay linear to build even for whole charts.
// Membership is a bit per cell inside an optional dense area (the chart, for
// the region walks) and an open-addressing table of points elsewhere.
class TPointList {
public:
    using const_iterator = std::vector<TPoint>::const_iterator;

    TPointList() = default;
    TPointList(std::initializer_list<TPoint> points);

    // Keeps membership of the given rectangle in a bitmap; only on an empty list.
    void setDenseArea(int left, int top, int width, int height);

    // Appends p unless it is already in the list; true when appended.
    bool add(TPoint p);
    // Appends p even when it is already there.
    void push(TPoint p);
    bool contains(TPoint p) const;

    // Removes the last point.
    void pop_back();
    // Removes every point for which `pred` holds; the others keep their order.
    template <typename Pred>
    size_t remove_if(Pred pred);
    void clear();
    void reserve(size_t n) { points_.reserve(n); }

    size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const TPoint& operator[](size_t i) const { return points_[i]; }
    const TPoint& back() const { return points_.back(); }
    const_iterator begin() const { return points_.begin(); }
    const_iterator end() const { return points_.end(); }
    const std::vector<TPoint>& points() const { return points_; }

    bool operator==(const TPointList& o) const { return points_ == o.points_; }
    bool operator==(const std::vector<TPoint>& o) const { return points_ == o; }

private:
    void mark(TPoint p);   // p must be absent
    void unmark(TPoint p); // p must be present
    void rebuildMarks();
    bool inDense(TPoint p) const
    {
        return p.x >= left_ && p.y >= top_ && int64_t(p.x) - left_ < width_ && int64_t(p.y) - top_ < height_;
    }
    size_t denseIndex(TPoint p) const { return size_t(p.y - top_) * size_t(width_) + size_t(p.x - left_); }
    void growTable();

    std::vector<TPoint> points_;
    // dense area
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::vector<uint64_t> bits_;
    // points outside it; slots hold packed points, kFree when unused
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
    bool freeKeyPresent_ = false; // the one point whose packing equals kFree
    // extra copies added by push, so pop_back knows whether a copy remains
    std::unordered_map<uint64_t, uint32_t> repeats_;
};

template <typename Pred>
size_t TPointList::remove_if(Pred pred)
{
    size_t kept = 0;
    for (size_t i = 0; i < points_.size(); ++i)
        if (!pred(points_[i]))
            points_[kept++] = points_[i];
    const size_t removed = points_.size() - kept;
    if (removed) {
        points_.resize(kept);
        rebuildMarks();
    }
    return removed;
}

} // namespace tessaro
