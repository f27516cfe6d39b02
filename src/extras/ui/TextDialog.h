#pragma once

#include "core/ColorTypes.h"
#include "extras/TextRendering.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace tessaro {

class TStitch;

// "Insert text": a line of text in a font, size, style and thread colour, at one
// cell a pixel, with an enlarged preview. The caller pastes the result.
class TFText : public QDialog {
    Q_OBJECT
public:
    // `zoom`: the preview's cells in pixels (the chart view's zoom).
    TFText(const TStitch& stitch, int zoom, QWidget* parent = nullptr);

    QString text() const;
    TTextFont textFont() const;
    TColorKey color() const;
    bool autoEnlarge() const;
    // The rendering as cells, empty around the letters.
    TLayer cells(TColor32 empty) const;

    QComboBox *ComboFont, *ComboSize, *ComboStyle, *ComboColor;
    QLineEdit* EditText;
    QLabel *LSize, *Preview;
    QCheckBox* CheckAutoEnlarge;

private:
    void drawtext();
    int zoom_;
    TColor32 background_;
    TTextFont font_;
};

} // namespace tessaro
