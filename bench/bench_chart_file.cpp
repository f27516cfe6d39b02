// Chart file save and load against the floor of a plain file copy.
//
//   bench-chart-file [--size=N] [benchmark options]   run the benchmarks
//   bench-chart-file [--size=N] --mode=save FILE       build the chart, save it once
//   bench-chart-file --mode=load FILE                  load FILE once as the current chart
//   bench-chart-file [--size=N] --mode=draw|idle FILE  baselines: the chart only, the workspace only
//
// The driver modes exist so that peak memory can be measured per operation.

#include "BenchChart.h"
#include "core/ColorUsage.h"
#include "core/Pattern.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"
#include "files/TsdFile.h"
#include "session/LoadChart.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

int g_size = 2000;

// One workspace with the big chart and a saved copy of it, shared by the benchmarks.
struct TBenchState {
    TBenchWorkspace bw;
    QString chartFile;
    qint64 fileSize = 0;

    TBenchState()
    {
        drawChart(*bw.ws, g_size, g_size);
        chartFile = bw.path("chart.tsdp");
        SaveTSD(*bw.ws->Stitch, bw.ws->Pattern, chartFile);
        fileSize = QFile(chartFile).size();
    }
};

// Every benchmark starts with nothing left to write back: on ext4 a flush to disk
// also waits for other files' pending data.
TBenchState& state()
{
    static TBenchState s;
    ::sync();
    return s;
}

// A second workspace to load into, so the loaded chart never replaces the source.
TBenchWorkspace& loadWorkspace()
{
    static TBenchWorkspace w;
    return w;
}

void BM_BuildTSD(benchmark::State& bs)
{
    TBenchState& s = state();
    for (auto _ : bs) {
        QByteArray bytes = buildTSD(*s.bw.ws->Stitch, s.bw.ws->Pattern);
        benchmark::DoNotOptimize(bytes.constData());
    }
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

void BM_SaveTSD(benchmark::State& bs)
{
    TBenchState& s = state();
    const QString target = s.bw.path("save.tsdp");
    for (auto _ : bs)
        SaveTSD(*s.bw.ws->Stitch, s.bw.ws->Pattern, target);
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

void BM_ReadTSD(benchmark::State& bs)
{
    TBenchState& s = state();
    for (auto _ : bs) {
        TTsdFile file;
        ReadTSD(file, s.chartFile);
        benchmark::DoNotOptimize(file.Pixels.data());
    }
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

void BM_LoadTSD(benchmark::State& bs)
{
    TBenchState& s = state();
    TWorkspace& ws = *loadWorkspace().ws;
    for (auto _ : bs) {
        // Opening a file starts from an empty chart; LoadTSD appends the stitch lists.
        ws.Pattern.clearStitchLists();
        ws.Stitch->comment.clear();
        LoadTSD(ws, s.chartFile);
        benchmark::DoNotOptimize(ws.Pattern.FinalBitmap.row(0));
    }
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

void BM_CopyQFile(benchmark::State& bs)
{
    TBenchState& s = state();
    const QString target = s.bw.path("copy-qfile.bin");
    for (auto _ : bs) {
        QFile in(s.chartFile);
        if (!in.open(QIODevice::ReadOnly)) {
            bs.SkipWithError("cannot open the chart file");
            break;
        }
        const QByteArray bytes = in.readAll();
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            bs.SkipWithError("cannot write the copy");
            break;
        }
    }
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

// The same copy written the way a chart is saved (temp file, flushed to disk, renamed).
void BM_CopyQSaveFile(benchmark::State& bs)
{
    TBenchState& s = state();
    const QString target = s.bw.path("copy-savefile.bin");
    for (auto _ : bs) {
        QFile in(s.chartFile);
        if (!in.open(QIODevice::ReadOnly)) {
            bs.SkipWithError("cannot open the chart file");
            break;
        }
        writeFileAtomically(target, in.readAll());
    }
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

void BM_CopyFilesystem(benchmark::State& bs)
{
    TBenchState& s = state();
    const std::filesystem::path from = s.chartFile.toStdString();
    const std::filesystem::path to = s.bw.path("copy-fs.bin").toStdString();
    for (auto _ : bs)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    bs.SetBytesProcessed(bs.iterations() * s.fileSize);
}

BENCHMARK(BM_BuildTSD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTSD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTSD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadTSD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyQFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFilesystem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyQSaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fingerprint of a loaded chart, to compare results across changes of the reader.
QByteArray loadDigest(TWorkspace& ws)
{
    QCryptographicHash h(QCryptographicHash::Md5);
    const TPattern& p = ws.Pattern;
    for (const TLayer* layer : {&p.FinalBitmap, &p.QBitmap})
        h.addData(QByteArrayView(reinterpret_cast<const char*>(layer->values().data()),
                                 qsizetype(layer->values().size() * sizeof(TCellValue))));
    for (const auto& [key, info] : ws.Stitch->Colors)
        h.addData(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                      .arg(key.value())
                      .arg(info.colorID)
                      .arg(info.colorCount)
                      .arg(info.quarterStitchesCount)
                      .arg(info.backStitchesCount)
                      .arg(info.charID)
                      .toUtf8());
    h.addData(QByteArray::number(qulonglong(p.BackStitches.size() + p.frenchKnotes.size() + p.Rhodes.size())));
    return h.result().toHex();
}

int runDriver(const std::string& mode, const QString& file)
{
    TBenchWorkspace bw;
    try {
        if (mode == "save") {
            drawChart(*bw.ws, g_size, g_size);
            SaveTSD(*bw.ws->Stitch, bw.ws->Pattern, file);
        } else if (mode == "draw") {
            drawChart(*bw.ws, g_size, g_size);
        } else if (mode == "idle") {
            // the workspace alone
        } else if (mode == "load") {
            LoadTSD(*bw.ws, file);
            std::printf("loaded %d x %d, %d colours used, digest %s\n", bw.ws->Pattern.width(), bw.ws->Pattern.height(),
                        bw.ws->Stitch->usedColors(), loadDigest(*bw.ws).constData());
        } else {
            std::fprintf(stderr, "unknown mode %s (save, load, draw or idle)\n", mode.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // Our own options come out before the benchmark library sees the rest.
    std::string mode;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size=", 7) == 0)
            g_size = std::max(8, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--mode=", 7) == 0)
            mode = argv[i] + 7;
        else
            rest.push_back(argv[i]);
    }
    if (!mode.empty()) {
        if (rest.size() != 2) {
            std::fprintf(stderr, "usage: %s [--size=N] --mode=save|load|draw|idle FILE\n", argv[0]);
            return 2;
        }
        return runDriver(mode, QString::fromLocal8Bit(rest[1]));
    }

    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data()))
        return 1;
    benchmark::AddCustomContext("chart", std::to_string(g_size) + " x " + std::to_string(g_size));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
