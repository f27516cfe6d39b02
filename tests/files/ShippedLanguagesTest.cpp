/*
 * Scans the program's sources to check that every user-visible text can be translated.
 * `programSources` collects each .cpp and .h file under src, recursively. `textsInSources` pulls
 * the literal argument out of each `translate`, `tr` and `TR_NOOP` call. One test rejects any
 * unqualified `tr(` outside the translation files. The other checks that english.lang holds every
 * extracted text once, and that Deutsch.lang has a non-blank line for each English line.
 */
#include "files/TextFile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// The macro is set at build time. Offending paths are reported relative to it: `mid(kSource.size()
// + 1)` drops the folder and its slash.
const QString kSource = QStringLiteral(TESSARO_SOURCE_DIR);

QStringList programSources()
{
    QStringList paths;
    QDirIterator it(kSource + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    return paths;
}

// Every literal text handed to translate() or tr() in the program's sources.
QStringList textsInSources()
{
    // Only the first string literal after the parenthesis is taken, optionally inside
    // `QStringLiteral(`. Escaped characters are allowed, so `\"` does not end the capture. Texts
    // passed through variables or built by concatenation are not found.
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(?:translate|tr|TR_NOOP)\(\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)")re"));
    QStringList texts;
    for (const QString& path : programSources()) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QString code = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();) {
            QString t = m.next().captured(1);
            // Only `\"` and `\\` are unescaped, so an escape such as `\n` stays two characters and
            // must appear that way in english.lang.
            t.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            if (!texts.contains(t))
                texts << t;
        }
    }
    return texts;
}

} // namespace

// Inside a QObject a bare tr() is Qt's own translator, which never sees our
// language files: texts must go through tessaro::tr().
TEST(ShippedLanguages, EveryTextGoesThroughTheLanguageTable)
{
    // The lookbehind skips `tessaro::tr(`, `obj.tr(`, `p->tr(` and longer names ending in tr, such
    // as `attr(`.
    static const QRegularExpression bare(QStringLiteral(R"re((?<![\w:.>])tr\()re"));
    QStringList offenders;
    for (const QString& path : programSources()) {
        // These two files are where `tessaro::tr` itself lives, so their bare calls are allowed.
        if (path.endsWith(QLatin1String("/core/Translation.h")) || path.endsWith(QLatin1String("/core/Translation.cpp")))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (bare.match(lines[i]).hasMatch())
                offenders << path.mid(kSource.size() + 1) + QLatin1Char(':') + QString::number(i + 1);
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST(ShippedLanguages, EnglishListsEveryTextAndGermanTranslatesEveryLine)
{
    const QStringList english = readTextLinesWithBom(kSource + QStringLiteral("/data/Languages/english.lang"));
    const QStringList german = readTextLinesWithBom(kSource + QStringLiteral("/data/Languages/Deutsch.lang"));
    QStringList missing;
    for (const QString& t : textsInSources())
        if (!english.contains(t))
            missing << t;
    EXPECT_TRUE(missing.isEmpty()) << "run tools/update_english_lang.py; missing:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(german.size(), english.size()) << "every line of english.lang needs its German line";
    // `removeDuplicates` changes its list and returns how many it dropped, so it runs on a copy.
    EXPECT_EQ(QStringList(english).removeDuplicates(), 0);
    // The minimum keeps the indexes in range when the line counts differ, a case already reported
    // above.
    for (qsizetype i = 0; i < std::min(english.size(), german.size()); ++i)
        EXPECT_FALSE(german[i].trimmed().isEmpty()) << "line " << i + 1;
}
