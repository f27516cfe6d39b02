#pragma once

#include <QString>

namespace tessaro {

class TWorkspace;
struct TTsdFile;

// Reads a chart file and checks that the workspace can show it (its symbol set
// is installed) without changing anything. Throws EFileError otherwise.
TTsdFile ReadChartFile(const TWorkspace& ws, const QString& fileName);

// Makes a chart read by ReadChartFile the current chart of the workspace.
void LoadTSD(TWorkspace& ws, const TTsdFile& file);

// Both in one: reads a chart file and makes it the current chart.
void LoadTSD(TWorkspace& ws, const QString& fileName);

} // namespace tessaro
