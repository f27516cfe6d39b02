/*
 * Builds a synthetic chart and workspace that come out the same on every run. TBenchWorkspace
 * writes general settings into a file in its temporary folder and starts a workspace on that
 * store. It then registers a generated 60-colour palette and a 120-character symbol set under
 * kPaletteName and kSymbolsName, and creates a first 50 x 50 chart with them. drawChart replaces
 * that chart: it colours cells from wavy patches with noise, adds quarter stitches, and fills the
 * backstitch, knot and Rhodes lists. All of these come from one seeded TRandom, whose draw order
 * fixes the result.
 */
#include "BenchChart.h"

#include "core/ColorUsage.h"
#include "core/Pattern.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessaro::bench {

const QString kPaletteName = QStringLiteral("Bench Threads");
const QString kSymbolsName = QStringLiteral("Bench Symbols");

namespace {
constexpr int kPaletteSize = 60;
constexpr int kUsedColors = 50;

// Deterministic on every platform (unlike the std distributions).
struct TRandom {
    uint64_t s;
    uint64_t next()
    {
        // Each call steps the state by a constant and then scrambles it with xor-shifts and
        // multiplies, so the output depends only on the seed and the number of calls.
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive; below(7) - 3, for example, gives an offset from -3 to 3.
    int below(int n) { return int(next() % uint64_t(n)); }
    // Keeps the top 53 bits of a draw and scales them into [0, 1), never reaching 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
};

TPalette makeThreadPalette()
{
    TPalette p;
    TRandom rnd{7};
    // The loop ends on the palette's size, not on i, so orderID and charID follow the stored count
    // while the ID and name follow i; i = 2 gives ID "176".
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

} // namespace

TBenchWorkspace::TBenchWorkspace()
{
    store = std::make_unique<TSettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    {
        // The values are written, the key closed and reg destroyed before the workspace is built
        // on the same store.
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
    // Both sets are added after startUp but before CreateNewTemplate, which names them.
    st.ColorPalettes.add(kPaletteName, makeThreadPalette());
    st.Characters().add(kSymbolsName, makeSymbols());
    ws->CreateNewTemplate(50, 50, 3.0, kPaletteName, kSymbolsName);
}

// Colour patches with wavy edges, dithering noise, empty cells, quarter stitches
// in about a fifth of the cells, and lists of backstitches, knots and Rhodes stitches.
void drawChart(TWorkspace& ws, int width, int height)
{
    const int n = std::max(width, height);
    ws.CreateNewTemplate(width, height, 3.0, kPaletteName, kSymbolsName);
    TStitch& st = *ws.Stitch;
    TPattern& p = ws.Pattern;
    const TColor32 empty = st.BackGroundColor;

    std::vector<TColorKey> keys;
    for (const auto& [key, info] : st.Colors)
        keys.push_back(key);
    keys.resize(kUsedColors);

    // Every later draw comes from this seed in a fixed order, so adding or reordering any call
    // changes every cell and stitch after it.
    TRandom rnd{2026};
    // A few colours dominate, as in a real picture.
    auto pickColor = [&] {
        const double u = rnd.unit();
        // Squaring crowds picks towards low indices: any u below 0.5 maps to 0 through 12, so
        // about half the picks land on the first 13 colours.
        return std::min(kUsedColors - 1, int(u * u * kUsedColors));
    };
    constexpr int kPatch = 40;
    const int grid = n / kPatch + 3;
    std::vector<int> patch(size_t(grid) * size_t(grid));
    for (int& c : patch)
        c = pickColor();

    std::vector<int> colorOf(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The sine terms shift a point by at most 20 each way, and the added 20 keeps wx at
            // least x, so gx stays within 0 to (width + 39) / 40, e.g. 50 for width 2000, inside
            // the 53-wide grid.
            const double wx = x + 14 * std::sin(y / 23.0) + 6 * std::sin((x + y) / 11.0) + 20;
            const double wy = y + 14 * std::sin(x / 29.0) + 6 * std::cos((x - y) / 13.0) + 20;
            const int gx = std::clamp(int(wx / kPatch), 0, grid - 1);
            const int gy = std::clamp(int(wy / kPatch), 0, grid - 1);
            int c = patch[size_t(gy) * size_t(grid) + size_t(gx)];
            // Draws 0 to 7 move the colour up to three shades, 8 and 9 leave the cell empty, the
            // rest keep the patch colour.
            const int r = rnd.below(100);
            if (r < 8) // dithering towards a nearby shade
                c = std::clamp(c + rnd.below(7) - 3, 0, kUsedColors - 1);
            else if (r < 10)
                c = -1;
            colorOf[size_t(y) * size_t(width) + size_t(x)] = c;
        }
    }

    for (int y = 0; y < height; ++y) {
        TCellValue* row = p.FinalBitmap.row(y);
        for (int x = 0; x < width; ++x) {
            const int c = colorOf[size_t(y) * size_t(width) + size_t(x)];
            row[x] = c < 0 ? TCellValue::emptyCell(empty) : TCellValue(keys[size_t(c)]);
        }
    }

    // Quarter stitches: half of those cells lose their full stitch, the other
    // half get quarters on top (two colours along an edge).
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rnd.below(100) >= 20)
                continue;
            const int c = colorOf[size_t(y) * size_t(width) + size_t(x)];
            const int c1 = c < 0 ? pickColor() : c;
            const int c2 = std::clamp(c1 + rnd.below(5) - 2, 0, kUsedColors - 1);
            if (rnd.below(2) == 0)
                p.FinalBitmap.setPixel(x, y, TCellValue::emptyCell(empty));
            const int shape = rnd.below(4);
            for (int q = 0; q < 4; ++q) {
                // QBitmap has twice the resolution, so q = 0 and 3 are opposite corners of the
                // cell, as are 1 and 2.
                const int qx = 2 * x + (q & 1), qy = 2 * y + (q >> 1);
                if (shape == 0 && q == 3)
                    continue; // three quarters
                // Opposite corners q = shape and 3 - shape take c1 and the other pair c2; with
                // shape 0, q = 3 is skipped, leaving c1 at q = 0 and c2 at 1 and 2.
                const int col = (q == shape || q == 3 - shape) ? c1 : c2;
                p.QBitmap.setPixel(qx, qy, keys[size_t(col)]);
            }
        }
    }

    // Points lie two per cell along the shorter side, from 0 to lattice inclusive, so they fit on
    // both axes.
    const int lattice = 2 * std::min(width, height);
    for (int i = 0; i < 400; ++i) {
        TBackStitch b;
        b.FromPoint = {rnd.below(lattice + 1), rnd.below(lattice + 1)};
        b.ToPoint = {std::clamp(b.FromPoint.x + rnd.below(9) - 4, 0, lattice),
                     std::clamp(b.FromPoint.y + rnd.below(9) - 4, 0, lattice)};
        b.Color = keys[size_t(pickColor())];
        b.Index = i;
        p.BackStitches.push_back(b);
    }
    for (int i = 0; i < 300; ++i) {
        TFrenchKnot k;
        k.Center = {rnd.below(lattice + 1), rnd.below(lattice + 1)};
        k.Color = keys[size_t(pickColor())];
        k.Index = i;
        p.frenchKnotes.push_back(k);
    }
    for (int i = 0; i < 20; ++i) {
        TRhode r;
        r.width = 4;
        r.height = 4;
        r.color = keys[size_t(pickColor())];
        // Centres run from 4 to lattice - 5, keeping the ends inside; this needs lattice above 8,
        // a shorter side over 4 cells.
        const int cx = 4 + rnd.below(lattice - 8), cy = 4 + rnd.below(lattice - 8);
        for (int s = 0; s < 8; ++s) {
            TBackStitch b;
            // s % 4 runs 0 to 3 twice, so each of the four lines through the centre is added
            // twice.
            b.FromPoint = {cx - 2 + s % 4, cy - 2};
            b.ToPoint = {cx + 2 - s % 4, cy + 2};
            b.Color = r.color;
            r.stitches.push_back(b);
        }
        p.Rhodes.push_back(r);
    }
    st.Title = QStringLiteral("Harbour at dusk");
    st.comment = QStringList{QStringLiteral("Benchmark chart"), QStringLiteral("50 colours")};
    // Called last, once both bitmaps and every stitch list are complete.
    CalcColorUsage(st, p);
}

} // namespace tessaro::bench
