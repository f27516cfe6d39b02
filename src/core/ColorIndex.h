#pragma once

#include "ColorTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro {

// Cell value -> small integer, for loops over every cell of a chart: open
// addressing over a power-of-two table kept at most a quarter full, so most
// lookups hit at once (dithered charts break up runs of one colour).
class TColorIndex {
    static constexpr int32_t kFree = INT32_MIN;
    struct Slot {
        uint32_t key;
        int32_t value;
    };

public:
    explicit TColorIndex(size_t entries)
    {
        size_t size = 16;
        int bits = 4;
        while (size < 4 * (entries + 1)) {
            size *= 2;
            ++bits;
        }
        slots_.assign(size, Slot{0, kFree});
        lookup_ = {slots_.data(), uint32_t(size - 1), 64 - bits};
    }

    // Adds or replaces; `value` must not be INT32_MIN.
    void put(TCellValue cell, int32_t value)
    {
        const uint32_t key = cell.raw();
        uint32_t i = lookup_.slot(key);
        while (slots_[i].value != kFree && slots_[i].key != key)
            i = (i + 1) & lookup_.mask;
        slots_[i] = Slot{key, value};
    }

    // Copied into a cell loop, so that the compiler keeps it in registers.
    struct Lookup {
        const Slot* entries;
        uint32_t mask;
        int shift;

        uint32_t slot(uint32_t v) const { return uint32_t((uint64_t(v) * 0x9E3779B97F4A7C15ull) >> shift); }
        // The value of `v`, or `missing` when it was never put.
        int32_t find(TCellValue cell, int32_t missing) const
        {
            const uint32_t v = cell.raw();
            for (uint32_t i = slot(v);; i = (i + 1) & mask) {
                const Slot& s = entries[i];
                if (s.value == kFree)
                    return missing;
                if (s.key == v)
                    return s.value;
            }
        }
    };
    Lookup lookup() const { return lookup_; }

private:
    std::vector<Slot> slots_;
    Lookup lookup_{};
};

} // namespace tessaro
