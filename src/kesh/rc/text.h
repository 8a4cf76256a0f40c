// Small text helpers of the resource-script code: case folding of names and property-list lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kesh::rc {

// a-z and A-Z compared alike; nothing else is folded.
bool equal_fold(std::string_view a, std::string_view b);
std::string fold(std::string_view text);

// The key of a property line: the text before its first "="; `has_key` is false for a line
// without "=".
std::string_view line_key(std::string_view line, bool& has_key);

// A value without one pair of enclosing double quotes, as property-list readers take it.
std::string_view unquote(std::string_view value);

// The text of a caller's zero-terminated argument (a null pointer reads as empty).
std::string_view arg(const char* text);

}  // namespace kesh::rc
