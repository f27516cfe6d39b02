#pragma once

#include "core/ColorTypes.h"

#include <QString>

namespace tessaro {

class TEditContext;

// Palette-wide changes of the open chart, each one undoable step.

// Empty cells take the new background marker (Color32 of `color`); usage is
// untouched. Nothing happens (and nothing is recorded) when it is the current one.
void changeBackgroundColor(TEditContext& ctx, TColorKey color);

// Every used colour is replaced by its nearest colour of the named palette, and
// the chart's colour table becomes that palette.
void changePalette(TEditContext& ctx, const QString& paletteName);

// The least-used colours are replaced by their nearest among the `count` most
// used ones.
void reduceColors(TEditContext& ctx, int count);

} // namespace tessaro
