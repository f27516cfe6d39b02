/*
 * Drives the real main window with seeded random mouse, wheel, key, mode, command and colour list
 * events, three seeds of 3000 events each. After every hundredth event the usage figures are
 * checked against a recount, and the run stops at the first failure. A timer closes any modal
 * dialog the events open, so no run waits for input. At the end the floating selection is dropped,
 * everything is undone, and the chart must match the snapshot taken before the first event.
 */
#include "core/SymbolDrawing.h"
#include "edit/Actions.h"
#include "support/TestSupport.h"
#include "view/ui/ChartView.h"
#include "app/ui/ColourPanel.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Commands a user reaches on the window without a dialog.
const char* const kCommands[] = {"Undo",
                                 "Redo",
                                 "Cut",
                                 "Copy",
                                 "Paste",
                                 "Merge",
                                 "Rotate left",
                                 "Rotate right",
                                 "Mirror horizontal",
                                 "Mirror vertical",
                                 "Zoom in",
                                 "Zoom out",
                                 "Show backstitches",
                                 "Highlight specific color",
                                 "Rectangle",
                                 "Filled rectangle",
                                 "Circle",
                                 "Filled circle",
                                 "Corner round",
                                 "Corner sharp"};
// A mode is triggered only when its button is visible and enabled.
const TMode kModes[] = {modSelection,     modCursor,       modDraw,    modQDraw,      modErase,  modPipette,
                        modFill,          modReplaceColor, modLine,    modRectangle,  modCircle, modInlineBorder,
                        modOutlineBorder, modBackStitch,   modOutline, modFrenchKnot, modRhode};

struct SoakCase {
    unsigned seed;
    int events;
};

struct Soak : ::testing::TestWithParam<SoakCase> { };

} // namespace

// Thousands of random pointer, wheel, key and command events on the real
// window: the usage figures always equal a recount, and undoing everything
// gives back the chart the window started with.
TEST_P(Soak, RandomEventsKeepUsageExactAndUndoRestoresTheStart)
{
    const SoakCase c = GetParam();
    TInstalledWorkspace installed{/*firstRun=*/true};
    TWorkspace& ws = *installed.ws;
    InstallFont();
    TFMain window(ws);
    window.resize(1100, 760);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    // Zoom 12 gives cells big enough for strokes to land on them.
    window.view().setZoom(12);
    const TChartSnapshot start = chartSnapshot(ws);

    // A dialog or message the events may open is closed again, so that the
    // run never waits for a person.
    int closedDialogs = 0;
    // Every 50 ms the timer closes a modal widget; it also fires inside a dialog's own event loop,
    // which is what lets a blocking dialog end.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            ++closedDialogs;
        }
    });
    closer.start(50);

    // The same seed gives the same event sequence with the same standard library, so a failure
    // message with its seed can be replayed.
    std::mt19937 rng(c.seed);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QWidget* canvas = window.view().viewport();
    // Points may fall up to 20 pixels outside the canvas, to test strokes that start or end off
    // it.
    auto anywhere = [&] { return QPoint(rnd(-20, canvas->width() + 20), rnd(-20, canvas->height() + 20)); };
    auto near = [&](QPoint p) { return p + QPoint(rnd(-40, 40), rnd(-40, 40)); };
    QTreeView* colours = window.colourPanel().findChild<QTreeView*>();

    QElapsedTimer clock;
    clock.start();
    int done = 0;
    // The run stops after its events or after 120000 ms, whichever comes first.
    for (; done < c.events && clock.elapsed() < 120000; ++done) {
        // Buckets of 0 to 99: 40 strokes, 10 clicks, 12 modes, 12 commands, 12 keys, 7 wheel steps
        // and 7 colour clicks.
        const int what = rnd(0, 99);
        if (what < 40) { // a stroke or drag, mostly with the left button
            // rnd(0, 9) is nonzero nine times in ten, so one drag in ten uses the right button.
            const Qt::MouseButton button = rnd(0, 9) ? Qt::LeftButton : Qt::RightButton;
            QPoint at = anywhere();
            QTest::mousePress(canvas, button, {}, at);
            for (int i = rnd(0, 8); i > 0; --i) {
                at = near(at);
                // A move carries no button of its own, only the held one in its buttons.
                QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, button, {});
                QApplication::sendEvent(canvas, &move);
            }
            QTest::mouseRelease(canvas, button, {}, at);
        } else if (what < 50) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, anywhere());
        } else if (what < 62) {
            if (QAction* a = window.modeButton(kModes[rnd(0, std::size(kModes) - 1)]);
                a && a->isVisible() && a->isEnabled())
                a->trigger();
        } else if (what < 74) {
            if (QAction* a = window.command(QString::fromUtf8(kCommands[rnd(0, std::size(kCommands) - 1)]));
                a && a->isEnabled())
                a->trigger();
        } else if (what < 86) {
            static const std::pair<int, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_Escape, {}},
                {Qt::Key_Return, {}},
                {Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_C, Qt::ControlModifier},
                {Qt::Key_X, Qt::ControlModifier},
                {Qt::Key_V, Qt::ControlModifier},
                {Qt::Key_Delete, {}},
                {Qt::Key_Left, {}},
                {Qt::Key_Down, {}},
            };
            const auto& [key, mods] = keys[rnd(0, std::size(keys) - 1)];
            QTest::keyClick(&window, Qt::Key(key), mods);
        } else if (what < 93) {
            const QPoint at = anywhere();
            // Each step is one notch of 120 up or down, with Control held one time in three.
            QWheelEvent wheel(at, canvas->mapToGlobal(at), {}, QPoint(0, rnd(0, 1) ? 120 : -120), Qt::NoButton,
                              rnd(0, 2) ? Qt::NoModifier : Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
        } else if (colours && colours->model() && colours->model()->rowCount() > 0) {
            const QModelIndex row = colours->model()->index(rnd(0, colours->model()->rowCount() - 1), 1);
            colours->scrollTo(row);
            QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(row).center());
        }

        // At done 99, 199 and so on, pending events are handled first so the recount sees the
        // finished state.
        if (done % 100 == 99) {
            QApplication::processEvents();
            std::ostringstream where;
            where << "seed " << c.seed << " after event " << done;
            expectUsageMatchesRecount(ws, where.str());
            if (HasFailure())
                return;
        }
    }
    // At least a quarter of the events, 750 of 3000, must fit in the time limit.
    EXPECT_GE(done, c.events / 4) << "too few events in the time allowed";

    // Drop a floating picture, then take back everything.
    QTest::keyClick(&window, Qt::Key_Escape);
    window.modeButton(modDraw)->trigger();
    QApplication::processEvents();
    expectUsageMatchesRecount(ws, "at the end");
    // Undo runs until nothing is left, so every change made by the events is taken back.
    while (ws.Actions->canUndo())
        ws.Actions->Undo();
    QApplication::processEvents();
    EXPECT_EQ(chartSnapshot(ws), start) << "seed " << c.seed << ", " << done << " events, " << closedDialogs
                                        << " dialogs closed";
}

// Test names become seed11, seed12 and seed13, so a failure shows its seed.
INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(SoakCase{11, 3000}, SoakCase{12, 3000}, SoakCase{13, 3000}),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });
