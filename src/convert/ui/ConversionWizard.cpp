/*
 * A four-page dialog that crops a picture, adjusts its brightness, contrast and saturation, picks
 * its size in cells, and reduces its colours to a palette, delegating the image work to the conv_
 * member, which holds each stage's picture. A QStackedWidget holds the pages in that order;
 * setStep moves between them and computes a page only when it is entered going forward, so every
 * page depends on the stage before it. Single-shot timers delay recomputation until the user stops
 * changing a control, the applying_ flag suppresses recomputation while the code sets sliders
 * itself, and step4enabled records that a palette has been applied, which gates Finish. guarded
 * wraps each computation with a wait cursor and an error box, and settings() reports the final
 * choices.
 */
#include "ConversionWizard.h"

#include "PictureViews.h"

#include "convert/Resample.h"
#include "convert/WizardGeometry.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/ui/DialogParts.h"
#include "core/ui/HelpPage.h"
#include "edit/Confetti.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Builds captions such as "640 x 480 px".
QString sizeText(int w, int h, const char* unit)
{
    return QString::number(w) + QLatin1String(" x ") + QString::number(h) + QLatin1Char(' ')
        + QString::fromLatin1(unit);
}

// One output pixel per cell, so the picture shows the design at cell resolution.
QImage pictureOf(const TLayer& cells)
{
    QImage out(cells.width(), cells.height(), QImage::Format_RGB32);
    for (int y = 0; y < cells.height(); ++y) {
        // Format_RGB32 stores each row as 32-bit pixels, so each cell colour's 32-bit value is
        // written straight into the scan line.
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < cells.width(); ++x)
            row[x] = Color32(cells.cellColor(x, y)).value();
    }
    return out;
}

QSlider* slider(Qt::Orientation o, int min, int max, int value, QWidget* parent)
{
    auto* s = new QSlider(o, parent);
    s->setRange(min, max);
    s->setValue(value);
    // Big pictures take a moment: work once the thumb is let go.
    s->setTracking(false);
    return s;
}

// A group box with a form of captioned rows.
QFormLayout* formGroup(QVBoxLayout* into, const QString& title)
{
    // The group box owns the form and is added to `into`; callers add their rows to the returned
    // form.
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    into->addWidget(box);
    return form;
}

// The controls beside a page's picture, wide enough for the longest caption
// and value of either language.
QWidget* sidePanel(QVBoxLayout* controls)
{
    auto* panel = new QWidget;
    controls->setContentsMargins(0, 0, 0, 0);
    panel->setLayout(controls);
    panel->setMinimumWidth(360);
    // A fixed horizontal policy keeps the panel at its width, leaving all extra width to the
    // picture, which each page adds with stretch 1.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return panel;
}

} // namespace

// ============================================================== progress

TFDitheringProgress::TFDitheringProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(tessaro::tr("Color Conversion"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tessaro::tr("Wait"), this));
    Progress = new QProgressBar(this);
    Progress->setMinimumWidth(300);
    layout->addWidget(Progress);
}

// The dialog appears on the first step it reports, so the conversion code need not show it.
void TFDitheringProgress::step(int position, int maximum)
{
    if (!isVisible())
        show();
    // The maximum is kept at least 1, because a bar with a maximum of 0 shows a busy indicator
    // instead of a value; step(5, 0) shows a full bar.
    Progress->setMaximum(std::max(1, maximum));
    Progress->setValue(std::clamp(position, 0, std::max(1, maximum)));
    // Repaint only: the wizard's controls take no input while it computes.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ================================================================ wizard

TFWizzard::TFWizzard(TStitch& stitch, const QImage& picture, QWidget* parent)
    : QDialog(parent)
    , stitch_(stitch)
{
    setWindowTitle(tessaro::tr("Wizard"));
    conv_.OriginalBitmap = picture;
    // A stitch setting of zero or less falls back to 500 colours.
    conv_.maxColorsSetting = stitch.maxColors > 0 ? stitch.maxColors : 500;
    progress_ = new TFDitheringProgress(this);
    // Conversion steps report progress through this callback, which drives the progress dialog.
    conv_.progress = [this](int position, int maximum) { progress_->step(position, maximum); };

    // The order here makes page index FStep - 1 for steps 1 to 4.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(buildFormatPage());
    pages_->addWidget(buildAdjustmentPage());
    pages_->addWidget(buildSizePage());
    pages_->addWidget(buildColorsPage());

    ButtonHelp = new QPushButton(tessaro::tr("Help"), this);
    ButtonPrev = new QPushButton(tessaro::tr("Prev"), this);
    ButtonNext = new QPushButton(tessaro::tr("Next"), this);
    ButtonCancel = new QPushButton(tessaro::tr("Cancel"), this);
    ButtonNext->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonHelp);
    buttons->addStretch(1);
    buttons->addWidget(ButtonPrev);
    buttons->addWidget(ButtonNext);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    connect(ButtonHelp, &QPushButton::clicked, this, &TFWizzard::openHelp);
    connect(ButtonPrev, &QPushButton::clicked, this, [this] { setStep(FStep - 1); });
    // Below page 4 Next advances; on page 4 it accepts only once a palette has been applied.
    connect(ButtonNext, &QPushButton::clicked, this, [this] {
        if (FStep < 4)
            return setStep(FStep + 1);
        if (conv_.step4enabled)
            accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Single shot: each restart pushes the work back, so it runs once the control has been left
    // alone for the interval.
    for (QTimer* t : {&TimerUpdatePreview, &TimerColorsChange, &Timer3})
        t->setSingleShot(true);
    TimerUpdatePreview.setInterval(1000);
    TimerColorsChange.setInterval(1000);
    Timer3.setInterval(1500);
    connect(&TimerUpdatePreview, &QTimer::timeout, this, &TFWizzard::updatePreview);
    connect(&TimerColorsChange, &QTimer::timeout, this, &TFWizzard::colorsChange);
    // Timer3 refits the band after a design size change, 1.5 seconds after the last change.
    connect(&Timer3, &QTimer::timeout, this, &TFWizzard::SetRubberFull);

    // The label is created by buildFormatPage, so this must follow the page construction.
    LbWiz1OrigSize->setText(sizeText(picture.width(), picture.height(), "px"));

    // 20 pixels inside the work area on every side.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry().adjusted(20, 20, -20, -20);
        // The window fills the work area up to 1400x950.
        setGeometry(area.intersected(QRect(area.topLeft(), QSize(1400, 950))));
    }
}

TFWizzard::~TFWizzard() = default;

QWidget* TFWizzard::buildFormatPage()
{
    auto* page = new QWidget;
    ImageSelection = new TSelectionPictureView;
    selectionScroll_ = new QScrollArea(page);
    selectionScroll_->setWidget(ImageSelection);
    selectionScroll_->setAlignment(Qt::AlignCenter);
    selectionScroll_->setBackgroundRole(QPalette::Dark);
    // The view calls this on each drag step with the band before the step and the band it
    // proposes, and draws the band it gets back.
    ImageSelection->resizeBand = [this](const TFloatRect& oldBand, const TFloatRect& proposed, TDragState drag) {
        // The picture fills the view widget, so its corner is the origin.
        TRubberView view;
        view.shownWidth = ImageSelection->width();
        view.shownHeight = ImageSelection->height();
        view.zoom = FZoomFactor;
        view.picture = conv_.OriginalBitmap.size();
        TFloatRect band = proposed;
        // The current selection is passed in as the last accepted one, so a fixed-format clamp can
        // fall back to its size; the result replaces it.
        conv_.SelectionRect = RubberResize(oldBand, band, drag, true, RbWizFormatFixed->isChecked(),
                                           JvSpinWizXmm->value(), JvSpinWizYmm->value(), conv_.SelectionRect, view);
        showSelectionSize();
        return band;
    };

    auto* side = new QVBoxLayout;
    QFormLayout* format = formGroup(side, tessaro::tr("Format"));
    RbWizFormatFree = new QRadioButton(tessaro::tr("Free Format"));
    RbWizFormatFixed = new QRadioButton(tessaro::tr("Fixed Format"));
    RbWizFormatFixed->setChecked(true);
    format->addRow(RbWizFormatFree);
    format->addRow(RbWizFormatFixed);
    auto mm = [] {
        auto* s = new QSpinBox;
        s->setRange(20, 5000);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    JvSpinWizXmm = mm();
    JvSpinWizYmm = mm();
    JvSpinWizXmm->setValue(250);
    JvSpinWizYmm->setValue(50);
    format->addRow(tessaro::tr("Width"), JvSpinWizXmm);
    format->addRow(tessaro::tr("Height"), JvSpinWizYmm);
    // Its value is in tenths of a millimetre, as showEvent and designSizeMm treat it, so 30 is a
    // 3.0 mm grid.
    UpDownWizGrid = new TTenthsSpinBox;
    UpDownWizGrid->setRange(20, 100);
    UpDownWizGrid->setValue(30);
    UpDownWizGrid->setSuffix(QStringLiteral(" mm"));
    format->addRow(tessaro::tr("Planned Grid Size"), UpDownWizGrid);

    QFormLayout* picture = formGroup(side, tessaro::tr("Picture"));
    LbWiz1OrigSize = new QLabel;
    LbWiz1SelectSize = new QLabel;
    picture->addRow(tessaro::tr("Picture size :"), LbWiz1OrigSize);
    picture->addRow(tessaro::tr("Selection :"), LbWiz1SelectSize);
    auto* selectAll = new QPushButton(tessaro::tr("Select whole picture"));
    picture->addRow(selectAll);
    // Position p means zoom (100 - p) / 100: 0 is 1.00 and 90 is 0.10.
    TrackBarWizZoom = slider(Qt::Horizontal, 0, 90, 0, page);
    TrackBarWizZoom->setInvertedAppearance(true); // to the right is larger
    LabelWizZoom = new QLabel;
    picture->addRow(tessaro::tr("Zoom :"), LabelWizZoom);
    picture->addRow(TrackBarWizZoom);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(selectionScroll_, 1);
    layout->addWidget(sidePanel(side));

    connect(selectAll, &QPushButton::clicked, this, &TFWizzard::SetRubberFull);
    connect(TrackBarWizZoom, &QSlider::valueChanged, this,
            [this](int position) { ChangeZoomFactor((100 - position) / 100.0); });
    // Switching format refits the band at once, since a fixed band may no longer keep the ratio.
    connect(RbWizFormatFixed, &QRadioButton::toggled, this, [this](bool fixed) {
        JvSpinWizXmm->setEnabled(fixed);
        JvSpinWizYmm->setEnabled(fixed);
        SetRubberFull();
    });
    // Sizes are written to stitch_ at once, but the band is refitted only when typing pauses.
    auto sizeChanged = [this] {
        stitch_.DesignSizeWizardX = JvSpinWizXmm->value();
        stitch_.DesignSizeWizardY = JvSpinWizYmm->value();
        Timer3.start();
    };
    connect(JvSpinWizXmm, &QSpinBox::valueChanged, this, sizeChanged);
    connect(JvSpinWizYmm, &QSpinBox::valueChanged, this, sizeChanged);
    // The grid only changes the size page's results, so other pages ignore it.
    connect(UpDownWizGrid, &QSpinBox::valueChanged, this, [this] {
        if (FStep == 3)
            TimerUpdatePreview.start();
    });
    return page;
}

QWidget* TFWizzard::buildAdjustmentPage()
{
    auto* page = new QWidget;
    ImageAdjustment = new TPictureView(TPictureView::fit);
    auto* side = new QVBoxLayout;
    QFormLayout* form = formGroup(side, tessaro::tr("Picture Optimization"));
    // Brightness runs from -255 to 255 around 0; contrast and saturation from 0 to 255 with 100 as
    // their default.
    TrackBarWizBrightness = slider(Qt::Horizontal, -255, 255, 0, page);
    TrackBarWizContrast = slider(Qt::Horizontal, 0, 255, 100, page);
    TrackBarWizSaturation = slider(Qt::Horizontal, 0, 255, 100, page);
    // The captions are marked with TR_NOOP for extraction and translated when each row is added.
    for (auto [caption, s] :
         {std::pair{TR_NOOP("Brightness"), TrackBarWizBrightness}, std::pair{TR_NOOP("Contrast"), TrackBarWizContrast},
          std::pair{TR_NOOP("Saturation"), TrackBarWizSaturation}}) {
        auto* value = new QLabel(QString::number(s->value()));
        value->setMinimumWidth(32);
        auto* row = new QHBoxLayout;
        row->addWidget(s, 1);
        row->addWidget(value);
        form->addRow(tessaro::tr(caption), row);
        // With tracking off, valueChanged fires only on release, so the number follows the thumb
        // through sliderMoved.
        connect(s, &QSlider::sliderMoved, value, [value](int v) { value->setNum(v); });
        connect(s, &QSlider::valueChanged, this, [this, value](int v) {
            value->setNum(v);
            applyAdjustments();
        });
    }
    auto* reset = new QPushButton(tessaro::tr("Reset to default"));
    form->addRow(reset);
    side->addStretch(1);
    connect(reset, &QPushButton::clicked, this, [this] {
        // applyAdjustments returns at once while applying_ is set, so the three setValue calls
        // cause no work and the single call after them does.
        applying_ = true; // one computation for the three
        TrackBarWizBrightness->setValue(0);
        TrackBarWizContrast->setValue(100);
        TrackBarWizSaturation->setValue(100);
        applying_ = false;
        applyAdjustments();
    });
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(ImageAdjustment, 1);
    layout->addWidget(sidePanel(side));
    return page;
}

QWidget* TFWizzard::buildSizePage()
{
    auto* page = new QWidget;
    ImageResized = new TPictureView(TPictureView::fill);
    auto* side = new QVBoxLayout;
    QFormLayout* form = formGroup(side, tessaro::tr("Design Size"));
    LSize = new QLabel;
    LGridSize = new QLabel;
    form->addRow(tessaro::tr("Picture size :"), LSize);
    form->addRow(tessaro::tr("Planned Grid Size"), LGridSize);
    // The slider and the spin box mirror each other; each handler blocks the other's signals so
    // one change restarts the timer once instead of bouncing back.
    ImageWidth = new QSlider(Qt::Horizontal);
    ImageWidth->setRange(2, 600);
    ImageWidth->setValue(100);
    EWidth = new QSpinBox;
    EWidth->setRange(2, 600);
    EWidth->setValue(100);
    EWidth->setSuffix(QStringLiteral(" ") + tessaro::tr("pixel"));
    form->addRow(tessaro::tr("Larger Side of the Picture"), EWidth);
    form->addRow(ImageWidth);
    LNewSize = new QLabel;
    form->addRow(tessaro::tr("Design size :"), LNewSize);
    LNewSizemmBack = new QWidget;
    LNewSizemmBack->setAutoFillBackground(true);
    auto* back = new QHBoxLayout(LNewSizemmBack);
    back->setContentsMargins(6, 3, 6, 3);
    LNewSizemm = new QLabel;
    // Sized for the widest expected text so the coloured panel does not change width as the
    // numbers change.
    LNewSizemm->setMinimumWidth(LNewSizemm->fontMetrics().horizontalAdvance(QStringLiteral("99999 x 99999 mm")));
    back->addWidget(LNewSizemm);
    form->addRow(tessaro::tr("Design size (mm) :"), LNewSizemmBack);
    side->addStretch(1);
    connect(ImageWidth, &QSlider::valueChanged, this, [this](int v) {
        const QSignalBlocker block(EWidth);
        EWidth->setValue(v);
        TimerUpdatePreview.start();
    });
    connect(EWidth, &QSpinBox::valueChanged, this, [this](int v) {
        const QSignalBlocker block(ImageWidth);
        ImageWidth->setValue(v);
        TimerUpdatePreview.start();
    });
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(ImageResized, 1);
    layout->addWidget(sidePanel(side));
    return page;
}

QWidget* TFWizzard::buildColorsPage()
{
    auto* page = new QWidget;
    ImageFinal = new TPictureView(TPictureView::fill);
    auto* side = new QVBoxLayout;
    QFormLayout* form = formGroup(side, tessaro::tr("Colors"));
    ComboPalettes = new QComboBox;
    ComboSymbols = new QComboBox;
    for (const QString& name : sortedOrdinal(stitch_.ColorPalettes.keys()))
        ComboPalettes->addItem(name);
    // No palette is selected at first; enterColors selects the default, whose change signal
    // applies it.
    ComboPalettes->setCurrentIndex(-1);
    for (const QString& name : sortedOrdinal(stitch_.Characters().keys()))
        ComboSymbols->addItem(name);
    ComboSymbols->setCurrentText(stitch_.defaultCharacters);
    form->addRow(tessaro::tr("Palettes"), ComboPalettes);
    form->addRow(tessaro::tr("Symbols"), ComboSymbols);
    LMaxColors = new QLabel(QStringLiteral("0"));
    form->addRow(tessaro::tr("Max Colors"), LMaxColors);
    UpDownMaxColors = new QSpinBox;
    UpDownMaxColors->setRange(2, 600);
    UpDownMaxColors->setValue(500);
    form->addRow(tessaro::tr("Colors count"), UpDownMaxColors);
    ComboBoxDithering = new QComboBox;
    // The index is cast to TDitheringMethod, so this order must match that enum's order.
    for (const char* m : {TR_NOOP("none"), TR_NOOP("Floyd-Steinberg"), TR_NOOP("Jarvis,Judice and Ninke"),
                          TR_NOOP("Stucki"), TR_NOOP("Sierra Lite")})
        ComboBoxDithering->addItem(tessaro::tr(m));
    form->addRow(tessaro::tr("Dithering Method"), ComboBoxDithering);
    GaugeBarDithLevel = slider(Qt::Horizontal, 0, 100, 0, page);
    GaugeBarDithLevel->setPageStep(5);
    LblDitherValue = new QLabel(QStringLiteral("0"));
    LblDitherValue->setMinimumWidth(32);
    auto* level = new QHBoxLayout;
    level->addWidget(GaugeBarDithLevel, 1);
    level->addWidget(LblDitherValue);
    form->addRow(tessaro::tr("Dithering Intensity"), level);
    ColorsAfterDithLabel = new QLabel(QStringLiteral("0"));
    form->addRow(tessaro::tr("Colors count after Dithering"), ColorsAfterDithLabel);

    QFormLayout* choices = formGroup(side, tessaro::tr("Color choice"));
    ComboReduction = new QComboBox;
    for (const char* m : {TR_NOOP("Most used colors"), TR_NOOP("Keep distinct colors")})
        ComboReduction->addItem(tessaro::tr(m));
    choices->addRow(tessaro::tr("Color reduction"), ComboReduction);
    ComboMatching = new QComboBox;
    for (const char* m : {TR_NOOP("Program's own"), TR_NOOP("Perceptual (CIEDE2000)")})
        ComboMatching->addItem(tessaro::tr(m));
    choices->addRow(tessaro::tr("Color matching"), ComboMatching);
    SpinConfetti = new QSpinBox;
    // 0 is shown as "off" through the special value text.
    SpinConfetti->setRange(0, kMaxConfettiCleanUp);
    SpinConfetti->setSuffix(QStringLiteral(" ") + tessaro::tr("cells"));
    SpinConfetti->setSpecialValueText(tessaro::tr("off"));
    choices->addRow(tessaro::tr("Clean up islands smaller than"), SpinConfetti);
    LConfettiShare = new QLabel;
    choices->addRow(LConfettiShare);
    side->addStretch(1);

    connect(ComboPalettes, &QComboBox::currentIndexChanged, this, &TFWizzard::ComboPalettesChange);
    connect(ComboSymbols, &QComboBox::currentIndexChanged, this, &TFWizzard::ComboPalettesChange);
    connect(UpDownMaxColors, &QSpinBox::valueChanged, this, [this] { TimerColorsChange.start(); });
    // Dithering is recomputed only once a palette has been applied; before that only the choice is
    // stored.
    connect(ComboBoxDithering, &QComboBox::currentIndexChanged, this, [this](int index) {
        conv_.method = TDitheringMethod(std::clamp(index, 0, 4));
        if (conv_.step4enabled)
            guarded([this] { conv_.Dithering(conv_.colors.maxcolors); });
        showColorResult();
    });
    connect(ComboReduction, &QComboBox::currentIndexChanged, this, [this](int index) {
        conv_.reduction = index == 1 ? TColorReduction::perceptual : TColorReduction::mostUsed;
        if (conv_.step4enabled)
            guarded([this] { conv_.Dithering(conv_.colors.maxcolors); });
        showColorResult();
    });
    // Switching matching re-applies the whole palette rather than only dithering again.
    connect(ComboMatching, &QComboBox::currentIndexChanged, this, [this](int index) {
        conv_.colors.matching = index == 1 ? TColorMatching::ciede2000 : TColorMatching::program;
        // The palette is mapped afresh: its counts and the colours in use follow the matching.
        if (conv_.step4enabled)
            ComboPalettesChange();
    });
    connect(SpinConfetti, &QSpinBox::valueChanged, this, [this](int n) {
        conv_.confetti = n;
        TimerColorsChange.start();
    });
    connect(GaugeBarDithLevel, &QSlider::sliderMoved, LblDitherValue, qOverload<int>(&QLabel::setNum));
    connect(GaugeBarDithLevel, &QSlider::valueChanged, this, [this](int position) {
        LblDitherValue->setNum(position);
        // Set while showColorResult writes the intensity back, so that update does not recompute.
        if (applying_)
            return;
        conv_.intensity = position;
        // The intensity changes nothing without a dithering method, so it is only stored.
        if (conv_.step4enabled && conv_.method != dmNone)
            guarded([this] { conv_.Dithering(conv_.colors.maxcolors); });
        showColorResult();
    });
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(ImageFinal, 1);
    layout->addWidget(sidePanel(side));
    return page;
}

template <typename F>
bool TFWizzard::guarded(F&& f, bool fatal)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    try {
        f();
    } catch (const ETessaroError& e) {
        ok = false;
        progress_->hide();
        // The cursor is restored before the message box so the box is not shown with a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, tessaro::tr("Warning"), e.message());
        if (fatal)
            reject();
        return false;
    }
    progress_->hide();
    QApplication::restoreOverrideCursor();
    return ok;
}

void TFWizzard::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FStep is 0 only before the first setStep, which clamps it to 1..4, so only the first show
    // initialises; later shows keep the wizard's state.
    if (FStep != 0)
        return;
    ResetAll();
    // The settings of the running program.
    {
        // Blocked so loading the values neither writes them back to stitch_ nor starts Timer3.
        const QSignalBlocker bx(JvSpinWizXmm), by(JvSpinWizYmm), bg(UpDownWizGrid);
        JvSpinWizXmm->setValue(stitch_.DesignSizeWizardX);
        JvSpinWizYmm->setValue(stitch_.DesignSizeWizardY);
        // The default grid in mm becomes tenths: 3.0 becomes 30.
        UpDownWizGrid->setValue(int(truncToInt(stitch_.GridSizeDefault * 10)));
    }
    SetRubberFull();
}

void TFWizzard::ResetAll()
{
    setStep(1);
    {
        applying_ = true;
        const QSignalBlocker b1(TrackBarWizBrightness), b2(TrackBarWizContrast), b3(TrackBarWizSaturation);
        TrackBarWizBrightness->setValue(0);
        TrackBarWizContrast->setValue(100);
        TrackBarWizSaturation->setValue(100);
        applying_ = false;
    }
    const QSize picture = conv_.OriginalBitmap.size();
    // The picture is fitted into the visible scroll area with a 2% margin. Example: view 800x600,
    // picture 2000x1000 gives min(0.4, 0.6) * 0.98 = 0.392.
    const QSize view = selectionScroll_->viewport()->size();
    double zoom = 1.0;
    if (view.width() < picture.width() || view.height() <= picture.height())
        zoom = std::min(double(view.width()) / picture.width(), double(view.height()) / picture.height()) * 0.98;
    // A zoom of at least 0.01 keeps the shown picture from collapsing.
    FZoomFactor = std::max(zoom, 0.01);
    ResizeMain();
    {
        const QSignalBlocker block(TrackBarWizZoom);
        // Matches the slider to the zoom without firing ChangeZoomFactor: zoom 0.392 gives
        // position 100 - 39 = 61.
        TrackBarWizZoom->setValue(100 - roundHalfEven32(FZoomFactor * 100));
    }
    LabelWizZoom->setText(QString::number(FZoomFactor, 'f', 2));
    SetRubberFull();
    // Any palette applied before a reset no longer matches the picture.
    conv_.step4enabled = false;
}

void TFWizzard::ResizeMain()
{
    const QSize picture = conv_.OriginalBitmap.size();
    // The shown picture is at least one pixel per side; at zoom 1 the original is shown without
    // resampling.
    const QSize shown(std::max(1, roundHalfEven32(picture.width() * FZoomFactor)),
                      std::max(1, roundHalfEven32(picture.height() * FZoomFactor)));
    ImageSelection->setPicture(shown == picture ? conv_.OriginalBitmap : resampled(conv_.OriginalBitmap, shown));
}

void TFWizzard::ChangeZoomFactor(double z)
{
    FZoomFactor = std::max(z, 0.01);
    LabelWizZoom->setText(QString::number(FZoomFactor, 'f', 2));
    ResizeMain();
    const TFloatRect& s = conv_.SelectionRect;
    // The band is rebuilt from the selection in picture pixels, so the same part of the picture
    // stays selected as the zoom changes.
    ImageSelection->setBand({s.Left * FZoomFactor, s.Top * FZoomFactor, s.Right * FZoomFactor, s.Bottom * FZoomFactor});
}

void TFWizzard::SetRubberFull()
{
    // Stopped so a pending delayed refit does not repeat this one.
    Timer3.stop();
    conv_.SelectionRect
        = tessaro::SetRubberFull(conv_.OriginalBitmap.size(), FZoomFactor, RbWizFormatFixed->isChecked(),
                                 JvSpinWizXmm->value(), JvSpinWizYmm->value());
    const TFloatRect& s = conv_.SelectionRect;
    // Picture pixels times the zoom give view pixels, where the band is drawn.
    ImageSelection->setBand({s.Left * FZoomFactor, s.Top * FZoomFactor, s.Right * FZoomFactor, s.Bottom * FZoomFactor});
    showSelectionSize();
}

void TFWizzard::showSelectionSize()
{
    const QSize s = selectionSize(conv_.SelectionRect);
    LbWiz1SelectSize->setText(sizeText(s.width(), s.height(), "px"));
}

void TFWizzard::setStep(int n)
{
    // Pending delayed work belongs to the page being left and must not run on another.
    TimerUpdatePreview.stop();
    TimerColorsChange.stop();
    const int from = FStep;
    FStep = std::clamp(n, 1, 4);
    ButtonPrev->setEnabled(FStep != 1);
    ButtonNext->setText(FStep == 4 ? tessaro::tr("Finish") : tessaro::tr("Next"));
    // Finish stays disabled on page 4 until a palette has been applied.
    ButtonNext->setEnabled(FStep != 4 || conv_.step4enabled);
    pages_->setCurrentIndex(FStep - 1);
    // Going forward computes the page; going back shows what was there.
    if (FStep == 2 && from < 2)
        enterAdjustments();
    else if (FStep == 3 && from < 3)
        enterSize();
    else if (FStep == 4)
        enterColors();
}

void TFWizzard::enterAdjustments()
{
    // A failed resample is fatal and closes the wizard, since later pages have nothing to work on.
    if (guarded([this] { conv_.ResamplePreAdjustments(); }, true))
        applyAdjustments();
}

void TFWizzard::applyAdjustments()
{
    // Returns during batched slider resets and before the page has a picture to adjust.
    if (applying_ || conv_.preAdjustmentsBitmap.isNull())
        return;
    if (!guarded(
            [this] {
                conv_.applyAdjustments(TrackBarWizBrightness->value(), TrackBarWizContrast->value(),
                                       TrackBarWizSaturation->value());
            },
            true))
        return;
    ImageAdjustment->setPicture(conv_.ImageAdjustment);
    conv_.step4enabled = false; // the colours must be mapped again
}

void TFWizzard::enterSize()
{
    const QSize adjusted = conv_.ImageAdjustment.size();
    // The planned size in fixed format, else the free format's 100 cells.
    TConversionSettings plan;
    plan.fixedFormat = RbWizFormatFixed->isChecked();
    plan.designSizeX = JvSpinWizXmm->value();
    plan.designSizeY = JvSpinWizYmm->value();
    plan.gridTenths = UpDownWizGrid->value();
    const int larger = requestedCells(plan);
    // The largest choice is the adjusted picture's larger side, capped at kMaxDesignSide and at
    // least 2.
    const int most = std::max(2, std::min(std::max(adjusted.width(), adjusted.height()), kMaxDesignSide));
    {
        const QSignalBlocker a(ImageWidth), b(EWidth);
        ImageWidth->setMaximum(most);
        EWidth->setMaximum(most);
        // setValue clamps the planned count to the new range, and the spin box copies the clamped
        // value. Example: a plan of 200 cells for a 150x100 picture gives 150.
        ImageWidth->setValue(larger);
        EWidth->setValue(ImageWidth->value());
    }
    LSize->setText(sizeText(adjusted.width(), adjusted.height(), "px"));
    LGridSize->setText(UpDownWizGrid->text());
    // Called directly so the page shows a preview at once instead of after the timer.
    updatePreview();
}

void TFWizzard::updatePreview()
{
    // Stopping the timer lets a direct call cancel a pending delayed one.
    TimerUpdatePreview.stop();
    if (conv_.ImageAdjustment.isNull())
        return;
    const int n = ImageWidth->value();
    // Not fatal: a failed preview keeps the previous one.
    if (!guarded([&] { conv_.computePreview(n); }))
        return;
    // A new size invalidates any applied palette.
    conv_.step4enabled = false;
    ImageResized->setPicture(conv_.ImageResized);
    const int w = conv_.ImageResized.width(), h = conv_.ImageResized.height();
    LNewSize->setText(sizeText(w, h, "px"));
    const QSize mm = designSizeMm(w, h, UpDownWizGrid->value());
    LGridSize->setText(UpDownWizGrid->text());
    const TColorKey back = designSizeColor(RbWizFormatFixed->isChecked(), JvSpinWizXmm->value(), JvSpinWizYmm->value(),
                                           mm, UpDownWizGrid->value());
    QPalette pal = LNewSizemmBack->palette();
    pal.setColor(QPalette::Window, qColorOf(back));
    // Black text stays readable on the light panel colours whatever the system theme.
    pal.setColor(QPalette::WindowText, Qt::black);
    LNewSizemmBack->setPalette(pal);
    LNewSizemm->setPalette(pal);
    LNewSizemm->setText(sizeText(mm.width(), mm.height(), "mm"));
}

void TFWizzard::enterColors()
{
    if (conv_.ImageResized.isNull())
        return;
    // On first entry no palette is chosen yet; selecting the default fires currentIndexChanged,
    // which applies it.
    if (ComboPalettes->count() > 0 && ComboPalettes->currentIndex() < 0) {
        // Selecting it applies it.
        ComboPalettes->setCurrentText(stitch_.defaultPalette);
    } else if (!conv_.step4enabled && ComboPalettes->currentIndex() >= 0) {
        ComboPalettesChange(); // the picture changed since the palette was applied
    }
    {
        const QSignalBlocker block(UpDownMaxColors);
        // Shows the colour count without starting the colours timer.
        UpDownMaxColors->setValue(conv_.colors.MColors);
    }
    // The colour reduction runs again once the timer expires.
    TimerColorsChange.start();
    ButtonNext->setEnabled(conv_.step4enabled);
}

void TFWizzard::ComboPalettesChange()
{
    const TPalette* palette = stitch_.ColorPalettes.find(ComboPalettes->currentText());
    const TCharacterInfo* symbols = stitch_.Characters().find(ComboSymbols->currentText());
    // Palette mapping runs only on page 4 with a resized picture, so combo changes during
    // construction or on other pages do nothing.
    if (!palette || conv_.ImageResized.isNull() || FStep != 4)
        return;
    if (!symbols || symbols->characters.isEmpty()) {
        QMessageBox::warning(this, tessaro::tr("Warning"),
                             tessaro::tr("Symbol set not found: ") + ComboSymbols->currentText());
        return;
    }
    // The current controls are copied into conv_ before mapping, as they may have changed while no
    // palette was applied.
    conv_.requestedColors = UpDownMaxColors->value();
    conv_.method = TDitheringMethod(std::clamp(ComboBoxDithering->currentIndex(), 0, 4));
    conv_.intensity = GaugeBarDithLevel->value();
    guarded(
        [&] { conv_.ComboPalettesChange(*palette, ComboPalettes->currentText(), int(symbols->characters.size())); });
    showColorResult();
}

void TFWizzard::colorsChange()
{
    TimerColorsChange.stop();
    // Before a palette has been applied there is no colour result to update.
    if (!conv_.step4enabled)
        return;
    conv_.requestedColors = UpDownMaxColors->value();
    guarded([this] { conv_.BitBtnUpdtColorPreviewClick(); });
    showColorResult();
}

void TFWizzard::showColorResult()
{
    // With no result the view is cleared.
    ImageFinal->setPicture(conv_.ImageFinal.isEmpty() ? QImage() : pictureOf(conv_.ImageFinal));
    LMaxColors->setNum(conv_.colors.MColors);
    ColorsAfterDithLabel->setNum(conv_.colorsAfterDithering);
    // The share is shown with one decimal.
    LConfettiShare->setText(tessaro::tr("Single stitches: %1 %")
                                .arg(QString::number(confettiShare(conv_.ImageFinal, kConvertedNoEmptyCell), 'f', 1)));
    {
        const QSignalBlocker a(UpDownMaxColors);
        // Shows the colour count the reduction settled on, if any, with signals blocked so this
        // does not restart the colours timer.
        if (conv_.colors.maxcolors > 0)
            UpDownMaxColors->setValue(conv_.colors.maxcolors);
    }
    {
        // The plain reduction puts the intensity back to 0.
        applying_ = true;
        // applying_ makes the slider's handler skip recomputation for this write.
        GaugeBarDithLevel->setValue(conv_.intensity);
        applying_ = false;
    }
    // Enables Finish once the palette has been applied.
    ButtonNext->setEnabled(FStep != 4 || conv_.step4enabled);
}

TConversionSettings TFWizzard::settings() const
{
    // What the wizard did, as the command line would ask for it: the crop is
    // explicit and the size is the one the size page settled on.
    TConversionSettings s;
    s.fixedFormat = false;
    s.designSizeX = JvSpinWizXmm->value();
    s.designSizeY = JvSpinWizYmm->value();
    s.gridTenths = UpDownWizGrid->value();
    s.selection = conv_.SelectionRect;
    s.brightness = TrackBarWizBrightness->value();
    s.contrast = TrackBarWizContrast->value();
    s.saturation = TrackBarWizSaturation->value();
    // The larger side in cells chosen on the size page.
    s.cells = ImageWidth->value();
    s.palette = ComboPalettes->currentText();
    s.symbols = ComboSymbols->currentText();
    s.maxColors = UpDownMaxColors->value();
    // Dithering, intensity, reduction and matching come from conv_, which holds the values last
    // applied.
    s.dithering = conv_.method;
    s.intensity = conv_.intensity;
    s.reduction = conv_.reduction;
    s.matching = conv_.colors.matching;
    s.confetti = conv_.confetti;
    return s;
}

int TFWizzard::gridTenths() const { return UpDownWizGrid->value(); }

QString TFWizzard::symbolSetName() const { return ComboSymbols->currentText(); }

void TFWizzard::openHelp() { openHelpTopic(this, stitch_.HelpFile, kHelpConversion); }

} // namespace tessaro
