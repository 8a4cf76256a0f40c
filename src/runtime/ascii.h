// Case folding of the letters a-z only, as the run-time's name and unit comparisons do.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

inline char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

// <0, 0 or >0 as a sorts before, with or after b, a-z folded to A-Z; bytes compare unsigned.
inline int compare_ignoring_case(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(upper_ascii(a[i]));
    unsigned char y = static_cast<unsigned char>(upper_ascii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace rt
