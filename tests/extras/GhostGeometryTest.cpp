#include "extras/GhostGeometry.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tessaro;

// A 1000 x 400 picture in a 753 x 544 view.
TEST(GhostGeometry, FitOneToOneAndAShrinkingView)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c()); // the label follows the user's number format
    const QSize picture(1000, 400), view(753, 544);
    const int fit = ghostFitPosition(picture, view);
    EXPECT_EQ(fit, 73);
    EXPECT_DOUBLE_EQ(ghostZoom(fit), 0.75);
    EXPECT_EQ(ghostZoomLabel(ghostZoom(fit)).toStdString(), "75.0%");
    EXPECT_FALSE(ghostScroll(picture.width(), ghostZoom(fit), view.width(), 0).enabled) << "750 fits into 753";

    const double one = ghostZoom(kGhostZoomOneToOne);
    EXPECT_DOUBLE_EQ(one, 1.0);
    EXPECT_EQ(ghostZoomLabel(one).toStdString(), "100.0%");
    const TGhostScroll h = ghostScroll(picture.width(), one, view.width(), 0);
    EXPECT_TRUE(h.enabled);
    EXPECT_EQ(h.maximum, 1000);
    EXPECT_EQ(h.page, 753);
    EXPECT_EQ(h.position, 0);
    EXPECT_FALSE(ghostScroll(picture.height(), one, view.height(), 0).enabled);

    // Scrolled to the right end, then the view grows: the picture's right edge
    // stays at the view's right edge.
    EXPECT_EQ(ghostScroll(1000, one, 753, 247).position, 247);
    EXPECT_EQ(ghostScroll(1000, one, 900, 247).position, 100);
    // A disabled bar sits at 0.
    EXPECT_EQ(ghostScroll(1000, one, 1200, 247).position, 0);
    QLocale::setDefault(before);
}

TEST(GhostGeometry, FitStaysOnTheBar)
{
    EXPECT_EQ(ghostFitPosition(QSize(100000, 100000), QSize(300, 300)), kGhostZoomMin);
    EXPECT_EQ(ghostFitPosition(QSize(2, 2), QSize(4000, 4000)), kGhostZoomMax);
    EXPECT_EQ(ghostFitPosition(QSize(), QSize(300, 300)), kGhostZoomMin);
    EXPECT_EQ(ghostFitPosition(QSize(100, 100), QSize()), kGhostZoomMin);
}
