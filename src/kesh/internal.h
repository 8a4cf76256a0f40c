// What the routine families of KESH share: finding the window or control a routine names, and
// the drawing target of a handle.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "kesh/backend.h"
#include "kesh/model.h"

namespace kesh {

// What a (name, id) pair names. Besides window names: "screen", "clipboard", "printer" (the
// current print job, else the printers' page) and "0x" with a window handle in hexadecimal.
struct Target {
  enum class Kind { Object, Screen, Clipboard, Printer } kind = Kind::Object;
  Window* window = nullptr;
  Object* object = nullptr;
  int32_t error = 0;  // 702 for a window that is not loaded, 727 for an id it does not have
};
Target find(const char* name, int32_t id);
// A window or control object only (error 702/727 otherwise, 703 for the special names).
Target find_object(const char* name, int32_t id);

// Runs `f` on the window or control a routine names, or returns why it cannot.
template <typename F>
int32_t with_object(const char* name, int32_t id, F f) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  return f(*t.window, *t.object);
}

// A property kept in a field of the object: read into the caller's integer or one-byte logical,
// or set (the back-end is told what changed).
template <typename T, typename Out>
int32_t get_field(const char* name, int32_t id, Out* out, T Object::*field) {
  return with_object(name, id, [&](Window&, Object& o) {
    if (out != nullptr) *out = static_cast<Out>(o.*field);
    return 0;
  });
}

template <typename T>
int32_t set_field(const char* name, int32_t id, int32_t value, T Object::*field, Change change) {
  return with_object(name, id, [&](Window& w, Object& o) {
    o.*field = static_cast<T>(value);
    model().changed(w, o, change);
    return 0;
  });
}

// A text property: read into a caller buffer (cut to its size; empty on failure) or set.
int32_t get_text_field(const char* name, int32_t id, char* buf, int32_t size,
                       std::string Object::*field);
int32_t set_text_field(const char* name, int32_t id, const char* text, std::string Object::*field,
                       Change change);

// The window (and its object) of a window or control handle; nothing for other handles.
struct HandleTarget {
  Window* window = nullptr;
  Object* object = nullptr;
};
HandleTarget by_handle(int32_t handle);

// Where a drawing routine draws: a loaded window's surface, or (handle 0) the print job's.
struct DrawTarget {
  Window* window = nullptr;  // null for the print job
  Surface* surface = nullptr;
  Font* font = nullptr;
  int32_t fore = 0;
  int32_t back = 0;
  int32_t error = 0;
};
DrawTarget drawing_target(int32_t handle);

// The pixel size of a possibly multi-line text in a font: the widest line, and the height of
// all its lines (a text ending in a line feed has no further line; the empty text is one line).
Size text_size(const Font& font, std::string_view text);

// Sends a request to a window of another process; its reply as a logical.
int32_t remote_request(const std::pair<std::string, int32_t>& remote, std::string_view what,
                       std::initializer_list<int32_t> more);

}  // namespace kesh
