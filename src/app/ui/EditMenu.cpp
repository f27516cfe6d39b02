/*
 * Makes the Edit menu's commands in the shared command table and wires them to the workspace: undo
 * and redo to its action history, cut, copy and merge to its selection, paste to the clipboard,
 * and add-to-library to a dialog. The constructor makes the actions and buildMenu only places them
 * in the menu. resetGUI turns the editing commands off and updateGUI turns them on again from the
 * tool mode, the selection and the history.
 */
#include "EditMenu.h"

#include "core/Translation.h"
#include "edit/Actions.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "extras/MotifLibrary.h"
#include "extras/ui/LibraryDialogs.h"
#include "session/Workspace.h"
#include "view/ui/ChartView.h"

#include <QAction>
#include <QMenu>

namespace tessaro {

TEditMenu::TEditMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : TMenuCommands(ws, commands, host)
{
    Undo1 = addCommand(TR_NOOP("Undo"), TIcon::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(Undo1, &QAction::triggered, this, [this] { guarded([this] { ws_.Actions->Undo(); }); });
    Redo1 = addCommand(TR_NOOP("Redo"), TIcon::Redo, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
    // setShortcuts replaces the whole list, so the first key is read back from shortcut() to keep
    // Shift+Ctrl+Z beside Ctrl+Y.
    Redo1->setShortcuts({Redo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y)}); // the usual second key on Linux
    connect(Redo1, &QAction::triggered, this, [this] { guarded([this] { ws_.Actions->Redo(); }); });
    MenuCut = addCommand(TR_NOOP("Cut"), TIcon::Cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(MenuCut, &QAction::triggered, this,
            [this] { guarded([this] { ws_.Selection.cut(view().geometry().backStitchesVisible); }); });
    MenuCopy = addCommand(TR_NOOP("Copy"), TIcon::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(MenuCopy, &QAction::triggered, this, [this] { ws_.Selection.copy(view().geometry().backStitchesVisible); });
    MenuPaste = addCommand(TR_NOOP("Paste"), TIcon::Paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(MenuPaste, &QAction::triggered, this, &TEditMenu::paste);
    MenuMerge = addCommand(TR_NOOP("Merge"), TIcon::Merge, QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(MenuMerge, &QAction::triggered, this, [this] { guarded([this] { ws_.Selection.merge(); }); });
    MenuAddToLibrary = addCommand(TR_NOOP("Add to library"));
    connect(MenuAddToLibrary, &QAction::triggered, this, &TEditMenu::addToLibrary);
}

void TEditMenu::buildMenu()
{
    QMenu* edit = addMenu(nullptr, TR_NOOP("Edit"));
    edit->addActions({Undo1, Redo1});
    edit->addSeparator();
    edit->addActions({MenuCut, MenuCopy, MenuPaste, MenuMerge});
    edit->addSeparator();
    edit->addAction(MenuAddToLibrary);
}

void TEditMenu::resetGUI()
{
    // Add to library is left out and keeps its state while a chart is replaced.
    for (QAction* a : {MenuCut, MenuCopy, MenuPaste, MenuMerge, Undo1, Redo1})
        a->setEnabled(false);
}

void TEditMenu::updateGUI()
{
    MenuPaste->setEnabled(ws_.Selection.canPaste());
    const TMode mode = tools().mode();
    const bool selecting = mode == modSelection;
    // Merge needs a floating selection, and that counts only in selection mode; cut and copy need
    // just the mode.
    const bool floating = selecting && ws_.Selection.isFloating();
    MenuCut->setEnabled(selecting);
    MenuCopy->setEnabled(selecting);
    MenuMerge->setEnabled(floating);
    Undo1->setEnabled(ws_.Actions->canUndo());
    Redo1->setEnabled(ws_.Actions->canRedo());
}

void TEditMenu::paste() { pasteClipboard(); }

void TEditMenu::addToLibrary()
{
    // The frame's cells (a floating picture is not part of the chart yet), or
    // the whole chart.
    TFLibraryAdd dialog(*ws_.Stitch, ws_.Pattern, libraryArea(ws_.Selection, ws_.Pattern), ws_.prompts,
                        &host_.mainWindow());
    // The dialog is modal and lives on the stack, so it goes away as soon as exec returns.
    dialog.exec();
}

} // namespace tessaro
