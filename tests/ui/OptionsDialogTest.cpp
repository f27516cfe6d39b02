/*
 * Tests the options dialog both on its own and through the main window's "Options ..." command.
 * The fixture installs fresh data as on a first run and shows the real window. runOptions and
 * answer each queue a zero-delay timer before the action that opens a modal window, so their
 * lambda runs inside that window's event loop and can edit it or press a button. The tests compare
 * TStitch state and the raw bytes of settings.ini before and after. restarted builds a second
 * workspace on the same store to check what was kept. Some tests change the global look or
 * language and set it back at their end.
 */
#include "app/ui/MainWindow.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/VisualStyles.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "print/Banners.h"
#include "session/Options.h"
#include "session/Workspace.h"
#include "support/TestSupport.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened gives an empty array, so two missing files compare equal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The real window over freshly installed data; the options run through its command.
struct OptionsDialog : ::testing::Test {
    // Member order matters: ws binds to the workspace that installed owns, and window, declared
    // last, is destroyed first, before the workspace it refers to.
    TInstalledWorkspace installed{/*firstRun=*/true};
    TWorkspace& ws = *installed.ws;
    std::unique_ptr<TFMain> window;

    OptionsDialog()
    {
        // The font is installed before the window is built.
        InstallFont();
        window = std::make_unique<TFMain>(ws);
        window->show();
        // Lets the shown window handle its pending events before any test acts.
        QApplication::processEvents();
    }
    QString settingsFile() const { return installed.dir.filePath(QStringLiteral("settings.ini")); }
    // Runs Tools > "Options ..." with `edit` working on the open dialog.
    void runOptions(const std::function<void(TFOptions&)>& edit)
    {
        // The command is found by its caption; a null or disabled command stops the test here.
        QAction* command = window->command(QStringLiteral("Options ..."));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        bool seen = false;
        // The timer fires only once an event loop runs, which is the modal loop that trigger
        // opens, so the dialog is then the active modal widget. An ASSERT in the lambda only
        // leaves the lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            edit(*dialog);
            // When edit did not close the dialog, rejecting it ends the modal loop so trigger
            // returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        command->trigger();
        QApplication::processEvents();
        // seen stays false when no options dialog appeared as the modal widget.
        EXPECT_TRUE(seen);
    }
    // A second program started on the same settings.
    std::unique_ptr<TWorkspace> restarted(TScriptedPrompts& prompts)
    {
        // A new TWorkspace on the same store reads the stored settings afresh; prompts takes the
        // questions it may ask.
        auto again = std::make_unique<TWorkspace>(*installed.store, prompts);
        again->startUp(true);
        return again;
    }
};

// Closes the message box or question that `act` shows with the button of that
// text (the first button when empty); returns the box's text.
QString answer(const QString& button, const std::function<void()>& act)
{
    QString text;
    // Runs in the modal loop that act opens; with no message box active, nothing is clicked and
    // text stays empty.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        // Clicks the first button in the box's order whose text matches, or the very first button
        // when no text is given.
        for (QAbstractButton* b : box->buttons())
            if (button.isEmpty() || b->text() == button) {
                b->click();
                return;
            }
    });
    // If act shows no box, the timer fires at a later event pass and likely finds none, and an
    // empty text is returned.
    act();
    return text;
}

} // namespace

// A first start shows the stored defaults; the numbers the settings read
// clamped are shown as they are kept.
TEST_F(OptionsDialog, FirstStartShowsTheDefaults)
{
    // The dialog is built without being run; FillSettings copies the workspace state into its
    // controls.
    TFOptions dialog(ws);
    dialog.FillSettings();
    const TPrintSettings& p = ws.Stitch->PrintSettings;
    EXPECT_EQ(dialog.EditSubTitle->text(), QStringLiteral("Created with BRENLOW Merivan"));
    EXPECT_TRUE(dialog.CheckCheckForUpdates->isChecked());
    EXPECT_FALSE(dialog.CheckAllowQuarterOverCross->isChecked());
    // The grid size spin box counts tenths and shows them as one decimal, so 30 reads "3.0".
    EXPECT_EQ(dialog.UpDownGridSizeDefault->text(), QStringLiteral("3.0"));
    EXPECT_EQ(dialog.EBagsSize->value(), 200);
    EXPECT_TRUE(dialog.RadioGroupChrMapping[0]->isChecked());
    EXPECT_EQ(dialog.ComboPalette->currentText(), ws.Stitch->defaultPalette);
    EXPECT_FALSE(dialog.ComboPalette->currentText().isEmpty());
    EXPECT_EQ(dialog.ComboSymbols->currentText(), ws.Stitch->defaultCharacters);
    EXPECT_EQ(dialog.EditDistance->value(), p.LegendDistance);
    EXPECT_EQ(dialog.BrdOtherTopEdit->value(), p.inlineBorder.top);
    EXPECT_EQ(dialog.BrdBitmapBottomEdit->value(), p.inlineBorderBitmap.bottom);
    EXPECT_EQ(dialog.EditLabelWidth->value(), p.LabelWidth);
    EXPECT_EQ(dialog.LegendSymbolBitmapEdit->value(), p.LegendSymbolSizeBitmap);
    EXPECT_EQ(dialog.ComboBoxStyles->currentText(), QStringLiteral("Iceberg Classico"));
    // The palettes are listed in order, every symbol set is offered.
    QStringList palettes;
    for (int i = 0; i < dialog.ComboPalette->count(); ++i)
        palettes << dialog.ComboPalette->itemText(i);
    QStringList sorted = palettes;
    // QString's operator< compares UTF-16 code units, so the expected order is by code unit, not
    // by locale.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
    EXPECT_EQ(palettes, sorted);
    // One entry for each key of the loaded symbol sets.
    EXPECT_EQ(dialog.ComboSymbols->count(), int(ws.Stitch->Characters().keys().size()));
    // Each picture shows the built-in one of its kind.
    for (QToolButton* picture : {dialog.ImageLogo, dialog.BannerDesHeadImage, dialog.BannerDesFootImage,
                                 dialog.BannerHeadImage, dialog.BannerFootImage})
        EXPECT_FALSE(picture->icon().isNull());
    // The product's profile: bag size shown, stitch behaviour hidden.
    dialog.show();
    // Visibility is only meaningful once the dialog is shown, page 2 selected and its layout run.
    dialog.PageControl1->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.EBagsSize->isVisible());
    EXPECT_FALSE(dialog.GroupBoxStichBehavior->isVisible());
    EXPECT_FALSE(dialog.EBorderTop->isVisible());
}

// OK through the command: every page's values reach the state and the store,
// the empty chart title takes the default title (caption too), and a program
// started again on the same settings shows them.
TEST_F(OptionsDialog, OkStoresEveryPageAndARestartShowsIt)
{
    // The chart title must start empty for the default title to fill it.
    ASSERT_TRUE(ws.Stitch->Title.isEmpty());
    QString otherPalette;
    runOptions([&](TFOptions& d) {
        d.EditDefTitle->setText(QStringLiteral("Sunflowers"));
        d.EditSubTitle->setText(QStringLiteral("Made by Anna"));
        d.EPath->setText(QStringLiteral("/library/"));
        d.CheckCheckForUpdates->setChecked(false);
        // Five steps down from 30 tenths gives 25, shown as 2.5.
        d.UpDownGridSizeDefault->stepBy(-5); // 3.0 -> 2.5
        d.EditCopyright->setText(QStringLiteral("(c) Anna"));
        d.EditTitleHead->setText(QStringLiteral("Pattern"));
        d.EditUrl->setText(QStringLiteral("https://example.org/"));
        // Inserting HTML makes the memo's text rich, so the stored book text keeps its bold
        // weight.
        d.MemoBookInfo->textCursor().insertHtml(QStringLiteral("<b>Bold</b> words"));
        // Index 1 when the current is 0, else 0, so a different palette is always chosen; this
        // needs at least two palettes.
        d.ComboPalette->setCurrentIndex(d.ComboPalette->currentIndex() == 0 ? 1 : 0);
        otherPalette = d.ComboPalette->currentText();
        d.EditLabelGridHor->setValue(3);
        d.EditLabelHeight->setValue(2000);
        d.EditLabelBorderRight->setValue(77);
        d.EThinLines->setValue(9);
        d.EditDistance->setValue(42);
        d.LegendSymbolEdit->setValue(8);
        d.EBagsSize->setValue(500);
        d.EPrintTop->setValue(-7);
        d.ESymboleSize->setValue(150);
        d.BrdOtherLeftEdit->setValue(33);
        d.BrdBitmapBottomEdit->setValue(390);
        d.EditPrntJpegLeft->setValue(5);
        d.eMediumLinesBmp->setValue(50);
        d.LegendSymbolBitmapEdit->setValue(120);
        d.ELogoHeight->setValue(25);
        d.BannerWidthPxEdit->setValue(3000);
        d.LogoEnblCheckBox->setChecked(!d.LogoEnblCheckBox->isChecked());
        d.BannerFootEnblCheckBox->setChecked(!d.BannerFootEnblCheckBox->isChecked());
        d.rbBannerCenter->setChecked(true);
        // OK closes the dialog, so runOptions does not reject it afterwards.
        d.ButtonOk->click();
    });
    // The chart had no title, so it takes the new default title, and the window caption follows.
    EXPECT_EQ(ws.Stitch->Title, QStringLiteral("Sunflowers"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Sunflowers"))) << window->windowTitle().toStdString();
    // A copy of the applied print settings, compared later with what the restarted program reads.
    const TPrintSettings shown = ws.Stitch->PrintSettings;
    // New charts follow at once.
    EXPECT_EQ(ws.newImageDefaults().palette, otherPalette);
    // The default grid of 2.5 reaches new charts as 25 tenths.
    EXPECT_EQ(ws.newImageDefaults().gridTenths, 25);

    TScriptedPrompts prompts;
    // The second program only sees what OK wrote to the store.
    auto again = restarted(prompts);
    const TStitch& st = *again->Stitch;
    EXPECT_EQ(st.DefaultTitle, QStringLiteral("Sunflowers"));
    EXPECT_EQ(st.SubTitle, QStringLiteral("Made by Anna"));
    EXPECT_EQ(st.libraryPath, QStringLiteral("/library/"));
    EXPECT_FALSE(st.checkForUpdates);
    EXPECT_DOUBLE_EQ(st.GridSizeDefault, 2.5);
    EXPECT_EQ(st.defaultPalette, otherPalette);
    EXPECT_EQ(st.BagSize, 500);
    const TPrintSettings& p = st.PrintSettings;
    // The whole print block must come back equal after storing and reading again.
    EXPECT_EQ(p, shown);
    EXPECT_EQ(p.CopyRightText, QStringLiteral("(c) Anna"));
    EXPECT_EQ(p.TitlePageHeader, QStringLiteral("Pattern"));
    EXPECT_EQ(p.Url, QStringLiteral("https://example.org/"));
    EXPECT_TRUE(Qt::mightBeRichText(p.BookInfo));
    EXPECT_TRUE(p.BookInfo.contains(QStringLiteral("font-weight"))) << p.BookInfo.toStdString();
    EXPECT_TRUE(p.BookInfo.contains(QStringLiteral("Bold")));
    EXPECT_EQ(p.LabelGridHor, 3);
    EXPECT_EQ(p.LabelHeight, 2000);
    EXPECT_EQ(p.LabelBorderRight, 77);
    EXPECT_EQ(p.PrinterGridLines.ThinLines, 9);
    EXPECT_EQ(p.LegendDistance, 42);
    EXPECT_EQ(p.LegendSymbolSize, 8);
    EXPECT_EQ(p.PrintPosTop, -7);
    EXPECT_EQ(p.symbolSize, 150);
    EXPECT_EQ(p.inlineBorder.left, 33);
    EXPECT_EQ(p.inlineBorderBitmap.bottom, 390);
    EXPECT_EQ(p.PrintJpgPosLeft, 5);
    EXPECT_EQ(p.BitmapGridLines.MediumLines, 50);
    EXPECT_EQ(p.LegendSymbolSizeBitmap, 120);
    EXPECT_EQ(p.LogoHeight, 25);
    EXPECT_EQ(p.BannerWidthPx, 3000);
    EXPECT_TRUE(p.BannerPositionCentered);

    // The dialog of the new program shows what was stored, the book text formatted.
    TFOptions shownAgain(*again);
    shownAgain.FillSettings();
    // The stored 2.5 shows as "2.5" in the new program's dialog.
    EXPECT_EQ(shownAgain.UpDownGridSizeDefault->text(), QStringLiteral("2.5"));
    EXPECT_EQ(shownAgain.EditDistance->value(), 42);
    EXPECT_FALSE(shownAgain.CheckCheckForUpdates->isChecked());
    // The stored HTML shows as formatted text, "Bold words" in plain form.
    EXPECT_EQ(shownAgain.MemoBookInfo->toPlainText(), QStringLiteral("Bold words"));
    EXPECT_TRUE(shownAgain.MemoBookInfo->toHtml().contains(QStringLiteral("font-weight")));
}

// OK without a change leaves every stored value as it was, a plain book text
// and a default grid size between tenths (2.55 shows and stays 2.5) included.
TEST_F(OptionsDialog, OkWithoutChangesKeepsTheStore)
{
    ws.Stitch->PrintSettings.BookInfo = QStringLiteral("Plain words");
    // 2.5 is written to the store first; then the state holds 2.55, which is not stored.
    ws.Stitch->GridSizeDefault = 2.5;
    ws.Stitch->WriteGeneralSettings(ws.store, ws.g);
    ws.Stitch->GridSizeDefault = 2.55;
    const TPrintSettings before = ws.Stitch->PrintSettings;
    // Byte snapshot of the settings file; OK without changes must write it back identical.
    const QByteArray stored = fileBytes(settingsFile());
    runOptions([](TFOptions& d) {
        // 2.55 shows as 25 tenths, so OK applies 2.5, the value already stored.
        EXPECT_EQ(d.UpDownGridSizeDefault->value(), 25);
        d.ButtonOk->click();
    });
    EXPECT_EQ(ws.Stitch->PrintSettings, before);
    EXPECT_DOUBLE_EQ(ws.Stitch->GridSizeDefault, 2.5);
    EXPECT_EQ(fileBytes(settingsFile()), stored);
}

// Cancel (after edits and "Default") leaves state and store as they were.
TEST_F(OptionsDialog, CancelWritesNothing)
{
    // Snapshots of state and store taken before the dialog runs.
    const TPrintSettings before = ws.Stitch->PrintSettings;
    const QString palette = ws.Stitch->defaultPalette;
    const QByteArray stored = fileBytes(settingsFile());
    runOptions([](TFOptions& d) {
        d.EditDistance->setValue(99);
        d.EditDefTitle->setText(QStringLiteral("Never"));
        d.EBagsSize->setValue(17);
        d.RadioGroupChrMapping[2]->setChecked(true);
        d.ComboBoxStyles->setCurrentText(QStringLiteral("Windows10 Blue"));
        // Default before Cancel: even the reset values must not reach the state.
        d.ButtonDefault->click();
        d.ButtonCancel->click();
    });
    EXPECT_EQ(ws.Stitch->PrintSettings, before);
    EXPECT_EQ(ws.Stitch->defaultPalette, palette);
    // The default title is empty on a first start and must stay so.
    EXPECT_TRUE(ws.Stitch->DefaultTitle.isEmpty());
    EXPECT_EQ(ws.Stitch->BagSize, 200);
    // The first start's symbol mapping, the first radio button, must survive the change to the
    // third.
    EXPECT_EQ(ws.Stitch->CharMapping(), cmByCharList);
    // A look picked in the combo box is not applied when the dialog is cancelled.
    EXPECT_NE(currentVisualStyle(), QStringLiteral("Windows10 Blue"));
    EXPECT_EQ(fileBytes(settingsFile()), stored);
}

// "Default" puts the standard values into its controls and leaves the others.
TEST_F(OptionsDialog, DefaultRestoresTheStandardValuesOnly)
{
    TFOptions d(ws);
    d.FillSettings();
    d.EditDefTitle->setText(QStringLiteral("Kept"));
    d.EPath->setText(QStringLiteral("/kept/"));
    d.EditUrl->setText(QStringLiteral("kept.org"));
    d.ELogoHeight->setValue(44);
    // The palette index is kept to show that Default leaves the palette alone.
    const int palette = d.ComboPalette->currentIndex();
    // Every spin box but the grid size is set to one below its maximum, a value unlikely to equal
    // its default.
    for (QSpinBox* b : d.findChildren<QSpinBox*>())
        if (b != d.UpDownGridSizeDefault)
            b->setValue(b->maximum() - 1);
    d.CheckCheckForUpdates->setChecked(false);
    d.CheckAllowQuarterOverCross->setChecked(true);
    d.RadioGroupChrMapping[1]->setChecked(true);
    d.EditSubTitle->setText(QStringLiteral("Mine"));
    d.ButtonDefault->click();

    const struct {
        QSpinBox* box;
        int value;
    } expected[] = {
        {d.BrdOtherTopEdit, 15},
        {d.BrdOtherBottomEdit, 15},
        {d.BrdOtherLeftEdit, 10},
        {d.BrdOtherRightEdit, 10},
        {d.EBorderTop, 15},
        {d.EBorderLeft, 10},
        {d.BrdBitmapTopEdit, 15},
        {d.BrdBitmapBottomEdit, 15},
        {d.BrdBitmapLeftEdit, 10},
        {d.BrdBitmapRightEdit, 10},
        {d.BrdBitmapDesignTopEdit, 180},
        {d.BrdBitmapDesignBottomEdit, 180},
        {d.BrdBitmapDesignLeftEdit, 10},
        {d.BrdBitmapDesignRightEdit, 10},
        {d.LegendSymbolBitmapEdit, 60},
        {d.LegendSymbolEdit, 6},
        {d.EThickLines, 50},
        {d.eMediumLines, 20},
        {d.EThinLines, 1},
        {d.EThickLineBmp, 4},
        {d.eMediumLinesBmp, 2},
        {d.EThinLinesBmp, 1},
        {d.EBackStitchLine, 60},
        {d.ESymboleSize, 100},
        {d.EPrintTop, 0},
        {d.EPrintLeft, 0},
        {d.EditPrntJpegTop, 0},
        {d.EditPrntJpegLeft, 0},
        {d.EBagsSize, 200},
        {d.EditDistance, 5},
        {d.EditLabelGridHor, 8},
        {d.EditLabelGridVert, 12},
        {d.EditLabelBorderLeft, 50},
        {d.EditLabelBorderRight, 50},
        {d.EditLabelBorderTop, 150},
        {d.EditLabelBorderBottom, 150},
        {d.EditLabelWidth, 180},
        {d.EditLabelHeight, 180},
    };
    // On failure the message names the box and its index in the table, taken by pointer
    // difference.
    for (const auto& e : expected)
        EXPECT_EQ(e.box->value(), e.value) << e.box->objectName().toStdString() << " " << &e - expected;
    EXPECT_TRUE(d.CheckCheckForUpdates->isChecked());
    EXPECT_FALSE(d.CheckAllowQuarterOverCross->isChecked());
    EXPECT_TRUE(d.RadioGroupChrMapping[0]->isChecked());
    // The subtitle is among the defaults, so "Mine" is replaced.
    EXPECT_EQ(d.EditSubTitle->text(), QStringLiteral("Created with BRENLOW Merivan"));
    // Not among the defaults.
    EXPECT_EQ(d.EditDefTitle->text(), QStringLiteral("Kept"));
    EXPECT_EQ(d.EPath->text(), QStringLiteral("/kept/"));
    EXPECT_EQ(d.EditUrl->text(), QStringLiteral("kept.org"));
    // 99 is the logo height's maximum of 100 minus one, set by the loop above; Default leaves it.
    EXPECT_EQ(d.ELogoHeight->value(), 99);
    EXPECT_EQ(d.ComboPalette->currentIndex(), palette);
}

// The fields refuse values outside their ranges, and the state keeps every
// number in range whatever choice is applied.
TEST_F(OptionsDialog, RangesAreKept)
{
    TFOptions d(ws);
    d.FillSettings();
    const struct {
        QSpinBox* box;
        int lo, hi;
    } ranges[] = {
        {d.EditLabelGridHor, 1, 1000},   {d.EditLabelWidth, 0, 3000},
        {d.EditLabelHeight, 0, 2500},    {d.EditLabelBorderTop, 0, 1000},
        {d.EThickLines, 0, 100},         {d.EditDistance, 1, 10000},
        {d.LegendSymbolEdit, 3, 9},      {d.EBagsSize, 1, 10000},
        {d.EBackStitchLine, 0, 100},     {d.EPrintTop, -100, 100},
        {d.ESymboleSize, 30, 300},       {d.BrdOtherRightEdit, 0, 100},
        {d.BrdBitmapTopEdit, 0, 400},    {d.BrdBitmapDesignLeftEdit, 0, 100},
        {d.EditPrntJpegLeft, -100, 100}, {d.eMediumLinesBmp, 0, 50},
        {d.EThinLinesBmp, 0, 100},       {d.LegendSymbolBitmapEdit, 30, 240},
        {d.ELogoHeight, 0, 100},         {d.LogoHeightPxEdit, 0, 32000},
        {d.BannerWidthEdit, 0, 32000},   {d.UpDownGridSizeDefault, 20, 100},
    };
    // QSpinBox clamps a value set outside its range, so one above takes the maximum and one below
    // the minimum.
    for (const auto& r : ranges) {
        r.box->setValue(r.hi + 1);
        EXPECT_EQ(r.box->value(), r.hi) << &r - ranges;
        r.box->setValue(r.lo - 1);
        EXPECT_EQ(r.box->value(), r.lo) << &r - ranges;
    }
    // The grid size is set with the arrows only.
    EXPECT_TRUE(d.UpDownGridSizeDefault->findChild<QLineEdit*>()->isReadOnly());

    // optionsChoice reads the current state; applyOptions must clamp every out-of-range number it
    // is given.
    TOptionsChoice c = optionsChoice(ws);
    c.BagSize = 0;
    c.gridSizeTenths = 5;
    c.print.symbolSize = 1000;
    c.print.LegendDistance = 0;
    c.print.inlineBorderBitmapDesign.left = 300;
    c.print.LabelGridVert = 0;
    c.CharMapping = TCharMapping(7);
    applyOptions(ws, c);
    EXPECT_EQ(ws.Stitch->BagSize, 1);
    // 5 tenths is raised to the minimum of 20, so the grid becomes 2.0.
    EXPECT_DOUBLE_EQ(ws.Stitch->GridSizeDefault, 2.0);
    // 1000 is lowered to 300, the same upper bound as the symbol size field.
    EXPECT_EQ(ws.Stitch->PrintSettings.symbolSize, 300);
    EXPECT_EQ(ws.Stitch->PrintSettings.LegendDistance, 1);
    // 300 is lowered to the design border's upper bound of 100.
    EXPECT_EQ(ws.Stitch->PrintSettings.inlineBorderBitmapDesign.left, 100);
    EXPECT_EQ(ws.Stitch->PrintSettings.LabelGridVert, 1);
    // A mapping value outside the known ones falls back to cmByPalette.
    EXPECT_EQ(ws.Stitch->CharMapping(), cmByPalette);
}

// Grid colours and picture files change the state at once and stay after
// Cancel; a picture that cannot be read is told and its name kept.
TEST_F(OptionsDialog, GridColoursAndPicturesTakeEffectAtOnce)
{
    // Gives the logo a file name for the first clear button to remove.
    ws.Stitch->PrintSettings.LogoFileName = installed.dir.filePath(QStringLiteral("logo.png"));
    const QString broken = installed.dir.filePath(QStringLiteral("broken.png"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes that are not a picture, so loading the file fails.
        f.write("not a picture");
    }
    const QString designHeader = ws.Stitch->PrintSettings.BannerHeaderDesignFileName;
    int colourChanges = 0;
    // Counts how often the grid colours are signalled.
    QObject::connect(ws.Stitch.get(), &TStitch::gridColorsChanged, [&] { ++colourChanges; });
    QString message;
    runOptions([&](TFOptions& d) {
        // chooseColor replaces the colour dialog, so each button click gets the colour returned
        // here.
        d.chooseColor = [](const QColor&) { return QColor(255, 0, 0); };
        d.ShapeGridlinesClr->click();
        d.chooseColor = [](const QColor&) { return QColor(0, 0, 255); };
        d.SpeedButtonGrid10LineClr->click();
        // Clearing the first picture empties the logo's file name, and the built-in logo takes its
        // place.
        d.PictureClear[0]->click();
        d.chooseImageFile = [&] { return broken; };
        // The unreadable picture makes the dialog show a message box, which answer closes and
        // whose text it returns.
        message = answer(QString(), [&] { d.BannerFootImage->click(); });
        // An empty name from chooseImageFile stands for a cancelled file dialog, so the open
        // button changes nothing.
        d.chooseImageFile = [] { return QString(); }; // the file dialog cancelled
        d.PictureOpen[1]->click();
        // Cancel comes after all the picture and colour changes, which must remain in force.
        d.ButtonCancel->click();
    });
    EXPECT_EQ(ws.Stitch->GridLinesColor(), makeColorKey(255, 0, 0));
    EXPECT_EQ(ws.Stitch->Grid10LineColor(), makeColorKey(0, 0, 255));
    // Each of the two colour buttons signals once.
    EXPECT_EQ(colourChanges, 2);
    EXPECT_TRUE(ws.Stitch->PrintSettings.LogoFileName.isEmpty());
    // With no logo file, bannerImage yields the built-in logo.
    EXPECT_EQ(bannerImage(ws.Stitch->PrintSettings, itLogo, false), builtInBannerImage(itLogo, false));
    EXPECT_FALSE(message.isEmpty());
    // The unreadable file's name is kept even though it could not be loaded.
    EXPECT_EQ(ws.Stitch->PrintSettings.BannerFooterFileName, broken);
    EXPECT_EQ(ws.Stitch->PrintSettings.BannerHeaderDesignFileName, designHeader);
}

// A look chosen switches the program at once and is stored; one that cannot
// be used leaves the previous look in force and stored.
TEST_F(OptionsDialog, StyleSwitchesAtOnceAndIsStored)
{
    // Starts from a known look, since the look is global to the program and kept between tests.
    applyVisualStyle(QStringLiteral("Windows"));
    runOptions([](TFOptions& d) {
        d.ComboBoxStyles->setCurrentText(QStringLiteral("Iceberg Classico"));
        d.ButtonOk->click();
    });
    EXPECT_EQ(currentVisualStyle(), QStringLiteral("Iceberg Classico"));
    EXPECT_EQ(ws.Stitch->Style, QStringLiteral("Iceberg Classico"));

    TFOptions d(ws);
    d.FillSettings();
    EXPECT_EQ(d.ComboBoxStyles->currentText(), QStringLiteral("Iceberg Classico"));
    // A look that cannot be used makes SetStyle show a message box; name, combo box and the
    // program keep the previous look.
    const QString message = answer(QString(), [&] { d.SetStyle(QStringLiteral("Chrome Deluxe")); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(d.StyleName(), QStringLiteral("Iceberg Classico"));
    EXPECT_EQ(d.ComboBoxStyles->currentText(), QStringLiteral("Iceberg Classico"));
    EXPECT_EQ(currentVisualStyle(), QStringLiteral("Iceberg Classico"));
    // The look is global, so it is set back for the tests that follow.
    applyVisualStyle(QStringLiteral("Windows"));
}

// A new symbol mapping asks to exit; "No" keeps the program running and
// stores the mapping with the other changes.
TEST_F(OptionsDialog, NewSymbolMappingAsksToExit)
{
    QString question;
    // The outer timer runs in the options dialog's loop; the inner one is queued before OK so it
    // fires in the question box's loop that OK opens.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->RadioGroupChrMapping[1]->setChecked(true);
        d->EBagsSize->setValue(321);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("No"))
                    b->click();
        });
        // OK asks the question because the symbol mapping changed.
        d->ButtonOk->click();
    });
    // Triggered directly rather than through runOptions, because the question box opened by OK
    // must be answered too.
    window->command(QStringLiteral("Options ..."))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Symbols/Color Method changed."))) << question.toStdString();
    // Answering "No" leaves the window open.
    EXPECT_TRUE(window->isVisible());
    TScriptedPrompts prompts;
    auto again = restarted(prompts);
    // The second radio button's mapping, cmDynamic, was stored together with the bag size.
    EXPECT_EQ(again->Stitch->CharMapping(), cmDynamic);
    EXPECT_EQ(again->Stitch->BagSize, 321);
}

// Every page in English and German: no caption cut short, the dialog fits a
// small screen. With TESSARO_SCREENSHOT_DIR set, each page is saved there.
TEST_F(OptionsDialog, EveryPageShowsItsCaptionsInFull)
{
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        // Captions are checked in each language after switching the whole program to it.
        window->switchLanguage(QString::fromLatin1(language));
        TFOptions d(ws, window.get());
        d.FillSettings();
        d.show();
        for (int page = 0; page < d.PageControl1->count(); ++page) {
            d.PageControl1->setCurrentIndex(page);
            // Checks every caption on the current page against its text with wrapping of labels
            // not allowed.
            expectCaptionsInFull(d, language, {.wrappedLabels = false});
            QTabBar* tabs = d.PageControl1->findChild<QTabBar*>();
            for (int tab = 0; tab < tabs->count(); ++tab)
                EXPECT_GE(tabs->tabRect(tab).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)))
                    << language << ": " << tabs->tabText(tab).toStdString();
            EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << language;
            // The dialog must fit a screen of 1280 by 800.
            EXPECT_LE(d.width(), 1280) << language;
            EXPECT_LE(d.height(), 800) << language;
            // Saved under the page number and language tag, only when a screenshot folder is set.
            saveScreenshot(d, QStringLiteral("options-%1-%2").arg(page).arg(languageTag(language)));
        }
    }
    // The language is global, so English is restored for later tests.
    window->switchLanguage(QStringLiteral("english.lang"));
}

// A default palette or symbol set that is no longer installed shows no
// selection, and OK stores an empty name.
TEST_F(OptionsDialog, MissingDefaultPaletteShowsNoneAndStoresNone)
{
    // Names that match no installed palette or symbol set.
    ws.Stitch->defaultPalette = QStringLiteral("Removed palette");
    ws.Stitch->defaultCharacters = QStringLiteral("Removed symbols");
    runOptions([](TFOptions& d) {
        // -1 is the combo box's index for no selection, even though entries exist.
        EXPECT_EQ(d.ComboPalette->currentIndex(), -1);
        EXPECT_EQ(d.ComboSymbols->currentIndex(), -1);
        EXPECT_GT(d.ComboPalette->count(), 0);
        d.ButtonOk->click();
    });
    // With nothing selected, OK stores empty names instead of keeping the missing ones.
    EXPECT_TRUE(ws.Stitch->defaultPalette.isEmpty());
    EXPECT_TRUE(ws.Stitch->defaultCharacters.isEmpty());
}
