#pragma once

namespace tessaro {

// Where the view shows the chart, handed in with every pointer event: the
// column and row at its top-left corner, the on-screen cell size in pixels and
// whether backstitches are shown.
struct TViewGeometry {
    int hScroll = 0;
    int vScroll = 0;
    int cellWidth = 4;
    int cellHeight = 4;
    bool backStitchesVisible = true;
};

} // namespace tessaro
