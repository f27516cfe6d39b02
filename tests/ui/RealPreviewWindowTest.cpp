#include "edit/Editor.h"
#include "extras/ui/RealPreviewWindow.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

using RealPreviewWindow = TMainWindowFixture;

namespace {

// Lets the window draw what it was asked to.
void settle(TFRealPreview* w)
{
    for (int i = 0; i < 50 && (w->working() || w->picture().isNull()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

// "Real preview" opens the window over the chart: the whole chart as drills at
// 8 pixels a cell; a new zoom draws it again at that size, the look can be
// thread; "Save as JPEG ..." writes the picture under the chosen name with
// ".jpg", in a folder it makes.
TEST_F(RealPreviewWindow, OpensFromTheViewMenuAndSavesAJpeg)
{
    TEditor ed(ws);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ed.updatePixel(x, y, colour((x / 4 + y / 4) % 5), false);
    ws.Pattern.notifyReplaced();
    QApplication::processEvents();
    ASSERT_TRUE(command("Real preview")->isVisible());
    trigger("Real preview");
    auto* preview = window->findChild<TFRealPreview*>(QStringLiteral("realPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->isModal());
    settle(preview);
    const QSize cells(ws.Pattern.width(), ws.Pattern.height());
    ASSERT_EQ(preview->picture().size(), cells * 8);
    EXPECT_EQ(preview->Look->currentIndex(), int(TStitchLook::Drills)) << "drills by default";
    shoot("real-preview-drills", preview);

    preview->Zoom->setValue(20);
    settle(preview);
    EXPECT_EQ(preview->picture().size(), cells * 20);
    const QImage drills = preview->picture();
    preview->Look->setCurrentIndex(int(TStitchLook::Thread));
    settle(preview);
    EXPECT_EQ(preview->picture().size(), cells * 20);
    EXPECT_NE(preview->picture(), drills);
    shoot("real-preview-thread", preview);

    installed.prompts.saveNames << installed.dir.filePath(QStringLiteral("pictures/new/stitched.png"));
    preview->MenuSaveasJPEG->trigger();
    const QString jpeg = installed.dir.filePath(QStringLiteral("pictures/new/stitched.jpg"));
    ASSERT_TRUE(QFileInfo::exists(jpeg)) << installed.prompts.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(installed.dir.filePath(QStringLiteral("pictures/new/stitched.png"))));
    const QImage saved(jpeg);
    EXPECT_EQ(saved.size(), preview->picture().size());

    // The mouse wheel steps the zoom by one.
    preview->wheelZoom(-120, QPoint(10, 10));
    settle(preview);
    EXPECT_EQ(preview->zoom(), 19);
    EXPECT_EQ(preview->picture().size(), cells * 19);
    preview->close();
    EXPECT_FALSE(preview->isVisible());
}
