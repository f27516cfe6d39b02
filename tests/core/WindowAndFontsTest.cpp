/*
 * Checks that a window placement read from an empty settings file is an unmaximised rectangle at
 * the origin sized to 0.9 of the screen and is stored at once, that a written placement reads back
 * from a fresh store, and that font cleanup deletes font files whose names begin with an installed
 * family name.
 */
#include "core/AppGlobals.h"
#include "core/FontCleanup.h"
#include "core/SettingsStore.h"
#include "core/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

TEST(WindowPlacement, DefaultsOnFirstReadThenWhatWasWritten)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    TAppGlobals g;
    // On a 1920x1080 screen the default is 0.9 × 1920 = 1728 wide and 0.9 × 1080 = 972 high.
    const TWindowPlacement first = readWindowPlacement(store, g, QSize(1920, 1080));
    EXPECT_FALSE(first.maximized);
    EXPECT_EQ(first.geometry, QRect(0, 0, 1728, 972)); // 0.9 of the screen
    {
        TRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(g.RegGeneral, false));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("WindowWidth")), 1728); // defaults are stored
    }
    writeWindowPlacement(store, g, {true, QRect(40, 30, 1200, 800)});
    TSettingsStore again(dir.filePath(QStringLiteral("settings.ini")));
    // A second store on the same file shows the values reached the file; the smaller 800x600
    // screen is ignored once a placement is stored, even though 1200x800 does not fit it.
    const TWindowPlacement back = readWindowPlacement(again, g, QSize(800, 600));
    EXPECT_TRUE(back.maximized);
    EXPECT_EQ(back.geometry, QRect(40, 30, 1200, 800));
}

namespace {

void touch(const QString& path)
{
    // Parent folders are made first so paths under sub/ can be created; ASSERT_TRUE here returns
    // only from this helper, not from the test.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(FontCleanup, RemovesOnlyInstalledFamiliesByNamePrefix)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user/")), system = dir.filePath(QStringLiteral("system/")),
                  program = dir.filePath(QStringLiteral("program/"));
    for (const QString& f :
         {user + "BrenlowArtSymbols200.ttf", user + "BrenlowArtSymbols110.ttf", system + "BrenlowArtSymbols.ttf",
          program + "BrenlowStitchSymbols.otf", user + "DejaVuSans.ttf", program + "sub/BrenlowArtSymbols.ttf",
          program + "sub/old.tff", program + "Symbols.ttf"})
        touch(f);

    // Nothing installed: nothing touched.
    EXPECT_TRUE(RemoveBrenlowFonts(program, {QStringLiteral("DejaVu Sans")}, user, system).isEmpty());
    EXPECT_TRUE(QFile::exists(user + "BrenlowArtSymbols200.ttf"));

    // The oldest family name is a prefix of the newer ones: all its folders lose them.
    const QStringList removed = RemoveBrenlowFonts(program, {QStringLiteral("BrenlowArtSymbols")}, user, system);
    // The result names each removed family once, although three files in two folders went.
    EXPECT_EQ(removed, QStringList{QStringLiteral("BrenlowArtSymbols")});
    EXPECT_FALSE(QFile::exists(user + "BrenlowArtSymbols200.ttf"));
    EXPECT_FALSE(QFile::exists(user + "BrenlowArtSymbols110.ttf"));
    EXPECT_FALSE(QFile::exists(system + "BrenlowArtSymbols.ttf"));
    EXPECT_TRUE(QFile::exists(program + "BrenlowStitchSymbols.otf")); // another family, not installed
    EXPECT_TRUE(QFile::exists(user + "DejaVuSans.ttf"));
    EXPECT_TRUE(QFile::exists(program + "sub/BrenlowArtSymbols.ttf")); // subfolders are not searched
    EXPECT_FALSE(QFile::exists(program + "sub/old.tff"));
    EXPECT_TRUE(QFile::exists(program + "Symbols.ttf"));
}
