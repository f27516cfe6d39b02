// Pattern pages: the design pages of a 600 x 400 chart with 3 mm cells on A4 at
// 300 dpi, drawn into a PDF (colours, symbols, grid, backstitches, knots), and
// the same pages as export pictures.
//
//   bench-print [benchmark options]      run the benchmarks
//   bench-print --pdf FILE [--chart CHART.tsdp]
//                                        write the design pages as one PDF, to look at
//   bench-print --png FOLDER [--chart CHART.tsdp] [--pages N] [--title]
//                                        write the first N export pages (default 3) as
//                                        PNG pictures, with the title page first

#include "BenchChart.h"
#include "core/SymbolDrawing.h"
#include "print/PatternPage.h"
#include "session/LoadChart.h"

#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QBuffer>
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

// Lays out A4 pages at 300 dpi with design, colours, symbols, grid, rulers, backstitches and page
// numbers on and the title, legend, list and info pages off, all set before calc. A failed layout
// prints its error and ends the whole process with status 1, benchmarks included.
void setUp(TPreview& pv, const TWorkspace& ws, bool exporting)
{
    // Starts from a sanitised copy of the chart's own print settings and overrides only what the
    // benchmark fixes.
    pv.Settings = ws.Stitch->PrintSettings.sanitised();
    pv.Settings.LogoEnabled = false;
    pv.Settings.ToBitmapDesignOnly = false;
    pv.exportMode = exporting;
    pv.printerPage = TPageGeometry::fromMillimetres(210, 297, 300);
    pv.imagewidth = ws.Pattern.width();
    pv.imageheight = ws.Pattern.height();
    pv.colorCount = ws.Stitch->usedColors();
    pv.hasBackStitches = !ws.Pattern.BackStitches.empty() || !ws.Pattern.Rhodes.empty();
    // o is a reference, so the flags below change pv's own options.
    TCommonPrintSettings& o = pv.options();
    o.DesignEnabled = o.ColorsEnabled = o.GridEnabled = o.SymbolsEnabled = o.RulerEnabled = true;
    o.BackStitchesEnabled = o.RnodesEnabled = o.BackStitchesSymbolEnabled = o.PageNumbers = true;
    o.TitleEnabled = o.LegendEnabled = o.LabelsEnabled = o.InfoEnabled = o.ContentsEnabled = o.StepsListEnabled = false;
    o.RealMode = false;
    o.GridX = o.GridY = 300;
    pv.Settings.BackStitchesSeparate = false;
    if (!pv.calc()) {
        std::cerr << pv.layoutError.toStdString() << "\n";
        std::exit(1);
    }
}

// A design page holds cells, is not keys-only, and prints cross stitches, backstitches or both.
bool isDesignPage(const TMyPage& p)
{
    return !p.keysOnly && p.hasCells()
        && (p.PrintStitches == psBoth || p.PrintStitches == psCrossStitchOnly || p.PrintStitches == psBackStitchOnly);
}

// The benchmark chart, or a chart file opened with the installed palettes and
// symbol sets (run "tessaro-cli setup" first).
struct TInstalled {
    // Members are built in declaration order, so store and prompts exist before the workspace that
    // takes them; the default settings file brings the installed palettes and symbol sets.
    TSettingsStore store{TSettingsStore::defaultFileName()};
    TSilentPrompts prompts;
    TWorkspace ws{store, prompts};
};

struct TPrintBench {
    // Only one of bench and installed is set and ws points into it, so neither may be reset while
    // ws is in use.
    std::unique_ptr<TBenchWorkspace> bench;
    std::unique_ptr<TInstalled> installed;
    TWorkspace* ws = nullptr;
    TPreview pv;

    TPrintBench(const QString& chart, bool exporting)
    {
        // An empty path selects the 600 x 400 benchmark chart; any other is loaded after starting
        // the installed workspace.
        if (chart.isEmpty()) {
            bench = std::make_unique<TBenchWorkspace>();
            ws = bench->ws.get();
            drawChart(*ws, 600, 400);
        } else {
            installed = std::make_unique<TInstalled>();
            ws = &installed->ws;
            ws->startUp(false);
            LoadTSD(*ws, chart);
        }
        setUp(pv, *ws, exporting);
    }
    // Every design page into the PDF device; the number of pages drawn.
    int drawPdf(QPdfWriter& writer)
    {
        // 300 dpi matches the geometry setUp laid out, and zero margins leave the whole page to
        // the layout.
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TPagedDeviceTarget target(writer);
        TPageContext ctx(target, pv, *ws->Stitch, ws->Pattern);
        int pages = 0;
        for (const auto& [key, page] : pv.mypages) {
            if (!isDesignPage(page))
                continue;
            // A new page starts only when the current one has content, so the first design page
            // uses the writer's opening page.
            if (!ctx.blankPage)
                NewPage(ctx);
            DrawPatternPage(ctx, page);
            ++pages;
        }
        target.finish();
        return pages;
    }
};

void BM_PdfDesignPages(benchmark::State& state)
{
    TPrintBench b(QString(), false);
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A fresh buffer and writer per pass give a complete document each time; bytes keeps the
        // size of the last.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        pages += b.drawPdf(writer);
        bytes = out.size();
    }
    // pages sums over all iterations and the rate counter divides it by run time.
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["PDF MB"] = double(bytes) / 1e6;
}

void BM_ExportDesignPage(benchmark::State& state)
{
    TPrintBench b(QString(), true);
    const TMyPage* first = nullptr;
    for (const auto& [key, page] : b.pv.mypages)
        if (isDesignPage(page)) {
            first = &page;
            break;
        }
    // One page-sized picture is reused: each pass clears it to white, and its painter ends with
    // the iteration before the next fill.
    QImage img(b.pv.pagewidthReal, b.pv.pageheightReal, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        TPageContext ctx(p, b.pv, *b.ws->Stitch, b.ws->Pattern);
        DrawPatternPage(ctx, *first);
    }
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PdfDesignPages)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExportDesignPage)->Unit(benchmark::kMillisecond)->UseRealTime();

int writePdf(const QString& file, const QString& chart)
{
    TPrintBench b(chart, false);
    QPdfWriter writer(file);
    const int pages = b.drawPdf(writer);
    std::cout << pages << " pages written to " << file.toStdString() << "\n";
    return 0;
}

int writePngs(const QString& folder, const QString& chart, int count, bool title)
{
    TPrintBench b(chart, true);
    QDir().mkpath(folder);
    // The callback saves each finished page as page<index + 1>.png in folder and prints the name.
    TImagePageTarget target(QSize(b.pv.pagewidthReal, b.pv.pageheightReal), b.pv.pixelsPerInch,
                            [&](const QImage& img, int index) {
                                const QString name = QDir(folder).filePath(QStringLiteral("page%1.png").arg(index + 1));
                                img.save(name);
                                std::cout << name.toStdString() << "\n";
                            });
    TPageContext ctx(target, b.pv, *b.ws->Stitch, b.ws->Pattern);
    // The title page is enabled and printed first; blankPage set to false then makes the first
    // design page start a page of its own.
    if (title) {
        b.pv.options().TitleEnabled = true;
        PrintBook(ctx);
        ctx.blankPage = false;
    }
    int done = 0;
    for (const auto& [key, page] : b.pv.mypages) {
        // Once count pages are drawn the rest are skipped.
        if (!isDesignPage(page) || done == count)
            continue;
        if (!ctx.blankPage)
            NewPage(ctx);
        DrawPatternPage(ctx, page);
        ++done;
    }
    target.finish();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    InstallFont();
    QString pdf, png, chart;
    int pages = 3;
    bool title = false;
    for (int i = 1; i < argc; ++i) {
        // Value options are read only when a value follows; other arguments are ignored here, and
        // the benchmark library receives argv unchanged.
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--pdf") == 0 && more)
            pdf = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--png") == 0 && more)
            png = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--chart") == 0 && more)
            chart = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--pages") == 0 && more)
            pages = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--title") == 0)
            title = true;
    }
    // --pdf wins over --png; with neither, the benchmarks run.
    if (!pdf.isEmpty())
        return writePdf(pdf, chart);
    if (!png.isEmpty())
        return writePngs(png, chart, pages, title);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
