// Small text helpers every layer shares: ASCII case folding, hexadecimal digits, and texts that
// callers pass as C strings.
#pragma once

#include <string>
#include <string_view>

namespace os {

// A-Z for a-z; every other byte (those above 127 too) stays as it is.
constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with a-z made A-Z: the one form of all the texts that differ only in the case of
// their letters.
std::string fold(std::string_view text);

// Whether two texts are alike when a-z and A-Z are taken as the same letters.
bool equal_fold(std::string_view a, std::string_view b);

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a zero-terminated argument; a null pointer reads as the empty text.
inline std::string_view text_of(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace os
