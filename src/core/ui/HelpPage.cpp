/*
 * Turns a help topic into a local file URL with an optional fragment and opens it in the desktop
 * browser, reporting failures in message boxes.
 */
#include "HelpPage.h"

#include "core/Translation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace tessaro {

namespace {

QString pagePath(const QString& helpFolder, const THelpTopic& topic)
{
    // An empty folder gives an empty path, which both callers treat as no help.
    return helpFolder.isEmpty() ? QString() : QDir(helpFolder).filePath(QString::fromLatin1(topic.page));
}

} // namespace

QString helpTopicUrl(const QString& helpFolder, const THelpTopic& topic)
{
    const QString page = pagePath(helpFolder, topic);
    if (page.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(page);
    if (topic.section)
        url.setFragment(QString::fromLatin1(topic.section));
    return url.toString();
}

bool openHelpTopic(QWidget* parent, const QString& helpFolder, const THelpTopic& topic)
{
    const QString page = pagePath(helpFolder, topic);
    // Checked first, because otherwise the browser could be handed a file URL for a page that does
    // not exist.
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        QMessageBox::information(parent, tessaro::tr("Warning"), tessaro::tr("The help file was not found."));
        return false;
    }
    if (QDesktopServices::openUrl(QUrl(helpTopicUrl(helpFolder, topic))))
        return true;
    QMessageBox::information(parent, tessaro::tr("Warning"),
                             tessaro::tr("No web browser could be started to show the help. The help is here:")
                                 + QLatin1Char('\n') + QDir::toNativeSeparators(page));
    return false;
}

} // namespace tessaro
