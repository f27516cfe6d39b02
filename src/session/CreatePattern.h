#pragma once

#include <QString>

namespace tessaro {

class TWorkspace;
class TConversion;

// "Finish": the conversion's result becomes the workspace's chart. The program
// starts up afresh (settings written first), then a chart of the result's size
// is made with the chosen palette and symbol set, the cells are copied in, usage
// and symbols are counted, and the adjusted picture becomes the ghost picture.
// The chart is unsaved and named after the picture with the chart extension.
// Returns how often a colour could not be given a symbol, 0 when every used
// colour has one (the caller tells the user once; the chart is complete all the same).
// The program first starts afresh (its settings written and read back), as the
// wizard's Finish does; `startAfresh` false skips that for a workspace that has
// only just started and changed nothing since (the command line's).
int createPatternFromConversion(TWorkspace& ws, const TConversion& conversion, int gridTenths,
                                const QString& symbolSetName, const QString& pictureFileName, bool startAfresh = true);

} // namespace tessaro
