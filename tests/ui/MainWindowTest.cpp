/*
 * Drives the main window, the new-image dialog and the template settings dialog against an
 * installed workspace that holds the shipped data. The first test sends real mouse, keyboard and
 * wheel events to the shown window and checks the chart bitmap, colour counts, zoom text, scroll
 * bars, the colour list filter and the language switch. The other two build their dialog directly,
 * read its choice(), change it and apply it through the workspace, then check the pattern and
 * stitch state. Each test makes its own TInstalledWorkspace, so they share no state.
 */
#include "core/SymbolDrawing.h"
#include "edit/ToolController.h"
#include "setup/UserInstall.h"
#include "support/TestSupport.h"
#include "view/ui/ChartView.h"
#include "app/ui/MainWindow.h"
#include "session/ui/NewImageDialog.h"
#include "session/ui/TemplateSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// The real window over a workspace with the shipped data: a pen stroke with
// the pointer, undo and redo from the menu's shortcuts, and a picture of it.
TEST(MainWindow, DrawWithThePointerUndoRedo)
{
    TInstalledWorkspace installed(/*firstRun=*/true);
    TWorkspace& ws = *installed.ws;
    InstallFont();

    TFMain window(ws);
    window.resize(1000, 700);
    window.show();
    // QTest::keyClick only reaches the window's shortcuts (undo, redo) when the window is the
    // active one.
    QApplication::setActiveWindow(&window);
    TChartView& view = window.view();
    view.setSymbolsVisible(true);
    // At zoom 16 a cell is 16 pixels, so the press at x=40 lands in column 2 (40/16 = 2.5) and the
    // release at x=120 in column 7 (120/16 = 7.5); y=40 is row 2.
    view.setZoom(16);
    ws.Stitch->SetDrawColor(ws.Pattern.arrColorSymbol[5].Color);
    const TColorKey pen = ws.Stitch->drawcolor();

    QWidget* canvas = view.viewport();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(40, 40));
    for (int x = 40; x <= 120; x += 8)
        QTest::mouseMove(canvas, QPoint(x, 40));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(120, 40));
    EXPECT_EQ(ws.Pattern.FinalBitmap.pixel(2, 2), pen);
    EXPECT_EQ(ws.Pattern.FinalBitmap.pixel(7, 2), pen);
    // Columns 2 to 7 of row 2 make the six cells counted for the pen's colour.
    EXPECT_EQ(ws.Stitch->Colors.at(pen).colorCount, 6);
    // The zoom box shows the percentage of the zoom (4 pixels a cell = 100 %).
    EXPECT_EQ(TChartView::zoomText(16), QStringLiteral("400%"));
    EXPECT_EQ(TChartView::zoomText(3), QStringLiteral("75%"));
    // From zoom 16 one zoomIn moves to 18 and one zoomOut comes back to 16.
    view.zoomIn();
    EXPECT_EQ(view.zoom(), 18);
    view.zoomOut();
    EXPECT_EQ(view.zoom(), 16);

    // Undo takes back the whole stroke as one step, so the cell returns to the empty cell of the
    // background colour.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ws.Pattern.FinalBitmap.pixel(2, 2), emptyCellOf(ws.Stitch->BackGroundColor));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ws.Pattern.FinalBitmap.pixel(2, 2), pen);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    // After another undo, Ctrl+Y must redo just as Ctrl+Shift+Z did.
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier); // redo as most Linux programs have it
    EXPECT_EQ(ws.Pattern.FinalBitmap.pixel(2, 2), pen);

    // The wheel scrolls down; with Shift it scrolls sideways.
    auto wheel = [&](Qt::KeyboardModifiers mods) {
        // A delta of -120 is one notch downward; the global position is mapped from the canvas
        // point so the event matches where the pointer is.
        QWheelEvent e(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
    };
    wheel(Qt::NoModifier);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    // A plain wheel notch must leave the horizontal bar at its start.
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    const int down = view.verticalScrollBar()->value();
    // The same downward notch with Shift moves the horizontal bar instead and leaves the vertical
    // one where the first notch put it.
    wheel(Qt::ShiftModifier);
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), down);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("BRENLOW Merivan v6 - New file")));

    // Only used colours, by usage: the pen's colour is the one row.
    window.findChild<QRadioButton*>()->parentWidget()->findChildren<QRadioButton*>().at(1)->click();
    // findChild returns the first match, so these lookups depend on the order the widgets are
    // created: the second radio button of the first group and item 3 of the first combo box.
    window.findChild<QComboBox*>()->setCurrentIndex(3);
    // After filtering, the colour list holds one entry, because only the pen's colour was drawn.
    ASSERT_EQ(ws.Pattern.arrColorSymbol.size(), 1u);
    EXPECT_EQ(ws.Pattern.arrColorSymbol[0].Color, pen);
    EXPECT_EQ(ws.Pattern.arrColorsSortMethod, smCount);

    // Switching the language translates the whole window at once.
    window.switchLanguage(QStringLiteral("Deutsch.lang"));
    // The first menu of the menu bar is the file menu, now in German.
    EXPECT_EQ(window.menuBar()->actions().at(0)->text(), QStringLiteral("Datei"));
    EXPECT_EQ(window.findChild<QComboBox*>()->itemText(3), QStringLiteral("nach Verbrauch"));
    // tessaro::tr follows the language switched on the window, so it serves other code too.
    EXPECT_EQ(tessaro::tr("Undo"), QStringLiteral("Rückgängig"));

    QApplication::processEvents(); // let the rebuilt tool bar lay itself out
    const QImage shot = window.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is written only when the variable names a file; without it the test still checks
    // that the grab is not empty.
    if (qEnvironmentVariableIsSet("TESSARO_SCREENSHOT"))
        shot.save(qEnvironmentVariable("TESSARO_SCREENSHOT"));
}

TEST(NewImageDialog, OffersTheDefaultsAndMakesAnUnsavedChart)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    TFNewImage dialog(ws);
    // With no changes, choice() holds the workspace's new-image defaults.
    TNewImageChoice c = dialog.choice();
    EXPECT_EQ(c.width, 50);
    EXPECT_EQ(c.height, 50);
    EXPECT_EQ(c.palette, QStringLiteral("Diamond-Painting EN v6.21"));
    EXPECT_EQ(c.characters, QStringLiteral("Standard Art Symbole"));
    EXPECT_EQ(c.gridTenths, 30);

    c.width = 120;
    c.height = 80;
    c.palette = QStringLiteral("Diamond-Painting Starter 96 v6.2");
    c.gridTenths = 25;
    // createNewPattern replaces the chart with one built from the changed choice.
    ws.createNewPattern(c);
    EXPECT_EQ(ws.Pattern.width(), 120);
    // The bitmap is twice the chart's height here: 80 rows give 160 pixels.
    EXPECT_EQ(ws.Pattern.QBitmap.height(), 160);
    EXPECT_EQ(ws.Stitch->colorsname(), c.palette);
    EXPECT_EQ(ws.Stitch->Colors.size(), 96u);
    // gridTenths counts tenths, so 25 becomes a design grid of 2.5.
    EXPECT_DOUBLE_EQ(ws.Stitch->designGrid, 2.5);
    // A new chart starts unsaved and without a file name.
    EXPECT_FALSE(ws.Stitch->fileSaved());
    EXPECT_FALSE(ws.Stitch->FileNameAssigned);
}

TEST(TemplateSettingsDialog, ShowsTheChartAndAppliesChanges)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    TFTemplateSettings dialog(ws);
    // fill() copies the current chart's settings into the dialog; choice() reads them back.
    dialog.fill();
    TPatternSettingsChoice c = dialog.choice();
    EXPECT_EQ(c.palette, QStringLiteral("Diamond-Painting EN v6.21"));
    EXPECT_EQ(c.width, 50);
    EXPECT_EQ(c.gridTenths, 30);
    EXPECT_TRUE(c.comment.isEmpty());
    c.title = QStringLiteral("Poppies");
    c.height = 60;
    // applyPatternSettings writes the changed title and height into the workspace, not the dialog.
    applyPatternSettings(ws, c);
    EXPECT_EQ(ws.Stitch->Title, QStringLiteral("Poppies"));
    EXPECT_EQ(ws.Pattern.height(), 60);
    // Filling again reads the applied state, so the dialog shows the new title.
    dialog.fill();
    EXPECT_EQ(dialog.choice().title, QStringLiteral("Poppies"));
}
