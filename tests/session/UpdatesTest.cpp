/*
 * Tests the update machinery. offeredRelease picks a release from a downloaded feed, and
 * installedVersionFrom reads the installed version file. finishUpdateCheck keeps or removes the
 * feed file and moves the next check date. applyPendingUpdates installs downloaded help and
 * palette files listed in updates.xml. The last test covers the startup prompt that runs a
 * downloaded upgrade script. Small helpers build feeds and read and write files inside temporary
 * folders, so each test sets up its inputs on disk.
 */
#include "support/TestSupport.h"

#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "session/Updates.h"
#include "session/Workspace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace tessaro::test {

namespace {

// Builds a feed with one Installer element per "major.minor.release" string, in the given order.
// Each string must have three dot-separated parts, because n[1] and n[2] are indexed without a
// check.
QByteArray feedOf(std::initializer_list<const char*> versions)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Updates>\n  <Installers>\n";
    for (const char* v : versions) {
        const QList<QByteArray> n = QByteArray(v).split('.');
        // URL and file name follow from the version: "6.1.0" gives Filename "Tessaro-6.1.0.tar".
        xml += "    <Installer Major=\"" + n[0] + "\" Minor=\"" + n[1] + "\" Release=\"" + n[2]
               + "\" URL=\"https://example.org/Tessaro-" + v + ".tar\" Filename=\"Tessaro-" + v + ".tar\"/>\n";
    }
    return xml + "  </Installers>\n</Updates>\n";
}

TVersionInfo version(int major, int minor, int release)
{
    TVersionInfo v;
    v.Major = major;
    v.Minor = minor;
    v.Release = release;
    return v;
}

// Parent folders are made first, so callers can name files in folders that do not exist yet. A
// failed open ends only this helper, through the ASSERT, not the calling test.
void writeFile(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& name)
{
    QFile f(name);
    // An unreadable or missing file reads as an empty array, so a comparison fails instead of the
    // test throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Updates, OfferedReleaseIsTheLastNewerOneOfTheInstalledMajorVersion)
{
    struct Case {
        TVersionInfo installed;
        std::initializer_list<const char*> feed;
        const char* offered; // nullptr: none
    } cases[] = {
        {version(6, 0, 3), {"6.0.4", "6.1.0", "7.0.0"}, "6.1.0"},
        // each entry is compared with the installed version, not the previous find
        {version(6, 1, 0), {"6.1.2", "6.1.1"}, "6.1.1"},
        {version(6, 0, 3), {"6.0.3", "5.9.9"}, nullptr},
        {version(6, 0, 3), {"7.0.0", "6.0.2"}, nullptr},
        {version(6, 0, 3), {}, nullptr},
        // a first major version of 0 is offered its releases like any other
        {version(0, 1, 0), {"0.1.1", "0.0.9"}, "0.1.1"},
        {version(0, 1, 0), {"0.2.0"}, "0.2.0"},
    };
    for (const Case& c : cases) {
        const std::optional<TVersionInfo> got = offeredRelease(feedOf(c.feed), c.installed, QStringLiteral("Tessaro"));
        // Printed with each failure, so a failing case names its installed version and its feed.
        const std::string where = c.installed.numbers().toStdString() + " " + feedOf(c.feed).toStdString();
        if (!c.offered) {
            EXPECT_FALSE(got.has_value()) << where;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << where;
        EXPECT_EQ(got->numbers(), QLatin1String(c.offered)) << where;
        // The name passed to offeredRelease is copied into the offered release.
        EXPECT_EQ(got->Name, QStringLiteral("Tessaro"));
        EXPECT_EQ(got->Filename, QStringLiteral("Tessaro-%1.tar").arg(QLatin1String(c.offered)));
        EXPECT_EQ(got->URL, QStringLiteral("https://example.org/Tessaro-%1.tar").arg(QLatin1String(c.offered)));
    }
    // A feed without "Installers" offers nothing.
    EXPECT_FALSE(offeredRelease("<Updates/>", version(6, 0, 0), QStringLiteral("Tessaro")).has_value());
}

TEST(Updates, DamagedFeedsAndVersionFilesAreRefusedWithTheirReason)
{
    // Each of these feeds must raise EFileError rather than give an empty answer: a cut-off
    // document, a non-numeric version, a document with an entity declaration, an empty string, and
    // text that is not XML.
    const char* feeds[] = {
        "<Updates><Installers><I Major=\"6\" Minor=\"1\" Release=\"0\">",              // cut off
        "<Updates><Installers><I Major=\"6\" Minor=\"one\" Release=\"0\"/></Installers></Updates>", // not a number
        "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><Updates><Installers/></Updates>",        // entities
        "",                                                                            // empty
        "not xml at all",
    };
    for (const char* feed : feeds)
        EXPECT_THROW(offeredRelease(feed, version(6, 0, 0), QStringLiteral("Tessaro")), EFileError) << feed;

    // The installed version is read from the Major, Minor and Release attributes of
    // ProgramRelease.
    EXPECT_EQ(installedVersionFrom("<V><ProgramRelease Major=\"6\" Minor=\"2\" Release=\"7\"/></V>", "v").numbers(),
              QStringLiteral("6.2.7"));
    // Without "ProgramRelease" the version stays as it was.
    EXPECT_EQ(installedVersionFrom("<V><Helps/></V>", "v", version(1, 2, 3)).numbers(), QStringLiteral("1.2.3"));
    // An empty attribute is refused rather than read as zero.
    EXPECT_THROW(installedVersionFrom("<V><ProgramRelease Major=\"6\" Minor=\"\" Release=\"7\"/></V>", "v"),
                 EFileError);
}

TEST(Updates, CheckKeepsTheFeedOnlyWhileReadingAndMovesTheDueDateOnlyAfterADownload)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data/"));
    const QString bin = dir.filePath(QStringLiteral("bin/"));
    QDir().mkpath(data);
    QDir().mkpath(bin);
    const QString feedFile = data + QStringLiteral("WebUpdates.xml");
    TSettingsStore store(dir.filePath(QStringLiteral("s.ini")));
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("General"), true));
    // 100.0 is a date far before the test's now, so the test can see whether the check date moved.
    reg.WriteDate(QStringLiteral("CheckForUpdatesDate"), 100.0);
    // A fixed moment keeps the expected due dates below exact.
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));

    // No connection: an old feed file goes, the due date stays.
    writeFile(feedFile, "old");
    // std::nullopt stands for a check that could not reach the feed.
    TUpdateCheckResult r = finishUpdateCheck(std::nullopt, data, bin, QStringLiteral("Tessaro"), &reg, now);
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(QFileInfo::exists(feedFile));
    EXPECT_EQ(reg.ReadDate(QStringLiteral("CheckForUpdatesDate")), 100.0);

    // No version file: the check ends after the download; the feed stays.
    r = finishUpdateCheck(feedOf({"6.1.0"}), data, bin, QStringLiteral("Tessaro"), &reg, now);
    EXPECT_TRUE(r.connected);
    EXPECT_FALSE(r.versionFileFound);
    EXPECT_FALSE(r.offered.has_value());
    EXPECT_TRUE(QFileInfo::exists(feedFile));
    // After a download the next check falls four days after now, even though no version file was
    // found.
    EXPECT_DOUBLE_EQ(reg.ReadDate(QStringLiteral("CheckForUpdatesDate")), dateTimeToDays(now) + 4.0);

    // The installer's record folder beside the programs holds the version.
    writeFile(dir.filePath(QStringLiteral("lib/tessaro/CurrentVersion.xml")),
              "<CurrentVersion><ProgramRelease Major=\"6\" Minor=\"0\" Release=\"3\"/><Helps/><Palettes/></CurrentVersion>");
    r = finishUpdateCheck(feedOf({"6.0.4", "6.1.0", "7.0.0"}), data, bin, QStringLiteral("Tessaro"), &reg,
                          now.addDays(5));
    EXPECT_TRUE(r.versionFileFound);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.installed.numbers(), QStringLiteral("6.0.3"));
    ASSERT_TRUE(r.offered.has_value());
    EXPECT_EQ(r.offered->numbers(), QStringLiteral("6.1.0"));
    EXPECT_FALSE(QFileInfo::exists(feedFile));
    EXPECT_DOUBLE_EQ(reg.ReadDate(QStringLiteral("CheckForUpdatesDate")), dateTimeToDays(now) + 9.0);

    // A damaged feed is reported, not offered.
    r = finishUpdateCheck(QByteArray("<Updates><Installers>"), data, bin, QStringLiteral("Tessaro"), &reg, now);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.offered.has_value());
}

// An installation with a version file, the user's data folders, and files an
// update download left.
struct PendingUpdates : ::testing::Test {
    // The temporary folder holds every path below and goes away with the fixture.
    QTemporaryDir dir;
    QString record = dir.filePath(QStringLiteral("lib/tessaro/"));
    QString palettes = dir.filePath(QStringLiteral("user/Palettes/"));
    QString help = dir.filePath(QStringLiteral("user/Help/"));
    QString outside = dir.filePath(QStringLiteral("elsewhere/"));
    // The record folder holds the version file, the downloads and updates.xml. Files may be placed
    // only in the three listed destination folders.
    TPendingFolders folders{record, {record, palettes, help}};

    PendingUpdates()
    {
        QDir().mkpath(palettes);
        QDir().mkpath(help);
        QDir().mkpath(outside);
        // The installed state: program 6.0.3, English help 1.0 and DMC palette 6.2. The tests
        // check which of these entries change.
        writeFile(record + QStringLiteral("CurrentVersion.xml"),
                  "<CurrentVersion><ProgramRelease Major=\"6\" Minor=\"0\" Release=\"3\"/>"
                  "<Helps><Help Language=\"English\" Version=\"1\" Subversion=\"0\"/></Helps>"
                  "<Palettes><Palette Name=\"DMC\" Version=\"6\" Subversion=\"2\"/></Palettes></CurrentVersion>");
    }
    // A downloaded file and the attributes that describe it truly.
    QString download(const QString& name, const QByteArray& bytes)
    {
        // The file goes into the record folder. Its size and SHA-256 hex digest are taken from the
        // bytes as written, so they match until the test overwrites the file.
        writeFile(record + name, bytes);
        return QStringLiteral("Source=\"%1\" Size=\"%2\" SHA256=\"%3\"")
            .arg(record + name)
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    // Writes updates.xml, the list of pending downloads, with the given Help and Palette elements.
    void pending(const QString& helps, const QString& pals)
    {
        writeFile(record + QStringLiteral("updates.xml"),
                  QStringLiteral("<Updates><Helps>%1</Helps><Palettes>%2</Palettes></Updates>").arg(helps, pals).toUtf8());
    }
};

TEST_F(PendingUpdates, HelpsAreMergedByLanguageAndPalettesAppended)
{
    const QString english = download(QStringLiteral("help-en.zip"), "english help");
    const QString german = download(QStringLiteral("help-de.zip"), "deutsche Hilfe");
    const QString dmc = download(QStringLiteral("dmc.ctb"), "palette bytes");
    // English 2.1 replaces the installed English 1.0, Deutsch is new, and DMC 6.3 is added next to
    // the installed 6.2.
    pending(QStringLiteral("<Help Language=\"English\" Version=\"2\" Subversion=\"1\" %1 Destination=\"%2\"/>"
                           "<Help Language=\"Deutsch\" Version=\"2\" Subversion=\"0\" %3 Destination=\"%4\"/>")
                .arg(english, help + QStringLiteral("en.zip"), german, help + QStringLiteral("de.zip")),
            QStringLiteral("<Palette Name=\"DMC\" Version=\"6\" Subversion=\"3\" %1 Destination=\"%2\"/>")
                .arg(dmc, palettes + QStringLiteral("DMC.ctb")));

    const TPendingResult r = applyPendingUpdates(folders);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(QLatin1Char('\n')).toStdString();
    // All three downloads are applied: two helps and one palette.
    EXPECT_EQ(r.applied.size(), 3);
    EXPECT_EQ(readFile(help + QStringLiteral("en.zip")), "english help");
    EXPECT_EQ(readFile(help + QStringLiteral("de.zip")), "deutsche Hilfe");
    EXPECT_EQ(readFile(palettes + QStringLiteral("DMC.ctb")), "palette bytes");
    // The pending list is removed once it has been applied.
    EXPECT_FALSE(QFileInfo::exists(record + QStringLiteral("updates.xml")));

    const QString saved = QString::fromUtf8(readFile(record + QStringLiteral("CurrentVersion.xml")));
    // The rewritten version file is indented, not written on one line.
    EXPECT_TRUE(saved.contains(QStringLiteral("\n  <Helps>"))) << "saved with indentation:\n" << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<Help Language=\"English\" Version=\"2\" Subversion=\"1\"/>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<Help Language=\"Deutsch\" Version=\"2\" Subversion=\"0\"/>")));
    // Exactly two Help elements remain: English was replaced by language, not added a second time.
    EXPECT_EQ(saved.count(QStringLiteral("<Help ")), 2);
    EXPECT_TRUE(saved.contains(QStringLiteral("<Palette Name=\"DMC\" Version=\"6\" Subversion=\"2\"/>")));
    // Palettes are appended rather than merged, so both DMC versions are recorded.
    EXPECT_TRUE(saved.contains(QStringLiteral("<Palette Name=\"DMC\" Version=\"6\" Subversion=\"3\"/>")));
    // Applying helps and palettes leaves the program version as it was.
    EXPECT_EQ(installedVersionFrom(saved.toUtf8(), "v").numbers(), QStringLiteral("6.0.3"));
}

TEST_F(PendingUpdates, FilesThatDoNotMatchOrLeadOutsideAreRefused)
{
    const QString good = download(QStringLiteral("good.ctb"), "good");
    const QString damaged = download(QStringLiteral("damaged.ctb"), "as promised");
    // The file is overwritten after its attributes were taken, so its hash no longer matches.
    writeFile(record + QStringLiteral("damaged.ctb"), "tampered!!!");
    const QString shorter = download(QStringLiteral("short.ctb"), "long enough");
    // Here the size no longer matches what was promised.
    writeFile(record + QStringLiteral("short.ctb"), "short");
    writeFile(outside + QStringLiteral("victim.txt"), "keep me");
    // This download has a Source but no Size or SHA256.
    writeFile(record + QStringLiteral("nohash.ctb"), "no hash");
    // A folder link that leads out of the palettes folder.
    ASSERT_TRUE(QFile::link(outside, palettes + QStringLiteral("escape")));
    const QString climbing = download(QStringLiteral("climb.ctb"), "climb");

    const QString entry = QStringLiteral("<Palette Name=\"%1\" Version=\"1\" Subversion=\"0\" %2 Destination=\"%3\"/>");
    pending({}, entry.arg(QStringLiteral("Good"), good, palettes + QStringLiteral("Good.ctb"))
                    + entry.arg(QStringLiteral("Damaged"), damaged, palettes + QStringLiteral("Damaged.ctb"))
                    + entry.arg(QStringLiteral("Short"), shorter, palettes + QStringLiteral("Short.ctb"))
                    + entry.arg(QStringLiteral("NoHash"),
                                QStringLiteral("Source=\"%1\"").arg(record + QStringLiteral("nohash.ctb")),
                                palettes + QStringLiteral("NoHash.ctb"))
                    + entry.arg(QStringLiteral("Climb"), climbing, palettes + QStringLiteral("../../elsewhere/x.ctb"))
                    + entry.arg(QStringLiteral("Absolute"), climbing, outside + QStringLiteral("victim.txt"))
                    + entry.arg(QStringLiteral("Link"), climbing, palettes + QStringLiteral("escape/victim.txt"))
                    + entry.arg(QStringLiteral("Source outside"),
                                QStringLiteral("Source=\"%1\" Size=\"7\" SHA256=\"%2\"")
                                    .arg(outside + QStringLiteral("victim.txt"), QString(64, QLatin1Char('0'))),
                                palettes + QStringLiteral("Victim.ctb")));

    const TPendingResult r = applyPendingUpdates(folders);
    EXPECT_EQ(r.applied.size(), 1);
    EXPECT_EQ(readFile(palettes + QStringLiteral("Good.ctb")), "good");
    // Of the eight entries only Good is applied; the seven others are refused.
    EXPECT_EQ(r.refused.size(), 7) << r.refused.join(QLatin1Char('\n')).toStdString();
    // What does not match what the feed promised is deleted; nothing outside is touched.
    EXPECT_FALSE(QFileInfo::exists(record + QStringLiteral("damaged.ctb")));
    EXPECT_FALSE(QFileInfo::exists(record + QStringLiteral("short.ctb")));
    // The damaged and short downloads are deleted, while the download without a hash is left in
    // place.
    EXPECT_TRUE(QFileInfo::exists(record + QStringLiteral("nohash.ctb")));
    EXPECT_EQ(readFile(outside + QStringLiteral("victim.txt")), "keep me");
    // Neither the ".." destination nor the link destination wrote anything outside.
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("x.ctb")));
    for (const char* name : {"Damaged.ctb", "Short.ctb", "NoHash.ctb", "Victim.ctb"})
        EXPECT_FALSE(QFileInfo::exists(palettes + QLatin1String(name))) << name;
    // Only the applied palette is recorded.
    const QString saved = QString::fromUtf8(readFile(record + QStringLiteral("CurrentVersion.xml")));
    // Only the applied palette is added to the version file.
    EXPECT_TRUE(saved.contains(QStringLiteral("Name=\"Good\"")));
    EXPECT_FALSE(saved.contains(QStringLiteral("Name=\"Damaged\"")));
    // The list is removed even though most of its entries were refused.
    EXPECT_FALSE(QFileInfo::exists(record + QStringLiteral("updates.xml")));
}

TEST_F(PendingUpdates, DamagedListIsReportedAndRemovedWithoutTouchingTheVersion)
{
    const QByteArray before = readFile(record + QStringLiteral("CurrentVersion.xml"));
    // A truncated list that cannot be parsed.
    writeFile(record + QStringLiteral("updates.xml"), "<Updates><Helps>");
    const TPendingResult r = applyPendingUpdates(folders);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.applied.isEmpty());
    // The version file stays byte for byte as it was.
    EXPECT_EQ(readFile(record + QStringLiteral("CurrentVersion.xml")), before);
    EXPECT_FALSE(QFileInfo::exists(record + QStringLiteral("updates.xml")));
    // Nothing pending: nothing happens.
    EXPECT_TRUE(applyPendingUpdates(folders).error.isEmpty());
}

TEST(Updates, DownloadedUpgradeRunsOnlyWhenTheUserSaysYes)
{
    TWorkspaceFixture f;
    const QString bin = f.path(QStringLiteral("bin/"));
    QDir().mkpath(bin);
    {
        TRegistry reg(*f.store);
        ASSERT_TRUE(reg.OpenKey(f.ws->g.RegGeneral, false));
        // InstallPath tells the workspace where bin is, so it finds the upgrade script written
        // there.
        reg.WriteString(QStringLiteral("InstallPath"), bin);
    }
    const QString marker = f.path(QStringLiteral("upgraded"));
    // When run, the script creates the marker file; the test waits for it at the end.
    writeFile(upgradeScript(bin), QStringLiteral("echo done > '%1'\n").arg(marker).toUtf8());
    f.ws->applyUpdatesAtStart = true;

    // The prompts object answers questions from this list; the first answer declines.
    f.prompts.answers = {TUserPrompts::mrNo};
    f.ws->startUp(true);
    EXPECT_EQ(f.prompts.questions.size(), 1);
    EXPECT_FALSE(f.ws->terminateRequested);
    EXPECT_FALSE(f.ws->upgradeStarted);
    // Declining keeps the script, so it is offered again at the next full start.
    EXPECT_TRUE(QFileInfo::exists(upgradeScript(bin)));

    // A re-initialisation (a new chart) does not ask again.
    f.ws->startUp(false);
    EXPECT_EQ(f.prompts.questions.size(), 1);

    f.prompts.answers = {TUserPrompts::mrYes};
    f.ws->startUp(true);
    EXPECT_TRUE(f.ws->upgradeStarted);
    EXPECT_TRUE(f.ws->terminateRequested);
    // The script runs without the workspace waiting for it, so the test polls for the marker for
    // up to 100 × 20 ms, two seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

} // namespace tessaro::test
