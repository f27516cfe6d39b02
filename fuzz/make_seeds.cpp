// Writes the seed charts of the reader fuzzer into the folder given as argument:
// a few small complete charts, and copies of one cut off after each block that an
// older program version may end the file with. With `--pictures` it writes the
// seeds of the picture fuzzer instead: small pictures in the formats Qt reads;
// with `--vrn` the Varnod 1/2 charts of the tests' fixture writer.
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"
#include "files/TsdFile.h"
#include "files/VrnFile.h"
#include "../tests/support/VrnFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tessaro;

namespace {

class TSilentPrompts : public TUserPrompts {
public:
    TAnswer askYesNoCancel(const QString&) override { return mrCancel; }
    std::optional<QString> chooseSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    void showMessage(const QString&) override { }
};

const QString kPalette = QStringLiteral("Seed v1");
// A standard set's name, which opens with the default symbol set of any
// installation, so that the seeds also get past the reader into the load.
const QString kSymbols = QStringLiteral("Standard Art Symbole");

TPalette makePalette(int count)
{
    TPalette p;
    for (int i = 0; i < count; ++i) {
        TColorInfo c;
        c.colorID = QString::number(310 + i);
        c.colorName = QStringLiteral("Farbe %1").arg(i + 1);
        c.orderID = i;
        c.charID = i;
        const TColorKey key = makeColorKey(uint8_t(40 * i), uint8_t(200 - 30 * i), uint8_t(15 * i + 5));
        c.matchColor = key;
        p.add(key, c);
    }
    return p;
}

TCharacterInfo makeSymbolSet()
{
    TCharacterInfo s;
    s.Name = kSymbols;
    s.fileName = kSymbols + QStringLiteral(".chr");
    s.FontSettings.FontName = QStringLiteral("BrenlowArtSymbols200");
    s.fontCharset = 2;
    s.characters = QStringLiteral("ABCDEFGHIJKLMNOP");
    return s;
}

void newChart(TWorkspace& ws, int width, int height)
{
    TStitch& st = *ws.Stitch;
    if (!st.ColorPalettes.contains(kPalette))
        st.ColorPalettes.add(kPalette, makePalette(6));
    if (!st.Characters().contains(kSymbols))
        st.Characters().add(kSymbols, makeSymbolSet());
    ws.CreateNewTemplate(width, height, 3.0, kPalette, kSymbols);
}

// Cells, quarters and every kind of stitch, in the colours of the chart.
void fillChart(TWorkspace& ws)
{
    TStitch& st = *ws.Stitch;
    TPattern& p = ws.Pattern;
    std::vector<TColorKey> keys;
    for (const auto& [key, info] : st.Colors) {
        (void)info;
        keys.push_back(key);
    }
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if ((x + y) % 3 != 0)
                p.FinalBitmap.setPixel(x, y, keys[size_t(x + y) % keys.size()]);
    p.QBitmap.setPixel(0, 0, keys[1]);
    p.QBitmap.setPixel(3, 2, keys[2]);
    p.BackStitches.push_back({{0, 0}, {4, 2}, keys[0], 0});
    p.BackStitches.push_back({{2, 6}, {2, 8}, keys[3], 1});
    p.frenchKnotes.push_back({{3, 3}, keys[4], 0});
    TRhode r;
    r.width = 2;
    r.height = 2;
    r.color = keys[5];
    r.stitches = {{{4, 4}, {8, 8}, r.color, 0}, {{8, 4}, {4, 8}, r.color, 1}, {{6, 4}, {6, 8}, r.color, 2}};
    p.Rhodes.push_back(r);
    st.Title = QStringLiteral("Rosen");
    st.comment = QStringList{QStringLiteral("erste Zeile"), QString(), QStringLiteral("\u00e4\u00f6\u00fc")};
}

// Offsets just past each block after the cells: a file may end at any of them.
std::vector<qsizetype> blockEnds(const QByteArray& tsd)
{
    std::vector<qsizetype> ends;
    qsizetype pos = 4 + 16; // file tag and whole-file header
    int block = 0;
    while (pos + 16 <= tsd.size()) {
        int32_t length = 0;
        std::memcpy(&length, tsd.constData() + pos + 8, 4); // little-endian host
        if (length < 16)
            break;
        pos += length;
        if (++block >= 4 && pos < tsd.size()) // HEAD, CHAR, COLO, PIXD
            ends.push_back(pos);
    }
    return ends;
}

bool writeSeed(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(f.fileName()));
        return false;
    }
    return true;
}

// A small picture with colours, a gradient and (when the format has one) a
// half-transparent corner.
QImage samplePicture(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(255 * x / width, 255 * y / height, (x * y * 37) % 256, x + y < 2 ? 128 : 255));
    return image.convertToFormat(format);
}

bool writePicture(const QDir& dir, const QString& name, const QImage& image, const char* format,
                  bool progressive = false, int quality = -1)
{
    QImageWriter w(dir.filePath(name), format);
    w.setProgressiveScanWrite(progressive);
    w.setQuality(quality);
    if (!w.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qUtf8Printable(w.fileName()), qUtf8Printable(w.errorString()));
        return false;
    }
    return true;
}

int writePictureSeeds(const QDir& out)
{
    bool ok = true;
    ok &= writePicture(out, QStringLiteral("rgb.png"), samplePicture(7, 5, QImage::Format_RGB32), "png");
    ok &= writePicture(out, QStringLiteral("alpha.png"), samplePicture(6, 4, QImage::Format_ARGB32), "png");
    ok &= writePicture(out, QStringLiteral("indexed.png"), samplePicture(5, 5, QImage::Format_Indexed8), "png");
    ok &= writePicture(out, QStringLiteral("grey16.png"), samplePicture(4, 3, QImage::Format_Grayscale16), "png");
    ok &= writePicture(out, QStringLiteral("rgba64.png"), samplePicture(3, 3, QImage::Format_RGBA64), "png");
    ok &= writePicture(out, QStringLiteral("mono.png"), samplePicture(9, 2, QImage::Format_Mono), "png");
    ok &= writePicture(out, QStringLiteral("baseline.jpg"), samplePicture(17, 9, QImage::Format_RGB32), "jpeg", false,
                       60);
    ok &= writePicture(out, QStringLiteral("progressive.jpg"), samplePicture(16, 16, QImage::Format_RGB32), "jpeg",
                       true, 80);
    ok &= writePicture(out, QStringLiteral("grey.jpg"), samplePicture(8, 8, QImage::Format_Grayscale8), "jpeg");
    ok &= writePicture(out, QStringLiteral("rgb.bmp"), samplePicture(5, 3, QImage::Format_RGB888), "bmp");
    ok &= writePicture(out, QStringLiteral("argb.bmp"), samplePicture(3, 2, QImage::Format_ARGB32), "bmp");
    ok &= writePicture(out, QStringLiteral("indexed.bmp"), samplePicture(4, 4, QImage::Format_Indexed8), "bmp");
    ok &= writePicture(out, QStringLiteral("colour.ppm"), samplePicture(4, 3, QImage::Format_RGB32), "ppm");
    ok &= writePicture(out, QStringLiteral("grey.pgm"), samplePicture(4, 3, QImage::Format_Grayscale8), "pgm");
    ok &= writePicture(out, QStringLiteral("mono.pbm"), samplePicture(9, 3, QImage::Format_Mono), "pbm");
    ok &= writePicture(out, QStringLiteral("icon.ico"), samplePicture(16, 16, QImage::Format_ARGB32), "ico");
    ok &= writePicture(out, QStringLiteral("mono.xbm"), samplePicture(8, 2, QImage::Format_Mono), "xbm");
    ok &= writePicture(out, QStringLiteral("indexed.xpm"), samplePicture(3, 2, QImage::Format_Indexed8), "xpm");
    // Qt writes no GIF: one transparent pixel, byte by byte.
    static const unsigned char kGif[]
        = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
           0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
           0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    ok &= writeSeed(out, QStringLiteral("pixel.gif"),
                    QByteArray(reinterpret_cast<const char*>(kGif), qsizetype(sizeof kGif)));
    return ok ? 0 : 1;
}

// The sample chart of the tests, one that names no font or colour table and
// ends without an end marker, and one whose sections come in another order
// around an unknown one. Each must be read.
int writeVrnSeeds(const QDir& out)
{
    using tessaro::test::VrnFixture;
    VrnFixture sample = tessaro::test::sampleVrn();
    VrnFixture bare = sample;
    for (const char* item : {"FONT", "FONT=", "COLORTABEL", "COLORTABEL=", "ENDDATA"})
        bare.remove(item);
    VrnFixture reordered;
    for (const char* item : {"type", "product", "version", "note", "WIDTH", "WIDTH=", "HEIGHT", "HEIGHT=", "COLORS",
                             "COLORS=", "BACKCOLOR", "BACKCOLOR=", "ENDHEADER", "start", "CHARACTERS", "CHARACTERS=",
                             "DATA", "DATA=", "STICKCOL", "STICKCOL="})
        reordered.items.push_back(*sample.find(item));
    reordered.insertBefore("DATA", "x", VrnFixture::text("THUMB"));
    reordered.add("END", VrnFixture::text("END"));
    bool ok = writeSeed(out, QStringLiteral("sample-3x2.vrn"), sample.bytes());
    ok &= writeSeed(out, QStringLiteral("bare-3x2.vrn"), bare.bytes());
    ok &= writeSeed(out, QStringLiteral("reordered-3x2.vrn"), reordered.bytes());
    for (const QString& name : out.entryList({QStringLiteral("*.vrn")}, QDir::Files)) {
        TVRNFile f;
        try {
            ReadVRN(f, out.filePath(name));
        } catch (const EFileError& e) {
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(name), qUtf8Printable(e.message()));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool pictures = argc == 3 && std::strcmp(argv[1], "--pictures") == 0;
    const bool vrn = argc == 3 && std::strcmp(argv[1], "--vrn") == 0;
    if (argc != 2 && !pictures && !vrn) {
        std::fprintf(stderr, "usage: %s [--pictures | --vrn] <output folder>\n", argv[0]);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[argc - 1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[argc - 1]);
        return 1;
    }
    if (pictures) {
        // The image writers are plugins of a (headless) GUI application.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return writePictureSeeds(out);
    }
    if (vrn)
        return writeVrnSeeds(out);
    QTemporaryDir temp;
    TSettingsStore store(temp.filePath(QStringLiteral("settings.ini")));
    TSilentPrompts prompts;
    TWorkspace ws(store, prompts);

    bool ok = true;
    newChart(ws, 3, 2);
    ok &= writeSeed(out, QStringLiteral("empty-3x2.tsdp"), buildTSD(*ws.Stitch, ws.Pattern));

    newChart(ws, 6, 5);
    fillChart(ws);
    const QByteArray full = buildTSD(*ws.Stitch, ws.Pattern);
    ok &= writeSeed(out, QStringLiteral("full-6x5.tsdp"), full);
    ok &= writeSeed(out, QStringLiteral("area-4x3.tsdp"), buildTSD(*ws.Stitch, ws.Pattern, QRect(1, 1, 4, 3)));

    // Older versions end after the cells, backstitches, quarters, title or French knots.
    static const char* const kCut[]
        = {"after-cells", "after-backstitches", "after-quarters", "after-title", "after-knots"};
    const std::vector<qsizetype> ends = blockEnds(full);
    for (size_t i = 0; i < ends.size() && i < std::size(kCut); ++i)
        ok &= writeSeed(out, QStringLiteral("full-6x5-%1.tsdp").arg(QLatin1String(kCut[i])), full.left(ends[i]));

    // Check that the reader takes every seed, so that the corpus starts from valid files.
    for (const QString& name : out.entryList({QStringLiteral("*.tsdp")}, QDir::Files)) {
        TTsdFile f;
        try {
            ReadTSD(f, out.filePath(name));
        } catch (const EFileError& e) {
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(name), qUtf8Printable(e.message()));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
