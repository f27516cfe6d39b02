#pragma once

#include "convert/Conversion.h"

#include <QDialog>
#include <QTimer>

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace tessaro {

class TStitch;
class TPictureView;
class TSelectionPictureView;
class TTenthsSpinBox;

// "Color Conversion": shown while step 4 computes.
class TFDitheringProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFDitheringProgress(QWidget* parent = nullptr);
    void step(int position, int maximum);

private:
    QProgressBar* Progress;
};

// "Wizard": a picture becomes a chart in four steps: the part of the picture
// and the planned size, brightness/contrast/saturation, the size in cells,
// and the thread colours. The steps' work is done by TConversion; this window
// only holds the controls and shows the pictures.
class TFWizzard : public QDialog {
    Q_OBJECT
public:
    // `picture` is the loaded picture (already checked against the size limit).
    TFWizzard(TStitch& stitch, const QImage& picture, QWidget* parent = nullptr);
    ~TFWizzard() override;

    int Step() const { return FStep; }
    void setStep(int n);
    double ZoomFactor() const { return FZoomFactor; }
    void ChangeZoomFactor(double z);
    void SetRubberFull();

    // The result once "Finish" was pressed.
    const TConversion& conversion() const { return conv_; }
    TConversionSettings settings() const;
    int gridTenths() const;
    QString symbolSetName() const;

    // Controls, named as the window always named them (tests drive them).
    QRadioButton *RbWizFormatFree, *RbWizFormatFixed;
    QSpinBox *JvSpinWizXmm, *JvSpinWizYmm;
    TTenthsSpinBox* UpDownWizGrid;
    QSlider* TrackBarWizZoom;
    QSlider *TrackBarWizBrightness, *TrackBarWizContrast, *TrackBarWizSaturation;
    QSlider* ImageWidth;
    QSpinBox* EWidth;
    QComboBox *ComboPalettes, *ComboSymbols, *ComboBoxDithering, *ComboReduction, *ComboMatching;
    QSpinBox *UpDownMaxColors, *SpinConfetti;
    QSlider* GaugeBarDithLevel;
    QLabel *LbWiz1OrigSize, *LbWiz1SelectSize, *LabelWizZoom, *LSize, *LGridSize, *LNewSize, *LNewSizemm, *LMaxColors,
        *LblDitherValue, *ColorsAfterDithLabel, *LConfettiShare;
    QPushButton *ButtonPrev, *ButtonNext, *ButtonCancel, *ButtonHelp;
    QTimer TimerUpdatePreview, TimerColorsChange, Timer3;

    // The debounced computations, run at once (tests and the timers).
    void updatePreview();
    void colorsChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildFormatPage();
    QWidget* buildAdjustmentPage();
    QWidget* buildSizePage();
    QWidget* buildColorsPage();
    void ResetAll();
    void ResizeMain();
    void showSelectionSize();
    void enterAdjustments();
    void applyAdjustments();
    void enterSize();
    void enterColors();
    void ComboPalettesChange();
    void showColorResult();
    // Runs a step that may fail; a failure is shown and, when `fatal`, ends
    // the wizard without a chart.
    template <typename F>
    bool guarded(F&& f, bool fatal = false);
    void openHelp();

    TStitch& stitch_;
    TConversion conv_;
    double FZoomFactor = 1;
    int FStep = 0;
    QStackedWidget* pages_;
    TSelectionPictureView* ImageSelection;
    QScrollArea* selectionScroll_;
    TPictureView *ImageAdjustment, *ImageResized, *ImageFinal;
    QWidget* LNewSizemmBack;
    TFDitheringProgress* progress_;
    bool applying_ = false;
};

} // namespace tessaro
