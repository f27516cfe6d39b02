#pragma once

#include "MenuCommands.h"

namespace tessaro {

class TFNewImage;
class TFPrintOptions;

// File: new, convert a picture, open, save, save as, import and export of OXS
// charts, recent files, print, exit. The file logic itself is the workspace's
// (session/FileCommands.h, session/OxsCommands.h).
class TFileMenu : public TMenuCommands {
    Q_OBJECT
public:
    TFileMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // Off while a chart is being replaced, then on according to the chart.
    void resetGUI();
    void updateGUI();
    void refreshRecentFiles();

    QAction *MenuNew, *MenuPicture, *MenuTemplate, *MenuSave, *MenuSaveAs, *MenuImportOxs, *MenuExportOxs, *MenuPrint,
        *MenuExit;
    QMenu* MenuReopen = nullptr;

private:
    void newChart();
    void convertPicture();
    void print();

    TFNewImage* newImage_ = nullptr; // made once and reused
    TFPrintOptions* printOptions_ = nullptr;
};

} // namespace tessaro
