/*
 * Implements the point list's membership index. Points inside the dense area set a bit; all others
 * go into an open-addressing table of packed 64-bit points with linear probing. The ordered vector
 * holds every pushed point, while the index holds each distinct point once. repeats_ counts the
 * extra copies, so pop_back unmarks only when the last copy goes. Bulk removal and clear rebuild
 * the whole index from the vector.
 */
#include "PointList.h"

#include <algorithm>

namespace tessaro {

namespace {

// Marks an unused slot; the single point that packs to this value is tracked by freeKeyPresent_
// instead of the table.
constexpr uint64_t kFree = 0x8000000080000000ull; // the point (INT32_MIN, INT32_MIN)

// x fills the high 32 bits and y the low ones, both as unsigned, so negative coordinates pack
// distinctly: (-1, 0) gives 0xFFFFFFFF00000000.
uint64_t pack(TPoint p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

size_t hashOf(uint64_t h)
{
    // splitmix64 finaliser: neighbouring cells land far apart in the table
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return size_t(h);
}

} // namespace

TPointList::TPointList(std::initializer_list<TPoint> points)
{
    for (TPoint p : points)
        push(p);
}

void TPointList::setDenseArea(int left, int top, int width, int height)
{
    // Ignored once points exist, since their marks already sit in the table and a new bitmap would
    // miss them.
    if (!points_.empty() || width <= 0 || height <= 0)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // One bit per cell, rounded up to whole words: a 10 by 10 area needs 100 bits, so two words.
    bits_.assign((size_t(width) * size_t(height) + 63) / 64, 0);
}

bool TPointList::contains(TPoint p) const
{
    if (inDense(p)) {
        const size_t i = denseIndex(p);
        return (bits_[i / 64] >> (i % 64)) & 1;
    }
    const uint64_t key = pack(p);
    if (key == kFree)
        return freeKeyPresent_;
    if (slots_.empty())
        return false;
    // The table size is a power of two, so masking wraps each probe; a free slot ends the search
    // because deletion shifts entries back instead of leaving markers.
    const size_t mask = slots_.size() - 1;
    for (size_t s = hashOf(key) & mask;; s = (s + 1) & mask) {
        if (slots_[s] == key)
            return true;
        if (slots_[s] == kFree)
            return false;
    }
}

void TPointList::growTable()
{
    std::vector<uint64_t> old = std::move(slots_);
    // Starts at 16 slots and doubles, rehashing every key; there are no deleted markers, so old
    // keys are simply placed fresh.
    slots_.assign(old.empty() ? 16 : old.size() * 2, kFree);
    const size_t mask = slots_.size() - 1;
    for (uint64_t key : old) {
        if (key == kFree)
            continue;
        size_t s = hashOf(key) & mask;
        while (slots_[s] != kFree)
            s = (s + 1) & mask;
        slots_[s] = key;
    }
}

void TPointList::mark(TPoint p)
{
    if (inDense(p)) {
        const size_t i = denseIndex(p);
        bits_[i / 64] |= uint64_t(1) << (i % 64);
        return;
    }
    const uint64_t key = pack(p);
    if (key == kFree) {
        freeKeyPresent_ = true;
        return;
    }
    // keep the load under 0.7 so probe runs stay short
    if ((used_ + 1) * 10 > slots_.size() * 7)
        growTable();
    const size_t mask = slots_.size() - 1;
    size_t s = hashOf(key) & mask;
    while (slots_[s] != kFree)
        s = (s + 1) & mask;
    slots_[s] = key;
    ++used_;
}

void TPointList::unmark(TPoint p)
{
    if (inDense(p)) {
        const size_t i = denseIndex(p);
        bits_[i / 64] &= ~(uint64_t(1) << (i % 64));
        return;
    }
    const uint64_t key = pack(p);
    if (key == kFree) {
        freeKeyPresent_ = false;
        return;
    }
    const size_t mask = slots_.size() - 1;
    size_t hole = hashOf(key) & mask;
    while (slots_[hole] != key)
        hole = (hole + 1) & mask;
    // Backward-shift deletion: pull later entries of the probe run into the hole.
    for (size_t t = (hole + 1) & mask; slots_[t] != kFree; t = (t + 1) & mask) {
        const size_t home = hashOf(slots_[t]) & mask;
        // The entry moves only when the hole lies on its probe path from home to t; moving it
        // otherwise would place it before its home, where lookups would miss it.
        if (((t - home) & mask) >= ((t - hole) & mask)) {
            slots_[hole] = slots_[t];
            hole = t;
        }
    }
    slots_[hole] = kFree;
    --used_;
}

void TPointList::rebuildMarks()
{
    std::fill(bits_.begin(), bits_.end(), 0);
    std::fill(slots_.begin(), slots_.end(), kFree);
    used_ = 0;
    freeKeyPresent_ = false;
    repeats_.clear();
    // Replays the vector: first occurrences are marked and later ones counted as repeats, the same
    // state push would have built.
    for (TPoint p : points_) {
        if (contains(p))
            ++repeats_[pack(p)];
        else
            mark(p);
    }
}

bool TPointList::add(TPoint p)
{
    if (contains(p))
        return false;
    points_.push_back(p);
    mark(p);
    return true;
}

void TPointList::push(TPoint p)
{
    if (contains(p))
        ++repeats_[pack(p)];
    else
        mark(p);
    points_.push_back(p);
}

void TPointList::pop_back()
{
    const TPoint p = points_.back();
    points_.pop_back();
    const auto it = repeats_.find(pack(p));
    // Only the last copy unmarks the point; earlier pops just lower its repeat count.
    if (it == repeats_.end())
        unmark(p);
    else if (--it->second == 0)
        repeats_.erase(it);
}

void TPointList::clear()
{
    points_.clear();
    rebuildMarks();
}

} // namespace tessaro
