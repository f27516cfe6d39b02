/*
 * Checks the symbol-set file format through `readCharacterFile`, `writeCharacterFile` and
 * `LoadCharacters`. As exercised here, a file has a name line, an alternate name line, a
 * comma-separated font line, then one decimal character code per line. Malformed files must raise
 * `EFileError` naming the offending line. Loading a folder gives repeated set names a number.
 */
#include "core/Errors.h"
#include "core/Stitch.h"
#include "files/CharacterFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

TEST(SymbolSetFile, CodesAndFontLine)
{
    QTemporaryDir dir;
    // The expected characters show codes 65 and 9472 taken as they stand, while 128 and 159 become
    // U+20AC and U+0178.
    const QString path
        = writeFile(dir, QStringLiteral("a.chr"), "Art\r\nArt alt\r\n,B,x\r\n65\r\n128\r\n9472\r\n159\r\n");
    const TCharacterInfo set = readCharacterFile(path);
    EXPECT_EQ(set.Name, QStringLiteral("Art"));
    EXPECT_EQ(set.altName, QStringLiteral("Art alt"));
    EXPECT_EQ(set.FontSettings.FontName, QStringLiteral("BrenlowArtSymbols200")); // empty font name
    EXPECT_TRUE(set.FontSettings.bold());
    EXPECT_EQ(set.fontCharset, 57); // not a number
    EXPECT_EQ(set.characters, QString::fromUtf16(u"A\u20AC\u2500\u0178"));

    // Written and read back unchanged.
    writeCharacterFile(dir.filePath(QStringLiteral("b.chr")), set);
    const TCharacterInfo back = readCharacterFile(dir.filePath(QStringLiteral("b.chr")));
    EXPECT_EQ(back.characters, set.characters);
    EXPECT_EQ(back.FontSettings, set.FontSettings);
}

TEST(SymbolSetFile, MalformedFilesNameTheLine)
{
    QTemporaryDir dir;
    const struct {
        const char* content;
        const char* where;
    } cases[] = {{"A\r\nB\r\nfont,\r\n65\r\n", "line 3"},
                 {"A\r\nB\r\nfont,,2\r\n65\r\nx\r\n", "line 5"},
                 {"A\r\nB\r\nfont,,2\r\n65\r\n\r\n66\r\n", "line 5"},
                 {"A\r\nB\r\nfont,,2\r\n70000\r\n", "line 4"},
                 {"A\r\n", "line 2"}};
    for (const auto& c : cases) {
        // Each case rewrites the same file; opening it `WriteOnly` drops the previous content.
        const QString path = writeFile(dir, QStringLiteral("bad.chr"), c.content);
        try {
            readCharacterFile(path);
            ADD_FAILURE() << c.content;
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.where))) << e.message().toStdString();
        }
    }
}

TEST(SymbolSetFile, SameNameGetsANumber)
{
    QTemporaryDir dir;
    // The expectations show the files taken in name order. 2.chr, with character B, becomes "Art
    // (1)". The set's own Name is changed along with its key, and notes.txt is not loaded.
    writeFile(dir, QStringLiteral("1.chr"), "Art\r\n\r\nf,,0\r\n65\r\n");
    writeFile(dir, QStringLiteral("2.chr"), "Art\r\n\r\nf,,0\r\n66\r\n");
    writeFile(dir, QStringLiteral("3.chr"), "Art\r\n\r\nf,,0\r\n67\r\n");
    writeFile(dir, QStringLiteral("notes.txt"), "ignored");
    TStitch st;
    st.CharactersPath = dir.path() + QLatin1Char('/');
    LoadCharacters(st);
    EXPECT_EQ(st.Characters().keys(),
              (std::vector<QString>{QStringLiteral("Art"), QStringLiteral("Art (1)"), QStringLiteral("Art (2)")}));
    EXPECT_EQ(st.Characters().at(QStringLiteral("Art (1)")).characters, QStringLiteral("B"));
    EXPECT_EQ(st.Characters().at(QStringLiteral("Art (2)")).Name, QStringLiteral("Art (2)"));
}
