// The command line with bad data files installed, a language that is not
// there, a folder given as a picture and crops of fractional pixels.
#include "files/TsdFile.h"
#include "support/CliUser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Adds the path of the installed data folder and a time-limited run, for commands that could block
// on the data they read.
struct DataFilesCli : CliUser {
    QString data() const { return dir.filePath(QStringLiteral("xdg/Tessaro/")); }

    // Like run(), but a command still running after `seconds` is killed and
    // reported with code -1.
    Run runWithin(const QStringList& args, int seconds)
    {
        // Uses the same environment as run(), so the program sees the same installed data and
        // settings.
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TESSARO_CLI), args);
        if (!p.waitForFinished(seconds * 1000)) {
            // The second waitForFinished() after kill() lets the process end, so whatever it wrote
            // before is still read back for the failure message.
            p.kill();
            p.waitForFinished();
            return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
        }
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
};

// A failing ASSERT_TRUE here returns only from writeFile and not from the calling test, because
// fatal gtest assertions leave just the function they are in.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

} // namespace

TEST_F(DataFilesCli, CommandsWarnAboutBadDataFilesAndCarryOn)
{
    ASSERT_EQ(setup().code, 0);
    const QString bad = data() + QStringLiteral("Palettes/Bad.ctb");
    writeFile(bad, ";$NBad\r\n;$V6.2\r\n\"A\", 1, 1, 1, 1, 0\r\n\"B\", 2, 2, x2, 2, 1\r\n");
    // The language the settings name is a pipe no one writes to.
    const QString pipe = data() + QStringLiteral("Languages/English.lang");
    // The lowercase shipped file is removed so that the pipe is the only language file under that
    // name.
    QFile::remove(data() + QStringLiteral("Languages/english.lang"));
    // Opening a FIFO that has no writer blocks the reader. The run below is therefore limited to
    // 20 seconds, and a hang shows up as code -1.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const Run r = runWithin({QStringLiteral("palettes")}, 20);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Diamond-Painting EN v6.21")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Bad")) << r.out.toStdString();
    const QString err = QString::fromUtf8(r.err);
    // Exactly one "could not be loaded" message is expected, and the pipe must be rejected by its
    // path as not a regular file.
    EXPECT_EQ(err.count(QStringLiteral("could not be loaded")), 1) << r.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Palette \"%1\", line 4: ").arg(bad))) << r.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("\"%1\": it is not a regular file.").arg(pipe))) << r.err.toStdString();
}

TEST_F(DataFilesCli, SetupRefusesALanguageThatIsNotThereAndWritesNothing)
{
    const Run r = run({QStringLiteral("setup"), QStringLiteral("--from"), QStringLiteral(TESSARO_SOURCE_DIR "/data"),
                       QStringLiteral("--language"), QStringLiteral("Nope.lang")});
    // An unknown language stops setup with code 1 and lists the shipped languages, before
    // settings.ini or the data folder is created.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("There is no language \"Nope.lang\". Languages available: Deutsch.lang, english.lang"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("settings.ini"))));
    EXPECT_FALSE(QFile::exists(data()));

    // A shipped one is found whatever its case.
    ASSERT_EQ(run({QStringLiteral("setup"), QStringLiteral("--from"), QStringLiteral(TESSARO_SOURCE_DIR "/data"),
                   QStringLiteral("--language"), QStringLiteral("deutsch.lang")})
                  .code,
              0);
    // The lowercase name matches the shipped Deutsch.lang, and setup then writes its settings.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("settings.ini"))));
}

TEST_F(DataFilesCli, ConvertSaysAFolderIsAFolder)
{
    ASSERT_EQ(setup().code, 0);
    const QString folder = dir.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const Run r
        = run({QStringLiteral("convert"), folder, QStringLiteral("-o"), dir.filePath(QStringLiteral("a.tsdp"))});
    // A folder given as the picture gets its own message, not the message for a missing file.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("It is a folder, not a file.")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("does not exist")) << r.err.toStdString();
}

TEST_F(DataFilesCli, CropsOfFractionalPixelsInsideThePictureAreConverted)
{
    ASSERT_EQ(setup().code, 0);
    // Wide enough that --quick decodes at half size, whose scale (1502 / 3003)
    // does not bring 3003 back to 1502 exactly.
    QImage wide(3003, 40, QImage::Format_RGB32);
    wide.fill(qRgb(200, 20, 30));
    const QString jpeg = dir.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(wide.save(jpeg, "JPEG", 95));
    QImage small(60, 40, QImage::Format_RGB32);
    small.fill(qRgb(20, 60, 180));
    const QString png = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(small.save(png));

    // Each crop is x1,y1,x2,y2 in picture pixels, with fractions allowed. 29.2 to 29.9 lies inside
    // pixel column 29, giving 1 cell across the full 40 rows. The third case covers all but half a
    // pixel of the 3003 columns, and --cells 100 fixes the width at 100.
    const struct {
        const char* what;
        QStringList args;
        QSize cells;
    } cases[] = {
        {"inside one pixel column", {png, QStringLiteral("--crop"), QStringLiteral("29.2,0,29.9,40")}, {1, 40}},
        {"inside one pixel", {png, QStringLiteral("--crop"), QStringLiteral("3.1,4.2,3.8,4.9")}, {1, 1}},
        {"to the edge, decoded at half size",
         {jpeg, QStringLiteral("--quick"), QStringLiteral("--crop"), QStringLiteral("0.5,0,3003,40"),
          QStringLiteral("--cells"), QStringLiteral("100")},
         {100, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString chart = dir.filePath(QStringLiteral("crop.tsdp"));
        // Removed first so that a chart left by an earlier case cannot pass for this one.
        QFile::remove(chart);
        const Run r = run(QStringList{QStringLiteral("convert")} + c.args + QStringList{QStringLiteral("-o"), chart});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        TTsdFile f;
        ReadTSD(f, chart);
        EXPECT_EQ(QSize(f.width, f.height), c.cells);
    }
}
