/*
 * Turns the SVG art in the embedded resources into icons and cursors. A tool id maps to a name,
 * the name to a resource path, and the path to a QSvgRenderer that the icon engine renders at
 * whatever device-pixel size is asked for. A disabled icon is the same art with every pixel greyed
 * and brightened. Cursors come from a small table of art files and hot spots, rendered at the
 * primary screen's pixel ratio; any other number gives the arrow cursor.
 */
#include "app/ui/ToolIcons.h"

#include "view/ui/PixelFit.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>

#include <cctype>
#include <iterator>
#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the registration sits in this free
// function, and loadSvg calls it before every load so the icon resources are registered before any
// path under ":/icons/" is read.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace tessaro {

namespace {

using TSvg = std::shared_ptr<QSvgRenderer>;

TSvg loadSvg(const QString& file)
{
    initIconResources();
    // The renderer reads the file when it is built; the shared pointer lets every clone of an icon
    // engine draw with this one renderer.
    return std::make_shared<QSvgRenderer>(file);
}

// Greyed and lifted towards white, as toolkits show an unavailable action.
void greyOut(QImage& img)
{
    // The conversion lets each scan line be read as 32-bit QRgb values; the alpha of each pixel is
    // kept as it was.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grey = qGray(line[x]);
            // Moves the grey 45% of the way towards white with integer division: grey 100 becomes
            // 100 + 155*45/100 = 169, black becomes 114 and white stays 255.
            const int v = grey + (255 - grey) * 45 / 100;
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
}

// The art for `size` device pixels, in its colours or greyed out.
QImage render(QSvgRenderer& svg, QSize size, bool disabled = false)
{
    QImage img = renderFittedToPixels(svg, size);
    if (disabled)
        greyOut(img);
    return img;
}

// Draws the art into `r` for the device pixels it covers there.
void draw(QPainter& p, const QRectF& r, QSvgRenderer& svg, bool disabled)
{
    // An empty rectangle would render a zero-sized image and divide by its zero width below.
    if (r.isEmpty())
        return;
    // Maps the target to device coordinates so the art is rendered at the pixels actually covered:
    // a 16x16 rectangle under a 2x transform gives a 32x32 image.
    const QRectF device = p.deviceTransform().mapRect(r);
    QImage img = render(svg, device.size().toSize(), disabled);
    // The ratio, here 32/16 = 2, makes drawImage fit the larger image back into r without scaling
    // it down.
    img.setDevicePixelRatio(device.width() / r.width());
    p.drawImage(r, img);
}

class ToolIconEngine : public QIconEngine {
public:
    ToolIconEngine(TIcon id, TSvg svg)
        : id_(id)
        , svg_(std::move(svg))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        draw(*painter, rect, *svg_, mode == QIcon::Disabled);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(render(*svg_, size, mode == QIcon::Disabled));
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        // The scale argument is ignored; the requested size is rendered as it is.
        return pixmap(size, mode, state);
    }
    // The art scales to any size, so every requested size is reported as available as it stands.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Only the sizes advertised to code that asks; pixmap and paint render any size.
        return {QSize(16, 16), QSize(24, 24), QSize(36, 36), QSize(48, 48), QSize(72, 72)};
    }
    QString iconName() override { return QString::fromLatin1(toolIconName(id_)); }
    QString key() const override { return QStringLiteral("tessaro-tool-icon"); }
    // A clone shares the same renderer rather than loading the file again.
    QIconEngine* clone() const override { return new ToolIconEngine(id_, svg_); }

private:
    TIcon id_;
    TSvg svg_;
};

struct CursorArt {
    int n;
    const char* file;
    QPoint hot; // the tool's working point in the 32x32 cursor
};

// Only the numbers listed here have cursor art; toolCursor returns the arrow for any other.
const CursorArt kCursors[] = {
    {1, "draw", {2, 27}}, {2, "pipette", {2, 27}}, {3, "move", {15, 15}}, {4, "fill", {25, 27}}, {6, "erase", {5, 25}},
};

} // namespace

const char* toolIconName(TIcon id)
{
    static constexpr const char* kNames[] = {"NewChart",
                                             "ConvertPicture",
                                             "Open",
                                             "Save",
                                             "SaveAs",
                                             "Print",
                                             "Undo",
                                             "Redo",
                                             "Cut",
                                             "Copy",
                                             "Paste",
                                             "Merge",
                                             "ViewNone",
                                             "ViewGrid",
                                             "ViewSymbols",
                                             "ViewGridAndSymbols",
                                             "Selection",
                                             "Cursor",
                                             "Draw",
                                             "Pen1",
                                             "Pen2",
                                             "Pen3",
                                             "Pen4",
                                             "Erase",
                                             "Pipette",
                                             "Fill",
                                             "ChangeColor",
                                             "Highlight",
                                             "Line",
                                             "Rectangle",
                                             "FilledRectangle",
                                             "Circle",
                                             "FilledCircle",
                                             "EmptyShape",
                                             "FilledShape",
                                             "InlineBorder",
                                             "OutlineBorder",
                                             "CornerRound",
                                             "CornerSharp",
                                             "Insert",
                                             "Text",
                                             "RotateLeft",
                                             "RotateRight",
                                             "MirrorHorizontal",
                                             "MirrorVertical",
                                             "ZoomIn",
                                             "ZoomOut",
                                             "Shadow",
                                             "PatternSettings",
                                             "Options",
                                             "Palette",
                                             "PaletteOpen",
                                             "Library",
                                             "RealPreview",
                                             "QuarterStitch",
                                             "BackStitch",
                                             "KnotStitch",
                                             "RhodesStitch",
                                             "Outline",
                                             "Help",
                                             "AppIcon"};
    // Keeps this table the same length as the icon enumeration, so a new enumerator without a name
    // does not compile.
    static_assert(std::size(kNames) == kToolIconCount, "one name for each icon");
    const int i = int(id);
    // An id outside the enumeration gets an empty name, which toolIconFile turns into
    // ":/icons/.svg".
    return i >= 0 && i < kToolIconCount ? kNames[i] : "";
}

QString toolIconFile(TIcon id)
{
    // "ViewGridAndSymbols" is view-grid-and-symbols.svg.
    QString file = QStringLiteral(":/icons/");
    for (const char* c = toolIconName(id); *c; ++c) {
        // ":/icons/" is 8 characters, so the first capital gets no dash: "SaveAs" becomes
        // ":/icons/save-as.svg".
        if (std::isupper(static_cast<unsigned char>(*c)) && file.size() > 8)
            file += QLatin1Char('-');
        file += QLatin1Char(char(std::tolower(static_cast<unsigned char>(*c))));
    }
    return file + QLatin1String(".svg");
}

// The QIcon takes ownership of the engine, and each call loads its own renderer.
QIcon toolIcon(TIcon id) { return QIcon(new ToolIconEngine(id, loadSvg(toolIconFile(id)))); }

void paintToolIcon(QPainter& p, const QRectF& r, TIcon id, bool disabled)
{
    // Loads a new renderer on every call, since nothing here keeps one between calls.
    draw(p, r, *loadSvg(toolIconFile(id)), disabled);
}

QCursor toolCursor(int n)
{
    for (const CursorArt& c : kCursors) {
        if (c.n != n)
            continue;
        // Without a QGuiApplication or a primary screen the ratio stays 1.0.
        const qreal dpr
            = qGuiApp && QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
        constexpr int kSide = 32;
        const TSvg svg = loadSvg(QStringLiteral(":/icons/cursors/%1.svg").arg(QLatin1String(c.file)));
        // At a ratio of 2 the 32x32 art is rendered as a 64x64 image, and the ratio set below
        // keeps the cursor at 32 logical pixels.
        QImage img = render(*svg, (QSizeF(kSide, kSide) * dpr).toSize());
        img.setDevicePixelRatio(dpr);
        return QCursor(QPixmap::fromImage(img), c.hot.x(), c.hot.y());
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace tessaro
