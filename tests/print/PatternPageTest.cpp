#include "core/ColorMath.h"
#include "core/SymbolDrawing.h"
#include "edit/Editor.h"
#include "print/PatternPage.h"
#include "print/RealisticPrint.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace tessaro;
using namespace tessaro::test;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

QRgb rgbOf(TColorKey c) { return qRgb(keyRed(c), keyGreen(c), keyBlue(c)); }

// A 4 x 3 chart: colours A (dark) and B (light) in the top row, the rest empty;
// a backstitch along the middle of row 1 and a French knot; exported on pages
// of 600 x 800 pixels with 20-pixel cells, no margins, no logo, no pictures,
// no title, no key.
struct PatternPage : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    TPreview pv;
    TColorKey A{0}, B{0};

    PatternPage()
    {
        InstallFont();
        // A dark and a light colour of their own in the test palette.
        A = makeColorKey(20, 30, 120);
        B = makeColorKey(250, 230, 150);
        TPalette& palette = *f.st().ColorPalettes.find(QStringLiteral("Test v1"));
        for (TColorKey c : {A, B}) {
            TColorInfo info;
            info.colorID = info.colorName = Color32ToString(Color32(c));
            info.orderID = int32_t(palette.size());
            info.charID = int32_t(palette.size());
            info.matchColor = c;
            palette.add(c, info);
        }
        f.newChart(4, 3);
        ed.updatePixel(0, 0, A, false);
        ed.updatePixel(1, 0, B, false);
        ed.updatePixel(2, 0, A, false);
        pv.Settings = TPrintSettings::defaults(QString(), QStringLiteral("Tessaro"), QStringLiteral("Design"));
        TPrintSettings& s = pv.Settings;
        s.LogoEnabled = false;
        s.BorderEnabled = false;
        s.BannerHeaderEnabled = s.BannerHeaderDesignEnabled = s.BannerFooterEnabled = s.BannerFooterDesignEnabled
            = false;
        s.ToBitmapDesignOnly = false;
        s.OtherPagesJpgSettings.JPEGWidth = 600;
        s.OtherPagesJpgSettings.JPEGHeight = 800;
        s.OtherPagesJpgSettings.JPEGGrid = 20;
        s.BitmapGridLines = {3, 2, 1};
        s.symbolSize = 80;
        s.PrintJpgPosLeft = 0;
        s.PrintJpgPosTop = 1;
        s.CopyRightText.clear();
        TCommonPrintSettings& o = s.SettingsForBitmap;
        o = TCommonPrintSettings();
        o.DesignEnabled = true;
        o.ColorsEnabled = true;
        o.GridEnabled = true;
        o.RulerEnabled = true;
        o.BackStitchesEnabled = true;
        o.RnodesEnabled = true;
        pv.exportMode = true;
        pv.imagewidth = 4;
        pv.imageheight = 3;
        pv.hasBackStitches = true;
    }
    const TMyPage& firstPage()
    {
        EXPECT_TRUE(pv.calc()) << pv.layoutError.toStdString();
        for (const auto& [key, page] : pv.mypages)
            if (page.PrintStitches == psBoth && page.hasCells())
                return page;
        ADD_FAILURE() << "no pattern page";
        return pv.mypages.begin()->second;
    }
    QImage draw(const TMyPage& page)
    {
        QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        TPageContext ctx(p, pv, *f.ws->Stitch, f.ws->Pattern);
        DrawPatternPage(ctx, page);
        return img;
    }
    // Top-left pixel of page cell (c, r).
    QPoint cell(const TMyPage& page, int c, int r) const
    {
        const QPoint o = pv.cellOrigin(page);
        return {int(c * pv.gridWidthPx) + o.x(), int(r * pv.gridHeightPx) + o.y()};
    }
};

} // namespace

TEST_F(PatternPage, ColoursSquaresCirclesAndGrey)
{
    pv.options().SymbolsEnabled = false;
    const TMyPage page = firstPage();
    ASSERT_EQ(pv.gridWidthPx, 20);
    ASSERT_TRUE(page.isLeft && page.isTop);
    EXPECT_EQ(pv.cellOrigin(page).x(), page.xOffcetPx + pv.borderPX);

    struct Case {
        const char* name;
        bool colors, circles, light;
        QRgb cornerA, centreA, centreEmpty;
    } cases[] = {
        {"squares", true, false, false, rgbOf(A), rgbOf(A), kWhite},
        {"circles", true, true, false, kWhite, rgbOf(A), kWhite},
        {"light", true, false, true, rgbOf(Bright(A)), rgbOf(A), kWhite},
        {"no colours", false, false, false, kWhite, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        pv.options().ColorsEnabled = c.colors;
        pv.options().BackAsCircle = c.circles;
        pv.options().BackLight = c.light;
        ASSERT_TRUE(pv.calc());
        const QImage img = draw(page);
        const QPoint a = cell(page, 2, 0), empty = cell(page, 3, 1);
        EXPECT_EQ(img.pixel(a + QPoint(2, 2)), c.cornerA) << c.name;
        EXPECT_EQ(img.pixel(a + QPoint(10, 12)), c.centreA) << c.name;
        EXPECT_EQ(img.pixel(empty + QPoint(10, 10)), c.centreEmpty) << c.name;
        if (c.colors && !c.circles && !c.light) {
            EXPECT_EQ(img.pixel(cell(page, 1, 0) + QPoint(10, 10)), rgbOf(B)) << c.name;
        }
    }
}

TEST_F(PatternPage, GridLinesByIndexAndTheRulerOutside)
{
    pv.options().SymbolsEnabled = false;
    pv.options().ColorsEnabled = false;
    const TMyPage page = firstPage();
    const QImage img = draw(page);
    const QPoint o = pv.cellOrigin(page);
    const int y = cell(page, 0, 2).y() + 10; // down the middle of row 2
    // Line 0 is a tenth line: 3 pixels wide; line 1 a thin one of 1 pixel.
    int thick = 0, thin = 0;
    for (int x = o.x() - 3; x <= o.x() + 3; ++x)
        thick += img.pixel(x, y) == kBlack;
    for (int x = o.x() + 17; x <= o.x() + 23; ++x)
        thin += img.pixel(x, y) == kBlack;
    EXPECT_EQ(thick, 3);
    EXPECT_EQ(thin, 1);
    // The ruler: horizontal lines start a tick length left of the cells (the whole
    // border strip for line 0, a quarter of it for line 1).
    EXPECT_EQ(img.pixel(o.x() - pv.borderPX + 1, o.y()), kBlack);
    EXPECT_EQ(img.pixel(o.x() - pv.borderPX / 4 + 1, cell(page, 0, 1).y()), kBlack);
    EXPECT_EQ(img.pixel(o.x() - pv.borderPX / 4 - 2, cell(page, 0, 1).y()), kWhite);

    // Without grid and ruler only the frame of the cell area is left.
    pv.options().GridEnabled = false;
    pv.options().RulerEnabled = false;
    ASSERT_TRUE(pv.calc());
    const QImage bare = draw(page);
    EXPECT_EQ(bare.pixel(o.x() + 20, y), kWhite);
    EXPECT_EQ(bare.pixel(o.x(), y), kBlack);
    EXPECT_EQ(bare.pixel(cell(page, 4, 0).x(), y), kBlack);
    EXPECT_EQ(bare.pixel(o.x() - pv.borderPX + 1, o.y()), kWhite);
}

TEST_F(PatternPage, GridNumbersOnTenthLinesOfEdgePages)
{
    f.newChart(24, 3);
    pv.imagewidth = 24;
    pv.options().SymbolsEnabled = false;
    const TMyPage page = firstPage();
    ASSERT_GE(page.cellsX, 21);
    const QImage img = draw(page);
    // "10" and "20" right-aligned before their lines in the strip above the cells;
    // nothing before line 0 or line 5.
    auto inkBefore = [&](int column) {
        const int x = cell(page, column, 0).x();
        int ink = 0;
        for (int yy = pv.cellOrigin(page).y() - pv.borderPX; yy < pv.cellOrigin(page).y() - pv.borderPX / 2; ++yy)
            for (int xx = x - 40; xx < x - 2; ++xx)
                ink += img.pixel(xx, yy) != kWhite;
        return ink;
    };
    EXPECT_GT(inkBefore(10), 5);
    EXPECT_GT(inkBefore(20), 5);
    EXPECT_EQ(inkBefore(5), 0);
}

TEST_F(PatternPage, BackstitchesMarkersKnotsAndGreyWithoutColours)
{
    pv.options().SymbolsEnabled = false;
    // A chain of two of colour A along the middle of row 1: one marker at its start;
    // then one of colour B continuing it: a second marker.
    ed.backStitchesAdd({{1, 3}, {3, 3}, A, 0}, false);
    ed.backStitchesAdd({{3, 3}, {5, 3}, A, 0}, false);
    ed.backStitchesAdd({{5, 3}, {7, 3}, B, 0}, false);
    ed.frenchKnotAdd({{3, 5}, A, 0}, false);
    const TMyPage page = firstPage();
    const QImage img = draw(page);
    const QPoint o = pv.cellOrigin(page);
    auto node = [&](int hx, int hy) { return o + QPoint(hx * 10, hy * 10); };
    // The line between the nodes, away from markers.
    EXPECT_EQ(img.pixel(node(3, 3) + QPoint(15, 0)), rgbOf(A));
    // A marker is a cell-sized circle (black outline) centred two thirds of a cell
    // from the chain's start towards its end: 13 pixels right of the start here.
    auto blackNear = [](const QImage& im, QPoint at) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (im.pixel(at + QPoint(dx, dy)) == kBlack)
                    return true;
        return false;
    };
    EXPECT_TRUE(blackNear(img, node(1, 3) + QPoint(13 + 7, -7))); // the circle, up and right
    EXPECT_EQ(img.pixel(node(1, 3) + QPoint(13, 0)), rgbOf(A));
    // No marker where the chain of A goes on.
    EXPECT_FALSE(blackNear(img, node(3, 3) + QPoint(13 + 7, -7)));
    // The colour change at node (5, 3) starts a chain.
    EXPECT_TRUE(blackNear(img, node(5, 3) + QPoint(13 + 7, -7)));
    EXPECT_EQ(img.pixel(node(5, 3) + QPoint(13, 0)), rgbOf(B));
    // The knot: a disc of the colour on its node.
    EXPECT_EQ(img.pixel(node(3, 5)), rgbOf(A));
    EXPECT_EQ(img.pixel(node(3, 5) + QPoint(5, 0)), rgbOf(A));

    // Without colours: lines and knots in the grey of their colour, markers white.
    pv.options().ColorsEnabled = false;
    ASSERT_TRUE(pv.calc());
    const QImage grey = draw(page);
    const QRgb g = rgbOf(toGrayNormal(A));
    EXPECT_EQ(grey.pixel(node(3, 3) + QPoint(15, 0)), g);
    EXPECT_EQ(grey.pixel(node(1, 3) + QPoint(13, 0)), kWhite);
    EXPECT_EQ(grey.pixel(node(3, 5) + QPoint(5, 0)), g);

    // The backstitch copy page draws no cells but the stitches.
    pv.options().ColorsEnabled = true;
    TMyPage copy = page;
    copy.PrintStitches = psBackStitchOnly;
    const QImage back = draw(copy);
    EXPECT_EQ(back.pixel(cell(page, 0, 0) + QPoint(5, 5)), kWhite);
    EXPECT_EQ(back.pixel(node(3, 3) + QPoint(15, 0)), rgbOf(A));
    // A cross-stitch-only page draws no backstitches.
    copy.PrintStitches = psCrossStitchOnly;
    const QImage cross = draw(copy);
    EXPECT_EQ(cross.pixel(cell(page, 0, 0) + QPoint(5, 5)), rgbOf(A));
    EXPECT_EQ(cross.pixel(node(3, 3) + QPoint(15, 0)), kWhite);
}

TEST_F(PatternPage, CmykColoursReplaceTheirThreadColours)
{
    pv.options().SymbolsEnabled = false;
    const TColorKey print = makeColorKey(10, 200, 30);
    TCMYK entry;
    entry.RGBColor = print;
    f.ws->Stitch->CMYK.add(Color32(A), entry);
    const TMyPage page = firstPage();
    EXPECT_EQ(draw(page).pixel(cell(page, 0, 0) + QPoint(10, 10)), rgbOf(A)); // off: the thread colour
    pv.options().CMYKColors = true;
    ASSERT_TRUE(pv.calc());
    const QImage img = draw(page);
    EXPECT_EQ(img.pixel(cell(page, 0, 0) + QPoint(10, 10)), rgbOf(print));
    EXPECT_EQ(img.pixel(cell(page, 1, 0) + QPoint(10, 10)), rgbOf(B)); // not in the table
}

TEST_F(PatternPage, SymbolsInTheirTextColourAndQuarterSymbols)
{
    pv.options().SymbolsEnabled = true;
    const TMyPage page = firstPage();
    const QImage img = draw(page);
    auto count = [&](QPoint topLeft, int size, QRgb colour) {
        int n = 0;
        for (int y = 2; y < size - 2; ++y)
            for (int x = 2; x < size - 2; ++x)
                n += img.pixel(topLeft + QPoint(x, y)) == colour;
        return n;
    };
    EXPECT_GT(count(cell(page, 0, 0), 20, kWhite), 4); // white symbol on the dark colour
    EXPECT_GT(count(cell(page, 1, 0), 20, kBlack), 4); // black on the light one
    EXPECT_EQ(count(cell(page, 3, 0), 20, kBlack), 0); // empty cell: no symbol

    // "Print Symbols" off: no cell symbols, but quarter symbols remain.
    ed.updateQPixel(0, 3, B, false); // cell (0, 1), lower left quarter
    pv.options().SymbolsEnabled = false;
    ASSERT_TRUE(pv.calc());
    const QImage off = draw(page);
    int cellInk = 0, quarterInk = 0;
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 17; ++x)
            cellInk += off.pixel(cell(page, 0, 0) + QPoint(x, y)) != rgbOf(A);
    for (int y = 11; y < 20; ++y)
        for (int x = 2; x < 10; ++x)
            quarterInk += off.pixel(cell(page, 0, 1) + QPoint(x, y)) == kBlack;
    EXPECT_EQ(cellInk, 0);
    EXPECT_GT(quarterInk, 2);
    EXPECT_EQ(off.pixel(cell(page, 0, 1) + QPoint(2, 18)), rgbOf(B)); // the quarter's fill
}

namespace {

// The page contents of a PDF as text: every Flate stream inflated.
QByteArray pdfContents(const QByteArray& pdf)
{
    QByteArray out;
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("stream", pos)) >= 0) {
        qsizetype start = pos + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            start += 1;
        else {
            pos = start;
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray header = pdf.mid(std::max<qsizetype>(0, pos - 200), 200);
        QByteArray data = pdf.mid(start, end - start);
        if (header.contains("FlateDecode")) {
            // qUncompress wants the size in front; a generous guess is enough.
            QByteArray sized(4, '\0');
            qToBigEndian<quint32>(quint32(std::max<qsizetype>(1 << 20, data.size() * 50)), sized.data());
            data = qUncompress(sized + data);
        }
        out += data;
        out += '\n';
        pos = end + 9;
    }
    return out;
}

} // namespace

TEST_F(PatternPage, PdfKeepsSymbolsAsTextAndGridAsStrokes)
{
    pv.options().SymbolsEnabled = true;
    pv.options().BackAsCircle = false;
    ed.backStitchesAdd({{1, 3}, {5, 3}, A, 0}, false);
    // Print mode on an A4 PDF at 300 dpi.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const QRect r = writer.pageLayout().paintRectPixels(300);
        pv.exportMode = false;
        pv.printerPage = TPageGeometry::fromMillimetres(210, 297, 300);
        pv.printerPage.widthPx = r.width();
        pv.printerPage.heightPx = r.height();
        pv.Settings.SettingsForPrinting = pv.Settings.SettingsForBitmap;
        pv.Settings.SettingsForPrinting.GridX = pv.Settings.SettingsForPrinting.GridY = 500;
        const TMyPage page = firstPage();
        TPagedDeviceTarget target(writer);
        TPageContext ctx(target, pv, *f.ws->Stitch, f.ws->Pattern);
        DrawPatternPage(ctx, page);
        target.finish();
    }
    QFile pdfFile(file);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = pdfFile.readAll();
    const QByteArray contents = pdfContents(pdf);
    // Text shown with a font (Tj/TJ), no picture anywhere, lines stroked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\bT[jJ]\b)")).match(QString::fromLatin1(contents)).hasMatch());
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    EXPECT_FALSE(contents.contains(" Do"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\bS\b)")).match(QString::fromLatin1(contents)).hasMatch());
    const QString family = symbolFont(f.st().chars->FontSettings()).family();
    EXPECT_TRUE(pdf.contains(QString(family).remove(QLatin1Char(' ')).toLatin1())) << family.toStdString();

    // With poppler's tools at hand: the symbol font is embedded and the symbols
    // come out as text.
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (!pdffonts.isEmpty()) {
        QProcess p;
        p.start(pdffonts, {file});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString(family).remove(QLatin1Char(' ')), Qt::CaseInsensitive)) << out.toStdString();
    }
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {file, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter sp(&scratch);
        const QString symbolA = TPageContext(sp, pv, f.st(), f.pattern()).symbolOf(A);
        ASSERT_FALSE(symbolA.isEmpty());
        EXPECT_TRUE(text.contains(symbolA)) << text.toStdString();
    }
}

TEST_F(PatternPage, TitlePageShowsTheChart)
{
    pv.options().TitleEnabled = true;
    pv.options().DesignEnabled = false;
    ASSERT_TRUE(pv.calc());
    QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TPageContext ctx(p, pv, *f.ws->Stitch, f.ws->Pattern);
    ctx.blankPage = false;
    ASSERT_TRUE(PrintBook(ctx));
    EXPECT_TRUE(ctx.blankPage); // nothing follows the title page
    const TTitlePicture t = pv.titlePicture();
    ASSERT_GE(t.cellWidth, 1);
    EXPECT_EQ(img.pixel(t.cellRect(0, 0).center()), rgbOf(A));
    EXPECT_EQ(img.pixel(t.cellRect(1, 0).center()), rgbOf(B));
    EXPECT_EQ(img.pixel(t.cellRect(3, 2).center()), kWhite);

    // Off: nothing drawn, the page stays as it was.
    pv.options().TitleEnabled = false;
    ctx.blankPage = false;
    EXPECT_FALSE(PrintBook(ctx));
    EXPECT_FALSE(ctx.blankPage);
}

TEST_F(PatternPage, TitlePictureOfAChartLargerThanItsPixels)
{
    // 1000 pixels high: the picture area is 528 pixels for 600 cells.
    f.newChart(600, 40);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 40; ++y)
            ed.updatePixel(x, y, A, false);
    pv.imagewidth = 600;
    pv.imageheight = 40;
    pv.Settings.OtherPagesJpgSettings.JPEGHeight = 1000;
    pv.options().TitleEnabled = true;
    ASSERT_TRUE(pv.calc());
    const TTitlePicture t = pv.titlePicture();
    ASSERT_LT(t.cellWidth, 1);
    QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TPageContext ctx(p, pv, *f.ws->Stitch, f.ws->Pattern);
    DrawPixelPicture(ctx, t);
    const QPoint mid = t.rect.center().toPoint();
    EXPECT_EQ(img.pixel(mid - QPoint(int(t.rect.width() / 4), 0)), rgbOf(A)); // left half stitched
    EXPECT_EQ(img.pixel(mid + QPoint(int(t.rect.width() / 4), 0)), kWhite);
}

TEST_F(PatternPage, NoticeLineOnEveryPatternPageEvenWithoutPageNumbers)
{
    pv.options().SymbolsEnabled = false;
    pv.options().PageNumbers = false;
    const TMyPage page = firstPage();
    auto inkAtFoot = [&](const QImage& img) {
        int ink = 0;
        for (int y = pv.pageheightReal - 40; y < pv.pageheightReal; ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += img.pixel(x, y) != kWhite;
        return ink;
    };
    EXPECT_EQ(inkAtFoot(draw(page)), 0);
    pv.Settings.CopyRightText = QStringLiteral("(c) Ann Example, for private use only");
    ASSERT_TRUE(pv.calc());
    EXPECT_GT(inkAtFoot(draw(page)), 20);
}

TEST_F(PatternPage, TitlePageCommentLinesDoNotOverlap)
{
    f.st().comment = QStringList{QStringLiteral("Agy first"), QStringLiteral("Agy second"), QStringLiteral("Agy third"),
                                 QStringLiteral("not shown")};
    pv.Settings.OtherPagesJpgSettings.JPEGHeight = 3500;
    pv.options().TitleEnabled = true;
    ASSERT_TRUE(pv.calc());
    QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPageContext ctx(p, pv, f.st(), f.pattern());
        PrintBook(ctx);
    }
    // Bands of rows with ink between the comment's start and the file name.
    const int H = pv.pageheightReal;
    int bands = 0;
    bool inBand = false;
    for (int y = int(H * 0.788) - 2; y < int(H * 0.861) - 2; ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = img.pixel(x, y) != kWhite;
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    EXPECT_EQ(bands, 3);
}

TEST_F(PatternPage, RealisticModeWithoutStitchPicturesDrawsThePlainLook)
{
    pv.options().SymbolsEnabled = true;
    ed.backStitchesAdd({{1, 3}, {5, 3}, A, 0}, false);
    const TMyPage page = firstPage();
    const QImage plain = draw(page);
    pv.options().RealMode = true;
    ASSERT_TRUE(pv.calc());
    EXPECT_EQ(draw(page), plain);
}

// With overlap a page repeats the last columns of its left neighbour: those cells
// are drawn shaded (darker than the same colour elsewhere, empty cells grey), the
// others as without overlap, and the page map marks them.
TEST_F(PatternPage, OverlapShadesTheRepeatedCellsOnly)
{
    pv.options().SymbolsEnabled = false;
    f.newChart(40, 3);
    for (int x = 0; x < 40; ++x)
        ed.updatePixel(x, 0, A, false);
    pv.imagewidth = 40;
    for (int overlap : {0, 2}) {
        SCOPED_TRACE("overlap " + std::to_string(overlap));
        pv.options().Overlap = overlap;
        ASSERT_TRUE(pv.calc());
        const TMyPage& left = pv.mypages.at({0, 0});
        const TMyPage& page = pv.mypages.at({1, 0});
        ASSERT_EQ(page.repeatX, overlap);
        ASSERT_EQ(page.cellXFirst, left.cellXLast + 1 - overlap);
        const QImage img = draw(page);
        const QRgb repeatedA = img.pixel(cell(page, 0, 0) + QPoint(10, 10));
        const QRgb repeatedEmpty = img.pixel(cell(page, 1, 1) + QPoint(10, 10));
        EXPECT_EQ(img.pixel(cell(page, overlap, 0) + QPoint(10, 10)), rgbOf(A));
        EXPECT_EQ(img.pixel(cell(page, overlap + 1, 1) + QPoint(10, 10)), kWhite);
        if (overlap == 0) {
            EXPECT_EQ(repeatedA, rgbOf(A));
            EXPECT_EQ(repeatedEmpty, kWhite);
        } else {
            EXPECT_LT(qGray(repeatedA), qGray(rgbOf(A)));
            EXPECT_LT(qGray(repeatedEmpty), 255);
            EXPECT_GT(qGray(repeatedEmpty), 192); // lightly
            EXPECT_EQ(qRed(repeatedEmpty), qBlue(repeatedEmpty));
        }
    }
}

// "Print in real mode": each stitched cell is the drill picture of its colour
// over the fabric, the same for every cell of the colour; empty cells show the
// fabric alone; no grid. The pictures serve the run's cell size.
TEST_F(PatternPage, RealModeDrawsStitchPicturesOverTheFabric)
{
    pv.options().RealMode = true;
    const TMyPage page = firstPage();
    ASSERT_EQ(pv.gridWidthPx, 20);
    const QImage plain = draw(page);
    std::unique_ptr<TRealisticStitches> real = makeRealisticStitches(pv, *f.ws->Stitch);
    QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPageContext ctx(p, pv, *f.ws->Stitch, f.ws->Pattern);
        DrawPatternPage(ctx, page, real.get());
    }
    auto block = [&](int c, int r) { return img.copy(QRect(cell(page, c, r), QSize(20, 20))); };
    EXPECT_EQ(block(0, 0), block(2, 0)) << "one colour, one picture";
    EXPECT_NE(block(0, 0), block(1, 0));
    EXPECT_EQ(block(3, 1), block(3, 2)) << "fabric";
    EXPECT_NE(block(3, 1), block(0, 0));
    // A drill: shaded, and in its lower right (away from the reflection) the
    // dark blue of colour A.
    const QImage a = block(0, 0);
    std::set<QRgb> shades;
    int64_t red = 0, blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            shades.insert(a.pixel(x, y));
            if (x >= 10 && y >= 10 && x < 17 && y < 17) {
                red += qRed(a.pixel(x, y));
                blue += qBlue(a.pixel(x, y));
            }
        }
    EXPECT_GT(shades.size(), 8u);
    EXPECT_GT(blue, 3 * red);
    EXPECT_LT(blue, 49 * 120);
    // The plain page has its grid line between cells 0 and 1 of row 1; the real one none.
    const QPoint between = cell(page, 1, 1) + QPoint(0, 10);
    EXPECT_NE(plain.pixel(between), kWhite);
    EXPECT_EQ(img.pixel(between), block(3, 2).pixel(0, 10)) << "fabric there";
}
