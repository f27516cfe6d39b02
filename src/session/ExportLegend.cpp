/*
 * Asks for a CSV file name, proposed from the chart's base name in the save folder, and writes the
 * used-colour list there; a cancelled dialog writes nothing.
 */
#include "ExportLegend.h"

#include "Workspace.h"
#include "colours/UsedColors.h"

#include <QFileInfo>

namespace tessaro {

bool ToCsv(TWorkspace& ws)
{
    TStitch& st = *ws.Stitch;
    const QString proposed = QFileInfo(st.filename()).completeBaseName() + QStringLiteral(".csv");
    const auto chosen
        = ws.prompts.chooseSaveFileName(ws.dialogFolder(st.SavePath), proposed,
                                        tessaro::tr("CSV Files") + QStringLiteral(" (*.csv)"), QStringLiteral(".csv"));
    if (!chosen)
        return false;
    QString file = *chosen;
    // Only a name without any suffix gets ".csv": "list" becomes "list.csv", while "list.txt"
    // stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    TUsedColors::writeCsv(st, ws.Pattern, file);
    return true;
}

} // namespace tessaro
