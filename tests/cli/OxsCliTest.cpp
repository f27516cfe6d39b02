/*
 * Builds a chart on the installed Diamond-Painting palette, exports it with export-oxs and reads
 * it back with import-oxs. It then compares colours cell by cell and quarter by quarter. The chart
 * has full cells, two quarter cells, a backstitch, a French knot and a Rhodes stitch, which the
 * export warns it cannot keep. A damaged OXS file and argument errors are then checked for their
 * exit codes.
 */
#include "files/TsdFile.h"
#include "support/CliUser.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

TEST_F(CliUser, OxsExportAndImportKeepAChart)
{
    ASSERT_EQ(setup().code, 0);
    CliUserWorkspace started(*this);
    TWorkspace& ws = *started.ws;
    ws.CreateNewTemplate(7, 4, 2.5, QStringLiteral("Diamond-Painting EN v6.21"),
                         QStringLiteral("Standard Art Symbole"));
    std::vector<TColorKey> keys;
    // Takes the first 20 colour keys of the palette, one for each filled cell.
    for (const auto& [key, info] : ws.Stitch->Colors)
        if (keys.size() < 20)
            keys.push_back(key);
    TPattern& p = ws.Pattern;
    for (int i = 0; i < 20; ++i)
        p.FinalBitmap.setPixel(i % 7, i / 7, keys[size_t(i)]);
    // For a 7 x 4 chart the quarter layer is 14 x 8, and these two calls fill the last two quarter
    // cells of its bottom row.
    p.QBitmap.setPixel(13, 7, keys[3]);
    p.QBitmap.setPixel(12, 7, keys[4]);
    p.BackStitches.push_back(TBackStitch{{0, 0}, {5, 3}, keys[5], 0});
    p.frenchKnotes.push_back(TFrenchKnot{{14, 8}, keys[6], 0});
    TRhode r;
    r.color = keys[7];
    r.stitches = {TBackStitch{{2, 2}, {4, 4}, keys[7], 0}};
    p.Rhodes.push_back(r);
    const QString in = dir.filePath(QStringLiteral("in.tsdp"));
    SaveTSD(*ws.Stitch, p, in);

    const QString oxs = dir.filePath(QStringLiteral("chart.oxs"));
    Run e = run({QStringLiteral("export-oxs"), in, oxs});
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    EXPECT_TRUE(e.err.contains("export-oxs: warning: OXS has no Rhodes stitches")) << e.err.toStdString();
    EXPECT_TRUE(e.out.contains("7 x 4")) << e.out.toStdString();

    const QString out = dir.filePath(QStringLiteral("out.tsdp"));
    Run i = run({QStringLiteral("import-oxs"), oxs, out});
    ASSERT_EQ(i.code, 0) << i.err.toStdString();
    EXPECT_FALSE(i.err.contains("warning")) << i.err.toStdString(); // an installed palette: nothing changed
    TTsdFile a, b;
    ReadTSD(a, in);
    ReadTSD(b, out);
    EXPECT_EQ(b.colorsname, QStringLiteral("Diamond-Painting EN v6.21"));
    ASSERT_EQ(b.width, 7);
    ASSERT_EQ(b.Pixels.size(), a.Pixels.size());
    // Colours are compared by number and name, since indexes in the imported palette may not
    // match. An index below 0 is an empty cell and maps to an empty string.
    auto colourOf = [](const TTsdFile& f, int16_t index) {
        return index < 0 ? QString() : f.Colors.at(index).colorID + QLatin1Char('/') + f.Colors.at(index).colorName;
    };
    for (size_t k = 0; k < a.Pixels.size(); ++k)
        EXPECT_EQ(colourOf(b, b.Pixels[k]), colourOf(a, a.Pixels[k])) << k;
    for (size_t k = 0; k < a.QuarterStitchesPixels.size(); ++k)
        EXPECT_EQ(colourOf(b, b.QuarterStitchesPixels[k]), colourOf(a, a.QuarterStitchesPixels[k])) << k;
    // The Rhodes stitch came back as its backstitch.
    ASSERT_EQ(b.BackStitches.size(), 2u);
    EXPECT_EQ(b.BackStitches[1].FromPoint, (TPoint{2, 2}));
    EXPECT_EQ(b.BackStitches[1].Color, keys[7]);
    ASSERT_EQ(b.frenchKnots.size(), 1u);
    EXPECT_EQ(b.frenchKnots[0].Center, (TPoint{14, 8}));

    // A damaged file: exit 1, the file and line named, nothing written.
    const QString bad = dir.filePath(QStringLiteral("bad.oxs"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<chart>\n<palette><palette_item index=\"0\"/></palette>\n"
            "<fullstitches><stitch x=\"0\" y=\"0\" palindex=\"4\"/></fullstitches></chart>");
    f.close();
    const QString none = dir.filePath(QStringLiteral("none.tsdp"));
    Run refused = run({QStringLiteral("import-oxs"), bad, none});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("line 3: the palette has no colour of index 4")) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_EQ(run({QStringLiteral("export-oxs"), dir.filePath(QStringLiteral("missing.tsdp")), oxs}).code, 1);
    // A missing output path and an unknown option are argument errors with code 2, while an
    // unreadable input gives code 1.
    EXPECT_EQ(run({QStringLiteral("import-oxs"), oxs}).code, 2);
    EXPECT_EQ(run({QStringLiteral("export-oxs"), in, oxs, QStringLiteral("--colors")}).code, 2);
}
