/*
 * Builds the printed colour key and the label sheet geometry. A TLegend takes the chart's used
 * colours and sorts them. place() then records each entry's colour ID, its skein count and their
 * total, and for keys at the bottom or right of pattern pages, the first entry each page shows.
 * pageLayout() turns this into heading points and symbol boxes for one page. keyColumns scales the
 * key's column positions to its width, and labelGaps and labelRects lay out the label grid on a
 * 210 x 297 mm sheet.
 */
#include "Legend.h"

#include "core/Numbers.h"
#include "core/Pattern.h"
#include "core/Stitch.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

int32_t round32(double v) { return roundHalfEven32(v); }

bool isPatternKind(TPrintStitches kind)
{
    return kind == psCrossStitchOnly || kind == psBackStitchOnly || kind == psBoth;
}

} // namespace

void SortColors(std::vector<TMyColor>& rows, const TStitch& stitch)
{
    auto idOf = [&stitch](const TMyColor& r) {
        const TColorInfo* info = stitch.Colors.find(r.Color);
        return info ? info->colorID : QString();
    };
    // Rows whose colour has no info get an empty ID and so sort first.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const TMyColor& a, const TMyColor& b) { return QString::compare(idOf(a), idOf(b)) < 0; });
    std::vector<size_t> places;
    std::vector<std::pair<qlonglong, TMyColor>> numeric;
    // Only rows whose Name parses as an integer are reordered, and only among the places they
    // already hold. With names "10", "A", "9" the numeric rows at places 0 and 2 become "9" and
    // "10", and "A" stays at place 1.
    for (size_t i = 0; i < rows.size(); ++i) {
        bool ok = false;
        const qlonglong n = rows[i].Name.toLongLong(&ok);
        if (ok) {
            places.push_back(i);
            numeric.emplace_back(n, rows[i]);
        }
    }
    std::stable_sort(numeric.begin(), numeric.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t j = 0; j < places.size(); ++j)
        rows[places[j]] = std::move(numeric[j].second);
}

TKeyStyle keyStyle(const TCommonPrintSettings& options)
{
    if (options.SimpleLegend)
        return ksSimple;
    return options.KeysWithNames ? ksFull : ksFullNoName;
}

TKeyColumns keyColumns(TKeyStyle style, int32_t keyWidthPx, int32_t keyHeightPx)
{
    // The column positions are given for a key of 30, 90 or 55 units wide and scaled by the real
    // width. For ksFull at 180 px, s is 2: count 54, skeins 70, name 88, name end 174. The simple
    // style sets only the number column.
    const double d = style == ksSimple ? 30 : style == ksFull ? 90 : 55;
    const double s = keyWidthPx / d;
    TKeyColumns c;
    c.number = round32(6 * s) + keyHeightPx;
    if (style == ksFull) {
        c.count = round32(27 * s);
        c.skeins = round32(35 * s);
        c.name = round32(44 * s);
        c.nameEnd = round32(87 * s);
    } else if (style == ksFullNoName) {
        c.count = round32(31 * s);
        c.skeins = round32(41 * s);
    }
    return c;
}

QString skeinText(int64_t skeins, int decimals)
{
    // The skein count is whole, so decimals only add zeros: skeinText(3, 2) is "3.00".
    return QString::number(double(skeins), 'f', std::clamp(decimals, 0, 6));
}

TLegend::TLegend(const TStitch& stitch, const TPattern& pattern, const TPreview& preview)
{
    TUsedColors used;
    used.Fill(stitch, pattern);
    entries = std::move(used.rows);
    SortColors(entries, stitch);
    place(stitch, preview);
}

TLegend::TLegend(std::vector<TMyColor> rows, const TStitch& stitch, const TPreview& preview)
    : entries(std::move(rows))
{
    place(stitch, preview);
}

void TLegend::place(const TStitch& stitch, const TPreview& preview)
{
    skeins_.clear();
    ids_.clear();
    totalSkeins_ = 0;
    for (const TMyColor& e : entries) {
        const TColorInfo* info = stitch.Colors.find(e.Color);
        ids_.push_back(info ? info->colorID : QString());
        skeins_.push_back(bagsFor(stitch, e));
        totalSkeins_ += skeins_.back();
    }
    // Pattern pages and their backstitch copies each run through the key once; the
    // copies lie in the same order as their originals.
    const TLegendPosition pos = preview.Position();
    // For other key positions no start is recorded, so firstEntry gives -1 and pattern pages show
    // no key entries.
    if (pos != pBottom && pos != pRight)
        return;
    // Backstitch-only pages keep their own counter, so their key restarts at entry 0 as their
    // originals' did. Two cross-stitch pages with keycount 5 and keycols 2 start at entries 0 and
    // 10.
    int64_t next[2] = {0, 0};
    for (const auto& [key, page] : preview.mypages) {
        if (!page.hasKeys || page.keysOnly || !isPatternKind(page.PrintStitches))
            continue;
        int64_t& k = next[page.PrintStitches == psBackStitchOnly ? 1 : 0];
        starts_[key] = int32_t(std::min<int64_t>(k, INT32_MAX));
        k += int64_t(std::max(0, page.keycount)) * std::max(0, page.keycols);
    }
}

int32_t TLegend::firstEntry(TPageKey key) const
{
    const auto it = starts_.find(key);
    return it == starts_.end() ? -1 : it->second;
}

TKeyPageLayout TLegend::pageLayout(const TPreview& preview, TPageKey key, const TMyPage& page) const
{
    TKeyPageLayout out;
    const int32_t N = size();
    const int32_t kw = preview.keyWidthPx, kh = preview.keyHeightPx;
    const int32_t box = round32(kh * 0.7);
    const TBorderRect& m = preview.inlineBorderPX; // zero without "Inline border"
    const int32_t keycount = std::max(0, page.keycount), keycols = std::max(0, page.keycols);
    auto entry = [&](int32_t i, int32_t left, int32_t top) { out.entries.push_back({i, QRect(left, top, box, box)}); };

    // A keys-only page picks entry c * KeyRestart + r + keyFirst. Indices outside the entries are
    // skipped, but every column still gets a heading. lastRow ends as the row of the last entry
    // placed.
    if (page.keysOnly) {
        const int32_t x0 = m.left;
        // Headings sit 0.6 title heights above the first row, truncated to whole pixels.
        const int ty = int(std::trunc(page.yOffcetPx - preview.titleHeightPx * 0.6));
        for (int32_t c = 0; c < keycols; ++c) {
            out.headings.push_back(QPoint(x0 + c * kw, ty));
            for (int32_t r = 0; r < keycount; ++r) {
                const int64_t i = int64_t(c) * page.KeyRestart + r + page.keyFirst;
                if (i >= 0 && i < N) {
                    entry(int32_t(i), x0 + c * kw, page.yOffcetPx + r * kh);
                    out.lastRow = r;
                }
            }
        }
        return out;
    }

    int32_t k = firstEntry(key);
    if (k < 0)
        return out;
    if (preview.Position() == pRight) {
        // The inline border is added only when the key has no offset of its own.
        const int32_t left = (page.keyOffset == 0 ? m.left : 0) + page.keyOffset;
        const int ty = int(std::trunc(page.yOffcetPx - preview.titleHeightPx * 0.6));
        for (int32_t c = 0; c < keycols && k < N; ++c) {
            out.headings.push_back(QPoint(left + c * kw, ty));
            for (int32_t r = 0; r < keycount && k < N; ++r)
                entry(k++, left + c * kw, page.yOffcetPx + r * kh);
        }
    } else {
        const int32_t x0 = m.left;
        const int32_t top = (page.keyOffset == 0 ? m.top : 0) + page.keyOffset;
        const int ty = int(std::trunc(top - preview.titleHeightPx * 0.6));
        // Entries run down each column of the block, then to the next column.
        for (int32_t c = 0; c < keycount && k < N; ++c) {
            out.headings.push_back(QPoint(x0 + c * kw, ty));
            for (int32_t r = 0; r < keycols && k < N; ++r)
                entry(k++, x0 + c * kw, top + r * kh);
        }
    }
    return out;
}

TLabelGaps labelGaps(const TPrintSettings& s)
{
    // Label sizes and borders are in tenths of a millimetre, and the gaps come out in millimetres.
    // With 3 labels of 600 across and borders of 100 each, the gap is (210 - 200) / 2 = 5 mm. A
    // single label or an overfull row gives a gap of 0.
    const int32_t A = std::max(1, s.LabelGridHor), D = std::max(1, s.LabelGridVert);
    TLabelGaps g;
    if (A > 1)
        g.across = std::max(0.0, (210 - (s.LabelBorderLeft + s.LabelBorderRight + double(A) * s.LabelWidth) / 10) / (A - 1));
    if (D > 1)
        g.down = std::max(0.0, (297 - (s.LabelBorderTop + s.LabelBorderBottom + double(D) * s.LabelHeight) / 10) / (D - 1));
    return g;
}

std::vector<QRect> labelRects(const TPrintSettings& s, double mmPx)
{
    const int32_t A = std::max(1, s.LabelGridHor), D = std::max(1, s.LabelGridVert);
    const TLabelGaps g = labelGaps(s);
    const double w = s.LabelWidth / 10.0, h = s.LabelHeight / 10.0;
    const double left = s.LabelBorderLeft / 10.0, top = s.LabelBorderTop / 10.0;
    std::vector<QRect> rects;
    rects.reserve(size_t(A) * size_t(D));
    for (int32_t r = 0; r < D; ++r)
        for (int32_t c = 0; c < A; ++c) {
            // Each edge is rounded from its own millimetre position, so labels never drift, though
            // neighbouring widths may differ by a pixel.
            const QPoint topLeft(round32((c * (w + g.across) + left) * mmPx), round32((r * (h + g.down) + top) * mmPx));
            const QPoint bottomRight(round32(((c + 1) * w + c * g.across + left) * mmPx),
                                     round32(((r + 1) * h + r * g.down + top) * mmPx));
            // Right and bottom edges are exclusive.
            rects.push_back(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
        }
    return rects;
}

} // namespace tessaro
