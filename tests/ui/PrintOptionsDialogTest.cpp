/*
 * Checks the print options dialog against the chart's stored print settings. Each test writes the
 * settings through stored(), then open() prepares and shows the dialog, so its controls and its
 * Preview start from those values. Controls are then clicked, and the test reads back the check
 * boxes, the Preview's options and layout, and, after SavePrintSettings, the stored settings
 * again. Printing and export keep separate option sets, SettingsForPrinting and SettingsForBitmap,
 * and PrintToJpg picks the one the controls show. Two tests run on the main window fixture
 * instead, to open the dialog from the menu or in both languages.
 */
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "print/ExportNames.h"
#include "print/ui/PrintOptionsDialog.h"
#include "session/Workspace.h"
#include "support/MainWindowFixture.h"
#include "app/ui/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The main window over the shipped data, for the dialog opened from it.
using PrintOptionsDialogWindow = TMainWindowFixture;

// The dialog over a small chart (12 x 9 cells, a few colours) on the shipped data.
struct PrintOptionsDialog : ::testing::Test {
    // Members are initialised in declaration order, so installed must come before ws, which is a
    // reference into it.
    TInstalledWorkspace installed{/*firstRun=*/true};
    TWorkspace& ws = *installed.ws;
    std::unique_ptr<TFPrintOptions> dialog;

    // The template is made before the dialog, so the dialog is built over the 12 x 9 chart rather
    // than whatever chart the workspace started with.
    PrintOptionsDialog()
    {
        InstallFont();
        // The cell size of 3.0 is what the dialog later shows as a grid of 300, as the round-trip
        // test expects.
        ws.CreateNewTemplate(12, 9, 3.0, ws.Stitch->defaultPalette, ws.Stitch->defaultSymbols);
        dialog = std::make_unique<TFPrintOptions>(ws);
        // Zero removes the pause after printing, so a test can check the written files and the
        // enabled dialog straight after a click.
        dialog->afterPrintWaitMs = 0;
    }
    // The same object the dialog reads when prepared and SavePrintSettings writes to, so tests set
    // it before open() and check it after saving.
    TPrintSettings& stored() { return ws.Stitch->PrintSettings; }
    // processEvents after show lets the dialog finish laying out and drawing its preview before
    // the test looks at it.
    void open()
    {
        dialog->prepare();
        dialog->show();
        QApplication::processEvents();
    }
    // One entry per page check box in their order, then the stitch list box; the tests compare
    // against seven entries, with the design page second.
    std::vector<bool> pageBoxes() const
    {
        std::vector<bool> on;
        for (QCheckBox* c : dialog->PageCheckBoxes)
            on.push_back(c->isChecked());
        on.push_back(dialog->CheckBoxStitchList->isChecked());
        return on;
    }
};

} // namespace

// With a separate key the design and legend boxes are independent; with the key at the bottom,
// unchecking or checking one does the same to the other.
TEST_F(PrintOptionsDialog, DesignAndLegendFollowEachOtherUnlessTheKeyIsSeparate)
{
    stored().PrintToJpg = false;
    stored().LegendPosition = pSeparate;
    stored().SettingsForPrinting.DesignEnabled = stored().SettingsForPrinting.LegendEnabled = true;
    open();
    dialog->CheckBoxDesign->click();
    EXPECT_FALSE(dialog->CheckBoxDesign->isChecked());
    EXPECT_TRUE(dialog->CheckBoxLegend->isChecked());
    // The Preview takes the new choice at once, so the box is not only ticked but the layout
    // redone.
    EXPECT_FALSE(dialog->Preview.options().DesignEnabled); // laid out again

    dialog->RadioButtonLegendBotom->click(); // a bottom key checks the legend and with it the design
    EXPECT_TRUE(dialog->CheckBoxLegend->isChecked());
    EXPECT_TRUE(dialog->CheckBoxDesign->isChecked());
    EXPECT_EQ(dialog->Preview.Position(), pBottom);
    dialog->CheckBoxDesign->click();
    EXPECT_FALSE(dialog->CheckBoxLegend->isChecked());
    dialog->CheckBoxLegend->click();
    EXPECT_TRUE(dialog->CheckBoxDesign->isChecked());
}

// The bitmap set has all six page flags on before the click, so the change to a design-only
// selection is plain to see.
TEST_F(PrintOptionsDialog, SeparateKeyInExportModeLeavesOnlyTheDesignPage)
{
    stored().PrintToJpg = true;
    stored().ToBitmapDesignOnly = false;
    stored().LegendPosition = pBottom;
    TCommonPrintSettings& b = stored().SettingsForBitmap;
    b.TitleEnabled = b.DesignEnabled = b.LegendEnabled = b.InfoEnabled = b.LabelsEnabled = b.ContentsEnabled = true;
    open();
    dialog->RadioButtonLegendSeparate->click();
    EXPECT_EQ(pageBoxes(), (std::vector<bool>{false, true, false, false, false, false, false}));
}

// Grid numbers depend on the ruler: turning the ruler off clears them, and they cannot be turned
// on while it is off.
TEST_F(PrintOptionsDialog, RulerOffTurnsGridNumbersOffAndLaysOutAgain)
{
    stored().PrintToJpg = false;
    stored().SettingsForPrinting.RulerEnabled = true;
    stored().SettingsForPrinting.GridNumbers = true;
    open();
    ASSERT_TRUE(dialog->Preview.options().GridNumbers);
    dialog->CheckBoxPrintRuler->click();
    EXPECT_FALSE(dialog->CheckBoxGridNumbers->isChecked());
    EXPECT_FALSE(dialog->Preview.options().GridNumbers);
    dialog->CheckBoxGridNumbers->click(); // refused without the ruler
    EXPECT_FALSE(dialog->CheckBoxGridNumbers->isChecked());
}

// Export mode is chosen because the image type and size controls are only in use there.
TEST_F(PrintOptionsDialog, SmallRulesOfTheOptionBoxes)
{
    stored().PrintToJpg = true; // the export sizes can be changed
    open();
    // Circles and light surroundings exclude each other.
    dialog->CheckBoxPrintAsCircle->setChecked(false);
    dialog->CheckBoxLight->setChecked(false);
    // Both boxes start clear; after clicking circle and then light, only light is left checked.
    dialog->CheckBoxPrintAsCircle->click();
    dialog->CheckBoxLight->click();
    EXPECT_TRUE(dialog->CheckBoxLight->isChecked());
    EXPECT_FALSE(dialog->CheckBoxPrintAsCircle->isChecked());
    // The simple legend has no names.
    dialog->cbSimpleLegend->setChecked(false);
    dialog->cbSimpleLegend->click();
    EXPECT_FALSE(dialog->cbKeyWithNames->isEnabled());
    EXPECT_TRUE(dialog->Preview.options().SimpleLegend);
    dialog->cbSimpleLegend->click();
    EXPECT_TRUE(dialog->cbKeyWithNames->isEnabled());
    // Only JPEG pictures have a quality.
    for (auto [list, quality] : {std::pair{dialog->ComboImageType, dialog->UpDownJPEGQuality},
                                 std::pair{dialog->ComboImageTypeDesign, dialog->UpDownJPEGQualityDesign}}) {
        list->setCurrentIndex(eitPng);
        EXPECT_FALSE(quality->isEnabled());
        list->setCurrentIndex(eitJpeg);
        EXPECT_TRUE(quality->isEnabled());
    }
}

TEST_F(PrintOptionsDialog, ExportOfTheDesignPageDisablesThePageBoxesAndRestoresThemAfter)
{
    stored().PrintToJpg = true;
    stored().ToBitmapDesignOnly = true;
    TCommonPrintSettings& b = stored().SettingsForBitmap;
    // The bitmap set is reset first, so only title, legend and info are on and design is off.
    b = {};
    b.TitleEnabled = b.LegendEnabled = b.InfoEnabled = true;
    open();
    EXPECT_FALSE(dialog->CheckBoxTitle->isEnabled());
    EXPECT_FALSE(dialog->GroupPrinter->isEnabled());
    EXPECT_TRUE(dialog->GroupFile->isEnabled());
    // Design-only export shows just the design box checked, whatever the stored flags say.
    EXPECT_EQ(pageBoxes(), (std::vector<bool>{false, true, false, false, false, false, false}));
    EXPECT_TRUE(dialog->Preview.exportMode);

    dialog->rbExpOtherPages->click();
    EXPECT_TRUE(dialog->CheckBoxTitle->isEnabled());
    // Choosing the other pages brings back the stored title, legend and info, at indexes 0, 2 and
    // 4 of the list.
    EXPECT_EQ(pageBoxes(), (std::vector<bool>{true, false, true, false, true, false, false}));
    dialog->rbExpDesPage->click();
    // Switching back to the design page before saving must not store its forced design-only ticks
    // over the other pages' set.
    dialog->SavePrintSettings(); // closing keeps the other pages' choice, not the design page's
    EXPECT_TRUE(stored().ToBitmapDesignOnly);
    EXPECT_TRUE(stored().PrintToJpg);
    EXPECT_TRUE(stored().SettingsForBitmap.TitleEnabled);
    EXPECT_FALSE(stored().SettingsForBitmap.DesignEnabled);
    EXPECT_TRUE(stored().SettingsForBitmap.InfoEnabled);
}

// Opening and closing without a change gives back the stored settings, except the
// cell size, which starts as the chart's grid, and a printer this system does not have.
TEST_F(PrintOptionsDialog, OpeningAndClosingKeepsTheSettings)
{
    // All four combinations of printing or export and design-only or not go through the same round
    // trip.
    for (bool exporting : {false, true})
        for (bool designOnly : {false, true}) {
            TPrintSettings s = stored();
            s.PrintToJpg = exporting;
            s.ToBitmapDesignOnly = designOnly;
            // "PDF file" is an entry the printer list offers, so it survives the round trip where
            // an unknown name would not.
            s.PrinterName = QStringLiteral("PDF file");
            s.LegendPosition = pRight;
            s.OrientationFormat = fLandscape;
            s.CorrespondLegendSize = false;
            s.BackStitchesSeparate = true;
            s.BorderEnabled = false;
            s.PrintToFilePath = QStringLiteral("/tmp/pictures");
            s.OtherPagesJpgSettings = {1200, 1600, 30, 60, eitBmp};
            s.DesignPageJpgSettings = {2000, 2100, 40, 80, eitJpeg};
            // Only the set the mode shows is filled in; the other keeps whatever was stored.
            TCommonPrintSettings& live = exporting ? s.SettingsForBitmap : s.SettingsForPrinting;
            live = {};
            live.TitleEnabled = live.LegendEnabled = live.LabelsEnabled = live.StepsListEnabled = true;
            live.SymbolsEnabled = live.PageNumbers = live.CMYKColors = live.BackLight = live.KeysWithNames = true;
            live.GridX = 450;
            live.GridY = 450;
            // The two modes get different overlaps, so a value saved into the wrong set would show
            // up.
            live.Overlap = exporting ? 3 : 2;
            live.LegibleSymbols = true;
            stored() = s;
            open();
            dialog->SavePrintSettings();
            dialog->hide();
            // The dialog starts the cell size from the chart, so the expected 450 becomes the
            // chart's 300 before comparing.
            live.GridX = live.GridY = 300; // the chart's 3 mm
            EXPECT_EQ(stored(), s) << exporting << designOnly;
        }
}

// Printing and export keep a page selection each: switching saves the one and
// shows the other.
TEST_F(PrintOptionsDialog, SwitchingBetweenPrintingAndExportKeepsEachSelection)
{
    // The two sets hold opposite title and info flags, so each switch shows which set the boxes
    // come from.
    stored().PrintToJpg = false;
    stored().ToBitmapDesignOnly = false;
    stored().SettingsForPrinting.TitleEnabled = true;
    stored().SettingsForPrinting.InfoEnabled = false;
    stored().SettingsForBitmap.TitleEnabled = false;
    stored().SettingsForBitmap.InfoEnabled = true;
    open();
    EXPECT_TRUE(dialog->CheckBoxTitle->isChecked());
    dialog->RExportToJPEG->click();
    EXPECT_TRUE(dialog->exportMode());
    EXPECT_FALSE(dialog->CheckBoxTitle->isChecked());
    EXPECT_TRUE(dialog->CheckBoxInfo->isChecked());
    // Clicked in export mode, the labels choice belongs to the bitmap set and must still be there
    // after switching back.
    dialog->CheckBoxLabels->click();
    dialog->RPrintToPrinter->click();
    EXPECT_FALSE(dialog->exportMode());
    EXPECT_TRUE(dialog->CheckBoxTitle->isChecked());
    EXPECT_FALSE(dialog->CheckBoxInfo->isChecked());
    dialog->SavePrintSettings();
    EXPECT_FALSE(stored().PrintToJpg);
    EXPECT_TRUE(stored().SettingsForBitmap.LabelsEnabled);
    EXPECT_TRUE(stored().SettingsForBitmap.InfoEnabled);
    EXPECT_TRUE(stored().SettingsForPrinting.TitleEnabled);
}

// The overlap field and "Most legible symbols" belong to the mode's option set.
TEST_F(PrintOptionsDialog, OverlapAndLegibleSymbolsFollowTheirControlsInEachMode)
{
    stored().PrintToJpg = false;
    stored().PrinterName = QStringLiteral("PDF file");
    open();
    // Both sets start with no overlap, so the 0 after the switch below shows the bitmap set and
    // not the printing value of 2.
    EXPECT_EQ(dialog->UpDownOverlap->value(), 0);
    EXPECT_FALSE(dialog->CheckBoxLegibleSymbols->isChecked());
    dialog->UpDownOverlap->setValue(2);
    dialog->CheckBoxLegibleSymbols->click();
    EXPECT_EQ(dialog->Preview.options().Overlap, 2);
    dialog->RExportToJPEG->click();
    EXPECT_EQ(dialog->UpDownOverlap->value(), 0);
    dialog->UpDownOverlap->setValue(5);
    EXPECT_EQ(dialog->Preview.options().Overlap, 5);
    dialog->SavePrintSettings();
    EXPECT_EQ(stored().SettingsForPrinting.Overlap, 2);
    EXPECT_TRUE(stored().SettingsForPrinting.LegibleSymbols);
    EXPECT_EQ(stored().SettingsForBitmap.Overlap, 5);
    // The legible symbols click was in printing mode and must stay out of the bitmap set.
    EXPECT_FALSE(stored().SettingsForBitmap.LegibleSymbols);
}

TEST_F(PrintOptionsDialog, ThePageMapShowsTheLayoutAndFollowsTheCellSize)
{
    stored().PrintToJpg = false;
    stored().PrinterName = QStringLiteral("PDF file");
    open();
    // The stored printer is offered as the last entry of the list.
    EXPECT_EQ(dialog->ComboPrinter->itemText(dialog->ComboPrinter->count() - 1), QStringLiteral("PDF file"));
    EXPECT_FALSE(dialog->Preview.mypages.empty());
    ASSERT_FALSE(dialog->ImagePreview->pixmap().isNull());
    // Doubling the grid from the chart's 300 to 600 must double the cell's width in preview
    // pixels.
    const double before = dialog->Preview.gridWidthPx;
    dialog->UpDownGridX->setValue(600);
    EXPECT_EQ(dialog->Preview.options().GridX, 600);
    EXPECT_NEAR(dialog->Preview.gridWidthPx, before * 2, 1e-6);
}

// "Print" in export mode: a bad name or folder is refused with its message and
// writes nothing; a good one writes one picture per page and the dialog takes
// input again.
TEST_F(PrintOptionsDialog, ExportWritesThePicturesOrRefusesABadNameOrFolder)
{
    stored().PrintToJpg = true;
    stored().ToBitmapDesignOnly = false;
    stored().OtherPagesJpgSettings = {600, 800, 30, 70, eitPng};
    stored().SettingsForBitmap.DesignEnabled = stored().SettingsForBitmap.LegendEnabled = true;
    stored().SettingsForBitmap.TitleEnabled = true;
    QTemporaryDir dir;
    open();
    dialog->EPath->setText(dir.filePath(QStringLiteral("out")));
    // A "?" makes the name invalid: the one message appears and the output folder is not even
    // created.
    dialog->EFileName->setText(QStringLiteral("bad?#.png"));
    dialog->ButtonPrint->click();
    EXPECT_EQ(installed.prompts.messages, QStringList{QStringLiteral("Filename is not valid")});
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists());

    // With a valid name the "#" takes the page number, giving page_1.png for the first page.
    dialog->EFileName->setText(QStringLiteral("page_#.png"));
    dialog->ButtonPrint->click();
    // Still one message, so the good name produced no new complaint.
    EXPECT_EQ(installed.prompts.messages.size(), 1);
    const QStringList files = QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), int(dialog->Preview.mypages.size()));
    EXPECT_TRUE(files.contains(QStringLiteral("page_1.png"))) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(dialog->isEnabled());
}

// Every caption shows in full, in English and in German.
TEST_F(PrintOptionsDialogWindow, CaptionsShowInFullInBothLanguages)
{
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        window->switchLanguage(QString::fromLatin1(language));
        TFPrintOptions dialog(ws, window.get());
        dialog.prepare();
        dialog.show();
        expectCaptionsInFull(dialog, language);
        // The dialog must fit within 1280 x 1000 in both languages.
        EXPECT_LE(dialog.width(), 1280) << language;
        EXPECT_LE(dialog.height(), 1000) << language;
        saveScreenshot(dialog, QStringLiteral("print-") + languageTag(language));
    }
}

// "Fit to Size" chooses the design page and grows its picture until the chart
// with its key is one page across and one page down.
TEST_F(PrintOptionsDialog, FitToSizeMakesTheDesignOnePicture)
{
    // A 150 x 120 chart is large enough that the starting 600 x 600 design picture needs more than
    // one page across.
    ws.CreateNewTemplate(150, 120, 3.0, ws.Stitch->defaultPalette, ws.Stitch->defaultSymbols);
    stored().PrintToJpg = true;
    stored().ToBitmapDesignOnly = false;
    stored().LegendPosition = pBottom;
    stored().DesignPageJpgSettings = {600, 600, 20, 70, eitPng};
    open();
    ASSERT_GT(dialog->Preview.hpages, 1);
    dialog->ButtonFitToSize->click();
    EXPECT_TRUE(dialog->rbExpDesPage->isChecked());
    EXPECT_EQ(dialog->UDJPEGWidthDesign->value(), dialog->Preview.Settings.DesignPageJpgSettings.JPEGWidth);
    EXPECT_EQ(dialog->UDJPEGHeightDesign->value(), dialog->Preview.Settings.DesignPageJpgSettings.JPEGHeight);
    // The asserted minimum is 150 columns times 20, that is 3000 pixels.
    EXPECT_GE(dialog->UDJPEGWidthDesign->value(), 150 * 20);
    int column0 = 0, row0 = 0;
    // Counting pages with x == 0 and with y == 0: one of each means a single page, one across and
    // one down.
    for (const auto& [key, page] : dialog->Preview.mypages) {
        column0 += key.x == 0;
        row0 += key.y == 0;
    }
    EXPECT_EQ(column0, 1);
    EXPECT_EQ(row0, 1);
}

// File > "Print ..." opens the dialog for the chart; closing it stores the choices.
TEST_F(PrintOptionsDialogWindow, FilePrintOpensTheDialogAndClosingStoresTheChoices)
{
    QAction* print = command("Print ...");
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    // An unknown printer name must be replaced by a real one when the dialog closes.
    ws.Stitch->PrintSettings.PrinterName = QStringLiteral("a printer nobody has");
    ws.Stitch->PrintSettings.PrintToJpg = false;
    bool seen = false;
    // Triggering Print runs the dialog modally and returns only after it closes, so the checks and
    // the clicks run from a zero timer inside that modal loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFPrintOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->Preview.imagewidth, ws.Pattern.width());
        dialog->RExportToJPEG->click();
        dialog->ButtonClose->click();
    });
    print->trigger();
    // seen shows the timer actually found the dialog while it was open.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ws.Stitch->PrintSettings.PrintToJpg);
    EXPECT_FALSE(ws.Stitch->PrintSettings.PrinterName.isEmpty());
    EXPECT_NE(ws.Stitch->PrintSettings.PrinterName, QStringLiteral("a printer nobody has"));
}
