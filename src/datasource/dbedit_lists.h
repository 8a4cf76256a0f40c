// Small list and text helpers shared by DBEDIT's windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/items.h"
#include "runtime/value.h"

namespace DBEDIT::lists {

// The number of items of a list control.
inline int32_t count_of(const rt::Value& list) {
  int32_t count = 0;
  rt::GETLISTCOUNT(list, count);
  return count;
}

// The selected item's number, below 1 when none is selected.
inline int32_t index_of(const rt::Value& list) {
  int32_t n = 0;
  rt::GETLISTINDEX(list, n);
  return n;
}

// The text split at `separator`; a final separator makes no empty element.
inline std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto at = text.find(separator, start);
    if (at == std::string_view::npos) at = text.size();
    out.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  return out;
}

}  // namespace DBEDIT::lists
