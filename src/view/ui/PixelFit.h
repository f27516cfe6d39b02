#pragma once

#include <QImage>

class QSvgRenderer;

namespace tessaro {

// The SVG picture drawn for `size` device pixels, its view box filling the
// square centred in the image, with the art fitted to the pixel grid as small
// icons need: outlines a whole number of pixels wide (at least one), straight
// edges on pixel centres under an odd outline and on pixel boundaries
// otherwise, a rounded shape's bounds fitted the same way. Art in a turned
// frame is drawn as it is.
QImage renderFittedToPixels(QSvgRenderer& svg, QSize size);

} // namespace tessaro
