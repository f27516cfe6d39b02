// Feeds arbitrary bytes to the chart file reader and, when it takes them, to the
// load that makes the chart current (as opening it in the program or
// `tessaro-cli resave` does: usage recount, symbols, shopping list) and to a save
// and reopen. Damaged input may only end in ETessaroError; anything else (a
// crash, a sanitizer report, another exception, a hang or a runaway allocation)
// is a fault.
#include "FuzzChartSession.h"
#include "colours/UsedColors.h"
#include "files/TsdFile.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tessaro;
using namespace tessaro::fuzz;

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
        h += uint64_t(index) + info.colorName.size() + info.colorID.size() + info.matchColor.value() + uint64_t(info.charID);
    for (int16_t v : f.Pixels)
        h += uint16_t(v);
    for (int16_t v : f.QuarterStitchesPixels)
        h += uint16_t(v);
    for (const TBackStitch& b : f.BackStitches)
        h += uint64_t(b.FromPoint.x) ^ uint64_t(b.ToPoint.y) ^ uint64_t(int32_t(b.Color.value()));
    for (const QString& line : f.comment)
        h += uint64_t(line.size());
    for (const TFrenchKnot& k : f.frenchKnots)
        h += uint64_t(k.Center.x) ^ uint64_t(int32_t(k.Color.value()));
    for (const TRhode& r : f.Rhodes)
        for (const TBackStitch& s : r.stitches)
            h += uint64_t(s.FromPoint.y) ^ uint64_t(int32_t(s.Color.value()));
    return h;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    startHeadlessGuiApplication((*argv)[0]);
    return 0;
}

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

    TSession& s = session();
    const QString chart = scratchFile(QStringLiteral("chart.tsdp"));
    writeFile(chart, data, size);
    if (!open(s, chart))
        return 0;
    const TLoaded first = loaded(*s.ws);
    TWorkspace& ws = *s.ws;
    if (ws.Pattern.width() != f.width || ws.Pattern.height() != f.height)
        fault("the chart opens in another size than its file has",
              QStringLiteral("%1 x %2 in the file").arg(f.width).arg(f.height));
    checkUsage(ws);
    volatile qsizetype lines = TUsedColors::csvLines(*ws.Stitch, ws.Pattern).size();
    (void)lines;

    // Saved and opened again: the same cells and stitches, the same figures.
    const QByteArray resaved = buildTSD(*ws.Stitch, ws.Pattern);
    const QString again = scratchFile(QStringLiteral("resaved.tsdp"));
    writeFile(again, resaved.constData(), size_t(resaved.size()));
    if (!open(s, again))
        fault("a saved chart does not open", s.refusal);
    if (!(loaded(ws) == first))
        fault("a saved chart opens different from what was saved");
    return 0;
}
