/*
 * Tests the motif library windows reached from the main window. The fixture draws two strokes,
 * frames them, and answers the library windows through `onDialog`, which queues its action on the
 * event loop so that it runs while the window opened by the next command is showing. One test
 * saves the framed cells as a motif, opens it in a chart with another palette, where it arrives
 * converted and floating, merges it and undoes the merge. The other test saves twice under one
 * name and checks that the replacement is asked about first.
 */
#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "extras/MotifLibrary.h"
#include "extras/ui/LibraryDialogs.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct LibraryWindow : TMainWindowFixture {
    // Runs `act` on the library window of type D once it shows.
    template <typename D>
    void onDialog(std::function<void(D*)> act)
    {
        // A zero timer fires only once the event loop runs, which happens inside the dialog the
        // command opens, so `onDialog` must be called before that command is triggered.
        QTimer::singleShot(0, [this, act] {
            auto* dialog = window->findChild<D*>();
            ASSERT_NE(dialog, nullptr);
            act(dialog);
            if (dialog->isVisible()) // a failed check leaves it open
                dialog->reject();
        });
    }
    static QListWidgetItem* item(QListWidget* list, const QString& name)
    {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        // The first exact match, or null when no item has that name.
        return found.isEmpty() ? nullptr : found.first();
    }
    static void select(QListWidget* list, const QString& name)
    {
        QListWidgetItem* it = item(list, name);
        ASSERT_NE(it, nullptr) << name.toStdString();
        list->setCurrentItem(it);
        // Lets the window react to the new current item before the caller checks its details.
        QApplication::processEvents();
    }
    // Cells (1..4, 1) in one colour and (1, 2..4) in another, framed by (1, 1, 5, 5).
    void drawAndFrame(TColorKey first, TColorKey second)
    {
        // At 20 pixels a cell, point 30 lies in cell 1 and point 90 in cell 4.
        view().setZoom(20); // 20 pixels a cell
        ws.Stitch->SetDrawColor(first);
        // From (30, 30) to (90, 30): cells 1 to 4 of row 1.
        drag({30, 30}, {90, 30});
        ws.Stitch->SetDrawColor(second);
        // From (30, 50) to (30, 90): rows 2 to 4 of column 1.
        drag({30, 50}, {30, 90});
        window->modeButton(modSelection)->trigger();
        // Right and bottom are exclusive, so {1, 1, 5, 5} covers cells 1..4 by 1..4, a 4 × 4 block
        // holding both strokes.
        ws.Selection.setSelectionRect({1, 1, 5, 5});
    }
    // Saves the frame as NAME through "Add to library".
    void addToLibrary(const QString& name, const QString& title)
    {
        onDialog<TFLibraryAdd>([=](TFLibraryAdd* d) {
            d->EFileName->setText(name);
            d->ETitle->setText(title);
            d->BSave->click();
        });
        trigger("Add to library");
    }
};

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    // An unreadable or missing file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A part of the chart goes into the library and comes out into a chart of
// another palette, converted, as a floating picture; Merge stamps it and Undo
// takes it back. Both windows are shown with the shipped motifs and a damaged
// file, which is listed with its error.
TEST_F(LibraryWindow, SaveAPartAndInsertItIntoAChartOfAnotherPalette)
{
    const TColorKey red = colour(3), other = colour(40);
    drawAndFrame(red, other);
    const QString library = libraryFolder(*ws.Stitch);
    {
        // Named with the library's extension but with a truncated body, so the library must list
        // it with an error instead of loading it.
        QFile broken(library + QStringLiteral("Broken.tsd"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("HDSF, and then nothing");
    }
    // Kept to check that saving a motif does not rename the chart.
    const QString title = ws.Stitch->Title;

    onDialog<TFLibraryAdd>([&](TFLibraryAdd* d) {
        // The name field starts with the file mask, and Save stays off until a usable name is
        // typed.
        EXPECT_EQ(d->EFileName->text(), QStringLiteral("*.tsd"));
        EXPECT_FALSE(d->BSave->isEnabled());
        d->EFileName->setText(QStringLiteral("My?motif"));
        EXPECT_FALSE(d->BSave->isEnabled());
        d->EFileName->setText(QStringLiteral("My motif"));
        EXPECT_TRUE(d->BSave->isEnabled());
        d->ETitle->setText(QStringLiteral("Red corner"));
        d->MemoDescription->setPlainText(QStringLiteral("Drawn in a test."));
        EXPECT_EQ(d->ImageSelection->picture().size(), QSize(8, 8));
        select(d->List, QStringLiteral("Heart.tsd"));
        EXPECT_EQ(d->Details.LName->text(), QStringLiteral("Heart"));
        EXPECT_FALSE(d->Image->picture().isNull());
        shoot("library-add", d);
        d->BSave->click();
        EXPECT_FALSE(d->isVisible());
    });
    trigger("Add to library");
    const QString saved = library + QStringLiteral("My motif.tsd");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(ws.Stitch->Title, title);

    // A new chart with another palette.
    TNewImageChoice c = ws.newImageDefaults();
    // If several palettes start with "DMC", the last one met is used.
    for (const auto& [name, palette] : ws.Stitch->ColorPalettes)
        if (name.startsWith(QLatin1String("DMC")))
            c.palette = name;
    ASSERT_FALSE(c.palette.isEmpty());
    c.width = 30;
    c.height = 20;
    // The current chart counts as saved when it is replaced.
    ws.Stitch->SetFileSaved(true);
    ws.createNewPattern(c);
    QApplication::processEvents();
    // The palettes must differ, otherwise the load would need no conversion.
    ASSERT_NE(ws.Stitch->colorsname(), readMotif(saved).palette);

    onDialog<TFLibrary>([&](TFLibrary* d) {
        EXPECT_FALSE(d->BLoad->isEnabled());
        QListWidgetItem* broken = item(d->List, QStringLiteral("Broken.tsd"));
        ASSERT_NE(broken, nullptr);
        // The broken file's error is in its tooltip and again in the details when it is selected.
        EXPECT_FALSE(broken->toolTip().isEmpty());
        select(d->List, QStringLiteral("Broken.tsd"));
        EXPECT_FALSE(d->BLoad->isEnabled());
        EXPECT_TRUE(d->Details.LDescription->text().contains(broken->toolTip()));
        select(d->List, QStringLiteral("Heart.tsd"));
        shoot("library-heart", d);
        select(d->List, QStringLiteral("My motif.tsd"));
        EXPECT_TRUE(d->BLoad->isEnabled());
        // The convert note shows because the motif's palette is not the chart's.
        EXPECT_TRUE(d->LConvert->isVisible());
        EXPECT_EQ(d->Details.LName->text(), QStringLiteral("Red corner"));
        EXPECT_EQ(d->Details.LWidth->text(), QStringLiteral("4"));
        EXPECT_EQ(d->Details.LDescription->text(), QStringLiteral("Drawn in a test."));
        shoot("library", d);
        d->BLoad->click();
    });
    trigger("Library ...");
    ASSERT_TRUE(ws.Selection.isFloating());
    EXPECT_EQ(window->tools().mode(), modSelection);
    // The 4 × 4 motif lands at cells 0..3 by 0..3, the saved frame shifted up and left by one.
    EXPECT_EQ(ws.Selection.SelectionRect(), (TCellRect{0, 0, 4, 4})) << "at the view's top-left cell";
    // Each colour the floating picture uses is one of the new palette's colours.
    for (TColorKey k : ws.Selection.clipboard()->usedColors())
        EXPECT_TRUE(ws.Stitch->Colors.contains(k));
    ASSERT_TRUE(enabled("Merge"));
    trigger("Merge");
    // Colours were mapped to the nearest colour of the new palette.
    const TColorKey redHere = findNearestColor(red, ws.Stitch->Colors);
    // The first stroke was row 1, cells 1..4, and now fills row 0, cells 0..3; the second fills
    // column 0, rows 1..3; (2, 2) stays empty.
    EXPECT_EQ(cell(0, 0), TCellValue(redHere));
    EXPECT_EQ(cell(3, 0), TCellValue(redHere));
    EXPECT_EQ(cell(0, 3), TCellValue(findNearestColor(other, ws.Stitch->Colors)));
    EXPECT_TRUE(cell(2, 2).isEmpty(ws.Stitch->BackGroundColor));
    shoot("library-inserted");
    trigger("Undo");
    EXPECT_TRUE(cell(0, 0).isEmpty(ws.Stitch->BackGroundColor));
}

// Saving under the name of a motif asks first; "No" keeps the motif and the
// window open for another name, "Yes" replaces it.
TEST_F(LibraryWindow, ReplacingAMotifIsAskedFirst)
{
    drawAndFrame(colour(3), colour(5));
    // The first save of this name asks nothing.
    addToLibrary(QStringLiteral("Twice"), QStringLiteral("First"));
    const QString file = libraryFolder(*ws.Stitch) + QStringLiteral("Twice.tsd");
    const QByteArray first = bytesOf(file);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(installed.prompts.questions.isEmpty());

    onDialog<TFLibraryAdd>([&](TFLibraryAdd* d) {
        d->EFileName->setText(QStringLiteral("Twice.tsd"));
        d->ETitle->setText(QStringLiteral("Second"));
        // The answer is set before the click that asks the question.
        installed.prompts.answers = {TUserPrompts::mrNo};
        d->BSave->click();
        EXPECT_TRUE(d->isVisible());
        // After "No" the file is unchanged byte for byte.
        EXPECT_EQ(bytesOf(file), first);
        installed.prompts.answers = {TUserPrompts::mrYes};
        d->BSave->click();
        EXPECT_FALSE(d->isVisible());
    });
    trigger("Add to library");
    // One question for each click on Save.
    EXPECT_EQ(installed.prompts.questions.size(), 2);
    EXPECT_EQ(readMotif(file).title, QStringLiteral("Second"));
}
