#pragma once

#include <cmath>
#include <cstdint>

namespace tessaro {

// Rounds to the nearest integer, halves to the even neighbour. Every "round"
// in the program goes through this one helper.
inline int64_t roundHalfEven(double v)
{
    return static_cast<int64_t>(std::nearbyint(v)); // default FP mode is round-to-nearest-even
}

inline int32_t roundHalfEven32(double v) { return static_cast<int32_t>(roundHalfEven(v)); }

// Integer part of a floating-point value (truncation toward zero).
inline int64_t truncToInt(double v) { return static_cast<int64_t>(std::trunc(v)); }

} // namespace tessaro
