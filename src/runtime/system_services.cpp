/*
 * Serves window, system, version-resource, help and sound requests by passing them to the KESH and
 * os layers and turning the answers into out parameters, with fixed answers where there is nothing
 * to ask. The version routines form a chain whose only shared state is the caller's character
 * array: GETFILEVERSIONINFOSIZE gives the size to allocate, GETFILEVERSIONINFO fills the array,
 * VERQUERYVALUE finds a value in it, and version_text reads a text at the offset found. The array
 * must be filled before it is queried, and a text query also writes into it.
 */
#include "runtime/system_services.h"

#include <algorithm>

#include "kesh/kesh.h"
#include "os/system_info.h"
#include "runtime/binding.h"
#include "runtime/codec.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/version_info.h"

namespace rt {

namespace {

// Room for 40 characters and the terminating NUL.
constexpr int32_t CLASS_NAME_BUFFER = 41;
constexpr std::size_t COMPUTER_NAME_MAX = 15;
constexpr std::size_t USER_NAME_MAX = 256;
constexpr uint64_t UNSIGNED_32_MAX = 0xFFFFFFFFu;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// The count is capped before it is scaled, so the product always fits: 4096 bytes become
// 40,960,000, and the cap becomes 42,949,672,950,000, far below the int64_t limit.
int64_t fixed_bytes(uint64_t bytes) { return static_cast<int64_t>(std::min(bytes, UNSIGNED_32_MAX)) * FIXED_ONE; }

// The version buffer in `v`, or nullptr with 760 raised.
Array* version_buffer(Value& v) {
  if (is_char_array(v)) return &v.as_array();
  raise(ERR_ARRAY_TYPE);
  return nullptr;
}

// `k` counts from 0 whatever the array's own lower bound. The cast to unsigned char keeps bytes
// above 0x7F positive where char is signed: 0xE9 is stored as 233, not -23.
void put_byte(Array& a, std::size_t k, char c) { a.elements[k].as_enum() = static_cast<unsigned char>(c); }

}  // namespace

// ---- Windows and messages --------------------------------------------------------------------

void GETACTIVEWINDOW(int32_t& handle) { handle = kesh::get_active_window(); }

void GETCLASSNAME(int32_t handle, Str& out) {
  KeshBuffer buf(CLASS_NAME_BUFFER);
  kesh::get_class_name(handle, buf.data(), buf.size());
  out.assign(buf.text());
}

void GETDLGCTRLID(int32_t handle, int32_t& id) { id = kesh::get_dlg_ctrl_id(handle); }

void GETDLGITEM(int32_t window, int32_t id, int32_t& handle) { handle = kesh::get_dlg_item(window, id); }

void POSTMESSAGE_RT(int32_t handle, int32_t message, int32_t wparam, int32_t lparam, bool& done) {
  done = kesh::post_message(handle, message, wparam, lparam) != 0;
}

void SENDMESSAGE_RT(int32_t handle, int32_t message, int32_t wparam, int32_t lparam, int32_t& result) {
  result = kesh::send_message(handle, message, wparam, lparam);
}

void SETFOREGROUNDWINDOW(int32_t handle) { kesh::set_foreground_window(handle); }

void SETWINDOWPOS_RT(int32_t handle, int32_t after, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t flags, bool& done) {
  done = kesh::set_window_pos(handle, after, x, y, width, height, flags) != 0;
}

void UPDATEWINDOW_RT(int32_t) {}

// A nonzero `routine` is turned away before KESH is called, so the 0 it gives means that no timer
// exists to be killed later.
void SETTIMER_RT(int32_t handle, int32_t id, int32_t period_ms, int32_t routine, int32_t& timer) {
  timer = routine == 0 ? kesh::set_timer(handle, id, period_ms) : 0;
}

void KILLTIMER_RT(int32_t handle, int32_t id, bool& done) { done = kesh::kill_timer(handle, id) != 0; }

// ---- System information ----------------------------------------------------------------------

void GETSYSCOLOR(int32_t index, int32_t& colour) { colour = kesh::get_sys_color(index); }

void GETSYSTEMMETRICS(int32_t index, int32_t& value) { value = kesh::get_system_metrics(index); }

void SYSTEMPARAMETERSINFO(int32_t action, int32_t, int32_t& value, int32_t&) {
  switch (action) {
    case SPI_GETSCREENSAVETIMEOUT:
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
      value = 0;
      break;
    default:
      break;
  }
}

// Works on a copy of the text, which is then cut at its first NUL by going through c_str(). The
// cut applies to every action, so a text holding "ab", a NUL and "cd" comes back as "ab" even when
// the action is unknown.
void SYSTEMPARAMETERSINFO_TEXT(int32_t action, int32_t, Value& text, int32_t&) {
  if (!text.is(Kind::String)) {
    raise(ERR_STRING_TYPE);
    return;
  }
  Str& s = text.as_str();
  std::string buffer = s.str();
  // A NUL in the first place makes the cut below yield an empty text. An empty buffer has no first
  // character to overwrite and is already the right answer.
  if (action == SPI_GETDESKWALLPAPER && !buffer.empty()) buffer[0] = '\0';  // no wallpaper
  s.assign(std::string_view(buffer.c_str()));
}

// The record is checked before the action, so a wrong kind of value raises the error even for an
// action that would change nothing.
void SYSTEMPARAMETERSINFO_BUFFER(int32_t action, int32_t, Value& record, int32_t&) {
  if (!record.is_record_like() || record.component_count() == 0) {
    raise(ERR_RECORD_TYPE);
    return;
  }
  if (action != SPI_GETWORKAREA) return;
  const int32_t area[4] = {0, 0, kesh::get_system_metrics(SM_CXSCREEN), kesh::get_system_metrics(SM_CYSCREEN)};
  // Components count from 1 and `area` from 0. A component that is no Integer is skipped but still
  // uses up its position: on a 1920 by 1080 screen the third component gets 1920 or nothing, and
  // the fourth still gets 1080. Components past the fourth stay untouched.
  for (int n = 1; n <= std::min(record.component_count(), 4); ++n)
    if (Value* c = record.component(n); c->is(Kind::Integer)) c->as_int() = area[n - 1];
}

void COMPUTERNAME(Str& out) {
  std::string name = os::computer_name();
  // A name that is too long gives an empty text rather than a shortened one, which could be taken
  // for another computer's name.
  out.assign(name.size() <= COMPUTER_NAME_MAX ? name : std::string());
}

void USERNAME(Str& out) {
  std::string name = os::user_name();
  out.assign(name.size() <= USER_NAME_MAX ? name : std::string());
}

void MEMORYSTATUS(int32_t code, int64_t& bytes) {
  switch (code) {
    case 1:
      bytes = fixed_bytes(os::stack_space_left());
      break;
    case 2: {
      os::MemoryFigures m = os::memory_figures();
      // The two figures are added as 64-bit counts and capped only afterwards, so 3 GB of memory
      // and 2 GB of swap give the cap, not a wrapped sum.
      bytes = fixed_bytes(m.available_physical + m.available_swap);
      break;
    }
    case 3:
      bytes = fixed_bytes(os::memory_figures().total_physical);
      break;
    default:
      bytes = 0;
      break;
  }
}

// ---- Version resources -------------------------------------------------------------------------

void GETFILEVERSIONINFOSIZE(std::string_view file, int32_t& handle, int32_t& size) {
  handle = 0;
  // Doubling leaves an upper half for the single-byte text copies that VERQUERYVALUE makes; a
  // block of 600 bytes asks for 1200.
  size = static_cast<int32_t>(read_version_block(file).size() * 2);
}

bool GETFILEVERSIONINFO(std::string_view file, int32_t, int32_t length, Value& buffer) {
  Array* a = version_buffer(buffer);
  if (a == nullptr || a->count() == 0) return false;
  const std::string block = read_version_block(file);
  if (block.empty()) return false;
  // A negative `length` counts as 0: nothing is written, yet the result is still true. With a
  // block of 600 bytes, a `length` of 1200 and an array of 1000, the loop writes 600 block bytes
  // and then 400 zeros.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), a->count());
  for (std::size_t k = 0; k < n; ++k) put_byte(*a, k, k < block.size() ? block[k] : '\0');
  return true;
}

void VERQUERYVALUE(Value& buffer, std::string_view sub_block, int32_t& offset, int32_t& length) {
  // Both results are cleared first, so each early return below reports "not found" as 0 and 0.
  offset = 0;
  length = 0;
  Array* a = version_buffer(buffer);
  if (a == nullptr || a->count() == 0) return;
  const std::string bytes = char_array_bytes(buffer);
  std::optional<VersionValue> v = find_version_value(bytes, sub_block);
  if (!v) return;
  if (!v->text) {
    offset = static_cast<int32_t>(v->offset);
    length = static_cast<int32_t>(v->length);
    return;
  }
  // The single-byte copy lies after the block, at half the text's own offset, so that the copies
  // of different texts never overlap.
  const std::string copy = version_value_text(bytes, *v);
  // With the block ending at 600, a text at offset 200 is copied to 700. Repeating the query
  // writes the same bytes to the same place, so offsets given earlier stay valid.
  const std::size_t at = version_block_end(bytes) + v->offset / 2;
  // The 1 is for the NUL: a three-character copy at 700 needs an array of at least 704 elements.
  // Otherwise nothing is written and both results stay 0.
  if (at + copy.size() + 1 > a->count()) return;  // no room for the copy
  for (std::size_t i = 0; i < copy.size(); ++i) put_byte(*a, at + i, copy[i]);
  put_byte(*a, at + copy.size(), '\0');
  offset = static_cast<int32_t>(at);
  length = static_cast<int32_t>(copy.size() + 1);
}

std::string version_text(const Value& buffer, int32_t offset) {
  if (!is_char_array(buffer) || offset < 0) return {};
  const Array& a = buffer.as_array();
  std::string text;
  // Stops at the array's end as well as at a NUL, so an unterminated text is read only as far as
  // the elements go, and an offset at or past the end gives an empty text.
  for (auto k = static_cast<std::size_t>(offset); k < a.count(); ++k) {
    const char c = static_cast<char>(a.elements[k].as_enum() & 0xFF);
    if (c == '\0') break;
    text += c;
  }
  return text;
}

// ---- Help, sound, texts ------------------------------------------------------------------------

bool WINHELP(int32_t, std::string_view, int32_t, std::string_view) { return false; }

bool WINHELP_INT(int32_t, std::string_view, int32_t, int32_t) { return false; }

void HTMLHELPAPI(int32_t window, std::string_view file, int32_t command, std::string_view text) {
  // A string_view need not end in a NUL, so both texts are copied into strings; these temporaries
  // live until the call returns.
  kesh::HtmlHelpApi(window, std::string(file).c_str(), command, std::string(text).c_str(), 0);
}

void HTMLHELPAPI_INT(int32_t window, std::string_view file, int32_t command, int32_t data) {
  kesh::HtmlHelpApi(window, std::string(file).c_str(), command, nullptr, data);
}

// The bell is tried only for an empty name, because && stops at the first false operand.
bool PLAYSOUND(std::string_view file) { return file.empty() && os::ring_bell(); }

void SPLITTEXT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode, bool at_end,
               bool drop_empty, Value& out) {
  // Replacing `out` before the split drops whatever it held, so no elements of an earlier result
  // remain.
  out = Value::array(1, 1, Value::string({}, STRING_ELEMENT_MAX), true);
  STRARRAYSPLIT(text, separator, max_count, mode, at_end, drop_empty, out);
}

}  // namespace rt
