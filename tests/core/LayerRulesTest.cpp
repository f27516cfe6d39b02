/*
 * Checks that quoted includes under the source tree point only from a folder to itself or to the
 * folders that allowed() lists for it. layerOf turns a relative path into a layer name and keeps a
 * "/ui" suffix when the second path part is ui. mayInclude then decides one edge from the table,
 * the ui rule and the app rule. The first test pins mayInclude on chosen edges. The second walks
 * every .h and .cpp file below src and checks each quoted include that names a folder.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

// Includes go one way: core -> files -> edit -> (view, convert, colours,
// print, extras) -> session -> ui -> app and cli. Every `#include "dir/..."`
// under src/ is checked against this table, so a wrong edge fails here rather
// than in a review.

namespace {

// The first path part of each file must be one of these, so a new top folder fails the walk until
// it is added here and to allowed().
const std::set<QString> kAllFolders
    = {"core", "files", "edit", "view", "convert", "colours", "print", "extras", "session", "setup", "cli", "app"};

// What each folder may include besides itself.
const std::map<QString, std::set<QString>>& allowed()
{
    // Built once, on the first call. An include from a folder that is not among the keys always
    // fails, and a folder may always include itself without being listed.
    static const std::map<QString, std::set<QString>> table = {
        {"core", {}},
        {"files", {"core"}},
        {"edit", {"core", "files"}},
        {"view", {"core", "files", "edit"}},
        {"convert", {"core", "files", "edit"}},
        {"colours", {"core", "files", "edit"}},
        {"print", {"core", "files", "edit", "view", "colours"}},
        {"extras", {"core", "files", "edit", "view"}},
        {"session", {"core", "files", "edit", "view", "convert", "colours", "print", "extras"}},
        {"setup", {"core", "files"}},
        {"cli", {"core", "files", "edit", "view", "convert", "colours", "print", "extras", "session", "setup"}},
        {"app", {"core", "files", "edit", "view", "convert", "colours", "print", "extras", "session", "setup"}},
    };
    return table;
}

// "convert/ui/X.h" -> "convert/ui", "core/Types.h" -> "core".
QString layerOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // Only the second part counts: "convert/ui/X.h" keeps its ui, but "convert/a/ui/X.h" and a
    // bare "convert/ui" both give "convert".
    if (parts.size() > 2 && parts[1] == QLatin1String("ui"))
        return parts[0] + QStringLiteral("/ui");
    return parts[0];
}

bool mayInclude(const QString& from, const QString& to)
{
    if (from == to)
        return true;
    const bool fromUi = from.endsWith(QLatin1String("/ui"));
    const bool toUi = to.endsWith(QLatin1String("/ui"));
    // chopped(3) drops the "/ui" suffix, so "view/ui" is looked up in the table as "view".
    const QString fromFolder = fromUi ? from.chopped(3) : from;
    const QString toFolder = toUi ? to.chopped(3) : to;
    const auto it = allowed().find(fromFolder);
    if (it == allowed().end())
        return false;
    // The app folder may include anything, ui or not, except that its ui may not reach back to
    // plain app: "app" -> "app/ui" passes, and "app/ui" -> "app" fails.
    if (fromFolder == QLatin1String("app")) // the program's entry and its window
        return !(toFolder == QLatin1String("app") && !toUi && fromUi);
    // True for the same folder or a listed lower one. "view/ui" -> "view" passes this way, while
    // "cli" -> "app/ui" fails because app is not in the cli list.
    const bool below = toFolder == fromFolder || it->second.count(toFolder) > 0;
    if (!toUi)
        return below;
    // Widgets only from widgets: a folder's ui, the shared dialog parts, or the ui of a lower folder.
    return fromUi && (below || toFolder == QLatin1String("core"));
}

} // namespace

TEST(LayerRules, TableAllowsOnlyDownwardEdges)
{
    struct Case {
        const char* from;
        const char* to;
        bool ok;
    } cases[] = {
        {"edit", "core", true},         {"core", "edit", false},      {"files", "convert", false},
        {"core", "session", false},     {"edit", "session", false},   {"convert", "edit", true},
        {"view", "convert", false},     {"session", "convert", true}, {"convert/ui", "session", false},
        {"view/ui", "view", true},      {"view", "view/ui", false},   {"session/ui", "core/ui", true},
        {"app/ui", "session/ui", true}, {"app", "app/ui", true},      {"app/ui", "app", false},
        {"cli", "app/ui", false},       {"cli", "session", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayInclude(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.ok) << c.from << " -> " << c.to;
}

TEST(LayerRules, EveryIncludeUnderSrcGoesDownward)
{
    // TESSARO_SOURCE_DIR must come from the build as a string literal, so that it joins "/src"
    // into one literal.
    const QDir src(QStringLiteral(TESSARO_SOURCE_DIR "/src"));
    ASSERT_TRUE(src.exists());
    // Matches only quoted includes at the start of a line, after optional blanks. Angle-bracket
    // includes of Qt and the standard library are not checked.
    const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                     QRegularExpression::MultilineOption);
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = src.relativeFilePath(path);
        const QString from = layerOf(rel);
        EXPECT_TRUE(kAllFolders.count(from.section(QLatin1Char('/'), 0, 0))) << "unknown folder: " << rel.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        auto m = include.globalMatch(text);
        while (m.hasNext()) {
            const QString target = m.next().captured(1);
            // Without this skip, layerOf("Foo.h") would give "Foo.h", which matches no folder, so
            // mayInclude would reject the include.
            if (!target.contains(QLatin1Char('/')))
                continue; // beside the file itself
            EXPECT_TRUE(mayInclude(from, layerOf(target))) << rel.toStdString() << " includes " << target.toStdString();
        }
        ++files;
    }
    // Guards against a walk that found nothing, for example through a wrong file filter, in which
    // case every check above would pass with no file checked.
    EXPECT_GT(files, 100);
}
