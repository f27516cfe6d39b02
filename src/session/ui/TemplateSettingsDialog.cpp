/*
 * Builds the Template Settings dialog in four titled groups (symbols and thread series, print
 * title and comment, colour options, dimensions). It moves a TPatternSettingsChoice between the
 * open chart and the controls. fill() reads the chart's current values through patternSettings,
 * and the palette and symbol lists from the workspace's TStitch. choice() starts from a fresh
 * patternSettings result and overwrites each field the dialog edits. The background colour is held
 * in background_ rather than in a control: the colour button's dialog changes it, and
 * showBackground paints the button with it.
 */
#include "TemplateSettingsDialog.h"

#include "core/ui/DialogParts.h"
#include "core/ui/HelpPage.h"

#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "session/Workspace.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaro {

namespace {

// Makes a titled group box and hands back, through form, the form layout that the following addRow
// calls fill. The title is marked with TR_NOOP at the call sites and translated here.
QGroupBox* group(const char* title, QFormLayout*& form, QWidget* parent)
{
    auto* box = new QGroupBox(tessaro::tr(title), parent);
    form = new QFormLayout(box);
    return box;
}

} // namespace

TFTemplateSettings::TFTemplateSettings(TWorkspace& ws, QWidget* parent)
    : QDialog(parent)
    , ws_(ws)
{
    setWindowTitle(tessaro::tr("Template Settings"));
    auto* layout = new QVBoxLayout(this);
    // form is reassigned by each group() call, so each row lands in the group added last.
    QFormLayout* form = nullptr;

    layout->addWidget(group(TR_NOOP(" Pattern's symbol / thread "), form, this));
    palette_ = new QComboBox(this);
    symbols_ = new QComboBox(this);
    form->addRow(tessaro::tr("Thread series :"), palette_);
    form->addRow(tessaro::tr("Symbols table :"), symbols_);

    layout->addWidget(group(TR_NOOP(" Print "), form, this));
    title_ = new QLineEdit(this);
    title_->setPlaceholderText(tessaro::tr("Filename"));
    comment_ = new QPlainTextEdit(this);
    comment_->setMaximumHeight(80);
    form->addRow(tessaro::tr("Title :"), title_);
    form->addRow(tessaro::tr("Comment :"), comment_);

    layout->addWidget(group(TR_NOOP(" Color options "), form, this));
    backgroundButton_ = new QPushButton(this);
    backgroundButton_->setFixedSize(60, 24);
    connect(backgroundButton_, &QPushButton::clicked, this, [this] {
        // A cancelled colour dialog returns an invalid colour, which leaves background_ and the
        // button as they were.
        const QColor c = QColorDialog::getColor(qColorOf(background_), this);
        if (c.isValid()) {
            background_ = makeColorKey(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
            showBackground();
        }
    });
    colors_ = new QSpinBox(this);
    form->addRow(tessaro::tr("Background color :"), backgroundButton_);
    form->addRow(tessaro::tr("Colors count :"), colors_);

    layout->addWidget(group(TR_NOOP(" Dimensions "), form, this));
    width_ = new QSpinBox(this);
    height_ = new QSpinBox(this);
    // Here width and height allow 0 to 5000, not the New Image dialog's lower bound of 20.
    for (QSpinBox* b : {width_, height_}) {
        b->setRange(0, 5000);
        b->setSuffix(QStringLiteral(" px"));
    }
    grid_ = new TTenthsSpinBox(this);
    grid_->setRange(20, 100);
    grid_->setSuffix(QStringLiteral(" mm"));
    form->addRow(tessaro::tr("Width :"), width_);
    form->addRow(tessaro::tr("Height :"), height_);
    form->addRow(tessaro::tr("Grid Size :"), grid_);

    QDialogButtonBox* buttons = okCancelButtons(this);
    ButtonHelp = buttons->addButton(tessaro::tr("Help"), QDialogButtonBox::HelpRole);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [this] { openHelpTopic(this, ws_.Stitch->HelpFile, kHelpTemplateSettings); });
    layout->addWidget(buttons);
}

void TFTemplateSettings::showBackground()
{
    // The button shows the colour as its own background, built from the key's red, green and blue
    // parts.
    backgroundButton_->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3)")
                                         .arg(keyRed(background_))
                                         .arg(keyGreen(background_))
                                         .arg(keyBlue(background_)));
}

void TFTemplateSettings::fill()
{
    const TPatternSettingsChoice c = patternSettings(ws_);
    palette_->clear();
    for (const QString& p : sortedOrdinal(ws_.Stitch->ColorPalettes.keys()))
        palette_->addItem(p);
    palette_->setCurrentText(c.palette);
    symbols_->clear();
    for (const QString& s : ws_.Stitch->Characters().keys())
        symbols_->addItem(s);
    symbols_->setCurrentText(c.symbolSet);
    title_->setText(c.title);
    // Each comment line becomes one line of the editor.
    comment_->setPlainText(c.comment.join(QLatin1Char('\n')));
    background_ = c.background;
    showBackground();
    // With fewer than two used colours there is nothing to reduce.
    colors_->setEnabled(c.colorsCount >= 2);
    // Worked cases: with 5 colours the range is 1 to 5 and the value is 5. With 1 colour it is 1
    // to 1. With 0 colours it is 0 to 1 with value 0, and the box is disabled.
    colors_->setRange(c.colorsCount >= 2 ? 1 : c.colorsCount, std::max(1, c.colorsCount));
    colors_->setValue(c.colorsCount);
    width_->setValue(c.width);
    height_->setValue(c.height);
    grid_->setValue(std::clamp(c.gridTenths, 20, 100));
}

TPatternSettingsChoice TFTemplateSettings::choice() const
{
    // Starting from patternSettings keeps any field that has no control here at the chart's value.
    TPatternSettingsChoice c = patternSettings(ws_);
    c.palette = palette_->currentText();
    c.symbolSet = symbols_->currentText();
    c.title = title_->text();
    c.comment = comment_->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty text yields one empty line. Clearing the list makes an empty editor give
    // an empty comment instead of a single blank line.
    if (comment_->toPlainText().isEmpty())
        c.comment.clear();
    c.background = background_;
    c.colorsCount = colors_->value();
    c.width = width_->value();
    c.height = height_->value();
    c.gridTenths = grid_->value();
    return c;
}

} // namespace tessaro
