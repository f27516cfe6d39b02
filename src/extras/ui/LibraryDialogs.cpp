/*
 * Builds the two library dialogs and the pieces they share. Both read the library folder once, at
 * construction, into entries_ and list its files in that order, so a list row is an index into
 * entries_. Selecting a row fills TMotifDetails and a TMotifPreview from the entry's motif.
 * TFLibrary lets the user pick a usable motif, reachable through motif() after accept, and flags
 * one made with another palette. TFLibraryAdd turns the given chart area into a motif once, then
 * saves it under a typed name with a title and description, asking before replacing an existing
 * file.
 */
#include "LibraryDialogs.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/UserPrompts.h"
#include "core/ui/HelpPage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaro {

namespace {

const QColor kBackdrop(178, 213, 253);

// The library's files, an unreadable one marked and its error at hand.
QListWidget* filesList(QWidget* parent, const std::vector<TLibraryEntry>& entries)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QIcon warning = parent->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Items follow entries in order; selectedEntry relies on row i being entries[i].
    for (const TLibraryEntry& e : entries) {
        auto* item = new QListWidgetItem(e.fileName, list);
        // An entry without a motif stays selectable but carries a warning icon, with its error as
        // the tooltip.
        if (!e.motif) {
            item->setIcon(warning);
            item->setToolTip(e.error);
        }
    }
    return list;
}

QGroupBox* group(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

QPushButton* helpButton(QDialogButtonBox* buttons, QDialog* dialog, const TStitch& stitch, const THelpTopic& topic)
{
    QPushButton* help = buttons->addButton(tessaro::tr("Help"), QDialogButtonBox::HelpRole);
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog, &stitch, topic] { openHelpTopic(dialog, stitch.HelpFile, topic); });
    return help;
}

const TLibraryEntry* selectedEntry(const QListWidget* list, const std::vector<TLibraryEntry>& entries)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = list->row(selected.first());
    // A row outside entries gives null, as no selection does.
    return row >= 0 && size_t(row) < entries.size() ? &entries[size_t(row)] : nullptr;
}

} // namespace

// ------------------------------------------------------------------ preview

TMotifPreview::TMotifPreview(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(160, 120);
}

void TMotifPreview::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void TMotifPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
    if (picture_.isNull())
        return;
    // Scaled to fit, centred; without smoothing every cell stays a sharp block.
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture_);
}

// ------------------------------------------------------------------ details

TMotifDetails::TMotifDetails(QWidget* parent)
    : box(new QGroupBox(tessaro::tr(" Details "), parent))
    , LWidth(new QLabel(box))
    , LHeight(new QLabel(box))
    , LName(new QLabel(box))
    , LPalette(new QLabel(box))
    , LDescription(new QLabel(box))
{
    LDescription->setWordWrap(true);
    LDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {LName, LPalette, LDescription})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* form = new QFormLayout(box);
    form->addRow(tessaro::tr("Width :"), LWidth);
    form->addRow(tessaro::tr("Height :"), LHeight);
    form->addRow(tessaro::tr("Name :"), LName);
    form->addRow(tessaro::tr("Palette :"), LPalette);
    form->addRow(tessaro::tr("Description :"), LDescription);
}

void TMotifDetails::show(const TLibraryEntry* e)
{
    // Every label is cleared and the red error style reset first, so nothing of the previous entry
    // survives.
    for (QLabel* l : {LWidth, LHeight, LName, LPalette, LDescription})
        l->clear();
    LDescription->setStyleSheet(QString());
    if (!e)
        return;
    // The motif's title, else the file name, which is also used for an unreadable file.
    LName->setText(e->motif && !e->motif->title.isEmpty() ? e->motif->title : e->fileName);
    if (!e->motif) {
        LDescription->setStyleSheet(QStringLiteral("color: #b00000"));
        LDescription->setText(tessaro::tr("This file cannot be used: %1").arg(e->error));
        return;
    }
    const TMotif& m = *e->motif;
    LWidth->setText(QString::number(m.width()));
    LHeight->setText(QString::number(m.height()));
    LPalette->setText(m.palette);
    // Without a description, the file's path is shown instead.
    LDescription->setText(m.description.isEmpty() ? e->path : m.description);
}

// ------------------------------------------------------------------ Library

TFLibrary::TFLibrary(const TStitch& chart, QWidget* parent)
    : QDialog(parent)
    , Details(this)
    , chart_(chart)
    , entries_(listLibrary(libraryFolder(chart)))
{
    setWindowTitle(tessaro::tr("Library"));
    // entries_ is filled in the initializer list, so the list can be built from it here.
    List = filesList(this, entries_);
    Image = new TMotifPreview(this);
    LConvert = new QLabel(tessaro::tr("Template needs to be converted"), this);
    LConvert->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    LConvert->setWordWrap(true);
    // Shown only while the selected motif needs conversion.
    LConvert->hide();

    auto* buttons = new QDialogButtonBox(this);
    BLoad = buttons->addButton(tessaro::tr("Load"), QDialogButtonBox::AcceptRole);
    // Load stays disabled until a readable motif is selected.
    BLoad->setEnabled(false);
    buttons->addButton(tessaro::tr("Close"), QDialogButtonBox::RejectRole);
    helpButton(buttons, this, chart, kHelpLibrary);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(group(tessaro::tr(" Preview "), Image, this), 1);
    right->addWidget(Details.box);
    right->addWidget(LConvert);
    auto* columns = new QHBoxLayout;
    columns->addWidget(group(tessaro::tr(" Files "), List, this), 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(652, 493);

    connect(List, &QListWidget::itemSelectionChanged, this, &TFLibrary::listSelectItem);
    // A double-click loads only what the Load button would.
    connect(List, &QListWidget::itemDoubleClicked, this, [this] {
        if (BLoad->isEnabled())
            accept();
    });
}

const TMotif* TFLibrary::motif() const
{
    const TLibraryEntry* e = selectedEntry(List, entries_);
    // Points into entries_ and stays valid while the dialog lives; null for no selection or an
    // unreadable file.
    return e && e->motif ? &*e->motif : nullptr;
}

void TFLibrary::listSelectItem()
{
    const TLibraryEntry* e = selectedEntry(List, entries_);
    Details.show(e);
    const TMotif* m = motif();
    Image->setPicture(m ? motifPicture(*m) : QImage());
    // Recomputed for each selection against the chart's palette.
    needsConversion_ = m && tessaro::needsConversion(*m, chart_);
    LConvert->setVisible(needsConversion_);
    BLoad->setEnabled(m != nullptr);
}

// ------------------------------------------------------------------ Add to library

TFLibraryAdd::TFLibraryAdd(TStitch& stitch, const TPattern& pattern, const TCellRect& area, TUserPrompts& prompts,
                           QWidget* parent)
    : QDialog(parent)
    , Details(this)
    , stitch_(stitch)
    , prompts_(prompts)
    , area_(motifOfArea(stitch, pattern, area))
    , entries_(listLibrary(libraryFolder(stitch)))
{
    setWindowTitle(tessaro::tr("Add to Library"));
    List = filesList(this, entries_);
    EFileName = new QLineEdit(QStringLiteral("*.tsd"), this);
    ETitle = new QLineEdit(this);
    MemoDescription = new QPlainTextEdit(this);
    MemoDescription->setTabChangesFocus(true);
    MemoDescription->setMinimumHeight(60);
    ImageSelection = new TMotifPreview(this);
    ImageSelection->setPicture(motifPicture(area_));
    Image = new TMotifPreview(this);

    auto* fileBox = new QGroupBox(tessaro::tr(" File "), this);
    auto* fileForm = new QFormLayout(fileBox);
    fileForm->addRow(tessaro::tr("Filename :"), EFileName);
    fileForm->addRow(tessaro::tr("Title :"), ETitle);
    fileForm->addRow(tessaro::tr("Description :"), MemoDescription);

    auto* buttons = new QDialogButtonBox(this);
    BSave = buttons->addButton(tessaro::tr("Save"), QDialogButtonBox::ActionRole);
    BSave->setDefault(true);
    buttons->addButton(tessaro::tr("Close"), QDialogButtonBox::RejectRole);
    helpButton(buttons, this, stitch, kHelpLibraryAdd);
    connect(BSave, &QPushButton::clicked, this, &TFLibraryAdd::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(group(tessaro::tr(" Selection "), ImageSelection, this));
    pictures->addWidget(group(tessaro::tr(" Preview "), Image, this));
    auto* right = new QVBoxLayout;
    right->addWidget(fileBox);
    right->addLayout(pictures, 1);
    right->addWidget(Details.box);
    auto* columns = new QHBoxLayout;
    columns->addWidget(group(tessaro::tr(" Files "), List, this), 2);
    columns->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(760, 560);

    connect(List, &QListWidget::itemSelectionChanged, this, &TFLibraryAdd::listSelectItem);
    connect(EFileName, &QLineEdit::textChanged, this, &TFLibraryAdd::fileNameChanged);
    // textChanged is not emitted for the initial text, so the Save button's state is set here
    // once.
    fileNameChanged();
    ETitle->setFocus();
}

void TFLibraryAdd::listSelectItem()
{
    const TLibraryEntry* e = selectedEntry(List, entries_);
    Details.show(e);
    // The preview shows the selected existing motif, beside the selection's own picture.
    Image->setPicture(e && e->motif ? motifPicture(*e->motif) : QImage());
}

// Save is enabled only when the name, without its folder part, is valid.
void TFLibraryAdd::fileNameChanged() { BSave->setEnabled(IsValidFileName(motifBaseName(EFileName->text()))); }

void TFLibraryAdd::save()
{
    const QString name = motifBaseName(EFileName->text());
    // Re-checked here so that save never writes under an invalid name.
    if (!IsValidFileName(name))
        return;
    // The file always goes into the library folder: a typed folder part is dropped and .tsd added,
    // so "a/b/rose" becomes rose.tsd.
    const QString file = libraryFolder(stitch_) + motifFileName(name);
    // A copy, so area_ itself keeps nothing of this attempt's title and description.
    TMotif motif = area_;
    motif.title = ETitle->text();
    motif.description = MemoDescription->toPlainText();
    try {
        // false means the file exists and nothing was written.
        if (!saveMotif(stitch_, motif, file, false)) {
            const QString question = tessaro::tr("The library already holds a motif \"%1\". Do you want to replace it?")
                                         .arg(motifFileName(name));
            // No and Cancel both keep the dialog open for another name.
            if (prompts_.askYesNoCancel(question) != TUserPrompts::mrYes)
                return; // the dialog stays open for another name
            // With replace set, the existing file is overwritten.
            saveMotif(stitch_, motif, file, true);
        }
    } catch (const ETessaroError& e) {
        // A failed write is reported and the dialog stays open.
        prompts_.showMessage(e.message());
        return;
    }
    // saved_ holds the full path of the file written.
    saved_ = file;
    accept();
}

} // namespace tessaro
