/*
 * Edits the rhode shapes held in the edit context's RhodesList: a list on the left, a cell grid on
 * the right where back stitches are drawn or erased with the mouse, and a mode of none, add or
 * edit. New builds a shape in new_ that OK appends; Edit changes the selected list entry in place;
 * shapes flagged original can be neither edited nor deleted through the buttons. TRhodesCanvas
 * only forwards painting and mouse events, while paintShape and press work on the shape picked by
 * shape() or editedShape(), with drawing_ handling the stroke. Every close writes the whole list
 * to rhodes.xml.
 */
#include "RhodesEditor.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"
#include "files/RhodesFile.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessaro {

void TRhodesCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (paintShape)
        paintShape(p);
}

// Positions are forwarded as whole pixels; moves arrive without a button held because of the mouse
// tracking set in the constructor.
void TRhodesCanvas::mousePressEvent(QMouseEvent* e) { emit pressed(e->position().toPoint()); }

void TRhodesCanvas::mouseMoveEvent(QMouseEvent* e) { emit moved(e->position().toPoint()); }

TFRhodesEditor::TFRhodesEditor(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setWindowTitle(tessaro::tr("Rhodes Editor"));
    QPalette backdrop = palette();
    backdrop.setColor(QPalette::Window, QColor(178, 213, 253));
    setPalette(backdrop);

    auto* bar = new QToolBar(this);
    ActDraw = bar->addAction(tessaro::tr("Draw"));
    ActErase = bar->addAction(tessaro::tr("Erase"));
    // updateActions keeps the two checked states opposite, following erasing_.
    for (QAction* a : {ActDraw, ActErase})
        a->setCheckable(true);
    bar->addSeparator();
    ActZoomOut = bar->addAction(QStringLiteral("-"));
    bar->addWidget(new QLabel(QStringLiteral("100%"), bar));
    ActZoomIn = bar->addAction(QStringLiteral("+"));

    actAdd = new QPushButton(tessaro::tr("New"), this);
    actEdit = new QPushButton(tessaro::tr("Edit"), this);
    actDelete = new QPushButton(tessaro::tr("Delete"), this);
    actOK = new QPushButton(tessaro::tr("OK"), this);
    actCancel = new QPushButton(tessaro::tr("Cancel"), this);
    ButtonClose = new QPushButton(tessaro::tr("Close"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {actAdd, actEdit, actDelete, actOK, actCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ButtonClose);

    GroupBoxList = new QGroupBox(tessaro::tr(" Rhodes list "), this);
    List = new QTreeWidget(GroupBoxList);
    List->setColumnCount(1);
    List->setHeaderLabels({tessaro::tr("Rhode name")});
    List->setRootIsDecorated(false);
    (new QVBoxLayout(GroupBoxList))->addWidget(List);

    GroupBoxEdit = new QGroupBox(tessaro::tr(" Rhode "), this);
    UDWidth = new QSpinBox(GroupBoxEdit);
    UDHeight = new QSpinBox(GroupBoxEdit);
    for (QSpinBox* s : {UDWidth, UDHeight}) {
        s->setRange(1, 100); // a shape needs at least one cell
        s->setValue(2);
    }
    ERhodeName = new QLineEdit(GroupBoxEdit);
    Image = new TRhodesCanvas(GroupBoxEdit);
    // Lets moved fire while no button is held, so the rubber line follows the pointer.
    Image->setMouseTracking(true);
    Image->paintShape = [this](QPainter& p) { paintShape(p); };
    auto* scroll = new QScrollArea(GroupBoxEdit);
    scroll->setWidget(Image);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setMinimumSize(320, 260);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel(tessaro::tr("Columns :"), GroupBoxEdit));
    sizes->addWidget(UDWidth);
    sizes->addWidget(new QLabel(tessaro::tr("Rows :"), GroupBoxEdit));
    sizes->addWidget(UDHeight);
    sizes->addStretch();
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(tessaro::tr("Rhode name :"), GroupBoxEdit));
    name->addWidget(ERhodeName);
    auto* edit = new QVBoxLayout(GroupBoxEdit);
    edit->addLayout(sizes);
    edit->addLayout(name);
    edit->addWidget(scroll, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBoxList);
    groups->addWidget(GroupBoxEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);

    connect(ActDraw, &QAction::triggered, this, [this] {
        erasing_ = false;
        updateActions();
    });
    connect(ActErase, &QAction::triggered, this, [this] {
        erasing_ = true;
        updateActions();
    });
    connect(ActZoomOut, &QAction::triggered, this, [this] {
        // zoom_ is pixels per cell, kept between 1 and 400, and changes by one pixel per click.
        zoom_ = std::max(1, zoom_ - 1);
        updateImageSize();
    });
    connect(ActZoomIn, &QAction::triggered, this, [this] {
        zoom_ = std::min(400, zoom_ + 1);
        updateImageSize();
    });
    // The spin boxes feed cellsX_/cellsY_; updateImageSize writes them back under signal blockers,
    // so this does not loop.
    connect(UDWidth, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        cellsX_ = v;
        updateImageSize();
    });
    connect(UDHeight, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        cellsY_ = v;
        updateImageSize();
    });
    connect(ERhodeName, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Keeps the name upper case as it is typed; the cursor is restored because setText moves
        // it to the end. textEdited fires only for user edits, not for the setText calls.
        const int cursor = ERhodeName->cursorPosition();
        ERhodeName->setText(t.toUpper());
        ERhodeName->setCursorPosition(cursor);
    });
    connect(List, &QTreeWidget::itemSelectionChanged, this, &TFRhodesEditor::selectionChanged);
    connect(Image, &TRhodesCanvas::pressed, this, &TFRhodesEditor::press);
    connect(Image, &TRhodesCanvas::moved, this, [this](QPoint pixel) {
        drawing_.move(pixel, zoom_);
        Image->update();
    });
    connect(actAdd, &QPushButton::clicked, this, [this] {
        // shape() prefers new_, so the empty new shape is shown while the list selection stays.
        new_ = TRhode{};
        ERhodeName->clear();
        setMode(modAdd);
        ERhodeName->setFocus();
    });
    connect(actEdit, &QPushButton::clicked, this, [this] {
        setMode(modEdit);
        ERhodeName->setFocus();
    });
    connect(actDelete, &QPushButton::clicked, this, [this] {
        // Only a valid selection that is not original is erased; the mode returns to none either
        // way.
        if (selected_ >= 0 && size_t(selected_) < ctx_.RhodesList.size()
            && !ctx_.RhodesList[size_t(selected_)].original) {
            ctx_.RhodesList.erase(ctx_.RhodesList.begin() + selected_);
            selected_ = -1;
            listRhodes();
        }
        setMode(modNone);
    });
    connect(actOK, &QPushButton::clicked, this, [this] {
        TRhode* r = editedShape();
        if (!r)
            return;
        r->name = ERhodeName->text().toUpper();
        r->width = cellsX_;
        r->height = cellsY_;
        // In add mode a copy of the new shape is appended and selected, and new_ is dropped.
        if (mode_ == modAdd) {
            ctx_.RhodesList.push_back(*r);
            selected_ = int(ctx_.RhodesList.size()) - 1;
            new_.reset();
        }
        const int keep = selected_;
        setMode(modNone);
        listRhodes();
        // Selecting the item again fires selectionChanged, which reloads the size and name from
        // the stored shape.
        if (keep >= 0 && keep < List->topLevelItemCount()) {
            List->setCurrentItem(List->topLevelItem(keep));
            List->setFocus();
        }
    });
    connect(actCancel, &QPushButton::clicked, this, [this] {
        new_.reset();
        setMode(modNone);
        Image->update();
    });
    // accept ends in done, which writes the list.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);

    setMode(modNone);
    listRhodes();
    updateImageSize();
}

const TRhode* TFRhodesEditor::shape() const
{
    // new_ wins over the selection, so add mode shows the shape being built.
    if (new_)
        return &*new_;
    if (selected_ >= 0 && size_t(selected_) < ctx_.RhodesList.size())
        return &ctx_.RhodesList[size_t(selected_)];
    return nullptr;
}

TRhode* TFRhodesEditor::editedShape()
{
    // Returns null in mode none, so presses and OK do nothing then.
    if (mode_ == modAdd && new_)
        return &*new_;
    if (mode_ == modEdit && selected_ >= 0 && size_t(selected_) < ctx_.RhodesList.size())
        return &ctx_.RhodesList[size_t(selected_)];
    return nullptr;
}

void TFRhodesEditor::setMode(TMode m)
{
    mode_ = m;
    const bool editing = m != modNone;
    GroupBoxList->setEnabled(!editing);
    GroupBoxEdit->setEnabled(editing);
    (editing ? actOK : actAdd)->setDefault(true);
    // Every add or edit starts in draw, not erase.
    if (editing)
        erasing_ = false;
    updateActions();
}

void TFRhodesEditor::updateActions()
{
    const bool editing = mode_ != modNone;
    // Original shapes count as locked for Edit and Delete.
    const bool userShape = selected_ >= 0 && size_t(selected_) < ctx_.RhodesList.size()
        && !ctx_.RhodesList[size_t(selected_)].original;
    actAdd->setEnabled(!editing);
    actEdit->setEnabled(!editing && userShape);
    actDelete->setEnabled(!editing && userShape);
    actOK->setEnabled(editing);
    actCancel->setEnabled(editing);
    ActDraw->setEnabled(editing);
    ActErase->setEnabled(editing);
    ActDraw->setChecked(!erasing_);
    ActErase->setChecked(erasing_);
}

void TFRhodesEditor::listRhodes()
{
    // With signals blocked, clearing does not fire selectionChanged, so selected_ keeps its index;
    // items are added in list order, so an item's index is its RhodesList index.
    const QSignalBlocker block(List);
    List->clear();
    for (const TRhode& r : ctx_.RhodesList)
        new QTreeWidgetItem(List, QStringList{r.name});
    updateActions();
}

void TFRhodesEditor::selectionChanged()
{
    const QList<QTreeWidgetItem*> items = List->selectedItems();
    selected_ = items.isEmpty() ? -1 : List->indexOfTopLevelItem(items.front());
    // While a new shape exists, the fields keep the values being entered for it.
    if (const TRhode* r = shape(); r && !new_) {
        // At least one cell, like the spin boxes: a stored width of 0 shows as 1.
        cellsX_ = std::max(1, r->width);
        cellsY_ = std::max(1, r->height);
        ERhodeName->setText(r->name);
    }
    updateImageSize();
    updateActions();
}

void TFRhodesEditor::updateImageSize()
{
    const QSignalBlocker a(UDWidth), b(UDHeight);
    UDWidth->setValue(cellsX_);
    UDHeight->setValue(cellsY_);
    // The extra pixel fits the last grid line: zoom 10 and 3 columns give 31 pixels, with lines at
    // 0, 10, 20 and 30.
    Image->setFixedSize(zoom_ * cellsX_ + 1, zoom_ * cellsY_ + 1);
    Image->update();
}

void TFRhodesEditor::paintShape(QPainter& p)
{
    p.fillRect(Image->rect(), Qt::white);
    const int w = Image->width(), h = Image->height();
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (int a = 0; a <= cellsY_; ++a)
        p.drawLine(0, a * zoom_, w, a * zoom_);
    for (int a = 0; a <= cellsX_; ++a)
        p.drawLine(a * zoom_, 0, a * zoom_, h);
    auto line = [this, &p](const TBackStitch& s) {
        p.drawLine(rhodesPixel(s.FromPoint.x, zoom_), rhodesPixel(s.FromPoint.y, zoom_), rhodesPixel(s.ToPoint.x, zoom_),
                   rhodesPixel(s.ToPoint.y, zoom_));
    };
    if (const TRhode* r = shape()) {
        p.setPen(QPen(QColor(4, 218, 251), 5));
        for (const TBackStitch& s : r->stitches)
            line(s);
    }
    // The green rubber line shows only while editing and while drawing_ has a stroke pending.
    if (drawing_.pending() && mode_ != modNone) {
        p.setPen(QPen(QColor(0, 128, 0), 5));
        line(drawing_.rubber());
    }
}

void TFRhodesEditor::press(QPoint pixel)
{
    TRhode* r = editedShape();
    if (!r)
        return;
    if (erasing_)
        drawing_.erase(*r, pixel, zoom_);
    else
        drawing_.draw(*r, pixel, zoom_);
    Image->update();
}

void TFRhodesEditor::done(int result)
{
    // The library is written at every close, also when nothing changed.
    try {
        // RhodesPath is joined to the file name with no separator added.
        saveRhodes(ctx_.RhodesList, ctx_.Stitch->RhodesPath + QStringLiteral("rhodes.xml"));
    } catch (const ETessaroError& e) {
        // A failed save only warns; the dialog still closes.
        QMessageBox::warning(this, tessaro::tr("Warning"), e.message());
    }
    QDialog::done(result);
}

} // namespace tessaro
