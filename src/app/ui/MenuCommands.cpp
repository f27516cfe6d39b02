#include "MenuCommands.h"

#include "session/Workspace.h"

#include <QWidget>

namespace tessaro {

TMenuCommands::TMenuCommands(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : QObject(&host.mainWindow())
    , ws_(ws)
    , commands_(commands)
    , host_(host)
{
}

void TMenuCommands::showMessage(const QString& text) { ws_.prompts.showMessage(text); }

} // namespace tessaro
