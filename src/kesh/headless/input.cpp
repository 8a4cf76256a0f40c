// The person's keys without a display: what the standard controls do with them, reported as a
// display reports them (kesh::input), so that a script gives the same values and events here as
// in real windows.
//
// A key reaches the window's callback as a key event when it types nothing: function keys and
// Escape always, and the navigation and editing keys the control does
// not take itself (input::control_uses_key). Edits take Backspace, Delete, Left, Right, Home and
// End (a multi-line edit the other arrows and Enter too); lists and combo boxes move their
// selection with the arrows, Home, End and the page keys; Space presses a button, check box or
// radio button; the arrows move and choose within a radio group (input::next_in_group); Enter
// that no control took, and Escape, reach the callback and then press the focused push button or
// the default one, or the cancel button (input::dialog_key). A key is pressed on a control that
// has the focus: the model's focus moves there first.
#include <algorithm>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/utf8.h"
#include "kesh/util.h"

namespace kesh {

namespace {

constexpr int32_t VK_BACK = 0x08, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                  VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                  VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F24 = 0x87;

bool function_key(int32_t k) { return (k >= VK_F1 && k <= VK_F24) || k == VK_ESCAPE; }

bool navigation_key(int32_t k) {
  return (k >= VK_PRIOR && k <= VK_DOWN) || k == VK_INSERT || k == VK_DELETE || k == VK_RETURN || k == VK_BACK;
}

bool is_edit(const Object& o) { return o.type == "Edit" || o.type == "Editwindow" || o.type == "Richeditwindow"; }

bool is_button(const Object& o) {
  return o.type == "Pushbutton" || o.type == "Bitmapbutton" || o.type == "Checkbox" || o.type == "Radiobutton";
}

// Byte positions (from 0) of the character before and after `at` in a text: a UTF-8 character
// and a CR LF are one character, and so is a byte that starts no UTF-8 character (a single-byte
// system's accent), alone.
std::size_t before(const std::string& t, std::size_t at) {
  if (at == 0) return 0;
  if (at >= 2 && t[at - 1] == '\n' && t[at - 2] == '\r') return at - 2;
  for (std::size_t length = 2; length <= 4 && length <= at; ++length)
    if (utf8_char_at(t, at - length) == length) return at - length;
  return at - 1;
}

std::size_t after(const std::string& t, std::size_t at) {
  if (at >= t.size()) return t.size();
  if (t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n') return at + 2;
  return at + std::max<std::size_t>(utf8_char_at(t, at), 1);
}

std::size_t line_start(const std::string& t, std::size_t at) {
  const std::size_t lf = at == 0 ? std::string::npos : t.rfind('\n', at - 1);
  return lf == std::string::npos ? 0 : lf + 1;
}

std::size_t line_end(const std::string& t, std::size_t at) {
  std::size_t lf = t.find('\n', at);
  if (lf == std::string::npos) return t.size();
  return lf > 0 && t[lf - 1] == '\r' ? lf - 1 : lf;
}

// An edit's keys: true when the edit took the key.
bool edit_key(int32_t h, Object& o, int32_t k) {
  const std::string& t = o.type == "Combobox" ? o.combo_text : o.text;
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(o.sel_start, 1) - 1), t.size());
  const std::size_t end = std::min<std::size_t>(start + static_cast<std::size_t>(std::max(o.sel_length, 0)), t.size());
  const bool selected = end > start;
  auto remove = [&](std::size_t from, std::size_t to) {
    if (to > from)
      input::replace_text(h, o.id, static_cast<int32_t>(from) + 1, static_cast<int32_t>(to - from), "");
  };
  auto caret = [&](std::size_t at) { input::select_text(h, o.id, static_cast<int32_t>(at) + 1, 0); };
  const bool lines = o.multiline || o.type != "Edit";
  switch (k) {
    case VK_BACK: selected ? remove(start, end) : remove(before(t, start), start); return true;
    case VK_DELETE: selected ? remove(start, end) : remove(start, after(t, start)); return true;
    case VK_LEFT: caret(selected ? start : before(t, start)); return true;
    case VK_RIGHT: caret(selected ? end : after(t, end)); return true;
    case VK_HOME: caret(lines ? line_start(t, start) : 0); return true;
    case VK_END: caret(lines ? line_end(t, end) : t.size()); return true;
    case VK_UP:
    case VK_DOWN: {
      if (!lines) return false;
      const std::size_t here = line_start(t, start), column = start - here;
      std::size_t target = here;
      if (k == VK_UP) {
        if (here == 0) return true;
        target = line_start(t, before(t, here));
      } else {
        const std::size_t next = line_end(t, start);
        if (next >= t.size()) return true;
        target = after(t, next);
      }
      caret(std::min(target + column, line_end(t, target)));
      return true;
    }
    case VK_RETURN:
      if (!lines) return false;
      input::type(h, o.id, "\n");
      return true;
    default:
      return false;
  }
}

// A list's keys: the selection moves (a page is ten rows). With no row selected the arrows
// choose the first row; Home and End go to the ends, and the page keys a page from the row at
// the top of the list, which is the first here: nothing scrolls a list without a display.
bool list_key(int32_t h, Object& o, int32_t k) {
  const int32_t count = static_cast<int32_t>(o.items.size());
  const int32_t at = o.list_index;
  int32_t to = at;
  switch (k) {
    case VK_UP: to = at == 0 ? 1 : at - 1; break;
    case VK_DOWN: to = at == 0 ? 1 : at + 1; break;
    case VK_HOME: to = 1; break;
    case VK_END: to = count; break;
    case VK_PRIOR: to = std::max(at, 1) - 10; break;
    case VK_NEXT: to = std::max(at, 1) + 10; break;
    case VK_LEFT: case VK_RIGHT: return true;
    default: return false;
  }
  if (count == 0) return true;
  to = std::clamp(to, 1, count);
  if (to != at) input::select_item(h, o.id, to);
  return true;
}

// A combo box's keys: the arrows and page keys move the selection one item, Home and End to the
// ends of a drop-down list; an editable combo box's text takes the editing keys.
bool combo_key(int32_t h, Object& o, int32_t k) {
  const bool editable = o.combo_style != 2;
  const int32_t count = static_cast<int32_t>(o.items.size());
  const int32_t at = o.list_index;
  int32_t to = at;
  switch (k) {
    case VK_UP: case VK_PRIOR: to = at - 1; break;
    case VK_DOWN: case VK_NEXT: to = at + 1; break;
    case VK_HOME: case VK_END:
      if (editable) return edit_key(h, o, k);
      to = k == VK_HOME ? 1 : count;
      break;
    case VK_BACK: case VK_DELETE: case VK_LEFT: case VK_RIGHT:
      return editable ? edit_key(h, o, k) : k == VK_LEFT || k == VK_RIGHT;
    default: return false;
  }
  if (to >= 1 && to <= count && to != at) input::select_item(h, o.id, to);
  return true;
}

// A scroll bar's keys: a step of one, a page of ten, the ends.
bool scroll_key(int32_t h, Object& o, int32_t k) {
  const int32_t low = o.max > o.min ? o.min : 0, high = o.max > o.min ? o.max : 100;
  int32_t v = o.value;
  switch (k) {
    case VK_LEFT: case VK_UP: v -= 1; break;
    case VK_RIGHT: case VK_DOWN: v += 1; break;
    case VK_PRIOR: v -= 10; break;
    case VK_NEXT: v += 10; break;
    case VK_HOME: v = low; break;
    case VK_END: v = high; break;
    default: return false;
  }
  v = std::clamp(v, low, high);
  if (v != o.value) input::scroll(h, o.id, v);
  return true;
}

}  // namespace

bool HeadlessBackend::act(const Action& a, int32_t window, int32_t id) {
  if (a.kind != Action::Kind::Key) return false;
  Window* w = model().window(window);
  Object* o = w != nullptr ? w->object(id) : nullptr;
  if (o == nullptr) return false;
  const int32_t k = a.number;
  input::focus(window, id);
  const bool to_callback = function_key(k) || (navigation_key(k) && !input::control_uses_key(*o, k));
  if (to_callback && (k == VK_RETURN || k == VK_ESCAPE)) {
    input::dialog_key(window, id, k);
    return true;
  }
  if (to_callback) input::key(window, id, k);
  // What the control does with the key; a key it leaves goes on to the window.
  if ((w = model().window(window)) == nullptr || (o = w->object(id)) == nullptr) return true;
  if (o->role == Role::Control) {
    if (is_edit(*o)) edit_key(window, *o, k);
    else if (o->type == "Combobox") combo_key(window, *o, k);
    else if (o->type == "Listbox" || o->type == "Iconlist") list_key(window, *o, k);
    else if (o->type == "Scrollbar") scroll_key(window, *o, k);
    else if (is_button(*o) && k == VK_SPACE) input::click(window, id);
    else if (o->type == "Radiobutton" && (k == VK_LEFT || k == VK_UP || k == VK_RIGHT || k == VK_DOWN))
      if (const int32_t next = input::next_in_group(window, id, k == VK_RIGHT || k == VK_DOWN)) {
        input::focus(window, next);
        input::click(window, next);
      }
  }
  return true;
}

}  // namespace kesh
