/*
 * Implements the export-oxs and import-oxs commands. Each one starts a CLI session, moves the
 * chart between an OXS file and the session, and prints a one-line summary. Warnings returned by
 * the session calls are printed to the error stream one line each. Any ETessaroError ends the
 * command with status 1.
 */
#include "CliOptions.h"
#include "CliSession.h"
#include "Commands.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "files/TsdFile.h"
#include "session/FileCommands.h"
#include "session/OxsCommands.h"

namespace tessaro::cli {

namespace {

// Prints each warning on its own line, prefixed with the command name.
void writeWarnings(QTextStream& err, const char* command, const QStringList& warnings)
{
    for (const QString& w : warnings)
        err << "tessaro-cli " << command << ": warning: " << w << "\n";
}

int runExportOxs(const TArgs& args, QTextStream& out, QTextStream& err)
{
    TCliSession s(err);
    try {
        if (!s.start("export-oxs", err))
            return 1;
        // The chart must be open in the session before ExportOXS can write it out.
        OpenFile(s.ws, args[0]);
        writeWarnings(err, "export-oxs", ExportOXS(s.ws, args[1]));
        const TPattern& p = s.ws.Pattern;
        out << "Exported " << args[1] << " (" << p.width() << " x " << p.height() << ", " << s.ws.Stitch->usedColors()
            << " colours used)\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli export-oxs: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

int runImportOxs(const TArgs& args, QTextStream& out, QTextStream& err)
{
    TCliSession s(err);
    try {
        if (!s.start("import-oxs", err))
            return 1;
        const QStringList warnings = ImportOXS(s.ws, args[0]);
        TStitch& st = *s.ws.Stitch;
        const TPattern& p = s.ws.Pattern;
        // On import, the warnings are printed only after SaveTSD has succeeded. If saving throws,
        // the warnings are never shown.
        SaveTSD(st, p, args[1]);
        writeWarnings(err, "import-oxs", warnings);
        out << "Saved " << args[1] << " (" << p.width() << " x " << p.height() << ", " << st.usedColors()
            << " colours used, palette \"" << st.colorsname() << "\")\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli import-oxs: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

// Both commands take exactly the two paths shown in their usage text and have no options.
const TCommandDef kExportOxsCommand{
    "export-oxs", "CHART OUT.oxs", 2, 2, "Write the chart as an Open Cross-Stitch (OXS) file.", {}, runExportOxs,
};

const TCommandDef kImportOxsCommand{
    "import-oxs", "IN.oxs OUT.tsdp", 2, 2, "Make a chart file of an Open Cross-Stitch (OXS) file.", {}, runImportOxs,
};

} // namespace tessaro::cli
