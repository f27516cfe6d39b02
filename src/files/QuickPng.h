#pragma once

#include <QByteArray>
#include <QImage>

namespace tessaro {

// A 32-bit picture (RGB32 or ARGB32) as a PNG file, made for speed: each row
// filtered by its left neighbour and compressed at zlib's fastest level in runs,
// about twice as fast as Qt's writer at its fastest, for files a few percent
// larger. Any reader gives back the same pixels. Empty for another format or
// when it fails.
QByteArray encodePngQuickly(const QImage& picture);

} // namespace tessaro
