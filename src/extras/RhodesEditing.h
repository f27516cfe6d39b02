#pragma once

#include "core/Types.h"

#include <QPoint>

namespace tessaro {

// The Rhodes editor draws a shape on a grid of cells, `zoom` pixels a cell; the
// stitches run between nodes of the half-cell lattice.

// The node under pixel p: p / zoom * 2 rounded to the nearest, halves to even.
int rhodesNode(int pixel, int zoom);
// Where node n is drawn: n * zoom / 2, truncated.
int rhodesPixel(int node, int zoom);

// Drawing and erasing a shape's stitches with the pointer: a press starts a
// stitch at the node under it and the next press ends it there (a stitch whose
// ends meet is kept too); erasing removes the latest stitch under the pointer.
class TRhodeDrawing {
public:
    // A stitch has been started and waits for its end.
    bool pending() const { return !first_; }
    // The rubber line from the pending start to the pointer.
    const TBackStitch& rubber() const { return temp_; }

    void move(QPoint pixel, int zoom);
    // A press with the draw tool; true when it completed a stitch.
    bool draw(TRhode& shape, QPoint pixel, int zoom);
    // A press with the eraser: the latest stitch within 2 pixels goes; true when
    // one went. A pending start is dropped either way.
    bool erase(TRhode& shape, QPoint pixel, int zoom);

private:
    bool first_ = true;
    TBackStitch temp_;
};

} // namespace tessaro
