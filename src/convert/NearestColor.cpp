#include "NearestColor.h"

#include "core/ColorMath.h"

#include <limits>

namespace tessaro {

TNearestColorSearch::TNearestColorSearch(const TColorTable& palette)
{
    keys_.reserve(palette.size());
    for (const auto& [key, info] : palette) {
        (void)info;
        const TRGBBytes p = Color32ToRGB(key);
        keys_.push_back(key);
        c16_.push_back(p.b16);
        c8_.push_back(p.b8);
        c0_.push_back(p.b0);
    }
}

TNearestColorSearch::TAnswer TNearestColorSearch::find(TColorKey color) const
{
    const TRGBBytes c = Color32ToRGB(color);
    const int32_t p = c.b16, q = c.b8, s = c.b0;
    // 512 * FindDelta^2 = (1024 + p1 + p2) dP^2 + 2048 dQ^2 + (1534 - p1 - p2) dS^2, at most 3.4e8.
    int32_t best = std::numeric_limits<int32_t>::max();
    size_t bestIndex = keys_.size();
    for (size_t i = 0; i < keys_.size(); ++i) {
        const int32_t sum = p + c16_[i], dP = c16_[i] - p, dQ = c8_[i] - q, dS = c0_[i] - s;
        const int32_t d = (1024 + sum) * dP * dP + 2048 * dQ * dQ + (1534 - sum) * dS * dS;
        if (d < best) {
            best = d;
            bestIndex = i;
            if (d == 0)
                break;
        }
    }
    TAnswer a;
    if (bestIndex == keys_.size())
        return a;
    a.key = keys_[bestIndex];
    a.exact = best == 0;
    if (!a.exact) {
        const TRGBBytes k = Color32ToRGB(a.key);
        a.distance = FindDelta(c.b16, c.b8, c.b0, k.b16, k.b8, k.b0);
    }
    return a;
}

} // namespace tessaro
