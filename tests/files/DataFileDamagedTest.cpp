// Palettes, symbol sets and Rhodes libraries the fuzz targets found mishandled:
// messages that lost the file name, and writers and the palette upgrade whose
// output did not read back as what they were given.
#include "core/Errors.h"
#include "core/Stitch.h"
#include "files/CharacterFile.h"
#include "files/PaletteFile.h"
#include "files/RhodesFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace tessaro;

namespace {

using Check = std::function<void(const QString& path)>;

// The reader refuses the file with a message naming it as it is, and the line.
Check refusedAtLine(std::function<void(const QString&)> read, int line)
{
    // The check fails if the reader returns normally. An EFileError must quote the path exactly as
    // it was given, encoded comma included, and carry the ", line N: " part. Any other exception
    // type is not caught here and fails the test through gtest.
    return [=](const QString& path) {
        try {
            read(path);
            ADD_FAILURE() << "accepted";
        } catch (const EFileError& e) {
            // The path is matched between double quotes, so a message that decoded or shortened
            // the file name would not match.
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + path + QLatin1Char('"'))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral(", line %1: ").arg(line))) << e.message().toStdString();
        }
    };
}

void readPalette(const QString& path)
{
    TStitch st;
    loadPalette(st, path, TWarn());
}

void readRhodes(const QString& path)
{
    std::vector<TRhode> list;
    loadRhodes(list, path);
}

// Loaded, written by the palette editor's writer and loaded again.
void paletteReadsBack(const QString& path)
{
    TStitch st;
    // loadPalette returns the key under which it stored the palette in ColorPalettes; at() throws
    // if that key is missing.
    const TPalette first = st.ColorPalettes.at(loadPalette(st, path, TWarn()));
    std::vector<TSimpleColorInfo> colours;
    for (const auto& [key, c] : first)
        colours.push_back({key, c.colorName, c.colorID, c.charID, c.orderID});
    const QString copy = path + QStringLiteral(".written");
    writePalette(copy, QStringLiteral("Copy"), QStringLiteral("1"), colours);
    const TPalette back = st.ColorPalettes.at(loadPalette(st, copy, TWarn()));
    // After the size and the keys, only name and identifier are compared, since those are the
    // fields with blanks in the case below.
    ASSERT_EQ(back.size(), first.size());
    for (const auto& [key, c] : first) {
        ASSERT_TRUE(back.contains(key));
        EXPECT_EQ(back.at(key).colorName, c.colorName);
        EXPECT_EQ(back.at(key).colorID, c.colorID);
    }
}

void symbolSetReadsBack(const QString& path)
{
    const TCharacterInfo set = readCharacterFile(path);
    const QString copy = path + QStringLiteral(".written");
    writeCharacterFile(copy, set);
    const TCharacterInfo back = readCharacterFile(copy);
    // The font name is printed on failure because the case turns on the blank in "Arial Black".
    EXPECT_EQ(back.FontSettings, set.FontSettings) << back.FontSettings.FontName.toStdString();
    EXPECT_EQ(back.characters, set.characters);
}

// Every old line becomes one colour named by its identifier.
void upgradeKeepsIdentifiers(const QString& path)
{
    // ConvertPalette rewrites the old file in place, so the next loadPalette reads the upgraded
    // file from the same path.
    ASSERT_TRUE(ConvertPalette(path));
    TStitch st;
    const TPalette p = st.ColorPalettes.at(loadPalette(st, path, TWarn()));
    const struct {
        TColorKey key;
        const char* id;
    } colours[] = {{makeColorKey(1, 2, 3), "Light Blue"}, {makeColorKey(4, 5, 6), "Say \"hi\""}};
    ASSERT_EQ(p.size(), std::size(colours));
    for (const auto& c : colours) {
        ASSERT_TRUE(p.contains(c.key)) << c.id;
        EXPECT_EQ(p.at(c.key).colorID, QString::fromUtf8(c.id));
        EXPECT_EQ(p.at(c.key).colorName, QString::fromUtf8(c.id));
    }
}

} // namespace

TEST(DamagedDataFile, MessagesNameTheFileAndWrittenFilesReadBack)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        const char* fileName; // "%2C": a comma as a web download spells it
        QByteArray content;
        // Each check receives the full path of the file just written.
        Check check;
    } cases[] = {
        {"palette number", "Rot%2CBlau.ctb", ";$NRot\r\n;$V6.2\r\n\"A\", 1, 1, 1, 1, 0\r\n\"B\", 2, 2, x2, 2, 1\r\n",
         refusedAtLine(readPalette, 4)},
        {"symbol code", "Art%2CBold.chr", "Art\r\nalt\r\nf,,2\r\n65\r\nx\r\n",
         refusedAtLine([](const QString& p) { readCharacterFile(p); }, 5)},
        {"Rhodes attribute", "rhodes%2C.xml", "<rhodes>\n<rhode name=\"a\" width=\"x\" height=\"1\"/>\n</rhodes>",
         refusedAtLine(readRhodes, 2)},
        {"palette identifiers with blanks", "ids.ctb",
         ";$NP\r\n;$V6.2\r\n\"Snow White\", \"B 5200\", 255, 255, 255, 1\r\n\"Ecru Light\", 3, 2, 1, 2\r\n",
         paletteReadsBack},
        {"symbol font with a blank", "font.chr", "Art\r\n\r\n\"Arial Black\",B,2\r\n65\r\n", symbolSetReadsBack},
        {"old identifiers with a blank and quotes", "old.ctb",
         ";$NOld\r\n;$V6.1\r\nLight Blue, 1, 2, 3\r\nSay \"hi\", 4, 5, 6\r\n", upgradeKeepsIdentifiers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is used literally, so "Rot%2CBlau.ctb" is created with the percent sequence in
        // it.
        const QString path = dir.filePath(QString::fromUtf8(c.fileName));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        c.check(path);
    }
}
