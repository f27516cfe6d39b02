/*
 * Implements the chart editor's undo history and each kind of undoable edit. TActions owns a
 * vector of actions and fPosition, the index of the last applied one (-1 when none). Undo reverses
 * the action at fPosition and steps back; Redo steps forward and runs Execute again; each factory
 * drops the undone tail before appending. Each action stores what it needs to go both ways: cell
 * actions keep cells with their prior values, stitch actions keep the stitch and its index, and
 * palette-wide actions keep per-colour lists of changed positions. Every Execute and Undo first
 * calls the base, which marks the file unsaved, and most end by refreshing grid colours and
 * redrawing.
 */
#include "Actions.h"

#include "core/ColorList.h"
#include "core/ColorMath.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

#include <algorithm>

namespace tessaro {

// ====================================================================== base

TUndoAction::TUndoAction(TEditContext& w)
    : ctx(w)
    , ed(w)
{
    // Construction alone marks the file unsaved, so an action that applies its change in its
    // constructor, without going through Execute, still leaves the chart modified.
    ctx.Stitch->SetFileSaved(false);
}

void TUndoAction::Undo() { ctx.Stitch->SetFileSaved(false); }

void TUndoAction::Execute() { ctx.Stitch->SetFileSaved(false); }

TActions::TActions(TEditContext& ctx)
    : ctx_(ctx)
{
}

TActions::~TActions() = default;

void TActions::Undo()
{
    // fPosition is the last applied action; -1 means everything is already undone, so there is
    // nothing to reverse.
    if (fPosition < 0)
        return;
    fActions[size_t(fPosition)]->Undo();
    // The undone action stays in the vector, so Redo can run it again until a new action drops it.
    --fPosition;
    UpdateButtons();
}

void TActions::Redo()
{
    // Nothing past fPosition means there is no undone action to redo. Example: with 3 actions and
    // fPosition 2 this returns.
    if (fPosition >= count() - 1)
        return;
    // Advance first, so that fPosition points at the action just re-applied, which is the state
    // Undo expects.
    ++fPosition;
    fActions[size_t(fPosition)]->Execute();
    UpdateButtons();
}

void TActions::ClearUndoAfterPosition()
{
    // Pops undone actions from the back until the last element is the one at fPosition. With
    // fPosition -1 the vector empties. Example: count 5 and fPosition 1 pops three.
    while (count() - 1 > fPosition)
        fActions.pop_back();
    UpdateButtons();
}

void TActions::Reset()
{
    while (!fActions.empty())
        fActions.pop_back();
    // Back to the empty state, where canUndo and canRedo are both false.
    fPosition = -1;
    UpdateButtons();
}

void TActions::actionDraw(const TCellColors& cross, const TCellColors& quarter, const TCellColors& crossFromQuarter,
                          TColorKey newColor, TColor32 backColor, TMode mode)
{
    add<TDrawAction>(cross, quarter, crossFromQuarter, newColor, backColor, mode);
}

void TActions::actionErase(const TCellColors& cross, const TCellColors& quarter, const std::vector<TBackStitch>& back,
                           const std::vector<TRhode>& rhodes, const std::vector<TFrenchKnot>& knots, TColor32 background)
{
    add<TEraseAction>(cross, quarter, back, rhodes, knots, background);
}

void TActions::actionFill(const TPoints& cells, TCellValue oldColor, TColorKey newColor, const TCellColors& quarters,
                          TColor32 backColor)
{
    add<TFillAction>(cells, oldColor, newColor, quarters, backColor);
}

void TActions::actionReplaceColor(const TPoints& cells, const std::vector<TBackStitch>& back, TCellValue oldColor,
                                  TColorKey newColor)
{
    add<TReplaceColorAction>(cells, back, oldColor, newColor);
}

void TActions::actionLine(const TPoints& cells, TColorKey color) { add<TLineAction>(cells, color); }

void TActions::actionOutline(const std::vector<TBackStitch>& stitches, TColorKey color)
{
    add<TOutlineAction>(stitches, color);
}

void TActions::actionChangebackgroundColor(const TPoints& cells, const TPoints& quarters, TColor32 oldColor,
                                           TColor32 newColor)
{
    add<TChangeBackgroundAction>(cells, quarters, oldColor, newColor);
}

void TActions::actionDrawBackStitch(const TBackStitch& stitch) { add<TDrawBackStitchAction>(stitch); }

void TActions::actionDrawRhode(const TRhode& rhode) { add<TDrawRhodeAction>(rhode); }

void TActions::actionDrawFrenchKnot(const TFrenchKnot& knot) { add<TDrawFrenchKnotAction>(knot); }

void TActions::actionChangePalette(const QString& newPalette)
{
    // Checked before the redo tail is dropped: an unknown palette changes nothing.
    if (!ctx_.Stitch->ColorPalettes.contains(newPalette))
        throw ETessaroError(tessaro::tr("Palette not found: ") + newPalette);
    add<TChangePaletteAction>(newPalette);
}

void TActions::actionReduceColors(int newCount)
{
    // Rejected before add, so a bad count neither builds an action nor drops the redo tail.
    if (newCount < 1)
        throw ETessaroError(tessaro::tr("At least one colour must remain."));
    add<TReduceColorsAction>(newCount);
}

// ====================================================================== cells

namespace {

// Writes one value into every listed full cell and ignores the recorded prior values; restoreCells
// writes each cell's own prior value back. The quarter versions do the same on the quarter grid,
// which has two columns and two rows per cell.
void setCells(TEditor& ed, const TCellColors& cells, TCellValue color)
{
    for (const auto& [p, old] : cells) {
        (void)old;
        ed.updatePixel(p.x, p.y, color, false);
    }
}
void restoreCells(TEditor& ed, const TCellColors& cells)
{
    for (const auto& [p, old] : cells)
        ed.updatePixel(p.x, p.y, old, false);
}
void setQuarters(TEditor& ed, const TCellColors& quarters, TCellValue color)
{
    for (const auto& [p, old] : quarters) {
        (void)old;
        ed.updateQPixel(p.x, p.y, color, false);
    }
}
void restoreQuarters(TEditor& ed, const TCellColors& quarters)
{
    for (const auto& [p, old] : quarters)
        ed.updateQPixel(p.x, p.y, old, false);
}
// Run after each batch of pixel updates: refreshes the grid colours, then draws the chart bitmap
// onto the image.
void finish(TEditor& ed)
{
    ed.gridColorsRefresh();
    ed.drawBitmapOnImage();
}

} // namespace

// Records the stroke only; the chart is changed by Execute, not here.
TDrawAction::TDrawAction(TEditContext& w, const TCellColors& cross, const TCellColors& quarter,
                         const TCellColors& crossFromQuarter, TColorKey newColor, TColor32 backColor, TMode mode)
    : TUndoAction(w)
    , fArrCross(cross)
    , fArrQuarter(quarter)
    , fArrCrossFromQuarter(crossFromQuarter)
    , fNewColor(newColor)
    , fBackColor(backColor)
    , fMode(mode)
{
}

void TDrawAction::Execute()
{
    TUndoAction::Execute();
    const TCellValue empty = TCellValue::emptyCell(fBackColor);
    // Quarter drawing: listed full cells are emptied, the painted quarters get the colour, and
    // cells listed as merged from quarters become full stitches.
    if (fMode == modQDraw) {
        setCells(ed, fArrCross, empty);
        setQuarters(ed, fArrQuarter, fNewColor);
        setCells(ed, fArrCrossFromQuarter, fNewColor);
        // A merged cell's quarters went into its full stitch, also those that
        // already had the colour before the stroke.
        for (const auto& [c, old] : fArrCrossFromQuarter) {
            (void)old;
            // Quarter q of cell c sits at (2c.x + (q&1), 2c.y + (q>>1)). For cell (3,5) that gives
            // (6,10), (7,10), (6,11) and (7,11).
            for (int q = 0; q < 4; ++q)
                ed.updateQPixel(2 * c.x + (q & 1), 2 * c.y + (q >> 1), empty, false);
        }
    } else {
        // Full-stitch drawing: the cells get the colour and the listed quarters are emptied.
        setCells(ed, fArrCross, fNewColor);
        setQuarters(ed, fArrQuarter, empty);
    }
    finish(ed);
}

void TDrawAction::Undo()
{
    TUndoAction::Undo();
    // This runs in the reverse order of Execute. Lists written last are restored first, so where
    // lists overlap, the recorded values of the first-written list win.
    if (fMode == modQDraw) {
        restoreCells(ed, fArrCrossFromQuarter);
        restoreQuarters(ed, fArrQuarter);
        restoreCells(ed, fArrCross);
    } else {
        restoreCells(ed, fArrCross);
        restoreQuarters(ed, fArrQuarter);
    }
    finish(ed);
}

TEraseAction::TEraseAction(TEditContext& w, const TCellColors& cross, const TCellColors& quarter,
                           const std::vector<TBackStitch>& back, const std::vector<TRhode>& rhodes,
                           const std::vector<TFrenchKnot>& knots, TColor32 background)
    : TUndoAction(w)
    , fCrossArray(cross)
    , fQuarterArray(quarter)
    , fBackArray(back)
    , fRhodeArray(rhodes)
    , fFrenchKnotArray(knots)
    , fBackground(background)
{
}

void TEraseAction::Execute()
{
    TUndoAction::Execute();
    // Cells and quarters become the empty marker of the background recorded at erase time, not of
    // the current background.
    setCells(ed, fCrossArray, TCellValue::emptyCell(fBackground));
    setQuarters(ed, fQuarterArray, TCellValue::emptyCell(fBackground));
    // Stitches, rhodes and knots are removed by the index each one recorded, in list order. Undo
    // relies on that same order.
    for (const TBackStitch& b : fBackArray)
        ed.backStitchesDelete(b.Index, false);
    for (const TRhode& r : fRhodeArray)
        ed.RhodeDelete(r.index, false);
    for (const TFrenchKnot& k : fFrenchKnotArray)
        ed.frenchKnotDelete(k.Index, false);
    finish(ed);
}

void TEraseAction::Undo()
{
    TUndoAction::Undo();
    restoreCells(ed, fCrossArray);
    restoreQuarters(ed, fQuarterArray);
    // Mirror order of the removal, so every recorded position is right again.
    for (auto it = fBackArray.rbegin(); it != fBackArray.rend(); ++it)
        ed.backStitchesInsert(it->Index, *it, false);
    for (auto it = fRhodeArray.rbegin(); it != fRhodeArray.rend(); ++it)
        ed.RhodeInsert(it->index, it->Clone(), false);
    for (auto it = fFrenchKnotArray.rbegin(); it != fFrenchKnotArray.rend(); ++it)
        ed.frenchKnotInsert(it->Index, *it, false);
    finish(ed);
}

TFillAction::TFillAction(TEditContext& w, const TPoints& cells, TCellValue oldColor, TColorKey newColor,
                         const TCellColors& quarters, TColor32 backColor)
    : TUndoAction(w)
    , fArr(cells)
    , fOldColor(oldColor)
    , fNewColor(newColor)
    , fQuarterArray(quarters)
    , fBackColor(backColor)
{
}

void TFillAction::Execute()
{
    TUndoAction::Execute();
    // Every filled cell takes the new colour, and the listed quarters are emptied.
    for (const TPoint& p : fArr)
        ed.updatePixel(p.x, p.y, fNewColor, false);
    setQuarters(ed, fQuarterArray, TCellValue::emptyCell(fBackColor));
    finish(ed);
}

void TFillAction::Undo()
{
    TUndoAction::Undo();
    // Undo writes the single fOldColor to every cell, so every cell in fArr must have held that
    // one value before the fill.
    for (const TPoint& p : fArr)
        ed.updatePixel(p.x, p.y, fOldColor, false);
    restoreQuarters(ed, fQuarterArray);
    finish(ed);
}

TReplaceColorAction::TReplaceColorAction(TEditContext& w, const TPoints& cells, const std::vector<TBackStitch>& back,
                                         TCellValue oldColor, TColorKey newColor)
    : TUndoAction(w)
    , fArr(cells)
    , fArrBack(back)
    , fNewColor(newColor)
    , fOldColor(oldColor)
{
}

// Shared by Execute and Undo. It writes one value to every recorded cell and the colour key to
// every recorded back stitch. As with fill, every recorded cell must have held fOldColor.
void TReplaceColorAction::apply(TCellValue color)
{
    for (const TPoint& p : fArr)
        ed.updatePixel(p.x, p.y, color, false);
    auto& list = ed.pattern().BackStitches;
    // Indices that no longer fall inside the list are skipped, so a back stitch list that shrank
    // since recording is never written past its end.
    for (const TBackStitch& b : fArrBack)
        if (b.Index >= 0 && size_t(b.Index) < list.size())
            list[size_t(b.Index)].Color = color.key(); // only the colour; lengths stay counted where they were
    finish(ed);
}

void TReplaceColorAction::Execute()
{
    TUndoAction::Execute();
    apply(fNewColor);
}

void TReplaceColorAction::Undo()
{
    TUndoAction::Undo();
    apply(fOldColor);
}

TLineAction::TLineAction(TEditContext& w, const TPoints& cells, TColorKey color)
    : TUndoAction(w)
    , fNewColor(color)
{
    // Prior values are read from the chart as it is now, so this action must be built before the
    // shape is drawn: it records first, then applies itself.
    const TPattern& p = ed.pattern();
    const TColor32 empty = ed.background();
    for (const TPoint& c : cells) {
        // Each cell is recorded once, with its value before the stroke, even if the shape's path
        // visits it twice.
        if (!p.FinalBitmap.contains(c.x, c.y) || fArrPoints.contains(c))
            continue; // outside cells are ignored by the primitives anyway
        fArrPoints.add(c, p.FinalBitmap.pixel(c.x, c.y));
        // Only non-empty quarters are kept: those are the ones Execute empties and Undo must give
        // back.
        for (int q = 0; q < 4; ++q) {
            const TPoint qp{2 * c.x + (q & 1), 2 * c.y + (q >> 1)};
            const TCellValue v = p.QBitmap.pixel(qp.x, qp.y);
            if (!v.isEmpty(empty))
                fArrQPoints.add(qp, v);
        }
    }
    // The action applies itself on construction, so after add returns the shape is already drawn.
    Execute();
}

void TLineAction::Execute()
{
    TUndoAction::Execute();
    setCells(ed, fArrPoints, fNewColor);
    // Quarters are cleared with the editor's current empty cell, not with a recorded background.
    setQuarters(ed, fArrQPoints, ed.emptyCell());
    finish(ed);
}

void TLineAction::Undo()
{
    TUndoAction::Undo();
    restoreCells(ed, fArrPoints);
    restoreQuarters(ed, fArrQPoints);
    finish(ed);
}

TOutlineAction::TOutlineAction(TEditContext& w, const std::vector<TBackStitch>& stitches, TColorKey color)
    : TUndoAction(w)
    , fArr(stitches)
    , fNewColor(color)
{
}

void TOutlineAction::Execute()
{
    TUndoAction::Execute();
    // Stitches are added in list order; Undo deletes them by their Index in reverse, as the erase
    // undo does.
    for (const TBackStitch& b : fArr)
        ed.backStitchesAdd(b, false);
    finish(ed);
}

void TOutlineAction::Undo()
{
    TUndoAction::Undo();
    for (auto it = fArr.rbegin(); it != fArr.rend(); ++it)
        ed.backStitchesDelete(it->Index, false);
    finish(ed);
}

TChangeBackgroundAction::TChangeBackgroundAction(TEditContext& w, const TPoints& cells, const TPoints& quarters,
                                                 TColor32 oldColor, TColor32 newColor)
    : TUndoAction(w)
    , fArr(cells)
    , fArrQuarter(quarters)
    , fNewColor(newColor)
    , fOldColor(oldColor)
{
}

void TChangeBackgroundAction::apply(TColor32 color)
{
    // Writes straight to the bitmaps rather than through the editor, since only the empty marker's
    // background changes. The stitch's background colour is updated afterwards.
    TPattern& p = ed.pattern();
    const TCellValue empty = TCellValue::emptyCell(color);
    for (const TPoint& c : fArr)
        p.FinalBitmap.setPixel(c.x, c.y, empty); // empty stays empty: no usage change
    for (const TPoint& q : fArrQuarter)
        p.QBitmap.setPixel(q.x, q.y, empty);
    ed.stitch().BackGroundColor = color;
    finish(ed);
}

void TChangeBackgroundAction::Execute()
{
    TUndoAction::Execute();
    apply(fNewColor);
}

void TChangeBackgroundAction::Undo()
{
    TUndoAction::Undo();
    apply(fOldColor);
}

// ====================================================================== stitches

TDrawBackStitchAction::TDrawBackStitchAction(TEditContext& w, const TBackStitch& stitch)
    : TUndoAction(w)
    , fBackStitch(stitch)
{
}

void TDrawBackStitchAction::Execute()
{
    TUndoAction::Execute();
    ed.backStitchesAdd(fBackStitch, true);
    finish(ed);
}

void TDrawBackStitchAction::Undo()
{
    TUndoAction::Undo();
    // Removal goes by the index the stitch carries, so that index must be where backStitchesAdd
    // placed it.
    ed.backStitchesDelete(fBackStitch.Index, true);
    finish(ed);
}

TDrawRhodeAction::TDrawRhodeAction(TEditContext& w, const TRhode& rhode)
    : TUndoAction(w)
    , fRhode(rhode.Clone())
{
}

void TDrawRhodeAction::Execute()
{
    TUndoAction::Execute();
    // A fresh Clone goes to the editor on each Execute, so fRhode itself is never handed over.
    ed.RhodeAdd(fRhode.Clone(), true);
    finish(ed);
}

void TDrawRhodeAction::Undo()
{
    TUndoAction::Undo();
    ed.RhodeDelete(fRhode.index, true);
    finish(ed);
}

TDrawFrenchKnotAction::TDrawFrenchKnotAction(TEditContext& w, const TFrenchKnot& knot)
    : TUndoAction(w)
    , fFrenchKnot(knot)
{
}

void TDrawFrenchKnotAction::Execute()
{
    TUndoAction::Execute();
    ed.frenchKnotAdd(fFrenchKnot, true);
    finish(ed);
}

void TDrawFrenchKnotAction::Undo()
{
    TUndoAction::Undo();
    ed.frenchKnotDelete(fFrenchKnot.Index, true);
    finish(ed);
}

// ====================================================================== palette-wide

TChangePaletteAction::TChangePaletteAction(TEditContext& w, const QString& newPalette)
    : TUndoAction(w)
    , fOldPalette(w.Stitch->colorsname())
    , fNewPalette(newPalette)
{
    // The switch is applied in the constructor. It snapshots the chart's colour table and maps
    // each used colour to its nearest in the target palette. It then recolours and records every
    // affected position, and finally installs the target table.
    TStitch& st = ed.stitch();
    TPattern& p = ed.pattern();
    const TPalette& target = st.ColorPalettes.at(newPalette);
    fOldColors = st.Colors;

    TDictionary<TColorKey, size_t> infoOf;
    for (const auto& [key, info] : st.Colors) {
        // Colours with no full stitches are not mapped, so their quarters and back stitches keep
        // the old key.
        if (info.colorCount <= 0)
            continue;
        // infoOf maps an old key to its entry in fArr, so each pixel costs one lookup rather than
        // a scan of fArr.
        infoOf.add(key, fArr.size());
        fArr.push_back({key, findNearestColor(key, target), {}, {}, {}});
    }
    const TColor32 empty = ed.background();
    auto record = [&](TLayer& layer, bool quarters) {
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x) {
                const TCellValue v = layer.pixel(x, y);
                // Empty cells are skipped before any key lookup.
                const size_t* i = v.isEmpty(empty) ? nullptr : infoOf.find(v.key());
                if (!i)
                    continue;
                // Written with setPixel rather than updatePixel; usage counts are recomputed
                // afterwards by CalcColorUsage in switchTo.
                layer.setPixel(x, y, fArr[*i].newColor);
                (quarters ? fArr[*i].Qpoints : fArr[*i].points).push_back({x, y});
            }
    };
    record(p.FinalBitmap, false);
    record(p.QBitmap, true);
    for (size_t b = 0; b < p.BackStitches.size(); ++b)
        if (const size_t* i = infoOf.find(p.BackStitches[b].Color)) {
            p.BackStitches[b].Color = fArr[*i].newColor;
            fArr[*i].backstitches.push_back(int(b));
        }
    switchTo(fNewPalette, target);
}

// Writes the recorded positions back to the new or old key. Positions are replayed, not searched,
// so cells that already had the new colour before the switch are left alone.
void TChangePaletteAction::recolor(bool forward)
{
    TPattern& p = ed.pattern();
    for (const TColorChangeInfo& info : fArr) {
        const TColorKey c = forward ? info.newColor : info.oldColor;
        for (const TPoint& pt : info.points)
            p.FinalBitmap.setPixel(pt.x, pt.y, c);
        for (const TPoint& pt : info.Qpoints)
            p.QBitmap.setPixel(pt.x, pt.y, c);
        for (int b : info.backstitches)
            if (b >= 0 && size_t(b) < p.BackStitches.size())
                p.BackStitches[size_t(b)].Color = c;
    }
}

void TChangePaletteAction::switchTo(const QString& name, const TColorTable& table)
{
    TStitch& st = ed.stitch();
    TPattern& p = ed.pattern();
    // Rebuilds the chart table from a copy of the given one with every count zeroed. Under dynamic
    // symbol mapping, charID is also reset to -1.
    st.Colors.clear();
    for (const auto& [key, info] : table) {
        TColorInfo copy = info;
        copy.colorCount = copy.quarterStitchesCount = copy.backStitchesCount = 0;
        if (st.CharMapping() == cmDynamic)
            copy.charID = -1;
        st.Colors.add(key, copy);
    }
    st.setColorsName(name);
    p.arrColorSymbol.clear();
    // Font settings are reapplied against the new table, and symbol rows are cleared, before usage
    // is counted.
    st.chars->SetFontSettings(st.chars->FontSettings(), st.Colors);
    TSymbolShortage shortage;
    // A positive result signals a symbol shortage. It is reported through the prompts and does not
    // stop the switch.
    if (CalcColorUsage(st, p, &shortage) > 0)
        ctx.prompts.showMessage(symbolShortageMessage(st, shortage));
    // The drawing colour may not exist in the new table, so it moves to the nearest colour there.
    st.SetDrawColor(findNearestColor(st.drawcolor(), st.Colors));
    p.notifySymbolsChanged();
    finish(ed);
}

void TChangePaletteAction::Execute()
{
    TUndoAction::Execute();
    recolor(true);
    // On every redo the target table is looked up again by name.
    switchTo(fNewPalette, ed.stitch().ColorPalettes.at(fNewPalette));
}

void TChangePaletteAction::Undo()
{
    TUndoAction::Undo();
    // Recolouring comes before the table switch, so CalcColorUsage in switchTo counts the restored
    // keys.
    recolor(false);
    // The chart's own table comes back whole, including colours that had come
    // from elsewhere (pasted or opened), so no stitch is left without its colour.
    switchTo(fOldPalette, fOldColors);
}

TReduceColorsAction::TReduceColorsAction(TEditContext& w, int newCount)
    : TReversibleAction(w)
{
    TStitch& st = ed.stitch();
    TPattern& p = ed.pattern();
    // Collects (count, key) pairs for colours with at least one full stitch.
    std::vector<std::pair<int64_t, TColorKey>> pairs;
    for (const auto& [key, info] : st.Colors)
        if (info.colorCount >= 1)
            pairs.emplace_back(info.colorCount, key);
    // Sorts ascending by count. The sort is stable, so ties keep table order, and the
    // earliest-listed of equal colours are dropped first.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // keep is newCount clamped to the number of used colours, and the last keep entries, the most
    // used, stay. Example: with B=3, C=7, A=10 and newCount 2, C and A are kept and B maps to the
    // nearer of them. With newCount 5 everything is kept and nothing changes.
    const size_t keep = std::min(pairs.size(), size_t(std::max(newCount, 0)));
    TColorTable kept;
    for (size_t i = pairs.size() - keep; i < pairs.size(); ++i)
        kept.add(pairs[i].second, st.Colors.at(pairs[i].second));

    const TCellValue empty = ed.emptyCell();
    // Targets come only from kept, so no reduced colour maps to another reduced one and the change
    // lists never overlap. That is what lets apply replay them in either order.
    for (size_t i = 0; i < pairs.size() - keep; ++i) {
        TColorChangeInfo info;
        info.oldColor = pairs[i].second;
        info.newColor = findNearestColor(info.oldColor, kept);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.FinalBitmap.pixel(x, y) == info.oldColor && info.oldColor != empty) {
                    info.points.push_back({x, y});
                    // Goes through the editor's updatePixel, as apply does, rather than writing
                    // the bitmap directly.
                    ed.updatePixel(x, y, info.newColor, false);
                }
        for (int y = 0; y < p.QBitmap.height(); ++y)
            for (int x = 0; x < p.QBitmap.width(); ++x)
                if (p.QBitmap.pixel(x, y) == info.oldColor && info.oldColor != empty) {
                    info.Qpoints.push_back({x, y});
                    ed.updateQPixel(x, y, info.newColor, false);
                }
        for (size_t b = 0; b < p.BackStitches.size(); ++b)
            if (p.BackStitches[b].Color == info.oldColor) {
                info.backstitches.push_back(int(b));
                p.BackStitches[b].Color = info.newColor;
            }
        // Each entry is stored after its change is made, so the constructor leaves the chart
        // reduced, and a redo repeats the change from these lists.
        fArr.push_back(std::move(info));
    }
    finish(ed);
}

void TReduceColorsAction::apply(bool forward)
{
    TPattern& p = ed.pattern();
    auto run = [&](const TColorChangeInfo& info) {
        const TColorKey c = forward ? info.newColor : info.oldColor;
        for (const TPoint& pt : info.points)
            ed.updatePixel(pt.x, pt.y, c, false);
        for (const TPoint& pt : info.Qpoints)
            ed.updateQPixel(pt.x, pt.y, c, false);
        for (int b : info.backstitches)
            if (b >= 0 && size_t(b) < p.BackStitches.size())
                p.BackStitches[size_t(b)].Color = c;
    };
    // Undo replays the lists in reverse, mirroring the forward order.
    if (forward)
        std::for_each(fArr.begin(), fArr.end(), run);
    else
        std::for_each(fArr.rbegin(), fArr.rend(), run);
    finish(ed);
}

} // namespace tessaro
