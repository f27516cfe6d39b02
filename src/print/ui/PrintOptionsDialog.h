#pragma once

#include "print/Preview.h"

#include <QDialog>
#include <QPageSize>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaro {

class TEditContext;

// The page kinds a print run can take, remembered while "Export Design Page"
// overrides the page boxes.
struct TPrintingPages {
    bool Title = false, Design = false, Legend = false, Labels = false, Info = false, Contents = false,
         StepsList = false;
    bool operator==(const TPrintingPages&) const = default;
};

// "Print": printing or picture export, printer and orientation, page kinds, key
// position and layout, cell size and drawing options, with the page map of the
// current layout; "Print" starts the run. Made once and reused: its controls keep
// their states between openings, and the stored settings are applied on each.
class TFPrintOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFPrintOptions(TEditContext& ws, QWidget* parent = nullptr);
    ~TFPrintOptions() override;

    // Shows the dialog modally for the open chart; the settings are stored back
    // into the state when it closes.
    void Execute();

    // --- what Execute does, in parts ------------------------------------------------
    // Takes the chart and the stored settings in and lays the pages out (showing).
    void prepare();
    // Stores the dialog into the state's print settings (closing).
    void SavePrintSettings();

    // --- transfer ---------------------------------------------------------------------
    void GetPrintSettings();
    void GetCommonSettings(const TCommonPrintSettings& s);
    void SaveCommonSettings(TCommonPrintSettings& s) const;
    // Stores `value` into `field` and lays out again when it differs.
    void SetOption(int32_t& field, int32_t value);

    // --- printing or export ---------------------------------------------------------------
    void setToJPEGs(bool value);
    void RExportToJPEGClick();
    void RPrintToPrinterClick();
    void rbExpDesPageClick();
    void rbExpOtherPagesClick();
    void StorePrintingPages();
    void RestorePrintingPages();
    void SetToBitmapPages();
    bool exportMode() const { return fsaveToJPEGs; }

    // The print run ("Print").
    void ButtonPrintClick();
    // Lays the pages out again from the controls and redraws the page map.
    void calcLayout();
    // The chosen printer (or the PDF file's paper) and its description.
    void ComboPrinterChange();

    TPreview Preview;
    TPrintingPages FPrintingPages;
    bool FSaveToJpegsChanged = false;
    // Wait after a printed run before the dialog takes input again.
    int afterPrintWaitMs = 5000;
    // The folder picker of "Change Directory..." (title, start folder); empty: cancelled.
    std::function<QString(const QString&, const QString&)> chooseFolder;

    // --- controls ----------------------------------------------------------------------------
    QComboBox* ComboPrinter;
    QLabel *LStatus, *LType, *LLocation, *LComment;
    QPushButton* ButtonPrinterProp;
    QSpinBox *UpDownGridX, *UpDownGridY; // cell size in 1/100 mm, shown in mm
    QRadioButton *RadioButtonLegendBotom, *RadioButtonLegendRight, *RadioButtonLegendSeparate, *RadioButtonLegendTop,
        *RadioButtonLegendLeft;
    QCheckBox *CheckBoxBackStitchesSeparate, *LegendSize;
    QRadioButton *RadioPortrait, *RadioLandscape, *RadioAuto;
    QCheckBox* CheckBoxBorder;
    QLabel* ImagePreview;
    QLabel* LabelLayoutError;
    QRadioButton *RadioColors, *RadioNoColors;
    QCheckBox *CheckBoxReal, *CheckBoxCMYK;
    QCheckBox *CheckBoxDesign, *CheckBoxLegend, *CheckBoxTitle, *CheckBoxStitchList, *CheckBoxInfo, *CheckBoxContents,
        *CheckBoxLabels;
    QCheckBox *CheckBoxBackStitches, *CheckBoxBackSymbol, *CheckBoxPrintAsCircle, *CheckBoxRhodes, *CheckBoxLight,
        *CheckBoxLabelNames, *cbKeyWithNames, *cbSimpleLegend;
    QCheckBox *CheckBoxGridNumbers, *CheckBoxPageNumbers, *CheckBoxPrintGrid, *CheckBoxPrintSymbols,
        *CheckBoxPrintRuler, *CheckBoxLegibleSymbols;
    QSpinBox* UpDownOverlap; // rows and columns repeated from the neighbouring pages
    QRadioButton *RPrintToPrinter, *RExportToJPEG;
    QGroupBox *GroupPrinter, *GroupFile;
    QSpinBox *UDJPEGWidth, *UDJPEGHeight, *UpDownJPEGQuality;
    QComboBox* ComboImageType;
    QSpinBox *UDJPEGWidthDesign, *UDJPEGHeightDesign, *UDJPEGGridDesign, *UpDownJPEGQualityDesign;
    QComboBox* ComboImageTypeDesign;
    QRadioButton *rbExpDesPage, *rbExpOtherPages;
    QLineEdit *EPath, *EFileName;
    QPushButton *Button4, *ButtonFitToSize;
    QPushButton *ButtonPrint, *ButtonClose, *ButtonHelp;
    // The page boxes in their fixed order: title, design, legend, labels, info, contents.
    std::vector<QCheckBox*> PageCheckBoxes;
    // Widgets the product profile hides.
    std::vector<QWidget*> crossStitchOnly;

private:
    void buildControls();
    void connectHandlers();
    void pageOptionChanged(); // page kinds, border, page numbers
    void CheckBoxDesignClick();
    void CheckBoxLegendClick();
    void legendPositionClick(TLegendPosition position);
    void orientationClick(TFormat format);
    void ButtonPrinterPropClick();
    void ButtonFitToSizeClick();
    void Button4Click();
    void imageTypeChanged(bool designPage);
    void exportSizeChanged();
    void openHelp();
    void syncSettings();
    void showPageMap();
    TPageGeometry currentPage() const;
    bool pdfChosen() const;

    TEditContext& ws_;
    bool fsaveToJPEGs = false;
    bool loading_ = false; // controls are being filled: no layout yet
    std::unique_ptr<QPrinter> printer_;
    QPageSize pdfPaper_{QPageSize::A4};
};

} // namespace tessaro
