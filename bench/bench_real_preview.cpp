// The realistic preview of a 600 x 400 chart (50 colours, quarter stitches in a
// fifth of the cells, 200 backstitches, 300 French knots, 20 Rhodes stitches)
// at zoom 8 and 20: the time to the full picture with empty caches (the
// textures and every colour's pictures made) and again with the colour
// pictures kept, the caches' size and the process's peak memory.
//
//   bench-real-preview [--zoom Z] [--look drills|thread] [--png FILE]
//                      one zoom only; --png writes the picture to look at

#include "BenchChart.h"
#include "extras/RealPreview.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::vector<int> zooms = {8, 20};
    TStitchLook look = TStitchLook::Drills;
    QString png;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--zoom"))
            zooms = {std::atoi(argv[i + 1])};
        else if (!std::strcmp(argv[i], "--look"))
            look = std::strcmp(argv[i + 1], "thread") ? TStitchLook::Drills : TStitchLook::Thread;
        else if (!std::strcmp(argv[i], "--png"))
            png = QString::fromLocal8Bit(argv[i + 1]);
    }
    TBenchWorkspace bw;
    drawChart(*bw.ws, 600, 400);
    bw.ws->Pattern.BackStitches.resize(200);
    std::printf("chart 600 x 400, %zu backstitches, %zu knots, %zu Rhodes stitches, look %s; peak before %ld MiB\n",
                bw.ws->Pattern.BackStitches.size(), bw.ws->Pattern.frenchKnotes.size(), bw.ws->Pattern.Rhodes.size(),
                look == TStitchLook::Drills ? "drills" : "thread", peakKiB() / 1024);
    for (int zoom : zooms) {
        TRealPreviewRenderer renderer(look);
        QElapsedTimer t;
        t.start();
        QImage picture = renderer.draw(*bw.ws->Stitch, bw.ws->Pattern, zoom, amStitches);
        const double cold = t.nsecsElapsed() / 1e6;
        if (picture.isNull()) {
            std::printf("zoom %d: not drawn\n", zoom);
            return 1;
        }
        picture = QImage(); // the window keeps one picture at a time
        t.restart();
        picture = renderer.draw(*bw.ws->Stitch, bw.ws->Pattern, zoom, amStitches);
        const double warm = t.nsecsElapsed() / 1e6;
        std::printf("zoom %2d: %d x %d pixels, first %.0f ms, again %.0f ms; %d colour pictures, %d thread pictures, "
                    "caches %.1f MiB; peak %ld MiB\n",
                    zoom, picture.width(), picture.height(), cold, warm, renderer.colorPicturesMade(),
                    renderer.threadPicturesMade(), renderer.cacheBytes() / 1048576.0, peakKiB() / 1024);
        if (!png.isEmpty())
            picture.save(png);
    }
    return 0;
}
