/*
 * Shows the chart's symbol set as a fixed grid and lets the user give the drawing colour a
 * different, free symbol. TSymbolGrid paints the symbols and greys those that isTaken reports. It
 * turns clicks and arrow keys into select(), which emits selectionChanged only when the index
 * really changes, and a double-click on the selected cell emits activated. TFChangeCharacter
 * enables OK only for a free symbol and calls changeCharacter on OK or on activation. It shows any
 * ETessaroError as a message and leaves the dialog open.
 */
#include "ChangeCharacterDialog.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"
#include "core/ui/HelpPage.h"
#include "edit/ChangeCharacter.h"
#include "edit/EditContext.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr THelpTopic kHelpChangeCharacter{"colours-and-symbols.html", "symbol-tools"};
const QColor kTaken(192, 192, 192);

} // namespace

TSymbolGrid::TSymbolGrid(TEditContext& ctx, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
{
    setFocusPolicy(Qt::StrongFocus);
    // Fixing the size keeps the drawn grid and indexAt's mapping in step.
    setFixedSize(sizeHint());
}

// 25 cells of 23 pixels give 575; the extra pixel holds the right and bottom border of the last
// cells.
QSize TSymbolGrid::sizeHint() const { return {kColumns * kCell + 1, kColumns * kCell + 1}; }

// With no symbol set loaded the count is zero and the grid shows only empty cells.
int TSymbolGrid::count() const { return ctx_.Stitch->chars ? ctx_.Stitch->chars->count() : 0; }

void TSymbolGrid::select(int index)
{
    // The range is the grid's 625 cells, not the symbol count, so an empty cell can be selected;
    // selecting the current index again emits nothing.
    if (index < 0 || index >= kColumns * kColumns || index == selected_)
        return;
    selected_ = index;
    update();
    emit selectionChanged(index);
}

int TSymbolGrid::indexAt(const QPoint& p) const
{
    // For p = (50, 30), c = 2 and r = 1, giving index 27. Negative coordinates are tested on their
    // own because integer division rounds toward zero, so x = -5 would give c = 0.
    const int c = p.x() / kCell, r = p.y() / kCell;
    if (p.x() < 0 || p.y() < 0 || c >= kColumns || r >= kColumns)
        return -1;
    return c + kColumns * r;
}

void TSymbolGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const TCharacters* chars = ctx_.Stitch->chars.get();
    QFont font = chars ? symbolFont(chars->FontSettings()) : QFont();
    font.setPixelSize(kCell - 6);
    p.setFont(font);
    // Only cells below both the symbol count and the grid size get a symbol; the rest are drawn as
    // blank outlined cells.
    const int n = std::min(count(), kColumns * kColumns);
    for (int i = 0; i < kColumns * kColumns; ++i) {
        const QRect cell((i % kColumns) * kCell, (i / kColumns) * kCell, kCell, kCell);
        if (i < n) {
            if (chars->isTaken(i))
                p.fillRect(cell, kTaken);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString(QChar(chars->SafeGetChar(i + 1))));
        }
        p.setPen(QColor(160, 160, 160));
        p.drawRect(cell);
    }
    const QRect sel((selected_ % kColumns) * kCell, (selected_ / kColumns) * kCell, kCell, kCell);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sel.adjusted(1, 1, -1, -1));
}

void TSymbolGrid::mousePressEvent(QMouseEvent* event)
{
    const int i = indexAt(event->position().toPoint());
    if (i >= 0)
        select(i);
}

void TSymbolGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int i = indexAt(event->position().toPoint());
    // The first click of a double-click has already selected the cell, so this holds on the
    // selected cell; a double-click elsewhere does not activate.
    if (i >= 0 && i == selected_)
        emit activated(i);
}

void TSymbolGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The index is linear, so Left from index 25 goes to 24, the last cell of the row above;
        // moves past either end of the grid are refused by select's range check.
        select(selected_ - 1);
        break;
    case Qt::Key_Right:
        select(selected_ + 1);
        break;
    case Qt::Key_Up:
        select(selected_ - kColumns);
        break;
    case Qt::Key_Down:
        select(selected_ + kColumns);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

TFChangeCharacter::TFChangeCharacter(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setWindowTitle(tessaro::tr("Change Character"));
    Grid = new TSymbolGrid(ctx, this);
    auto* buttons = new QDialogButtonBox(this);
    ButtonOK = buttons->addButton(tessaro::tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tessaro::tr("Cancel"), QDialogButtonBox::RejectRole);
    ButtonHelp = buttons->addButton(tessaro::tr("Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFChangeCharacter::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [this] { openHelpTopic(this, ctx_.Stitch->HelpFile, kHelpChangeCharacter); });
    connect(Grid, &TSymbolGrid::selectionChanged, this, &TFChangeCharacter::selectionChanged);
    connect(Grid, &TSymbolGrid::activated, this, [this] {
        // A double-click on a taken symbol does nothing because OK stays disabled for it.
        if (ButtonOK->isEnabled())
            okClick();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // select(0) emits nothing because selected_ already starts at 0, so the next line sets OK's
    // state by hand.
    Grid->select(0);
    selectionChanged(Grid->selected());
}

void TFChangeCharacter::selectionChanged(int index) { ButtonOK->setEnabled(isFreeSymbol(*ctx_.Stitch, index)); }

void TFChangeCharacter::okClick()
{
    try {
        // On success the dialog closes; on an ETessaroError it stays open for another choice.
        changeCharacter(ctx_, Grid->selected());
        accept();
    } catch (const ETessaroError& e) {
        ctx_.prompts.showMessage(e.message());
    }
}

} // namespace tessaro
