/*
 * Tests TPrintRun by pairing a recording drawing with export targets and checking what comes out.
 * The drawing logs each page it draws and stamps a numbered grey marker in the page's corner. Each
 * test compares that log with one rebuilt from the preview's page dictionary, and reads the
 * markers back from the written pictures to check that they are in run order. Other tests cover
 * progress reporting, cancelling a PDF job, a failing picture write and prepareExportFolder's
 * checks on names and folders.
 */
#include "print/PrintRun.h"

#include "print/ExportNames.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Small export pages (300 x 400 pixels, 20-pixel cells) of a chart of w x h cells
// with the given page kinds; no margins, no logo.
TPreview exportLayout(int w, int h, int colours, const TCommonPrintSettings& pages)
{
    TPreview pv;
    pv.Settings = TPrintSettings::defaults(QString(), QStringLiteral("Tessaro"), QStringLiteral("Design"));
    pv.Settings.LogoEnabled = false;
    pv.Settings.BorderEnabled = false;
    pv.Settings.ToBitmapDesignOnly = false;
    pv.Settings.OtherPagesJpgSettings.JPEGWidth = 300;
    pv.Settings.OtherPagesJpgSettings.JPEGHeight = 400;
    pv.Settings.OtherPagesJpgSettings.JPEGGrid = 20;
    pv.Settings.OtherPagesJpgSettings.ImageType = eitPng;
    pv.Settings.LegendSymbolSizeBitmap = 30;
    pv.Settings.LegendPosition = pSeparate;
    pv.Settings.SettingsForBitmap = pages;
    pv.exportMode = true;
    pv.imagewidth = w;
    pv.imageheight = h;
    pv.colorCount = colours;
    // Three stitch list items per chart row, so a 45-row chart gives 135; the cast to int64_t
    // comes before the multiply.
    pv.stitchListItems = int64_t(h) * 3;
    // A failed layout is reported with its error text, but the preview is still returned, so the
    // calling test goes on and fails on its own checks.
    EXPECT_TRUE(pv.calc()) << pv.layoutError.toStdString();
    return pv;
}

TCommonPrintSettings allPages()
{
    // All seven page kinds are switched on through one chained assignment.
    TCommonPrintSettings s;
    s.TitleEnabled = s.DesignEnabled = s.LegendEnabled = s.LabelsEnabled = s.InfoEnabled = s.ContentsEnabled
        = s.StepsListEnabled = true;
    return s;
}

// Draws a grey marker on each page (its place in the run) and records what it drew.
class TRecordingDrawing : public TPageDrawing {
public:
    // Only a reference to the preview is kept, so the preview must outlive the drawing.
    explicit TRecordingDrawing(const TPreview& pv)
        : pv_(pv)
    {
    }
    // One entry per drawn page, in call order, in the same wording expectedLog builds.
    QStringList log;

    void prepare(TPageFeed&) override { log << QStringLiteral("prepare"); }
    void drawTitlePage(QPainter& p) override { mark(p, QStringLiteral("title")); }
    void drawPatternPage(QPainter& p, TPageKey, const TMyPage& page) override
    {
        mark(p, (page.keysOnly ? QStringLiteral("key ") : QStringLiteral("pattern ")) + QString::number(page.pageNum));
    }
    void drawStitchList(TPageFeed& feed) override { extra(feed, psStitchList, "stitch list"); }
    void drawLabels(TPageFeed& feed) override { extra(feed, psLabels, "labels"); }
    void drawContents(TPageFeed& feed) override { extra(feed, psContents, "contents"); }
    void drawInfo(TPageFeed& feed) override { extra(feed, psBookFooter, "info"); }

private:
    void mark(QPainter& p, const QString& what)
    {
        // The n-th mark (counting from 0) is grey 5n in all three channels, for example 15 on the
        // fourth page; markerOf divides the red channel by 5 to get n back. The count runs across
        // every page kind, so a picture's marker equals its place in the run only if each page was
        // marked once.
        p.fillRect(0, 0, 8, 8, QColor(marks_ * 5, marks_ * 5, marks_ * 5));
        ++marks_;
        log << what;
    }
    // One page per page of the kind in the dictionary, as the real drawing makes them.
    void extra(TPageFeed& feed, TPrintStitches kind, const char* what)
    {
        // Walks the dictionary and begins one page on the feed for each entry of the requested
        // kind, so the number of extra pages is set by the layout and not by the drawing.
        for (const auto& [key, page] : pv_.mypages)
            if (page.PrintStitches == kind)
                mark(feed.beginPage(), QString::fromLatin1(what));
    }
    const TPreview& pv_;
    int marks_ = 0;
};

// What the run should draw, in order, from the dictionary alone.
QStringList expectedLog(const TPreview& pv)
{
    QStringList log{QStringLiteral("prepare")};
    // Built from the same options and dictionary the run uses, so only the run's order and its
    // number of calls are being tested.
    const TCommonPrintSettings& o = pv.options();
    if (o.TitleEnabled)
        log << QStringLiteral("title");
    // Kinds at or before psBoth are taken as pattern or key pages and appear in dictionary order.
    for (const auto& [key, page] : pv.mypages)
        if (page.PrintStitches <= psBoth)
            log << (page.keysOnly ? QStringLiteral("key ") : QStringLiteral("pattern "))
                    + QString::number(page.pageNum);
    // The extra kinds follow in this fixed order, whatever their order in the dictionary.
    const std::pair<TPrintStitches, const char*> extras[]
        = {{psStitchList, "stitch list"}, {psLabels, "labels"}, {psContents, "contents"}, {psBookFooter, "info"}};
    for (const auto& [kind, what] : extras)
        for (const auto& [key, page] : pv.mypages)
            if (page.PrintStitches == kind)
                log << QString::fromLatin1(what);
    return log;
}

int markerOf(const QString& file)
{
    const QImage img(file);
    // -1 marks a file that could not be read as an image, so it can never match a page index.
    return img.isNull() ? -1 : qRed(img.pixel(2, 2)) / 5;
}

} // namespace

// Every page kind: the title, the pattern and key pages column by column, then the
// stitch list, labels, contents and information page, each page one picture named
// in run order, written with the marker the drawing put on it.
TEST(PrintRun, ExportDrawsEveryPageOnceInTheFixedOrderIntoNumberedPictures)
{
    TPreview pv = exportLayout(30, 45, 5, allPages());
    const int pages = int(pv.mypages.size());
    // A 30 x 45 chart on 15 x 20 cell pages needs several columns and rows of pattern pages, which
    // is enough to reach ten pages.
    ASSERT_GE(pages, 10);
    TRecordingDrawing drawing(pv);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("out/pictures"));
    // An empty string means the folder was accepted and made.
    ASSERT_EQ(prepareExportFolder(folder, QStringLiteral("Girl_#.JPEG")), QString());
    TExportPictures target(folder, QStringLiteral("Girl_#.JPEG"), pages, false, eitPng, 90, QSize(300, 400), 72);
    const TPrintRunResult r = TPrintRun(pv, drawing, target).run(QStringLiteral("Girl.tsdp"));

    ASSERT_EQ(r.outcome, TPrintRunResult::Done) << r.message.toStdString();
    EXPECT_EQ(drawing.log, expectedLog(pv));
    EXPECT_EQ(r.pages, pages);
    // Sorting by name must give the run order, because file i is matched against both the i-th
    // export name and marker i.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), pages) << files.join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < pages; ++i) {
        EXPECT_EQ(files[i], exportFileName(QStringLiteral("Girl_#.JPEG"), i, pages, false, eitPng));
        EXPECT_EQ(markerOf(QDir(folder).filePath(files[i])), i) << files[i].toStdString();
        EXPECT_EQ(QImage(QDir(folder).filePath(files[i])).size(), QSize(300, 400));
    }
}

// A title page alone is one page; with the stitch list it starts a page of its own.
TEST(PrintRun, TitlePageAloneIsOnePageAndAFollowingKindStartsANewOne)
{
    // Runs once with the title page alone and once with the stitch list after it, comparing the
    // files with the dictionary's page count each time.
    for (bool withList : {false, true}) {
        TCommonPrintSettings o;
        o.TitleEnabled = true;
        o.StepsListEnabled = withList;
        TPreview pv = exportLayout(10, 10, 2, o);
        TRecordingDrawing drawing(pv);
        QTemporaryDir dir;
        // The folder is given with a trailing slash, and prepareExportFolder is not called.
        TExportPictures target(dir.path() + QLatin1Char('/'), QStringLiteral("p#.png"), int(pv.mypages.size()), false,
                               eitPng, 90, QSize(300, 400), 72);
        const TPrintRunResult r = TPrintRun(pv, drawing, target).run(QString());
        ASSERT_EQ(r.outcome, TPrintRunResult::Done);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), int(pv.mypages.size())) << withList;
        EXPECT_EQ(drawing.log, expectedLog(pv));
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(markerOf(dir.filePath(files[i])), i) << withList << " " << files[i].toStdString();
    }
}

// Progress runs from 0 to the number of pages; a cancel stops the drawing at once
// and drops a PDF file being written.
TEST(PrintRun, ProgressCountsThePagesAndACancelDropsTheJob)
{
    TPreview pv = exportLayout(30, 45, 5, allPages());
    const int pages = int(pv.mypages.size());
    QTemporaryDir dir;
    {
        TRecordingDrawing drawing(pv);
        TPdfFile target(dir.filePath(QStringLiteral("all.pdf")), QPageSize(QPageSize::A4), QPageLayout::Portrait, 72);
        std::vector<int> seen;
        // The callback gets the current position and the page total; returning true lets the run
        // go on.
        const TPrintRunResult r = TPrintRun(pv, drawing, target).run(QStringLiteral("t"), [&](int pos, int max) {
            EXPECT_EQ(max, pages);
            seen.push_back(pos);
            return true;
        });
        ASSERT_EQ(r.outcome, TPrintRunResult::Done);
        std::vector<int> expected;
        // The expected calls are 0 through the page count, one for each page finished, then the
        // count once more at the end; 12 pages would give 14 calls.
        for (int i = 0; i <= pages; ++i)
            expected.push_back(i);
        expected.push_back(pages); // the end
        EXPECT_EQ(seen, expected);
        QFile pdf(dir.filePath(QStringLiteral("all.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // The character after "/Type /Page" is matched so that the "/Type /Pages" tree node is not
        // counted, leaving one hit per page object.
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);
    }
    TRecordingDrawing drawing(pv);
    const QString file = dir.filePath(QStringLiteral("cancelled.pdf"));
    TPdfFile target(file, QPageSize(QPageSize::A4), QPageLayout::Portrait, 72);
    const TPrintRunResult r
        = TPrintRun(pv, drawing, target).run(QStringLiteral("t"), [](int pos, int) { return pos < 3; });
    EXPECT_EQ(r.outcome, TPrintRunResult::Cancelled);
    EXPECT_EQ(r.pages, 0);
    EXPECT_EQ(drawing.log, expectedLog(pv).mid(0, 3)); // prepare, the title and the page started before
    // Only the cancelled job's file is removed; the earlier PDF in the same folder stays.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("all.pdf")});
}

// A picture that cannot be written ends the run with the message and the file's
// name; no piece of a picture is left.
TEST(PrintRun, AFailingWriteEndsTheRunWithTheMessageAndNoPartialFile)
{
    TCommonPrintSettings o;
    o.DesignEnabled = true;
    TPreview pv = exportLayout(30, 45, 3, o);
    QTemporaryDir dir;
    // The export runs in a child process, which hands its result back as text of the form
    // "outcome|message"; the 100 * 1024 is passed to runInChild along with the job.
    const TChildOutcome child = runInChild(
        [&] {
            TRecordingDrawing drawing(pv);
            TExportPictures target(dir.path() + QLatin1Char('/'), QStringLiteral("big#.bmp"), int(pv.mypages.size()),
                                   false, eitBmp, 90, QSize(300, 400), 72);
            const TPrintRunResult r = TPrintRun(pv, drawing, target).run(QString());
            return QString::number(int(r.outcome)) + QLatin1Char('|') + r.message;
        },
        100 * 1024);
    // Code 0 means the child finished and returned its text, whatever the run's outcome was.
    ASSERT_EQ(child.code, 0) << child.text.toStdString();
    EXPECT_TRUE(child.text.startsWith(QString::number(int(TPrintRunResult::Failed))
                                      + QStringLiteral("|Project was not printed\n")))
        << child.text.toStdString();
    // The message must name the picture that failed.
    EXPECT_TRUE(child.text.contains(QStringLiteral("big1.bmp"))) << child.text.toStdString();
    // Hidden and system files are listed too, so no temporary or partial file can escape the
    // check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST(PrintRun, AnInvalidNameOrFolderIsRefusedBeforeAnythingIsMade)
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("new"));
    // The file name is checked first, and a bad name stops the call before the folder is made.
    EXPECT_EQ(prepareExportFolder(folder, QStringLiteral("a?#.png")), QStringLiteral("Filename is not valid"));
    EXPECT_EQ(prepareExportFolder(folder, QString()), QStringLiteral("Filename is not valid"));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("new"))).exists());

    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QString underFile = dir.filePath(QStringLiteral("plain/sub"));
    // A path below a plain file cannot become a folder, and an empty folder name is refused as
    // well.
    EXPECT_EQ(prepareExportFolder(underFile, QStringLiteral("a#.png")), QStringLiteral("Foldername is not valid"));
    QString empty;
    EXPECT_EQ(prepareExportFolder(empty, QStringLiteral("a#.png")), QStringLiteral("Foldername is not valid"));

    QString made = dir.filePath(QStringLiteral("x/y/z"));
    EXPECT_EQ(prepareExportFolder(made, QStringLiteral("a#.png")), QString());
    EXPECT_TRUE(QDir(made).exists());
    // The folder string is passed by reference and comes back ending in a slash, ready to have
    // file names appended.
    EXPECT_TRUE(made.endsWith(QLatin1Char('/')));
}
