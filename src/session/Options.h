#pragma once

#include "core/PrintSettings.h"
#include "core/Types.h"

#include <QString>

namespace tessaro {

class TWorkspace;

// What the options dialog shows and sets: the general settings the user edits
// and the user's part of the print settings.
struct TOptionsChoice {
    QString libraryPath;
    QString DefaultTitle;
    QString SubTitle; // as shown, in the language of the moment
    bool checkForUpdates = true;
    int32_t gridSizeTenths = 30; // default grid size of new charts, 20..100
    QString Style;
    QString defaultPalette;    // empty: none chosen
    QString defaultCharacters; // empty: none chosen
    TCharMapping CharMapping = cmByCharList;
    bool allowQuarterOverCross = false;
    int32_t BagSize = 200; // 1..10000
    // The print settings with the dialog's fields edited; the others are not taken.
    TPrintSettings print;
};

// The options as the program holds them now (the subtitle translated).
TOptionsChoice optionsChoice(const TWorkspace& ws);

// The values "Default" puts into the dialog over `current`: margins, key and
// line sizes, symbol shifts and size, labels, bag size, the symbol mapping,
// updates on, quarters over crosses off, the translated standard subtitle.
// Everything else (titles, book text, folder, palette, symbol set, grid size,
// texts, style, pictures) keeps its value.
TOptionsChoice defaultOptions(const TOptionsChoice& current, const TWorkspace& ws);

// OK of the dialog: puts the choice into the state, every number clamped to
// its range. An empty chart title takes a non-empty default title (the window
// caption follows). Returns true when the symbol mapping changed, which takes
// effect at the next start. The settings store is not written here.
bool applyOptions(TWorkspace& ws, const TOptionsChoice& choice);

} // namespace tessaro
