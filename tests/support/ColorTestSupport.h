#pragma once

#include "core/ColorTypes.h"

#include <iomanip>
#include <ostream>

namespace tessaro {

// Test failures show colours as hex bits, and say which kind they are.
inline std::ostream& operator<<(std::ostream& os, TColorKey c)
{
    return os << "key 0x" << std::hex << std::setw(6) << std::setfill('0') << c.value() << std::dec;
}
inline std::ostream& operator<<(std::ostream& os, TColor32 c)
{
    return os << "argb 0x" << std::hex << std::setw(8) << std::setfill('0') << c.value() << std::dec;
}
inline std::ostream& operator<<(std::ostream& os, TCellValue c)
{
    return os << "cell 0x" << std::hex << std::setw(8) << std::setfill('0') << c.raw() << std::dec;
}

// What an empty cell holds on a chart with this background: the test's
// shorthand for TCellValue::emptyCell.
inline TCellValue emptyCellOf(TColor32 marker) { return TCellValue::emptyCell(marker); }
inline TCellValue emptyCellOf(uint32_t argb) { return TCellValue::emptyCell(TColor32(argb)); }

} // namespace tessaro
