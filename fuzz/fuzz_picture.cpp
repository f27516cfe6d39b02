// Feeds arbitrary bytes to the picture loading of the conversion (`loadPicture`)
// as a file. A picture that cannot be read may only end in ETessaroError; a
// loaded one is 32-bit RGB, never empty and never above the pixel limit, and a
// JPEG comes in the size its header gives, reduced by the scale asked for.
//
// The input length picks the scale (1, 2, 4 or 8) and the file name's extension
// (none, so that the content decides, or one of the readers'), so that the bytes
// reach the decoders unchanged.
#include "FuzzFile.h"
#include "files/Picture.h"
#include "core/Errors.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <iterator>

using namespace tessaro;
using namespace tessaro::fuzz;

namespace {

// Pictures the header says are larger than this are not decoded here: they are
// accepted all the same by the program, but would take the fuzzer's memory and
// time. Larger ones than the program takes are still refused from the header.
constexpr qint64 kMaxFuzzedPixels = qint64(4096) * 4096;

QString sizeText(const QSize& s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    startHeadlessGuiApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kExtensions[] = {"", ".png", ".jpg", ".bmp", ".gif", ".ppm", ".ico"};
    const int scale = 1 << (size % 4);
    const QString file
        = scratchFile(QStringLiteral("picture") + QLatin1String(kExtensions[(size / 4) % std::size(kExtensions)]));
    writeFile(file, data, size);

    const QSize header = pictureFileSize(file);
    if (header.isValid() && !pictureTooLarge(header) && qint64(header.width()) * header.height() > kMaxFuzzedPixels)
        return 0;

    QImage picture;
    try {
        picture = loadPicture(file, scale);
    } catch (const EFileError& e) {
        if (!e.message().contains(QLatin1Char('"') + file + QLatin1Char('"')))
            fault("the message does not name the file", e.message());
        return 0;
    } catch (const ETessaroError& e) {
        if (e.message() != pictureTooBigMessage())
            fault("a picture is refused with an unexpected message", e.message());
        return 0;
    }
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        fault("a loaded picture has no pixels");
    if (picture.format() != QImage::Format_RGB32)
        fault("a loaded picture is not 32-bit RGB", QString::number(int(picture.format())));
    if (pictureTooLarge(picture.size()))
        fault("a picture above the limit is loaded", sizeText(picture.size()));
    // A JPEG decodes at the reduced scale asked for. (Other readers may report a
    // size that differs from what they decode, a GIF its first frame's: the size
    // is checked again after decoding.)
    if (header.isValid() && QImageReader(file).format() == "jpeg") {
        const QSize expected((header.width() + scale - 1) / scale, (header.height() + scale - 1) / scale);
        if (picture.size() != expected)
            fault("a JPEG loads in another size than its header and the scale give",
                  sizeText(picture.size()) + QStringLiteral(", header ") + sizeText(header)
                      + QStringLiteral(", scale 1/%1").arg(scale));
    }
    // Every pixel is read, so that a short buffer shows up under the address sanitizer.
    uint32_t h = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            h += row[x];
    }
    volatile uint32_t sink = h;
    (void)sink;
    return 0;
}
