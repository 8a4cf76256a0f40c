// Small text helpers of the resource-script code: property-list lines. (Case folding of names:
// os/text.h.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kesh::rc {

// Whether a word is the keyword (written in capitals) in any letter case; the sizes are
// compared first, so that most words are told apart at once.
inline bool is_keyword(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != keyword[i]) return false;
  }
  return true;
}

// The key of a property line: the text before its first "="; `has_key` is false for a line
// without "=".
std::string_view line_key(std::string_view line, bool& has_key);

// The longest name token of a listing line (a control list, a dialog's controls).
inline constexpr std::size_t LISTING_NAME_MAX = 40;
// A name as one token of a listing line, which no name can split or make too long: as it is when
// it is a letter followed by letters, digits and "_", at most LISTING_NAME_MAX in all; else in
// double quotes (a quote inside doubled), each control character written as "?", cut so that
// the token keeps to LISTING_NAME_MAX characters.
std::string listing_name(std::string_view name);

// A value without one pair of enclosing double quotes, as property-list readers take it.
std::string_view unquote(std::string_view value);

// Calls f(key, value) for each "KEY=value" line of a property list (lines end at line feeds;
// lines without "=" are skipped), the value as readers take it: up to a NUL, unquoted. Stops
// when f returns false.
template <typename F>
void for_each_property(std::string_view list, F f) {
  // One pass over each line finds its line feed, its first "=" and the first NUL after it: the
  // lines are short, and a byte loop costs less here than three searches.
  constexpr std::size_t none = std::string_view::npos;
  const std::size_t n = list.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    std::size_t eq = none, nul = none;
    for (; i < n && list[i] != '\n'; ++i) {
      if (eq == none) {
        if (list[i] == '=') eq = i;
      } else if (nul == none && list[i] == '\0') {
        nul = i;
      }
    }
    if (eq != none) {
      const std::size_t end = nul != none ? nul : i;
      if (!f(list.substr(start, eq - start), unquote(list.substr(eq + 1, end - eq - 1)))) return;
    }
    ++i;  // past the line feed
  }
}

}  // namespace kesh::rc
