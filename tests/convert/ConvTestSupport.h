#pragma once

#include "convert/Conversion.h"
#include "convert/PaletteMapping.h"
#include "core/ColorTypes.h"
#include "core/Types.h"
#include "support/ColorTestSupport.h"

#include <QImage>
#include <initializer_list>
#include <vector>

namespace tessaro::test {

// A palette of the given colours, in this order, with identifiers "1", "2", ...
inline TColorTable paletteOf(std::initializer_list<TColorKey> keys)
{
    TColorTable p;
    int i = 0;
    for (TColorKey k : keys) {
        TColorInfo c;
        c.colorID = QString::number(i + 1);
        c.orderID = i;
        c.charID = i;
        ++i;
        p.add(k, c);
    }
    return p;
}

// A picture whose pixels, row by row, have the given colour keys.
inline QImage pictureOf(int w, int h, const std::vector<TColorKey>& keys)
{
    QImage pic(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.setPixel(x, y, Color32(keys[size_t(y * w + x)]).value());
    return pic;
}

// A picture of `count` pixels of `key`, then `count2` of `key2`, ... in one row.
inline QImage runsOf(std::initializer_list<std::pair<TColorKey, int>> runs)
{
    std::vector<TColorKey> keys;
    for (const auto& [k, n] : runs)
        keys.insert(keys.end(), size_t(n), k);
    return pictureOf(int(keys.size()), 1, keys);
}

// The step-3 picture as the preview leaves it: set and its colours counted.
inline void setStepThree(TConversion& c, const QImage& picture)
{
    c.ImageResized = picture;
    loadUsedColors(picture, c.colors.usedColorsDictionary);
}

inline TColorKey grey(int v) { return makeColorKey(uint8_t(v), uint8_t(v), uint8_t(v)); }

} // namespace tessaro::test
