#pragma once

#include "setup/Installer.h"
#include "setup/InstallerLanguage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tessaro {

// The first window: the language of the installer.
class TFLanguage : public QDialog {
    Q_OBJECT
public:
    TFLanguage(TInstallerLanguage& language, QWidget* parent = nullptr);
    QString chosen() const;
    QComboBox* list = nullptr;
};

// The installation wizard: welcome, licence, destination, languages, shortcuts,
// ready, installation and completion.
class TFInstaller : public QDialog {
    Q_OBJECT
public:
    enum { kWelcome = 1, kLicence, kDestination, kLanguages, kShortcuts, kReady, kInstall };

    // `sourceFolder`: the package folder. When it is incomplete the wizard says
    // which files are missing and `ready()` is false.
    TFInstaller(TInstallerLanguage& language, const QString& sourceFolder, bool mayInstallForEveryone,
                QWidget* parent = nullptr);

    bool ready() const { return ready_; }
    QString missingFiles() const { return missing_; }
    int step() const { return step_; }
    void setStep(int step);
    bool installed() const { return installed_; }
    bool finished() const { return finished_; } // the completion page is shown

    // The choices as the pages hold them.
    TInstallLayout chosenLayout() const;
    TInstallChoices chosenChoices() const;

    void next();
    void back();

    QPushButton* backButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLineEdit* folderField = nullptr;
    QRadioButton* forMe = nullptr;
    QRadioButton* forEveryone = nullptr;
    QLabel* spaceRequired = nullptr;
    QLabel* spaceAvailable = nullptr;
    QComboBox* defaultLanguage = nullptr;
    QListWidget* additionalLanguages = nullptr;
    QCheckBox* desktopIcon = nullptr;
    QCheckBox* menuEntry = nullptr;
    QCheckBox* checkForUpdates = nullptr;
    QCheckBox* runAfterFinish = nullptr;
    QPlainTextEdit* logBox = nullptr;
    QProgressBar* progress = nullptr;

private:
    TInstallerLanguage& tr_;
    QString sourceFolder_;
    TInstallSource source_;
    QStackedWidget* pages_ = nullptr;
    int step_ = 0;
    bool ready_ = false;
    bool installed_ = false;
    bool finished_ = false;
    bool failed_ = false;
    QString missing_;

    QWidget* page(const QString& title, const QString& subtitle);
    void folderChanged();
    void languageChecked();
    void readSource();
    void runInstallation();
};

// Shows the "Space available" text of a folder field: the free bytes of the
// drive of that folder, "?????" when they cannot be read, nothing for a
// relative path.
QString spaceAvailableText(TInstallerLanguage& language, const QString& folder);

} // namespace tessaro
