#pragma once

#include "session/Workspace.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace tessaro {

// "New Image": size in cells, palette, symbol set and the planned grid size.
class TFNewImage : public QDialog {
    Q_OBJECT
public:
    TFNewImage(TWorkspace& ws, QWidget* parent = nullptr);
    // Refills the controls from the current state (the dialog is reused).
    void fill();
    TNewImageChoice choice() const;

    // Opens the help on this dialog.
    QPushButton* ButtonHelp;

private:
    TWorkspace& ws_;
    QSpinBox* width_;
    QSpinBox* height_;
    QComboBox* palette_;
    QComboBox* characters_;
    QSpinBox* grid_;
};

} // namespace tessaro
