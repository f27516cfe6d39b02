/*
 * Builds a chart's shopping list of threads and writes it as a comma-separated file. Fill turns
 * the stitch's colour table into one cross row per colour that has stitches, then folds every
 * backstitch and every Rhodes stitch into one backstitch row per colour. SortByIdOrName orders
 * those rows. csvLines runs both on a fresh list and adds a skein count per row from bagsFor,
 * which rests on calcLength. writeCsv encodes those lines and hands them to writeFileAtomically in
 * one call.
 */
#include "UsedColors.h"

#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/ColorUsage.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/SafeFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>

namespace tessaro {

namespace {

// A field of the file. A name with a comma, quote or line break is quoted, so
// it stays one column.
QString field(const QString& text)
{
    // Text with no comma, quote or line break comes back unchanged.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the text is wrapped in quotes, so `5" hoop` becomes `"5""
    // hoop"`.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Every field followed by a comma, the last one too.
QString BuildLine(const QStringList& fields)
{
    QString line;
    for (const QString& f : fields)
        line += field(f) + QLatin1Char(',');
    return line;
}

} // namespace

double calcLength(const TStitch& st, int64_t count, TColorType type)
{
    // A fixed part of 100 × baseLen, plus 100 × count × the per-stitch length (len for cross rows,
    // backlen for backstitch rows). For example, baseLen 0.5, len 0.2 and count 10 give 50 + 200 =
    // 250.
    return 100 * st.baseLen + 100.0 * double(count) * (type == ctCross ? st.len : st.backlen);
}

int64_t bagsFor(const TStitch& st, const TMyColor& row)
{
    if (st.BagSize <= 0)
        return 0; // no skein size set: nothing to count in
    // The length is cut to whole units, then divided with rounding up. For example, 250 units with
    // BagSize 100 give (250 + 99) / 100 = 3 skeins.
    const int64_t units = int64_t(std::trunc(calcLength(st, row.Count, row.ColorType)));
    return (units + st.BagSize - 1) / st.BagSize;
}

void TUsedColors::Fill(const TStitch& st, const TPattern& pattern)
{
    rows.clear();
    auto rowFor = [&](TColorKey color, const TColorInfo* info, int64_t count, TColorType type) {
        TMyColor r;
        r.Name = info ? info->colorName : QString();
        r.Color = color;
        // info may be null here, because addThread passes a plain table lookup. A zero symbol
        // leaves the row's Symbol empty.
        const char16_t symbol = symbolOf(st, info);
        r.Symbol = symbol ? QString(QChar(symbol)) : QString();
        r.Count = count;
        r.SymbolColor = calcTextColor(color) == TColorKey(2) ? TColorKey(0) : TColorKey(0xFFFFFF);
        r.ColorType = type;
        return r;
    };
    for (const auto& [color, info] : st.Colors) {
        // Cross stitches are the colour's count minus its backstitches. A colour whose result is
        // zero or negative gets no cross row.
        const int64_t n = info.colorCount - info.backStitchesCount;
        if (n > 0)
            rows.push_back(rowFor(color, &info, n, ctCross));
    }
    // Backstitch thread per colour, in the order the colours first appear.
    std::vector<TMyColor> back;
    auto addThread = [&](TColorKey color, int64_t length) {
        // A linear search keeps the backstitch rows in the order their colours first appear.
        for (TMyColor& r : back)
            if (r.Color == color) {
                r.Count += length;
                return;
            }
        // The lookup can fail for a colour missing from the table. The row then gets an empty name
        // from rowFor.
        back.push_back(rowFor(color, st.Colors.find(color), length, ctBack));
    };
    for (const TBackStitch& s : pattern.BackStitches)
        addThread(TColorKey(s.Color), backStitchLength(s));
    // Each stitch of a Rhodes counts under the Rhodes' own colour, not the colour of the stitch.
    for (const TRhode& r : pattern.Rhodes)
        for (const TBackStitch& s : r.stitches)
            addThread(TColorKey(r.color), backStitchLength(s));
    // All backstitch rows follow all cross rows.
    rows.insert(rows.end(), back.begin(), back.end());
}

void TUsedColors::SortByIdOrName()
{
    // The sort is stable, so rows with equal names keep Fill's order. A colour's cross row
    // therefore stays before its backstitch row.
    std::stable_sort(rows.begin(), rows.end(), [](const TMyColor& a, const TMyColor& b) {
        bool na = false, nb = false;
        const qlonglong ia = a.Name.toLongLong(&na), ib = b.Name.toLongLong(&nb);
        // "3" and "12" are both numbers, so "3" comes first. "3" against "ecru" falls back to text
        // order.
        if (na && nb)
            return ia < ib;
        return QString::compare(a.Name, b.Name) < 0;
    });
}

QStringList TUsedColors::csvLines(const TStitch& st, const TPattern& pattern)
{
    // A local list is filled, so the call needs no prior Fill and changes no other TUsedColors.
    TUsedColors list;
    list.Fill(st, pattern);
    list.SortByIdOrName();
    const QString bags = QLatin1Char(' ') + tessaro::tr("Bag(s)");
    QStringList lines;
    lines << BuildLine({tessaro::tr("Palette") + QLatin1String(": ") + st.colorsname()});
    lines << BuildLine({tessaro::tr("Order") + QLatin1Char(' ') + tessaro::tr("number"), tessaro::tr("Color Name"),
                        tessaro::tr("Count"), tessaro::tr("Bags")});
    int64_t sum = 0;
    for (const TMyColor& r : list.rows) {
        // The colour can be missing from the table. Its order-number column is then left empty.
        const TColorInfo* info = st.Colors.find(r.Color);
        const int64_t b = bagsFor(st, r);
        sum += b;
        lines << BuildLine(
            {info ? info->colorID : QString(), r.Name, QString::number(r.Count), QString::number(b) + bags});
    }
    // The total adds every row's skeins, backstitch rows included.
    lines << BuildLine({QStringLiteral("Summ: ") + QString::number(sum) + bags});
    return lines;
}

void TUsedColors::writeCsv(const TStitch& st, const TPattern& pattern, const QString& fileName)
{
    // The UTF-8 byte-order mark comes first, and every line gets a newline of its own.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : csvLines(st, pattern))
        bytes += line.toUtf8() + '\n';
    writeFileAtomically(fileName, bytes);
}

} // namespace tessaro
