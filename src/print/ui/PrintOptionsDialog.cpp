/*
 * The Print dialog: builds its controls, loads the stitch's print settings into them, keeps the
 * TPreview layout and page map in step with each change, and on Print runs a TPrintRun to a
 * printer, a PDF file or exported pictures. Execute runs prepare, then the modal loop, then
 * SavePrintSettings, which writes the controls back into the stitch. Two sets of common settings
 * are kept, one for printing and one for export, and setToJPEGs swaps them when the output
 * changes. loading_ blocks calcLayout while controls are being filled, so a spin box signal cannot
 * lay out half-loaded settings.
 */
#include "PrintOptionsDialog.h"

#include "PrintProgress.h"
#include "PrinterJob.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/ui/HelpPage.h"
#include "print/ChartPageDrawing.h"
#include "print/ExportNames.h"
#include "print/PrintRun.h"
#include "edit/EditContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaro {

// The cell size stepper: 1/100 mm shown as mm with two decimals. Held down for
// more than 100 ms it steps by 0.10 mm instead of 0.01 mm.
class TGridSpinBox : public QSpinBox {
public:
    // Values are in 1/100 mm, from kPrintGridMin to kPrintGridMax, starting at 3.00 mm. The text
    // is read-only, so the value changes only by stepping.
    explicit TGridSpinBox(QWidget* parent)
        : QSpinBox(parent)
    {
        setRange(kPrintGridMin, kPrintGridMax);
        setValue(300);
        lineEdit()->setReadOnly(true);
        timer_.setSingleShot(true);
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, [this] { setSingleStep(10); });
    }

protected:
    // 300 is shown as "3.00"; valueFromText reverses it, "3.05" giving 305.
    QString textFromValue(int value) const override { return QString::number(value / 100.0, 'f', 2); }
    int valueFromText(const QString& text) const override { return qRound(text.toDouble() * 100); }
    // A press starts the 100 ms timer; released sooner, the step stays at 1.
    void mousePressEvent(QMouseEvent* e) override
    {
        timer_.start();
        QSpinBox::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Release goes back to the fine step for the next press.
        timer_.stop();
        setSingleStep(1);
        QSpinBox::mouseReleaseEvent(e);
    }

private:
    QTimer timer_;
};

namespace {

// A group caption carries a blank before and after its text.
QString groupTitle(const char* text) { return QLatin1Char(' ') + tessaro::tr(text) + QLatin1Char(' '); }

// A small page with the pattern in green and the key in yellow below or beside it.
QIcon keyPositionIcon(bool bottom)
{
    QPixmap pm(40, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 31, 43);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(pagemap::kPattern));
    p.drawRect(bottom ? QRect(8, 6, 24, 24) : QRect(8, 6, 16, 34));
    p.setBrush(QColor(pagemap::kKey));
    p.drawRect(bottom ? QRect(8, 33, 24, 8) : QRect(26, 6, 6, 34));
    return QIcon(pm);
}

QIcon colourSquare(QRgb colour)
{
    QPixmap pm(14, 14);
    pm.fill(QColor(colour));
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// The range is set before the value, so a start value such as 300 is not clamped to the spin box's
// default range.
QSpinBox* stepper(QWidget* parent, int lo, int hi, int value, int step = 1)
{
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// One entry per image type from eitJpeg to eitPng, in order; the dialog stores the list index
// itself as the image type.
QComboBox* imageTypeList(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    for (int t = eitJpeg; t <= eitPng; ++t)
        c->addItem(imageTypeText(t));
    return c;
}

} // namespace

TFPrintOptions::TFPrintOptions(TEditContext& ws, QWidget* parent)
    : QDialog(parent)
    , ws_(ws)
{
    setWindowTitle(tessaro::tr("Print"));
    // Folder choice goes through this function object, so it can be replaced.
    chooseFolder = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
    };
    buildControls();
    connectHandlers();
    // Must follow buildControls, which creates these boxes. The stitch list box is not in this
    // list; each loop over it handles that box on its own.
    PageCheckBoxes = {CheckBoxTitle, CheckBoxDesign, CheckBoxLegend, CheckBoxLabels, CheckBoxInfo, CheckBoxContents};
    // Under the product profile the controls of cross-stitch pages are hidden.
    if (ws_.g.ProgramName == QLatin1String("Merivan"))
        for (QWidget* w : crossStitchOnly)
            w->hide();
}

TFPrintOptions::~TFPrintOptions() = default;

void TFPrintOptions::buildControls()
{
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    // --- left: printer, key position, format, colours
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    GroupPrinter = new QGroupBox(this);
    auto* pg = new QGridLayout(GroupPrinter);
    ComboPrinter = new QComboBox(GroupPrinter);
    ComboPrinter->setMinimumContentsLength(24);
    pg->addWidget(new QLabel(tessaro::tr("Name :"), GroupPrinter), 0, 0);
    pg->addWidget(ComboPrinter, 0, 1, 1, 2);
    // TR_NOOP only marks the captions; they are translated where the labels are made.
    const char* infoCaptions[] = {TR_NOOP("Status :"), TR_NOOP("Type :"), TR_NOOP("Location :"), TR_NOOP("Comment :")};
    QLabel** infoLabels[] = {&LStatus, &LType, &LLocation, &LComment};
    for (int i = 0; i < 4; ++i) {
        pg->addWidget(new QLabel(tessaro::tr(infoCaptions[i]), GroupPrinter), i + 1, 0);
        *infoLabels[i] = new QLabel(GroupPrinter);
        pg->addWidget(*infoLabels[i], i + 1, 1, 1, 2);
    }
    ButtonPrinterProp = new QPushButton(tessaro::tr("Properties"), GroupPrinter);
    pg->addWidget(ButtonPrinterProp, 5, 2, Qt::AlignRight);
    UpDownGridX = new TGridSpinBox(GroupPrinter);
    UpDownGridY = new TGridSpinBox(GroupPrinter);
    pg->addWidget(new QLabel(tessaro::tr("Grid") + QStringLiteral("X(mm)"), GroupPrinter), 6, 0);
    pg->addWidget(UpDownGridX, 6, 1);
    pg->addWidget(new QLabel(tessaro::tr("Grid") + QStringLiteral("Y(mm)"), GroupPrinter), 7, 0);
    pg->addWidget(UpDownGridY, 7, 1);
    left->addWidget(GroupPrinter);

    auto* keyBox = new QGroupBox(groupTitle(TR_NOOP("Position of key")), this);
    auto* kb = new QGridLayout(keyBox);
    RadioButtonLegendBotom = new QRadioButton(keyBox);
    RadioButtonLegendBotom->setIcon(keyPositionIcon(true));
    RadioButtonLegendBotom->setIconSize(QSize(40, 48));
    RadioButtonLegendRight = new QRadioButton(keyBox);
    RadioButtonLegendRight->setIcon(keyPositionIcon(false));
    RadioButtonLegendRight->setIconSize(QSize(40, 48));
    RadioButtonLegendSeparate = new QRadioButton(tessaro::tr("Separate"), keyBox);
    RadioButtonLegendTop = new QRadioButton(keyBox);
    RadioButtonLegendLeft = new QRadioButton(keyBox);
    // Top and left key positions and automatic format have no place in the layout. They stay
    // hidden but wired, since stored settings may still select them.
    RadioButtonLegendTop->hide();
    RadioButtonLegendLeft->hide();
    kb->addWidget(RadioButtonLegendBotom, 0, 0);
    kb->addWidget(RadioButtonLegendRight, 0, 1);
    kb->addWidget(RadioButtonLegendSeparate, 0, 2);
    CheckBoxBackStitchesSeparate = new QCheckBox(tessaro::tr("Print backstitches separate"), keyBox);
    LegendSize = new QCheckBox(tessaro::tr("Key size corresponds to Design size"), keyBox);
    kb->addWidget(CheckBoxBackStitchesSeparate, 1, 0, 1, 3);
    kb->addWidget(LegendSize, 2, 0, 1, 3);
    left->addWidget(keyBox);

    auto* formatBox = new QGroupBox(groupTitle(TR_NOOP("Format")), this);
    auto* fb = new QGridLayout(formatBox);
    RadioPortrait = new QRadioButton(tessaro::tr("Portrait"), formatBox);
    RadioLandscape = new QRadioButton(tessaro::tr("Landscape"), formatBox);
    RadioAuto = new QRadioButton(formatBox);
    RadioAuto->hide();
    RadioPortrait->setChecked(true);
    CheckBoxBorder = new QCheckBox(tessaro::tr("Inline border"), formatBox);
    fb->addWidget(RadioPortrait, 0, 0);
    fb->addWidget(RadioLandscape, 0, 1);
    fb->addWidget(CheckBoxBorder, 1, 0, 1, 2);
    left->addWidget(formatBox);

    auto* colourBox = new QGroupBox(groupTitle(TR_NOOP("Colors")), this);
    auto* cb = new QGridLayout(colourBox);
    RadioColors = new QRadioButton(tessaro::tr("Print with colors"), colourBox);
    RadioNoColors = new QRadioButton(tessaro::tr("Print without colors"), colourBox);
    RadioColors->setChecked(true);
    CheckBoxReal = new QCheckBox(tessaro::tr("Print in real mode"), colourBox);
    CheckBoxCMYK = new QCheckBox(tessaro::tr("Use CMYK Colors"), colourBox);
    cb->addWidget(RadioColors, 0, 0);
    cb->addWidget(RadioNoColors, 1, 0);
    cb->addWidget(CheckBoxReal, 0, 1);
    cb->addWidget(CheckBoxCMYK, 1, 1);
    left->addWidget(colourBox);
    left->addStretch(1);

    // --- middle: page map and its legend
    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);
    auto* previewBox = new QGroupBox(groupTitle(TR_NOOP("Preview")), this);
    auto* pv = new QVBoxLayout(previewBox);
    ImagePreview = new QLabel(previewBox);
    // The page map is drawn at exactly this size (see showPageMap).
    ImagePreview->setFixedSize(260, 300);
    ImagePreview->setAlignment(Qt::AlignCenter);
    ImagePreview->setStyleSheet(QStringLiteral("background: white"));
    LabelLayoutError = new QLabel(previewBox);
    LabelLayoutError->setWordWrap(true);
    LabelLayoutError->setMaximumWidth(260);
    pv->addWidget(ImagePreview);
    pv->addWidget(LabelLayoutError);
    middle->addWidget(previewBox);
    auto* legendBox = new QGroupBox(groupTitle(TR_NOOP("Legend")), this);
    auto* lb = new QGridLayout(legendBox);
    const std::pair<const char*, QRgb> legendEntries[] = {
        {TR_NOOP("Title"), pagemap::kTitle},
        {TR_NOOP("Comment"), pagemap::kComment},
        {ws_.g.ProgramName == QLatin1String("Merivan") ? TR_NOOP("Art Pattern") : TR_NOOP("Stitch Pattern"),
         pagemap::kPattern},
        {TR_NOOP("Key"), pagemap::kKey},
        {TR_NOOP("Backstitches"), pagemap::kBackstitches},
        {TR_NOOP("Extra"), pagemap::kExtra},
        {TR_NOOP("Stitch steps"), pagemap::kStitchList},
        {TR_NOOP("Labels"), pagemap::kLabels},
    };
    // The product profile leaves out the entries of the cross-stitch pages.
    const bool cellsOnly = ws_.g.ProgramName == QLatin1String("Merivan");
    int i = 0;
    for (const auto& [text, colour] : legendEntries) {
        // Under the product profile the backstitch and stitch list entries are left out, and i
        // does not advance, so no gap remains.
        if (cellsOnly && (colour == pagemap::kBackstitches || colour == pagemap::kStitchList))
            continue;
        auto* square = new QLabel(legendBox);
        square->setPixmap(colourSquare(colour).pixmap(14, 14));
        auto* caption = new QLabel(tessaro::tr(text), legendBox);
        // Two entries per row: entry 3 goes in row 1, columns 2 and 3.
        lb->addWidget(square, i / 2, (i % 2) * 2);
        lb->addWidget(caption, i / 2, (i % 2) * 2 + 1, Qt::AlignLeft);
        ++i;
    }
    lb->setColumnStretch(1, 1);
    lb->setColumnStretch(3, 1);
    middle->addWidget(legendBox);
    middle->addStretch(1);

    // --- right: pages, details, grid
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    // Creates one check box per entry in the group's vertical layout and stores it through the
    // given member pointer.
    auto checks = [this](QGroupBox* box, std::initializer_list<std::pair<QCheckBox**, const char*>> list) {
        auto* l = new QVBoxLayout(box);
        for (const auto& [field, text] : list) {
            *field = new QCheckBox(tessaro::tr(text), box);
            l->addWidget(*field);
        }
    };
    auto* pagesBox = new QGroupBox(groupTitle(TR_NOOP("Select Pages for Printing")), this);
    checks(pagesBox,
           {{&CheckBoxDesign, TR_NOOP("Print Design")},
            {&CheckBoxLegend, TR_NOOP("Print Legend")},
            {&CheckBoxTitle, TR_NOOP("Print Title Page")},
            {&CheckBoxStitchList, TR_NOOP("Stitch Steps List")},
            {&CheckBoxInfo, TR_NOOP("Print Info Page")},
            {&CheckBoxContents, TR_NOOP("Print Table of Contents")},
            {&CheckBoxLabels, TR_NOOP("Print Labels")}});
    right->addWidget(pagesBox);
    auto* detailBox = new QGroupBox(groupTitle(TR_NOOP("Print Detail Settings")), this);
    checks(detailBox,
           {{&CheckBoxBackStitches, TR_NOOP("Print Backstitch")},
            {&CheckBoxBackSymbol, TR_NOOP("Print Back Stitch Colour Symbol")},
            {&CheckBoxPrintAsCircle, TR_NOOP("Color Background as Circles")},
            {&CheckBoxRhodes, TR_NOOP("Print Rhodes/French Knot")},
            {&CheckBoxLight, TR_NOOP("Print Light Color around Circles")},
            {&CheckBoxLabelNames, TR_NOOP("Labels with Color Names")},
            {&cbKeyWithNames, TR_NOOP("Legend with Color Names")},
            {&cbSimpleLegend, TR_NOOP("Simple Legend")}});
    right->addWidget(detailBox);
    auto* gridBox = new QGroupBox(groupTitle(TR_NOOP("Grid Settings")), this);
    checks(gridBox,
           {{&CheckBoxGridNumbers, TR_NOOP("Grid numbers")},
            {&CheckBoxPageNumbers, TR_NOOP("Page numbers")},
            {&CheckBoxPrintGrid, TR_NOOP("Print Grid")},
            {&CheckBoxPrintSymbols, TR_NOOP("Print Symbols")},
            {&CheckBoxPrintRuler, TR_NOOP("Print Ruler")},
            {&CheckBoxLegibleSymbols, TR_NOOP("Most legible symbols")}});
    CheckBoxLegibleSymbols->setToolTip(
        tessaro::tr("For this print only: the most used colours get the clearest symbols, on pages and key alike"));
    auto* overlapRow = new QHBoxLayout;
    UpDownOverlap = stepper(gridBox, 0, kOverlapMax, 0);
    UpDownOverlap->setToolTip(tessaro::tr("Rows and columns of the neighbouring page repeated on each page, shaded"));
    overlapRow->addWidget(new QLabel(tessaro::tr("Overlap :"), gridBox));
    overlapRow->addWidget(UpDownOverlap);
    overlapRow->addStretch(1);
    // checks gave the grid group a QVBoxLayout, so this cast matches it.
    static_cast<QVBoxLayout*>(gridBox->layout())->addLayout(overlapRow);
    right->addWidget(gridBox);
    right->addStretch(1);
    // These defaults hold only until GetPrintSettings loads the stored settings.
    for (QCheckBox* c :
         {CheckBoxDesign, CheckBoxLegend, CheckBoxBackStitches, CheckBoxBackSymbol, CheckBoxRhodes, CheckBoxLabelNames,
          cbKeyWithNames, CheckBoxPrintGrid, CheckBoxPrintSymbols, CheckBoxPrintRuler, LegendSize})
        c->setChecked(true);
    RadioButtonLegendSeparate->setChecked(true);
    // Hidden together under the product profile in the constructor.
    crossStitchOnly.insert(crossStitchOnly.end(),
                           {CheckBoxReal, CheckBoxBackStitchesSeparate, CheckBoxStitchList, CheckBoxBackStitches,
                            CheckBoxRhodes, CheckBoxBackSymbol});

    // --- output and export pictures
    auto* output = new QHBoxLayout;
    RPrintToPrinter = new QRadioButton(tessaro::tr("Print to printer"), this);
    RExportToJPEG = new QRadioButton(tessaro::tr("Export as Bitmap"), this);
    RPrintToPrinter->setChecked(true);
    output->addWidget(RPrintToPrinter);
    output->addWidget(RExportToJPEG);
    output->addStretch(1);
    top->addLayout(output);

    GroupFile = new QGroupBox(this);
    auto* fg = new QGridLayout(GroupFile);
    rbExpOtherPages = new QRadioButton(tessaro::tr("Export Other Pages"), GroupFile);
    rbExpDesPage = new QRadioButton(tessaro::tr("Export Design Page"), GroupFile);
    rbExpOtherPages->setChecked(true);
    UDJPEGWidth = stepper(GroupFile, kJpegSideMin, kJpegSideMax, 300);
    UDJPEGHeight = stepper(GroupFile, kJpegSideMin, kJpegSideMax, 800);
    UpDownJPEGQuality = stepper(GroupFile, 10, 100, 70, 10);
    ComboImageType = imageTypeList(GroupFile);
    UDJPEGWidthDesign = stepper(GroupFile, kJpegSideMin, kJpegSideMax, 300);
    UDJPEGHeightDesign = stepper(GroupFile, kJpegSideMin, kJpegSideMax, 800);
    UDJPEGGridDesign = stepper(GroupFile, kJpegGridMin, kJpegGridMax, 20);
    UDJPEGGridDesign->setSuffix(QStringLiteral(" px"));
    UpDownJPEGQualityDesign = stepper(GroupFile, 10, 100, 70, 10);
    ComboImageTypeDesign = imageTypeList(GroupFile);
    fg->addWidget(rbExpOtherPages, 0, 0, 1, 2);
    fg->addWidget(rbExpDesPage, 0, 2, 1, 2);
    // Both columns share the same rows. The grid row (3) is counted even when left empty, so
    // quality (row 4) and type (row 5) line up with the design column.
    auto sizeRows = [&](int col, QSpinBox* w, QSpinBox* h, QSpinBox* grid, QSpinBox* q, QComboBox* type) {
        int row = 1;
        fg->addWidget(new QLabel(tessaro::tr("Width :"), GroupFile), row, col);
        fg->addWidget(w, row++, col + 1);
        fg->addWidget(new QLabel(tessaro::tr("Height :"), GroupFile), row, col);
        fg->addWidget(h, row++, col + 1);
        if (grid) {
            fg->addWidget(new QLabel(tessaro::tr("Grid in pixels") + QStringLiteral(" :"), GroupFile), row, col);
            fg->addWidget(grid, row, col + 1);
        }
        ++row;
        fg->addWidget(new QLabel(tessaro::tr("JPEG quality :"), GroupFile), row, col);
        fg->addWidget(q, row++, col + 1);
        fg->addWidget(new QLabel(tessaro::tr("Image type :"), GroupFile), row, col);
        fg->addWidget(type, row, col + 1);
    };
    sizeRows(0, UDJPEGWidth, UDJPEGHeight, nullptr, UpDownJPEGQuality, ComboImageType);
    sizeRows(2, UDJPEGWidthDesign, UDJPEGHeightDesign, UDJPEGGridDesign, UpDownJPEGQualityDesign, ComboImageTypeDesign);
    EPath = new QLineEdit(GroupFile);
    EFileName = new QLineEdit(GroupFile);
    Button4 = new QPushButton(tessaro::tr("Change Directory") + QStringLiteral("..."), GroupFile);
    ButtonFitToSize = new QPushButton(tessaro::tr("Fit to Size"), GroupFile);
    fg->addWidget(new QLabel(tessaro::tr("Path :"), GroupFile), 6, 0);
    fg->addWidget(EPath, 6, 1, 1, 2);
    fg->addWidget(Button4, 6, 3);
    fg->addWidget(new QLabel(tessaro::tr("Filename :"), GroupFile), 7, 0);
    fg->addWidget(EFileName, 7, 1, 1, 2);
    fg->addWidget(ButtonFitToSize, 7, 3);
    top->addWidget(GroupFile);
    // Enabled only in export mode (setToJPEGs).
    GroupFile->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    ButtonPrint = new QPushButton(tessaro::tr("Print"), this);
    ButtonClose = new QPushButton(tessaro::tr("Close"), this);
    ButtonHelp = new QPushButton(tessaro::tr("Help"), this);
    ButtonPrint->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ButtonPrint);
    buttons->addWidget(ButtonClose);
    buttons->addWidget(ButtonHelp);
    top->addLayout(buttons);
}

void TFPrintOptions::connectHandlers()
{
    // Buttons are connected on clicked, which is sent for user clicks and not for setChecked, so
    // the dialog's own setChecked calls never start these handlers.
    auto on = [this](QAbstractButton* b, auto handler) { connect(b, &QAbstractButton::clicked, this, handler); };
    connect(ComboPrinter, &QComboBox::activated, this, [this] { ComboPrinterChange(); });
    on(ButtonPrinterProp, [this] { ButtonPrinterPropClick(); });
    // valueChanged also fires for setValue from code; calcLayout then returns early while loading_
    // is set.
    for (QSpinBox* s : {UpDownGridX, UpDownGridY, UpDownOverlap})
        connect(s, &QSpinBox::valueChanged, this, [this] { calcLayout(); });

    on(RadioButtonLegendBotom, [this] { legendPositionClick(pBottom); });
    on(RadioButtonLegendRight, [this] { legendPositionClick(pRight); });
    on(RadioButtonLegendTop, [this] { legendPositionClick(pTop); });
    on(RadioButtonLegendSeparate, [this] { legendPositionClick(pSeparate); });
    on(RadioButtonLegendLeft, [this] { legendPositionClick(pLeft); });
    on(CheckBoxBackStitchesSeparate, [this] { calcLayout(); });
    on(LegendSize, [this] { calcLayout(); });
    on(RadioPortrait, [this] { orientationClick(fPortrait); });
    on(RadioLandscape, [this] { orientationClick(fLandscape); });
    on(RadioAuto, [this] { orientationClick(fAuto); });

    for (QCheckBox* c : {CheckBoxTitle, CheckBoxInfo, CheckBoxLabels, CheckBoxContents, CheckBoxStitchList,
                         CheckBoxBorder, CheckBoxPageNumbers})
        on(c, [this] { pageOptionChanged(); });
    // Grid numbers need the ruler: without it the box is unchecked again straight away.
    on(CheckBoxGridNumbers, [this] {
        if (!CheckBoxPrintRuler->isChecked())
            CheckBoxGridNumbers->setChecked(false);
        pageOptionChanged();
    });
    // Turning the ruler off also turns grid numbers off, and only then is the layout redone.
    on(CheckBoxPrintRuler, [this] {
        if (!CheckBoxPrintRuler->isChecked() && CheckBoxGridNumbers->isChecked()) {
            CheckBoxGridNumbers->setChecked(false);
            pageOptionChanged();
        }
    });
    on(CheckBoxDesign, [this] { CheckBoxDesignClick(); });
    on(CheckBoxLegend, [this] { CheckBoxLegendClick(); });
    // Circles and light colour around circles exclude each other.
    on(CheckBoxPrintAsCircle, [this] {
        if (CheckBoxPrintAsCircle->isChecked())
            CheckBoxLight->setChecked(false);
    });
    on(CheckBoxLight, [this] {
        if (CheckBoxLight->isChecked())
            CheckBoxPrintAsCircle->setChecked(false);
    });
    on(cbSimpleLegend, [this] {
        cbKeyWithNames->setEnabled(!cbSimpleLegend->isChecked());
        calcLayout();
    });
    on(cbKeyWithNames, [this] { calcLayout(); });
    // Written straight into the options with no new layout; it affects only the labels.
    on(CheckBoxLabelNames, [this] { Preview.options().LabelWithNames = CheckBoxLabelNames->isChecked(); });

    on(RExportToJPEG, [this] { RExportToJPEGClick(); });
    on(RPrintToPrinter, [this] { RPrintToPrinterClick(); });
    on(rbExpDesPage, [this] { rbExpDesPageClick(); });
    on(rbExpOtherPages, [this] { rbExpOtherPagesClick(); });
    // Both signals lead to exportSizeChanged; SetOption ignores unchanged values, so the second
    // call does not redo the layout.
    for (QSpinBox* s : {UDJPEGWidth, UDJPEGHeight, UDJPEGWidthDesign, UDJPEGHeightDesign, UDJPEGGridDesign}) {
        connect(s, &QSpinBox::valueChanged, this, [this] { exportSizeChanged(); });
        connect(s, &QSpinBox::editingFinished, this, [this] { exportSizeChanged(); });
    }
    // Quality is stored directly; it does not change the layout.
    connect(UpDownJPEGQuality, &QSpinBox::valueChanged, this,
            [this](int q) { Preview.Settings.OtherPagesJpgSettings.JPEGQuality = q; });
    connect(UpDownJPEGQualityDesign, &QSpinBox::valueChanged, this,
            [this](int q) { Preview.Settings.DesignPageJpgSettings.JPEGQuality = q; });
    connect(ComboImageType, &QComboBox::currentIndexChanged, this, [this] { imageTypeChanged(false); });
    connect(ComboImageTypeDesign, &QComboBox::currentIndexChanged, this, [this] { imageTypeChanged(true); });
    on(Button4, [this] { Button4Click(); });
    on(ButtonFitToSize, [this] { ButtonFitToSizeClick(); });
    on(ButtonPrint, [this] { ButtonPrintClick(); });
    on(ButtonClose, [this] { accept(); });
    on(ButtonHelp, [this] { openHelp(); });
}

// --- showing and closing ------------------------------------------------------------------

void TFPrintOptions::Execute()
{
    // The settings are saved however the dialog is closed.
    prepare();
    exec();
    SavePrintSettings();
}

void TFPrintOptions::prepare()
{
    // The chart inputs and the stored settings must be in the preview before the controls are
    // filled from them.
    setChartInputs(Preview, *ws_.Stitch, ws_.Pattern, ws_.g.appMode);
    Preview.Settings = ws_.Stitch->PrintSettings;
    GetPrintSettings();
    // The title page cannot be chosen when only the design page is exported.
    CheckBoxTitle->setEnabled(!(fsaveToJPEGs && rbExpDesPage->isChecked()));
    ButtonPrint->setEnabled(true);
    setEnabled(true);
    // The first real layout, made after GetPrintSettings has cleared loading_.
    calcLayout();
}

void TFPrintOptions::GetPrintSettings()
{
    // Every handler reached while loading (ComboPrinterChange, setToJPEGs) reaches calcLayout,
    // which returns early until loading_ is cleared.
    loading_ = true;
    TPrintSettings& s = Preview.Settings;
    // 1. orientation
    const TFormat format = s.OrientationFormat == fLandscape ? fLandscape
        : s.OrientationFormat == fAuto                       ? fAuto
                                                             : fPortrait;
    (format == fLandscape ? RadioLandscape : format == fAuto ? RadioAuto : RadioPortrait)->setChecked(true);
    Preview.setFormat(format);
    // 2. printers: the system's, and a PDF file
    ComboPrinter->clear();
    ComboPrinter->addItems(QPrinterInfo::availablePrinterNames());
    ComboPrinter->addItem(tessaro::tr("PDF file"));
    // Stored printer first, else the system's default, else the last entry, which is the PDF file.
    // Example: a stored printer that is gone, with no default, gives PDF.
    int index = s.PrinterName.isEmpty() ? -1 : ComboPrinter->findText(s.PrinterName);
    const QString systemPrinter = QPrinterInfo::defaultPrinterName();
    if (index < 0 && !systemPrinter.isEmpty())
        index = ComboPrinter->findText(systemPrinter);
    if (index < 0)
        index = ComboPrinter->count() - 1;
    ComboPrinter->setCurrentIndex(index);
    s.PrinterName = ComboPrinter->currentText();
    ComboPrinterChange();
    // 3. key position
    Preview.SetPosition(s.LegendPosition);
    switch (s.LegendPosition) {
    case pBottom:
        RadioButtonLegendBotom->setChecked(true);
        break;
    case pRight:
        RadioButtonLegendRight->setChecked(true);
        break;
    case pTop:
        RadioButtonLegendTop->setChecked(true);
        break;
    case pLeft:
        RadioButtonLegendLeft->setChecked(true);
        break;
    case pSeparate:
        RadioButtonLegendSeparate->setChecked(true);
        break;
    }
    // 4. printing or export
    setToJPEGs(s.PrintToJpg);
    // 5. export sizes
    auto sizes = [](const TCommonToBitmapSettings& b, QComboBox* type, QSpinBox* w, QSpinBox* h, QSpinBox* q) {
        type->setCurrentIndex(b.ImageType);
        w->setValue(b.JPEGWidth);
        h->setValue(b.JPEGHeight);
        q->setValue(b.JPEGQuality);
        q->setEnabled(b.ImageType == eitJpeg);
    };
    {
        const TPrintSettings copy = s; // the controls' handlers write back into the settings
        sizes(copy.OtherPagesJpgSettings, ComboImageType, UDJPEGWidth, UDJPEGHeight, UpDownJPEGQuality);
        sizes(copy.DesignPageJpgSettings, ComboImageTypeDesign, UDJPEGWidthDesign, UDJPEGHeightDesign,
              UpDownJPEGQualityDesign);
        UDJPEGGridDesign->setValue(copy.DesignPageJpgSettings.JPEGGrid);
        // Writing the copy back makes the stored values win over what the handlers wrote while the
        // controls changed, even where a spin box clamped a value.
        s.OtherPagesJpgSettings = copy.OtherPagesJpgSettings;
        s.DesignPageJpgSettings = copy.DesignPageJpgSettings;
    }
    // 6. layout switches
    LegendSize->setChecked(s.CorrespondLegendSize);
    CheckBoxBackStitchesSeparate->setChecked(s.BackStitchesSeparate);
    CheckBoxBorder->setChecked(s.BorderEnabled);
    // 7. page map, folder and file name
    ImagePreview->clear();
    EPath->setText(s.PrintToFilePath);
    // The file name is always proposed from the chart's file name and image type; it is not
    // stored.
    EFileName->setText(defaultExportFileName(ws_.Stitch->filename(), s.GetImageType()));
    loading_ = false;
}

void TFPrintOptions::SavePrintSettings()
{
    TPrintSettings& s = Preview.Settings;
    s.OrientationFormat = RadioLandscape->isChecked() ? fLandscape : RadioAuto->isChecked() ? fAuto : fPortrait;
    s.LegendPosition = Preview.Position();
    // In design-only export the stored page choice is first put back in the boxes, so the export
    // set saves the real choice and not the forced design-only one. The design-only radio button
    // stays checked for ToBitmapDesignOnly below.
    if (fsaveToJPEGs) {
        if (rbExpDesPage->isChecked())
            rbExpOtherPagesClick();
        SaveCommonSettings(s.SettingsForBitmap);
    } else {
        SaveCommonSettings(s.SettingsForPrinting);
    }
    s.CorrespondLegendSize = LegendSize->isChecked();
    s.BackStitchesSeparate = CheckBoxBackStitchesSeparate->isChecked();
    s.BorderEnabled = CheckBoxBorder->isChecked();
    s.PrintToJpg = fsaveToJPEGs;
    s.ToBitmapDesignOnly = rbExpDesPage->isChecked();
    auto sizes = [](TCommonToBitmapSettings& b, QComboBox* type, QSpinBox* w, QSpinBox* h, QSpinBox* q) {
        b.ImageType = type->currentIndex();
        b.JPEGWidth = w->value();
        b.JPEGHeight = h->value();
        b.JPEGQuality = q->value();
    };
    sizes(s.OtherPagesJpgSettings, ComboImageType, UDJPEGWidth, UDJPEGHeight, UpDownJPEGQuality);
    sizes(s.DesignPageJpgSettings, ComboImageTypeDesign, UDJPEGWidthDesign, UDJPEGHeightDesign,
          UpDownJPEGQualityDesign);
    s.DesignPageJpgSettings.JPEGGrid = UDJPEGGridDesign->value();
    s.PrintToFilePath = EPath->text();
    s.PrinterName = ComboPrinter->currentText();
    // The whole settings copy goes back into the stitch.
    ws_.Stitch->PrintSettings = s;
}

void TFPrintOptions::GetCommonSettings(const TCommonPrintSettings& s)
{
    // The previous flag is restored at the end, so a call made during loading leaves loading_ set.
    const bool wasLoading = std::exchange(loading_, true);
    const std::pair<QCheckBox*, bool> boxes[] = {
        {CheckBoxTitle, s.TitleEnabled},
        {CheckBoxDesign, s.DesignEnabled},
        {CheckBoxLegend, s.LegendEnabled},
        {CheckBoxLabels, s.LabelsEnabled},
        {CheckBoxInfo, s.InfoEnabled},
        {CheckBoxContents, s.ContentsEnabled},
        {CheckBoxStitchList, s.StepsListEnabled},
        {CheckBoxPrintGrid, s.GridEnabled},
        {CheckBoxPrintSymbols, s.SymbolsEnabled},
        {CheckBoxPrintRuler, s.RulerEnabled},
        {CheckBoxGridNumbers, s.GridNumbers},
        {CheckBoxPageNumbers, s.PageNumbers},
        {CheckBoxCMYK, s.CMYKColors},
        {CheckBoxReal, s.RealMode},
        {CheckBoxPrintAsCircle, s.BackAsCircle},
        {CheckBoxLight, s.BackLight},
        {CheckBoxBackStitches, s.BackStitchesEnabled},
        {CheckBoxBackSymbol, s.BackStitchesSymbolEnabled},
        {CheckBoxRhodes, s.RnodesEnabled},
        {cbSimpleLegend, s.SimpleLegend},
        {cbKeyWithNames, s.KeysWithNames},
        {CheckBoxLabelNames, s.LabelWithNames},
        {CheckBoxLegibleSymbols, s.LegibleSymbols},
    };
    for (const auto& [box, on] : boxes)
        box->setChecked(on);
    UpDownOverlap->setValue(std::clamp(s.Overlap, 0, kOverlapMax));
    (s.ColorsEnabled ? RadioColors : RadioNoColors)->setChecked(true);
    cbKeyWithNames->setEnabled(!s.SimpleLegend);
    // The cell size starts as the chart's planned grid, not as stored.
    const int grid = std::clamp(int(ws_.Stitch->designGrid * 100), kPrintGridMin, kPrintGridMax);
    UpDownGridX->setValue(grid);
    UpDownGridY->setValue(grid);
    loading_ = wasLoading;
}

void TFPrintOptions::SaveCommonSettings(TCommonPrintSettings& s) const
{
    s.TitleEnabled = CheckBoxTitle->isChecked();
    s.DesignEnabled = CheckBoxDesign->isChecked();
    s.LegendEnabled = CheckBoxLegend->isChecked();
    s.LabelsEnabled = CheckBoxLabels->isChecked();
    s.InfoEnabled = CheckBoxInfo->isChecked();
    s.ContentsEnabled = CheckBoxContents->isChecked();
    s.StepsListEnabled = CheckBoxStitchList->isChecked();
    s.GridEnabled = CheckBoxPrintGrid->isChecked();
    s.SymbolsEnabled = CheckBoxPrintSymbols->isChecked();
    s.RulerEnabled = CheckBoxPrintRuler->isChecked();
    s.GridNumbers = CheckBoxGridNumbers->isChecked();
    s.PageNumbers = CheckBoxPageNumbers->isChecked();
    s.GridX = UpDownGridX->value();
    s.GridY = UpDownGridY->value();
    s.ColorsEnabled = RadioColors->isChecked();
    s.CMYKColors = CheckBoxCMYK->isChecked();
    s.RealMode = CheckBoxReal->isChecked();
    s.BackAsCircle = CheckBoxPrintAsCircle->isChecked();
    s.BackLight = CheckBoxLight->isChecked();
    s.BackStitchesEnabled = CheckBoxBackStitches->isChecked();
    s.BackStitchesSymbolEnabled = CheckBoxBackSymbol->isChecked();
    s.RnodesEnabled = CheckBoxRhodes->isChecked();
    s.SimpleLegend = cbSimpleLegend->isChecked();
    s.KeysWithNames = cbKeyWithNames->isChecked();
    s.LabelWithNames = CheckBoxLabelNames->isChecked();
    s.Overlap = UpDownOverlap->value();
    s.LegibleSymbols = CheckBoxLegibleSymbols->isChecked();
}

void TFPrintOptions::SetOption(int32_t& field, int32_t value)
{
    // Equal values change nothing and make no new layout.
    if (field == value)
        return;
    field = value;
    calcLayout();
}

// --- the layout -------------------------------------------------------------------------------

void TFPrintOptions::syncSettings()
{
    TPrintSettings& s = Preview.Settings;
    // Copies the controls into the preview's current options and geometry for calc().
    Preview.exportMode = fsaveToJPEGs;
    SaveCommonSettings(Preview.options());
    s.CorrespondLegendSize = LegendSize->isChecked();
    s.BackStitchesSeparate = CheckBoxBackStitchesSeparate->isChecked();
    s.BorderEnabled = CheckBoxBorder->isChecked();
    // The page geometry of the current printer, or of a PDF page when PDF is chosen.
    Preview.printerPage = currentPage();
}

void TFPrintOptions::calcLayout()
{
    // Skipped while controls are being filled.
    if (loading_)
        return;
    syncSettings();
    Preview.calc();
    showPageMap();
}

void TFPrintOptions::showPageMap()
{
    ImagePreview->setPixmap(QPixmap::fromImage(Preview.pageMap(ImagePreview->size())));
    LabelLayoutError->setText(Preview.layoutError);
    LabelLayoutError->setVisible(!Preview.layoutError.isEmpty());
}

// The PDF entry is always added after the system's printers, so it is the last one.
bool TFPrintOptions::pdfChosen() const { return ComboPrinter->currentIndex() == ComboPrinter->count() - 1; }

TPageGeometry TFPrintOptions::currentPage() const
{
    if (pdfChosen() || !printer_)
        return TPdfFile(QString(), pdfPaper_, deviceOrientation(Preview.format())).geometry();
    return printerGeometry(*printer_);
}

void TFPrintOptions::ComboPrinterChange()
{
    Preview.Settings.PrinterName = ComboPrinter->currentText();
    const QPageLayout::Orientation orientation = deviceOrientation(Preview.format());
    if (pdfChosen()) {
        printer_.reset();
        LStatus->setText(printerStatusText(0));
        LType->setText(QStringLiteral("PDF"));
        LLocation->setText(QString());
        LComment->setText(pdfPaper_.name());
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(ComboPrinter->currentText());
        // A new printer object per change, with the orientation of the current format.
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer_->setPageOrientation(orientation);
        // The service knows idle, printing, aborted and failed; shown as the words of a status.
        const uint32_t status = info.state() == QPrinter::Active ? 1024u
            : info.state() == QPrinter::Error                    ? 2u
            : info.state() == QPrinter::Aborted                  ? 2u
                                                                 : 0u;
        LStatus->setText(printerStatusText(status));
        LType->setText(info.makeAndModel());
        LLocation->setText(info.location());
        LComment->setText(info.description());
    }
    calcLayout();
}

void TFPrintOptions::pageOptionChanged()
{
    // While printing, the printer is rebuilt first; either path ends in calcLayout.
    if (fsaveToJPEGs)
        calcLayout();
    else
        ComboPrinterChange();
}

void TFPrintOptions::CheckBoxDesignClick()
{
    // With the key on the design page, design and legend are chosen together; a separate key lets
    // them differ.
    if (Preview.Position() != pSeparate)
        CheckBoxLegend->setChecked(CheckBoxDesign->isChecked());
    calcLayout();
}

void TFPrintOptions::CheckBoxLegendClick()
{
    if (Preview.Position() != pSeparate)
        CheckBoxDesign->setChecked(CheckBoxLegend->isChecked());
    calcLayout();
}

void TFPrintOptions::legendPositionClick(TLegendPosition position)
{
    Preview.SetPosition(position);
    // A key on the design page needs the legend; CheckBoxLegendClick then makes design follow and
    // redoes the layout.
    if (position == pBottom || position == pRight || position == pTop) {
        CheckBoxLegend->setChecked(true);
        CheckBoxLegendClick();
        return;
    }
    // A separate key in export mode resets the pages to the design alone.
    if (position == pSeparate && fsaveToJPEGs && RadioButtonLegendSeparate->isChecked()) {
        for (QCheckBox* c : PageCheckBoxes)
            c->setChecked(false);
        CheckBoxStitchList->setChecked(false);
        CheckBoxDesign->setChecked(true);
    }
    calcLayout();
}

void TFPrintOptions::orientationClick(TFormat format)
{
    Preview.setFormat(format);
    ComboPrinterChange();
}

void TFPrintOptions::ButtonPrinterPropClick()
{
    QPrinter pdf(QPrinter::HighResolution);
    QPrinter* printer = printer_.get();
    // For PDF, or without a printer, the page setup works on a temporary PDF printer with the PDF
    // paper and current orientation.
    if (pdfChosen() || !printer) {
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPageLayout(QPageLayout(pdfPaper_, deviceOrientation(Preview.format()), QMarginsF()));
        printer = &pdf;
    }
    QPageSetupDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    // The chosen paper is kept only for PDF.
    if (printer == &pdf)
        pdfPaper_ = pdf.pageLayout().pageSize();
    (landscape ? RadioLandscape : RadioPortrait)->setChecked(true);
    Preview.setFormat(landscape ? fLandscape : fPortrait);
    // Orientation follows the dialog's choice; rebuilding the printer also redoes the layout.
    ComboPrinterChange();
}

// --- printing or export --------------------------------------------------------------------------

void TFPrintOptions::RExportToJPEGClick()
{
    // Marks a switch by the user, so setToJPEGs saves the set being left; loading from settings
    // does not save it.
    FSaveToJpegsChanged = true;
    if (!fsaveToJPEGs)
        setToJPEGs(true);
    calcLayout();
}

void TFPrintOptions::RPrintToPrinterClick()
{
    FSaveToJpegsChanged = true;
    if (fsaveToJPEGs)
        setToJPEGs(false);
    ComboPrinterChange();
}

void TFPrintOptions::setToJPEGs(bool value)
{
    const bool wasLoading = std::exchange(loading_, true);
    TPrintSettings& s = Preview.Settings;
    fsaveToJPEGs = value;
    if (value) {
        // The printing controls are saved into their own set before the export set replaces them.
        if (FSaveToJpegsChanged) {
            SaveCommonSettings(s.SettingsForPrinting);
            FSaveToJpegsChanged = false;
        }
        RExportToJPEG->setChecked(true);
        GroupPrinter->setEnabled(false);
        GroupFile->setEnabled(true);
        GetCommonSettings(s.SettingsForBitmap);
        // Fills FPrintingPages from the export set, so rbExpOtherPagesClick can restore the stored
        // export pages.
        SetToBitmapPages();
        if (s.ToBitmapDesignOnly) {
            rbExpDesPage->setChecked(true);
            rbExpDesPageClick();
        } else {
            rbExpOtherPages->setChecked(true);
            rbExpOtherPagesClick();
        }
    } else {
        if (FSaveToJpegsChanged) {
            // Leaving design-only export puts back the stored page choice first, so the export set
            // is not saved as design only.
            if (s.ToBitmapDesignOnly)
                RestorePrintingPages();
            SaveCommonSettings(s.SettingsForBitmap);
            FSaveToJpegsChanged = false;
        }
        for (QCheckBox* c : PageCheckBoxes)
            c->setEnabled(true);
        CheckBoxStitchList->setEnabled(true);
        RPrintToPrinter->setChecked(true);
        // The export choice is shown as stored, for when export is chosen again.
        (s.ToBitmapDesignOnly ? rbExpDesPage : rbExpOtherPages)->setChecked(true);
        GroupPrinter->setEnabled(true);
        GroupFile->setEnabled(false);
        GetCommonSettings(s.SettingsForPrinting);
    }
    Preview.exportMode = value;
    loading_ = wasLoading;
}

void TFPrintOptions::rbExpDesPageClick()
{
    Preview.Settings.ToBitmapDesignOnly = true;
    // Keeps the current page choice in FPrintingPages before the boxes are forced to design only.
    StorePrintingPages();
    for (QCheckBox* c : PageCheckBoxes)
        c->setChecked(false);
    CheckBoxStitchList->setChecked(false);
    CheckBoxDesign->setChecked(true);
    for (QCheckBox* c : PageCheckBoxes)
        c->setEnabled(false);
    CheckBoxStitchList->setEnabled(false);
    calcLayout();
}

void TFPrintOptions::rbExpOtherPagesClick()
{
    Preview.Settings.ToBitmapDesignOnly = false;
    for (QCheckBox* c : PageCheckBoxes)
        c->setEnabled(true);
    CheckBoxStitchList->setEnabled(true);
    // Puts back the choice kept by StorePrintingPages or SetToBitmapPages.
    RestorePrintingPages();
    calcLayout();
}

void TFPrintOptions::StorePrintingPages()
{
    FPrintingPages = TPrintingPages();
    FPrintingPages.Title = CheckBoxTitle->isChecked();
    FPrintingPages.Legend = CheckBoxLegend->isChecked();
    FPrintingPages.Labels = CheckBoxLabels->isChecked();
    FPrintingPages.Info = CheckBoxInfo->isChecked();
    FPrintingPages.Contents = CheckBoxContents->isChecked();
    FPrintingPages.StepsList = CheckBoxStitchList->isChecked();
}

void TFPrintOptions::RestorePrintingPages()
{
    CheckBoxTitle->setChecked(FPrintingPages.Title);
    CheckBoxDesign->setChecked(FPrintingPages.Design);
    CheckBoxLegend->setChecked(FPrintingPages.Legend);
    CheckBoxLabels->setChecked(FPrintingPages.Labels);
    CheckBoxInfo->setChecked(FPrintingPages.Info);
    CheckBoxContents->setChecked(FPrintingPages.Contents);
    CheckBoxStitchList->setChecked(FPrintingPages.StepsList);
}

void TFPrintOptions::SetToBitmapPages()
{
    const TCommonPrintSettings& b = Preview.Settings.SettingsForBitmap;
    // Aggregate order: the fields of TPrintingPages must come in this order (Title, Design,
    // Legend, Labels, Info, Contents, StepsList).
    FPrintingPages = {b.TitleEnabled, b.DesignEnabled,   b.LegendEnabled,   b.LabelsEnabled,
                      b.InfoEnabled,  b.ContentsEnabled, b.StepsListEnabled};
}

void TFPrintOptions::exportSizeChanged()
{
    if (loading_)
        return;
    TPrintSettings& s = Preview.Settings;
    const std::pair<int32_t*, QSpinBox*> fields[] = {
        {&s.OtherPagesJpgSettings.JPEGWidth, UDJPEGWidth},
        {&s.OtherPagesJpgSettings.JPEGHeight, UDJPEGHeight},
        {&s.DesignPageJpgSettings.JPEGWidth, UDJPEGWidthDesign},
        {&s.DesignPageJpgSettings.JPEGHeight, UDJPEGHeightDesign},
        {&s.DesignPageJpgSettings.JPEGGrid, UDJPEGGridDesign},
    };
    // Each changed field makes a new layout through SetOption; unchanged ones are skipped.
    for (const auto& [field, box] : fields)
        SetOption(*field, box->value());
}

void TFPrintOptions::imageTypeChanged(bool designPage)
{
    QComboBox* list = designPage ? ComboImageTypeDesign : ComboImageType;
    (designPage ? Preview.Settings.DesignPageJpgSettings : Preview.Settings.OtherPagesJpgSettings).ImageType
        = list->currentIndex();
    (designPage ? UpDownJPEGQualityDesign : UpDownJPEGQuality)->setEnabled(list->currentIndex() == eitJpeg);
}

void TFPrintOptions::ButtonFitToSizeClick()
{
    if (!fsaveToJPEGs)
        return;
    // Fit to size works on the design page alone, so design-only export is chosen first.
    rbExpDesPage->setChecked(true);
    rbExpDesPageClick();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    syncSettings();
    // Works out the design picture size and writes it into the design export settings.
    Preview.FitToSize();
    QApplication::restoreOverrideCursor();
    {
        // Blocked so that setting the spin boxes does not reach exportSizeChanged and a new
        // layout; the map of the fitted layout is shown instead.
        const QSignalBlocker bw(UDJPEGWidthDesign), bh(UDJPEGHeightDesign);
        UDJPEGWidthDesign->setValue(Preview.Settings.DesignPageJpgSettings.JPEGWidth);
        UDJPEGHeightDesign->setValue(Preview.Settings.DesignPageJpgSettings.JPEGHeight);
    }
    showPageMap();
}

void TFPrintOptions::Button4Click()
{
    const QString folder = chooseFolder(tessaro::tr("Select folder"), EPath->text());
    if (!folder.isEmpty())
        EPath->setText(QDir::toNativeSeparators(folder));
}

void TFPrintOptions::openHelp() { openHelpTopic(this, ws_.Stitch->HelpFile, kHelpPrinting); }

// --- the run ------------------------------------------------------------------------------------------

void TFPrintOptions::ButtonPrintClick()
{
    const bool toPrinter = !fsaveToJPEGs && !pdfChosen() && printer_;
    // Nothing is started while the printer is still busy.
    if (toPrinter && printer_->printerState() == QPrinter::Active)
        return; // a job of ours is still spooling
    calcLayout();
    // Stops only when there are no pages and an error; pages with an error message are still
    // printed.
    if (Preview.mypages.empty() && !Preview.layoutError.isEmpty()) {
        ws_.prompts.showMessage(Preview.layoutError);
        return;
    }
    const QString jobTitle = QFileInfo(ws_.Stitch->filename()).fileName();

    std::unique_ptr<TRunTarget> target;
    if (fsaveToJPEGs) {
        QString folder = EPath->text();
        const QString pattern = EFileName->text();
        // Checks the pattern, creates the folder and adds its separator to `folder` before any
        // page is drawn.
        const QString problem = prepareExportFolder(folder, pattern);
        if (!problem.isEmpty()) {
            ws_.prompts.showMessage(problem);
            return;
        }
        const TPrintSettings& s = Preview.Settings;
        // The page count of the dictionary sets the number of digits in the file names.
        target = std::make_unique<TExportPictures>(folder, pattern, int(Preview.mypages.size()), s.ToBitmapDesignOnly,
                                                   s.GetImageType(), s.GetJPEGQuality(),
                                                   QSize(Preview.pagewidthReal, Preview.pageheightReal),
                                                   Preview.pixelsPerInch);
    } else if (toPrinter) {
        printer_->setPageOrientation(deviceOrientation(Preview.format()));
        target = std::make_unique<TPrinterJob>(*printer_);
    } else {
        // The chart's base name with ".pdf" is proposed.
        const QString proposed = QFileInfo(jobTitle).completeBaseName() + QStringLiteral(".pdf");
        const std::optional<QString> file
            = ws_.prompts.chooseSaveFileName(ws_.Stitch->SavePath, proposed,
                                             tessaro::tr("PDF files") + QStringLiteral(" (*.pdf)"),
                                             QStringLiteral("pdf"));
        // A cancelled or empty choice starts nothing.
        if (!file || file->isEmpty())
            return;
        target = std::make_unique<TPdfFile>(*file, pdfPaper_, deviceOrientation(Preview.format()));
    }

    // The dialog is disabled during the run; processEvents in the callback keeps the progress
    // window and its cancel working.
    setEnabled(false);
    TFPrintInProgress progress(this);
    progress.setEnabled(true);
    progress.show();
    std::unique_ptr<TPageDrawing> drawing = makeChartPageDrawing(Preview, *ws_.Stitch, ws_.Pattern);
    TPrintRun run(Preview, *drawing, *target);
    const TPrintRunResult result = run.run(jobTitle, [&](int position, int maximum) {
        progress.setPosition(position, maximum);
        QApplication::processEvents();
        return !progress.cancelled();
    });
    // A cancelled run shows no message.
    if (result.outcome == TPrintRunResult::Failed)
        ws_.prompts.showMessage(result.message);
    else if (result.outcome == TPrintRunResult::Done && toPrinter && afterPrintWaitMs > 0) {
        // The spooler takes the job before the next one may start.
        QEventLoop wait;
        // Waits afterPrintWaitMs while ignoring user input, so no new job can be started
        // meanwhile.
        QTimer::singleShot(afterPrintWaitMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    progress.close();
    setEnabled(true);
    // The run may have put a bottom or right key apart when only the legend was chosen.
    Preview.SetPosition(RadioButtonLegendBotom->isChecked()       ? pBottom
                            : RadioButtonLegendRight->isChecked() ? pRight
                            : RadioButtonLegendTop->isChecked()   ? pTop
                            : RadioButtonLegendLeft->isChecked()  ? pLeft
                                                                  : pSeparate);
    // Lays out the pages again with the restored key position.
    calcLayout();
}

} // namespace tessaro
