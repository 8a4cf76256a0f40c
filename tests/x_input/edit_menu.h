// The person's Edit menu in the Code window, as rows of several files use it: an item chosen by
// its access key after Alt+E opened the menu; and the bytes of a text as a failed check shows
// them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/person_session.h"

namespace edit_menu {

// Chooses the item of the Edit menu whose access key is `key`, from the Code window: Alt+E
// opens the menu, the key chooses, and the menu is gone.
inline void choose(test::Person& p, const std::string& key) { p.choose(p.window("sdiedit"), "alt+e", {key}); }

// Bytes as a failed check shows them: printable ASCII as itself, any other byte as <XX>.
inline std::string shown(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace edit_menu
