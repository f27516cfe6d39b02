#pragma once

#include "MenuCommands.h"

namespace tessaro {

// Edit: undo, redo, cut, copy, paste, merge, add to library.
class TEditMenu : public TMenuCommands {
    Q_OBJECT
public:
    TEditMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // Off while a chart is being replaced, then on according to the mode,
    // the selection and the undo history.
    void resetGUI();
    void updateGUI();

    QAction *Undo1, *Redo1, *MenuCut, *MenuCopy, *MenuPaste, *MenuMerge, *MenuAddToLibrary;

private:
    void paste();
    void addToLibrary();
};

} // namespace tessaro
