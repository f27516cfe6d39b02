#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "session/Workspace.h"
#include "edit/Actions.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "edit/Editor.h"
#include "edit/ui/ConfettiDialog.h"
#include "edit/ui/InsertDialog.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"
#include "app/ui/AboutBox.h"
#include "session/ui/NewImageDialog.h"
#include "session/ui/TemplateSettingsDialog.h"
#include <QAbstractButton>
#include <QRadioButton>
#include "view/ui/ChartView.h"
#include "app/ui/ColourPanel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MiddleClickPaste.h"
#include "colours/ui/CMYKDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QToolButton>
#include <QFile>
#include "session/FileCommands.h"
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

using MainWindowCommands = TMainWindowFixture;

// Select with the frame, copy, paste, move the floating picture with the
// pointer, merge with Enter, turn it, merge again, undo both.
TEST_F(MainWindowCommands, SelectCopyPasteMoveMergeTransformUndo)
{
    view().setZoom(20); // 20 pixels a cell
    ws.Stitch->SetDrawColor(colour(3));
    const TColorKey red = ws.Stitch->drawcolor();
    drag({30, 30}, {90, 30}); // cells (1..4, 1)
    ASSERT_EQ(cell(4, 1), red);
    EXPECT_FALSE(enabled("Paste"));
    EXPECT_FALSE(enabled("Copy"));

    window->modeButton(modSelection)->trigger();
    EXPECT_TRUE(ws.Selection.hasFrame());
    EXPECT_EQ(ws.Selection.SelectionRect(), (TCellRect{0, 0, 10, 10}));
    EXPECT_TRUE(enabled("Copy"));
    EXPECT_FALSE(enabled("Merge"));
    // Shrink the frame by its bottom-right handle to cells (0..4, 0..1).
    drag({200, 200}, {100, 40});
    EXPECT_EQ(ws.Selection.SelectionRect(), (TCellRect{0, 0, 5, 2}));
    trigger("Copy");
    EXPECT_TRUE(enabled("Paste"));
    trigger("Paste");
    ASSERT_TRUE(ws.Selection.isFloating());
    EXPECT_TRUE(enabled("Merge"));
    EXPECT_TRUE(enabled("Rotate left"));
    // Drag the floating picture 6 cells right and 4 down by its inside.
    drag({50, 20}, {170, 100});
    EXPECT_EQ(ws.Selection.SelectionRect(), (TCellRect{6, 4, 11, 6}));
    // A resize of a floating picture is refused.
    drag({220, 120}, {300, 200});
    EXPECT_EQ(ws.Selection.SelectionRect(), (TCellRect{6, 4, 11, 6}));
    shoot("floating-picture");

    // Enter merges, also with the focus in the colour list.
    window->colourPanel().GridColors->setFocus();
    QTest::keyClick(window->colourPanel().GridColors, Qt::Key_Return);
    EXPECT_EQ(cell(7, 5), red);
    EXPECT_EQ(cell(10, 5), red);
    trigger("Rotate right");
    EXPECT_EQ(ws.Selection.SelectionRect().width(), 2);
    trigger("Merge");
    EXPECT_EQ(cell(6, 8), red); // the stroke turned into the frame's first column
    EXPECT_EQ(ws.Stitch->Colors.at(red).colorCount, 4 + 4 + 4);

    trigger("Undo");
    trigger("Undo");
    EXPECT_EQ(cell(7, 5), emptyCellOf(ws.Stitch->BackGroundColor));
    EXPECT_EQ(ws.Stitch->Colors.at(red).colorCount, 4);
    // Esc drops the floating picture and goes back to drawing.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->tools().mode(), modDraw);
    EXPECT_FALSE(ws.Selection.hasFrame());
    EXPECT_TRUE(enabled("Paste")); // the clipboard stays
}

// The marching outline advances every 20 ms while the frame is shown.
TEST_F(MainWindowCommands, SelectionOutlineMarches)
{
    window->modeButton(modSelection)->trigger();
    const int phase = view().outlinePhase();
    QTest::qWait(70);
    EXPECT_NE(view().outlinePhase(), phase);
    const QImage shot = view().viewport()->grab().toImage();
    // The frame's corner handle is red.
    const qreal dpr = shot.devicePixelRatio(); // also on a high-DPI screen
    EXPECT_EQ(QColor(shot.pixel(int(view().geometry().cellWidth * 10 * dpr),
                                int(view().geometry().cellHeight * 10 * dpr))),
              QColor(0xFF, 0, 0));
}

TEST_F(MainWindowCommands, InsertDialogThenClickInsertsColumns)
{
    view().setZoom(10);
    ws.Stitch->SetDrawColor(colour(1));
    click({55, 15}); // cell (5, 1)
    ASSERT_EQ(cell(5, 1), ws.Stitch->drawcolor());
    // Answer the dialog when it shows: two columns.
    QTimer::singleShot(0, [this] {
        auto* dialog = window->findChild<TFInsert*>();
        ASSERT_NE(dialog, nullptr);
        dialog->setChoice(itColumn, 2);
        dialog->accept();
    });
    trigger("Insert row/column");
    EXPECT_EQ(window->tools().mode(), modInsert);
    // Cells of 40 pixels: the chart is wider than the view, which scrolls
    // until its last column is in full view.
    view().setZoom(40);
    const int columns = canvas()->width() / 40;
    ASSERT_LT(columns, 50);
    EXPECT_EQ(view().horizontalScrollBar()->maximum(), 50 - columns);
    click({125, 15}); // before column 3
    EXPECT_EQ(ws.Pattern.width(), 52);
    EXPECT_EQ(cell(7, 1), ws.Stitch->drawcolor());
    EXPECT_EQ(window->tools().mode(), modDraw); // back to the tool it interrupted
    EXPECT_EQ(view().horizontalScrollBar()->maximum(), 52 - columns);
}

// A new chart resets the window: nothing to paste, sorted by palette, drawing.
TEST_F(MainWindowCommands, NewChartResetsTheWindow)
{
    window->modeButton(modSelection)->trigger();
    trigger("Copy");
    ASSERT_TRUE(enabled("Paste"));
    ws.Stitch->SetFileSaved(true);
    view().setZoom(16);
    TNewImageChoice c = ws.newImageDefaults();
    c.width = 30;
    c.height = 20;
    ws.createNewPattern(c);
    QApplication::processEvents();
    EXPECT_FALSE(enabled("Paste"));
    EXPECT_EQ(window->tools().mode(), modDraw);
    EXPECT_TRUE(window->modeButton(modDraw)->isChecked());
    EXPECT_FALSE(window->modeButton(modSelection)->isChecked());
    EXPECT_TRUE(enabled("Save as ..."));
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_EQ(view().zoom(), 8); // 200 %, as at start

    // Quarter stitches need the stitches application mode.
    ws.g.appMode = amKnitting;
    window->UpdateGUI();
    EXPECT_FALSE(window->modeButton(modQDraw)->isEnabled());
    EXPECT_TRUE(window->modeButton(modFill)->isEnabled());
    ws.g.appMode = amStitches;

    // A command whose work is not built yet stays off through every reset;
    // "Real preview" has its window and is on with the chart, tool-bar button too.
    window->UpdateGUI();
    EXPECT_FALSE(enabled("Wizzard ..."));
    EXPECT_TRUE(enabled("Check for updates ..."));
    EXPECT_TRUE(enabled("Real preview"));
    int buttons = 0;
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        if (b->defaultAction() == window->command(QStringLiteral("Real preview"))) {
            EXPECT_TRUE(b->isEnabled());
            EXPECT_TRUE(b->isVisible());
            ++buttons;
        }
    }
    EXPECT_EQ(buttons, 1);
}

// The cross-stitch commands stay hidden, also after a change of language,
// and the drawing button's hint is translated. "Real preview" shows: it draws
// the chart as the finished drill picture.
TEST_F(MainWindowCommands, ProductProfileSurvivesALanguageChange)
{
    auto hidden = [this] {
        for (TMode m : {modQDraw, modBackStitch, modOutline, modFrenchKnot, modRhode})
            if (window->modeButton(m)->isVisible())
                return false;
        return window->command(QStringLiteral("Real preview"))->isVisible()
            && !window->command(QStringLiteral("Rhodes editor ..."))->isVisible();
    };
    EXPECT_TRUE(hidden());
    EXPECT_EQ(window->modeButton(modDraw)->toolTip(), QStringLiteral("Draw Pixel"));
    window->switchLanguage(QStringLiteral("Deutsch.lang"));
    EXPECT_TRUE(hidden());
    EXPECT_EQ(window->modeButton(modDraw)->toolTip(), tessaro::tr("Draw Pixel"));
    EXPECT_NE(window->modeButton(modDraw)->toolTip(), QStringLiteral("Draw Pixel"));
    EXPECT_EQ(window->menuBar()->actions().at(0)->text(), QStringLiteral("Datei"));
    // The longer German captions of the colour panel are shown in full.
    QApplication::processEvents();
    TColourPanel& panel = window->colourPanel();
    for (QRadioButton* b : {panel.RAllColors, panel.RUsedColors})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
}

TEST_F(MainWindowCommands, ColourPanelShowsTheDrawColour)
{
    TColourPanel& panel = window->colourPanel();
    // A colour whose number and name differ shows both; equal ones one line.
    for (const TColorSymbols& row : ws.Pattern.arrColorSymbol) {
        const TColorInfo& info = ws.Stitch->Colors.at(row.Color);
        ws.Stitch->SetDrawColor(row.Color);
        QApplication::processEvents();
        EXPECT_EQ(panel.CurrentPxIdLabel->text(), info.colorID);
        EXPECT_EQ(panel.CurrentPxLabel->text(), QString(QChar(row.Symbol))); // the list's symbol
        EXPECT_EQ(panel.CurrentPxNameLabel->isVisibleTo(&panel), info.colorID != info.colorName);
        if (info.colorID != info.colorName)
            break;
    }
    // Pressing a row makes its colour the draw colour.
    const QRect row2 = panel.GridColors->visualRect(panel.GridColors->model()->index(2, 1));
    QTest::mouseClick(panel.GridColors->viewport(), Qt::LeftButton, {}, row2.center());
    EXPECT_EQ(ws.Stitch->drawcolor(), colour(2));

    // Dragging the splitter keeps the panel between 151 and 299 pixels.
    auto* splitter = window->findChild<QSplitter*>();
    QWidget* handle = splitter->handle(1);
    auto dragHandle = [&](int dx) {
        const QPoint c = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, c);
        QTest::mouseMove(handle, c + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, c + QPoint(dx, 0));
    };
    dragHandle(-200);
    EXPECT_EQ(splitter->sizes().at(0), 151);
    dragHandle(400);
    EXPECT_EQ(splitter->sizes().at(0), 299);
}

TEST_F(MainWindowCommands, InfoDialogShowsTheVersion)
{
    EXPECT_EQ(TAboutBox::versionText(QStringLiteral("0.1.0")), QStringLiteral("v0.1.0"));
    EXPECT_EQ(TAboutBox::versionText(QString()), QStringLiteral("Version n.a."));
}

// Pictures of the window to look at: zoom 100 % and 500 %, grid and symbols,
// a selection and a highlight.
TEST_F(MainWindowCommands, RendersTheChartAtTwoZooms)
{
    for (int i = 0; i < 12; ++i) {
        ws.Stitch->SetDrawColor(colour(i));
        window->tools().SetMode(modDraw);
        ws.Stitch->SetPenSize(3);
        drag({20 + 30 * i, 30 + 10 * i}, {200 + 25 * i, 200 - 8 * i});
    }
    window->command(QStringLiteral("Grid and symbols"))->trigger();
    view().setZoom(2);
    EXPECT_FALSE(window->command(QStringLiteral("Zoom out"))->isEnabled()); // the smallest step
    EXPECT_TRUE(window->command(QStringLiteral("Zoom in"))->isEnabled());
    view().setZoom(4);
    shoot("zoom-100");
    view().setZoom(20);
    window->modeButton(modSelection)->trigger();
    shoot("zoom-500-selection");
    ws.Stitch->SetDrawColor(colour(4));
    window->command(QStringLiteral("Highlight specific color"))->trigger();
    EXPECT_TRUE(view().renderer().state().highlight);
    shoot("zoom-500-highlight");
    window->command(QStringLiteral("Highlight specific color"))->trigger();
    EXPECT_FALSE(view().renderer().state().highlight);
    EXPECT_EQ(window->tools().mode(), modSelection);
}

// A chart saved with a ghost picture brings it back when opened: written
// beside the file, shown behind the chart, the shadow button on.
TEST_F(MainWindowCommands, GhostPictureTravelsWithTheChart)
{
    QImage ghost(40, 30, QImage::Format_ARGB32);
    ghost.fill(QColor(200, 30, 30));
    ws.Pattern.setGhostBitmap(ghost);
    EXPECT_TRUE(view().showGhostLayer());
    const QString file = QDir(installed.dir.path()).filePath(QStringLiteral("poppy.tsdp"));
    ws.Stitch->SetFileName(file);
    ws.Stitch->FileNameAssigned = true;
    ws.Stitch->SetFileSaved(false);
    trigger("Save");
    ASSERT_TRUE(QFile::exists(QDir(installed.dir.path()).filePath(QStringLiteral("poppy.png"))));

    ws.Stitch->SetFileSaved(true);
    TNewImageChoice c = ws.newImageDefaults();
    ws.createNewPattern(c); // a new chart has no ghost
    EXPECT_TRUE(ws.Pattern.GhostBitmap().isNull());
    EXPECT_FALSE(view().showGhostLayer());

    ws.Stitch->SetFileSaved(true);
    ASSERT_TRUE(MenuMRUClick(ws, file));
    QApplication::processEvents();
    EXPECT_EQ(ws.Pattern.GhostBitmap().size(), QSize(40, 30));
    EXPECT_TRUE(view().showGhostLayer());
    // The view blends it in: a white cell turns reddish.
    const QImage shot = view().viewport()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QColor px = shot.pixelColor(int((view().geometry().cellWidth / 2 + 1) * dpr),
                                      int((view().geometry().cellHeight / 2 + 1) * dpr));
    EXPECT_GT(px.red(), px.green() + 20);
}

// Every dialog of the window lays out its captions in full, in English and
// in German (longer words); pictures of them to look at.
TEST_F(MainWindowCommands, DialogsShowTheirCaptionsInFull)
{
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        window->switchLanguage(QString::fromLatin1(language));
        std::vector<std::pair<QString, QDialog*>> dialogs{{QStringLiteral("new-image"),
                                                           new TFNewImage(ws, window.get())},
                                                          {QStringLiteral("pattern-settings"),
                                                           new TFTemplateSettings(ws, window.get())},
                                                          {QStringLiteral("insert"), new TFInsert(window.get())},
                                                          {QStringLiteral("cmyk"), new TFCMYK(ws, window.get())},
                                                          {QStringLiteral("confetti"), new TFConfetti(ws, window.get())},
                                                          {QStringLiteral("about"), new TAboutBox(ws, window.get())}};
        for (auto& [name, dialog] : dialogs) {
            dialog->show();
            QApplication::processEvents();
            expectCaptionsInFull(*dialog, name.toStdString());
            saveScreenshot(*dialog, name + QLatin1Char('-') + languageTag(language));
            delete dialog;
        }
    }
}

// Tools > "Clean up confetti ...": the dialog says what it would do, OK does it
// as one step that Undo takes back.
TEST_F(MainWindowCommands, CleanUpConfettiFromTheToolsMenu)
{
    TEditor ed(ws);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            ed.updatePixel(x, y, colour(1), false);
    ed.updatePixel(3, 3, colour(2), false);
    ed.updatePixel(7, 6, colour(3), false);
    ed.drawBitmapOnImage();
    const TLayer before = ws.Pattern.FinalBitmap;
    QString effect;
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TFConfetti*>();
        ASSERT_NE(dialog, nullptr);
        dialog->setMinIsland(2);
        effect = dialog->effectText();
        dialog->accept();
    });
    trigger("Clean up confetti ...");
    EXPECT_TRUE(effect.endsWith(QStringLiteral("2 cells change."))) << effect.toStdString();
    EXPECT_EQ(cell(3, 3), TCellValue(colour(1)));
    EXPECT_EQ(cell(7, 6), TCellValue(colour(1)));
    trigger("Undo");
    EXPECT_EQ(ws.Pattern.FinalBitmap, before);
}

// A picture that cannot be used is refused with a message, and the chart
// stays as it was.
TEST_F(MainWindowCommands, UnusablePictureIsRefusedAndChangesNothing)
{
    ws.Stitch->SetDrawColor(colour(2));
    click({30, 30});
    ws.Stitch->SetFileSaved(true);
    const auto before = chartSnapshot(ws);
    const QString notAPicture = QDir(installed.dir.path()).filePath(QStringLiteral("holiday.jpg"));
    {
        QFile f(notAPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not the pixels you are looking for");
    }
    installed.prompts.openNames = {notAPicture};
    trigger("Convert Picture to Template ...");
    ASSERT_EQ(installed.prompts.messages.size(), 1);
    EXPECT_TRUE(installed.prompts.messages[0].contains(QStringLiteral("holiday.jpg")))
        << installed.prompts.messages[0].toStdString();
    EXPECT_EQ(chartSnapshot(ws), before);
    EXPECT_FALSE(ws.g.openedPicture);
}

// Tools > "Export Legend..." writes the shopping list where the user says.
TEST_F(MainWindowCommands, ExportLegendWritesTheList)
{
    ws.Stitch->SetDrawColor(colour(4));
    click({30, 30});
    const QString file = QDir(installed.dir.path()).filePath(QStringLiteral("threads.csv"));
    installed.prompts.saveNames = {file};
    trigger("Export Legend...");
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.contains(ws.Stitch->Colors.at(colour(4)).colorID.toUtf8() + ','));
    EXPECT_TRUE(text.contains("Summ: "));
}

// Middle-click into a multi-line text field (the comment of Pattern settings):
// an empty X selection pastes nothing (this Qt crashes there on X11, which the
// run of this test under a virtual X display shows), a selection's text lands
// at the pointer.
TEST_F(MainWindowCommands, MiddleClickPastesTheSelectionIntoTextFields)
{
    auto* filter = window->findChild<TMiddleClickPaste*>();
    ASSERT_NE(filter, nullptr);
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    QString selection;
    auto select = [&](const QString& text) {
        selection = text;
        if (x11 && text.isEmpty())
            QGuiApplication::clipboard()->clear(QClipboard::Selection);
        else if (x11)
            QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    };
    if (!x11)
        filter->selectionText = [&] { return selection; };

    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TFTemplateSettings*>();
        ASSERT_NE(dialog, nullptr);
        auto* comment = dialog->findChild<QPlainTextEdit*>();
        ASSERT_NE(comment, nullptr);
        comment->setPlainText(QStringLiteral("Roses"));
        select(QString());
        QTest::mouseClick(comment->viewport(), Qt::MiddleButton, {}, QPoint(3, 3));
        EXPECT_EQ(comment->toPlainText(), QStringLiteral("Roses"));

        select(QStringLiteral("Red "));
        QTextCursor start(comment->document());
        QTest::mouseClick(comment->viewport(), Qt::MiddleButton, {}, comment->cursorRect(start).center());
        EXPECT_EQ(comment->toPlainText(), QStringLiteral("Red Roses"));
        checked = true;
        dialog->reject();
    });
    trigger("Pattern settings ...");
    EXPECT_TRUE(checked);
}
