#include "VrnFile.h"

#include "core/Errors.h"
#include "core/Translation.h"
#include "core/Win1252.h"

#include "files/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace tessaro {

namespace {

// Reads the items of a ".vrn" file in sequence. Nothing is read past the end:
// a word or a section the file cannot hold raises EFileError, before any
// table is made for it.
class TVrnReader {
public:
    explicit TVrnReader(const QByteArray& bytes)
        : p_(bytes.constData())
        , size_(bytes.size())
    {
    }

    bool atEnd() const { return pos_ >= size_; }
    qsizetype remaining() const { return size_ - pos_; }

    // Up to the next zero byte, or to the end when none follows.
    QString text()
    {
        const char* start = p_ + pos_;
        const void* zero = std::memchr(start, 0, size_t(remaining()));
        const qsizetype n = zero ? static_cast<const char*>(zero) - start : remaining();
        const QString s = decodeWin1252(start, n);
        pos_ = zero ? pos_ + n + 1 : size_;
        return s;
    }

    // Two bytes, the first the high one.
    uint16_t word(const QString& what)
    {
        if (remaining() < 2)
            throw EFileError(tessaro::tr("The file is damaged: it ends inside %1.").arg(what));
        const uint16_t v = uint16_t((uint8_t(p_[pos_]) << 8) | uint8_t(p_[pos_ + 1]));
        pos_ += 2;
        return v;
    }

    // The next `n` bytes, which must be there.
    const uint8_t* take(int64_t n, const QString& what)
    {
        if (n > remaining())
            throw EFileError(tessaro::tr("The file is damaged: %1 needs %2 bytes, but only %3 follow.")
                                 .arg(what)
                                 .arg(n)
                                 .arg(remaining()));
        const uint8_t* at = reinterpret_cast<const uint8_t*>(p_ + pos_);
        pos_ += qsizetype(n);
        return at;
    }

private:
    const char* p_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

QString quoted(const QString& keyword) { return QLatin1Char('"') + keyword + QLatin1Char('"'); }

void readHeader(TVrnReader& in, TVRNFile& f)
{
    for (;;) {
        // Without this check a file that lacks the end marker would read empty
        // keywords for ever.
        if (in.atEnd())
            throw EFileError(tessaro::tr("The file is damaged: it ends before the end of its header."));
        const QString key = in.text();
        if (key == QLatin1String("ENDHEADER"))
            return;
        if (key == QLatin1String("WIDTH"))
            f.imagewidth = in.word(quoted(key));
        else if (key == QLatin1String("HEIGHT"))
            f.imageheight = in.word(quoted(key));
        else if (key == QLatin1String("COLORS"))
            f.colorscount = in.word(quoted(key));
        else if (key == QLatin1String("BACKCOLOR"))
            f.backcolor = in.word(quoted(key));
        else if (key == QLatin1String("FONT")) {
            f.FontSettings.FontName = in.text();
            f.FontSettings.SetFontStyleForVrn(in.word(quoted(key)));
        } else if (key == QLatin1String("COLORTABEL"))
            f.colortablename = in.text();
        // Any other keyword carries no value.
    }
}

void readSections(TVrnReader& in, TVRNFile& f)
{
    bool hasCells = false;
    while (!in.atEnd()) {
        const QString key = in.text();
        if (key.isEmpty() || key == QLatin1String("END") || key == QLatin1String("ENDDATA"))
            break;
        if (key == QLatin1String("PALETTE")) {
            const uint8_t* b = in.take(int64_t(f.colorscount) * 4, quoted(key));
            f.Palette.reserve(f.colorscount);
            for (int i = 0; i < f.colorscount; ++i, b += 4)
                f.Palette.set(i, makeColorKey(b[2], b[1], b[0]));
        } else if (key == QLatin1String("STICKCOL")) {
            const uint8_t* b = in.take(int64_t(f.colorscount) * 9, quoted(key));
            f.Colors.reserve(f.colorscount);
            for (int i = 0; i < f.colorscount; ++i, b += 9) {
                TPixelInfo p;
                p.isWhite = b[0] != 0;
                p.aChar = b[1];
                p.aGrayCol = b[2];
                p.aRgbColor = int32_t(b[3] | (b[4] << 8) | (b[5] << 16));
                p.aColNumber = uint16_t(b[7] | (b[8] << 8));
                f.Colors.set(i, p);
            }
        } else if (key == QLatin1String("DATA")) {
            const int64_t cells = int64_t(f.imagewidth) * f.imageheight;
            const uint8_t* b = in.take(cells, quoted(key));
            f.Pixels.assign(b, b + cells);
            hasCells = true;
        } else if (key == QLatin1String("CHARACTERS")) {
            f.characters = in.text();
        }
        // Any other section has no content.
    }
    if (!hasCells)
        throw EFileError(tessaro::tr("The file holds no cells: it has no \"DATA\" section."));
}

} // namespace

void ReadVRNFromBytes(TVRNFile& f, const QByteArray& bytes)
{
    TVrnReader in(bytes);
    f.filetype = in.text();
    in.text();
    f.version = in.word(tessaro::tr("the version"));
    in.text();
    readHeader(in, f);
    // The program's largest chart, and no chart without cells.
    if (f.imagewidth == 0 || f.imageheight == 0 || f.imagewidth > kMaxChartSide || f.imageheight > kMaxChartSide)
        throw EFileError(tessaro::tr("The file is damaged: the chart size %1 x %2 is impossible.")
                             .arg(f.imagewidth)
                             .arg(f.imageheight));
    in.text(); // the start marker of the data, whatever it says
    readSections(in, f);
}

void ReadVRN(TVRNFile& file, const QString& fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    try {
        ReadVRNFromBytes(file, bytes);
    } catch (const EFileError& e) {
        throw EFileError(tessaro::tr("\"%1\" cannot be opened as a Varnod 1/2 chart. %2")
                             .arg(QFileInfo(fileName).fileName(), e.message()));
    }
}

} // namespace tessaro
