/*
 * Checks that Save in the main window, when the write fails for a full disk, reports why and
 * changes nothing. A file with known text is written first and the chart is marked changed, with
 * that file as its name. The save runs through runInChild, and the lambda returns the saved flag,
 * the Save action's state and the messages as one line of text. The parent then checks that text
 * and that the file still holds the earlier text.
 */
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "session/Workspace.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// "Save" in the window on a full disk: the message says why, the chart stays
// unsaved (Save stays enabled) and the file on disk is the one saved before.
TEST(SafeSaveWindow, SaveOnAFullDiskShowsWhyAndKeepsTheChartUnsaved)
{
    TInstalledWorkspace installed(/*firstRun=*/true);
    TWorkspace& ws = *installed.ws;
    InstallFont();
    TFMain window(ws);
    window.show();
    QApplication::processEvents();

    // Known contents on disk, so the end can show the failed save left them alone.
    const QString file = installed.dir.filePath(QStringLiteral("chart.tsdp"));
    QFile previous(file);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("the previous version\n");
    previous.close();
    TStitch& st = *ws.Stitch;
    st.SetFileName(file);
    st.FileNameAssigned = true;
    // The chart must be changed for Save to be enabled.
    st.Change();
    QAction* save = window.command(QStringLiteral("Save"));
    ASSERT_TRUE(save->isEnabled());

    const TChildOutcome r = runInChild(
        [&] {
            save->trigger();
            // fileSaved false and Save enabled print as "0" and "1", the values checked below.
            return QStringLiteral("saved=%1 enabled=%2 ").arg(st.fileSaved()).arg(save->isEnabled())
                + installed.prompts.messages.join(QLatin1Char('|'));
        },
        1024);
    ASSERT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("saved=0 enabled=1 "))) << r.text.toStdString();
    // The message must name the file that could not be saved.
    EXPECT_TRUE(r.text.contains(file)) << r.text.toStdString();
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("the previous version\n"));
}
