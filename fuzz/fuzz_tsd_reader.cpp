// Feeds arbitrary bytes to the chart file reader. Damaged input may only end in
// EFileError; anything else (a crash, a sanitizer report, another exception, a
// hang or a runaway allocation) is a fault.
#include "core/Errors.h"
#include "files/TsdFile.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tessaro;

namespace {

// Reads every part of the result, so that a table that claims more than it holds
// shows up under the address sanitizer.
uint64_t touch(const TTsdFile& f)
{
    uint64_t h = uint64_t(f.width) * 31 + uint64_t(f.height);
    for (const QString* s : {&f.colorsname, &f.CharsName, &f.Title, &f.Description, &f.tfontname, &f.cfontname,
                             &f.characters, &f.patternTitle})
        h += uint64_t(s->size()) + (s->isEmpty() ? 0 : s->back().unicode());
    for (const auto& [index, info] : f.Colors)
        h += uint64_t(index) + info.colorName.size() + info.colorID.size() + info.matchColor + uint64_t(info.charID);
    for (int16_t v : f.Pixels)
        h += uint16_t(v);
    for (int16_t v : f.QuarterStitchesPixels)
        h += uint16_t(v);
    for (const TBackStitch& b : f.BackStitches)
        h += uint64_t(b.FromPoint.x) ^ uint64_t(b.ToPoint.y) ^ uint64_t(b.Color);
    for (const QString& line : f.comment)
        h += uint64_t(line.size());
    for (const TFrenchKnot& k : f.frenchKnots)
        h += uint64_t(k.Center.x) ^ uint64_t(k.Color);
    for (const TRhode& r : f.Rhodes)
        for (const TBackStitch& s : r.stitches)
            h += uint64_t(s.FromPoint.y) ^ uint64_t(s.Color);
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TTsdFile f;
    try {
        ReadTSDFromBytes(f, bytes);
    } catch (const EFileError&) {
        return 0;
    }
    // An accepted file holds exactly the cells it claims.
    if (f.Pixels.size() != size_t(f.width) * size_t(f.height))
        std::abort();
    if (!f.QuarterStitchesPixels.empty() && f.QuarterStitchesPixels.size() != f.Pixels.size() * 4)
        std::abort();
    volatile uint64_t sink = touch(f);
    (void)sink;
    return 0;
}
