/*
 * Tests language selection and the Rhodes library file. selectLanguage reads a .lang file whose
 * lines match english.lang line for line; the file may be UTF-8 with a BOM, Windows-1252 or
 * UTF-16LE. It stores the choice in the settings and points HelpFile at the help folder of the
 * same name when there is one. ReadLanguages builds the menu from the languages the installer
 * listed. loadRhodes appends shapes read from XML, throws EFileError on a bad file, and leaves a
 * fresh list empty when it fails.
 */
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "files/Languages.h"
#include "files/RhodesFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // Unlike the other tests' helper, an open failure is not checked; the temporary folders here
    // are made just before writing.
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

} // namespace

TEST(Languages, LinesAlignWithEnglishAndShorterFilesStayEnglish)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("s.ini")));
    writeInstallerSettings(store);
    TAppGlobals g;
    TStitch st;
    st.LanguagesPath = dir.path() + QStringLiteral("/lang/");
    st.HelpPath = dir.path() + QStringLiteral("/help/");
    QDir().mkpath(st.LanguagesPath);
    QDir().mkpath(st.HelpPath + QStringLiteral("Deutsch"));
    QDir().mkpath(st.HelpPath + QStringLiteral("russki"));
    writeFile(st.LanguagesPath + QStringLiteral("english.lang"), "Yes\r\nNo\r\nCancel\r\n");
    writeFile(st.LanguagesPath + QStringLiteral("Deutsch.lang"),
              "\xEF\xBB\xBFJa\r\nNein\r\n"); // UTF-8 with BOM, one short
    writeFile(st.LanguagesPath + QStringLiteral("Francais.lang"), "Oui\r\nNon\r\nAnnuler \xE9\r\n"); // Windows-1252
    writeFile(st.LanguagesPath + QStringLiteral("Russki.lang"),
              QByteArray("\xFF\xFE", 2) + QByteArray("\x14\x04\x30\x04", 4)); // UTF-16LE

    selectLanguage(st, store, g, QStringLiteral("Deutsch.lang"));
    // translate looks up the English text; line n of the language file translates line n of
    // english.lang, so "Yes", the first line, gives "Ja".
    EXPECT_EQ(st.Language.translate("Yes"), QStringLiteral("Ja"));
    EXPECT_EQ(st.Language.translate("Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(st.Language.translate("Unknown text"), QStringLiteral("Unknown text"));
    EXPECT_TRUE(st.Language.table.contains(QStringLiteral("Unknown text"))); // added on first use
    EXPECT_EQ(st.HelpFile, st.HelpPath + QStringLiteral("Deutsch"));
    {
        TRegistry r(store);
        r.OpenKey(g.RegGeneral, false);
        EXPECT_EQ(r.ReadString(QStringLiteral("DefaultLanguage")), QStringLiteral("Deutsch.lang"));
    }

    // The lower-case name still finds Francais.lang.
    selectLanguage(st, store, g, QStringLiteral("francais.lang")); // file names match without case
    EXPECT_EQ(st.Language.translate("Cancel"), QString::fromUtf8("Annuler é"));
    EXPECT_EQ(st.HelpFile, st.HelpPath + QStringLiteral("Deutsch")); // no French help: the old one stays
    selectLanguage(st, store, g, QStringLiteral("Russki.lang"));
    EXPECT_EQ(st.Language.translate("Yes"), QString::fromUtf16(u"\u0414\u0430"));
    EXPECT_EQ(st.HelpFile, st.HelpPath + QStringLiteral("russki")); // help folders match without case too

    // A missing language file throws EFileError.
    EXPECT_THROW(selectLanguage(st, store, g, QStringLiteral("Missing.lang")), EFileError);

    // Only languages the installer listed are offered.
    g.installedLanguages = {QStringLiteral("deutsch"), QStringLiteral("English"), QStringLiteral("Klingon")};
    const auto menu = ReadLanguages(st, g);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].caption, QStringLiteral("Deutsch"));
    EXPECT_EQ(menu[0].fileName, QStringLiteral("Deutsch.lang"));
    EXPECT_EQ(menu[0].flag, 83);
    EXPECT_EQ(menu[1].flag, 82);
    // A language without a flag gives -1.
    EXPECT_EQ(languageFlag(QStringLiteral("Francais")), -1);
}

TEST(RhodesLibrary, SaveLoadAppendsAndKeepsEverything)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rhodes.xml"));
    std::vector<TRhode> shapes(2);
    // The "&" and "<" in the name check that XML escaping round-trips.
    shapes[0].name = QStringLiteral("Star & <co>");
    shapes[0].width = 2;
    shapes[0].height = 3;
    shapes[0].original = true;
    shapes[0].stitches = {{{0, 0}, {4, 4}, {}, 0}, {{4, 0}, {0, 4}, {}, 0}};
    // The second shape keeps its default fields and has no stitches, so a shape with no stitches
    // is saved and read back too.
    shapes[1].name = QStringLiteral("Empty");
    saveRhodes(shapes, file);

    std::vector<TRhode> list(1);
    list[0].name = QStringLiteral("Already there");
    // loadRhodes appends, so the shape already in the list stays at index 0 and the two loaded
    // shapes follow it.
    loadRhodes(list, file);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, QStringLiteral("Already there"));
    EXPECT_EQ(list[1], shapes[0]);
    EXPECT_EQ(list[2], shapes[1]);

    // A missing library file is not an error; the list stays as it was.
    loadRhodes(list, dir.filePath(QStringLiteral("none.xml"))); // no file: nothing
    EXPECT_EQ(list.size(), 3u);

    // This is a hand-written file: "original" is given once as a number and once as a word, and
    // the first shape has no stitches element.
    writeFile(file,
              "<rhodes><rhode name=\"a\" width=\"1\" height=\"1\" original=\"1\"/>"
              "<rhode name=\"b\" width=\"1\" height=\"1\" original=\"false\"><stitches>"
              "<stitch fromx=\"1\" fromy=\"2\" tox=\"3\" toy=\"4\"/></stitches></rhode></rhodes>");
    std::vector<TRhode> other;
    loadRhodes(other, file);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_TRUE(other[0].original); // a number counts as true unless 0
    EXPECT_TRUE(other[0].stitches.empty());
    EXPECT_FALSE(other[1].original);
    EXPECT_EQ(other[1].stitches[0].ToPoint, (TPoint{3, 4}));

    const struct {
        const char* content;
        const char* message;
    } bad[] = {
        {"<rhodes><rhode name=\"a\" width=\"x\" height=\"1\"/></rhodes>", "width"},
        {"<rhodes><rhode name=\"a\" width=\"1\" height=\"1\"><stitches><stitch fromx=\"1\"/></stitches></rhode></rhodes>",
         "fromy"},
        {"<rhodes><rhode", "line"}};
    for (const auto& b : bad) {
        writeFile(file, b.content);
        std::vector<TRhode> l;
        try {
            loadRhodes(l, file);
            ADD_FAILURE() << b.content;
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(b.message))) << e.message().toStdString();
        }
        // After a failed load the list must still be empty, with no shapes kept from the part read
        // before the error.
        EXPECT_TRUE(l.empty()); // nothing half-loaded
    }
}
