#pragma once

#include <cstdint>

namespace tessaro {

// Two 32-bit colour layouts travel through the program. Their names keep them apart:
//   TColorKey  0x00BBGGRR  thread colours, cell values, palette keys, stitch colours
//   TColor32   0xAARRGGBB  pictures, the empty-cell marker, CMYK table keys
// Convert only through the functions below, never by assignment.
using TColorKey = uint32_t;
using TColor32 = uint32_t;

constexpr TColorKey makeColorKey(uint8_t r, uint8_t g, uint8_t b)
{
    return TColorKey(r) | (TColorKey(g) << 8) | (TColorKey(b) << 16);
}
constexpr uint8_t keyRed(TColorKey c) { return uint8_t(c & 0xFF); }
constexpr uint8_t keyGreen(TColorKey c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t keyBlue(TColorKey c) { return uint8_t((c >> 16) & 0xFF); }

constexpr TColor32 makeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0xFF)
{
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}

// Thread or interface colour to an opaque ARGB colour.
constexpr TColor32 Color32(TColorKey c) { return makeColor32(keyRed(c), keyGreen(c), keyBlue(c), 0xFF); }

// ARGB colour to a thread/interface colour; alpha is dropped.
constexpr TColorKey Color32ToColor(TColor32 c)
{
    return makeColorKey(uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF));
}

// Splits any 32-bit value into its bytes at bits 16-23, 8-15 and 0-7, in that order.
struct TRGBBytes {
    uint8_t b16, b8, b0;
};
constexpr TRGBBytes Color32ToRGB(uint32_t c)
{
    return {uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)};
}

} // namespace tessaro
