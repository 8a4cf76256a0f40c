// The person's Edit menu in the Code window, as rows of several files use it: an item chosen by
// its access key after Alt+E opened the menu; and the Code window's rows' common parts: a file
// opened, the text saved, the bytes of the file checked (shown as a failed check shows them), and
// a wait until the program has taken in the person's input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/person_session.h"

namespace edit_menu {

// The Code window as the rows look at it: neither line numbers nor a status line (the text starts
// at the window's left edge and runs to its bottom), and lines typed not indented.
inline void plain_code_window(test::PersonSession& s) {
  for (const char* key : {"NumberBarOn", "StatusBarOn", "AutoIndentOn"})
    PROFSTR::PROFILESTRPUT(s.ide.ini(), "Editoroptionsdlg", key, "0");
}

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

// Opens the file in the Code window, the window as large as the rows' mouse needs it: a row's
// `before`.
inline std::string open(const std::string& file) {
  return "menu main file_open\nfile \"" + file + "\"\nresize sdiedit 600 400\n";
}

// The Code window's text saved to its file: a row's `after`.
inline const std::string kSave = "activate sdiedit\nmenu main file_save\n";

// A row's check: the file holds these bytes.
inline std::function<void(const test::Seen&)> holds(std::string file, std::string bytes) {
  return [file, bytes](const test::Seen&) { EXPECT_EQ(shown(test::read_file(file)), shown(bytes)) << file; };
}

// Waits until the program has handled what the person did last (the input log says "idle").
inline void handled(test::Person& p) {
  bool idle = false;
  EXPECT_TRUE(test::XInput::until([&] {
    while (const std::optional<std::string> line = p.next_line()) idle = idle || *line == "idle";
    return idle;
  })) << "the program did not take in the person's input";
}

}  // namespace edit_menu
