/*
 * Tests the command-line `print` and `export` commands against a chart file. Each test runs
 * `setup` on the `CliUser` fixture, then `saveChart` builds a 60 x 50 chart in a workspace and
 * saves it in the fixture's folder. `run` then starts the program with arguments, and the test
 * checks the exit code, stdout, stderr and the files left on disk. Page counts are read from the
 * first word of stdout. Refused options are expected to give exit code 2 and write nothing, while
 * a refused export name gives 1.
 */
#include "core/Stitch.h"
#include "files/TsdFile.h"
#include "session/Workspace.h"
#include "support/CliUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A chart of 60 x 50 cells in a few colours, saved with the installed data.
QString saveChart(CliUser& user, const QString& name)
{
    CliUserWorkspace started(user);
    TWorkspace& ws = *started.ws;
    // The palette and symbol-set names must match data that `setup` installed, or the template has
    // no colours to fill with.
    ws.CreateNewTemplate(60, 50, 3.0, QStringLiteral("Diamond-Painting EN v6.21"),
                         QStringLiteral("Standard Art Symbole"));
    int n = 0;
    // Each of the first six palette colours fills a band of eight rows: colour n covers rows n*8
    // to n*8+7, cut at 50. The sixth band is rows 40..47, so rows 48 and 49 keep what the template
    // started with. A palette of fewer colours gives fewer bands.
    for (const auto& [key, info] : ws.Stitch->Colors) {
        if (n >= 6)
            break;
        for (int y = n * 8; y < std::min(50, n * 8 + 8); ++y)
            for (int x = 0; x < 60; ++x)
                ws.Pattern.FinalBitmap.setPixel(x, y, key);
        ++n;
    }
    const QString file = user.dir.filePath(name);
    SaveTSD(*ws.Stitch, ws.Pattern, file);
    return file;
}

} // namespace

TEST_F(CliUser, PrintWritesAPdfWithThePagesOfTheLayout)
{
    ASSERT_EQ(setup().code, 0);
    const QString chart = saveChart(*this, QStringLiteral("Girl.tsdp"));
    const QString pdf = dir.filePath(QStringLiteral("Girl.pdf"));
    Run r = run({QStringLiteral("print"), chart, QStringLiteral("-o"), pdf, QStringLiteral("--pages"),
                 QStringLiteral("title,design,legend"), QStringLiteral("--cell-mm"), QStringLiteral("5"),
                 QStringLiteral("--paper"), QStringLiteral("A4")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // stdout must end with "<n> pages written to <pdf>". The next line takes n from the first
    // word; a non-number gives 0 and fails the check after it.
    EXPECT_TRUE(r.out.endsWith(" pages written to " + pdf.toUtf8() + "\n")) << r.out.toStdString();
    const int pages = r.out.split(' ').first().toInt();
    // 60 x 50 cells at 5 mm make 300 x 250 mm, larger than A4's 210 x 297 mm whichever way it is
    // turned.
    EXPECT_GE(pages, 3); // title, and 60 x 50 cells of 5 mm need more than one A4 page
    // The progress lines on stderr must reach the last page, "page n/n".
    EXPECT_TRUE(r.err.contains("page " + QByteArray::number(pages) + "/" + QByteArray::number(pages)));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));

    // Wrong options are refused before anything is written.
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    // Overlap 20 is accepted in the next test, so 21 sits just past the allowed range here. Each
    // refusal must give code 2, and `other.pdf` must still be missing after every case, not only
    // the last.
    for (const QStringList& bad : {QStringList{QStringLiteral("--paper"), QStringLiteral("A9")},
                                   QStringList{QStringLiteral("--pages"), QStringLiteral("cover")},
                                   QStringList{QStringLiteral("--cell-mm"), QStringLiteral("40")},
                                   QStringList{QStringLiteral("--legend"), QStringLiteral("above")},
                                   QStringList{QStringLiteral("--overlap"), QStringLiteral("21")},
                                   QStringList{QStringLiteral("--overlap"), QStringLiteral("two")},
                                   QStringList{QStringLiteral("--type"), QStringLiteral("png")}}) {
        Run b = run(QStringList{QStringLiteral("print"), chart, QStringLiteral("-o"), other} + bad);
        EXPECT_EQ(b.code, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFile::exists(other));
    }
}

// Overlapping pages need more of them; the legible symbols change no page count.
TEST_F(CliUser, PrintWithOverlapAndLegibleSymbols)
{
    ASSERT_EQ(setup().code, 0);
    const QString chart = saveChart(*this, QStringLiteral("Girl.tsdp"));
    // These are non-fatal checks because gtest's fatal assertions need a function returning void.
    // Every call overwrites the same `out.pdf`.
    auto pagesOf = [&](const QStringList& options) {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        Run r = run(QStringList{QStringLiteral("print"), chart, QStringLiteral("-o"), pdf, QStringLiteral("--pages"),
                                QStringLiteral("design"), QStringLiteral("--cell-mm"), QStringLiteral("5")}
                    + options);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(pdf));
        return r.out.split(' ').first().toInt();
    };
    const int plain = pagesOf({});
    // The design alone is 300 x 250 mm, so it needs at least two pages.
    EXPECT_GE(plain, 2);
    EXPECT_EQ(pagesOf({QStringLiteral("--overlap"), QStringLiteral("0")}), plain);
    EXPECT_EQ(pagesOf({QStringLiteral("--legible-symbols")}), plain);
    // Only overlap 20 (with legible symbols) must raise the count; overlap 0 and legible symbols
    // alone keep it.
    EXPECT_GT(pagesOf({QStringLiteral("--overlap"), QStringLiteral("20"), QStringLiteral("--legible-symbols")}), plain);
}

TEST_F(CliUser, ExportWritesNumberedPicturesOrRefusesABadName)
{
    ASSERT_EQ(setup().code, 0);
    const QString chart = saveChart(*this, QStringLiteral("Girl.tsdp"));
    // The nested folder does not exist yet; the file count below shows export creates it.
    const QString folder = dir.filePath(QStringLiteral("pictures/new"));
    Run r = run({QStringLiteral("export"), chart, QStringLiteral("-o"), folder, QStringLiteral("--pages"),
                 QStringLiteral("design,legend,info"), QStringLiteral("--type"), QStringLiteral("jpeg"),
                 QStringLiteral("--quality"), QStringLiteral("50"), QStringLiteral("--legend"),
                 QStringLiteral("separate")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const int pages = r.out.split(' ').first().toInt();
    // Sorted by name, so the first entry is the page numbered 1.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), pages) << r.out.toStdString();
    ASSERT_GE(pages, 3); // pattern, key and information page
    EXPECT_EQ(files.first(), QStringLiteral("Girl_1.jpeg"));
    EXPECT_FALSE(QImage(QDir(folder).filePath(files.first())).isNull());

    const QString design = dir.filePath(QStringLiteral("design"));
    // With the name "Girl_#.png" the expected file is "Girl__design_1.png", so '#' is where
    // "_design_1" goes.
    Run d = run({QStringLiteral("export"), chart, QStringLiteral("-o"), design, QStringLiteral("--design-only"),
                 QStringLiteral("--name"), QStringLiteral("Girl_#.png"), QStringLiteral("--type"),
                 QStringLiteral("png")});
    ASSERT_EQ(d.code, 0) << d.err.toStdString();
    EXPECT_TRUE(QDir(design).entryList(QDir::Files).contains(QStringLiteral("Girl__design_1.png")))
        << QDir(design).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();

    const QString bad = dir.filePath(QStringLiteral("bad"));
    Run b = run({QStringLiteral("export"), chart, QStringLiteral("-o"), bad, QStringLiteral("--name"),
                 QStringLiteral("a?#.png")});
    // A bad file name gives code 1, unlike the code 2 of refused options, and the output folder is
    // not created.
    EXPECT_EQ(b.code, 1);
    EXPECT_TRUE(b.err.contains("Filename is not valid")) << b.err.toStdString();
    EXPECT_FALSE(QDir(bad).exists());
}
