#include "core/ColorUsage.h"
#include "session/FileCommands.h"
#include "session/Recovery.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Some cells of the chart change colour, as a pen would leave them.
void scribble(TWorkspaceFixture& f, int seed)
{
    TStitch& st = f.st();
    for (int y = 0; y < f.pattern().FinalBitmap.height(); ++y)
        for (int x = 0; x < f.pattern().FinalBitmap.width(); ++x)
            if ((x * 7 + y * 3 + seed) % 4 == 0)
                f.pattern().FinalBitmap.setPixel(x, y, colorByOrder(st, (x + y + seed) % 6));
    CalcColorUsage(st, f.pattern());
    f.pattern().notifyCellsChanged(QRect(0, 0, f.pattern().FinalBitmap.width(), f.pattern().FinalBitmap.height()));
    st.SetFileSaved(false);
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Leaves the copy of `r` under another name with a lock whose program has
// ended, as a crash or a killed session leaves it.
QString leaveAsCrashed(const TRecovery& r, const QString& folder)
{
    const QString stem = folder + QStringLiteral("chart-20261213-000000000-1");
    for (const char* ext : {".tsdp", ".png", ".json"})
        QFile::copy(r.stem() + QLatin1String(ext), stem + QLatin1String(ext));
    const std::string lockName = (stem + QStringLiteral(".lock")).toStdString();
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(QString::fromStdString(lockName));
        lock.setStaleLockTime(0);
        _exit(lock.tryLock(0) ? 0 : 1); // ends without unlocking
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(QFileInfo::exists(stem + QStringLiteral(".lock")));
    return stem;
}

// A program that changed a chart and then crashed, leaving its copy behind;
// the program of `running` is still up and has its own copy.
struct TCrashedSession {
    TWorkspaceFixture before;
    QString folder;
    std::unique_ptr<TRecovery> running;
    QString orphanStem;

    explicit TCrashedSession(int seed, const std::function<void(TWorkspaceFixture&)>& change = {})
    {
        before.newChart(12, 9);
        scribble(before, seed);
        if (change)
            change(before);
        folder = before.path(QStringLiteral("Recovery/"));
        running = std::make_unique<TRecovery>(*before.ws, folder);
        running->writeNow();
        running->waitForWrite();
        orphanStem = leaveAsCrashed(*running, folder);
    }
};

} // namespace

TEST(Recovery, CopyLivesExactlyWhileTheChartHasUnsavedChanges)
{
    TWorkspaceFixture f;
    f.newChart(12, 9);
    const QString folder = f.path(QStringLiteral("Recovery/"));
    TRecovery r(*f.ws, folder);

    r.writeNow(); // nothing changed: no copy, not even a folder
    r.waitForWrite();
    EXPECT_FALSE(QFileInfo::exists(folder));

    scribble(f, 1);
    r.writeNow();
    r.waitForWrite();
    const QString base = QFileInfo(r.stem()).fileName();
    EXPECT_EQ(filesIn(folder), (QStringList{base + ".json", base + ".lock", base + ".tsdp"}));

    // Saving removes it.
    f.prompts.saveNames << f.path(QStringLiteral("saved.tsdp"));
    ASSERT_TRUE(MenuSaveClick(*f.ws));
    EXPECT_TRUE(filesIn(folder).isEmpty());

    // A new change makes a new copy; replacing the chart (here by a new one,
    // the old changes given up) removes it.
    scribble(f, 2);
    r.writeNow();
    r.waitForWrite();
    EXPECT_FALSE(filesIn(folder).isEmpty());
    f.ws->reinitialise();
    EXPECT_TRUE(filesIn(folder).isEmpty());

    // A clean end of the program removes its copy.
    {
        TRecovery r2(*f.ws, folder);
        f.newChart(5, 5);
        scribble(f, 3);
        r2.writeNow();
        r2.waitForWrite();
        EXPECT_FALSE(filesIn(folder).isEmpty());
    }
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

TEST(Recovery, LargeChangeIsCopiedSoonWithoutWaitingForThePeriod)
{
    TWorkspaceFixture f;
    f.newChart(60, 50);
    const QString folder = f.path(QStringLiteral("Recovery/"));
    TRecovery r(*f.ws, folder);
    r.setIntervals(60 * 60 * 1000, 10);

    f.pattern().notifyCellsChanged(QRect(0, 0, 10, 10)); // small: waits for the period
    f.st().SetFileSaved(false);
    QTest::qWait(100);
    EXPECT_FALSE(r.hasCopy());

    scribble(f, 4); // 3000 cells
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(r.stem() + QStringLiteral(".json")), 5000);
}

TEST(Recovery, CrashedSessionIsOfferedAndRestoredWithItsGhostAndName)
{
    QImage ghost(24, 18, QImage::Format_ARGB32);
    ghost.fill(qRgb(200, 30, 40));
    TCrashedSession session(5, [&](TWorkspaceFixture& f) { f.pattern().setGhostBitmap(ghost); });
    TWorkspaceFixture& before = session.before;
    const QString& folder = session.folder;
    const QString& orphanStem = session.orphanStem;
    const TChartSnapshot expected = chartSnapshot(*before.ws);

    // The next start: the copy of the program still running is not offered,
    // the one whose program ended is.
    TWorkspaceFixture after;
    after.newChart(4, 4);
    TRecovery r(*after.ws, folder);
    const auto orphans = r.orphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].stem, orphanStem);
    EXPECT_EQ(orphans[0].originalName, before.st().filename());
    EXPECT_FALSE(orphans[0].named);

    after.prompts.answers = {TUserPrompts::mrYes};
    ASSERT_TRUE(r.offerRestore());
    ASSERT_EQ(after.prompts.questions.size(), 1);
    EXPECT_TRUE(after.prompts.questions[0].contains(QFileInfo(before.st().filename()).fileName()));

    EXPECT_EQ(chartSnapshot(*after.ws), expected);
    EXPECT_EQ(after.pattern().GhostBitmap().size(), ghost.size());
    EXPECT_EQ(after.pattern().GhostBitmap().pixel(3, 3), ghost.pixel(3, 3));
    EXPECT_EQ(after.st().filename(), before.st().filename());
    EXPECT_FALSE(after.st().FileNameAssigned);
    EXPECT_FALSE(after.st().fileSaved());
    EXPECT_NE(after.st().PatternsPath, QFileInfo(folder).absolutePath()) << "the copy's folder is not the user's";

    // The orphan is gone and the restored chart has become this program's copy.
    r.waitForWrite();
    for (const char* ext : {".tsdp", ".png", ".json", ".lock"})
        EXPECT_FALSE(QFileInfo::exists(orphanStem + QLatin1String(ext))) << ext;
    EXPECT_TRUE(QFileInfo::exists(r.stem() + QStringLiteral(".tsdp")));
    EXPECT_TRUE(r.orphans().empty());
}

TEST(Recovery, CancelKeepsTheCopyForLaterAndNoRemovesIt)
{
    TCrashedSession session(6);
    const QString& folder = session.folder;
    const QString& orphanStem = session.orphanStem;

    TWorkspaceFixture after;
    after.newChart(4, 4);
    const TChartSnapshot untouched = chartSnapshot(*after.ws);
    TRecovery r(*after.ws, folder);

    after.prompts.answers = {TUserPrompts::mrCancel};
    EXPECT_FALSE(r.offerRestore());
    EXPECT_EQ(chartSnapshot(*after.ws), untouched);
    EXPECT_TRUE(QFileInfo::exists(orphanStem + QStringLiteral(".tsdp")));
    EXPECT_EQ(r.orphans().size(), 1u);

    after.prompts.answers = {TUserPrompts::mrNo};
    EXPECT_FALSE(r.offerRestore());
    EXPECT_EQ(chartSnapshot(*after.ws), untouched);
    EXPECT_FALSE(QFileInfo::exists(orphanStem + QStringLiteral(".tsdp")));
    EXPECT_TRUE(r.orphans().empty());
}

TEST(Recovery, DamagedCopyIsReportedAndKept)
{
    TCrashedSession session(7);
    const QString& folder = session.folder;
    const QString& orphanStem = session.orphanStem;
    {
        QFile f(orphanStem + QStringLiteral(".tsdp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("HDSF garbage");
    }

    TWorkspaceFixture after;
    after.newChart(4, 4);
    TRecovery r(*after.ws, folder);
    after.prompts.answers = {TUserPrompts::mrYes};
    EXPECT_FALSE(r.offerRestore());
    ASSERT_EQ(after.prompts.messages.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(orphanStem + QStringLiteral(".tsdp")));
}
