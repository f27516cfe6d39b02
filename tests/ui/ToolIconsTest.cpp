#include "app/ui/ToolIcons.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace tessaro;

namespace {

const QColor kOutline(0x37, 0x47, 0x4F);

QImage render(TIcon id, int size, QIcon::Mode mode = QIcon::Normal)
{
    return toolIcon(id).pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool near(QRgb px, const QColor& c, int tolerance)
{
    return qAlpha(px) >= 200 && std::abs(qRed(px) - c.red()) <= tolerance
        && std::abs(qGreen(px) - c.green()) <= tolerance && std::abs(qBlue(px) - c.blue()) <= tolerance;
}

struct Census {
    int opaque = 0;
    int outline = 0;
    double saturation = 0; // mean HSV saturation of the opaque pixels
};

Census census(const QImage& img)
{
    Census c;
    double sat = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) < 128)
                continue;
            ++c.opaque;
            c.outline += near(px, kOutline, 24);
            sat += QColor::fromRgba(px).hsvSaturationF();
        }
    c.saturation = c.opaque ? sat / c.opaque : 0;
    return c;
}

std::string label(TIcon id, int size) { return std::string(toolIconName(id)) + " at " + std::to_string(size) + " px"; }

// Every icon at the sizes a tool bar or menu asks for: drawn, outlined in the
// shared dark colour, with the corners left clear for the button behind.
TEST(ToolIcons, EveryIconDrawsAtEverySize)
{
    for (int i = 0; i < kToolIconCount; ++i) {
        const TIcon id = TIcon(i);
        EXPECT_STRNE(toolIconName(id), "");
        for (int size : {16, 24, 36, 72}) {
            const QImage img = render(id, size);
            ASSERT_EQ(img.size(), QSize(size, size)) << label(id, size);
            const Census c = census(img);
            EXPECT_GE(c.opaque, size * size / 32) << label(id, size);
            EXPECT_GT(c.outline, 0) << label(id, size);
            for (const QPoint& corner :
                 {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
                EXPECT_EQ(qAlpha(img.pixel(corner)), 0) << label(id, size);
        }
    }
}

// The Disabled mode is a paler grey version of the same art; the other modes
// are the art itself.
TEST(ToolIcons, DisabledIsGreyedOut)
{
    for (int i = 0; i < kToolIconCount; ++i) {
        const TIcon id = TIcon(i);
        const QImage normal = render(id, 36);
        const QImage disabled = render(id, 36, QIcon::Disabled);
        EXPECT_EQ(render(id, 36, QIcon::Active), normal) << toolIconName(id);
        EXPECT_EQ(render(id, 36, QIcon::Selected), normal) << toolIconName(id);
        ASSERT_NE(disabled, normal) << toolIconName(id);
        const Census n = census(normal), d = census(disabled);
        EXPECT_LT(d.saturation, n.saturation * 0.5) << toolIconName(id);
        EXPECT_EQ(d.outline, 0) << toolIconName(id);
        EXPECT_EQ(d.opaque, n.opaque) << toolIconName(id);
    }
}

// On a high-density screen the icon is drawn for the device pixels, not
// scaled up from the logical size.
TEST(ToolIcons, DrawsForTheDevicePixelRatio)
{
    for (TIcon id : {TIcon::Save, TIcon::ViewGrid, TIcon::Pen3, TIcon::AppIcon}) {
        const QPixmap hiDpi = toolIcon(id).pixmap(QSize(24, 24), 2.0);
        EXPECT_EQ(hiDpi.deviceIndependentSize(), QSizeF(24, 24)) << toolIconName(id);
        EXPECT_EQ(hiDpi.devicePixelRatio(), 2.0) << toolIconName(id);
        EXPECT_EQ(hiDpi.toImage().convertToFormat(QImage::Format_ARGB32), render(id, 48)) << toolIconName(id);

        // Painted through QIcon::paint into a 2x image: the same pixels.
        QImage painted(48, 48, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(2.0);
        painted.fill(Qt::transparent);
        QPainter p(&painted);
        toolIcon(id).paint(&p, QRect(0, 0, 24, 24));
        p.end();
        painted.setDevicePixelRatio(1.0);
        EXPECT_EQ(painted.convertToFormat(QImage::Format_ARGB32), render(id, 48)) << toolIconName(id);
    }
}

// Each tool cursor has its hot spot on the tool's working point: the pixel
// there (or next to it) is drawn, and it lies in the expected part of the
// 32x32 image.
TEST(ToolIcons, CursorsPointWithTheirTools)
{
    struct Case {
        int n;
        QRect hotArea; // where the working point belongs
    };
    const Case cases[] = {
        {1, QRect(0, 20, 10, 12)},  // pencil point, lower left
        {2, QRect(0, 20, 10, 12)},  // dropper nozzle, lower left
        {3, QRect(13, 13, 6, 6)},   // hand, centre
        {4, QRect(18, 22, 14, 10)}, // paint drop, lower right
        {6, QRect(0, 18, 12, 14)},  // eraser corner, lower left
    };
    for (const Case& c : cases) {
        const QCursor cursor = toolCursor(c.n);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << c.n;
        const QPixmap pm = cursor.pixmap();
        EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(32, 32)) << c.n;
        const QPoint hot = cursor.hotSpot();
        EXPECT_TRUE(c.hotArea.contains(hot)) << c.n << ": " << hot.x() << "," << hot.y();
        const QImage img = pm.toImage();
        const qreal dpr = pm.devicePixelRatio();
        int drawn = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint at = (QPointF(hot + QPoint(dx, dy)) * dpr).toPoint();
                if (img.rect().contains(at) && qAlpha(img.pixel(at)) > 128)
                    ++drawn;
            }
        EXPECT_GE(drawn, 3) << c.n;
        // Black outline and white halo both appear, so it shows on any colour.
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        int black = 0, white = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb px = argb.pixel(x, y);
                black += qAlpha(px) >= 200 && qGray(px) < 90;
                white += near(px, Qt::white, 10);
            }
        EXPECT_GT(black, 20) << c.n;
        EXPECT_GT(white, 20) << c.n;
    }
    for (int n : {0, 5, 7, -1})
        EXPECT_EQ(toolCursor(n).shape(), Qt::ArrowCursor) << n;
}

// How many pixels' worth of paint a picture holds.
double coverage(const QImage& img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qAlpha(img.pixel(x, y)) / 255.0;
    return sum;
}

// The pixels where two pictures of the same size differ clearly.
int differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 16 || std::abs(qGreen(p) - qGreen(q)) > 16
                || std::abs(qBlue(p) - qBlue(q)) > 16 || std::abs(qAlpha(p) - qAlpha(q)) > 16;
        }
    return n;
}

// Each icon's art is an SVG file of its own in the resources that any SVG
// reader takes, Qt's own icon loader too, on the 36x36 design grid.
TEST(ToolIcons, EveryIconIsAnSvgFile)
{
    for (int i = 0; i < kToolIconCount; ++i) {
        const TIcon id = TIcon(i);
        const QString file = toolIconFile(id);
        EXPECT_TRUE(file.startsWith(QLatin1String(":/icons/")) && file.endsWith(QLatin1String(".svg")))
            << file.toStdString();
        QSvgRenderer svg(file);
        ASSERT_TRUE(svg.isValid()) << file.toStdString();
        EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 36, 36)) << file.toStdString();
        const QImage plain = QIcon(file).pixmap(QSize(36, 36)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(plain.size(), QSize(36, 36)) << file.toStdString();
        // The same art, only without the outlines fitted to the pixels.
        const double ink = coverage(render(id, 36));
        EXPECT_NEAR(coverage(plain), ink, ink * 0.2) << file.toStdString();
    }
    EXPECT_EQ(toolIconFile(TIcon::ViewGridAndSymbols), QLatin1String(":/icons/view-grid-and-symbols.svg"));
    EXPECT_EQ(toolIconFile(TIcon::Pen1), QLatin1String(":/icons/pen1.svg"));
}

// Every icon at the menu, tool-bar and large sizes and at 24 px on a 2x
// screen, in one picture: each is drawn and unlike every other. With
// TESSARO_ICON_SHEET=/path.png set the picture is saved for looking at the
// art: on white and on a tool-bar grey, on a 2x screen, disabled, magnified,
// then the cursors and the program icon as the desktop shows it.
TEST(ToolIcons, ContactSheet)
{
    const int sizes[] = {16, 24, 36, 72};
    const int rowH = 84, nameW = 150, perCol = (kToolIconCount + 1) / 2;
    const int panelW = 16 + 24 + 36 + 72 + 5 * 8;
    const int colW = nameW + 2 * panelW + (48 + 16) + (24 + 36 + 3 * 8) + (24 * 4 + 24);
    QImage sheet(2 * colW, perCol * rowH + 360, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    const QColor toolbar(0xE8, 0xE8, 0xE8);
    std::vector<QImage> at36, atDouble;
    for (int i = 0; i < kToolIconCount; ++i) {
        const TIcon id = TIcon(i);
        int x = (i / perCol) * colW;
        const int y = (i % perCol) * rowH;
        p.setPen(Qt::black);
        p.drawText(QRect(x + 6, y, nameW - 6, rowH), Qt::AlignVCenter, toolIconName(id));
        x += nameW;
        for (const QColor& bg : {QColor(Qt::white), toolbar}) {
            p.fillRect(QRect(x, y, panelW, rowH), bg);
            int ix = x + 8;
            for (int s : sizes) {
                const QImage img = render(id, s);
                EXPECT_GE(census(img).opaque, s * s / 32) << label(id, s);
                p.drawImage(ix, y + (rowH - s) / 2, img);
                ix += s + 8;
            }
            x += panelW;
        }
        // 24 px on a 2x screen, drawn pixel for pixel.
        QImage hiDpi = toolIcon(id).pixmap(QSize(24, 24), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(hiDpi.size(), QSize(48, 48)) << toolIconName(id);
        EXPECT_GE(census(hiDpi).opaque, 48 * 48 / 32) << toolIconName(id);
        hiDpi.setDevicePixelRatio(1.0);
        p.fillRect(QRect(x, y, 48 + 16, rowH), toolbar);
        p.drawImage(x + 8, y + (rowH - 48) / 2, hiDpi);
        x += 48 + 16;
        p.fillRect(QRect(x, y, 24 + 36 + 3 * 8, rowH), toolbar);
        p.drawImage(x + 8, y + (rowH - 24) / 2, render(id, 24, QIcon::Disabled));
        p.drawImage(x + 40, y + (rowH - 36) / 2, render(id, 36, QIcon::Disabled));
        x += 24 + 36 + 3 * 8;
        const QImage big = render(id, 24).scaled(96, 96, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        p.drawImage(x + 4, y + (rowH - 96) / 2 + 2, big);
        at36.push_back(render(id, 36));
        atDouble.push_back(hiDpi);
    }
    // No two icons look alike (the closest pair, zoom in and out, differs in
    // a dozen pixels at 36 px: the upright bar of the plus).
    for (int i = 0; i < kToolIconCount; ++i)
        for (int j = i + 1; j < kToolIconCount; ++j) {
            const std::string pair = std::string(toolIconName(TIcon(i))) + " / " + toolIconName(TIcon(j));
            EXPECT_GE(differing(at36[i], at36[j]), 8) << pair;
            EXPECT_GE(differing(atDouble[i], atDouble[j]), 12) << pair;
        }
    // The cursors, on white, mid grey and black, with the hot spot marked.
    int x = 6;
    const int y = perCol * rowH;
    for (int n : {1, 2, 3, 4, 6}) {
        for (const QColor& bg : {QColor(Qt::white), QColor(0x80, 0x80, 0x80), QColor(Qt::black)}) {
            const QCursor c = toolCursor(n);
            p.fillRect(QRect(x, y + 10, 64, 64), bg);
            p.drawImage(QRect(x, y + 10, 64, 64), c.pixmap().toImage());
            p.fillRect(QRect(x + c.hotSpot().x() * 2, y + 10 + c.hotSpot().y() * 2, 2, 2), Qt::green);
            x += 72;
        }
        x += 16;
    }
    // The program icon as the desktop shows it.
    int ax = 6;
    for (int s : {16, 24, 32, 48, 64, 128, 256}) {
        p.drawImage(ax, y + 90 + (256 - s) / 2, render(TIcon::AppIcon, s));
        ax += s + 16;
    }
    p.end();
    const QString path = qEnvironmentVariable("TESSARO_ICON_SHEET");
    if (!path.isEmpty()) {
        ASSERT_TRUE(sheet.save(path)) << path.toStdString();
    }
}

} // namespace
