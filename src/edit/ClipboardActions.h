#pragma once

#include "Actions.h"
#include "Clipboard.h"

#include <vector>

namespace tessaro {

// Stitches taken out of the chart's lists, each with the list position it had,
// in removal order (highest position first). Put back in reverse order, every
// stitch returns to exactly its old place.
struct TRemovedStitches {
    std::vector<std::pair<int, TBackStitch>> back;
    std::vector<std::pair<int, TRhode>> rhodes;
    std::vector<std::pair<int, TFrenchKnot>> knots;

    bool empty() const { return back.empty() && rhodes.empty() && knots.empty(); }
    void remove(TEditor& ed) const;
    void restore(TEditor& ed) const;
};

// One cut: empties the cells and quarters of the picture's area (top-left cell
// `topLeft`; `cells` and `quarters` are what they held) and removes the given
// stitches (absolute points).
class TCutAction : public TUndoAction {
public:
    TCutAction(TEditContext& ctx, TPoint topLeft, TColor32 backGroundColor, const TLayer& cells, const TLayer& quarters,
               const TRemovedStitches& removed);
    void Undo() override;
    void Execute() override;

private:
    void apply();
    TPoint fTopLeft;
    TColor32 fBackGroundColor;
    TLayer fBitmap, fQBitmap;
    TRemovedStitches fRemoved;
};

// One merge of the clipboard with its top-left cell at `topLeft`: records what
// lies under it, then stamps cells, quarters and the stitches that fit wholly
// into the chart. Colours the chart's table lacks are added to it first (and
// taken out again by Undo).
class TFixAction : public TUndoAction {
public:
    TFixAction(TEditContext& ctx, TPoint topLeft, const TClipboard& clip);
    void Undo() override;
    void Execute() override;

private:
    void apply();
    void revert();

    TPoint fTopLeft;
    TColor32 fEmpty; // the clipboard's marker of empty cells
    TLayer fOldBitmap, fNewBitmap, fOldQBitmap, fNewQBitmap;
    std::vector<TBackStitch> fBackStitches; // absolute, Index = list position when added
    std::vector<TRhode> fRhodes;
    std::vector<TFrenchKnot> fFrenchKnots;
    TColorTable fAddedColors; // entries the merge put into the chart's table
};

} // namespace tessaro
