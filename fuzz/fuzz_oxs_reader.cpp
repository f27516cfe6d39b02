// Feeds arbitrary bytes to the OXS reader and, when it takes them, to the import
// that makes them the current chart (on the shipped data) and to an export and
// a second read: the chart read back shows the same colours in the same cells,
// quarters, backstitches and knots. A refusal must be an EFileError naming the
// file and a line of it; anything else (a crash, a sanitizer report, another
// exception, a hang or a runaway allocation) is a fault.
#include "FuzzChartSession.h"
#include "files/OxsFile.h"
#include "session/OxsCommands.h"

#include <QByteArray>

using namespace tessaro;
using namespace tessaro::fuzz;

namespace {

// The colour of each cell, quarter, backstitch and knot as read.
struct TShown {
    TColorKey cloth;
    std::vector<int64_t> cells, quarters;
    std::vector<TBackStitch> back;
    std::vector<TFrenchKnot> knots;
    bool operator==(const TShown&) const = default;
};

TShown shown(const TOxsChart& c)
{
    auto colours = [&](const std::vector<int16_t>& v) {
        std::vector<int64_t> out;
        out.reserve(v.size());
        for (int16_t i : v)
            out.push_back(i < 0 ? -1 : int64_t(c.threads[size_t(i)].color.value()));
        return out;
    };
    TShown s{c.cloth, colours(c.cells), colours(c.quarters), c.backStitches, c.knots};
    return s;
}

// What the reader promises of a file it took.
void checkChart(const TOxsChart& c)
{
    const size_t cells = size_t(c.width) * size_t(c.height);
    if (c.width < 1 || c.height < 1 || c.width > kMaxChartSide || c.height > kMaxChartSide)
        fault("a chart size out of range");
    if (c.cells.size() != cells || c.quarters.size() != 4 * cells)
        fault("the layers do not have the chart's size");
    for (const std::vector<int16_t>* layer : {&c.cells, &c.quarters})
        for (int16_t i : *layer)
            if (i < -1 || i >= int(c.threads.size()))
                fault("a cell names a thread the palette lacks");
    auto onChart = [&](TPoint p) { return p.x >= 0 && p.y >= 0 && p.x <= 2 * c.width && p.y <= 2 * c.height; };
    for (const TBackStitch& b : c.backStitches)
        if (!onChart(b.FromPoint) || !onChart(b.ToPoint) || b.FromPoint == b.ToPoint)
            fault("a backstitch off the chart or of no length");
    for (const TFrenchKnot& k : c.knots)
        if (!onChart(k.Center))
            fault("a knot off the chart");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    startHeadlessGuiApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = scratchFile(QStringLiteral("in.oxs"));
    const qsizetype lines = bytes.count('\n') + bytes.count('\r') + 1;
    TOxsChart chart;
    try {
        chart = readOXSFromBytes(bytes, name);
    } catch (const EFileError& e) {
        expectLineError(e, name, lines);
        return 0;
    }
    checkChart(chart);
    // The import and export run on charts of a size a fuzzer can go through quickly.
    if (int64_t(chart.width) * chart.height > 256 * 256)
        return 0;

    TSession& s = session();
    s.prompts.messages.clear();
    writeFile(name, data, size);
    try {
        ImportOXS(*s.ws, name);
    } catch (const ETessaroError& e) {
        fault("a file the reader took is refused by the import", e.message());
    }
    const TOxsExport out = buildOXS(*s.ws->Stitch, s.ws->Pattern);
    TOxsChart again;
    try {
        again = readOXSFromBytes(out.bytes, QStringLiteral("exported.oxs"));
    } catch (const EFileError& e) {
        fault("the export does not read back", e.message());
    }
    checkChart(again);
    if (!(shown(again) == shown(chart)))
        fault("the chart read back differs", QString::fromUtf8(out.bytes.left(4000)));
    return 0;
}
