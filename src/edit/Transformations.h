#pragma once

namespace tessaro {

class TWorkspace;

enum TInsertType { itColumn = 0, itRow = 1 };

// Inserts `amount` empty columns or rows before `position` (a column or row of
// the chart), moving every cell, quarter and stitch behind it; one undoable step.
void actionInsert(TWorkspace& ws, int position, TInsertType type, int amount);

// Changes the chart's size to width x height cells (cut at the right and bottom,
// or grown there); one undoable step.
void actionChangeDimensions(TWorkspace& ws, int width, int height);

} // namespace tessaro
