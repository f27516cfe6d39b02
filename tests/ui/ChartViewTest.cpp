#include "edit/ToolController.h"
#include "support/TestSupport.h"
#include "view/ui/ChartView.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct ChartViewScrolling : ::testing::Test {
    TWorkspaceFixture f;
    TToolController tools{*f.ws};
    std::unique_ptr<TChartView> view;

    void open(int width, int height, TApplicationMode mode, int zoom)
    {
        f.ws->g.appMode = mode;
        f.newChart(width, height);
        view = std::make_unique<TChartView>(*f.ws, tools);
        view->resize(415, 307); // no whole number of cells at any zoom used here
        view->show();
        QApplication::processEvents();
        view->setZoom(zoom);
    }
    // Turns the wheel over the chart `notches` times, down (or right with
    // Shift) for a positive count.
    void wheel(int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* canvas = view->viewport();
        for (int i = 0; i < std::abs(notches); ++i) {
            const QPointF at(30, 30);
            QWheelEvent e(at, canvas->mapToGlobal(at), {}, QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &e);
        }
    }
    QScrollBar& h() { return *view->horizontalScrollBar(); }
    QScrollBar& v() { return *view->verticalScrollBar(); }
    // Pixels of the view beyond the chart's right and bottom edges.
    int greyRight()
    {
        return view->viewport()->width() - (f.pattern().width() - h().value()) * view->geometry().cellWidth;
    }
    int greyBelow()
    {
        return view->viewport()->height() - (f.pattern().height() - v().value()) * view->geometry().cellHeight;
    }
};

} // namespace

// Wheel and scroll bars stop where the last column and row are in full view:
// less than one cell of grey shows beyond them, never a whole one.
TEST_F(ChartViewScrolling, WheelAndScrollBarsStopAtTheChartsEdge)
{
    const struct {
        const char* name;
        int width, height;
        TApplicationMode mode;
        int zoom;
    } cases[] = {
        {"large chart", 200, 150, amStitches, 10},
        {"knitting cells", 200, 150, amKnitting, 15}, // 15 x 10 pixels
        {"a few cells more than the view", 45, 33, amStitches, 10},
    };
    for (const auto& c : cases) {
        open(c.width, c.height, c.mode, c.zoom);
        const int cw = view->geometry().cellWidth, ch = view->geometry().cellHeight;

        wheel(1000);
        EXPECT_EQ(v().value(), v().maximum()) << c.name;
        EXPECT_GE(greyBelow(), 0) << c.name;
        EXPECT_LT(greyBelow(), ch) << c.name;
        EXPECT_EQ(h().value(), 0) << c.name;

        wheel(1000, Qt::ShiftModifier);
        EXPECT_EQ(h().value(), h().maximum()) << c.name;
        EXPECT_GE(greyRight(), 0) << c.name;
        EXPECT_LT(greyRight(), cw) << c.name;

        // The scroll bars go no further than the wheel.
        const int wheelH = h().value(), wheelV = v().value();
        h().setValue(h().maximum() + 50);
        v().setValue(v().maximum() + 50);
        EXPECT_EQ(h().value(), wheelH) << c.name;
        EXPECT_EQ(v().value(), wheelV) << c.name;
        EXPECT_EQ(view->geometry().hScroll, wheelH) << c.name;
        EXPECT_EQ(view->geometry().vScroll, wheelV) << c.name;

        wheel(-1000);
        wheel(-1000, Qt::ShiftModifier);
        EXPECT_EQ(h().value(), 0) << c.name;
        EXPECT_EQ(v().value(), 0) << c.name;
    }
}

TEST_F(ChartViewScrolling, ChartSmallerThanTheViewDoesNotScroll)
{
    open(20, 12, amStitches, 10);
    wheel(5);
    wheel(5, Qt::ShiftModifier);
    EXPECT_EQ(v().value(), 0);
    EXPECT_EQ(h().value(), 0);
    EXPECT_EQ(v().maximum(), 0);
    EXPECT_EQ(h().maximum(), 0);
}

// Ctrl with the wheel zooms; the scroll position then stays within the new
// zoom's limits.
TEST_F(ChartViewScrolling, CtrlWheelZoomsAndKeepsTheEdge)
{
    open(200, 150, amStitches, 10);
    wheel(1000);
    wheel(1000, Qt::ShiftModifier);
    wheel(-1, Qt::ControlModifier); // a forward turn zooms in
    EXPECT_EQ(view->zoom(), 12);
    wheel(3, Qt::ControlModifier);
    EXPECT_EQ(view->zoom(), 7);
    EXPECT_EQ(v().value(), v().maximum());
    EXPECT_GE(greyBelow(), 0);
    EXPECT_LT(greyBelow(), view->geometry().cellHeight);
    EXPECT_GE(greyRight(), 0);
    EXPECT_LT(greyRight(), view->geometry().cellWidth);
}
