/*
 * Implements the info command, which reads one chart file and prints a JSON object describing it.
 * A file whose suffix is "vrn" in any letter case is read as the older format and described by
 * describeLegacyChart. Any other file is read as a TSD chart and described inside runInfo. Both
 * paths fill a single TJsonWriter and print its text only after the outer object is closed, so a
 * read error prints just a message on the error stream. The --cells flag adds the per-cell colour
 * indices as nested row arrays.
 */
#include "Commands.h"
#include "JsonWriter.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Win1252.h"
#include "edit/Confetti.h"
#include "files/TsdFile.h"
#include "files/VrnFile.h"

#include <QFileInfo>
#include <QTextStream>

namespace tessaro::cli {

namespace {

// Writes a row-major index grid as an array of height rows, each holding width numbers. A cell
// whose flat index y*width+x lies past the end of the vector is written as -1, so a short vector
// still gives a full grid. For example, with width 3 and 5 indices, the second row is [indices[3],
// indices[4], -1].
template <typename Index>
void writeIndexRows(TJsonWriter& j, const std::vector<Index>& indices, int width, int height)
{
    j.beginArray();
    for (int y = 0; y < height; ++y) {
        j.beginArray();
        for (int x = 0; x < width; ++x) {
            // The product is computed in size_t, so width*height cannot overflow int on large
            // grids.
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            j.value(i < indices.size() ? int(indices[i]) : -1);
        }
        j.endArray();
    }
    j.endArray();
}

// Writes only the four bare coordinates (from x, from y, to x, to y) into an array the caller has
// already opened. The caller closes it, so it can append more values such as a colour first.
void writePointPair(TJsonWriter& j, const TBackStitch& b)
{
    j.value(b.FromPoint.x);
    j.value(b.FromPoint.y);
    j.value(b.ToPoint.x);
    j.value(b.ToPoint.y);
}

// Cells in single-cell islands, in percent of the filled cells.
template <typename Index>
double confettiShareOf(const std::vector<Index>& indices, int width, int height)
{
    // The same key marks the empty cells here and is passed to confettiShare, so both sides agree
    // on which cells are unfilled.
    const TColor32 empty(0xFFFFFFFFu); // no colour index
    // Builds a layer with one value per chart cell. A negative or missing index becomes an empty
    // cell; any other index is stored as the cell's raw value.
    TLayer cells(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const int index = i < indices.size() ? int(indices[i]) : -1;
            cells.setPixel(x, y, index < 0 ? TCellValue::emptyCell(empty) : TCellValue::fromRaw(uint32_t(index)));
        }
    return confettiShare(cells, empty);
}

// A Varnod 1/2 chart as its file holds it: thread colours by their file
// index, each with its number, symbol character, white flag and grey level.
void describeLegacyChart(TJsonWriter& j, const TVRNFile& f, bool cells)
{
    j.beginObject();
    j.field(QStringLiteral("format"), QStringLiteral("Varnod 1/2"));
    j.field(QStringLiteral("filetype"), f.filetype);
    j.field(QStringLiteral("version"), int(f.version));
    j.field(QStringLiteral("width"), int(f.imagewidth));
    j.field(QStringLiteral("height"), int(f.imageheight));
    j.field(QStringLiteral("palette"), f.colortablename);
    j.key(QStringLiteral("font"));
    j.beginObject();
    j.field(QStringLiteral("name"), f.FontSettings.FontName);
    j.field(QStringLiteral("bold"), f.FontSettings.bold());
    j.endObject();
    // The stored background value is wrapped in a TColorKey so it is formatted as hex the same way
    // as the colours below.
    j.field(QStringLiteral("background"), colorKeyToHex(TColorKey(f.backcolor)));
    j.field(QStringLiteral("symbols"), f.characters);
    j.field(QStringLiteral("confettiShare"), confettiShareOf(f.Pixels, f.imagewidth, f.imageheight));
    j.key(QStringLiteral("colors"));
    j.beginArray();
    // f.Colors is keyed by the file's colour index; that key is written as "index" and the entry's
    // own fields follow.
    for (const auto& [index, pixel] : f.Colors) {
        j.beginObject();
        j.field(QStringLiteral("index"), index);
        j.field(QStringLiteral("number"), int(pixel.aColNumber));
        j.field(QStringLiteral("rgb"), colorKeyToHex(TColorKey(uint32_t(pixel.aRgbColor))));
        // A zero symbol byte is written as an empty string. Any other byte is mapped from
        // Windows-1252 to a Unicode character.
        j.field(QStringLiteral("symbol"), pixel.aChar ? QString(QChar(win1252ToUnicode(pixel.aChar))) : QString());
        j.field(QStringLiteral("white"), pixel.isWhite);
        j.field(QStringLiteral("grey"), int(pixel.aGrayCol));
        j.endObject();
    }
    j.endArray();
    j.key(QStringLiteral("screenColors"));
    j.beginArray();
    // Only the colour values of Palette are written, in its iteration order; the keys are dropped.
    for (const auto& [index, color] : f.Palette) {
        (void)index;
        j.value(colorKeyToHex(color));
    }
    j.endArray();
    // The older format gets only the full-cell grid; no quarter-stitch grid is written for it.
    if (cells) {
        j.key(QStringLiteral("cells"));
        writeIndexRows(j, f.Pixels, f.imagewidth, f.imageheight);
    }
    j.endObject();
}

} // namespace

static int runInfo(const TArgs& args, QTextStream& out, QTextStream& err)
{
    // args[0] is the chart path; the only option is the --cells flag.
    const QString fileName = args[0];
    const bool cells = args.isSet(QStringLiteral("--cells"));

    // The format is chosen from the file name alone, not from the file's content.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("vrn"), Qt::CaseInsensitive) == 0) {
        TVRNFile legacy;
        try {
            // A read failure caught as ETessaroError ends the command with status 1 before any
            // JSON is produced.
            ReadVRN(legacy, fileName);
        } catch (const ETessaroError& e) {
            err << "tessaro-cli info: " << e.message() << "\n";
            return 1;
        }
        TJsonWriter j;
        describeLegacyChart(j, legacy, cells);
        out << j.text() << "\n";
        return 0;
    }

    TTsdFile f;
    try {
        ReadTSD(f, fileName);
    } catch (const ETessaroError& e) {
        err << "tessaro-cli info: " << e.message() << "\n";
        return 1;
    }

    TJsonWriter j;
    j.beginObject();
    j.field(QStringLiteral("version"), int(f.headVersion()));
    j.field(QStringLiteral("width"), f.width);
    j.field(QStringLiteral("height"), f.height);
    j.field(QStringLiteral("palette"), f.colorsname);
    j.field(QStringLiteral("symbolSet"), f.CharsName);
    j.key(QStringLiteral("font"));
    j.beginObject();
    j.field(QStringLiteral("name"), f.FontSettings.FontName);
    j.field(QStringLiteral("bold"), f.FontSettings.bold());
    j.field(QStringLiteral("charset"), int(f.fontCharset));
    j.endObject();
    j.field(QStringLiteral("background"), colorKeyToHex(TColorKey(f.bg)));
    j.field(QStringLiteral("gridSize"), f.designGrid);
    j.field(QStringLiteral("title"), f.patternTitle);
    // The comment is written as an array holding one string per stored line.
    j.key(QStringLiteral("comment"));
    j.beginArray();
    for (const QString& line : f.comment)
        j.value(line);
    j.endArray();
    j.field(QStringLiteral("symbols"), f.characters);
    j.field(QStringLiteral("confettiShare"), confettiShareOf(f.Pixels, f.width, f.height));

    j.key(QStringLiteral("colors"));
    j.beginArray();
    for (const auto& [index, info] : f.Colors) {
        j.beginObject();
        j.field(QStringLiteral("index"), index);
        j.field(QStringLiteral("id"), info.colorID);
        j.field(QStringLiteral("name"), info.colorName);
        j.field(QStringLiteral("rgb"), colorKeyToHex(info.matchColor));
        j.field(QStringLiteral("charId"), info.charID);
        j.endObject();
    }
    j.endArray();

    // Each backstitch is a positional array [fromX, fromY, toX, toY, "colour"] rather than an
    // object with keys.
    j.key(QStringLiteral("backstitches"));
    j.beginArray();
    for (const TBackStitch& b : f.BackStitches) {
        j.beginArray();
        writePointPair(j, b);
        j.value(colorKeyToHex(b.Color));
        j.endArray();
    }
    j.endArray();

    // Each French knot is written as [x, y, "colour"].
    j.key(QStringLiteral("frenchKnots"));
    j.beginArray();
    for (const TFrenchKnot& k : f.frenchKnots) {
        j.beginArray();
        j.value(k.Center.x);
        j.value(k.Center.y);
        j.value(colorKeyToHex(k.Color));
        j.endArray();
    }
    j.endArray();

    // Each Rhodes stitch is an object holding its size, its colour and its stitch lines. The lines
    // are four-number arrays with no colour of their own.
    j.key(QStringLiteral("rhodes"));
    j.beginArray();
    for (const TRhode& r : f.Rhodes) {
        j.beginObject();
        j.field(QStringLiteral("width"), r.width);
        j.field(QStringLiteral("height"), r.height);
        j.field(QStringLiteral("rgb"), colorKeyToHex(r.color));
        j.key(QStringLiteral("stitches"));
        j.beginArray();
        for (const TBackStitch& s : r.stitches) {
            j.beginArray();
            writePointPair(j, s);
            j.endArray();
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();

    if (cells) {
        j.key(QStringLiteral("cells"));
        writeIndexRows(j, f.Pixels, f.width, f.height);
        j.key(QStringLiteral("quarters"));
        // The quarter-stitch grid has two sub-cells per cell on each axis. For example, a 10 x 8
        // chart gives 16 rows of 20 values each.
        writeIndexRows(j, f.QuarterStitchesPixels, 2 * f.width, 2 * f.height);
    }
    j.endObject();
    out << j.text() << "\n";
    return 0;
}

// Registers info with its usage text, its summary, the --cells flag and runInfo as the handler.
const TCommandDef kInfoCommand{
    "info",
    "FILE",
    1,
    1,
    "Describe a chart file as JSON.",
    {{{"cells"}, {}, "with the colour index of every cell"}},
    runInfo,
};

} // namespace tessaro::cli
