/*
 * Loads, saves and range-checks the print and export settings by describing each stored value
 * once, in visitAll, and letting one of three visitors act on that description. Reader fills a
 * TPrintSettings from a TRegistry, taking defaults for missing values and writing those back.
 * Writer stores each field unchecked, and Clamper pulls fields into range in memory. The accessor
 * lambdas are generic, so one walk reaches the same field in the object being filled and in the
 * defaults object. defaults() builds the fallback values that ReadFromRegistry and sanitised()
 * rely on, and the two banner helpers pick a flag or file name by picture kind and page.
 */
#include "PrintSettings.h"

#include "Errors.h"
#include "SettingsStore.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace tessaro {

namespace {

// The web site printed on the pages unless the user sets another.
const char* const kDefaultUrl = "https://tessaro.app/";

// One walk over every stored value, in the order they are read and written. The
// visitor is called with the stored name and an accessor that gives the field of
// any TPrintSettings (so one walk serves the read, its defaults and the write):
//   text(name, get)           a string
//   flag(name, get)           a boolean, stored as 0 or 1
//   number(name, get, lo, hi) an integer, clamped to lo..hi
//   choice(name, get, lo, hi) an enumeration value; outside lo..hi the default
template <class V>
void visitCommonBitmap(V& v, const QString& suffix, bool design)
{
    // Picks the design page's bitmap set or the other pages' set. It is captured by value into
    // each accessor, so with design true the name "JPEGWidthOnlyDesign" maps to
    // DesignPageJpgSettings.JPEGWidth.
    auto set = [design](auto& s) -> auto& { return design ? s.DesignPageJpgSettings : s.OtherPagesJpgSettings; };
    // A stored value outside 0..2, such as 5, is replaced in memory by the default's ImageType,
    // which is 2 in defaults().
    v.choice(
        QStringLiteral("ImageType") + suffix, [set](auto& s) -> auto& { return set(s).ImageType; }, 0, 2);
    v.number(
        QStringLiteral("JPEGWidth") + suffix, [set](auto& s) -> auto& { return set(s).JPEGWidth; }, kJpegSideMin,
        kJpegSideMax);
    v.number(
        QStringLiteral("JPEGHeight") + suffix, [set](auto& s) -> auto& { return set(s).JPEGHeight; }, kJpegSideMin,
        kJpegSideMax);
    v.number(
        QStringLiteral("JPEGGrid") + suffix, [set](auto& s) -> auto& { return set(s).JPEGGrid; }, kJpegGridMin,
        kJpegGridMax);
    // A stored quality of 0 reads back as 10 and one of 120 as 100.
    v.number(
        QStringLiteral("JPEGQuality") + suffix, [set](auto& s) -> auto& { return set(s).JPEGQuality; }, 10, 100);
}

template <class V>
void visitCommonPrint(V& v, const QString& suffix, bool bitmap)
{
    // Unsuffixed names belong to SettingsForPrinting, and names ending in "ForBitmap" belong to
    // SettingsForBitmap.
    auto set = [bitmap](auto& s) -> auto& { return bitmap ? s.SettingsForBitmap : s.SettingsForPrinting; };
// The stored name and the field name are separate arguments because they can differ. It is the
// stored name that ties the field to existing saved values.
#define TESSARO_FLAG(stored, field)                                                                                    \
    v.flag(                                                                                                            \
        QStringLiteral(stored) + suffix, [set](auto& s) -> auto& { return set(s).field; })
    TESSARO_FLAG("TitleEnabled", TitleEnabled);
    TESSARO_FLAG("DesignEnabled", DesignEnabled);
    TESSARO_FLAG("LegendEnabled", LegendEnabled);
    TESSARO_FLAG("LabelsEnabled", LabelsEnabled);
    TESSARO_FLAG("InfoEnabled", InfoEnabled);
    TESSARO_FLAG("ContentsEnabled", ContentsEnabled);
    // The stored name lacks "Enabled", unlike the field StepsListEnabled.
    TESSARO_FLAG("StepsList", StepsListEnabled);
    TESSARO_FLAG("GridEnabled", GridEnabled);
    TESSARO_FLAG("SymbolsEnabled", SymbolsEnabled);
    TESSARO_FLAG("RulerEnabled", RulerEnabled);
    TESSARO_FLAG("PageNumbers", PageNumbers);
    TESSARO_FLAG("GridNumbers", GridNumbers);
    TESSARO_FLAG("BackStitchesEnabled", BackStitchesEnabled);
    TESSARO_FLAG("BackStitchesSymbolEnabled", BackStitchesSymbolEnabled);
    TESSARO_FLAG("RnodesEnabled", RnodesEnabled);
    // Cell size in 1/100 mm: a stored 150 is raised to 200, and 1200 is lowered to 1000.
    v.number(
        QStringLiteral("GridX") + suffix, [set](auto& s) -> auto& { return set(s).GridX; }, kPrintGridMin,
        kPrintGridMax);
    v.number(
        QStringLiteral("GridY") + suffix, [set](auto& s) -> auto& { return set(s).GridY; }, kPrintGridMin,
        kPrintGridMax);
    TESSARO_FLAG("ColorsEnabled", ColorsEnabled);
    TESSARO_FLAG("CMYKColors", CMYKColors);
    TESSARO_FLAG("RealMode", RealMode);
    TESSARO_FLAG("BackAsCircle", BackAsCircle);
    TESSARO_FLAG("BackLight", BackLight);
    TESSARO_FLAG("SimpleLegend", SimpleLegend);
    TESSARO_FLAG("KeysWithNames", KeysWithNames);
    TESSARO_FLAG("LabelWithNames", LabelWithNames);
    // Zero means no overlap, so the lower bound is 0 rather than a positive minimum.
    v.number(
        QStringLiteral("Overlap") + suffix, [set](auto& s) -> auto& { return set(s).Overlap; }, 0, kOverlapMax);
    TESSARO_FLAG("LegibleSymbols", LegibleSymbols);
#undef TESSARO_FLAG
}

template <class V>
void visitBorder(V& v, const QString& suffix, TBorderRect TPrintSettings::*rect, int32_t maxSide, int32_t maxTopBottom)
{
    // rect is a pointer to member, so one function serves all four margin rectangles. The
    // expression s.*rect picks that rectangle in whichever object the visitor passes.
    v.number(
        QStringLiteral("BorderLeft") + suffix, [rect](auto& s) -> auto& { return (s.*rect).left; }, 0, maxSide);
    v.number(
        QStringLiteral("BorderTop") + suffix, [rect](auto& s) -> auto& { return (s.*rect).top; }, 0, maxTopBottom);
    v.number(
        QStringLiteral("BorderRight") + suffix, [rect](auto& s) -> auto& { return (s.*rect).right; }, 0, maxSide);
    v.number(
        QStringLiteral("BorderBottom") + suffix, [rect](auto& s) -> auto& { return (s.*rect).bottom; }, 0,
        maxTopBottom);
}

template <class V>
void visitAll(V& v)
{
    // The design-page bitmap set carries the "OnlyDesign" suffix, while the other-pages set uses
    // the bare names.
    visitCommonBitmap(v, QStringLiteral("OnlyDesign"), true);
    visitCommonBitmap(v, QString(), false);
    // Printing uses the bare names, and export uses the "ForBitmap" suffix.
    visitCommonPrint(v, QString(), false);
    visitCommonPrint(v, QStringLiteral("ForBitmap"), true);

#define TESSARO_TEXT(stored, field)                                                                                    \
    v.text(                                                                                                            \
        QStringLiteral(stored), [](auto& s) -> auto& { return s.field; })
#define TESSARO_FLAG(stored, field)                                                                                    \
    v.flag(                                                                                                            \
        QStringLiteral(stored), [](auto& s) -> auto& { return s.field; })
#define TESSARO_NUMBER(stored, field, lo, hi)                                                                          \
    v.number(                                                                                                          \
        QStringLiteral(stored), [](auto& s) -> auto& { return s.field; }, lo, hi)
    TESSARO_TEXT("PrinterName", PrinterName);
    TESSARO_TEXT("LogoFileName", LogoFileName);
    TESSARO_NUMBER("LogoHeight", LogoHeight, 0, 100);
    TESSARO_NUMBER("LogoHeightPx", LogoHeightPx, 0, 32000);
    TESSARO_NUMBER("BannerWidth", BannerWidth, 0, 32000);
    TESSARO_NUMBER("BannerWidthPx", BannerWidthPx, 0, 32000);
    TESSARO_TEXT("BannerFooterDesignFileName", BannerFooterDesignFileName);
    TESSARO_TEXT("BannerHeaderDesignFileName", BannerHeaderDesignFileName);
    TESSARO_TEXT("BannerFooterFileName", BannerFooterFileName);
    TESSARO_TEXT("BannerHeaderFileName", BannerHeaderFileName);
    TESSARO_FLAG("LogoEnabled", LogoEnabled);
    TESSARO_FLAG("BannerHeaderEnabled", BannerHeaderEnabled);
    TESSARO_FLAG("BannerHeaderDesignEnabled", BannerHeaderDesignEnabled);
    TESSARO_FLAG("BannerFooterEnabled", BannerFooterEnabled);
    TESSARO_FLAG("BannerFooterDesignEnabled", BannerFooterDesignEnabled);
    TESSARO_FLAG("BannerPositionCentered", BannerPositionCentered);
    TESSARO_FLAG("PrintToJpg", PrintToJpg);
    TESSARO_FLAG("ToBitmapDesignOnly", ToBitmapDesignOnly);
    // OrientationFormat is a plain int32_t, so the ordinary choice handling with bounds 0..2 fits
    // it.
    v.choice(
        QStringLiteral("OrientationFormat"), [](auto& s) -> auto& { return s.OrientationFormat; }, fPortrait, fAuto);
    TESSARO_FLAG("BackStitchesSeparate", BackStitchesSeparate);
    // LegendPosition has a method of its own because the field has the enum type TLegendPosition.
    // It must be converted to int32_t for storing and back again after the range check.
    v.legendPosition(
        QStringLiteral("LegendPosition"), [](auto& s) -> auto& { return s.LegendPosition; });
    TESSARO_NUMBER("LegendSymbolSize", LegendSymbolSize, 3, 9);
    TESSARO_NUMBER("LegendSymbolSizeBitmap", LegendSymbolSizeBitmap, 30, 240);
    TESSARO_NUMBER("LegendDistance", LegendDistance, 1, 10000);
    TESSARO_FLAG("CorrespondLegendSize", CorrespondLegendSize);
    TESSARO_FLAG("BorderEnabled", BorderEnabled);
    visitBorder(v, QString(), &TPrintSettings::inlineBorder, 100, 100);
    visitBorder(v, QStringLiteral("Design"), &TPrintSettings::inlineBorderDesign, 100, 100);
    // Exported margins are in pixels, so they allow up to 400 where printed margins in mm stop at
    // 100.
    visitBorder(v, QStringLiteral("Bitmap"), &TPrintSettings::inlineBorderBitmap, 400, 400);
    // The bitmap design rectangle keeps its sides at 100 but allows top and bottom up to 400.
    visitBorder(v, QStringLiteral("BitmapDesign"), &TPrintSettings::inlineBorderBitmapDesign, 100, 400);
    TESSARO_TEXT("PrintToFilePath", PrintToFilePath);
    // On read, the four shift values fall back to the object's current values instead of the
    // defaults.
    TESSARO_NUMBER("PrintPosLeft", PrintPosLeft, -100, 100);
    TESSARO_NUMBER("PrintPosTop", PrintPosTop, -100, 100);
    TESSARO_NUMBER("PrintJpgPosTop", PrintJpgPosTop, -100, 100);
    TESSARO_NUMBER("PrintJpgPosLeft", PrintJpgPosLeft, -100, 100);
    TESSARO_NUMBER("SymbolSize", symbolSize, 30, 300);
    // A sheet holds at least one label: the label layout divides by these.
    TESSARO_NUMBER("LabelGridHor", LabelGridHor, 1, 1000);
    TESSARO_NUMBER("LabelGridVert", LabelGridVert, 1, 1000);
    TESSARO_NUMBER("LabelBorderLeft", LabelBorderLeft, 0, 1000);
    TESSARO_NUMBER("LabelBorderTop", LabelBorderTop, 0, 1000);
    TESSARO_NUMBER("LabelBorderRight", LabelBorderRight, 0, 1000);
    TESSARO_NUMBER("LabelBorderBottom", LabelBorderBottom, 0, 1000);
    TESSARO_NUMBER("LabelWidth", LabelWidth, 0, 3000);
    TESSARO_NUMBER("LabelHeight", LabelHeight, 0, 2500);
    TESSARO_NUMBER("ThickLines", PrinterGridLines.ThickLines, 0, 100);
    TESSARO_NUMBER("MediumLines", PrinterGridLines.MediumLines, 0, 100);
    TESSARO_NUMBER("ThinLines", PrinterGridLines.ThinLines, 0, 100);
    TESSARO_NUMBER("ThickLinesBmp", BitmapGridLines.ThickLines, 0, 100);
    TESSARO_NUMBER("MediumLinesBmp", BitmapGridLines.MediumLines, 0, 50);
    TESSARO_NUMBER("ThinLinesBmp", BitmapGridLines.ThinLines, 0, 100);
    TESSARO_NUMBER("BackStitchLines", backstitchLines, 0, 100); // names compare without case: "backStitchLines"
    TESSARO_TEXT("CopyRightText", CopyRightText);
    TESSARO_TEXT("BookInfo", BookInfo);
    TESSARO_TEXT("TitlePageHeader", TitlePageHeader);
    TESSARO_TEXT("Url", Url);
#undef TESSARO_TEXT
#undef TESSARO_FLAG
#undef TESSARO_NUMBER
}

// Reads the stored values into `out`, taking missing or unreadable ones from `def`.
struct Reader {
    // The open store that is read from and that receives written-back defaults.
    TRegistry& reg;
    TPrintSettings& out;
    // The source of each fallback, which is also the value written back when a stored value is
    // missing.
    const TPrintSettings& def;

    // The stored integer, or nothing when the value is missing or not an integer.
    std::optional<int32_t> stored(const QString& name)
    {
        // Checking existence first lets a missing value take its default without going through the
        // exception path.
        if (!reg.ValueExists(name))
            return std::nullopt;
        try {
            // An ESettingsError from ReadInteger, such as for a value of another type, is treated
            // like a missing value. The default is then written over it.
            return reg.ReadInteger(name);
        } catch (const ESettingsError&) {
            return std::nullopt;
        }
    }

    template <class F>
    void text(const QString& name, F get)
    {
        // Strings take no range check. The store's ReadOrWriteDefault receives the default and the
        // field to fill.
        reg.ReadOrWriteDefault(name, get(def), get(out));
    }
    template <class F>
    void flag(const QString& name, F get)
    {
        // Any nonzero stored integer reads as true, so a stored 2 gives true.
        const auto v = stored(name);
        if (v) {
            get(out) = *v != 0;
        } else {
            get(out) = get(def);
            // Only a missing or unreadable flag is written back, as the default's boolean.
            reg.WriteBool(name, get(def));
        }
    }
    template <class F>
    void number(const QString& name, F get, int32_t lo, int32_t hi)
    {
        // A value out of range is clamped in memory only; the store keeps it until the next write.
        // For example, LogoHeight stored as 500 reads as 100.
        const auto v = stored(name);
        if (v) {
            get(out) = std::clamp(*v, lo, hi);
        } else {
            get(out) = get(def);
            reg.WriteInteger(name, get(def));
        }
    }
    template <class F>
    void choice(const QString& name, F get, int32_t lo, int32_t hi)
    {
        // Only a missing value is written back. A stored value out of range, such as
        // OrientationFormat 7, takes the default in memory but stays unchanged in the store.
        const auto v = stored(name);
        if (!v)
            reg.WriteInteger(name, get(def));
        get(out) = v && *v >= lo && *v <= hi ? *v : get(def);
    }
    template <class F>
    void legendPosition(const QString& name, F get)
    {
        // The stored integer is converted to TLegendPosition only after it is checked against
        // pBottom..pLeft, which is 0..4.
        const auto v = stored(name);
        if (!v)
            reg.WriteInteger(name, int32_t(get(def)));
        get(out) = v && *v >= pBottom && *v <= pLeft ? TLegendPosition(*v) : get(def);
    }
};

// Writes each field as it stands, with no range check, so the lo and hi bounds are ignored.
struct Writer {
    TRegistry& reg;
    const TPrintSettings& in;

    template <class F>
    void text(const QString& name, F get)
    {
        reg.WriteString(name, get(in));
    }
    template <class F>
    void flag(const QString& name, F get)
    {
        reg.WriteBool(name, get(in));
    }
    template <class F>
    void number(const QString& name, F get, int32_t, int32_t)
    {
        reg.WriteInteger(name, get(in));
    }
    template <class F>
    void choice(const QString& name, F get, int32_t, int32_t)
    {
        reg.WriteInteger(name, get(in));
    }
    template <class F>
    void legendPosition(const QString& name, F get)
    {
        reg.WriteInteger(name, int32_t(get(in)));
    }
};

// Brings every number into its range; enumerations outside theirs take `fallback`'s.
struct Clamper {
    // The copy being corrected in place.
    TPrintSettings& s;
    // Consulted only for enumeration values, because numbers are clamped rather than replaced.
    const TPrintSettings& fallback;

    // Strings and flags have no range, so nothing is done for them.
    template <class F>
    void text(const QString&, F)
    {
    }
    template <class F>
    void flag(const QString&, F)
    {
    }
    template <class F>
    void number(const QString&, F get, int32_t lo, int32_t hi)
    {
        get(s) = std::clamp(get(s), lo, hi);
    }
    template <class F>
    void choice(const QString&, F get, int32_t lo, int32_t hi)
    {
        // A value outside lo..hi is replaced by the fallback's value, not by the nearer bound.
        if (get(s) < lo || get(s) > hi)
            get(s) = get(fallback);
    }
    template <class F>
    void legendPosition(const QString&, F get)
    {
        if (get(s) < pBottom || get(s) > pLeft)
            get(s) = get(fallback);
    }
};

} // namespace

// Returns "<dataFolder>/Banners/<name>". The logo has a single file, so designPage matters only
// for headers and footers.
QString defaultBannerFileName(const QString& dataFolder, TImageType kind, bool designPage)
{
    QString name;
    switch (kind) {
    case itLogo:
        name = QStringLiteral("Logo.png");
        break;
    case itFooter:
        name = designPage ? QStringLiteral("Banner_DesignPage_Footer.png")
                          : QStringLiteral("Banner_OtherPages_Footer.png");
        break;
    case itHeader:
        name = designPage ? QStringLiteral("Banner_DesignPage_Header.png")
                          : QStringLiteral("Banner_OtherPages_Header.png");
        break;
    }
    return QDir(dataFolder).filePath(QStringLiteral("Banners/") + name);
}

TPrintSettings TPrintSettings::defaults(const QString& dataFolder, const QString& projectName,
                                        const QString& titlePageHeader)
{
    TPrintSettings s;
    for (TCommonToBitmapSettings* set : {&s.DesignPageJpgSettings, &s.OtherPagesJpgSettings})
        *set = {2480, 3500, 30, 90, 2};
    for (TCommonPrintSettings* set : {&s.SettingsForPrinting, &s.SettingsForBitmap}) {
        TCommonPrintSettings& c = *set;
        // Resetting first leaves each flag not named below false, such as TitleEnabled and
        // PageNumbers, in both the printing and export sets.
        c = {};
        c.DesignEnabled = c.LegendEnabled = true;
        c.GridEnabled = c.SymbolsEnabled = c.RulerEnabled = true;
        c.BackStitchesEnabled = c.BackStitchesSymbolEnabled = c.RnodesEnabled = true;
        // 300 in 1/100 mm gives 3 mm cells, inside the 200..1000 range.
        c.GridX = c.GridY = 300;
        c.ColorsEnabled = true;
        c.KeysWithNames = c.LabelWithNames = true;
    }
    s.LogoFileName = defaultBannerFileName(dataFolder, itLogo, false);
    s.LogoHeight = 15;
    s.LogoHeightPx = 100;
    s.BannerWidth = 210;
    s.BannerWidthPx = 2480;
    s.BannerFooterDesignFileName = defaultBannerFileName(dataFolder, itFooter, true);
    s.BannerHeaderDesignFileName = defaultBannerFileName(dataFolder, itHeader, true);
    s.BannerFooterFileName = defaultBannerFileName(dataFolder, itFooter, false);
    s.BannerHeaderFileName = defaultBannerFileName(dataFolder, itHeader, false);
    s.LogoEnabled = true;
    s.ToBitmapDesignOnly = true;
    s.OrientationFormat = fPortrait;
    s.LegendPosition = pSeparate;
    s.LegendSymbolSize = 5;
    s.LegendSymbolSizeBitmap = 60;
    s.LegendDistance = 5;
    s.CorrespondLegendSize = true;
    s.BorderEnabled = true;
    // In brace order these are left 10, top 16, right 10 and bottom 16 mm. The bitmap rectangles
    // below use pixels.
    s.inlineBorder = s.inlineBorderDesign = {10, 16, 10, 16};
    s.inlineBorderBitmap = s.inlineBorderBitmapDesign = {10, 180, 10, 180};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Gives "<documents>/<projectName>/PrintToJpeg". The folder is only named here, not created.
    s.PrintToFilePath = QDir(documents).filePath(projectName + QStringLiteral("/PrintToJpeg"));
    s.symbolSize = 100;
    s.LabelGridHor = 8;
    s.LabelGridVert = 12;
    s.LabelBorderLeft = 50;
    s.LabelBorderTop = 150;
    s.LabelBorderRight = 50;
    s.LabelBorderBottom = 150;
    s.LabelWidth = s.LabelHeight = 180;
    // In order these are thick, medium and thin pen widths: 0.5 mm, 0.2 mm and 0.01 mm for
    // printing.
    s.PrinterGridLines = {50, 20, 1};
    s.BitmapGridLines = {4, 2, 1};
    s.backstitchLines = 60;
    s.TitlePageHeader = titlePageHeader;
    s.Url = QString::fromLatin1(kDefaultUrl);
    return s;
}

void TPrintSettings::ReadFromRegistry(TRegistry& reg, const TPrintSettings& defaults)
{
    // Works on a copy, so the caller's defaults object is left unchanged.
    TPrintSettings def = defaults;
    // The shifts take the values this object already holds before reading. A missing stored shift
    // therefore keeps the current one, and that value is written back.
    def.PrintPosLeft = PrintPosLeft;
    def.PrintPosTop = PrintPosTop;
    def.PrintJpgPosLeft = PrintJpgPosLeft;
    def.PrintJpgPosTop = PrintJpgPosTop;
    // Reader writes into *this while reading its fallbacks from def, which outlives the walk.
    Reader r{reg, *this, def};
    visitAll(r);
}

void TPrintSettings::WriteToRegistry(TRegistry& reg) const
{
    // Each value is written under the same name that Reader reads it from, because both walk
    // visitAll.
    Writer w{reg, *this};
    visitAll(w);
}

TPrintSettings TPrintSettings::sanitised() const
{
    TPrintSettings s = *this;
    // Built once, on the first call. Clamper uses it only for enumeration values, so the empty
    // folder and names passed here have no effect on the result.
    static const TPrintSettings fallback = defaults(QString(), QString(), QString());
    Clamper c{s, fallback};
    // Clamps the copy, leaving *this untouched.
    visitAll(c);
    return s;
}

// For the logo, designPage is ignored and only LogoEnabled counts.
bool TPrintSettings::IsBannerImageSet(TImageType kind, bool designPage) const
{
    switch (kind) {
    case itLogo:
        return LogoEnabled;
    case itFooter:
        return designPage ? BannerFooterDesignEnabled : BannerFooterEnabled;
    case itHeader:
        return designPage ? BannerHeaderDesignEnabled : BannerHeaderEnabled;
    }
    // Reached only for a kind outside the three enumerators.
    return false;
}

// Returns a reference to a member, so it stays valid only while this object lives and is
// unchanged.
const QString& TPrintSettings::BannerFileName(TImageType kind, bool designPage) const
{
    switch (kind) {
    case itFooter:
        return designPage ? BannerFooterDesignFileName : BannerFooterFileName;
    case itHeader:
        return designPage ? BannerHeaderDesignFileName : BannerHeaderFileName;
    case itLogo:
        break;
    }
    // The logo, and any kind outside the enumerators, gets LogoFileName.
    return LogoFileName;
}

} // namespace tessaro
