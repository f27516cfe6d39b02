#include "session/PictureCommand.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "session/Workspace.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// Before the wizard: the chart may go, a picture is chosen and read, and the
// pictures folder follows it; backing out at any point changes nothing.
TEST(ConvPictureCommand, ChoosesReadsAndRemembersTheFolder)
{
    TWorkspaceFixture f;
    f.newChart();
    TStitch& st = f.st();
    st.PicturesPath = f.path(QStringLiteral("start/"));
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = f.path(QStringLiteral("photos/red.png"));
    QDir().mkpath(f.path(QStringLiteral("photos")));
    ASSERT_TRUE(red.save(picture));

    // An unsaved chart the user keeps: no dialog at all.
    st.SetFileSaved(false);
    f.prompts.answers = {TUserPrompts::mrCancel};
    f.prompts.openNames = {picture};
    EXPECT_FALSE(choosePictureToConvert(*f.ws));
    EXPECT_TRUE(f.prompts.openFolders.isEmpty());

    // The dialog cancelled: the folder stays.
    st.SetFileSaved(true);
    f.prompts.openNames = {QString()};
    EXPECT_FALSE(choosePictureToConvert(*f.ws));
    EXPECT_EQ(f.prompts.openFolders.value(0), f.path(QStringLiteral("start/")));
    EXPECT_EQ(st.PicturesPath, f.path(QStringLiteral("start/")));

    f.prompts.openNames = {picture};
    const auto chosen = choosePictureToConvert(*f.ws);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName, picture);
    EXPECT_EQ(chosen->picture.size(), QSize(30, 20));
    EXPECT_EQ(st.PicturesPath, f.path(QStringLiteral("photos/")));

    // A file that is no picture: the reader's message.
    const QString text = f.path(QStringLiteral("photos/notes.jpg"));
    {
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("shopping list");
    }
    f.prompts.openNames = {text};
    EXPECT_THROW(choosePictureToConvert(*f.ws), ETessaroError);
}
