/*
 * Tests how the print settings record is read from and written to the settings store, and how the
 * record's own helpers behave. The fixture gives each test a store in a temporary directory,
 * seeded by writeInstallerSettings. It also has helpers that plant raw values under the General
 * key, look up a stored value, and read the record through a new TStitch. The store tests go
 * through ReadGeneralSettings and WriteGeneralSettings and then inspect the stored values with
 * TRegistry or a reopened store. The last group works on TPrintSettings alone: the export size
 * choice, banner lookup and sanitised().
 */
#include "core/PrintSettings.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The key path uses backslashes. TRegistry takes it as it is, while raw store calls first pass it
// through normalisePath.
const QString kGeneral = QStringLiteral("SOFTWARE\\BRENLOW Orvessa\\Merivan\\6\\General");

struct PrintSettingsStore : ::testing::Test {
    // Declared before store so the temporary directory exists when store is built from a path
    // inside it, since members are initialised in declaration order.
    QTemporaryDir dir;
    TSettingsStore store{dir.filePath(QStringLiteral("s.ini"))};
    // Passed to every read and write. Its ProjectName also goes into the default export folder
    // checked below.
    TAppGlobals g;

    // Seeds the store before each test body. The tests below expect ReadGeneralSettings to succeed
    // on this store, unlike the unseeded store in NoGeneralKeyLeavesTheRecordZeroed.
    void SetUp() override { writeInstallerSettings(store); }

    // Writes straight into the store model, past the typed reader, so a test can plant a value of
    // any type or range.
    void setRaw(const QString& name, TSettingsStore::ValueType type, const QString& data)
    {
        store.setValue(TSettingsStore::normalisePath(kGeneral), name, type, data);
        store.flush();
    }
    // Returns null when the General key is absent or holds no value of that name, so callers
    // ASSERT before they dereference the result.
    const TSettingsStore::Value* stored(const QString& name)
    {
        const auto* key = store.model().findKey(TSettingsStore::normalisePath(kGeneral));
        return key ? TSettingsStore::Model::findValue(*key, name) : nullptr;
    }
    // A new TStitch on each call means each read starts from its initial record, and only the
    // store carries state between reads. EXPECT is used instead of ASSERT because gtest's ASSERT
    // macros need a function that returns void.
    TPrintSettings readFresh()
    {
        TStitch st;
        EXPECT_TRUE(st.ReadGeneralSettings(store, g));
        return st.PrintSettings;
    }
};

// Every stored integer (flags as 0/1) of a fresh installation, by its stored name.
const std::pair<const char*, int32_t> kIntegerDefaults[] = {
    {"ImageTypeOnlyDesign", 2},
    {"JPEGWidthOnlyDesign", 2480},
    {"JPEGHeightOnlyDesign", 3500},
    {"JPEGGridOnlyDesign", 30},
    {"JPEGQualityOnlyDesign", 90},
    {"ImageType", 2},
    {"JPEGWidth", 2480},
    {"JPEGHeight", 3500},
    {"JPEGGrid", 30},
    {"JPEGQuality", 90},
    {"LogoHeight", 15},
    {"LogoHeightPx", 100},
    {"BannerWidth", 210},
    {"BannerWidthPx", 2480},
    {"LogoEnabled", 1},
    {"BannerHeaderEnabled", 0},
    {"BannerHeaderDesignEnabled", 0},
    {"BannerFooterEnabled", 0},
    {"BannerFooterDesignEnabled", 0},
    {"BannerPositionCentered", 0},
    {"PrintToJpg", 0},
    {"ToBitmapDesignOnly", 1},
    {"OrientationFormat", 0},
    {"BackStitchesSeparate", 0},
    {"LegendPosition", 3},
    {"LegendSymbolSize", 5},
    {"LegendSymbolSizeBitmap", 60},
    {"LegendDistance", 5},
    {"CorrespondLegendSize", 1},
    {"BorderEnabled", 1},
    {"BorderLeft", 10},
    {"BorderTop", 16},
    {"BorderRight", 10},
    {"BorderBottom", 16},
    {"BorderLeftDesign", 10},
    {"BorderTopDesign", 16},
    {"BorderRightDesign", 10},
    {"BorderBottomDesign", 16},
    {"BorderLeftBitmap", 10},
    {"BorderTopBitmap", 180},
    {"BorderRightBitmap", 10},
    {"BorderBottomBitmap", 180},
    {"BorderLeftBitmapDesign", 10},
    {"BorderTopBitmapDesign", 180},
    {"BorderRightBitmapDesign", 10},
    {"BorderBottomBitmapDesign", 180},
    {"PrintPosLeft", 0},
    {"PrintPosTop", 0},
    {"PrintJpgPosTop", 0},
    {"PrintJpgPosLeft", 0},
    {"SymbolSize", 100},
    {"LabelGridHor", 8},
    {"LabelGridVert", 12},
    {"LabelBorderLeft", 50},
    {"LabelBorderTop", 150},
    {"LabelBorderRight", 50},
    {"LabelBorderBottom", 150},
    {"LabelWidth", 180},
    {"LabelHeight", 180},
    {"ThickLines", 50},
    {"MediumLines", 20},
    {"ThinLines", 1},
    {"ThickLinesBmp", 4},
    {"MediumLinesBmp", 2},
    {"ThinLinesBmp", 1},
    {"backStitchLines", 60},
};

// The flags of one option set, with their defaults; stored once plain and once with "ForBitmap".
const std::pair<const char*, int32_t> kOptionDefaults[] = {
    {"TitleEnabled", 0},
    {"DesignEnabled", 1},
    {"LegendEnabled", 1},
    {"LabelsEnabled", 0},
    {"InfoEnabled", 0},
    {"ContentsEnabled", 0},
    {"StepsList", 0},
    {"GridEnabled", 1},
    {"SymbolsEnabled", 1},
    {"RulerEnabled", 1},
    {"PageNumbers", 0},
    {"GridNumbers", 0},
    {"BackStitchesEnabled", 1},
    {"BackStitchesSymbolEnabled", 1},
    {"RnodesEnabled", 1},
    {"GridX", 300},
    {"GridY", 300},
    {"ColorsEnabled", 1},
    {"CMYKColors", 0},
    {"RealMode", 0},
    {"BackAsCircle", 0},
    {"BackLight", 0},
    {"SimpleLegend", 0},
    {"KeysWithNames", 1},
    {"LabelWithNames", 1},
    {"Overlap", 0},
    {"LegibleSymbols", 0},
};

// A record with every field away from its default (and in range), to see each one travel.
TPrintSettings everyFieldChanged()
{
    // Each call builds the same record. EveryFieldTravelsThroughTheStore relies on this when it
    // compares the read record with a second call.
    TPrintSettings s;
    s.PrinterName = QStringLiteral("Office laser");
    s.LogoFileName = QStringLiteral("/pics/logo.png");
    s.LogoHeight = 22;
    s.LogoHeightPx = 140;
    s.LogoEnabled = false;
    s.BannerHeaderEnabled = true;
    s.BannerHeaderDesignEnabled = true;
    s.BannerFooterEnabled = true;
    s.BannerFooterDesignEnabled = true;
    s.BannerHeaderFileName = QStringLiteral("/pics/h.png");
    s.BannerHeaderDesignFileName = QStringLiteral("/pics/hd.png");
    s.BannerFooterFileName = QStringLiteral("/pics/f.png");
    s.BannerFooterDesignFileName = QStringLiteral("/pics/fd.png");
    s.BannerWidth = 190;
    s.BannerWidthPx = 2000;
    s.BannerPositionCentered = true;
    s.OrientationFormat = fLandscape;
    s.CopyRightText = QStringLiteral("© Ada, for private use");
    s.LegendSymbolSize = 7;
    s.LegendSymbolSizeBitmap = 45;
    s.LegendDistance = 12;
    s.LegendPosition = pRight;
    s.CorrespondLegendSize = false;
    s.BackStitchesSeparate = true;
    s.PrintToJpg = true;
    s.ToBitmapDesignOnly = false;
    // The fields are width, height, grid, quality and image type, as
    // ExportSizesFollowTheDesignPageChoice shows. The write test reads back JPEGWidthOnlyDesign
    // 3000 and ImageType 1 from these two sets.
    s.DesignPageJpgSettings = {3000, 4000, 20, 70, 0};
    s.OtherPagesJpgSettings = {1200, 1600, 25, 60, 1};
    s.PrintToFilePath = QStringLiteral("/home/ada/Exports");
    // The sides go left, top, right, bottom. So inlineBorderDesign's 5 is stored as
    // BorderLeftDesign, and inlineBorderBitmapDesign's 18 is stored as BorderBottomBitmapDesign.
    s.inlineBorder = {1, 2, 3, 4};
    s.inlineBorderDesign = {5, 6, 7, 8};
    s.inlineBorderBitmap = {11, 12, 13, 14};
    s.inlineBorderBitmapDesign = {15, 16, 17, 18};
    s.BorderEnabled = false;
    s.PrintPosTop = -3;
    s.PrintPosLeft = 4;
    s.PrintJpgPosLeft = -5;
    s.PrintJpgPosTop = 6;
    s.symbolSize = 80;
    s.LabelGridHor = 3;
    s.LabelGridVert = 7;
    s.LabelBorderLeft = 21;
    s.LabelBorderTop = 22;
    s.LabelBorderRight = 23;
    s.LabelBorderBottom = 24;
    s.LabelWidth = 250;
    s.LabelHeight = 260;
    // The order is thick, medium, thin, so the bitmap set's 2 comes back as ThinLinesBmp.
    s.PrinterGridLines = {40, 15, 3};
    s.BitmapGridLines = {5, 3, 2};
    s.backstitchLines = 45;
    int n = 0;
    // n is 0 for SettingsForPrinting and 1 for SettingsForBitmap, so a is true only for the
    // printing set. GridX becomes 250 in the printing set and 410 in the bitmap set, stored as
    // GridX and GridXForBitmap.
    for (TCommonPrintSettings* set : {&s.SettingsForPrinting, &s.SettingsForBitmap}) {
        // The two sets differ from each other too, so a swap of suffixes shows.
        const bool a = n++ == 0;
        TCommonPrintSettings& c = *set;
        c.TitleEnabled = a;
        c.DesignEnabled = !a;
        c.LegendEnabled = a;
        c.LabelsEnabled = !a;
        c.InfoEnabled = a;
        c.ContentsEnabled = !a;
        c.StepsListEnabled = a;
        c.GridEnabled = !a;
        c.SymbolsEnabled = a;
        c.RulerEnabled = !a;
        c.GridNumbers = a;
        c.PageNumbers = !a;
        c.SimpleLegend = a;
        c.KeysWithNames = !a;
        c.LabelWithNames = a;
        c.GridX = a ? 250 : 410;
        c.GridY = a ? 260 : 420;
        c.ColorsEnabled = !a;
        c.CMYKColors = a;
        c.RealMode = !a;
        c.BackAsCircle = a;
        c.BackLight = !a;
        c.BackStitchesEnabled = a;
        c.BackStitchesSymbolEnabled = !a;
        c.RnodesEnabled = a;
        c.Overlap = a ? 2 : 5;
        c.LegibleSymbols = !a;
    }
    s.BookInfo = QStringLiteral("Line one\nLine two");
    s.TitlePageHeader = QStringLiteral("My chart");
    s.Url = QStringLiteral("https://example.org/ada");
    return s;
}

} // namespace

TEST_F(PrintSettingsStore, FreshStoreGivesEveryDefaultAndHoldsEveryValueAfterOneRead)
{
    // This single read must leave every value in the store: a missing name gets its default
    // written to the store as well as returned.
    const TPrintSettings s = readFresh();

    TRegistry r(store);
    // false opens the key without creating it, so the General key must already exist after the
    // read.
    ASSERT_TRUE(r.OpenKey(kGeneral, false));
    for (const auto& [name, value] : kIntegerDefaults)
        EXPECT_EQ(r.ReadInteger(QString::fromLatin1(name)), value) << name;
    // Each option flag is stored twice, with the same default: plain for SettingsForPrinting and
    // with the ForBitmap suffix for SettingsForBitmap.
    for (const char* suffix : {"", "ForBitmap"})
        for (const auto& [name, value] : kOptionDefaults)
            EXPECT_EQ(r.ReadInteger(QString::fromLatin1(name) + QString::fromLatin1(suffix)), value) << name << suffix;
    // The banner defaults hang off the "/data/" root that is also passed to defaults() below.
    const QString banners = QStringLiteral("/data/Banners/");
    const std::pair<const char*, QString> texts[] = {
        {"PrinterName", QString()},
        {"LogoFileName", banners + QStringLiteral("Logo.png")},
        {"BannerFooterDesignFileName", banners + QStringLiteral("Banner_DesignPage_Footer.png")},
        {"BannerHeaderDesignFileName", banners + QStringLiteral("Banner_DesignPage_Header.png")},
        {"BannerFooterFileName", banners + QStringLiteral("Banner_OtherPages_Footer.png")},
        {"BannerHeaderFileName", banners + QStringLiteral("Banner_OtherPages_Header.png")},
        {"PrintToFilePath",
         QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
             .filePath(g.ProjectName + QStringLiteral("/PrintToJpeg"))},
        {"CopyRightText", QString()},
        {"BookInfo", QString()},
        {"TitlePageHeader", QStringLiteral("Design")},
        {"Url", QStringLiteral("https://tessaro.app/")},
    };
    for (const auto& [name, value] : texts) {
        EXPECT_TRUE(r.ValueExists(QString::fromLatin1(name))) << name;
        EXPECT_EQ(r.ReadString(QString::fromLatin1(name)), value) << name;
    }

    // The record read is the defaults record, field by field.
    EXPECT_EQ(s, TPrintSettings::defaults(QStringLiteral("/data/"), g.ProjectName, QStringLiteral("Design")));
    // These checks pin a few values by number. The record comparison above would still pass if
    // defaults() and the reader agreed on some other value.
    EXPECT_EQ(s.LegendPosition, pSeparate);
    // Width, height, grid, quality and type match the table above, from JPEGWidthOnlyDesign 2480
    // through ImageTypeOnlyDesign 2.
    EXPECT_EQ(s.DesignPageJpgSettings, (TCommonToBitmapSettings{2480, 3500, 30, 90, 2}));
    EXPECT_EQ(s.inlineBorderBitmap, (TBorderRect{10, 180, 10, 180}));
    EXPECT_EQ(s.PrinterGridLines, (TGridLinesSettings{50, 20, 1}));
    EXPECT_EQ(s.SettingsForBitmap, s.SettingsForPrinting);
}

TEST_F(PrintSettingsStore, EveryFieldTravelsThroughTheStore)
{
    TStitch writer;
    ASSERT_TRUE(writer.ReadGeneralSettings(store, g));
    // The whole record is replaced after the read, so everything written comes from
    // everyFieldChanged().
    writer.PrintSettings = everyFieldChanged();
    writer.WriteGeneralSettings(store, g);

    // A second store on the same file reads what was put on disk, not the writer's in-memory
    // model.
    TSettingsStore reopened(store.fileName());
    TStitch reader;
    ASSERT_TRUE(reader.ReadGeneralSettings(reopened, g));
    EXPECT_EQ(reader.PrintSettings, everyFieldChanged());
}

TEST_F(PrintSettingsStore, WrittenValuesUseTheStoredNamesAndSuffixes)
{
    TStitch writer;
    ASSERT_TRUE(writer.ReadGeneralSettings(store, g));
    writer.PrintSettings = everyFieldChanged();
    writer.WriteGeneralSettings(store, g);

    TRegistry r(store);
    ASSERT_TRUE(r.OpenKey(kGeneral, false));
    // Each sample traces one field of everyFieldChanged() to its stored name, for example GridX
    // 250 from the printing set and GridXForBitmap 410 from the bitmap set. BackStitchLines is
    // read with a capital B although the default table spells it backStitchLines, because value
    // names ignore case.
    const std::pair<const char*, int32_t> samples[] = {
        {"JPEGWidthOnlyDesign", 3000},
        {"JPEGWidth", 1200},
        {"ImageTypeOnlyDesign", 0},
        {"ImageType", 1},
        {"GridX", 250},
        {"GridXForBitmap", 410},
        {"StepsList", 1},
        {"StepsListForBitmap", 0},
        {"BorderBottomBitmapDesign", 18},
        {"BorderLeftDesign", 5},
        {"ThinLinesBmp", 2},
        {"BackStitchLines", 45},
        {"LegendPosition", int32_t(pRight)},
        {"SymbolSize", 80},
        {"BackStitchesSeparate", 1},
    };
    for (const auto& [name, value] : samples)
        EXPECT_EQ(r.ReadInteger(QString::fromLatin1(name)), value) << name;
    EXPECT_EQ(r.ReadString(QStringLiteral("CopyRightText")), QStringLiteral("© Ada, for private use"));
}

TEST_F(PrintSettingsStore, BadStoredValuesAreClampedOrReplacedByTheDefault)
{
    using VT = TSettingsStore::ValueType;
    // field picks the checked member out of the read record. rewritten tells whether the reader
    // replaced the stored value with the integer default, which happens for a wrongly typed value.
    // Out-of-range integers are clamped or defaulted only in the record.
    struct Case {
        const char* name;
        VT type;
        const char* data;
        std::function<int32_t(const TPrintSettings&)> field;
        int32_t expected;
        bool rewritten; // the default replaced the stored value
    } cases[] = {
        {"JPEGWidthOnlyDesign", VT::Integer, "999999", [](auto& s) { return s.DesignPageJpgSettings.JPEGWidth; },
         kJpegSideMax, false},
        {"JPEGHeight", VT::Integer, "-4", [](auto& s) { return s.OtherPagesJpgSettings.JPEGHeight; }, kJpegSideMin,
         false},
        {"JPEGGridOnlyDesign", VT::Integer, "0", [](auto& s) { return s.DesignPageJpgSettings.JPEGGrid; }, kJpegGridMin,
         false},
        {"GridXForBitmap", VT::Integer, "5", [](auto& s) { return s.SettingsForBitmap.GridX; }, kPrintGridMin, false},
        {"LegendPosition", VT::Integer, "7", [](auto& s) { return int32_t(s.LegendPosition); }, pSeparate, false},
        {"OrientationFormat", VT::Integer, "9", [](auto& s) { return s.OrientationFormat; }, fPortrait, false},
        {"ImageType", VT::Integer, "-1", [](auto& s) { return s.OtherPagesJpgSettings.ImageType; }, 2, false},
        {"BorderLeft", VT::Integer, "-50", [](auto& s) { return s.inlineBorder.left; }, 0, false},
        {"LabelGridHor", VT::Integer, "0", [](auto& s) { return s.LabelGridHor; }, 1, false},
        {"LogoHeight", VT::String, "tall", [](auto& s) { return s.LogoHeight; }, 15, true},
        {"SymbolSize", VT::Float, "1.5", [](auto& s) { return s.symbolSize; }, 100, true},
        {"TitleEnabled", VT::String, "yes", [](auto& s) { return int32_t(s.SettingsForPrinting.TitleEnabled); }, 0,
         true},
        {"Overlap", VT::Integer, "500", [](auto& s) { return s.SettingsForPrinting.Overlap; }, kOverlapMax, false},
        {"OverlapForBitmap", VT::Integer, "-3", [](auto& s) { return s.SettingsForBitmap.Overlap; }, 0, false},
        {"RulerEnabledForBitmap", VT::Integer, "5", [](auto& s) { return int32_t(s.SettingsForBitmap.RulerEnabled); },
         1, false},
    };
    // The store is not reset between cases, so earlier planted values stay in it. Each case uses a
    // different name, so those values do not affect the field being checked.
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        setRaw(name, c.type, QString::fromLatin1(c.data));
        const TPrintSettings s = readFresh();
        // For example, 999999 under JPEGWidthOnlyDesign reads as kJpegSideMax, LegendPosition 7
        // falls back to pSeparate, and a stored 5 for RulerEnabledForBitmap reads as true.
        EXPECT_EQ(c.field(s), c.expected) << c.name;
        const auto* v = stored(name);
        ASSERT_TRUE(v) << c.name;
        if (c.rewritten) {
            // A rewritten value becomes an Integer that holds the default: LogoHeight "tall" is
            // stored back as 15.
            EXPECT_EQ(v->type, VT::Integer) << c.name;
            EXPECT_EQ(v->data.toInt(), c.expected) << c.name;
        } else {
            EXPECT_EQ(v->data, QString::fromLatin1(c.data)) << c.name; // kept until the settings are written
        }
    }
}

TEST_F(PrintSettingsStore, LegendPositionIsWrittenWhenMissingAndTakenAsStoredOtherwise)
{
    // A fresh read writes LegendPosition as 3, the stored number for pSeparate.
    EXPECT_EQ(readFresh().LegendPosition, pSeparate);
    ASSERT_TRUE(stored(QStringLiteral("LegendPosition")));
    EXPECT_EQ(stored(QStringLiteral("LegendPosition"))->data, QStringLiteral("3"));
    // Every other position survives a store round trip unchanged. Only a missing or out-of-range
    // number falls back to pSeparate.
    for (TLegendPosition p : {pBottom, pRight, pTop, pLeft}) {
        setRaw(QStringLiteral("LegendPosition"), TSettingsStore::ValueType::Integer, QString::number(p));
        EXPECT_EQ(readFresh().LegendPosition, p);
    }
}

TEST_F(PrintSettingsStore, BackstitchWidthIsOneValueWhateverTheCaseAndNotTheSeparateFlag)
{
    // Planted in the spelling the default table uses; the reader finds it whatever the case.
    setRaw(QStringLiteral("backStitchLines"), TSettingsStore::ValueType::Integer, QStringLiteral("77"));
    setRaw(QStringLiteral("BackStitchesSeparate"), TSettingsStore::ValueType::Integer, QStringLiteral("1"));
    TStitch st;
    ASSERT_TRUE(st.ReadGeneralSettings(store, g));
    EXPECT_EQ(st.PrintSettings.backstitchLines, 77);
    EXPECT_TRUE(st.PrintSettings.BackStitchesSeparate);

    st.PrintSettings.backstitchLines = 33;
    st.WriteGeneralSettings(store, g);
    TRegistry r(store);
    ASSERT_TRUE(r.OpenKey(kGeneral, false));
    // Both spellings read the same value after the write, and only one name matches when case is
    // ignored. So the write replaced the planted value rather than adding a second value beside
    // it.
    EXPECT_EQ(r.ReadInteger(QStringLiteral("BackStitchLines")), 33);
    EXPECT_EQ(r.ReadInteger(QStringLiteral("backStitchLines")), 33);
    EXPECT_EQ(r.GetValueNames().filter(QStringLiteral("backstitchlines"), Qt::CaseInsensitive).size(), 1);
}

TEST_F(PrintSettingsStore, SymbolShiftsDefaultToTheirCurrentValues)
{
    TStitch st;
    // Fields set before the read act as defaults for names missing from the store. PrintPosLeft 7
    // and PrintJpgPosTop -2 survive the read, and 7 is written to the store.
    st.PrintSettings.PrintPosLeft = 7;
    st.PrintSettings.PrintJpgPosTop = -2;
    ASSERT_TRUE(st.ReadGeneralSettings(store, g));
    EXPECT_EQ(st.PrintSettings.PrintPosLeft, 7);
    EXPECT_EQ(st.PrintSettings.PrintJpgPosTop, -2);
    EXPECT_EQ(st.PrintSettings.PrintPosTop, 0);
    ASSERT_TRUE(stored(QStringLiteral("PrintPosLeft")));
    EXPECT_EQ(stored(QStringLiteral("PrintPosLeft"))->data, QStringLiteral("7"));
}

TEST_F(PrintSettingsStore, NoGeneralKeyLeavesTheRecordZeroed)
{
    // A separate temporary directory, so this store's file name has nothing behind it and the
    // store has no General key.
    QTemporaryDir other;
    TSettingsStore empty(other.filePath(QStringLiteral("none.ini")));
    TStitch st;
    EXPECT_FALSE(st.ReadGeneralSettings(empty, g));
    // A failed read leaves the record equal to a default-constructed one, not to defaults().
    EXPECT_EQ(st.PrintSettings, TPrintSettings());
}

TEST(PrintSettings, ExportSizesFollowTheDesignPageChoice)
{
    TPrintSettings s = TPrintSettings::defaults(QString(), QString(), QString());
    // The two sets hold different numbers, so each getter shows which set it used.
    s.DesignPageJpgSettings = {1000, 2000, 20, 80, 0};
    s.OtherPagesJpgSettings = {3000, 4000, 40, 50, 1};

    // With ToBitmapDesignOnly true, the getters and SetJPEGQuality use DesignPageJpgSettings.
    // Setting the quality to 30 leaves the other set's 50 unchanged.
    s.ToBitmapDesignOnly = true;
    EXPECT_EQ(s.GetJPEGWidth(), 1000);
    EXPECT_EQ(s.GetJPEGHeight(), 2000);
    EXPECT_EQ(s.GetJPEGGrid(), 20);
    EXPECT_EQ(s.GetImageType(), 0);
    s.SetJPEGQuality(30);
    EXPECT_EQ(s.DesignPageJpgSettings.JPEGQuality, 30);
    EXPECT_EQ(s.OtherPagesJpgSettings.JPEGQuality, 50);

    // With ToBitmapDesignOnly false they switch to OtherPagesJpgSettings, and setting 100 leaves
    // the design set's 30 unchanged.
    s.ToBitmapDesignOnly = false;
    EXPECT_EQ(s.GetJPEGWidth(), 3000);
    EXPECT_EQ(s.GetJPEGHeight(), 4000);
    EXPECT_EQ(s.GetJPEGGrid(), 40);
    EXPECT_EQ(s.GetJPEGQuality(), 50);
    EXPECT_EQ(s.GetImageType(), 1);
    s.SetJPEGQuality(100);
    EXPECT_EQ(s.OtherPagesJpgSettings.JPEGQuality, 100);
    EXPECT_EQ(s.DesignPageJpgSettings.JPEGQuality, 30);
}

TEST(PrintSettings, BannerFlagsAndFilesByKindAndPage)
{
    TPrintSettings s;
    s.LogoEnabled = true;
    s.BannerFooterDesignEnabled = true;
    s.BannerHeaderEnabled = true;
    s.LogoFileName = QStringLiteral("logo");
    s.BannerFooterFileName = QStringLiteral("foot");
    s.BannerFooterDesignFileName = QStringLiteral("foot-design");
    s.BannerHeaderFileName = QStringLiteral("head");
    s.BannerHeaderDesignFileName = QStringLiteral("head-design");
    // The logo answers the same for both pages, while the footer and the header each have a flag
    // and a file per page. Only the design footer and the plain header are switched on here.
    const struct {
        TImageType kind;
        bool design;
        bool set;
        const char* file;
    } cases[] = {
        {itLogo, false, true, "logo"},    {itLogo, true, true, "logo"},           {itFooter, true, true, "foot-design"},
        {itFooter, false, false, "foot"}, {itHeader, true, false, "head-design"}, {itHeader, false, true, "head"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.IsBannerImageSet(c.kind, c.design), c.set) << c.kind << c.design;
        EXPECT_EQ(s.BannerFileName(c.kind, c.design), QString::fromLatin1(c.file)) << c.kind << c.design;
    }
    TStitch st;
    st.PrintSettings = s;
    // IsLogoSet follows LogoEnabled alone; the file name stays set in both checks.
    EXPECT_TRUE(st.IsLogoSet());
    st.PrintSettings.LogoEnabled = false;
    EXPECT_FALSE(st.IsLogoSet());
}

TEST(PrintSettings, SanitisedBringsEveryNumberIntoRange)
{
    TPrintSettings zero; // as the record starts before the settings are read
    // Every zero below its range is raised to the minimum: GridX to kPrintGridMin, JPEG quality to
    // 10, LegendSymbolSize to 3, LabelGridHor to 1 and symbolSize to 30. Zero borders are already
    // in range and stay as they are.
    const TPrintSettings s = zero.sanitised();
    EXPECT_EQ(s.SettingsForPrinting.GridX, kPrintGridMin);
    EXPECT_EQ(s.DesignPageJpgSettings.JPEGWidth, kJpegSideMin);
    EXPECT_EQ(s.DesignPageJpgSettings.JPEGGrid, kJpegGridMin);
    EXPECT_EQ(s.DesignPageJpgSettings.JPEGQuality, 10);
    EXPECT_EQ(s.LegendSymbolSize, 3);
    EXPECT_EQ(s.LabelGridHor, 1);
    EXPECT_EQ(s.symbolSize, 30);
    EXPECT_EQ(s.inlineBorder, TBorderRect());

    TPrintSettings wild = TPrintSettings::defaults(QString(), QString(), QString());
    wild.LegendPosition = TLegendPosition(42);
    wild.OrientationFormat = -1;
    wild.inlineBorderBitmap = {-5, 9999, -1, 401};
    // Unknown enum values fall back to pSeparate and fPortrait. Border sides are clamped to the
    // range 0 to 400, so -5 and -1 become 0, and 9999 and 401 become 400.
    const TPrintSettings t = wild.sanitised();
    EXPECT_EQ(t.LegendPosition, pSeparate);
    EXPECT_EQ(t.OrientationFormat, fPortrait);
    EXPECT_EQ(t.inlineBorderBitmap, (TBorderRect{0, 400, 0, 400}));
}
