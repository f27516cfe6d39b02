// One bad data file beside good ones: start-up leaves it out, says so once
// naming the file (and line), and goes on. Data files are read only when they
// are regular files of a sane size, so a pipe, a device or a huge file never
// blocks or fills the memory.
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "session/Workspace.h"
#include "files/CharacterFile.h"
#include "files/IniFile.h"
#include "files/PaletteFile.h"
#include "files/RhodesFile.h"
#include "files/TextFile.h"
#include "setup/UserInstall.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // ASSERT inside a void helper only returns from the helper; the calling test goes on after
    // recording the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// A file of `size` zero bytes that takes no room on the disk.
void writeSparseFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

void makeFifo(const QString& path)
{
    // POSIX mkfifo fails if the path already exists. Opening a FIFO for reading blocks until some
    // writer opens it, which is what the ten-second limits below are there to catch.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// The repository's shipped data installed for a user; the workspace starts
// when asked, so that files can be put beside the good ones first.
struct InstalledData {
    // Members are initialised in declaration order, so dir must come first: store and data use its
    // path in their initialisers.
    QTemporaryDir dir;
    TSettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    TScriptedPrompts prompts;
    // Stays empty until start(), so a case can place its files after installUserData has copied
    // the shipped data.
    std::unique_ptr<TWorkspace> ws;
    QString data = dir.filePath(QStringLiteral("data/"));

    InstalledData()
    {
        TUserInstallOptions o;
        o.sourceFolder = QStringLiteral(TESSARO_SOURCE_DIR "/data");
        o.dataFolder = data;
        // Both folders end in a slash, so file paths are built by plain concatenation, as in data
        // + "Palettes/Bad.ctb".
        o.installFolder = dir.path() + QLatin1Char('/');
        installUserData(store, o);
    }
    void start()
    {
        // Prompts collect messages instead of showing them, so the tests count them in
        // prompts.messages.
        ws = std::make_unique<TWorkspace>(store, prompts);
        ws->startUp(false);
    }
    std::set<QString> palettes() const { return namesOf(ws->Stitch->ColorPalettes); }
    std::set<QString> symbolSets() const { return namesOf(ws->Stitch->Characters()); }
    // Accepts any container iterated as name-value pairs and keeps only the names, so comparisons
    // ignore what each entry holds.
    template <class Dictionary>
    static std::set<QString> namesOf(const Dictionary& d)
    {
        std::set<QString> out;
        for (const auto& [name, value] : d)
            out.insert(name);
        return out;
    }
};

} // namespace

TEST(InstalledData, ABadDataFileIsLeftOutAndReportedOnceAndStartUpGoesOn)
{
    // What a clean installation loads.
    InstalledData clean;
    // A clean start must show no message. Its palette names, symbol-set names and Rhodes count
    // become the baseline for every broken case.
    clean.start();
    ASSERT_TRUE(clean.prompts.messages.isEmpty()) << clean.prompts.messages.join(QLatin1Char('\n')).toStdString();
    const std::set<QString> palettes = clean.palettes(), symbolSets = clean.symbolSets();
    const size_t rhodes = clean.ws->RhodesList.size();
    // At least three palettes and symbol sets and one Rhodes shape must ship, so the later
    // "everything else is there" checks compare against real content.
    ASSERT_GE(palettes.size(), 3u);
    ASSERT_GE(symbolSets.size(), 3u);
    ASSERT_GT(rhodes, 0u);

    // A name that leaves no room for the temporary file a rewrite needs: the
    // upgrade cannot write it, whoever runs the test.
    const QString lockedOld = QStringLiteral("Palettes/") + QString(251, QLatin1Char('o')) + QStringLiteral(".ctb");
    // In lockedOld, 251 letters plus ".ctb" make a 255-character name, the usual limit for one
    // name in a folder, so no longer temporary name can be created beside it. Cases with a line of
    // 0 check only the quoted path and the reason.
    const struct {
        const char* what;
        QString file; // in the data folder
        QByteArray content;
        int line; // the line the message names, 0 for none
        const char* reason;
        std::function<void(InstalledData&, const QString& path)> make; // instead of writing `content`
    } cases[] = {
        {"palette with a non-number",
         QStringLiteral("Palettes/Bad number.ctb"),
         ";$NBad\r\n;$V6.2\r\n\"A\", 1, 1, 1, 1, 0\r\n\"B\", 2, 2, x2, 2, 1\r\n",
         4,
         "is not a whole number",
         {}},
        {"old palette that cannot be rewritten",
         lockedOld,
         ";$NOld\r\n;$V6.1\r\nLight Blue, 1, 2, 3\r\n",
         0,
         "older format",
         {}},
        {"palette linked to a device",
         QStringLiteral("Palettes/Zero.ctb"),
         {},
         0,
         "not a regular file",
         [](InstalledData&, const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"bad line in a symbol set",
         QStringLiteral("Characters/Bad.chr"),
         "Art\r\nalt\r\nf,,2\r\n65\r\nx\r\n",
         5,
         "is not a character code",
         {}},
        {"oversized symbol set",
         QStringLiteral("Characters/Huge.chr"),
         {},
         0,
         "larger than 16 MiB",
         [](InstalledData&, const QString& path) { writeSparseFile(path, kMaxDataFileBytes + 1); }},
        {"broken Rhodes library",
         QStringLiteral("Rhodes/rhodes.xml"),
         "<rhodes>\n<rhode name=\"a\" width=\"x\" height=\"1\"/>\n</rhodes>",
         2,
         "not a number",
         {}},
        {"CMYK table listing a colour twice",
         QStringLiteral("Palettes/CMYK.ini"),
         "[main]\ncount=2\n[color1]\nrgb=5\n[color2]\nrgb=5\n",
         0,
         "listed twice",
         {}},
        {"language setting naming a pipe",
         QStringLiteral("Languages/Pipe.lang"),
         {},
         0,
         "not a regular file",
         [](InstalledData& d, const QString& path) {
             // The FIFO is also saved as the default language, so start-up tries to read the pipe
             // as its language file.
             makeFifo(path);
             TRegistry reg(d.store);
             reg.OpenKey(TAppGlobals().RegGeneral, false);
             reg.WriteString(QStringLiteral("DefaultLanguage"), QStringLiteral("Pipe.lang"));
         }},
    };
    // Each case gets a fresh installation, so exactly one bad file is present at a time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledData d;
        const QString path = d.data + c.file;
        // make is used for files that plain content cannot produce: a link, a sparse file, or a
        // FIFO with a setting.
        if (c.make)
            c.make(d, path);
        else
            writeFile(path, c.content);

        // The time is taken across start(), so a slow read of the device or the oversized file
        // shows up as more than ten seconds.
        const auto began = std::chrono::steady_clock::now();
        d.start();
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
        EXPECT_FALSE(d.ws->terminateRequested);
        // A start-up with one bad file must give exactly one message.
        ASSERT_EQ(d.prompts.messages.size(), 1) << d.prompts.messages.join(QLatin1Char('\n')).toStdString();
        const QString message = d.prompts.messages.front();
        EXPECT_TRUE(message.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        if (c.line > 0) {
            EXPECT_TRUE(message.contains(QStringLiteral(", line %1: ").arg(c.line))) << message.toStdString();
        }

        // Everything else is there, and the program has its empty chart.
        EXPECT_EQ(d.palettes(), palettes);
        EXPECT_EQ(d.symbolSets(), symbolSets);
        // The broken case writes over Rhodes/rhodes.xml, after which no shape loads, so it expects
        // 0; every other case keeps the baseline count.
        EXPECT_EQ(d.ws->RhodesList.size(), c.file.startsWith(QLatin1String("Rhodes/")) ? 0 : rhodes);
        // Start-up still produces the chart, checked by its width of 50 and a non-empty colour
        // list.
        EXPECT_EQ(d.ws->Pattern.width(), 50);
        EXPECT_GT(d.ws->Stitch->Colors.size(), 0u);

        // A new chart starts up again: the same problem is not shown twice.
        d.ws->reinitialise();
        EXPECT_EQ(d.prompts.messages.size(), 1);
    }
}

TEST(InstalledData, SeveralBadFilesMakeOneMessage)
{
    InstalledData d;
    writeFile(d.data + QStringLiteral("Palettes/Bad.ctb"), ";$NBad\r\n;$V6.2\r\n\"A\", 1, 1, y, 1, 0\r\n");
    writeFile(d.data + QStringLiteral("Characters/Bad.chr"), "Art\r\nalt\r\n");
    d.start();
    ASSERT_EQ(d.prompts.messages.size(), 1);
    const QString message = d.prompts.messages.front();
    // Both files appear under one heading, each with its kind, quoted path and line.
    EXPECT_TRUE(message.startsWith(QStringLiteral("These data files could not be loaded and were left out:\n")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Palette \"%1Palettes/Bad.ctb\", line 3: ").arg(d.data)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Symbol set \"%1Characters/Bad.chr\", line 3: ").arg(d.data)))
        << message.toStdString();
}

// Every reader is run against every bad file, so no reader slips through on a pipe, a device, a
// folder or an oversized file.
TEST(DataFileReading, PipesDevicesFoldersAndHugeFilesAreRefusedPromptly)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.ctb"));
    makeFifo(fifo);
    const QString zero = dir.filePath(QStringLiteral("zero.ctb"));
    // A link to /dev/zero reads zero bytes without end, so it must be refused before any reading
    // starts.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.filePath(QStringLiteral("huge.ctb"));
    writeSparseFile(huge, kMaxDataFileBytes + 1);
    const QString folder = dir.filePath(QStringLiteral("folder.ctb"));
    ASSERT_TRUE(QDir().mkpath(folder));

    const struct {
        const char* what;
        QString path;
        const char* reason;
    } files[] = {
        {"pipe", fifo, "is not a regular file"},
        {"link to a device", zero, "is not a regular file"},
        {"huge", huge, "is larger than 16 MiB"},
        {"folder", folder, "is not a regular file"},
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> read;
    } readers[] = {
        {"palette",
         [](const QString& p) {
             TStitch st;
             loadPalette(st, p, TWarn());
         }},
        {"palette upgrade", [](const QString& p) { ConvertPalette(p); }},
        {"symbol set", [](const QString& p) { readCharacterFile(p); }},
        {"language", [](const QString& p) { readTextLinesWithBom(p); }},
        {"CMYK table", [](const QString& p) { TIniFile::load(p); }},
        {"Rhodes library",
         [](const QString& p) {
             std::vector<TRhode> l;
             loadRhodes(l, p);
         }},
    };
    for (const auto& f : files)
        for (const auto& r : readers) {
            SCOPED_TRACE(std::string(r.what) + " from a " + f.what);
            // launch::async runs the reader on its own thread, so the test can stop waiting after
            // ten seconds. Only EFileError is caught and turned into its message; a normal return
            // gives "accepted", which then fails both checks below.
            auto reading = std::async(std::launch::async, [&]() -> QString {
                try {
                    r.read(f.path);
                } catch (const EFileError& e) {
                    return e.message();
                }
                return QStringLiteral("accepted");
            });
            // On a timeout a failure is recorded, and a writer opened on the FIFO releases the
            // blocked read. Without it, get() would wait forever.
            if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "still reading after 10 s";
                QFile writer(f.path); // a writer that closes at once ends a read waiting on the pipe
                writer.open(QIODevice::WriteOnly);
            }
            // get() waits for the reader to finish.
            const QString message = reading.get();
            EXPECT_TRUE(message.contains(QLatin1Char('"') + f.path + QLatin1Char('"'))) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(f.reason))) << message.toStdString();
        }

    // The limit itself is allowed.
    const QString largest = dir.filePath(QStringLiteral("largest.chr"));
    writeSparseFile(largest, kMaxDataFileBytes);
    // The limit is exclusive: a sparse file of exactly kMaxDataFileBytes is read in full, zero
    // bytes included.
    EXPECT_EQ(readDataFile(largest).size(), kMaxDataFileBytes);
}
