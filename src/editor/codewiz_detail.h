// Helpers shared by the template engine's source files: walking the lines of a text and telling
// the line marks ("#FOR", "#IF", "#//" ...) at the start of a line.
#pragma once

#include <string_view>

#include "os/text.h"

namespace CODEWIZ::detail {

inline constexpr char CLASS[] = "CODEWIZ";

// Calls take(line) for every line of the text in order, each with its LF; a last stretch without
// LF is given as it is.
template <class Take>
void each_line(std::string_view text, Take take) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    take(text.substr(start, end - start));
    start = end;
  }
}

// Whether the line, its leading blanks skipped, begins with the mark in any letter case.
inline bool has_mark(std::string_view line, std::string_view mark) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  return line.size() >= mark.size() && os::equal_fold(line.substr(0, mark.size()), mark);
}

}  // namespace CODEWIZ::detail
