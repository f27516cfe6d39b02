// Editing on a large chart, driven through the tool controller exactly as the
// pointer drives it: the region tools on a 2000 x 2000 chart (each followed by
// its undo), and a 10,000-step undo/redo run of pen strokes.
//
//   bench-editing [benchmark options]          run the benchmarks
//   bench-editing --history N SIZE             N pen strokes on a SIZE x SIZE chart,
//                                               then undo and redo all; prints the
//                                               memory the history took

#include "BenchChart.h"
#include "core/Pattern.h"
#include "edit/Actions.h"
#include "edit/ToolController.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

constexpr int kSize = 2000;
const TViewGeometry kGeometry{0, 0, 1, 1, true}; // one pixel per cell: view pixel = cell

struct TEditBench {
    TBenchWorkspace bw;
    TToolController tools{*bw.ws};
    explicit TEditBench(int size)
    {
        drawChart(*bw.ws, size, size);
        bw.ws->Actions->Reset();
    }
    void click(TMode mode, int x, int y)
    {
        tools.SetMode(mode);
        tools.press(x, y, kGeometry);
        tools.release(x, y, kGeometry);
    }
};

TEditBench& bench()
{
    static TEditBench b(kSize);
    return b;
}

// One region tool clicked in the middle of the chart, then undone.
void regionTool(benchmark::State& state, TMode mode)
{
    TEditBench& b = bench();
    TActions& history = *b.bw.ws->Actions;
    for (auto _ : state) {
        b.click(mode, kSize / 2, kSize / 2);
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
}

void BM_FloodFill(benchmark::State& s) { regionTool(s, modFill); }
void BM_ReplaceColor(benchmark::State& s) { regionTool(s, modReplaceColor); }
void BM_Outline(benchmark::State& s) { regionTool(s, modOutline); }
void BM_InlineBorder(benchmark::State& s) { regionTool(s, modInlineBorder); }
void BM_OutlineBorder(benchmark::State& s) { regionTool(s, modOutlineBorder); }

// The region tools on one empty 2000 x 2000 region: the largest region there is.
void wholeChart(benchmark::State& state, TMode mode)
{
    static TEditBench empty(50);
    if (empty.bw.ws->Pattern.width() != kSize)
        empty.bw.ws->CreateNewTemplate(kSize, kSize, 3.0, kPaletteName, kSymbolsName);
    TActions& history = *empty.bw.ws->Actions;
    for (auto _ : state) {
        empty.click(mode, 1, 1);
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
}

void BM_FloodFillWholeChart(benchmark::State& s) { wholeChart(s, modFill); }
void BM_OutlineWholeChart(benchmark::State& s) { wholeChart(s, modOutline); }
void BM_InlineBorderWholeChart(benchmark::State& s) { wholeChart(s, modInlineBorder); }
void BM_OutlineBorderWholeChart(benchmark::State& s) { wholeChart(s, modOutlineBorder); }

BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceColor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Outline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InlineBorder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutlineBorder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloodFillWholeChart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutlineWholeChart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InlineBorderWholeChart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutlineBorderWholeChart)->Unit(benchmark::kMillisecond)->Iterations(3);

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Pen strokes of a few cells each, then undo all and redo all.
int historyRun(int steps, int size)
{
    TEditBench b(size);
    TActions& history = *b.bw.ws->Actions;
    const long before = residentKiB();
    auto t0 = std::chrono::steady_clock::now();
    uint64_t r = 12345;
    for (int i = 0; i < steps; ++i) {
        r = r * 6364136223846793005ull + 1442695040888963407ull;
        const int x = int((r >> 33) % uint64_t(size - 4)), y = int((r >> 13) % uint64_t(size - 4));
        b.tools.SetMode(modDraw);
        b.tools.press(x, y, kGeometry);
        b.tools.move(x + 1, y, kGeometry);
        b.tools.move(x + 2, y + 1, kGeometry);
        b.tools.release(x + 2, y + 1, kGeometry);
    }
    auto t1 = std::chrono::steady_clock::now();
    const long after = residentKiB();
    while (history.canUndo())
        history.Undo();
    auto t2 = std::chrono::steady_clock::now();
    while (history.canRedo())
        history.Redo();
    auto t3 = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("chart %d x %d: %d strokes %.0f ms, undo all %.0f ms, redo all %.0f ms; "
                "history %ld KiB (%.0f bytes a stroke)\n",
                size, size, steps, ms(t0, t1), ms(t1, t2), ms(t2, t3), after - before,
                (after - before) * 1024.0 / steps);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--history") == 0)
        return historyRun(std::atoi(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
