// Feeds arbitrary bytes to the language reader: the text up to "\n#lang#\n" is
// "english.lang", the rest the chosen language; without the marker the input is
// English itself. Every English line must get the line of the chosen file at the
// same position, or stay English where that file is shorter.
#include "FuzzFile.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "files/Languages.h"
#include "files/TextFile.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>

using namespace tessaro;
using namespace tessaro::fuzz;

namespace {

void checkLines(const QStringList& lines)
{
    for (const QString& l : lines)
        if (l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r')))
            fault("a line holds a line end", l);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSettingsStore store(scratchFile(QStringLiteral("settings.ini"))); // no installer key: never written
    static const TAppGlobals g;
    static TStitch st;
    st.LanguagesPath = scratchFolder();
    st.HelpPath = scratchFolder();

    const QByteArrayView input(data, qsizetype(size));
    const qsizetype marker = input.indexOf(QByteArrayView("\n#lang#\n"));
    const QString english = scratchFile(QStringLiteral("english.lang"));
    const QString chosen = scratchFile(QStringLiteral("Fuzz.lang"));
    if (marker < 0) {
        writeFile(english, data, size);
    } else {
        writeFile(english, data, size_t(marker));
        writeFile(chosen, data + marker + 8, size - size_t(marker) - 8);
    }
    const QString name = marker < 0 ? QStringLiteral("english.lang") : QStringLiteral("Fuzz.lang");
    try {
        selectLanguage(st, store, g, name);
    } catch (const EFileError& e) {
        fault("a readable language file was refused", e.message());
    }
    const QStringList en = readTextLinesWithBom(english);
    const QStringList tr = readTextLinesWithBom(marker < 0 ? english : chosen);
    checkLines(en);
    checkLines(tr);
    // The last English line of a text decides its translation.
    QHash<QString, QString> expected;
    for (qsizetype i = 0; i < en.size(); ++i)
        expected.insert(en[i], i < tr.size() ? tr[i] : en[i]);
    if (size_t(expected.size()) != st.Language.table.size())
        fault("the table has other texts than english.lang");
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString* t = st.Language.table.find(it.key());
        if (!t || *t != it.value())
            fault("a text is not translated by its line", it.key());
    }
    return 0;
}
