#pragma once

#include "edit/tools/Tool.h"

namespace tessaro {

// The tools that place stitches on the half-cell lattice.

// Backstitches node to node: the first click starts, each further one places a
// stitch (and goes on from its end when chains continue); the same node twice,
// or Esc, ends the chain.
class TBackStitchTool : public TTool {
public:
    using TTool::TTool;

    bool started() const { return fStarted; }

    void enter() override { fStarted = false; }
    void press(const TPointerEvent& e) override;
    bool key(Qt::Key key) override;
    void cancel() override { fStarted = false; }
    void preview(const TPointerEvent& e) override;

private:
    bool fStarted = false;
    TBackStitch fStitch; // FromPoint is where the next stitch starts
};

// A French knot on the clicked node.
class TFrenchKnotTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
};

// The chosen Rhodes shape, centred on the clicked node; the preview shows it
// under the pointer.
class TRhodesTool : public TTool {
public:
    using TTool::TTool;
    void press(const TPointerEvent& e) override;
    void preview(const TPointerEvent& e) override;
    int previewLineWidth() const override { return 3; }

private:
    std::vector<TBackStitch> placedSegments(TPoint node) const;
};

} // namespace tessaro
