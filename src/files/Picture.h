#pragma once

#include <QImage>
#include <QString>

namespace tessaro {

// The largest picture the wizard accepts, in pixels (width x height).
constexpr qint64 kMaxPicturePixels = 50'000'000;

// The message for a picture above the pixel limit or one that does not fit into memory.
QString pictureTooBigMessage();

// True when a picture of this size is refused (more than kMaxPicturePixels).
bool pictureTooLarge(const QSize& size);

// Reads a picture for conversion (any format Qt's readers know: BMP, PNG, JPEG
// and more). Transparent pixels are laid over white, the chart's empty colour, so
// the result is opaque 32-bit RGB. The size is checked from the file's header
// before any pixel is decoded. Throws ETessaroError with a translated message
// when the file cannot be read, has no pixels or is too large.
//
// With `scaleDenominator` above 1 a reader that can decode at a reduced scale
// (JPEG: 1/2, 1/4, 1/8) does so; the returned picture is then that much smaller.
QImage loadPicture(const QString& fileName, int scaleDenominator = 1);

// The size of the picture in a file, from its header; invalid when unknown.
QSize pictureFileSize(const QString& fileName);

} // namespace tessaro
