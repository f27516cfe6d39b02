/*
 * A dialog listing the palette files in the palette folder, used in two modes. prepare sets the
 * mode and labels, shows the name fields only in change mode, reloads the list and selects the
 * chart's current palette. okClick either copies the selected row into the three public strings
 * (view mode) or checks the typed file name, title and version before copying them (change mode).
 * In change mode callers set the strings before prepare and read them after the dialog is
 * accepted. fileNameLeft runs on focus-out and before the checks, so the file name always gets its
 * extension first.
 */
#include "PaletteChooser.h"

#include "core/ui/DialogParts.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessaro {

TFChoosePalette::TFChoosePalette(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    PaletteList = new QTreeWidget(this);
    PaletteList->setColumnCount(3);
    PaletteList->setRootIsDecorated(false);
    PaletteList->setSelectionMode(QAbstractItemView::SingleSelection);
    PaletteList->setColumnWidth(0, 200);
    PaletteList->setColumnWidth(1, 200);
    PaletteList->setMinimumSize(520, 260);
    // A double click acts as OK only in view mode. In change mode it does nothing.
    connect(PaletteList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (mode_ == vmView)
            okClick();
    });

    PanelFilename = new QWidget(this);
    auto* form = new QFormLayout(PanelFilename);
    form->setContentsMargins(0, 0, 0, 0);
    LabelFilename = new QLabel(PanelFilename);
    LabelName = new QLabel(PanelFilename);
    LabelVersion = new QLabel(PanelFilename);
    EPaletteFilename = new QLineEdit(PanelFilename);
    EPaletteName = new QLineEdit(PanelFilename);
    EPaletteVersion = new QLineEdit(PanelFilename);
    // The dialog's eventFilter watches this field for focus-out, which calls fileNameLeft.
    EPaletteFilename->installEventFilter(this);
    form->addRow(LabelFilename, EPaletteFilename);
    form->addRow(LabelName, EPaletteName);
    form->addRow(LabelVersion, EPaletteVersion);

    QDialogButtonBox* buttons = okCancelButtons(this);
    // The accepted signal is sent to okClick instead of accept, so OK closes the dialog only after
    // okClick's checks pass.
    disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFChoosePalette::okClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PaletteList);
    layout->addWidget(PanelFilename);
    layout->addWidget(buttons);
}

bool TFChoosePalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EPaletteFilename && event->type() == QEvent::FocusOut)
        fileNameLeft();
    return QDialog::eventFilter(watched, event);
}

void TFChoosePalette::prepare(TViewMode mode)
{
    mode_ = mode;
    setWindowTitle(tessaro::tr("Palette list"));
    PaletteList->setHeaderLabels(
        {tessaro::tr("Filename"), tessaro::tr("Palette Title"), tessaro::tr("Version")});
    LabelFilename->setText(tessaro::tr("Filename :"));
    LabelName->setText(tessaro::tr("Palette Title :"));
    LabelVersion->setText(tessaro::tr("Version :"));
    // The fields are shown, and filled from the public strings, only in change mode.
    PanelFilename->setVisible(mode == vmAllowChange);
    if (mode == vmAllowChange) {
        EPaletteFilename->setText(paletteFilename);
        EPaletteName->setText(palettename);
        EPaletteVersion->setText(paletteVersion);
    }
    readPalettes();
    const QString current = ctx_.Stitch->colorsname();
    for (int i = 0; i < PaletteList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = PaletteList->topLevelItem(i);
        // A row matches when "title v version" equals the chart's palette name. For example,
        // "Floss" and "2.1" match "Floss v2.1".
        if (item->text(1) + QStringLiteral(" v") + item->text(2) == current) {
            PaletteList->setCurrentItem(PaletteList->topLevelItem(i));
            break;
        }
    }
    // Falls back to the first row. An empty list leaves nothing selected, and OK in view mode then
    // does nothing.
    if (!PaletteList->currentItem() && PaletteList->topLevelItemCount() > 0)
        PaletteList->setCurrentItem(PaletteList->topLevelItem(0));
}

void TFChoosePalette::readPalettes()
{
    PaletteList->clear();
    // files_ keeps the entries in the same order as the list rows.
    files_ = listPaletteFiles(ctx_.Stitch->PalettesPath);
    for (const TPaletteFileEntry& e : files_)
        PaletteList->addTopLevelItem(new QTreeWidgetItem(QStringList{e.fileName, e.title, e.version}));
}

void TFChoosePalette::fileNameLeft()
{
    // A blank name is left as it is.
    const QString name = EPaletteFilename->text().trimmed();
    if (!name.isEmpty())
        EPaletteFilename->setText(withPaletteExtension(name));
}

void TFChoosePalette::okClick()
{
    if (mode_ == vmView) {
        const QTreeWidgetItem* item = PaletteList->currentItem();
        // With no row selected, the dialog stays open.
        if (!item)
            return;
        paletteFilename = item->text(0);
        palettename = item->text(1);
        paletteVersion = item->text(2);
        accept();
        return;
    }
    // The extension is fixed before the existence check, so "mine" is checked as the name with the
    // palette extension added.
    fileNameLeft();
    const QString file = EPaletteFilename->text();
    const QString title = EPaletteName->text();
    const QString version = EPaletteVersion->text();
    const QString folder = ctx_.Stitch->PalettesPath;
    // Asks only when the file already exists. Any answer but Yes keeps the dialog open. An empty
    // name skips the question and is left to paletteSaveProblem.
    if (!file.isEmpty() && QFileInfo::exists(folder + file)
        && ctx_.prompts.askYesNoCancel(tessaro::tr("File already exists. Override it?")) != TUserPrompts::mrYes)
        return;
    // A non-empty result is a message to show. The dialog then stays open and the public strings
    // keep their old values.
    const QString problem = paletteSaveProblem(folder, file, title, version);
    if (!problem.isEmpty()) {
        ctx_.prompts.showMessage(problem);
        return;
    }
    paletteFilename = file;
    palettename = title;
    paletteVersion = version;
    accept();
}

} // namespace tessaro
