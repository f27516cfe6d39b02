/*
 * Shows each colour of the open chart in a five-column table and lets the user type a replacement
 * CMYK value per colour. fill takes rows_ from cmykRows and builds one table row per entry, so
 * table row r and rows_[r] always describe the same colour. While filling_ is set, itemChanged
 * signals raised by the code's own writes are ignored. newCMYKEdited passes typed text to
 * applyNewCMYK and redraws that cell from the row. closeClick stores everything through saveCMYK
 * and closes only when that succeeds.
 */
#include "CMYKDialog.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"
#include "core/ui/HelpPage.h"
#include "edit/EditContext.h"
#include "files/PaletteFile.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaro {

namespace {

// Headings are only marked here and are translated in fill, so refilling a reused dialog picks up
// the current language.
const char* const kHeaders[TFCMYK::colCount]
    = {TR_NOOP("Color"), TR_NOOP("Name"), TR_NOOP("RGB value"), TR_NOOP("CMYK value"), TR_NOOP("New CMYK value")};
// Narrowest widths; a column grows when its heading or a value needs more.
const int kWidths[TFCMYK::colCount] = {50, 60, 80, 80, 100};
const int kRowHeight = 24;
const QColor kNewCMYKBackground(214, 233, 254);

// These cells are only enabled, neither selectable nor editable, so selection and editing can
// reach only the new-value column.
QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TFCMYK::TFCMYK(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    // The table starts with no rows. fill sets the row count.
    Grid = new QTableWidget(0, colCount, this);
    QFont small = Grid->font();
    small.setPointSize(8);
    Grid->setFont(small);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->horizontalHeader()->setHighlightSections(false);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Only the new value is edited, and only once its cell is selected.
    Grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical scroll bar is always shown so fitColumns can count its width in the minimum
    // grid width.
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The signal is connected before the first fill. The filling_ flag keeps the table's own
    // writes away from newCMYKEdited.
    connect(Grid, &QTableWidget::itemChanged, this, &TFCMYK::newCMYKEdited);

    LabelHint = new QLabel(this);
    LabelHint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    ButtonClose = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ButtonHelp = buttons->addButton(QString(), QDialogButtonBox::HelpRole);
    connect(ButtonClose, &QPushButton::clicked, this, &TFCMYK::closeClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFCMYK::openHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addWidget(LabelHint);
    layout->addWidget(buttons);
    fill();
}

void TFCMYK::fill()
{
    setWindowTitle(tessaro::tr("Adjust CMYK color dialog"));
    LabelHint->setText(tessaro::tr("Printing uses the new value: C,M,Y,K from 0 to 100. Anything else removes it."));
    ButtonClose->setText(tessaro::tr("Close"));
    ButtonHelp->setText(tessaro::tr("Help"));
    QStringList headers;
    for (const char* h : kHeaders)
        headers << tessaro::tr(h);
    Grid->setHorizontalHeaderLabels(headers);

    // Needs an open chart, because ctx_.Stitch is dereferenced without a check.
    const TStitch& stitch = *ctx_.Stitch;
    rows_ = cmykRows(stitch);
    // Uses the chart's symbol font when it has a symbol set, otherwise the grid's font, at 16
    // points in both cases.
    QFont symbols = stitch.chars ? symbolFont(stitch.chars->FontSettings()) : Grid->font();
    symbols.setPointSize(16);
    // While the table is rebuilt, itemChanged signals must not reach applyNewCMYK.
    filling_ = true;
    // clearContents drops the old items, and the row count is then set to match rows_.
    Grid->clearContents();
    Grid->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        const TCMYKColor& row = rows_[size_t(r)];
        QTableWidgetItem* color = readOnlyItem(row.Symbol ? QString(QChar(row.Symbol)) : QString());
        color->setBackground(qColorOf(row.Color));
        color->setForeground(symbolTextColor(row.Color));
        color->setFont(symbols);
        color->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(r, colColor, color);
        Grid->setItem(r, colName, readOnlyItem(row.Name));
        Grid->setItem(r, colRGB, readOnlyItem(row.RGBColor));
        Grid->setItem(r, colCMYK, readOnlyItem(row.CMYKColor));
        auto* newCMYK = new QTableWidgetItem;
        // This is the only cell that can be selected and edited.
        newCMYK->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        newCMYK->setBackground(kNewCMYKBackground);
        Grid->setItem(r, colNewCMYK, newCMYK);
        showNewCMYK(r);
    }
    filling_ = false;
    // Called after every item is in place, so resizeColumnToContents measures the real values.
    fitColumns();
}

void TFCMYK::fitColumns()
{
    int total = 0;
    for (int c = 0; c < colCount; ++c) {
        Grid->resizeColumnToContents(c); // heading and values
        // A column never gets narrower than its kWidths entry. A Name column whose content needs
        // 45 pixels stays at 60, and one needing 90 grows to 90.
        const int width = std::max(kWidths[c], Grid->columnWidth(c));
        Grid->setColumnWidth(c, width);
        total += width;
    }
    // The whole grid shows without a horizontal scroll bar.
    Grid->setMinimumWidth(total + 2 * Grid->frameWidth() + Grid->verticalScrollBar()->sizeHint().width());
    // The grid is made tall enough for 8 to 16 rows. With 3 colours it is still 8 rows high; with
    // 40 it is 16 rows high and scrolls.
    const int visibleRows = std::clamp(int(rows_.size()), 8, 16);
    Grid->setMinimumHeight(Grid->horizontalHeader()->sizeHint().height() + visibleRows * kRowHeight
                           + 2 * Grid->frameWidth());
    adjustSize();
}

void TFCMYK::showNewCMYK(int row)
{
    const TCMYKColor& r = rows_[size_t(row)];
    QTableWidgetItem* item = Grid->item(row, colNewCMYK);
    // The flag is saved and restored. Called from fill it stays set; called from newCMYKEdited it
    // is cleared again afterwards.
    const bool wasFilling = filling_;
    filling_ = true;
    item->setText(r.NewCMYKColor);
    // The tooltip appears only when the row has a new RGB value.
    item->setToolTip(r.NewRGBColor.isEmpty() ? QString() : tessaro::tr("Printed as %1").arg(r.NewRGBColor));
    filling_ = wasFilling;
}

void TFCMYK::newCMYKEdited(QTableWidgetItem* item)
{
    // Ignores the code's own writes, edits to other columns, and rows beyond rows_.
    if (filling_ || item->column() != colNewCMYK || item->row() >= int(rows_.size()))
        return;
    // applyNewCMYK gets the row itself. showNewCMYK then rewrites the cell from that row, so the
    // cell shows what was kept of the typed text, not the raw input.
    applyNewCMYK(*ctx_.Stitch, rows_[size_t(item->row())], item->text());
    showNewCMYK(item->row());
}

void TFCMYK::closeClick()
{
    try {
        // On failure the message is shown and the dialog stays open, with the typed values still
        // in rows_.
        saveCMYK(*ctx_.Stitch);
    } catch (const ETessaroError& e) {
        // The old file is kept; the adjustments stay for another try.
        ctx_.prompts.showMessage(e.message());
        return;
    }
    accept();
}

void TFCMYK::openHelp() { openHelpTopic(this, ctx_.Stitch->HelpFile, kHelpPrintColours); }

} // namespace tessaro
