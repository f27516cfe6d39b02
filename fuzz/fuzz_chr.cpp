// Feeds arbitrary bytes to the symbol-set reader. Malformed content may only end
// in EFileError naming the file and line; a set that is read must come back the
// same after the writer of the symbol-set editor has written it.
#include "FuzzFile.h"
#include "files/CharacterFile.h"
#include "files/TextFile.h"

#include <QString>
#include <cstddef>
#include <cstdint>

using namespace tessaro;
using namespace tessaro::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = scratchFile(QStringLiteral("fuzz.chr"));
    writeFile(file, data, size);
    TCharacterInfo set;
    try {
        set = readCharacterFile(file);
    } catch (const EFileError& e) {
        expectLineError(e, file, readWin1252Lines(file).size() + 1);
        return 0;
    }
    if (set.FontSettings.FontName.isEmpty())
        fault("a set without a font");

    const QString copy = scratchFile(QStringLiteral("written.chr"));
    writeCharacterFile(copy, set);
    TCharacterInfo back;
    try {
        back = readCharacterFile(copy);
    } catch (const EFileError& e) {
        fault("a written set cannot be read", e.message());
    }
    if (back.Name != set.Name || back.altName != set.altName)
        fault("the names change when written", set.Name + QLatin1String(" / ") + back.Name);
    if (back.FontSettings != set.FontSettings || back.fontCharset != set.fontCharset)
        fault("the font changes when written",
              set.FontSettings.FontName + QLatin1String(" / ") + back.FontSettings.FontName);
    if (back.characters != set.characters)
        fault("the symbols change when written");
    return 0;
}
