/*
 * Tests the settings store and the TRegistry view on it. The tests cover typed values and key
 * paths through a reload, missing and mistyped reads, ReadOrWriteDefault, sub-keys and deletion,
 * and concurrent writers, both in one process and in two child processes. They also cover a failed
 * write, a lock left by a dead process, and the day-count and file-location helpers. Writes made
 * through TRegistry reach the file when the key is closed, so the tests close the key before a
 * second TSettingsStore on the same file reads the values back.
 */
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "support/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct StoreFixture : ::testing::Test {
    // Declared before file, whose initialiser asks it for a path. Each test gets an empty
    // directory.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("s.ini"));
};

} // namespace

TEST_F(StoreFixture, TypedValuesSurviveAReloadInWriteOrder)
{
    {
        TSettingsStore store(file);
        TRegistry reg(store);
        // On an empty store the key does not exist yet, so opening without create fails before the
        // create call.
        ASSERT_FALSE(reg.OpenKey(QStringLiteral("A\\B"), false)); // open without create
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("A\\B"), true));
        // Names chosen so that sorted and insertion order differ.
        for (int i = 1; i <= 11; ++i)
            reg.WriteString(QString::number(i), QStringLiteral("file %1").arg(i));
        reg.WriteInteger(QStringLiteral("Int"), -42);
        reg.WriteInteger(QStringLiteral("Colour"), int32_t(0xC0C0C0));
        reg.WriteBool(QStringLiteral("Flag"), true);
        reg.WriteDate(QStringLiteral("When"), 46367.25);
        // The name holds an equals sign, and the value holds a newline, a backslash and brackets.
        // All of them must survive the file's line format.
        reg.WriteString(QStringLiteral("Tricky=Name"), QStringLiteral("line1\nline2 \\ [x]"));
        // Names that would start a section or comment line must survive too.
        for (const char* n : {"[x]", ";x", "#x"})
            reg.WriteString(QLatin1String(n), QLatin1String(n));
        reg.CloseKey();
    }
    TSettingsStore store(file);
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("a\\b"), false)); // keys ignore case
    QStringList expected;
    for (int i = 1; i <= 11; ++i)
        expected << QString::number(i);
    expected << QStringLiteral("Int") << QStringLiteral("Colour") << QStringLiteral("Flag") << QStringLiteral("When")
             << QStringLiteral("Tricky=Name") << QStringLiteral("[x]") << QStringLiteral(";x") << QStringLiteral("#x");
    // This checks insertion order: as text, 10 and 11 would sort between 1 and 2. The names that
    // would start a section or comment line come last, as written.
    EXPECT_EQ(reg.GetValueNames(), expected);
    EXPECT_EQ(reg.ReadString(QStringLiteral("10")), QStringLiteral("file 10"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("INT")), -42); // names ignore case
    // Colour is read back as a signed integer and cast, so its bits come back unchanged.
    EXPECT_EQ(uint32_t(reg.ReadInteger(QStringLiteral("Colour"))), 0xC0C0C0u);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Flag")));
    EXPECT_DOUBLE_EQ(reg.ReadDate(QStringLiteral("When")), 46367.25);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Tricky=Name")), QStringLiteral("line1\nline2 \\ [x]"));
}

TEST_F(StoreFixture, MissingAndMistypedValues)
{
    TSettingsStore store(file);
    TRegistry reg(store);
    reg.OpenKey(QStringLiteral("K"), true);
    reg.WriteString(QStringLiteral("Text"), QStringLiteral("abc"));
    // Strings are lenient and numbers strict: a missing string reads as empty, while reading an
    // absent or text value as an integer or a date throws ESettingsError.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Absent")), QString());
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Absent")), ESettingsError);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Text")), ESettingsError);
    EXPECT_THROW(reg.ReadDate(QStringLiteral("Text")), ESettingsError);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Absent")));
}

TEST_F(StoreFixture, ReadOrWriteDefaultWritesOnlyMissingValues)
{
    TSettingsStore store(file);
    TRegistry reg(store);
    reg.OpenKey(QStringLiteral("K"), true);
    reg.WriteInteger(QStringLiteral("Size"), 7);

    int32_t size = 0, other = 0;
    // An existing value wins over the default: Size keeps 7, and the 200 is neither returned nor
    // written.
    reg.ReadOrWriteDefault(QStringLiteral("Size"), int32_t(200), size);
    reg.ReadOrWriteDefault(QStringLiteral("Other"), int32_t(200), other);
    QString s;
    reg.ReadOrWriteDefault(QStringLiteral("Style"), QStringLiteral("Iceberg Classico"), s);
    TColorKey c{0};
    reg.ReadOrWriteDefault(QStringLiteral("Grid"), TColorKey(0x808080), c);
    bool b = true;
    // When the name is missing, the default overwrites the output, so b starts true and ends
    // false.
    reg.ReadOrWriteDefault(QStringLiteral("Allow"), false, b);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(other, 200);
    EXPECT_EQ(s, QStringLiteral("Iceberg Classico"));
    EXPECT_EQ(c, TColorKey(0x808080u));
    EXPECT_FALSE(b);
    reg.CloseKey();

    TSettingsStore again(file);
    TRegistry r2(again);
    r2.OpenKey(QStringLiteral("K"), false);
    // The defaults written above reach the file. The colour and the bool are stored as integers,
    // 0x808080 and 0.
    EXPECT_EQ(r2.ReadInteger(QStringLiteral("Size")), 7);
    EXPECT_EQ(r2.ReadInteger(QStringLiteral("Other")), 200);
    EXPECT_EQ(r2.ReadString(QStringLiteral("Style")), QStringLiteral("Iceberg Classico"));
    EXPECT_EQ(r2.ReadInteger(QStringLiteral("Grid")), 0x808080);
    EXPECT_EQ(r2.ReadInteger(QStringLiteral("Allow")), 0);
}

TEST_F(StoreFixture, SubKeysEnumerationAndDeletion)
{
    TSettingsStore store(file);
    TRegistry reg(store);
    // Creating a deep path also creates Root and Root\General along the way.
    reg.OpenKey(QStringLiteral("Root\\General\\LastFiles"), true);
    reg.WriteString(QStringLiteral("1"), QStringLiteral("x"));
    reg.CloseKey();
    reg.OpenKey(QStringLiteral("Root\\General\\Languages"), true);
    reg.CloseKey();
    reg.OpenKey(QStringLiteral("Root\\General"), false);
    EXPECT_TRUE(reg.HasSubKeys());
    // Sub-key names come back in creation order; sorted alphabetically, Languages would come
    // before LastFiles.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("LastFiles"), QStringLiteral("Languages")}));
    // Relative open below the current key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("LastFiles"), false));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Root\\General\\LastFiles"));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("1")));
    // Deleting a name that is already gone returns false rather than throwing.
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("1")));
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Root")));
    // Deleting a key removes its sub-keys too, and a second delete of the same key returns false.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Root\\General")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Root\\General\\Languages")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Root\\General")));
}

TEST_F(StoreFixture, ConcurrentWritersDoNotLoseEachOthersValues)
{
    // Two stores on one file in the same process, each with its own model.
    TSettingsStore a(file), b(file);
    {
        TRegistry ra(a);
        ra.OpenKey(QStringLiteral("K"), true);
        ra.WriteString(QStringLiteral("FromA"), QStringLiteral("a"));
        TRegistry rb(b);
        rb.OpenKey(QStringLiteral("K"), true);
        rb.WriteString(QStringLiteral("FromB"), QStringLiteral("b"));
        rb.CloseKey(); // b writes first
        ra.CloseKey(); // a must not overwrite b's value
    }
    TSettingsStore c(file);
    TRegistry rc(c);
    rc.OpenKey(QStringLiteral("K"), false);
    // Both values reach the file, so a's later write kept b's value.
    EXPECT_EQ(rc.ReadString(QStringLiteral("FromA")), QStringLiteral("a"));
    EXPECT_EQ(rc.ReadString(QStringLiteral("FromB")), QStringLiteral("b"));
}

TEST_F(StoreFixture, FailedFlushLeavesTheFileIntact)
{
    {
        TSettingsStore s(file);
        TRegistry r(s);
        r.OpenKey(QStringLiteral("K"), true);
        r.WriteString(QStringLiteral("V"), QStringLiteral("old"));
        r.CloseKey();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // A store whose file lies under a regular file cannot be written.
    TSettingsStore bad(file + QStringLiteral("/sub.ini"));
    TRegistry r(bad);
    r.OpenKey(QStringLiteral("K"), true);
    r.WriteString(QStringLiteral("V"), QStringLiteral("new"));
    // The failed write throws from CloseKey, and the original file still holds the bytes saved
    // before it.
    EXPECT_THROW(r.CloseKey(), EFileError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Two programs saving at the same moment, over and over: every value of both
// arrives, and no lock file is left behind.
TEST_F(StoreFixture, ProgramsSavingAtOnceLoseNoValue)
{
    // Each round sets a value and flushes, 150 times per child, so the two children's saves
    // overlap many times.
    constexpr int kRounds = 150;
    // Builds one child body per writer name. who is captured by value, so each body keeps its own
    // prefix, A or B.
    auto saver = [this](const QString& who) {
        return [this, who] {
            TSettingsStore store(file);
            for (int i = 0; i < kRounds; ++i) {
                store.setValue(QStringLiteral("K"), who + QString::number(i), TSettingsStore::ValueType::Integer,
                               QString::number(i));
                store.flush();
            }
            return QString();
        };
    };
    // Both children are started before either is awaited, so they run at the same time.
    const TChild a = startChild(saver(QStringLiteral("A"))), b = startChild(saver(QStringLiteral("B")));
    const TChildOutcome ra = finishChild(a), rb = finishChild(b);
    ASSERT_EQ(ra.code, 0) << ra.text.toStdString();
    ASSERT_EQ(rb.code, 0) << rb.text.toStdString();

    TSettingsStore store(file);
    const auto* key = store.model().findKey(QStringLiteral("K"));
    ASSERT_NE(key, nullptr);
    QStringList lost;
    // All 300 names, A0 to A149 and B0 to B149, must appear in a fresh read of the file.
    for (const char* who : {"A", "B"})
        for (int i = 0; i < kRounds; ++i)
            if (!TSettingsStore::Model::findValue(*key, QLatin1String(who) + QString::number(i)))
                lost << QLatin1String(who) + QString::number(i);
    EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
}

// A lock left by a program that died does not block the next save.
TEST_F(StoreFixture, LockOfAProgramThatDiedIsTakenOver)
{
    // The child takes the lock and ends without releasing it.
    const TChildOutcome dead = runInChild([this] {
        QLockFile lock(file + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return QStringLiteral("not locked");
        ::_exit(0);
        return QString();
    });
    ASSERT_EQ(dead.code, 0) << dead.text.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral(".lock")));

    // The flush must finish within 5000 ms even though the dead child's lock file is still on
    // disk, and a fresh store must then find the key.
    QElapsedTimer t;
    t.start();
    TSettingsStore store(file);
    store.setValue(QStringLiteral("K"), QStringLiteral("V"), TSettingsStore::ValueType::String, QStringLiteral("x"));
    store.flush();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(TSettingsStore(file).model().findKey(QStringLiteral("K")));
}

TEST(SettingsDates, DayCountsFrom1899)
{
    // Local time is used. The fractional part of the day count is the time of day, so noon adds
    // 0.5 and 6:00 adds 0.25.
    const QDateTime noon(QDate(1900, 1, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(dateTimeToDays(noon), 2.5);
    const QDateTime t(QDate(2026, 12, 13), QTime(6, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(dateTimeToDays(t), 46369.25);
    // Converting the day count back gives the same local time.
    EXPECT_EQ(daysToDateTime(46369.25), t);
}

TEST(SettingsLocation, EnvironmentVariableWins)
{
    qputenv("TESSARO_SETTINGS", "/tmp/some/where.ini");
    // The variable is taken as the whole file name. Once it is unset, the file lies under
    // XDG_CONFIG_HOME.
    EXPECT_EQ(TSettingsStore::defaultFileName(), QStringLiteral("/tmp/some/where.ini"));
    qunsetenv("TESSARO_SETTINGS");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-home");
    EXPECT_EQ(TSettingsStore::defaultFileName(), QStringLiteral("/tmp/xdg-home/Tessaro/settings.ini"));
}
