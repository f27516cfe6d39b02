#pragma once

#include "ColorTypes.h"
#include "Types.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace tessaro {

// The font of a symbol set, never anti-aliased so symbols stay crisp at small sizes.
QFont symbolFont(const TFontSettings& fs);

// Symbols are white on dark colours (lightness at most 128) and almost black
// (the value 1) on light ones.
QColor symbolTextColor(TColorKey background);

// Draws a symbol centred in cell (column, row) of a grid of w x h pixel cells:
// font height h - 2 (at least 8), white on dark cells, the value 2 on light ones.
void DrawSymbol(QPainter& painter, int column, int row, int w, int h, TColorKey cellColor, const QString& text,
                const TFontSettings& font);

// The largest pixel size from `startSize` down at which `text` is no wider than
// `width`; the painter keeps that font.
int FindFontHeight(QPainter& painter, const QString& text, int width, int height, int startSize,
                   const QFont* font = nullptr);

// Registers the two symbol fonts shipped in the resources for this process.
// Returns false when either cannot be registered. Needs a GUI application.
bool InstallFont();

} // namespace tessaro
