// Times every step of the picture-to-chart conversion on one picture, the way
// `tessaro-cli convert` runs them, and prints a table of medians.
//
//   bench-convert PICTURE [--quick] [--cells N] [--colors N] [--dither METHOD] [--intensity I] [--runs N]
//                 [--batch ROWS]
//       --batch: source rows resampled at once (1, 2 or 4; default the widest the processor has)
//   bench-convert --mode=resample PICTURE [--quick] [--cells N]
//       only decode, crop, adjust and resample (for /usr/bin/time against vips)
//
// The picture is decoded in full unless --quick lets a JPEG be decoded at a
// reduced scale, as with `tessaro-cli convert --quick`.
//
// It runs on the shipped data of the repository, installed into a temporary
// folder, so it needs no installation of its own.

#include "convert/Conversion.h"
#include "session/CreatePattern.h"
#include "convert/Dithering.h"
#include "convert/Resample.h"
#include "files/Picture.h"
#include "files/PictureStream.h"
#include "convert/WizardGeometry.h"
#include "core/SettingsStore.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"
#include "files/TsdFile.h"
#include "setup/UserInstall.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace tessaro;

namespace {

struct TQuietPrompts : TUserPrompts {
    TAnswer askYesNoCancel(const QString&) override { return mrCancel; }
    std::optional<QString> chooseSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    void showMessage(const QString& text) override { fprintf(stderr, "%s\n", qPrintable(text)); }
};

QString option(QStringList& args, const QString& name, const QString& def)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return def;
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

// Step name -> times in ms, in the order first met.
struct TTimes {
    std::vector<QString> order;
    std::map<QString, std::vector<double>> ms;
    QElapsedTimer t;
    void start() { t.start(); }
    void lap(const char* name)
    {
        const QString n = QString::fromLatin1(name);
        if (!ms.contains(n))
            order.push_back(n);
        ms[n].push_back(t.nsecsElapsed() / 1e6);
        t.start();
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool resampleOnly = args.removeAll(QStringLiteral("--mode=resample")) > 0;
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    const int cells = option(args, QStringLiteral("--cells"), QStringLiteral("600")).toInt();
    const int colors = option(args, QStringLiteral("--colors"), QStringLiteral("50")).toInt();
    const auto method = ditheringMethodByName(option(args, QStringLiteral("--dither"), QStringLiteral("none")));
    const int runs = std::max(1, option(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const int intensity = std::clamp(option(args, QStringLiteral("--intensity"), QStringLiteral("0")).toInt(), 0, 100);
    const int batch = setResampleBatch(option(args, QStringLiteral("--batch"), QStringLiteral("0")).toInt());
    if (args.size() != 1 || !method) {
        fprintf(stderr,
                "usage: bench-convert [--mode=resample] PICTURE [--quick] [--cells N] [--colors N] [--dither M] "
                "[--intensity I] [--runs N] [--batch ROWS]\n");
        return 2;
    }
    const QString picturePath = args.first();

    TConversionSettings s;
    s.fixedFormat = false;
    s.cells = cells;
    s.maxColors = colors;
    s.dithering = *method;

    if (resampleOnly) {
        // Decode, crop, adjust and resample once, as the CLI does.
        const int scale = quick ? reducedDecodeScale(pictureFileSize(picturePath), s) : 1;
        TConversion c;
        c.OriginalBitmap = loadPicture(picturePath, scale);
        c.SelectionRect = SetRubberFull(c.OriginalBitmap.size(), 1.0, false, 0, 0);
        c.ResamplePreAdjustments();
        c.applyAdjustments(0, 100, 100);
        c.computePreview(cells);
        printf("%d x %d\n", c.ImageResized.width(), c.ImageResized.height());
        return 0;
    }

    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    TUserInstallOptions o;
    o.sourceFolder = QStringLiteral(TESSARO_SOURCE_DIR "/data");
    o.dataFolder = dir.filePath(QStringLiteral("data/"));
    o.installFolder = dir.path() + QLatin1Char('/');
    installUserData(store, o);
    TQuietPrompts prompts;
    TWorkspace ws(store, prompts);
    ws.startUp(false);
    s.palette = QStringLiteral("DMC Mouliné Stranded Cotton v6.2");
    s.symbols = ws.Stitch->defaultCharacters;
    const int symbolCount = int(ws.Stitch->Characters().at(s.symbols).characters.size());

    TTimes times;
    int usedColors = 0;
    QString checksum;
    QSize size;
    for (int run = 0; run < runs; ++run) {
        times.start();
        const int scale = quick ? reducedDecodeScale(pictureFileSize(picturePath), s) : 1;
        TConversion c;
        // Read in full, a large JPEG is resampled while it is decoded, as the command line does.
        const auto stream = scale == 1 ? TPictureStream::start(picturePath, kGhostMaxSide) : nullptr;
        if (stream) {
            c.OriginalBitmap = stream->picture();
            c.pictureRows = TPictureStream::rowsOf(stream);
        } else {
            c.OriginalBitmap = loadPicture(picturePath, scale);
        }
        times.lap(stream ? "decode: header, rows follow" : "decode");
        c.SelectionRect = SetRubberFull(c.OriginalBitmap.size(), 1.0, false, 0, 0);
        c.ResamplePreAdjustments();
        times.lap("crop");
        c.applyAdjustments(0, 100, 100);
        c.prepareGhost(); // in the background, as the command line does
        times.lap("adjust (neutral)");
        c.computePreview(cells);
        if (stream) {
            c.wholePicture();
            c.pictureRows = nullptr;
            if (!stream->finish())
                fprintf(stderr, "damaged picture\n");
        }
        times.lap(stream ? "decode rows + resample + count colours" : "resample + count colours");
        loadPaletteColors(ws.Stitch->ColorPalettes.at(s.palette), c.colors);
        mapImageColorsToPalette(c.colors, intensity);
        times.lap("map to palette (uncached)");
        c.ImageFinal = DrawImageWithPalette(c.ImageResized, c.colors);
        c.colors.MColors = std::min(countUsedEntries(c.colors.PaletteColors), symbolCount);
        c.requestedColors = colors;
        c.maxColorsSetting = ws.Stitch->maxColors;
        c.method = *method;
        c.intensity = intensity;
        c.step4enabled = true;
        c.paletteName = s.palette;
        times.lap("draw with palette");
        c.BitBtnUpdtColorPreviewClick();
        times.lap(*method == dmNone ? "reduce + draw" : "reduce + dither");
        createPatternFromConversion(ws, c, s.gridTenths, s.symbols, picturePath, false);
        times.lap("finish (new chart, usage, ghost)");
        SaveTSD(*ws.Stitch, ws.Pattern, dir.filePath(QStringLiteral("chart.tsdp")));
        times.lap("save chart + ghost");
        usedColors = ws.Stitch->usedColors();
        // The saved chart and its ghost picture, to compare builds and roads by.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("chart*")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        checksum = QString::fromLatin1(hash.result().toHex().left(16));
        size = QSize(ws.Pattern.width(), ws.Pattern.height());
    }
    printf("%s: %d x %d cells, %d colours used; medians of %d runs, %d source rows at once\n", qPrintable(picturePath),
           size.width(), size.height(), usedColors, runs, batch);
    printf("  chart and ghost picture: sha256 %s...\n", qPrintable(checksum));
    double total = 0;
    for (const QString& step : times.order) {
        const double m = TTimes::median(times.ms[step]);
        total += m;
        printf("  %-36s %8.1f ms\n", qPrintable(step), m);
    }
    printf("  %-36s %8.1f ms\n", "sum", total);
    return 0;
}
