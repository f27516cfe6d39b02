#include "PatternSettings.h"

#include "PaletteChanges.h"
#include "Transformations.h"
#include "core/ColorList.h"
#include "core/ColorUsage.h"
#include "core/Numbers.h"
#include "core/Stitch.h"
#include "core/Workspace.h"

namespace tessaro {

TPatternSettingsChoice patternSettings(const TWorkspace& ws)
{
    const TStitch& st = *ws.Stitch;
    TPatternSettingsChoice c;
    c.palette = st.colorsname();
    c.symbolSet = st.chars->CharsName();
    c.title = st.Title;
    c.comment = st.comment;
    c.background = Color32ToColor(st.BackGroundColor);
    c.colorsCount = st.usedColors();
    c.width = ws.Pattern.width();
    c.height = ws.Pattern.height();
    c.gridTenths = int(truncToInt(st.designGrid * 10));
    return c;
}

void applyPatternSettings(TWorkspace& ws, const TPatternSettingsChoice& c)
{
    TStitch& st = *ws.Stitch;
    if (c.title != st.Title) {
        st.Title = c.title;
        st.Change();
    }
    if (c.comment != st.comment) {
        st.comment = c.comment;
        st.Change();
    }
    st.len = 0.01;
    st.backlen = 0.01;
    st.baseLen = 0;
    st.SetFileName(st.filename()); // the caption shows the title
    if (c.gridTenths / 10.0 != st.designGrid) {
        st.designGrid = c.gridTenths / 10.0;
        st.Change();
    }
    if (Color32(c.background) != st.BackGroundColor)
        changeBackgroundColor(ws, c.background);
    if (c.symbolSet != st.chars->CharsName()) {
        changeCharacters(st, ws.Pattern, c.symbolSet);
        st.Change();
    }
    if (c.palette != st.colorsname())
        changePalette(ws, c.palette);
    if (c.colorsCount >= 1 && c.colorsCount < ws.Stitch->usedColors())
        reduceColors(ws, c.colorsCount);
    if (c.width != ws.Pattern.width() || c.height != ws.Pattern.height())
        actionChangeDimensions(ws, c.width, c.height);
    TStitch& now = *ws.Stitch;
    TSymbolShortage shortage;
    if (!now.fileSaved() && CalcColorUsage(now, ws.Pattern, &shortage) > 0)
        ws.prompts.showMessage(symbolShortageMessage(now, shortage));
}

} // namespace tessaro
