/*
 * Builds the uninstall dialog and runs the removal from it. The constructor lays out a heading,
 * the target folder, a checkbox for user files, a read-only log and two buttons. The Uninstall
 * button calls run(), which passes the layout and the checkbox state to uninstall() and writes
 * each reported line into the log. After an ETessaroError the dialog stays as it was so the user
 * can try again; after success it turns into a summary with only a Close button.
 */
#include "UninstallWindow.h"

#include "core/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

TFUninstall::TFUninstall(TInstallerLanguage& language, const TInstallLayout& layout, QWidget* parent)
    : QDialog(parent)
    , tr_(language)
    , layout_(layout)
{
    // Every visible string goes through the installer language, so the dialog shows in the
    // language chosen for setup.
    auto tx = [this](const char* text) { return tr_.text(QString::fromUtf8(text)); };
    setWindowTitle(tx("Tessaro Uninstall"));
    auto* box = new QVBoxLayout(this);
    auto* heading = new QLabel(tx("Uninstall Tessaro"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    heading->setFont(f);
    box->addWidget(heading);
    status_ = new QLabel(tx("Tessaro will be removed from this folder:") + QLatin1Char('\n') + layout.prefix, this);
    status_->setWordWrap(true);
    box->addWidget(status_);
    auto* kept = new QLabel(tx("Your charts and the palettes you made stay."), this);
    kept->setWordWrap(true);
    box->addWidget(kept);
    removeUserFiles = new QCheckBox(tx("Also remove my settings and the data files I changed"), this);
    box->addWidget(removeUserFiles);
    logBox = new QPlainTextEdit(this);
    logBox->setReadOnly(true);
    box->addWidget(logBox, 1);
    auto* row = new QHBoxLayout;
    uninstallButton = new QPushButton(tx("Uninstall"), this);
    closeButton = new QPushButton(tx("Cancel"), this);
    row->addStretch(1);
    row->addWidget(uninstallButton);
    row->addWidget(closeButton);
    box->addLayout(row);
    connect(uninstallButton, &QPushButton::clicked, this, &TFUninstall::run);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    uninstallButton->setDefault(true);
    // The dialog opens at its natural size but never smaller than 520 × 360, leaving the log some
    // room.
    resize(sizeHint().expandedTo(QSize(520, 360)));
}

void TFUninstall::run()
{
    uninstallButton->setEnabled(false);
    try {
        const TUninstallReport r = uninstall(layout_, removeUserFiles->isChecked(), [this](const QString& line) {
            logBox->appendPlainText(line);
            // Handles pending paint events so each log line shows while the removal runs; user
            // input is excluded, so clicks during the removal are not processed from inside this
            // callback.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        removed_ = true;
        status_->setText(tr_.text(QStringLiteral("Tessaro has been removed from your computer.")));
    } catch (const ETessaroError& e) {
        logBox->appendPlainText(e.message());
        QMessageBox::critical(this, windowTitle(), e.message());
        uninstallButton->setEnabled(true);
        // Returning here keeps the checkbox and the Uninstall button usable for another attempt.
        return;
    }
    removeUserFiles->setEnabled(false);
    uninstallButton->hide();
    // The button stays connected to reject(), so even after a successful removal the dialog closes
    // as rejected; callers read removed() instead of the dialog result.
    closeButton->setText(tr_.text(QStringLiteral("Close")));
}

} // namespace tessaro
