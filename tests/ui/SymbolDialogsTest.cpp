#include "app/ui/ColourPanel.h"
#include "app/ui/MainWindow.h"
#include "colours/ui/SymbolSetEditorDialog.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "edit/Actions.h"
#include "edit/ui/ChangeCharacterDialog.h"
#include "session/Workspace.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The real window over the shipped data, shown offscreen, with a new chart.
struct SymbolDialogs : TMainWindowFixture {
    void draw(int x, int y, TColorKey c) { ws.Actions->actionLine({{x, y}}, c); }
    static QPoint cellCentre(int index)
    {
        return {(index % TSymbolGrid::kColumns) * TSymbolGrid::kCell + TSymbolGrid::kCell / 2,
                (index / TSymbolGrid::kColumns) * TSymbolGrid::kCell + TSymbolGrid::kCell / 2};
    }
};

// Every visible caption is as wide as it needs, in English and German; the
// dialog is saved as a picture when TESSARO_SCREENSHOT_DIR is set.
void expectCaptionsFit(QDialog& dialog, const char* language, const QString& shotName)
{
    dialog.show();
    QApplication::processEvents();
    expectCaptionsInFull(dialog, language);
    EXPECT_GE(dialog.width(), dialog.sizeHint().width()) << language;
    EXPECT_LE(dialog.width(), 1280) << language;
    EXPECT_LE(dialog.height(), 1000) << language;
    saveScreenshot(dialog, shotName + QLatin1Char('-') + languageTag(language));
}

} // namespace

// "Change character ..." is on in the menu and in the colour list's pop-up
// exactly while the drawing colour is used; "Characters editor ..." is on.
TEST_F(SymbolDialogs, CommandsAreEnabledByTheDrawingColour)
{
    QAction* change = command("Change character ...");
    QAction* editor = command("Characters editor ...");
    ASSERT_TRUE(change && editor);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(window->colourPanel().PopupColors->actions().contains(change));
    ws.Stitch->SetDrawColor(colour(3));
    emit window->colourPanel().PopupColors->aboutToShow();
    EXPECT_FALSE(change->isEnabled());
    draw(0, 0, colour(3));
    emit window->colourPanel().PopupColors->aboutToShow();
    EXPECT_TRUE(change->isEnabled());
}

// The grid greys the symbols in use; OK is on only for a free one inside the
// set, and changes the drawing colour's symbol as one step that undoes.
TEST_F(SymbolDialogs, ChangeCharacterPicksOnlyAFreeSymbol)
{
    draw(0, 0, colour(0));
    draw(1, 0, colour(1));
    ws.Stitch->SetDrawColor(colour(0));
    const TColorInfo& info = ws.Stitch->Colors.at(colour(0));
    const int old = info.charID;
    const int other = ws.Stitch->Colors.at(colour(1)).charID;
    TFChangeCharacter dialog(ws, window.get());
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Grid->selected(), 0);
    EXPECT_EQ(dialog.ButtonOK->isEnabled(), !ws.Stitch->chars->isTaken(0));
    const QImage picture = dialog.Grid->grab().toImage();
    EXPECT_EQ(picture.pixelColor(cellCentre(other) + QPoint(-9, -9)), QColor(192, 192, 192));

    QTest::mouseClick(dialog.Grid, Qt::LeftButton, {}, cellCentre(other));
    EXPECT_EQ(dialog.Grid->selected(), other);
    EXPECT_FALSE(dialog.ButtonOK->isEnabled());
    const int count = ws.Stitch->chars->count();
    ASSERT_LT(count, TSymbolGrid::kColumns * TSymbolGrid::kColumns);
    QTest::mouseClick(dialog.Grid, Qt::LeftButton, {}, cellCentre(count)); // past the set
    EXPECT_FALSE(dialog.ButtonOK->isEnabled());
    const int free = std::max(old, other) + 2;
    QTest::mouseClick(dialog.Grid, Qt::LeftButton, {}, cellCentre(free));
    EXPECT_TRUE(dialog.ButtonOK->isEnabled());
    dialog.ButtonOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(info.charID, free);
    EXPECT_TRUE(command("Undo")->isEnabled());
    command("Undo")->trigger();
    EXPECT_EQ(info.charID, old);
}

// The editor composes a set, saves it into the symbol-set folder, and the
// program offers it at once; closing with unsaved changes asks first.
TEST_F(SymbolDialogs, EditorSavesASetTheProgramOffersAtOnce)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFCharacters*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->ListAll->rowCount(), 535);
        dialog->ListAll->selectRow(0);
        dialog->ButtonAdd->click();
        EXPECT_EQ(dialog->ListSelected->rowCount(), 1);
        EXPECT_EQ(dialog->ListSelected->item(0, 1)->text(), QStringLiteral("33"));
        EXPECT_EQ(dialog->ListAll->currentRow(), 0);
        dialog->ListAll->selectRow(5);
        dialog->ButtonAdd->click();
        dialog->CheckShowIDs->setChecked(false);
        EXPECT_TRUE(dialog->ListSelected->isColumnHidden(1));

        // Closing unsaved: Cancel keeps the window open.
        installed.prompts.answers = {TUserPrompts::mrCancel};
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(installed.prompts.questions.size(), 1);

        QTest::keyClicks(dialog->EName, QStringLiteral("Mine"));
        installed.prompts.saveNames << ws.Stitch->CharactersPath + QStringLiteral("mine");
        dialog->ButtonSave->click();
        EXPECT_TRUE(dialog->document().fileSaved());
        dialog->reject();
    });
    command("Characters editor ...")->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(installed.prompts.questions.size(), 1);
    const TCharacterInfo* set = ws.Stitch->Characters().find(QStringLiteral("Mine"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->characters, QStringLiteral("!'"));
}

TEST(SymbolDialogsWindow, CaptionsShowInFullInBothLanguages)
{
    TInstalledWorkspace installed{/*firstRun=*/true};
    TWorkspace& ws = *installed.ws;
    InstallFont();
    TFMain window(ws);
    window.show();
    QApplication::processEvents();
    // Two colours in use: their symbols show grey.
    ws.Actions->actionLine({{0, 0}}, ws.Pattern.arrColorSymbol[0].Color);
    ws.Actions->actionLine({{1, 0}}, ws.Pattern.arrColorSymbol[4].Color);
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        window.switchLanguage(QString::fromLatin1(language));
        {
            TFChangeCharacter dialog(ws, &window);
            expectCaptionsFit(dialog, language, QStringLiteral("change-character"));
        }
        {
            TFCharacters dialog(ws, &window);
            expectCaptionsFit(dialog, language, QStringLiteral("characters"));
        }
    }
}
