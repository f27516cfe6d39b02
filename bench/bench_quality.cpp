// How close a chart (or a picture reduced to few colours) stays to the photograph
// it was made from, and how pleasant it is to stitch:
//
//   bench-quality REFERENCE RESULT
//
// REFERENCE is the photograph resampled to one pixel per cell; RESULT is a chart
// (.tsdp, opened with the installed palettes after "tessaro-cli setup") or a
// picture of the same size. Prints one line:
//   mean CIEDE2000 per cell, % of cells in single-cell islands (8-connected),
//   colours used, colours used for fewer than 20 cells.

#include "BenchChart.h"
#include "core/Lab.h"
#include "edit/Confetti.h"
#include "session/LoadChart.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <unordered_map>

using namespace tessaro;
using namespace tessaro::bench;

namespace {

const TColor32 kNoCell(0x01000000u); // never a key: keys have no alpha byte

TLayer layerOfPicture(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    TLayer layer(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            layer.setPixel(x, y, makeColorKey(uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])), uint8_t(qBlue(line[x]))));
    }
    return layer;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-quality REFERENCE.png RESULT(.tsdp|picture)\n");
        return 2;
    }
    const QImage reference(QString::fromLocal8Bit(argv[1]));
    if (reference.isNull()) {
        std::fprintf(stderr, "bench-quality: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString resultName = QString::fromLocal8Bit(argv[2]);
    TLayer result;
    TColor32 empty = kNoCell;
    if (resultName.endsWith(QStringLiteral(".tsdp"), Qt::CaseInsensitive)) {
        TSettingsStore store{TSettingsStore::defaultFileName()};
        TSilentPrompts prompts;
        TWorkspace ws{store, prompts};
        ws.startUp(false);
        LoadTSD(ws, resultName);
        result = ws.Pattern.FinalBitmap;
        empty = ws.Stitch->BackGroundColor;
    } else {
        const QImage picture(resultName);
        if (picture.isNull()) {
            std::fprintf(stderr, "bench-quality: cannot read %s\n", argv[2]);
            return 1;
        }
        result = layerOfPicture(picture);
    }
    if (result.width() != reference.width() || result.height() != reference.height()) {
        std::fprintf(stderr, "bench-quality: %s is %d x %d, the reference %d x %d\n", argv[2], result.width(),
                     result.height(), reference.width(), reference.height());
        return 1;
    }
    const TLayer ref = layerOfPicture(reference);
    std::unordered_map<uint32_t, TLab> labs;
    auto lab = [&labs](TColorKey k) {
        auto it = labs.find(k.value());
        if (it == labs.end())
            it = labs.emplace(k.value(), keyToLab(k)).first;
        return it->second;
    };
    double sum = 0;
    int64_t cells = 0;
    std::unordered_map<uint32_t, int64_t> uses;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const TCellValue v = result.pixel(x, y);
            if (v.isEmpty(empty))
                continue;
            sum += ciede2000(lab(ref.cellColor(x, y)), lab(v.key()));
            ++cells;
            ++uses[v.raw()];
        }
    int rare = 0;
    for (const auto& [colour, n] : uses)
        rare += n < 20;
    std::printf("%.3f %.2f %zu %d\n", cells ? sum / double(cells) : 0.0, confettiShare(result, empty), uses.size(),
                rare);
    return 0;
}
