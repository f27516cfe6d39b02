#pragma once

#include "core/Translation.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QString>
#include <algorithm>
#include <vector>

namespace tessaro {

// A spin box over tenths of a millimetre that shows millimetres with one decimal.
class TTenthsSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override { return QString::number(value / 10.0, 'f', 1); }
    int valueFromText(const QString& text) const override { return qRound(text.toDouble() * 10); }
};

// Palette names as the drop-downs list them: sorted by code unit.
inline std::vector<QString> sortedOrdinal(std::vector<QString> names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    return names;
}

// "OK" and "Cancel", wired to accept and reject the dialog.
inline QDialogButtonBox* okCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(tessaro::tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tessaro::tr("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace tessaro
