#pragma once

#include "core/PrintSettings.h"
#include "session/Options.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace tessaro {

class TWorkspace;

// "Options": the general settings and the user's part of the print and export
// settings on five pages. OK puts them into the state (the caller stores
// them); grid colours and picture files change the state at once, also when
// the dialog is then cancelled.
class TFOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFOptions(TWorkspace& ws, QWidget* parent = nullptr);

    // Refreshes every control from the state (at each opening).
    void FillSettings();
    // OK: switches the look and puts the controls into the state. True when the
    // symbol mapping changed (it takes effect at the next start).
    bool ApplySettings();
    // The look in force; setting it switches the program to it, or back to
    // the previous look when it cannot.
    const QString& StyleName() const { return newStyleName_; }
    void SetStyle(const QString& name);

    // The controls' values as a choice, and the reverse (without the lists,
    // the book text, the pictures and the grid colours).
    TOptionsChoice choice() const;
    std::vector<std::pair<QSpinBox*, int32_t*>> printNumbers(TPrintSettings& p) const;
    void showChoice(const TOptionsChoice& c);

    // The dialogs the pages open; replaceable so that tests need no desktop.
    std::function<QString(const QString& folder)> chooseFolder;
    std::function<QString()> chooseImageFile;
    std::function<QColor(const QColor& start)> chooseColor;

    QTabWidget* PageControl1;
    QPushButton *BHelp, *ButtonOk, *ButtonCancel, *ButtonDefault;
    // General Settings
    QLineEdit *EPath, *EditDefTitle, *EditSubTitle, *EditCopyright, *EditTitleHead, *EditUrl;
    QToolButton* SpeedButton1;
    QLabel* LPath;
    QTextEdit* MemoBookInfo;
    QCheckBox* CheckCheckForUpdates;
    QToolButton *ShapeGridlinesClr, *ShapeGrid10LineClr, *SpeedButtonGridLinesClr, *SpeedButtonGrid10LineClr;
    QSpinBox* UpDownGridSizeDefault;
    QComboBox* ComboBoxStyles;
    // Palette Colors Symbols
    QComboBox *ComboPalette, *ComboSymbols;
    QRadioButton* RadioGroupChrMapping[3];
    // Printing Settings
    QSpinBox *EditLabelGridHor, *EditLabelGridVert, *EditLabelWidth, *EditLabelHeight, *EditLabelBorderTop,
        *EditLabelBorderBottom, *EditLabelBorderLeft, *EditLabelBorderRight;
    QPushButton* BitBtnHelpLabels;
    QSpinBox *EThickLines, *eMediumLines, *EThinLines, *EditDistance, *LegendSymbolEdit, *EBagsSize;
    QGroupBox *GroupBox9, *GroupBoxStichBehavior;
    QCheckBox* CheckAllowQuarterOverCross;
    QSpinBox *EBackStitchLine, *EPrintTop, *EPrintLeft, *ESymboleSize;
    QSpinBox *BrdOtherTopEdit, *BrdOtherBottomEdit, *BrdOtherLeftEdit, *BrdOtherRightEdit;
    QSpinBox *EBorderTop, *EBorderBottom, *EBorderLeft, *EBorderRight; // design page, never shown
    // Bitmap Settings
    QSpinBox *BrdBitmapTopEdit, *BrdBitmapBottomEdit, *BrdBitmapLeftEdit, *BrdBitmapRightEdit;
    QSpinBox *BrdBitmapDesignTopEdit, *BrdBitmapDesignBottomEdit, *BrdBitmapDesignLeftEdit,
        *BrdBitmapDesignRightEdit; // never shown
    QSpinBox *EditPrntJpegTop, *EditPrntJpegLeft, *EThickLineBmp, *eMediumLinesBmp, *EThinLinesBmp,
        *LegendSymbolBitmapEdit;
    // Logo and Banner
    QToolButton *ImageLogo, *BannerDesHeadImage, *BannerDesFootImage, *BannerHeadImage, *BannerFootImage;
    // "..." and "X" of each picture, in the order above.
    QToolButton *PictureOpen[5], *PictureClear[5];
    QSpinBox *ELogoHeight, *LogoHeightPxEdit, *BannerWidthEdit, *BannerWidthPxEdit;
    QCheckBox *LogoEnblCheckBox, *BannerDesHeadEnblCheckBox, *BannerDesFootEnblCheckBox, *BannerHeadEnblCheckBox,
        *BannerFootEnblCheckBox;
    QRadioButton *rbBannerLeft, *rbBannerCenter;

private:
    QWidget* generalPage();
    QWidget* palettePage();
    QWidget* printPage();
    QWidget* bitmapPage();
    QWidget* logoPage();
    void buttonDefaultClick();
    void openHelp(int topic);
    void refreshPath();
    void showGridColours();
    void chooseGridColour(bool tenth);
    void showPicture(int which);
    void SetImageSetting(int which);
    void ClearImage(int which);

    TWorkspace& ws_;
    QString newStyleName_;
    QString bookInfoShown_; // the stored text, kept while the editor is untouched
};

} // namespace tessaro
