#pragma once

#include "MenuCommands.h"

namespace tessaro {

class TAboutBox;

// Help: the help pages (also F1), the home page, the about box, updates.
class THelpMenu : public TMenuCommands {
    Q_OBJECT
public:
    THelpMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // Opens the help of the current language at its contents.
    void openHelp();

    QAction *MenuIndex, *MenuHomepage, *MenuAbout, *MenuCheckForUpdates;

private:
    TAboutBox* aboutBox_ = nullptr; // made once and reused
};

} // namespace tessaro
