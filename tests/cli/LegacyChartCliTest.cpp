// tessaro-cli on a Varnod 1/2 chart (".vrn"): described as its file holds it,
// and resaved as a chart of the program's own format.
#include "files/TsdFile.h"
#include "support/CliUser.h"
#include "support/VrnFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Writes the bytes under the given name in the test's temporary folder and returns the full path
// for use on the command line.
QString writeVrn(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString file = dir.filePath(name);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return file;
}

} // namespace

TEST_F(CliUser, InfoAndResaveOfALegacyChart)
{
    ASSERT_EQ(setup().code, 0);
    // The name ends in upper-case .VRN, and info must still read the file as the legacy chart
    // format.
    const QString vrn = writeVrn(dir, QStringLiteral("Tulip.VRN"), sampleVrn().bytes());

    // info reports the legacy file in that format's own terms: colour numbers, symbols, a white
    // flag and screen colours.
    Run info = run({QStringLiteral("info"), vrn, QStringLiteral("--cells")});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(info.out).object();
    EXPECT_EQ(o[QStringLiteral("format")].toString(), QStringLiteral("Varnod 1/2"));
    EXPECT_EQ(o[QStringLiteral("version")].toInt(), 2);
    EXPECT_EQ(o[QStringLiteral("width")].toInt(), 3);
    EXPECT_EQ(o[QStringLiteral("height")].toInt(), 2);
    EXPECT_EQ(o[QStringLiteral("palette")].toString(), QStringLiteral("Varnod Colours"));
    EXPECT_EQ(o[QStringLiteral("font")].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Stitch Font"));
    EXPECT_TRUE(o[QStringLiteral("font")].toObject()[QStringLiteral("bold")].toBool());
    EXPECT_EQ(o[QStringLiteral("background")].toString(), QStringLiteral("#020100"));
    EXPECT_EQ(o[QStringLiteral("symbols")].toString(), QStringLiteral("ABC"));
    const QJsonArray colors = o[QStringLiteral("colors")].toArray();
    ASSERT_EQ(colors.size(), 3);
    const QJsonObject red = colors[0].toObject();
    EXPECT_EQ(red[QStringLiteral("number")].toInt(), 321);
    EXPECT_EQ(red[QStringLiteral("rgb")].toString(), QStringLiteral("#C01020"));
    EXPECT_EQ(red[QStringLiteral("symbol")].toString(), QStringLiteral("A"));
    EXPECT_TRUE(colors[2].toObject()[QStringLiteral("white")].toBool());
    EXPECT_EQ(o[QStringLiteral("screenColors")].toArray()[0].toString(), QStringLiteral("#302010"));
    const QJsonArray rows = o[QStringLiteral("cells")].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toArray(), (QJsonArray{2, 5, 0}));

    // Opened as the program opens it and saved in the program's own format.
    const QString out = dir.filePath(QStringLiteral("tulip.tsdp"));
    Run resave = run({QStringLiteral("resave"), vrn, out});
    ASSERT_EQ(resave.code, 0) << resave.err.toStdString();
    // The resave summary on stdout gives the chart size and the number of colours used.
    EXPECT_TRUE(resave.out.contains("3 x 2, 3 colours used")) << resave.out.toStdString();
    TTsdFile saved;
    ReadTSD(saved, out);
    EXPECT_EQ(saved.width, 3);
    EXPECT_EQ(saved.height, 2);
    EXPECT_EQ(saved.colorsname, QStringLiteral("Varnod Colours"));
    ASSERT_EQ(saved.Pixels.size(), 6u);
    // saved.Pixels is row-major and 3 wide. The key 0x2010C0 holds the bytes of #C01020 in reverse
    // order. Index 3 is row 1, column 0, which info listed as 2, and colours[2] is flagged white,
    // hence key 0xFFFFFF there.
    EXPECT_EQ(saved.Colors.at(saved.Pixels[0]).matchColor, TColorKey(0x2010C0u));
    EXPECT_EQ(saved.Colors.at(saved.Pixels[3]).matchColor, TColorKey(0xFFFFFFu));

    // A damaged file: a message naming it, a non-zero exit code, nothing written.
    const QString damaged = writeVrn(dir, QStringLiteral("cut.vrn"), sampleVrn().bytes().left(40));
    const QString none = dir.filePath(QStringLiteral("none.tsdp"));
    // Both commands must fail the same way and name the file by its bare name, and resave must not
    // leave an output file.
    for (const QStringList& args : {QStringList{QStringLiteral("info"), damaged},
                                    QStringList{QStringLiteral("resave"), damaged, none}}) {
        Run r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("\"cut.vrn\" cannot be opened as a Varnod 1/2 chart.")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(none));
}
