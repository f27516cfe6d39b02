/*
 * Tests the Linux installer. readInstallSource checks a package folder and lists what to copy.
 * install places programs, data, per-user data, settings and desktop files under a layout from
 * installLayout, keeps an uninstall list, and leaves no trace when it fails half-way. uninstall
 * removes what that list names, with or without the user's data, and refuses lists that name paths
 * outside the installation. TInstallerFixture points HOME and the XDG folders into a temporary
 * folder and writes a small package there, so the tests work on a throwaway home. The last test
 * covers the installer's line-by-line translation files.
 */
#include "core/AppGlobals.h"
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "setup/Installer.h"
#include "setup/InstallerLanguage.h"
#include "setup/UserInstall.h"
#include "setup/InstallerFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

using Installer = tessaro::test::TInstallerFixture;

} // namespace

TEST_F(Installer, InstallsForTheUserAndUninstallsWithoutLeftovers)
{
    QDir().mkpath(home + QStringLiteral("/Documents/Tessaro"));
    writeFile(home + QStringLiteral("/Documents/Tessaro/mine.tsdp"), "chart");
    // A snapshot of home, including a chart of the user's that no uninstall may touch.
    const QStringList before = listTree(home);

    const TInstallSource source = readInstallSource(package, {QStringLiteral("Deutsch"), QStringLiteral("English")});
    // Italiano was not chosen, so it is reported as an additional language and its file is not
    // among the data files to copy.
    EXPECT_EQ(source.additionalLanguages, QStringList{QStringLiteral("Italiano")});
    EXPECT_FALSE(source.dataFiles.contains(QStringLiteral("Languages/Italiano.lang")));
    // lastTotal starts at -1, so the checks after install show that progress was reported.
    qint64 lastDone = 0, lastTotal = -1;
    QStringList log;
    const TInstallLayout l = layout();
    install(source, l, {}, {[&](const QString& line) { log << line; }, [&](qint64 d, qint64 t) {
                                lastDone = d;
                                lastTotal = t;
                            }});
    // The last progress call reports done equal to the total, and both equal the package's byte
    // count.
    EXPECT_EQ(lastDone, source.totalBytes);
    EXPECT_EQ(lastTotal, source.totalBytes);
    EXPECT_TRUE(log.contains(QStringLiteral("Creating file Palettes/a.ctb")));

    // Programs, shipped data, the user's data and settings, desktop entry, MIME type.
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("bin/Tessaro")).isExecutable());
    EXPECT_EQ(readFile(prefix + QStringLiteral("share/tessaro/Palettes/a.ctb")), QByteArray("palette"));
    EXPECT_EQ(readFile(l.userData + QStringLiteral("Palettes/a.ctb")), QByteArray("palette"));
    const QByteArray entry = readFile(l.desktopEntry());
    // The desktop entry runs the installed program with "%f", the file the desktop passes to it.
    EXPECT_TRUE(entry.contains("Exec=" + (prefix + QStringLiteral("bin/Tessaro")).toUtf8() + " %f\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("MimeType=application/x-tessaro-chart;"));
    // The desktop icon file holds desktopEntryText(l, true).
    EXPECT_EQ(readFile(l.desktopIcon()), desktopEntryText(l, true));
    EXPECT_TRUE(readFile(l.mimePackage()).contains("<glob pattern=\"*.tsdp\"/>"));
    EXPECT_TRUE(QFileInfo::exists(l.appIcon()));
    {
        TSettingsStore store(l.settingsFile);
        TRegistry r(store);
        ASSERT_TRUE(r.OpenKey(TAppGlobals().RegGeneral, false));
        // Settings record where the programs and the user's data went, with paths ending in "/".
        EXPECT_EQ(r.ReadString(QStringLiteral("InstallPath")), prefix + QStringLiteral("bin/"));
        EXPECT_EQ(r.ReadString(QStringLiteral("AppDataPath")), l.userData);
    }
    // Nothing of it can be written by other users.
    QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        EXPECT_FALSE(QFileInfo(p).permissions() & QFileDevice::WriteOther) << p.toStdString();
    }

    // Asked to, the installation goes whole.
    uninstall(l, true);
    // Uninstalling with true restores home exactly, down to the snapshot taken before installing.
    EXPECT_EQ(listTree(home), before);

    // Otherwise the user's own palette, a shipped one they changed and the
    // settings stay; the rest goes.
    install(source, l, {});
    writeFile(l.userData + QStringLiteral("Palettes/own.ctb"), "mine");
    writeFile(l.userData + QStringLiteral("Palettes/a.ctb"), "palette, changed");
    // Without true, the settings, the .installed file and both palettes stay, along with the
    // folders that hold them.
    const TUninstallReport kept = uninstall(l, false);
    QStringList expected = before;
    expected << QStringLiteral(".config/") << QStringLiteral(".config/Tessaro/")
             << QStringLiteral(".config/Tessaro/settings.ini") << QStringLiteral(".local/")
             << QStringLiteral(".local/share/") << QStringLiteral(".local/share/Tessaro/")
             << QStringLiteral(".local/share/Tessaro/.installed") << QStringLiteral(".local/share/Tessaro/Palettes/")
             << QStringLiteral(".local/share/Tessaro/Palettes/a.ctb")
             << QStringLiteral(".local/share/Tessaro/Palettes/own.ctb");
    expected.sort();
    EXPECT_EQ(listTree(home), expected);
    // The shipped palette the user changed is reported as kept.
    EXPECT_TRUE(kept.kept.contains(l.userData + QStringLiteral("Palettes/a.ctb")));
}

TEST_F(Installer, UpgradeReplacesFilesAndKeepsOneUninstallList)
{
    const TInstallSource source = readInstallSource(package, {QStringLiteral("English")});
    const TInstallLayout l = layout();
    TInstallChoices choices;
    choices.menuEntry = false;
    install(source, l, choices);
    const TUninstallList first = parseUninstallList(readFile(l.uninstallList()));
    {
        TSettingsStore store(l.settingsFile);
        TRegistry r(store);
        r.OpenKey(TAppGlobals().RegGeneral, false);
        r.WriteString(QStringLiteral("SavePath"), QStringLiteral("/somewhere/"));
    }

    writeFile(package + QStringLiteral("Tessaro"), "#!/bin/sh\necho new\n");
    // The upgraded package has a new program and a folder the first install did not have.
    writeFile(package + QStringLiteral("Rhodes/rhodes.xml"), "<rhodes/>");
    TInstallChoices upgrade;
    upgrade.upgrade = true;
    install(readInstallSource(package, {QStringLiteral("English")}), l, upgrade);

    EXPECT_EQ(readFile(prefix + QStringLiteral("bin/Tessaro")), QByteArray("#!/bin/sh\necho new\n"));
    EXPECT_EQ(readFile(l.userData + QStringLiteral("Rhodes/rhodes.xml")), QByteArray("<rhodes/>"));
    EXPECT_TRUE(readFile(l.desktopEntry()).contains("NoDisplay=true")); // the earlier choice stays
    const TUninstallList second = parseUninstallList(readFile(l.uninstallList()));
    // Every file from the first list appears exactly once in the second, so the upgrade merges the
    // lists without duplicates.
    for (const QString& f : first.files)
        EXPECT_EQ(second.files.count(f), 1) << f.toStdString();
    EXPECT_TRUE(second.files.contains(prefix + QStringLiteral("share/tessaro/Rhodes/rhodes.xml")));
    EXPECT_EQ(second.settingsFile, l.settingsFile);
    // The upgrade leaves no ".tessaro-old" copy of the replaced program.
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("bin/Tessaro.tessaro-old")));
    TSettingsStore store(l.settingsFile);
    TRegistry r(store);
    r.OpenKey(TAppGlobals().RegGeneral, false);
    EXPECT_EQ(r.ReadString(QStringLiteral("SavePath")), QStringLiteral("/somewhere/"));
}

TEST_F(Installer, MissingPackageFilesAreNamed)
{
    QFile::remove(package + QStringLiteral("TessaroUninstall"));
    QFile::remove(package + QStringLiteral("Languages/Deutsch.lang"));
    try {
        readInstallSource(package, {});
        FAIL() << "an incomplete package was accepted";
    } catch (const EFileError& e) {
        // The message starts with the fixed text and then names each missing file on its own line;
        // files that are present are not named.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Files missing. Can not continue installation!")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("\nTessaroUninstall\n")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Languages/Deutsch.lang")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("Tessaro.svg")));
    }
}

TEST_F(Installer, FailureHalfWayLeavesNothingBehind)
{
    const TInstallSource source = readInstallSource(package, {QStringLiteral("English")});
    struct Case {
        // Each case breaks the installation at a different stage, so rolling back is tested from
        // several points.
        const char* folder; // under home: a folder the installation cannot make or write
        bool readOnly;      // a read-only folder (else a file stands where the folder goes)
    } cases[] = {
        {".local/share/tessaro/Help", false},      // half-way through the data
        {".local/share/applications", false},      // after the user's data and settings
        {".local/lib/tessaro/InstallerLanguages", false},
        {".local/share/tessaro", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // root ignores permissions, so the read-only case cannot fail there and is skipped.
        if (c.readOnly && geteuid() == 0)
            continue; // permissions do not stop root
        const QString blocked = home + QLatin1Char('/') + QLatin1String(c.folder);
        // Restored before each case; the failed install must put this older program back.
        writeFile(prefix + QStringLiteral("bin/Tessaro"), "old"); // an earlier program that must come back
        if (c.readOnly)
            QDir().mkpath(blocked);
        else
            writeFile(blocked, "in the way");
        const QStringList before = listTree(home);
        if (c.readOnly)
            QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        try {
            install(source, layout(), {});
            ADD_FAILURE() << "installed";
        } catch (const EFileError& e) {
            // The error names the path that could not be made or written.
            EXPECT_TRUE(e.message().contains(blocked)) << e.message().toStdString();
        }
        // Write permission is given back so the listing and the clean-up below can proceed.
        QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(listTree(home), before);
        // The earlier program is back, so whatever install replaced before it failed has been
        // restored.
        EXPECT_EQ(readFile(prefix + QStringLiteral("bin/Tessaro")), QByteArray("old"));
        QDir(blocked).removeRecursively();
        // The obstacle is either a folder or a file, so both removals are tried before the next
        // case.
        QFile::remove(blocked);
    }
}

TEST_F(Installer, UninstallListNamingPathsOutsideIsRefused)
{
    const TInstallLayout l = layout();
    install(readInstallSource(package, {QStringLiteral("English")}), l, {});
    const QString outside = dir.filePath(QStringLiteral("precious.txt"));
    writeFile(outside, "keep me");
    // A link inside the prefix to a folder elsewhere.
    QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
    writeFile(dir.filePath(QStringLiteral("elsewhere/other.txt")), "keep me too");
    // The link lies inside the installed share folder but points elsewhere.
    QFile::link(dir.filePath(QStringLiteral("elsewhere")), prefix + QStringLiteral("share/tessaro/link"));
    // The list written by a normal install; each case adds one bad line to a fresh copy of it.
    const QByteArray good = readFile(l.uninstallList());

    const struct Case {
        const char* name;
        QString line;
        bool folder;
    } cases[] = {
        {"dot-dot", prefix + QStringLiteral("share/../../precious.txt"), false},
        {"dot", prefix + QStringLiteral("./bin/Tessaro"), false},
        {"absolute elsewhere", outside, false},
        {"relative", QStringLiteral("bin/Tessaro"), false},
        {"through a link", prefix + QStringLiteral("share/tessaro/link/other.txt"), false},
        {"home as a folder", home + QLatin1Char('/'), true},
        {"a desktop folder as a file", l.applications, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUninstallList list = parseUninstallList(good);
        (c.folder ? list.folders : list.files) << c.line;
        writeFile(l.uninstallList(), formatUninstallList(list));
        // Exactly the added line is reported as outside the installation.
        EXPECT_EQ(pathsOutsideInstallation(list, l), QStringList{c.line});
        EXPECT_THROW(uninstall(l, true), EFileError);
        // The refusal comes before any removal, so the installed program is still there.
        EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("bin/Tessaro"))); // nothing was removed
    }
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("elsewhere/other.txt"))), QByteArray("keep me too"));
    EXPECT_TRUE(pathsOutsideInstallation(parseUninstallList(good), l).isEmpty());

    // A prefix near the root: its own folders may go, not the one above.
    TUninstallList system;
    system.files = {QStringLiteral("/opt/tessaro/bin/Tessaro"), QStringLiteral("/usr/local/bin/Tessaro")};
    system.folders = {QStringLiteral("/opt/tessaro/bin/"), QStringLiteral("/opt/tessaro/"), QStringLiteral("/opt/"),
                      QStringLiteral("/usr/local/share/applications/"), QStringLiteral("/usr/")};
    EXPECT_EQ(pathsOutsideInstallation(system, installLayout(QStringLiteral("/opt/tessaro"), true)),
              (QStringList{QStringLiteral("/opt/"), QStringLiteral("/usr/")}));
}

TEST_F(Installer, EveryoneLinksTheProgramsAndLeavesUsersToTheirFirstStart)
{
    TInstallLayout l = installLayout(dir.filePath(QStringLiteral("opt/tessaro")), true);
    // The shared desktop, MIME and icon folders and the link folder are moved into the temporary
    // folder, so the system-wide install touches nothing real.
    l.shareRoot = dir.filePath(QStringLiteral("usr/local/share/"));
    l.applications = l.shareRoot + QStringLiteral("applications/");
    l.mimeRoot = l.shareRoot + QStringLiteral("mime/");
    l.iconRoot = l.shareRoot + QStringLiteral("icons/hicolor/");
    l.linkFolder = dir.filePath(QStringLiteral("usr/local/bin/"));
    QDir().mkpath(l.linkFolder);
    install(readInstallSource(package, {QStringLiteral("English")}), l, {});
    // The link folder gets a symbolic link to the program rather than a copy.
    EXPECT_EQ(QFileInfo(l.linkFolder + QStringLiteral("Tessaro")).symLinkTarget(), l.programFolder + QStringLiteral("Tessaro"));
    EXPECT_TRUE(QFileInfo::exists(l.desktopEntry()));
    EXPECT_FALSE(QFileInfo::exists(l.settingsFile));
    // A system-wide install makes no settings or user data; those come at each user's first start.
    EXPECT_FALSE(QFileInfo::exists(l.userData));
    uninstall(l, false);
    // After uninstalling, only local/ and local/bin/ remain, the folders that existed before the
    // install, and the prefix is gone.
    EXPECT_EQ(listTree(dir.filePath(QStringLiteral("usr"))), (QStringList{QStringLiteral("local/"), QStringLiteral("local/bin/")}));
    EXPECT_FALSE(QFileInfo::exists(l.prefix));
}

TEST(InstallerLanguage, TranslatesLineByLineAndLearnsNewTexts)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("english.lang")), "Next\r\nBack\r\nCancel\r\n");
    // The German file has only two lines, so Cancel has no translation.
    writeFile(dir.filePath(QStringLiteral("Deutsch.lang")), "Weiter\r\nZur\xc3\xbc" "ck\r\n"); // shorter
    TInstallerLanguage lang(dir.path());
    // Names come from the file names, sorted, with the case kept as it is.
    EXPECT_EQ(lang.names(), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("english")}));
    EXPECT_EQ(lang.preselected(QStringLiteral("German")), QStringLiteral("Deutsch"));
    EXPECT_EQ(lang.preselected(QStringLiteral("English")), QStringLiteral("english"));
    // French has no file here, and Deutsch is chosen.
    EXPECT_EQ(lang.preselected(QStringLiteral("French")), QStringLiteral("Deutsch"));
    lang.select(QStringLiteral("Deutsch"));
    EXPECT_EQ(lang.text(QStringLiteral("Back")), QStringLiteral("Zurück"));
    // A line missing from the chosen file falls back to the English text.
    EXPECT_EQ(lang.text(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    EXPECT_EQ(lang.text(QStringLiteral("Install")), QStringLiteral("Install"));
    // An unknown text is returned as it is and appended to english.lang with a CRLF ending.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("english.lang"))), QByteArray("Next\r\nBack\r\nCancel\r\nInstall\r\n"));
}
