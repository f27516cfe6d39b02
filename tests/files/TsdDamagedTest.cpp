// Damaged and foreign files given to the chart reader: each must end in EFileError
// naming what is wrong, never in a crash, a runaway allocation or a silently
// accepted chart. A file that simply ends after a complete block is an older,
// shorter file and must be read.
#include "core/Errors.h"
#include "files/ByteStream.h"
#include "files/TsdFile.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace tessaro;
using namespace tessaro::test;

namespace {

constexpr int32_t kMaxI32 = std::numeric_limits<int32_t>::max();

int32_t getI32(const QByteArray& b, qsizetype at) { return TByteReader(b.constData(), b.size()).rawI32(at); }

void putI32(QByteArray& b, qsizetype at, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((u >> (8 * i)) & 0xFF);
}

// Where the blocks and the fields the cases damage lie in a chart file.
struct Layout {
    qsizetype head = 0, colo = 0, pixd = 0, back = 0, quar = 0, titl = 0, frkn = 0, rhodes = 0;
    qsizetype width = 0;        // chart width; the height follows
    qsizetype designGrid = 0;   // last field of the head block
    qsizetype commentCount = 0; // after the title of the TITL block

    explicit Layout(const QByteArray& file)
    {
        qsizetype* starts[] = {&head, nullptr, &colo, &pixd, &back, &quar, &titl, &frkn, &rhodes};
        qsizetype pos = 4 + 16;
        for (qsizetype* start : starts) {
            if (pos + 16 > file.size())
                break; // a shorter file
            if (start)
                *start = pos;
            pos += getI32(file, pos + 8);
        }
        qsizetype field = head + 16;
        for (int text = 0; text < 3; ++text) // palette, symbol set, font
            field += 4 + getI32(file, field);
        width = field + 2 + 2 + 3 * 4; // style, charset, used colours, white, black
        designGrid = head + getI32(file, head + 8) - 8;
        commentCount = titl + 16 + 4 + getI32(file, titl + 16);
    }
};

TColorKey colorAt(TStitch& st, int orderID)
{
    for (const auto& [key, info] : st.Colors)
        if (info.orderID == orderID)
            return key;
    return TColorKey(0);
}

// A 6 x 5 chart with something in every block.
QByteArray smallChart(TWorkspaceFixture& f)
{
    f.newChart(6, 5);
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            if ((x + y) % 2)
                p.FinalBitmap.setPixel(x, y, colorAt(st, x));
    p.QBitmap.setPixel(1, 0, colorAt(st, 2));
    p.BackStitches.push_back({{0, 0}, {2, 4}, colorAt(st, 3), 0});
    p.BackStitches.push_back({{4, 4}, {6, 4}, colorAt(st, 4), 0});
    p.frenchKnotes.push_back({{3, 3}, colorAt(st, 5), 0});
    TRhode r;
    r.width = r.height = 2;
    r.color = colorAt(st, 6);
    r.stitches = {{{4, 4}, {8, 8}, r.color, 0}, {{8, 4}, {4, 8}, r.color, 0}};
    p.Rhodes.push_back(r);
    st.Title = QStringLiteral("Tulips");
    st.comment = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    return buildTSD(st, p);
}

// The file as version 5 wrote it: no design grid in the head block, and
// nothing after the title block.
QByteArray asVersion5(const QByteArray& file)
{
    const Layout at(file);
    QByteArray old = file.left(at.frkn);
    old.remove(at.designGrid, 8);
    old[at.head + 4] = char(5);
    putI32(old, at.head + 8, getI32(file, at.head + 8) - 8);
    putI32(old, at.head + 12, getI32(file, at.head + 12) - 8);
    return old;
}

} // namespace

TEST(DamagedChartFile, IsRefusedWithAReason)
{
    TWorkspaceFixture f;
    const QByteArray chart = smallChart(f);
    const Layout at(chart);
    using Damage = std::function<void(QByteArray&)>;
    auto setI32 = [](qsizetype offset, int32_t v) { return Damage([=](QByteArray& b) { putI32(b, offset, v); }); };
    auto cutAt = [](qsizetype size) { return Damage([=](QByteArray& b) { b.truncate(size); }); };
    const struct {
        const char* what;
        Damage damage;
        const char* reason; // part of the message
    } cases[] = {
        // Not a chart at all.
        {"empty file", [](QByteArray& b) { b.clear(); }, "HDSF"},
        {"text file", [](QByteArray& b) { b = "width=6\nheight=5\n"; }, "HDSF"},
        {"picture", [](QByteArray& b) { b = QByteArray("\x89PNG\r\n\x1a\n", 8) + b.mid(8); }, "HDSF"},
        // Cut inside a block.
        {"cut in a text", cutAt(at.head + 16 + 4 + 3), "palette name"},
        {"cut in the cells", cutAt(at.pixd + 16 + 4 * 7 + 2), "the cells"},
        {"cut in the backstitches", cutAt(at.back + 16 + 4 + 20 + 6), "backstitches"},
        {"cut in the quarter stitches", cutAt(at.quar + 16 + 4 * 11), "quarter stitches"},
        {"cut in the Rhodes sub-stitches", cutAt(at.rhodes + 16 + 4 + 16 + 20), "Rhodes"},
        // Sizes the bytes cannot back.
        {"largest chart size",
         [&](QByteArray& b) {
             putI32(b, at.width, kMaxChartSide);
             putI32(b, at.width + 4, kMaxChartSide);
         },
         "the cells"},
        {"tall chart", setI32(at.width + 4, kMaxChartSide), "the cells"},
        // Sizes no chart has: beyond the largest side, or one side without the other.
        {"too tall", setI32(at.width + 4, kMaxChartSide + 1), "chart size"},
        {"too wide", setI32(at.width, 1 << 20), "chart size"},
        {"largest integer sides",
         [&](QByteArray& b) {
             putI32(b, at.width, kMaxI32);
             putI32(b, at.width + 4, kMaxI32);
         },
         "chart size"},
        {"no width, huge height",
         [&](QByteArray& b) {
             putI32(b, at.width, 0);
             putI32(b, at.width + 4, kMaxI32);
         },
         "chart size"},
        {"no width", setI32(at.width, 0), "chart size"},
        {"no height", setI32(at.width + 4, 0), "chart size"},
        // Stitch points far off any chart.
        {"backstitch beyond the right", setI32(at.back + 16 + 4, kTsdMaxPoint + 1), "backstitches"},
        {"backstitch beyond the top", setI32(at.back + 16 + 4 + 12, -kTsdMaxPoint - 1), "backstitches"},
        {"backstitch at the integer limit", setI32(at.back + 16 + 4 + 8, kMaxI32), "backstitches"},
        {"French knot beyond the bottom", setI32(at.frkn + 16 + 4 + 4, kTsdMaxPoint + 1), "French knots"},
        {"Rhodes point beyond the left", setI32(at.rhodes + 16 + 4 + 16 + 8, std::numeric_limits<int32_t>::min()),
         "Rhodes"},
        {"colour count", setI32(at.colo + 16, kMaxI32), "colour table"},
        {"backstitch count", setI32(at.back + 16, 1 << 28), "backstitches"},
        {"comment line count", setI32(at.commentCount, kMaxI32), "comment"},
        {"French knot count", setI32(at.frkn + 16, 100000), "French knots"},
        {"Rhodes count", setI32(at.rhodes + 16, kMaxI32), "Rhodes"},
        {"Rhodes sub-stitch count", setI32(at.rhodes + 16 + 4 + 12, kMaxI32), "Rhodes"},
        // Negative sizes and counts.
        {"negative width", setI32(at.width, -6), "chart size"},
        {"negative height", setI32(at.width + 4, std::numeric_limits<int32_t>::min()), "chart size"},
        {"negative colour count", setI32(at.colo + 16, -1), "colour table"},
        {"negative backstitch count", setI32(at.back + 16, -2), "backstitches"},
        {"negative comment line count", setI32(at.commentCount, -1), "comment"},
        {"negative French knot count", setI32(at.frkn + 16, -3), "French knots"},
        {"negative Rhodes count", setI32(at.rhodes + 16, -1), "Rhodes"},
        {"negative Rhodes sub-stitch count", setI32(at.rhodes + 16 + 4 + 12, -1), "Rhodes"},
        // Texts longer than the format carries, or than the file.
        {"palette name over the limit", setI32(at.head + 16, kTsdMaxString + 1), "palette name"},
        {"palette name of 2 GB", setI32(at.head + 16, kMaxI32), "palette name"},
        {"title past the end", setI32(at.titl + 16, kTsdMaxString), "title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = chart;
        c.damage(bytes);
        TTsdFile t;
        try {
            ReadTSDFromBytes(t, bytes);
            ADD_FAILURE() << "read without complaint";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("damaged"))) << e.message().toStdString();
        }
    }
}

// Older program versions end the file after any block from the backstitches on.
TEST(DamagedChartFile, EndAfterAWholeBlockIsAnOlderFile)
{
    TWorkspaceFixture f;
    const QByteArray chart = smallChart(f);
    const Layout at(chart);
    TTsdFile full;
    ReadTSDFromBytes(full, chart);

    const struct {
        qsizetype end;
        size_t backStitches, knots, rhodes;
        bool quarters, title;
    } cases[] = {
        {at.back, 0, 0, 0, false, false}, {at.quar, 2, 0, 0, false, false}, {at.titl, 2, 0, 0, true, false},
        {at.frkn, 2, 0, 0, true, true},   {at.rhodes, 2, 1, 0, true, true}, {chart.size(), 2, 1, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        TTsdFile t;
        ASSERT_NO_THROW(ReadTSDFromBytes(t, chart.left(c.end)));
        EXPECT_EQ(t.Pixels, full.Pixels);
        EXPECT_EQ(t.Colors.size(), full.Colors.size());
        EXPECT_EQ(t.BackStitches.size(), c.backStitches);
        EXPECT_EQ(t.QuarterStitchesPixels.empty(), !c.quarters);
        EXPECT_EQ(t.hasTitleBlock, c.title);
        EXPECT_EQ(t.frenchKnots.size(), c.knots);
        EXPECT_EQ(t.Rhodes.size(), c.rhodes);
    }
}

// Version 5 and older count backstitch points in whole cells; doubled, they must
// land where a current file may put them, and doubling one beyond half the
// integer range used to overflow.
TEST(DamagedChartFile, OldBackstitchPointsBeyondAnyChartAreRefused)
{
    TWorkspaceFixture f;
    const QByteArray old = asVersion5(smallChart(f));
    const qsizetype fromX = Layout(old).back + 16 + 4;
    constexpr int32_t kHalf = kTsdMaxPoint / 2;
    const struct {
        qsizetype offset; // from x, from y, to x or to y of the first backstitch
        int32_t value;
        bool accepted;
        int32_t doubled;
    } cases[] = {
        {fromX, kHalf, true, kTsdMaxPoint},
        {fromX, kHalf + 1, false, 0},
        {fromX + 4, -kHalf, true, -kTsdMaxPoint},
        {fromX + 4, -kHalf - 1, false, 0},
        {fromX + 8, std::numeric_limits<int32_t>::max() / 2 + 1, false, 0},
        {fromX + 8, kMaxI32, false, 0},
        {fromX + 12, std::numeric_limits<int32_t>::min(), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QByteArray bytes = old;
        putI32(bytes, c.offset, c.value);
        TTsdFile t;
        if (c.accepted) {
            ReadTSDFromBytes(t, bytes);
            ASSERT_EQ(t.headVersion(), 5);
            ASSERT_EQ(t.BackStitches.size(), 2u);
            const TBackStitch& b = t.BackStitches[0];
            const int32_t coords[] = {b.FromPoint.x, b.FromPoint.y, b.ToPoint.x, b.ToPoint.y};
            EXPECT_EQ(coords[(c.offset - fromX) / 4], c.doubled);
        } else {
            EXPECT_THROW(ReadTSDFromBytes(t, bytes), EFileError);
        }
    }
}

// What the program itself can write stays readable: the largest sides, the empty
// chart of an empty area, and stitch points at the bound.
TEST(DamagedChartFile, SizesAndPointsAtTheLimitsAreRead)
{
    TWorkspaceFixture f;
    const struct {
        int width, height;
    } sizes[] = {{kMaxChartSide, 1}, {1, kMaxChartSide}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        f.newChart(size.width, size.height);
        TTsdFile t;
        ASSERT_NO_THROW(ReadTSDFromBytes(t, buildTSD(f.st(), f.pattern())));
        EXPECT_EQ(t.width, size.width);
        EXPECT_EQ(t.height, size.height);
        EXPECT_EQ(t.Pixels.size(), size_t(kMaxChartSide));
    }
    {
        TTsdFile t;
        ASSERT_NO_THROW(ReadTSDFromBytes(t, buildTSD(f.st(), f.pattern(), QRect())));
        EXPECT_EQ(t.width, 0);
        EXPECT_EQ(t.height, 0);
    }

    QByteArray chart = smallChart(f);
    const Layout at(chart);
    putI32(chart, at.back + 16 + 4, kTsdMaxPoint);
    putI32(chart, at.back + 16 + 4 + 12, -kTsdMaxPoint);
    putI32(chart, at.frkn + 16 + 4, -kTsdMaxPoint);
    putI32(chart, at.rhodes + 16 + 4 + 16 + 12, kTsdMaxPoint);
    TTsdFile t;
    ASSERT_NO_THROW(ReadTSDFromBytes(t, chart));
    EXPECT_EQ(t.BackStitches[0].FromPoint.x, kTsdMaxPoint);
    EXPECT_EQ(t.BackStitches[0].ToPoint.y, -kTsdMaxPoint);
    EXPECT_EQ(t.frenchKnots[0].Center.x, -kTsdMaxPoint);
    EXPECT_EQ(t.Rhodes[0].stitches[0].ToPoint.y, kTsdMaxPoint);
}
