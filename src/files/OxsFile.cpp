/*
 * OXS charts are read from XML and written to it. TOxsReader streams through the file with
 * QXmlStreamReader, refuses DTDs, entity references and deep nesting, and collects properties,
 * palette items and raw stitches. finish then checks the chart size and each stitch against the
 * palette and the chart, and fills the cell, quarter, backstitch and knot tables of TOxsChart
 * along with warnings. readOXS bounds the file size before parsing. buildOXS numbers the colours
 * the pattern uses, writes properties, palette and the four stitch sections, and reports what OXS
 * cannot hold.
 */
#include "OxsFile.h"

#include "core/Characters.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Pattern.h"
#include "core/SafeFile.h"
#include "core/Stitch.h"
#include "core/Translation.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <optional>

namespace tessaro {

namespace {

// The most threads a chart can index (cells keep 16-bit indices).
constexpr int kMaxOxsThreads = 32767;
// The shortest palette item: <palette_item/>.
constexpr qint64 kMinPaletteItemBytes = 15;
// Element nesting deeper than any chart needs.
constexpr int kMaxOxsDepth = 64;

// This is used both while parsing and in finish, where the line comes from a stored value rather
// than the parser.
[[noreturn]] void refuse(const QString& fileName, qint64 line, const QString& what)
{
    throw EFileError(tessaro::tr("OXS file \"%1\", line %2: %3").arg(fileName, QString::number(line), what));
}

// A stitch as read, checked against the palette and the chart size once both are known.
struct TReadStitch {
    // The kind decides which fields finish reads. Full stitches use x1, y1 and pal1. Part stitches
    // add pal2 and direction. Backstitches use both points in cell units, and knots use x1 and y1.
    int kind = 0; // 0 full, 1 part, 2 back, 3 knot
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int pal1 = 0, pal2 = 0;
    int direction = 0;
    qint64 line = 0;
};

// bytes_ is held by reference and used for the size checks, so the byte array passed in must
// outlive the reader; readOXSFromBytes keeps the reader within one call.
class TOxsReader {
public:
    TOxsReader(const QByteArray& bytes, const QString& fileName)
        : bytes_(bytes)
        , fileName_(fileName)
        , xml_(bytes)
    {
    }

    TOxsChart read();

private:
    // The message gets the parser's current line.
    [[noreturn]] void fail(const QString& what) const { refuse(fileName_, xml_.lineNumber(), what); }
    QString text(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }
    int integer(const char* name) const;
    std::optional<int> optionalInteger(const char* name) const;
    double number(const char* name) const;
    TColorKey color(const char* name, TColorKey missing, bool& wasMissing) const;

    void readProperties();
    void readPaletteItem();
    void finish(TOxsChart& chart);

    const QByteArray& bytes_;
    QString fileName_;
    QXmlStreamReader xml_;

    std::optional<int> width_, height_;
    qint64 propertiesLine_ = 1;
    double spi_ = 0;
    QString title_, author_, copyright_, instructions_, software_, symbolSet_;
    int paletteItems_ = 0;
    // Index 0 maps to -1, the cloth. The duplicate-index check in readPaletteItem also relies on
    // this table.
    QHash<int, int> threadOfIndex_; // palette index -> thread position, -1 the cloth
    bool clothSeen_ = false;
    // White is used when the file has no palette item of index 0.
    TColorKey cloth_{0xFFFFFF};
    std::vector<TOxsThread> threads_;
    std::vector<TReadStitch> stitches_;
    int missingColors_ = 0;
    QMap<QString, int> skipped_; // what the chart cannot take, counted by kind
};

int TOxsReader::integer(const char* name) const
{
    if (!has(name))
        fail(tessaro::tr("the attribute \"%1\" is missing.").arg(QLatin1String(name)));
    const QString v = text(name).trimmed();
    bool ok = false;
    // Only whole numbers pass. For example, "3.0" or an empty value fails.
    const int n = v.toInt(&ok);
    if (!ok)
        fail(tessaro::tr("\"%1\" of \"%2\" is not a whole number.").arg(v, QLatin1String(name)));
    return n;
}

std::optional<int> TOxsReader::optionalInteger(const char* name) const
{
    if (!has(name))
        return std::nullopt;
    return integer(name);
}

double TOxsReader::number(const char* name) const
{
    if (!has(name))
        fail(tessaro::tr("the attribute \"%1\" is missing.").arg(QLatin1String(name)));
    const QString v = text(name).trimmed();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        fail(tessaro::tr("\"%1\" of \"%2\" is not a number.").arg(v, QLatin1String(name)));
    return d;
}

TColorKey TOxsReader::color(const char* name, TColorKey missing, bool& wasMissing) const
{
    wasMissing = !has(name);
    if (wasMissing)
        return missing;
    QString v = text(name).trimmed();
    if (v.startsWith(QLatin1Char('#')))
        v.remove(0, 1);
    // After an optional "#", exactly six hex digits are required. For example, "#00FF00" gives the
    // key for 0, 255, 0, while "FFF" is refused.
    bool ok = v.size() == 6;
    const uint rgb = ok ? v.toUInt(&ok, 16) : 0;
    if (!ok)
        fail(tessaro::tr("\"%1\" of \"%2\" is not a colour (RRGGBB in hexadecimal).").arg(v, QLatin1String(name)));
    return makeColorKey(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

void TOxsReader::readProperties()
{
    propertiesLine_ = xml_.lineNumber();
    width_ = optionalInteger("chartwidth");
    height_ = optionalInteger("chartheight");
    if (const std::optional<int> count = optionalInteger("palettecount")) {
        // Each palette item needs at least 15 bytes, so a count that cannot fit is refused. For
        // example, a 1000-byte file claiming 100 colours needs 1500 bytes. The count is only
        // checked and is not used otherwise.
        if (*count < 0 || qint64(*count) * kMinPaletteItemBytes > bytes_.size())
            fail(tessaro::tr("the palette claims %1 colours, more than a file of %2 bytes can hold.")
                     .arg(*count)
                     .arg(bytes_.size()));
    }
    if (has("stitchesperinch")) {
        spi_ = number("stitchesperinch");
        // The fabric count must lie above 0 and at most 1000.
        if (spi_ <= 0 || spi_ > 1000)
            fail(tessaro::tr("%1 stitches per inch is no fabric.").arg(spi_));
    }
    title_ = text("charttitle");
    author_ = text("author");
    copyright_ = text("copyright");
    instructions_ = text("instructions");
    software_ = text("software");
    symbolSet_ = text(kOxsSymbolSetAttribute);
}

void TOxsReader::readPaletteItem()
{
    // Without an index the first item is the cloth and the others count on from it.
    const int index = optionalInteger("index").value_or(paletteItems_);
    ++paletteItems_;
    if (index < 0)
        fail(tessaro::tr("the palette index %1 is negative.").arg(index));
    if (threadOfIndex_.contains(index))
        fail(tessaro::tr("the palette index %1 is given twice.").arg(index));
    bool missing = false;
    // The cloth is not a thread: it is kept apart from threads_ and maps to -1.
    if (index == 0) {
        cloth_ = color("color", TColorKey(0xFFFFFF), missing);
        clothSeen_ = true;
        threadOfIndex_.insert(0, -1);
        return;
    }
    // The limit is checked before the push, so positions stay at most 32766 and fit the int16_t
    // cell tables.
    if (int(threads_.size()) >= kMaxOxsThreads)
        fail(tessaro::tr("the palette has more than %1 colours.").arg(kMaxOxsThreads));
    TOxsThread t;
    t.color = color("color", makeColorKey(0xFF, 0x00, 0xFF), missing);
    if (missing)
        ++missingColors_;
    t.number = text("number").simplified();
    t.name = text("name").trimmed();
    // The symbol is a character, or the decimal code of one.
    const QString symbol = text("symbol").trimmed();
    bool isCode = false;
    // A symbol of two or more characters is read as a decimal code; for example, "65" becomes the
    // character with code 65. A single character is taken as it stands, so "7" stays "7". Codes up
    // to 32, codes from 0xD800, and other text leave the symbol empty.
    const uint code = symbol.size() > 1 ? symbol.toUInt(&isCode) : 0;
    if (isCode && code > 32 && code < 0xD800)
        t.symbol = QString(QChar(char16_t(code)));
    else if (symbol.size() == 1)
        t.symbol = symbol;
    threadOfIndex_.insert(index, int(threads_.size()));
    threads_.push_back(t);
}

TOxsChart TOxsReader::read()
{
    // Whitespace-only input counts as empty.
    if (bytes_.trimmed().isEmpty())
        refuse(fileName_, 1, tessaro::tr("the file is empty."));
    bool sawChart = false, chartClosed = false;
    QStringList path; // names of the open elements
    while (!xml_.atEnd()) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        // A file with a DTD or entity references is refused outright, so no declared entity is
        // ever read into the chart.
        if (token == QXmlStreamReader::DTD)
            fail(tessaro::tr("the file declares a document type; an OXS chart has none, and such a file is not read."));
        if (token == QXmlStreamReader::EntityReference)
            fail(tessaro::tr("the file refers to an entity; an OXS chart has none."));
        if (token == QXmlStreamReader::EndElement) {
            // An end tag at depth 1 closes the root. Later start elements are then still
            // depth-checked but skipped.
            if (path.size() == 1)
                chartClosed = true;
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml_.name().toString();
        const QString parent = path.isEmpty() ? QString() : path.last();
        path << name;
        // Nesting is bounded, which keeps path small.
        if (path.size() > kMaxOxsDepth)
            fail(tessaro::tr("the elements are nested more than %1 deep.").arg(kMaxOxsDepth));
        if (path.size() == 1) {
            if (name != QLatin1String("chart"))
                fail(tessaro::tr("the file is not an OXS chart: it starts with \"%1\", not \"chart\".").arg(name));
            sawChart = true;
            continue;
        }
        if (chartClosed)
            continue;
        const qint64 line = xml_.lineNumber();
        // Sections are children of the chart, items children of a section;
        // nothing deeper is read.
        if (path.size() > 3)
            continue;
        if (path.size() == 2) {
            if (name == QLatin1String("properties"))
                readProperties();
            else if (name == QLatin1String("commentboxes"))
                ; // counted by their items
            else if (name != QLatin1String("format") && name != QLatin1String("palette")
                     && name != QLatin1String("fullstitches") && name != QLatin1String("partstitches")
                     && name != QLatin1String("backstitches") && name != QLatin1String("ornaments_inc_knots_and_beads"))
                ++skipped_[tessaro::tr("the section \"%1\"").arg(name)];
        } else if (parent == QLatin1String("palette") && name == QLatin1String("palette_item")) {
            readPaletteItem();
        } else if (parent == QLatin1String("fullstitches") && name == QLatin1String("stitch")) {
            // The fields follow TReadStitch's order: kind, x1, y1, x2, y2, pal1, pal2, direction,
            // line. Inside braces the integer() calls run left to right.
            TReadStitch s{0, double(integer("x")), double(integer("y")), 0, 0, integer("palindex"), 0, 0, line};
            stitches_.push_back(s);
        } else if (parent == QLatin1String("partstitches") && name == QLatin1String("partstitch")) {
            TReadStitch s;
            s.kind = 1;
            s.x1 = integer("x");
            s.y1 = integer("y");
            s.pal1 = integer("palindex1");
            s.direction = integer("direction");
            s.line = line;
            if (s.direction < 1 || s.direction > 4)
                fail(tessaro::tr("the part stitch direction %1 is none of 1 to 4.").arg(s.direction));
            // The second colour is the other half of a split cell; a Gobelin half stitch has one.
            s.pal2 = s.direction <= 2 ? optionalInteger("palindex2").value_or(0) : 0;
            stitches_.push_back(s);
        } else if (parent == QLatin1String("backstitches") && name == QLatin1String("backstitch")) {
            const QString type = text("objecttype").trimmed();
            // An empty objecttype is taken as a plain backstitch.
            if (!type.isEmpty() && type != QLatin1String("backstitch")) {
                ++skipped_[tessaro::tr("lines of the kind \"%1\"").arg(type)];
                continue;
            }
            stitches_.push_back(TReadStitch{2, number("x1"), number("y1"), number("x2"), number("y2"),
                                            integer("palindex"), 0, 0, line});
        } else if (parent == QLatin1String("ornaments_inc_knots_and_beads") && name == QLatin1String("object")) {
            const QString type = text("objecttype").trimmed();
            if (type != QLatin1String("knot")) {
                ++skipped_[tessaro::tr("objects of the kind \"%1\"").arg(type)];
                continue;
            }
            stitches_.push_back(TReadStitch{3, number("x1"), number("y1"), 0, 0, integer("palindex"), 0, 0, line});
        } else if (parent == QLatin1String("commentboxes") && name == QLatin1String("commentbox")) {
            ++skipped_[tessaro::tr("comment boxes")];
        }
    }
    // A parse error ends the loop, because atEnd becomes true, so it is reported here.
    if (xml_.hasError()) {
        fail(tessaro::tr("the file is not well-formed XML: %1").arg(xml_.errorString()));
    }
    if (!sawChart)
        fail(tessaro::tr("the file is not an OXS chart: it has no \"chart\" element."));
    TOxsChart chart;
    finish(chart);
    return chart;
}

void TOxsReader::finish(TOxsChart& chart)
{
    // A missing width or height defaults to 100.
    const int w = width_.value_or(100), h = height_.value_or(100);
    if (w < 1 || h < 1 || w > kMaxChartSide || h > kMaxChartSide)
        refuse(fileName_, propertiesLine_,
               tessaro::tr("the chart size %1 x %2 is outside 1 to %3 cells a side.").arg(w).arg(h).arg(kMaxChartSide));
    // The claimed cell count must not exceed kOxsFreeCells or the file's byte count, whichever is
    // larger. For example, a 2000 by 2000 claim needs 4,000,000 to be covered by one of them.
    if (int64_t(w) * h > std::max<int64_t>(kOxsFreeCells, bytes_.size()))
        refuse(fileName_, propertiesLine_,
               tessaro::tr("the chart claims %1 x %2 cells, more than a file of %3 bytes can describe.")
                   .arg(w)
                   .arg(h)
                   .arg(bytes_.size()));
    chart.width = w;
    chart.height = h;
    chart.title = title_;
    chart.author = author_;
    chart.copyright = copyright_;
    chart.instructions = instructions_;
    chart.software = software_;
    chart.symbolSet = symbolSet_;
    chart.stitchesPerInch = spi_;
    chart.cloth = cloth_;
    chart.threads = std::move(threads_);
    // -1 marks an unstitched cell. quarters is a grid of 2w by 2h, row-major, two quarters per
    // cell side.
    chart.cells.assign(size_t(w) * size_t(h), -1);
    chart.quarters.assign(size_t(4) * size_t(w) * size_t(h), -1);

    auto threadOf = [&](int index, qint64 line) {
        const auto it = threadOfIndex_.constFind(index);
        if (it == threadOfIndex_.constEnd()) {
            // Only index 0 may be missing from the palette, and it then means the cloth. Any other
            // unknown index is refused at the stitch's line.
            if (index == 0 && !clothSeen_)
                return -1; // the cloth may go without an item
            refuse(fileName_, line, tessaro::tr("the palette has no colour of index %1.").arg(index));
        }
        return it.value();
    };
    auto inChart = [&](const TReadStitch& s) {
        // Cell coordinates come from whole numbers and must lie from 0 to w-1 and 0 to h-1.
        if (s.x1 < 0 || s.y1 < 0 || s.x1 >= w || s.y1 >= h)
            refuse(
                fileName_, s.line,
                tessaro::tr("the stitch at %1, %2 lies outside the %3 x %4 chart.").arg(s.x1).arg(s.y1).arg(w).arg(h));
    };
    int offGrid = 0, inCloth = 0, zeroLength = 0, gobelin = 0;
    // A point in cell units on the half-cell lattice, within the chart's corners.
    auto latticePoint = [&](double x, double y, qint64 line) {
        // Points lie on cell corners, so x = w or y = h is allowed.
        if (x < 0 || y < 0 || x > w || y > h)
            refuse(fileName_, line,
                   tessaro::tr("the point %1, %2 lies outside the %3 x %4 chart.").arg(x).arg(y).arg(w).arg(h));
        // Points are doubled onto the half-cell lattice. For example, 2.5 gives 5 exactly, while
        // 2.3 gives lround(4.6) = 5 and is counted as off grid.
        const TPoint p{int32_t(std::lround(2 * x)), int32_t(std::lround(2 * y))};
        if (std::abs(2 * x - p.x) > 1e-6 || std::abs(2 * y - p.y) > 1e-6)
            ++offGrid;
        return p;
    };
    auto setQuarter = [&](int x, int y, int thread) {
        // The cloth, -1, leaves a quarter unset.
        if (thread >= 0)
            chart.quarters[size_t(y) * size_t(2 * w) + size_t(x)] = int16_t(thread);
    };
    for (const TReadStitch& s : stitches_) {
        const int t1 = threadOf(s.pal1, s.line);
        const int t2 = s.kind == 1 ? threadOf(s.pal2, s.line) : -1;
        switch (s.kind) {
        case 0:
            inChart(s);
            if (t1 >= 0)
                chart.cells[size_t(s.y1) * size_t(w) + size_t(s.x1)] = int16_t(t1);
            break;
        case 1: {
            inChart(s);
            const int qx = 2 * int(s.x1), qy = 2 * int(s.y1);
            // Example: direction 1 in cell (3, 4) sets quarter (6, 9), bottom left, to t1 and
            // quarter (7, 8), top right, to t2. Direction 3 puts t1 on both of those quarters.
            if (s.direction == 1 || s.direction == 3) { // bottom left and top right
                setQuarter(qx, qy + 1, t1);
                setQuarter(qx + 1, qy, s.direction == 1 ? t2 : t1);
            } else { // top left and bottom right
                setQuarter(qx, qy, t1);
                setQuarter(qx + 1, qy + 1, s.direction == 2 ? t2 : t1);
            }
            // Only half stitches in a thread colour are counted, since a cloth-coloured one sets
            // no quarter.
            if (s.direction >= 3 && t1 >= 0)
                ++gobelin;
            break;
        }
        case 2: {
            const TPoint a = latticePoint(s.x1, s.y1, s.line), b = latticePoint(s.x2, s.y2, s.line);
            // Cloth-coloured lines are dropped first, then lines whose ends round to the same
            // lattice point.
            if (t1 < 0)
                ++inCloth;
            else if (a == b)
                ++zeroLength;
            else
                chart.backStitches.push_back(
                    TBackStitch{a, b, chart.threads[size_t(t1)].color, int32_t(chart.backStitches.size())});
            break;
        }
        default: {
            const TPoint c = latticePoint(s.x1, s.y1, s.line);
            if (t1 < 0)
                ++inCloth;
            else
                chart.knots.push_back(TFrenchKnot{c, chart.threads[size_t(t1)].color, int32_t(chart.knots.size())});
            break;
        }
        }
    }

    QStringList& warn = chart.warnings;
    if (missingColors_ > 0)
        warn << tessaro::tr("%1 colours of the palette have no colour value; they are shown magenta (FF00FF).")
                    .arg(missingColors_);
    if (gobelin > 0)
        warn << tessaro::tr("%1 half stitches became two quarter stitches each.").arg(gobelin);
    if (offGrid > 0)
        warn << tessaro::tr("%1 ends of backstitches or knots were moved to the nearest half cell.").arg(offGrid);
    if (zeroLength > 0)
        warn << tessaro::tr("%1 backstitches of no length were left out.").arg(zeroLength);
    if (inCloth > 0)
        warn << tessaro::tr("%1 backstitches or knots in the cloth colour were left out.").arg(inCloth);
    for (auto it = skipped_.cbegin(); it != skipped_.cend(); ++it)
        warn << tessaro::tr("Not read, the chart has no place for them: %1 (%2).").arg(it.key()).arg(it.value());
}

QString hexOf(TColorKey c) { return colorKeyToHex(c).mid(1); }

// A lattice coordinate in cell units: whole or a half.
QString cellUnits(int32_t lattice)
{
    // Example: 5 gives "2.5", and 4 gives "2".
    return lattice % 2 == 0 ? QString::number(lattice / 2) : QString::number(lattice / 2.0, 'f', 1);
}

// Text without the control characters XML 1.0 cannot hold.
QString xmlText(const QString& s)
{
    QString out = s;
    // Carriage returns are removed as well, along with the other C0 controls except tab and
    // newline.
    out.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'); });
    return out;
}

} // namespace

TOxsChart readOXSFromBytes(const QByteArray& bytes, const QString& fileName)
{
    TOxsReader reader(bytes, fileName);
    return reader.read();
}

TOxsChart readOXS(const QString& fileName)
{
    const auto tooLarge = [&] {
        // One arg() call: a "%2" in the file name must stay as it is.
        return EFileError(tessaro::tr("The OXS file \"%1\" is larger than %2 MiB and is not read.")
                              .arg(fileName, QString::number(kMaxOxsBytes / (1024 * 1024))));
    };
    // Checked before opening: opening a pipe waits for a writer.
    const QFileInfo info(fileName);
    // A missing file passes this check, and the open below then reports the error.
    if (info.exists() && !info.isFile())
        throw EFileError(tessaro::tr("Cannot read file \"%1\": it is not a regular file.").arg(fileName));
    if (info.size() > kMaxOxsBytes)
        throw tooLarge();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(tessaro::tr("Cannot open file \"%1\": %2").arg(fileName, f.errorString()));
    // At most one byte past the limit is read. This catches files that grew after the size check
    // or whose size was not known then.
    const QByteArray bytes = f.read(kMaxOxsBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw EFileError(tessaro::tr("Cannot read file \"%1\": %2").arg(fileName, f.errorString()));
    if (bytes.size() > kMaxOxsBytes)
        throw tooLarge();
    return readOXSFromBytes(bytes, fileName);
}

TOxsExport buildOXS(const TStitch& stitch, const TPattern& pattern)
{
    TOxsExport result;
    const TColor32 empty = stitch.BackGroundColor;
    const int w = pattern.width(), h = pattern.height();

    // Palette indices of the colours the stitches use, in the order of the
    // chart's colour table; stitch colours the table lacks come after.
    QHash<uint32_t, int> indexOf;
    std::vector<TColorKey> order;
    auto use = [&](TColorKey key) {
        if (!indexOf.contains(key.value())) {
            indexOf.insert(key.value(), -1);
            order.push_back(key);
        }
    };
    // Full cells and quarter cells count only when they are not empty against the background
    // colour.
    for (const TLayer* layer : {&pattern.FinalBitmap, &pattern.QBitmap})
        for (TCellValue v : layer->values())
            if (!v.isEmpty(empty))
                use(v.key());
    for (const TBackStitch& b : pattern.BackStitches)
        use(b.Color);
    for (const TFrenchKnot& k : pattern.frenchKnotes)
        use(k.Color);
    for (const TRhode& r : pattern.Rhodes)
        use(r.color);
    std::vector<TColorKey> palette;
    // Used colours that are in the table keep the table's iteration order. Colours outside it
    // follow in first-use order.
    for (const auto& [key, info] : stitch.Colors) {
        (void)info;
        if (indexOf.contains(key.value()))
            palette.push_back(key);
    }
    int outsideTable = 0;
    for (TColorKey key : order)
        if (!stitch.Colors.contains(key)) {
            palette.push_back(key);
            ++outsideTable;
        }
    for (size_t i = 0; i < palette.size(); ++i)
        indexOf[palette[i].value()] = int(i) + 1;

    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter x(&buffer);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(1);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("chart"));

    x.writeStartElement(QStringLiteral("properties"));
    x.writeAttribute(QStringLiteral("oxsversion"), QStringLiteral("1.0"));
    x.writeAttribute(QStringLiteral("software"), QLatin1String(kOxsSoftware));
    x.writeAttribute(QStringLiteral("chartwidth"), QString::number(w));
    x.writeAttribute(QStringLiteral("chartheight"), QString::number(h));
    x.writeAttribute(QStringLiteral("charttitle"), xmlText(stitch.Title));
    x.writeAttribute(QStringLiteral("instructions"), xmlText(stitch.comment.join(QLatin1Char('\n'))));
    // 25.4 mm make an inch, so a grid of 2 mm per stitch gives 12.7 stitches per inch.
    if (stitch.designGrid > 0)
        x.writeAttribute(QStringLiteral("stitchesperinch"), QString::number(25.4 / stitch.designGrid, 'g', 10));
    x.writeAttribute(QStringLiteral("palettecount"), QString::number(palette.size()));
    if (stitch.chars)
        x.writeAttribute(QLatin1String(kOxsSymbolSetAttribute), xmlText(stitch.chars->CharsName()));
    x.writeEndElement();

    // The number is the palette's name and the colour's number, as "brand number".
    x.writeStartElement(QStringLiteral("palette"));
    x.writeStartElement(QStringLiteral("palette_item"));
    x.writeAttribute(QStringLiteral("index"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("number"), QStringLiteral("cloth"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("cloth"));
    // The cloth item carries the chart's background colour.
    x.writeAttribute(QStringLiteral("color"), hexOf(Color32ToColor(empty)));
    x.writeEndElement();
    for (size_t i = 0; i < palette.size(); ++i) {
        const TColorInfo* info = stitch.Colors.find(palette[i]);
        x.writeStartElement(QStringLiteral("palette_item"));
        x.writeAttribute(QStringLiteral("index"), QString::number(i + 1));
        const QString id = info ? info->colorID.trimmed() : QString();
        x.writeAttribute(QStringLiteral("number"),
                         xmlText(id.isEmpty() ? QString() : stitch.colorsname() + QLatin1String("    ") + id));
        x.writeAttribute(QStringLiteral("name"), xmlText(info ? info->colorName : QString()));
        x.writeAttribute(QStringLiteral("color"), hexOf(palette[i]));
        // A symbol is written only when the colour has a character ID within the current symbol
        // set.
        if (info && stitch.chars && info->charID >= 0 && info->charID < stitch.chars->count())
            x.writeAttribute(QStringLiteral("symbol"), xmlText(QString(stitch.chars->characters()[info->charID])));
        x.writeEndElement();
    }
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("fullstitches"));
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c) {
            const TCellValue v = pattern.FinalBitmap.pixel(c, y);
            if (v.isEmpty(empty))
                continue;
            x.writeStartElement(QStringLiteral("stitch"));
            x.writeAttribute(QStringLiteral("x"), QString::number(c));
            x.writeAttribute(QStringLiteral("y"), QString::number(y));
            // Every non-empty cell colour was added through use, so its index is never the -1
            // placeholder.
            x.writeAttribute(QStringLiteral("palindex"), QString::number(indexOf.value(v.key().value())));
            x.writeEndElement();
        }
    x.writeEndElement();

    // Each cell's quarters as two part stitches: one per diagonal pair.
    x.writeStartElement(QStringLiteral("partstitches"));
    // An empty quarter writes 0, the cloth, which the reader leaves unset.
    auto quarterIndex = [&](int qx, int qy) {
        const TCellValue v = pattern.QBitmap.pixel(qx, qy);
        return v.isEmpty(empty) ? 0 : indexOf.value(v.key().value());
    };
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c) {
            const int tl = quarterIndex(2 * c, 2 * y), tr = quarterIndex(2 * c + 1, 2 * y),
                      bl = quarterIndex(2 * c, 2 * y + 1), br = quarterIndex(2 * c + 1, 2 * y + 1);
            // Direction 1 pairs bottom left with top right, and direction 2 pairs top left with
            // bottom right, matching the reader's mapping. For example, a cell with only its
            // top-left quarter writes one direction-2 stitch with palindex2 0.
            for (const auto& [direction, first, second] : {std::tuple{1, bl, tr}, std::tuple{2, tl, br}}) {
                if (first == 0 && second == 0)
                    continue;
                x.writeStartElement(QStringLiteral("partstitch"));
                x.writeAttribute(QStringLiteral("x"), QString::number(c));
                x.writeAttribute(QStringLiteral("y"), QString::number(y));
                x.writeAttribute(QStringLiteral("palindex1"), QString::number(first));
                x.writeAttribute(QStringLiteral("palindex2"), QString::number(second));
                x.writeAttribute(QStringLiteral("direction"), QString::number(direction));
                x.writeEndElement();
            }
        }
    x.writeEndElement();

    // OXS readers take points on the chart only (Rhodes stitches may reach past its
    // edge) and lines of some length.
    int unwritten = 0;
    // Points are in lattice units, so the chart spans 0 to 2w by 0 to 2h.
    auto onChart = [&](TPoint p) { return p.x >= 0 && p.y >= 0 && p.x <= 2 * w && p.y <= 2 * h; };
    x.writeStartElement(QStringLiteral("backstitches"));
    int sequence = 0;
    auto writeLine = [&](const TBackStitch& b, TColorKey color) {
        // The returned bool is added to rhodesLines, so only the lines actually written are
        // counted.
        if (!onChart(b.FromPoint) || !onChart(b.ToPoint) || b.FromPoint == b.ToPoint) {
            ++unwritten;
            return false;
        }
        x.writeStartElement(QStringLiteral("backstitch"));
        x.writeAttribute(QStringLiteral("x1"), cellUnits(b.FromPoint.x));
        x.writeAttribute(QStringLiteral("y1"), cellUnits(b.FromPoint.y));
        x.writeAttribute(QStringLiteral("x2"), cellUnits(b.ToPoint.x));
        x.writeAttribute(QStringLiteral("y2"), cellUnits(b.ToPoint.y));
        x.writeAttribute(QStringLiteral("palindex"), QString::number(indexOf.value(color.value())));
        x.writeAttribute(QStringLiteral("objecttype"), QStringLiteral("backstitch"));
        // The sequence advances only for written lines, so it stays gapless.
        x.writeAttribute(QStringLiteral("sequence"), QString::number(sequence++));
        x.writeEndElement();
        return true;
    };
    for (const TBackStitch& b : pattern.BackStitches)
        writeLine(b, b.Color);
    // OXS has no Rhodes stitch: its threads go out as backstitches.
    int rhodesLines = 0;
    for (const TRhode& r : pattern.Rhodes)
        for (const TBackStitch& b : r.stitches) {
            rhodesLines += writeLine(b, r.color);
        }
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("ornaments_inc_knots_and_beads"));
    for (const TFrenchKnot& k : pattern.frenchKnotes) {
        if (!onChart(k.Center)) {
            ++unwritten;
            continue;
        }
        x.writeStartElement(QStringLiteral("object"));
        x.writeAttribute(QStringLiteral("x1"), cellUnits(k.Center.x));
        x.writeAttribute(QStringLiteral("y1"), cellUnits(k.Center.y));
        x.writeAttribute(QStringLiteral("palindex"), QString::number(indexOf.value(k.Color.value())));
        x.writeAttribute(QStringLiteral("objecttype"), QStringLiteral("knot"));
        x.writeEndElement();
    }
    x.writeEndElement();

    x.writeEndElement(); // chart
    x.writeEndDocument();

    QStringList& warn = result.warnings;
    if (!pattern.Rhodes.empty())
        warn << tessaro::tr("OXS has no Rhodes stitches: %1 Rhodes stitches were written as their %2 backstitches.")
                    .arg(pattern.Rhodes.size())
                    .arg(rhodesLines);
    if (outsideTable > 0)
        warn << tessaro::tr(
                    "%1 stitch colours are not in the chart's colour list; they were written without number and name.")
                    .arg(outsideTable);
    // These are the table colours no stitch uses. The warning is left out when the chart's colour
    // list is one of paletteFiles.
    const int unused = int(stitch.Colors.size()) - (int(palette.size()) - outsideTable);
    if (unused > 0 && !stitch.paletteFiles.contains(stitch.colorsname()))
        warn << tessaro::tr("%1 unused colours of the chart's colour list were not written.").arg(unused);
    if (unwritten > 0)
        warn << tessaro::tr(
                    "%1 backstitches or knots lie past the chart's edge or have no length; they were not written.")
                    .arg(unwritten);
    // A ghost picture counts as present whenever GhostBitmap() is not null.
    if (!pattern.GhostBitmap().isNull())
        warn << tessaro::tr("OXS holds no pictures: the ghost picture was not written.");
    return result;
}

QStringList saveOXS(const TStitch& stitch, const TPattern& pattern, const QString& fileName)
{
    TOxsExport e = buildOXS(stitch, pattern);
    // The file is replaced atomically, and the warnings of the build are returned to the caller.
    writeFileAtomically(fileName, e.bytes);
    return e.warnings;
}

} // namespace tessaro
