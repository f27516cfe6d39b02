/*
 * Asks for the smallest island of one colour to keep and shows what cleaning with that size would
 * do to the open chart. Every spin box change runs previewChartConfetti on the read-only edit
 * context and rewrites the effect label. The dialog only reads the chart; minIsland returns the
 * chosen size.
 */
#include "ConfettiDialog.h"

#include "core/Translation.h"
#include "core/ui/DialogParts.h"
#include "edit/Confetti.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

// Larger islands are no longer stray stitches but small shapes of the design.
constexpr int kLargestIsland = 50;

TFConfetti::TFConfetti(const TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setWindowTitle(tessaro::tr("Clean up confetti"));
    auto* intro = new QLabel(tessaro::tr("Stray stitches make a chart slow to stitch. Smaller islands of one color take the color most of their neighbors have."),
                             this);
    intro->setWordWrap(true);
    Cells = new QSpinBox(this);
    // At the lower limit of 2, only islands of a single cell would change colour.
    Cells->setRange(2, kLargestIsland);
    Cells->setValue(4);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tessaro::tr("Smallest island to keep:"), this));
    row->addWidget(Cells);
    row->addWidget(new QLabel(tessaro::tr("cells"), this));
    row->addStretch();
    Effect = new QLabel(this);
    Effect->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(row);
    layout->addWidget(Effect);
    layout->addWidget(okCancelButtons(this));
    setMinimumWidth(420);
    connect(Cells, qOverload<int>(&QSpinBox::valueChanged), this, &TFConfetti::showEffect);
    // Called once here so the label is filled in before the value first changes.
    showEffect();
}

int TFConfetti::minIsland() const { return Cells->value(); }

void TFConfetti::setMinIsland(int cells) { Cells->setValue(cells); }

QString TFConfetti::effectText() const { return Effect->text(); }

void TFConfetti::showEffect()
{
    const TConfettiPreview p = previewChartConfetti(ctx_, Cells->value());
    // The shares are printed with one decimal, so 12.34 shows as 12.3.
    Effect->setText(tessaro::tr("Single stitches: %1 % now, %2 % afterwards. %3 cells change.")
                        .arg(QString::number(p.shareBefore, 'f', 1), QString::number(p.shareAfter, 'f', 1),
                             QString::number(p.cellsChanged)));
}

} // namespace tessaro
