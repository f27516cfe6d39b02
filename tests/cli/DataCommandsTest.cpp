/*
 * Runs the command-line program through the CliUser fixture and checks the commands that read
 * installed data: palettes, palette, symbol-sheet and resave. The first test starts before
 * anything is installed, runs setup, then lists palettes as JSON and as text, drops extra palette
 * files into the installed Palettes folder and draws a symbol sheet. The second test builds a
 * chart in a workspace started on the installed data and saves it. It then resaves the chart whole
 * and cropped, and reads the files back to compare cells. Both tests need setup to succeed before
 * any command that uses data.
 */
#include "files/TsdFile.h"
#include "setup/UserInstall.h"
#include "support/CliUser.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

TEST_F(CliUser, SetupThenPalettes)
{
    // Before set-up the program is not installed.
    Run none = run({QStringLiteral("palettes")});
    // Any command that needs installed data must fail before setup, and its stderr must point the
    // user to setup.
    EXPECT_NE(none.code, 0);
    EXPECT_TRUE(none.err.contains("setup")) << none.err.toStdString();

    Run s = setup();
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("xdg/Tessaro/Palettes/Diamond-Painting EN.ctb"))));

    Run list = run({QStringLiteral("palettes"), QStringLiteral("--json")});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    const QJsonArray palettes = QJsonDocument::fromJson(list.out).array();
    QJsonObject dp;
    // If no entry has this name, dp stays empty, and the colour count check below fails rather
    // than crashing.
    for (const auto& v : palettes)
        if (v.toObject()[QStringLiteral("name")].toString() == QStringLiteral("Diamond-Painting EN v6.21"))
            dp = v.toObject();
    EXPECT_EQ(dp[QStringLiteral("colors")].toInt(), 505);
    EXPECT_TRUE(dp[QStringLiteral("file")].toString().endsWith(QStringLiteral("Palettes/Diamond-Painting EN.ctb")));

    Run colours
        = run({QStringLiteral("palette"), QStringLiteral("Diamond-Painting EN v6.21"), QStringLiteral("--json")});
    ASSERT_EQ(colours.code, 0);
    const QJsonArray c = QJsonDocument::fromJson(colours.out).array();
    ASSERT_EQ(c.size(), 505);
    EXPECT_EQ(c[0].toObject()[QStringLiteral("id")].toString(), QStringLiteral("BLANC"));
    EXPECT_EQ(c[0].toObject()[QStringLiteral("rgb")].toString(), QStringLiteral("#FCFBF8"));
    // The last of the 505 colours, index 504, carries 504 as both its order number and its symbol
    // number.
    EXPECT_EQ(c[504].toObject()[QStringLiteral("orderId")].toInt(), 504);
    EXPECT_EQ(c[504].toObject()[QStringLiteral("charId")].toInt(), 504);

    // An old palette dropped into the folder is upgraded, and a bad one is reported on stderr.
    QFile old(dir.filePath(QStringLiteral("xdg/Tessaro/Palettes/old.ctb")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // An older 6.0 palette whose fourth line gives a red value of 999, in the same layout of name,
    // number, red, green, blue and index that palette-create writes. The listing must still show
    // it, relabelled as version 6.2, and report the bad line on stderr.
    old.write(";$NOld\r\n;$V6.0\r\n310, 0, 0, 0\r\n\"Too red\", 1, 999, 0, 0, 0\r\n");
    old.close();
    Run again = run({QStringLiteral("palettes")});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.contains("Old v6.2"));
    EXPECT_TRUE(again.err.contains("has incorrect entries")) << again.err.toStdString();
    EXPECT_NE(run({QStringLiteral("palette"), QStringLiteral("No such palette")}).code, 0);

    // A reference sheet of a shipped symbol set: 20 symbols a row, on light and dark cells.
    const QString sheet = dir.filePath(QStringLiteral("sheet.png"));
    Run draw = run({QStringLiteral("symbol-sheet"), QStringLiteral("Standard Symbole"), sheet, QStringLiteral("--cell"),
                    QStringLiteral("12")});
    ASSERT_EQ(draw.code, 0) << draw.err.toStdString();
    const QImage img(sheet);
    ASSERT_FALSE(img.isNull());
    // At 12 pixels a cell, 2 * 12 + 2 * 20 * 12 + 1 = 505 pixels wide, with the 20-symbol row
    // drawn twice. At 20 a row, 97 symbols need 5 rows, so the height is 5 * 12 + 1 = 61 pixels.
    EXPECT_EQ(img.width(), 2 * 12 + 2 * 20 * 12 + 1);
    EXPECT_EQ(img.height(), 5 * 12 + 1); // 97 symbols
    EXPECT_NE(run({QStringLiteral("symbol-sheet"), QStringLiteral("Nope"), sheet}).code, 0);
}

TEST_F(CliUser, ResaveRoundTripsAChart)
{
    ASSERT_EQ(setup().code, 0);
    // A chart made with the installed data.
    CliUserWorkspace started(*this);
    TWorkspace& ws = *started.ws;
    ws.CreateNewTemplate(6, 5, 2.5, QStringLiteral("Diamond-Painting EN v6.21"),
                         QStringLiteral("Standard Art Symbole"));
    int n = 0;
    for (const auto& [key, info] : ws.Stitch->Colors) {
        if (n >= 30)
            break;
        // n runs from 0 to 29 and fills the 6 x 5 grid row by row with 30 different palette
        // colours, which is why usedColors must read 30 after the resave.
        ws.Pattern.FinalBitmap.setPixel(n % 6, n / 6, key);
        ++n;
    }
    // The quarter-stitch layer is 12 x 10 here, twice the chart in each direction, so (11, 9) is
    // its last cell, at index 9 * 12 + 11 = 119.
    ws.Pattern.QBitmap.setPixel(11, 9, ws.Stitch->Colors.begin()->first);
    ws.Stitch->Title = QStringLiteral("Round trip");
    const QString in = dir.filePath(QStringLiteral("in.tsdp"));
    SaveTSD(*ws.Stitch, ws.Pattern, in);

    const QString out = dir.filePath(QStringLiteral("out.tsdp"));
    Run r = run({QStringLiteral("resave"), in, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    TTsdFile a, b;
    ReadTSD(a, in);
    ReadTSD(b, out);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.Pixels.size(), b.Pixels.size());
    // Palette indexes may differ between the two files, so each cell is compared by the colour its
    // index resolves to.
    for (size_t i = 0; i < a.Pixels.size(); ++i) // the same colour in every cell
        EXPECT_EQ(a.Colors.at(a.Pixels[i]).matchColor, b.Colors.at(b.Pixels[i]).matchColor);
    ASSERT_GE(b.QuarterStitchesPixels[9 * 12 + 11], 0);
    EXPECT_EQ(b.Colors.at(b.QuarterStitchesPixels[9 * 12 + 11]).matchColor,
              a.Colors.at(a.QuarterStitchesPixels[9 * 12 + 11]).matchColor);
    EXPECT_EQ(b.patternTitle, QStringLiteral("Round trip"));
    EXPECT_EQ(b.designGrid, 2.5);
    EXPECT_EQ(b.usedColors, 30);
    EXPECT_EQ(b.CharsName, QStringLiteral("Standard Art Symbole"));

    const QString part = dir.filePath(QStringLiteral("part.tsdp"));
    // --area is x1,y1,x2,y2 with the end exclusive. 1,1,4,3 keeps columns 1 to 3 and rows 1 to 2,
    // a 3 x 2 chart whose first cell is original cell (1, 1), at index 1 * 6 + 1.
    Run area = run({QStringLiteral("resave"), in, part, QStringLiteral("--area"), QStringLiteral("1,1,4,3")});
    ASSERT_EQ(area.code, 0) << area.err.toStdString();
    TTsdFile c;
    ReadTSD(c, part);
    EXPECT_EQ(c.width, 3);
    EXPECT_EQ(c.height, 2);
    EXPECT_EQ(c.Colors.at(c.Pixels[0]).matchColor, a.Colors.at(a.Pixels[1 * 6 + 1]).matchColor);

    // Each bad area is an argument error with exit code 2: an end past the 6-cell width, a start
    // after its end, and only three numbers. An input file that does not exist gives code 1
    // instead.
    for (const char* bad : {"1,1,9,3", "4,1,1,3", "1,2,3"})
        EXPECT_EQ(run({QStringLiteral("resave"), in, part, QStringLiteral("--area"), QLatin1String(bad)}).code, 2)
            << bad;
    EXPECT_EQ(run({QStringLiteral("resave"), dir.filePath(QStringLiteral("missing.tsdp")), part}).code, 1);
}
