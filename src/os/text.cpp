/*
 * Folds and compares texts byte by byte through upper_ascii, so results do not depend on the
 * locale.
 */
#include "os/text.h"

namespace os {

std::string fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

bool equal_fold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

}  // namespace os
