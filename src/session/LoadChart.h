#pragma once

#include <QString>

namespace tessaro {

class TWorkspace;
struct TTsdFile;
struct TVRNFile;

// Reads a chart file and checks that the workspace can show it (its symbol set
// is installed) without changing anything. Throws EFileError otherwise.
TTsdFile ReadChartFile(const TWorkspace& ws, const QString& fileName);

// Makes a chart read by ReadChartFile the current chart of the workspace.
void LoadTSD(TWorkspace& ws, const TTsdFile& file);

// Both in one: reads a chart file and makes it the current chart.
void LoadTSD(TWorkspace& ws, const QString& fileName);

// Reads a Varnod 1/2 chart (".vrn") and checks that the workspace can show it
// (the default symbol set is installed) without changing anything.
TVRNFile ReadLegacyChartFile(const TWorkspace& ws, const QString& fileName);

// Makes a Varnod 1/2 chart the current chart: full stitches in the file's
// thread colours, its palette name, the default symbol set in the file's font.
void LoadVRN(TWorkspace& ws, const TVRNFile& file);

} // namespace tessaro
