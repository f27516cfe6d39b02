#include "print/Legend.h"

#include "core/Numbers.h"
#include "core/Stitch.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <set>

using namespace tessaro;

namespace {

TPrintSettings plainSettings()
{
    TPrintSettings s = TPrintSettings::defaults(QString(), QStringLiteral("Tessaro"), QStringLiteral("Design"));
    s.LogoEnabled = false;
    s.BorderEnabled = false;
    return s;
}

TPreview exportPreview(int32_t width, int32_t height, int32_t colours)
{
    TPreview pv;
    pv.Settings = plainSettings();
    pv.exportMode = true;
    pv.imagewidth = width;
    pv.imageheight = height;
    pv.colorCount = colours;
    return pv;
}

// A colour table of `ids` (names as given) and one key row per colour.
std::vector<TMyColor> rowsOf(TStitch& st, const std::vector<std::pair<QString, QString>>& idsAndNames)
{
    std::vector<TMyColor> rows;
    uint8_t v = 1;
    for (const auto& [id, name] : idsAndNames) {
        TColorInfo info;
        info.colorID = id;
        info.colorName = name;
        const TColorKey key = makeColorKey(v, uint8_t(v * 3), uint8_t(v * 7));
        ++v;
        st.Colors.add(key, info);
        TMyColor r;
        r.Name = name;
        r.Color = key;
        r.Count = 10;
        rows.push_back(r);
    }
    return rows;
}

QStringList namesOf(const std::vector<TMyColor>& rows)
{
    QStringList names;
    for (const TMyColor& r : rows)
        names << r.Name;
    return names;
}

} // namespace

TEST(Legend, SortColorsByNumberOrByColourNumberText)
{
    TStitch st;
    std::vector<TMyColor> rows = rowsOf(st, {{"ECRU", "Ecru"}, {"1000", "1000"}, {"310", "310"}});
    SortColors(rows, st);
    EXPECT_EQ(namesOf(rows), QStringList({"310", "1000", "Ecru"}));

    // Text order of the colour numbers when the names are not numbers.
    TStitch st2;
    rows = rowsOf(st2, {{"B5200", "Snow White"}, {"BLANC", "White"}, {"01", "White Tin"}, {"150", "Red"}, {"20", "Shrimp"}});
    SortColors(rows, st2);
    EXPECT_EQ(namesOf(rows), QStringList({"White Tin", "Red", "Shrimp", "Snow White", "White"}));

    // Names 9 and 10 (numbers) and a colour numbered "5": the two rules alone go in a
    // circle. The order is the same whatever order the rows come in, and 9 < 10.
    TStitch st3;
    const std::vector<TMyColor> circle = rowsOf(st3, {{"9", "9"}, {"10", "10"}, {"5", "x"}});
    std::vector<int> order = {0, 1, 2};
    QStringList first;
    do {
        std::vector<TMyColor> r;
        for (int i : order)
            r.push_back(circle[size_t(i)]);
        SortColors(r, st3);
        const QStringList got = namesOf(r);
        if (first.isEmpty())
            first = got;
        EXPECT_EQ(got, first);
        EXPECT_LT(got.indexOf("9"), got.indexOf("10"));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Legend, KeyColumnOffsets)
{
    const struct {
        TKeyStyle style;
        int32_t width, height;
        TKeyColumns expected;
    } cases[] = {
        // s = 559 / 55 = 10.1636: 31s = 315.07, 41s = 416.7, 6s = 60.98.
        {ksFullNoName, 559, 86, {61 + 86, 315, 417, -1, -1}},
        // s = 1118 / 90 = 12.42: 27s = 335.4, 35s = 434.8, 44s = 546.6, 87s = 1080.7.
        {ksFull, 1118, 86, {75 + 86, 335, 435, 547, 1081}},
        // s = 430 / 30 = 14.33: 6s = 86.
        {ksSimple, 430, 86, {86 + 86, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        const TKeyColumns got = keyColumns(c.style, c.width, c.height);
        EXPECT_EQ(got.number, c.expected.number) << c.style;
        EXPECT_EQ(got.count, c.expected.count) << c.style;
        EXPECT_EQ(got.skeins, c.expected.skeins) << c.style;
        EXPECT_EQ(got.name, c.expected.name) << c.style;
        EXPECT_EQ(got.nameEnd, c.expected.nameEnd) << c.style;
    }
    TCommonPrintSettings o;
    EXPECT_EQ(keyStyle(o), ksFullNoName);
    o.KeysWithNames = true;
    EXPECT_EQ(keyStyle(o), ksFull);
    o.SimpleLegend = true;
    EXPECT_EQ(keyStyle(o), ksSimple);

    EXPECT_EQ(skeinText(26, 0), QStringLiteral("26"));
    EXPECT_EQ(skeinText(26, 1), QStringLiteral("26.0"));
}

// A bottom or right key too long for the pages below (beside) the pattern runs on
// over the continuation pages as the page dictionary splits it: every entry once,
// in page order, each page taking keycount x keycols entries; backstitch copies
// show the part of their originals.
TEST(Legend, KeyContinuesOverThePagesOfTheDictionary)
{
    for (TLegendPosition pos : {pBottom, pRight})
        for (bool copies : {false, true}) {
            const std::string at = std::to_string(pos) + (copies ? " with copies" : "");
            const int32_t N = 160;
            TPreview pv = exportPreview(120, 150, N);
            pv.Settings.LegendPosition = pos;
            pv.Settings.BackStitchesSeparate = pv.hasBackStitches = copies;
            ASSERT_TRUE(pv.calc()) << at;
            TStitch st;
            std::vector<std::pair<QString, QString>> ids;
            for (int i = 0; i < N; ++i)
                ids.emplace_back(QString::number(i), QStringLiteral("c%1").arg(i));
            const TLegend legend(rowsOf(st, ids), st, pv);

            std::vector<int32_t> seen, seenCopies;
            int keyPages = 0, continuation = 0;
            std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> byPage;
            for (const auto& [key, page] : pv.mypages) {
                const TKeyPageLayout l = legend.pageLayout(pv, key, page);
                if (!page.hasKeys) {
                    EXPECT_TRUE(l.entries.empty()) << at;
                    continue;
                }
                ++keyPages;
                continuation += !page.hasCells();
                EXPECT_LE(l.entries.size(), size_t(page.keycount) * page.keycols) << at;
                for (const TKeyPlacement& e : l.entries) {
                    (page.PrintStitches == psBackStitchOnly ? seenCopies : seen).push_back(e.entry);
                    byPage[{key.x, key.y}].push_back(e.entry);
                    // On the page, inside the usable part.
                    EXPECT_GE(e.box.left(), 0) << at;
                    EXPECT_LE(e.box.left() + pv.keyWidthPx, pv.pagewidthReal) << at;
                    EXPECT_LE(e.box.top() + pv.keyHeightPx, pv.pageheightReal) << at;
                }
                if (!l.entries.empty()) {
                    EXPECT_EQ(l.entries.front().entry, legend.firstEntry(key)) << at;
                }
            }
            EXPECT_GT(continuation, 0) << at << ": the key should need pages of its own";
            std::vector<int32_t> all(N);
            std::iota(all.begin(), all.end(), 0);
            EXPECT_EQ(seen, all) << at;
            EXPECT_EQ(seenCopies, copies ? all : std::vector<int32_t>()) << at;
        }
}

// The bottom key: entries run down the key lines of a column, then to the next
// column; a right key down its columns.
TEST(Legend, EntriesRunDownEachColumn)
{
    TPreview pv = exportPreview(60, 40, 7);
    pv.Settings.LegendPosition = pBottom;
    ASSERT_TRUE(pv.calc());
    const TMyPage& page = pv.mypages.at({0, 0});
    ASSERT_TRUE(page.hasKeys);
    TStitch st;
    std::vector<std::pair<QString, QString>> ids;
    for (int i = 0; i < 7; ++i)
        ids.emplace_back(QString::number(i), QString::number(i));
    const TLegend legend(rowsOf(st, ids), st, pv);
    const TKeyPageLayout l = legend.pageLayout(pv, {0, 0}, page);
    ASSERT_EQ(l.entries.size(), 7u);
    const int32_t box = roundHalfEven32(pv.keyHeightPx * 0.7);
    for (int32_t i = 0; i < 7; ++i) {
        const int32_t c = i / page.keycols, r = i % page.keycols;
        EXPECT_EQ(l.entries[size_t(i)].entry, i);
        EXPECT_EQ(l.entries[size_t(i)].box, QRect(c * pv.keyWidthPx, page.keyOffset + r * pv.keyHeightPx, box, box));
    }
    EXPECT_EQ(l.headings.front(), QPoint(0, int(std::trunc(page.keyOffset - pv.titleHeightPx * 0.6))));

    // A right key on a page whose keyOffset is 0 starts at the left margin with
    // "Inline border" on; with an offset exactly there.
    pv.Settings.LegendPosition = pRight;
    pv.Settings.BorderEnabled = true;
    pv.Settings.inlineBorderBitmap = {40, 30, 40, 30};
    ASSERT_TRUE(pv.calc());
    const TLegend right(legend.entries, st, pv);
    for (const auto& [key, p] : pv.mypages) {
        const TKeyPageLayout rl = right.pageLayout(pv, key, p);
        if (rl.entries.empty())
            continue;
        EXPECT_EQ(rl.entries.front().box.left(), p.keyOffset == 0 ? 40 : p.keyOffset);
        EXPECT_EQ(rl.entries.front().box.top(), p.yOffcetPx);
    }
}

TEST(Legend, SeparateLegendPagesTakeTheirEntriesFromTheDictionary)
{
    TPreview pv = exportPreview(30, 30, 150);
    pv.Settings.SettingsForBitmap.KeysWithNames = true;
    ASSERT_TRUE(pv.calc());
    TStitch st;
    std::vector<std::pair<QString, QString>> ids;
    for (int i = 0; i < 150; ++i)
        ids.emplace_back(QString::number(i), QString::number(i));
    const TLegend legend(rowsOf(st, ids), st, pv);
    std::vector<int32_t> seen;
    for (const auto& [key, page] : pv.mypages) {
        if (!page.keysOnly)
            continue;
        const TKeyPageLayout l = legend.pageLayout(pv, key, page);
        EXPECT_EQ(int32_t(l.headings.size()), page.keycols); // always written
        for (const TKeyPlacement& e : l.entries)
            seen.push_back(e.entry);
        if (page.LastLegendPage) {
            EXPECT_EQ(l.lastRow, (149 - page.keyFirst) % page.KeyRestart);
        }
    }
    std::vector<int32_t> all(150);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(seen, all);
    EXPECT_EQ(legend.totalSkeins(), 150 * legend.skeins(0));
}

TEST(Legend, LabelSheetGeometry)
{
    TPrintSettings s = plainSettings(); // 8 x 12 labels of 18 x 18 mm, margins 5/15/5/15 mm
    const TLabelGaps g = labelGaps(s);
    EXPECT_DOUBLE_EQ(g.across, 8.0);
    EXPECT_DOUBLE_EQ(g.down, 51.0 / 11.0);
    const std::vector<QRect> r = labelRects(s, 10);
    ASSERT_EQ(r.size(), 96u);
    EXPECT_EQ(r[0], QRect(50, 150, 180, 180));
    EXPECT_EQ(r[1], QRect(310, 150, 180, 180));  // 18 + 8 + 5 mm
    EXPECT_EQ(r[7].right() + 1, 2100 - 50);      // the last column ends at the right margin
    EXPECT_EQ(r[8].topLeft(), QPoint(50, 376));  // (18 + 51/11 + 15) mm = 376.4
    EXPECT_EQ(r[95].bottom() + 1, 2970 - 150);   // the last row ends at the bottom margin

    // One column: at the left margin, no gap; labels too large: gaps of 0.
    s.LabelGridHor = 1;
    s.LabelWidth = 3000;
    s.LabelGridVert = 3;
    s.LabelHeight = 1500;
    EXPECT_DOUBLE_EQ(labelGaps(s).across, 0.0);
    EXPECT_DOUBLE_EQ(labelGaps(s).down, 0.0);
    const std::vector<QRect> big = labelRects(s, 1);
    ASSERT_EQ(big.size(), 3u);
    EXPECT_EQ(big[0], QRect(5, 15, 300, 150));
    EXPECT_EQ(big[1].top(), 15 + 150);
}
