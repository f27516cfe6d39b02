#include "CreatePattern.h"

#include "convert/Conversion.h"

#include "core/ColorUsage.h"
#include "session/Workspace.h"

#include <QFileInfo>

namespace tessaro {

int createPatternFromConversion(TWorkspace& ws, const TConversion& conversion, int gridTenths,
                                const QString& symbolSetName, const QString& pictureFileName, bool startAfresh)
{
    // The ghost picture is scaled and compressed while the chart is made and counted.
    const TConversion::TGhost ghost = conversion.ghost();
    if (startAfresh)
        ws.reinitialise();
    const TLayer& cells = conversion.ImageFinal;
    // The empty chart of that size: header, the palette's colours, layers, symbols.
    ws.CreateNewTemplate(cells.width(), cells.height(), gridTenths / 10.0, conversion.paletteName, symbolSetName);
    TStitch& st = *ws.Stitch;
    TPattern& p = ws.Pattern;
    st.fileMode = fmConvert;
    ws.g.openedPicture = true;
    p.setGhostBitmap(ghost.picture.get(), ghost.png);

    p.FinalBitmap = cells;
    if (!cells.isEmpty())
        st.SetDrawColor(cells.cellColor(0, 0));
    const int failures = CalcColorUsage(st, p);
    p.convertedFrom = pictureFileName;

    if (!pictureFileName.isEmpty()) {
        const QFileInfo f(pictureFileName);
        st.SetFileName(f.path() + QLatin1Char('/') + f.completeBaseName() + ws.g.Extension);
    }
    st.FileNameAssigned = false;
    st.SetFileSaved(false);
    p.notifyReplaced();
    return failures;
}

} // namespace tessaro
