#include "support/CliUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

using namespace tessaro::test;

namespace {

struct SafeWriteCli : CliUser {
    QString picture, chart, out;

    void SetUp() override
    {
        ASSERT_EQ(setup().code, 0);
        // Colours that do not repeat: a chart, ghost picture and legend of some size.
        QImage pic(90, 60, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                pic.setPixel(x, y, random.generate() | 0xFF000000u);
        picture = dir.filePath(QStringLiteral("noise.png"));
        ASSERT_TRUE(pic.save(picture));
        chart = dir.filePath(QStringLiteral("noise.tsdp"));
        const Run made
            = run({QStringLiteral("convert"), picture, QStringLiteral("-o"), chart, QStringLiteral("--cells"),
                   QStringLiteral("90"), QStringLiteral("--colors"), QStringLiteral("250")});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        out = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
    }

    // The program run with files limited to `limit` bytes, as `ulimit -f` does,
    // with SIGXFSZ ignored so that a write past the limit fails like one on a full disk.
    Run runLimited(const QStringList& args, long long limit)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit l{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        p.start(QStringLiteral(TESSARO_CLI), args);
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
};

} // namespace

// Each command that writes a file, out of space: a message naming the file and
// the reason, a non-zero exit code, and the previous files as they were.
TEST_F(SafeWriteCli, CommandsOutOfSpaceSaySoAndKeepThePreviousFiles)
{
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Room for the settings every command writes (the whole file, print settings
    // included), not for what it is asked to write.
    const long long kLimit = QFileInfo(dir.filePath(QStringLiteral("settings.ini"))).size() + 1024;
    ASSERT_GT(kLimit, 1024);
    const struct {
        const char* name;
        QStringList args;
        QStringList files; // in `out`
    } cases[] = {
        {"resave", {QStringLiteral("resave"), chart, out + QStringLiteral("/c.tsdp")}, {"c.tsdp", "c.png"}},
        {"convert",
         {QStringLiteral("convert"), picture, QStringLiteral("-o"), out + QStringLiteral("/c.tsdp"),
          QStringLiteral("--cells"), QStringLiteral("90")},
         {"c.tsdp", "c.png"}},
        {"legend", {QStringLiteral("legend"), chart, QStringLiteral("-o"), out + QStringLiteral("/c.csv")}, {"c.csv"}},
        {"symbol-sheet",
         {QStringLiteral("symbol-sheet"), QStringLiteral("Standard Symbole"), out + QStringLiteral("/c.png")},
         {"c.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : filesBelow(out))
            QFile::remove(out + QLatin1Char('/') + name);
        for (const QString& name : c.files) {
            QFile f(out + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the previous version\n");
        }
        const auto before = filesBelow(out);

        const Run full = runLimited(c.args, kLimit);
        EXPECT_NE(full.code, 0);
        EXPECT_FALSE(full.out.contains("Saved")) << full.out.toStdString();
        EXPECT_TRUE(full.err.contains(out.toUtf8())) << full.err.toStdString();
        EXPECT_TRUE(full.err.contains(tooLarge.toUtf8())) << full.err.toStdString();
        EXPECT_EQ(filesBelow(out), before);

        // With room the same command replaces every file.
        const Run room = run(c.args);
        EXPECT_EQ(room.code, 0) << room.err.toStdString();
        const auto after = filesBelow(out);
        EXPECT_EQ(after.size(), before.size());
        for (const QString& name : c.files)
            EXPECT_GT(after.at(name).size(), kLimit) << name.toStdString();
    }

    // Set-up out of space: it says so, and every file it leaves is complete.
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString shipped = QStringLiteral(TESSARO_SOURCE_DIR "/data");
    const Run s
        = runLimited({QStringLiteral("setup"), QStringLiteral("--from"), shipped, QStringLiteral("--data"), data},
                     4096);
    EXPECT_NE(s.code, 0);
    EXPECT_TRUE(s.err.contains(tooLarge.toUtf8())) << s.err.toStdString();
    for (const auto& [name, bytes] : filesBelow(data)) {
        QFile original(shipped + QLatin1Char('/') + name);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(bytes, original.readAll()) << name.toStdString();
    }
}

// A chart whose ghost picture cannot be written is not written either.
TEST_F(SafeWriteCli, ConvertWritesTheChartAndItsPictureOrNeither)
{
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/c.png"))); // the picture's name is taken by a folder
    const QStringList args{QStringLiteral("convert"), picture, QStringLiteral("-o"), out + QStringLiteral("/c.tsdp")};
    const Run r = run(args);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains((out + QStringLiteral("/c.png")).toUtf8())) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("Saved")) << r.out.toStdString();
    EXPECT_TRUE(filesBelow(out).empty());

    // An earlier chart of that name stays as it was.
    QFile earlier(out + QStringLiteral("/c.tsdp"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the previous version\n");
    earlier.close();
    EXPECT_NE(run(args).code, 0);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("the previous version\n"));
}
