// What the string built-ins share among themselves: character classes, delivery into a target
// that a text argument may point into, and the one search loop behind STRSEARCH, the splitter
// and MEMREPLACE. Not for use outside src/runtime/strings_*.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt::strings {

inline unsigned char byte(char c) { return static_cast<unsigned char>(c); }

// The byte at 1-based `pos`, 0 outside the text.
inline unsigned char at(std::string_view text, int64_t pos) {
  return pos >= 1 && pos <= static_cast<int64_t>(text.size()) ? byte(text[static_cast<std::size_t>(pos - 1)]) : 0;
}

inline bool is_space(unsigned char c) { return c == 9 || c == 10 || c == 13 || c == 32; }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool is_letter(unsigned char c) { return is_upper(c) || is_lower(c); }
inline bool is_ident(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_'; }
inline bool is_hex(unsigned char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline unsigned char to_upper(unsigned char c) { return is_lower(c) ? static_cast<unsigned char>(c - 32) : c; }
inline unsigned char to_lower(unsigned char c) { return is_upper(c) ? static_cast<unsigned char>(c + 32) : c; }

// A byte map applied to both sides before comparing.
using Fold = std::array<unsigned char, 256>;
const Fold& fold_none();
const Fold& fold_upper();  // a-z to A-Z

// Delivery of a result that may be a view into the target itself.
bool deliver_copy(Str& target, std::string_view result);
bool deliver_exact(Str& target, std::string_view result);

// The first offset at or after `from` where `pattern` (non-empty) occurs in `text`, comparing
// both sides through `fold`; a pattern byte equal to `wildcard` (>= 0) matches any byte.
// npos when there is none.
// Without a wildcard the pattern is folded once; candidates are found 16 bytes at a time by the
// pattern's first and last bytes, and a text on which checking candidates costs more than a few
// comparisons per byte is searched on with Knuth-Morris-Pratt, so the work stays linear in the
// text. With a wildcard: Horspool's shift table, built once per search object.
class Searcher {
 public:
  Searcher(std::string_view pattern, const Fold& fold, int wildcard = -1);
  std::size_t find(std::string_view text, std::size_t from) const;

 private:
  std::size_t find_wild(std::string_view text, std::size_t from) const;
  std::size_t find_linear(std::string_view text, std::size_t from) const;

  std::string_view pattern_;
  const Fold& fold_;
  int wildcard_;
  std::string folded_;                         // the pattern through the fold (no wildcard)
  // The bytes that fold to the pattern's first and last bytes (at most two each; `sources_`
  // false when the fold maps more onto one, and candidates are then tested one byte at a time).
  bool sources_ = false;
  unsigned char first_[2] = {};
  unsigned char last_[2] = {};
  std::array<std::size_t, 256> shift_{};        // Horspool's shifts (wildcard only)
  mutable std::vector<std::size_t> border_;     // KMP's failure function, made on first need
};

}  // namespace rt::strings
