// KESH routines of the array family: control arrays, radio-button groups, the control list and
// named values.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// The position of `o` in its array, or -1.
int32_t position_in(Window& w, int32_t array, const Object* o) {
  // Positions count from 1: the member at index 0 gives 1.
  auto members = w.array_members(array);
  auto at = std::find(members.begin(), members.end(), o);
  return at == members.end() ? -1 : static_cast<int32_t>(at - members.begin()) + 1;
}

}  // namespace

// Finds the nth member, counting from 1. The result is set to -1 before any lookup, so each early
// return leaves it there. In an array of three, n = 3 reads index 2, while n = 4 still returns 0
// but leaves -1; callers must check the id as well as the return code.
int32_t Api::Controlarray(const char* name, int32_t id, int32_t n, int32_t* member_id) {
  Target t = find_object(name, id);
  if (member_id != nullptr) *member_id = -1;
  if (t.error != 0) return t.error;
  if (t.object->array == 0) return err::NOT_CONTROL_ARRAY;
  auto members = t.window->array_members(t.object->array);
  if (member_id != nullptr && n >= 1 && n <= static_cast<int32_t>(members.size()))
    *member_id = members[static_cast<std::size_t>(n - 1)]->id;
  return 0;
}

int32_t Api::Controlarraypos(const char* array_name, int32_t array_id, const char* member_name,
                             int32_t member_id, int32_t* position) {
  if (position != nullptr) *position = -1;
  Target a = find_object(array_name, array_id);
  if (a.error != 0) return a.error;
  Target m = find_object(member_name, member_id);
  if (m.error != 0) return m.error;
  // Array numbers are looked up within a window, so they are compared only once both objects are
  // known to share one. Objects that don't belong together are no error: the call returns 0 and
  // the position stays -1.
  if (a.window != m.window || a.object->array == 0) return 0;
  if (position != nullptr && m.object->array == a.object->array)
    *position = position_in(*a.window, a.object->array, m.object);
  return 0;
}

// An object outside any array gives -1 with return code 0, unlike Controlarray, which reports an
// error for it. When the lookup fails, the bound is left untouched.
int32_t Api::ControlLbound(const char* name, int32_t id, int32_t* bound) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  if (bound != nullptr) *bound = t.object->array != 0 ? 1 : -1;
  return 0;
}

int32_t Api::ControlUbound(const char* name, int32_t id, int32_t* bound) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  if (bound != nullptr)
    *bound = t.object->array != 0
                 ? static_cast<int32_t>(t.window->array_members(t.object->array).size())
                 : -1;
  return 0;
}

// Lists one control per line as name, type and hexadecimal handle. If the buffer is too small it
// still holds the whole lines that fitted, and count gives their number, not the number needed.
int32_t Api::ControlList(const char* name, int32_t, char* buf, int32_t size, int32_t* count) {
  Window* w = model().window(arg(name));
  if (count != nullptr) *count = 0;
  if (w == nullptr) {
    put_text(buf, size, "");
    return err::WINDOW_NOT_LOADED;
  }
  std::vector<std::string> lines;
  for (const Object& c : w->controls) {
    // "0x", at most eight digits of a 32-bit value and the NUL take 11 bytes, so the handle fits.
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%X", static_cast<unsigned>(c.handle));
    lines.push_back(rc::listing_name(c.name) + "," + c.type + "," + handle);
  }
  int32_t written = put_lines(buf, size, lines);
  if (count != nullptr) *count = written;
  return written == static_cast<int32_t>(lines.size()) ? 0 : err::BUFFER_TOO_SMALL;
}

// The first group member with a non-zero value counts as the selection. A group with none selected
// returns 0 and leaves -1.
int32_t Api::Controlselection(const char* name, int32_t id, int32_t* member_id) {
  if (member_id != nullptr) *member_id = -1;
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  for (Object* o : model().radio_group(*t.window, *t.object))
    if (o->value != 0) {
      if (member_id != nullptr) *member_id = o->id;
      break;
    }
  return 0;
}

// Gives the position within the radio group, counting from 1, where Controlselection gives the id:
// if the second button is the selected one, the result is 2.
int32_t Api::Controlselectionpos(const char* name, int32_t id, int32_t* position) {
  if (position != nullptr) *position = -1;
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  auto group = model().radio_group(*t.window, *t.object);
  for (std::size_t i = 0; i < group.size(); ++i)
    if (group[i]->value != 0) {
      if (position != nullptr) *position = static_cast<int32_t>(i) + 1;
      break;
    }
  return 0;
}

// The buffer is written even when the lookup fails, so the caller finds an empty text there
// instead of old content. A value cut to fit is not reported.
int32_t Api::GetArrayValue(const char* name, int32_t id, const char* key, char* buf,
                           int32_t size) {
  Target t = find_object(name, id);
  put_text(buf, size, t.error == 0 ? t.object->values.get(arg(key)) : std::string());
  return t.error;
}

int32_t Api::SetArrayValue(const char* name, int32_t id, const char* key, const char* value) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  t.object->values.set(arg(key), arg(value));
  return 0;
}

// Hands out a pointer into the model's own storage instead of filling a buffer. The next call
// replaces that text, so a caller who needs it longer must copy it first. On a failed lookup the
// block is a single NUL, which gives length 0 and a pointer that can still be read.
int32_t Api::GetArrayValues(const char* name, int32_t id, const char* key, const char** text,
                            int32_t* length) {
  Model& m = model();
  Target t = find_object(name, id);
  m.array_values_text = t.error == 0 ? t.object->values.block(arg(key)) : std::string(1, '\0');
  // The length covers the entries with their NULs, not the list's closing NUL.
  if (text != nullptr) *text = m.array_values_text.data();
  if (length != nullptr) *length = static_cast<int32_t>(m.array_values_text.size()) - 1;
  return t.error;
}

int32_t Api::SetArrayValues(const char* name, int32_t id, const char* entries) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  t.object->values.set_block(entries);
  return 0;
}

}  // namespace kesh
