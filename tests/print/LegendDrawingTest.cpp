/*
 * Draws legends, stitch lists, label sheets and the contents and information pages onto raster
 * images and PDF files, then checks the output. The fixture builds a 12 by 6 chart, paints a
 * chosen number of colours on it and sets up a preview layout. legendFor must be called after the
 * preview's settings are in place, because it sets the colour count and runs calc before building
 * the legend. Raster pages are checked pixel by pixel. PDFs are turned back into text with the
 * external pdftotext program, so those tests fail at once when it is not installed.
 */
#include "print/LegendDrawing.h"

#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "edit/Editor.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Starts from the defaults with no data folder and turns off the logo, the border and all four
// banners, so only the drawn content lands on the page.
TPrintSettings plainSettings()
{
    TPrintSettings s = TPrintSettings::defaults(QString(), QStringLiteral("Tessaro"), QStringLiteral("Design"));
    s.LogoEnabled = false;
    s.BorderEnabled = false;
    s.BannerHeaderEnabled = s.BannerFooterEnabled = false;
    s.BannerHeaderDesignEnabled = s.BannerFooterDesignEnabled = false;
    return s;
}

struct LegendDrawingTest : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    LegendDrawingTest()
    {
        InstallFont();
        f.newChart(12, 6);
    }
    TColorKey color(int order) { return colorByOrder(f.st(), order); }
    // Colour i on i + 1 cells, colours 0 .. n - 1.
    void useColours(int n)
    {
        // Cells are counted row by row across the 12 columns. Five colours take 1 + 2 + 3 + 4 + 5
        // = 15 cells, and the last of them is at x 2, y 1. Because every colour has a different
        // cell count, each legend entry can be told apart by its count.
        int cell = 0;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k <= i; ++k, ++cell)
                ed.updatePixel(cell % 12, cell / 12, color(i), true);
    }
    TPreview preview(bool exporting)
    {
        TPreview pv;
        pv.Settings = plainSettings();
        pv.exportMode = exporting;
        pv.printerPage = TPageGeometry::fromMillimetres(210, 297, 300);
        pv.imagewidth = f.pattern().width();
        pv.imageheight = f.pattern().height();
        // The same key options go into both the bitmap and the printer settings, so a test can run
        // in export mode or print mode with the same legend.
        for (TCommonPrintSettings* o : {&pv.Settings.SettingsForBitmap, &pv.Settings.SettingsForPrinting}) {
            o->SimpleLegend = false;
            o->KeysWithNames = true;
            o->ColorsEnabled = true;
            o->CMYKColors = false;
            o->PageNumbers = false;
        }
        return pv;
    }
    TLegend legendFor(TPreview& pv)
    {
        TUsedColors used;
        used.Fill(f.st(), f.pattern());
        // The colour count must come from the colours actually used before calc lays out the
        // pages. A failed layout reports its error text, and the legend is then built from that
        // same state.
        pv.colorCount = int32_t(used.rows.size());
        EXPECT_TRUE(pv.calc()) << pv.layoutError.toStdString();
        return TLegend(f.st(), f.pattern(), pv);
    }
};

// Share of the pixels of `box` (inside its outline) that have colour `c`.
double shareOf(const QImage& img, const QRect& box, QColor c)
{
    int hits = 0, all = 0;
    // Both loops start one pixel in from the near edge and stop before the far edge, so the
    // outline is left out. An empty or one-pixel box gives 0 instead of a division by zero.
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        for (int x = box.left() + 1; x < box.right(); ++x, ++all)
            hits += img.pixelColor(x, y) == c;
    return all ? double(hits) / all : 0;
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    // -layout keeps each printed line together with its columns, and "-" sends the text to
    // standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A run that takes longer than 30 seconds yields an empty string, which the callers' checks
    // then reject.
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The swatch of every entry is filled with its colour, its print colour with CMYK
// colours, or white without colours; a separate legend page and a bottom key alike.
TEST_F(LegendDrawingTest, KeySwatchesInTheirColours)
{
    useColours(5);
    // The CMYK table maps colour 2 to this RGB value, so when CMYK colours are on, its swatch must
    // show this value instead of its own colour.
    const TColorKey cmykOf2 = makeColorKey(10, 20, 30);
    TCMYK ink;
    ink.RGBColor = cmykOf2;
    f.st().CMYK.add(Color32(color(2)), ink);

    const struct {
        TLegendPosition pos;
        bool colours, cmyk;
    } cases[] = {{pSeparate, true, false}, {pSeparate, true, true}, {pSeparate, false, false}, {pBottom, true, true}};
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.pos) + (c.colours ? " colours" : "") + (c.cmyk ? " cmyk" : "");
        TPreview pv = preview(true);
        pv.Settings.LegendPosition = c.pos;
        pv.Settings.SettingsForBitmap.ColorsEnabled = c.colours;
        pv.Settings.SettingsForBitmap.CMYKColors = c.cmyk;
        const TLegend legend = legendFor(pv);
        ASSERT_EQ(legend.size(), 5);
        int drawn = 0;
        // Only pages that carry keys are drawn: a keysOnly page gets the whole legend page, and
        // any other page gets the key at its bottom.
        for (const auto& [key, page] : pv.mypages) {
            if (!page.keysOnly && !page.hasKeys)
                continue;
            QImage img(pv.pagewidthReal, pv.pageheightReal, QImage::Format_RGB32);
            img.fill(Qt::white);
            {
                QPainter p(&img);
                TPageContext ctx(p, pv, f.st(), f.pattern());
                if (page.keysOnly)
                    DrawLegendPage(ctx, legend, key, page);
                else
                    DrawPageKey(ctx, legend, key, page);
            }
            // pageLayout gives the same boxes the drawing used, so each swatch is found by
            // position. More than a quarter of its inside must match, and its left edge at
            // mid-height must be the black outline.
            for (const TKeyPlacement& e : legend.pageLayout(pv, key, page).entries) {
                ++drawn;
                const TColorKey colour = legend.entries[size_t(e.entry)].Color;
                const QColor expected = !c.colours ? QColor(Qt::white)
                                                   : qColorOf(c.cmyk && colour == color(2) ? cmykOf2 : colour);
                EXPECT_GT(shareOf(img, e.box, expected), 0.25) << at << " entry " << e.entry;
                EXPECT_EQ(img.pixelColor(e.box.left(), e.box.center().y()), QColor(Qt::black)) << at;
            }
        }
        // The placements on all pages must add up to the five entries.
        EXPECT_EQ(drawn, 5) << at;
    }
}

// A key in a PDF holds each colour's number, stitches, skeins and name as text.
TEST_F(LegendDrawingTest, KeyInAPdfIsText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
    useColours(6);
    // Fixed bag size and lengths make the skein column predictable. The expected skeins are read
    // from legend.skeins and are not computed here.
    f.st().BagSize = 4;
    f.st().baseLen = 0;
    f.st().len = 0.05;
    for (TLegendPosition pos : {pSeparate, pBottom}) {
        TPreview pv = preview(false);
        pv.Settings.LegendPosition = pos;
        const TLegend legend = legendFor(pv);
        const QString file = f.path(QStringLiteral("key%1.pdf").arg(pos));
        {
            QPdfWriter writer(file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(300);
            TPagedDeviceTarget target(writer);
            TPageContext ctx(target, pv, f.st(), f.pattern());
            for (const auto& [key, page] : pv.mypages) {
                // Every page after the first starts with NewPage, and blankPage records that
                // nothing has been drawn on the current page yet.
                if (!ctx.blankPage)
                    NewPage(ctx);
                ctx.blankPage = false;
                DrawLegendPage(ctx, legend, key, page);
                DrawPageKey(ctx, legend, key, page);
            }
            // finish closes the last page inside the block, and the writer is destroyed before the
            // file is read.
            target.finish();
        }
        const QString text = pdfText(file);
        ASSERT_FALSE(text.isEmpty()) << pos;
        for (int32_t i = 0; i < legend.size(); ++i) {
            const TMyColor& e = legend.entries[size_t(i)];
            // Number, stitches, skeins (5 stitches a unit, 4 units a skein) and name on one line.
            const QString row = QStringLiteral("(^|\\s)%1\\s+%2\\s+%3\\s+%4(\\s|$)")
                                    .arg(QRegularExpression::escape(legend.colorID(i)))
                                    .arg(e.Count)
                                    .arg(legend.skeins(i))
                                    .arg(QRegularExpression::escape(e.Name));
            // MultilineOption lets ^ and $ match at each line break, so the four values must stand
            // as whole words on one line.
            EXPECT_TRUE(text.contains(QRegularExpression(row, QRegularExpression::MultilineOption)))
                << pos << " " << row.toStdString() << "\n"
                << text.toStdString();
        }
        EXPECT_TRUE(text.contains(tessaro::tr("Number"))) << pos;
        if (pos == pSeparate) {
            // Only the separate legend page is checked for the skein total.
            EXPECT_TRUE(text.contains(QStringLiteral("Sum: %1").arg(legend.totalSkeins()))) << text.toStdString();
        }
    }
}

// The stitch list: a heading per row, one line per run, background runs by name.
TEST_F(LegendDrawingTest, StitchListInAPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
    // On a 7 by 2 chart, row 1 gets colour 0 on x 0 and 1, colour 1 on x 2 to 4, and background on
    // x 5 and 6. Row 2 stays all background, which matches the expected lines below.
    f.newChart(7, 2);
    for (int x = 0; x < 5; ++x)
        ed.updatePixel(x, 0, color(x < 2 ? 0 : 1), true);
    TPreview pv = preview(false);
    pv.Settings.SettingsForPrinting.StepsListEnabled = true;
    const TStitchList list = CreateStitchList(f.st(), f.pattern().FinalBitmap, true);
    // The list's item count goes into the preview so the layout reserves pages for the list.
    pv.stitchListItems = int64_t(list.size());
    legendFor(pv);
    const QString file = f.path(QStringLiteral("list.pdf"));
    {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        TPagedDeviceTarget target(writer);
        TPageContext ctx(target, pv, f.st(), f.pattern());
        PrintStitchList(ctx, list);
        target.finish();
    }
    // pdftotext spaces words by their distance, so the lines are compared without blanks.
    QStringList lines = pdfText(file).split(QLatin1Char('\n'));
    for (QString& l : lines)
        l.remove(QRegularExpression(QStringLiteral("\\s")));
    // Lines left empty once their whitespace is removed are dropped, so the indexes below count
    // only lines with text.
    lines.removeAll(QString());
    ASSERT_GE(lines.size(), 7) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("StitchStepsList"));
    EXPECT_EQ(lines[1], QStringLiteral("Row1"));
    // The symbols are taken from the list itself, because they are drawn from the stitch table and
    // not fixed by the test.
    EXPECT_EQ(lines[2], QStringLiteral("2x[%1]1/Colour1").arg(list[0].Symbol)) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("3x[%1]2/Colour2").arg(list[1].Symbol)) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("2xBackground"));
    EXPECT_EQ(lines[5], QStringLiteral("Row2"));
    EXPECT_EQ(lines[6], QStringLiteral("7xBackground"));
}

// However long the list, it needs no more pages than the layout counted, margins
// and logo room included.
TEST_F(LegendDrawingTest, StitchListKeepsToItsPages)
{
    // A one-column chart grows by one row at a time up to 40 rows, so the list length crosses page
    // breaks at different points.
    for (int rows = 1; rows <= 40; ++rows) {
        f.newChart(1, rows);
        TPreview pv = preview(true);
        // Small 600 by 700 pages and a border with one side much wider than the others leave
        // little room, so page breaks come early.
        pv.Settings.DesignPageJpgSettings.JPEGWidth = pv.Settings.OtherPagesJpgSettings.JPEGWidth = 600;
        pv.Settings.DesignPageJpgSettings.JPEGHeight = pv.Settings.OtherPagesJpgSettings.JPEGHeight = 700;
        pv.Settings.BorderEnabled = true;
        pv.Settings.inlineBorderBitmap = {20, 150, 20, 20};
        pv.Settings.SettingsForBitmap.StepsListEnabled = true;
        pv.Settings.SettingsForBitmap.SimpleLegend = true;
        const TStitchList list = CreateStitchList(f.st(), f.pattern().FinalBitmap, false);
        pv.stitchListItems = int64_t(list.size());
        legendFor(pv);
        int listPages = 0;
        for (const auto& [key, page] : pv.mypages)
            listPages += page.PrintStitches == psStitchList;
        ASSERT_GT(listPages, 0);
        int finished = 0;
        // The callback counts finished pages, and the list may finish no more pages than the
        // layout assigned to it.
        TImagePageTarget target(QSize(pv.pagewidthReal, pv.pageheightReal), 72,
                                [&finished](const QImage&, int) { ++finished; });
        TPageContext ctx(target, pv, f.st(), f.pattern());
        PrintStitchList(ctx, list);
        target.finish();
        EXPECT_LE(finished, listPages) << rows << " rows";
    }
}

// One label per colour, sheet after sheet; what is left of the last sheet stays empty.
TEST_F(LegendDrawingTest, LabelsOnTheirSheets)
{
    useColours(6);
    TPreview pv = preview(true);
    TPrintSettings& s = pv.Settings;
    s.SettingsForBitmap.LabelsEnabled = true;
    s.SettingsForBitmap.LabelWithNames = true;
    // A 2 by 2 grid holds four labels per sheet. Six colours fill the first sheet and two labels
    // of the second, which leaves two slots empty.
    s.LabelGridHor = 2;
    s.LabelGridVert = 2;
    s.LabelBorderLeft = s.LabelBorderTop = s.LabelBorderRight = s.LabelBorderBottom = 100;
    s.LabelWidth = 600;
    s.LabelHeight = 600;
    const TLegend legend = legendFor(pv);
    std::vector<QImage> sheets;
    {
        TImagePageTarget target(QSize(pv.pagewidthReal, pv.pageheightReal), 72,
                                [&sheets](const QImage& img, int) { sheets.push_back(img.copy()); });
        TPageContext ctx(target, pv, f.st(), f.pattern());
        PrintLabels(ctx, legend);
        target.finish();
    }
    ASSERT_EQ(sheets.size(), 2u);
    const std::vector<QRect> rects = labelRects(s, pv.mmPx);
    ASSERT_EQ(rects.size(), 4u);
    // Indexes 0 to 7 cover both sheets: i / 4 picks the sheet and i % 4 the slot. Labels 6 and 7
    // are the unused slots, and they must be fully white.
    for (int i = 0; i < 8; ++i) {
        const QImage& sheet = sheets[size_t(i / 4)];
        const QRect& r = rects[size_t(i % 4)];
        int inColour = 0, notWhite = 0;
        const QColor c = i < 6 ? qColorOf(legend.entries[size_t(i)].Color) : QColor();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                inColour += sheet.pixelColor(x, y) == c;
                notWhite += sheet.pixelColor(x, y) != QColor(Qt::white);
            }
        if (i < 6) {
            // More than a twentieth of each used label must show its colour.
            EXPECT_GT(inColour, r.width() * r.height() / 20) << "label " << i;
        } else {
            EXPECT_EQ(notWhite, 0) << "label " << i;
        }
    }
}

TEST(ContentsPage, CellsKeepThePageShape)
{
    TPreview pv;
    pv.pagewidth = 2000;
    pv.pageheight = 2800;
    pv.hpages = 3;
    pv.vpages = 4;
    // The expected heights, 623 here and 249 below, equal (2800 - 305) divided by 4 and by 10,
    // rounded down.
    const TContentsCells c = contentsCells(pv, 5, 305);
    EXPECT_EQ(c.cw, 415); // (2000 - 5) / 3 = 665 is wider than 623 / 1.5
    EXPECT_EQ(c.ch, 623);
    pv.hpages = 1;
    pv.vpages = 10;
    const TContentsCells tall = contentsCells(pv, 5, 305);
    EXPECT_EQ(tall.ch, 249);
    EXPECT_EQ(tall.cw, 166); // round(249 / 1.5)
    // With no pages across, the width comes out as 0 rather than a division by zero.
    pv.hpages = 0;
    EXPECT_EQ(contentsCells(pv, 5, 305).cw, 0);
}

// The contents page shows the map with every page's number, the information page
// the book text, subtitle and address.
TEST_F(LegendDrawingTest, ContentsAndInformationPagesInAPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
    useColours(3);
    TPreview pv = preview(false);
    pv.Settings.SettingsForPrinting.ContentsEnabled = true;
    pv.Settings.SettingsForPrinting.InfoEnabled = true;
    // The bold markup in the book text must come out as plain words, and the subtitle and the
    // address must also appear on the information page.
    pv.Settings.BookInfo = QStringLiteral("<p>Stitch from the <b>centre</b> out.</p>");
    pv.Settings.Url = QStringLiteral("https://example.org/charts");
    f.st().SubTitle = QStringLiteral("Made for testing");
    legendFor(pv);
    // The contents check below looks for every page number from 1 up to pageNumber, so at least
    // three numbers must be present.
    ASSERT_GE(pv.pageNumber, 3);
    const QString file = f.path(QStringLiteral("extra.pdf"));
    {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        TPagedDeviceTarget target(writer);
        TPageContext ctx(target, pv, f.st(), f.pattern());
        DrawContents(ctx);
        PrintInfo(ctx);
        target.finish();
    }
    const QString text = pdfText(file);
    // pdftotext ends each page with a form feed, so splitting on it puts the contents page and the
    // information page at separate indexes.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Contents")));
    for (int n = 1; n <= pv.pageNumber; ++n)
        EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(n)))) << n;
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Info")));
    // simplified folds the line breaks and runs of spaces that the PDF layout can put inside the
    // sentence.
    EXPECT_TRUE(pages[1].simplified().contains(QStringLiteral("Stitch from the centre out."))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Made for testing")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("https://example.org/charts")));
}
