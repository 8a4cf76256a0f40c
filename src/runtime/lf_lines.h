// Walking a text's LF-ended lines once, in order, without copying them.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

// Calls `each` with every LF-ended line of the text, its LF included, until it gives false; a
// last line without LF is not visited.
template <typename Each>
void for_each_lf_line(std::string_view text, Each each) {
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
    if (!each(text.substr(start, lf + 1 - start))) return;
    start = lf + 1;
  }
}

}  // namespace rt
