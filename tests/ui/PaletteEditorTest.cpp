/*
 * Tests the palette editor, the palette chooser, the palette popup window and the editor's help,
 * over a first-run workspace installed with the shipped data. The fixture builds the main window
 * and then the editor. It replaces the editor's runChooser, so the save chooser is filled from
 * chosenFile, chosenTitle and chosenVersion and accepted without being shown; chooserShown counts
 * how often that happens. Messages and questions go to installed.prompts, whose queued answers
 * stand in for Yes, No and Cancel. add drives New, the fields and OK the way a user does, so
 * duplicate checks and symbol numbering run as they do in the dialog.
 */
#include "app/ui/ColourPanel.h"
#include "app/ui/MainWindow.h"
#include "colours/PaletteSwatches.h"
#include "colours/ui/PaletteWindow.h"
#include "core/SettingsStore.h"
#include "colours/PaletteEditing.h"
#include "colours/ui/PaletteChooser.h"
#include "colours/ui/PaletteEditor.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "session/Workspace.h"
#include "support/TestSupport.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Takes the addresses the program hands to the desktop instead of a browser.
class TPaletteHelpRecorder : public QObject {
    Q_OBJECT
public:
    // Collects every URL passed to open in order; the help test clears it before each click.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler, so it must stay "open"
    // and stay a slot.
    void open(const QUrl& url) { urls << url; }
};

// The window over the shipped data and the palette editor over it.
struct PaletteEditor : ::testing::Test {
    TInstalledWorkspace installed{/*firstRun=*/true};
    // installed is declared first, so it is built before this reference is bound to its workspace.
    TWorkspace& ws = *installed.ws;
    // editor is declared after window, so it is destroyed first, before the window it was given as
    // parent.
    std::unique_ptr<TFMain> window;
    std::unique_ptr<TFPaletteEditor> editor;
    // What the palette list is answered with on the next save.
    QString chosenFile, chosenTitle, chosenVersion;
    // Tells whether a save asked for a file name: each run of runChooser adds one.
    int chooserShown = 0;

    PaletteEditor()
    {
        InstallFont();
        window = std::make_unique<TFMain>(ws);
        window->show();
        // Lets the newly shown window handle its pending events before the editor is built over
        // it.
        QApplication::processEvents();
        editor = std::make_unique<TFPaletteEditor>(ws, window.get());
        // Stands in for running the chooser as a dialog: it fills the three fields, presses OK,
        // and hands back the chooser's result as the answer.
        editor->runChooser = [this](TFChoosePalette& chooser) {
            ++chooserShown;
            chooser.EPaletteFilename->setText(chosenFile);
            chooser.EPaletteName->setText(chosenTitle);
            chooser.EPaletteVersion->setText(chosenVersion);
            chooser.okClick();
            return chooser.result();
        };
    }
    TScriptedPrompts& prompts() { return installed.prompts; }
    QString palettes() const { return ws.Stitch->PalettesPath; }
    // Adds a colour as the user does: New, the fields, OK.
    void add(const QString& rgb, const QString& name, const QString& number)
    {
        // Shown only if hidden, so repeated adds leave the dialog as it is.
        if (!editor->isVisible())
            editor->show();
        editor->newClick();
        // The RGB field is cleared and then typed into key by key, so its input handling sees
        // typed text; the name and number are simply set.
        editor->ERGB->clear();
        QTest::keyClicks(editor->ERGB, rgb);
        editor->EColor->setText(name);
        editor->ENumber->setText(number);
        editor->okClick();
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that can't be opened reads as empty, so the byte comparisons fail instead of
        // stopping the test.
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

TEST_F(PaletteEditor, PaletteCommandsAreOn)
{
    // Both commands must exist, be enabled and lack the "later" property.
    for (const char* c : {"New palette ...", "Edit palette ..."}) {
        QAction* a = window->command(QString::fromLatin1(c));
        ASSERT_NE(a, nullptr) << c;
        EXPECT_TRUE(a->isEnabled()) << c;
        EXPECT_FALSE(a->property("later").toBool()) << c;
    }
}

// A new palette: its defaults, colours typed in (an empty name takes the
// number), duplicates refused with their messages, then saved under the
// checked file name and at once in the program's palette list.
TEST_F(PaletteEditor, NewPaletteIsBuiltCheckedAndSaved)
{
    // prepare() with no arguments starts a new, empty palette; Save stays off until something
    // changes.
    editor->prepare();
    EXPECT_EQ(editor->fileName(), QStringLiteral("New Palette.ctb"));
    EXPECT_EQ(editor->title(), QStringLiteral("New Palette"));
    EXPECT_EQ(editor->version(), QStringLiteral("1.0"));
    EXPECT_TRUE(editor->palette().empty());
    EXPECT_EQ(editor->Grid->item(0, 0)->text(), QStringLiteral("Palette is empty"));
    EXPECT_FALSE(editor->ButtonSave->isEnabled());

    // The empty name takes the number "100", and the first colour gets symbol 0.
    add(QStringLiteral("$FF0000"), QString(), QStringLiteral("100"));
    ASSERT_EQ(editor->palette().size(), 1u);
    EXPECT_EQ(editor->palette()[0].name, QStringLiteral("100"));
    EXPECT_EQ(editor->palette()[0].color, makeColorKey(255, 0, 0));
    EXPECT_EQ(editor->palette()[0].symbol, 0);
    add(QStringLiteral("$00FF00"), QStringLiteral("Green"), QStringLiteral("101"));
    ASSERT_EQ(editor->palette().size(), 2u);
    EXPECT_EQ(editor->palette()[1].symbol, 1); // the symbol after the last one

    // Each row repeats one field of the two colours already added: red's RGB, Green's name, then
    // Green's number 101. Each row must raise exactly its one message and leave two colours.
    const struct {
        const char *rgb, *name, *number, *message;
    } refused[] = {{"$FF0000", "Red", "102", "A color with same RGB values already exists"},
                   {"$0000FF", "Green", "102", "A color with this name already exists"},
                   {"$0000FF", "Blue", "101", "A color with same number already exists"}};
    for (const auto& r : refused) {
        prompts().messages.clear();
        add(QString::fromLatin1(r.rgb), QString::fromLatin1(r.name), QString::fromLatin1(r.number));
        EXPECT_EQ(prompts().messages, QStringList{QString::fromLatin1(r.message)});
        EXPECT_EQ(editor->palette().size(), 2u);
        EXPECT_EQ(editor->actMode(), TFPaletteEditor::amAdd); // still adding
        // Leaves add mode so the next row starts again from New.
        editor->cancelClick();
    }

    // The name and version of a shipped palette under a new file: refused.
    chosenFile = QStringLiteral("copy.ctb");
    // This title and version belong to a shipped palette, so the save is refused and nothing is
    // written under the new file name.
    chosenTitle = QStringLiteral("Diamond-Painting Starter 96");
    chosenVersion = QStringLiteral("6.2");
    prompts().messages.clear();
    EXPECT_FALSE(editor->saveClick());
    EXPECT_EQ(prompts().messages,
              QStringList{QStringLiteral("Palette with same version already exists. Can not save.")});
    EXPECT_FALSE(QFile::exists(palettes() + chosenFile));

    // The ".txt" extension is replaced, so "mine.txt" is saved as "mine.ctb".
    chosenFile = QStringLiteral("mine.txt");
    chosenTitle = QStringLiteral("My Palette");
    chosenVersion = QStringLiteral("1.0");
    prompts().messages.clear();
    EXPECT_TRUE(editor->saveClick());
    EXPECT_EQ(editor->fileName(), QStringLiteral("mine.ctb"));
    // The saved file has a ";$N" title line, a ";$V" version line, then one CRLF line per colour.
    // A colour whose name equals its number is written without the name ("100, 255, 0, 0, 0");
    // otherwise the name comes first, quoted.
    EXPECT_EQ(read(palettes() + "mine.ctb"), QByteArray(";$NMy Palette\r\n;$V1.0\r\n100, 255, 0, 0, 0\r\n"
                                                         "\"Green\", 101, 0, 255, 0, 1\r\n"));
    EXPECT_TRUE(prompts().messages.contains(QStringLiteral("Palette saved successfully")));
    EXPECT_FALSE(editor->isPaletteChanged());
    EXPECT_TRUE(editor->isPaletteSaved());
    // The program's palette list finds a palette by its title, " v", and its version.
    const TPalette* loaded = ws.Stitch->ColorPalettes.find(QStringLiteral("My Palette v1.0"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), 2u);

    // Saved once, Save asks no more.
    add(QStringLiteral("$0000FF"), QStringLiteral("Blue"), QStringLiteral("102"));
    EXPECT_TRUE(editor->saveClick());
    // The chooser ran for the refused save and for the first good save, not for this one.
    EXPECT_EQ(chooserShown, 2);
    EXPECT_EQ(ws.Stitch->ColorPalettes.find(QStringLiteral("My Palette v1.0"))->size(), 3u);

    // Saving over an existing file asks first; No keeps it.
    chosenFile = QStringLiteral("Diamond-Painting Starter.ctb");
    const QByteArray shipped = read(palettes() + chosenFile);
    prompts().answers = {TUserPrompts::mrNo};
    EXPECT_FALSE(editor->saveAsClick());
    EXPECT_EQ(prompts().questions.last(), QStringLiteral("File already exists. Override it?"));
    EXPECT_EQ(read(palettes() + chosenFile), shipped);
}

// A shipped palette chosen in the palette list is edited and saved in place;
// the unsaved-changes question on Exit: Cancel stays, No leaves the file.
TEST_F(PaletteEditor, EditedPaletteIsSavedInPlace)
{
    // In view mode the chooser lists the three shipped palettes; choosing one fills its file name,
    // title and version.
    TFChoosePalette chooser(ws, window.get());
    chooser.prepare(TFChoosePalette::vmView);
    ASSERT_EQ(chooser.PaletteList->topLevelItemCount(), 3);
    QTreeWidgetItem* starter
        = chooser.PaletteList->findItems(QStringLiteral("Diamond-Painting Starter.ctb"), Qt::MatchExactly).value(0);
    ASSERT_NE(starter, nullptr);
    chooser.PaletteList->setCurrentItem(starter);
    chooser.okClick();
    ASSERT_EQ(chooser.result(), QDialog::Accepted);
    // Loading by file name, title and version gives the 96 shipped colours and counts as saved.
    editor->prepare(chooser.paletteFilename, chooser.palettename, chooser.paletteVersion);
    ASSERT_EQ(editor->palette().size(), 96u);
    EXPECT_TRUE(editor->isPaletteSaved());

    // After loading, the first row is the one edited, as the check on palette()[0] shows.
    editor->editClick();
    editor->EColor->setText(QStringLiteral("My white"));
    editor->okClick();
    EXPECT_EQ(editor->palette()[0].name, QStringLiteral("My white"));
    EXPECT_TRUE(editor->isPaletteChanged());

    editor->show();
    // Cancel keeps the dialog open. Yes saves over the loaded file without the chooser and closes
    // the dialog.
    prompts().answers = {TUserPrompts::mrCancel};
    editor->exitClick();
    EXPECT_TRUE(editor->isVisible());
    prompts().answers = {TUserPrompts::mrYes};
    editor->exitClick();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(chooserShown, 0);
    const QString path = palettes() + "Diamond-Painting Starter.ctb";
    // The change is checked both on disk and in the program's loaded palette list.
    EXPECT_EQ(readPaletteForEditing(path).colors[0].name, QStringLiteral("My white"));
    const TPalette* p = ws.Stitch->ColorPalettes.find(QStringLiteral("Diamond-Painting Starter 96 v6.2"));
    ASSERT_NE(p, nullptr);
    bool found = false;
    // Walks the loaded palette's key and info pairs looking for the new colour name.
    for (const auto& [key, info] : *p)
        found = found || info.colorName == QStringLiteral("My white");
    EXPECT_TRUE(found);
}

// The picked colour of a picture goes to the panel and the RGB field while a
// colour is added.
TEST_F(PaletteEditor, PickFromPicture)
{
    editor->prepare();
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    editor->Picture->setPicture(picture);
    editor->Picture->pickAt({40, 30});
    // While only browsing, a pick does not reach the RGB field.
    EXPECT_NE(editor->ERGB->text(), QStringLiteral("$0A141E")); // browsing: nothing taken
    editor->newClick();
    editor->Picture->pickAt({40, 30});
    // After New, the picked colour (10, 20, 30) is written in hex as $0A141E: 0A=10, 14=20, 1E=30.
    EXPECT_EQ(editor->ERGB->text(), QStringLiteral("$0A141E"));
    EXPECT_EQ(editor->panelColor(), makeColorKey(10, 20, 30));
}

// Every caption shows in full, in English and in German.
TEST_F(PaletteEditor, CaptionsShowInFullInBothLanguages)
{
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        window->switchLanguage(QString::fromLatin1(language));
        TFPaletteEditor dialog(ws, window.get());
        dialog.prepare(QStringLiteral("Diamond-Painting Starter.ctb"));
        QImage picture(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                picture.setPixel(x, y, qRgb(x * 255 / 400, y * 255 / 300, 128));
        dialog.Picture->setPicture(picture);
        dialog.show();
        // The pick cursor's outline shows in the picture.
        QMouseEvent move(QEvent::MouseMove, QPointF(120, 100), dialog.Picture->mapToGlobal(QPointF(120, 100)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.Picture, &move);
        TFChoosePalette chooser(ws, window.get());
        chooser.paletteFilename = QStringLiteral("New Palette.ctb");
        chooser.palettename = QStringLiteral("New Palette");
        chooser.paletteVersion = QStringLiteral("1.0");
        // The chooser starts with the new palette's defaults in the mode that allows changing
        // them.
        chooser.prepare(TFChoosePalette::vmAllowChange);
        chooser.show();
        QApplication::processEvents();
        // Both dialogs must show every caption in full and fit within 1280 by 1000 in each
        // language.
        for (QDialog* d : {static_cast<QDialog*>(&dialog), static_cast<QDialog*>(&chooser)}) {
            expectCaptionsInFull(*d, language);
            EXPECT_LE(d->width(), 1280) << language;
            EXPECT_LE(d->height(), 1000) << language;
        }
        saveScreenshot(dialog, QStringLiteral("palette-editor-") + languageTag(language));
        saveScreenshot(chooser, QStringLiteral("palette-list-") + languageTag(language));
    }
}

// The "Palette" button shows every chart colour as a swatch beside the colour
// list; one click sets the draw colour and the window fades out.
TEST_F(PaletteEditor, PaletteWindowPicksTheDrawColour)
{
    TColourPanel& panel = window->colourPanel();
    ASSERT_TRUE(panel.ButtonPalette->isEnabled());
    for (const char* language : {"english.lang", "Deutsch.lang"}) {
        window->switchLanguage(QString::fromLatin1(language));
        // The button opens the popup; QTRY_VERIFY polls until it has shown.
        panel.ButtonPalette->click();
        TFPalette* popup = panel.paletteWindow();
        ASSERT_NE(popup, nullptr);
        QTRY_VERIFY(popup->isVisible());
        popup->ComboPaletteView->setCurrentIndex(pvColorNumber);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted here to run the view change.
        emit popup->ComboPaletteView->activated(pvColorNumber);
        QApplication::processEvents();
        saveScreenshot(*popup, QStringLiteral("palette-window-") + languageTag(language));
        const std::vector<TColorInfo> swatches = paletteSwatches(*ws.Stitch);
        ASSERT_GT(swatches.size(), 10u);
        EXPECT_GT(popup->GridPalette->grid().columns, 1);
        // The second swatch of the second column.
        const TSwatchGrid& g = popup->GridPalette->grid();
        // The grid index under column 1, row 1; the click point lies 10 pixels inside that cell.
        const int index = g.indexAt(1, 1);
        QTest::mouseClick(popup->GridPalette, Qt::LeftButton, {},
                          QPoint(TSwatchView::kCellWidth + 10, TSwatchView::kRowHeight + 10));
        // The click sets the draw colour to that swatch's matchColor; the popup then hides and the
        // button unchecks.
        EXPECT_EQ(ws.Stitch->drawcolor(), swatches[size_t(index)].matchColor);
        QTRY_VERIFY(!popup->isVisible());
        QTRY_VERIFY(!panel.ButtonPalette->isChecked());
    }
    // The chosen view is kept in the settings store under the general key as "PaletteView".
    TRegistry reg(ws.store);
    ASSERT_TRUE(reg.OpenKeyReadOnly(ws.g.RegGeneral));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("PaletteView")), int(pvColorNumber));
}

// "Help" opens the palettes section of the colours page, in each language.
TEST_F(PaletteEditor, HelpOpensThePalettesSection)
{
    TPaletteHelpRecorder browser;
    // File URLs go to the recorder's open slot instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    for (const char* language : {"english", "Deutsch"}) {
        // Help is read from the source tree's per-language folder.
        ws.Stitch->HelpFile = QStringLiteral(TESSARO_SOURCE_DIR "/data/Help/") + QString::fromLatin1(language);
        editor->prepare();
        browser.urls.clear();
        editor->ButtonHelp->click();
        ASSERT_EQ(browser.urls.size(), 1) << language;
        const QUrl url = browser.urls.front();
        EXPECT_EQ(url.fragment(), QStringLiteral("palettes"));
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << url.toLocalFile().toStdString();
        EXPECT_TRUE(page.readAll().contains("id=\"palettes\"")) << language;
    }
    // The handler is removed so the default desktop handling returns for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "PaletteEditorTest.moc"

// Sorting by number orders numerically where both numbers are whole numbers;
// Up and Down move colours only in palette order.
TEST_F(PaletteEditor, SortAndMove)
{
    editor->prepare();
    // Added in this order: 10, 9, B5200, so the last one added stays selected.
    add(QStringLiteral("$010101"), QStringLiteral("b"), QStringLiteral("10"));
    add(QStringLiteral("$020202"), QStringLiteral("a"), QStringLiteral("9"));
    add(QStringLiteral("$030303"), QStringLiteral("c"), QStringLiteral("B5200"));
    auto numbers = [this] {
        QStringList out;
        for (const TPaletteColor& c : editor->palette())
            out << c.number;
        return out.join(QLatin1Char(' '));
    };
    // Sorting by number puts 9 before 10, which text order would not. While the list is sorted by
    // a column other than palette order, Up and Down are off.
    editor->sortBy(2);
    EXPECT_EQ(numbers(), QStringLiteral("9 10 B5200"));
    EXPECT_FALSE(editor->ButtonUp->isEnabled());
    EXPECT_FALSE(editor->ButtonDown->isEnabled());
    editor->sortBy(1);
    EXPECT_EQ(numbers(), QStringLiteral("9 10 B5200")); // a, b, c
    // Column 0 is palette order: the order the colours were added.
    editor->sortBy(0);
    EXPECT_EQ(numbers(), QStringLiteral("10 9 B5200"));
    EXPECT_EQ(editor->palette()[size_t(editor->selectedRow())].number, QStringLiteral("B5200"));
    // Up moves the selected B5200 one place above 9.
    editor->upClick();
    EXPECT_EQ(numbers(), QStringLiteral("10 B5200 9"));
    editor->sortBy(1);
    editor->sortBy(0); // the move is kept as the palette order
    EXPECT_EQ(numbers(), QStringLiteral("10 B5200 9"));
}

// A save that fails says why and keeps the changes for another try.
TEST_F(PaletteEditor, FailedSaveKeepsTheChanges)
{
    editor->prepare();
    add(QStringLiteral("$010101"), QStringLiteral("b"), QStringLiteral("10"));
    // A folder takes the file's name, so writing the file fails.
    ASSERT_TRUE(QDir().mkpath(palettes() + "taken.ctb")); // a folder where the file would go
    chosenFile = QStringLiteral("taken.ctb");
    chosenTitle = QStringLiteral("Taken");
    chosenVersion = QStringLiteral("6.2");
    // Yes is queued for a question the save may ask.
    prompts().answers = {TUserPrompts::mrYes};
    prompts().messages.clear();
    // The failed save raises one message naming the file, keeps the palette marked changed and
    // adds nothing to the palette list.
    EXPECT_FALSE(editor->saveClick());
    ASSERT_EQ(prompts().messages.size(), 1);
    EXPECT_TRUE(prompts().messages[0].contains(QStringLiteral("taken.ctb"))) << prompts().messages[0].toStdString();
    EXPECT_TRUE(editor->isPaletteChanged());
    EXPECT_FALSE(ws.Stitch->ColorPalettes.contains(QStringLiteral("Taken v6.2")));
}
