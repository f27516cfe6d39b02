#pragma once

#include "colours/PaletteEditing.h"

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;

namespace tessaro {

class TEditContext;
class TFChoosePalette;

// The loaded picture of the palette editor with the pick cursor's outline
// over it; a release of the mouse button reports the average colour under it.
class TPickPicture : public QWidget {
    Q_OBJECT
public:
    explicit TPickPicture(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void setShape(TPickShape shape);
    void setCursorSize(int size);
    int cursorSize() const { return size_; }
    // The pick at a point of the picture, as a release there makes it.
    void pickAt(QPoint at);
    // The pointer left: no outline, no blinking.
    void hideOutline();

signals:
    void picked(TColorKey color);
    void cursorSizeWheeled(int size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage picture_;
    TPickShape shape_ = TPickShape::circle;
    int size_ = 30;
    QPoint pointer_;
    bool inside_ = false;
    int step_ = 0; // of the outline's colour cycle
    QTimer blink_;
};

// "Palette Editor": makes a new palette or edits one of the palette folder.
// Colours are typed in, chosen in the colour dialog or picked from a picture;
// saving checks file name, title and version in the palette list first.
class TFPaletteEditor : public QDialog {
    Q_OBJECT
public:
    enum TEditMode { emNew, emEdit };
    enum TActMode { amAdd, amEdit, amBrowse };

    explicit TFPaletteEditor(TEditContext& ctx, QWidget* parent = nullptr);

    // Resets the editor: with a file name the palette of that file (of the
    // palette folder), without one a new empty palette. exec() then shows it.
    // Throws EFileError when the file cannot be read.
    void prepare(const QString& fileName = QString(), const QString& title = QString(),
                 const QString& version = QString());

    // The actions of the buttons.
    void newClick();
    void editClick();
    void deleteClick();
    void okClick();
    void cancelClick();
    void upClick();
    void downClick();
    bool saveClick();
    bool saveAsClick();
    void exitClick();
    void sortBy(int method);
    // The RGB text typed or the colour chosen.
    void rgbEdited(const QString& text);
    void setPanelColor(TColorKey color);

    const std::vector<TPaletteColor>& palette() const { return palette_; }
    int selectedRow() const { return selected_; }
    TActMode actMode() const { return actmode_; }
    bool isPaletteChanged() const { return changed_; }
    bool isPaletteSaved() const { return saved_; }
    const QString& fileName() const { return fileName_; }
    const QString& title() const { return title_; }
    const QString& version() const { return version_; }
    TColorKey panelColor() const { return panelColor_; }

    // Shows the palette list for Save and Save As; the program shows it modally,
    // tests answer it.
    std::function<int(TFChoosePalette&)> runChooser;

    QTableWidget* Grid;
    QLineEdit *ERGB, *EColor, *ENumber;
    QComboBox *ComboSort, *ComboBoxSymbol;
    QLabel *LabelSymbolInUse, *PanelColor;
    QPushButton *ButtonNew, *ButtonEdit, *ButtonDelete, *ButtonOK, *ButtonCancel, *ButtonSave, *ButtonSaveAs,
        *ButtonExit, *ButtonUp, *ButtonDown, *ButtonLoadImage, *ButtonHelp;
    QRadioButton *RCircle, *RRectangle;
    QSpinBox* CursorSize;
    TPickPicture* Picture;

    // Escape or the window's close button.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void fillGrid();
    void fillColorValues(int row);
    void updateButtons();
    void select(int row);
    void symbolChanged();
    void chooseColor();
    void loadImage();
    bool savePalette(bool ask);
    void openHelp();

    TEditContext& ctx_;
    TEditMode mode_ = emNew;
    TActMode actmode_ = amBrowse;
    std::vector<TPaletteColor> palette_;
    int selected_ = -1;
    bool changed_ = false, saved_ = false;
    QString fileName_, title_, version_;
    TColorKey panelColor_ = makeColorKey(0x80, 0x80, 0x80);
    QLabel *LabelTitle, *LabelVersion, *LabelFile, *LabelTitleValue, *LabelVersionValue, *LabelFileValue;
    QLabel *LabelRGB, *LabelName, *LabelNumber, *LabelColor, *LabelSymbol, *LabelShape, *LabelSize;
    QGroupBox *BoxData, *BoxColors, *BoxSettings, *BoxImage;
    QScrollArea* PictureScroll;
};

} // namespace tessaro
