/*
 * Keeps a pattern's colour list (arrColorSymbol, with one colour key and symbol per row) in step
 * with the symbol flags and cache of TCharacters. takeSymbol and releaseSymbol run as a colour's
 * count starts or stops. They update the symbol's taken flag, the cache's used mark, the list and
 * then the used-colour count. CreateColorSymbols rebuilds the list from the cache, and
 * arrColorsSort orders it by the pattern's sort method before listeners are notified.
 */
#include "ColorList.h"

#include "Errors.h"
#include "Pattern.h"
#include "Stitch.h"
#include "Translation.h"

#include <algorithm>

namespace tessaro {

char16_t symbolOf(const TStitch& stitch, const TColorInfo* info)
{
    // Checking charID against the set's count first keeps SafeGetChar from throwing; the +1 is
    // there because SafeGetChar takes 1-based positions.
    if (!info || !stitch.chars || info->charID < 0 || info->charID >= stitch.chars->count())
        return 0;
    return stitch.chars->SafeGetChar(info->charID + 1);
}

namespace {

bool isDecimal(const QString& s, qlonglong& value)
{
    bool ok = false;
    value = s.toLongLong(&ok, 10);
    // The first character must be a digit, so "-5", "+5" or " 5" fall back to text comparison.
    return ok && !s.isEmpty() && s[0].isDigit();
}

} // namespace

bool colorGoesBefore(TSortMethod method, const TColorInfo& a, const TColorInfo& b)
{
    switch (method) {
    case smName:
        return QString::compare(a.colorName, b.colorName, Qt::CaseSensitive) < 0;
    case smNumber: {
        qlonglong na = 0, nb = 0;
        // IDs are compared as numbers only when both are numbers: "9" goes before "10", but "9"
        // goes after "10A" by text.
        if (isDecimal(a.colorID, na) && isDecimal(b.colorID, nb))
            return na < nb;
        return QString::compare(a.colorID, b.colorID, Qt::CaseSensitive) < 0;
    }
    case smCount:
        // By count, the larger count goes first; equal counts keep palette order (orderID).
        if (a.colorCount != b.colorCount)
            return a.colorCount > b.colorCount;
        return a.orderID < b.orderID;
    case smPalette:
        break;
    }
    return a.orderID < b.orderID;
}

void arrColorsSort(TStitch& stitch, TPattern& pattern)
{
    // A colour missing from the table gets orderID INT32_MAX, so in palette order it goes last.
    static const TColorInfo missing{QString(), QString(), 0, 0, 0, TColorKey(), -1, 0, INT32_MAX};
    auto infoOf = [&](TColorKey k) -> const TColorInfo& {
        const TColorInfo* i = stitch.Colors.find(k);
        return i ? *i : missing;
    };
    // Merge sort: safe even where the by-number order mixes numbers and text.
    std::stable_sort(pattern.arrColorSymbol.begin(), pattern.arrColorSymbol.end(),
                     [&](const TColorSymbols& a, const TColorSymbols& b) {
                         return colorGoesBefore(pattern.arrColorsSortMethod, infoOf(a.Color), infoOf(b.Color));
                     });
    pattern.notifyColorsChanged();
}

void CreateColorSymbols(TStitch& stitch, TPattern& pattern)
{
    pattern.arrColorSymbol.clear();
    // Rows follow the cache's order until the sort.
    for (const auto& [key, entry] : stitch.chars->dic) {
        if (!pattern.showAllColors && !entry.used)
            continue;
        pattern.arrColorSymbol.push_back({key, symbolOf(stitch, stitch.Colors.find(key))});
    }
    arrColorsSort(stitch, pattern);
}

void AddToColorSymbols(TStitch& stitch, TPattern& pattern, TColorKey key)
{
    stitch.chars->setUsed(key, true);
    const char16_t symbol = symbolOf(stitch, stitch.Colors.find(key));
    auto row = std::find_if(pattern.arrColorSymbol.begin(), pattern.arrColorSymbol.end(),
                            [key](const TColorSymbols& r) { return r.Color == key; });
    // An existing row only gets its symbol refreshed, so a colour never has two rows. A new row is
    // appended, and the list is not re-sorted.
    if (row != pattern.arrColorSymbol.end())
        row->Symbol = symbol;
    else
        pattern.arrColorSymbol.push_back({key, symbol});
    pattern.notifyColorsChanged();
}

void RemoveFromColorSymbols(TStitch& stitch, TPattern& pattern, TColorKey key, bool resort)
{
    stitch.chars->setUsed(key, false);
    // When all colours are listed, the row stays and only the used mark changes.
    if (!pattern.showAllColors)
        std::erase_if(pattern.arrColorSymbol, [key](const TColorSymbols& r) { return r.Color == key; });
    if (resort)
        arrColorsSort(stitch, pattern);
    else
        pattern.notifyColorsChanged();
}

void changeCharacters(TStitch& stitch, TPattern& pattern, const QString& setName)
{
    const TCharacterInfo* set = stitch.Characters().find(setName);
    if (!set)
        throw EFileError(tessaro::tr("Symbol set not found: ") + setName);
    TCharacters& chars = *stitch.chars;
    // The characters go in before the cache and rows are rebuilt, because symbolOf checks charIDs
    // against the new count.
    chars.setCharacters(set->characters);
    chars.SetCharsName(set->Name);
    chars.setFontcharset(uint8_t(set->fontCharset));
    // The cache is rebuilt from the counts; rows pick up the new symbols.
    chars.SetFontSettings(set->FontSettings, stitch.Colors);
    CreateColorSymbols(stitch, pattern);
    pattern.notifySymbolsChanged();
}

void takeSymbol(TStitch& stitch, TPattern& pattern, TColorKey key)
{
    TColorInfo* info = stitch.Colors.find(key);
    if (!info)
        return;
    // In dynamic mode a colour without a symbol gets the lowest free one. When none is left,
    // getNextChar throws before anything else has changed. take then marks the same symbol again,
    // which changes nothing.
    if (stitch.CharMapping() == cmDynamic && info->charID == -1)
        info->charID = stitch.chars->getNextChar();
    stitch.chars->take(info->charID);
    AddToColorSymbols(stitch, pattern, key);
    stitch.SetUsedColors(stitch.usedColors() + 1);
}

void releaseSymbol(TStitch& stitch, TPattern& pattern, TColorKey key)
{
    TColorInfo* info = stitch.Colors.find(key);
    if (!info)
        return;
    stitch.chars->release(info->charID);
    // Dynamic mode forgets the symbol, so the colour gets the lowest free one next time.
    if (stitch.CharMapping() == cmDynamic)
        info->charID = -1;
    RemoveFromColorSymbols(stitch, pattern, key, false);
    stitch.SetUsedColors(stitch.usedColors() - 1);
}

} // namespace tessaro
