/*
 * The dialog builds its controls once in the constructor and sends every change of font, size,
 * style, colour or text to drawtext. drawtext rebuilds font_ from the combos, renders the text and
 * shows an enlarged copy in the preview. The caller reads the result through text(), textFont(),
 * color(), autoEnlarge() and cells() after the dialog closes. textFont() and cells() use font_ as
 * drawtext last set it, so they only reflect the combos because every edit and the constructor's
 * final call go through drawtext.
 */
#include "TextDialog.h"

#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/ui/DialogParts.h"
#include "core/ui/HelpPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaro {

namespace {

// Listed first and selected by default; the loop over the system families skips this name so it
// appears only once in the combo.
const char* const kSymbolFont = "BrenlowArtSymbols200";
// The size combo is editable, so other sizes can be typed; drawtext accepts a typed size only if
// it is a whole number from 1 to 1000.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order is relied on by drawtext: index 1 or 3 sets bold, and index 2 or 3 sets italic.
const char* const kStyles[] = {TR_NOOP("Regular"), TR_NOOP("Bold"), TR_NOOP("Italic"), TR_NOOP("Bold Italic")};

// A 16 by 16 pixmap filled with the thread colour, with an outline drawn in the default pen so
// each swatch is framed even when its colour matches the combo's background.
QIcon swatch(TColorKey c)
{
    QPixmap p(16, 16);
    p.fill(qColorOf(c));
    QPainter(&p).drawRect(0, 0, 15, 15);
    return QIcon(p);
}

} // namespace

// The zoom is clamped to at least 1, so the preview scale computed in drawtext is never zero.
TFText::TFText(const TStitch& stitch, int zoom, QWidget* parent)
    : QDialog(parent)
    , zoom_(std::max(1, zoom))
    , background_(stitch.BackGroundColor)
{
    setWindowTitle(tessaro::tr("Insert text"));
    ComboFont = new QComboBox(this);
    ComboFont->addItem(QString::fromLatin1(kSymbolFont));
    for (const QString& family : QFontDatabase::families())
        if (family != QLatin1String(kSymbolFont))
            ComboFont->addItem(family);
    ComboFont->setCurrentIndex(0);
    ComboSize = new QComboBox(this);
    ComboSize->setEditable(true);
    for (int s : kSizes)
        ComboSize->addItem(QString::number(s));
    ComboSize->setCurrentText(QStringLiteral("10"));
    ComboStyle = new QComboBox(this);
    for (const char* s : kStyles)
        ComboStyle->addItem(tessaro::tr(s));
    // Index 1 is "Bold" in kStyles.
    ComboStyle->setCurrentIndex(1); // bold
    ComboColor = new QComboBox(this);
    // Colours are listed by their orderID. stable_sort keeps the iteration order of stitch.Colors
    // among equal orderIDs.
    std::vector<std::pair<int32_t, TColorKey>> colours;
    for (const auto& [key, info] : stitch.Colors)
        colours.push_back({info.orderID, key});
    std::stable_sort(colours.begin(), colours.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, key] : colours) {
        const TColorInfo& info = stitch.Colors.at(key);
        // The item data is the key's raw value. color() converts it back, and the findData call
        // below searches by the same raw value.
        ComboColor->addItem(swatch(key), info.colorID + QStringLiteral("  ") + info.colorName,
                            QVariant::fromValue(key.value()));
    }
    const int draw = ComboColor->findData(QVariant::fromValue(stitch.drawcolor().value()));
    // findData returns -1 when the draw colour is not in the list, and max(0, ...) then falls back
    // to the first colour.
    ComboColor->setCurrentIndex(std::max(0, draw));
    EditText = new QLineEdit(this);

    auto* fontBox = new QGroupBox(tessaro::tr(" Font settings "), this);
    auto* fontForm = new QFormLayout(fontBox);
    fontForm->addRow(tessaro::tr("Font :"), ComboFont);
    fontForm->addRow(tessaro::tr("Size :"), ComboSize);
    fontForm->addRow(tessaro::tr("Style :"), ComboStyle);
    fontForm->addRow(tessaro::tr("Color :"), ComboColor);
    auto* textBox = new QGroupBox(tessaro::tr(" Text settings "), this);
    auto* textForm = new QFormLayout(textBox);
    textForm->addRow(tessaro::tr("Text :"), EditText);
    auto* previewBox = new QGroupBox(tessaro::tr(" Preview "), this);
    LSize = new QLabel(previewBox);
    Preview = new QLabel(previewBox);
    Preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(previewBox);
    scroll->setWidget(Preview);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(360, 160);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(LSize);
    previewLayout->addWidget(scroll);
    CheckAutoEnlarge = new QCheckBox(tessaro::tr("Auto enlarge main picture"), this);
    CheckAutoEnlarge->setChecked(true);

    auto* buttons = okCancelButtons(this);
    QPushButton* help = buttons->addButton(tessaro::tr("Help"), QDialogButtonBox::HelpRole);
    // The help folder is copied into the lambda, so the button opens the folder that was set when
    // the dialog was built.
    connect(help, &QPushButton::clicked, this,
            [this, folder = stitch.HelpFile] { openHelpTopic(this, folder, kHelpText); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontBox);
    layout->addWidget(textBox);
    layout->addWidget(previewBox, 1);
    layout->addWidget(CheckAutoEnlarge);
    layout->addWidget(buttons);

    // ComboSize is connected through currentTextChanged instead, so sizes typed into the editable
    // field also re-render the preview.
    for (QComboBox* c : {ComboFont, ComboStyle, ComboColor})
        connect(c, &QComboBox::currentIndexChanged, this, &TFText::drawtext);
    connect(ComboSize, &QComboBox::currentTextChanged, this, &TFText::drawtext);
    connect(EditText, &QLineEdit::textChanged, this, &TFText::drawtext);
    // This first call fills font_ before any signal fires, so textFont() and cells() are valid
    // even if the user changes nothing.
    drawtext();
    EditText->setFocus();
}

QString TFText::text() const { return EditText->text(); }

TTextFont TFText::textFont() const { return font_; }

TColorKey TFText::color() const { return TColorKey(ComboColor->currentData().toUInt()); }

bool TFText::autoEnlarge() const { return CheckAutoEnlarge->isChecked(); }

TLayer TFText::cells(TColor32 empty) const { return textCells(text(), font_, color(), empty); }

void TFText::drawtext()
{
    font_.family = ComboFont->currentText();
    bool number = false;
    // Text such as "abc", "0" or "2000" leaves font_.points at its previous value; on the first
    // call that is TTextFont's own default.
    const int points = ComboSize->currentText().toInt(&number);
    if (number && points > 0 && points <= 1000)
        font_.points = points; // a size that is not a number is ignored
    const int style = ComboStyle->currentIndex();
    font_.bold = style == 1 || style == 3;
    font_.italic = style == 2 || style == 3;
    const QImage picture = renderText(text(), font_, color());
    // A null rendering has a width and height of 0, so the label then reads "Size: 0x0" while the
    // preview is cleared below.
    LSize->setText(tessaro::tr("Size") + QStringLiteral(": ") + QString::number(picture.width()) + QStringLiteral("x")
                   + QString::number(picture.height()));
    if (picture.isNull()) {
        Preview->clear();
        return;
    }
    // Large texts are previewed at a smaller scale so the picture stays bounded.
    const int scale = std::max(1, std::min(zoom_, 4096 / std::max(picture.width(), picture.height())));
    QImage preview(picture.size() * scale, QImage::Format_RGB32);
    // The chart's background colour is filled first, so any uncovered or transparent parts of the
    // rendering show that colour.
    preview.fill(QColor(red32(background_), green32(background_), blue32(background_)));
    // Drawing into the whole enlarged rectangle scales each rendered pixel to a scale-by-scale
    // block.
    QPainter(&preview).drawImage(preview.rect(), picture);
    Preview->setPixmap(QPixmap::fromImage(preview));
}

} // namespace tessaro
