#pragma once

#include "TestSupport.h"
#include "WindowChecks.h"

#include "app/ui/MainWindow.h"
#include "core/SymbolDrawing.h"
#include "session/Workspace.h"
#include "view/ui/ChartView.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tessaro::test {

// The real main window over the shipped data, shown offscreen, with what the
// window tests do to it: commands by their English caption, clicks and drags on
// the chart, screenshots into TESSARO_SCREENSHOT_DIR when it is set.
struct TMainWindowFixture : ::testing::Test {
    TInstalledWorkspace installed{/*firstRun=*/true};
    TWorkspace& ws = *installed.ws;
    std::unique_ptr<TFMain> window;

    explicit TMainWindowFixture(QSize size = QSize(1100, 760))
    {
        InstallFont();
        openWindow(size);
    }
    // A new window on the same workspace (the old one closes).
    void openWindow(QSize size = QSize(1100, 760))
    {
        window = std::make_unique<TFMain>(ws);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    TChartView& view() { return window->view(); }
    QWidget* canvas() { return view().viewport(); }
    QAction* command(const char* english) { return window->command(QString::fromUtf8(english)); }
    bool enabled(const char* english) { return command(english)->isEnabled(); }
    void trigger(const char* english)
    {
        QAction* a = command(english);
        ASSERT_NE(a, nullptr) << english;
        ASSERT_TRUE(a->isEnabled()) << english;
        a->trigger();
        QApplication::processEvents();
    }
    TColorKey colour(int row) { return ws.Pattern.arrColorSymbol[size_t(row)].Color; }
    TCellValue cell(int x, int y) { return ws.Pattern.FinalBitmap.pixel(x, y); }
    void click(QPoint at)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(canvas(), from + (to - from) * i / steps);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    // The widget (default: the window) as NAME.png in TESSARO_SCREENSHOT_DIR.
    void shoot(const char* name, QWidget* widget = nullptr)
    {
        QApplication::processEvents();
        saveScreenshot(widget ? *widget : *window, QString::fromLatin1(name));
    }
};

} // namespace tessaro::test
