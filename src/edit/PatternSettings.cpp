/*
 * Reads the open chart's settings into the dialog's choice, and applies a changed choice back
 * field by field. Each field changes only where it differs from the chart. Palette change and
 * reduction run before resizing, and the usage is recounted at the end on the chart as it then
 * stands.
 */
#include "PatternSettings.h"

#include "PaletteChanges.h"
#include "Transformations.h"
#include "core/ColorList.h"
#include "core/ColorUsage.h"
#include "core/Numbers.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

namespace tessaro {

TPatternSettingsChoice patternSettings(const TEditContext& ctx)
{
    const TStitch& st = *ctx.Stitch;
    TPatternSettingsChoice c;
    c.palette = st.colorsname();
    c.symbolSet = st.chars->CharsName();
    c.title = st.Title;
    c.comment = st.comment;
    c.background = Color32ToColor(st.BackGroundColor);
    c.colorsCount = st.usedColors();
    c.width = ctx.Pattern.width();
    c.height = ctx.Pattern.height();
    // Grid size is kept in tenths and truncated: a grid of 3.0 gives 30.
    c.gridTenths = int(truncToInt(st.designGrid * 10));
    return c;
}

void applyPatternSettings(TEditContext& ctx, const TPatternSettingsChoice& c)
{
    TStitch& st = *ctx.Stitch;
    if (c.title != st.Title) {
        st.Title = c.title;
        st.Change();
    }
    if (c.comment != st.comment) {
        st.comment = c.comment;
        st.Change();
    }
    // Thread lengths are reset on every apply, whatever else changed.
    st.len = 0.01;
    st.backlen = 0.01;
    st.baseLen = 0;
    st.SetFileName(st.filename()); // the caption shows the title
    if (c.gridTenths / 10.0 != st.designGrid) {
        st.designGrid = c.gridTenths / 10.0;
        st.Change();
    }
    if (Color32(c.background) != st.BackGroundColor)
        changeBackgroundColor(ctx, c.background);
    if (c.symbolSet != st.chars->CharsName()) {
        changeCharacters(st, ctx.Pattern, c.symbolSet);
        st.Change();
    }
    if (c.palette != st.colorsname())
        changePalette(ctx, c.palette);
    // Reduction runs only for a count of at least one and below the used colours counted after any
    // palette change.
    if (c.colorsCount >= 1 && c.colorsCount < ctx.Stitch->usedColors())
        reduceColors(ctx, c.colorsCount);
    if (c.width != ctx.Pattern.width() || c.height != ctx.Pattern.height())
        actionChangeDimensions(ctx, c.width, c.height);
    // Stitch is read again here rather than through st; a symbol shortage is reported only for an
    // unsaved chart.
    TStitch& now = *ctx.Stitch;
    TSymbolShortage shortage;
    if (!now.fileSaved() && CalcColorUsage(now, ctx.Pattern, &shortage) > 0)
        ctx.prompts.showMessage(symbolShortageMessage(now, shortage));
}

} // namespace tessaro
