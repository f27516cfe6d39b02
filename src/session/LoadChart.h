#pragma once

#include <QString>

namespace tessaro {

class TWorkspace;

// Reads a chart file and makes it the current chart of the workspace. Throws
// EFileError when the file cannot be read.
void LoadTSD(TWorkspace& ws, const QString& fileName);

} // namespace tessaro
