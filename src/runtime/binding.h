// How the binding routines call the GUI library.
//
// Every binding routine converts its arguments the same way: texts go in zero-terminated;
// names of windows and controls are at most 40 characters (a longer one leaves 615 pending and
// is passed cut); titles, patterns, filters and folders of the common dialogs are cut to 255;
// answers come back through a buffer of the routine's size pre-filled with NUL, of which the
// characters before the first NUL are taken. A binding routine calls KESH even with an error
// pending; KESH's number is then dropped (raise keeps the first error).
//
// Calls on a reference name the window by the reference's name and the control by its id
// (KeshTarget). The property helpers at the end are the whole body of the routines that call
// one KESH routine on a reference: they build the target, call, and examine the result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {

// The program's instance handle, which KESH takes first in the routines that create windows
// and boxes. This system has no module handles: the program's one module is number 1.
inline constexpr int32_t INSTANCE_HANDLE = 1;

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

// An answer buffer that KESH writes one NUL-ended text into: only its first character is set
// before the call, as filling a large buffer costs more than most answers; read with text().
class KeshTextBuffer {
 public:
  explicit KeshTextBuffer(std::size_t size);
  char* data() { return buf_.get(); }
  int32_t size() const { return static_cast<int32_t>(size_); }
  // The characters before the first NUL.
  std::string text() const;

 private:
  std::size_t size_;
  std::unique_ptr<char[]> buf_;
};

// Turns a KESH result that is an error number into the pending error (0: success).
// Returns the result unchanged.
int32_t kesh_result(int32_t result);

// Every class unit's start-up asks first: the library must report version "1.3", otherwise
// 806 is left pending. Returns true when the version is right.
bool check_gui_version();

// A text handed to KESH whole, as a working copy with a NUL at its end. The run-time holds no
// block of more than 4,096,000 characters: a text of 4,096,000 or more leaves 804 pending and
// false (there is then no copy to hand over).
bool kesh_text_fits(std::string_view text);

// ---- Calls on a reference --------------------------------------------------------------------

// Where a call on a reference goes: the reference's window name (see kesh_name) and its control
// id. A value whose name cannot be read (no record, or no text as its first component) leaves
// 756 pending and `ok` false, and the routine calls nothing; an id that cannot be read (no
// integer as the second component) leaves 753 and counts as 0. The window routines read the name
// alone (`with_id` false).
struct KeshTarget {
  explicit KeshTarget(const Value& ref, bool with_id = true);
  std::string name;
  int32_t id = 0;
  bool ok = false;
  const char* c_name() const { return name.c_str(); }
};

// The reference's callback and extra fields: 753 and 0 when the field cannot be read.
int32_t ref_callback_of(const Value& ref);
int32_t ref_extra_of(const Value& ref);
// The cell KESH writes a window's handle into: the reference's extra field, or, when it cannot
// be written (753), `scratch`.
int32_t* ref_extra_cell(Value& ref, int32_t& scratch);

// The window form of a routine that takes the window's handle: the reference's extra field; a
// handle of 0 leaves 702 pending and false, and the routine calls nothing.
bool window_handle(const Value& ref, int32_t& handle);
// The printer form passes the extra field unchecked, 0 included.
inline int32_t printer_handle(const Value& ref) { return ref_extra_of(ref); }

// KESH routines on a window and control, by their parameters after (name, id).
using KeshTextGetter = int32_t (*)(const char*, int32_t, char*, int32_t);
using KeshTextSetter = int32_t (*)(const char*, int32_t, const char*);
using KeshLogicalGetter = int32_t (*)(const char*, int32_t, uint8_t*);
using KeshIntGetter = int32_t (*)(const char*, int32_t, int32_t*);
using KeshIntSetter = int32_t (*)(const char*, int32_t, int32_t);

// A text read through a buffer of `size` NULs: the characters before the first NUL.
std::string get_text_property(const Value& ref, KeshTextGetter routine, int32_t size);
// The whole text with a NUL (nothing is called when it does not fit, see kesh_text_fits).
void set_text_property(const Value& ref, KeshTextSetter routine, std::string_view text);
// A logical: `out` is false first, then KESH writes it.
void get_logical_property(const Value& ref, KeshLogicalGetter routine, bool& out);
// A logical goes to KESH as 0 or 1.
void set_logical_property(const Value& ref, KeshIntSetter routine, bool value);
// An integer written in place by KESH: `out` keeps its value unless KESH writes it.
void get_int_property(const Value& ref, KeshIntGetter routine, int32_t& out);
void set_int_property(const Value& ref, KeshIntSetter routine, int32_t value);

}  // namespace rt
