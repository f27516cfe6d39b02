#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessaro {

// Two 32-bit colour layouts travel through the program, as two types that never
// convert into each other or into integers by themselves:
//   TColorKey  0x00BBGGRR  thread colours, cell values, palette keys, stitch colours
//   TColor32   0xAARRGGBB  pictures, the empty-cell marker, CMYK table keys
// Convert only through the functions below; value() gives the raw bits for
// storage and file formats.
class TColorKey {
public:
    constexpr TColorKey() = default;
    constexpr explicit TColorKey(uint32_t bits)
        : v_(bits)
    {
    }
    constexpr uint32_t value() const { return v_; }
    friend constexpr bool operator==(TColorKey, TColorKey) = default;
    friend constexpr bool operator<(TColorKey a, TColorKey b) { return a.v_ < b.v_; }

private:
    uint32_t v_ = 0;
};

class TColor32 {
public:
    constexpr TColor32() = default;
    constexpr explicit TColor32(uint32_t bits)
        : v_(bits)
    {
    }
    constexpr uint32_t value() const { return v_; }
    friend constexpr bool operator==(TColor32, TColor32) = default;
    friend constexpr bool operator<(TColor32 a, TColor32 b) { return a.v_ < b.v_; }

private:
    uint32_t v_ = 0;
};

// What a cell of a chart layer holds: a colour key, or the chart's empty marker
// (its ARGB background colour). A key is always a valid cell value; the marker
// only enters through emptyCell() and is recognised only by isEmpty().
class TCellValue {
public:
    constexpr TCellValue() = default;
    constexpr TCellValue(TColorKey key) // NOLINT(google-explicit-constructor): every key is a cell value
        : v_(key.value())
    {
    }
    static constexpr TCellValue emptyCell(TColor32 marker) { return fromRaw(marker.value()); }
    // The stored bits, for file formats and lookup tables.
    static constexpr TCellValue fromRaw(uint32_t bits)
    {
        TCellValue c;
        c.v_ = bits;
        return c;
    }
    constexpr uint32_t raw() const { return v_; }
    // The cell's colour; meaningful when the cell is not empty.
    constexpr TColorKey key() const { return TColorKey(v_); }
    constexpr bool isEmpty(TColor32 marker) const { return v_ == marker.value(); }
    friend constexpr bool operator==(TCellValue, TCellValue) = default;

private:
    uint32_t v_ = 0;
};

constexpr TColorKey makeColorKey(uint8_t r, uint8_t g, uint8_t b)
{
    return TColorKey(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
}
constexpr uint8_t keyRed(TColorKey c) { return uint8_t(c.value() & 0xFF); }
constexpr uint8_t keyGreen(TColorKey c) { return uint8_t((c.value() >> 8) & 0xFF); }
constexpr uint8_t keyBlue(TColorKey c) { return uint8_t((c.value() >> 16) & 0xFF); }

constexpr TColor32 makeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0xFF)
{
    return TColor32((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
}
constexpr uint8_t alpha32(TColor32 c) { return uint8_t(c.value() >> 24); }
constexpr uint8_t red32(TColor32 c) { return uint8_t((c.value() >> 16) & 0xFF); }
constexpr uint8_t green32(TColor32 c) { return uint8_t((c.value() >> 8) & 0xFF); }
constexpr uint8_t blue32(TColor32 c) { return uint8_t(c.value() & 0xFF); }

// Thread or interface colour to an opaque ARGB colour.
constexpr TColor32 Color32(TColorKey c) { return makeColor32(keyRed(c), keyGreen(c), keyBlue(c), 0xFF); }

// ARGB colour to a thread/interface colour; alpha is dropped.
constexpr TColorKey Color32ToColor(TColor32 c) { return makeColorKey(red32(c), green32(c), blue32(c)); }

// Splits a colour into its bytes at bits 16-23, 8-15 and 0-7, in that order (for a
// key: blue, green, red).
struct TRGBBytes {
    uint8_t b16, b8, b0;
};
constexpr TRGBBytes Color32ToRGB(TColorKey c) { return {keyBlue(c), keyGreen(c), keyRed(c)}; }
constexpr TRGBBytes Color32ToRGB(TColor32 c) { return {red32(c), green32(c), blue32(c)}; }

} // namespace tessaro

template <>
struct std::hash<tessaro::TColorKey> {
    size_t operator()(tessaro::TColorKey c) const noexcept { return std::hash<uint32_t>()(c.value()); }
};
template <>
struct std::hash<tessaro::TColor32> {
    size_t operator()(tessaro::TColor32 c) const noexcept { return std::hash<uint32_t>()(c.value()); }
};
template <>
struct std::hash<tessaro::TCellValue> {
    size_t operator()(tessaro::TCellValue c) const noexcept { return std::hash<uint32_t>()(c.raw()); }
};
