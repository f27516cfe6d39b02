#pragma once

#include "colours/SymbolSetEditor.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tessaro {

class TEditContext;

// "Characters": composes a symbol set from the characters of a font and saves
// it as a ".chr" file in the symbol-set folder.
class TFCharacters : public QDialog {
    Q_OBJECT
public:
    explicit TFCharacters(TEditContext& ctx, QWidget* parent = nullptr);

    // A new, empty set (asks first when the current one is not saved).
    bool NewSet();
    // Opens a set file; one that cannot be read is told and the current set stays.
    bool OpenSet(const QString& fileName);
    bool Save();
    bool SaveAs();

    TSymbolSetDocument& document() { return doc_; }

    QToolButton *ButtonNew, *ButtonOpen, *ButtonSave, *ButtonSaveAs;
    QComboBox* ComboFont;
    QLineEdit* EName;
    QLineEdit* EDescrioption;
    QCheckBox* CheckBold;
    QCheckBox* CheckShowIDs;
    QTableWidget* ListAll;
    QTableWidget* ListSelected;
    QPushButton *ButtonAdd, *ButtonAddAll, *ButtonRemove, *ButtonRemoveAll, *ButtonUp, *ButtonDown;

signals:
    // A set file was written: the program's list of sets can be read again.
    void setSaved(const QString& fileName);

public:
    void done(int result) override; // closing asks about unsaved changes first

private:
    void showDocument();
    void fillList(QTableWidget* list, const std::vector<int>& codes, const std::vector<int>& select);
    void applyFont();
    static std::vector<int> selectedRows(QTableWidget* list);

    TEditContext& ctx_;
    TSymbolSetDocument doc_;
    TSymbolSetFile file_;
    bool filling_ = false;
};

} // namespace tessaro
