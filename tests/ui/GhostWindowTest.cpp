#include "extras/ui/GhostWindow.h"
#include "support/MainWindowFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

using GhostWindow = TMainWindowFixture;

// "Shadow On/Off" shows the chart's ghost picture in a window of its own, fitted;
// "1:1" and scrolling move it; the command hides it again, and closing the
// window releases the command.
TEST_F(GhostWindow, ShadowOnOffShowsTheGhostPictureByItself)
{
    EXPECT_FALSE(enabled("Shadow On/Off")) << "no ghost picture yet";
    QImage photo(1000, 400, QImage::Format_RGB32);
    photo.fill(QColor(20, 120, 40));
    photo.setPixelColor(999, 399, QColor(250, 10, 10));
    ws.Pattern.setGhostBitmap(photo);
    QApplication::processEvents();
    ASSERT_TRUE(enabled("Shadow On/Off"));

    trigger("Shadow On/Off");
    auto* ghost = window->findChild<TFGhost*>(QStringLiteral("ghost"));
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->isVisible());
    EXPECT_TRUE(command("Shadow On/Off")->isChecked());
    EXPECT_EQ(ghost->Image->picture(), photo);
    // Fitted: the whole picture in the view.
    EXPECT_LE(photo.width() * ghost->Image->zoom(), ghost->Image->width());
    EXPECT_LE(photo.height() * ghost->Image->zoom(), ghost->Image->height());
    EXPECT_FALSE(ghost->HScroll->isEnabled());
    shoot("ghost-window", ghost);

    ghost->Button1->click();
    EXPECT_DOUBLE_EQ(ghost->Image->zoom(), 1.0);
    EXPECT_TRUE(ghost->LZoom->text().startsWith(QStringLiteral("100")));
    ASSERT_TRUE(ghost->HScroll->isEnabled());
    ghost->HScroll->setValue(ghost->HScroll->maximum());
    // The picture's right edge at the view's right edge.
    EXPECT_EQ(ghost->Image->offset().x() + photo.width(), ghost->Image->width());

    trigger("Shadow On/Off");
    EXPECT_FALSE(ghost->isVisible());
    EXPECT_FALSE(command("Shadow On/Off")->isChecked());

    trigger("Shadow On/Off");
    ASSERT_TRUE(ghost->isVisible());
    ghost->close();
    EXPECT_FALSE(command("Shadow On/Off")->isChecked());

    // A chart without a ghost picture closes an open window and turns the command off.
    trigger("Shadow On/Off");
    ws.Pattern.setGhostBitmap(QImage());
    QApplication::processEvents();
    EXPECT_FALSE(ghost->isVisible());
    EXPECT_FALSE(enabled("Shadow On/Off"));
}
