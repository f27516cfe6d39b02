#include "FileCommands.h"

#include "files/TsdFile.h"
#include "files/VrnFile.h"
#include "session/LoadChart.h"
#include "files/Picture.h"
#include "core/Errors.h"
#include "session/Workspace.h"

#include <QFileInfo>

namespace tessaro {

QString openDialogFilter()
{
    return tessaro::tr("All design files") + QLatin1String(" (*.tsd *.vrn *.tsdp);;") + tessaro::tr("Calvento")
        + QLatin1String(" (*.tsd);;") + tessaro::tr("Pelvario") + QLatin1String(" (*.tsdp);;")
        + tessaro::tr("Varnod 1/2") + QLatin1String(" (*.vrn);;") + tessaro::tr("All files") + QLatin1String(" (*)");
}

QString saveDialogFilter(TWorkspace& ws)
{
    return tessaro::tr("Design file") + QLatin1String(" (*") + ws.g.Extension + QLatin1Char(')');
}

QString withChartExtension(const QString& chosen, const QString& extension)
{
    const QString suffix = QFileInfo(chosen).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
    return ext == extension ? chosen : chosen + extension;
}

void OpenFile(TWorkspace& ws, const QString& fileName)
{
    // Read and check the whole file first: a file that cannot be opened leaves
    // the open chart as it is.
    const QFileInfo fi(fileName);
    const QString ext = fi.suffix().toLower();
    const bool legacy = ext == QLatin1String("vrn");
    if (!legacy && ext != QLatin1String("tsd") && ext != QLatin1String("tsdp"))
        throw EFileError(tessaro::tr("\"%1\" is not a design file.").arg(fi.fileName()));
    TTsdFile file;
    TVRNFile legacyFile;
    if (legacy)
        legacyFile = ReadLegacyChartFile(ws, fileName);
    else
        file = ReadChartFile(ws, fileName);

    // The folder the open dialog came from becomes the pattern folder.
    const QString folder = fi.absolutePath();
    ws.reinitialise();
    TStitch* st = ws.Stitch.get();
    st->PatternsPath = folder;
    ws.Pattern.BackStitches.clear();
    st->Title = st->DefaultTitle;
    st->comment.clear();

    // Saved under the program's own extension: an older file is never
    // overwritten in a format it is not.
    st->SetFileName(fi.path() + QLatin1Char('/') + fi.completeBaseName() + ws.g.Extension);
    if (legacy)
        LoadVRN(ws, legacyFile);
    else
        LoadTSD(ws, file);
    st->SetFileSaved(true);
    st->fileMode = fmOpen;
    st->FileNameAssigned = true;

    // A picture of the same name beside the file is the chart's ghost picture.
    const QString ghost = ghostFileName(fileName);
    if (QFileInfo(ghost).isFile()) {
        try {
            ws.Pattern.setGhostBitmap(loadPicture(ghost));
        } catch (const ETessaroError&) {
            // An unreadable picture leaves the chart without a ghost.
        }
    }
}

bool MenuTemplateClick(TWorkspace& ws)
{
    if (!ws.Check())
        return false;
    const auto chosen = ws.prompts.chooseOpenFileName(ws.dialogFolder(ws.Stitch->PatternsPath), openDialogFilter());
    if (!chosen)
        return false;
    OpenFile(ws, *chosen);
    ws.MRUListInsert(*chosen);
    return true;
}

bool MenuMRUClick(TWorkspace& ws, const QString& fileName)
{
    if (!QFileInfo(fileName).isFile() || !ws.Check())
        return false;
    OpenFile(ws, fileName);
    ws.MRUListInsert(fileName);
    return true;
}

namespace {

// The dialog part shared by "Save" of an unnamed chart and "Save as ...":
// returns the final file name, or nothing when the user backs out.
std::optional<QString> askSaveName(TWorkspace& ws)
{
    TStitch& st = *ws.Stitch;
    const QString folder = ws.dialogFolder(st.SavePath);
    const auto chosen = ws.prompts.chooseSaveFileName(folder, QFileInfo(st.filename()).fileName(), saveDialogFilter(ws),
                                                      ws.g.Extension);
    if (!chosen)
        return std::nullopt;
    st.SavePath = folder;
    const QString finalName = withChartExtension(*chosen, ws.g.Extension);
    if (QFileInfo::exists(finalName)
        && ws.prompts.askYesNoCancel(tessaro::tr("File already exists, do you want to replace it?"))
            != TUserPrompts::mrYes)
        return std::nullopt;
    return finalName;
}

} // namespace

bool MenuSaveClick(TWorkspace& ws)
{
    TStitch& st = *ws.Stitch;
    if (st.FileNameAssigned) {
        if (st.fileSaved())
            return false;
        SaveTSD(st, ws.Pattern, st.filename());
        st.SetFileSaved(true);
        ws.MRUListInsert(st.filename());
        return true;
    }
    const auto name = askSaveName(ws);
    if (!name)
        return false;
    // Written before the chart takes the new name, so a failed save changes nothing.
    SaveTSD(st, ws.Pattern, *name);
    st.SetFileName(*name);
    st.FileNameAssigned = true;
    st.SetFileSaved(true);
    ws.MRUListInsert(*name);
    return true;
}

bool MenuSaveAsClick(TWorkspace& ws)
{
    TStitch& st = *ws.Stitch;
    const auto name = askSaveName(ws);
    if (!name)
        return false;
    SaveTSD(st, ws.Pattern, *name);
    st.SetFileName(*name);
    st.SetFileSaved(true);
    ws.MRUListInsert(*name);
    return true;
}

} // namespace tessaro
