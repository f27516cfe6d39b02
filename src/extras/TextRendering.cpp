/*
 * Renders text in an unsmoothed pixel font at one pixel a cell, and turns that picture into a
 * layer of cells: textCells draws the text in black through renderText and marks each black pixel
 * as a cell of the wanted colour.
 */
#include "TextRendering.h"

#include "core/ColorMath.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace tessaro {

namespace {

constexpr int kScreenDpi = 96;
constexpr int kMaxTextSide = kMaxChartSide; // a chart cannot be larger

} // namespace

QFont TTextFont::font() const
{
    QFont f(family);
    // Points become pixels at 96 dpi: 10 points give 13.33, rounded to 13, and never fewer than
    // one pixel.
    f.setPixelSize(std::max(1, int(std::lround(points * double(kScreenDpi) / 72.0))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QImage renderText(const QString& text, const TTextFont& font, TColorKey color)
{
    if (text.isEmpty())
        return {};
    const QFont f = font.font();
    const QFontMetrics metrics(f);
    // The picture is as wide as the text's advance and as high as the font's line, each clamped to
    // 1..kMaxTextSide.
    const int w = std::clamp(metrics.horizontalAdvance(text), 1, kMaxTextSide);
    const int h = std::clamp(metrics.height(), 1, kMaxTextSide);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(f);
    p.setPen(qColorOf(color));
    // The baseline sits at the ascent, so the tallest letters reach the top row.
    p.drawText(QPoint(0, metrics.ascent()), text);
    p.end();
    return picture;
}

TLayer textCells(const QString& text, const TTextFont& font, TColorKey color, TColor32 empty)
{
    // Drawn in black, so that a white thread still finds its letters.
    const QImage picture = renderText(text, font, TColorKey(0));
    TLayer cells(picture.width(), picture.height(), TCellValue::emptyCell(empty));
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qRed(line[x]) == 0)
                cells.setPixel(x, y, color);
    }
    return cells;
}

} // namespace tessaro
