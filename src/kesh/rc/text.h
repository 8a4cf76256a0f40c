// Small text helpers of the resource-script code: property-list lines. (Case folding of names:
// os/text.h.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kesh::rc {

// The key of a property line: the text before its first "="; `has_key` is false for a line
// without "=".
std::string_view line_key(std::string_view line, bool& has_key);

// A value without one pair of enclosing double quotes, as property-list readers take it.
std::string_view unquote(std::string_view value);

}  // namespace kesh::rc
