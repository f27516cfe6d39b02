#pragma once

#include "edit/Transformations.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace tessaro {

// "Insert row/column": what the insert tool's next click inserts. The dialog
// is made once and keeps its choice between uses.
class TFInsert : public QDialog {
    Q_OBJECT
public:
    explicit TFInsert(QWidget* parent = nullptr);
    TInsertType insertType() const;
    int amount() const;
    void setChoice(TInsertType type, int amount);

private:
    QRadioButton* RRow;
    QRadioButton* RColumn;
    QSpinBox* UpDown1;
};

} // namespace tessaro
