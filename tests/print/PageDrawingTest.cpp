/*
 * Exercises the page-drawing helpers: colour brightening and greying, font pixel sizes, the
 * title's file-name fallback, handing export pages over one at a time, and where the page number,
 * notice, banners and logo land. Each layout test takes a preview from smallExport, runs calc()
 * and draws through a TPageContext, either onto a QImage or into a page target. inkRows then reads
 * back the rows holding non-white pixels, so placement is checked on the finished pixels rather
 * than through the drawing calls.
 */
#include "core/Errors.h"
#include "print/Banners.h"
#include "print/PageDrawing.h"
#include "print/Preview.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Export pages of 600 x 800 pixels, 20-pixel cells, no margins, no logo, no pictures.
TPreview smallExport(int32_t w, int32_t h)
{
    TPreview pv;
    pv.Settings = TPrintSettings::defaults(QString(), QStringLiteral("Tessaro"), QStringLiteral("Design"));
    pv.Settings.LogoEnabled = false;
    pv.Settings.BorderEnabled = false;
    // Banners are switched off along with logo and border, so a page stays blank until a test
    // turns one of them on, as HeaderFooterAndLogoPlacement does.
    pv.Settings.BannerHeaderEnabled = pv.Settings.BannerHeaderDesignEnabled = false;
    pv.Settings.BannerFooterEnabled = pv.Settings.BannerFooterDesignEnabled = false;
    pv.Settings.OtherPagesJpgSettings.JPEGWidth = 600;
    pv.Settings.OtherPagesJpgSettings.JPEGHeight = 800;
    pv.Settings.OtherPagesJpgSettings.JPEGGrid = 20;
    pv.Settings.ToBitmapDesignOnly = false;
    pv.exportMode = true;
    pv.imagewidth = w;
    pv.imageheight = h;
    return pv;
}

// Rows of the picture holding any pixel that is not white.
std::pair<int, int> inkRows(const QImage& img, QRect area)
{
    // Both stay -1 when the area has no ink, which the tests use to assert that a region is empty.
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                if (first < 0)
                    first = y;
                last = y;
                // One inked pixel is enough to mark the row, so the scan moves straight on to the
                // next row.
                break;
            }
    return {first, last};
}

} // namespace

// The expected values move each channel half way to 255, so (200,100,0) gives 227.5, 177.5 and
// 127.5, rounded to (228,178,128). The grey is the channel mean, so (255+0+1)/3 = 85.3 gives 85.
TEST(PageDrawing, BrightenAndGrey)
{
    struct Case {
        TColorKey in, bright, grey;
    } cases[] = {
        {makeColorKey(0, 0, 0), makeColorKey(128, 128, 128), makeColorKey(0, 0, 0)},
        {makeColorKey(200, 100, 0), makeColorKey(228, 178, 128), makeColorKey(100, 100, 100)},
        {makeColorKey(255, 0, 1), makeColorKey(255, 128, 128), makeColorKey(85, 85, 85)},
        {makeColorKey(255, 255, 255), makeColorKey(255, 255, 255), makeColorKey(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bright(c.in), c.bright) << std::hex << c.in;
        EXPECT_EQ(toGrayNormal(c.in), c.grey) << std::hex << c.in;
    }
    // Pure red gives (255 + 0) / 2 = 127.5, which is expected as 127.
    EXPECT_EQ(lightnessOf(makeColorKey(255, 0, 0)), 127);
}

TEST(PageDrawing, FontSizesFollowTheModeAndResolution)
{
    TPreview pv = smallExport(10, 10);
    ASSERT_TRUE(pv.calc());
    EXPECT_EQ(fontPixelSize(pv, 12), 24); // 6 pixels per mm: 4 mm for 12
    EXPECT_EQ(fontPixelSize(pv, 7), 14);
    // Print mode needs a printer page, and calc() must run again before sizes read from the new
    // geometry.
    pv.exportMode = false;
    pv.printerPage = TPageGeometry::fromMillimetres(190, 270, 300);
    ASSERT_TRUE(pv.calc());
    // 12 points is 12/72 inch, which at 300 dpi is exactly 50 pixels.
    EXPECT_EQ(fontPixelSize(pv, 12), 50); // 12 points at 300 dpi
}

TEST(PageDrawing, TitleNameFallsBackToTheFileName)
{
    TWorkspaceFixture f;
    f.newChart(4, 3);
    f.st().OpenFile(QStringLiteral("/charts/Girl with a pearl.tsdp"));
    // With the title empty, titleName uses the file name. The extension is dropped unless the
    // second argument asks for it, and a set Title wins either way.
    f.st().Title.clear();
    EXPECT_EQ(titleName(f.st()), QStringLiteral("Girl with a pearl"));
    EXPECT_EQ(titleName(f.st(), true), QStringLiteral("Girl with a pearl.tsdp"));
    f.st().Title = QStringLiteral("Pearl");
    EXPECT_EQ(titleName(f.st(), true), QStringLiteral("Pearl"));
}

TEST(PageDrawing, ExportPagesAreHandedOverOneByOne)
{
    TWorkspaceFixture f;
    f.newChart(4, 3);
    TPreview pv = smallExport(4, 3);
    ASSERT_TRUE(pv.calc());
    std::vector<QImage> done;
    // The callback checks that pages arrive in order with indices counting up from 0.
    TImagePageTarget target(QSize(pv.pagewidthReal, pv.pageheightReal), pv.pixelsPerInch,
                            [&](const QImage& img, int index) {
                                EXPECT_EQ(index, int(done.size()));
                                done.push_back(img);
                            });
    TPageContext ctx(target, pv, f.st(), f.ws->Pattern);
    ctx.painter().fillRect(0, 0, 10, 10, Qt::black);
    // Marking the page as drawn makes NewPage hand it over and reset blankPage for the next page.
    ctx.blankPage = false;
    NewPage(ctx);
    EXPECT_TRUE(ctx.blankPage);
    EXPECT_EQ(done.size(), 1u);
    ctx.painter().fillRect(20, 20, 10, 10, Qt::black);
    // The page being drawn is handed over only at finish(), so the second image appears only after
    // this call.
    target.finish();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].size(), QSize(600, 800));
    EXPECT_EQ(done[0].pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(done[1].pixel(5, 5), 0xFFFFFFFFu); // a new page starts white
    EXPECT_EQ(done[1].pixel(25, 25), 0xFF000000u);
    // 72 dpi is 72 / 0.0254 = 2834.6 dots per metre, stored as 2835.
    EXPECT_EQ(done[1].dotsPerMeterX(), 2835); // 72 dpi

    // A single-page context has no next page.
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    TPageContext single(p, pv, f.st(), f.ws->Pattern);
    // A context built on a bare painter has no target to start another page on, so NewPage throws.
    EXPECT_THROW(NewPage(single), ETessaroError);
}

TEST(PageDrawing, PageNumberAndNoticeSitAtTheFoot)
{
    TWorkspaceFixture f;
    f.newChart(4, 3);
    TPreview pv = smallExport(4, 3);
    pv.options().PageNumbers = true;
    pv.Settings.CopyRightText = QStringLiteral("(c) Me");
    ASSERT_TRUE(pv.calc());
    QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPageContext ctx(p, pv, f.st(), f.ws->Pattern);
        DrawPageNumber(ctx, 1, false);
    }
    const auto [top, bottom] = inkRows(img, img.rect());
    // "Page: 1/n" centred on round(5 mm) above the foot, 24 pixels high.
    ASSERT_GE(top, 0);
    // At 6 pixels per mm, 5 mm is 30 pixels, so the text's middle sits at row 770, and a 24-pixel
    // line reaches no higher than about 758.
    EXPECT_GT(top, 800 - 30 - 24);
    EXPECT_LT(bottom, 800 - 30 + 20); // descenders reach below the text's middle
    // Its ink is centred across the page.
    int left = img.width(), right = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The tolerance of 8 pixels around x = 300 allows for uneven glyph ink at the line's ends.
    EXPECT_NEAR((left + right) / 2.0, 300, 8);

    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPageContext ctx(p, pv, f.st(), f.ws->Pattern);
        DrawPageNumber(ctx, 1, true);
    }
    const auto [top2, bottom2] = inkRows(img, img.rect());
    // The notice leaves the number where it was and only extends the ink further down.
    EXPECT_EQ(top2, top);
    EXPECT_GT(bottom2, bottom); // the notice below the number
    EXPECT_LE(bottom2, 799);

    // Off: nothing at all.
    pv.options().PageNumbers = false;
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPageContext ctx(p, pv, f.st(), f.ws->Pattern);
        DrawPageNumber(ctx, 1, true);
    }
    EXPECT_EQ(inkRows(img, img.rect()).first, -1);
}

TEST(PageDrawing, HeaderFooterAndLogoPlacement)
{
    TWorkspaceFixture f;
    f.newChart(4, 3);
    TPreview pv = smallExport(4, 3);
    pv.Settings.BannerHeaderDesignEnabled = true;
    pv.Settings.BannerFooterDesignEnabled = true;
    pv.Settings.BannerWidthPx = 300;
    pv.Settings.BannerPositionCentered = true;
    pv.Settings.LogoEnabled = true;
    pv.Settings.LogoHeightPx = 60;
    ASSERT_TRUE(pv.calc());
    QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TPageContext ctx(p, pv, f.st(), f.ws->Pattern);
        DrawHeaderFooterPicture(ctx, true);
        DrawLogoRight(ctx, 0);
    }
    const QImage band = builtInBannerImage(itHeader, true);
    // The banner is scaled to 300 pixels wide and keeps the built-in image's aspect ratio, which
    // gives its height h.
    const int h = int(300.0 * band.height() / band.width());
    // Centred, 300 wide: nothing left of x = 150 at the top, ink inside.
    EXPECT_EQ(inkRows(img, QRect(0, 0, 149, h)).first, -1);
    EXPECT_GE(inkRows(img, QRect(150, 0, 300, h)).first, 0);
    EXPECT_GE(inkRows(img, QRect(150, 800 - h, 300, h)).first, 0);
    // Nothing between header and footer but the logo (square, 60 high, at the right edge).
    EXPECT_EQ(inkRows(img, QRect(0, h + 1, 600 - 61, 800 - 2 * h - 2)).first, -1);
    EXPECT_GE(inkRows(img, QRect(540, 0, 60, 60)).first, 0);
    // The logo is square and 60 pixels high, so its column has no ink below row 60.
    EXPECT_EQ(inkRows(img, QRect(540, 61, 60, 100)).first, -1);
}
