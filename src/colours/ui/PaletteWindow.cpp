/*
 * Shows the stitch's palette as a frameless pop-up grid of colour swatches, with a combo that
 * chooses what text each swatch shows. TSwatchView lays the swatches out with swatchGrid, paints
 * them and maps a released click back to a colour. TFPalette holds that view in a scroll area,
 * keeps the chosen view in the settings store and fades itself in and out on a timer. popUp fills
 * the texts and swatches and must run before each showing; a swatch click sets the draw colour and
 * starts the fade-out.
 */
#include "PaletteWindow.h"

#include "core/Characters.h"
#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// In the order of the TPaletteView values that a combo index is cast to; the names are translated
// in popUp.
const char* const kViews[] = {TR_NOOP("None"), TR_NOOP("Color number"), TR_NOOP("Usage"), TR_NOOP("ColorName"),
                              TR_NOOP("Symbol")};

} // namespace

TSwatchView::TSwatchView(TEditContext& ctx, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
{
}

void TSwatchView::setSwatches(std::vector<TColorInfo> swatches, int width)
{
    swatches_ = std::move(swatches);
    // Each cell is kCellWidth wide with a one-pixel gap after it, and at least one row high, so an
    // empty palette still gets a visible widget.
    grid_ = swatchGrid(int(swatches_.size()), width, kCellWidth);
    setFixedSize(grid_.columns * (kCellWidth + 1), std::max(grid_.rows, 1) * (kRowHeight + 1));
    update();
}

void TSwatchView::setView(TPaletteView view)
{
    view_ = view;
    update();
}

int TSwatchView::swatchAt(QPoint at) const
{
    // Integer division turns small negative coordinates into 0, so the sign is tested separately.
    const int column = at.x() / (kCellWidth + 1), row = at.y() / (kRowHeight + 1);
    if (at.x() < 0 || at.y() < 0 || column >= grid_.columns || row >= grid_.rows)
        return -1;
    // The grid may have more cells than swatches; cells past the last swatch give -1.
    const int index = grid_.indexAt(row, column);
    return index < int(swatches_.size()) ? index : -1;
}

void TSwatchView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const TStitch& st = *ctx_.Stitch;
    QFont number(QStringLiteral("Arial"));
    number.setPixelSize(kRowHeight - 6);
    // The symbol font comes from the stitch's character settings, or the widget's own font when
    // there are none.
    QFont symbols = st.chars ? symbolFont(st.chars->FontSettings()) : font();
    symbols.setPixelSize(kRowHeight - 6);
    for (int column = 0; column < grid_.columns; ++column) {
        for (int row = 0; row < grid_.rows; ++row) {
            const QRect cell(column * (kCellWidth + 1), row * (kRowHeight + 1), kCellWidth, kRowHeight);
            const int index = grid_.indexAt(row, column);
            // Cells past the last swatch are drawn white with a grey hatch.
            if (index >= int(swatches_.size())) {
                p.fillRect(cell, Qt::white);
                p.fillRect(cell, QBrush(QColor(192, 192, 192), Qt::DiagCrossPattern));
                continue;
            }
            const TColorInfo& info = swatches_[size_t(index)];
            p.fillRect(cell, qColorOf(info.matchColor));
            const QString text = swatchText(st, info, view_);
            if (text.isEmpty())
                continue;
            p.setPen(symbolTextColor(info.matchColor)); // white below lightness 129
            const QRect inner = cell.adjusted(2, 0, -2, 0);
            switch (view_) {
            case pvColorNumber:
                p.setFont(number);
                p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            case pvUsage:
                p.setFont(number);
                p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, text);
                break;
            case pvColorName: {
                // The largest height at which the name fits the cell.
                QFont name(QStringLiteral("Tahoma"));
                int height = kRowHeight - 6;
                name.setPixelSize(height);
                // Shrinks one pixel at a time and stops at 4 pixels even if the name still does
                // not fit.
                while (height > 4 && QFontMetrics(name).horizontalAdvance(text) > inner.width())
                    name.setPixelSize(--height);
                p.setFont(name);
                p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            }
            case pvSymbol:
                p.setFont(symbols);
                p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, text);
                break;
            case pvNone:
                break;
            }
        }
    }
}

void TSwatchView::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is in the view's own coordinates, so scrolling needs no correction.
    const int index = swatchAt(event->position().toPoint());
    if (index >= 0)
        emit swatchClicked(swatches_[size_t(index)].matchColor);
}

TFPalette::TFPalette(TEditContext& ctx, TSettingsStore& store, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , ctx_(ctx)
    , store_(store)
{
    LabelShowText = new QLabel(this);
    ComboPaletteView = new QComboBox(this);
    // The items get their texts in popUp, so each pop-up uses the language then in force.
    for (int i = 0; i < int(std::size(kViews)); ++i)
        ComboPaletteView->addItem(QString());
    GridPalette = new TSwatchView(ctx, this);
    Scroll = new QScrollArea(this);
    Scroll->setWidget(GridPalette);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* top = new QHBoxLayout;
    top->addWidget(LabelShowText);
    top->addWidget(ComboPaletteView);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(Scroll, 1);

    // activated fires only on the user's choice, not on setCurrentIndex in popUp, so only a real
    // choice is stored.
    connect(ComboPaletteView, &QComboBox::activated, this, [this](int index) {
        writePaletteView(store_, ctx_.g, TPaletteView(index));
        GridPalette->setView(TPaletteView(index));
    });
    // The pop-up stays visible while it fades; fadeStep hides it at the end.
    connect(GridPalette, &TSwatchView::swatchClicked, this, [this](TColorKey color) {
        ctx_.Stitch->SetDrawColor(color);
        fadeOut();
    });
    fade_.setInterval(8);
    connect(&fade_, &QTimer::timeout, this, &TFPalette::fadeStep);
}

void TFPalette::popUp(const QRect& area)
{
    LabelShowText->setText(tessaro::tr("Show text :"));
    for (int i = 0; i < int(std::size(kViews)); ++i)
        ComboPaletteView->setItemText(i, tessaro::tr(kViews[i]));
    const TPaletteView view = readPaletteView(store_, ctx_.g);
    ComboPaletteView->setCurrentIndex(view);
    setGeometry(area);
    GridPalette->setView(view);
    // The area's width decides how many columns the grid gets.
    GridPalette->setSwatches(paletteSwatches(*ctx_.Stitch), area.width());
    // Starts at 10/255 and adds 10/255 every 8 ms; after 24 steps it passes 244/255 and snaps to
    // fully opaque.
    alpha_ = 10 / 255.0;
    setWindowOpacity(alpha_);
    fadetype_ = 0;
    show();
    fade_.start();
}

void TFPalette::fadeOut()
{
    fadetype_ = 1;
    fade_.start();
}

void TFPalette::fadeStep()
{
    if (fadetype_ == 0) {
        alpha_ += 10 / 255.0;
        if (alpha_ > 244 / 255.0) {
            alpha_ = 1.0;
            fade_.stop();
        }
        setWindowOpacity(alpha_);
        return;
    }
    // From fully opaque, 25 steps bring it to 5/255, at or below 10/255, where it hides.
    alpha_ -= 10 / 255.0;
    setWindowOpacity(std::max(alpha_, 0.0));
    if (alpha_ <= 10 / 255.0) {
        fade_.stop();
        hide();
        // Left opaque once hidden, as hideEvent also leaves it.
        setWindowOpacity(1.0);
    }
}

void TFPalette::hideEvent(QHideEvent* event)
{
    // A click outside closes the pop-up at once.
    fade_.stop();
    setWindowOpacity(1.0);
    QWidget::hideEvent(event);
    // Emitted on every hide, whether after the fade-out or at an outside click.
    emit closed();
}

} // namespace tessaro
