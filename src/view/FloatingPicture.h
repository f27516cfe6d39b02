#pragma once

#include "edit/Clipboard.h"

#include <QPoint>
#include <QRect>

class QPainter;

namespace tessaro {

// Draws the pasted picture that floats on the selection frame: each cell a
// cell-sized block of its colour, quarters, backstitches (pen 5), Rhodes
// stitches (pen 3) and knots as discs; empty cells stay transparent. `origin`
// is the view pixel of the picture's top-left corner. Only the part inside
// `clip` is drawn, so a large picture at a high zoom costs no more than a
// screenful.
void paintFloatingPicture(QPainter& p, const TClipboard& picture, QPoint origin, int cellWidth, int cellHeight,
                          const QRect& clip);

} // namespace tessaro
