#pragma once

#include <QString>

namespace tessaro {

class TWorkspace;

// The open and save commands without their windows: dialogs and questions go
// through the workspace's TUserPrompts.

// Filters of the open dialog and of the save dialog (Qt filter syntax).
QString openDialogFilter();
QString saveDialogFilter(TWorkspace& ws);

// The name a chosen save name becomes: the extension is appended unless the
// name already ends with it (compared in lower case).
QString withChartExtension(const QString& chosen, const QString& extension);

// Opens a chart file as the current chart (re-initialising first). Throws on a
// file that cannot be read; the empty chart of the re-initialisation stays then.
void OpenFile(TWorkspace& ws, const QString& fileName);

// "Open Template ...": check, ask for a file, open it, put it first in the recent list.
// Returns true when a file was opened.
bool MenuTemplateClick(TWorkspace& ws);

// A recent-files entry: opens it when it still exists and the chart may be discarded.
bool MenuMRUClick(TWorkspace& ws, const QString& fileName);

// "Save" and "Save as ...". Return true when the chart was written.
bool MenuSaveClick(TWorkspace& ws);
bool MenuSaveAsClick(TWorkspace& ws);

} // namespace tessaro
