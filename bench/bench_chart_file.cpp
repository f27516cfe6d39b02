// Chart file save and load against the floor of a plain file copy.
//
//   bench-chart-file [--size=N] [benchmark options]   run the benchmarks
//   bench-chart-file [--size=N] --mode=save FILE       build the chart, save it once
//   bench-chart-file --mode=load FILE                  load FILE once as the current chart
//   bench-chart-file [--size=N] --mode=draw|idle FILE  baselines: the chart only, the workspace only
//
// The driver modes exist so that peak memory can be measured per operation.

#include "core/ColorUsage.h"
#include "core/Pattern.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/UserPrompts.h"
#include "core/Workspace.h"
#include "files/TsdFile.h"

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

namespace {

const QString kPaletteName = QStringLiteral("Bench Threads");
const QString kSymbolsName = QStringLiteral("Bench Symbols");
constexpr int kPaletteSize = 60;
constexpr int kUsedColors = 50;

int g_size = 2000;

class TSilentPrompts : public TUserPrompts {
public:
    TAnswer askYesNoCancel(const QString&) override { return mrNo; }
    std::optional<QString> chooseSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    void showMessage(const QString&) override {}
};

// Deterministic on every platform (unlike the std distributions).
struct TRandom {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
};

TPalette makeThreadPalette()
{
    TPalette p;
    TRandom rnd{7};
    for (int i = 0; p.size() < size_t(kPaletteSize); ++i) {
        const uint32_t bits = uint32_t(rnd.next());
        const TColorKey key = makeColorKey(uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16));
        TColorInfo c;
        c.colorID = QString::number(150 + 13 * i);
        c.colorName = QStringLiteral("Thread shade %1").arg(i + 1);
        c.orderID = int32_t(p.size());
        c.charID = int32_t(p.size());
        c.matchColor = key;
        p.add(key, c);
    }
    return p;
}

TCharacterInfo makeSymbols()
{
    TCharacterInfo s;
    s.Name = kSymbolsName;
    s.fileName = kSymbolsName + QStringLiteral(".chr");
    s.FontSettings.FontName = QStringLiteral("BrenlowArtSymbols200");
    s.fontCharset = 2;
    for (int i = 0; i < 120; ++i)
        s.characters += QChar(char16_t(0x21 + i));
    return s;
}

// A settings file in a temp dir and a workspace on it, with the bench palette and
// symbol set in place of installed data.
struct TBenchWorkspace {
    QTemporaryDir dir;
    std::unique_ptr<TSettingsStore> store;
    TSilentPrompts prompts;
    std::unique_ptr<TWorkspace> ws;

    TBenchWorkspace()
    {
        store = std::make_unique<TSettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        {
            TAppGlobals g;
            TRegistry reg(*store);
            reg.OpenKey(g.RegGeneral, true);
            reg.WriteString(QStringLiteral("AppDataPath"), dir.path() + QLatin1Char('/'));
            reg.WriteInteger(QStringLiteral("maxColors"), 500);
            reg.WriteString(QStringLiteral("DefaultColorTable"), kPaletteName);
            reg.WriteString(QStringLiteral("DefaultCharacterMap"), kSymbolsName);
            reg.WriteString(QStringLiteral("InstallPath"), dir.path() + QLatin1Char('/'));
            reg.CloseKey();
        }
        ws = std::make_unique<TWorkspace>(*store, prompts);
        ws->startUp(false);
        TStitch& st = *ws->Stitch;
        st.ColorPalettes.add(kPaletteName, makeThreadPalette());
        st.Characters().add(kSymbolsName, makeSymbols());
        ws->CreateNewTemplate(50, 50, 3.0, kPaletteName, kSymbolsName);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Colour patches with wavy edges, dithering noise, empty cells, quarter stitches
// in about a fifth of the cells, and lists of backstitches, knots and Rhodes stitches.
void drawChart(TWorkspace& ws, int n)
{
    ws.CreateNewTemplate(n, n, 3.0, kPaletteName, kSymbolsName);
    TStitch& st = *ws.Stitch;
    TPattern& p = ws.Pattern;
    const TColor32 empty = st.BackGroundColor;

    std::vector<TColorKey> keys;
    for (const auto& [key, info] : st.Colors)
        keys.push_back(key);
    keys.resize(kUsedColors);

    TRandom rnd{2026};
    // A few colours dominate, as in a real picture.
    auto pickColor = [&] {
        const double u = rnd.unit();
        return std::min(kUsedColors - 1, int(u * u * kUsedColors));
    };
    constexpr int kPatch = 40;
    const int grid = n / kPatch + 3;
    std::vector<int> patch(size_t(grid) * size_t(grid));
    for (int& c : patch)
        c = pickColor();

    std::vector<int> colorOf(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double wx = x + 14 * std::sin(y / 23.0) + 6 * std::sin((x + y) / 11.0) + 20;
            const double wy = y + 14 * std::sin(x / 29.0) + 6 * std::cos((x - y) / 13.0) + 20;
            const int gx = std::clamp(int(wx / kPatch), 0, grid - 1);
            const int gy = std::clamp(int(wy / kPatch), 0, grid - 1);
            int c = patch[size_t(gy) * size_t(grid) + size_t(gx)];
            const int r = rnd.below(100);
            if (r < 8) // dithering towards a nearby shade
                c = std::clamp(c + rnd.below(7) - 3, 0, kUsedColors - 1);
            else if (r < 10)
                c = -1;
            colorOf[size_t(y) * size_t(n) + size_t(x)] = c;
        }
    }

    for (int y = 0; y < n; ++y) {
        uint32_t* row = p.FinalBitmap.row(y);
        for (int x = 0; x < n; ++x) {
            const int c = colorOf[size_t(y) * size_t(n) + size_t(x)];
            row[x] = c < 0 ? empty : keys[size_t(c)];
        }
    }

    // Quarter stitches: half of those cells lose their full stitch, the other
    // half get quarters on top (two colours along an edge).
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (rnd.below(100) >= 20)
                continue;
            const int c = colorOf[size_t(y) * size_t(n) + size_t(x)];
            const int c1 = c < 0 ? pickColor() : c;
            const int c2 = std::clamp(c1 + rnd.below(5) - 2, 0, kUsedColors - 1);
            if (rnd.below(2) == 0)
                p.FinalBitmap.setPixel(x, y, empty);
            const int shape = rnd.below(4);
            for (int q = 0; q < 4; ++q) {
                const int qx = 2 * x + (q & 1), qy = 2 * y + (q >> 1);
                if (shape == 0 && q == 3)
                    continue; // three quarters
                const int col = (q == shape || q == 3 - shape) ? c1 : c2;
                p.QBitmap.setPixel(qx, qy, keys[size_t(col)]);
            }
        }
    }

    const int lattice = 2 * n;
    for (int i = 0; i < 400; ++i) {
        TBackStitch b;
        b.FromPoint = {rnd.below(lattice + 1), rnd.below(lattice + 1)};
        b.ToPoint = {std::clamp(b.FromPoint.x + rnd.below(9) - 4, 0, lattice),
                     std::clamp(b.FromPoint.y + rnd.below(9) - 4, 0, lattice)};
        b.Color = int32_t(keys[size_t(pickColor())]);
        b.Index = i;
        p.BackStitches.push_back(b);
    }
    for (int i = 0; i < 300; ++i) {
        TFrenchKnot k;
        k.Center = {rnd.below(lattice + 1), rnd.below(lattice + 1)};
        k.Color = int32_t(keys[size_t(pickColor())]);
        k.Index = i;
        p.frenchKnotes.push_back(k);
    }
    for (int i = 0; i < 20; ++i) {
        TRhode r;
        r.width = 4;
        r.height = 4;
        r.color = int32_t(keys[size_t(pickColor())]);
        const int cx = 4 + rnd.below(lattice - 8), cy = 4 + rnd.below(lattice - 8);
        for (int s = 0; s < 8; ++s) {
            TBackStitch b;
            b.FromPoint = {cx - 2 + s % 4, cy - 2};
            b.ToPoint = {cx + 2 - s % 4, cy + 2};
            b.Color = r.color;
            r.stitches.push_back(b);
        }
        p.Rhodes.push_back(r);
    }
    st.Title = QStringLiteral("Harbour at dusk");
    st.comment = QStringList{QStringLiteral("Benchmark chart"), QStringLiteral("50 colours")};
    CalcColorUsage(st, p);
}

// One workspace with the big chart and a saved copy of it, shared by the benchmarks.
struct TBenchState {
    TBenchWorkspace bw;
    QString chartFile;
    qint64 fileSize = 0;

    TBenchState()
    {
        drawChart(*bw.ws, g_size);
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
                                 qsizetype(layer->values().size() * sizeof(uint32_t))));
    for (const auto& [key, info] : ws.Stitch->Colors)
        h.addData(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                      .arg(key)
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
            drawChart(*bw.ws, g_size);
            SaveTSD(*bw.ws->Stitch, bw.ws->Pattern, file);
        } else if (mode == "draw") {
            drawChart(*bw.ws, g_size);
        } else if (mode == "idle") {
            // the workspace alone
        } else if (mode == "load") {
            LoadTSD(*bw.ws, file);
            std::printf("loaded %d x %d, %d colours used, digest %s\n", bw.ws->Pattern.width(),
                        bw.ws->Pattern.height(), bw.ws->Stitch->usedColors(), loadDigest(*bw.ws).constData());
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
