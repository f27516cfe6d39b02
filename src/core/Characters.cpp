/*
 * Keeps a symbol set's characters with a taken flag per symbol, plus a cache of each colour's
 * symbol rendered as images. Symbol indices are 0-based in CharsUsed, while SafeGetChar takes
 * 1-based positions, so callers add 1. getNextChar, take and release manage the flags. SetFontName
 * rebuilds the per-colour cache from a colour table, setUsed keeps it current, and CharToBitmap
 * fills it only when an image is first asked for.
 */
#include "Characters.h"

#include "Errors.h"
#include "Translation.h"

namespace tessaro {

TCharacters::TCharacters(QString characters)
    : CharsUsed(size_t(characters.size()), false)
    , fcharacters(std::move(characters))
{
}

QString TCharacters::notEnoughSymbolsMessage() const
{
    return tessaro::tr("Application can not keep working with current settings of symbols, palette, character mapping mode.")
        + QLatin1Char('\n')
        + tessaro::tr("If amount of available symbols < amount of available colors, only Dynamic Mapping of Symbols Mode should be used.")
        + QLatin1Char('\n')
        + tessaro::tr("However, we strongly suggest to only use our Standard Art Symbols for maximum number of colors.");
}

QString TCharacters::noMoreColorsMessage() const
{
    return tessaro::tr("More colors can not be added to the design!") + QLatin1Char('\n')
        + tessaro::tr("All available colors or symbols are already used.") + QLatin1Char('\n')
        + tessaro::tr("We suggest to use standard art symbols and standard palettes for maximum number of colors.")
        + QLatin1Char('\n') + tessaro::tr("You can change symbols/palette in the \"Tools->Design Settings...");
}

char16_t TCharacters::SafeGetChar(int position) const
{
    // For a set of 3 symbols, position 3 gives the last character and position 4 throws; 0 or less
    // gives code 0.
    if (position <= 0)
        return 0;
    if (position > count())
        throw ESymbolsNotEnought(notEnoughSymbolsMessage());
    return fcharacters[position - 1].unicode();
}

int TCharacters::getNextChar()
{
    // The scan is linear, so the lowest free index is returned, 0-based.
    for (size_t i = 0; i < CharsUsed.size(); ++i) {
        if (!CharsUsed[i]) {
            CharsUsed[i] = true;
            return int(i);
        }
    }
    throw ESymbolsNotEnought(noMoreColorsMessage());
}

void TCharacters::take(int charID)
{
    // A colour without a symbol (charID -1) takes nothing.
    if (charID < 0)
        return;
    if (charID >= int(CharsUsed.size()))
        throw ESymbolsNotEnought(notEnoughSymbolsMessage());
    CharsUsed[size_t(charID)] = true;
}

void TCharacters::release(int charID)
{
    // Indices outside the set are ignored here, unlike in take.
    if (charID >= 0 && charID < int(CharsUsed.size()))
        CharsUsed[size_t(charID)] = false;
}

bool TCharacters::isTaken(int charID) const
{
    return charID >= 0 && charID < int(CharsUsed.size()) && CharsUsed[size_t(charID)];
}

void TCharacters::clearCharsused() { std::fill(CharsUsed.begin(), CharsUsed.end(), false); }

void TCharacters::setCharacters(const QString& characters)
{
    fcharacters = characters;
    // The resize keeps the marks still in range; shrinking drops the marks past the new end.
    CharsUsed.resize(size_t(characters.size()), false);
}

} // namespace tessaro

#include "SymbolDrawing.h"

#include <QPainter>

namespace tessaro {

void TCharacters::SetFontName(const QString& name, const TColorTable& colors)
{
    ffontname = name;
    FFontSettings.FontName = name;
    dic.clear();
    for (const auto& [key, info] : colors)
        dic.add(key, TSymbolCacheEntry{info.colorCount > 0, {}});
}

void TCharacters::SetFontSettings(const TFontSettings& fs, const TColorTable& colors)
{
    FFontSettings = fs;
    SetFontName(fs.FontName, colors);
}

void TCharacters::setUsed(TColorKey key, bool used)
{
    TSymbolCacheEntry* e = dic.find(key);
    if (!e) {
        dic.add(key, TSymbolCacheEntry{used, {}});
        return;
    }
    e->used = used;
    if (!used)
        e->images = {};
}

bool TCharacters::isUsed(TColorKey key) const
{
    const TSymbolCacheEntry* e = dic.find(key);
    return e && e->used;
}

QImage TCharacters::CharToBitmap(TColorKey key, int size, const TColorTable& colors) const
{
    const TSymbolCacheEntry* e = dic.find(key);
    const TColorInfo* info = colors.find(key);
    if (!e || !e->used || !info || info->charID < 0 || size < kMinCachedSize || size > kMaxCachedSize)
        return QImage();
    // The cache slot is the size minus 4, so size 7 uses slot 3. The image array is mutable, which
    // lets this const method fill it.
    QImage& img = e->images[size_t(size - kMinCachedSize)];
    if (!img.isNull())
        return img;
    // charID is 0-based, while SafeGetChar takes a 1-based position.
    const char16_t symbol = SafeGetChar(info->charID + 1);
    // The image is a square of 2*size-1 pixels, so size 7 gives 13x13; putting the text baseline
    // at the ascent places the top of the text box at the image's top.
    const int height = 2 * size - 1;
    QImage out(height, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    QFont font = symbolFont(FFontSettings);
    font.setPointSize(size);
    p.setFont(font);
    p.setPen(symbolTextColor(key));
    p.drawText(QPoint(0, p.fontMetrics().ascent()), QString(QChar(symbol)));
    p.end();
    img = out;
    return img;
}

} // namespace tessaro
