/*
 * Holds the insert tool's choice of rows or columns and how many, starting at one row. insertType
 * and setChoice map between the two radio buttons and TInsertType, and setChoice shows any type
 * other than itColumn as rows.
 */
#include "InsertDialog.h"

#include "core/Translation.h"
#include "core/ui/DialogParts.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

TFInsert::TFInsert(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tessaro::tr("Insert row/column"));
    RRow = new QRadioButton(tessaro::tr("Row(s)"), this);
    RColumn = new QRadioButton(tessaro::tr("Column(s)"), this);
    RRow->setChecked(true);
    UpDown1 = new QSpinBox(this);
    // The amount stays between 1 and 32767; a value given to setChoice outside that range is
    // clamped by the spin box.
    UpDown1->setRange(1, 32767);
    UpDown1->setValue(1);
    auto* form = new QFormLayout;
    form->addRow(tessaro::tr("Amount :"), UpDown1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RRow);
    layout->addWidget(RColumn);
    layout->addLayout(form);
    layout->addWidget(okCancelButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TInsertType TFInsert::insertType() const { return RColumn->isChecked() ? itColumn : itRow; }

int TFInsert::amount() const { return UpDown1->value(); }

void TFInsert::setChoice(TInsertType type, int amount)
{
    (type == itColumn ? RColumn : RRow)->setChecked(true);
    UpDown1->setValue(amount);
}

} // namespace tessaro
