// "Most legible symbols": the order of a symbol set by rasterised distance, the
// reassignment by stitch count, and a print run showing one symbol per colour on
// pattern pages and key alike.

#include "core/SymbolDrawing.h"
#include "edit/Editor.h"
#include "files/CharacterFile.h"
#include "print/ChartPageDrawing.h"
#include "print/LegibleSymbols.h"
#include "print/PageDrawing.h"
#include "print/PrintRun.h"
#include "support/PrintTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <map>
#include <set>

using namespace tessaro;
using namespace tessaro::test;

namespace {

bool haveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

TMyColor row(uint32_t color, int64_t count, TColorType type = ctCross)
{
    TMyColor r;
    r.Color = TColorKey(color);
    r.Count = count;
    r.ColorType = type;
    return r;
}

// Records what a page draws: filled rectangles with their brush colour, and texts
// with the point in their middle and their font family.
class TRecordingEngine : public QPaintEngine {
public:
    struct TRect {
        QRectF rect;
        QColor color;
    };
    struct TText {
        QPointF middle;
        QString text;
        QString family;
    };
    std::vector<TRect> rects;
    std::vector<TText> texts;

    TRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyBrush)
            brush_ = state.brush();
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    void drawRects(const QRectF* r, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (brush_.style() == Qt::SolidPattern && brush_.color().alpha() == 255)
                rects.push_back({transform_.mapRect(r[i]), brush_.color()});
    }
    void drawRects(const QRect* r, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF f(r[i]);
            drawRects(&f, 1);
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back(
            {transform_.map(p + QPointF(item.width() / 2, -item.ascent() / 2)), item.text(), item.font().family()});
    }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }

    // The colour of the last rectangle drawn under a point, invalid when none.
    QColor colorAt(const QPointF& at) const
    {
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            if (it->rect.contains(at))
                return it->color;
        return QColor();
    }

private:
    QBrush brush_;
    QTransform transform_;
};

class TRecordingPage : public QPaintDevice {
public:
    explicit TRecordingPage(QSize size)
        : size_(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / 720;
        case PdmHeightMM:
            return size_.height() * 254 / 720;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    QSize size_;
};

// Every page of a run on its own recording device.
class TRecordingTarget : public TRunTarget {
public:
    explicit TRecordingTarget(QSize size)
        : size_(size)
    {
    }
    std::deque<TRecordingPage> pages;

    void begin(const QString&) override { start(); }
    QPainter& painter() override { return painter_; }
    void newPage() override
    {
        painter_.end();
        start();
    }
    void finish() override { painter_.end(); }
    void abort() noexcept override { painter_.end(); }

private:
    void start()
    {
        pages.emplace_back(size_);
        painter_.begin(&pages.back());
    }
    QSize size_;
    QPainter painter_;
};

} // namespace

TEST(LegibleSymbols, MostStitchedColourTakesTheFirstSymbolAndTiesKeepTheKeyOrder)
{
    const struct {
        const char* what;
        std::vector<TMyColor> rows;
        std::map<uint32_t, QString> expected;
    } cases[] = {
        {"by count", {row(1, 5), row(2, 9), row(3, 7)}, {{2, "a"}, {3, "b"}, {1, "c"}}},
        {"ties in key order", {row(1, 4), row(2, 4), row(3, 6), row(4, 4)}, {{3, "a"}, {1, "b"}, {2, "c"}, {4, "d"}}},
        // A backstitch row adds no stitches; a colour of backstitches only comes last.
        {"backstitch rows",
         {row(1, 3), row(2, 50, ctBack), row(3, 2), row(1, 80, ctBack)},
         {{1, "a"}, {3, "b"}, {2, "c"}}},
        {"more colours than symbols",
         {row(1, 1), row(2, 2), row(3, 3), row(4, 4), row(5, 5)},
         {{5, "a"}, {4, "b"}, {3, "c"}, {2, "d"}, {1, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = legibleSymbolAssignment(c.rows, QStringLiteral("abcd"));
        ASSERT_EQ(got.size(), c.expected.size());
        for (const auto& [color, symbol] : c.expected) {
            ASSERT_TRUE(got.count(TColorKey(color))) << color;
            EXPECT_EQ(got.at(TColorKey(color)), symbol) << color;
        }
    }
}

// The shipped large set holds symbols that differ from another only by a frame, an
// underline or an inversion. Taken in legibility order, the first hundred (a large
// chart's worth) must stay further apart at 10 pixels than the set's first hundred,
// and inverted or solid symbols come after all others.
TEST(LegibleSymbols, OrderPutsTheSymbolsThatStayApartFirst)
{
    if (!haveGuiApplication())
        GTEST_SKIP() << "fonts need a QGuiApplication";
    ASSERT_TRUE(InstallFont());
    const QString file = QStringLiteral(TESSARO_SOURCE_DIR "/data/Characters/Standard Art Symbole.chr");
    const TCharacterInfo set = readCharacterFile(file);
    const QString symbols = set.characters;
    ASSERT_GE(symbols.size(), 500);
    const QFont font = symbolFont(set.FontSettings);
    const std::vector<TSymbolLegibility> scores = symbolLegibility(symbols, font);
    const std::vector<int32_t> order = legibilityOrder(symbols, font);
    ASSERT_EQ(order.size(), size_t(symbols.size()));
    EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()).size(), order.size()); // a permutation

    // The worst pair among the first hundred, scored against each other alone.
    auto worstOfFirst = [&](const QString& first) {
        int32_t worst = std::numeric_limits<int32_t>::max();
        for (const TSymbolLegibility& s : symbolLegibility(first, font))
            worst = std::min(worst, s.distance);
        return worst;
    };
    QString ordered;
    for (size_t i = 0; i < 100; ++i)
        ordered += symbols[qsizetype(order[i])];
    EXPECT_GT(worstOfFirst(ordered), worstOfFirst(symbols.left(100)));
    // Heavy symbols last; the set has some.
    auto heavy = [&](int32_t i) { return scores[size_t(i)].ink > kHeavySymbolInk; };
    const auto firstHeavy = std::find_if(order.begin(), order.end(), heavy);
    EXPECT_NE(firstHeavy, order.end());
    EXPECT_TRUE(std::all_of(firstHeavy, order.end(), heavy));
}

// A 6 x 2 chart of four colours with 1, 5, 3 and 3 stitches, printed to export
// pages with a separate key: on pattern pages and on the key each colour shows one
// symbol, the same on both, and the chart keeps its own symbols.
TEST(LegibleSymbols, PatternPagesAndKeyShowTheSameSymbolForAColour)
{
    if (!haveGuiApplication())
        GTEST_SKIP() << "fonts need a QGuiApplication";
    InstallFont();
    TWorkspaceFixture f;
    f.newChart(6, 2);
    TEditor ed{*f.ws};
    std::vector<TColorKey> colours;
    for (const auto& [color, info] : *f.st().ColorPalettes.find(QStringLiteral("Test v1"))) {
        colours.push_back(color);
        if (colours.size() == 4)
            break;
    }
    ASSERT_EQ(colours.size(), 4u);
    const int counts[] = {1, 5, 3, 3};
    int x = 0;
    for (int i = 0; i < 4; ++i)
        for (int n = 0; n < counts[i]; ++n, ++x)
            ed.updatePixel(x % 6, x / 6, colours[size_t(i)], false);
    std::map<TColorKey, int32_t> charIds;
    for (const auto& [color, info] : f.st().Colors)
        charIds[color] = info.charID;

    auto run = [&](bool legible) {
        TPreview pv;
        pv.Settings = plainPrintSettings();
        pv.Settings.ToBitmapDesignOnly = false;
        pv.Settings.OtherPagesJpgSettings.JPEGWidth = 600;
        pv.Settings.OtherPagesJpgSettings.JPEGHeight = 800;
        pv.Settings.OtherPagesJpgSettings.JPEGGrid = 30;
        pv.Settings.LegendPosition = pSeparate;
        pv.exportMode = true;
        pv.options().LegibleSymbols = legible;
        setChartInputs(pv, f.st(), f.pattern(), amStitches);
        EXPECT_TRUE(pv.calc()) << pv.layoutError.toStdString();
        auto drawing = makeChartPageDrawing(pv, f.st(), f.pattern());
        TRecordingTarget target(QSize(600, 800));
        const TPrintRunResult r = TPrintRun(pv, *drawing, target).run(QStringLiteral("chart"));
        EXPECT_EQ(r.outcome, TPrintRunResult::Done) << r.message.toStdString();
        // Symbols by colour on pattern pages and on key pages.
        std::map<TColorKey, std::set<QString>> onPattern, onKey;
        const QString family = symbolFont(f.st().chars->FontSettings()).family();
        int page = 0;
        for (const auto& [key, p] : pv.mypages) {
            const TRecordingEngine& e = target.pages[size_t(page++)].engine;
            for (const auto& t : e.texts) {
                if (t.family != family)
                    continue;
                const QColor c = e.colorAt(t.middle);
                EXPECT_TRUE(c.isValid()) << t.text.toStdString() << " drawn on no swatch";
                (p.keysOnly ? onKey : onPattern)[makeColorKey(c.red(), c.green(), c.blue())].insert(t.text);
            }
        }
        EXPECT_EQ(page, int(target.pages.size()));
        return std::pair{onPattern, onKey};
    };

    for (bool legible : {false, true}) {
        SCOPED_TRACE(legible ? "legible" : "the chart's symbols");
        const auto [onPattern, onKey] = run(legible);
        ASSERT_EQ(onPattern.size(), 4u);
        EXPECT_EQ(onKey, onPattern);
        std::set<QString> all;
        for (const auto& [color, symbols] : onPattern) {
            EXPECT_EQ(symbols.size(), 1u);
            all.insert(symbols.begin(), symbols.end());
        }
        EXPECT_EQ(all.size(), 4u); // one symbol a colour
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter sp(&scratch);
        TPreview plain;
        const TPageContext chart(sp, plain, f.st(), f.pattern());
        if (!legible) {
            for (TColorKey c : colours)
                EXPECT_EQ(*onPattern.at(c).begin(), chart.symbolOf(c));
        } else {
            // By stitches: 5, 3, 3 (key order: the colours' numbers), 1.
            const QString set = f.st().chars->characters();
            const std::vector<int32_t> order = legibilityOrder(set, symbolFont(f.st().chars->FontSettings()));
            const TColorKey byUse[] = {colours[1], colours[2], colours[3], colours[0]};
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(*onPattern.at(byUse[i]).begin(), QString(set[qsizetype(order[i])])) << i;
        }
    }
    // The chart itself keeps its symbols.
    for (const auto& [color, info] : f.st().Colors)
        EXPECT_EQ(info.charID, charIds[color]);
}
