#pragma once

#include "Types.h"

#include <QImage>
#include <QString>
#include <array>
#include <vector>

namespace tessaro {

// One colour's entry of the symbol cache: whether the colour is in use, and its
// symbol rendered at the sizes 4 to 11 (made when first asked for).
struct TSymbolCacheEntry {
    bool used = false;
    mutable std::array<QImage, 8> images;
};

// The current chart's symbol set: the symbol characters in order, which of them
// are taken by a colour of the chart, and the symbol image cache.
class TCharacters {
public:
    static constexpr int kMinCachedSize = 4;
    static constexpr int kMaxCachedSize = 11;

    explicit TCharacters(QString characters = QString());

    const QString& characters() const { return fcharacters; }
    int count() const { return int(fcharacters.size()); }

    // Symbol at a 1-based position; position 0 (a colour without symbol) gives code 0.
    // A position past the end raises ESymbolsNotEnought.
    char16_t SafeGetChar(int position) const;

    // Lowest free symbol index, now marked taken; raises ESymbolsNotEnought when none is free.
    int getNextChar();

    // Marks a symbol taken or free. Taking an index outside the set raises
    // ESymbolsNotEnought with the SafeGetChar message.
    void take(int charID);
    void release(int charID);
    bool isTaken(int charID) const;
    void clearCharsused();

    // Replaces the characters; existing taken marks are kept, new symbols are free.
    void setCharacters(const QString& characters);

    const TFontSettings& FontSettings() const { return FFontSettings; }
    void SetFontSettings(const TFontSettings& fs)
    {
        FFontSettings = fs;
        ffontname = fs.FontName;
    }
    const QString& fontname() const { return ffontname; }
    uint8_t fontcharset() const { return ffontcharset; }
    void setFontcharset(uint8_t cs) { ffontcharset = cs; }
    const QString& CharsName() const { return FCharsName; }
    void SetCharsName(const QString& name) { FCharsName = name; }

    std::vector<bool> CharsUsed;

    // Colour key -> cache entry, for every colour of the chart (cache order is
    // the order the colour list is built in).
    TDictionary<TColorKey, TSymbolCacheEntry> dic;

    // Stores the font name and rebuilds the cache: one entry per colour of the
    // table, marked used when its count is above 0.
    void SetFontName(const QString& name, const TColorTable& colors);
    // Stores the settings and applies their font name.
    void SetFontSettings(const TFontSettings& fs, const TColorTable& colors);
    // Marks a colour used or unused, adding its entry when missing.
    void setUsed(TColorKey key, bool used);
    bool isUsed(TColorKey key) const;
    // The colour's symbol rendered at a size of 4 to 11 (null image for a colour
    // that is not in use or has no symbol). Needs a GUI application for fonts.
    QImage CharToBitmap(TColorKey key, int size, const TColorTable& colors) const;

    QString notEnoughSymbolsMessage() const;
    QString noMoreColorsMessage() const;

private:
    TFontSettings FFontSettings;
    QString ffontname;
    uint8_t ffontcharset = 0;
    QString FCharsName;
    QString fcharacters;
};

} // namespace tessaro
