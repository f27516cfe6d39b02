#include "app/ui/MainWindow.h"
#include "core/ColorMath.h"
#include "core/SymbolDrawing.h"
#include "core/ViewPanels.h"
#include "edit/Editor.h"
#include "extras/ui/RealPreviewWindow.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"
#include "view/ui/ChartRuler.h"
#include "view/ui/ChartView.h"
#include "view/ui/OverviewPanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The real window over the shipped data, shown offscreen, with the rulers
// and the overview panel.
struct ViewPanels : TMainWindowFixture {
    TColorKey a, b, band; // the colours of makeChart's parts

    TOverviewPanel& overview() { return *window->findChild<TOverviewPanel*>(); }
    QDockWidget& overviewDock() { return *window->findChild<QDockWidget*>(QStringLiteral("overview")); }
    TViewPanels stored() { return readViewPanels(*installed.store, ws.g); }
    static QRgb rgb(TColorKey c) { return Color32(c).value(); }
    QRgb background() { return ws.Stitch->BackGroundColor.value() | 0xFF000000u; }

    // A new chart: the left half one colour, the bottom-right quarter
    // another, a band of a third across rows 100 to 139, the rest empty.
    void makeChart(int width, int height)
    {
        TNewImageChoice c = ws.newImageDefaults();
        c.width = width;
        c.height = height;
        ws.Stitch->SetFileSaved(true);
        ws.createNewPattern(c);
        TEditor ed(ws);
        a = colour(2);
        b = colour(6);
        band = colour(9);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (y >= 100 && y < 140)
                    ed.updatePixel(x, y, band, false);
                else if (x < width / 2)
                    ed.updatePixel(x, y, a, false);
                else if (y >= height / 2)
                    ed.updatePixel(x, y, b, false);
            }
        ed.gridColorsRefresh();
        ws.Pattern.notifyReplaced();
        QApplication::processEvents();
    }
    // The picture's pixel over the middle of a cell.
    QRgb overviewAt(int x, int y)
    {
        const TOverviewPicture& p = overview().picture();
        return p.image().pixel(p.toPicture(QRectF(x + 0.5, y + 0.5, 0, 0)).topLeft().toPoint());
    }
    QImage freshOverview()
    {
        TOverviewPicture p;
        p.build(ws.Pattern, ws.Stitch->BackGroundColor, overview().picture().image().size());
        return p.image();
    }
};

} // namespace

// Off at first; on, every tenth column and row is numbered (from 1, as the
// status bar counts) over the middle of its cell, at any zoom and scroll
// position, in the tenth grid lines' colour.
TEST_F(ViewPanels, RulersNumberEveryTenthCellWhereTheViewShowsIt)
{
    makeChart(300, 200);
    QAction* rulers = command("Rulers");
    ASSERT_NE(rulers, nullptr);
    EXPECT_TRUE(rulers->isCheckable());
    EXPECT_FALSE(rulers->isChecked());
    EXPECT_FALSE(view().rulersVisible());
    const QPoint chartCorner = view().viewport()->mapTo(window.get(), QPoint(0, 0));

    const TColorKey tenth = makeColorKey(220, 0, 30);
    ws.Stitch->SetGrid10LineColor(tenth);
    trigger("Rulers");
    ASSERT_TRUE(rulers->isChecked());
    TChartRuler* top = view().ruler(Qt::Horizontal);
    TChartRuler* left = view().ruler(Qt::Vertical);
    ASSERT_TRUE(top && left);
    ASSERT_TRUE(top->isVisible() && left->isVisible());
    // They take room from the chart and lie along it pixel for pixel.
    QWidget* vp = view().viewport();
    const QPoint corner = vp->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(corner, chartCorner + QPoint(left->width(), top->height()));
    EXPECT_EQ(top->mapTo(window.get(), QPoint(0, top->height())), corner);
    EXPECT_EQ(left->mapTo(window.get(), QPoint(left->width(), 0)), corner);
    EXPECT_EQ(top->width(), vp->width());
    EXPECT_EQ(left->height(), vp->height());

    const struct {
        int zoom, column, row; // zoom and the first column and row in sight
    } cases[] = {{10, 0, 0}, {20, 0, 0}, {20, 3, 17}, {10, 45, 121}};
    for (const auto& c : cases) {
        view().setZoom(c.zoom);
        view().horizontalScrollBar()->setValue(c.column);
        view().verticalScrollBar()->setValue(c.row);
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.column << "," << c.row);
        for (auto [ruler, first, length] :
             {std::tuple{top, c.column, vp->width()}, std::tuple{left, c.row, vp->height()}}) {
            ASSERT_EQ(ruler->numberStep(), 10);
            std::vector<TChartRuler::TMark> expected;
            for (int n = 10; n <= 300; n += 10) {
                const int middle = (n - 1 - first) * c.zoom + c.zoom / 2;
                if (middle >= 0 && middle < length && n <= (ruler == top ? 300 : 200))
                    expected.push_back({n, middle});
            }
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(ruler->marks(), expected);
        }
        // Drawn: the tick in the tenth lines' colour, the number above it.
        const QImage shot = top->grab().toImage();
        const TChartRuler::TMark m = top->marks().front();
        EXPECT_EQ(QColor(shot.pixel(m.position, top->height() - 3)), qColorOf(tenth));
        int inked = 0;
        for (int y = 0; y < top->height() - 6; ++y)
            for (int x = std::max(0, m.position - 12); x <= m.position + 12; ++x) {
                const QColor px(shot.pixel(x, y));
                inked += px.red() - px.green() > 60;
            }
        EXPECT_GT(inked, 5);
        const QImage side = left->grab().toImage();
        const TChartRuler::TMark r = left->marks().front();
        EXPECT_EQ(QColor(side.pixel(left->width() - 3, r.position)), qColorOf(tenth));
    }

    // A new colour of the tenth lines shows at once.
    ws.Stitch->SetGrid10LineColor(makeColorKey(0, 140, 0));
    const QImage shot = top->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(top->marks().front().position, top->height() - 3)), QColor(0, 140, 0));

    // At the smallest zoom the numbers make room for each other.
    view().setZoom(2);
    QApplication::processEvents();
    EXPECT_EQ(top->numberStep(), 20);
    const std::vector<TChartRuler::TMark> marks = top->marks();
    ASSERT_GE(marks.size(), 2u);
    for (size_t i = 1; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].number - marks[i - 1].number, 20);
        EXPECT_GT(marks[i].position - marks[i - 1].position,
                  top->fontMetrics().horizontalAdvance(QString::number(marks[i].number)));
    }

    trigger("Rulers");
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(view().viewport()->mapTo(window.get(), QPoint(0, 0)), chartCorner);
}

// Both choices are kept in the settings and come back with the next window;
// the overview's own close button counts as a choice too.
TEST_F(ViewPanels, RulersAndOverviewPersist)
{
    EXPECT_EQ(stored(), TViewPanels{});
    EXPECT_FALSE(command("Overview")->isChecked());
    EXPECT_FALSE(overviewDock().isVisible());
    trigger("Rulers");
    EXPECT_EQ(stored(), (TViewPanels{true, false}));
    trigger("Overview");
    EXPECT_EQ(stored(), (TViewPanels{true, true}));
    EXPECT_TRUE(overviewDock().isVisible());

    window.reset();
    openWindow();
    EXPECT_TRUE(command("Rulers")->isChecked());
    EXPECT_TRUE(view().rulersVisible());
    EXPECT_TRUE(view().ruler(Qt::Horizontal)->isVisible());
    EXPECT_TRUE(command("Overview")->isChecked());
    EXPECT_TRUE(overviewDock().isVisible());

    overviewDock().close();
    QApplication::processEvents();
    EXPECT_FALSE(command("Overview")->isChecked());
    EXPECT_EQ(stored(), (TViewPanels{true, false}));
    // The window's own panel menu (a right click on a tool bar) as well.
    overviewDock().toggleViewAction()->trigger();
    EXPECT_TRUE(command("Overview")->isChecked());
    EXPECT_TRUE(overviewDock().isVisible());
    EXPECT_EQ(stored(), (TViewPanels{true, true}));
    overviewDock().toggleViewAction()->trigger();
    EXPECT_FALSE(command("Overview")->isChecked());
    EXPECT_EQ(stored(), (TViewPanels{true, false}));
    trigger("Rulers");
    EXPECT_EQ(stored(), TViewPanels{});
    window.reset();
    openWindow();
    EXPECT_FALSE(command("Rulers")->isChecked());
    EXPECT_FALSE(view().rulersVisible());
    EXPECT_FALSE(overviewDock().isVisible());
}

// The realistic preview opens in the look it was last left in.
TEST_F(ViewPanels, PreviewLookPersists)
{
    const auto preview = [this] { return window->findChild<TFRealPreview*>(); };
    trigger("Real preview");
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->Look->currentIndex(), int(TStitchLook::Drills));
    preview()->Look->setCurrentIndex(int(TStitchLook::Thread));
    preview()->close();
    EXPECT_EQ(readPreviewLook(*installed.store, ws.g), 1);

    window.reset();
    openWindow();
    trigger("Real preview");
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->Look->currentIndex(), int(TStitchLook::Thread));
    EXPECT_EQ(preview()->renderer().look(), TStitchLook::Thread);
    preview()->close();

    // A value no look has reads as drills.
    writePreviewLook(*installed.store, ws.g, 7);
    EXPECT_EQ(readPreviewLook(*installed.store, ws.g), 0);
}

// The whole of a large chart in the panel, its colours where its cells are; a
// click and a drag scroll the view there, and the frame follows the view.
TEST_F(ViewPanels, OverviewShowsTheChartAndMovesTheView)
{
    makeChart(1000, 625);
    trigger("Rulers");
    trigger("Overview");
    TOverviewPanel& panel = overview();
    ASSERT_TRUE(panel.isVisible());
    ASSERT_FALSE(panel.picture().isNull());
    EXPECT_EQ(panel.picture().chartSize(), QSize(1000, 625));
    const QSize size = panel.picture().image().size();
    EXPECT_TRUE(size.width() == panel.width() - 8 || size.height() == panel.height() - 8);
    EXPECT_NEAR(double(size.width()) / size.height(), 1000.0 / 625, 0.05);

    ASSERT_TRUE(a != b && b != band && a != band);
    EXPECT_EQ(overviewAt(100, 50), rgb(a));
    EXPECT_EQ(overviewAt(800, 500), rgb(b));
    EXPECT_EQ(overviewAt(800, 50), background());
    EXPECT_EQ(overviewAt(700, 120), rgb(band));

    view().setZoom(20);
    auto pointOver = [&](QPointF cell) {
        return (panel.pictureRect().topLeft() + panel.picture().toPicture(QRectF(cell, QSizeF())).topLeft()).toPoint();
    };
    auto cellUnder = [&](QPoint at) { return panel.picture().toCells(at - panel.pictureRect().topLeft()); };
    const QPoint click = pointOver({600, 400});
    QTest::mouseClick(&panel, Qt::LeftButton, {}, click);
    QApplication::processEvents();
    QRectF seen = view().visibleCells();
    EXPECT_NEAR(seen.center().x(), cellUnder(click).x(), 1.0);
    EXPECT_NEAR(seen.center().y(), cellUnder(click).y(), 1.0);
    // The frame in the panel is where the view is.
    EXPECT_NEAR(panel.visibleFrame().center().x(), click.x(), 1.5);
    EXPECT_NEAR(panel.visibleFrame().center().y(), click.y(), 1.5);

    // A drag takes the view along.
    const QPoint to = pointOver({300, 200});
    QTest::mousePress(&panel, Qt::LeftButton, {}, click);
    QTest::mouseMove(&panel, (click + to) / 2);
    QTest::mouseMove(&panel, to);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, to);
    seen = view().visibleCells();
    EXPECT_NEAR(seen.center().x(), cellUnder(to).x(), 1.0);
    EXPECT_NEAR(seen.center().y(), cellUnder(to).y(), 1.0);
    // Near the chart's corner the view stops at its first cell.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, pointOver({1, 1}));
    EXPECT_EQ(view().visibleCells().topLeft(), QPointF(0, 0));

    view().setZoom(4);
    view().centreOn({500, 300});
    shoot("rulers-and-overview");
}

// Hidden, the panel does nothing; shown, an edit redraws just its part of the
// picture, and a new chart a new picture.
TEST_F(ViewPanels, OverviewFollowsEditsOnlyWhileShown)
{
    makeChart(1000, 625);
    TOverviewPanel& panel = overview();
    TEditor ed(ws);
    TColorKey pen = colour(12);
    for (int row = 13; pen == a || pen == b || pen == band; ++row)
        pen = colour(row);
    ed.updatePixel(800, 60, pen, true);
    view().setZoom(10);
    view().centreOn({500, 300});
    QApplication::processEvents();
    EXPECT_TRUE(panel.picture().isNull());

    trigger("Overview");
    ASSERT_FALSE(panel.picture().isNull());
    EXPECT_EQ(panel.picture().image(), freshOverview()); // the edit made while hidden included

    // A stroke with the pen in the view.
    const QImage before = panel.picture().image();
    view().setZoom(20);
    view().centreOn({0, 0});
    ws.Stitch->SetDrawColor(pen);
    QWidget* canvas = view().viewport();
    QTest::mousePress(canvas, Qt::LeftButton, {}, {30, 30});
    for (int x = 30; x <= 90; x += 10)
        QTest::mouseMove(canvas, {x, 30});
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, {90, 30});
    ASSERT_EQ(ws.Pattern.FinalBitmap.pixel(4, 1), pen);
    const QImage after = panel.picture().image();
    EXPECT_EQ(after, freshOverview());
    const QRect stroke = panel.picture().toPicture(QRectF(1, 1, 4, 1)).toAlignedRect().adjusted(-1, -1, 1, 1);
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(stroke.contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
    trigger("Undo");
    EXPECT_EQ(panel.picture().image(), before);

    // Closed: no picture, whatever happens.
    trigger("Overview");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.picture().isNull());
    ed.updatePixel(10, 10, pen, true);
    ws.Pattern.notifyReplaced(); // as a turn of the whole chart tells
    view().centreOn({200, 200});
    window->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_TRUE(panel.picture().isNull());

    // A new chart replaces the picture.
    trigger("Overview");
    TNewImageChoice c = ws.newImageDefaults();
    c.width = 120;
    c.height = 80;
    ws.Stitch->SetFileSaved(true);
    ws.createNewPattern(c);
    QApplication::processEvents();
    EXPECT_EQ(panel.picture().chartSize(), QSize(120, 80));
    EXPECT_EQ(panel.picture().image(), freshOverview());
    EXPECT_EQ(overviewAt(60, 40), background());
}
