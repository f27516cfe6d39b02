/*
 * Builds the update dialog and runs the update check. DoDownload fetches the feed over HTTP.
 * downloaded passes either the bytes or the failure text, together with the general settings key,
 * to finishUpdateCheck. loadFromXML then fills the list and labels from the result. A check is in
 * flight exactly while reply_ is set, and checking() reads that pointer, so a second DoDownload
 * returns at once. vforceShow carries an on-demand request from checkOnDemand to showEvent, so
 * that check starts only once the window is shown; automatic checks leave it false.
 */
#include "UpdateDialog.h"

#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/ui/HelpPage.h"
#include "session/Workspace.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The name the list shows for the program (the product profile's internal
// name is not what the user knows it by).
const QString kProductName = QStringLiteral("Tessaro");

} // namespace

TFUpdate::TFUpdate(TWorkspace& ws, QWidget* parent)
    : QDialog(parent)
    , ws_(ws)
    , network_(new QNetworkAccessManager(this))
{
    setWindowTitle(tessaro::tr("Check for updates"));
    setMinimumSize(700, 650);

    // The translated texts are escaped because the <b> and <br> make the label render rich text,
    // where a '<' in a translation would be read as markup.
    auto* header = new QLabel(QStringLiteral("<b>%1</b><br>%2")
                                  .arg(tessaro::tr("Updates").toHtmlEscaped(),
                                       tessaro::tr("If updates are available, they will be listed below.").toHtmlEscaped()),
                              this);
    header->setWordWrap(true);
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(tessaro::tr("Available Updates").toHtmlEscaped()), this);

    ListUpdates = new QTreeWidget(this);
    ListUpdates->setColumnCount(3);
    ListUpdates->setHeaderLabels({tessaro::tr("Name"), tessaro::tr("Available"), tessaro::tr("Installed")});
    ListUpdates->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListUpdates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListUpdates->setRootIsDecorated(false);
    ListUpdates->setItemsExpandable(false);
    ListUpdates->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Group rows are bold, span all three columns and are enabled but neither selectable nor
    // checkable; clearList empties their children but keeps the rows themselves.
    const auto group = [this](const QString& caption) {
        auto* g = new QTreeWidgetItem(ListUpdates, {caption});
        QFont bold = g->font(0);
        bold.setBold(true);
        g->setFont(0, bold);
        g->setFirstColumnSpanned(true);
        g->setFlags(Qt::ItemIsEnabled);
        g->setExpanded(true);
        return g;
    };
    groupProgram = group(tessaro::tr("Program"));
    groupHelps = group(tessaro::tr("Help files"));
    groupPalettes = group(tessaro::tr("Palettes"));

    LabelStatus = new QLabel(this);
    LabelStatus->setWordWrap(true);
    LabelDownload = new QLabel(this);
    LabelDownload->setWordWrap(true);
    LabelDownload->setOpenExternalLinks(true);
    LabelDownload->setTextInteractionFlags(Qt::TextBrowserInteraction);

    ButtonInstall = new QPushButton(tessaro::tr("Install selected free updates"), this);
    ButtonInstall->setEnabled(false);
    ButtonClose = new QPushButton(tessaro::tr("Close"), this);
    // Close only hides the dialog; a running reply keeps going, and its result still reaches
    // loadFromXML, which reopens the window if a release is offered.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QPushButton(tessaro::tr("Help"), this);
    connect(help, &QPushButton::clicked, this,
            [this] { openHelpTopic(this, ws_.Stitch->HelpFile, kHelpUpdates); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonInstall);
    buttons->addStretch(1);
    buttons->addWidget(ButtonClose);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(ListUpdates, 1);
    layout->addWidget(LabelStatus);
    layout->addWidget(LabelDownload);
    layout->addLayout(buttons);
}

// When the window is hidden, open() leads to showEvent, which sees vforceShow and starts the check
// there instead.
void TFUpdate::checkOnDemand()
{
    vforceShow = true;
    if (isVisible())
        beginOnDemandCheck();
    else
        open();
}

void TFUpdate::checkAutomatically()
{
    // Skipped while the user already has the window up or a reply is pending. Clearing vforceShow
    // keeps the later open() in loadFromXML from starting a second check.
    if (isVisible() || checking())
        return;
    vforceShow = false;
    DoDownload();
}

void TFUpdate::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // vforceShow is set only by checkOnDemand and cleared by beginOnDemandCheck, so later re-shows
    // of the window do not check again.
    if (vforceShow)
        beginOnDemandCheck();
}

void TFUpdate::beginOnDemandCheck()
{
    ButtonInstall->setEnabled(false);
    ButtonClose->setText(tessaro::tr("Close"));
    vforceShow = false;
    // After the window has painted.
    QTimer::singleShot(0, this, &TFUpdate::DoDownload);
}

void TFUpdate::clearList()
{
    // takeChildren detaches the rows and qDeleteAll frees them.
    for (QTreeWidgetItem* g : {groupProgram, groupHelps, groupPalettes})
        qDeleteAll(g->takeChildren());
    LabelDownload->clear();
}

void TFUpdate::DoDownload()
{
    if (checking())
        return;
    ButtonInstall->setEnabled(false);
    const QUrl url(ws_.g.UpdateURL);
    // A bad address is reported through downloaded like a failed fetch, with the reason as failure
    // text, so checkFinished still fires.
    if (!isWebAddress(url)) {
        downloaded(std::nullopt, tessaro::tr("The update address \"%1\" is not a web address.").arg(ws_.g.UpdateURL));
        return;
    }
    LabelStatus->setText(tessaro::tr("Checking for updates ..."));
    QNetworkRequest request(url);
    // Redirects are followed except those from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    reply_ = network_->get(request);
    // A feed is a few hundred bytes; anything far larger is not one.
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // total is -1 when the server sends no length, so then only the received count can trigger
        // the abort. The abort ends the reply with an error, which goes the failure path.
        if (received > kMaxFeedBytes || total > kMaxFeedBytes)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, [this] {
        // reply_ is cleared before downloaded runs, so checking() is already false there and a new
        // check may start. deleteLater defers the free until after this handler.
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->deleteLater();
        // Without an HTTP status the attribute converts to 0, so only transport errors or a status
        // of 400 or more count as failure.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400)
            downloaded(std::nullopt, reply->errorString());
        else
            downloaded(reply->read(kMaxFeedBytes), {});
    });
}

void TFUpdate::downloaded(const std::optional<QByteArray>& feed, const QString& failure)
{
    TUpdateCheckResult r;
    {
        // If the general key cannot be opened, the check runs without settings (nullptr). The
        // registry object is released at the block's end, before any message is shown.
        TRegistry reg(ws_.store);
        const bool general = reg.OpenKey(ws_.g.RegGeneral, false);
        r = finishUpdateCheck(feed, ws_.Stitch->PathData, ws_.Stitch->InstallPath, kProductName,
                              general ? &reg : nullptr, QDateTime::currentDateTime());
    }
    if (!r.connected) {
        clearList();
        // E.g. failure "Host not found" gives "No internet connection (Host not found)".
        LabelStatus->setText(tessaro::tr("No internet connection") + QStringLiteral(" (") + failure + QLatin1Char(')'));
        ws_.prompts.showMessage(tessaro::tr("No internet connection"));
    } else {
        loadFromXML(r);
    }
    emit checkFinished();
}

void TFUpdate::loadFromXML(const TUpdateCheckResult& r)
{
    if (!r.error.isEmpty()) {
        clearList();
        LabelStatus->setText(r.error);
        ws_.prompts.showMessage(r.error);
        return;
    }
    // Unlike the other outcomes, this one leaves the list as it was.
    if (!r.versionFileFound) {
        LabelStatus->setText(tessaro::tr("The installed version is not known (\"CurrentVersion.xml\" is missing)."));
        return;
    }
    clearList();
    if (r.offered) {
        auto* item = new QTreeWidgetItem(groupProgram, {kProductName, r.offered->numbers(), r.installed.numbers()});
        // The program row is selectable and checkable and starts checked; its columns are the
        // product name, the offered version and the installed version.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        LabelStatus->setText(tessaro::tr("Version %1 is available; %2 is installed.")
                                 .arg(r.offered->numbers(), r.installed.numbers()));
        const QUrl url(r.offered->URL);
        // The link appears only for a web address. The encoded URL and the shown text (file name,
        // or the URL when no file name is given) are escaped for the HTML.
        if (isWebAddress(url))
            LabelDownload->setText(QStringLiteral("%1 <a href=\"%2\">%3</a>")
                                       .arg(tessaro::tr("Download:").toHtmlEscaped(),
                                            QString::fromUtf8(url.toEncoded()).toHtmlEscaped(),
                                            (r.offered->Filename.isEmpty() ? url.toDisplayString()
                                                                           : r.offered->Filename)
                                                .toHtmlEscaped()));
    } else {
        LabelStatus->setText(tessaro::tr("Tessaro %1 is the newest release.").arg(r.installed.numbers()));
    }
    if (!r.note.isEmpty())
        ws_.prompts.showMessage(r.note);
    // Here an automatic check brings the window up, and only when a release is offered.
    if (r.offered && !isVisible())
        open();
}

} // namespace tessaro
