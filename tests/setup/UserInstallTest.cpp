/*
 * Tests that installUserData copies a shipped data folder into a user's data folder and fills in
 * missing settings, and that the repository's own shipped data starts a workspace. The UserInstall
 * fixture builds a temporary folder holding a settings file and a small shipped folder of two
 * files, and each test installs from it once or twice. The checks cover several behaviours: a
 * first run copies every file and writes defaults but keeps a value the user already set, and a
 * second run changes nothing. A newer shipped file replaces an untouched copy while a user-edited
 * copy is kept, and a missing source throws EFileError.
 */
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "session/Workspace.h"
#include "setup/UserInstall.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    // Creates the parent folders first, so nested paths such as Palettes/a.ctb can be written into
    // a fresh temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

struct UserInstall : ::testing::Test {
    QTemporaryDir dir;
    // Relies on dir being declared before store, because the store's file path comes from the
    // temporary folder.
    TSettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    TUserInstallOptions options;
    UserInstall()
    {
        options.sourceFolder = dir.filePath(QStringLiteral("shipped"));
        // The trailing slash lets tests append relative names like Palettes/a.ctb directly, the
        // same way the expected path settings are built.
        options.dataFolder = dir.filePath(QStringLiteral("user")) + QLatin1Char('/');
        // This folder is never created; it is only expected back as the InstallPath setting.
        options.installFolder = QStringLiteral("/opt/tessaro/bin/");
        writeFile(options.sourceFolder + QStringLiteral("/Palettes/a.ctb"), "palette v1");
        writeFile(options.sourceFolder + QStringLiteral("/Languages/english.lang"), "Yes\r\n");
    }
};

} // namespace

TEST_F(UserInstall, CopiesDataAndWritesMissingSettingsOnce)
{
    {
        TRegistry r(store); // a value the user already has is kept
        r.OpenKey(TAppGlobals().RegGeneral, true);
        r.WriteString(QStringLiteral("SavePath"), QStringLiteral("/home/me/charts/"));
    }
    // The registry object above lives in its own scope, so it is gone before the install runs on
    // the same store.
    const TUserInstallReport first = installUserData(store, options);
    // copied holds paths relative to the source folder.
    EXPECT_EQ(first.copied, (QStringList{QStringLiteral("Languages/english.lang"), QStringLiteral("Palettes/a.ctb")}));
    EXPECT_EQ(readFile(options.dataFolder + QStringLiteral("Palettes/a.ctb")), QByteArray("palette v1"));
    // Pictures has no shipped file in this fixture, yet it must exist as a folder after the
    // install.
    EXPECT_TRUE(QFileInfo(options.dataFolder + QStringLiteral("Pictures")).isDir());

    TRegistry r(store);
    ASSERT_TRUE(r.OpenKey(TAppGlobals().RegGeneral, false));
    EXPECT_EQ(r.ReadString(QStringLiteral("DefaultColorTable")), QStringLiteral("Diamond-Painting EN v6.21"));
    EXPECT_EQ(r.ReadString(QStringLiteral("DefaultCharacterMap")), QStringLiteral("Standard Art Symbole"));
    // Path settings are the data folder plus a subfolder with its own trailing slash, for example
    // user/ plus Palettes/.
    EXPECT_EQ(r.ReadString(QStringLiteral("PalettesPath")), options.dataFolder + QStringLiteral("Palettes/"));
    EXPECT_EQ(r.ReadString(QStringLiteral("LibraryPath")), options.dataFolder + QStringLiteral("Templates/"));
    // The fixture never sets chartsFolder, yet after the install it must equal the Documents
    // location plus /Tessaro/, and PatternsPath must hold the same value.
    EXPECT_EQ(r.ReadString(QStringLiteral("PatternsPath")), options.chartsFolder);
    EXPECT_EQ(options.chartsFolder,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessaro/"));
    // The value written before the install survives it.
    EXPECT_EQ(r.ReadString(QStringLiteral("SavePath")), QStringLiteral("/home/me/charts/"));
    EXPECT_EQ(r.ReadString(QStringLiteral("InstallPath")), QStringLiteral("/opt/tessaro/bin/"));
    EXPECT_EQ(r.ReadInteger(QStringLiteral("maxColors")), 500);
    EXPECT_EQ(r.ReadInteger(QStringLiteral("maxX")), 600);
    r.CloseKey();
    ASSERT_TRUE(r.OpenKey(TAppGlobals().RegGeneral + QStringLiteral("\\Languages"), false));
    // Both language entries are expected, although this fixture ships only an English file.
    EXPECT_EQ(r.GetValueNames(), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));
    r.CloseKey();

    // A second run changes nothing.
    const QByteArray settingsBefore = readFile(store.fileName());
    const TUserInstallReport again = installUserData(store, options);
    EXPECT_TRUE(again.copied.isEmpty());
    // An empty settings list means no setting was written, and the byte comparison below checks
    // that the store file was not rewritten either.
    EXPECT_TRUE(again.settings.isEmpty());
    EXPECT_EQ(readFile(store.fileName()), settingsBefore);
}

TEST_F(UserInstall, UpdatesUntouchedFilesAndKeepsTheUsersChanges)
{
    installUserData(store, options);
    // Both shipped files change. Of the user's copies, only the language file is then edited, so
    // only the palette copy still matches what the first run installed.
    writeFile(options.sourceFolder + QStringLiteral("/Palettes/a.ctb"), "palette v2");
    writeFile(options.sourceFolder + QStringLiteral("/Languages/english.lang"), "Yes\r\nNo\r\n");
    writeFile(options.dataFolder + QStringLiteral("Languages/english.lang"), "edited by me");
    const TUserInstallReport r = installUserData(store, options);
    // The untouched copy is replaced with the new shipped version, while the edited one is
    // reported as kept and keeps its contents.
    EXPECT_EQ(r.copied, QStringList{QStringLiteral("Palettes/a.ctb")});
    EXPECT_EQ(r.kept, QStringList{QStringLiteral("Languages/english.lang")});
    EXPECT_EQ(readFile(options.dataFolder + QStringLiteral("Palettes/a.ctb")), QByteArray("palette v2"));
    EXPECT_EQ(readFile(options.dataFolder + QStringLiteral("Languages/english.lang")), QByteArray("edited by me"));
}

TEST_F(UserInstall, MissingSourceIsAClearError)
{
    options.sourceFolder = dir.filePath(QStringLiteral("nowhere"));
    // A source folder that does not exist must fail with EFileError.
    EXPECT_THROW(installUserData(store, options), EFileError);
}

TEST(ShippedData, InstallsAndStartsWithEveryPaletteAndSymbolSet)
{
    // The real data of the repository, installed and loaded as the program does.
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    const TScriptedPrompts& prompts = installed.prompts;
    EXPECT_FALSE(ws.terminateRequested);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(QLatin1Char('\n')).toStdString();
    const TStitch& st = *ws.Stitch;
    ASSERT_TRUE(st.ColorPalettes.contains(QStringLiteral("Diamond-Painting EN v6.21")));
    // The default palette of the shipped data has 505 colours.
    EXPECT_EQ(st.ColorPalettes.at(QStringLiteral("Diamond-Painting EN v6.21")).size(), 505u);
    EXPECT_GE(st.ColorPalettes.size(), 2u);
    EXPECT_TRUE(st.Characters().contains(QStringLiteral("Standard Art Symbole")));
    EXPECT_TRUE(st.Characters().contains(QStringLiteral("Standard Symbole")));
    // The default symbol set must have at least one symbol for each of the 505 default colours.
    EXPECT_GE(st.Characters().at(QStringLiteral("Standard Art Symbole")).characters.size(), 505);
    EXPECT_FALSE(ws.RhodesList.empty());
    EXPECT_TRUE(ws.RhodesList.front().original);
    // The new chart uses the installer's defaults.
    EXPECT_EQ(st.colorsname(), QStringLiteral("Diamond-Painting EN v6.21"));
    EXPECT_EQ(st.chars->CharsName(), QStringLiteral("Standard Art Symbole"));
    EXPECT_EQ(st.DefaultLanguage, QStringLiteral("English.lang"));
}
