// How the binding routines call the GUI library.
//
// Every binding routine converts its arguments the same way: texts go in zero-terminated;
// names of windows and controls are at most 40 characters (a longer one leaves 615 pending and
// is passed cut); titles, patterns, filters and folders of the common dialogs are cut to 255;
// answers come back through a buffer of the routine's size pre-filled with NUL, of which the
// characters before the first NUL are taken. A binding routine calls KESH even with an error
// pending; KESH's number is then dropped (raise keeps the first error).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

inline constexpr std::size_t KESH_NAME_MAX = 40;
inline constexpr std::size_t KESH_TITLE_MAX = 255;

// A window or control name for KESH: at most 40 characters; a longer name leaves 615 pending
// and is passed with its first 40.
std::string kesh_name(std::string_view name);
// A title, pattern, filter or folder for KESH: cut to 255 characters, without an error.
std::string kesh_title(std::string_view text);

// An answer buffer of a fixed size, filled with NUL.
class KeshBuffer {
 public:
  explicit KeshBuffer(std::size_t size);
  // An in/out buffer: `initial` first (cut to size - 1), NUL after it.
  KeshBuffer(std::size_t size, std::string_view initial);
  char* data() { return buf_.data(); }
  int32_t size() const { return static_cast<int32_t>(buf_.size()); }
  // The characters before the first NUL.
  std::string text() const;

 private:
  std::vector<char> buf_;
};

// Turns a KESH result that is an error number into the pending error (0: success).
// Returns the result unchanged.
int32_t kesh_result(int32_t result);

// Every class unit's start-up asks first: the library must report version "1.3", otherwise
// 806 is left pending. Returns true when the version is right.
bool check_gui_version();

}  // namespace rt
