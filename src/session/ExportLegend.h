#pragma once

namespace tessaro {

class TWorkspace;

// "Export Legend...": asks for a file (in the folder of the recent charts) and
// writes the chart's shopping list there as CSV. False when cancelled.
bool ToCsv(TWorkspace& ws);

} // namespace tessaro
