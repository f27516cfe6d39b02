/*
 * Reads, lists, draws, cuts out and saves motifs, the small charts of a template folder, and turns
 * a motif into a clipboard for pasting. readMotif rebuilds a TMotif from a .tsd file, and
 * motifOfArea takes one from a chart area. saveMotif writes through buildTSD by lending the
 * motif's title, description and background to the chart's TStitch for that call only.
 * motifClipboard can map the motif's colours to the chart's palette, and colour entries taken from
 * a file or a chart have their usage counts zeroed.
 */
#include "MotifLibrary.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "core/UserFolders.h"
#include "files/TextFile.h"
#include "files/TsdFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace tessaro {

namespace {

const QString kMotifExtension = QStringLiteral(".tsd");

QColor qColorOf32(TColor32 c) { return QColor(red32(c), green32(c), blue32(c)); }

// Uses the same half-cell node test as the tools, so a motif w cells wide has nodes 0 to 2w.
bool inside(TPoint p, int w, int h) { return p.x >= 0 && p.y >= 0 && p.x <= 2 * w && p.y <= 2 * h; }

// The entry of a colour as a clipboard carries it: name and number, no usage.
TColorInfo blankUsage(TColorInfo info, TColorKey key)
{
    // The counts described the chart that owned the entry, so they are cleared, and matchColor is
    // set to the key the entry is stored under.
    info.colorCount = info.quarterStitchesCount = info.backStitchesCount = 0;
    info.matchColor = key;
    return info;
}

} // namespace

QString libraryFolder(const TStitch& stitch)
{
    QString folder = stitch.libraryPath;
    if (folder.isEmpty())
        folder = (stitch.PathData.isEmpty() ? defaultUserDataFolder() : stitch.PathData) + QStringLiteral("Templates");
    // Either branch yields a folder ending in a slash, so a file name can be appended directly.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString motifBaseName(const QString& typed)
{
    // The name starts after the last '/', '\\' or ':'; when none is found every index is -1 and
    // the whole text is kept, and "C:\\lib\\rose" gives "rose".
    const qsizetype cut = std::max({typed.lastIndexOf(QLatin1Char('/')), typed.lastIndexOf(QLatin1Char('\\')),
                                    typed.lastIndexOf(QLatin1Char(':'))});
    return typed.mid(cut + 1);
}

QString motifFileName(const QString& typed)
{
    const QString name = motifBaseName(typed);
    // The test is case sensitive, so "rose.TSD" becomes "rose.TSD.tsd".
    return name.endsWith(kMotifExtension, Qt::CaseSensitive) ? name : name + kMotifExtension;
}

TMotif readMotif(const QString& fileName)
{
    TTsdFile file;
    ReadTSDFromBytes(file, readDataFile(fileName));
    // A file without cells is refused before any layer is sized.
    if (file.width <= 0 || file.height <= 0)
        throw EFileError(tessaro::tr("The motif has no cells."));

    TMotif m;
    m.title = file.Title.isEmpty() ? file.patternTitle : file.Title;
    // Falls back to patternTitle and to the comment lines joined by newlines when Title or
    // Description is empty.
    m.description = file.Description.isEmpty() ? file.comment.join(QLatin1Char('\n')) : file.Description;
    m.palette = file.colorsname;
    m.background = Color32(TColorKey(uint32_t(file.bg)));

    // Colour per stored index (its 16 bits); indices the table lacks stay empty.
    std::vector<std::optional<TColorKey>> keyOf(size_t(1) << 16);
    // Indices outside 0 to kTsdMaxColors - 1 are left out, so cells that use them stay empty.
    for (const auto& [index, info] : file.Colors)
        if (index >= 0 && index < kTsdMaxColors)
            keyOf[size_t(index)] = info.matchColor;
    auto fill = [&](TLayer& layer, const std::vector<int16_t>& indices) {
        const size_t n = std::min(indices.size(), layer.values().size());
        for (size_t i = 0; i < n; ++i)
            if (const std::optional<TColorKey> key = keyOf[uint16_t(indices[i])]) {
                layer.row(0)[i] = *key;
                // Each colour is added once, with the first table entry that carries that key.
                if (!m.colors.contains(*key))
                    for (const auto& [index, info] : file.Colors)
                        if (info.matchColor == *key) {
                            m.colors.add(*key, blankUsage(info, *key));
                            break;
                        }
            }
    };
    const TCellValue empty = TCellValue::emptyCell(m.background);
    m.cells.setSize(file.width, file.height, empty);
    // Quarters use a grid twice as fine, so a 10 x 8 motif has 20 x 16 quarter cells.
    m.quarters.setSize(2 * file.width, 2 * file.height, empty);
    // Only the shorter of the index list and the layer is copied, so a short list leaves the
    // remaining cells empty and a long one is cut off.
    fill(m.cells, file.Pixels);
    fill(m.quarters, file.QuarterStitchesPixels);

    // An area save keeps every backstitch of the chart, shifted; only those on the
    // motif belong to it.
    for (const TBackStitch& b : file.BackStitches)
        if (inside(b.FromPoint, file.width, file.height) && inside(b.ToPoint, file.width, file.height)) {
            m.backStitches.push_back(b);
            // Kept stitches are renumbered 0, 1, 2 in the order they are kept.
            m.backStitches.back().Index = int32_t(m.backStitches.size() - 1);
            if (!m.colors.contains(b.Color)) {
                // When no table entry has the stitch's colour, a default TColorInfo is stored
                // under that key.
                TColorInfo info;
                for (const auto& [index, entry] : file.Colors)
                    if (entry.matchColor == b.Color) {
                        info = entry;
                        break;
                    }
                m.colors.add(b.Color, blankUsage(info, b.Color));
            }
        }
    return m;
}

std::vector<TLibraryEntry> listLibrary(const QString& folder)
{
    std::vector<TLibraryEntry> out;
    // Hidden and system files are listed as well, and names are sorted without regard to case.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        if (!f.fileName().endsWith(kMotifExtension, Qt::CaseSensitive))
            continue;
        TLibraryEntry e;
        e.fileName = f.fileName();
        e.path = f.filePath();
        // A file that fails to read still gets an entry, carrying the error message instead of a
        // motif, so one bad file does not stop the listing.
        try {
            e.motif = readMotif(e.path);
        } catch (const ETessaroError& error) {
            e.error = error.message();
        }
        out.push_back(std::move(e));
    }
    return out;
}

QImage motifPicture(const TMotif& m)
{
    // Each cell becomes 2 x 2 pixels so that a quarter fills one pixel; a 10 x 8 motif gives a 20
    // x 16 picture.
    QImage picture(2 * m.width(), 2 * m.height(), QImage::Format_RGB32);
    picture.fill(qColorOf32(m.background));
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (!m.cells.isEmptyCell(x, y, m.background)) {
                const QRgb c = qColorOf(m.cells.cellColor(x, y)).rgb();
                for (int q = 0; q < 4; ++q)
                    picture.setPixel(2 * x + (q & 1), 2 * y + (q >> 1), c);
            }
    // Quarters are drawn after full cells, so a non-empty quarter overwrites its pixel, and
    // backstitches are painted last on top.
    for (int y = 0; y < m.quarters.height(); ++y)
        for (int x = 0; x < m.quarters.width(); ++x)
            if (!m.quarters.isEmptyCell(x, y, m.background))
                picture.setPixel(x, y, qColorOf(m.quarters.cellColor(x, y)).rgb());
    // A motif without cells gives a null image, which cannot be painted on.
    if (!m.backStitches.empty() && !picture.isNull()) {
        QPainter painter(&picture);
        for (const TBackStitch& b : m.backStitches) {
            painter.setPen(QPen(qColorOf(b.Color), 1));
            // Backstitch nodes map straight to pixels because the picture uses the same half-cell
            // scale.
            painter.drawLine(b.FromPoint.x, b.FromPoint.y, b.ToPoint.x, b.ToPoint.y);
        }
    }
    return picture;
}

TCellRect libraryArea(const TSelection& selection, const TPattern& pattern)
{
    const TCellRect all{0, 0, pattern.width(), pattern.height()};
    if (!selection.hasFrame())
        return all;
    const TCellRect& r = selection.SelectionRect();
    // The frame is clipped to the chart, so a frame from -2 to 15 on a 12-wide chart gives 0 to
    // 12.
    return {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, all.Right), std::min(r.Bottom, all.Bottom)};
}

TMotif motifOfArea(const TStitch& stitch, const TPattern& pattern, const TCellRect& requested)
{
    // The area is clipped again; an area partly off the chart gives a smaller motif, and one
    // wholly off it gives width or height 0.
    const TCellRect a{std::max(requested.Left, 0), std::max(requested.Top, 0),
                      std::min(requested.Right, pattern.width()), std::min(requested.Bottom, pattern.height())};
    TMotif m;
    m.palette = stitch.colorsname();
    m.background = stitch.BackGroundColor;
    const int w = std::max(0, a.width()), h = std::max(0, a.height());
    m.cells.setSize(w, h);
    m.quarters.setSize(2 * w, 2 * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.cells.setPixel(x, y, pattern.FinalBitmap.pixel(a.Left + x, a.Top + y));
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            m.quarters.setPixel(x, y, pattern.QBitmap.pixel(2 * a.Left + x, 2 * a.Top + y));
    for (const TBackStitch& b : pattern.BackStitches) {
        TBackStitch moved = b;
        // Nodes shift by twice the area's corner because they lie on the half-cell lattice, so
        // with Left = 5 a node at x = 14 moves to x = 4.
        moved.FromPoint = {b.FromPoint.x - 2 * a.Left, b.FromPoint.y - 2 * a.Top};
        moved.ToPoint = {b.ToPoint.x - 2 * a.Left, b.ToPoint.y - 2 * a.Top};
        // Only stitches with both ends on the area are kept; one that crosses its edge is dropped.
        if (inside(moved.FromPoint, w, h) && inside(moved.ToPoint, w, h)) {
            moved.Index = int32_t(m.backStitches.size());
            m.backStitches.push_back(moved);
        }
    }
    // The clipboard is built only to ask which colours the cells, quarters and backstitches use;
    // colours missing from the chart's table are left out of the motif.
    TClipboard used = TClipboard::fromCells(m.cells, m.background);
    used.quarters = m.quarters;
    used.backStitches = m.backStitches;
    for (TColorKey key : used.usedColors())
        if (const TColorInfo* info = stitch.Colors.find(key))
            m.colors.add(key, blankUsage(*info, key));
    return m;
}

bool saveMotif(TStitch& stitch, const TMotif& m, const QString& fileName, bool replace)
{
    // Returns false without writing when the file exists and replace is off.
    if (!replace && QFileInfo::exists(fileName))
        return false;
    TPattern area;
    area.FinalBitmap = m.cells;
    area.QBitmap = m.quarters;
    area.BackStitches = m.backStitches;

    // The title and description go into the file; the chart keeps its own.
    const QString title = stitch.Title;
    const QStringList comment = stitch.comment;
    const TColor32 background = stitch.BackGroundColor;
    stitch.Title = m.title;
    stitch.comment = m.description.isEmpty() ? QStringList() : m.description.split(QLatin1Char('\n'));
    stitch.BackGroundColor = m.background;
    QByteArray bytes;
    try {
        bytes = buildTSD(stitch, area);
    } catch (...) {
        stitch.Title = title;
        stitch.comment = comment;
        stitch.BackGroundColor = background;
        throw;
    }
    stitch.Title = title;
    stitch.comment = comment;
    stitch.BackGroundColor = background;

    const QString folder = QFileInfo(fileName).absolutePath();
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder))
        throw EFileError(tessaro::tr("Cannot create the folder \"%1\".").arg(folder));
    writeFileAtomically(fileName, bytes);
    return true;
}

// Conversion is judged by palette name alone; the colours themselves are not compared.
bool needsConversion(const TMotif& motif, const TStitch& chart) { return motif.palette != chart.colorsname(); }

TClipboard motifClipboard(const TMotif& m, const TStitch& chart, bool convert)
{
    const TColor32 empty = chart.BackGroundColor;
    // A palette without colours offers nothing to convert to.
    convert = convert && !chart.Colors.empty();
    // Each source colour's nearest match is worked out once and cached, since one colour usually
    // fills many cells.
    TDictionary<TColorKey, TColorKey> nearest;
    auto map = [&](TColorKey key) {
        if (!convert)
            return key;
        if (const TColorKey* found = nearest.find(key))
            return *found;
        const TColorKey to = findNearestColor(key, chart.Colors);
        nearest.add(key, to);
        return to;
    };
    auto layer = [&](const TLayer& source) {
        // Cells empty against the motif's background become empty against the chart's background,
        // so a motif saved on another background still pastes as empty there.
        TLayer out(source.width(), source.height(), TCellValue::emptyCell(empty));
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                if (!source.isEmptyCell(x, y, m.background))
                    out.setPixel(x, y, map(source.cellColor(x, y)));
        return out;
    };
    TClipboard c = TClipboard::fromCells(layer(m.cells), empty);
    c.quarters = layer(m.quarters);
    // Backstitches keep their motif positions; only their colours are mapped.
    c.backStitches = m.backStitches;
    for (TBackStitch& b : c.backStitches)
        b.Color = map(b.Color);
    // Each colour with the chart's entry, or the motif's when the chart lacks it
    // (a merge then adds it under that name).
    for (TColorKey key : c.usedColors()) {
        if (const TColorInfo* info = chart.Colors.find(key))
            c.colors.add(key, blankUsage(*info, key));
        else if (const TColorInfo* own = m.colors.find(key))
            c.colors.add(key, *own);
    }
    return c;
}

} // namespace tessaro
