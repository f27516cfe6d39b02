/*
 * TSymbolSetDocument holds a symbol set being edited as two lists of character codes: fAll, the
 * codes still on offer in ascending order, and fSelected, the set's symbols in their chosen order.
 * add and remove move codes between the two and return the rows where the moved codes end up, and
 * the moves and setters call Change only when something changed. TSymbolSetFile wraps the document
 * with user prompts: Save and SaveAs check the name, ask for a file when needed and write through
 * saveAs, and Check asks before unsaved work is dropped.
 */
#include "SymbolSetEditor.h"

#include "core/Errors.h"
#include "core/Translation.h"
#include "core/UserPrompts.h"
#include "core/Win1252.h"
#include "files/CharacterFile.h"

#include <QFileInfo>
#include <algorithm>

namespace tessaro {

namespace {

// The font line's constant third field.
constexpr int kFontCharset = 53;

// Rows in ascending order, each once, inside a list of `size` rows.
std::vector<int> cleanRows(std::vector<int> rows, size_t size)
{
    // Example: rows {3, -1, 3, 1, 9} in a list of 5 become {1, 3}.
    std::erase_if(rows, [size](int r) { return r < 0 || size_t(r) >= size; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

const QString TSymbolSetDocument::kDefaultFont = QStringLiteral("BrenlowArtSymbols200");

QChar symbolCodeChar(int code)
{
    // Codes 128..159 are Windows-1252 bytes shown as their Unicode character; every other code is
    // taken as the Unicode value itself. symbolCharCode reverses this.
    if (code >= 128 && code <= 159)
        return QChar(win1252ToUnicode(uint8_t(code)));
    return QChar(char16_t(code));
}

int symbolCharCode(QChar c)
{
    for (int code = 128; code <= 159; ++code)
        if (win1252ToUnicode(uint8_t(code)) == c.unicode())
            return code;
    return c.unicode();
}

// The offer is 33..126 and then 160..last, so 127..159 are never offered; a new set offers up to
// 600 and an opened one up to 499.
void TSymbolSetDocument::offer(int last)
{
    fAll.clear();
    for (int c = 33; c <= 126; ++c)
        fAll.push_back(c);
    for (int c = 160; c <= last; ++c)
        fAll.push_back(c);
}

void TSymbolSetDocument::newSet()
{
    fSaved = false;
    fNameAssigned = false;
    fSelected.clear();
    fName.clear();
    fDescription.clear();
    fFontName = kDefaultFont;
    fBold = false;
    offer(600);
}

void TSymbolSetDocument::open(const QString& fileName)
{
    const TCharacterInfo set = readCharacterFile(fileName);
    fName = set.Name;
    fDescription = set.altName;
    fFontName = set.FontSettings.FontName;
    fBold = set.FontSettings.bold();
    offer(499);
    fSelected.clear();
    // The file's order becomes the selection's order. A code not on offer, such as one above 499,
    // is still selected; a later remove inserts it into fAll in sorted place.
    for (QChar c : set.characters) {
        const int code = symbolCharCode(c);
        fSelected.push_back(code);
        std::erase(fAll, code);
    }
    fFileName = fileName;
    fSaved = true;
    fNameAssigned = true;
}

TCharacterInfo TSymbolSetDocument::characterInfo() const
{
    TCharacterInfo set;
    set.fileName = fFileName;
    set.Name = fName;
    set.altName = fDescription;
    set.FontSettings.FontName = fFontName;
    set.FontSettings.SetFontStyle(fBold ? QStringLiteral("B") : QString());
    set.fontCharset = kFontCharset;
    for (int code : fSelected)
        set.characters += symbolCodeChar(code);
    return set;
}

// The file is written first, so when writeCharacterFile throws, the file name and the saved flag
// stay as they were.
void TSymbolSetDocument::saveAs(const QString& fileName)
{
    writeCharacterFile(fileName, characterInfo());
    fFileName = fileName;
    fSaved = true;
    fNameAssigned = true;
}

// Example: fAll {33, 34, 35}, rows {2, 0} and an empty selection give fSelected {33, 35}, fAll
// {34} and the rows {0, 1}. Erasing from the highest row down keeps the lower indices valid.
std::vector<int> TSymbolSetDocument::add(std::vector<int> allRows)
{
    allRows = cleanRows(std::move(allRows), fAll.size());
    std::vector<int> placed;
    for (int r : allRows) {
        placed.push_back(int(fSelected.size()));
        fSelected.push_back(fAll[size_t(r)]);
    }
    for (auto it = allRows.rbegin(); it != allRows.rend(); ++it)
        fAll.erase(fAll.begin() + *it);
    if (!allRows.empty())
        Change();
    return placed;
}

std::vector<int> TSymbolSetDocument::remove(std::vector<int> selectedRows)
{
    selectedRows = cleanRows(std::move(selectedRows), fSelected.size());
    std::vector<int> codes;
    // Rows are erased from the highest down so the lower indices stay valid; the codes go back
    // into fAll at their sorted place.
    for (auto it = selectedRows.rbegin(); it != selectedRows.rend(); ++it) {
        codes.push_back(fSelected[size_t(*it)]);
        fSelected.erase(fSelected.begin() + *it);
    }
    for (int code : codes)
        fAll.insert(std::lower_bound(fAll.begin(), fAll.end(), code), code);
    std::vector<int> placed;
    // The rows are looked up only after every code is back in fAll, so an insertion cannot shift a
    // row already returned.
    for (int code : codes)
        placed.push_back(int(std::lower_bound(fAll.begin(), fAll.end(), code) - fAll.begin()));
    std::sort(placed.begin(), placed.end());
    if (!codes.empty())
        Change();
    return placed;
}

std::vector<int> TSymbolSetDocument::addAll()
{
    std::vector<int> rows(fAll.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    return add(rows);
}

std::vector<int> TSymbolSetDocument::removeAll()
{
    std::vector<int> rows(fSelected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    return remove(rows);
}

// Rows are handled in ascending order; a row at the top, or right below a row that could not move,
// stays and blocks the next. Example: {0, 1, 3} gives {0, 1, 2}, with one swap and one Change.
std::vector<int> TSymbolSetDocument::moveUp(std::vector<int> rows)
{
    rows = cleanRows(std::move(rows), fSelected.size());
    int stuck = -1; // the last row that could not move: nothing passes it
    for (int& r : rows) {
        if (r == 0 || r - 1 == stuck) {
            stuck = r;
            continue;
        }
        std::swap(fSelected[size_t(r)], fSelected[size_t(r - 1)]);
        --r;
        Change();
    }
    return rows;
}

// The mirror of moveUp, walked from the bottom: with five rows, {2, 3, 4} give {2, 3, 4}
// unchanged, and {1, 4} give {2, 4}.
std::vector<int> TSymbolSetDocument::moveDown(std::vector<int> rows)
{
    rows = cleanRows(std::move(rows), fSelected.size());
    const int last = int(fSelected.size()) - 1;
    int stuck = last + 1;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        int& r = *it;
        if (r == last || r + 1 == stuck) {
            stuck = r;
            continue;
        }
        std::swap(fSelected[size_t(r)], fSelected[size_t(r + 1)]);
        ++r;
        Change();
    }
    return rows;
}

void TSymbolSetDocument::setName(const QString& s)
{
    if (s != fName) {
        fName = s;
        Change();
    }
}

void TSymbolSetDocument::setDescription(const QString& s)
{
    if (s != fDescription) {
        fDescription = s;
        Change();
    }
}

void TSymbolSetDocument::setFontName(const QString& s)
{
    if (s != fFontName) {
        fFontName = s;
        Change();
    }
}

void TSymbolSetDocument::setBold(bool b)
{
    if (b != fBold) {
        fBold = b;
        Change();
    }
}

bool TSymbolSetFile::Save() { return save(false); }

bool TSymbolSetFile::SaveAs() { return save(true); }

// The name is checked first, and nameMissing records the result for the caller. Without askName, a
// document with a file name that is already saved returns true without writing; one that is not
// saved is written to its existing file. A file error is shown and gives false; saved is called
// only after a successful write.
bool TSymbolSetFile::save(bool askName)
{
    nameMissing = doc_.name().trimmed().isEmpty();
    if (nameMissing) {
        prompts_.showMessage(tessaro::tr("Please enter name for the character set."));
        return false;
    }
    QString fileName = doc_.fileName();
    if (askName || !doc_.fileNameAssigned()) {
        // The dialog proposes the current file's name and folder, or for a new set its trimmed
        // name plus ".chr" in folder_; a chosen name without ".chr" (any letter case) gets it
        // appended.
        const QString proposed = doc_.fileNameAssigned() ? QFileInfo(doc_.fileName()).fileName()
                                                         : doc_.name().trimmed() + QStringLiteral(".chr");
        const std::optional<QString> chosen = prompts_.chooseSaveFileName(
            doc_.fileNameAssigned() ? QFileInfo(doc_.fileName()).absolutePath() : folder_, proposed, tessaro::tr("Symbol sets (*.chr)"), QStringLiteral("chr"));
        if (!chosen)
            return false;
        fileName = *chosen;
        if (!fileName.endsWith(QStringLiteral(".chr"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".chr");
    } else if (doc_.fileSaved()) {
        return true;
    }
    try {
        doc_.saveAs(fileName);
    } catch (const EFileError& e) {
        prompts_.showMessage(e.message());
        return false;
    }
    if (saved)
        saved(fileName);
    return true;
}

bool TSymbolSetFile::Check()
{
    // Nothing is lost when the set is saved or has no selected symbols. Yes returns whether the
    // save succeeded, No returns true, and any other answer returns false.
    if (doc_.fileSaved() || doc_.selected().empty())
        return true;
    switch (prompts_.askYesNoCancel(tessaro::tr("Data is not saved, save now?"))) {
    case TUserPrompts::mrYes:
        return Save();
    case TUserPrompts::mrNo:
        return true;
    default:
        return false;
    }
}

} // namespace tessaro
