#include "Commands.h"
#include "JsonWriter.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "edit/Confetti.h"
#include "files/TsdFile.h"

#include <QTextStream>

namespace tessaro::cli {

namespace {

void writeIndexRows(TJsonWriter& j, const std::vector<int16_t>& indices, int width, int height)
{
    j.beginArray();
    for (int y = 0; y < height; ++y) {
        j.beginArray();
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            j.value(i < indices.size() ? int(indices[i]) : -1);
        }
        j.endArray();
    }
    j.endArray();
}

void writePointPair(TJsonWriter& j, const TBackStitch& b)
{
    j.value(b.FromPoint.x);
    j.value(b.FromPoint.y);
    j.value(b.ToPoint.x);
    j.value(b.ToPoint.y);
}

// Cells in single-cell islands, in percent of the filled cells.
double confettiShareOf(const TTsdFile& f)
{
    const TColor32 empty(0xFFFFFFFFu); // no colour index
    TLayer cells(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const size_t i = size_t(y) * size_t(f.width) + size_t(x);
            const int index = i < f.Pixels.size() ? f.Pixels[i] : -1;
            cells.setPixel(x, y, index < 0 ? TCellValue::emptyCell(empty) : TCellValue::fromRaw(uint32_t(index)));
        }
    return confettiShare(cells, empty);
}

} // namespace

static int runInfo(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString fileName = args[0];
    const bool cells = args.isSet(QStringLiteral("--cells"));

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
    j.key(QStringLiteral("comment"));
    j.beginArray();
    for (const QString& line : f.comment)
        j.value(line);
    j.endArray();
    j.field(QStringLiteral("symbols"), f.characters);
    j.field(QStringLiteral("confettiShare"), confettiShareOf(f));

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

    j.key(QStringLiteral("backstitches"));
    j.beginArray();
    for (const TBackStitch& b : f.BackStitches) {
        j.beginArray();
        writePointPair(j, b);
        j.value(colorKeyToHex(b.Color));
        j.endArray();
    }
    j.endArray();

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
        writeIndexRows(j, f.QuarterStitchesPixels, 2 * f.width, 2 * f.height);
    }
    j.endObject();
    out << j.text() << "\n";
    return 0;
}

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
