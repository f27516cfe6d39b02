/*
 * Colour arithmetic on colour keys: a weighted distance and a nearest-palette search, CMYK
 * conversion both ways, a per-byte multiply, a light-or-dark text colour choice, and two hex
 * string forms.
 */
#include "ColorMath.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

double FindDelta(uint8_t p1, uint8_t q1, uint8_t s1, uint8_t p2, uint8_t q2, uint8_t s2)
{
    const double mean = (double(p1) + double(p2)) / 2.0;
    const double dP = double(p2) - double(p1);
    const double dQ = double(q2) - double(q1);
    const double dS = double(s2) - double(s1);
    // The first channel's difference weighs from 2 to almost 3 as the mean rises, the second's
    // weighs 4, and the third's from almost 3 down to 2. Example: only the middle channel
    // differing by 10 gives sqrt(4*100) = 20.
    return std::sqrt((2.0 + mean / 256.0) * dP * dP + 4.0 * dQ * dQ + (2.0 + (255.0 - mean) / 256.0) * dS * dS);
}

TColorKey findNearestColor(TColorKey color, const TColorTable& palette, std::vector<double>* deltas)
{
    const TRGBBytes c = Color32ToRGB(color);
    double best = kNoDistance;
    TColorKey bestKey = kNoColor;
    for (const auto& [key, info] : palette) {
        (void)info;
        const TRGBBytes p = Color32ToRGB(key);
        const double d = FindDelta(c.b16, c.b8, c.b0, p.b16, p.b8, p.b0);
        // An exact match returns at once and records no delta; on ties the first key found stays.
        if (d == 0.0)
            return key;
        if (d < best) {
            best = d;
            bestKey = key;
        }
    }
    // An empty palette gives kNoColor and adds nothing to deltas.
    if (deltas && best < kNoDistance)
        deltas->push_back(best);
    return bestKey;
}

TColorKey CMYKtoColor(uint8_t c, uint8_t m, uint8_t y, uint8_t k)
{
    const double kk = k / 100.0;
    auto channel = [kk](uint8_t ink) {
        // Inks are percentages: with k=0, an ink of 100 gives channel 0 and an ink of 0 gives 255;
        // k=100 gives 0 for every channel.
        const double v = ink / 100.0 * (1.0 - kk) + kk;
        return uint8_t(roundHalfEven((1.0 - v) * 255.0) & 0xFF);
    };
    return makeColorKey(channel(c), channel(m), channel(y));
}

TCMYK makeCMYK(uint8_t c, uint8_t m, uint8_t y, uint8_t k)
{
    const TColorKey printed = CMYKtoColor(c, m, y, k);
    TCMYK out;
    out.C = c;
    out.M = m;
    out.Y = y;
    out.K = k;
    out.RGBColor = printed;
    return out;
}

void ColorToCMYK(TColorKey color, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k)
{
    const double r = 1.0 - keyRed(color) / 255.0;
    const double g = 1.0 - keyGreen(color) / 255.0;
    const double b = 1.0 - keyBlue(color) / 255.0;
    const double black = std::min({r, g, b});
    auto percent = [](double v) { return uint8_t(roundHalfEven(v * 100.0)); };
    // Example: key channels (255,0,0) give r=0, g=b=1 and black=0, so c=0, m=100, y=100, k=0. For
    // pure black, black is 1 and these divisions would be by zero.
    if (black < 1.0) {
        c = percent((r - black) / (1.0 - black));
        m = percent((g - black) / (1.0 - black));
        y = percent((b - black) / (1.0 - black));
    } else {
        c = m = y = 0; // black: no colour ink left to compute
    }
    k = percent(black);
}

QString Color32ToString(TColor32 c)
{
    // Only the low 24 bits are used, as six uppercase hex digits after a dollar sign: 0x12ab34
    // gives "$12AB34".
    return QStringLiteral("$%1").arg(c.value() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

TColorKey calcTextColor(TColorKey color)
{
    const uint8_t r = keyRed(color), g = keyGreen(color), b = keyBlue(color);
    // Lightness is the integer mean of the largest and smallest channel: (200,100,50) gives 125,
    // so the key 0xFFFFFF is returned.
    const int lightness = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
    return lightness > 128 ? TColorKey(2) : TColorKey(0xFFFFFF);
}

TColor32 _ColorModulate(TColor32 a, TColor32 b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a.value() >> shift) & 0xFF, cb = (b.value() >> shift) & 0xFF;
        // Each of the four bytes is multiplied and divided by 256, so 255 times 255 gives 254.
        out |= ((ca * cb) / 256) << shift;
    }
    return TColor32(out);
}

QString colorKeyToHex(TColorKey c)
{
    // The result is six uppercase hex digits, two per channel: channels (10,255,0) give "#0AFF00".
    return QStringLiteral("#%1%2%3")
        .arg(keyRed(c), 2, 16, QLatin1Char('0'))
        .arg(keyGreen(c), 2, 16, QLatin1Char('0'))
        .arg(keyBlue(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tessaro
