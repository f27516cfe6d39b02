/*
 * Carries out the first steps of turning a picture into a chart: checks whether the current chart
 * may go, lets the user pick an image file, remembers its folder, and reads it with loadPicture.
 */
#include "PictureCommand.h"

#include "files/Picture.h"

#include "core/Stitch.h"
#include "core/Translation.h"
#include "session/Workspace.h"

#include <QFileInfo>

namespace tessaro {

std::optional<TChosenPicture> choosePictureToConvert(TWorkspace& ws)
{
    if (!ws.Check())
        return std::nullopt;
    TStitch& st = *ws.Stitch;
    const QString filter = tessaro::tr("Pictures")
        + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp);;") + tessaro::tr("All files")
        + QStringLiteral(" (*)");
    const auto chosen = ws.prompts.chooseOpenFileName(st.PicturesPath, filter);
    if (!chosen)
        return std::nullopt;
    // The next picture is looked for where this one was.
    st.PicturesPath = QFileInfo(*chosen).absolutePath() + QLatin1Char('/');
    // PicturesPath has already moved to the new folder when loadPicture throws for an unusable
    // picture.
    return TChosenPicture{*chosen, loadPicture(*chosen)};
}

} // namespace tessaro
