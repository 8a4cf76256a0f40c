/*
 * Connects each property to its KESH routine, mostly by handing that routine as a function pointer
 * to a helper for the value's type. Rectangles have their own helpers here, which resolve the
 * reference through KeshTarget, call KESH only if that worked, and give the result to kesh_result.
 * The position routines put a check in front that turns an unsuitable target into a silent no-op.
 * Windows known only by handle bypass KeshTarget, with a name made from the handle.
 */
#include "runtime/properties.h"

#include <cstdio>

#include "kesh/kesh.h"
#include "runtime/binding.h"
#include "runtime/reference.h"

namespace rt {

namespace {

constexpr int32_t CAPTION_BUFFER = 256;
// The extra character holds the terminating zero.
constexpr int32_t COMBO_BUFFER = COMBOTEXT_MAX + 1;

using RectGetter = int32_t (*)(const char*, int32_t, int32_t, int32_t*, int32_t*, int32_t*, int32_t*);
using RectSetter = int32_t (*)(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// Takes a plain name and id so that references and window handles can share it. KESH writes
// straight into the caller's four variables, so after a failed call they hold whatever it left
// there.
void get_rect(const char* name, int32_t id, RectGetter routine, int32_t mode, int32_t& x, int32_t& y,
              int32_t& width, int32_t& height) {
  kesh_result(routine(name, id, mode, &x, &y, &width, &height));
}

void get_rect(const Value& ref, RectGetter routine, int32_t mode, int32_t& x, int32_t& y, int32_t& width,
              int32_t& height) {
  KeshTarget t(ref);
  // With an unreadable name the four outputs stay untouched; a caller that promises zeros must
  // clear them first.
  if (t.ok) get_rect(t.c_name(), t.id, routine, mode, x, y, width, height);
}

// The four numbers share one type, so the compiler does not notice a swapped pair; the order must
// stay x, y, width, height down to the KESH call.
void set_rect(const Value& ref, RectSetter routine, int32_t mode, int32_t x, int32_t y, int32_t width,
              int32_t height) {
  KeshTarget t(ref);
  if (t.ok) kesh_result(routine(t.c_name(), t.id, mode, x, y, width, height));
}

// The name of a window given by its handle: "0x" and the handle in upper-case hexadecimal.
std::string handle_name(int32_t handle) {
  // Room for "0x", at most eight digits and the terminating zero, 11 characters in all.
  char text[16];
  // %X needs an unsigned value; a negative handle gives its 32-bit pattern, so -1 becomes
  // "0xFFFFFFFF".
  std::snprintf(text, sizeof text, "0x%X", static_cast<uint32_t>(handle));
  return text;
}

}  // namespace

void GETBORDERSTYLE(const Value& ref, int32_t& style) { get_int_property(ref, kesh::GetBorderStyle, style); }

std::string GETCAPTION(const Value& ref) { return get_text_property(ref, kesh::GetCaption, CAPTION_BUFFER); }
void SETCAPTION(const Value& ref, std::string_view caption) { set_text_property(ref, kesh::SetCaption, caption); }

void GETCHECKED(const Value& ref, bool& checked) { get_logical_property(ref, kesh::GetChecked, checked); }
void SETCHECKED(const Value& ref, bool checked) { set_logical_property(ref, kesh::SetChecked, checked); }

void GETCOMBOSTYLE(const Value& ref, int32_t& style) {
  // Cleared here so that a read which writes nothing gives 0 and not the caller's old value.
  style = 0;
  get_int_property(ref, kesh::GetCombostyle, style);
}
std::string GETCOMBOTEXT(const Value& ref) { return get_text_property(ref, kesh::GetCombotext, COMBO_BUFFER); }
void SETCOMBOTEXT(const Value& ref, std::string_view text) { set_text_property(ref, kesh::SetCombotext, text); }

void GETENABLED(const Value& ref, bool& enabled) { get_logical_property(ref, kesh::GetEnabled, enabled); }
void SETENABLED(const Value& ref, bool enabled) { set_logical_property(ref, kesh::SetEnabled, enabled); }

void GETFLAGS(const Value& ref, int32_t& flags) {
  // GetFlags takes no control id, so the target is resolved here and its id goes unused.
  KeshTarget t(ref);
  if (t.ok) kesh_result(kesh::GetFlags(t.c_name(), &flags));
}

void SETFLAGS(const Value& ref, int32_t flags) {
  KeshTarget t(ref);
  if (t.ok) kesh_result(kesh::SetFlags(t.c_name(), flags));
}

void GETMAX(const Value& ref, int32_t& value) { get_int_property(ref, kesh::GetMax, value); }
void SETMAX(const Value& ref, int32_t value) { set_int_property(ref, kesh::SetMax, value); }
void GETMIN(const Value& ref, int32_t& value) { get_int_property(ref, kesh::GetMin, value); }
void SETMIN(const Value& ref, int32_t value) { set_int_property(ref, kesh::SetMin, value); }

// Nothing is cleared here, unlike in GETPOSITION: after a failure the caller may still see its own
// earlier numbers.
void GETMAXPOSITION(const Value& ref, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  get_rect(ref, kesh::GetMaxPosition, mode, x, y, width, height);
}
void SETMAXPOSITION(const Value& ref, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height) {
  set_rect(ref, kesh::SetMaxPosition, mode, x, y, width, height);
}
void GETMINPOSITION(const Value& ref, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  get_rect(ref, kesh::GetMinPosition, mode, x, y, width, height);
}
void SETMINPOSITION(const Value& ref, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height) {
  set_rect(ref, kesh::SetMinPosition, mode, x, y, width, height);
}

void GETPASSWORDCHAR(const Value& ref, int32_t& code) { get_int_property(ref, kesh::GetPasswordChar, code); }
void SETPASSWORDCHAR(const Value& ref, int32_t code) { set_int_property(ref, kesh::SetPasswordChar, code); }

void GETPOSITION(const Value& ref, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  // Cleared before the check, so a value that is no reference yields an all-zero rectangle.
  x = y = width = height = 0;
  if (ISREFERENCE(ref)) get_rect(ref, kesh::GetPosition, mode, x, y, width, height);
}

void SETPOSITION(const Value& ref, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The check comes before set_rect because KeshTarget would leave an error for a name it cannot
  // read, while this routine must skip such a value silently.
  if (ISREFERENCE(ref)) set_rect(ref, kesh::SetPosition, mode, x, y, width, height);
}

void GETPOSITION_HANDLE(int32_t handle, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  x = y = width = height = 0;
  // The temporary string from handle_name lives until the whole call ends, so its c_str() stays
  // valid for KESH. Once the handle names a window, a KESH failure is reported as for any
  // reference.
  if (kesh::is_window(handle) != 0) get_rect(handle_name(handle).c_str(), 0, kesh::GetPosition, mode, x, y, width, height);
}

void SETPOSITION_HANDLE(int32_t handle, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Calls KESH directly because set_rect accepts only a reference, not a name.
  if (kesh::is_window(handle) != 0)
    kesh_result(kesh::SetPosition(handle_name(handle).c_str(), 0, mode, x, y, width, height));
}

// The old number can survive a failed read, so a caller should set value beforehand or look at the
// pending error before using it.
void GETVALUE(const Value& ref, int32_t& value) { get_int_property(ref, kesh::GetValue, value); }
void SETVALUE_RT(const Value& ref, int32_t value) { set_int_property(ref, kesh::SetValue, value); }

void GETVISIBLE(const Value& ref, bool& visible) { get_logical_property(ref, kesh::GetVisible, visible); }
void SETVISIBLE(const Value& ref, bool visible) { set_logical_property(ref, kesh::SetVisible, visible); }

}  // namespace rt
