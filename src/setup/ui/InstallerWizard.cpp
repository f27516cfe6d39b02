/*
 * Runs the graphical installer. A small dialog first picks the installer's language. A stacked
 * wizard then steps through welcome, licence, destination, languages, shortcuts and a ready page,
 * installs, and shows a completion page. Pages are added to the stack in that order and setStep
 * shows page step - 1, so the step constants and the construction order must agree. chosenLayout
 * and chosenChoices turn the widgets into installer structures, and runInstallation passes them,
 * with the source read by readSource, to install, feeding its log and progress back into the
 * installation page.
 */
#include "InstallerWizard.h"

#include "core/Errors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The licence shown on the second page; fixed text, not translated.
QString licenceText(const QString& sourceFolder)
{
    // A missing licence, or one of 1 MiB or more, shows an empty box.
    QFile f(sourceFolder + QStringLiteral("Licence.txt"));
    if (f.open(QIODevice::ReadOnly) && f.size() < 1024 * 1024)
        return QString::fromUtf8(f.readAll());
    return {};
}

// Long texts wrap to the dialog width instead of widening it.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

QString spaceAvailableText(TInstallerLanguage& language, const QString& folder)
{
    const QString label = language.text(QStringLiteral("Space available"));
    // A relative or empty path gets no figure, since its drive cannot be known; next() also
    // refuses such a path on the destination page.
    if (!folder.startsWith(QLatin1Char('/')))
        return label + QLatin1Char(':');
    // The folder may not exist yet: its drive is that of the nearest existing parent.
    QString existing = QDir::cleanPath(folder);
    // Walks up to the nearest existing folder: "/opt/tessaro/new" tries "/opt/tessaro", then
    // "/opt", and stops at "/" at the latest.
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    // An invalid volume or an unknown free size shows question marks instead of a number.
    if (!storage.isValid() || storage.bytesAvailable() < 0)
        return label + QStringLiteral(": ?????");
    return label + QStringLiteral(": ") + QLocale().formattedDataSize(storage.bytesAvailable());
}

TFLanguage::TFLanguage(TInstallerLanguage& language, QWidget* parent)
    : QDialog(parent)
{
    // This dialog appears before any installer language is chosen, so its texts are not
    // translated.
    setWindowTitle(QStringLiteral("Installer Language"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select a language."), this));
    list = new QComboBox(this);
    list->addItems(language.names());
    // The system language is passed by its English name, which preselected maps to a base name
    // such as "Deutsch".
    list->setCurrentText(language.preselected(QLocale::languageToString(QLocale::system().language())));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TFLanguage::chosen() const
{
    return list->currentText();
}

TFInstaller::TFInstaller(TInstallerLanguage& language, const QString& sourceFolder, bool mayInstallForEveryone,
                         QWidget* parent)
    : QDialog(parent)
    , tr_(language)
    , sourceFolder_(QDir(sourceFolder).absolutePath() + QLatin1Char('/'))
{
    // Each visible text goes through the installer language, and a text the key file lacks is
    // added to it.
    auto tx = [this](const char* text) { return tr_.text(QString::fromUtf8(text)); };
    setWindowTitle(tx("Tessaro Setup"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    // 1: welcome
    {
        QWidget* p = page(tx("Welcome to the Tessaro Setup Wizard"),
                          tx("This wizard will guide you through the installation of Tessaro."));
        p->layout()->addWidget(wrapped(tx("It is recommended that you close all other applications before starting "
                                          "Setup. This will make it possible to update relevant files without having "
                                          "to restart your computer."),
                                       p));
        p->layout()->addWidget(new QLabel(tx("Click Next to continue."), p));
        static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    }
    // 2: licence
    {
        QWidget* p = page(tx("License Agreement"), tx("Please review the license terms before installing Tessaro."));
        p->layout()->addWidget(new QLabel(tx("Press Page Down to see the rest of the agreement."), p));
        auto* text = new QPlainTextEdit(licenceText(sourceFolder_), p);
        text->setReadOnly(true);
        p->layout()->addWidget(text);
        p->layout()->addWidget(wrapped(tx("If you accept the terms of the agreement, click I Agree to continue. You "
                                          "must accept the agreement to install Tessaro."),
                                       p));
    }
    // 3: destination
    {
        QWidget* p = page(tx("Choose Install Location"), tx("Choose the folder in which to install Tessaro."));
        forMe = new QRadioButton(tx("Only for me"), p);
        forEveryone = new QRadioButton(tx("Anyone who uses this computer (all users)"), p);
        auto* group = new QButtonGroup(p);
        group->addButton(forMe);
        group->addButton(forEveryone);
        // Without permission for everyone, the second choice is disabled and "only me" is
        // preselected; this happens before the toggled connection, so the default folder is set
        // once, at the end of the constructor.
        forEveryone->setEnabled(mayInstallForEveryone);
        (mayInstallForEveryone ? forEveryone : forMe)->setChecked(true);
        p->layout()->addWidget(forMe);
        p->layout()->addWidget(forEveryone);
        p->layout()->addWidget(new QLabel(tx("Destination Folder"), p));
        auto* row = new QHBoxLayout;
        folderField = new QLineEdit(p);
        auto* browse = new QPushButton(tx("Browse ..."), p);
        row->addWidget(folderField, 1);
        row->addWidget(browse);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(row);
        spaceRequired = new QLabel(p);
        spaceAvailable = new QLabel(p);
        p->layout()->addWidget(spaceRequired);
        p->layout()->addWidget(spaceAvailable);
        static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
        // Every edit, typed or made by Browse, refreshes the free-space label.
        connect(folderField, &QLineEdit::textChanged, this, [this] { folderChanged(); });
        connect(browse, &QPushButton::clicked, this, [this, tx] {
            const QString folder = QFileDialog::getExistingDirectory(this, tx("Select Folder"), folderField->text());
            // A cancelled dialog returns an empty string and leaves the field as it is; a chosen
            // folder gets the trailing slash the layout expects.
            if (!folder.isEmpty())
                folderField->setText(folder + QLatin1Char('/'));
        });
        auto defaultFolder = [this] { folderField->setText(defaultPrefix(forEveryone->isChecked())); };
        // In a group of two exclusive buttons, forMe toggles on every switch, so the folder resets
        // to the default for the new choice and replaces any folder typed before.
        connect(forMe, &QRadioButton::toggled, this, defaultFolder);
    }
    // 4: languages
    {
        QWidget* p = page(tx("Language selection"), tx("Choose the languages of Tessaro."));
        p->layout()->addWidget(new QLabel(tx("Select the default language"), p));
        defaultLanguage = new QComboBox(p);
        // Index 0 is Deutsch and index 1 is English; chosenChoices relies on these two staying
        // first.
        defaultLanguage->addItems({QStringLiteral("Deutsch (Standardeinstellung)"), QStringLiteral("English")});
        // The program starts in the language the installer was run in.
        defaultLanguage->setCurrentIndex(tr_.current().compare(QLatin1String("Deutsch"), Qt::CaseInsensitive) == 0 ? 0 : 1);
        p->layout()->addWidget(defaultLanguage);
        p->layout()->addWidget(new QLabel(tx("Additional languages to be installed"), p));
        additionalLanguages = new QListWidget(p);
        p->layout()->addWidget(additionalLanguages);
        // Checking or unchecking an additional language rebuilds the default-language list.
        connect(additionalLanguages, &QListWidget::itemChanged, this, [this] { languageChecked(); });
    }
    // 5: shortcuts
    {
        QWidget* p = page(tx("Choose Shortcuts"), tx("Choose how to start Tessaro."));
        desktopIcon = new QCheckBox(tx("Create a desktop icon"), p);
        desktopIcon->setChecked(true);
        menuEntry = new QCheckBox(tx("Create an entry in the application menu"), p);
        menuEntry->setChecked(true);
        p->layout()->addWidget(desktopIcon);
        p->layout()->addWidget(menuEntry);
        p->layout()->addWidget(wrapped(tx("Charts (*.tsdp, *.tsd) open with Tessaro from the file manager."), p));
        static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    }
    // 6: ready
    {
        QWidget* p = page(tx("Ready to Install the Program"), tx("Setup is now ready to begin installing Tessaro."));
        p->layout()->addWidget(new QLabel(tx("Click Install to begin the installation."), p));
        p->layout()->addWidget(wrapped(tx("If you want to review or change any of your installation settings, click "
                                          "Back. Click Cancel to exit the wizard."),
                                       p));
        checkForUpdates = new QCheckBox(tx("Check for updates once a month"), p);
        checkForUpdates->setChecked(true);
        p->layout()->addWidget(checkForUpdates);
        static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    }
    // 7: installation, then completion
    {
        // The installation page and the completion page are the last two in the stack;
        // runInstallation moves to the completion page directly, without setStep.
        QWidget* p = page(tx("Installing"), tx("Please wait while Tessaro is being installed."));
        progress = new QProgressBar(p);
        logBox = new QPlainTextEdit(p);
        logBox->setReadOnly(true);
        p->layout()->addWidget(progress);
        p->layout()->addWidget(logBox);
        QWidget* done = page(tx("Completing the Tessaro Setup Wizard"), tx("Tessaro has been installed on your computer."));
        done->layout()->addWidget(new QLabel(tx("Click Finish to close this wizard."), done));
        runAfterFinish = new QCheckBox(tx("Run Tessaro after finish"), done);
        done->layout()->addWidget(runAfterFinish);
        static_cast<QVBoxLayout*>(done->layout())->addStretch(1);
    }

    auto* buttons = new QHBoxLayout;
    backButton = new QPushButton(this);
    nextButton = new QPushButton(this);
    cancelButton = new QPushButton(tx("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(backButton);
    buttons->addWidget(nextButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(backButton, &QPushButton::clicked, this, &TFInstaller::back);
    connect(nextButton, &QPushButton::clicked, this, &TFInstaller::next);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    nextButton->setDefault(true);

    // No additional language is checked yet, so the package is read for Deutsch and English only;
    // its list of other languages fills the language page, and next() reads the package again once
    // the user has chosen.
    readSource();
    if (ready_)
        for (const QString& name : source_.additionalLanguages) {
            auto* item = new QListWidgetItem(name, additionalLanguages);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    // This is set after the connections, so the free-space label is computed as well.
    folderField->setText(defaultPrefix(forEveryone->isChecked()));
    setStep(kWelcome);
    // At least 560 by 400 pixels, and larger when the pages need it.
    resize(sizeHint().expandedTo(QSize(560, 400)));
}

// Adds a page with a bold heading at 1.25 times the normal size and a wrapped subtitle; the order
// of these calls decides each page's step number.
QWidget* TFInstaller::page(const QString& title, const QString& subtitle)
{
    auto* p = new QWidget(pages_);
    auto* layout = new QVBoxLayout(p);
    auto* heading = new QLabel(title, p);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addWidget(wrapped(subtitle, p));
    pages_->addWidget(p);
    return p;
}

void TFInstaller::readSource()
{
    // Deutsch and English are always read, and each checked additional language is added by its
    // list text, a base name.
    QStringList languages = {QStringLiteral("Deutsch"), QStringLiteral("English")};
    for (int i = 0; i < additionalLanguages->count(); ++i)
        if (additionalLanguages->item(i)->checkState() == Qt::Checked)
            languages << additionalLanguages->item(i)->text();
    try {
        source_ = readInstallSource(sourceFolder_, languages);
        ready_ = true;
    } catch (const ETessaroError& e) {
        ready_ = false;
        // Keeps everything after the first line of the message, the list of missing files; source_
        // and the space figure stay as the last successful read left them.
        missing_ = e.message().section(QLatin1Char('\n'), 1);
        return;
    }
    // The required size is shown only after a successful read.
    spaceRequired->setText(tr_.text(QStringLiteral("Space required")) + QStringLiteral(": ")
                           + QLocale().formattedDataSize(source_.totalBytes));
}

void TFInstaller::folderChanged()
{
    spaceAvailable->setText(spaceAvailableText(tr_, folderField->text()));
}

void TFInstaller::languageChecked()
{
    const QString current = defaultLanguage->currentText();
    // The two fixed entries stay, and every checked additional language is appended again in list
    // order.
    while (defaultLanguage->count() > 2)
        defaultLanguage->removeItem(2);
    for (int i = 0; i < additionalLanguages->count(); ++i)
        if (additionalLanguages->item(i)->checkState() == Qt::Checked)
            defaultLanguage->addItem(additionalLanguages->item(i)->text());
    // This is the index of the former default in the rebuilt list, or -1 when that language was
    // just unchecked.
    const int index = defaultLanguage->findText(current);
    // A newly checked language becomes the default; an unchecked one falls back to the first.
    auto* changed = additionalLanguages->currentItem();
    // For example, checking "Italiano" makes it the default; unchecking it while it is the default
    // gives index -1 and so falls back to Deutsch at index 0.
    if (changed && changed->checkState() == Qt::Checked)
        defaultLanguage->setCurrentText(changed->text());
    else
        defaultLanguage->setCurrentIndex(index >= 0 ? index : 0);
}

void TFInstaller::setStep(int step)
{
    step_ = step;
    auto tx = [this](const char* text) { return tr_.text(QString::fromUtf8(text)); };
    pages_->setCurrentIndex(step - 1);
    backButton->setText(QStringLiteral("< ") + tx("Back"));
    // Back is hidden on the welcome page and, from the installation page on, stays visible but
    // disabled, so it cannot lead back past an installation.
    backButton->setVisible(step > kWelcome);
    backButton->setEnabled(step < kInstall);
    nextButton->setText(step == kLicence ? tx("I Agree")
                        : step == kReady ? tx("Install")
                                         : tx("Next") + QStringLiteral(" >"));
    // Next is disabled during the installation; runInstallation enables it again as Finish or
    // Close.
    nextButton->setEnabled(step != kInstall);
    // Entering the destination page refreshes the free space, which may have changed since the
    // field was set.
    if (step == kDestination)
        folderChanged();
}

void TFInstaller::back()
{
    if (step_ > kWelcome && step_ < kInstall)
        setStep(step_ - 1);
}

void TFInstaller::next()
{
    // On the last page Next reads Finish or Close; the program starts only after a successful
    // installation, and only when its box is checked.
    if (step_ == kInstall) {
        if (finished_ && runAfterFinish->isChecked())
            QProcess::startDetached(chosenLayout().programFolder + QStringLiteral("Tessaro"), {});
        accept();
        return;
    }
    // Only absolute paths pass, matching the check in spaceAvailableText.
    if (step_ == kDestination && !folderField->text().startsWith(QLatin1Char('/'))) {
        QMessageBox::warning(this, windowTitle(), tr_.text(QStringLiteral("Please choose a folder by its full path.")));
        return;
    }
    if (step_ == kLanguages)
        readSource(); // the copy list is made again for the chosen languages
    setStep(step_ + 1);
    // Reaching the installation page starts the installation at once, inside this click handler.
    if (step_ == kInstall)
        runInstallation();
}

TInstallLayout TFInstaller::chosenLayout() const
{
    return installLayout(folderField->text(), forEveryone->isChecked());
}

TInstallChoices TFInstaller::chosenChoices() const
{
    TInstallChoices c;
    const int index = defaultLanguage->currentIndex();
    // Indexes 0 and 1 are the fixed entries, whose texts are not file names; a later entry such as
    // "Italiano" becomes "Italiano.lang".
    c.defaultLanguage = index == 0   ? QStringLiteral("Deutsch.lang")
                        : index == 1 ? QStringLiteral("English.lang")
                                     : defaultLanguage->currentText() + QStringLiteral(".lang");
    c.languages = {QStringLiteral("Deutsch"), QStringLiteral("English")};
    for (int i = 0; i < additionalLanguages->count(); ++i)
        if (additionalLanguages->item(i)->checkState() == Qt::Checked)
            c.languages << additionalLanguages->item(i)->text();
    c.desktopIcon = desktopIcon->isChecked();
    c.menuEntry = menuEntry->isChecked();
    c.checkForUpdates = checkForUpdates->isChecked();
    return c;
}

void TFInstaller::runInstallation()
{
    cancelButton->setEnabled(false);
    // The bar runs from 0 to 1000, so per-mille progress fits an int whatever the byte count.
    progress->setRange(0, 1000);
    TInstallProgress p;
    p.log = [this](const QString& line) {
        logBox->appendPlainText(line);
        // Repaints the log during the synchronous installation while ignoring clicks and keys, so
        // the wizard cannot be used halfway through.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    p.bytesCopied = [this](qint64 done, qint64 total) {
        // For example, 300 MB done of 1.2 GB gives 250; a total of 0 shows the bar full.
        progress->setValue(total > 0 ? int(done * 1000 / total) : 1000);
    };
    try {
        install(source_, chosenLayout(), chosenChoices(), p);
    } catch (const ETessaroError& e) {
        // finished_ stays false, so the Close button then only closes the wizard.
        failed_ = true;
        logBox->appendPlainText(e.message());
        QMessageBox::critical(this, windowTitle(),
                              tr_.text(QStringLiteral("The installation failed; nothing was installed."))
                                  + QStringLiteral("\n\n") + e.message());
        nextButton->setText(tr_.text(QStringLiteral("Close")));
        nextButton->setEnabled(true);
        cancelButton->setEnabled(true);
        return;
    }
    installed_ = true;
    progress->setValue(1000);
    finished_ = true;
    // setStep shows page step - 1, so index kInstall is the page added after the installation
    // page, which is the completion page.
    pages_->setCurrentIndex(kInstall);
    backButton->hide();
    nextButton->setText(tr_.text(QStringLiteral("Finish")));
    nextButton->setEnabled(true);
    // Cancel stays disabled, so after installing only Finish closes the wizard.
    cancelButton->setEnabled(false);
}

} // namespace tessaro
