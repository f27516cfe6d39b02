#pragma once

#include "print/PrintRun.h"

#include <memory>

namespace tessaro {

class TStitch;
class TPattern;

// The drawing of a chart's pages for a print run: title page, pattern pages with
// their key parts, separate legend, stitch list, labels, contents and information
// page. `preview` must be laid out (calc()) for the run; the state and the chart
// must stay unchanged while the run draws.
std::unique_ptr<TPageDrawing> makeChartPageDrawing(TPreview& preview, const TStitch& stitch, const TPattern& pattern);

// Fills the inputs of `preview` that come from the chart: its size, the number of
// key entries, whether it has backstitches or Rhodes stitches, the stitch list's
// items, and the application mode.
void setChartInputs(TPreview& preview, const TStitch& stitch, const TPattern& pattern, TApplicationMode mode);

} // namespace tessaro
