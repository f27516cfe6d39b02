/*
 * Draws chart symbols as unantialiased text centred in grid cells, choosing a white or a
 * near-black pen from the cell's lightness, and fits or installs the symbol fonts. DrawSymbol and
 * FindFontHeight both set the painter's font, so that state changes after each call.
 */
#include "SymbolDrawing.h"

#include "Numbers.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must be called outside any namespace, hence this file-scope wrapper.
static void initFontResources() { Q_INIT_RESOURCE(fonts); }

namespace tessaro {

namespace {

// HSL lightness, the mean of the largest and smallest channel, 0..255; pure red (255, 0, 0) gives
// 127 and so counts as dark.
int lightness(TColorKey c)
{
    const int r = keyRed(c), g = keyGreen(c), b = keyBlue(c);
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

} // namespace

QFont symbolFont(const TFontSettings& fs)
{
    QFont font(fs.FontName);
    font.setBold(fs.bold());
    font.setItalic(fs.FontStyle & uint8_t(TFontStyle::fsItalic));
    font.setUnderline(fs.FontStyle & uint8_t(TFontStyle::fsUnderline));
    font.setStrikeOut(fs.FontStyle & uint8_t(TFontStyle::fsStrikeOut));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QColor symbolTextColor(TColorKey background)
{
    return lightness(background) <= 128 ? QColor(255, 255, 255) : QColor(1, 0, 0);
}

void DrawSymbol(QPainter& painter, int column, int row, int w, int h, TColorKey cellColor, const QString& text,
                const TFontSettings& fs)
{
    const int left = column * w, top = row * h;
    QFont font = symbolFont(fs);
    font.setPixelSize(std::max(h - 2, 8));
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(lightness(cellColor) < 129 ? QColor(255, 255, 255) : QColor(2, 0, 0));
    const QFontMetrics fm(font);
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    // Centres the text with a nudge of w/40 to the right: w = 20 and tw = 10 give 5 + 0.5 + 0.5 =
    // 6, so x = left + 6.
    const int x = left + int(std::trunc((w - tw) / 2.0 + w / 40.0 + 0.5));
    // Lifts the text by h/10: h = 20 and th = 20 give -1.5, which trunc takes toward zero to -1.
    const int y = top + int(std::trunc((h - th) / 2.0 - h / 10.0 + 0.5));
    painter.drawText(QPoint(x, y + fm.ascent()), text);
}

int FindFontHeight(QPainter& painter, const QString& text, int width, int /*height*/, int startSize, const QFont* font)
{
    QFont f = font ? *font : painter.font();
    int size = std::max(startSize, 1);
    // Stops at size 1 even if the text is still too wide there; a startSize below 1 starts at 1.
    for (;; --size) {
        f.setPixelSize(size);
        if (size <= 1 || QFontMetrics(f).horizontalAdvance(text) <= width)
            break;
    }
    painter.setFont(f);
    return size;
}

bool InstallFont()
{
    initFontResources();
    bool ok = true;
    for (const char* name : {":/fonts/BrenlowArtSymbols200.ttf", ":/fonts/BrenlowArtSymbols200bold.ttf"}) {
        QFile f(QString::fromLatin1(name));
        if (!f.open(QIODevice::ReadOnly) || QFontDatabase::addApplicationFontFromData(f.readAll()) < 0)
            ok = false;
    }
    return ok;
}

} // namespace tessaro
