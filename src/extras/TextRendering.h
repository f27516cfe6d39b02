#pragma once

#include "core/ColorTypes.h"
#include "core/Pattern.h"

#include <QFont>
#include <QImage>
#include <QString>

namespace tessaro {

// The font of the text tool: a family, a size in points as the size list gives
// it, and the style. Pixels are counted as on a 96-dpi screen, one pixel a cell.
struct TTextFont {
    QString family;
    int points = 10;
    bool bold = true;
    bool italic = false;
    QFont font() const; // without smoothing: every pixel is the text or not
};

// The text drawn at one pixel per cell without smoothing, in `color` on white:
// only the two colours occur. Empty text gives a null picture.
QImage renderText(const QString& text, const TTextFont& font, TColorKey color);

// The same as cells: the text's pixels in `color`, every other cell empty (so
// that pasting it leaves the chart around the letters as it is).
TLayer textCells(const QString& text, const TTextFont& font, TColorKey color, TColor32 empty);

} // namespace tessaro
