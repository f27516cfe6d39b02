#pragma once

#include "MenuCommands.h"

#include "core/Types.h"

#include <map>

class QToolBar;
class QToolButton;

namespace tessaro {

class TFTemplateSettings;
class TFCMYK;
class TFInsert;
class TFPaletteEditor;

// Tools: library, the advanced tools, pattern settings, options, legend
// export; and the drawing tools of the tool bar (modes, pen sizes, shape
// variants, highlight, insert, rotate and mirror).
class TToolsMenu : public TMenuCommands {
    Q_OBJECT
public:
    TToolsMenu(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

    void buildMenu();
    // The drop-downs of the tool bar, added to `bar`.
    void addPenSizeDropDown(QToolBar* bar);
    void addFillFactorDropDown(QToolBar* bar);
    void retranslate();
    // Off while a chart is being replaced, then on according to the mode
    // and the selection.
    void resetGUI();
    void updateGUI();
    void refreshPenSize();
    void refreshFillFactor();
    // The button of a mode, null for modes without one.
    QAction* modeButton(TMode m) const;
    // The shape list of the Rhodes button, built anew from the library.
    void refreshRhodePopup();
    // A shape of the list chosen: the Rhodes tool places it from now on.
    void MenuItemRhodeClick(int shape);
    // "Change character ..." also in `popup`, enabled as in the menu.
    void addChangeCharacterTo(QMenu* popup);
    // "Change character ..." is on while the drawing colour is used.
    void refreshChangeCharacter();

    // The drop-down of the Rhodes button: one entry per library shape.
    QMenu* PopupRhodes = nullptr;

    QAction *Library1, *Characterseditor1, *MenuChangecharacter, *MenuCMYKcolors, *MenuNewPalette, *MenuEditPalette,
        *Rhodeseditor1, *MenuPatternSettings, *MenuCleanUpConfetti, *Options1, *ExportLegend1;
    // Tool bar only
    QAction *ButtonHighlight, *ButtonInsert, *ButtonText, *ButtonBackStitch, *ButtonRotateLeft, *ButtonRotateRight,
        *ButtonMirrorHorz, *ButtonMirrorVert;

private:
    QToolButton* addDropDown(QToolBar* bar, const char* hint, TIcon icon);
    void patternSettings();
    void insertClick();
    void cmykColors();
    void cleanUpConfetti();
    void textClick();
    void library();
    void rhodesEditor();
    void changeCharacter();
    void charactersEditor();
    // "Options ...": OK stores the settings; a new symbol mapping offers to exit.
    void options();
    // Tools > Advanced tools > Palette editor: a new palette, or one chosen in
    // the palette list.
    void paletteEditor(bool edit);

    std::map<TMode, QAction*> modeButtons_;
    QAction *MenuRectangle, *MenuFilledRectangle, *MenuCircle, *MenuFilledCircle, *MenuCornerRound, *MenuCornerSharp;
    QAction* penSizes_[4];
    QToolButton* DropDownPenSize = nullptr;
    QToolButton* DropDownFillFactor = nullptr;
    QMenu* PopupPenSize = nullptr;
    QMenu* PopupRectangle = nullptr;
    QMenu* PopupCircle = nullptr;
    QMenu* PopupOutlineBorder = nullptr;

    TFTemplateSettings* templateSettings_ = nullptr; // dialogs are made once and reused
    TFInsert* insert_ = nullptr;
    TFCMYK* cmyk_ = nullptr;
    TFPaletteEditor* paletteEditor_ = nullptr;
    int confettiIsland_ = 4; // the last choice of the clean-up, for this run
};

} // namespace tessaro
