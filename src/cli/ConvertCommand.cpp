/*
 * Turns one picture file into a saved chart. Every option is checked before the session starts,
 * and a bad one returns the usage code 2. Without --quick, a picture stream is opened before
 * start-up so decoding overlaps it. Settings then begin from conversionDefaults, take the options
 * and resolve shortened palette and symbol-set names. The conversion runs on the streamed rows, or
 * on a picture loaded whole, possibly at a reduced scale, when the stream is absent, fails or
 * proves damaged. Finally the pattern is built, saved and summarised; program errors and running
 * out of memory return 1.
 */
#include "CliOptions.h"
#include "CliSession.h"
#include "Commands.h"

#include "convert/Conversion.h"
#include "session/CreatePattern.h"
#include "files/Picture.h"
#include "convert/WizardGeometry.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "files/TsdFile.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace tessaro::cli {

namespace {

// Reads a whole number option within its range; false (after saying why) when it is not one.
bool intOption(const TArgs& args, const char* name, int low, int high, int& value, QTextStream& err)
{
    const QString text = args.value(QString::fromLatin1(name));
    // An option not given leaves `value` untouched, so the caller's default stands and this still
    // succeeds.
    if (text.isNull())
        return true;
    bool ok = false;
    // Surrounding spaces are allowed; text that is no whole number, or lies outside the int range,
    // leaves ok false.
    const int v = text.trimmed().toInt(&ok);
    if (!ok) {
        err << "tessaro-cli convert: " << name << " needs a whole number, not \"" << text << "\"\n";
        return false;
    }
    // For example, "--contrast 300" with the range 0 to 255 is refused here, and `value` keeps
    // 100.
    if (v < low || v > high) {
        err << "tessaro-cli convert: " << name << " must lie from " << low << " to " << high << ", not " << v << "\n";
        return false;
    }
    value = v;
    return true;
}

// Reads four comma-separated decimals as left, top, right, bottom in picture pixels. A wrong
// count, any non-number, or a rectangle of zero or negative width or height gives nullopt, e.g.
// "10,0,10,50", whose right equals its left.
std::optional<TFloatRect> parseCrop(const QString& text)
{
    const QStringList p = text.split(QLatin1Char(','));
    if (p.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = p[i].trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v[2] <= v[0] || v[3] <= v[1])
        return std::nullopt;
    return TFloatRect{v[0], v[1], v[2], v[3]};
}

// Only chooses the wording of the refusal messages in installedName.
enum class TNameKind { palette, symbolSet };

// The installed name a name given on the command line stands for: the name
// itself in any case, else the one name it begins, in any case. Refused with
// the names it could stand for: those it begins, or all when it begins none.
QString installedName(const std::vector<QString>& installed, const QString& given, TNameKind kind)
{
    // `same` gathers the names equal to the given one apart from case; `begun` gathers the longer
    // names it starts. An empty name is the start of none.
    QStringList same, begun;
    for (const QString& name : installed) {
        if (name.compare(given, Qt::CaseInsensitive) == 0)
            same << name;
        else if (!given.isEmpty() && name.startsWith(given, Qt::CaseInsensitive))
            begun << name;
    }
    // With "DMC" and "dmc" installed, "dmc" picks "dmc", while "Dmc" matches both but neither
    // exactly, so it ends in the refusal below listing both.
    if (same.size() > 1 && same.contains(given))
        return given; // names that differ only in case: the spelling decides
    if (same.size() == 1)
        return same.first();
    // A start counts only when nothing matched whole: with "Anchor" and "Anchor Marlitt"
    // installed, "anchor" gives "Anchor" above, while "anch" begins both and is refused.
    if (same.isEmpty() && begun.size() == 1)
        return begun.first();
    // Lists the candidates sorted without regard to case, joined by ", ".
    auto sorted = [](QStringList names) {
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        return names.join(QStringLiteral(", "));
    };
    const bool palette = kind == TNameKind::palette;
    // Ambiguous: the whole-name matches are listed when there are any, else the names it begins.
    if (!same.isEmpty() || !begun.isEmpty()) {
        const QString candidates = sorted(same.isEmpty() ? begun : same);
        throw ETessaroError(palette
                                ? tessaro::tr("\"%1\" could be any of these palettes: %2").arg(given, candidates)
                                : tessaro::tr("\"%1\" could be any of these symbol sets: %2").arg(given, candidates));
    }
    // Nothing matched: every installed name is offered, or "none" when nothing is installed.
    const QStringList all(installed.begin(), installed.end());
    const QString available = all.isEmpty() ? tessaro::tr("none") : sorted(all);
    throw ETessaroError(palette ? tessaro::tr("Palette not found: ") + given + QStringLiteral(". ")
                                + tessaro::tr("Palettes available: %1").arg(available)
                                : tessaro::tr("Symbol set not found: ") + given + QStringLiteral(". ")
                                + tessaro::tr("Symbol sets available: %1").arg(available));
}

} // namespace

// Returns 0 when the chart is saved, 2 for a wrong command line, and 1 when the session cannot
// start or the conversion fails.
static int runConvert(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString output = args.value(QStringLiteral("-o"));
    const bool quick = args.isSet(QStringLiteral("--quick"));
    const QString palette = args.value(QStringLiteral("--palette"));
    const QString symbols = args.value(QStringLiteral("--symbols"));
    const QString gridText = args.value(QStringLiteral("--grid"));
    const QString cropText = args.value(QStringLiteral("--crop"));
    const QString ditherText = args.value(QStringLiteral("--dither"));
    const QString reduceText = args.value(QStringLiteral("--reduce"));
    const QString matchText = args.value(QStringLiteral("--match"));
    std::optional<int> cells;
    // Defaults for options not given; cellsValue is only a holder, as `cells` records whether
    // --cells was given.
    int cellsValue = 0, brightness = 0, contrast = 100, saturation = 100, colors = 500, intensity = 0, confetti = 0;
    // The first option out of range stops the command with 2, the usage exit code, before anything
    // is loaded.
    if (!intOption(args, "--cells", 1, kMaxDesignSide, cellsValue, err)
        || !intOption(args, "--brightness", -255, 255, brightness, err)
        || !intOption(args, "--contrast", 0, 255, contrast, err)
        || !intOption(args, "--saturation", 0, 255, saturation, err)
        || !intOption(args, "--intensity", 0, 100, intensity, err)
        || !intOption(args, "--confetti", 0, kMaxConfettiCleanUp, confetti, err))
        return 2;
    // Left empty when --cells is absent, so the size from conversionDefaults stays.
    if (args.isSet(QStringLiteral("--cells")))
        cells = cellsValue;
    // Fewer than one colour is refused with the program's own message below.
    if (!intOption(args, "--colors", INT32_MIN, INT32_MAX, colors, err))
        return 2;
    // Checked after the numeric options, so a bad number is reported before a missing -o.
    if (output.isEmpty()) {
        return reportUsageError(kConvertCommand, QStringLiteral("the chart to write is missing (-o CHART.tsdp)"), err);
    }
    // There is exactly one argument, as the definition takes one to one.
    const QString picturePath = args[0];

    std::optional<int> gridTenths;
    if (!gridText.isNull()) {
        bool ok = false;
        const double mm = gridText.trimmed().toDouble(&ok);
        // The size is kept in tenths of a millimetre, rounded: "2.04" gives 20 and "1.96" also
        // gives 20, so both pass, while "10.06" gives 101 and is refused.
        const int tenths = ok ? int(std::lround(mm * 10)) : 0;
        if (!ok || tenths < 20 || tenths > 100) {
            err << "tessaro-cli convert: --grid needs a size in mm from 2.0 to 10.0, not \"" << gridText << "\"\n";
            return 2;
        }
        gridTenths = tenths;
    }
    std::optional<TFloatRect> crop;
    // The parse result goes into `crop` inside the condition; a crop given but unreadable is
    // refused.
    if (!cropText.isNull() && !(crop = parseCrop(cropText))) {
        err << "tessaro-cli convert: --crop needs LEFT,TOP,RIGHT,BOTTOM with RIGHT > LEFT and BOTTOM > TOP\n";
        return 2;
    }
    // The dithering, reduction and matching options default to none, most-used and program; a name
    // the lookup does not know leaves nullopt and is refused.
    std::optional<TDitheringMethod> method = dmNone;
    if (!ditherText.isNull() && !(method = ditheringMethodByName(ditherText))) {
        err << "tessaro-cli convert: --dither needs none, floyd-steinberg, jjn, stucki or sierra-lite, not \""
            << ditherText << "\"\n";
        return 2;
    }
    std::optional<TColorReduction> reduction = TColorReduction::mostUsed;
    if (!reduceText.isNull() && !(reduction = colorReductionByName(reduceText))) {
        err << "tessaro-cli convert: --reduce needs most-used or perceptual, not \"" << reduceText << "\"\n";
        return 2;
    }
    std::optional<TColorMatching> matching = TColorMatching::program;
    if (!matchText.isNull() && !(matching = colorMatchingByName(matchText))) {
        err << "tessaro-cli convert: --match needs program or ciede2000, not \"" << matchText << "\"\n";
        return 2;
    }

    // Read in full, a large JPEG starts decoding while the program starts up; the
    // conversion then takes each row as it arrives. Refused settings drop it.
    std::shared_ptr<TPictureStream> stream = quick ? nullptr : TPictureStream::start(picturePath, kGhostMaxSide);
    // The session is built only after all option checks, so a wrong command line never starts the
    // program.
    TCliSession s(err);
    try {
        if (!s.start("convert", err))
            return 1;
        TStitch& st = *s.ws.Stitch;
        // The command line always chooses its rectangle freely (the whole picture
        // unless cropped) and gives the size in cells.
        TConversionSettings settings = conversionDefaults(st);
        // The rectangle is chosen freely rather than in a fixed format, so the crop or the whole
        // picture decides it.
        settings.fixedFormat = false;
        if (cells) {
            settings.cells = *cells;
            settings.exactCells = true; // a size the picture cannot give is refused
        }
        if (gridTenths)
            settings.gridTenths = *gridTenths;
        // A name given here may be shortened to its start; the defaults are
        // taken as they are.
        if (!palette.isNull())
            settings.palette = installedName(st.ColorPalettes.keys(), palette, TNameKind::palette);
        if (!symbols.isNull())
            settings.symbols = installedName(st.Characters().keys(), symbols, TNameKind::symbolSet);
        // Set even when empty, which leaves the whole picture.
        settings.selection = crop;
        settings.brightness = brightness;
        settings.contrast = contrast;
        settings.saturation = saturation;
        settings.maxColors = colors;
        // The optionals are known to hold values, as any failed lookup returned above.
        settings.dithering = *method;
        settings.intensity = intensity;
        settings.reduction = *reduction;
        settings.matching = *matching;
        settings.confetti = confetti;

        // Settings that cannot work are refused before the picture is decoded.
        if (!st.ColorPalettes.contains(settings.palette))
            throw ETessaroError(tessaro::tr("Palette not found: ") + settings.palette);
        if (!st.Characters().contains(settings.symbols))
            throw ETessaroError(tessaro::tr("Symbol set not found: ") + settings.symbols);
        if (settings.maxColors < 1)
            throw ETessaroError(tessaro::tr("The number of colors must be at least 1."));

        // With --quick a large photograph is decoded at a reduced scale when
        // enough of it is left; by default the picture is read in full, as the
        // wizard reads it, so both make the same chart.
        const QSize fullSize = pictureFileSize(picturePath);
        int scale = 1;
        // Quick scaling needs a known size that is not too large, and a crop, if any, lying fully
        // inside the picture; otherwise the scale stays 1 and the picture is read in full.
        if (quick && fullSize.isValid() && !pictureTooLarge(fullSize)) {
            const TFloatRect whole{0, 0, double(fullSize.width()), double(fullSize.height())};
            if (!crop
                || (crop->Left >= 0 && crop->Top >= 0 && crop->Right <= whole.Right && crop->Bottom <= whole.Bottom))
                scale = reducedDecodeScale(fullSize, settings);
        }
        std::optional<TConversion> converted;
        // A full-scale read uses the stream; with --quick it was not opened early, so it is opened
        // now.
        if (scale == 1) {
            if (!stream)
                stream = TPictureStream::start(picturePath, kGhostMaxSide);
            if (stream) {
                // An error while a stream finishes cleanly is a real refusal and is rethrown; if
                // the stream itself failed, the loader below tries the file instead.
                try {
                    converted = runConversion(stream->picture(), settings, st, {}, TPictureStream::rowsOf(stream));
                } catch (const ETessaroError&) {
                    if (stream->finish())
                        throw;
                }
                if (!stream->finish())
                    converted.reset(); // damaged: Qt's reader below has the last word
            }
        }
        // Reached with a reduced scale, with no stream, or after a damaged stream.
        if (!converted) {
            const QImage picture = loadPicture(picturePath, scale);
            // A crop given in full-picture pixels is scaled to the decoded size: at 4000 wide
            // decoded to 1000, fx is 0.25 and a right edge of 4000 becomes 1000, clamped in case
            // rounding pushes it past.
            if (crop && picture.size() != fullSize && fullSize.isValid()) {
                const double fx = double(picture.width()) / fullSize.width();
                const double fy = double(picture.height()) / fullSize.height();
                // Scaled, a crop that reaches the full picture's edge can pass the
                // reduced one's by a rounding error.
                settings.selection
                    = TFloatRect{crop->Left * fx, crop->Top * fy, std::min(crop->Right * fx, double(picture.width())),
                                 std::min(crop->Bottom * fy, double(picture.height()))};
            }
            converted = runConversion(picture, settings, st);
        }
        const TConversion& conversion = *converted;
        // A count above zero means some colours got no symbol; the chart is still saved.
        const bool missingSymbols
            = createPatternFromConversion(s.ws, conversion, settings.gridTenths, settings.symbols, picturePath,
                                          false) // the session started a moment ago
            > 0;
        TStitch& chart = *s.ws.Stitch;
        const TPattern& p = s.ws.Pattern;
        // Writes the chart to the -o path; a thrown program error is caught below.
        SaveTSD(chart, p, output);
        if (missingSymbols) // the chart is complete; some of its colours just show no symbol
            err << "tessaro-cli convert: some colours have no symbol: "
                << chart.chars->notEnoughSymbolsMessage().replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
        // Reports the cell size and its physical size at the chosen grid, e.g. 100 x 80 cells at
        // 2.5 mm.
        const QSize mm = designSizeMm(p.width(), p.height(), settings.gridTenths);
        out << "Chart: " << p.width() << " x " << p.height() << " cells (" << mm.width() << " x " << mm.height()
            << " mm at " << QString::number(settings.gridTenths / 10.0, 'f', 1) << " mm), " << chart.usedColors()
            << " colours used, palette \"" << chart.colorsname() << "\"\n"
            << "Saved " << output << "\n";
    } catch (const ETessaroError& e) {
        err << "tessaro-cli convert: " << e.message() << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << "tessaro-cli convert: " << pictureTooBigMessage() << "\n";
        return 1;
    }
    return 0;
}

// The usage line shows -o because it is required, though it is parsed as an option and checked in
// runConvert.
const TCommandDef kConvertCommand{
    "convert",
    "PICTURE -o CHART.tsdp",
    1,
    1,
    "Turn a picture into a chart.",
    {
        {{"o", "output"}, "CHART.tsdp", "the chart to write"},
        {{"palette"}, "NAME", "palette of thread colours (default: the program's default palette)"},
        {{"symbols"},
         "NAME",
         "symbol set (default: the program's default symbol set)\n"
         "either name in any case, or its start when no other name starts so"},
        {{"cells"}, "N", "cells on the larger side (default 100, or fewer for a smaller picture)"},
        {{"grid"}, "MM", "planned grid size in mm, 2.0 to 10.0 (default: the program's setting)"},
        {{"crop"}, "L,T,R,B", "part of the picture to use, in picture pixels (default: all of it)"},
        {{"brightness"}, "B", "-255 to 255 (default 0)"},
        {{"contrast"}, "C", "percent, 0 to 255 (default 100)"},
        {{"saturation"}, "S", "percent, 0 to 255 (default 100)"},
        {{"colors"}, "N", "most colours to use, at least 1 (default 500)"},
        {{"dither"}, "METHOD", "none, floyd-steinberg, jjn, stucki or sierra-lite (default none)"},
        {{"intensity"}, "I", "dithering intensity, 0 to 100 (default 0)"},
        {{"reduce"},
         "HOW",
         "which colours to keep: most-used (default) or perceptual (distinct\n"
         "colours, so a small subject of its own colour keeps its thread)"},
        {{"match"},
         "HOW",
         "nearest thread colour by the program's own distance (program, default)\n"
         "or by CIEDE2000 (ciede2000)"},
        {{"confetti"}, "N", "clean up islands of one colour smaller than N cells, 0 to 50\n(default 0: off)"},
        {{"quick"},
         {},
         "decode a large JPEG at a reduced scale that still leaves twice the cells;\n"
         "faster, but the chart may differ slightly from the wizard's"},
    },
    runConvert,
};

} // namespace tessaro::cli
