/*
 * Builds the New Image dialog: two cell-count spin boxes, palette and symbol-set combo boxes and a
 * grid-size box in tenths, plus OK, Cancel and Help buttons. fill() loads the controls from the
 * workspace's defaults and from the palette and symbol lists in its TStitch. choice() reads the
 * controls back into a TNewImageChoice that starts from those same defaults, so a field the dialog
 * does not show, the mode, keeps its default. Because the dialog is reused, fill() has to run
 * before each showing to refresh both the lists and the values.
 */
#include "NewImageDialog.h"

#include "core/ui/DialogParts.h"
#include "core/ui/HelpPage.h"

#include "core/Stitch.h"
#include "core/Translation.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

namespace tessaro {

TFNewImage::TFNewImage(TWorkspace& ws, QWidget* parent)
    : QDialog(parent)
    , ws_(ws)
{
    setWindowTitle(tessaro::tr("New Image"));
    auto* form = new QFormLayout;
    // Both size boxes share this setup. The range 20 to 5000 matches the bounds TNewImageChoice
    // gives for width and height. The box is assigned through the reference, so the member passed
    // in is set.
    auto cells = [this](QSpinBox*& box) {
        box = new QSpinBox(this);
        box->setRange(20, 5000);
        box->setSuffix(QStringLiteral(" px"));
        return box;
    };
    form->addRow(tessaro::tr("Width :"), cells(width_));
    form->addRow(tessaro::tr("Height :"), cells(height_));
    palette_ = new QComboBox(this);
    characters_ = new QComboBox(this);
    form->addRow(tessaro::tr("Palette :"), palette_);
    form->addRow(tessaro::tr("Characters :"), characters_);
    grid_ = new TTenthsSpinBox(this);
    grid_->setRange(20, 100);
    grid_->setSuffix(QStringLiteral(" mm"));
    form->addRow(tessaro::tr("Planned Grid Size :"), grid_);

    QDialogButtonBox* buttons = okCancelButtons(this);
    ButtonHelp = buttons->addButton(tessaro::tr("Help"), QDialogButtonBox::HelpRole);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [this] { openHelpTopic(this, ws_.Stitch->HelpFile, kHelpNewImage); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    fill();
}

void TFNewImage::fill()
{
    const TNewImageChoice c = ws_.newImageDefaults();
    width_->setValue(c.width);
    height_->setValue(c.height);
    palette_->clear();
    // Palette names go through sortedOrdinal before they are listed. Symbol-set names are listed
    // in the order keys() gives them.
    for (const QString& name : sortedOrdinal(ws_.Stitch->ColorPalettes.keys()))
        palette_->addItem(name);
    // After clear() and addItem() the first entry is current. A default name that matches no entry
    // leaves that first entry selected.
    palette_->setCurrentText(c.palette);
    characters_->clear();
    for (const QString& name : ws_.Stitch->Characters().keys())
        characters_->addItem(name);
    characters_->setCurrentText(c.characters);
    // A stored default outside 20 to 100 is pulled to the nearest bound. For example, 150 becomes
    // 100.
    grid_->setValue(std::clamp(c.gridTenths, 20, 100));
}

TNewImageChoice TFNewImage::choice() const
{
    // Starting from the defaults keeps the mode, which has no control here.
    TNewImageChoice c = ws_.newImageDefaults();
    c.width = width_->value();
    c.height = height_->value();
    c.palette = palette_->currentText();
    c.characters = characters_->currentText();
    c.gridTenths = grid_->value();
    return c;
}

} // namespace tessaro
