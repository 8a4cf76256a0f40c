// What DLGUTIL's source files share; not for other units.
#pragma once

#include <cstdint>
#include <string_view>

namespace DLGUTIL::detail {

// The first four tokens of the text, its points (or else its commas) read as blanks, as whole
// numbers (0 for a token that is none or is missing); true when all four were whole numbers.
bool read_four_numbers(std::string_view text, int32_t (&numbers)[4]);

}  // namespace DLGUTIL::detail
