#pragma once

#include "core/Types.h"

#include <QString>
#include <functional>
#include <vector>

namespace tessaro {

class TUserPrompts;

// The character a symbol-set code stands for: codes 128 to 159 are bytes of the
// Windows-1252 code page (128 is the euro sign), every other code is the
// Unicode code point itself.
QChar symbolCodeChar(int code);
// The code a set's character is written as: its Windows-1252 byte when that lies
// in 128..159, otherwise its code point.
int symbolCharCode(QChar c);

// The symbol set being composed in the symbol-set editor: every character not
// chosen ("All Characters", in code order) and the chosen ones in set order,
// with name, description, font and bold, and whether it is saved. The list
// operations take and give row positions, as the lists show them.
class TSymbolSetDocument {
public:
    static const QString kDefaultFont;

    // A new set: nothing chosen, the default font, codes 33..126 and 160..600 offered.
    void newSet();
    // Reads a ".chr" file: its name, description, font and bold; its codes are
    // chosen in file order and the offer is 33..126 and 160..499 without them.
    // Throws EFileError (naming file and line) and leaves the set as it was.
    void open(const QString& fileName);
    // Writes the set (atomically: a failed write leaves the old file) and marks
    // it saved under that name. Throws EFileError.
    void saveAs(const QString& fileName);
    // The set as the program's reader gives it.
    TCharacterInfo characterInfo() const;

    const std::vector<int>& all() const { return fAll; }
    const std::vector<int>& selected() const { return fSelected; }

    // Moves the given rows of one list to the other (chosen codes are appended,
    // codes given back take their place in code order). Returns the rows they
    // now have in the other list.
    std::vector<int> add(std::vector<int> allRows);
    std::vector<int> remove(std::vector<int> selectedRows);
    std::vector<int> addAll();
    std::vector<int> removeAll();
    // Each given row of the chosen list moves one place up (down); a row at the
    // edge, and a row behind it that would pass it, stays. Returns the rows the
    // moved codes now have.
    std::vector<int> moveUp(std::vector<int> rows);
    std::vector<int> moveDown(std::vector<int> rows);

    const QString& name() const { return fName; }
    const QString& description() const { return fDescription; }
    const QString& fontName() const { return fFontName; }
    bool bold() const { return fBold; }
    void setName(const QString& s);
    void setDescription(const QString& s);
    void setFontName(const QString& s);
    void setBold(bool b);

    // File state.
    const QString& fileName() const { return fFileName; }
    bool fileSaved() const { return fSaved; }
    bool fileNameAssigned() const { return fNameAssigned; }
    void Change() { fSaved = false; }

private:
    void offer(int last);
    std::vector<int> fAll, fSelected;
    QString fName, fDescription, fFontName = kDefaultFont;
    bool fBold = false;
    QString fFileName;
    bool fSaved = false, fNameAssigned = false;
};

// What the editor asks before it saves or drops a set, through `prompts`.
class TSymbolSetFile {
public:
    TSymbolSetFile(TSymbolSetDocument& doc, TUserPrompts& prompts, QString folder)
        : doc_(doc)
        , prompts_(prompts)
        , folder_(std::move(folder))
    {
    }
    // Saves: refuses a blank name (with a message; nameMissing is set), asks for
    // a file name in the folder when none is assigned yet (".chr" is added when
    // missing), writes when not saved. A failed write is told and returns false.
    bool Save();
    // The same, always asking for the file name.
    bool SaveAs();
    // Before new, open and closing: true when the set is saved or has no chosen
    // character; otherwise asks whether to save now (Yes saves, No drops,
    // Cancel keeps).
    bool Check();
    bool nameMissing = false;
    // Called after every file written.
    std::function<void(const QString&)> saved;

private:
    bool save(bool askName);
    TSymbolSetDocument& doc_;
    TUserPrompts& prompts_;
    QString folder_;
};

} // namespace tessaro
