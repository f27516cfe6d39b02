/*
 * Checks how TStitch reads and writes the General settings kept in an ini-backed store, and how
 * the workspace starts with and without an installation. Each settings test seeds installer-owned
 * values with writeInstallerSettings into a fresh temporary file, optionally overrides single
 * values through TRegistry, then calls ReadGeneralSettings with a fixed clock so date-based
 * results are predictable. Reading fills in missing values and writes them back, so a later
 * TRegistry on the same store sees them. Round trips go through WriteGeneralSettings followed by a
 * read into fresh objects.
 */
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Key that holds every general value; subkeys such as Languages are reached by appending a
// backslash and a name.
const QString kGeneral = QStringLiteral("SOFTWARE\\BRENLOW Orvessa\\Merivan\\6\\General");

// Members are built in declaration order, so dir must stay above store, whose file path is taken
// from it.
struct GeneralSettings : ::testing::Test {
    QTemporaryDir dir;
    TSettingsStore store{dir.filePath(QStringLiteral("s.ini"))};
    TAppGlobals g;
    TStitch st;
    // Fixed clock; the default update date becomes this instant plus one day, as a day count from
    // dateTimeToDays.
    const QDateTime now{QDate(2026, 12, 13), QTime(10, 0), Qt::LocalTime};

    // Opens the general key, creating it if absent, and writes one integer; the registry object is
    // released when the helper returns.
    void set(const QString& name, int32_t v)
    {
        TRegistry r(store);
        r.OpenKey(kGeneral, true);
        r.WriteInteger(name, v);
    }
    // Dates are stored as a double day count, the same form dateTimeToDays yields.
    void setDate(const QString& name, double v)
    {
        TRegistry r(store);
        r.OpenKey(kGeneral, true);
        r.WriteDate(name, v);
    }
};

} // namespace

// The installer supplies maxColors and paths; every other value shown here is a default that
// reading creates.
TEST_F(GeneralSettings, FirstStartWritesTheDefaults)
{
    writeInstallerSettings(store, 321);
    ASSERT_TRUE(st.ReadGeneralSettings(store, g, now));

    EXPECT_EQ(st.maxColors, 321);
    EXPECT_EQ(st.PathData, QStringLiteral("/data/"));
    EXPECT_EQ(st.defaultPalette, QStringLiteral("Test v1"));
    EXPECT_EQ(st.SubTitle, QStringLiteral("Created with BRENLOW Merivan"));
    // The stored GridSizeDefault default is 30 tenths, read back as 3.0.
    EXPECT_EQ(st.GridSizeDefault, 3.0);
    EXPECT_EQ(st.designGrid, 3.0);
    // Not due, because the stored check date lies one day after now.
    EXPECT_FALSE(g.timershouldcheckforupdates);

    TRegistry r(store);
    ASSERT_TRUE(r.OpenKey(kGeneral, false));
    EXPECT_TRUE(r.ValueExists(QStringLiteral("DefaultTitle")));
    EXPECT_EQ(r.ReadString(QStringLiteral("DefaultTitle")), QString());
    EXPECT_EQ(r.ReadString(QStringLiteral("SubTitle")), QStringLiteral("Created with BRENLOW Merivan"));
    EXPECT_EQ(r.ReadString(QStringLiteral("Style")), QStringLiteral("Iceberg Classico"));
    const std::pair<const char*, int32_t> ints[] = {{"GridLinesColor", 0xC0C0C0}, {"Grid10LineColor", 0x808080},
                                                    {"CheckForUpdates", 1},       {"AllowQuarterOverCross", 0},
                                                    {"CharMapping", 0},           {"BagSize", 200},
                                                    {"GridSizeDefault", 30},      {"DesignSizeWizardX", 450},
                                                    {"DesignSizeWizardY", 350}};
    for (const auto& [name, value] : ints)
        EXPECT_EQ(r.ReadInteger(QString::fromLatin1(name)), value) << name;
    EXPECT_DOUBLE_EQ(r.ReadDate(QStringLiteral("CheckForUpdatesDate")), dateTimeToDays(now) + 1.0);
    EXPECT_EQ(r.ReadString(QStringLiteral("InstallPath")), QStringLiteral("/opt/tessaro/")); // kept, not defaulted
    // Values that belong to the installer are never invented.
    EXPECT_FALSE(r.ValueExists(QStringLiteral("CharactersPath")));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("PicturesPath")));
}

// Reading divides the stored integer by ten: 25 becomes 2.5 for both GridSizeDefault and
// designGrid.
TEST_F(GeneralSettings, GridSizeIsKeptInTenths)
{
    writeInstallerSettings(store);
    set(QStringLiteral("GridSizeDefault"), 25);
    ASSERT_TRUE(st.ReadGeneralSettings(store, g, now));
    EXPECT_DOUBLE_EQ(st.GridSizeDefault, 2.5);
    EXPECT_DOUBLE_EQ(st.designGrid, 2.5);

    st.GridSizeDefault = 2.55; // written as the integer part of 25.5
    st.WriteGeneralSettings(store, g);
    TRegistry r(store);
    r.OpenKey(kGeneral, false);
    EXPECT_EQ(r.ReadInteger(QStringLiteral("GridSizeDefault")), 25);
}

// Each case gets its own store, so values from one case cannot leak into the next.
TEST_F(GeneralSettings, UpdateCheckIsDueOnlyAfterTheStoredDateWhenEnabled)
{
    const struct {
        double dueOffset; // days relative to now
        int enabled;
        bool expected;
    } cases[] = {{-0.5, 1, true}, {+0.5, 1, false}, {-0.5, 0, false}};
    for (const auto& c : cases) {
        QTemporaryDir d;
        TSettingsStore s(d.filePath(QStringLiteral("s.ini")));
        writeInstallerSettings(s);
        {
            TRegistry r(s);
            r.OpenKey(kGeneral, true);
            r.WriteDate(QStringLiteral("CheckForUpdatesDate"), dateTimeToDays(now) + c.dueOffset);
            r.WriteInteger(QStringLiteral("CheckForUpdates"), c.enabled);
        }
        TAppGlobals gg;
        TStitch stitch;
        ASSERT_TRUE(stitch.ReadGeneralSettings(s, gg, now));
        EXPECT_EQ(gg.timershouldcheckforupdates, c.expected) << c.dueOffset << " " << c.enabled;
    }
}

// The expected list follows the order the values were written (x, then a), not the order of their
// names.
TEST_F(GeneralSettings, RecentFilesAndLanguagesComeFromSubKeys)
{
    writeInstallerSettings(store);
    {
        TRegistry r(store);
        r.OpenKey(kGeneral + QStringLiteral("\\Languages"), true);
        r.WriteString(QStringLiteral("x"), QStringLiteral("english"));
        r.WriteString(QStringLiteral("a"), QStringLiteral("Deutsch"));
    }
    // A stale entry proves reading replaces the list rather than appending to it.
    g.MRUList = {QStringLiteral("stale")};
    ASSERT_TRUE(st.ReadGeneralSettings(store, g, now));
    EXPECT_TRUE(g.MRUList.isEmpty());
    EXPECT_EQ(g.installedLanguages, (QStringList{QStringLiteral("english"), QStringLiteral("Deutsch")}));

    // Eleven recent files come back in list order, "10" and "11" after "9".
    for (int i = 1; i <= 11; ++i)
        g.MRUList << QStringLiteral("/charts/%1.tsdp").arg(i);
    st.DefaultTitle = QStringLiteral("My title");
    // Writes eleven recent files and the title, then reads them into fresh objects to check the
    // round trip.
    st.WriteGeneralSettings(store, g);
    TAppGlobals g2;
    TStitch st2;
    ASSERT_TRUE(st2.ReadGeneralSettings(store, g2, now));
    EXPECT_EQ(g2.MRUList, g.MRUList);
    EXPECT_EQ(st2.DefaultTitle, QStringLiteral("My title"));
}

// With no general key the read reports false; a key without the installer's maxColors is an error,
// not a default.
TEST_F(GeneralSettings, NotInstalledOrIncomplete)
{
    EXPECT_FALSE(st.ReadGeneralSettings(store, g, now)); // no key at all
    {
        TRegistry r(store);
        r.OpenKey(kGeneral, true);
        r.WriteString(QStringLiteral("AppDataPath"), QStringLiteral("/x/"));
    }
    EXPECT_THROW(st.ReadGeneralSettings(store, g, now), ESettingsError); // "maxColors" has no default
}

// An uninstalled start shows two messages and asks to terminate, but still builds the default
// chart.
TEST(StartUp, MissingInstallationIsReportedAndEndsTheProgram)
{
    TWorkspaceFixture f(/*installed=*/false);
    EXPECT_TRUE(f.ws->terminateRequested);
    ASSERT_EQ(f.prompts.messages.size(), 2);
    EXPECT_EQ(f.prompts.messages[0],
              QStringLiteral("Software not installed properly. Please uninstall and reinstall."));
    EXPECT_EQ(f.prompts.messages[1], QStringLiteral("Software was not installed properly. Please reinstall."));
    // The program still holds a usable empty chart until it ends.
    EXPECT_EQ(f.pattern().width(), 50);
}

// A normal start leaves an unmodified 50 x 50 chart named with the default file name and
// extension.
TEST(StartUp, InstalledStartLeavesASavedEmptyChart)
{
    TWorkspaceFixture f;
    EXPECT_FALSE(f.ws->terminateRequested);
    EXPECT_TRUE(f.prompts.messages.isEmpty());
    EXPECT_EQ(f.pattern().width(), 50);
    EXPECT_EQ(f.pattern().height(), 50);
    EXPECT_TRUE(f.st().fileSaved());
    EXPECT_EQ(f.st().InstallPath, QStringLiteral("/opt/tessaro/"));
    EXPECT_EQ(f.ws->g.Extension, QStringLiteral(".tsdp"));
    EXPECT_EQ(f.st().filename(), QStringLiteral("New file.tsdp"));
}
