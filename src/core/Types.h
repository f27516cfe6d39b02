#pragma once

#include "ColorTypes.h"
#include "Dictionary.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessaro {

// The largest side a chart may have, in cells: what the conversion makes at most,
// and what a chart file may claim.
constexpr int kMaxChartSide = 32767;

// One colour of a chart or palette.
struct TColorInfo {
    QString colorName;
    QString colorID;
    // 64 bits: a large chart's quarters and backstitch lengths pass 2^31.
    int64_t colorCount = 0;
    int64_t quarterStitchesCount = 0;
    int64_t backStitchesCount = 0;
    TColorKey matchColor;
    int32_t charID = -1;
    int32_t Ord = 0;
    int32_t orderID = 0;

    bool operator==(const TColorInfo&) const = default;
};

// Colour key -> colour, in insertion order.
using TColorTable = TDictionary<TColorKey, TColorInfo>;

// One palette entry for lists.
struct TSimpleColorInfo {
    TColorKey color;
    QString colorName;
    QString colorID;
    int32_t charID = -1;
    int32_t orderID = 0;
};

// One row of the colour list beside the chart. The rendered symbol lives in the
// symbol cache; the row only names the colour and its symbol.
struct TColorSymbols {
    TColorKey Color;
    char16_t Symbol = 0;
};

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TPointHash {
    size_t operator()(const TPoint& p) const noexcept
    {
        return std::hash<uint64_t>()((uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y));
    }
};

// Point -> colour, in insertion order (cells or quarters with their old colours).
template <typename V>
using TPointMap = TDictionary<TPoint, V, TPointHash>;

// A straight thread between two points of the half-cell lattice.
struct TBackStitch {
    TPoint FromPoint;
    TPoint ToPoint;
    TColorKey Color;
    int32_t Index = 0;
    bool operator==(const TBackStitch&) const = default;
};

struct TFrenchKnot {
    TPoint Center;
    TColorKey Color;
    int32_t Index = 0;
    bool operator==(const TFrenchKnot&) const = default;
};

// A Rhodes stitch: a shape of sub-stitches. Placed ones hold absolute lattice
// points, library shapes relative ones.
struct TRhode {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<TBackStitch> stitches;
    QString name;
    TColorKey color;
    int32_t index = 0;
    bool original = false;

    // A copy that is never marked as an original library shape.
    TRhode Clone() const
    {
        TRhode r = *this;
        r.original = false;
        return r;
    }
    bool operator==(const TRhode&) const = default;
};

enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFontSettings {
    QString FontName;
    uint8_t FontStyle = 0; // set of TFontStyle bits; the program only uses {} and {fsBold}

    bool bold() const { return FontStyle & uint8_t(TFontStyle::fsBold); }
    void setBold(bool b) { FontStyle = b ? uint8_t(TFontStyle::fsBold) : uint8_t(0); }

    // "B" means bold, anything else regular.
    void SetFontStyle(const QString& s) { setBold(s == QLatin1String("B")); }
    int32_t GetFontStyleForCsv() const { return bold() ? 10 : 1; }
    void SetFontStyleForCsv(int32_t v)
    {
        if (v == 1)
            setBold(false);
        else if (v == 10)
            setBold(true);
    }
    int32_t GetFontStyleForVrn() const { return bold() ? 1 : 0; }
    void SetFontStyleForVrn(int32_t v)
    {
        if (v == 0)
            setBold(false);
        else if (v == 1)
            setBold(true);
    }
    bool operator==(const TFontSettings&) const = default;
};

// One symbol set as loaded from its file.
struct TCharacterInfo {
    QString fileName;
    QString Name;
    QString altName;
    TFontSettings FontSettings;
    int32_t fontCharset = 0;
    QString characters;
};

// One colour of an imported legacy chart.
struct TPixelInfo {
    bool isWhite = false;
    uint8_t aChar = 0;
    uint8_t aGrayCol = 0;
    int32_t aRgbColor = 0;
    uint16_t aColNumber = 0;
};

enum TFileMode { fmNew = 0, fmOpen = 1, fmConvert = 2 };
enum TBackGroundMode { bgmNormal = 0, bgmCanvas = 1 };
enum TApplicationMode { amStitches = 0, amKnitting = 1 };
// A fixed underlying type: a stored or chosen number out of range is still a value
// of the type until it is checked and clamped.
enum TCharMapping : int32_t { cmByCharList = 0, cmDynamic = 1, cmByPalette = 2 };
enum TGhostMode { smGhost = 0, smShadow = 1 };
enum TOutlineMode { omRound = 0, omEdges = 1 };
enum TMode {
    modNone = 0,
    modSelection,
    modCursor,
    modDraw,
    modQDraw,
    modErase,
    modPipette,
    modReplaceColor,
    modFill,
    modHighlight,
    modBackStitch,
    modOutline,
    modLine,
    modRectangle,
    modCircle,
    modInlineBorder,
    modOutlineBorder,
    modInsert,
    modFrenchKnot,
    modRhode
};
enum TSortMethod { smPalette = 0, smName = 1, smNumber = 2, smCount = 3 };

// The empty-cell marker of every chart the program creates: opaque white ARGB.
constexpr TColor32 kDefaultBackground{0xFFFFFFFFu};

} // namespace tessaro

namespace tessaro {

// Per-thread-colour print correction.
struct TCMYK {
    uint8_t C = 0, M = 0, Y = 0, K = 0;
    TColorKey RGBColor;
};

using TPalette = TColorTable;
using TPaletteTable = TDictionary<QString, TPalette>;

} // namespace tessaro
