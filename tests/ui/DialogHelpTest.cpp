#include "core/Stitch.h"
#include "session/Workspace.h"
#include "session/ui/NewImageDialog.h"
#include "session/ui/TemplateSettingsDialog.h"
#include "app/ui/OptionsDialog.h"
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
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The text of the message box that `act` shows, which is then closed.
QString messageOf(const std::function<void()>& act)
{
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    act();
    return text;
}

struct THelpCase {
    const char* name;
    std::function<QDialog*(TWorkspace&)> make;
    std::function<QPushButton*(QDialog*)> help;
    const char* section;
};

const THelpCase kCases[] = {
    {"New Image", [](TWorkspace& ws) -> QDialog* { return new TFNewImage(ws); },
     [](QDialog* d) { return static_cast<TFNewImage*>(d)->ButtonHelp; }, "new-chart"},
    {"Template Settings", [](TWorkspace& ws) -> QDialog* { return new TFTemplateSettings(ws); },
     [](QDialog* d) { return static_cast<TFTemplateSettings*>(d)->ButtonHelp; }, "pattern-settings"},
};

const QString kHelp = QStringLiteral(TESSARO_SOURCE_DIR "/data/Help/");

} // namespace

// "Help" opens the dialog's own section of the help, in each language's
// help, and leaves the dialog open.
TEST(DialogHelp, HelpButtonsOpenTheirSection)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    TUrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    for (const QString& language : {QStringLiteral("english"), QStringLiteral("Deutsch")}) {
        ws.Stitch->HelpFile = kHelp + language;
        for (const THelpCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            std::unique_ptr<QDialog> dialog(c.make(ws));
            dialog->show();
            QPushButton* help = c.help(dialog.get());
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->text(), QStringLiteral("Help"));
            EXPECT_TRUE(help->isVisible());
            browser.urls.clear();
            help->click();
            ASSERT_EQ(browser.urls.size(), 1);
            const QUrl url = browser.urls.front();
            EXPECT_EQ(url.toLocalFile(), QDir(ws.Stitch->HelpFile).filePath(QStringLiteral("charts-and-files.html")));
            EXPECT_EQ(url.fragment(), QString::fromLatin1(c.section));
            QFile page(url.toLocalFile());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            EXPECT_TRUE(page.readAll().contains("id=\"" + QByteArray(c.section) + '"')) << "no such heading";
            EXPECT_TRUE(dialog->isVisible());
        }
    }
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
        ws.Stitch->HelpFile.clear();
        EXPECT_EQ(messageOf([&] { c.help(dialog.get())->click(); }), QStringLiteral("The help file was not found."));
        ws.Stitch->HelpFile = installed.dir.filePath(QStringLiteral("no-help-here"));
        EXPECT_EQ(messageOf([&] { c.help(dialog.get())->click(); }), QStringLiteral("The help file was not found."));
        ws.Stitch->HelpFile = kHelp + QStringLiteral("english");
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            continue; // a real screen may have a browser
        EXPECT_EQ(messageOf([&] { c.help(dialog.get())->click(); }),
                  QStringLiteral("No web browser could be started to show the help. The help is here:\n")
                      + QDir::toNativeSeparators(kHelp + QStringLiteral("english/charts-and-files.html")));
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
        dialog.FillSettings();
        dialog.show();
        const char* const sections[] = {"general", "palette-symbols", "printing", "bitmap", "logo-banner"};
        for (int page = 0; page < 5; ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            browser.urls.clear();
            dialog.BHelp->click();
            dialog.PageControl1->setCurrentIndex(2);
            if (page == 4)
                dialog.BitBtnHelpLabels->click();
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
