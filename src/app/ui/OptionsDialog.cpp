/*
 * A five-page options dialog that shows the workspace's option choice and builds a new one from
 * its widgets. FillSettings loads the palettes, symbol tables, stored choice, book info, grid
 * colours and pictures. choice() reads every widget back over a fresh copy of the stored choice,
 * and ApplySettings applies the chosen style and then hands that choice to applyOptions.
 * printNumbers pairs each number field with its print-settings member, so showing and reading use
 * one list. Grid colours and pictures are written to the stitch state as soon as they are picked,
 * not on OK.
 */
#include "OptionsDialog.h"

#include "VisualStyles.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/ui/DialogParts.h"
#include "core/ui/HelpPage.h"
#include "print/Banners.h"
#include "session/Workspace.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

const char* const kHelpPage = "options.html";

// The help section of each page, and of the dialog as a whole.
const char* helpSection(int topic)
{
    // Each page's topic number maps to a section name. Any other number, including 3700 for the
    // dialog as a whole, gives "options".
    switch (topic) {
    case 3710:
        return "general";
    case 3720:
        return "palette-symbols";
    case 3730:
        return "printing";
    case 3740:
        return "bitmap";
    case 3750:
        return "labels";
    case 3760:
        return "logo-banner";
    default:
        return "options";
    }
}

// A group caption with the blanks the dialog's captions have around them.
QString caption(const QString& text, bool blankAfter = true)
{
    // For example, "Updates" gives " Updates ", or " Updates" when blankAfter is false.
    return QLatin1Char(' ') + text + (blankAfter ? QStringLiteral(" ") : QString());
}

// A numeric field: digits only, its spin bounding the value.
QSpinBox* number(QWidget* parent, int lo, int hi)
{
    // The spin box keeps every entered value within lo to hi.
    auto* box = new QSpinBox(parent);
    box->setRange(lo, hi);
    box->setMinimumWidth(70);
    return box;
}

QGroupBox* groupWithForm(const QString& title, QFormLayout*& form, QWidget* parent)
{
    // The form is handed back through the reference, so callers place the box and then add rows to
    // it.
    auto* box = new QGroupBox(title, parent);
    form = new QFormLayout(box);
    return box;
}

// The four margin fields of a group, top, bottom, left, right.
// Four margin fields, top and bottom up to `vertical`, left and right up to
// `horizontal`: rows of `form`, or made and hidden without one (margins the
// settings keep but the dialog does not offer).
void marginFields(QWidget* page, QFormLayout* form, int vertical, int horizontal, QSpinBox*& top, QSpinBox*& bottom,
                  QSpinBox*& left, QSpinBox*& right)
{
    top = number(page, 0, vertical);
    bottom = number(page, 0, vertical);
    left = number(page, 0, horizontal);
    right = number(page, 0, horizontal);
    // Fields without a form are still made, so printNumbers can show and read the stored values.
    // They are hidden because a widget parented to the page but in no layout would otherwise
    // appear at the page's top-left corner.
    if (!form) {
        for (QSpinBox* b : {top, bottom, left, right})
            b->hide();
        return;
    }
    form->addRow(tessaro::tr("Top"), top);
    form->addRow(tessaro::tr("Bottom"), bottom);
    form->addRow(tessaro::tr("Left"), left);
    form->addRow(tessaro::tr("Right"), right);
}

// The pictures of the last page: kind, page, and the file field they show.
struct TPictureSlot {
    TImageType kind;
    bool designPage;
    // This is a pointer to a member of TPrintSettings, so one table can both read and set each
    // picture's file name.
    QString TPrintSettings::*file;
};
// The index order is shared with showPicture and with the picture() calls of the logo page: 0 is
// the logo, 1 and 2 are the design page's header and footer, 3 and 4 are the other pages' header
// and footer.
const TPictureSlot kPictures[5] = {
    {itLogo, false, &TPrintSettings::LogoFileName},
    {itHeader, true, &TPrintSettings::BannerHeaderDesignFileName},
    {itFooter, true, &TPrintSettings::BannerFooterDesignFileName},
    {itHeader, false, &TPrintSettings::BannerHeaderFileName},
    {itFooter, false, &TPrintSettings::BannerFooterFileName},
};

} // namespace

TFOptions::TFOptions(TWorkspace& ws, QWidget* parent)
    : QDialog(parent)
    , ws_(ws)
{
    setWindowTitle(tessaro::tr("Options"));
    // The file, folder and colour pickers are held in members that the buttons call. These
    // defaults open the Qt dialogs.
    chooseFolder = [this](const QString& folder) {
        return QFileDialog::getExistingDirectory(this, tessaro::tr("Library Path"), folder);
    };
    chooseImageFile = [this] {
        // Image files are chosen starting in the stitch's PathData folder.
        return QFileDialog::getOpenFileName(this, QString(), ws_.Stitch->PathData,
                                            tessaro::tr("Pictures") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
    };
    chooseColor = [this](const QColor& start) {
        // The colour dialog is the non-native Qt one.
        return QColorDialog::getColor(start, this, QString(), QColorDialog::DontUseNativeDialog);
    };

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(generalPage(), tessaro::tr("General Settings"));
    PageControl1->addTab(palettePage(), tessaro::tr("Palette Colors Symbols"));
    PageControl1->addTab(printPage(), tessaro::tr("Printing Settings"));
    PageControl1->addTab(bitmapPage(), tessaro::tr("Bitmap Settings"));
    PageControl1->addTab(logoPage(), tessaro::tr("Logo and Banner"));
    // Every page's caption in full, in any language.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(PageControl1);

    auto* buttons = new QDialogButtonBox(this);
    BHelp = buttons->addButton(tessaro::tr("Help"), QDialogButtonBox::HelpRole);
    ButtonDefault = buttons->addButton(tessaro::tr("Default"), QDialogButtonBox::ResetRole);
    ButtonOk = buttons->addButton(tessaro::tr("OK"), QDialogButtonBox::AcceptRole);
    ButtonCancel = buttons->addButton(tessaro::tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(BHelp, &QPushButton::clicked, this, [this] {
        // Page indexes 0 to 4 map to topics 3710, 3720, 3730, 3740 and 3760. Any other index gives
        // 3700, the "options" section; 3750 is reached only from the label-format help button.
        static const int topics[] = {3710, 3720, 3730, 3740, 3760};
        const int page = PageControl1->currentIndex();
        openHelp(page >= 0 && page < 5 ? topics[page] : 3700);
    });
    connect(ButtonDefault, &QPushButton::clicked, this, &TFOptions::buttonDefaultClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // This product has no quarter or back stitches to set, but sells in bags.
    GroupBoxStichBehavior->setVisible(false);
    // The bag-size box is shown explicitly; it sits inside the legend group.
    GroupBox9->setVisible(true);
    // With a fixed size constraint, the dialog's size follows its contents and cannot be changed
    // by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// --- pages ------------------------------------------------------------------------------------

QWidget* TFOptions::generalPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);

    auto* pathBox = new QGroupBox(caption(tessaro::tr("Library Path")), page);
    auto* pathLayout = new QGridLayout(pathBox);
    EPath = new QLineEdit(pathBox);
    SpeedButton1 = new QToolButton(pathBox);
    SpeedButton1->setText(QStringLiteral("..."));
    LPath = new QLabel(pathBox);
    // The fixed width gives refreshPath a stable width to elide the path into.
    LPath->setFixedWidth(320);
    pathLayout->addWidget(EPath, 0, 0);
    pathLayout->addWidget(SpeedButton1, 0, 1);
    pathLayout->addWidget(LPath, 1, 0, 1, 2);
    // The shortened path under the field is redone on every edit.
    connect(EPath, &QLineEdit::textChanged, this, &TFOptions::refreshPath);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        // An empty result means the folder dialog was cancelled; the field keeps its text.
        const QString folder = chooseFolder(EPath->text());
        if (!folder.isEmpty())
            EPath->setText(folder);
    });
    left->addWidget(pathBox);

    // Each line group is a titled box holding one line edit, handed back through the reference and
    // added to the given column.
    auto lineGroup = [page](const QString& title, QLineEdit*& edit, QVBoxLayout* column) {
        auto* box = new QGroupBox(title, page);
        auto* l = new QVBoxLayout(box);
        edit = new QLineEdit(box);
        l->addWidget(edit);
        column->addWidget(box);
    };
    lineGroup(caption(tessaro::tr("Default Title"), false), EditDefTitle, left);
    lineGroup(caption(tessaro::tr("Sub Title"), false), EditSubTitle, left);

    auto* infoBox = new QGroupBox(caption(tessaro::tr("Book info")), page);
    auto* infoLayout = new QVBoxLayout(infoBox);
    MemoBookInfo = new QTextEdit(infoBox);
    MemoBookInfo->setAcceptRichText(true);
    MemoBookInfo->setMinimumSize(320, 120);
    infoLayout->addWidget(MemoBookInfo);
    left->addWidget(infoBox);

    auto* updatesBox = new QGroupBox(caption(tessaro::tr("Updates")), page);
    auto* updatesLayout = new QVBoxLayout(updatesBox);
    CheckCheckForUpdates = new QCheckBox(tessaro::tr("Check for updates regularily"), updatesBox);
    updatesLayout->addWidget(CheckCheckForUpdates);
    left->addWidget(updatesBox);
    left->addStretch();

    auto* gridBox = new QGroupBox(tessaro::tr("General Grid Settings"), page);
    auto* gridLayout = new QGridLayout(gridBox);
    // Each grid colour has a 40 by 20 sample button and a "..." button; clicking either opens the
    // same colour chooser.
    auto swatch = [gridBox](QToolButton*& shape, QToolButton*& button) {
        shape = new QToolButton(gridBox);
        shape->setFixedSize(40, 20);
        shape->setAutoRaise(false);
        button = new QToolButton(gridBox);
        button->setText(QStringLiteral("..."));
    };
    swatch(ShapeGridlinesClr, SpeedButtonGridLinesClr);
    swatch(ShapeGrid10LineClr, SpeedButtonGrid10LineClr);
    gridLayout->addWidget(new QLabel(tessaro::tr("Color of Grid"), gridBox), 0, 0);
    gridLayout->addWidget(ShapeGridlinesClr, 0, 1);
    gridLayout->addWidget(SpeedButtonGridLinesClr, 0, 2);
    gridLayout->addWidget(new QLabel(tessaro::tr("Color of every 10th Grid"), gridBox), 1, 0);
    gridLayout->addWidget(ShapeGrid10LineClr, 1, 1);
    gridLayout->addWidget(SpeedButtonGrid10LineClr, 1, 2);
    // tenth selects between the ordinary grid lines and every tenth line.
    for (QToolButton* b : {ShapeGridlinesClr, SpeedButtonGridLinesClr})
        connect(b, &QToolButton::clicked, this, [this] { chooseGridColour(false); });
    for (QToolButton* b : {ShapeGrid10LineClr, SpeedButtonGrid10LineClr})
        connect(b, &QToolButton::clicked, this, [this] { chooseGridColour(true); });
    UpDownGridSizeDefault = new TTenthsSpinBox(gridBox);
    UpDownGridSizeDefault->setRange(20, 100);
    // findChild reaches the spin box's inner editor, which is made read-only so only the arrows
    // change the value.
    UpDownGridSizeDefault->findChild<QLineEdit*>()->setReadOnly(true); // set with the arrows only
    gridLayout->addWidget(new QLabel(tessaro::tr("Default Grid Size"), gridBox), 2, 0);
    gridLayout->addWidget(UpDownGridSizeDefault, 2, 1);
    gridLayout->addWidget(new QLabel(QStringLiteral("mm"), gridBox), 2, 2);
    right->addWidget(gridBox);

    lineGroup(tessaro::tr("Bottom Text"), EditCopyright, right);
    lineGroup(tessaro::tr("Title Page Header"), EditTitleHead, right);
    lineGroup(tessaro::tr("URL"), EditUrl, right);

    auto* styleBox = new QGroupBox(tessaro::tr("Appearance"), page);
    auto* styleLayout = new QVBoxLayout(styleBox);
    ComboBoxStyles = new QComboBox(styleBox);
    // The entries are the style names; FillSettings and SetStyle select among them by text.
    ComboBoxStyles->addItems(visualStyleNames());
    auto* tip = new QLabel(
        tessaro::tr(
            "Here you can select the color appearance of the User Interface of this program. Choose Grey, Blue, or other styles."),
        styleBox);
    tip->setWordWrap(true);
    tip->setMinimumWidth(300);
    styleLayout->addWidget(ComboBoxStyles);
    styleLayout->addWidget(tip);
    right->addWidget(styleBox);
    right->addStretch();
    return page;
}

QWidget* TFOptions::palettePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // groupWithForm sets form before any row is added.
    QFormLayout* form = nullptr;
    layout->addWidget(groupWithForm(caption(tessaro::tr("Standard Symbols/Colors")), form, page));
    ComboPalette = new QComboBox(page);
    ComboSymbols = new QComboBox(page);
    for (QComboBox* c : {ComboPalette, ComboSymbols})
        c->setMinimumWidth(260);
    form->addRow(tessaro::tr("Color Palette") + QStringLiteral(" :"), ComboPalette);
    form->addRow(tessaro::tr("Symbols Table") + QStringLiteral(" :"), ComboSymbols);

    auto* mapping = new QGroupBox(tessaro::tr("Symbol/Color Mapping"), page);
    auto* mappingLayout = new QVBoxLayout(mapping);
    // The three texts are passed to tr when the buttons are made. A button's index is the
    // TCharMapping value that choice() stores.
    const char* const items[3] = {TR_NOOP("Fixed Symbols from CharactersList"), TR_NOOP("Dynamic Mapping of Symbols"),
                                  TR_NOOP("Fixed Symbols from Color Palette")};
    for (int i = 0; i < 3; ++i) {
        RadioGroupChrMapping[i] = new QRadioButton(tessaro::tr(items[i]), mapping);
        mappingLayout->addWidget(RadioGroupChrMapping[i]);
    }
    layout->addWidget(mapping);
    layout->addStretch();
    return page;
}

QWidget* TFOptions::printPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    QFormLayout* form = nullptr;

    // Label sheets.
    auto* labels = new QGroupBox(tessaro::tr("Label Format"), page);
    auto* labelsLayout = new QGridLayout(labels);
    // Label grid counts range from 1 to 1000. Width and height are in tenths of a millimetre, up
    // to 3000 and 2500.
    EditLabelGridHor = number(labels, 1, 1000);
    EditLabelGridVert = number(labels, 1, 1000);
    EditLabelWidth = number(labels, 0, 3000);
    EditLabelHeight = number(labels, 0, 2500);
    EditLabelBorderTop = number(labels, 0, 1000);
    EditLabelBorderBottom = number(labels, 0, 1000);
    EditLabelBorderLeft = number(labels, 0, 1000);
    EditLabelBorderRight = number(labels, 0, 1000);
    int row = 0;
    // pair puts a caption and two fields on one grid row, then moves to the next row.
    auto pair = [&](const QString& text, QSpinBox* a, QSpinBox* b) {
        labelsLayout->addWidget(new QLabel(text, labels), row, 0);
        labelsLayout->addWidget(a, row, 1);
        labelsLayout->addWidget(b, row, 2);
        ++row;
    };
    pair(tessaro::tr("Grid"), EditLabelGridHor, EditLabelGridVert);
    pair(tessaro::tr("Label Size") + QStringLiteral(" (1/10 mm)"), EditLabelWidth, EditLabelHeight);
    const QString borders = tessaro::tr("Label page borders") + QStringLiteral(" (1/10 mm)");
    // The borders caption takes a row of its own across all three columns.
    labelsLayout->addWidget(new QLabel(borders, labels), row++, 0, 1, 3);
    pair(tessaro::tr("Top") + QStringLiteral(" / ") + tessaro::tr("Bottom"), EditLabelBorderTop, EditLabelBorderBottom);
    pair(tessaro::tr("Left") + QStringLiteral(" / ") + tessaro::tr("Right"), EditLabelBorderLeft, EditLabelBorderRight);
    BitBtnHelpLabels = new QPushButton(tessaro::tr("Help"), labels);
    connect(BitBtnHelpLabels, &QPushButton::clicked, this, [this] { openHelp(3750); });
    labelsLayout->addWidget(BitBtnHelpLabels, row, 2);
    left->addWidget(labels);

    left->addWidget(groupWithForm(caption(tessaro::tr("Print grid lines (1/100 mm)")), form, page));
    EThickLines = number(page, 0, 100);
    eMediumLines = number(page, 0, 100);
    EThinLines = number(page, 0, 100);
    form->addRow(tessaro::tr("Thick grid lines") + QStringLiteral(" :"), EThickLines);
    form->addRow(tessaro::tr("Medium grid lines") + QStringLiteral(" :"), eMediumLines);
    form->addRow(tessaro::tr("Thin grid lines") + QStringLiteral(" :"), EThinLines);

    // The group is kept in a member so the constructor can hide it.
    GroupBoxStichBehavior = groupWithForm(caption(tessaro::tr("Cross- and Back stitch behavior")), form, page);
    CheckAllowQuarterOverCross = new QCheckBox(tessaro::tr("Allow quarterstitch over crossstitch"), page);
    EBackStitchLine = number(page, 0, 100);
    form->addRow(CheckAllowQuarterOverCross);
    form->addRow(tessaro::tr("Backstitch width") + QStringLiteral(" :"), EBackStitchLine);
    left->addWidget(GroupBoxStichBehavior);
    left->addStretch();

    auto* legend = groupWithForm(tessaro::tr("Legend Print Settings"), form, page);
    EditDistance = number(page, 1, 10000);
    LegendSymbolEdit = number(page, 3, 9);
    form->addRow(tessaro::tr("Distance between picture and legend"), EditDistance);
    form->addRow(tessaro::tr("Legend Symbol Size"), LegendSymbolEdit);
    QFormLayout* bagForm = nullptr;
    // The bag-size box has no title and is nested in the legend group as one form row.
    GroupBox9 = groupWithForm(QString(), bagForm, legend);
    EBagsSize = number(GroupBox9, 1, 10000);
    bagForm->addRow(tessaro::tr("Diamonds/Tessera per bag:"), EBagsSize);
    form->addRow(GroupBox9);
    right->addWidget(legend);

    right->addWidget(groupWithForm(tessaro::tr("Symbol Print Settings"), form, page));
    // Symbol position offsets range from -100 to 100; the symbol size is a percentage from 30 to
    // 300.
    EPrintTop = number(page, -100, 100);
    EPrintLeft = number(page, -100, 100);
    ESymboleSize = number(page, 30, 300);
    ESymboleSize->setSuffix(QStringLiteral(" %"));
    form->addRow(new QLabel(tessaro::tr("Symbol Font Position"), page));
    form->addRow(tessaro::tr("Up/Down"), EPrintTop);
    form->addRow(tessaro::tr("Left/Right"), EPrintLeft);
    form->addRow(tessaro::tr("Symbol size") + QStringLiteral(":"), ESymboleSize);

    right->addWidget(groupWithForm(caption(tessaro::tr("Inline border in mm")), form, page));
    // The four inline-border fields for the other pages are offered here.
    marginFields(page, form, 100, 100, BrdOtherTopEdit, BrdOtherBottomEdit, BrdOtherLeftEdit, BrdOtherRightEdit);
    // The design page's own margins are kept but not offered.
    marginFields(page, nullptr, 100, 100, EBorderTop, EBorderBottom, EBorderLeft, EBorderRight);
    right->addStretch();
    return page;
}

QWidget* TFOptions::bitmapPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    QFormLayout* form = nullptr;

    grid->addWidget(groupWithForm(tessaro::tr("Border in Pixel"), form, page), 0, 0);
    marginFields(page, form, 400, 400, BrdBitmapTopEdit, BrdBitmapBottomEdit, BrdBitmapLeftEdit, BrdBitmapRightEdit);
    // The design-page bitmap borders are hidden. Their vertical limit is 400 and their horizontal
    // limit is 100.
    marginFields(page, nullptr, 400, 100, BrdBitmapDesignTopEdit, BrdBitmapDesignBottomEdit, BrdBitmapDesignLeftEdit,
                 BrdBitmapDesignRightEdit);

    grid->addWidget(groupWithForm(tessaro::tr("Symbol Settings"), form, page), 1, 0);
    EditPrntJpegTop = number(page, -100, 100);
    EditPrntJpegLeft = number(page, -100, 100);
    form->addRow(tessaro::tr("Up/Down"), EditPrntJpegTop);
    form->addRow(tessaro::tr("Left/Right"), EditPrntJpegLeft);

    grid->addWidget(groupWithForm(caption(tessaro::tr("Bitmap Export Grid Lines (Pixel)"), false), form, page), 0, 1);
    EThickLineBmp = number(page, 0, 100);
    eMediumLinesBmp = number(page, 0, 50);
    EThinLinesBmp = number(page, 0, 100);
    form->addRow(tessaro::tr("Thick grid lines") + QStringLiteral(" :"), EThickLineBmp);
    form->addRow(tessaro::tr("Medium grid lines") + QStringLiteral(" :"), eMediumLinesBmp);
    form->addRow(tessaro::tr("Thin grid lines") + QStringLiteral(" :"), EThinLinesBmp);

    grid->addWidget(groupWithForm(tessaro::tr("Legend Bitmap Settings"), form, page), 1, 1);
    LegendSymbolBitmapEdit = number(page, 30, 240);
    form->addRow(tessaro::tr("Legend Symbol Size"), LegendSymbolBitmapEdit);
    // Stretching an empty third row keeps the groups at the top of the page.
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TFOptions::logoPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    // The picture helper makes the image button plus the open and clear buttons, stored at index
    // which. The image button and "..." both choose a file, and which indexes kPictures.
    auto picture = [this, page](int which, QSize size) {
        auto* image = new QToolButton(page);
        image->setIconSize(size);
        image->setAutoRaise(true);
        PictureOpen[which] = new QToolButton(page);
        PictureOpen[which]->setText(QStringLiteral("..."));
        PictureClear[which] = new QToolButton(page);
        PictureClear[which]->setText(QStringLiteral("X"));
        for (QToolButton* b : {image, PictureOpen[which]})
            connect(b, &QToolButton::clicked, this, [this, which] { SetImageSetting(which); });
        connect(PictureClear[which], &QToolButton::clicked, this, [this, which] { ClearImage(which); });
        return image;
    };

    auto* logo = new QGroupBox(tessaro::tr("Logo"), page);
    auto* logoLayout = new QGridLayout(logo);
    ImageLogo = picture(0, QSize(64, 64));
    ELogoHeight = number(logo, 0, 100);
    ELogoHeight->setSuffix(QStringLiteral(" mm"));
    LogoHeightPxEdit = number(logo, 0, 32000);
    LogoHeightPxEdit->setSuffix(QStringLiteral(" px"));
    LogoEnblCheckBox = new QCheckBox(tessaro::tr("Print"), logo);
    logoLayout->addWidget(ImageLogo, 0, 0, 2, 1);
    logoLayout->addWidget(PictureOpen[0], 0, 1);
    logoLayout->addWidget(PictureClear[0], 1, 1);
    logoLayout->addWidget(new QLabel(tessaro::tr("Height"), logo), 0, 2);
    logoLayout->addWidget(ELogoHeight, 0, 3);
    logoLayout->addWidget(LogoHeightPxEdit, 0, 4);
    logoLayout->addWidget(LogoEnblCheckBox, 1, 2);
    logoLayout->setColumnStretch(5, 1);
    layout->addWidget(logo);

    auto* banner = new QGroupBox(tessaro::tr("Banner"), page);
    auto* bannerLayout = new QGridLayout(banner);
    const char* const names[4] = {TR_NOOP("Design Page Header"), TR_NOOP("Design Page Footer"),
                                  TR_NOOP("Other Pages Header"), TR_NOOP("Other Pages Footer")};
    QToolButton** images[4] = {&BannerDesHeadImage, &BannerDesFootImage, &BannerHeadImage, &BannerFootImage};
    QCheckBox** checks[4]
        = {&BannerDesHeadEnblCheckBox, &BannerDesFootEnblCheckBox, &BannerHeadEnblCheckBox, &BannerFootEnblCheckBox};
    // The banners use indexes 1 to 4, which leaves index 0 for the logo as in kPictures.
    for (int i = 0; i < 4; ++i) {
        *images[i] = picture(i + 1, QSize(360, 40));
        *checks[i] = new QCheckBox(tessaro::tr("Print"), banner);
        bannerLayout->addWidget(new QLabel(tessaro::tr(names[i]), banner), i, 0);
        bannerLayout->addWidget(*images[i], i, 1);
        bannerLayout->addWidget(PictureOpen[i + 1], i, 2);
        bannerLayout->addWidget(PictureClear[i + 1], i, 3);
        bannerLayout->addWidget(*checks[i], i, 4);
    }
    auto* sizes = new QHBoxLayout;
    BannerWidthEdit = number(banner, 0, 32000);
    BannerWidthEdit->setSuffix(QStringLiteral(" mm"));
    BannerWidthPxEdit = number(banner, 0, 32000);
    BannerWidthPxEdit->setSuffix(QStringLiteral(" px"));
    rbBannerLeft = new QRadioButton(tessaro::tr("Left"), banner);
    rbBannerCenter = new QRadioButton(tessaro::tr("Center"), banner);
    sizes->addWidget(new QLabel(tessaro::tr("Width"), banner));
    sizes->addWidget(BannerWidthEdit);
    sizes->addWidget(BannerWidthPxEdit);
    sizes->addSpacing(20);
    sizes->addWidget(new QLabel(tessaro::tr("Position"), banner));
    sizes->addWidget(rbBannerLeft);
    sizes->addWidget(rbBannerCenter);
    sizes->addStretch();
    // The width and position row spans all five columns below the four banner rows.
    bannerLayout->addLayout(sizes, 4, 0, 1, 5);
    auto* hint = new QLabel(
        tessaro::tr(
            "If using Banners, adjust top and bottom border settings for printing. Usually do not use Logo at the same time."),
        banner);
    hint->setWordWrap(true);
    bannerLayout->addWidget(hint, 5, 0, 1, 5);
    layout->addWidget(banner);
    layout->addStretch();
    return page;
}

// --- filling and applying ---------------------------------------------------------------------

void TFOptions::FillSettings()
{
    const TStitch& st = *ws_.Stitch;
    ComboPalette->clear();
    // Palettes are listed sorted by sortedOrdinal; symbol tables are listed in the key order of
    // Characters().
    for (const QString& p : sortedOrdinal(st.ColorPalettes.keys()))
        ComboPalette->addItem(p);
    ComboSymbols->clear();
    for (const QString& s : st.Characters().keys())
        ComboSymbols->addItem(s);
    // The choice is shown only after the combos are filled, because showChoice selects by text. A
    // name not found gives index -1, and no entry is selected.
    const TOptionsChoice c = optionsChoice(ws_);
    showChoice(c);
    // The stored text is kept as it was, so choice() can return it unchanged when the editor was
    // not touched.
    bookInfoShown_ = c.print.BookInfo;
    // Text that looks like HTML is shown formatted; anything else is shown as plain text.
    if (Qt::mightBeRichText(bookInfoShown_))
        MemoBookInfo->setHtml(bookInfoShown_);
    else
        MemoBookInfo->setPlainText(bookInfoShown_);
    // Clearing the flag after loading means only the user's edits count as changes in choice().
    MemoBookInfo->document()->setModified(false);
    showGridColours();
    for (int i = 0; i < 5; ++i)
        showPicture(i);
    // The look shown is the one in force (the settings' until one was applied).
    const QString style = currentVisualStyle().isEmpty() ? st.Style : currentVisualStyle();
    // newStyleName_ is set only while empty, so a style already picked in this dialog keeps
    // showing when it is filled again.
    if (newStyleName_.isEmpty())
        newStyleName_ = style;
    ComboBoxStyles->setCurrentIndex(ComboBoxStyles->findText(newStyleName_));
}

void TFOptions::showChoice(const TOptionsChoice& c)
{
    ComboPalette->setCurrentIndex(ComboPalette->findText(c.defaultPalette));
    ComboSymbols->setCurrentIndex(ComboSymbols->findText(c.defaultCharacters));
    EPath->setText(c.libraryPath);
    refreshPath();
    EditDefTitle->setText(c.DefaultTitle);
    EditSubTitle->setText(c.SubTitle);
    CheckCheckForUpdates->setChecked(c.checkForUpdates);
    UpDownGridSizeDefault->setValue(c.gridSizeTenths);
    // Clamping keeps a stored mapping outside 0 to 2 from indexing past the three buttons; for
    // example, 5 checks the third button.
    RadioGroupChrMapping[std::clamp(int(c.CharMapping), 0, 2)]->setChecked(true);
    CheckAllowQuarterOverCross->setChecked(c.allowQuarterOverCross);
    EBagsSize->setValue(c.BagSize);

    const TPrintSettings& p = c.print;
    EditTitleHead->setText(p.TitlePageHeader);
    EditUrl->setText(p.Url);
    EditCopyright->setText(p.CopyRightText);
    // A copy is taken because printNumbers needs a non-const settings object; here its values are
    // only read.
    TPrintSettings shown = p;
    for (const auto& [box, value] : printNumbers(shown))
        box->setValue(*value);
    // The logo, the four banners and the banner position follow.
    LogoEnblCheckBox->setChecked(p.LogoEnabled);
    BannerDesHeadEnblCheckBox->setChecked(p.BannerHeaderDesignEnabled);
    BannerDesFootEnblCheckBox->setChecked(p.BannerFooterDesignEnabled);
    BannerHeadEnblCheckBox->setChecked(p.BannerHeaderEnabled);
    BannerFootEnblCheckBox->setChecked(p.BannerFooterEnabled);
    (p.BannerPositionCentered ? rbBannerCenter : rbBannerLeft)->setChecked(true);
}

// Every number field of the print and export pages with the setting it shows.
std::vector<std::pair<QSpinBox*, int32_t*>> TFOptions::printNumbers(TPrintSettings& p) const
{
    // Both showChoice and choice walk this list, so a new number field needs one entry here to be
    // both shown and saved. The hidden margin fields are included, so their stored values survive
    // the round trip.
    return {
        {EditLabelGridHor, &p.LabelGridHor},
        {EditLabelGridVert, &p.LabelGridVert},
        {EditLabelWidth, &p.LabelWidth},
        {EditLabelHeight, &p.LabelHeight},
        {EditLabelBorderTop, &p.LabelBorderTop},
        {EditLabelBorderBottom, &p.LabelBorderBottom},
        {EditLabelBorderLeft, &p.LabelBorderLeft},
        {EditLabelBorderRight, &p.LabelBorderRight},
        {EThickLines, &p.PrinterGridLines.ThickLines},
        {eMediumLines, &p.PrinterGridLines.MediumLines},
        {EThinLines, &p.PrinterGridLines.ThinLines},
        {EditDistance, &p.LegendDistance},
        {LegendSymbolEdit, &p.LegendSymbolSize},
        {EBackStitchLine, &p.backstitchLines},
        {EPrintTop, &p.PrintPosTop},
        {EPrintLeft, &p.PrintPosLeft},
        {ESymboleSize, &p.symbolSize},
        {BrdOtherTopEdit, &p.inlineBorder.top},
        {BrdOtherBottomEdit, &p.inlineBorder.bottom},
        {BrdOtherLeftEdit, &p.inlineBorder.left},
        {BrdOtherRightEdit, &p.inlineBorder.right},
        {EBorderTop, &p.inlineBorderDesign.top},
        {EBorderBottom, &p.inlineBorderDesign.bottom},
        {EBorderLeft, &p.inlineBorderDesign.left},
        {EBorderRight, &p.inlineBorderDesign.right},
        {BrdBitmapTopEdit, &p.inlineBorderBitmap.top},
        {BrdBitmapBottomEdit, &p.inlineBorderBitmap.bottom},
        {BrdBitmapLeftEdit, &p.inlineBorderBitmap.left},
        {BrdBitmapRightEdit, &p.inlineBorderBitmap.right},
        {BrdBitmapDesignTopEdit, &p.inlineBorderBitmapDesign.top},
        {BrdBitmapDesignBottomEdit, &p.inlineBorderBitmapDesign.bottom},
        {BrdBitmapDesignLeftEdit, &p.inlineBorderBitmapDesign.left},
        {BrdBitmapDesignRightEdit, &p.inlineBorderBitmapDesign.right},
        {EditPrntJpegTop, &p.PrintJpgPosTop},
        {EditPrntJpegLeft, &p.PrintJpgPosLeft},
        {EThickLineBmp, &p.BitmapGridLines.ThickLines},
        {eMediumLinesBmp, &p.BitmapGridLines.MediumLines},
        {EThinLinesBmp, &p.BitmapGridLines.ThinLines},
        {LegendSymbolBitmapEdit, &p.LegendSymbolSizeBitmap},
        {ELogoHeight, &p.LogoHeight},
        {LogoHeightPxEdit, &p.LogoHeightPx},
        {BannerWidthEdit, &p.BannerWidth},
        {BannerWidthPxEdit, &p.BannerWidthPx},
    };
}

TOptionsChoice TFOptions::choice() const
{
    TOptionsChoice c = optionsChoice(ws_);
    // With nothing selected (index -1), for example a stored name that is missing, the default
    // becomes an empty name.
    c.defaultPalette = ComboPalette->currentIndex() >= 0 ? ComboPalette->currentText() : QString();
    c.defaultCharacters = ComboSymbols->currentIndex() >= 0 ? ComboSymbols->currentText() : QString();
    c.libraryPath = EPath->text();
    c.DefaultTitle = EditDefTitle->text();
    c.SubTitle = EditSubTitle->text();
    c.checkForUpdates = CheckCheckForUpdates->isChecked();
    c.gridSizeTenths = UpDownGridSizeDefault->value();
    // The stored mapping stays unless one of the buttons is checked.
    for (int i = 0; i < 3; ++i)
        if (RadioGroupChrMapping[i]->isChecked())
            c.CharMapping = TCharMapping(i);
    c.allowQuarterOverCross = CheckAllowQuarterOverCross->isChecked();
    c.BagSize = EBagsSize->value();
    // The style comes from newStyleName_, not the combo, because SetStyle may have fallen back to
    // another style.
    c.Style = newStyleName_;

    // p is a reference, so the assignments below write straight into the returned choice. An
    // edited editor that was emptied gives an empty string, not the HTML of an empty document.
    TPrintSettings& p = c.print;
    // An untouched editor keeps the stored text as it was; an edited one is kept as HTML.
    if (MemoBookInfo->document()->isModified())
        p.BookInfo = MemoBookInfo->document()->isEmpty() ? QString() : MemoBookInfo->toHtml();
    else
        p.BookInfo = bookInfoShown_;
    p.TitlePageHeader = EditTitleHead->text();
    p.Url = EditUrl->text();
    p.CopyRightText = EditCopyright->text();
    // Every field in printNumbers is written back, including the hidden ones.
    for (const auto& [box, value] : printNumbers(p))
        *value = box->value();
    p.LogoEnabled = LogoEnblCheckBox->isChecked();
    p.BannerHeaderDesignEnabled = BannerDesHeadEnblCheckBox->isChecked();
    p.BannerFooterDesignEnabled = BannerDesFootEnblCheckBox->isChecked();
    p.BannerHeaderEnabled = BannerHeadEnblCheckBox->isChecked();
    p.BannerFooterEnabled = BannerFootEnblCheckBox->isChecked();
    p.BannerPositionCentered = rbBannerCenter->isChecked();
    return c;
}

bool TFOptions::ApplySettings()
{
    // SetStyle runs first, so newStyleName_ holds the result of applying the style before choice()
    // reads it.
    SetStyle(ComboBoxStyles->currentText());
    return applyOptions(ws_, choice()); // the style stored is the one in force
}

void TFOptions::SetStyle(const QString& name)
{
    newStyleName_ = name;
    ComboBoxStyles->setCurrentIndex(ComboBoxStyles->findText(name));
    // Nothing is applied when the named style is already in force.
    if (currentVisualStyle() == name)
        return;
    // The fallback is the style in force before the attempt, or "Windows" when none is recorded.
    const QString fallback = currentVisualStyle().isEmpty() ? QStringLiteral("Windows") : currentVisualStyle();
    if (applyVisualStyle(name))
        return;
    QMessageBox::warning(this, tessaro::tr("Options"),
                         tessaro::tr("This appearance cannot be used:") + QLatin1Char(' ') + name);
    // On failure the dialog warns, then the stored name and the combo return to the fallback,
    // which is applied again.
    newStyleName_ = fallback;
    ComboBoxStyles->setCurrentIndex(ComboBoxStyles->findText(fallback));
    applyVisualStyle(fallback);
}

// Defaults are computed from the current widget state and only shown; they take effect on OK. Grid
// colours and pictures are not touched.
void TFOptions::buttonDefaultClick() { showChoice(defaultOptions(choice(), ws_)); }

void TFOptions::openHelp(int topic)
{
    // Help opens the options page at the section chosen by helpSection.
    openHelpTopic(this, ws_.Stitch->HelpFile, THelpTopic{kHelpPage, helpSection(topic)});
}

void TFOptions::refreshPath()
{
    // A long path is shortened in the middle to fit the label, so its start and end stay visible.
    LPath->setText(LPath->fontMetrics().elidedText(EPath->text(), Qt::ElideMiddle, LPath->width()));
}

// --- grid colours and pictures: these change the state at once --------------------------------

void TFOptions::showGridColours()
{
    const auto paint = [](QToolButton* swatch, TColorKey c) {
        // Each swatch is painted through a style sheet from the red, green and blue parts of the
        // colour key.
        swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid black")
                                  .arg(keyRed(c))
                                  .arg(keyGreen(c))
                                  .arg(keyBlue(c)));
    };
    paint(ShapeGridlinesClr, ws_.Stitch->GridLinesColor());
    paint(ShapeGrid10LineClr, ws_.Stitch->Grid10LineColor());
}

void TFOptions::chooseGridColour(bool tenth)
{
    TStitch& st = *ws_.Stitch;
    const QColor c = chooseColor(qColorOf(tenth ? st.Grid10LineColor() : st.GridLinesColor()));
    // An invalid colour means the dialog was cancelled, and nothing changes.
    if (!c.isValid())
        return;
    const TColorKey key = makeColorKey(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    // The colour goes into the stitch at once, so cancelling the options dialog does not undo it.
    tenth ? st.SetGrid10LineColor(key) : st.SetGridLinesColor(key);
    showGridColours();
}

void TFOptions::showPicture(int which)
{
    QToolButton* const images[5]
        = {ImageLogo, BannerDesHeadImage, BannerDesFootImage, BannerHeadImage, BannerFootImage};
    // which must be 0 to 4, the range of kPictures and of the images array.
    const TPictureSlot& slot = kPictures[which];
    QImage picture;
    try {
        picture = bannerImage(ws_.Stitch->PrintSettings, slot.kind, slot.designPage);
    } catch (const ETessaroError&) {
        // A file that cannot be read shows as no picture; choosing it said why.
    }
    QToolButton* image = images[which];
    // A null picture clears the icon. Otherwise the picture is scaled to the button's icon size
    // keeping its proportions; for example, 720x40 into 360x40 becomes 360x20.
    image->setIcon(picture.isNull() ? QIcon()
                                    : QIcon(QPixmap::fromImage(picture.scaled(image->iconSize(), Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation))));
}

void TFOptions::SetImageSetting(int which)
{
    const QString file = chooseImageFile();
    if (file.isEmpty())
        return;
    // The file name is stored even when the file cannot be read.
    ws_.Stitch->PrintSettings.*kPictures[which].file = file;
    try {
        // The picture is loaded here only to report an error.
        bannerImage(ws_.Stitch->PrintSettings, kPictures[which].kind, kPictures[which].designPage);
    } catch (const ETessaroError& e) {
        QMessageBox::warning(this, tessaro::tr("Options"), e.message());
    }
    showPicture(which);
}

void TFOptions::ClearImage(int which)
{
    // The name is emptied and the slot redrawn.
    ws_.Stitch->PrintSettings.*kPictures[which].file = QString();
    showPicture(which);
}

} // namespace tessaro
