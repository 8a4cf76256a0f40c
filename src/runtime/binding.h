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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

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

// ---- References as KESH names them ------------------------------------------------------------
// A binding routine hands KESH a reference's `name` as a window name (kesh_name) and its `id`;
// the drawing, measuring and font routines hand it the `extra` field (a window's handle while it
// is loaded). A field that cannot be read (the value is no record, or the component is missing or
// of another kind) leaves 756 for the name, 753 for an integer, and reads as "" or 0; the routine
// calls KESH all the same.
struct KeshRef {
  std::string name;
  int32_t id = 0;
};
KeshRef kesh_ref(const Value& ref);  // name first, then id
std::string kesh_ref_name(const Value& ref);
int32_t kesh_ref_id(const Value& ref);
int32_t kesh_ref_extra(const Value& ref);
std::string kesh_ref_data(const Value& ref);  // a printer's name (756 when unreadable)

// ---- Window and printer forms -------------------------------------------------------------------
// Drawing, measuring and font routines come in pairs with the same arguments: the window form and
// the printer form. Both hand KESH the reference's `extra` as the handle; the window form refuses
// 0 (nothing: KESH is not called) with 702, or quietly where a routine says so; the printer form
// passes it unchecked (0 is the current print job).
enum class Form { Window, Printer };
std::optional<int32_t> device_handle(const Value& ref, Form form, bool report_unloaded = true);

// The program's instance handle, which comes first where KESH creates windows, boxes and print
// jobs and loads pictures.
int32_t instance_handle();

// Every class unit's start-up asks first: the library must report version "1.3", otherwise
// 806 is left pending. Returns true when the version is right.
bool check_gui_version();

}  // namespace rt
