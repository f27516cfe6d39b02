#include "colours/ui/CMYKDialog.h"
#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "files/IniFile.h"
#include "files/PaletteFile.h"
#include "session/Workspace.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The window over the shipped data, its chart with the palette's colours.
struct CMYKDialog : ::testing::Test {
    TInstalledWorkspace installed{/*firstRun=*/true};
    TWorkspace& ws = *installed.ws;
    std::unique_ptr<TFMain> window;

    CMYKDialog()
    {
        InstallFont();
        window = std::make_unique<TFMain>(ws);
        window->show();
        QApplication::processEvents();
    }
    QString cmykFile() const { return ws.Stitch->PalettesPath + QStringLiteral("cmyk.ini"); }
    static QPushButton* button(TFCMYK* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // The cell editor open in the grid, null when none is.
    static QLineEdit* openEditor(QTableWidget* grid)
    {
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Types into the new value of a row as a user does: select the cell, F2, text, Enter.
    static void type(TFCMYK* dialog, int row, const QString& text)
    {
        QTableWidget* grid = dialog->grid();
        grid->setCurrentCell(row, TFCMYK::colNewCMYK);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = openEditor(grid);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

} // namespace

// Tools > "CMYK colors ..." lists the chart's colours; a value typed in the
// last column is stored for the colour of that row, "Close" writes the table.
TEST_F(CMYKDialog, TypedValueIsStoredAndCloseWritesTheTable)
{
    QAction* command = window->command(QStringLiteral("CMYK colors ..."));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    const size_t colours = ws.Stitch->Colors.size();
    ASSERT_GE(colours, 2u);

    TColorKey first{}, second{};
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TFCMYK*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        QTableWidget* grid = dialog->grid();
        ASSERT_EQ(grid->rowCount(), int(colours));
        ASSERT_EQ(grid->columnCount(), 5);
        const int widths[] = {50, 60, 80, 80, 100};
        for (int c = 0; c < 5; ++c)
            EXPECT_GE(grid->columnWidth(c), widths[c]) << c;
        EXPECT_EQ(grid->rowHeight(0), 24);
        // Only the new value can be edited.
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(grid->item(0, c)->flags() & Qt::ItemIsEditable) << c;
        EXPECT_TRUE(grid->item(0, TFCMYK::colNewCMYK)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(grid->item(0, TFCMYK::colNewCMYK)->background().color(), QColor(214, 233, 254));
        grid->setCurrentCell(0, TFCMYK::colName);
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(openEditor(grid), nullptr);

        // The colour cell: the colour, its symbol in the symbol font, white or black.
        const TColorInfo& info = ws.Stitch->Colors.at(first = colorByOrder(*ws.Stitch, 0));
        QTableWidgetItem* colour = grid->item(0, TFCMYK::colColor);
        EXPECT_EQ(colour->background().color(), qColorOf(first));
        EXPECT_EQ(colour->foreground().color(), symbolTextColor(first));
        EXPECT_EQ(colour->font().pointSize(), 16);
        EXPECT_EQ(colour->font().family(), ws.Stitch->chars->fontname());
        EXPECT_EQ(colour->text(), QString(QChar(ws.Stitch->chars->SafeGetChar(info.charID + 1))));
        EXPECT_EQ(grid->item(0, TFCMYK::colName)->text(), info.colorName);
        second = colorByOrder(*ws.Stitch, 1);

        type(dialog, 0, QStringLiteral("0,0,0,100"));
        EXPECT_EQ(grid->item(0, TFCMYK::colNewCMYK)->text(), QStringLiteral("0,0,0,100"));
        type(dialog, 1, QStringLiteral("10,20,30,40"));
        type(dialog, 1, QStringLiteral("10,20,30"));
        EXPECT_EQ(grid->item(1, TFCMYK::colNewCMYK)->text(), QString());
        type(dialog, 1, QStringLiteral("5,5,5,5"));
        checked = true;
        QPushButton* close = button(dialog, QStringLiteral("Close"));
        ASSERT_NE(close, nullptr);
        close->click();
    });
    command->trigger();
    ASSERT_TRUE(checked);
    EXPECT_FALSE(window->findChild<TFCMYK*>()->isVisible());

    ASSERT_EQ(ws.Stitch->CMYK.size(), 2u);
    EXPECT_EQ(ws.Stitch->CMYK.at(Color32(first)).RGBColor, TColorKey(0));
    EXPECT_EQ(ws.Stitch->CMYK.at(Color32(second)).C, 5);
    const TIniFile ini = TIniFile::load(cmykFile());
    EXPECT_EQ(ini.readInteger(QStringLiteral("main"), QStringLiteral("count"), -1), 2);
    EXPECT_EQ(ini.readString(QStringLiteral("color1"), QStringLiteral("rgb")), Color32ToString(Color32(first)));
    EXPECT_EQ(ini.readInteger(QStringLiteral("color1"), QStringLiteral("KValue"), -1), 100);
    EXPECT_EQ(ini.readString(QStringLiteral("color2"), QStringLiteral("rgb")), Color32ToString(Color32(second)));
    EXPECT_TRUE(installed.prompts.messages.isEmpty()) << installed.prompts.messages.join('|').toStdString();

    // Opened again, the dialog shows the stored values.
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TFCMYK*>();
        EXPECT_EQ(dialog->grid()->item(0, TFCMYK::colNewCMYK)->text(), QStringLiteral("0,0,0,100"));
        EXPECT_EQ(dialog->grid()->item(1, TFCMYK::colNewCMYK)->text(), QStringLiteral("5,5,5,5"));
        dialog->reject();
    });
    command->trigger();
}

// "Close" on a full disk: the message names the file, the old file stays as
// it was and the dialog stays open with the adjustments for another try.
TEST_F(CMYKDialog, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    QFile old(cmykFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[main]\r\ncount=0\r\n");
    old.close();
    TFCMYK dialog(ws, window.get());
    dialog.show();
    QApplication::processEvents();
    const int rows = std::min(dialog.grid()->rowCount(), 12);
    ASSERT_GE(rows, 10); // enough for a file past the limit
    for (int r = 0; r < rows; ++r)
        type(&dialog, r, QStringLiteral("%1,0,0,0").arg(r));

    const TChildOutcome result = runInChild(
        [&] {
            button(&dialog, QStringLiteral("Close"))->click();
            return QStringLiteral("visible=%1 ").arg(dialog.isVisible()) + installed.prompts.messages.join('|');
        },
        512);
    ASSERT_EQ(result.code, 0) << result.text.toStdString();
    EXPECT_TRUE(result.text.startsWith(QStringLiteral("visible=1 "))) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(cmykFile())) << result.text.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("[main]\r\ncount=0\r\n"));
    EXPECT_EQ(ws.Stitch->CMYK.size(), size_t(rows));
}
