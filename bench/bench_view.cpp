// The chart view: a full redraw (cells, quarters, knots, grid, backstitches and
// symbols composed into one frame) of a 1920 x 1080 view of a 600 x 400 chart at
// zoom 8, and a scroll step of one cell.
//
//   bench-view [benchmark options]      run the benchmarks
//   bench-view --png FILE [--zoom Z]    write one composed frame, to look at

#include "BenchChart.h"
#include "core/SymbolDrawing.h"
#include "view/ChartRenderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

struct TViewBench {
    TBenchWorkspace bw;
    TChartRenderer renderer{*bw.ws->Stitch, bw.ws->Pattern};
    QImage screen{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    explicit TViewBench(int zoom)
    {
        drawChart(*bw.ws, 600, 400);
        renderer.setStitch(*bw.ws->Stitch);
        TViewState s;
        s.zoom = zoom;
        s.viewSize = screen.size();
        s.gridVisible = true;
        s.symbolsVisible = true;
        s.backStitchesVisible = true;
        s.hScroll = 100;
        s.vScroll = 100;
        renderer.setState(s);
        compose(); // the symbol tiles of this zoom are drawn once
    }
    void compose()
    {
        QPainter p(&screen);
        renderer.paint(p, screen.rect());
    }
};

TViewBench& bench()
{
    static TViewBench b(8);
    return b;
}

void BM_FullRedraw(benchmark::State& state)
{
    TViewBench& b = bench();
    for (auto _ : state) {
        b.renderer.drawBitmapOnImage();
        b.renderer.drawGrid();
        b.renderer.drawBackStitches();
        b.compose();
    }
}

void BM_ScrollOneCell(benchmark::State& state)
{
    TViewBench& b = bench();
    int step = 0;
    for (auto _ : state) {
        TViewState s = b.renderer.state();
        s.hScroll = 100 + (++step % 2); // back and forth by one column
        b.renderer.setState(s);
        b.compose();
    }
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneCell)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFont();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0) {
            int zoom = 8;
            for (int j = 1; j + 1 < argc; ++j)
                if (std::strcmp(argv[j], "--zoom") == 0)
                    zoom = std::atoi(argv[j + 1]);
            TViewBench b(zoom);
            return b.screen.save(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
