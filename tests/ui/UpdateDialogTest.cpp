/*
 * Runs the update check against a local HTTP server that stands in for the release feed. Each
 * UpdateCheck test writes an installation version of 0.1.0, points the workspace's update address
 * at the server and waits for the dialog's checkFinished signal. An on-demand check leaves the
 * window open and either lists a newer release or tells the user what went wrong, while an
 * automatic check shows the window only for a newer release. The UpdateMenu tests drive the same
 * dialog through the help menu's command and its timer, and check its captions in two languages.
 */
#include "app/ui/HelpMenu.h"
#include "app/ui/UpdateDialog.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "session/Workspace.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// An HTTP server on 127.0.0.1 that answers every request with one response, or
// not at all (a server that has stopped answering).
class TFeedServer : public QObject {
public:
    // Left empty, each complete request is still counted but the socket stays open unanswered, so
    // the client can end only through its own timeout.
    QByteArray response; // empty: never answers
    int requests = 0;

    TFeedServer()
    {
        // Port 0 lets the system choose a free port; url() reads it back, so listening must come
        // before any call to url().
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so all of them are
            // drained here.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // Using the socket as the context object ties the connection to that socket's
                // lifetime.
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Headers can arrive split over several reads, so bytes build up per socket
                    // until the blank line that ends the headers.
                    request_[s] += s->readAll();
                    if (!request_[s].contains("\r\n\r\n"))
                        return;
                    // Counted before the empty-response check, so a server that never answers
                    // still records that it was asked.
                    ++requests;
                    if (response.isEmpty())
                        return;
                    s->write(response);
                    // Closing after the write matches the Connection: close header, so the client
                    // sees where the body ends.
                    s->disconnectFromHost();
                });
            }
        });
    }
    // The server never looks at the path; any request gets the same response.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/DownloadInfo/UpdatesMrv.xml").arg(server_.serverPort()); }
    void answer(int status, const QByteArray& body)
    {
        // For example, answer(404, "gone") gives a status line "HTTP/1.1 404 X" and
        // Content-Length: 4.
        response = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> request_;
};

// feedWith("0.2.0") splits into "0", "2", "0" for Major, Minor and Release and names
// Tessaro-0.2.0.tar; the version needs at least three dotted parts, or n[2] is out of range.
QByteArray feedWith(const char* v)
{
    const QList<QByteArray> n = QByteArray(v).split('.');
    return "<?xml version=\"1.0\"?><Updates><Installers><Installer Major=\"" + n[0] + "\" Minor=\"" + n[1]
           + "\" Release=\"" + n[2] + "\" URL=\"https://example.org/Tessaro-" + v + ".tar\" Filename=\"Tessaro-" + v
           + ".tar\"/></Installers></Updates>";
}

// A workspace whose installation is version 0.1.0, its data in a temporary folder.
struct UpdateCheck : ::testing::Test {
    // Members are built in this order, so the fixture's folder exists before data and bin are
    // derived from it, and the server is listening before the constructor reads its url().
    TWorkspaceFixture f;
    TFeedServer server;
    QString data = f.path(QStringLiteral("data/"));
    QString bin = f.path(QStringLiteral("bin/"));

    UpdateCheck()
    {
        QDir().mkpath(data);
        QDir().mkpath(bin);
        QDir().mkpath(f.path(QStringLiteral("lib/tessaro")));
        // The version file sits in lib/tessaro beside bin, which becomes the install path below.
        QFile v(f.path(QStringLiteral("lib/tessaro/CurrentVersion.xml")));
        EXPECT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("<CurrentVersion><ProgramRelease Major=\"0\" Minor=\"1\" Release=\"0\"/><Helps/><Palettes/></CurrentVersion>");
        v.close();
        f.st().PathData = data;
        f.st().InstallPath = bin;
        f.ws->g.UpdateURL = server.url();
    }
    // Runs a check and waits for its end.
    void run(TFUpdate& dialog, bool onDemand)
    {
        // The spy is attached before the check starts, so the signal cannot slip past it.
        QSignalSpy finished(&dialog, &TFUpdate::checkFinished);
        if (onDemand)
            dialog.checkOnDemand();
        else
            dialog.checkAutomatically();
        ASSERT_TRUE(finished.wait(10000));
    }
    // Reads the stored date of the next due check, or 0.0 when none is stored; the tests compare
    // it with the 1.0 they seed.
    double dueDate()
    {
        TRegistry reg(*f.store);
        reg.OpenKey(f.ws->g.RegGeneral, false);
        return reg.ValueExists(QStringLiteral("CheckForUpdatesDate")) ? reg.ReadDate(QStringLiteral("CheckForUpdatesDate"))
                                                                        : 0.0;
    }
};

} // namespace

TEST_F(UpdateCheck, OnDemandListsWhatTheFeedOffers)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body; // empty with status 0: the server never answers
        const char* available; // the listed release, nullptr: none
        const char* message;   // what the user is told, nullptr: nothing
        bool movesDueDate;
    } cases[] = {
        {"newer", 200, feedWith("0.2.0"), "0.2.0", nullptr, true},
        {"equal", 200, feedWith("0.1.0"), nullptr, nullptr, true},
        {"older", 200, feedWith("0.0.9"), nullptr, nullptr, true},
        {"other major", 200, feedWith("1.0.0"), nullptr, nullptr, true},
        {"malformed", 200, "<Updates><Installers><Installer Major=", nullptr, "cannot be read", true},
        {"not found", 404, "gone", nullptr, "No internet connection", false},
        {"no answer", 0, {}, nullptr, "No internet connection", false},
    };
    TFUpdate dialog(*f.ws);
    // A short timeout keeps the "no answer" case to half a second.
    dialog.setTimeout(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.prompts.messages.clear();
        if (c.status)
            server.answer(c.status, c.body);
        else
            server.response.clear();
        {
            TRegistry reg(*f.store);
            reg.OpenKey(f.ws->g.RegGeneral, false);
            // Seeding 1.0 before each case means any newly written due date shows up as greater
            // than 1.0.
            reg.WriteDate(QStringLiteral("CheckForUpdatesDate"), 1.0);
        }
        run(dialog, true);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.ButtonInstall->isEnabled());
        EXPECT_EQ(dialog.ButtonClose->text(), QStringLiteral("Close"));
        // Only the "newer" case sets available, so the download address checked here is always the
        // 0.2.0 one.
        if (c.available) {
            ASSERT_EQ(dialog.groupProgram->childCount(), 1);
            QTreeWidgetItem* item = dialog.groupProgram->child(0);
            EXPECT_EQ(item->text(0), QStringLiteral("Tessaro"));
            EXPECT_EQ(item->text(1), QLatin1String(c.available));
            EXPECT_EQ(item->text(2), QStringLiteral("0.1.0"));
            EXPECT_EQ(item->checkState(0), Qt::Checked);
            EXPECT_TRUE(dialog.LabelDownload->text().contains(QStringLiteral("https://example.org/Tessaro-0.2.0.tar")));
        } else {
            EXPECT_EQ(dialog.groupProgram->childCount(), 0);
        }
        if (c.message) {
            ASSERT_EQ(f.prompts.messages.size(), 1);
            EXPECT_TRUE(f.prompts.messages[0].contains(QLatin1String(c.message))) << f.prompts.messages[0].toStdString();
        } else {
            EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(dueDate() > 1.0, c.movesDueDate);
        // No case leaves a copy of the feed in the data folder.
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("WebUpdates.xml")));
        if (QByteArray(c.name) == "newer")
            saveScreenshot(dialog, QStringLiteral("update-check-newer"));
    }
    dialog.close();
}

TEST_F(UpdateCheck, AutomaticCheckShowsTheWindowOnlyForANewerRelease)
{
    TFUpdate dialog(*f.ws);
    // An equal version ends the automatic check quietly: the window stays hidden and no message is
    // shown.
    server.answer(200, feedWith("0.1.0"));
    run(dialog, false);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(f.prompts.messages.isEmpty());

    server.answer(200, feedWith("0.1.3"));
    run(dialog, false);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialog.groupProgram->childCount(), 1);
    EXPECT_EQ(dialog.groupProgram->child(0)->text(1), QStringLiteral("0.1.3"));
    dialog.close();
}

TEST_F(UpdateCheck, NotAWebAddressIsToldWithoutARequest)
{
    TFUpdate dialog(*f.ws);
    // A file address fails before any connection, which requests == 0 confirms.
    f.ws->g.UpdateURL = QStringLiteral("file:///etc/passwd");
    run(dialog, true);
    EXPECT_EQ(server.requests, 0);
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_EQ(f.prompts.messages[0], QStringLiteral("No internet connection"));
    EXPECT_TRUE(dialog.LabelStatus->text().contains(QStringLiteral("not a web address")));
    dialog.close();
}

// The main window's timer and menu command reach the same check.
struct UpdateMenu : TMainWindowFixture {};

TEST_F(UpdateMenu, MenuCommandOpensTheWindowAndTheTimerChecksOnce)
{
    TFeedServer server;
    server.answer(200, feedWith("0.1.0"));
    ws.g.UpdateURL = server.url();
    THelpMenu* help = window->findChild<THelpMenu*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->TimerCheckForUpdates->interval(), 20000);

    QSignalSpy finished(&help->updateDialog(), &TFUpdate::checkFinished);
    trigger("Check for updates ...");
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(help->updateDialog().isVisible());
    EXPECT_EQ(server.requests, 1);
    help->updateDialog().close();

    // The timer's check runs once per program run.
    ws.g.timerAlreadyCheckedForUpdates = false;
    // The timeout is emitted directly rather than waiting out the 20-second interval.
    emit help->TimerCheckForUpdates->timeout({});
    ASSERT_TRUE(finished.wait(10000));
    // A second timeout after the flag is set must not reach the server; the short wait gives a
    // stray request time to arrive before the count of two (menu plus first timer) is checked.
    emit help->TimerCheckForUpdates->timeout({});
    QTest::qWait(200);
    EXPECT_EQ(server.requests, 2);
    EXPECT_TRUE(ws.g.timerAlreadyCheckedForUpdates);
}

// The window with a release listed, in English and German: no caption cut short.
TEST_F(UpdateMenu, ListedReleaseShowsItsCaptionsInFull)
{
    TFeedServer server;
    server.answer(200, feedWith("0.2.0"));
    ws.g.UpdateURL = server.url();
    // A separate temporary installation at 0.1.0 makes the 0.2.0 feed list one release.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("lib/tessaro"));
    QFile v(dir.filePath(QStringLiteral("lib/tessaro/CurrentVersion.xml")));
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("<V><ProgramRelease Major=\"0\" Minor=\"1\" Release=\"0\"/></V>");
    v.close();
    ws.Stitch->InstallPath = dir.filePath(QStringLiteral("bin"));
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        window->switchLanguage(QString::fromLatin1(language));
        TFUpdate d(ws, window.get());
        QSignalSpy finished(&d, &TFUpdate::checkFinished);
        d.checkOnDemand();
        ASSERT_TRUE(finished.wait(10000));
        ASSERT_EQ(d.groupProgram->childCount(), 1) << language;
        expectCaptionsInFull(d, language);
        saveScreenshot(d, QStringLiteral("update-check-%1").arg(languageTag(language)));
        d.close();
    }
    // The window ends in English again after the German pass.
    window->switchLanguage(QStringLiteral("english.lang"));
}
