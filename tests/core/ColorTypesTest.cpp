#include "core/ColorTypes.h"
#include "core/Pattern.h"
#include "support/ColorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <type_traits>

using namespace tessaro;

namespace {

// The two layouts never meet without a colour function: no implicit way from an
// integer, to an integer, or from one layout to the other.
template <typename From, typename To>
constexpr bool convertsImplicitly = std::is_convertible_v<From, To>;

static_assert(!convertsImplicitly<uint32_t, TColorKey> && !convertsImplicitly<int, TColorKey>);
static_assert(!convertsImplicitly<uint32_t, TColor32> && !convertsImplicitly<int, TColor32>);
static_assert(!convertsImplicitly<TColorKey, uint32_t> && !convertsImplicitly<TColorKey, int32_t>);
static_assert(!convertsImplicitly<TColor32, uint32_t> && !convertsImplicitly<TColor32, int32_t>);
static_assert(!convertsImplicitly<TColorKey, TColor32> && !convertsImplicitly<TColor32, TColorKey>);
static_assert(!std::is_constructible_v<TColorKey, TColor32> && !std::is_constructible_v<TColor32, TColorKey>);
static_assert(!std::is_assignable_v<TColorKey&, uint32_t> && !std::is_assignable_v<TColor32&, uint32_t>);
static_assert(!std::is_assignable_v<TColorKey&, TColor32> && !std::is_assignable_v<TColor32&, TColorKey>);
// Raw bits go in only by name.
static_assert(std::is_constructible_v<TColorKey, uint32_t> && std::is_constructible_v<TColor32, uint32_t>);

// A cell holds a key or the empty marker: a key is always a cell value, the
// marker becomes one only through emptyCell(), and a cell gives neither back
// implicitly.
static_assert(convertsImplicitly<TColorKey, TCellValue>);
static_assert(!convertsImplicitly<TColor32, TCellValue> && !std::is_constructible_v<TCellValue, TColor32>);
static_assert(!convertsImplicitly<uint32_t, TCellValue> && !std::is_constructible_v<TCellValue, uint32_t>);
static_assert(!convertsImplicitly<TCellValue, TColorKey> && !convertsImplicitly<TCellValue, TColor32>);
static_assert(!convertsImplicitly<TCellValue, uint32_t>);

// As cheap as the integers they wrap: the conversion and drawing loops copy them.
static_assert(sizeof(TColorKey) == 4 && sizeof(TColor32) == 4 && sizeof(TCellValue) == 4);
static_assert(std::is_trivially_copyable_v<TColorKey> && std::is_trivially_copyable_v<TColor32>
              && std::is_trivially_copyable_v<TCellValue>);

// The colour functions work at compile time.
static_assert(makeColorKey(0x12, 0x34, 0x56) == TColorKey(0x563412));
static_assert(Color32(TColorKey(0x563412)) == TColor32(0xFF123456));
static_assert(Color32ToColor(TColor32(0x80123456)) == TColorKey(0x563412));
static_assert(TCellValue::emptyCell(kDefaultBackground).isEmpty(kDefaultBackground));
static_assert(!TCellValue(TColorKey(0xFFFFFF)).isEmpty(kDefaultBackground)); // white thread is no empty cell

} // namespace

TEST(ColorTypes, LayoutsRoundTripThroughTheColourFunctions)
{
    const struct {
        uint8_t r, g, b;
    } cases[] = {{0, 0, 0}, {255, 255, 255}, {1, 2, 3}, {200, 0, 17}};
    for (const auto& c : cases) {
        const TColorKey key = makeColorKey(c.r, c.g, c.b);
        const TColor32 argb = Color32(key);
        EXPECT_EQ(alpha32(argb), 0xFF);
        EXPECT_EQ(red32(argb), c.r);
        EXPECT_EQ(keyRed(key), c.r);
        EXPECT_EQ(Color32ToColor(argb), key);
        EXPECT_EQ(Color32ToColor(makeColor32(c.r, c.g, c.b, 0x10)), key) << "alpha is dropped";
        const TRGBBytes k = Color32ToRGB(key), a = Color32ToRGB(argb);
        EXPECT_EQ((std::array{k.b16, k.b8, k.b0}), (std::array{c.b, c.g, c.r})) << "a key splits blue first";
        EXPECT_EQ((std::array{a.b16, a.b8, a.b0}), (std::array{c.r, c.g, c.b}));
    }
}

TEST(ColorTypes, LayerCellsTellKeysFromTheEmptyMarker)
{
    const TColor32 marker(0xFFF0F0F0);
    TLayer layer(2, 1, TCellValue::emptyCell(marker));
    layer.setPixel(1, 0, makeColorKey(0xF0, 0xF0, 0xF0)); // the marker's colour as a thread
    EXPECT_TRUE(layer.isEmptyCell(0, 0, marker));
    EXPECT_FALSE(layer.isEmptyCell(1, 0, marker));
    EXPECT_EQ(layer.cellColor(1, 0), makeColorKey(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(layer.pixel(0, 0).raw(), 0xFFF0F0F0u);
    EXPECT_EQ(layer.pixel(1, 0).raw(), 0x00F0F0F0u);
}
