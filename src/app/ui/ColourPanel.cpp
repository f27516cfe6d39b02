/*
 * Builds the side panel that lists the chart's colours and shows the current draw colour.
 * TColourListModel exposes ws.Pattern.arrColorSymbol as three columns, and TColourRowDelegate
 * paints them. Both read the workspace directly and keep no copy, so a model reset is all a
 * refresh needs. The sort box, the all/used radio buttons and presses on a row write into the
 * pattern or stitch and call arrColorsSort, CreateColorSymbols or SetDrawColor. The pattern's
 * colorsChanged and patternReplaced signals come back to refresh, which folds them into one
 * deferred update of radios, rows, selection and the draw-colour frame. The palette button opens a
 * TFPalette pop-up beside the list.
 */
#include "ColourPanel.h"

#include "colours/ui/PaletteWindow.h"
#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/ColorUsage.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"
#include "session/Workspace.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Text on a colour: white on dark colours (lightness up to 128), else black.
QColor textOn(TColorKey c) { return calcTextColor(c) == TColorKey(2) ? Qt::black : Qt::white; }

} // namespace

// The chart's colour rows: swatch with symbol, thread number, cells used.
class TColourListModel : public QAbstractTableModel {
public:
    explicit TColourListModel(TWorkspace& ws, QObject* parent)
        : QAbstractTableModel(parent)
        , ws_(ws)
    {
    }
    void reset()
    {
        // Nothing happens between begin and end: the rows live in the workspace, so this only
        // makes views read counts and rows again.
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table model: only the invisible root has rows, one per arrColorSymbol entry.
        return parent.isValid() ? 0 : int(ws_.Pattern.arrColorSymbol.size());
    }
    // Column 0 is the swatch; data gives nothing for it, and the delegate draws it.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    // A row whose colour is missing from the table shows nothing.
    const TColorInfo* info(int row) const
    {
        if (row < 0 || size_t(row) >= ws_.Pattern.arrColorSymbol.size())
            return nullptr;
        // find can give null for a colour missing from Colors; data then returns nothing for every
        // role.
        return ws_.Stitch->Colors.find(ws_.Pattern.arrColorSymbol[size_t(row)].Color);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TColorInfo* i = info(index.row());
        if (!i)
            return {};
        if (role == Qt::DisplayRole && index.column() == 1)
            return i->colorID;
        if (role == Qt::DisplayRole && index.column() == 2)
            return qlonglong(i->colorCount);
        // The tooltip, on any column, is the ID alone when it equals the name, otherwise "ID -
        // name".
        if (role == Qt::ToolTipRole)
            return i->colorID == i->colorName ? i->colorID : i->colorID + QLatin1String(" - ") + i->colorName;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == 1)
            return tessaro::tr("Number");
        if (section == 2)
            return tessaro::tr("Pixel");
        // The swatch column's header is left blank.
        return QString();
    }
    TWorkspace& ws_;
};

namespace {

// Swatch column: the colour with its symbol centred at size 16; the two text
// columns 3 pixels right and 2 down from the cell's corner.
class TColourRowDelegate : public QStyledItemDelegate {
public:
    TColourRowDelegate(TWorkspace& ws, QObject* parent)
        : QStyledItemDelegate(parent)
        , ws_(ws)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& rows = ws_.Pattern.arrColorSymbol;
        // Painting does nothing for an index past the current rows.
        if (index.row() < 0 || size_t(index.row()) >= rows.size())
            return;
        const TColorSymbols& row = rows[size_t(index.row())];
        // Without a character set, info stays null and only the selection background is painted.
        const TColorInfo* info = ws_.Stitch->chars ? ws_.Stitch->Colors.find(row.Color) : nullptr;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        if (selected)
            p->fillRect(option.rect, option.palette.highlight());
        if (info && index.column() == 0) {
            // Inset by one pixel so neighbouring swatches stay apart.
            p->fillRect(option.rect.adjusted(1, 1, -1, -1), qColorOf(row.Color));
            if (row.Symbol) {
                QFont f = symbolFont(ws_.Stitch->chars->FontSettings());
                f.setPixelSize(16);
                p->setFont(f);
                // The symbol takes textOn's black or white so it shows on the swatch.
                p->setPen(textOn(row.Color));
                p->drawText(option.rect, Qt::AlignCenter, QString(QChar(row.Symbol)));
            }
        } else if (info) {
            p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
            const QRect text = option.rect.adjusted(3, 2, 0, 0);
            // index.data() is the model's display text: the ID in column 1, the cell count in
            // column 2.
            p->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        }
        p->restore();
    }
    // Every cell asks for 30×24, matching the uniform row heights set on the view.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {30, 24}; }

private:
    TWorkspace& ws_;
};

} // namespace

TColourPanel::TColourPanel(TWorkspace& ws, QWidget* parent)
    : QWidget(parent)
    , ws_(ws)
{
    ComboSort = new QComboBox(this);
    // Four empty items whose texts retranslate sets. The index is cast to TSortMethod, so the item
    // order must follow that enum.
    for (int i = 0; i < 4; ++i)
        ComboSort->addItem(QString());
    RAllColors = new QRadioButton(this);
    RUsedColors = new QRadioButton(this);
    // Set before the toggled handler is connected, so construction does not call
    // CreateColorSymbols.
    RAllColors->setChecked(ws.Pattern.showAllColors);
    RUsedColors->setChecked(!ws.Pattern.showAllColors);
    ButtonPalette = new QPushButton(this);
    ButtonPalette->setCheckable(true);

    model_ = new TColourListModel(ws, this);
    GridColors = new QTreeView(this);
    GridColors->setModel(model_);
    GridColors->setItemDelegate(new TColourRowDelegate(ws, GridColors));
    GridColors->setRootIsDecorated(false);
    GridColors->setUniformRowHeights(true);
    GridColors->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridColors->setSelectionMode(QAbstractItemView::SingleSelection);
    GridColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridColors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridColors->header()->setStretchLastSection(false);
    GridColors->header()->setSectionsMovable(false);
    PopupColors = new QMenu(GridColors);
    GridColors->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridColors, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupColors->popup(GridColors->viewport()->mapToGlobal(at)); });

    PForeground = new QFrame(this);
    PForeground->setFrameShape(QFrame::StyledPanel);
    PForeground->setAutoFillBackground(true);
    PForeground->setMinimumHeight(52);
    CurrentPxLabel = new QLabel(PForeground);
    CurrentPxIdLabel = new QLabel(PForeground);
    CurrentPxNameLabel = new QLabel(PForeground);
    CurrentPxLabel->setAlignment(Qt::AlignCenter);
    CurrentPxLabel->setMinimumWidth(40);
    auto* current = new QHBoxLayout(PForeground);
    current->setContentsMargins(4, 4, 4, 4);
    current->addWidget(CurrentPxLabel);
    auto* texts = new QVBoxLayout;
    texts->addWidget(CurrentPxIdLabel);
    texts->addWidget(CurrentPxNameLabel);
    current->addLayout(texts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ComboSort);
    layout->addWidget(RAllColors);
    layout->addWidget(RUsedColors);
    layout->addWidget(ButtonPalette);
    layout->addWidget(GridColors, 1);
    layout->addWidget(PForeground);
    // Both run before the handlers are connected, so the initial texts and index change nothing in
    // the pattern.
    retranslate();
    resetGUI();

    connect(ComboSort, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Item order must match TSortMethod: the combo index becomes the sort method directly.
        ws_.Pattern.arrColorsSortMethod = TSortMethod(index);
        arrColorsSort(*ws_.Stitch, ws_.Pattern);
    });
    // Only RAllColors is connected: the two radio buttons share a parent and exclude each other,
    // so checking either one toggles RAllColors.
    connect(RAllColors, &QRadioButton::toggled, this, [this](bool showAll) {
        ws_.Pattern.showAllColors = showAll;
        CreateColorSymbols(*ws_.Stitch, ws_.Pattern);
    });
    // pressed, not clicked, sets the draw colour as soon as the mouse goes down, then updates the
    // draw-colour frame.
    connect(GridColors, &QTreeView::pressed, this, [this](const QModelIndex& index) {
        const auto& rows = ws_.Pattern.arrColorSymbol;
        if (index.row() >= 0 && size_t(index.row()) < rows.size())
            ws_.Stitch->SetDrawColor(rows[size_t(index.row())].Color);
        UpdateColorPanels();
    });
    connect(&ws_.Pattern, &TPattern::colorsChanged, this, &TColourPanel::refresh);
    connect(&ws_.Pattern, &TPattern::patternReplaced, this, &TColourPanel::refresh);
    connect(ButtonPalette, &QPushButton::toggled, this, &TColourPanel::paletteButtonToggled);
}

void TColourPanel::paletteButtonToggled(bool down)
{
    // Releasing the button fades a visible palette out; a hidden or never-made one is left alone.
    if (!down) {
        if (palette_ && palette_->isVisible())
            palette_->fadeOut();
        return;
    }
    // The palette is made on first use and kept for later openings.
    if (!palette_) {
        palette_ = new TFPalette(ws_, ws_.store, this);
        // Closing releases the button a moment later, so that the click that
        // closed the pop-up on the button does not open it again.
        connect(palette_, &TFPalette::closed, this, [this] {
            QTimer::singleShot(100, this, [this] {
                // The blocker keeps this setChecked(false) from reaching paletteButtonToggled,
                // whose release branch would fade out a palette that is already closed.
                const QSignalBlocker block(ButtonPalette);
                ButtonPalette->setChecked(false);
            });
        });
    }
    // Beside the colour list, as wide as whole swatches fit the window.
    const int swatch = TSwatchView::kCellWidth + 1;
    // Window width minus 300, in whole swatches, at least one. With a 21-pixel swatch and a window
    // 1000 wide: 700 / 21 gives 33.
    const int n = std::max(1, (window()->width() - 300) / swatch);
    const QPoint topLeft = GridColors->mapToGlobal(QPoint(0, 0));
    // Placed at the list's top-left and as tall as the list; 35 pixels are added to the swatches'
    // width.
    palette_->popUp(QRect(topLeft, QSize(n * swatch + 35, GridColors->height())));
}

void TColourPanel::retranslate()
{
    // TR_NOOP only marks the texts; they are translated on each call, so a language change takes
    // effect here.
    static const char* const sorts[]
        = {TR_NOOP("by palette"), TR_NOOP("by name"), TR_NOOP("by number"), TR_NOOP("by usage")};
    for (int i = 0; i < 4; ++i)
        ComboSort->setItemText(i, tessaro::tr(sorts[i]));
    RAllColors->setText(tessaro::tr("All colors"));
    RUsedColors->setText(tessaro::tr("Only used colors"));
    ButtonPalette->setText(tessaro::tr("Palette"));
    // Makes the view read the translated header texts again.
    model_->headerDataChanged(Qt::Horizontal, 0, 2);
}

void TColourPanel::resetGUI()
{
    // Blocked so that setting index 0 does not re-sort the pattern.
    const QSignalBlocker block(ComboSort);
    ComboSort->setCurrentIndex(0);
    // Swatch, number and pixel columns, in pixels.
    static const int widths[] = {31, 61, 56};
    for (int i = 0; i < 3; ++i)
        GridColors->setColumnWidth(i, widths[i]);
}

void TColourPanel::setListEnabled(bool enabled)
{
    // The sort box and the palette button stay usable.
    RAllColors->setEnabled(enabled);
    RUsedColors->setEnabled(enabled);
    GridColors->setEnabled(enabled);
}

void TColourPanel::refresh()
{
    // Several signals in one event-loop turn, such as colorsChanged then patternReplaced, lead to
    // one update run once control returns to the event loop.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        {
            // Blocked so that copying the pattern's state into the radios does not write it back
            // and call CreateColorSymbols again.
            const QSignalBlocker block(RAllColors);
            RAllColors->setChecked(ws_.Pattern.showAllColors);
            RUsedColors->setChecked(!ws_.Pattern.showAllColors);
        }
        // The model is reset before the selection is set, so the row indexes match the new list.
        model_->reset();
        selectDrawColourRow();
        UpdateColorPanels();
    });
}

void TColourPanel::selectDrawColourRow()
{
    const auto& rows = ws_.Pattern.arrColorSymbol;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Color == ws_.Stitch->drawcolor()) {
            // The first matching row is selected; setCurrentIndex does not emit pressed, so the
            // draw colour is not set again.
            GridColors->setCurrentIndex(model_->index(int(i), 0));
            return;
        }
    // No row with the draw colour leaves the list without a selection.
    GridColors->clearSelection();
}

void TColourPanel::UpdateColorPanels()
{
    const TStitch& st = *ws_.Stitch;
    // Without a character set nothing is updated, and usedColorsChanged is not emitted either.
    if (!st.chars)
        return;
    const TColorKey draw = st.drawcolor();
    QPalette pal = PForeground->palette();
    // The bits of the draw colour against those of the background marker: they
    // match only for a marker without alpha, as a chart without a file has.
    if (draw.value() == st.BackGroundColor.value()) {
        // In this branch only the background changes; the labels keep their earlier texts.
        pal.setColor(QPalette::Window, qColorOf(Color32ToColor(st.BackGroundColor)));
        PForeground->setPalette(pal);
    } else {
        pal.setColor(QPalette::Window, qColorOf(draw));
        PForeground->setPalette(pal);
        const TColorInfo* info = st.Colors.find(draw);
        const QColor text = textOn(draw);
        const char16_t symbol = symbolOf(st, info);
        // A colour without a character (charID -1) or without info clears the three labels but
        // still sets their text colour.
        if (info && info->charID != -1)
            SetCurrentPxInfo(symbol ? QString(QChar(symbol)) : QString(), info->colorID, info->colorName, text);
        else
            SetCurrentPxInfo({}, {}, {}, text);
    }
    // Emitted on every update that gets past the character-set check.
    emit usedColorsChanged(st.usedColors());
}

void TColourPanel::SetCurrentPxInfo(const QString& symbol, const QString& id, const QString& name, const QColor& text)
{
    // Needs Stitch->chars; it is called only from UpdateColorPanels after that check.
    QFont symbolLabel = symbolFont(ws_.Stitch->chars->FontSettings());
    symbolLabel.setPixelSize(25);
    CurrentPxLabel->setFont(symbolLabel);
    CurrentPxLabel->setText(symbol);
    for (QLabel* l : {CurrentPxLabel, CurrentPxIdLabel, CurrentPxNameLabel}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, text);
        l->setPalette(pal);
    }
    QFont idFont = CurrentPxIdLabel->font();
    // When ID and name differ, both are shown and the ID drops to 10 points; otherwise only the ID
    // shows, at 12 points.
    if (id != name) {
        idFont.setPointSize(10);
        CurrentPxNameLabel->setVisible(true);
        // The name's font shrinks until it fits the label.
        QPixmap probe(1, 1);
        QPainter painter(&probe);
        QFont nameFont = CurrentPxNameLabel->font();
        // The width is at least 20, in case the label has not been laid out yet.
        const int width = std::max(20, CurrentPxNameLabel->width());
        nameFont.setPixelSize(FindFontHeight(painter, name, width, CurrentPxNameLabel->height(), 13, &nameFont));
        CurrentPxNameLabel->setFont(nameFont);
        CurrentPxNameLabel->setText(name);
    } else {
        idFont.setPointSize(12);
        CurrentPxNameLabel->setVisible(false);
    }
    CurrentPxIdLabel->setFont(idFont);
    CurrentPxIdLabel->setText(id);
}

} // namespace tessaro
