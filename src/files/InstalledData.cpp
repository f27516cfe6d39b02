/*
 * The installed data is loaded into the stitch and workspace in a fixed order: language, CMYK
 * table, colour palettes, symbol sets, then the Rhodes library. Only the language load catches
 * EFileError; it shows the message and loading continues. Palette warnings are shown as messages,
 * and the Rhodes library is read from "rhodes.xml" in RhodesPath only when that path is set.
 */
#include "InstalledData.h"

#include "CharacterFile.h"
#include "Languages.h"
#include "PaletteFile.h"
#include "RhodesFile.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Workspace.h"

namespace tessaro {

void loadInstalledData(TWorkspace& ws, TStitch& stitch)
{
    try {
        selectLanguage(stitch, ws.store, ws.g, stitch.DefaultLanguage);
    } catch (const EFileError& e) {
        ws.prompts.showMessage(e.message());
    }
    loadCMYK(stitch);
    LoadColorPalettes(stitch, [&ws](const QString& warning) { ws.prompts.showMessage(warning); });
    LoadCharacters(stitch);
    ws.RhodesList.clear();
    if (!stitch.RhodesPath.isEmpty())
        loadRhodes(ws.RhodesList, stitch.RhodesPath + QStringLiteral("rhodes.xml"));
}

} // namespace tessaro
