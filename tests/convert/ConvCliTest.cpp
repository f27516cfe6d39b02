/*
 * Runs the program's "convert" command on small generated pictures and on two installed photos,
 * then reads the saved chart with ReadTSD to check its size, palette, symbol set and colours.
 * Before each test the fixture draws a 60 by 40 picture. Each test then calls run with the
 * command's arguments and checks the exit code, the text on standard output or error, and the
 * files left in the test folder. The tests cover sizes and options, how palette and symbol set
 * names are matched, refused input that must write nothing, and charts pinned by their SHA-256 so
 * the default choices keep producing the same bytes.
 */
#include "files/TsdFile.h"
#include "support/CliUser.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct ConvCli : CliUser {
    QString picture;

    void SetUp() override
    {
        ASSERT_EQ(setup().code, 0);
        // Four blocks of clearly different colours.
        QImage pic(60, 40, QImage::Format_RGB32);
        // The background stays in the bottom-right quarter that no block paints, which makes it
        // the fourth colour.
        pic.fill(qRgb(250, 250, 245));
        QPainter p(&pic);
        p.fillRect(0, 0, 30, 20, QColor(200, 20, 30));
        p.fillRect(30, 0, 30, 20, QColor(20, 60, 180));
        p.fillRect(0, 20, 30, 20, QColor(30, 150, 40));
        p.end();
        picture = dir.filePath(QStringLiteral("blocks.png"));
        ASSERT_TRUE(pic.save(picture));
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Distinct colour indices of the saved chart's cells.
    static std::set<int> colourIndices(const TTsdFile& f)
    {
        std::set<int> used;
        // Cells holding a negative value are not counted, so the set holds only the indices that
        // cells actually use.
        for (int16_t v : f.Pixels)
            if (v >= 0)
                used.insert(v);
        return used;
    }
};

} // namespace

TEST_F(ConvCli, ConvertsAPictureIntoASavedChart)
{
    QFile source(picture);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = source.readAll();
    source.close();
    const QString chart = path("blocks.tsdp");
    const Run r = run({QStringLiteral("convert"), picture, QStringLiteral("-o"), chart, QStringLiteral("--cells"),
                       QStringLiteral("30"), QStringLiteral("--colors"), QStringLiteral("3"), QStringLiteral("--grid"),
                       QStringLiteral("2.5")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // 30 cells across a 60 by 40 picture give 30 by 20 cells, and at a 2.5 mm grid that is 75 by
    // 50 mm.
    EXPECT_TRUE(r.out.contains("30 x 20 cells (75 x 50 mm at 2.5 mm), 3 colours used")) << r.out.toStdString();

    TTsdFile f;
    ReadTSD(f, chart);
    EXPECT_EQ(f.width, 30);
    EXPECT_EQ(f.height, 20);
    EXPECT_EQ(f.colorsname, QStringLiteral("Diamond-Painting EN v6.21")); // the default palette
    EXPECT_EQ(f.CharsName, QStringLiteral("Standard Art Symbole"));
    EXPECT_DOUBLE_EQ(f.designGrid, 2.5);
    // Three distinct indices match the "3 colours used" that the command printed.
    EXPECT_EQ(colourIndices(f).size(), 3u);
    // Each block is one colour: the corners of a block agree.
    auto cell = [&](int x, int y) { return f.Pixels[size_t(y * f.width + x)]; };
    // At 30 by 20 cells each 30 by 20 pixel block becomes 15 by 10 cells, so (0,0) and (14,9) are
    // corners of the red block and (15,10) and (29,19) corners of the unpainted quarter, while
    // (29,0) lies in the blue block.
    EXPECT_EQ(cell(0, 0), cell(14, 9));
    EXPECT_EQ(cell(29, 19), cell(15, 10));
    EXPECT_NE(cell(0, 0), cell(29, 0));
    // The program opens it as it opens any chart (usage recounted from the cells).
    const Run opened = run({QStringLiteral("resave"), chart, path("again.tsdp")});
    ASSERT_EQ(opened.code, 0) << opened.err.toStdString();
    EXPECT_TRUE(opened.out.contains("(30 x 20, 3 colours used)")) << opened.out.toStdString();
    EXPECT_EQ(QImage(path("again.png")).size(), QSize(60, 40)); // its ghost picture came along
    // The ghost picture would be blocks.png: the picture itself, which stays untouched.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Reading the source again shows that writing the ghost picture for blocks.tsdp did not
    // overwrite blocks.png.
    EXPECT_EQ(source.readAll(), sourceBytes);

    // Under another name the ghost picture (the adjusted picture) goes beside the chart.
    const QString other = path("other.tsdp");
    ASSERT_EQ(run({QStringLiteral("convert"), picture, QStringLiteral("-o"), other, QStringLiteral("--brightness"),
                   QStringLiteral("-20")})
                  .code,
              0);
    const QImage ghost(path("other.png"));
    EXPECT_EQ(ghost.size(), QSize(60, 40));
    // Brightness -20 takes 20 off each channel of the red block, so 200, 20, 30 become 180, 0, 10;
    // this shows the ghost picture is the adjusted picture and not a copy of the source.
    EXPECT_EQ(ghost.pixel(0, 0), qRgb(180, 0, 10));
}

TEST_F(ConvCli, CropDitherAndAnotherPalette)
{
    const QString chart = path("left.tsdp");
    const Run r = run({QStringLiteral("convert"),      picture,
                       QStringLiteral("-o"),           chart,
                       QStringLiteral("--crop"),       QStringLiteral("0,0,30,40"),
                       QStringLiteral("--cells"),      QStringLiteral("15"),
                       QStringLiteral("--palette"),    QStringLiteral("DMC Mouliné Stranded Cotton v6.2"),
                       QStringLiteral("--symbols"),    QStringLiteral("Standard Symbole"),
                       QStringLiteral("--dither"),     QStringLiteral("floyd-steinberg"),
                       QStringLiteral("--intensity"),  QStringLiteral("100"),
                       QStringLiteral("--colors"),     QStringLiteral("2"),
                       QStringLiteral("--saturation"), QStringLiteral("150")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    TTsdFile f;
    ReadTSD(f, chart);
    // The crop keeps the left half, 30 by 40 pixels; its larger side gets the 15 cells, and 30 ×
    // 15 / 40 = 11.25 gives 11 cells across.
    EXPECT_EQ(f.width, 11); // 30 x 40 cropped, 15 cells on the larger side
    EXPECT_EQ(f.height, 15);
    EXPECT_EQ(f.colorsname, QStringLiteral("DMC Mouliné Stranded Cotton v6.2"));
    EXPECT_EQ(f.CharsName, QStringLiteral("Standard Symbole"));
    // The check allows fewer than the two colours asked for, but never more.
    EXPECT_LE(colourIndices(f).size(), 2u);
}

// --palette and --symbols take a name in any case, or the start of one name;
// a start that fits several names, or no name, is refused with the names it
// could be.
TEST_F(ConvCli, PaletteAndSymbolSetByTheStartOfTheirName)
{
    const QString dmc = QStringLiteral("DMC Mouliné Stranded Cotton v6.2");
    const QString en = QStringLiteral("Diamond-Painting EN v6.21");
    const QString starter = QStringLiteral("Diamond-Painting Starter 96 v6.2");
    const QString art = QStringLiteral("Standard Art Symbole");
    const QString bold = QStringLiteral("Standard Art Symbole Bold");
    const QString plain = QStringLiteral("Standard Symbole");
    const struct {
        const char* name;
        const char* option;
        QString given;
        QString chosen;      // the name the chart gets; empty: refused
        QStringList listed;  // the names the refusal lists
        QStringList omitted; // names it must not list
    } cases[] = {
        {"exact palette", "--palette", en, en, {}, {}},
        {"exact palette in another case", "--palette", dmc.toUpper(), dmc, {}, {}},
        {"palette by its start", "--palette", QStringLiteral("dmc"), dmc, {}, {}},
        {"palette by a longer start", "--palette", QStringLiteral("diamond-painting s"), starter, {}, {}},
        {"exact symbol set beats the longer name it starts",
         "--symbols",
         QStringLiteral("standard art symbole"),
         art,
         {},
         {}},
        {"symbol set by its start", "--symbols", QStringLiteral("Standard S"), plain, {}, {}},
        {"symbol set by a start only it has", "--symbols", QStringLiteral("standard art symbole b"), bold, {}, {}},
        {"start of two palettes", "--palette", QStringLiteral("diamond"), {}, {en, starter}, {dmc}},
        {"start of two symbol sets", "--symbols", QStringLiteral("standard art"), {}, {art, bold}, {plain}},
        {"unknown palette",
         "--palette",
         QStringLiteral("Anchor"),
         {},
         {QStringLiteral("Palette not found: Anchor"), dmc, en, starter},
         {}},
        {"unknown symbol set",
         "--symbols",
         QStringLiteral("Runes"),
         {},
         {QStringLiteral("Symbol set not found: Runes"), art, bold, plain},
         {}},
        {"empty palette name",
         "--palette",
         QStringLiteral(""),
         {},
         {QStringLiteral("Palette not found"), dmc, en, starter},
         {}},
    };
    const QString chart = path("named.tsdp");
    for (const auto& c : cases) {
        // The chart is removed before each run so a file left by an earlier case cannot pass the
        // check that a refused run writes nothing.
        QFile::remove(chart);
        const Run r = run({QStringLiteral("convert"), picture, QStringLiteral("-o"), chart,
                           QString::fromLatin1(c.option), c.given, QStringLiteral("--cells"), QStringLiteral("6")});
        // An empty chosen name marks a case that must be refused; the error text must then contain
        // every listed name and none of the omitted ones, so "diamond" must name both
        // Diamond-Painting palettes but not the DMC one.
        if (c.chosen.isEmpty()) {
            EXPECT_EQ(r.code, 1) << c.name;
            EXPECT_FALSE(QFile::exists(chart)) << c.name;
            const QString err = QString::fromUtf8(r.err);
            for (const QString& n : c.listed)
                EXPECT_TRUE(err.contains(n)) << c.name << ": " << r.err.toStdString();
            for (const QString& n : c.omitted)
                EXPECT_FALSE(err.contains(n)) << c.name << ": " << r.err.toStdString();
            continue;
        }
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err.toStdString();
        TTsdFile f;
        ReadTSD(f, chart);
        // The option under test decides which name in the chart is compared: colorsname for
        // --palette, CharsName for --symbols.
        EXPECT_EQ(QString::fromLatin1(c.option) == QLatin1String("--palette") ? f.colorsname : f.CharsName, c.chosen)
            << c.name;
    }
}

TEST_F(ConvCli, BadInputIsRefusedAndWritesNothing)
{
    const QString text = path("notes.png");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a picture");
    t.close();
    const QString huge = path("huge.pgm");
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // The header claims 10001 by 5000 pixels while only 100 bytes of data follow, and the refusal
    // expected for it is the out-of-memory message, not the read error.
    h.write("P5\n10001 5000\n255\n" + QByteArray(100, '\x10'));
    h.close();

    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{text}, "Cannot read the picture"},
        {{huge}, "Out of Memory. Picture is very big!"},
        {{path("missing.jpg")}, "The file does not exist."},
        {{picture, QStringLiteral("--colors"), QStringLiteral("0")}, "The number of colors must be at least 1."},
        {{picture, QStringLiteral("--colors"), QStringLiteral("-4")}, "The number of colors must be at least 1."},
        {{picture, QStringLiteral("--palette"), QStringLiteral("Nope")}, "Palette not found: Nope"},
        {{picture, QStringLiteral("--symbols"), QStringLiteral("Nope")}, "Symbol set not found: Nope"},
        {{picture, QStringLiteral("--cells"), QStringLiteral("61")}, "can have 2 to 60 cells"},
        {{picture, QStringLiteral("--crop"), QStringLiteral("0,0,61,10")},
         "must lie inside the picture (60 x 40 pixels)"},
        {{picture, QStringLiteral("--crop"), QStringLiteral("5,5,2,9")}, "--crop needs"},
        {{picture, QStringLiteral("--dither"), QStringLiteral("fancy")}, "--dither needs"},
        {{picture, QStringLiteral("--intensity"), QStringLiteral("101")}, "--intensity must lie from 0 to 100"},
        {{picture, QStringLiteral("--grid"), QStringLiteral("1")}, "--grid needs"},
        {{picture, QStringLiteral("--cells"), QStringLiteral("many")}, "--cells needs a whole number"},
        {{picture, QStringLiteral("--reduce"), QStringLiteral("fewest")}, "--reduce needs most-used or perceptual"},
        {{picture, QStringLiteral("--match"), QStringLiteral("lab")}, "--match needs program or ciede2000"},
        {{picture, QStringLiteral("--confetti"), QStringLiteral("51")}, "--confetti must lie from 0 to 50"},
        {{picture, QStringLiteral("--confetti"), QStringLiteral("-1")}, "--confetti must lie from 0 to 50"},
    };
    // Every case writes to the same output name, and no case may create it.
    const QString chart = path("out.tsdp");
    for (const Case& c : cases) {
        const Run r = run(QStringList{QStringLiteral("convert")} + c.args + QStringList{QStringLiteral("-o"), chart});
        // Only a non-zero exit code is required here, while the palette name cases above expect
        // exactly 1.
        EXPECT_NE(r.code, 0) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << c.message << ": " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(chart)) << c.message;
    }
    // Without an output name nothing runs.
    EXPECT_EQ(run({QStringLiteral("convert"), picture}).code, 2);

    // A chart already there stays as it was when the conversion fails.
    QFile old(chart);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous chart");
    old.close();
    // The text file cannot be read as a picture, so the earlier content of out.tsdp must come
    // through byte for byte.
    EXPECT_NE(run({QStringLiteral("convert"), text, QStringLiteral("-o"), chart}).code, 0);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous chart"));
}

// The reduction, matching and clean-up choices leave a chart made with their
// defaults byte for byte what it was before they came: a photo's charts as
// they were recorded then.
TEST_F(ConvCli, DefaultChoicesKeepTheChartsOfBefore)
{
    const QString water = QStringLiteral("/usr/share/wallpapers/BytheWater/contents/images/2560x1600.jpg");
    const QString cups = QStringLiteral("/usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg");
    // The photos come from the system's wallpaper folders; without them the test is skipped rather
    // than failed.
    if (!QFile::exists(water) || !QFile::exists(cups))
        GTEST_SKIP() << "the wallpaper photos are not installed";
    const QStringList colors40{QStringLiteral("--colors"), QStringLiteral("40")};
    const QStringList dithered = colors40
        + QStringList{QStringLiteral("--dither"), QStringLiteral("floyd-steinberg"), QStringLiteral("--intensity"),
                      QStringLiteral("50")};
    const QStringList named
        = colors40 + QStringList{QStringLiteral("--reduce"), QStringLiteral("most-used"),  QStringLiteral("--match"),
                                 QStringLiteral("program"),  QStringLiteral("--confetti"), QStringLiteral("0")};
    const struct {
        QString photo;
        QStringList options;
        const char* sha256;
    } cases[] = {
        {water, {}, "c902ade426f168a266e253a1f6388b35bf9ce836dc85d4848fe6a7e1e22f9ed1"},
        {water, colors40, "feb5bf2af8adc7852c706901e234ba3177b99256b893252bc5256d78ca8d19ab"},
        {water, dithered, "04f815159d3f570835fd46c78a64ceb515b43d1788b1842c5d0f4c2c3da4b4bb"},
        {water, named, "feb5bf2af8adc7852c706901e234ba3177b99256b893252bc5256d78ca8d19ab"},
        {cups, colors40, "992d0328f92cb0c18fe45ef5c13e9bb722098f49d4145e9f0858790704a26b7a"},
        {cups, dithered, "de2a3e9efcc5f1c137d2a01ece0201438afaff45e90d95da04bae1714291f237"},
    };
    const QString chart = path("photo.tsdp");
    for (const auto& c : cases) {
        // what labels a case by the photo's folder name (the fifth part of the path split at '/',
        // here BytheWater or ColorfulCups) followed by its options.
        const QString what
            = c.photo.section(QLatin1Char('/'), 4, 4) + QLatin1Char(' ') + c.options.join(QLatin1Char(' '));
        const Run r = run(QStringList{QStringLiteral("convert"), c.photo, QStringLiteral("-o"), chart} + c.options);
        ASSERT_EQ(r.code, 0) << what.toStdString() << ": " << r.err.toStdString();
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Hashing the whole file compares it byte for byte with the recorded chart, so any change
        // in the output, even outside the cells, changes the hash.
        EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex(), QByteArray(c.sha256))
            << what.toStdString();
    }

    // The choices themselves reach the chart: with the clean-up hardly a single
    // stitch is left (those that show the photo's detail), where the default
    // chart has many.
    auto share = [&](const QString& file) {
        const Run info = run({QStringLiteral("info"), file});
        // The share comes from the JSON that the "info" command prints; a missing or non-numeric
        // value gives -1.
        return QJsonDocument::fromJson(info.out).object()[QStringLiteral("confettiShare")].toDouble(-1);
    };
    ASSERT_EQ(run(QStringList{QStringLiteral("convert"), cups, QStringLiteral("-o"), chart} + dithered).code, 0);
    EXPECT_GT(share(chart), 1.0);
    const QString chosen = path("chosen.tsdp");
    const Run r = run(QStringList{QStringLiteral("convert"), cups, QStringLiteral("-o"), chosen} + dithered
                      + QStringList{QStringLiteral("--reduce"), QStringLiteral("perceptual"), QStringLiteral("--match"),
                                    QStringLiteral("ciede2000"), QStringLiteral("--confetti"), QStringLiteral("4")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // With the chosen reduction, matching and clean-up, the share must fall below a tenth of the
    // default chart's share, which itself must exceed 1.0.
    EXPECT_LT(share(chosen), 0.1 * share(chart));
}
