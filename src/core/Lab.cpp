/*
 * Converts colour keys to CIELAB and measures CIEDE2000 differences between them. keyToLab decodes
 * each sRGB channel through a cached 256-entry table, maps linear light to XYZ scaled by the D65
 * white, and then to L, a and b. ciede2000 compares two such results.
 */
#include "Lab.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessaro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double deg(double radians) { return radians * 180.0 / kPi; }
constexpr double rad(double degrees) { return degrees * kPi / 180.0; }

// sRGB channel (0..255) to linear light.
const std::array<double, 256>& linearTable()
{
    // Built once on first use; the same 256 values serve every conversion.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // sRGB decoding: a linear segment up to 0.04045, a 2.4 power curve above it.
            t[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double labF(double t)
{
    constexpr double d = 6.0 / 29.0;
    // Below (6/29)^3, about 0.00886, a straight line replaces the cube root; both give 6/29 at the
    // threshold, so the curve stays continuous.
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

double pow7(double x)
{
    const double x2 = x * x, x3 = x2 * x;
    return x3 * x3 * x;
}

} // namespace

TLab keyToLab(TColorKey key)
{
    const auto& lin = linearTable();
    const double r = lin[keyRed(key)], g = lin[keyGreen(key)], b = lin[keyBlue(key)];
    // D65 white: X 0.95047, Y 1, Z 1.08883.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    // White 0x00FFFFFF gives x, y and z of 1 and so L 100, a 0, b 0; black gives labF 4/29 and so
    // L 0.
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ciede2000(const TLab& x, const TLab& y)
{
    constexpr double p25 = 6103515625.0; // 25^7
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean7 = pow7((c1 + c2) / 2);
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + p25)));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double C1 = std::hypot(a1, x.b), C2 = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    // Hues lie in [0, 360); a colour with no chroma gets hue 0.
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);

    const double dL = y.L - x.L;
    const double dC = C2 - C1;
    double dh = 0;
    const bool grey = C1 * C2 == 0;
    if (!grey) {
        dh = h2 - h1;
        // The hue difference is wrapped to [-180, 180]: h1 350 and h2 10 give -340, then 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(C1 * C2) * std::sin(rad(dh / 2));

    const double L = (x.L + y.L) / 2;
    const double C = (C1 + C2) / 2;
    double h = h1 + h2;
    // The mean hue takes the short way round: 300 and 10 give (310 + 360) / 2 = 335, and 350 and
    // 10 give 0; when either colour is grey the sum stays unhalved.
    if (!grey) {
        if (std::abs(h1 - h2) <= 180)
            h /= 2;
        else
            h = h < 360 ? (h + 360) / 2 : (h - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(h - 30)) + 0.24 * std::cos(rad(2 * h)) + 0.32 * std::cos(rad(3 * h + 6))
        - 0.20 * std::cos(rad(4 * h - 63));
    const double dTheta = 30 * std::exp(-std::pow((h - 275) / 25, 2));
    const double C7 = pow7(C);
    const double rC = 2 * std::sqrt(C7 / (C7 + p25));
    const double l50 = (L - 50) * (L - 50);
    const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sC = 1 + 0.045 * C;
    const double sH = 1 + 0.015 * C * t;
    const double rT = -std::sin(rad(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, hh = dH / sH;
    // |rT| is at most 2, so the sum can only dip below zero through rounding; the clamp keeps the
    // root defined.
    return std::sqrt(std::max(0.0, l * l + c * c + hh * hh + rT * c * hh));
}

} // namespace tessaro
