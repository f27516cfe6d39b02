/*
 * Implements the core's prompts with modal Qt dialogs parented to parent_. A cancelled file dialog
 * comes back as std::nullopt.
 */
#include "WidgetPrompts.h"

#include "core/Translation.h"

#include <QDir>
#include <QFileDialog>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tessaro {

TUserPrompts::TAnswer TWidgetPrompts::askYesNoCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, tessaro::tr("Warning"), text, QMessageBox::NoButton, parent_);
    QPushButton* yes = box.addButton(tessaro::tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tessaro::tr("No"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(tessaro::tr("Cancel"), QMessageBox::RejectRole);
    // Enter picks Yes and Escape picks Cancel.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return mrYes;
    if (box.clickedButton() == no)
        return mrNo;
    return mrCancel; // also when the dialog was closed
}

std::optional<QString> TWidgetPrompts::chooseSaveFileName(const QString& folder, const QString& proposedName,
                                                          const QString& filter, const QString& defaultExtension)
{
    QFileDialog dialog(parent_, QString(), QDir(folder).filePath(proposedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // mid(1) drops the first character, so defaultExtension is expected with its dot: ".txt" →
    // "txt", the form setDefaultSuffix takes.
    dialog.setDefaultSuffix(defaultExtension.mid(1));
    // The overwrite question is the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Either cancelling or an empty selection means no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TWidgetPrompts::chooseOpenFileName(const QString& folder, const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(parent_, QString(), folder, filter);
    // The static dialog returns an empty string when cancelled.
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

void TWidgetPrompts::showMessage(const QString& text)
{
    QMessageBox::warning(parent_, QApplication::applicationName(), text);
}

} // namespace tessaro
