#pragma once

#include "Types.h"

#include <QString>

namespace tessaro {

class TStitch;
// The symbol of a colour of the table, 0 when it has none.
char16_t symbolOf(const TStitch& stitch, const TColorInfo* info);

class TStitch;
class TPattern;

// Rebuilds the colour list from the symbol cache (every colour, or only used
// ones), then sorts it.
void CreateColorSymbols(TStitch& stitch, TPattern& pattern);

// A colour became used: its cache entry is marked and its row added or updated.
void AddToColorSymbols(TStitch& stitch, TPattern& pattern, TColorKey key);
// A colour became unused: its cache entry is cleared and, when only used colours
// are listed, its row removed.
void RemoveFromColorSymbols(TStitch& stitch, TPattern& pattern, TColorKey key, bool resort);

// Sorts the colour list by the pattern's current method.
void arrColorsSort(TStitch& stitch, TPattern& pattern);
// Orders two colours by a sort method (true when `a` goes first).
bool colorGoesBefore(TSortMethod method, const TColorInfo& a, const TColorInfo& b);

// Switches the chart to another symbol set (looked up by name): its characters
// and font replace the current ones, taken marks are kept, colours keep their
// symbol numbers. Throws EFileError when no set has that name.
void changeCharacters(TStitch& stitch, TPattern& pattern, const QString& setName);

// The colour's count just went from 0 to more: it takes a symbol (handing out the
// lowest free one in dynamic mode), joins the colour list and counts as used.
// Throws ESymbolsNotEnought when no symbol is left.
void takeSymbol(TStitch& stitch, TPattern& pattern, TColorKey key);
// The colour's last stitch went: its symbol is freed (and forgotten in dynamic
// mode), it leaves the colour list and no longer counts as used.
void releaseSymbol(TStitch& stitch, TPattern& pattern, TColorKey key);

} // namespace tessaro
