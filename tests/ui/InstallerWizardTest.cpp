/*
 * Drives the installer's windows against a test package: the language picker, each wizard step,
 * the install and the uninstall window, once in English and once in German. The fixture copies the
 * real language files into the package and keeps the source English file's bytes, so the run can
 * check afterwards that the copy was left unchanged. The other tests read the choices from the
 * language list and shortcut boxes, check the space label, and check that a package missing a file
 * is refused.
 */
#include "setup/InstallerFixture.h"
#include "setup/ui/InstallerWizard.h"
#include "setup/ui/UninstallWindow.h"
#include "support/WindowChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The package with the installer's real language files.
struct InstallerWizard : TInstallerFixture {
    // Joined to `package` with no separator, so this path relies on `package` ending in a slash.
    QString languages = package + QStringLiteral("InstallerLanguages/");
    // Read from the source tree before any window runs, to compare with the package's copy at the
    // end.
    QByteArray englishKeys = readFile(QStringLiteral(TESSARO_SOURCE_DIR "/src/setup/InstallerLanguages/English.lang"));
    InstallerWizard()
    {
        // Each file is removed first because QFile::copy does not overwrite an existing file.
        for (const char* f : {"English.lang", "Deutsch.lang"}) {
            QFile::remove(languages + QLatin1String(f));
            QFile::copy(QStringLiteral(TESSARO_SOURCE_DIR "/src/setup/InstallerLanguages/") + QLatin1String(f),
                        languages + QLatin1String(f));
            // The copy keeps the source's permissions, so the owner is given write access in case
            // the source is read-only.
            QFile::setPermissions(languages + QLatin1String(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        writeFile(package + QStringLiteral("Licence.txt"), "Licence text\n");
    }
};

} // namespace

TEST_F(InstallerWizard, EveryPageInEnglishAndGermanThenInstallsAndUninstalls)
{
    // Expected captions of the Next button per language: the plain step, the licence step and the
    // finished install.
    const struct Case {
        const char* language;
        const char* next;
        const char* agree;
        const char* finish;
    } cases[] = {{"English", "Next >", "I Agree", "Finish"}, {"Deutsch", "Weiter >", "Annehmen", "Fertig stellen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString tag = QLatin1String(c.language);
        // Built anew on each pass, so the second language starts from the package files and not
        // from the first pass's choice.
        TInstallerLanguage language(languages);
        {
            // Kept in its own block so the language window is gone before the installer opens.
            TFLanguage first(language);
            first.list->setCurrentText(tag);
            first.show();
            saveScreenshot(first, QStringLiteral("installer-language"));
            expectCaptionsInFull(first, "language window", {.combos = true});
            language.select(first.chosen());
        }
        // The home tree before install; after an uninstall that also removes user files it must
        // match again.
        const QStringList before = listTree(home);
        TFInstaller w(language, package, false);
        ASSERT_TRUE(w.ready());
        w.show();
        // Indexed directly by the step value, so the order must follow the TFInstaller step
        // constants.
        const char* names[] = {"", "welcome", "licence", "destination", "languages", "shortcuts", "ready"};
        for (int step = TFInstaller::kWelcome; step <= TFInstaller::kReady; ++step) {
            w.setStep(step);
            const std::string where = std::string(c.language) + " " + names[step];
            saveScreenshot(w, QStringLiteral("installer-%1-%2-%3").arg(tag).arg(step).arg(QLatin1String(names[step])));
            expectCaptionsInFull(w, where, {.combos = true});
            // Back shows on every step except the first.
            EXPECT_EQ(w.backButton->isVisible(), step > TFInstaller::kWelcome) << where;
        }
        // The Next caption follows the step: the licence step asks for agreement.
        w.setStep(TFInstaller::kLicence);
        EXPECT_EQ(w.nextButton->text(), QString::fromUtf8(c.agree));
        w.setStep(TFInstaller::kWelcome);
        EXPECT_EQ(w.nextButton->text(), QString::fromUtf8(c.next));
        EXPECT_EQ(w.folderField->text(), prefix);
        EXPECT_TRUE(w.spaceRequired->text().contains(QStringLiteral(": ")));
        // The program starts in the installer's language.
        EXPECT_EQ(w.chosenChoices().defaultLanguage, tag + QStringLiteral(".lang"));

        // Install, as the Install button does.
        w.setStep(TFInstaller::kReady);
        // Next on the Ready step runs the install.
        w.next();
        ASSERT_TRUE(w.finished());
        EXPECT_TRUE(w.logBox->toPlainText().contains(QStringLiteral("Creating file Palettes/a.ctb")));
        EXPECT_EQ(w.nextButton->text(), QString::fromUtf8(c.finish));
        EXPECT_FALSE(w.backButton->isVisible());
        saveScreenshot(w, QStringLiteral("installer-%1-7-completion").arg(tag));
        expectCaptionsInFull(w, std::string(c.language) + " completion");
        EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("bin/Tessaro")).isExecutable());

        // The uninstall window is built from the layout just installed under `prefix`.
        TFUninstall u(language, installedLayout(prefix));
        u.show();
        saveScreenshot(u, QStringLiteral("uninstall-%1").arg(tag));
        expectCaptionsInFull(u, std::string(c.language) + " uninstall");
        // Without this, files written for the user would stay and the home listing would differ
        // from `before`.
        u.removeUserFiles->setChecked(true);
        u.run();
        EXPECT_TRUE(u.removed());
        saveScreenshot(u, QStringLiteral("uninstall-%1-done").arg(tag));
        EXPECT_EQ(listTree(home), before);
    }
    // Every text the windows asked for was in the key file.
    EXPECT_EQ(readFile(languages + QStringLiteral("English.lang")), englishKeys);
}

TEST_F(InstallerWizard, LanguagesAndShortcutsBecomeTheChoices)
{
    TInstallerLanguage language(languages);
    TFInstaller w(language, package, false);
    ASSERT_EQ(w.additionalLanguages->count(), 1); // Italiano
    EXPECT_FALSE(w.forEveryone->isEnabled());
    w.additionalLanguages->setCurrentRow(0);
    w.additionalLanguages->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(w.defaultLanguage->currentText(), QStringLiteral("Italiano"));
    w.desktopIcon->setChecked(false);
    w.checkForUpdates->setChecked(false);
    TInstallChoices c = w.chosenChoices();
    EXPECT_EQ(c.defaultLanguage, QStringLiteral("Italiano.lang"));
    EXPECT_TRUE(c.languages.contains(QStringLiteral("Italiano")));
    EXPECT_FALSE(c.desktopIcon);
    EXPECT_FALSE(c.checkForUpdates);
    // With Italiano unchecked it leaves the default list, two entries remain, and the default
    // falls back to Deutsch.
    w.additionalLanguages->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w.defaultLanguage->count(), 2);
    EXPECT_EQ(w.chosenChoices().defaultLanguage, QStringLiteral("Deutsch.lang"));

    // The space labels: a relative folder has no drive to ask.
    EXPECT_EQ(spaceAvailableText(language, QStringLiteral("relative/folder")), QStringLiteral("Space available:"));
    // A folder that does not exist yet still gets a figure after the label.
    EXPECT_TRUE(spaceAvailableText(language, home + QStringLiteral("/not/yet/made")).startsWith(QStringLiteral("Space available: ")));
}

TEST_F(InstallerWizard, IncompletePackageIsNotOffered)
{
    // The program file goes from the package, so the install must be refused.
    QFile::remove(package + QStringLiteral("Tessaro"));
    TInstallerLanguage language(languages);
    TFInstaller w(language, package, false);
    EXPECT_FALSE(w.ready());
    // The missing name is the first line of the list.
    EXPECT_EQ(w.missingFiles().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Tessaro"));
}
