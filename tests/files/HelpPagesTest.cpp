#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

// The help pages shipped in data/Help: one folder per language file, opened in
// the browser at index.html. A broken link or a page missing in one language
// only shows when a user follows it, so every link is checked here.

namespace {

const QString kHelp = QStringLiteral(TESSARO_SOURCE_DIR "/data/Help");

QStringList languageFolders() { return QDir(kHelp).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

// Every file below `folder`, as paths relative to it.
QStringList filesIn(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

QString readText(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The values of every href and src attribute of a page, entities decoded.
QStringList linksOf(const QString& html)
{
    static const QRegularExpression attribute(QStringLiteral(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (auto m = attribute.globalMatch(html); m.hasNext();) {
        const auto match = m.next();
        QString link = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
        links << link.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    return links;
}

bool hasId(const QString& html, const QString& id)
{
    const QRegularExpression anchor(
        QStringLiteral(R"re(\b(?:id|name)\s*=\s*["']%1["'])re").arg(QRegularExpression::escape(id)));
    return anchor.match(html).hasMatch();
}

} // namespace

TEST(HelpPages, EachLanguageHasContentsThatLinkEveryPage)
{
    const QStringList folders = languageFolders();
    // The program finds a language's help by the base name of its language file.
    const QStringList languages
        = QDir(QStringLiteral(TESSARO_SOURCE_DIR "/data/Languages")).entryList({QStringLiteral("*.lang")}, QDir::Files);
    ASSERT_TRUE(folders.contains(QStringLiteral("english")));
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(languages.contains(folder + QStringLiteral(".lang")))
            << "no language file is called " << folder.toStdString() << ".lang";
        const QString dir = kHelp + QLatin1Char('/') + folder;
        const QString index = readText(dir + QStringLiteral("/index.html"));
        ASSERT_FALSE(index.isEmpty()) << "index.html is missing";
        const QStringList linked = linksOf(index);
        for (const QString& page : filesIn(dir)) {
            if (page.endsWith(QStringLiteral(".html")) && page != QStringLiteral("index.html")) {
                EXPECT_TRUE(linked.contains(page)) << "the contents do not link " << page.toStdString();
            }
        }
    }
}

TEST(HelpPages, EveryLinkLeadsToAFileOfTheSameFolder)
{
    for (const QString& folder : languageFolders()) {
        const QString dir = kHelp + QLatin1Char('/') + folder;
        for (const QString& page : filesIn(dir)) {
            if (!page.endsWith(QStringLiteral(".html")))
                continue;
            const QFileInfo pageInfo(dir + QLatin1Char('/') + page);
            const QString html = readText(pageInfo.filePath());
            for (const QString& link : linksOf(html)) {
                SCOPED_TRACE((folder + QLatin1Char('/') + page + QStringLiteral(": ") + link).toStdString());
                const QUrl url(link);
                // The pages work offline: nothing from the web, nothing outside the folder.
                if (!url.isRelative() || link.startsWith(QLatin1Char('/'))) {
                    ADD_FAILURE() << "not a relative link";
                    continue;
                }
                const QString path = url.path();
                const QString target = path.isEmpty()
                    ? pageInfo.filePath()
                    : QDir::cleanPath(pageInfo.absolutePath() + QLatin1Char('/') + path);
                if (!QFileInfo(target).isFile()) {
                    ADD_FAILURE() << "no such file";
                    continue;
                }
                EXPECT_TRUE(target.startsWith(dir + QLatin1Char('/'))) << "leaves the language folder";
                if (url.hasFragment()) {
                    EXPECT_TRUE(hasId(readText(target), url.fragment())) << "no such anchor";
                }
            }
        }
    }
}

TEST(HelpPages, AllLanguagesHaveTheSameFiles)
{
    const QStringList english = filesIn(kHelp + QStringLiteral("/english"));
    ASSERT_FALSE(english.isEmpty());
    for (const QString& folder : languageFolders())
        EXPECT_EQ(filesIn(kHelp + QLatin1Char('/') + folder).join(QLatin1Char('\n')).toStdString(),
                  english.join(QLatin1Char('\n')).toStdString())
            << folder.toStdString();
}

// Dialogs open their own topic and fall back to the contents when it is missing,
// so a topic that was never written would only show as the wrong page.
TEST(HelpPages, EveryTopicTheProgramOpensExists)
{
    static const QRegularExpression topic(QStringLiteral(R"re("([a-z0-9-]+\.html)")re"));
    QStringList topics;
    QDirIterator it(QStringLiteral(TESSARO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        for (auto m = topic.globalMatch(readText(it.next())); m.hasNext();)
            topics << m.next().captured(1);
    topics.removeDuplicates();
    EXPECT_TRUE(topics.contains(QStringLiteral("printing.html")));
    for (const QString& folder : languageFolders())
        for (const QString& page : topics)
            EXPECT_TRUE(QFileInfo(kHelp + QLatin1Char('/') + folder + QLatin1Char('/') + page).isFile())
                << folder.toStdString() << "/" << page.toStdString();
}
