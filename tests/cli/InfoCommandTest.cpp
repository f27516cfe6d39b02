/*
 * Saves a small chart through the workspace fixture, runs the info command on it as a separate
 * process and parses its JSON output field by field. The chart holds one full cell, one quarter
 * cell, a backstitch, a French knot and a Rhodes stitch, so each layer of the output is exercised.
 * A second test feeds missing, damaged and incomplete input. It expects a non-zero exit, an empty
 * standard output and a message on stderr.
 */
#include "files/TsdFile.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

CliRun runCli(const QStringList& args)
{
    QProcess p;
    // Starts the program with the test process's own environment and no setup step; the chart file
    // is passed directly.
    p.start(QStringLiteral(TESSARO_CLI), args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

TEST(CliInfo, DescribesAChartFile)
{
    TWorkspaceFixture f;
    f.newChart(3, 2);
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    const TColorKey first = st.Colors.begin()->first;
    p.FinalBitmap.setPixel(1, 0, first);
    p.QBitmap.setPixel(5, 3, first);
    // makeColorKey(255, 0, 16) is expected back as #FF0010, so info prints colour keys as red,
    // green, blue.
    p.BackStitches.push_back({{0, 0}, {2, 2}, makeColorKey(255, 0, 16), 0});
    p.frenchKnotes.push_back({{1, 3}, first, 0});
    TRhode r;
    r.width = 2;
    r.height = 3;
    r.color = first;
    r.stitches = {{{0, 0}, {2, 3}, r.color, 0}};
    p.Rhodes.push_back(r);
    st.Title = QStringLiteral("Tulip \"red\"");
    st.comment = {QStringLiteral("a"), QStringLiteral("b")};
    const QString file = f.path(QStringLiteral("tulip.tsdp"));
    SaveTSD(st, p, file);

    // --cells adds the full-cell and quarter layers to the output, which the brief run at the end
    // checks by their absence.
    const CliRun run = runCli({QStringLiteral("info"), file, QStringLiteral("--cells")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(run.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(o[QStringLiteral("version")].toInt(), 7);
    EXPECT_EQ(o[QStringLiteral("width")].toInt(), 3);
    EXPECT_EQ(o[QStringLiteral("height")].toInt(), 2);
    EXPECT_EQ(o[QStringLiteral("palette")].toString(), QStringLiteral("Test v1"));
    EXPECT_EQ(o[QStringLiteral("symbolSet")].toString(), QStringLiteral("Test Symbols"));
    EXPECT_EQ(o[QStringLiteral("font")].toObject()[QStringLiteral("name")].toString(),
              QStringLiteral("BrenlowArtSymbols200"));
    EXPECT_EQ(o[QStringLiteral("font")].toObject()[QStringLiteral("bold")].toBool(), false);
    EXPECT_EQ(o[QStringLiteral("font")].toObject()[QStringLiteral("charset")].toInt(), 2);
    EXPECT_EQ(o[QStringLiteral("background")].toString(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(o[QStringLiteral("gridSize")].toDouble(), 3.0);
    EXPECT_EQ(o[QStringLiteral("title")].toString(), QStringLiteral("Tulip \"red\""));
    EXPECT_EQ(o[QStringLiteral("comment")].toArray().size(), 2);
    EXPECT_EQ(o[QStringLiteral("symbols")].toString().size(), 40);
    EXPECT_EQ(o[QStringLiteral("confettiShare")].toDouble(), 100.0); // the one filled cell stands alone
    const QJsonArray colors = o[QStringLiteral("colors")].toArray();
    ASSERT_EQ(colors.size(), 20);
    const QJsonObject c0 = colors[0].toObject();
    EXPECT_EQ(c0[QStringLiteral("index")].toInt(), 0);
    EXPECT_EQ(c0[QStringLiteral("id")].toString(), QStringLiteral("1"));
    EXPECT_EQ(c0[QStringLiteral("name")].toString(), QStringLiteral("Colour 1"));
    EXPECT_EQ(c0[QStringLiteral("rgb")].toString(), QStringLiteral("#00FF01"));
    EXPECT_EQ(c0[QStringLiteral("charId")].toInt(), 0);
    EXPECT_EQ(o[QStringLiteral("backstitches")].toArray()[0].toArray(),
              (QJsonArray{0, 0, 2, 2, QStringLiteral("#FF0010")}));
    EXPECT_EQ(o[QStringLiteral("frenchKnots")].toArray()[0].toArray(), (QJsonArray{1, 3, QStringLiteral("#00FF01")}));
    const QJsonObject rh = o[QStringLiteral("rhodes")].toArray()[0].toObject();
    EXPECT_EQ(rh[QStringLiteral("height")].toInt(), 3);
    EXPECT_EQ(rh[QStringLiteral("stitches")].toArray()[0].toArray(), (QJsonArray{0, 0, 2, 3}));
    // Rows of palette indexes with -1 for an empty cell. Only (1, 0) is filled, with index 0, the
    // first palette entry.
    EXPECT_EQ(o[QStringLiteral("cells")].toArray(), (QJsonArray{QJsonArray{-1, 0, -1}, QJsonArray{-1, -1, -1}}));
    const QJsonArray quarters = o[QStringLiteral("quarters")].toArray();
    // The quarter layer is twice the chart in each direction, 6 x 4, so setPixel(5, 3) lands in
    // row 3, column 5, and its neighbour at column 4 stays empty.
    ASSERT_EQ(quarters.size(), 4);
    EXPECT_EQ(quarters[3].toArray()[5].toInt(), 0);
    EXPECT_EQ(quarters[3].toArray()[4].toInt(), -1);

    // Without --cells the layers are left out.
    const CliRun brief = runCli({QStringLiteral("info"), file});
    EXPECT_FALSE(QJsonDocument::fromJson(brief.out).object().contains(QStringLiteral("cells")));
}

TEST(CliInfo, UnreadableFilesFailClearly)
{
    TWorkspaceFixture f;
    const QString junk = f.path(QStringLiteral("junk.tsdp"));
    // 64 bytes of 0x7f are not a chart, so info must call the file damaged rather than missing.
    writeFileAtomically(junk, QByteArray(64, '\x7f'));
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("info"), f.path(QStringLiteral("missing.tsdp"))}, "Cannot open"},
        {{QStringLiteral("info"), junk}, "damaged"},
        {{QStringLiteral("info")}, "usage"},
        {{QStringLiteral("frobnicate")}, "unknown command"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        // Every case must leave stdout empty and explain itself on stderr only.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}
