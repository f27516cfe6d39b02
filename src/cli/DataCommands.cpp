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

QString padded(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }

} // namespace

int runSetup(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    TUserInstallOptions o = defaultUserInstallOptions(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    o.sourceFolder = takeOption(args, QStringLiteral("--from"), o.sourceFolder);
    o.dataFolder = takeOption(args, QStringLiteral("--data"), o.dataFolder);
    o.defaultLanguage = takeOption(args, QStringLiteral("--language"), o.defaultLanguage);
    if (rejectLeftovers(args, "setup", err) || !args.isEmpty()) {
        err << "usage: tessaro-cli setup [--from SHIPPED-DATA] [--data USER-DATA] [--language FILE]\n";
        return 2;
    }
    TSettingsStore store(TSettingsStore::defaultFileName());
    try {
        const TUserInstallReport r = installUserData(store, o);
        out << "Data folder: " << o.dataFolder << "\n"
            << "Settings:    " << store.fileName() << "\n"
            << r.copied.size() << " file(s) installed or updated, " << r.kept.size() << " changed by you and kept, "
            << r.settings.size() << " setting(s) written.\n";
        for (const QString& k : r.kept)
            out << "  kept: " << k << "\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli setup: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

int runPalettes(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    if (rejectLeftovers(args, "palettes", err) || !args.isEmpty())
        return 2;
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

int runPalette(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    if (rejectLeftovers(args, "palette", err) || args.size() != 1) {
        err << "usage: tessaro-cli palette NAME [--json]\n";
        return 2;
    }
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
    for (const auto& [key, info] : *palette)
        out << QString::number(info.orderID).rightJustified(5) << "  " << colorKeyToHex(key) << "  "
            << padded(info.colorID, 8) << padded(info.colorName, 36) << "symbol " << info.charID << "\n";
    return 0;
}

int runPaletteCreate(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    const QString csv = takeOption(args, QStringLiteral("--from"));
    const QString version = takeOption(args, QStringLiteral("--version"), QStringLiteral("6.2"));
    const bool overwrite = takeFlag(args, QStringLiteral("--overwrite"));
    if (rejectLeftovers(args, "palette-create", err) || args.size() != 1 || csv.isEmpty()) {
        err << "usage: tessaro-cli palette-create NAME --from FILE.csv [--version V] [--overwrite]\n";
        return 2;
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
        if (QFileInfo::exists(path) && !overwrite)
            throw ETessaroError(QStringLiteral("\"%1\" already exists (--overwrite replaces it)").arg(path));
        savePaletteFile(path, title, version, colors);
        const QString name = reloadSavedPalette(st, path);
        out << "Palette \"" << name << "\": " << colors.size() << " colour(s) written to " << path << "\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli palette-create: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

int runResave(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    const QString areaText = takeOption(args, QStringLiteral("--area"));
    if (rejectLeftovers(args, "resave", err) || args.size() != 2) {
        err << "usage: tessaro-cli resave IN OUT [--area LEFT,TOP,RIGHT,BOTTOM]\n";
        return 2;
    }
    std::optional<QRect> area;
    if (!areaText.isEmpty()) {
        const QStringList p = areaText.split(QLatin1Char(','));
        bool ok = p.size() == 4;
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; ok && i < 4; ++i)
            v[i] = p[i].trimmed().toInt(&ok);
        if (!ok || v[2] <= v[0] || v[3] <= v[1]) {
            err << "tessaro-cli resave: --area needs LEFT,TOP,RIGHT,BOTTOM with RIGHT > LEFT and BOTTOM > TOP\n";
            return 2;
        }
        area = QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]);
    }
    TCliSession s(err);
    try {
        if (!s.start("resave", err))
            return 1;
        OpenFile(s.ws, args[0]);
        TStitch& st = *s.ws.Stitch;
        const TPattern& p = s.ws.Pattern;
        if (area && !QRect(0, 0, p.width(), p.height()).contains(*area)) {
            err << "tessaro-cli resave: the area lies outside the " << p.width() << " x " << p.height() << " chart\n";
            return 2;
        }
        if (area)
            SaveTSD(st, p, args[1], *area);
        else
            SaveTSD(st, p, args[1]);
        out << "Saved " << args[1] << " (" << (area ? area->width() : p.width()) << " x "
            << (area ? area->height() : p.height()) << ", " << st.usedColors() << " colours used)\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli resave: " << e.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace tessaro::cli

namespace tessaro::cli {

int runLegend(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    const QString output = takeOption(args, QStringLiteral("-o"));
    if (rejectLeftovers(args, "legend", err) || args.size() != 1) {
        err << "usage: tessaro-cli legend CHART [-o FILE.csv]\n";
        return 2;
    }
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

} // namespace tessaro::cli
