#pragma once

#include <QString>
#include <cstdint>

namespace tessaro {

class TRegistry;

// Page orientation of printed pages.
enum TFormat : int32_t { fPortrait = 0, fLandscape = 1, fAuto = 2 };
// Where the colour key goes.
enum TLegendPosition : int32_t { pBottom = 0, pRight = 1, pTop = 2, pSeparate = 3, pLeft = 4 };
// Kind of decorative picture.
enum TImageType : int32_t { itLogo = 0, itFooter = 1, itHeader = 2 };

// Sizes of exported page pictures (one set for the design page, one for the other pages).
struct TCommonToBitmapSettings {
    int32_t JPEGWidth = 0; // pixels
    int32_t JPEGHeight = 0;
    int32_t JPEGGrid = 0;    // edge of one cell in pixels
    int32_t JPEGQuality = 0; // 10..100
    int32_t ImageType = 0;   // 0 ".JPEG", 1 ".BMP", 2 ".PNG"
    bool operator==(const TCommonToBitmapSettings&) const = default;
};

// Pen widths of the grid lines every 10 cells, every 5 cells and between single
// cells: 1/100 mm for printing, pixels for export.
struct TGridLinesSettings {
    int32_t ThickLines = 0;
    int32_t MediumLines = 0;
    int32_t ThinLines = 0;
    bool operator==(const TGridLinesSettings&) const = default;
};

// Page kinds and drawing details; one set for printing, one for export.
struct TCommonPrintSettings {
    bool TitleEnabled = false;
    bool DesignEnabled = false;
    bool LegendEnabled = false;
    bool LabelsEnabled = false;
    bool InfoEnabled = false;
    bool ContentsEnabled = false;
    bool StepsListEnabled = false;
    bool GridEnabled = false;
    bool SymbolsEnabled = false;
    bool RulerEnabled = false;
    bool GridNumbers = false; // grid numbers on every page, not only the left and top ones
    bool PageNumbers = false;
    bool SimpleLegend = false;
    bool KeysWithNames = false;
    bool LabelWithNames = false;
    int32_t GridX = 0; // cell size in 1/100 mm
    int32_t GridY = 0;
    bool ColorsEnabled = false;
    bool CMYKColors = false;
    bool RealMode = false;
    bool BackAsCircle = false;
    bool BackLight = false;
    bool BackStitchesEnabled = false;
    bool BackStitchesSymbolEnabled = false;
    bool RnodesEnabled = false;
    // Rows and columns of the neighbouring pattern page repeated at the top and left
    // of a page (shaded), so pages can be stitched together; 0 for none.
    int32_t Overlap = 0;
    // This run only: the chart's used colours take the symbol set's most legible
    // symbols, the most-used colour the clearest (pages and key alike).
    bool LegibleSymbols = false;
    bool operator==(const TCommonPrintSettings&) const = default;
};

// Margins: left, top, right, bottom.
struct TBorderRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const TBorderRect&) const = default;
};

// Bounds every stored integer is kept in (those of the option controls). The
// export picture sides are bounded so that one page picture stays allocatable.
constexpr int32_t kJpegSideMin = 300;
constexpr int32_t kJpegSideMax = 32000;
constexpr int32_t kJpegGridMin = 14;
constexpr int32_t kJpegGridMax = 150;
constexpr int32_t kPrintGridMin = 200; // 1/100 mm
constexpr int32_t kPrintGridMax = 1000;
constexpr int32_t kOverlapMax = 20; // rows/columns; the layout keeps it below a page

// Every choice for printed chart pages and exported page pictures. Held by
// TStitch as `PrintSettings`; starts zeroed and is filled by ReadFromRegistry.
struct TPrintSettings {
    QString PrinterName;
    QString LogoFileName;
    int32_t LogoHeight = 0;   // mm on printed pages
    int32_t LogoHeightPx = 0; // pixels on exported pages
    bool LogoEnabled = false;
    bool BannerHeaderEnabled = false; // pages other than the design page
    bool BannerHeaderDesignEnabled = false;
    bool BannerFooterEnabled = false;
    bool BannerFooterDesignEnabled = false;
    QString BannerHeaderFileName;
    QString BannerHeaderDesignFileName;
    QString BannerFooterFileName;
    QString BannerFooterDesignFileName;
    int32_t BannerWidth = 0;             // mm on printed pages
    int32_t BannerWidthPx = 0;           // pixels on exported pages
    bool BannerPositionCentered = false; // else left-aligned
    int32_t OrientationFormat = 0;       // a TFormat
    QString CopyRightText;               // the user's notice at the foot of chart pages
    int32_t LegendSymbolSize = 0;        // height of one key row, mm
    int32_t LegendSymbolSizeBitmap = 0;  // the same in pixels when exporting
    int32_t LegendDistance = 0;          // gap between pattern and key, mm
    TLegendPosition LegendPosition = pBottom;
    bool CorrespondLegendSize = false; // the key's extent follows the pattern's
    bool BackStitchesSeparate = false; // backstitches on pages of their own
    bool PrintToJpg = false;           // the print dialog was last left in export mode
    bool ToBitmapDesignOnly = false;   // export the design page only
    TCommonToBitmapSettings DesignPageJpgSettings;
    TCommonToBitmapSettings OtherPagesJpgSettings;
    QString PrintToFilePath;              // folder receiving exported pictures
    TBorderRect inlineBorder;             // printed page margins, mm
    TBorderRect inlineBorderDesign;       // edited by the options; the layout uses inlineBorder
    TBorderRect inlineBorderBitmap;       // exported page margins, pixels
    TBorderRect inlineBorderBitmapDesign; // edited by the options; the layout uses inlineBorderBitmap
    bool BorderEnabled = false;           // apply the margins
    int32_t PrintPosTop = 0;              // shifts of printed symbols inside a cell, device pixels
    int32_t PrintPosLeft = 0;
    int32_t PrintJpgPosLeft = 0; // the same on exported pages
    int32_t PrintJpgPosTop = 0;
    int32_t symbolSize = 0;                      // percent of the cell
    int32_t LabelGridHor = 0, LabelGridVert = 0; // labels per sheet across and down
    // Label sheet margins and label size, 1/10 mm.
    int32_t LabelBorderLeft = 0, LabelBorderTop = 0, LabelBorderRight = 0, LabelBorderBottom = 0;
    int32_t LabelWidth = 0, LabelHeight = 0;

    TGridLinesSettings PrinterGridLines; // 1/100 mm
    TGridLinesSettings BitmapGridLines;  // pixels
    int32_t backstitchLines = 0;         // 1/100 mm
    TCommonPrintSettings SettingsForPrinting;
    TCommonPrintSettings SettingsForBitmap;
    QString BookInfo; // text of the information page
    QString TitlePageHeader;
    QString Url;

    bool operator==(const TPrintSettings&) const = default;

    // The settings of a fresh installation. `dataFolder` is TStitch::PathData (the
    // default pictures live in its "Banners" folder), `projectName` names the
    // export folder below the user's documents, `titlePageHeader` is the
    // translation of "Design".
    static TPrintSettings defaults(const QString& dataFolder, const QString& projectName,
                                   const QString& titlePageHeader);

    // Reads every value from the open general settings key. A missing value, or one
    // of the wrong type, takes its default from `defaults`, which is written back at
    // once; a number out of its range is clamped, an unknown enumeration value
    // takes the default. The four symbol shifts default to their current values.
    void ReadFromRegistry(TRegistry& reg, const TPrintSettings& defaults);
    // Writes every value into the open general settings key.
    void WriteToRegistry(TRegistry& reg) const;

    // A copy with every number in its range (as ReadFromRegistry leaves them), for
    // settings that were edited without going through the store.
    TPrintSettings sanitised() const;

    // Export sizes of the current export choice: the design page's set while
    // ToBitmapDesignOnly, else the other pages' set.
    const TCommonToBitmapSettings& currentJpgSettings() const
    {
        return ToBitmapDesignOnly ? DesignPageJpgSettings : OtherPagesJpgSettings;
    }
    TCommonToBitmapSettings& currentJpgSettings()
    {
        return ToBitmapDesignOnly ? DesignPageJpgSettings : OtherPagesJpgSettings;
    }
    int32_t GetJPEGWidth() const { return currentJpgSettings().JPEGWidth; }
    int32_t GetJPEGHeight() const { return currentJpgSettings().JPEGHeight; }
    int32_t GetJPEGGrid() const { return currentJpgSettings().JPEGGrid; }
    int32_t GetJPEGQuality() const { return currentJpgSettings().JPEGQuality; }
    int32_t GetImageType() const { return currentJpgSettings().ImageType; }
    void SetJPEGQuality(int32_t q) { currentJpgSettings().JPEGQuality = q; }

    // Whether the picture of a kind is drawn: the logo, or the header/footer of the
    // design page (`designPage`) or of the other pages.
    bool IsBannerImageSet(TImageType kind, bool designPage) const;
    // The file chosen for the picture of a kind (may be empty or missing).
    const QString& BannerFileName(TImageType kind, bool designPage) const;
};

// The default file name of a decorative picture: "<dataFolder>/Banners/<name>.png".
QString defaultBannerFileName(const QString& dataFolder, TImageType kind, bool designPage);

} // namespace tessaro
