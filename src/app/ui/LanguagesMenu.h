#pragma once

#include "MenuCommands.h"

namespace tessaro {

// Languages: the installed language files; choosing one translates the window.
class TLanguagesMenu : public TMenuCommands {
    Q_OBJECT
public:
    TLanguagesMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // Chooses a language file and translates the window.
    void selectLanguageAndTranslate(const QString& fileName);
};

} // namespace tessaro
