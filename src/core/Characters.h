#pragma once

#include "Types.h"

#include <QString>
#include <vector>

namespace tessaro {

class TLanguageTable;

// The current chart's symbol set: the symbol characters in order and which of
// them are taken by a colour of the chart.
class TCharacters {
public:
    explicit TCharacters(QString characters = QString(), TLanguageTable* language = nullptr);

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

    QString notEnoughSymbolsMessage() const;
    QString noMoreColorsMessage() const;

private:
    QString tr(const char* text) const;

    TFontSettings FFontSettings;
    QString ffontname;
    uint8_t ffontcharset = 0;
    QString FCharsName;
    QString fcharacters;
    TLanguageTable* language_ = nullptr;
};

} // namespace tessaro
