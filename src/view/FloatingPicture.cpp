/*
 * Paints a clipboard picture at a view origin, limited to a clip rectangle: cells first as one
 * stretched image, then quarter cells, backstitches, Rhodes stitch segments and French knots, each
 * layer over the one before. Only the cells that meet the clip are visited, and the painter's
 * state is saved and restored around all the drawing.
 */
#include "FloatingPicture.h"

#include "core/ColorMath.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace tessaro {

void paintFloatingPicture(QPainter& p, const TClipboard& c, QPoint origin, int cw, int ch, const QRect& clip)
{
    // A zero or negative cell size would divide by zero in the range below, so nothing is drawn.
    if (c.isEmpty() || cw <= 0 || ch <= 0)
        return;
    // The cells that meet the clip rectangle.
    const int x0 = std::max(0, (clip.left() - origin.x()) / cw - 1);
    const int y0 = std::max(0, (clip.top() - origin.y()) / ch - 1);
    // The end bounds are exclusive: with clip right 164, origin x 100 and cw 10, (165 - 100) / 10
    // + 1 = 7, one past cell 6, which covers pixels 160 to 169.
    const int x1 = std::min(c.width(), (clip.right() + 1 - origin.x()) / cw + 1);
    const int y1 = std::min(c.height(), (clip.bottom() + 1 - origin.y()) / ch + 1);
    if (x0 >= x1 || y0 >= y1)
        return;

    p.save();
    p.setClipRect(clip);
    // One image pixel per cell, stretched without smoothing: every cell becomes
    // a block of its value.
    QImage cells(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(cells.scanLine(y - y0));
        const TCellValue* in = c.cells.row(y);
        for (int x = x0; x < x1; ++x)
            out[x - x0] = in[x].isEmpty(c.empty) ? 0u : Color32(in[x].key()).value();
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(origin.x() + x0 * cw, origin.y() + y0 * ch, (x1 - x0) * cw, (y1 - y0) * ch), cells);

    // Quarters lie on a grid twice as fine, so the cell range doubles. Each quarter's edges come
    // from integer division of its half-cell nodes, so neighbouring quarters meet without a gap or
    // an overlap.
    for (int qy = 2 * y0; qy < 2 * y1; ++qy)
        for (int qx = 2 * x0; qx < 2 * x1; ++qx) {
            const TCellValue v = c.quarters.pixel(qx, qy);
            if (v.isEmpty(c.empty))
                continue;
            const QRect r(QPoint(origin.x() + qx * cw / 2, origin.y() + qy * ch / 2),
                          QPoint(origin.x() + (qx + 1) * cw / 2 - 1, origin.y() + (qy + 1) * ch / 2 - 1));
            p.fillRect(r, qColorOf(v.key()));
        }

    // Stitch and knot coordinates count half cells, so node n lies n * cw / 2 pixels from the
    // origin.
    auto node = [&](TPoint n) { return QPoint(origin.x() + n.x * cw / 2, origin.y() + n.y * ch / 2); };
    auto segment = [&](const TBackStitch& s, TColorKey color, int width) {
        p.setPen(QPen(qColorOf(color), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(node(s.FromPoint), node(s.ToPoint));
    };
    for (const TBackStitch& s : c.backStitches)
        segment(s, s.Color, 5);
    for (const TRhode& r : c.rhodes)
        for (const TBackStitch& s : r.stitches)
            segment(s, r.color, 3);
    // A knot disc is about a cell wide, inset two pixels at its top left and one at its bottom
    // right.
    const int radius = cw / 2;
    for (const TFrenchKnot& k : c.knots) {
        const QPoint centre = node(k.Center);
        const QColor colour = qColorOf(k.Color);
        p.setPen(colour);
        p.setBrush(colour);
        p.drawEllipse(QRect(QPoint(centre.x() - radius + 2, centre.y() - radius + 2),
                            QPoint(centre.x() + radius - 1, centre.y() + radius - 1)));
    }
    // Undoes the clip, pen, brush and render hint set above, so the caller's painter is unchanged.
    p.restore();
}

} // namespace tessaro
