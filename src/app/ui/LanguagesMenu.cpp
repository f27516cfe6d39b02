/*
 * Builds the Languages submenu and rebuilds its entries from the installed language files each
 * time it is about to open, checking the entry that matches the current default language. Choosing
 * an entry selects that language, then asks the host window to translate itself.
 */
#include "LanguagesMenu.h"

#include "core/Stitch.h"
#include "core/Translation.h"
#include "files/Languages.h"
#include "session/Workspace.h"

#include <QAction>
#include <QMenu>

namespace tessaro {

TLanguagesMenu::TLanguagesMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : TMenuCommands(ws, commands, host)
{
}

void TLanguagesMenu::buildMenu()
{
    // The installed languages, read again each time the menu opens.
    QMenu* languages = addMenu(nullptr, TR_NOOP("Languages"));
    connect(languages, &QMenu::aboutToShow, this, [this, languages] {
        // Clearing first removes the entries made at the last opening, so repeated openings never
        // add duplicates.
        languages->clear();
        for (const TLanguageEntry& entry : ReadLanguages(*ws_.Stitch, ws_.g)) {
            QAction* a = languages->addAction(entry.caption);
            a->setToolTip(entry.fileName);
            a->setCheckable(true);
            // The file name is compared without regard to case, so a stored default that differs
            // only in case still checks its entry.
            a->setChecked(entry.fileName.compare(ws_.Stitch->DefaultLanguage, Qt::CaseInsensitive) == 0);
            connect(a, &QAction::triggered, this, [this, file = entry.fileName] { selectLanguageAndTranslate(file); });
        }
    });
}

void TLanguagesMenu::selectLanguageAndTranslate(const QString& fileName)
{
    guarded([&] { selectLanguage(*ws_.Stitch, ws_.store, ws_.g, fileName); });
    // This runs even when selecting raised, because guarded shows the message and returns
    // normally.
    host_.languageChanged();
}

} // namespace tessaro
