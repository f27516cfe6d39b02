/*
 * Runs the commands that install the user data, list and create palettes, list symbol sets, and
 * resave or summarise charts. Setup works without a session; every other command builds a
 * TCliSession, starts it and returns 1 when start-up fails. Listings print aligned text columns
 * or, with --json, one JSON array through TJsonWriter. A program error is printed after the
 * command's name with exit 1, and a malformed option returns 2.
 */
#include "CliOptions.h"
#include "CliSession.h"
#include "Commands.h"
#include "JsonWriter.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "session/FileCommands.h"
#include "files/TsdFile.h"
#include "colours/PaletteEditing.h"
#include "colours/UsedColors.h"
#include "setup/UserInstall.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace tessaro::cli {

namespace {

// Pads on the right to `width`; a longer string is kept whole, so a column can run over.
QString padded(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }

// The value of an option, or `fallback` when it was not given.
QString valueOr(const TArgs& args, const char* option, const QString& fallback)
{
    const QString v = args.value(QString::fromLatin1(option));
    return v.isNull() ? fallback : v;
}

// Each option replaces one field of the defaults derived from the program's own folder; the
// settings store uses the same default file a session later reads.
int runSetup(const TArgs& args, QTextStream& out, QTextStream& err)
{
    TUserInstallOptions o = defaultUserInstallOptions(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    o.sourceFolder = valueOr(args, "--from", o.sourceFolder);
    o.dataFolder = valueOr(args, "--data", o.dataFolder);
    o.defaultLanguage = valueOr(args, "--language", o.defaultLanguage);
    TSettingsStore store(TSettingsStore::defaultFileName());
    try {
        const TUserInstallReport r = installUserData(store, o);
        out << "Data folder: " << o.dataFolder << "\n"
            << "Settings:    " << store.fileName() << "\n"
            << r.copied.size() << " file(s) installed or updated, " << r.kept.size() << " changed by you and kept, "
            << r.settings.size() << " setting(s) written.\n";
        // Files the user changed are listed one per line, as they were not replaced.
        for (const QString& k : r.kept)
            out << "  kept: " << k << "\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli setup: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

// Prints each palette's name, colour count and file, or a JSON array of objects with name, colors
// and file.
int runPalettes(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const bool json = args.isSet(QStringLiteral("--json"));
    TCliSession s(err);
    if (!s.start("palettes", err))
        return 1;
    const TStitch& st = *s.ws.Stitch;
    if (json) {
        TJsonWriter j;
        j.beginArray();
        for (const auto& [name, palette] : st.ColorPalettes) {
            j.beginObject();
            j.field(QStringLiteral("name"), name);
            j.field(QStringLiteral("colors"), int(palette.size()));
            const QString* file = st.paletteFiles.find(name);
            // A palette without a recorded file gets an empty string rather than a missing field.
            j.field(QStringLiteral("file"), file ? *file : QString());
            j.endObject();
        }
        j.endArray();
        out << j.text() << "\n";
        return 0;
    }
    for (const auto& [name, palette] : st.ColorPalettes) {
        const QString* file = st.paletteFiles.find(name);
        out << padded(name, 36) << QString::number(palette.size()).rightJustified(5) << " colours  "
            << (file ? *file : QString()) << "\n";
    }
    return 0;
}

// The writer is filled even for text output but printed only with --json.
int runSymbolSets(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const bool json = args.isSet(QStringLiteral("--json"));
    TCliSession s(err);
    if (!s.start("symbol-sets", err))
        return 1;
    const TStitch& st = *s.ws.Stitch;
    TJsonWriter j;
    j.beginArray();
    for (const auto& [name, set] : st.Characters()) {
        if (json) {
            j.beginObject();
            j.field(QStringLiteral("name"), name);
            j.field(QStringLiteral("symbols"), int(set.characters.size()));
            j.field(QStringLiteral("file"), set.fileName);
            j.endObject();
        } else {
            out << padded(name, 36) << QString::number(set.characters.size()).rightJustified(5) << " symbols  "
                << set.fileName << "\n";
        }
    }
    j.endArray();
    if (json)
        out << j.text() << "\n";
    return 0;
}

// The name must match an installed palette exactly; unlike convert, no case folding or shortened
// names.
int runPalette(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const bool json = args.isSet(QStringLiteral("--json"));
    TCliSession s(err);
    if (!s.start("palette", err))
        return 1;
    const TPalette* palette = s.ws.Stitch->ColorPalettes.find(args[0]);
    if (!palette) {
        err << "tessaro-cli palette: no palette named \"" << args[0] << "\" (see tessaro-cli palettes)\n";
        return 1;
    }
    if (json) {
        TJsonWriter j;
        j.beginArray();
        for (const auto& [key, info] : *palette) {
            j.beginObject();
            j.field(QStringLiteral("rgb"), colorKeyToHex(key));
            j.field(QStringLiteral("id"), info.colorID);
            j.field(QStringLiteral("name"), info.colorName);
            j.field(QStringLiteral("orderId"), info.orderID);
            j.field(QStringLiteral("charId"), info.charID);
            j.endObject();
        }
        j.endArray();
        out << j.text() << "\n";
        return 0;
    }
    // Columns: order number right-aligned in 5, hex colour, id padded to 8, name padded to 36,
    // then the symbol.
    for (const auto& [key, info] : *palette)
        out << QString::number(info.orderID).rightJustified(5) << "  " << colorKeyToHex(key) << "  "
            << padded(info.colorID, 8) << padded(info.colorName, 36) << "symbol " << info.charID << "\n";
    return 0;
}

// Defaults the version to 6.2 and refuses to replace an existing file unless --overwrite is given.
int runPaletteCreate(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString csv = args.value(QStringLiteral("--from"));
    const QString version = valueOr(args, "--version", QStringLiteral("6.2"));
    const bool overwrite = args.isSet(QStringLiteral("--overwrite"));
    // A missing --from is a usage error, returning 2 before the session starts.
    if (csv.isEmpty()) {
        return reportUsageError(kPaletteCreateCommand, QStringLiteral("the colours to read are missing (--from FILE.csv)"),
                                err);
    }
    const QString title = args[0];
    TCliSession s(err);
    if (!s.start("palette-create", err))
        return 1;
    TStitch& st = *s.ws.Stitch;
    const QString fileName = withPaletteExtension(title);
    const QString path = st.PalettesPath + fileName;
    try {
        // Everything is checked before anything is written.
        const std::vector<TPaletteColor> colors = readPaletteCsv(csv);
        const QString problem = paletteSaveProblem(st.PalettesPath, fileName, title, version);
        if (!problem.isEmpty())
            throw ETessaroError(problem);
        // The path is checked after the name and version pass paletteSaveProblem, so a bad title
        // is reported first.
        if (QFileInfo::exists(path) && !overwrite)
            throw ETessaroError(QStringLiteral("\"%1\" already exists (--overwrite replaces it)").arg(path));
        savePaletteFile(path, title, version, colors);
        // The printed name is the one the reloaded palette is registered under.
        const QString name = reloadSavedPalette(st, path);
        out << "Palette \"" << name << "\": " << colors.size() << " colour(s) written to " << path << "\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli palette-create: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

int runResave(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString areaText = args.value(QStringLiteral("--area"));
    std::optional<QRect> area;
    // An empty --area counts as not given.
    if (!areaText.isEmpty()) {
        const QStringList p = areaText.split(QLatin1Char(','));
        bool ok = p.size() == 4;
        int v[4] = {0, 0, 0, 0};
        // The loop stops at the first part that is not a whole number, as ok turns false.
        for (int i = 0; ok && i < 4; ++i)
            v[i] = p[i].trimmed().toInt(&ok);
        if (!ok || v[2] <= v[0] || v[3] <= v[1]) {
            err << "tessaro-cli resave: --area needs LEFT,TOP,RIGHT,BOTTOM with RIGHT > LEFT and BOTTOM > TOP\n";
            return 2;
        }
        // RIGHT and BOTTOM are exclusive: "0,0,50,40" is a 50 x 40 area at the top-left corner.
        area = QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]);
    }
    TCliSession s(err);
    try {
        if (!s.start("resave", err))
            return 1;
        OpenFile(s.ws, args[0]);
        TStitch& st = *s.ws.Stitch;
        const TPattern& p = s.ws.Pattern;
        // The area must fit the loaded chart: on a 100 x 80 chart, "0,0,100,80" passes and
        // "0,0,101,80" returns 2.
        if (area && !QRect(0, 0, p.width(), p.height()).contains(*area)) {
            err << "tessaro-cli resave: the area lies outside the " << p.width() << " x " << p.height() << " chart\n";
            return 2;
        }
        if (area)
            SaveTSD(st, p, args[1], *area);
        else
            SaveTSD(st, p, args[1]);
        // Reports the size actually written: the area's, or the whole chart's.
        out << "Saved " << args[1] << " (" << (area ? area->width() : p.width()) << " x "
            << (area ? area->height() : p.height()) << ", " << st.usedColors() << " colours used)\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli resave: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

// Without -o the CSV lines go to standard output; with it they go to the file and only a
// confirmation is printed.
int runLegend(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString output = args.value(QStringLiteral("-o"));
    TCliSession s(err);
    try {
        if (!s.start("legend", err))
            return 1;
        OpenFile(s.ws, args[0]);
        if (output.isEmpty()) {
            for (const QString& line : TUsedColors::csvLines(*s.ws.Stitch, s.ws.Pattern))
                out << line << "\n";
        } else {
            TUsedColors::writeCsv(*s.ws.Stitch, s.ws.Pattern, output);
            out << "Saved " << output << "\n";
        }
    } catch (const ETessaroError& e) {
        err << "tessaro-cli legend: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

// Takes no arguments; each option overrides one installation default.
const TCommandDef kSetupCommand{
    "setup",
    "",
    0,
    0,
    "Install the shipped data and the settings for this user.",
    {
        {{"from"}, "DIR", "the shipped data (default: share/tessaro beside the program)"},
        {{"data"}, "DIR", "this user's data folder (default: $XDG_DATA_HOME/Tessaro)"},
        {{"language"}, "FILE", "the language file to start in (default: English.lang, Deutsch.lang on a German system)"},
    },
    runSetup,
};

const TCommandDef kPalettesCommand{
    "palettes", "", 0, 0, "List the installed palettes.", {{{"json"}, {}, "as JSON"}}, runPalettes,
};

const TCommandDef kSymbolSetsCommand{
    "symbol-sets", "", 0, 0, "List the installed symbol sets.", {{{"json"}, {}, "as JSON"}}, runSymbolSets,
};

// One palette name, matched exactly by runPalette.
const TCommandDef kPaletteCommand{
    "palette", "NAME", 1, 1, "List the colours of a palette.", {{{"json"}, {}, "as JSON"}}, runPalette,
};

const TCommandDef kPaletteCreateCommand{
    "palette-create",
    "NAME --from FILE.csv",
    1,
    1,
    "Make a palette of the colours of a CSV file.",
    {
        {{"from"}, "FILE.csv", "the colours: number, name, red, green, blue on each line"},
        {{"version"}, "V", "the palette's version (default 6.2)"},
        {{"overwrite"}, {}, "replace a palette file of the same name"},
    },
    runPaletteCreate,
};

// Two arguments: the chart to open and the file to write.
const TCommandDef kResaveCommand{
    "resave",
    "IN OUT",
    2,
    2,
    "Open a chart and save it again (whole or an area).",
    {{{"area"}, "L,T,R,B", "save only these cells: LEFT,TOP,RIGHT,BOTTOM (default: the whole chart)"}},
    runResave,
};

// One chart; the CSV goes to the screen unless -o names a file.
const TCommandDef kLegendCommand{
    "legend",
    "CHART",
    1,
    1,
    "The chart's colours, stitch counts and skeins as CSV.",
    {{{"o", "output"}, "FILE.csv", "write the CSV into a file (default: on the screen)"}},
    runLegend,
};

} // namespace tessaro::cli
