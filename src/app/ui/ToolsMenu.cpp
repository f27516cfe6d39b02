/*
 * Builds the Tools menu and the drawing-tool actions of the tool bar, and keeps their checked,
 * enabled and icon states in step with the tool controller's mode. The constructor makes every
 * action and connects it; buildMenu and the two add...DropDown methods then place the shared
 * actions into the menu and the tool bar. The drop-downs must exist before retranslate,
 * refreshPenSize or refreshFillFactor run, since those read them without a null check. Several
 * dialogs are made on first use, parented to the main window and reused, while others live only
 * for one call. The modeButtons_ map links each mode to its button and is the source for resetGUI,
 * updateGUI and modeButton.
 */
#include "ToolsMenu.h"

#include "OptionsDialog.h"

#include "colours/ui/CMYKDialog.h"
#include "colours/ui/SymbolSetEditorDialog.h"
#include "colours/ui/PaletteChooser.h"
#include "colours/ui/PaletteEditor.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/PatternSettings.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "edit/Confetti.h"
#include "edit/ChangeCharacter.h"
#include "edit/ui/ChangeCharacterDialog.h"
#include "edit/ui/ConfettiDialog.h"
#include "edit/Transformations.h"
#include "edit/ui/InsertDialog.h"
#include "extras/ui/RhodesEditor.h"
#include "extras/ui/LibraryDialogs.h"
#include "extras/ui/TextDialog.h"
#include "extras/MotifLibrary.h"
#include "files/CharacterFile.h"
#include "session/ExportLegend.h"
#include "session/Workspace.h"
#include "session/ui/TemplateSettingsDialog.h"
#include "view/RhodesIcon.h"
#include "view/ui/ChartView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace tessaro {

namespace {

// The drawing modes with a button of their own.
const struct {
    // One row per mode button: the mode set on click, the untranslated label, and the icon drawn
    // for it.
    TMode mode;
    const char* text;
    TIcon icon;
} kTools[] = {{modSelection, TR_NOOP("Selection tool"), TIcon::Selection},
              {modCursor, TR_NOOP("Cursor"), TIcon::Cursor},
              {modDraw, TR_NOOP("Draw"), TIcon::Draw},
              {modQDraw, TR_NOOP("Quarter stitch"), TIcon::QuarterStitch},
              {modErase, TR_NOOP("Eraser"), TIcon::Erase},
              {modPipette, TR_NOOP("Pipette"), TIcon::Pipette},
              {modFill, TR_NOOP("Fill"), TIcon::Fill},
              {modReplaceColor, TR_NOOP("Change color"), TIcon::ChangeColor},
              {modBackStitch, TR_NOOP("Backstitch"), TIcon::BackStitch},
              {modOutline, TR_NOOP("Outline"), TIcon::Outline},
              {modFrenchKnot, TR_NOOP("French knot"), TIcon::KnotStitch},
              {modRhode, TR_NOOP("Rhodes stitch"), TIcon::RhodesStitch},
              {modLine, TR_NOOP("Line"), TIcon::Line},
              {modRectangle, TR_NOOP("Rectangle"), TIcon::Rectangle},
              {modCircle, TR_NOOP("Circle"), TIcon::Circle},
              {modInlineBorder, TR_NOOP("Inline border"), TIcon::InlineBorder},
              {modOutlineBorder, TR_NOOP("Outline border"), TIcon::OutlineBorder}};
// Indexed in step with kPenIcons and penSizes_: entry i is the pen of size i + 1.
const char* const kPenTexts[] = {TR_NOOP("1 px"), TR_NOOP("2 px"), TR_NOOP("3 px"), TR_NOOP("4 px")};
const TIcon kPenIcons[] = {TIcon::Pen1, TIcon::Pen2, TIcon::Pen3, TIcon::Pen4};

// The shape list shows its pictures at their own size of 36 pixels.
class TShapeListStyle : public QProxyStyle {
public:
    // 36 equals the grid the tool icons are designed on, so the Rhodes shape list shows its
    // pictures unscaled; every other metric comes from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_SmallIconSize ? 36 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TToolsMenu::TToolsMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host)
    : TMenuCommands(ws, commands, host)
{
    Library1 = addCommand(TR_NOOP("Library ..."), TIcon::Library);
    connect(Library1, &QAction::triggered, this, &TToolsMenu::library);
    Characterseditor1 = addCommand(TR_NOOP("Characters editor ..."));
    connect(Characterseditor1, &QAction::triggered, this, &TToolsMenu::charactersEditor);
    MenuChangecharacter = addCommand(TR_NOOP("Change character ..."));
    connect(MenuChangecharacter, &QAction::triggered, this, &TToolsMenu::changeCharacter);
    MenuCMYKcolors = addCommand(TR_NOOP("CMYK colors ..."));
    connect(MenuCMYKcolors, &QAction::triggered, this, &TToolsMenu::cmykColors);
    MenuNewPalette = addCommand(TR_NOOP("New palette ..."));
    connect(MenuNewPalette, &QAction::triggered, this, [this] { paletteEditor(false); });
    MenuEditPalette = addCommand(TR_NOOP("Edit palette ..."));
    connect(MenuEditPalette, &QAction::triggered, this, [this] { paletteEditor(true); });
    Rhodeseditor1 = addCommand(TR_NOOP("Rhodes editor ..."));
    MenuPatternSettings = addCommand(TR_NOOP("Pattern settings ..."), TIcon::PatternSettings);
    connect(MenuPatternSettings, &QAction::triggered, this, &TToolsMenu::patternSettings);
    MenuCleanUpConfetti = addCommand(TR_NOOP("Clean up confetti ..."));
    connect(MenuCleanUpConfetti, &QAction::triggered, this, &TToolsMenu::cleanUpConfetti);
    Options1 = addCommand(TR_NOOP("Options ..."), TIcon::Options);
    connect(Rhodeseditor1, &QAction::triggered, this, &TToolsMenu::rhodesEditor);
    connect(Options1, &QAction::triggered, this, &TToolsMenu::options);
    ExportLegend1 = addCommand(TR_NOOP("Export Legend..."));
    connect(ExportLegend1, &QAction::triggered, this, [this] { guarded([this] { ToCsv(ws_); }); });

    // --- tools ------------------------------------------------------------------
    auto* modes = new QActionGroup(this);
    // The group gives no exclusivity: only updateGUI decides which button is pressed, by checking
    // the one whose mode equals tools().mode().
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::None); // UpdateGUI presses the button itself
    for (const auto& t : kTools) {
        QAction* a = addCommand(t.text, t.icon);
        a->setCheckable(true);
        modes->addAction(a);
        // Every kTools entry gets a button here, so modeButtons_[modRhode] and
        // modeButtons_[modQDraw] used further on always exist.
        modeButtons_[t.mode] = a;
        connect(a, &QAction::triggered, this, [this, m = t.mode](bool) {
            // ButtonBackStitch is assigned further down, but it is only read when the button is
            // clicked, after construction has finished.
            if ((m == modBackStitch || m == modOutline) && !view().geometry().backStitchesVisible) {
                view().setBackStitchesVisible(true);
                ButtonBackStitch->setChecked(true);
            }
            tools().SetMode(m);
            UpdateGUI(); // a click on the pressed button keeps it pressed
        });
    }
    ButtonBackStitch = addCommand(TR_NOOP("Show backstitches"), TIcon::BackStitch);
    ButtonBackStitch->setCheckable(true);
    ButtonBackStitch->setChecked(true);
    // Calling setChecked(true) inside this handler emits toggled(true) again, and that second call
    // shows the backstitches, so the view and the button stay the same.
    connect(ButtonBackStitch, &QAction::toggled, this, [this](bool on) {
        // Backstitches stay visible while the backstitch tool is on.
        if (!on && tools().mode() == modBackStitch) {
            ButtonBackStitch->setChecked(true);
            return;
        }
        view().setBackStitchesVisible(on);
    });
    ButtonHighlight = addCommand(TR_NOOP("Highlight specific color"), TIcon::Highlight);
    ButtonHighlight->setCheckable(true);
    // The triggered state gives the new check: pressing starts the highlight and releasing ends
    // it.
    connect(ButtonHighlight, &QAction::triggered, this, [this](bool down) {
        down ? tools().beginHighlight() : tools().endHighlight();
        UpdateGUI();
    });
    // Putting the highlight button in the map lets updateGUI and resetGUI check and enable it like
    // a mode button.
    modeButtons_[modHighlight] = ButtonHighlight;
    ButtonInsert = addCommand(TR_NOOP("Insert row/column"), TIcon::Insert);
    connect(ButtonInsert, &QAction::triggered, this, &TToolsMenu::insertClick);
    ButtonText = addCommand(TR_NOOP("Text"), TIcon::Text);
    connect(ButtonText, &QAction::triggered, this, &TToolsMenu::textClick);

    // Rectangle and circle: the tool bar button repeats the last variant.
    auto shapeVariant = [this](TMode m, TFillMode fill) {
        return [this, m, fill] {
            tools().SetMode(m);
            tools().setFillMode(fill);
            UpdateGUI();
        };
    };
    MenuRectangle = addCommand(TR_NOOP("Rectangle"), TIcon::EmptyShape);
    connect(MenuRectangle, &QAction::triggered, this, shapeVariant(modRectangle, fillNone));
    MenuFilledRectangle = addCommand(TR_NOOP("Filled rectangle"), TIcon::FilledShape);
    connect(MenuFilledRectangle, &QAction::triggered, this, shapeVariant(modRectangle, fillFull));
    MenuCircle = addCommand(TR_NOOP("Circle"), TIcon::EmptyShape);
    connect(MenuCircle, &QAction::triggered, this, shapeVariant(modCircle, fillNone));
    MenuFilledCircle = addCommand(TR_NOOP("Filled circle"), TIcon::FilledShape);
    connect(MenuFilledCircle, &QAction::triggered, this, shapeVariant(modCircle, fillFull));
    MenuCornerRound = addCommand(TR_NOOP("Corner round"), TIcon::CornerRound);
    connect(MenuCornerRound, &QAction::triggered, this, [this] {
        tools().setOutlineMode(omRound);
        // Refreshing puts the chosen corner style's icon on the fill-factor drop-down.
        refreshFillFactor();
    });
    MenuCornerSharp = addCommand(TR_NOOP("Corner sharp"), TIcon::CornerSharp);
    connect(MenuCornerSharp, &QAction::triggered, this, [this] {
        tools().setOutlineMode(omEdges);
        refreshFillFactor();
    });
    for (int i = 0; i < 4; ++i) {
        penSizes_[i] = addCommand(kPenTexts[i], kPenIcons[i]);
        connect(penSizes_[i], &QAction::triggered, this, [this, i] {
            // Index 0 to 3 becomes pen size 1 to 4.
            ws_.Stitch->SetPenSize(i + 1);
            refreshPenSize();
        });
    }

    ButtonRotateLeft = addCommand(TR_NOOP("Rotate left"), TIcon::RotateLeft);
    connect(ButtonRotateLeft, &QAction::triggered, this, [this] { ws_.Selection.rotateLeft(); });
    ButtonRotateRight = addCommand(TR_NOOP("Rotate right"), TIcon::RotateRight);
    connect(ButtonRotateRight, &QAction::triggered, this, [this] { ws_.Selection.rotateRight(); });
    ButtonMirrorHorz = addCommand(TR_NOOP("Mirror horizontal"), TIcon::MirrorHorizontal);
    connect(ButtonMirrorHorz, &QAction::triggered, this, [this] { ws_.Selection.mirrorHorizontal(); });
    ButtonMirrorVert = addCommand(TR_NOOP("Mirror vertical"), TIcon::MirrorVertical);
    connect(ButtonMirrorVert, &QAction::triggered, this, [this] { ws_.Selection.mirrorVertical(); });

    // The Rhodes button's shape list; each start-up loads the library anew.
    PopupRhodes = new QMenu(&host_.mainWindow());
    auto* style = new TShapeListStyle;
    style->setParent(PopupRhodes);
    PopupRhodes->setStyle(style);
    modeButtons_[modRhode]->setMenu(PopupRhodes);
    // The list is rebuilt whenever the workspace replaces its stitch data.
    connect(&ws_, &TWorkspace::stitchReplaced, this, &TToolsMenu::refreshRhodePopup);
}

QAction* TToolsMenu::modeButton(TMode m) const
{
    // A lookup with find, not operator[], so asking for a mode without a button returns null and
    // adds no entry to the map.
    const auto it = modeButtons_.find(m);
    return it == modeButtons_.end() ? nullptr : it->second;
}

void TToolsMenu::refreshRhodePopup()
{
    PopupRhodes->clear();
    // Entries are added in library order, so popup action i stands for RhodesList[i];
    // MenuItemRhodeClick depends on this when it reads the icon by index.
    for (size_t i = 0; i < ws_.RhodesList.size(); ++i) {
        const TRhode& shape = ws_.RhodesList[i];
        QAction* item = PopupRhodes->addAction(QIcon(QPixmap::fromImage(rhodesIcon(shape))), shape.name);
        connect(item, &QAction::triggered, this, [this, i] { MenuItemRhodeClick(int(i)); });
    }
    // The start-up selects the first shape again, which the tool's own picture stands for.
    QAction* button = modeButtons_[modRhode];
    button->setIcon(toolIcon(TIcon::RhodesStitch));
    // The button runs the tool; its arrow opens the list.
    for (QObject* o : button->associatedObjects())
        if (auto* b = qobject_cast<QToolButton*>(o))
            b->setPopupMode(QToolButton::MenuButtonPopup);
}

void TToolsMenu::MenuItemRhodeClick(int shape)
{
    // An index outside the library, e.g. 5 when only 3 shapes are loaded, is ignored.
    if (shape < 0 || size_t(shape) >= ws_.RhodesList.size())
        return;
    tools().SetMode(modRhode);
    ws_.selectedRhode = ws_.RhodesList[size_t(shape)];
    // The button takes the chosen shape's picture so that it shows which shape the tool will
    // place.
    modeButtons_[modRhode]->setIcon(PopupRhodes->actions().at(shape)->icon());
    UpdateGUI();
}

void TToolsMenu::buildMenu()
{
    QMenu* toolsMenu = addMenu(nullptr, TR_NOOP("Tools"));
    toolsMenu->addAction(Library1);
    QMenu* advanced = addMenu(toolsMenu, TR_NOOP("Advanced tools"));
    advanced->addActions({Characterseditor1, MenuChangecharacter, MenuCMYKcolors});
    // Enablement is recomputed each time the submenu opens, since the drawing colour can change
    // without an updateGUI call.
    connect(advanced, &QMenu::aboutToShow, this, &TToolsMenu::refreshChangeCharacter);
    QMenu* paletteEditor = addMenu(advanced, TR_NOOP("Palette editor"));
    paletteEditor->addActions({MenuNewPalette, MenuEditPalette});
    advanced->addAction(Rhodeseditor1);
    toolsMenu->addSeparator();
    toolsMenu->addActions({MenuPatternSettings, MenuCleanUpConfetti, Options1, ExportLegend1});
}

QToolButton* TToolsMenu::addDropDown(QToolBar* bar, const char* hint, TIcon icon)
{
    auto* b = new QToolButton(bar);
    b->setIcon(toolIcon(icon));
    b->setPopupMode(QToolButton::InstantPopup);
    // The untranslated hint is kept on the button so that retranslate can translate it again after
    // a language change.
    b->setProperty("hint", QByteArray(hint));
    bar->addWidget(b);
    return b;
}

void TToolsMenu::addPenSizeDropDown(QToolBar* bar)
{
    DropDownPenSize = addDropDown(bar, TR_NOOP("Size of pen in pixels"), TIcon::Pen1);
    PopupPenSize = new QMenu(DropDownPenSize);
    // These are the same actions the constructor connected, so choosing from this list runs the
    // pen-size handler.
    for (QAction* a : penSizes_)
        PopupPenSize->addAction(a);
}

void TToolsMenu::addFillFactorDropDown(QToolBar* bar)
{
    DropDownFillFactor = addDropDown(bar, TR_NOOP("Filled rectangle"), TIcon::EmptyShape);
    // All three lists belong to the one drop-down; refreshFillFactor attaches whichever matches
    // the current tool, or none.
    PopupRectangle = new QMenu(DropDownFillFactor);
    PopupRectangle->addActions({MenuRectangle, MenuFilledRectangle});
    PopupCircle = new QMenu(DropDownFillFactor);
    PopupCircle->addActions({MenuCircle, MenuFilledCircle});
    PopupOutlineBorder = new QMenu(DropDownFillFactor);
    PopupOutlineBorder->addActions({MenuCornerRound, MenuCornerSharp});
}

void TToolsMenu::retranslate()
{
    // Both drop-downs are dereferenced here, so both add...DropDown methods must have run first.
    for (QToolButton* b : {DropDownPenSize, DropDownFillFactor})
        b->setToolTip(tessaro::tr(b->property("hint").toByteArray().constData()));
}

void TToolsMenu::resetGUI()
{
    // Library, Text, Insert, CMYK and Options are left as they are; only these actions and the
    // mode buttons depend on a chart being present.
    for (QAction* a : {ButtonRotateLeft, ButtonRotateRight, ButtonMirrorHorz, ButtonMirrorVert, MenuPatternSettings,
                       MenuCleanUpConfetti, Characterseditor1, MenuChangecharacter, MenuNewPalette, MenuEditPalette})
        a->setEnabled(false);
    for (const auto& [mode, button] : modeButtons_)
        button->setEnabled(false);
}

void TToolsMenu::updateGUI()
{
    const TMode mode = tools().mode();
    MenuPatternSettings->setEnabled(true);
    MenuCleanUpConfetti->setEnabled(true);
    Characterseditor1->setEnabled(true);
    refreshChangeCharacter();
    MenuNewPalette->setEnabled(true);
    MenuEditPalette->setEnabled(true);
    // The highlight button is in the map too, so it is pressed exactly when the highlight mode is
    // current.
    for (const auto& [m, button] : modeButtons_) {
        button->setChecked(m == mode);
        button->setEnabled(true);
    }
    const bool selecting = mode == modSelection;
    // Rotate and mirror apply only to a floating selection, so outside selection mode they are
    // off.
    const bool floating = selecting && ws_.Selection.isFloating();
    for (QAction* a : {ButtonRotateLeft, ButtonRotateRight, ButtonMirrorHorz, ButtonMirrorVert})
        a->setEnabled(floating);
    // Quarter stitches need square cells.
    modeButtons_[modQDraw]->setEnabled(ws_.g.appMode == amStitches);
    ButtonInsert->setEnabled(true);
}

void TToolsMenu::refreshPenSize()
{
    const int image = tools().penSizeImage();
    DropDownPenSize->setEnabled(image >= 0);
    DropDownPenSize->setMenu(tools().penSizeDropDown() ? PopupPenSize : nullptr);
    // The image number is shifted by 57 and clamped to 0..3: image 59 gives index 2 (Pen3),
    // anything at or below 57 gives Pen1 and anything at or above 60 gives Pen4.
    DropDownPenSize->setIcon(toolIcon(kPenIcons[std::clamp(image - 57, 0, 3)]));
}

void TToolsMenu::refreshFillFactor()
{
    QMenu* menu = nullptr;
    switch (tools().fillFactorMenu()) {
    case TFillFactorMenu::rectangle:
        menu = PopupRectangle;
        break;
    case TFillFactorMenu::circle:
        menu = PopupCircle;
        break;
    case TFillFactorMenu::outlineBorder:
        menu = PopupOutlineBorder;
        break;
    case TFillFactorMenu::none:
        break;
    }
    DropDownFillFactor->setMenu(menu);
    DropDownFillFactor->setEnabled(menu != nullptr);
    const int entry = tools().fillFactorEntry();
    // The entry indexes the attached list, which holds two actions; a negative entry or no list
    // falls back to the empty-shape icon.
    DropDownFillFactor->setIcon(menu && entry >= 0 ? menu->actions().at(entry)->icon() : toolIcon(TIcon::EmptyShape));
    // This tooltip replaces the one retranslate set from the stored hint.
    DropDownFillFactor->setToolTip(menu ? tools().fillFactorHint() : QString());
}

void TToolsMenu::patternSettings()
{
    if (!templateSettings_)
        templateSettings_ = new TFTemplateSettings(ws_, &host_.mainWindow());
    // fill is called before every exec, so the reused dialog shows the current settings rather
    // than the last ones chosen.
    templateSettings_->fill();
    if (templateSettings_->exec() == QDialog::Accepted)
        guarded([this] { applyPatternSettings(ws_, templateSettings_->choice()); });
}

void TToolsMenu::insertClick()
{
    if (!insert_)
        insert_ = new TFInsert(&host_.mainWindow());
    if (insert_->exec() != QDialog::Accepted)
        return;
    // The insert only begins when the dialog is accepted; the controller gets the chosen type and
    // amount.
    tools().beginInsert(insert_->insertType(), insert_->amount());
}

void TToolsMenu::cmykColors()
{
    if (!cmyk_)
        cmyk_ = new TFCMYK(ws_, &host_.mainWindow());
    cmyk_->fill();
    // The dialog's result is not used here.
    cmyk_->exec();
}

void TToolsMenu::addChangeCharacterTo(QMenu* popup)
{
    popup->addAction(MenuChangecharacter);
    connect(popup, &QMenu::aboutToShow, this, &TToolsMenu::refreshChangeCharacter);
}

void TToolsMenu::refreshChangeCharacter() { MenuChangecharacter->setEnabled(canChangeCharacter(*ws_.Stitch)); }

void TToolsMenu::changeCharacter()
{
    // Checked again here because the action can be triggered while its enabled state is stale.
    if (!canChangeCharacter(*ws_.Stitch))
        return;
    TFChangeCharacter dialog(ws_, &host_.mainWindow());
    dialog.exec();
}

void TToolsMenu::charactersEditor()
{
    TFCharacters dialog(ws_, &host_.mainWindow());
    // A saved set is offered at once: the sets are read again, a file that
    // cannot be read is told once and left out.
    connect(&dialog, &TFCharacters::setSaved, this, [this] {
        QStringList fresh;
        // Every set is read again; problems already in reportedDataProblems are skipped. If two
        // files fail and one was reported before, only the other is shown.
        LoadCharacters(*ws_.Stitch, [this, &fresh](const QString& problem) {
            if (!ws_.reportedDataProblems.contains(problem))
                fresh << problem;
        });
        if (fresh.isEmpty())
            return;
        // Recording the problems before showing them means each one is reported only once.
        ws_.reportedDataProblems << fresh;
        ws_.prompts.showMessage(fresh.join(QLatin1Char('\n')));
    });
    dialog.exec();
}

void TToolsMenu::paletteEditor(bool edit)
{
    if (!paletteEditor_)
        paletteEditor_ = new TFPaletteEditor(ws_, &host_.mainWindow());
    // These stay empty for a new palette, and prepare receives them as they are.
    QString file, title, version;
    if (edit) {
        TFChoosePalette chooser(ws_, &host_.mainWindow());
        if (chooser.execute(TFChoosePalette::vmView) != QDialog::Accepted)
            return;
        file = chooser.paletteFilename;
        title = chooser.palettename;
        version = chooser.paletteVersion;
    }
    try {
        paletteEditor_->prepare(file, title, version);
    } catch (const ETessaroError& e) {
        ws_.prompts.showMessage(e.message());
        return;
    }
    paletteEditor_->exec();
}

void TToolsMenu::cleanUpConfetti()
{
    TFConfetti dialog(ws_, &host_.mainWindow());
    // The dialog opens with the last accepted island size (4 at first); a cancel keeps the old
    // value.
    dialog.setMinIsland(confettiIsland_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    confettiIsland_ = dialog.minIsland();
    guarded([this] { tessaro::cleanUpChartConfetti(ws_, confettiIsland_); });
    UpdateGUI();
}

void TToolsMenu::textClick()
{
    TFText dialog(*ws_.Stitch, view().zoom(), &host_.mainWindow());
    if (dialog.exec() != QDialog::Accepted || dialog.text().isEmpty())
        return;
    // The background colour counts as empty, both for building the text cells and for the
    // clipboard.
    const TColor32 empty = ws_.Stitch->BackGroundColor;
    const TLayer cells = dialog.cells(empty);
    const int w = ws_.Pattern.width(), h = ws_.Pattern.height();
    // The chart only grows, one dimension at a time: a 40x30 chart with 50x20 text cells becomes
    // 50x30.
    if (dialog.autoEnlarge() && (cells.width() > w || cells.height() > h))
        guarded([&] { actionChangeDimensions(ws_, std::max(cells.width(), w), std::max(cells.height(), h)); });
    // The text floats like a pasted picture until it is merged.
    ws_.Selection.setClipboard(TClipboard::fromCells(cells, empty));
    pasteClipboard();
}

void TToolsMenu::library()
{
    TFLibrary dialog(*ws_.Stitch, &host_.mainWindow());
    if (dialog.exec() != QDialog::Accepted || !dialog.motif())
        return;
    // The motif floats like a pasted picture on a fresh frame at the view's
    // top-left cell until it is merged.
    const TClipboard motif = motifClipboard(*dialog.motif(), *ws_.Stitch, dialog.needsConversion());
    // The geometry is taken from the view before pasting, so the motif lands at the view's current
    // top-left cell.
    tools().setGeometry(view().geometry());
    tools().SetMode(modCursor);
    ws_.Selection.setClipboard(motif);
    pasteClipboard();
}

void TToolsMenu::rhodesEditor()
{
    TFRhodesEditor editor(ws_, &host_.mainWindow());
    editor.exec();
    // The list is rebuilt whatever the editor returns, because shapes may have been saved before
    // it closed.
    refreshRhodePopup();
}

void TToolsMenu::options()
{
    TFOptions dialog(ws_, &host_.mainWindow());
    dialog.FillSettings();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The settings are applied and written before the restart question, so they are kept even if
    // the user answers No.
    const bool mappingChanged = dialog.ApplySettings();
    guarded([this] { ws_.Stitch->WriteGeneralSettings(ws_.store, ws_.g); });
    UpdateGUI();
    if (!mappingChanged)
        return;
    QMessageBox ask(
        QMessageBox::Warning, tessaro::tr("Warning"),
        tessaro::tr(
            "Symbols/Color Method changed. You need to exit and re-start the program to make the new setting active."),
        QMessageBox::NoButton, &host_.mainWindow());
    QPushButton* exitButton = ask.addButton(tessaro::tr("Exit Program"), QMessageBox::AcceptRole);
    ask.addButton(tessaro::tr("No"), QMessageBox::RejectRole);
    ask.exec();
    // Only the Exit Program button closes the main window; No or closing the box leaves the
    // program running.
    if (ask.clickedButton() == exitButton)
        host_.mainWindow().close();
}

} // namespace tessaro
