#include "app/ui/MainWindow.h"
#include "app/ui/StatusPanels.h"
#include "convert/Conversion.h"
#include "convert/ConversionSettings.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "edit/PatternSettings.h"
#include "edit/ToolController.h"
#include "session/CreatePattern.h"
#include "session/FileCommands.h"
#include "session/Workspace.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"
#include "view/RhodesIcon.h"
#include "view/ui/ChartView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The real window over the shipped data, shown offscreen.
struct MainWindowPanels : TMainWindowFixture {
    MainWindowPanels()
        : TMainWindowFixture(QSize(1300, 760))
    {
    }
    QString panel(int i) { return window->statusPanels().panel(i)->text(); }
    // Panels 1 to 5, as one line to compare.
    std::string names()
    {
        QApplication::processEvents(); // the colour panel folds its refreshes
        return line({panel(1), panel(2), panel(3), panel(4), panel(5)});
    }
    static std::string line(const QStringList& texts) { return texts.join(QLatin1String(" | ")).toStdString(); }
};

} // namespace

// Seven panels: position, symbol set, palette, used colours, the palette's
// colours, the number of symbols and one free; their texts follow the chart
// through drawing, pattern settings, a new chart, opening and a conversion.
TEST_F(MainWindowPanels, StatusBarFollowsTheChart)
{
    TStatusPanels& status = window->statusPanels();
    // The panels' widths; a longer text widens its panel rather than being cut.
    auto checkWidths = [&] {
        QApplication::processEvents();
        const int widths[] = {100, 260, 200, 190, 230, 70, 200};
        for (int i = 0; i < TStatusPanels::kCount; ++i) {
            QLabel* p = status.panel(i);
            EXPECT_TRUE(p->isVisible()) << i;
            EXPECT_EQ(p->width(), std::max(widths[i], p->sizeHint().width())) << i;
            EXPECT_GE(p->contentsRect().width(), p->fontMetrics().horizontalAdvance(p->text())) << i;
        }
        EXPECT_EQ(status.panel(0)->width(), 100);
        EXPECT_EQ(status.panel(5)->width(), 70);
    };
    checkWidths();
    EXPECT_EQ(names(),
              line({"Symbols: Standard Art Symbole", "Palette: Diamond-Painting EN v6.21", "Used Colors: 0",
                    "Available Colors (Symbols): 505", "(577)"}));
    EXPECT_EQ(panel(6), QString());

    // The pointer's cell, 1-based; nothing beyond the chart's edge.
    window->view().setZoom(10);
    QTest::mouseMove(canvas(), QPoint(25, 45));
    EXPECT_EQ(panel(0), QStringLiteral("X: 3  Y: 5"));
    QTest::mouseMove(canvas(), QPoint(505, 45)); // column 50 of a 50-column chart
    EXPECT_EQ(panel(0), QString());

    // Two colours drawn.
    ws.Stitch->SetDrawColor(ws.Pattern.arrColorSymbol[1].Color);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(15, 15));
    ws.Stitch->SetDrawColor(ws.Pattern.arrColorSymbol[2].Color);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(35, 15));
    QApplication::processEvents();
    EXPECT_EQ(panel(3), QStringLiteral("Used Colors: 2"));

    // Pattern settings: another symbol set and palette.
    TPatternSettingsChoice settings = patternSettings(ws);
    settings.symbolSet = QStringLiteral("Standard Art Symbole Bold");
    settings.palette = QStringLiteral("Diamond-Painting Starter 96 v6.2");
    applyPatternSettings(ws, settings);
    EXPECT_EQ(names(),
              line({"Symbols: Standard Art Symbole Bold", "Palette: Diamond-Painting Starter 96 v6.2", "Used Colors: 2",
                    "Available Colors (Symbols): 96", "(577)"}));
    // A palette name that matches no loaded palette leaves its panels alone.
    ws.Stitch->setColorsName(QStringLiteral("Nowhere v1"));
    EXPECT_EQ(panel(2), QStringLiteral("Palette: Diamond-Painting Starter 96 v6.2"));
    ws.Stitch->setColorsName(QStringLiteral("Diamond-Painting Starter 96 v6.2"));

    // Saved, then a new chart of other data, then the saved one opened again.
    const QString file = QDir(installed.dir.path()).filePath(QStringLiteral("starter.tsdp"));
    ws.Stitch->SetFileName(file);
    ws.Stitch->FileNameAssigned = true;
    ASSERT_TRUE(MenuSaveClick(ws));
    TNewImageChoice fresh = ws.newImageDefaults();
    fresh.palette = QStringLiteral("DMC Mouliné Stranded Cotton v6.2");
    fresh.characters = QStringLiteral("Standard Symbole");
    ws.createNewPattern(fresh);
    QApplication::processEvents();
    EXPECT_EQ(names(),
              line({"Symbols: Standard Symbole", "Palette: DMC Mouliné Stranded Cotton v6.2", "Used Colors: 0",
                    "Available Colors (Symbols): 505", "(97)"}));
    ws.Stitch->SetFileSaved(true);
    ASSERT_TRUE(MenuMRUClick(ws, file));
    EXPECT_EQ(names(),
              line({"Symbols: Standard Art Symbole Bold", "Palette: Diamond-Painting Starter 96 v6.2", "Used Colors: 2",
                    "Available Colors (Symbols): 96", "(577)"}));

    // A converted picture: the wizard's palette and symbol set.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    TConversionSettings conv = conversionDefaults(*ws.Stitch);
    conv.palette = QStringLiteral("Diamond-Painting EN v6.21");
    conv.symbols = QStringLiteral("Standard Art Symbole");
    conv.fixedFormat = false;
    conv.cells = 6;
    ws.Stitch->SetFileSaved(true);
    createPatternFromConversion(ws, runConversion(picture, conv, *ws.Stitch), conv.gridTenths, conv.symbols, QString());
    EXPECT_EQ(names(),
              line({"Symbols: Standard Art Symbole", "Palette: Diamond-Painting EN v6.21", "Used Colors: 1",
                    "Available Colors (Symbols): 505", "(577)"}));

    checkWidths();

    // Another language translates the captions.
    window->switchLanguage(QStringLiteral("Deutsch.lang"));
    EXPECT_EQ(names(),
              line({tessaro::tr("Symbols") + ": Standard Art Symbole",
                    tessaro::tr("Palette") + ": Diamond-Painting EN v6.21", tessaro::tr("Used Colors") + ": 1",
                    tessaro::tr("Available Colors (Symbols)") + ": 505", "(577)"}));
    EXPECT_NE(tessaro::tr("Available Colors (Symbols)"), QStringLiteral("Available Colors (Symbols)"));
    QTest::mouseMove(canvas(), QPoint(20, 20));
    shoot("status-bar-german", window->statusBar());
    window->switchLanguage(QStringLiteral("english.lang"));
    QTest::mouseMove(canvas(), QPoint(20, 20));
    EXPECT_EQ(panel(0), QStringLiteral("X: 3  Y: 3"));
    checkWidths();
    shoot("status-bar", window->statusBar());
}

// The panels together are wider than the window may be made: they are cut
// off at its edge instead of holding it wide.
TEST_F(MainWindowPanels, StatusBarDoesNotWidenTheWindow)
{
    window->resize(1000, 550);
    QApplication::processEvents();
    EXPECT_EQ(window->width(), 1000);
    EXPECT_LE(window->minimumSizeHint().width(), 1000);
    EXPECT_EQ(window->statusPanels().panel(0)->width(), 100);
    shoot("window-narrow", window.get());
}

// The Rhodes button's list holds every shape of the library with its
// picture; choosing shape k makes the tool place shape k, and the button
// shows its picture.
TEST_F(MainWindowPanels, RhodesListPlacesTheChosenShape)
{
    QAction* button = window->modeButton(modRhode);
    QMenu* list = button->menu();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(ws.RhodesList.size(), 2u);
    ASSERT_EQ(list->actions().size(), int(ws.RhodesList.size()));
    auto pixels
        = [](const QIcon& icon) { return icon.pixmap(36, 36).toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage toolPicture = pixels(button->icon());
    window->view().setZoom(20);
    const TPoint node{10, 10}; // a press at (100, 100) with cells of 20 pixels
    for (size_t k = 0; k < ws.RhodesList.size(); ++k) {
        const TRhode& shape = ws.RhodesList[k];
        SCOPED_TRACE(shape.name.toStdString());
        QAction* item = list->actions().at(int(k));
        EXPECT_EQ(item->text(), shape.name);
        EXPECT_EQ(pixels(item->icon()), rhodesIcon(shape));
        item->trigger();
        EXPECT_EQ(window->tools().mode(), modRhode);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(pixels(button->icon()), rhodesIcon(shape));

        QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 100));
        ASSERT_EQ(ws.Pattern.Rhodes.size(), k + 1);
        const TRhode& placed = ws.Pattern.Rhodes.back();
        ASSERT_EQ(placed.stitches.size(), shape.stitches.size());
        for (size_t j = 0; j < shape.stitches.size(); ++j) {
            const TBackStitch& s = shape.stitches[j];
            const int dx = node.x - shape.width, dy = node.y - shape.height;
            EXPECT_EQ(placed.stitches[j].FromPoint, (TPoint{s.FromPoint.x + dx, s.FromPoint.y + dy})) << j;
            EXPECT_EQ(placed.stitches[j].ToPoint, (TPoint{s.ToPoint.x + dx, s.ToPoint.y + dy})) << j;
        }
    }
    shoot("rhodes-shapes", list);

    // A new chart starts the program afresh: the library is read again, its
    // first shape selected, and the button shows the tool's own picture.
    ws.Stitch->SetFileSaved(true);
    ws.createNewPattern(ws.newImageDefaults());
    QApplication::processEvents();
    ASSERT_TRUE(ws.selectedRhode.has_value());
    EXPECT_EQ(ws.selectedRhode->name, ws.RhodesList.front().name);
    EXPECT_EQ(list->actions().size(), int(ws.RhodesList.size()));
    EXPECT_EQ(pixels(button->icon()), toolPicture);
}
