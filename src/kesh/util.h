// Small helpers of the GUI library: caller buffers, texts compared without regard to case,
// numbers in property values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh {

// A text argument: empty for a null pointer.
inline std::string_view arg(const char* text) { return text != nullptr ? text : ""; }

// Copies `text` into a caller buffer of `size` bytes, NUL-terminated within the size. False
// when the text had to be cut.
bool put_text(char* buf, int32_t size, std::string_view text);
// Copies bytes (no terminator) into a caller buffer; false when they had to be cut.
bool put_bytes(char* buf, int32_t size, std::string_view bytes);

bool iequals(std::string_view a, std::string_view b);
std::string lower(std::string_view text);

// A decimal or "0x" hexadecimal integer with an optional sign; nothing when it is not one.
std::optional<int32_t> parse_int(std::string_view text);
// "1", "TRUE", "YES", "ON" (any case) are true; "0", "FALSE", "NO", "OFF" false.
std::optional<bool> parse_bool(std::string_view text);
// Up to four integers separated by blanks or commas.
std::vector<int32_t> parse_ints(std::string_view text);
// The text without one pair of surrounding double quotes.
std::string_view unquote(std::string_view text);

// The lines of a text at line feeds; a last line without a line feed counts when not empty.
std::vector<std::string> split_lines(std::string_view text);

// The text with every line feed that lacks one preceded by a carriage return.
std::string with_crlf(std::string_view text);

// An ampersand marks a caption's access key: "&Yes" shows as "Yes".
std::string strip_access_keys(std::string_view caption);

}  // namespace kesh
