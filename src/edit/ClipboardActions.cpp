#include "ClipboardActions.h"

#include "core/ColorMath.h"
#include "core/ColorUsage.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

#include <algorithm>

namespace tessaro {

namespace {

void finish(TEditor& ed)
{
    ed.gridColorsRefresh();
    ed.drawBitmapOnImage();
}

// Sets every cell of `layer`'s area at (left, top) that lies in the chart to the
// layer's value, leaving cells that already hold it alone (so no symbol is
// released and taken again for nothing).
void restoreArea(TEditor& ed, const TLayer& layer, int left, int top, bool quarters)
{
    const TLayer& target = quarters ? ed.pattern().QBitmap : ed.pattern().FinalBitmap;
    for (int i = 0; i < layer.height(); ++i)
        for (int j = 0; j < layer.width(); ++j) {
            const int x = left + j, y = top + i;
            if (!target.contains(x, y) || target.pixel(x, y) == layer.pixel(j, i))
                continue;
            if (quarters)
                ed.updateQPixel(x, y, layer.pixel(j, i), false);
            else
                ed.updatePixel(x, y, layer.pixel(j, i), false);
        }
}

void clearArea(TEditor& ed, int left, int top, int width, int height, bool quarters)
{
    const TCellValue empty = ed.emptyCell();
    const TLayer& target = quarters ? ed.pattern().QBitmap : ed.pattern().FinalBitmap;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            if (!target.contains(x, y) || target.pixel(x, y) == empty)
                continue;
            if (quarters)
                ed.updateQPixel(x, y, empty, false);
            else
                ed.updatePixel(x, y, empty, false);
        }
}

TPoint moved(TPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// The lowest symbol no colour of the table (or of those about to join it)
// holds, or -1 when every one is held: the colour then shows without a symbol.
int32_t freeSymbolFor(const TStitch& st, const TColorTable& joining)
{
    if (st.CharMapping() == cmDynamic || !st.chars)
        return -1; // dynamic mapping hands one out on first use
    std::vector<bool> held(size_t(std::max(st.chars->count(), 0)), false);
    for (const TColorTable* table : {&st.Colors, &joining})
        for (const auto& [key, info] : *table) {
            (void)key;
            if (info.charID >= 0 && size_t(info.charID) < held.size())
                held[size_t(info.charID)] = true;
        }
    const auto it = std::find(held.begin(), held.end(), false);
    return it == held.end() ? -1 : int32_t(it - held.begin());
}

// The table entry for a colour the chart does not know yet: as the source chart
// named it, else as some loaded palette names it, else by its value. It is
// listed after the table's colours and those joining before it.
TColorInfo foreignColorInfo(const TStitch& st, TColorKey key, const TColorTable& source, const TColorTable& joining)
{
    TColorInfo info;
    if (const TColorInfo* s = source.find(key)) {
        info = *s;
    } else {
        bool found = false;
        for (const auto& [name, palette] : st.ColorPalettes) {
            (void)name;
            if (const TColorInfo* s = palette.find(key)) {
                info = *s;
                found = true;
                break;
            }
        }
        if (!found) {
            info.colorName = info.colorID = colorKeyToHex(key);
            info.matchColor = key;
        }
    }
    info.colorCount = info.quarterStitchesCount = info.backStitchesCount = 0;
    int32_t lastOrder = -1;
    for (const TColorTable* table : {&st.Colors, &joining})
        for (const auto& [k, i] : *table) {
            (void)k;
            lastOrder = std::max(lastOrder, i.orderID);
        }
    info.orderID = lastOrder + 1;
    info.charID = freeSymbolFor(st, joining);
    return info;
}

struct TUsage {
    int64_t count = 0, back = 0, quarters = 0;
};

// What the chart already holds in a colour its table lacks: knots and Rhodes
// stitches keep their colours through a palette switch.
TUsage usageOf(const TPattern& p, TColorKey key)
{
    TUsage u;
    for (TCellValue v : p.FinalBitmap.values())
        u.count += v == key;
    for (TCellValue v : p.QBitmap.values())
        u.quarters += v == key;
    u.count += (u.quarters + 1) / 2;
    auto thread = [&](const TBackStitch& s) {
        const int64_t len = backStitchLength(s);
        u.count += len;
        u.back += len;
    };
    for (const TBackStitch& b : p.BackStitches)
        if (b.Color == key)
            thread(b);
    for (const TRhode& r : p.Rhodes)
        if (r.color == key)
            std::for_each(r.stitches.begin(), r.stitches.end(), thread);
    for (const TFrenchKnot& k : p.frenchKnotes)
        u.count += k.Color == key ? 5 : 0;
    return u;
}

// A stitch whose colour left the table (knots and Rhodes stitches keep theirs
// through a palette switch) was never counted, so it moves without bookkeeping.
bool counted(TEditor& ed, TColorKey color) { return ed.stitch().Colors.contains(color); }

template <typename T>
void eraseAt(std::vector<T>& list, int pos)
{
    list.erase(list.begin() + pos);
}

template <typename T>
void insertAt(std::vector<T>& list, int pos, const T& item)
{
    list.insert(list.begin() + pos, item);
}

} // namespace

// ====================================================================== removed stitches

void TRemovedStitches::remove(TEditor& ed) const
{
    TPattern& p = ed.pattern();
    for (const auto& [pos, b] : back)
        counted(ed, b.Color) ? ed.backStitchesDelete(pos, false) : eraseAt(p.BackStitches, pos);
    for (const auto& [pos, r] : rhodes)
        counted(ed, r.color) ? ed.RhodeDelete(pos, false) : eraseAt(p.Rhodes, pos);
    for (const auto& [pos, k] : knots)
        counted(ed, k.Color) ? ed.frenchKnotDelete(pos, false) : eraseAt(p.frenchKnotes, pos);
}

void TRemovedStitches::restore(TEditor& ed) const
{
    TPattern& p = ed.pattern();
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        counted(ed, it->second.Color) ? ed.backStitchesInsert(it->first, it->second, false)
                                      : insertAt(p.BackStitches, it->first, it->second);
    for (auto it = rhodes.rbegin(); it != rhodes.rend(); ++it)
        counted(ed, it->second.color) ? ed.RhodeInsert(it->first, it->second.Clone(), false)
                                      : insertAt(p.Rhodes, it->first, it->second.Clone());
    for (auto it = knots.rbegin(); it != knots.rend(); ++it)
        counted(ed, it->second.Color) ? ed.frenchKnotInsert(it->first, it->second, false)
                                      : insertAt(p.frenchKnotes, it->first, it->second);
}

// ====================================================================== cut

TCutAction::TCutAction(TEditContext& w, TPoint topLeft, TColor32 backGroundColor, const TLayer& cells,
                       const TLayer& quarters, const TRemovedStitches& removed)
    : TUndoAction(w)
    , fTopLeft(topLeft)
    , fBackGroundColor(backGroundColor)
    , fBitmap(cells)
    , fQBitmap(quarters)
    , fRemoved(removed)
{
    apply(); // emptying cells and removing stitches needs no symbol, so it cannot fail half-way
}

void TCutAction::apply()
{
    clearArea(ed, fTopLeft.x, fTopLeft.y, fBitmap.width(), fBitmap.height(), false);
    clearArea(ed, 2 * fTopLeft.x, 2 * fTopLeft.y, fQBitmap.width(), fQBitmap.height(), true);
    fRemoved.remove(ed);
    finish(ed);
}

void TCutAction::Execute()
{
    TUndoAction::Execute();
    apply();
}

void TCutAction::Undo()
{
    TUndoAction::Undo();
    restoreArea(ed, fBitmap, fTopLeft.x, fTopLeft.y, false);
    restoreArea(ed, fQBitmap, 2 * fTopLeft.x, 2 * fTopLeft.y, true);
    fRemoved.restore(ed);
    finish(ed);
}

// ====================================================================== merge

TFixAction::TFixAction(TEditContext& w, TPoint topLeft, const TClipboard& clip)
    : TUndoAction(w)
    , fTopLeft(topLeft)
    , fEmpty(clip.empty)
    , fNewBitmap(clip.cells)
    , fNewQBitmap(clip.quarters)
{
    TPattern& p = ed.pattern();
    const TCellValue empty = ed.emptyCell();
    auto under = [&](const TLayer& source, const TLayer& picture, int left, int top) {
        TLayer old(picture.width(), picture.height(), empty);
        for (int i = 0; i < old.height(); ++i)
            for (int j = 0; j < old.width(); ++j)
                if (source.contains(left + j, top + i))
                    old.setPixel(j, i, source.pixel(left + j, top + i));
        return old;
    };
    fOldBitmap = under(p.FinalBitmap, fNewBitmap, fTopLeft.x, fTopLeft.y);
    fOldQBitmap = under(p.QBitmap, fNewQBitmap, 2 * fTopLeft.x, 2 * fTopLeft.y);

    // Only stitches that lie wholly on the chart are merged.
    const int dx = 2 * fTopLeft.x, dy = 2 * fTopLeft.y;
    auto onChart = [&](TPoint q) { return q.x >= 0 && q.y >= 0 && q.x <= 2 * p.width() && q.y <= 2 * p.height(); };
    int next = int(p.BackStitches.size());
    for (TBackStitch b : clip.backStitches) {
        b.FromPoint = moved(b.FromPoint, dx, dy);
        b.ToPoint = moved(b.ToPoint, dx, dy);
        if (onChart(b.FromPoint) && onChart(b.ToPoint)) {
            b.Index = next++;
            fBackStitches.push_back(b);
        }
    }
    next = int(p.Rhodes.size());
    for (const TRhode& r : clip.rhodes) {
        TRhode m = r.Clone();
        bool inside = true;
        for (TBackStitch& s : m.stitches) {
            s.FromPoint = moved(s.FromPoint, dx, dy);
            s.ToPoint = moved(s.ToPoint, dx, dy);
            inside = inside && onChart(s.FromPoint) && onChart(s.ToPoint);
        }
        if (inside) {
            m.index = next++;
            fRhodes.push_back(std::move(m));
        }
    }
    next = int(p.frenchKnotes.size());
    for (TFrenchKnot k : clip.knots) {
        k.Center = moved(k.Center, dx, dy);
        if (onChart(k.Center)) {
            k.Index = next++;
            fFrenchKnots.push_back(k);
        }
    }

    // Colours that will land on the chart but are not in its table join it.
    TStitch& st = ed.stitch();
    auto need = [&](TColorKey c) {
        if (!st.Colors.contains(c) && !fAddedColors.contains(c))
            fAddedColors.add(c, foreignColorInfo(st, c, clip.colors, fAddedColors));
    };
    auto needLayer = [&](const TLayer& picture, const TLayer& target, int left, int top) {
        for (int i = 0; i < picture.height(); ++i)
            for (int j = 0; j < picture.width(); ++j)
                if (!picture.isEmptyCell(j, i, fEmpty) && target.contains(left + j, top + i))
                    need(picture.cellColor(j, i));
    };
    needLayer(fNewBitmap, p.FinalBitmap, fTopLeft.x, fTopLeft.y);
    needLayer(fNewQBitmap, p.QBitmap, 2 * fTopLeft.x, 2 * fTopLeft.y);
    for (const TBackStitch& b : fBackStitches)
        need(b.Color);
    for (const TRhode& r : fRhodes)
        need(r.color);
    for (const TFrenchKnot& k : fFrenchKnots)
        need(k.Color);
    try {
        apply();
    } catch (...) {
        revert(); // no symbol left for a colour: the chart stays as it was
        throw;
    }
}

void TFixAction::apply()
{
    TStitch& st = ed.stitch();
    TPattern& p = ed.pattern();
    for (const auto& [key, info] : fAddedColors) {
        if (!st.Colors.add(key, info))
            continue;
        // Stitches left in the colour start counting again now that it has an entry.
        const TUsage u = usageOf(p, key);
        st.Colors.at(key).quarterStitchesCount = u.quarters;
        if (u.count > 0)
            ed.addUsage(key, u.count, u.back, false);
    }

    // A full stitch clears its cell's quarters; a quarter clears its cell's full
    // stitch, so a quarter of the picture wins over a full stitch of the picture.
    const TCellValue empty = ed.emptyCell();
    for (int i = 0; i < fNewBitmap.height(); ++i)
        for (int j = 0; j < fNewBitmap.width(); ++j) {
            const TCellValue v = fNewBitmap.pixel(j, i);
            const int x = fTopLeft.x + j, y = fTopLeft.y + i;
            if (v.isEmpty(fEmpty) || !p.FinalBitmap.contains(x, y))
                continue;
            ed.updatePixel(x, y, v, false);
            for (int q = 0; q < 4; ++q)
                ed.updateQPixel(2 * x + (q & 1), 2 * y + (q >> 1), empty, false);
        }
    for (int i = 0; i < fNewQBitmap.height(); ++i)
        for (int j = 0; j < fNewQBitmap.width(); ++j) {
            const TCellValue v = fNewQBitmap.pixel(j, i);
            const int x = 2 * fTopLeft.x + j, y = 2 * fTopLeft.y + i;
            if (v.isEmpty(fEmpty) || !p.QBitmap.contains(x, y))
                continue;
            ed.updateQPixel(x, y, v, false);
            ed.updatePixel(x / 2, y / 2, empty, false);
        }
    for (const TBackStitch& b : fBackStitches)
        ed.backStitchesAdd(b, false);
    for (const TRhode& r : fRhodes)
        ed.RhodeAdd(r.Clone(), false);
    for (const TFrenchKnot& k : fFrenchKnots)
        ed.frenchKnotAdd(k, false);
    finish(ed);
}

void TFixAction::revert()
{
    TPattern& p = ed.pattern();
    restoreArea(ed, fOldBitmap, fTopLeft.x, fTopLeft.y, false);
    restoreArea(ed, fOldQBitmap, 2 * fTopLeft.x, 2 * fTopLeft.y, true);
    // After a failed merge only the first few may be there; they are the last ones.
    for (auto it = fBackStitches.rbegin(); it != fBackStitches.rend(); ++it)
        if (size_t(it->Index) < p.BackStitches.size())
            ed.backStitchesDelete(it->Index, false);
    for (auto it = fRhodes.rbegin(); it != fRhodes.rend(); ++it)
        if (size_t(it->index) < p.Rhodes.size())
            ed.RhodeDelete(it->index, false);
    for (auto it = fFrenchKnots.rbegin(); it != fFrenchKnots.rend(); ++it)
        if (size_t(it->Index) < p.frenchKnotes.size())
            ed.frenchKnotDelete(it->Index, false);

    TStitch& st = ed.stitch();
    for (const auto& added : fAddedColors) {
        const TColorKey key = added.first; // a lambda below captures it: clang 14 cannot capture a binding
        const TColorInfo* now = st.Colors.find(key);
        if (!now)
            continue;
        if (now->colorCount > 0) // what was left in the colour before the merge
            ed.removeUsage(key, now->colorCount, now->backStitchesCount, false, false);
        std::erase_if(p.arrColorSymbol, [key](const TColorSymbols& row) { return row.Color == key; });
        if (st.chars)
            st.chars->dic.remove(key);
        st.Colors.remove(key);
    }
    finish(ed);
}

void TFixAction::Execute()
{
    TUndoAction::Execute();
    apply();
}

void TFixAction::Undo()
{
    TUndoAction::Undo();
    revert();
}

} // namespace tessaro
