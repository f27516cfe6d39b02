/*
 * Builds the rows of the CMYK adjustment list from a chart's colour table, and stores typed
 * adjustments back into it. cmykRows computes each colour's inks with ColorToCMYK and fills the
 * "new" columns from stitch.CMYK through showAdjustment. applyNewCMYK parses the typed text, then
 * either sets or removes the entry in stitch.CMYK keyed by Color32 of the row's colour, and
 * refreshes the row the same way, so the row always shows what the table holds.
 */
#include "CMYKColors.h"

#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/Stitch.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

namespace tessaro {

namespace {

// A null adjustment clears both "new" columns, which is how a row without an adjustment shows
// empty ones.
void showAdjustment(TCMYKColor& row, const TCMYK* c)
{
    row.NewCMYKColor = c ? cmykText(c->C, c->M, c->Y, c->K) : QString();
    row.NewRGBColor = c ? colorKeyToHex(c->RGBColor) : QString();
}

// Four whole numbers 0..100 separated by commas (spaces around them allowed).
std::optional<std::array<uint8_t, 4>> parseCMYK(const QString& text)
{
    // "10,20,30" gives three fields and fails; "10, 20 ,30,40" passes because each field is
    // trimmed; "5.5", "" or "-1" in any field fail.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return std::nullopt;
    std::array<uint8_t, 4> inks{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = fields[i].trimmed().toInt(&ok, 10);
        if (!ok || v < 0 || v > 100)
            return std::nullopt;
        inks[size_t(i)] = uint8_t(v);
    }
    return inks;
}

} // namespace

QString cmykText(uint8_t c, uint8_t m, uint8_t y, uint8_t k)
{
    return QStringLiteral("%1,%2,%3,%4").arg(c).arg(m).arg(y).arg(k);
}

std::vector<TCMYKColor> cmykRows(const TStitch& stitch)
{
    std::vector<TCMYKColor> rows;
    rows.reserve(stitch.Colors.size());
    for (const auto& [color, info] : stitch.Colors) {
        TCMYKColor row;
        row.Color = color;
        row.Symbol = symbolOf(stitch, &info);
        row.ID = info.orderID;
        row.Name = info.colorName;
        uint8_t c = 0, m = 0, y = 0, k = 0;
        ColorToCMYK(color, c, m, y, k);
        row.CMYKColor = cmykText(c, m, y, k);
        row.RGBColor = colorKeyToHex(color);
        showAdjustment(row, stitch.CMYK.find(Color32(color)));
        rows.push_back(row);
    }
    // The sort is stable, so colours of equal ID keep the order in which the colour table was
    // iterated.
    std::stable_sort(rows.begin(), rows.end(), [](const TCMYKColor& a, const TCMYKColor& b) { return a.ID < b.ID; });
    return rows;
}

bool applyNewCMYK(TStitch& stitch, TCMYKColor& row, const QString& text)
{
    const TColor32 key = Color32(row.Color);
    const auto inks = parseCMYK(text);
    if (!inks) {
        stitch.CMYK.remove(key);
        showAdjustment(row, nullptr);
        return false;
    }
    // The row is refreshed from the value the table now holds, so its RGB column comes from that
    // stored adjustment, not from the typed text.
    const TCMYK& stored = stitch.CMYK.set(key, makeCMYK((*inks)[0], (*inks)[1], (*inks)[2], (*inks)[3]));
    showAdjustment(row, &stored);
    return true;
}

} // namespace tessaro
