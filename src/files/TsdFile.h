#pragma once

#include <QImage>

#include "core/Dictionary.h"
#include "core/SafeFile.h"
#include "core/Types.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tessaro {

class TStitch;
class TPattern;

// Header in front of every block of a chart file.
struct TBlockHeader {
    char ID[4] = {0, 0, 0, 0};
    uint8_t version = 0;
    uint8_t compression = 0;
    uint8_t subblocktype = 0;
    uint8_t unused = 0;
    int32_t LLength = 0;
    int32_t PLength = 0;
};

constexpr int kTsdHeadVersion = 7;
constexpr int kTsdMaxString = 10000;
// Cells and quarters store colour indices whose low 16 bits are read back,
// sign-extended: indices 0 to 32767 name colours, -1 an empty cell.
constexpr int kTsdMaxColors = 32768;
// Stitch points on the half-cell lattice lie at most this far from the origin
// on either axis: the lattice of the largest chart, and as much again beside it
// (an area save shifts every point by the area's corner; Rhodes stitches may
// reach past the edge).
constexpr int32_t kTsdMaxPoint = 4 * kMaxChartSide;

// A chart file as read, before it becomes the current chart.
struct TTsdFile {
    char Header[4] = {0, 0, 0, 0};
    TBlockHeader FileHeader, MainBlockHeader;
    QString colorsname, CharsName;
    TFontSettings FontSettings;
    uint16_t fontCharset = 0;
    int32_t usedColors = 0, fWhite = 0, fBlack = 0, width = 0, height = 0;
    QString Title, Description, tfontname;
    int32_t tfontSize = 0;
    uint16_t TFontStyle = 0, TFontCharset = 0;
    QString cfontname;
    int32_t cfontSize = 0;
    uint16_t cfontStyle = 0, cfontCharset = 0;
    double stitchLen = 0, stitchBackLen = 0, stitchBaseLen = 0;
    int32_t bg = 0;
    double designGrid = 0;

    TBlockHeader CharactersBlockHeader;
    QString characters;
    TBlockHeader ColorsBlockHeader;
    int32_t colorsBlockVersion = 0;
    // Colour index -> colour; matchColor holds the colour key, orderID the index.
    TDictionary<int32_t, TColorInfo> Colors;
    TBlockHeader PixelsBlockHeader;
    // Colour index per cell, row by row (low 16 bits of the stored value,
    // sign-extended; -1 = empty).
    std::vector<int16_t> Pixels;
    TBlockHeader BackStitchesBlockHeader;
    std::vector<TBackStitch> BackStitches;
    TBlockHeader QuarterStitchesBlockHeader;
    std::vector<int16_t> QuarterStitchesPixels; // 2W x 2H, empty when the file has none
    TBlockHeader TitleBlockHeader;
    QString patternTitle; // title of the TITL block
    QStringList comment;  // comment lines of the TITL block
    bool hasTitleBlock = false;
    TBlockHeader FrenchKnotsBlockHeader;
    std::vector<TFrenchKnot> frenchKnots;
    TBlockHeader RhodesBlockHeader;
    std::vector<TRhode> Rhodes;

    int headVersion() const { return MainBlockHeader.version; }
};

// Reads a chart file of any version. Throws EFileError when the file cannot be
// opened or its contents contradict themselves.
void ReadTSD(TTsdFile& file, const QString& fileName);
void ReadTSDFromBytes(TTsdFile& file, const QByteArray& bytes);

// Builds the bytes of a chart file: the whole chart, or the cells of `area`
// (right and bottom exclusive). Sets Ord and matchColor of every colour.
QByteArray buildTSD(TStitch& stitch, const TPattern& pattern, const QRect& area);
QByteArray buildTSD(TStitch& stitch, const TPattern& pattern);

// Writes a chart file atomically: on failure the previous file is intact. A
// chart with a ghost picture also writes it beside the file as a PNG picture;
// the two are replaced together or not at all.
void SaveTSD(TStitch& stitch, const TPattern& pattern, const QString& fileName);
// A ghost picture as the PNG bytes saving writes; empty when it cannot be encoded.
QByteArray encodeGhostPicture(const QImage& ghost);
// The ghost picture beside a chart file: its name with the extension ".png".
QString ghostFileName(const QString& chartFileName);
void SaveTSD(TStitch& stitch, const TPattern& pattern, const QString& fileName, const QRect& area);

} // namespace tessaro
