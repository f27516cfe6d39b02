#pragma once

#include "core/Types.h"

#include <QImage>

namespace tessaro {

// Pixels per half cell of a Rhodes shape's picture, across and down: the
// shape's largest coordinates (at least 1) spread over 35 pixels.
struct TRhodesIconScale {
    int sx = 0;
    int sy = 0;
    bool operator==(const TRhodesIconScale&) const = default;
};
TRhodesIconScale rhodesIconScale(const TRhode& shape);

// The 36 x 36 picture of a library shape for the shape list of the Rhodes
// tool: a grey grid of cells and the shape's stitches in the interface's
// orange, on a transparent ground.
QImage rhodesIcon(const TRhode& shape);

} // namespace tessaro
