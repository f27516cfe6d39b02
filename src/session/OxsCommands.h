#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

class TStitch;
class TWorkspace;
struct TOxsChart;
struct TTsdFile;

// Import and export of OXS charts (files/OxsFile.h) for the open chart.

// The chart record the load takes for an OXS chart, on the installed palettes
// and symbol sets of `stitch`. The colours keep their values, numbers and names:
// when every thread is a colour of one installed palette the chart refers to
// that palette, otherwise it keeps them as a colour list of its own (named after
// their brand, or after the file) and a warning says so. Adds to `warnings`
// what changed on the way. Throws EFileError when no symbol set is installed.
TTsdFile oxsChartFile(const TStitch& stitch, const TOxsChart& oxs, const QString& fileName, QStringList& warnings);

// Reads an OXS file and makes it the current chart: new and unsaved, without a
// file name (Save asks for one, proposing the file's name as a chart file).
// Returns the warnings of the mapping. A file that cannot be read throws
// EFileError and leaves the open chart as it is.
QStringList ImportOXS(TWorkspace& ws, const QString& fileName);

// Writes the current chart as an OXS file; the chart keeps its name and saved
// state. Returns what OXS could not hold.
QStringList ExportOXS(TWorkspace& ws, const QString& fileName);

// The file dialogs' filter.
QString oxsDialogFilter();

// "Import OXS ...": may the chart be discarded, which file, import, show the
// warnings. Returns true when a chart was imported.
bool MenuImportOxsClick(TWorkspace& ws);
// "Export OXS ...": which file (asking before replacing one), export, show the
// warnings. Returns true when the file was written.
bool MenuExportOxsClick(TWorkspace& ws);

} // namespace tessaro
