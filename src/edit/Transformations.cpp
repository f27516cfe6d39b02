#include "Transformations.h"

#include "Actions.h"
#include "ClipboardActions.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

#include <algorithm>
#include <climits>

namespace tessaro {

namespace {

// The chart changed its size: the view has to build everything anew.
void finishResized(TEditor& ed)
{
    ed.gridColorsRefresh();
    ed.pattern().notifyReplaced();
}

void copyBlock(const TLayer& src, TLayer& dst, int sx, int sy, int w, int h, int dx, int dy)
{
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::copy_n(src.row(sy + y) + sx, w, dst.row(dy + y) + dx);
}

// `n` empty columns (rows) put in before column (row) `at`.
TLayer withLinesInserted(const TLayer& src, bool columns, int at, int n, TCellValue fill)
{
    const int W = src.width(), H = src.height();
    if (columns) {
        TLayer dst(W + n, H, fill);
        copyBlock(src, dst, 0, 0, at, H, 0, 0);
        copyBlock(src, dst, at, 0, W - at, H, at + n, 0);
        return dst;
    }
    TLayer dst(W, H + n, fill);
    copyBlock(src, dst, 0, 0, W, at, 0, 0);
    copyBlock(src, dst, 0, at, W, H - at, 0, at + n);
    return dst;
}

// The `n` columns (rows) from `at` on taken out again.
TLayer withLinesRemoved(const TLayer& src, bool columns, int at, int n)
{
    const int W = src.width(), H = src.height();
    if (columns) {
        TLayer dst(W - n, H);
        copyBlock(src, dst, 0, 0, at, H, 0, 0);
        copyBlock(src, dst, at + n, 0, W - at - n, H, at, 0);
        return dst;
    }
    TLayer dst(W, H - n);
    copyBlock(src, dst, 0, 0, W, at, 0, 0);
    copyBlock(src, dst, 0, at + n, W, H - at - n, 0, at);
    return dst;
}

// The top-left part of `src`, cut off or grown with `fill` to w x h.
TLayer resized(const TLayer& src, int w, int h, TCellValue fill)
{
    TLayer dst(w, h, fill);
    copyBlock(src, dst, 0, 0, std::min(w, src.width()), std::min(h, src.height()), 0, 0);
    return dst;
}

// A stitch whose thread got longer or shorter uses more or less of its colour.
void adjustLength(TEditor& ed, TColorKey color, int64_t before, int64_t after)
{
    if (after == before || !ed.stitch().Colors.contains(color))
        return;
    if (after > before)
        ed.addUsage(color, after - before, after - before, false);
    else
        ed.removeUsage(color, before - after, before - after, false, false);
}

// ---------------------------------------------------------------- insert

class TInsertAction : public TReversibleAction {
public:
    TInsertAction(TEditContext& w, int position, TInsertType type, int count)
        : TReversibleAction(w)
        , fPosition(position)
        , fInsertType(type)
        , fCount(count)
    {
        apply(true);
    }

private:
    void apply(bool insert) override;
    int fPosition;
    TInsertType fInsertType;
    int fCount;
};

void TInsertAction::apply(bool insert)
{
    TPattern& p = ed.pattern();
    const bool columns = fInsertType == itColumn;
    if (insert) {
        const TCellValue empty = ed.emptyCell();
        p.FinalBitmap = withLinesInserted(p.FinalBitmap, columns, fPosition, fCount, empty);
        p.QBitmap = withLinesInserted(p.QBitmap, columns, 2 * fPosition, 2 * fCount, empty);
    } else {
        p.FinalBitmap = withLinesRemoved(p.FinalBitmap, columns, fPosition, fCount);
        p.QBitmap = withLinesRemoved(p.QBitmap, columns, 2 * fPosition, 2 * fCount);
    }

    // Stitches move with the cells they belong to. A point beyond the line
    // moves; a point on the line moves only when its whole stitch lies on or
    // beyond the line, so a stitch ending at the line from before it stays as it
    // is, and only a stitch crossing the line is stretched over the new cells.
    const int line = 2 * fPosition, shift = 2 * fCount;
    auto moveFigure = [&](const std::vector<TPoint*>& points) {
        int lowest = INT_MAX;
        for (const TPoint* q : points)
            lowest = std::min(lowest, columns ? q->x : q->y);
        for (TPoint* q : points) {
            int& v = columns ? q->x : q->y;
            if (insert && (v > line || (v == line && lowest >= line)))
                v += shift;
            else if (!insert && v >= line + shift)
                v -= shift;
        }
    };
    for (TBackStitch& b : p.BackStitches) {
        const int64_t before = backStitchLength(b);
        moveFigure({&b.FromPoint, &b.ToPoint});
        adjustLength(ed, b.Color, before, backStitchLength(b));
    }
    for (TRhode& r : p.Rhodes) {
        // A Rhodes stitch is one figure: its segments decide together.
        std::vector<int64_t> before;
        std::vector<TPoint*> points;
        for (TBackStitch& s : r.stitches) {
            before.push_back(backStitchLength(s));
            points.push_back(&s.FromPoint);
            points.push_back(&s.ToPoint);
        }
        moveFigure(points);
        for (size_t i = 0; i < r.stitches.size(); ++i)
            adjustLength(ed, r.color, before[i], backStitchLength(r.stitches[i]));
    }
    for (TFrenchKnot& k : p.frenchKnotes)
        moveFigure({&k.Center});
    finishResized(ed);
}

// ---------------------------------------------------------------- size change

class TChangeDimensionsAction : public TUndoAction {
public:
    TChangeDimensionsAction(TEditContext& w, int width, int height);
    void Execute() override
    {
        TUndoAction::Execute();
        apply();
    }
    void Undo() override;

private:
    void apply();
    TCellColors fArr, fArrQuarter; // cut-off cells and quarters that held a stitch
    TRemovedStitches fRemoved;     // stitches that would leave the chart
    int fNewWidth, fNewHeight, fOldWidth, fOldHeight;
};

TChangeDimensionsAction::TChangeDimensionsAction(TEditContext& w, int width, int height)
    : TUndoAction(w)
    , fNewWidth(width)
    , fNewHeight(height)
    , fOldWidth(w.Pattern.width())
    , fOldHeight(w.Pattern.height())
{
    const TPattern& p = ed.pattern();
    const TCellValue empty = ed.emptyCell();
    auto record = [&](const TLayer& layer, TCellColors& out, int keepW, int keepH) {
        // The columns beyond the new width, then the rows below the new height.
        for (int y = 0; y < layer.height(); ++y)
            for (int x = keepW; x < layer.width(); ++x)
                if (layer.pixel(x, y) != empty)
                    out.add({x, y}, layer.pixel(x, y));
        for (int y = keepH; y < layer.height(); ++y)
            for (int x = 0; x < std::min(keepW, layer.width()); ++x)
                if (layer.pixel(x, y) != empty)
                    out.add({x, y}, layer.pixel(x, y));
    };
    record(p.FinalBitmap, fArr, fNewWidth, fNewHeight);
    record(p.QBitmap, fArrQuarter, 2 * fNewWidth, 2 * fNewHeight);

    auto outside = [&](TPoint q) { return q.x < 0 || q.y < 0 || q.x > 2 * fNewWidth || q.y > 2 * fNewHeight; };
    for (int i = int(p.BackStitches.size()) - 1; i >= 0; --i) {
        const TBackStitch& b = p.BackStitches[size_t(i)];
        if (outside(b.FromPoint) || outside(b.ToPoint))
            fRemoved.back.emplace_back(i, b);
    }
    for (int i = int(p.Rhodes.size()) - 1; i >= 0; --i) {
        const TRhode& r = p.Rhodes[size_t(i)];
        if (std::any_of(r.stitches.begin(), r.stitches.end(),
                        [&](const TBackStitch& s) { return outside(s.FromPoint) || outside(s.ToPoint); }))
            fRemoved.rhodes.emplace_back(i, r.Clone());
    }
    for (int i = int(p.frenchKnotes.size()) - 1; i >= 0; --i)
        if (outside(p.frenchKnotes[size_t(i)].Center))
            fRemoved.knots.emplace_back(i, p.frenchKnotes[size_t(i)]);
    apply();
}

void TChangeDimensionsAction::apply()
{
    // Through the primitives, so the usage figures stay right without a recount.
    const TCellValue empty = ed.emptyCell();
    for (const auto& [q, color] : fArr) {
        (void)color;
        ed.updatePixel(q.x, q.y, empty, false);
    }
    for (const auto& [q, color] : fArrQuarter) {
        (void)color;
        ed.updateQPixel(q.x, q.y, empty, false);
    }
    fRemoved.remove(ed);
    TPattern& p = ed.pattern();
    p.FinalBitmap = resized(p.FinalBitmap, fNewWidth, fNewHeight, empty);
    p.QBitmap = resized(p.QBitmap, 2 * fNewWidth, 2 * fNewHeight, empty);
    finishResized(ed);
}

void TChangeDimensionsAction::Undo()
{
    TUndoAction::Undo();
    TPattern& p = ed.pattern();
    const TCellValue empty = ed.emptyCell();
    p.FinalBitmap = resized(p.FinalBitmap, fOldWidth, fOldHeight, empty);
    p.QBitmap = resized(p.QBitmap, 2 * fOldWidth, 2 * fOldHeight, empty);
    for (const auto& [q, color] : fArr)
        ed.updatePixel(q.x, q.y, color, false);
    for (const auto& [q, color] : fArrQuarter)
        ed.updateQPixel(q.x, q.y, color, false);
    fRemoved.restore(ed);
    finishResized(ed);
}

} // namespace

void actionInsert(TEditContext& ctx, int position, TInsertType type, int amount)
{
    const int limit = type == itColumn ? ctx.Pattern.width() : ctx.Pattern.height();
    if (amount < 1 || position < 0 || position > limit)
        return; // a click beside the chart inserts nothing
    if (amount > kMaxChartSide - limit) {
        // Larger charts could not be saved and opened again.
        ctx.prompts.showMessage(tessaro::tr("A chart has at most %1 columns and %1 rows.").arg(kMaxChartSide));
        return;
    }
    ctx.Actions->add<TInsertAction>(position, type, amount);
}

void actionChangeDimensions(TEditContext& ctx, int width, int height)
{
    if (width < 1 || height < 1)
        throw ETessaroError(tessaro::tr("A design needs at least one column and one row."));
    if (width == ctx.Pattern.width() && height == ctx.Pattern.height())
        return;
    ctx.Actions->add<TChangeDimensionsAction>(width, height);
}

} // namespace tessaro
