/*
 * Shared base of the per-menu command classes. Each object is a child of the host's window, so Qt
 * deletes it with the window.
 */
#include "MenuCommands.h"

#include "edit/ToolController.h"
#include "session/Workspace.h"
#include "view/ui/ChartView.h"

#include <QWidget>

namespace tessaro {

TMenuCommands::TMenuCommands(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : QObject(&host.mainWindow())
    , ws_(ws)
    , commands_(commands)
    , host_(host)
{
}

void TMenuCommands::pasteClipboard()
{
    if (!ws_.Selection.canPaste())
        return;
    // The tool controller takes the view's geometry before the mode switch and paste, so both work
    // in the current view coordinates.
    tools().setGeometry(view().geometry());
    if (tools().mode() != modSelection)
        tools().SetMode(modSelection);
    ws_.Selection.paste(view().geometry());
    UpdateGUI();
}

void TMenuCommands::showMessage(const QString& text) { ws_.prompts.showMessage(text); }

} // namespace tessaro
