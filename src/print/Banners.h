#pragma once

#include "core/PrintSettings.h"

#include <QImage>

namespace tessaro {

// The program's own decorative pictures, used wherever no picture file is set:
// the logo (a small mosaic of bevelled tiles, square) and the header and footer
// bands of the design page and of the other pages (wide strips of tiles, about
// A4 width at 300 dpi). Drawn by code, so they need no file and no font.
QImage builtInBannerImage(TImageType kind, bool designPage);

// The picture of a kind as the settings choose it: the file named for it when the
// name is set and the file exists, else the built-in picture of the kind. Throws
// ETessaroError (with a translated message) when the file exists but cannot be
// read or is too large.
QImage bannerImage(const TPrintSettings& settings, TImageType kind, bool designPage);

// The same into `picture`; nothing happens when `picture` is null.
void AssignBannerImage(const TPrintSettings& settings, QImage* picture, TImageType kind, bool designPage);

} // namespace tessaro
