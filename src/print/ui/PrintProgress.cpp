/*
 * Keeps a small always-on-top progress window for a print run: the run calls setPosition for each
 * page and polls cancelled() between pages. Cancel and Escape only set the flag and disable the
 * button, and the window stays open until its owner closes it.
 */
#include "PrintProgress.h"

#include "core/Translation.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

TFPrintInProgress::TFPrintInProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    // The window flags keep only a title bar, so the frame offers no close button and Cancel is
    // the only way out.
    setWindowTitle(tessaro::tr("Print In Progress"));
    auto* layout = new QVBoxLayout(this);
    LabelPage = new QLabel(this);
    ProgressPage = new QProgressBar(this);
    ProgressPage->setTextVisible(false);
    ButtonCancel = new QPushButton(tessaro::tr("Cancel"), this);
    layout->addWidget(LabelPage);
    layout->addWidget(ProgressPage);
    layout->addWidget(ButtonCancel, 0, Qt::AlignRight);
    // The flag is one-way: nothing here clears it, so a dialog stays cancelled once asked.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        ButtonCancel->setEnabled(false);
    });
    setMinimumWidth(360);
    setFixedHeight(sizeHint().height() < 120 ? 120 : sizeHint().height());
    setPosition(0, 0);
}

void TFPrintInProgress::setPosition(int position, int maximum)
{
    // A maximum below 1 is raised to 1 so the bar never turns into a busy indicator;
    // setPosition(0, 0) shows an empty bar labelled "Page 0/0".
    ProgressPage->setMaximum(std::max(maximum, 1));
    ProgressPage->setValue(std::min(position, std::max(maximum, 1)));
    LabelPage->setText(tessaro::tr("Page") + QLatin1Char(' ') + QString::number(position) + QLatin1Char('/')
                       + QString::number(maximum));
}

void TFPrintInProgress::reject()
{
    cancelled_ = true;
    ButtonCancel->setEnabled(false);
}

} // namespace tessaro
