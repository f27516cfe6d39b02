#pragma once

#include "core/ColorTypes.h"

#include <QString>
#include <QStringList>

namespace tessaro {

class TEditContext;

// What the "Template Settings" dialog edits.
struct TPatternSettingsChoice {
    QString palette;   // "Thread series :"
    QString symbolSet; // "Symbols table :"
    QString title;
    QStringList comment;
    TColorKey background{0xFFFFFF};
    int colorsCount = 0; // 1 .. used colours
    int width = 0, height = 0;
    int gridTenths = 30; // 20 .. 100
};

// The dialog's values for the open chart.
TPatternSettingsChoice patternSettings(const TEditContext& ctx);

// "OK": applies what differs, in order: title, comment, thread lengths (always
// reset), grid size, background, symbol set, palette, colour reduction and size;
// then recounts the usage when anything changed.
void applyPatternSettings(TEditContext& ctx, const TPatternSettingsChoice& choice);

} // namespace tessaro
