#include "TsdFile.h"

#include "ByteStream.h"
#include "QuickPng.h"
#include "core/ColorIndex.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/Win1252.h"

#include <QBuffer>
#include "files/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <future>
#include <limits>

namespace tessaro {

namespace {

// ---------------------------------------------------------------- writing

void writeText(TByteWriter& out, const QString& s)
{
    QByteArray b = encodeWin1252(s);
    // Longer strings could not be read back; the format never carries them.
    if (b.size() > kTsdMaxString)
        b.truncate(kTsdMaxString);
    out.i32(int32_t(b.size()));
    out.bytes(b.constData(), b.size());
}

// Starts a block: returns the position of its header so that endBlock can fill in the sizes.
qsizetype beginBlock(TByteWriter& out, const char* id, uint8_t version)
{
    const qsizetype start = out.pos();
    out.bytes(id, 4);
    out.u8(version);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.i32(0);
    out.i32(0);
    return start;
}

void endBlock(TByteWriter& out, qsizetype start)
{
    const int32_t size = int32_t(out.pos() - start);
    out.patchI32(start + 8, size);
    out.patchI32(start + 12, size);
}

using TColorOrder = std::vector<std::pair<TColorKey, TColorInfo*>>;

// Cell value -> colour index of the file being written: the position in `order`.
TColorIndex indexOfValues(const TColorOrder& order, TColor32 empty)
{
    TColorIndex index(order.size() + 1);
    for (size_t i = 0; i < order.size(); ++i)
        index.put(order[i].first, int32_t(i));
    index.put(TCellValue::emptyCell(empty), -1); // the empty marker wins over a colour with the same value
    return index;
}

// Cell values of a rectangle of a layer as colour indices, appended in one go.
void writeIndices(TByteWriter& out, const TLayer& layer, int left, int top, int right, int bottom,
                  const TColorIndex& table)
{
    const qsizetype n = qsizetype(right - left) * qsizetype(bottom - top);
    QByteArray& buf = out.buffer();
    const qsizetype at = buf.size();
    buf.resize(at + n * 4);
    char* dst = buf.data() + at;
    const TColorIndex::Lookup indexOf = table.lookup();
    for (int y = top; y < bottom; ++y) {
        const TCellValue* row = layer.row(y);
        for (int x = left; x < right; ++x, dst += 4) {
            // A colour that left the table cannot be named: saved empty.
            const uint32_t u = uint32_t(indexOf.find(row[x], -1));
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(dst, &u, 4);
            } else {
                dst[0] = char(u & 0xFF);
                dst[1] = char((u >> 8) & 0xFF);
                dst[2] = char((u >> 16) & 0xFF);
                dst[3] = char(u >> 24);
            }
        }
    }
}

// A table longer than the stored indices can name keeps every colour the saved
// cells, quarters and stitches use and, in palette order, as many others as fit;
// the colours left out are unused and come back with their palette. Throws
// when the used ones alone do not fit: such a chart cannot be saved.
void keepColorsThatFit(TColorOrder& order, const TStitch& stitch, const TPattern& pattern, int left, int top, int right,
                       int bottom)
{
    TColorIndex positionOf(order.size() + 1);
    for (size_t i = 0; i < order.size(); ++i)
        positionOf.put(order[i].first, int32_t(i));
    positionOf.put(TCellValue::emptyCell(stitch.BackGroundColor), -1);
    const TColorIndex::Lookup find = positionOf.lookup();
    std::vector<char> used(order.size(), 0);
    auto mark = [&](TCellValue value) {
        const int32_t i = find.find(value, -1);
        if (i >= 0)
            used[size_t(i)] = 1;
    };
    auto markLayer = [&](const TLayer& layer, int l, int t, int r, int b) {
        for (int y = t; y < b; ++y) {
            const TCellValue* row = layer.row(y);
            for (int x = l; x < r; ++x)
                mark(row[x]);
        }
    };
    markLayer(pattern.FinalBitmap, left, top, right, bottom);
    markLayer(pattern.QBitmap, 2 * left, 2 * top, 2 * right, 2 * bottom);
    for (const TBackStitch& b : pattern.BackStitches)
        mark(b.Color);
    for (const TFrenchKnot& k : pattern.frenchKnotes)
        mark(k.Color);
    for (const TRhode& r : pattern.Rhodes)
        mark(r.color);

    const size_t needed = size_t(std::count(used.begin(), used.end(), 1));
    if (needed > size_t(kTsdMaxColors))
        throw EFileError(
            tessaro::tr("The chart uses %1 colours; a chart file can hold at most %2.").arg(needed).arg(kTsdMaxColors));
    size_t spare = size_t(kTsdMaxColors) - needed;
    TColorOrder kept;
    kept.reserve(size_t(kTsdMaxColors));
    for (size_t i = 0; i < order.size(); ++i) {
        if (used[i]) {
            kept.push_back(order[i]);
        } else if (spare > 0) {
            kept.push_back(order[i]);
            --spare;
        } else {
            order[i].second->Ord = -1; // not in the file
        }
    }
    order = std::move(kept);
}

// A stitch point moved by (dx, dy), when the file can carry it there.
bool shiftedPoint(TPoint p, int64_t dx, int64_t dy, TPoint& out)
{
    const int64_t x = p.x + dx, y = p.y + dy;
    if (x > kTsdMaxPoint || x < -kTsdMaxPoint || y > kTsdMaxPoint || y < -kTsdMaxPoint)
        return false;
    out = TPoint{int32_t(x), int32_t(y)};
    return true;
}

// ---------------------------------------------------------------- reading

QString readText(TByteReader& in, const QString& what)
{
    int32_t n = 0;
    if (!in.i32(n) || n <= 0)
        return QString();
    if (n > kTsdMaxString)
        throw EFileError(tessaro::tr("The file is damaged: the text \"%1\" claims %2 bytes.").arg(what).arg(n));
    in.require(n, what);
    const QString s = decodeWin1252(in.data() + in.pos(), n);
    in.skip(n);
    return s;
}

void readHeader(TByteReader& in, TBlockHeader& h)
{
    for (char& c : h.ID) {
        uint8_t b = 0;
        if (in.u8(b))
            c = char(b);
    }
    in.u8(h.version);
    in.u8(h.compression);
    in.u8(h.subblocktype);
    in.u8(h.unused);
    in.i32(h.LLength);
    in.i32(h.PLength);
}

// A table of `count` entries of at least `entrySize` bytes each must fit in what follows.
void requireTable(const TByteReader& in, int32_t count, int entrySize, const QString& what)
{
    if (count < 0)
        throw EFileError(tessaro::tr("The file is damaged: %1 has a negative count.").arg(what));
    in.require(int64_t(count) * entrySize, what);
}

// `cells` x `perCell` colour indices of 4 bytes each. The count is checked against
// what follows before it is multiplied out: width x height alone may near 2^62.
std::vector<int16_t> readIndices(TByteReader& in, int64_t cells, int perCell, const QString& what)
{
    if (cells < 0 || cells > in.remaining() / (4 * perCell))
        throw EFileError(
            tessaro::tr("The file is damaged: %1 of %2 cells need %3 bytes each, but only %4 bytes follow.")
                .arg(what)
                .arg(cells)
                .arg(4 * perCell)
                .arg(in.remaining()));
    const int64_t count = cells * perCell;
    std::vector<int16_t> out(static_cast<size_t>(count));
    const char* p = in.data() + in.pos();
    int16_t* dst = out.data();
    for (int64_t i = 0; i < count; ++i, p += 4) { // low 16 bits, sign-extended
        if constexpr (std::endian::native == std::endian::little) {
            uint32_t v; // whole words, so that the loop vectorises
            std::memcpy(&v, p, 4);
            dst[i] = int16_t(uint16_t(v));
        } else {
            dst[i] = int16_t(uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)));
        }
    }
    in.skip(count * 4);
    return out;
}

// A stitch point, which must lie where a chart file can put one, so that lengths
// and view positions stay in range. Older files count backstitch points in whole
// cells, the program in half cells.
// A colour key stored as a signed 32-bit number.
void readKey(TByteReader& in, TColorKey& key)
{
    int32_t bits = int32_t(key.value());
    in.i32(bits);
    key = TColorKey(uint32_t(bits));
}

void readPoint(TByteReader& in, TPoint& p, const QString& what, bool wholeCells = false)
{
    in.i32(p.x);
    in.i32(p.y);
    const int32_t bound = wholeCells ? kTsdMaxPoint / 2 : kTsdMaxPoint;
    if (p.x > bound || p.x < -bound || p.y > bound || p.y < -bound)
        throw EFileError(tessaro::tr("The file is damaged: the point %1, %2 of %3 lies outside any chart.")
                             .arg(QString::number(p.x), QString::number(p.y), what));
    if (wholeCells) {
        p.x *= 2;
        p.y *= 2;
    }
}

} // namespace

// ====================================================================== write

QByteArray buildTSD(TStitch& stitch, const TPattern& pattern)
{
    return buildTSD(stitch, pattern, QRect(0, 0, pattern.width(), pattern.height()));
}

QByteArray buildTSD(TStitch& stitch, const TPattern& pattern, const QRect& requested)
{
    const QRect area = requested.intersected(QRect(0, 0, pattern.width(), pattern.height()));
    const int left = area.isEmpty() ? 0 : area.left();
    const int top = area.isEmpty() ? 0 : area.top();
    const int right = area.isEmpty() ? 0 : area.left() + area.width();
    const int bottom = area.isEmpty() ? 0 : area.top() + area.height();
    const int w = right - left, h = bottom - top;

    TByteWriter out;
    out.reserve(qsizetype(w) * h * 4 * 5 + 4096 + qsizetype(stitch.Colors.size()) * 48);
    out.bytes("HDSF", 4);
    const qsizetype fileStart = beginBlock(out, "TSDT", 0);

    const TCharacters* chars = stitch.chars.get();
    const qsizetype head = beginBlock(out, "HEAD", kTsdHeadVersion);
    writeText(out, stitch.colorsname());
    writeText(out, chars ? chars->CharsName() : QString());
    writeText(out, chars ? chars->FontSettings().FontName : QString());
    out.u16(uint16_t(chars ? chars->FontSettings().GetFontStyleForCsv() : 1));
    out.u16(chars ? chars->fontcharset() : 0);
    out.i32(stitch.usedColors());
    out.i32(0); // fWhite
    out.i32(0); // fBlack
    out.i32(w);
    out.i32(h);
    writeText(out, QString()); // Title
    writeText(out, QString()); // Description
    writeText(out, QStringLiteral("Arial"));
    out.i32(16);
    out.u16(0);
    out.u16(1);
    writeText(out, QStringLiteral("Arial"));
    out.i32(12);
    out.u16(0);
    out.u16(1);
    out.f64(stitch.len);
    out.f64(stitch.baseLen);
    out.i32(int32_t(Color32ToColor(stitch.BackGroundColor).value()));
    out.f64(stitch.backlen);
    out.f64(stitch.designGrid);
    endBlock(out, head);

    const qsizetype charBlock = beginBlock(out, "CHAR", 0);
    writeText(out, chars ? chars->characters() : QString());
    endBlock(out, charBlock);

    // Colours by palette order; the position in this list is the colour index.
    TColorOrder order;
    order.reserve(stitch.Colors.size());
    for (auto& [key, info] : stitch.Colors) {
        info.matchColor = key;
        order.emplace_back(key, &info);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second->orderID < b.second->orderID; });
    if (order.size() > size_t(kTsdMaxColors))
        keepColorsThatFit(order, stitch, pattern, left, top, right, bottom);
    const qsizetype colo = beginBlock(out, "COLO", 1);
    out.i32(int32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        TColorInfo& info = *order[i].second;
        info.Ord = int32_t(i);
        info.matchColor = order[i].first;
        writeText(out, info.colorName);
        writeText(out, info.colorID);
        out.i32(int32_t(order[i].first.value()));
        out.i32(info.charID);
    }
    endBlock(out, colo);

    const TColorIndex indexOf = indexOfValues(order, stitch.BackGroundColor);
    const qsizetype pixd = beginBlock(out, "PIXD", 0);
    writeIndices(out, pattern.FinalBitmap, left, top, right, bottom, indexOf);
    endBlock(out, pixd);

    // Stitch points move with the area's corner. One that would land where no
    // chart file can put it (far off the chart) is left out, so the file reads back.
    const int64_t dx = -2 * int64_t(left), dy = -2 * int64_t(top);
    const qsizetype back = beginBlock(out, "BACK", 0);
    qsizetype countAt = out.pos();
    int32_t written = 0;
    out.i32(0);
    for (const TBackStitch& b : pattern.BackStitches) {
        TPoint from, to;
        if (!shiftedPoint(b.FromPoint, dx, dy, from) || !shiftedPoint(b.ToPoint, dx, dy, to))
            continue;
        out.i32(from.x);
        out.i32(from.y);
        out.i32(to.x);
        out.i32(to.y);
        out.i32(int32_t(b.Color.value()));
        ++written;
    }
    out.patchI32(countAt, written);
    endBlock(out, back);

    const qsizetype quar = beginBlock(out, "QUAR", 0);
    writeIndices(out, pattern.QBitmap, 2 * left, 2 * top, 2 * right, 2 * bottom, indexOf);
    endBlock(out, quar);

    const qsizetype titl = beginBlock(out, "TITL", 0);
    writeText(out, stitch.Title);
    out.i32(int32_t(stitch.comment.size()));
    for (const QString& line : stitch.comment)
        writeText(out, line);
    endBlock(out, titl);

    const qsizetype frkn = beginBlock(out, "FRKN", 0);
    countAt = out.pos();
    written = 0;
    out.i32(0);
    for (const TFrenchKnot& k : pattern.frenchKnotes) {
        TPoint c;
        if (!shiftedPoint(k.Center, dx, dy, c))
            continue;
        out.i32(c.x);
        out.i32(c.y);
        out.i32(int32_t(k.Color.value()));
        ++written;
    }
    out.patchI32(countAt, written);
    endBlock(out, frkn);

    const qsizetype rhodes = beginBlock(out, "BACK", 0);
    countAt = out.pos();
    written = 0;
    out.i32(0);
    std::vector<TPoint> points;
    for (const TRhode& r : pattern.Rhodes) {
        points.resize(2 * r.stitches.size());
        bool fits = true;
        for (size_t i = 0; fits && i < r.stitches.size(); ++i)
            fits = shiftedPoint(r.stitches[i].FromPoint, dx, dy, points[2 * i])
                && shiftedPoint(r.stitches[i].ToPoint, dx, dy, points[2 * i + 1]);
        if (!fits)
            continue; // a Rhodes stitch stays whole or is left out
        out.i32(r.width);
        out.i32(r.height);
        out.i32(int32_t(r.color.value()));
        out.i32(int32_t(r.stitches.size()));
        for (const TPoint& q : points) {
            out.i32(q.x);
            out.i32(q.y);
        }
        ++written;
    }
    out.patchI32(countAt, written);
    endBlock(out, rhodes);

    const int32_t total = int32_t(out.pos() - 4);
    out.patchI32(fileStart + 8, total);
    out.patchI32(fileStart + 12, total);
    return std::move(out.buffer());
}

QString ghostFileName(const QString& chartFileName)
{
    const QFileInfo f(chartFileName);
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".png");
}

QByteArray encodeGhostPicture(const QImage& ghost)
{
    QByteArray quick = encodePngQuickly(ghost);
    if (!quick.isEmpty())
        return quick;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80); // zlib's fastest level: two to three times quicker than the default, hardly larger
    if (!writer.write(ghost))
        png.clear();
    return png;
}

namespace {

// The ghost picture's PNG: the one compressed ahead when it is still the same picture.
std::shared_future<QByteArray> ghostPng(const TPattern& pattern)
{
    if (pattern.GhostPng.valid() && pattern.GhostPngKey == pattern.GhostBitmap().cacheKey())
        return pattern.GhostPng;
    return std::async(std::launch::async, encodeGhostPicture, pattern.GhostBitmap()).share();
}

} // namespace

void SaveTSD(TStitch& stitch, const TPattern& pattern, const QString& fileName)
{
    const QString ghost = ghostFileName(fileName);
    const QString source = QFileInfo(pattern.convertedFrom).canonicalFilePath();
    // The picture the chart came from stays as it is.
    const bool withGhost
        = !pattern.GhostBitmap().isNull() && (source.isEmpty() || QFileInfo(ghost).canonicalFilePath() != source);
    if (!withGhost) {
        writeFileAtomically(fileName, buildTSD(stitch, pattern));
        return;
    }
    // The ghost picture is compressed and written while the chart is built and written.
    std::future<TWrittenFile> ghostFile = std::async(std::launch::async, [png = ghostPng(pattern), ghost] {
        const QByteArray bytes = png.get();
        if (bytes.isEmpty())
            throw EFileError(tessaro::tr("Cannot write file \"%1\": %2").arg(ghost, QStringLiteral("PNG")));
        return TWrittenFile(ghost, bytes);
    });
    std::vector<TWrittenFile> files;
    files.emplace_back(fileName, buildTSD(stitch, pattern));
    files.push_back(ghostFile.get());
    // Both or neither: a chart never goes with a ghost picture of another save.
    commitFiles(files);
}

void SaveTSD(TStitch& stitch, const TPattern& pattern, const QString& fileName, const QRect& area)
{
    writeFileAtomically(fileName, buildTSD(stitch, pattern, area));
}

// ====================================================================== read

void ReadTSD(TTsdFile& file, const QString& fileName) { ReadTSDFromBytes(file, readWholeFile(fileName)); }

void ReadTSDFromBytes(TTsdFile& f, const QByteArray& bytes)
{
    TByteReader in(bytes.constData(), bytes.size());
    for (char& c : f.Header) {
        uint8_t b = 0;
        if (in.u8(b))
            c = char(b);
    }
    // Every chart file starts so; anything else (an empty file, a picture) would
    // otherwise read as an empty chart, its fields being missing.
    if (std::memcmp(f.Header, "HDSF", 4) != 0)
        throw EFileError(tessaro::tr("The file is damaged or not a chart file: it does not start with \"HDSF\"."));
    readHeader(in, f.FileHeader);
    readHeader(in, f.MainBlockHeader);
    const int v = f.MainBlockHeader.version;

    f.colorsname = readText(in, tessaro::tr("palette name"));
    f.CharsName = readText(in, tessaro::tr("symbol set name"));
    f.FontSettings.FontName = readText(in, tessaro::tr("font name"));
    uint16_t style = 0;
    if (in.u16(style))
        f.FontSettings.SetFontStyleForCsv(style);
    in.u16(f.fontCharset);
    in.i32(f.usedColors);
    in.i32(f.fWhite);
    in.i32(f.fBlack);
    in.i32(f.width);
    in.i32(f.height);
    // A chart has both sides or neither, and none longer than the program makes.
    if (f.width < 0 || f.height < 0 || f.width > kMaxChartSide || f.height > kMaxChartSide
        || (f.width == 0) != (f.height == 0))
        throw EFileError(
            tessaro::tr("The file is damaged: the chart size %1 x %2 is impossible.").arg(f.width).arg(f.height));
    f.Title = readText(in, tessaro::tr("title"));
    f.Description = readText(in, tessaro::tr("description"));
    f.tfontname = readText(in, tessaro::tr("title font"));
    in.i32(f.tfontSize);
    in.u16(f.TFontStyle);
    in.u16(f.TFontCharset);
    f.cfontname = readText(in, tessaro::tr("comment font"));
    in.i32(f.cfontSize);
    in.u16(f.cfontStyle);
    in.u16(f.cfontCharset);
    if (v > 0) {
        in.f64(f.stitchLen);
        in.f64(f.stitchBaseLen);
    }
    if (v > 1)
        in.i32(f.bg);
    if (v > 2)
        in.f64(f.stitchBackLen);
    if (v > 6)
        in.f64(f.designGrid);

    readHeader(in, f.CharactersBlockHeader);
    f.characters = readText(in, tessaro::tr("symbols"));

    readHeader(in, f.ColorsBlockHeader);
    f.colorsBlockVersion = f.ColorsBlockHeader.version;
    int32_t count = 0;
    in.i32(count);
    requireTable(in, count, 16, tessaro::tr("the colour table"));
    for (int32_t i = 0; i < count; ++i) {
        TColorInfo info;
        info.colorName = readText(in, tessaro::tr("colour name"));
        if (f.colorsBlockVersion == 0) {
            int32_t number = 0;
            in.i32(number);
            info.colorID = QString::number(number);
        } else {
            info.colorID = readText(in, tessaro::tr("colour number"));
        }
        int32_t key = 0;
        in.i32(key);
        in.i32(info.charID);
        info.matchColor = TColorKey(key);
        info.orderID = i;
        f.Colors.set(i, info);
    }

    readHeader(in, f.PixelsBlockHeader);
    const int64_t cells = int64_t(f.width) * f.height;
    f.Pixels = readIndices(in, cells, 1, tessaro::tr("the cells"));

    if (v >= 3 && !in.atEnd()) {
        readHeader(in, f.BackStitchesBlockHeader);
        count = 0;
        in.i32(count);
        const QString what = tessaro::tr("the backstitches");
        requireTable(in, count, 20, what);
        f.BackStitches.resize(size_t(count));
        for (TBackStitch& b : f.BackStitches) {
            readPoint(in, b.FromPoint, what, v < 6);
            readPoint(in, b.ToPoint, what, v < 6);
            readKey(in, b.Color);
        }
    }
    if (v >= 4 && !in.atEnd()) {
        readHeader(in, f.QuarterStitchesBlockHeader);
        f.QuarterStitchesPixels = readIndices(in, cells, 4, tessaro::tr("the quarter stitches"));
    }
    if (v >= 5 && !in.atEnd()) {
        readHeader(in, f.TitleBlockHeader);
        f.hasTitleBlock = true;
        f.patternTitle = readText(in, tessaro::tr("title"));
        count = 0;
        in.i32(count);
        requireTable(in, count, 4, tessaro::tr("the comment"));
        for (int32_t i = 0; i < count; ++i)
            f.comment << readText(in, tessaro::tr("comment line"));
    }
    if (v >= 6 && !in.atEnd()) {
        readHeader(in, f.FrenchKnotsBlockHeader);
        count = 0;
        in.i32(count);
        const QString what = tessaro::tr("the French knots");
        requireTable(in, count, 12, what);
        f.frenchKnots.resize(size_t(count));
        for (TFrenchKnot& k : f.frenchKnots) {
            readPoint(in, k.Center, what);
            readKey(in, k.Color);
        }
    }
    if (v >= 6 && !in.atEnd()) {
        readHeader(in, f.RhodesBlockHeader);
        count = 0;
        in.i32(count);
        const QString what = tessaro::tr("the Rhodes stitches");
        requireTable(in, count, 16, what);
        f.Rhodes.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            TRhode r;
            in.i32(r.width);
            in.i32(r.height);
            readKey(in, r.color);
            int32_t s = 0;
            in.i32(s);
            requireTable(in, s, 16, tessaro::tr("a Rhodes stitch"));
            r.stitches.resize(size_t(s));
            for (TBackStitch& b : r.stitches) {
                readPoint(in, b.FromPoint, what);
                readPoint(in, b.ToPoint, what);
                b.Color = r.color; // drawn in the Rhodes stitch's colour
            }
            f.Rhodes.push_back(std::move(r));
        }
    }
}

} // namespace tessaro
