#pragma once

#include "edit/PatternSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tessaro {

class TWorkspace;

// "Template Settings": palette and symbols, title and comment, background and
// number of colours, size and grid size of the open chart.
class TFTemplateSettings : public QDialog {
    Q_OBJECT
public:
    TFTemplateSettings(TWorkspace& ws, QWidget* parent = nullptr);
    // Refills the controls from the open chart (the dialog is reused).
    void fill();
    TPatternSettingsChoice choice() const;

    // Opens the help on this dialog.
    QPushButton* ButtonHelp;

private:
    void showBackground();

    TWorkspace& ws_;
    TColorKey background_{0xFFFFFF};
    QComboBox* palette_;
    QComboBox* symbols_;
    QLineEdit* title_;
    QPlainTextEdit* comment_;
    QPushButton* backgroundButton_;
    QSpinBox* colors_;
    QSpinBox* width_;
    QSpinBox* height_;
    QSpinBox* grid_;
};

} // namespace tessaro
