#pragma once

#include "MenuCommands.h"

class QTimer;

namespace tessaro {

class TAboutBox;
class TFUpdate;

// Help: the help pages (also F1), the home page, the about box, updates.
class THelpMenu : public TMenuCommands {
    Q_OBJECT
public:
    THelpMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // Opens the help of the current language at its contents.
    void openHelp();

    // The update window, made on first use and reused.
    TFUpdate& updateDialog();

    QAction *MenuIndex, *MenuHomepage, *MenuAbout, *MenuCheckForUpdates;
    // Runs the automatic update check 20 s after start when one is due.
    QTimer* TimerCheckForUpdates;

private:
    void TimerCheckForUpdatesTimer();

    TAboutBox* aboutBox_ = nullptr; // made once and reused
    TFUpdate* update_ = nullptr;
};

} // namespace tessaro
