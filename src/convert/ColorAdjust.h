#pragma once

#include <QImage>
#include <array>

namespace tessaro {

// Luminance weights of the colour-matrix method for red, green and blue.
constexpr double kLumRed = 0.3086, kLumGreen = 0.6094, kLumBlue = 0.0820;

// An affine colour transform on 0..255 channels: out = m * (r, g, b) + offset,
// rows for red, green and blue. Alpha is left alone.
struct TColorMatrix {
    std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::array<double, 3> offset{0, 0, 0};

    void Reset() { *this = TColorMatrix(); }
    // Each step acts on the result of the steps before it.
    void Brightness(double b);     // adds b to every channel
    void Contrast(double percent); // scales by percent / 100 and adds 100 - percent
    void Saturation(double percent);
    bool isIdentity() const { return *this == TColorMatrix(); }
    bool operator==(const TColorMatrix&) const = default;

private:
    void then(const std::array<std::array<double, 3>, 3>& a, const std::array<double, 3>& add);
};

// The step-2 matrix: brightness, then contrast, then saturation.
TColorMatrix adjustmentMatrix(int brightness, int contrast, int saturation);

// Applies the matrix to every pixel, each channel rounded and clamped to 0..255.
// The picture becomes null when there is no memory for its own copy.
void applyColorMatrix(QImage& picture, const TColorMatrix& matrix);

} // namespace tessaro
