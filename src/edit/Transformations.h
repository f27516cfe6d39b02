#pragma once

namespace tessaro {

class TEditContext;

enum TInsertType { itColumn = 0, itRow = 1 };

// Inserts `amount` empty columns or rows before `position` (a column or row of
// the chart, or its width/height to add at the edge), moving every cell,
// quarter and stitch behind it; one undoable step. Backstitches, knots and
// Rhodes stitches go with the cells they lie on: a point on the insertion line
// moves when its whole stitch lies on or behind the line, so only a stitch
// crossing the line is stretched. A position beside the chart or an amount
// below 1 does nothing.
void actionInsert(TEditContext& ctx, int position, TInsertType type, int amount);

// Changes the chart's size to width x height cells (cut at the right and bottom,
// or grown there); one undoable step. Stitches with a point beyond the new edge
// are removed, and undo puts them back at their list positions. The same size
// does nothing; a size below 1 x 1 throws ETessaroError.
void actionChangeDimensions(TEditContext& ctx, int width, int height);

} // namespace tessaro
