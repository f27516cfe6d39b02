/*
 * Builds the "Characters" dialog, where a symbol set is composed by moving character codes between
 * a list of all characters and a list of selected ones. Each edit goes to the document doc_, whose
 * add, remove and move calls return the rows to highlight, and the lists are then rebuilt from the
 * document by fillList. Saving and the check for unsaved changes go through file_. showDocument
 * copies the document into the widgets with filling_ set, so the change handlers do not write
 * those values back.
 */
#include "SymbolSetEditorDialog.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaro {

namespace {

// Column 0 holds the symbol and takes the spare width, and column 1 holds the code at 60 pixels.
// Whole rows are picked, several at a time, and cells cannot be edited.
QTableWidget* makeList(QWidget* parent)
{
    auto* list = new QTableWidget(0, 2, parent);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(26);
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setColumnWidth(1, 60);
    list->setMinimumHeight(360);
    list->setMinimumWidth(150);
    return list;
}

QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

TFCharacters::TFCharacters(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , file_(doc_, ctx.prompts, ctx.Stitch->CharactersPath)
{
    setWindowTitle(tessaro::tr("Characters"));
    // Forwards each write that file_ reports as the setSaved signal.
    file_.saved = [this](const QString& fileName) { emit setSaved(fileName); };
    ButtonNew = toolButton(this, QStyle::SP_FileIcon);
    ButtonNew->setText(tessaro::tr("New"));
    ButtonOpen = toolButton(this, QStyle::SP_DialogOpenButton);
    ButtonOpen->setText(tessaro::tr("Open ..."));
    ButtonSave = toolButton(this, QStyle::SP_DialogSaveButton);
    ButtonSave->setText(tessaro::tr("Save"));
    ButtonSaveAs = toolButton(this, QStyle::SP_DialogSaveButton);
    ButtonSaveAs->setText(tessaro::tr("Save as ..."));
    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {ButtonNew, ButtonOpen, ButtonSave, ButtonSaveAs})
        tools->addWidget(b);
    tools->addStretch();

    ComboFont = new QComboBox(this);
    // The default font is listed first and skipped in the loop, so it appears only once.
    ComboFont->addItem(TSymbolSetDocument::kDefaultFont);
    for (const QString& family : QFontDatabase::families())
        if (family != TSymbolSetDocument::kDefaultFont)
            ComboFont->addItem(family);
    ComboFont->setMaxVisibleItems(20);
    EName = new QLineEdit(this);
    EDescrioption = new QLineEdit(this);
    CheckBold = new QCheckBox(tessaro::tr("Bold"), this);
    CheckShowIDs = new QCheckBox(tessaro::tr("Show ID's"), this);
    CheckShowIDs->setChecked(true);
    auto* options = new QFormLayout;
    options->addRow(tessaro::tr("Font :"), ComboFont);
    options->addRow(tessaro::tr("Name :"), EName);
    options->addRow(tessaro::tr("Description :"), EDescrioption);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBold);
    checks->addWidget(CheckShowIDs);
    checks->addStretch();
    options->addRow(QString(), checks);

    ListAll = makeList(this);
    ListSelected = makeList(this);
    ButtonAdd = new QPushButton(tessaro::tr("Add >"), this);
    ButtonAddAll = new QPushButton(tessaro::tr("Add all >>"), this);
    ButtonRemove = new QPushButton(tessaro::tr("< Remove"), this);
    ButtonRemoveAll = new QPushButton(tessaro::tr("<< Remove all"), this);
    ButtonUp = new QPushButton(tessaro::tr("Move up"), this);
    ButtonDown = new QPushButton(tessaro::tr("Move down"), this);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {ButtonAdd, ButtonAddAll, ButtonRemove, ButtonRemoveAll})
        middle->addWidget(b);
    middle->addStretch();
    auto* order = new QHBoxLayout;
    order->addWidget(ButtonUp);
    order->addWidget(ButtonDown);
    order->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(tessaro::tr("All Characters"), this), 0, 0);
    lists->addWidget(new QLabel(tessaro::tr("Selected Characters"), this), 0, 2);
    lists->addWidget(ListAll, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(ListSelected, 1, 2);
    lists->addLayout(order, 2, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tessaro::tr("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(options);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);

    connect(ButtonNew, &QToolButton::clicked, this, [this] { NewSet(); });
    connect(ButtonOpen, &QToolButton::clicked, this, [this] {
        if (!file_.Check())
            return;
        const std::optional<QString> name = ctx_.prompts.chooseOpenFileName(ctx_.Stitch->CharactersPath,
                                                                            tessaro::tr("Symbol sets (*.chr)"));
        if (name)
            OpenSet(*name);
    });
    connect(ButtonSave, &QToolButton::clicked, this, [this] { Save(); });
    connect(ButtonSaveAs, &QToolButton::clicked, this, [this] { SaveAs(); });
    // textEdited fires only for typing, not for setText, so when showDocument fills the fields
    // nothing is written back into the document.
    connect(EName, &QLineEdit::textEdited, this, [this](const QString& s) { doc_.setName(s); });
    connect(EDescrioption, &QLineEdit::textEdited, this, [this](const QString& s) { doc_.setDescription(s); });
    connect(ComboFont, &QComboBox::currentTextChanged, this, [this](const QString& s) {
        // While showDocument sets the combo and the check box, these handlers return early. The
        // document is not set to what it already holds, and the lists are not rebuilt twice.
        if (filling_)
            return;
        doc_.setFontName(s);
        applyFont();
    });
    connect(CheckBold, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        doc_.setBold(on);
        applyFont();
    });
    connect(CheckShowIDs, &QCheckBox::toggled, this, [this](bool on) {
        ListAll->setColumnHidden(1, !on);
        ListSelected->setColumnHidden(1, !on);
    });

    // The moved rows arrive sorted ascending. Once they leave the list, the row that followed the
    // last one sits at rows.back() - rows.size() + 1, and the minimum keeps that inside the
    // shrunken list. Example: rows 2, 3 and 4 give 4 - 3 + 1 = 2. Rows 7 and 8 of a 9-entry list
    // give min(7, 6) = 6.
    const auto toSelected = [this](const std::vector<int>& rows, const std::vector<int>& placed) {
        // The row now at the place of the last one moved is offered next.
        std::vector<int> next;
        if (!rows.empty() && !doc_.all().empty())
            next.push_back(std::min(rows.back() - int(rows.size()) + 1, int(doc_.all().size()) - 1));
        fillList(ListAll, doc_.all(), next);
        fillList(ListSelected, doc_.selected(), placed);
    };
    // Mirrors toSelected in the other direction: the selected list loses the rows, and the all
    // list highlights where they were placed.
    const auto toAll = [this](const std::vector<int>& rows, const std::vector<int>& placed) {
        std::vector<int> next;
        if (!rows.empty() && !doc_.selected().empty())
            next.push_back(std::min(rows.back() - int(rows.size()) + 1, int(doc_.selected().size()) - 1));
        fillList(ListSelected, doc_.selected(), next);
        fillList(ListAll, doc_.all(), placed);
    };
    // Shared by the button and a double-click. The row and column carried by the double-click
    // signal are dropped, and the whole selection of ListAll is moved.
    const auto add = [this, toSelected] {
        const std::vector<int> rows = selectedRows(ListAll);
        toSelected(rows, doc_.add(rows));
    };
    const auto remove = [this, toAll] {
        const std::vector<int> rows = selectedRows(ListSelected);
        toAll(rows, doc_.remove(rows));
    };
    connect(ButtonAdd, &QPushButton::clicked, this, add);
    connect(ListAll, &QTableWidget::cellDoubleClicked, this, add);
    connect(ButtonRemove, &QPushButton::clicked, this, remove);
    connect(ListSelected, &QTableWidget::cellDoubleClicked, this, remove);
    // The source list is refilled with nothing selected; only the rows returned by addAll are
    // highlighted.
    connect(ButtonAddAll, &QPushButton::clicked, this, [this] {
        const std::vector<int> placed = doc_.addAll();
        fillList(ListAll, doc_.all(), {});
        fillList(ListSelected, doc_.selected(), placed);
    });
    connect(ButtonRemoveAll, &QPushButton::clicked, this, [this] {
        const std::vector<int> placed = doc_.removeAll();
        fillList(ListSelected, doc_.selected(), {});
        fillList(ListAll, doc_.all(), placed);
    });
    // The rows the document returns are selected again after the rebuild.
    connect(ButtonUp, &QPushButton::clicked, this,
            [this] { fillList(ListSelected, doc_.selected(), doc_.moveUp(selectedRows(ListSelected))); });
    connect(ButtonDown, &QPushButton::clicked, this,
            [this] { fillList(ListSelected, doc_.selected(), doc_.moveDown(selectedRows(ListSelected))); });

    doc_.newSet();
    showDocument();
    resize(sizeHint());
}

// Qt returns selected rows in selection order. Sorting them ascending is what the next-row formula
// relies on, since it takes the last row as the largest.
std::vector<int> TFCharacters::selectedRows(QTableWidget* list)
{
    std::vector<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rebuilds every row of `list` from `codes`, then selects the rows in `select`. Indices outside
// the new row count are skipped, so callers can pass positions worked out before the list changed.
void TFCharacters::fillList(QTableWidget* list, const std::vector<int>& codes, const std::vector<int>& select)
{
    QFont font(doc_.fontName());
    font.setBold(doc_.bold());
    // 18-pixel glyphs fit the 26-pixel rows set by makeList.
    font.setPixelSize(18);
    // The old selection is dropped first, so only the rows in `select` end up highlighted.
    list->clearSelection();
    list->setRowCount(int(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) {
        auto* symbol = new QTableWidgetItem(QString(symbolCodeChar(codes[i])));
        symbol->setFont(font);
        list->setItem(int(i), 0, symbol);
        list->setItem(int(i), 1, new QTableWidgetItem(QString::number(codes[i])));
    }
    for (int r : select) {
        if (r < 0 || r >= list->rowCount())
            continue;
        list->selectionModel()->select(list->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Also makes the row current without clearing the rows already selected in this loop.
        list->setCurrentCell(r, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Only the last selected row is scrolled into view.
    if (!select.empty() && select.back() >= 0 && select.back() < list->rowCount())
        list->scrollToItem(list->item(select.back(), 0));
}

// A font or bold change redraws every symbol. The selections of both lists are read before the
// rebuild and restored after it.
void TFCharacters::applyFont()
{
    const std::vector<int> all = selectedRows(ListAll), chosen = selectedRows(ListSelected);
    fillList(ListAll, doc_.all(), all);
    fillList(ListSelected, doc_.selected(), chosen);
}

void TFCharacters::showDocument()
{
    // filling_ covers only the widget setters. It is cleared before the lists are filled, because
    // fillList triggers none of the guarded handlers.
    filling_ = true;
    EName->setText(doc_.name());
    EDescrioption->setText(doc_.description());
    // If the document's font is not in the combo, the combo keeps its current entry while the
    // document keeps its own font name.
    const int font = ComboFont->findText(doc_.fontName());
    if (font >= 0)
        ComboFont->setCurrentIndex(font);
    CheckBold->setChecked(doc_.bold());
    filling_ = false;
    fillList(ListAll, doc_.all(), {});
    fillList(ListSelected, doc_.selected(), {});
}

bool TFCharacters::NewSet()
{
    // When file_.Check() declines, the current set stays and false is returned.
    if (!file_.Check())
        return false;
    doc_.newSet();
    showDocument();
    return true;
}

bool TFCharacters::OpenSet(const QString& fileName)
{
    // The file is read into a separate document and copied into doc_ only on success, so a failed
    // read leaves the current set and the widgets as they were.
    TSymbolSetDocument opened;
    try {
        opened.open(fileName);
    } catch (const EFileError& e) {
        ctx_.prompts.showMessage(e.message());
        return false;
    }
    doc_ = opened;
    showDocument();
    return true;
}

bool TFCharacters::Save()
{
    const bool ok = file_.Save();
    // When file_ reports the name missing, the focus moves to the name field.
    if (file_.nameMissing)
        EName->setFocus();
    return ok;
}

bool TFCharacters::SaveAs()
{
    const bool ok = file_.SaveAs();
    if (file_.nameMissing)
        EName->setFocus();
    return ok;
}

// Every close goes through done, including the Close button and Escape. When file_.Check()
// declines, the dialog stays open, with the focus on the name field if the name is missing.
void TFCharacters::done(int result)
{
    if (!file_.Check()) {
        if (file_.nameMissing)
            EName->setFocus();
        return;
    }
    QDialog::done(result);
}

} // namespace tessaro
