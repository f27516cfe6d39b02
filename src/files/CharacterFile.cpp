/*
 * Symbol-set files are read and written as lines of Windows-1252 text, and sets are registered in
 * the stitch's Characters collection. readCharacterFile checks the three header lines and turns
 * each later line into one character. addCharacterSet makes the set's name unique before adding
 * it. LoadCharacters clears the collection, then loads every "*.chr" file of the folder in name
 * order. writeCharacterFile writes the inverse format, so its output can be read back by
 * readCharacterFile.
 */
#include "CharacterFile.h"

#include "TextFile.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/Win1252.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

const QString kDefaultSymbolFont = QStringLiteral("BrenlowArtSymbols200");

// Line numbers here are 1-based, as the callers pass them.
[[noreturn]] void malformed(const QString& fileName, int line, const QString& what)
{
    throw EFileError(tessaro::tr("Symbol set \"%1\", line %2: %3").arg(fileName, QString::number(line), what));
}

} // namespace

TCharacterInfo readCharacterFile(const QString& fileName)
{
    QStringList lines = readWin1252Lines(fileName);
    // Trailing blank lines are dropped, so a final newline is not taken as a character line. Blank
    // lines in the middle still fail the code check below, because an empty string does not parse
    // as a number.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() < 3)
        malformed(fileName, lines.size() + 1, tessaro::tr("the name, alternative name and font line are required"));

    TCharacterInfo set;
    set.fileName = fileName;
    set.Name = lines[0];
    set.altName = lines[1];
    const QStringList font = splitFields(lines[2]);
    if (font.size() < 3)
        malformed(fileName, 3, tessaro::tr("expected \"font, style, character set\""));
    set.FontSettings.FontName = font[0].isEmpty() ? kDefaultSymbolFont : font[0];
    set.FontSettings.SetFontStyle(font[1]);
    bool ok = false;
    const int charset = font[2].toInt(&ok);
    // A charset field that is not a number falls back to 57.
    set.fontCharset = ok ? charset : 57;

    for (int i = 3; i < lines.size(); ++i) {
        const uint code = lines[i].trimmed().toUInt(&ok, 10);
        if (!ok || code > 0xFFFF)
            malformed(fileName, i + 1, tessaro::tr("\"%1\" is not a character code").arg(lines[i]));
        // Codes 128 to 159 go through the code page. Other codes are taken directly as UTF-16
        // units; from 160 to 255 these match Windows-1252 because that range equals Latin-1.
        const char16_t ch = (code >= 128 && code <= 159) ? win1252ToUnicode(uint8_t(code)) : char16_t(code);
        set.characters += QChar(ch);
    }
    return set;
}

QString addCharacterSet(TStitch& stitch, TCharacterInfo set)
{
    QString name = set.Name;
    // The suffix is always added to the original name. For example, with "Sym" and "Sym (1)"
    // taken, the loop tries "Sym", then "Sym (1)", and stops at "Sym (2)".
    for (int n = 1; stitch.Characters().contains(name); ++n)
        name = set.Name + QStringLiteral(" (%1)").arg(n);
    set.Name = name;
    stitch.Characters().add(name, std::move(set));
    return name;
}

QString loadCharacter(TStitch& stitch, const QString& fileName)
{
    return addCharacterSet(stitch, readCharacterFile(fileName));
}

void LoadCharacters(TStitch& stitch, const std::function<void(const QString&)>& skipped)
{
    // The collection is cleared before the path check, so an empty CharactersPath leaves no sets
    // at all.
    stitch.Characters().clear();
    if (stitch.CharactersPath.isEmpty())
        return;
    QDir dir(stitch.CharactersPath);
    const QStringList files = dir.entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        try {
            loadCharacter(stitch, dir.filePath(f));
        } catch (const EFileError& e) {
            // Without a callback, the error is rethrown and the sets loaded so far stay in the
            // collection.
            if (!skipped)
                throw;
            skipped(e.message());
        }
    }
}

void writeCharacterFile(const QString& fileName, const TCharacterInfo& set)
{
    // The style field records only the bold flag, as "B" or empty.
    QStringList lines{set.Name, set.altName,
                      fieldText(set.FontSettings.FontName) + QLatin1Char(',')
                          + (set.FontSettings.bold() ? QStringLiteral("B") : QString()) + QLatin1Char(',')
                          + QString::number(set.fontCharset)};
    // The bytes are indexed alongside the characters, with one byte taken per character.
    const QByteArray bytes = encodeWin1252(set.characters);
    for (qsizetype i = 0; i < set.characters.size(); ++i) {
        const char16_t c = set.characters[i].unicode();
        // Characters of the code page's upper range are written as their byte.
        const bool viaCodePage = c > 0xFF && bytes[i] != '?' && uint8_t(bytes[i]) >= 128 && uint8_t(bytes[i]) <= 159;
        lines << QString::number(viaCodePage ? uint8_t(bytes[i]) : uint(c));
    }
    writeWin1252Lines(fileName, lines);
}

} // namespace tessaro
