/*
 * Edits a palette file's colours in a dialog, with TPickPicture for taking colours from a picture.
 * The picture widget shows an image and reports the average colour under a circle or square
 * cursor. The editor holds the colours in palette_, the current row in selected_ and an action
 * mode in actmode_. In browse mode the list, the sorting and the file buttons work; New or Edit
 * switch to adding or editing, where only the colour fields work until OK or Cancel. prepare must
 * run before the dialog is shown. fillGrid, fillColorValues and updateButtons redraw from that
 * state, and select runs all three.
 */
#include "PaletteEditor.h"

#include "PaletteChooser.h"
#include "core/Characters.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"
#include "core/ui/HelpPage.h"
#include "edit/EditContext.h"
#include "files/Picture.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaro {

namespace {

const int kRowHeight = 24;
// The colour panel shows this grey when no row is selected.
const TColorKey kGrey = makeColorKey(0x80, 0x80, 0x80);
// The outline's colours, dark to light and back.
const QColor kOutline[] = {{1, 2, 3},       {26, 68, 97},    {42, 109, 156},  {75, 153, 207},
                           {139, 189, 224}, {198, 222, 240}, {247, 250, 253}, {198, 222, 240},
                           {139, 189, 224}, {75, 153, 207},  {42, 109, 156},  {26, 68, 97}};

// Both whole numbers compare as numbers, so "9" comes before "10". Otherwise the comparison is
// text, so "10a" comes before "9".
bool numericLess(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qlonglong x = a.toLongLong(&okA), y = b.toLongLong(&okB);
    if (okA && okB)
        return x < y;
    return QString::compare(a, b) < 0;
}

} // namespace

// --- picture ---------------------------------------------------------------------

TPickPicture::TPickPicture(QWidget* parent)
    : QWidget(parent)
{
    // Mouse tracking delivers move events with no button held, which is what first shows the
    // outline.
    setMouseTracking(true);
    blink_.setInterval(20);
    connect(&blink_, &QTimer::timeout, this, [this] {
        // Every 20 ms the outline moves one step along kOutline and wraps after its last entry.
        step_ = (step_ + 1) % int(std::size(kOutline));
        update();
    });
}

void TPickPicture::setPicture(const QImage& picture)
{
    picture_ = picture;
    // The widget takes the picture's exact size, so the scroll area scrolls over it at full scale.
    setFixedSize(picture_.size());
    update();
}

void TPickPicture::setShape(TPickShape shape)
{
    shape_ = shape;
    update();
}

void TPickPicture::setCursorSize(int size)
{
    // Sizes below 1 become 1.
    size_ = std::max(size, 1);
    update();
}

void TPickPicture::pickAt(QPoint at)
{
    // No signal is sent when averageColor gives no colour.
    if (const auto c = averageColor(picture_, at, size_, shape_))
        emit picked(*c);
}

void TPickPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull())
        p.drawImage(0, 0, picture_);
    if (!inside_)
        return;
    p.setPen(kOutline[step_]);
    p.setBrush(Qt::NoBrush);
    const int r = size_ / 2;
    // The box is 2 × (size / 2) + 1 pixels wide, centred on the pointer. Size 30 gives r 15 and a
    // 31-pixel box, size 31 also gives 31, and size 1 gives a single pixel.
    const QRect box(pointer_.x() - r, pointer_.y() - r, 2 * r + 1, 2 * r + 1);
    if (shape_ == TPickShape::circle)
        p.drawEllipse(box);
    else
        p.drawRect(box);
}

void TPickPicture::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = event->position().toPoint();
    // The first move after entering starts the blink timer. leaveEvent stops it again.
    if (!inside_) {
        inside_ = true;
        blink_.start();
    }
    update();
}

// Releasing any mouse button picks at the release point.
void TPickPicture::mouseReleaseEvent(QMouseEvent* event) { pickAt(event->position().toPoint()); }

void TPickPicture::wheelEvent(QWheelEvent* event)
{
    // Each 120 units of wheel angle is one step. Smaller deltas give 0 and are ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // The size goes to the spin box, not straight into size_. The spin box clamps it to its 1..500
    // range and passes it back through valueChanged, so both stay in step.
    emit cursorSizeWheeled(std::max(size_ + steps, 1));
    event->accept();
}

void TPickPicture::leaveEvent(QEvent*) { hideOutline(); }

void TPickPicture::hideOutline()
{
    // Also called by exitClick so the timer stops before the dialog closes.
    inside_ = false;
    blink_.stop();
    update();
}

// --- editor ----------------------------------------------------------------------

TFPaletteEditor::TFPaletteEditor(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    // The chooser is run through this function object, which can be replaced. By default it just
    // calls exec.
    runChooser = [](TFChoosePalette& chooser) { return chooser.exec(); };

    // Palette data
    BoxData = new QGroupBox(this);
    auto* data = new QGridLayout(BoxData);
    LabelTitle = new QLabel(BoxData);
    LabelVersion = new QLabel(BoxData);
    LabelFile = new QLabel(BoxData);
    LabelTitleValue = new QLabel(BoxData);
    LabelVersionValue = new QLabel(BoxData);
    LabelFileValue = new QLabel(BoxData);
    data->addWidget(LabelTitle, 0, 0);
    data->addWidget(LabelTitleValue, 0, 1);
    data->addWidget(LabelVersion, 1, 0);
    data->addWidget(LabelVersionValue, 1, 1);
    data->addWidget(LabelFile, 2, 0);
    data->addWidget(LabelFileValue, 2, 1);
    data->setColumnStretch(1, 1);

    // Palette colours
    BoxColors = new QGroupBox(this);
    Grid = new QTableWidget(0, 4, BoxColors);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setColumnWidth(0, 150);
    Grid->setColumnWidth(1, 70);
    Grid->setColumnWidth(2, 80);
    Grid->setMinimumWidth(380);
    // Acts only in browse mode and only for a real new row. The "Palette is empty" placeholder row
    // lies beyond palette_, so it is ignored.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (actmode_ == amBrowse && row >= 0 && row < int(palette_.size()) && row != selected_) {
            selected_ = row;
            fillColorValues(row);
        }
    });
    ComboSort = new QComboBox(BoxColors);
    // activated comes only from the user's choice. The code's own setCurrentIndex calls don't run
    // sortBy.
    connect(ComboSort, &QComboBox::activated, this, &TFPaletteEditor::sortBy);
    ButtonUp = new QPushButton(BoxColors);
    ButtonDown = new QPushButton(BoxColors);
    connect(ButtonUp, &QPushButton::clicked, this, &TFPaletteEditor::upClick);
    connect(ButtonDown, &QPushButton::clicked, this, &TFPaletteEditor::downClick);
    auto* colors = new QVBoxLayout(BoxColors);
    colors->addWidget(Grid);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(ComboSort, 1);
    sortRow->addWidget(ButtonUp);
    sortRow->addWidget(ButtonDown);
    colors->addLayout(sortRow);

    // Colour settings
    BoxSettings = new QGroupBox(this);
    auto* settings = new QGridLayout(BoxSettings);
    LabelRGB = new QLabel(BoxSettings);
    LabelName = new QLabel(BoxSettings);
    LabelNumber = new QLabel(BoxSettings);
    LabelColor = new QLabel(BoxSettings);
    LabelSymbol = new QLabel(BoxSettings);
    ERGB = new QLineEdit(BoxSettings);
    // Seven characters, the length of the "$000000" text that fillColorValues puts here.
    ERGB->setMaxLength(7);
    // The filter keeps the focus here while the text is not a colour.
    ERGB->installEventFilter(this);
    connect(ERGB, &QLineEdit::textEdited, this, &TFPaletteEditor::rgbEdited);
    EColor = new QLineEdit(BoxSettings);
    ENumber = new QLineEdit(BoxSettings);
    PanelColor = new QLabel(BoxSettings);
    PanelColor->setFixedSize(64, 28);
    PanelColor->setFrameShape(QFrame::Box);
    PanelColor->setAutoFillBackground(true);
    // The filter turns a click on the panel into the colour dialog.
    PanelColor->installEventFilter(this);
    ComboBoxSymbol = new QComboBox(BoxSettings);
    ComboBoxSymbol->setMaxVisibleItems(20);
    // Also fires for the code's own index changes. symbolChanged ignores them in browse mode.
    connect(ComboBoxSymbol, &QComboBox::currentIndexChanged, this, &TFPaletteEditor::symbolChanged);
    LabelSymbolInUse = new QLabel(BoxSettings);
    LabelSymbolInUse->setStyleSheet(QStringLiteral("color: red"));
    LabelSymbolInUse->hide();
    settings->addWidget(LabelRGB, 0, 0);
    settings->addWidget(ERGB, 0, 1);
    settings->addWidget(LabelName, 1, 0);
    settings->addWidget(EColor, 1, 1);
    settings->addWidget(LabelNumber, 2, 0);
    settings->addWidget(ENumber, 2, 1);
    settings->addWidget(LabelColor, 3, 0);
    settings->addWidget(PanelColor, 3, 1);
    settings->addWidget(LabelSymbol, 4, 0);
    settings->addWidget(ComboBoxSymbol, 4, 1);
    settings->addWidget(LabelSymbolInUse, 5, 0, 1, 2);
    settings->setRowStretch(6, 1);

    // Choosing from a picture
    BoxImage = new QGroupBox(this);
    ButtonLoadImage = new QPushButton(BoxImage);
    connect(ButtonLoadImage, &QPushButton::clicked, this, &TFPaletteEditor::loadImage);
    LabelShape = new QLabel(BoxImage);
    RCircle = new QRadioButton(BoxImage);
    RRectangle = new QRadioButton(BoxImage);
    RCircle->setChecked(true);
    LabelSize = new QLabel(BoxImage);
    CursorSize = new QSpinBox(BoxImage);
    CursorSize->setRange(1, 500);
    CursorSize->setValue(30);
    // Made without a parent, because setWidget hands it to the scroll area.
    Picture = new TPickPicture;
    PictureScroll = new QScrollArea(BoxImage);
    PictureScroll->setWidget(Picture);
    PictureScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PictureScroll->setMinimumSize(300, 220);
    connect(RCircle, &QRadioButton::toggled, this, [this](bool on) {
        Picture->setShape(on ? TPickShape::circle : TPickShape::rectangle);
    });
    // Two-way link: the spin box sets the cursor size, and the wheel sets the spin box.
    connect(CursorSize, &QSpinBox::valueChanged, Picture, &TPickPicture::setCursorSize);
    connect(Picture, &TPickPicture::cursorSizeWheeled, CursorSize, &QSpinBox::setValue);
    // Picks count only while adding or editing. In browse mode they change nothing.
    connect(Picture, &TPickPicture::picked, this, [this](TColorKey c) {
        if (actmode_ == amBrowse)
            return;
        setPanelColor(c);
        ERGB->setText(rgbText(c));
    });
    auto* image = new QVBoxLayout(BoxImage);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(ButtonLoadImage);
    imageRow->addWidget(LabelShape);
    imageRow->addWidget(RCircle);
    imageRow->addWidget(RRectangle);
    imageRow->addWidget(LabelSize);
    imageRow->addWidget(CursorSize);
    imageRow->addStretch(1);
    image->addLayout(imageRow);
    image->addWidget(PictureScroll, 1);

    // Buttons
    ButtonNew = new QPushButton(this);
    ButtonEdit = new QPushButton(this);
    ButtonDelete = new QPushButton(this);
    ButtonOK = new QPushButton(this);
    ButtonCancel = new QPushButton(this);
    ButtonSave = new QPushButton(this);
    ButtonSaveAs = new QPushButton(this);
    ButtonExit = new QPushButton(this);
    ButtonHelp = new QPushButton(this);
    // With auto-default off, Enter in a field does not press one of these buttons.
    for (QPushButton* b : {ButtonNew, ButtonEdit, ButtonDelete, ButtonOK, ButtonCancel, ButtonSave, ButtonSaveAs,
                           ButtonExit, ButtonHelp})
        b->setAutoDefault(false);
    connect(ButtonNew, &QPushButton::clicked, this, &TFPaletteEditor::newClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TFPaletteEditor::editClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFPaletteEditor::deleteClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFPaletteEditor::okClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFPaletteEditor::cancelClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFPaletteEditor::saveClick);
    connect(ButtonSaveAs, &QPushButton::clicked, this, &TFPaletteEditor::saveAsClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFPaletteEditor::exitClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFPaletteEditor::openHelp);

    auto* left = new QVBoxLayout;
    left->addWidget(BoxData);
    left->addWidget(BoxColors, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(BoxSettings);
    auto* editRow = new QHBoxLayout;
    for (QPushButton* b : {ButtonNew, ButtonEdit, ButtonDelete, ButtonOK, ButtonCancel})
        editRow->addWidget(b);
    right->addLayout(editRow);
    right->addWidget(BoxImage, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonHelp);
    bottom->addStretch(1);
    for (QPushButton* b : {ButtonSave, ButtonSaveAs, ButtonExit})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(980, 640);
    // prepare runs retranslate again, so a reused dialog follows the current language.
    retranslate();
}

void TFPaletteEditor::retranslate()
{
    setWindowTitle(tessaro::tr("Palette Editor"));
    BoxData->setTitle(tessaro::tr("Palette data"));
    LabelTitle->setText(tessaro::tr("Palette Name :"));
    LabelVersion->setText(tessaro::tr("Version :"));
    LabelFile->setText(tessaro::tr("Filename :"));
    BoxColors->setTitle(tessaro::tr("Palette colors"));
    Grid->setHorizontalHeaderLabels(
        {tessaro::tr("Name"), tessaro::tr("Number"), tessaro::tr("RGB Color"), tessaro::tr("Symbol")});
    // Rebuilding the items puts the choice back on the first entry, "by palette".
    ComboSort->clear();
    ComboSort->addItems({tessaro::tr("by palette"), tessaro::tr("by name"), tessaro::tr("by number")});
    ButtonUp->setText(tessaro::tr("Up"));
    ButtonDown->setText(tessaro::tr("Down"));
    BoxSettings->setTitle(tessaro::tr("Color settings"));
    LabelRGB->setText(tessaro::tr("RGB value"));
    LabelName->setText(tessaro::tr("Color name"));
    LabelNumber->setText(tessaro::tr("Color number"));
    LabelColor->setText(tessaro::tr("Color"));
    LabelSymbol->setText(tessaro::tr("Color Symbol"));
    LabelSymbolInUse->setText(tessaro::tr("Symbol already in use!"));
    BoxImage->setTitle(tessaro::tr("Choose colors from an image"));
    ButtonLoadImage->setText(tessaro::tr("Load image ..."));
    LabelShape->setText(tessaro::tr("Cursor shape :"));
    RCircle->setText(tessaro::tr("circle"));
    RRectangle->setText(tessaro::tr("rectangle"));
    LabelSize->setText(tessaro::tr("Cursor size :"));
    ButtonNew->setText(tessaro::tr("New"));
    ButtonEdit->setText(tessaro::tr("Edit"));
    ButtonDelete->setText(tessaro::tr("Delete"));
    ButtonOK->setText(tessaro::tr("OK"));
    ButtonCancel->setText(tessaro::tr("Cancel"));
    ButtonSave->setText(tessaro::tr("Save"));
    ButtonSaveAs->setText(tessaro::tr("Save As ..."));
    ButtonExit->setText(tessaro::tr("Exit"));
    ButtonHelp->setText(tessaro::tr("Help"));
}

void TFPaletteEditor::prepare(const QString& fileName, const QString& title, const QString& version)
{
    retranslate();
    // The symbols of the chart's symbol set, one per row, in the symbol font.
    ComboBoxSymbol->blockSignals(true);
    ComboBoxSymbol->clear();
    if (const TCharacters* chars = ctx_.Stitch->chars.get()) {
        QFont font = symbolFont(chars->FontSettings());
        font.setPointSize(14);
        ComboBoxSymbol->setFont(font);
        // The combo's index is the position in the chart's set. That is the number a colour's
        // symbol field holds, as fillGrid's lookup shows.
        for (const QChar ch : chars->characters())
            ComboBoxSymbol->addItem(QString(ch));
    }
    ComboBoxSymbol->blockSignals(false);
    RCircle->setChecked(true);
    CursorSize->setValue(30);

    if (!fileName.isEmpty()) {
        // If reading throws, the error reaches the caller before any field has changed, so the
        // editor keeps its previous state.
        const TPaletteFileContents contents = readPaletteForEditing(ctx_.Stitch->PalettesPath + fileName);
        fileName_ = fileName;
        // A title or version given by the caller overrides the one in the file.
        title_ = title.isEmpty() ? contents.title : title;
        version_ = version.isEmpty() ? contents.version : version;
        mode_ = emEdit;
        palette_ = contents.colors;
        // A palette read from a file counts as saved, so Save writes back to it without asking. A
        // new palette starts unsaved, so its first Save asks for a name.
        saved_ = true;
    } else {
        fileName_ = tessaro::tr("New Palette") + QStringLiteral(".ctb");
        title_ = tessaro::tr("New Palette");
        version_ = QStringLiteral("1.0");
        mode_ = emNew;
        palette_.clear();
        saved_ = false;
    }
    changed_ = false;
    ComboSort->setCurrentIndex(0);
    actmode_ = amBrowse;
    // The first row is selected, or none when the palette is empty.
    selected_ = palette_.empty() ? -1 : 0;
    fillGrid();
    fillColorValues(selected_);
    updateButtons();
}

void TFPaletteEditor::fillGrid()
{
    LabelTitleValue->setText(title_);
    LabelVersionValue->setText(version_);
    LabelFileValue->setText(fileName_);
    // Blocking keeps setCurrentCell from reaching the currentCellChanged handler; selected_ is
    // already set.
    Grid->blockSignals(true);
    // Removes the placeholder's span left over from an empty palette.
    Grid->clearSpans();
    Grid->clearContents();
    QFont symbols = Grid->font();
    if (const TCharacters* chars = ctx_.Stitch->chars.get())
        symbols = symbolFont(chars->FontSettings());
    symbols.setPointSize(12);
    const QString set = ctx_.Stitch->chars ? ctx_.Stitch->chars->characters() : QString();
    // An empty palette shows one grey row that spans all four columns.
    if (palette_.empty()) {
        Grid->setRowCount(1);
        Grid->setSpan(0, 0, 1, 4);
        auto* item = new QTableWidgetItem(tessaro::tr("Palette is empty"));
        item->setFlags(Qt::ItemIsEnabled);
        item->setForeground(Qt::gray);
        item->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(0, 0, item);
    } else {
        Grid->setRowCount(int(palette_.size()));
        for (int r = 0; r < int(palette_.size()); ++r) {
            const TPaletteColor& c = palette_[size_t(r)];
            Grid->setItem(r, 0, new QTableWidgetItem(c.name));
            Grid->setItem(r, 1, new QTableWidgetItem(c.number));
            auto* rgb = new QTableWidgetItem(rgbText(c.color));
            rgb->setBackground(qColorOf(c.color));
            rgb->setForeground(symbolTextColor(c.color));
            rgb->setTextAlignment(Qt::AlignCenter);
            Grid->setItem(r, 2, rgb);
            // A symbol index outside the chart's set shows an empty cell.
            auto* symbol = new QTableWidgetItem(c.symbol >= 0 && c.symbol < set.size() ? QString(set[c.symbol])
                                                                                       : QString());
            symbol->setFont(symbols);
            symbol->setTextAlignment(Qt::AlignCenter);
            Grid->setItem(r, 3, symbol);
        }
    }
    if (selected_ >= 0 && selected_ < int(palette_.size())) {
        Grid->setCurrentCell(selected_, 0);
        Grid->scrollToItem(Grid->item(selected_, 0));
    }
    Grid->blockSignals(false);
}

void TFPaletteEditor::setPanelColor(TColorKey color)
{
    panelColor_ = color;
    QPalette p = PanelColor->palette();
    p.setColor(QPalette::Window, qColorOf(color));
    PanelColor->setPalette(p);
}

void TFPaletteEditor::fillColorValues(int row)
{
    // Without a row the fields go blank: grey panel, "$000000" and no symbol.
    if (row < 0 || row >= int(palette_.size())) {
        setPanelColor(kGrey);
        ENumber->clear();
        EColor->clear();
        ERGB->setText(QStringLiteral("$000000"));
        ComboBoxSymbol->setCurrentIndex(-1);
        LabelSymbolInUse->hide();
        return;
    }
    const TPaletteColor& c = palette_[size_t(row)];
    setPanelColor(c.color);
    ENumber->setText(c.number);
    EColor->setText(c.name);
    ERGB->setText(rgbText(c.color));
    // An index past the combo's items selects nothing. okClick then keeps the colour's old symbol.
    ComboBoxSymbol->setCurrentIndex(c.symbol < ComboBoxSymbol->count() ? c.symbol : -1);
    LabelSymbolInUse->hide();
}

void TFPaletteEditor::updateButtons()
{
    const bool browsing = actmode_ == amBrowse;
    const bool any = !palette_.empty();
    ButtonNew->setEnabled(browsing);
    ButtonEdit->setEnabled(browsing && any);
    ButtonDelete->setEnabled(browsing && any);
    ButtonOK->setEnabled(!browsing);
    ButtonCancel->setEnabled(!browsing);
    // Save needs unsaved changes. Save As works in browse mode at any time.
    ButtonSave->setEnabled(browsing && changed_);
    ButtonSaveAs->setEnabled(browsing);
    ButtonExit->setEnabled(browsing);
    const bool byPalette = ComboSort->currentIndex() == 0;
    // Up and Down work only in palette order, because they swap orderIDs. Up needs a row above,
    // Down a row below.
    ButtonUp->setEnabled(browsing && byPalette && selected_ > 0);
    ButtonDown->setEnabled(browsing && byPalette && selected_ >= 0 && selected_ + 1 < int(palette_.size()));
    ComboSort->setEnabled(browsing);
    // The grid is disabled while adding or editing, so the current row can't move away from the
    // values being edited.
    Grid->setEnabled(browsing);
    for (QWidget* w : {static_cast<QWidget*>(ERGB), static_cast<QWidget*>(EColor), static_cast<QWidget*>(ENumber),
                       static_cast<QWidget*>(ComboBoxSymbol), static_cast<QWidget*>(PanelColor)})
        w->setEnabled(!browsing);
}

void TFPaletteEditor::select(int row)
{
    // The row is clamped into range. After the last row is deleted, the index falls to the new
    // last row. An empty palette gives -1.
    selected_ = palette_.empty() ? -1 : std::clamp(row, 0, int(palette_.size()) - 1);
    fillGrid();
    fillColorValues(selected_);
    updateButtons();
}

void TFPaletteEditor::newClick()
{
    if (actmode_ != amBrowse)
        return;
    actmode_ = amAdd;
    fillColorValues(-1);
    // The symbol after the last colour's.
    const int next = palette_.empty() ? 0 : palette_.back().symbol + 1;
    ComboBoxSymbol->setCurrentIndex(next < ComboBoxSymbol->count() ? next : -1);
    updateButtons();
    ERGB->setFocus();
}

void TFPaletteEditor::editClick()
{
    if (actmode_ != amBrowse || selected_ < 0)
        return;
    actmode_ = amEdit;
    updateButtons();
    ERGB->setFocus();
}

void TFPaletteEditor::deleteClick()
{
    if (actmode_ != amBrowse || selected_ < 0)
        return;
    // select keeps the same index, so the row below moves up into view, or the new last row is
    // shown.
    palette_.erase(palette_.begin() + selected_);
    changed_ = true;
    select(selected_);
}

void TFPaletteEditor::cancelClick()
{
    if (actmode_ == amBrowse)
        return;
    actmode_ = amBrowse;
    // The fields are filled again from the selected row, dropping whatever was typed.
    fillColorValues(selected_);
    updateButtons();
}

void TFPaletteEditor::okClick()
{
    if (actmode_ == amBrowse)
        return;
    TPaletteColor c;
    c.number = ENumber->text().trimmed();
    // A number is required. Without one the focus goes to the field and the mode stays.
    if (c.number.isEmpty()) {
        ENumber->setFocus();
        return;
    }
    if (EColor->text().trimmed().isEmpty())
        EColor->setText(c.number);
    c.name = EColor->text();
    // The colour comes from the panel, which typing, picking and the colour dialog all update, not
    // from the RGB text.
    c.color = panelColor_;
    c.symbol = ComboBoxSymbol->currentIndex();
    if (c.symbol < 0) // a symbol past the end of the chart's set stays as it was
        c.symbol = actmode_ == amEdit ? palette_[size_t(selected_)].symbol : 0;
    // While editing, the row being edited is left out of the clash checks.
    const int skip = actmode_ == amEdit ? selected_ : -1;
    const TPaletteClash clash = findClash(palette_, c, skip);
    if (clash != TPaletteClash::none) {
        ctx_.prompts.showMessage(clashMessage(clash));
        (clash == TPaletteClash::name ? EColor : clash == TPaletteClash::number ? ENumber : ERGB)->setFocus();
        return;
    }
    // A shared symbol is asked about only while editing. While adding, only the red label warns.
    // Any answer but Yes goes back to the symbol.
    if (actmode_ == amEdit && symbolInUse(palette_, c.symbol, skip)
        && ctx_.prompts.askYesNoCancel(tessaro::tr("The Symbol is already in use, continue anyway?"))
            != TUserPrompts::mrYes) {
        ComboBoxSymbol->setFocus();
        return;
    }
    if (actmode_ == amAdd) {
        // The new colour gets one more than the highest orderID, or 0 for an empty palette. Orders
        // 0, 3 and 1 give 4.
        int order = 0;
        for (const TPaletteColor& o : palette_)
            order = std::max(order, o.orderID + 1);
        c.orderID = order;
        palette_.push_back(c);
        selected_ = int(palette_.size()) - 1;
    } else {
        // An edited colour keeps its orderID, so its place in palette order doesn't change.
        c.orderID = palette_[size_t(selected_)].orderID;
        palette_[size_t(selected_)] = c;
    }
    actmode_ = amBrowse;
    changed_ = true;
    select(selected_);
}

void TFPaletteEditor::upClick()
{
    if (actmode_ != amBrowse || ComboSort->currentIndex() != 0 || selected_ <= 0)
        return;
    // The orderIDs are swapped before the entries, so each position keeps its orderID. Rows A(0)
    // and B(1) become B(0) and A(1), and sorting by orderID keeps the new order.
    std::swap(palette_[size_t(selected_)].orderID, palette_[size_t(selected_ - 1)].orderID);
    std::swap(palette_[size_t(selected_)], palette_[size_t(selected_ - 1)]);
    changed_ = true;
    select(selected_ - 1);
}

void TFPaletteEditor::downClick()
{
    if (actmode_ != amBrowse || ComboSort->currentIndex() != 0 || selected_ < 0
        || selected_ + 1 >= int(palette_.size()))
        return;
    std::swap(palette_[size_t(selected_)].orderID, palette_[size_t(selected_ + 1)].orderID);
    std::swap(palette_[size_t(selected_)], palette_[size_t(selected_ + 1)]);
    changed_ = true;
    select(selected_ + 1);
}

void TFPaletteEditor::sortBy(int method)
{
    // Lets code call sortBy and keep the combo in step with the chosen method.
    if (ComboSort->currentIndex() != method)
        ComboSort->setCurrentIndex(method);
    const TPaletteColor* current = selected_ >= 0 ? &palette_[size_t(selected_)] : nullptr;
    // The selected colour is copied before sorting and found again afterwards by equality, so it
    // stays selected at its new row.
    const TPaletteColor keep = current ? *current : TPaletteColor();
    std::stable_sort(palette_.begin(), palette_.end(), [method](const TPaletteColor& a, const TPaletteColor& b) {
        switch (method) {
        case 1:
            return QString::compare(a.name, b.name) < 0;
        case 2:
            return numericLess(a.number, b.number);
        default:
            return a.orderID < b.orderID;
        }
    });
    int row = selected_;
    if (current)
        row = int(std::find(palette_.begin(), palette_.end(), keep) - palette_.begin());
    select(row);
}

void TFPaletteEditor::rgbEdited(const QString& text)
{
    // Text of five characters or fewer is ignored. Longer text changes the panel only when
    // parseRGBText accepts it.
    if (actmode_ == amBrowse || text.size() <= 5)
        return;
    if (const auto c = parseRGBText(text))
        setPanelColor(*c);
}

void TFPaletteEditor::symbolChanged()
{
    if (actmode_ == amBrowse)
        return;
    const int skip = actmode_ == amEdit ? selected_ : -1;
    const int symbol = ComboBoxSymbol->currentIndex();
    // The red warning appears only when a symbol is chosen and another colour already uses it.
    LabelSymbolInUse->setVisible(symbol >= 0 && symbolInUse(palette_, symbol, skip));
}

void TFPaletteEditor::chooseColor()
{
    if (actmode_ == amBrowse)
        return;
    const QColor chosen = QColorDialog::getColor(qColorOf(panelColor_), this, tessaro::tr("Color"));
    // The dialog starts at the panel's colour. Cancelling gives an invalid colour, and then
    // nothing changes.
    if (!chosen.isValid())
        return;
    const TColorKey c = makeColorKey(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
    setPanelColor(c);
    ERGB->setText(rgbText(c));
    EColor->setFocus();
}

bool TFPaletteEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A click opens the colour dialog only while the panel is enabled, that is, while adding or
    // editing. The click is consumed.
    if (watched == PanelColor && event->type() == QEvent::MouseButtonRelease && PanelColor->isEnabled()) {
        chooseColor();
        return true;
    }
    if (watched == ERGB && event->type() == QEvent::FocusOut && actmode_ != amBrowse
        && !parseRGBText(ERGB->text())) {
        // Text that is no colour keeps the focus in the field.
        QTimer::singleShot(0, ERGB, [this] { ERGB->setFocus(); });
    }
    // The event itself is always passed on, so the field still loses focus before the queued call
    // takes it back.
    return QDialog::eventFilter(watched, event);
}

void TFPaletteEditor::loadImage()
{
    QStringList patterns;
    // The filter lists every format QImageReader can read.
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    const QString file = QFileDialog::getOpenFileName(this, tessaro::tr("Load image ..."), ctx_.Stitch->PicturesPath,
                                                      tessaro::tr("Pictures") + QStringLiteral(" (")
                                                          + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    if (file.isEmpty())
        return;
    try {
        // A picture that fails to load shows its message, and the old picture stays.
        Picture->setPicture(loadPicture(file));
    } catch (const ETessaroError& e) {
        ctx_.prompts.showMessage(e.message());
    }
}

bool TFPaletteEditor::savePalette(bool ask)
{
    // Asks for a name on Save As and whenever the palette has never been saved.
    if (ask || !saved_) {
        TFChoosePalette chooser(ctx_, this);
        chooser.paletteFilename = fileName_;
        chooser.palettename = title_;
        chooser.paletteVersion = version_;
        chooser.prepare(TFChoosePalette::vmAllowChange);
        // The chooser does the existence and name checks itself. Cancelling returns false and
        // leaves the name, title and version unchanged.
        if (runChooser(chooser) != QDialog::Accepted)
            return false;
        fileName_ = chooser.paletteFilename;
        title_ = chooser.palettename;
        version_ = chooser.paletteVersion;
    }
    const QString path = ctx_.Stitch->PalettesPath + fileName_;
    try {
        // A failed write shows its message and returns false. changed_ stays set, so Exit does not
        // close.
        savePaletteFile(path, title_, version_, palette_);
    } catch (const ETessaroError& e) {
        ctx_.prompts.showMessage(e.message());
        return false;
    }
    changed_ = false;
    saved_ = true;
    mode_ = emEdit;
    fillGrid();
    updateButtons();
    // The program's palette list takes the saved palette at once.
    try {
        // A reload error is only shown. The file has already been written, so the save still
        // counts.
        reloadSavedPalette(*ctx_.Stitch, path);
    } catch (const ETessaroError& e) {
        ctx_.prompts.showMessage(e.message());
    }
    ctx_.prompts.showMessage(tessaro::tr("Palette saved successfully"));
    return true;
}

bool TFPaletteEditor::saveClick()
{
    // Save does nothing when nothing has changed.
    if (actmode_ != amBrowse || !changed_)
        return false;
    return savePalette(false);
}

bool TFPaletteEditor::saveAsClick()
{
    if (actmode_ != amBrowse)
        return false;
    return savePalette(true);
}

void TFPaletteEditor::exitClick()
{
    if (actmode_ != amBrowse)
        return;
    if (changed_) {
        // Yes exits only if the save succeeds. No exits and drops the changes. Cancel stays in the
        // editor.
        switch (ctx_.prompts.askYesNoCancel(tessaro::tr("Palette was changed. Save it now?"))) {
        case TUserPrompts::mrYes:
            if (!savePalette(false))
                return;
            break;
        case TUserPrompts::mrNo:
            break;
        default:
            return;
        }
    }
    Picture->hideOutline();
    QDialog::accept();
}

void TFPaletteEditor::reject()
{
    // Escape and the window's close button: leave adding or editing first,
    // then as Exit.
    if (actmode_ != amBrowse)
        cancelClick();
    // Escape or the close button goes through Exit's save question. Cancelling it keeps the dialog
    // open, because exitClick returns without accepting.
    exitClick();
}

void TFPaletteEditor::openHelp()
{
    openHelpTopic(this, ctx_.Stitch->HelpFile, THelpTopic{"colours-and-symbols.html", "palettes"});
}

} // namespace tessaro
