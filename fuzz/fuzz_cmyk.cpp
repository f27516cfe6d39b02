// Feeds arbitrary bytes to the CMYK table reader as "CMYK.ini". Only a colour
// listed twice may end in EFileError, naming the file and the section. The INI
// reader underneath must read its own output back unchanged.
#include "FuzzFile.h"
#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "files/IniFile.h"
#include "files/PaletteFile.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace tessaro;
using namespace tessaro::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TStitch st;
    st.PalettesPath = scratchFolder();
    const QString file = scratchFile(QStringLiteral("CMYK.ini"));
    writeFile(file, data, size);

    // Written and read again, the INI content stays as it is.
    const TIniFile ini = TIniFile::load(file);
    const QByteArray written = ini.toBytes();
    const QString copy = scratchFile(QStringLiteral("copy.ini"));
    writeFile(copy, written.constData(), size_t(written.size()));
    if (TIniFile::load(copy).toBytes() != written)
        fault("the INI file changes when read back", QString::fromUtf8(written));

    try {
        loadCMYK(st);
    } catch (const EFileError& e) {
        if (!e.message().contains(QLatin1Char('"') + file + QLatin1Char('"'))
            || !e.message().contains(QLatin1String("section [color")))
            fault("the message does not name the file and section", e.message());
        return 0;
    }
    const int count = ini.readInteger(QStringLiteral("main"), QStringLiteral("count"), 0);
    if (int64_t(st.CMYK.size()) > std::max(count, 0))
        fault("more colours than the count", QString::number(st.CMYK.size()));
    for (const auto& [key, c] : st.CMYK) {
        if (c.C > 100 || c.M > 100 || c.Y > 100 || c.K > 100)
            fault("an ink above 100%", Color32ToString(key));
        if (c.RGBColor != CMYKtoColor(c.C, c.M, c.Y, c.K))
            fault("the printed colour does not match the inks", Color32ToString(key));
        if (alpha32(key) != 0xFF)
            fault("a colour key is not opaque", Color32ToString(key));
    }
    return 0;
}
