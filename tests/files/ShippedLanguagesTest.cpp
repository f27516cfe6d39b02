#include "files/TextFile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

const QString kSource = QStringLiteral(TESSARO_SOURCE_DIR);

// Every literal text handed to translate() or tr() in the program's sources.
QStringList textsInSources()
{
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(?:translate|tr|TR_NOOP)\(\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)")re"));
    QStringList texts;
    QDirIterator it(kSource + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        const QString code = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();) {
            QString t = m.next().captured(1);
            t.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            if (!texts.contains(t))
                texts << t;
        }
    }
    return texts;
}

} // namespace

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
    EXPECT_EQ(QStringList(english).removeDuplicates(), 0);
    for (qsizetype i = 0; i < std::min(english.size(), german.size()); ++i)
        EXPECT_FALSE(german[i].trimmed().isEmpty()) << "line " << i + 1;
}
