/*
 * Saves striped charts on the installed data and renders them with the preview command. It checks
 * the picture size and where stitched and empty cells match or differ. saveChart must be called
 * after setup, because it opens a workspace on the installed palette and symbols. The first test
 * varies zoom and look and checks that a .jpg output gets JPEG bytes. The second tries bad
 * options, a missing chart and an oversized picture, and expects no output file.
 */
#include "core/Stitch.h"
#include "edit/Editor.h"
#include "files/TsdFile.h"
#include "session/Workspace.h"
#include "support/CliUser.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A chart of width x height cells: the left half in stripes of a few colours,
// the right half empty, with a backstitch and a knot; saved with the installed data.
QString saveChart(CliUser& user, const QString& name, int width, int height)
{
    CliUserWorkspace started(user);
    TWorkspace& ws = *started.ws;
    ws.CreateNewTemplate(width, height, 3.0, QStringLiteral("Diamond-Painting EN v6.21"),
                         QStringLiteral("Standard Art Symbole"));
    TEditor ed(ws);
    std::vector<TColorKey> keys;
    for (const auto& [key, info] : ws.Stitch->Colors)
        if (keys.size() < 4)
            keys.push_back(key);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            ed.updatePixel(x, y, keys[size_t(y / 3) % keys.size()], false);
    // The backstitch and the knot start from x = width. The test below expects the backstitch to
    // show in cell (16, 2), in the empty half.
    ws.Pattern.BackStitches.push_back({{width, 2}, {width + 6, 8}, keys[0], 0});
    ws.Pattern.frenchKnotes.push_back({{width + 8, 3}, keys[1], 0});
    const QString file = user.dir.filePath(name);
    SaveTSD(*ws.Stitch, ws.Pattern, file);
    return file;
}

} // namespace

// The picture is zoom pixels a cell, drills by default, thread on request;
// stitched cells differ from the empty ones, which all show the same fabric.
TEST_F(CliUser, PreviewDrawsTheChartAsItLooksStitched)
{
    ASSERT_EQ(setup().code, 0);
    const QString chart = saveChart(*this, QStringLiteral("Stripes.tsdp"), 30, 20);
    const struct {
        QStringList options;
        int zoom;
    } cases[] = {{{}, 8}, {{QStringLiteral("--zoom"), QStringLiteral("20")}, 20},
                 {{QStringLiteral("--look"), QStringLiteral("thread"), QStringLiteral("--zoom"), QStringLiteral("12")}, 12},
                 {{QStringLiteral("--look"), QStringLiteral("round-drills"), QStringLiteral("--zoom"), QStringLiteral("14")}, 14}};
    for (const auto& c : cases) {
        const QString png = dir.filePath(QStringLiteral("stripes%1.png").arg(c.zoom));
        const Run r = run(QStringList{QStringLiteral("preview"), chart, QStringLiteral("-o"), png} + c.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QImage pic(png);
        ASSERT_EQ(pic.size(), QSize(30 * c.zoom, 20 * c.zoom)) << c.zoom;
        const int z = c.zoom;
        // Cell (0, 0) is stitched in the first colour. Cell (20, 15) lies in the right half, which
        // stays empty because only columns 0 to 14 are filled.
        const QImage stitched = pic.copy(0, 0, z, z), empty = pic.copy(20 * z, 15 * z, z, z);
        EXPECT_NE(stitched, empty);
        // (1, 0) shares the first stripe's colour, so its cell must render pixel for pixel the
        // same.
        EXPECT_EQ(pic.copy(1 * z, 0, z, z), stitched) << "one colour, one picture";
        EXPECT_EQ(pic.copy(25 * z, 18 * z, z, z), empty);
        EXPECT_NE(pic.copy(16 * z, 2 * z, z, z), empty) << "the backstitch crosses cell (16, 2)";
    }
    const QString jpg = dir.filePath(QStringLiteral("stripes.jpg"));
    const Run j = run({QStringLiteral("preview"), chart, QStringLiteral("-o"), jpg, QStringLiteral("--look"),
                       QStringLiteral("thread")});
    ASSERT_EQ(j.code, 0) << j.err.toStdString();
    QFile f(jpg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // JPEG files begin with the bytes FF D8 FF, so the output format follows the .jpg extension.
    EXPECT_TRUE(f.read(3).startsWith("\xFF\xD8\xFF")) << "a JPEG";
}

// Wrong options and pictures too large to draw are refused, and nothing is written.
TEST_F(CliUser, PreviewRefusesBadInput)
{
    ASSERT_EQ(setup().code, 0);
    // 400 x 300 cells at the top zoom of 100 would make a 40000 x 30000 picture.
    const QString chart = saveChart(*this, QStringLiteral("Wide.tsdp"), 400, 300);
    const QString png = dir.filePath(QStringLiteral("out.png"));
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{chart, QStringLiteral("-o"), png, QStringLiteral("--zoom"), QStringLiteral("0")}, 2, "--zoom"},
        {{chart, QStringLiteral("-o"), png, QStringLiteral("--zoom"), QStringLiteral("big")}, 2, "--zoom"},
        {{chart, QStringLiteral("-o"), png, QStringLiteral("--zoom"), QStringLiteral("101")}, 2, "--zoom"},
        {{chart, QStringLiteral("-o"), png, QStringLiteral("--look"), QStringLiteral("silk")}, 2, "--look"},
        {{chart, QStringLiteral("-o"), png, QStringLiteral("--colour")}, 2, "unknown option"},
        {{chart}, 2, "usage"},
        {{chart, QStringLiteral("-o"), png, QStringLiteral("--zoom"), QStringLiteral("100")}, 1, "too large"},
        {{dir.filePath(QStringLiteral("missing.tsdp")), QStringLiteral("-o"), png}, 1, "tessaro-cli preview:"},
    };
    for (const auto& c : cases) {
        const Run r = run(QStringList{QStringLiteral("preview")} + c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // Every refusal, whether an argument error or not, must leave no output file.
        EXPECT_FALSE(QFile::exists(png)) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}
