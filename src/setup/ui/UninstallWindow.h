#pragma once

#include "setup/Installer.h"
#include "setup/InstallerLanguage.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessaro {

// Asks before removing an installation, removes it and shows what stayed.
class TFUninstall : public QDialog {
    Q_OBJECT
public:
    TFUninstall(TInstallerLanguage& language, const TInstallLayout& layout, QWidget* parent = nullptr);

    void run(); // the "Uninstall" button
    bool removed() const { return removed_; }

    QCheckBox* removeUserFiles = nullptr;
    QPushButton* uninstallButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPlainTextEdit* logBox = nullptr;

private:
    TInstallerLanguage& tr_;
    TInstallLayout layout_;
    QLabel* status_ = nullptr;
    bool removed_ = false;
};

} // namespace tessaro
