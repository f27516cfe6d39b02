/*
 * Implements the editing primitives on the context's open chart. Each cell, quarter, back stitch,
 * knot and Rhodes change first adjusts its colour's figures through addUsage or removeUsage. Those
 * two take a symbol on a colour's first use and release it on its last. Only then is the layer or
 * list changed, so a shortage throws before the chart is touched, and partial usage changes are
 * rolled back. With refresh set, observers are notified per change; otherwise callers notify once
 * through gridColorsRefresh or drawBitmapOnImage.
 */
#include "Editor.h"

#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

namespace tessaro {

namespace {

// Looks a colour up in the chart's table and returns a reference; an unknown key throws a
// translated error that names its hex value, so callers never handle a missing entry.
TColorInfo& colorInfo(TStitch& st, TColorKey color)
{
    if (TColorInfo* info = st.Colors.find(color))
        return *info;
    // Every colour the tools draw with comes from the chart's table.
    throw ETessaroError(tessaro::tr("The colour is not part of the design: ") + colorKeyToHex(color));
}

// With inclusiveEnd an index equal to size passes, as an insert position that appends; without it
// only existing elements pass. For size 3, insert accepts 0 to 3 and delete accepts 0 to 2;
// negatives always fail.
void checkIndex(int index, size_t size, bool inclusiveEnd)
{
    if (index < 0 || size_t(index) > size || (!inclusiveEnd && size_t(index) == size))
        throw std::out_of_range("stitch list index");
}

} // namespace

TStitch& TEditor::stitch() const { return *ctx_.Stitch; }

TPattern& TEditor::pattern() const { return ctx_.Pattern; }

TColor32 TEditor::background() const { return ctx_.Stitch->BackGroundColor; }

// The symbol is taken before any count changes, so a thrown shortage leaves the figures as they
// were. First use means colorCount going from 0 with a positive count; a count of 0, as for the
// second quarter of a pair, never takes a symbol.
void TEditor::addUsage(TColorKey color, int64_t count, int64_t backLength, bool refresh)
{
    TStitch& st = stitch();
    TColorInfo& info = colorInfo(st, color);
    if (info.colorCount == 0 && count > 0)
        takeSymbol(st, pattern(), color); // may throw before anything changed
    info.colorCount += count;
    info.backStitchesCount += backLength;
    if (refresh)
        pattern().notifyColorsChanged();
}

void TEditor::removeUsage(TColorKey color, int64_t count, int64_t backLength, bool refresh, bool resortOnLastUse)
{
    TStitch& st = stitch();
    TColorInfo& info = colorInfo(st, color);
    const bool wasUsed = info.colorCount > 0;
    // colorCount is clamped at zero while backStitchesCount is not, and a symbol is released only
    // when this call takes a used colour to zero, so removing from an unused colour releases
    // nothing.
    info.colorCount = std::max<int64_t>(0, info.colorCount - count);
    info.backStitchesCount -= backLength;
    if (wasUsed && info.colorCount == 0) {
        releaseSymbol(st, pattern(), color);
        // On a last use the re-sort stands in for the plain colour notification; it runs when
        // either flag asks for it.
        if (resortOnLastUse || refresh)
            arrColorsSort(st, pattern());
    } else if (refresh) {
        pattern().notifyColorsChanged();
    }
}

void TEditor::addQuarterUsage(TColorKey color, bool refresh)
{
    TColorInfo& info = colorInfo(stitch(), color);
    // Two quarters make one stitch: the first of each pair counts.
    addUsage(color, info.quarterStitchesCount % 2 == 0 ? 1 : 0, 0, refresh);
    // The counter rises only after addUsage returned, so a thrown shortage leaves it untouched;
    // counts 0, 1, 2 add 1, 0, 1 stitches, so three quarters count as two.
    ++info.quarterStitchesCount;
}

void TEditor::removeQuarterUsage(TColorKey color, bool refresh)
{
    TColorInfo& info = colorInfo(stitch(), color);
    // Parity is read before the decrement, the mirror of adding: going from 3 to 2 removes a
    // stitch, from 2 to 1 removes none.
    const bool odd = info.quarterStitchesCount % 2 == 1;
    --info.quarterStitchesCount;
    removeUsage(color, odd ? 1 : 0, 0, refresh, false);
}

void TEditor::updatePixel(int x, int y, TCellValue color, bool refresh)
{
    TPattern& p = pattern();
    if (!p.FinalBitmap.contains(x, y))
        return;
    // Emptiness is judged against the background marker; empty cells carry no usage on either
    // side.
    const TColor32 empty = background();
    if (!color.isEmpty(empty))
        colorInfo(stitch(), color.key()); // an unknown colour fails before the cell changes
    const TCellValue old = p.FinalBitmap.pixel(x, y);
    // The old colour's count drops before the new one rises, even when both are the same colour.
    if (!old.isEmpty(empty))
        removeUsage(old.key(), 1, 0, refresh, false);
    if (!color.isEmpty(empty)) {
        try {
            addUsage(color.key(), 1, 0, refresh);
        } catch (...) {
            if (!old.isEmpty(empty))
                addUsage(old.key(), 1, 0, false); // no symbol left: the cell keeps its stitch
            throw;
        }
    }
    // The layer is written only after the usage is settled, so a throw leaves the cell as it was.
    p.FinalBitmap.setPixel(x, y, color);
    if (refresh)
        p.notifyCellsChanged(QRect(x, y, 1, 1));
}

// Mirrors updatePixel on the quarter layer, counting through the quarter pair rule instead of one
// stitch per cell.
void TEditor::updateQPixel(int x, int y, TCellValue color, bool refresh)
{
    TPattern& p = pattern();
    if (!p.QBitmap.contains(x, y))
        return;
    const TColor32 empty = background();
    if (!color.isEmpty(empty))
        colorInfo(stitch(), color.key());
    const TCellValue old = p.QBitmap.pixel(x, y);
    if (!old.isEmpty(empty))
        removeQuarterUsage(old.key(), refresh);
    if (!color.isEmpty(empty)) {
        try {
            addQuarterUsage(color.key(), refresh);
        } catch (...) {
            if (!old.isEmpty(empty))
                addQuarterUsage(old.key(), false);
            throw;
        }
    }
    p.QBitmap.setPixel(x, y, color);
    if (refresh)
        p.notifyQuartersChanged(QRect(x, y, 1, 1));
}

bool TEditor::counted(TColorKey color) const
{
    // Knots and Rhodes stitches keep their colour through a palette switch, which
    // may leave it out of the table; such stitches still move, but count nowhere.
    return stitch().Colors.contains(color);
}

void TEditor::backStitchesAdd(const TBackStitch& s, bool refresh)
{
    backStitchesInsert(int(pattern().BackStitches.size()), s, refresh);
}

void TEditor::backStitchesInsert(int index, const TBackStitch& s, bool refresh)
{
    auto& list = pattern().BackStitches;
    checkIndex(index, list.size(), true);
    // The stitch's length counts both as stitches of its colour and as back stitch length; colours
    // missing from the table are stored but counted nowhere.
    const int64_t len = backStitchLength(s);
    if (counted(s.Color))
        addUsage(s.Color, len, len, refresh);
    list.insert(list.begin() + index, s);
    if (refresh)
        pattern().notifyStitchesChanged();
}

void TEditor::backStitchesDelete(int index, bool refresh)
{
    auto& list = pattern().BackStitches;
    checkIndex(index, list.size(), false);
    const TBackStitch s = list[size_t(index)];
    const int64_t len = backStitchLength(s);
    // Usage is taken off before the stitch leaves the list; a last use re-sorts the colour list.
    if (counted(s.Color))
        removeUsage(s.Color, len, len, refresh, true);
    list.erase(list.begin() + index);
    if (refresh)
        pattern().notifyStitchesChanged();
}

void TEditor::frenchKnotAdd(const TFrenchKnot& k, bool refresh)
{
    frenchKnotInsert(int(pattern().frenchKnotes.size()), k, refresh);
}

void TEditor::frenchKnotInsert(int index, const TFrenchKnot& k, bool refresh)
{
    auto& list = pattern().frenchKnotes;
    checkIndex(index, list.size(), true);
    // A knot counts as five stitches of its colour and adds no back length.
    if (counted(k.Color))
        addUsage(k.Color, 5, 0, refresh);
    list.insert(list.begin() + index, k);
    if (refresh)
        pattern().notifyStitchesChanged();
}

void TEditor::frenchKnotDelete(int index, bool refresh)
{
    auto& list = pattern().frenchKnotes;
    checkIndex(index, list.size(), false);
    if (counted(list[size_t(index)].Color))
        removeUsage(list[size_t(index)].Color, 5, 0, refresh, true);
    list.erase(list.begin() + index);
    if (refresh)
        pattern().notifyStitchesChanged();
}

void TEditor::addRhodeUsage(const TRhode& r, bool refresh)
{
    if (!counted(r.color))
        return;
    // Segment by segment, each with its own first-use test; undone on failure.
    size_t done = 0;
    try {
        for (; done < r.stitches.size(); ++done) {
            const int64_t len = backStitchLength(r.stitches[done]);
            addUsage(r.color, len, len, refresh);
        }
    } catch (...) {
        // Only the segments already counted are taken back, without refresh, before rethrowing;
        // the list has not been touched yet.
        for (size_t i = 0; i < done; ++i) {
            const int64_t len = backStitchLength(r.stitches[i]);
            removeUsage(r.color, len, len, false, false);
        }
        throw;
    }
}

void TEditor::removeRhodeUsage(const TRhode& r, bool refresh)
{
    if (!counted(r.color))
        return;
    for (const TBackStitch& s : r.stitches) {
        const int64_t len = backStitchLength(s);
        // Every segment passes resortOnLastUse, so whichever segment ends the colour's last use
        // triggers the re-sort.
        removeUsage(r.color, len, len, refresh, true);
    }
}

void TEditor::RhodeAdd(TRhode rhode, bool refresh)
{
    RhodeInsert(int(pattern().Rhodes.size()), std::move(rhode), refresh);
}

void TEditor::RhodeInsert(int index, TRhode rhode, bool refresh)
{
    auto& list = pattern().Rhodes;
    checkIndex(index, list.size(), true);
    // Usage first: if it throws, the Rhodes stitch is not inserted and addRhodeUsage has already
    // undone its counts.
    addRhodeUsage(rhode, refresh);
    list.insert(list.begin() + index, std::move(rhode));
    if (refresh)
        pattern().notifyStitchesChanged();
}

void TEditor::RhodeDelete(int index, bool refresh)
{
    auto& list = pattern().Rhodes;
    checkIndex(index, list.size(), false);
    removeRhodeUsage(list[size_t(index)], refresh);
    list.erase(list.begin() + index);
    if (refresh)
        pattern().notifyStitchesChanged();
}

void TEditor::gridColorsRefresh() { arrColorsSort(stitch(), pattern()); }

// Reports the whole cell area and all stitch lists as changed, for bulk operations that ran with
// refresh false.
void TEditor::drawBitmapOnImage()
{
    TPattern& p = pattern();
    p.notifyCellsChanged(QRect(0, 0, p.width(), p.height()));
    p.notifyStitchesChanged();
}

} // namespace tessaro
