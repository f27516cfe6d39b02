// The shipped symbol fonts and symbol sets: every symbol has a glyph in both faces, the
// faces form one family, and symbols stay apart when rasterised at chart-cell sizes.

#include "files/CharacterFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <vector>

using namespace tessaro;

namespace {

QString sourceDir()
{
#ifdef TESSARO_SOURCE_DIR
    return QStringLiteral(TESSARO_SOURCE_DIR);
#else
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../..");
#endif
}

const QString kFamily = QStringLiteral("BrenlowArtSymbols200");

QString fontPath(bool bold)
{
    return sourceDir()
        + (bold ? QStringLiteral("/resources/fonts/BrenlowArtSymbols200bold.ttf")
                : QStringLiteral("/resources/fonts/BrenlowArtSymbols200.ttf"));
}

// Outlines without hinting, at `pixels` pixels per em.
QRawFont loadFont(bool bold, qreal pixels)
{
    QFile f(fontPath(bold));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QRawFont(f.readAll(), pixels, QFont::PreferNoHinting);
}

// QRawFont needs the platform's font database.
bool haveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

struct TShippedSet {
    QString file;
    TCharacterInfo set;
};

std::vector<TShippedSet> shippedSets()
{
    std::vector<TShippedSet> sets;
    const QDir dir(sourceDir() + QStringLiteral("/data/Characters"));
    for (const QString& f : dir.entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name))
        sets.push_back({f, readCharacterFile(dir.filePath(f))});
    return sets;
}

QString describe(QChar c) { return QStringLiteral("%1 (U+%2)").arg(c).arg(c.unicode(), 4, 16, QLatin1Char('0')); }

quint32 glyphOf(const QRawFont& f, QChar c)
{
    const QList<quint32> glyphs = f.glyphIndexesForString(QString(c));
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

// A glyph filled into its em-square cell without anti-aliasing, placed two pixels in from
// the corner of a 32 x 32 plane so that shifting it never wraps.
using TBitmap = std::bitset<32 * 32>;

TBitmap rasterise(const QRawFont& f, QChar c)
{
    const int pixels = qRound(f.pixelSize());
    QImage image(pixels, pixels, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.translate(0, f.ascent());
    painter.fillPath(f.pathForGlyph(glyphOf(f, c)), Qt::black);
    painter.end();
    TBitmap bits;
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x)
            bits[(y + 2) * 32 + x + 2] = image.pixelColor(x, y).value() < 128;
    return bits;
}

// Pixels that differ, the smallest count with the second glyph moved by up to `shift`
// pixels in each direction.
int difference(const TBitmap& a, const TBitmap& b, int shift)
{
    int best = int((a ^ b).count());
    for (int dy = -shift; dy <= shift; ++dy)
        for (int dx = -shift; dx <= shift; ++dx) {
            TBitmap moved = dy >= 0 ? b << (32 * dy) : b >> (-32 * dy);
            moved = dx >= 0 ? moved << dx : moved >> -dx;
            best = std::min(best, int((a ^ moved).count()));
        }
    return best;
}

} // namespace

TEST(SymbolFont, FacesFormOneFamilyWithTheSameCharacters)
{
    if (!haveGuiApplication())
        GTEST_SKIP() << "QRawFont needs a QGuiApplication";
    struct Case {
        bool bold;
        const char* style;
        int weight;
    };
    QList<QSet<uint>> coverage;
    for (const Case& c : {Case{false, "Regular", QFont::Normal}, Case{true, "Bold", QFont::Bold}}) {
        SCOPED_TRACE(c.style);
        const QRawFont f = loadFont(c.bold, 20);
        ASSERT_TRUE(f.isValid()) << qPrintable(fontPath(c.bold));
        // One family, told apart by weight, so that a bold request finds the bold file.
        EXPECT_EQ(f.familyName(), kFamily);
        EXPECT_EQ(f.styleName(), QLatin1String(c.style));
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_DOUBLE_EQ(f.ascent() + f.descent(), f.pixelSize()); // the line box is the em square
        QSet<uint> codes;
        for (uint u = 0x20; u <= 0xFFFF; ++u)
            if (f.supportsCharacter(QChar(char16_t(u))))
                codes.insert(u);
        coverage << codes;
    }
    EXPECT_EQ(coverage[0], coverage[1]);
}

TEST(SymbolFont, SetsHaveTheRequiredSizesWithoutRepeats)
{
    const auto sets = shippedSets();
    QHash<QString, QString> byName;
    for (const auto& s : sets) {
        SCOPED_TRACE(qPrintable(s.file));
        EXPECT_EQ(s.set.FontSettings.FontName, kFamily);
        byName.insert(s.set.Name, s.set.characters);
        QSet<QChar> seen;
        for (QChar c : s.set.characters) {
            EXPECT_FALSE(seen.contains(c)) << "repeated " << qPrintable(describe(c));
            seen.insert(c);
        }
    }
    // A bold variant holds the same symbols as its set.
    for (const auto& s : sets) {
        if (!s.set.Name.endsWith(QLatin1String(" Bold")))
            continue;
        SCOPED_TRACE(qPrintable(s.file));
        EXPECT_TRUE(s.set.FontSettings.bold());
        EXPECT_EQ(s.set.characters, byName.value(s.set.Name.chopped(5)));
    }
    ASSERT_TRUE(byName.contains(QStringLiteral("Standard Art Symbole")));
    ASSERT_TRUE(byName.contains(QStringLiteral("Standard Symbole")));
    const QString large = byName.value(QStringLiteral("Standard Art Symbole"));
    const QString small = byName.value(QStringLiteral("Standard Symbole"));
    EXPECT_GE(large.size(), 560); // the largest shipped palette has 505 colours
    EXPECT_GE(small.size(), 90);
    EXPECT_LE(small.size(), 110);
    // Symbols are handed out in order, so both sets start with the same, most legible ones.
    EXPECT_TRUE(large.startsWith(small));
}

TEST(SymbolFont, EverySymbolIsAGlyphFillingItsCell)
{
    if (!haveGuiApplication())
        GTEST_SKIP() << "QRawFont needs a QGuiApplication";
    const auto sets = shippedSets();
    ASSERT_FALSE(sets.empty());
    for (bool bold : {false, true}) {
        const QRawFont f = loadFont(bold, 1000); // one pixel per thousandth of an em
        ASSERT_TRUE(f.isValid());
        const qreal middle = (f.descent() - f.ascent()) / 2; // y grows downwards
        for (const auto& s : sets) {
            SCOPED_TRACE(qPrintable(s.file + (bold ? QStringLiteral(", bold face") : QString())));
            for (QChar c : s.set.characters) {
                ASSERT_TRUE(f.supportsCharacter(c)) << "no glyph for " << qPrintable(describe(c));
                const quint32 g = glyphOf(f, c);
                const QRectF box = f.pathForGlyph(g).boundingRect();
                ASSERT_FALSE(box.isEmpty()) << "empty glyph for " << qPrintable(describe(c));
                EXPECT_NEAR(f.advancesForGlyphIndexes({g}).value(0).x(), 1000, 1) << qPrintable(describe(c));
                // Same size and centre for every symbol, so that they line up in a cell.
                const qreal extent = std::max(box.width(), box.height());
                EXPECT_TRUE(extent > 700 && extent < 950) << qPrintable(describe(c)) << " spans " << extent;
                EXPECT_NEAR(box.center().x(), 500, 30) << qPrintable(describe(c));
                EXPECT_NEAR(box.center().y(), middle, 30) << qPrintable(describe(c));
            }
        }
    }
}

TEST(SymbolFont, SymbolsStayApartWhenRasterised)
{
    if (!haveGuiApplication())
        GTEST_SKIP() << "QRawFont needs a QGuiApplication";
    struct Case {
        const char* set;
        int pixels;
        int shift;         // tolerated misplacement between two symbols
        int minDifference; // pixels
    };
    // The small set must hold up in the smallest cells even with a symbol a pixel off;
    // in the large set no two symbols may come out (almost) the same.
    const Case cases[] = {
        {"Standard Symbole", 10, 1, 6},
        {"Standard Art Symbole", 12, 0, 3},
    };
    const auto sets = shippedSets();
    for (const Case& c : cases) {
        const auto it
            = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s.set.Name == QLatin1String(c.set); });
        ASSERT_NE(it, sets.end()) << c.set;
        const QString symbols = it->set.characters;
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(c.set) + (bold ? ", bold face" : ""));
            const QRawFont f = loadFont(bold, c.pixels);
            ASSERT_TRUE(f.isValid());
            std::vector<TBitmap> bitmaps;
            for (QChar s : symbols)
                bitmaps.push_back(rasterise(f, s));
            for (size_t i = 0; i < bitmaps.size(); ++i)
                for (size_t j = i + 1; j < bitmaps.size(); ++j)
                    EXPECT_GE(difference(bitmaps[i], bitmaps[j], c.shift), c.minDifference)
                        << qPrintable(describe(symbols[int(i)])) << " and " << qPrintable(describe(symbols[int(j)]));
        }
    }
}
