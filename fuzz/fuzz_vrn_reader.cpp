// Feeds arbitrary bytes to the reader of Varnod 1/2 charts (".vrn") and, when
// it takes them, opens the file as the program does (usage recount, symbols,
// shopping list), saves the chart in the program's own format and opens that
// again. Damaged input may only end in EFileError with a message; anything
// else (a crash, a sanitizer report, another exception, a hang or a runaway
// allocation) is a fault.
#include "FuzzChartSession.h"
#include "colours/UsedColors.h"
#include "files/TsdFile.h"
#include "files/VrnFile.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <set>

using namespace tessaro;
using namespace tessaro::fuzz;

namespace {

// Reads every part of the result, so that a table that claims more than it
// holds shows up under the address sanitizer.
uint64_t touch(const TVRNFile& f)
{
    uint64_t h = uint64_t(f.version) + f.backcolor;
    for (const QString* s : {&f.filetype, &f.colortablename, &f.characters, &f.FontSettings.FontName})
        h += uint64_t(s->size()) + (s->isEmpty() ? 0 : s->back().unicode());
    for (const auto& [index, color] : f.Palette)
        h += uint64_t(index) ^ color.value();
    for (const auto& [index, p] : f.Colors)
        h += uint64_t(index) ^ uint64_t(p.aRgbColor) ^ p.aChar ^ p.aGrayCol ^ p.aColNumber ^ p.isWhite;
    for (uint8_t v : f.Pixels)
        h += v;
    return h;
}

// The usage of the colours in use, in key order: a save leaves out nothing else.
std::vector<std::tuple<TColorKey, int, int, int>> inUse(const TLoaded& l)
{
    std::vector<std::tuple<TColorKey, int, int, int>> v;
    for (const auto& u : l.usage)
        if (std::get<1>(u) > 0)
            v.push_back(u);
    return v;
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
    TVRNFile f;
    try {
        ReadVRNFromBytes(f, bytes);
    } catch (const EFileError& e) {
        if (e.message().isEmpty())
            fault("a file is refused without a message");
        return 0;
    }
    // An accepted file is a chart of a size the program has, with all its cells.
    if (f.imagewidth < 1 || f.imageheight < 1 || f.imagewidth > kMaxChartSide || f.imageheight > kMaxChartSide)
        fault("a chart of an impossible size is taken", QStringLiteral("%1 x %2").arg(f.imagewidth).arg(f.imageheight));
    if (f.Pixels.size() != size_t(f.imagewidth) * f.imageheight)
        fault("a chart is taken without all its cells");
    if (f.Palette.size() > f.colorscount || f.Colors.size() > f.colorscount)
        fault("more colours than the file counts");
    volatile uint64_t sink = touch(f);
    (void)sink;

    TSession& s = session();
    const QString chart = scratchFile(QStringLiteral("chart.vrn"));
    writeFile(chart, data, size);
    if (!open(s, chart))
        fault("a file the reader takes does not open", s.refusal);
    TWorkspace& ws = *s.ws;
    if (ws.Pattern.width() != f.imagewidth || ws.Pattern.height() != f.imageheight)
        fault("the chart opens in another size than its file has");
    // Each cell shows its thread colour, or 0 for an index without one.
    const std::vector<TCellValue>& cells = ws.Pattern.FinalBitmap.values();
    for (size_t i = 0; i < cells.size(); ++i) {
        const TPixelInfo* p = f.Colors.find(f.Pixels[i]);
        if (cells[i] != TCellValue(TColorKey(p ? uint32_t(p->aRgbColor) : 0u)))
            fault("a cell does not show its thread colour", QString::number(i));
    }
    checkUsage(ws);
    std::set<int32_t> symbols;
    for (const auto& [key, info] : ws.Stitch->Colors)
        if (info.charID >= 0 && !symbols.insert(info.charID).second)
            fault("two colours share a symbol", QString::number(info.charID));
    volatile qsizetype lines = TUsedColors::csvLines(*ws.Stitch, ws.Pattern).size();
    (void)lines;

    // Saved in the program's own format and opened again: the same cells and figures.
    const TLoaded first = loaded(ws);
    const QByteArray resaved = buildTSD(*ws.Stitch, ws.Pattern);
    const QString again = scratchFile(QStringLiteral("resaved.tsdp"));
    writeFile(again, resaved.constData(), size_t(resaved.size()));
    if (!open(s, again))
        fault("a saved chart does not open", s.refusal);
    const TLoaded second = loaded(ws);
    if (second.cells != first.cells || second.quarters != first.quarters || inUse(second) != inUse(first))
        fault("a saved chart opens different from what was saved");
    return 0;
}
