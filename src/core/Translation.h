#pragma once

#include "Dictionary.h"

#include <QString>

namespace tessaro {

// The translation table: English text -> text shown in the current language.
// A text that is not in the table is shown as it is and added as its own
// translation, so every text ever asked for ends up in the table.
class TLanguageTable {
public:
    QString translate(const QString& english)
    {
        if (const QString* t = table.find(english))
            return *t;
        table.add(english, english);
        return english;
    }
    QString translate(const char* english) { return translate(QString::fromUtf8(english)); }

    TDictionary<QString, QString> table;
};

} // namespace tessaro

namespace tessaro {

// The translation table of the running program: the one the workspace's
// application state holds, set by the workspace on start-up and after every
// re-initialisation.
void setCurrentLanguage(TLanguageTable* table);
TLanguageTable* currentLanguage();

// The one way a text of the program is translated: with the current table;
// the English text when there is none. Inside a QObject write tessaro::tr(),
// since a bare tr() there is Qt's own translator.
QString tr(const char* english);

} // namespace tessaro

// Marks an English text in a table that is translated later with tr(); the
// language files list it like any text passed to tr() directly.
#define TR_NOOP(text) text

namespace tessaro {

} // namespace tessaro
