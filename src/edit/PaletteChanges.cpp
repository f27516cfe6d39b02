/*
 * Carries out palette-wide changes of the open chart. Background switching is done here directly,
 * while palette change and colour reduction go straight to the undo history's actions.
 */
#include "PaletteChanges.h"

#include "Actions.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

namespace tessaro {

void changeBackgroundColor(TEditContext& ctx, TColorKey color)
{
    TStitch& st = *ctx.Stitch;
    const TColor32 marker = Color32(color);
    const TColor32 old = st.BackGroundColor;
    // Markers are compared, not keys, so a colour whose Color32 equals the current marker records
    // nothing.
    if (marker == old)
        return;
    TPattern& p = ctx.Pattern;
    TPoints cells, quarters;
    // Every cell empty under the old marker is rewritten to the new one, and its position is kept
    // so the step can be undone.
    auto collect = [&](TLayer& layer, TPoints& into) {
        for (int y = 0; y < layer.height(); ++y) {
            TCellValue* row = layer.row(y);
            for (int x = 0; x < layer.width(); ++x)
                if (row[x].isEmpty(old)) {
                    into.push_back({x, y});
                    row[x] = TCellValue::emptyCell(marker);
                }
        }
    };
    collect(p.FinalBitmap, cells);
    collect(p.QBitmap, quarters);
    // The marker is set only after both layers are rewritten; the recorded step carries both
    // marker values.
    st.BackGroundColor = marker;
    ctx.Actions->actionChangebackgroundColor(cells, quarters, old, marker);
    p.notifyCellsChanged(QRect(0, 0, p.width(), p.height()));
    p.notifyColorsChanged();
}

void changePalette(TEditContext& ctx, const QString& paletteName) { ctx.Actions->actionChangePalette(paletteName); }

void reduceColors(TEditContext& ctx, int count) { ctx.Actions->actionReduceColors(count); }

} // namespace tessaro
