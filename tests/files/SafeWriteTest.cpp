#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "edit/Editor.h"
#include "files/CharacterFile.h"
#include "session/FileCommands.h"
#include "files/IniFile.h"
#include "files/PaletteFile.h"
#include "files/RhodesFile.h"
#include "files/TsdFile.h"
#include "setup/UserInstall.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "colours/UsedColors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace tessaro;
using namespace tessaro::test;

namespace {

void putFile(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(bytes);
}

// What the system says when a file may not grow further.
QString fileTooLarge() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

// A picture that does not compress: its PNG is about as large as its pixels.
QImage noise(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, random.generate() | 0xFF000000u);
    return img;
}

// A chart with every colour of the test palette in use, and its workspace.
struct SafeWrite : ::testing::Test {
    TWorkspaceFixture f;
    SafeWrite()
    {
        f.newChart(20, 15);
        TEditor ed(*f.ws);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 20; ++x)
                ed.updatePixel(x, y, colorByOrder(f.st(), (x + y) % 20), true);
    }
};

// One way the program replaces a file.
struct TWriterCase {
    const char* name;
    long long limit;   // bytes a file of the child may grow to: less than the writer needs
    QStringList files; // what it replaces, in the case's folder
    std::function<void(const QString& folder)> write;
    // Puts the previous version in place; by default a few bytes in each file.
    std::function<void(const QString& folder)> prepare = {};
};

} // namespace

// Each writer of the program, made to run out of space in a child process,
// reports the failure and leaves the previous file as it was, with no
// temporary file beside it; without the limit the same writer replaces it.
TEST_F(SafeWrite, EveryWriterKeepsThePreviousFileWhenTheDiskIsFull)
{
    TStitch& st = f.st();
    TPattern& pattern = f.pattern();
    const qsizetype chartSize = buildTSD(st, pattern).size();
    // Small enough for the one buffered write that used to fail unnoticed.
    ASSERT_GT(chartSize, 1024);
    ASSERT_LT(chartSize, 16 * 1024);
    const QImage ghost = noise(120, 90);
    ASSERT_GT(encodeGhostPicture(ghost).size(), chartSize + 512);

    const TWriterCase cases[] = {
        {"chart", 1024, {"a.tsdp"}, [&](const QString& d) { SaveTSD(st, pattern, d + "/a.tsdp"); }},
        {"chart area",
         1024,
         {"a.tsdp"},
         [&](const QString& d) { SaveTSD(st, pattern, d + "/a.tsdp", QRect(0, 0, 20, 10)); }},
        // The chart fits, its ghost picture does not: neither is replaced.
        {"chart with ghost picture",
         chartSize + 512,
         {"a.tsdp", "a.png"},
         [&](const QString& d) {
             pattern.setGhostBitmap(ghost);
             SaveTSD(st, pattern, d + "/a.tsdp");
         }},
        {"settings",
         1024,
         {"settings.ini"},
         [](const QString& d) {
             TSettingsStore store(d + "/settings.ini");
             TRegistry reg(store);
             reg.OpenKey(QStringLiteral("Software\\Test"), true);
             reg.WriteString(QStringLiteral("Long"), QString(3000, QLatin1Char('x')));
             reg.CloseKey();
         },
         [](const QString& d) { putFile(d + "/settings.ini", "[Software\\Test]\nKept=dword:7\n"); }},
        {"palette",
         512,
         {"p.ctb"},
         [](const QString& d) {
             std::vector<TSimpleColorInfo> colours;
             for (int i = 0; i < 60; ++i)
                 colours.push_back(
                     {makeColorKey(i, 2 * i, 3 * i), QStringLiteral("Colour %1").arg(i), QString::number(i), i, i});
             writePalette(d + "/p.ctb", QStringLiteral("Big"), QStringLiteral("6.21"), colours);
         }},
        {"old palette upgraded in place",
         512,
         {"old.ctb"},
         [](const QString& d) { ConvertPalette(d + "/old.ctb"); },
         [](const QString& d) {
             QByteArray old(";$NOld\r\n;$V5\r\n");
             for (int i = 0; i < 60; ++i)
                 old += QByteArray::number(100 + i) + ", " + QByteArray::number(i) + ", 5, 6\r\n";
             putFile(d + "/old.ctb", old);
         }},
        {"symbol set",
         512,
         {"s.chr"},
         [](const QString& d) { writeCharacterFile(d + "/s.chr", makeSymbolSet(QStringLiteral("Big"), 200)); }},
        {"Rhodes library",
         512,
         {"rhodes.xml"},
         [](const QString& d) {
             std::vector<TRhode> shapes(20);
             for (TRhode& r : shapes) {
                 r.name = QStringLiteral("Star");
                 r.width = r.height = 2;
                 r.stitches = {{{0, 0}, {4, 4}, {}, 0}, {{4, 0}, {0, 4}, {}, 0}};
             }
             saveRhodes(shapes, d + "/rhodes.xml");
         }},
        {"legend CSV",
         512,
         {"legend.csv"},
         [&](const QString& d) { TUsedColors::writeCsv(st, pattern, d + "/legend.csv"); }},
        {"INI file",
         512,
         {"CMYK.ini"},
         [](const QString& d) {
             TIniFile ini;
             for (int i = 0; i < 100; ++i)
                 ini.writeInteger(QStringLiteral("Colours"), QStringLiteral("Colour%1").arg(i), i);
             ini.save(d + "/CMYK.ini");
         }},
        {"CMYK adjustments",
         512,
         {"cmyk.ini"},
         [](const QString& d) {
             TStitch adjusted;
             adjusted.PalettesPath = d + "/";
             for (int i = 0; i < 40; ++i)
                 adjusted.CMYK.add(makeColor32(uint8_t(i), 0, 0), makeCMYK(uint8_t(i), 0, 0, 0));
             saveCMYK(adjusted);
         }},
        // An update of an installed data file the user has not touched.
        {"set-up of the user's data",
         1024,
         {"Palettes/a.ctb"},
         [](const QString& d) {
             TSettingsStore store(d + "-settings.ini");
             installUserData(store, {d + "-source", d + "/", d + "-program/"});
         },
         [](const QString& d) {
             putFile(d + "-source/Palettes/a.ctb", "first version\n");
             putFile(d + "-source/Languages/english.lang", "Yes\n");
             TSettingsStore store(d + "-settings.ini");
             installUserData(store, {d + "-source", d + "/", d + "-program/"});
             putFile(d + "-source/Palettes/a.ctb", QByteArray(4000, 'n'));
         }},
    };

    QTemporaryDir dir;
    for (const TWriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.prepare)
            c.prepare(folder);
        else
            for (const QString& name : c.files)
                putFile(folder + QLatin1Char('/') + name, "the previous version\n");
        const auto before = filesBelow(folder);

        const TChildOutcome full = runInChild(
            [&] {
                c.write(folder);
                return QStringLiteral("reported as written");
            },
            c.limit);
        EXPECT_EQ(full.code, 1) << full.text.toStdString();
        EXPECT_TRUE(full.text.contains(folder)) << full.text.toStdString();
        EXPECT_TRUE(full.text.contains(fileTooLarge())) << full.text.toStdString();
        EXPECT_EQ(filesBelow(folder), before);

        const TChildOutcome room = runInChild([&] {
            c.write(folder);
            return QString();
        });
        EXPECT_EQ(room.code, 0) << room.text.toStdString();
        const auto after = filesBelow(folder);
        EXPECT_EQ(after.size(), before.size()); // nothing left beside the files
        for (const QString& name : c.files) {
            ASSERT_TRUE(after.count(name)) << name.toStdString();
            EXPECT_NE(after.at(name), before.at(name)) << name.toStdString();
        }
    }
}

// A save command that runs out of space says so and leaves the chart unsaved,
// so that closing still asks about the changes.
TEST_F(SafeWrite, FailedSaveCommandLeavesTheChartUnsaved)
{
    TStitch& st = f.st();
    const QString file = f.path(QStringLiteral("chart.tsdp"));
    putFile(file, "the previous version\n");
    st.SetFileName(file);
    st.FileNameAssigned = true;
    st.Change();
    ASSERT_FALSE(st.fileSaved());

    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Save", [&] { MenuSaveClick(*f.ws); }},
        {"Save as, replacing the file",
         [&] {
             f.prompts.saveNames = {file};
             f.prompts.answers = {TUserPrompts::mrYes};
             MenuSaveAsClick(*f.ws);
         }},
        {"Save when asked before closing",
         [&] {
             f.prompts.answers = {TUserPrompts::mrYes};
             f.ws->Check();
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const TChildOutcome r = runInChild(
            [&] {
                try {
                    c.run();
                } catch (const EFileError& e) {
                    return (st.fileSaved() ? QStringLiteral("saved: ") : QStringLiteral("unsaved: ")) + e.message();
                }
                return QStringLiteral("no failure reported");
            },
            1024);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("unsaved: "))) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(file)) << r.text.toStdString();
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the previous version\n"));
    }
}

// Files written together: when one of them cannot be written, none is replaced
// and no temporary file stays.
TEST(SafeFiles, FilesWrittenTogetherAreReplacedTogether)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("a.tsdp"));
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    putFile(chart, "old chart");
    putFile(picture, "old picture");
    writeFilesAtomically({{chart, "new chart"}, {picture, "new picture"}});
    EXPECT_EQ(filesBelow(dir.path()),
              (std::map<QString, QByteArray>{{"a.png", "new picture"}, {"a.tsdp", "new chart"}}));

    // The second name is a folder: the first file keeps its content.
    const QString folder = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString second = dir.filePath(QStringLiteral("b.tsdp"));
    putFile(second, "old chart");
    try {
        writeFilesAtomically({{second, "new chart"}, {folder, "new picture"}});
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
    }
    EXPECT_EQ(filesBelow(dir.path()),
              (std::map<QString, QByteArray>{{"a.png", "new picture"},
                                             {"a.tsdp", "new chart"},
                                             {"b.tsdp", "old chart"}}));

    // A file that does not exist yet is created; a missing folder is an error naming the file.
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    writeFileAtomically(fresh, "x");
    EXPECT_TRUE(QFileInfo::exists(fresh));
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/c.txt"));
    try {
        writeFileAtomically(nowhere, "x");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(nowhere)) << e.message().toStdString();
    }
}
