#pragma once

#include "session/Updates.h"

#include <QDialog>
#include <optional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaro {

class TWorkspace;

// "Check for updates": asks the update feed whether a newer release of the
// installed major version exists and lists it. The feed is fetched in the
// background; the window stays usable meanwhile.
class TFUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TFUpdate(TWorkspace& ws, QWidget* parent = nullptr);

    // Help > "Check for updates ...": shows the window (modal) and checks.
    void checkOnDemand();
    // The check 20 s after start: the window appears only when a release is offered.
    void checkAutomatically();

    // How long the server may take before the check counts as failed.
    void setTimeout(int ms) { timeoutMs_ = ms; }
    bool checking() const { return reply_ != nullptr; }

    // The group items of the list: "Program", "Help files", "Palettes".
    QTreeWidgetItem* groupProgram = nullptr;
    QTreeWidgetItem* groupHelps = nullptr;
    QTreeWidgetItem* groupPalettes = nullptr;
    QTreeWidget* ListUpdates = nullptr;
    QPushButton* ButtonInstall = nullptr; // actInstall: kept disabled
    QPushButton* ButtonClose = nullptr;   // ActCancel
    QLabel* LabelStatus = nullptr;
    QLabel* LabelDownload = nullptr;

signals:
    // A check has ended (found something or not, or failed).
    void checkFinished();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The check the user asked for, once the window is on screen.
    void beginOnDemandCheck();
    void DoDownload();
    void downloaded(const std::optional<QByteArray>& feed, const QString& failure);
    void loadFromXML(const TUpdateCheckResult& r);
    void clearList();

    TWorkspace& ws_;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    int timeoutMs_ = kFeedTimeoutMs;
    bool vforceShow = false;
};

} // namespace tessaro
