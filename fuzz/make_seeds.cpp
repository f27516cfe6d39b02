// Writes the seed charts of the reader fuzzer into the folder given as argument:
// a few small complete charts, and copies of one cut off after each block that an
// older program version may end the file with.
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/UserPrompts.h"
#include "core/Workspace.h"
#include "files/TsdFile.h"

#include <QDir>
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
    void showMessage(const QString&) override {}
};

const QString kPalette = QStringLiteral("Seed v1");
const QString kSymbols = QStringLiteral("Seed Symbols");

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
    p.BackStitches.push_back({{0, 0}, {4, 2}, int32_t(keys[0]), 0});
    p.BackStitches.push_back({{2, 6}, {2, 8}, int32_t(keys[3]), 1});
    p.frenchKnotes.push_back({{3, 3}, int32_t(keys[4]), 0});
    TRhode r;
    r.width = 2;
    r.height = 2;
    r.color = int32_t(keys[5]);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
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
    static const char* const kCut[] = {"after-cells", "after-backstitches", "after-quarters", "after-title",
                                       "after-knots"};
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
