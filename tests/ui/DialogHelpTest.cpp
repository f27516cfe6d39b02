/*
 * Checks the Help buttons of a set of dialogs against the help pages kept in the source tree, for
 * the English and German help folders. TUrlRecorder is registered as the desktop handler for file
 * URLs, so every URL the program would hand to a browser is recorded instead of opened. The tests
 * then compare each recorded URL's file and anchor with the table kCases. messageOf reads the text
 * of the message box that an action shows and accepts it, which covers the cases where the help
 * folder is missing or no browser can be started. The options dialog is tested apart, because its
 * help section follows the tab on show.
 */
#include "colours/ui/CMYKDialog.h"
#include "convert/ui/ConversionWizard.h"
#include "core/Stitch.h"
#include "extras/ui/LibraryDialogs.h"
#include "print/ui/PrintOptionsDialog.h"
#include "session/Workspace.h"
#include "session/ui/NewImageDialog.h"
#include "session/ui/TemplateSettingsDialog.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/UpdateDialog.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Takes the addresses the program hands to the desktop instead of a browser.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // Recorded in the order received; each test clears the list before a click so that it can
    // count the URLs.
    QList<QUrl> urls;
public slots:
    // Must be a slot named "open", because that name is passed to setUrlHandler and Qt calls it by
    // name.
    void open(const QUrl& url) { urls << url; }
};

// The text of the message box that `act` shows, which is then closed.
QString messageOf(const std::function<void()>& act)
{
    QString text;
    // The zero timer is queued before `act` and fires inside the modal box's own event loop. If no
    // QMessageBox is the active modal widget at that time, `text` stays empty.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    act();
    return text;
}

// One dialog under test: how to build it, the help page it must open and the anchor on that page.
struct THelpCase {
    const char* name;
    std::function<QDialog*(TWorkspace&)> make;
    const char* page;
    const char* section; // none: the top of the page
};

// Each factory returns a dialog allocated with new; the tests take ownership with a unique_ptr.
const THelpCase kCases[] = {
    {"New Image", [](TWorkspace& ws) -> QDialog* { return new TFNewImage(ws); }, "charts-and-files.html",
     "new-chart"},
    {"Template Settings", [](TWorkspace& ws) -> QDialog* { return new TFTemplateSettings(ws); },
     "charts-and-files.html", "pattern-settings"},
    {"CMYK", [](TWorkspace& ws) -> QDialog* { return new TFCMYK(ws); }, "colours-and-symbols.html", "print-colours"},
    {"Print", [](TWorkspace& ws) -> QDialog* { return new TFPrintOptions(ws); }, "printing.html", nullptr},
    {"Conversion",
     [](TWorkspace& ws) -> QDialog* {
         // A small flat picture is enough to open the wizard; its content does not matter for the
         // Help button.
         QImage picture(40, 30, QImage::Format_RGB32);
         picture.fill(Qt::darkGreen);
         return new TFWizzard(*ws.Stitch, picture);
     },
     "picture-to-chart.html", nullptr},
    {"Library", [](TWorkspace& ws) -> QDialog* { return new TFLibrary(*ws.Stitch); }, "selection.html", "library"},
    {"Add to Library",
     [](TWorkspace& ws) -> QDialog* {
         // A 5 x 5 cell area at the chart's origin serves as the part to add.
         return new TFLibraryAdd(*ws.Stitch, ws.Pattern, TCellRect{0, 0, 5, 5}, ws.prompts);
     },
     "selection.html", "add-to-library"},
    {"Check for updates", [](TWorkspace& ws) -> QDialog* { return new TFUpdate(ws); }, "options.html", "updates"},
};

// The dialog's "Help" button.
QPushButton* helpButton(QDialog* dialog)
{
    // Buttons are found by their English caption, since only the help folder changes between
    // languages, not the program's language. Returns null when the dialog has no Help button.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Help"))
            return b;
    return nullptr;
}

// The help root in the source tree; a language folder name is appended to it.
const QString kHelp = QStringLiteral(TESSARO_SOURCE_DIR "/data/Help/");

} // namespace

// "Help" opens the dialog's own section of the help, in each language's
// help, and leaves the dialog open.
TEST(DialogHelp, HelpButtonsOpenTheirSection)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    TUrlRecorder browser;
    // From here on, file URLs opened through QDesktopServices go to browser.open.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    for (const QString& language : {QStringLiteral("english"), QStringLiteral("Deutsch")}) {
        ws.Stitch->HelpFile = kHelp + language;
        for (const THelpCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            std::unique_ptr<QDialog> dialog(c.make(ws));
            dialog->show();
            QPushButton* help = helpButton(dialog.get());
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible());
            browser.urls.clear();
            help->click();
            ASSERT_EQ(browser.urls.size(), 1);
            const QUrl url = browser.urls.front();
            EXPECT_EQ(url.toLocalFile(), QDir(ws.Stitch->HelpFile).filePath(QString::fromLatin1(c.page)));
            // A case without a section must give a URL with an empty fragment.
            EXPECT_EQ(url.fragment(), QString::fromLatin1(c.section ? c.section : ""));
            QFile page(url.toLocalFile());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            if (c.section) {
                // The anchor has to exist on the page, so a renamed heading makes the test fail.
                EXPECT_TRUE(page.readAll().contains("id=\"" + QByteArray(c.section) + '"')) << "no such heading";
            }
            EXPECT_TRUE(dialog->isVisible());
        }
    }
    // The handler is removed so later tests get the normal desktop behaviour back.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Without help pages the user is told so; when no browser starts (as on the
// offscreen screen of the tests) the message names the page to open by hand.
TEST(DialogHelp, MissingHelpOrBrowserIsTold)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    for (const THelpCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make(ws));
        dialog->show();
        // First an empty path, then a folder that does not exist; both must give the same message.
        ws.Stitch->HelpFile.clear();
        QPushButton* help = helpButton(dialog.get());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(messageOf([&] { help->click(); }), QStringLiteral("The help file was not found."));
        ws.Stitch->HelpFile = installed.dir.filePath(QStringLiteral("no-help-here"));
        EXPECT_EQ(messageOf([&] { help->click(); }), QStringLiteral("The help file was not found."));
        ws.Stitch->HelpFile = kHelp + QStringLiteral("english");
        // Only the offscreen platform surely has no browser, so the last check runs only there.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            continue; // a real screen may have a browser
        // The message shows the full page path with native separators, so the user can open it by
        // hand.
        EXPECT_EQ(messageOf([&] { help->click(); }),
                  QStringLiteral("No web browser could be started to show the help. The help is here:\n")
                      + QDir::toNativeSeparators(kHelp + QStringLiteral("english/") + QString::fromLatin1(c.page)));
        EXPECT_TRUE(dialog->isVisible());
    }
}

// The options' "Help" opens the section of the page on show; the label
// group's own button opens the label section.
TEST(DialogHelp, OptionsHelpFollowsThePage)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    TUrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    for (const QString& language : {QStringLiteral("english"), QStringLiteral("Deutsch")}) {
        ws.Stitch->HelpFile = kHelp + language;
        TFOptions dialog(ws);
        // FillSettings loads the current settings into the dialog before it is shown.
        dialog.FillSettings();
        dialog.show();
        const char* const sections[] = {"general", "palette-symbols", "printing", "bitmap", "logo-banner"};
        for (int page = 0; page < 5; ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            browser.urls.clear();
            dialog.BHelp->click();
            // The click at 955 happens before the tab changes, so it must use the page that was on
            // show at that moment. Moving to tab 2 then means that the label button, clicked on
            // round 4, must open "labels" itself and not the "printing" section of the tab now on
            // show.
            dialog.PageControl1->setCurrentIndex(2);
            if (page == 4)
                dialog.BitBtnHelpLabels->click();
            // One URL per round, or two on round 4: the page's section followed by "labels".
            const QStringList expected = page == 4 ? QStringList{QString::fromLatin1(sections[page]), QStringLiteral("labels")}
                                                   : QStringList{QString::fromLatin1(sections[page])};
            ASSERT_EQ(browser.urls.size(), expected.size()) << language.toStdString() << " page " << page;
            for (int i = 0; i < expected.size(); ++i) {
                const QUrl url = browser.urls[i];
                EXPECT_EQ(url.toLocalFile(), QDir(ws.Stitch->HelpFile).filePath(QStringLiteral("options.html")));
                EXPECT_EQ(url.fragment(), expected[i]);
                QFile file(url.toLocalFile());
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_TRUE(file.readAll().contains("id=\"" + expected[i].toLatin1() + '"')) << "no such heading";
            }
        }
        EXPECT_TRUE(dialog.isVisible());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "DialogHelpTest.moc"
