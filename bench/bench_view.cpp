// The chart view: a full redraw (cells, quarters, knots, grid, backstitches and
// symbols composed into one frame) of a 1920 x 1080 view of a 600 x 400 chart at
// zoom 8, and a scroll step of one cell. The overview panel's picture of a large
// chart: built whole, and one edited cell redrawn.
//
//   bench-view [benchmark options]      run the benchmarks
//   bench-view --png FILE [--zoom Z] [--scroll N]
//                                       write one composed frame, to look at; with
//                                       --scroll, after N one-column steps right,
//                                       N rows down and back, each step composed

#include "BenchChart.h"
#include "core/SymbolDrawing.h"
#include "view/ChartRenderer.h"
#include "view/OverviewPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

struct TViewBench {
    TBenchWorkspace bw;
    TChartRenderer renderer{*bw.ws};
    QImage screen{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    explicit TViewBench(int zoom)
    {
        drawChart(*bw.ws, 600, 400);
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

TViewBench& bench(int zoom = 8)
{
    static std::map<int, std::unique_ptr<TViewBench>> benches;
    auto& b = benches[zoom];
    if (!b)
        b = std::make_unique<TViewBench>(zoom);
    return *b;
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

void BM_ScrollOneRow(benchmark::State& state)
{
    TViewBench& b = bench();
    int step = 0;
    for (auto _ : state) {
        TViewState s = b.renderer.state();
        s.vScroll = 100 + (++step % 2); // up and down by one row
        b.renderer.setState(s);
        b.compose();
    }
}

// Nothing changed: the composed frame is only copied out. The floor of every paint.
void BM_PaintUnchanged(benchmark::State& state)
{
    TViewBench& b = bench();
    for (auto _ : state)
        b.compose();
}

// The full redraw at other zooms (cells of 2 to 40 pixels).
void BM_FullRedrawAtZoom(benchmark::State& state)
{
    TViewBench& b = bench(int(state.range(0)));
    for (auto _ : state) {
        b.renderer.drawBitmapOnImage();
        b.renderer.drawGrid();
        b.renderer.drawBackStitches();
        b.compose();
    }
}

// Scrolled to where the chart ends inside the view (the grid ends with it).
void BM_ScrollAtChartEdge(benchmark::State& state)
{
    TViewBench& b = bench();
    int step = 0;
    for (auto _ : state) {
        TViewState s = b.renderer.state();
        s.hScroll = 500 + (++step % 2);
        s.vScroll = 300 + (step / 2 % 2);
        b.renderer.setState(s);
        b.compose();
    }
}

// The overview of a chart of range(0) x range(1) cells in a 240 x 170 panel.
struct TOverviewBench {
    TBenchWorkspace bw;
    QSize size;

    TOverviewBench(int width, int height)
    {
        drawChart(*bw.ws, width, height);
        size = TOverviewPicture::fitSize(QSize(width, height), 1.0, QSize(240, 170));
    }
};

TOverviewBench& overviewBench(int width, int height)
{
    static std::map<std::pair<int, int>, std::unique_ptr<TOverviewBench>> benches;
    auto& b = benches[{width, height}];
    if (!b)
        b = std::make_unique<TOverviewBench>(width, height);
    return *b;
}

void BM_OverviewBuild(benchmark::State& state)
{
    TOverviewBench& b = overviewBench(int(state.range(0)), int(state.range(1)));
    TOverviewPicture picture;
    for (auto _ : state) {
        picture.build(b.bw.ws->Pattern, b.bw.ws->Stitch->BackGroundColor, b.size);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
}

void BM_OverviewOneCell(benchmark::State& state)
{
    TOverviewBench& b = overviewBench(int(state.range(0)), int(state.range(1)));
    TOverviewPicture picture;
    picture.build(b.bw.ws->Pattern, b.bw.ws->Stitch->BackGroundColor, b.size);
    int step = 0;
    for (auto _ : state) {
        const QRect cell((step * 37) % int(state.range(0)), (step * 23) % int(state.range(1)), 1, 1);
        ++step;
        benchmark::DoNotOptimize(picture.updateCells(b.bw.ws->Pattern, b.bw.ws->Stitch->BackGroundColor, cell));
    }
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawAtZoom)->Arg(2)->Arg(4)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollAtChartEdge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewBuild)->Args({1000, 625})->Args({2000, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewOneCell)->Args({1000, 625})->Args({2000, 2000})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFont();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0) {
            int zoom = 8, scroll = 0;
            for (int j = 1; j + 1 < argc; ++j) {
                if (std::strcmp(argv[j], "--zoom") == 0)
                    zoom = std::atoi(argv[j + 1]);
                if (std::strcmp(argv[j], "--scroll") == 0)
                    scroll = std::atoi(argv[j + 1]);
            }
            TViewBench b(zoom);
            // Scrolled there and back one step at a time, as the scroll bars do.
            for (auto [dh, dv] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
                for (int n = 0; n < scroll; ++n) {
                    TViewState s = b.renderer.state();
                    s.hScroll += dh;
                    s.vScroll += dv;
                    b.renderer.setState(s);
                    b.compose();
                }
            return b.screen.save(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
