#include "Banners.h"

#include "files/Picture.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// The colours of the program's icon, left to right along a band.
constexpr std::array<QRgb, 7> kTileColours = {0xe53935, 0xfb8c00, 0x7cb342, 0x43a047, 0x00acc1, 0x3949ab, 0x8e24aa};
constexpr QRgb kSlate = 0x37474f;

QColor blend(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The icon colour at position t (0..1) along a band.
QColor tileColour(double t)
{
    const double pos = std::clamp(t, 0.0, 1.0) * double(kTileColours.size() - 1);
    const int i = std::min(int(pos), int(kTileColours.size()) - 2);
    return blend(QColor(kTileColours[i]), QColor(kTileColours[i + 1]), pos - i);
}

// One diamond tile seen from above: a face with four bevels, lit from the top left.
void drawTile(QPainter& p, const QRectF& r, const QColor& c)
{
    const double b = r.width() * 0.22; // bevel width
    const QRectF face = r.adjusted(b, b, -b, -b);
    auto quad = [&](QPointF a, QPointF bb, QPointF cc, QPointF d, const QColor& colour) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(bb);
        path.lineTo(cc);
        path.lineTo(d);
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    QPainterPath rounded;
    rounded.addRoundedRect(r, r.width() * 0.16, r.height() * 0.16);
    p.fillPath(rounded, c);
    p.save();
    p.setClipPath(rounded);
    quad(r.topLeft(), r.topRight(), face.topRight(), face.topLeft(), c.lighter(135));
    quad(r.topLeft(), face.topLeft(), face.bottomLeft(), r.bottomLeft(), c.lighter(118));
    quad(r.bottomLeft(), face.bottomLeft(), face.bottomRight(), r.bottomRight(), c.darker(130));
    quad(r.topRight(), r.bottomRight(), face.bottomRight(), face.topRight(), c.darker(112));
    p.restore();
}

QImage blankPicture(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// A square of 4 x 4 tiles on a dark rounded plate, like the program's icon.
QImage logoPicture()
{
    constexpr int kSide = 480;
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(8, 8, kSide - 16, kSide - 16), 80, 80);
    p.fillPath(plate, QColor(kSlate));
    const double margin = 56, gap = 12;
    const double tile = (kSide - 2 * margin - 3 * gap) / 4;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Colours run along the diagonals, as a little gradient mosaic.
            const double t = (row + col) / 6.0;
            drawTile(p, QRectF(margin + col * (tile + gap), margin + row * (tile + gap), tile, tile), tileColour(t));
        }
    return img;
}

// A row of tiles across the band with a slate rule beside it. Design pages get a
// slimmer band so that the chart keeps its room.
QImage bandPicture(bool header, bool designPage)
{
    constexpr int kWidth = 2480;
    const int tile = designPage ? 28 : 44;
    const int gap = tile / 4;
    const int rule = designPage ? 4 : 6;
    const int height = tile + rule + 3 * gap;
    QImage img = blankPicture(kWidth, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The rule faces the page: under a header, over a footer.
    const int ruleY = header ? height - rule - gap / 2 : gap / 2;
    const int tilesY = header ? gap : ruleY + rule + gap;
    p.fillRect(QRect(0, ruleY, kWidth, rule), QColor(kSlate));
    // Design pages show a short run of tiles at the outer end, the other pages a full row.
    const int count = designPage ? 12 : (kWidth + gap) / (tile + gap);
    const int runWidth = count * (tile + gap) - gap;
    const int startX = designPage ? kWidth - runWidth : (kWidth - runWidth) / 2;
    for (int i = 0; i < count; ++i) {
        const double t = count > 1 ? double(i) / (count - 1) : 0.0;
        drawTile(p, QRectF(startX + i * (tile + gap), tilesY, tile, tile), tileColour(header ? t : 1.0 - t));
    }
    return img;
}

} // namespace

QImage builtInBannerImage(TImageType kind, bool designPage)
{
    switch (kind) {
    case itHeader:
        return bandPicture(true, designPage);
    case itFooter:
        return bandPicture(false, designPage);
    case itLogo:
        break;
    }
    return logoPicture();
}

QImage bannerImage(const TPrintSettings& settings, TImageType kind, bool designPage)
{
    const QString& name = settings.BannerFileName(kind, designPage);
    if (name.isEmpty() || !QFileInfo::exists(name))
        return builtInBannerImage(kind, designPage);
    return loadPicture(name);
}

void AssignBannerImage(const TPrintSettings& settings, QImage* picture, TImageType kind, bool designPage)
{
    if (picture)
        *picture = bannerImage(settings, kind, designPage);
}

} // namespace tessaro
