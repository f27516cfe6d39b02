/*
 * Loads each kind of installed data inside its own guard, so a file that fails does not stop the
 * rest; the failure messages are gathered in one list and reported together at the end.
 */
#include "InstalledData.h"

#include "files/CharacterFile.h"
#include "files/Languages.h"
#include "files/PaletteFile.h"
#include "files/RhodesFile.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "session/Workspace.h"

namespace tessaro {

void loadInstalledData(TWorkspace& ws, TStitch& stitch)
{
    QStringList problems;
    const auto skipped = [&problems](const QString& message) { problems << message; };
    try {
        selectLanguage(stitch, ws.store, ws.g, stitch.DefaultLanguage);
    } catch (const EFileError& e) {
        skipped(e.message());
    }
    try {
        loadCMYK(stitch);
    } catch (const EFileError& e) {
        // On failure the CMYK table is emptied rather than left in whatever state loading reached.
        stitch.CMYK.clear();
        skipped(e.message());
    }
    // Palette warnings are shown at once, while palettes that fail to load join the gathered
    // problems.
    LoadColorPalettes(
        stitch, [&ws](const QString& warning) { ws.prompts.showMessage(warning); }, skipped);
    LoadCharacters(stitch, skipped);
    ws.RhodesList.clear();
    if (!stitch.RhodesPath.isEmpty()) {
        try {
            loadRhodes(ws.RhodesList, stitch.RhodesPath + QStringLiteral("rhodes.xml"));
        } catch (const EFileError& e) {
            skipped(e.message());
        }
    }

    // Only messages this workspace has not shown before are reported and remembered: a second call
    // that meets the same missing file shows nothing.
    QStringList fresh;
    for (const QString& p : problems)
        if (!ws.reportedDataProblems.contains(p))
            fresh << p;
    if (fresh.isEmpty())
        return;
    ws.reportedDataProblems << fresh;
    ws.prompts.showMessage(tessaro::tr("These data files could not be loaded and were left out:")
                           + QLatin1Char('\n') + fresh.join(QLatin1Char('\n')));
}

} // namespace tessaro
