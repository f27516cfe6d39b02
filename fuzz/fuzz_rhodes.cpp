// Feeds arbitrary bytes to the Rhodes library reader. Malformed content may only
// end in EFileError naming the file and line, with nothing added to the list; a
// library that is read must be saved and read back unchanged.
#include "FuzzFile.h"
#include "files/RhodesFile.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace tessaro;
using namespace tessaro::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = scratchFile(QStringLiteral("rhodes.xml"));
    writeFile(file, data, size);
    std::vector<TRhode> list(1);
    list[0].name = QStringLiteral("already there");
    const std::vector<TRhode> before = list;
    try {
        loadRhodes(list, file);
    } catch (const EFileError& e) {
        qsizetype lines = 1; // at most: every LF or CR byte a line end
        for (size_t i = 0; i < size; ++i)
            lines += data[i] == '\n' || data[i] == '\r';
        expectLineError(e, file, lines);
        if (list != before)
            fault("a refused library changed the list");
        return 0;
    }
    if (list.empty() || list[0] != before[0])
        fault("the list lost what it held");
    const std::vector<TRhode> loaded(list.begin() + 1, list.end());

    const QString copy = scratchFile(QStringLiteral("saved.xml"));
    saveRhodes(loaded, copy);
    std::vector<TRhode> back;
    try {
        loadRhodes(back, copy);
    } catch (const EFileError& e) {
        fault("a saved library cannot be read", e.message());
    }
    if (back != loaded)
        fault("the library changes when saved", QString::fromUtf8(readFile(copy)));
    return 0;
}
