// The window-system calls of the run-time, answered by the window model.
#include <algorithm>

#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// The window whose menu has this handle.
Window* menu_window(int32_t menu) {
  // A handle of 0 is refused even where it equals menu_handle, so a window whose menu_handle is 0
  // never passes for the owner of a menu.
  Window* w = model().window_of(menu);
  return w != nullptr && w->menu_handle == menu && menu != 0 ? w : nullptr;
}

// The handles among which `handle` is a sibling: a window's controls, or the top-level windows.
std::vector<int32_t> siblings(int32_t handle) {
  std::vector<int32_t> out;
  Model& m = model();
  // The handle is tried as a top-level window first, and only then as something that belongs to
  // one. The second list can lack the handle itself, a menu's for instance, so a caller has to
  // look it up before stepping from it.
  if (m.window(handle) != nullptr) {
    for (const auto& w : m.windows()) out.push_back(w->self.handle);
  } else if (Window* w = m.window_of(handle)) {
    for (const Object& c : w->controls) out.push_back(c.handle);
  }
  return out;
}

}  // namespace

// Answers 1 for a window or a control here and for a window known as remote. The window lookup
// also accepts menu handles, which is why the owner's menu_handle is compared; a menu then counts
// only if remote() knows the handle.
int32_t Api::is_window(int32_t handle) {
  return model().window_of(handle) != nullptr && model().window_of(handle)->menu_handle != handle
             ? 1
             : model().remote(handle) != nullptr ? 1 : 0;
}

// A remote handle is tried first and its request's answer is passed back. A top-level window gets
// the message through the model's queue; for any other known object the answer is 1 and nothing is
// queued here.
int32_t Api::post_message(int32_t handle, int32_t message, int32_t wparam, int32_t lparam) {
  Model& m = model();
  if (const auto* r = m.remote(handle)) return remote_request(*r, "POST", {message, wparam, lparam});
  if (m.window(handle) != nullptr) {
    m.post(Posted{handle, message, wparam, lparam});
    return 1;
  }
  return by_handle(handle).object != nullptr ? 1 : 0;
}

// Hands the message to the model at once, past the queue post_message uses, and returns the
// answer. A 0 can therefore be the receiver's own answer or mean that the handle is no top-level
// window here.
int32_t Api::send_message(int32_t handle, int32_t message, int32_t wparam, int32_t lparam) {
  Model& m = model();
  return m.window(handle) != nullptr ? m.deliver(Posted{handle, message, wparam, lparam}) : 0;
}

int32_t Api::get_dlg_ctrl_id(int32_t handle) {
  HandleTarget t = by_handle(handle);
  return t.object != nullptr && t.object->role == Role::Control ? t.object->id : 0;
}

// Searches in the order of the window's controls, so the first one wins if two share an id.
int32_t Api::get_dlg_item(int32_t window, int32_t id) {
  Window* w = model().window(window);
  if (w == nullptr) return 0;
  for (const Object& c : w->controls)
    if (c.id == id) return c.handle;
  return 0;
}

int32_t Api::get_menu(int32_t window) {
  Window* w = model().window(window);
  return w != nullptr ? w->menu_handle : 0;
}

int32_t Api::is_menu(int32_t menu) { return menu_window(menu) != nullptr ? 1 : 0; }

// Returns -1 for an unknown menu or item, because 0 is a real state: enabled and unchecked.
int32_t Api::get_menu_state(int32_t menu, int32_t id, int32_t flags) {
  Window* w = menu_window(menu);
  if (w == nullptr) return -1;
  const Object* item = nullptr;
  if ((flags & 0x400) != 0) {  // by position
    // The range is checked while the position is still signed; a negative one cast to size_t would
    // become a huge index.
    if (id >= 0 && id < static_cast<int32_t>(w->menu.size())) item = &w->menu[static_cast<std::size_t>(id)];
  } else {
    // The loop runs on after a match, so the last item with the id is the one reported.
    for (const Object& m : w->menu)
      if (m.id == id) item = &m;
  }
  if (item == nullptr) return -1;
  // The two parts are independent bits: a checked, disabled item gives 8 | 3 = 11, a checked,
  // enabled one 8.
  return (item->checked ? 8 : 0) | (item->enabled ? 0 : 3);
}

int32_t Api::get_window(int32_t handle, int32_t relation) {
  if (relation == 5) {  // first child
    Window* w = model().window(handle);
    return w != nullptr && !w->controls.empty() ? w->controls.front().handle : 0;
  }
  std::vector<int32_t> all = siblings(handle);
  auto at = std::find(all.begin(), all.end(), handle);
  if (at == all.end()) return 0;
  // With siblings 10, 11, 12 and handle 11, relations 0 to 3 give 10, 12, 12 and 10. Past either
  // end the answer is 0: relation 2 on 12, or 3 on 10.
  switch (relation) {
    case 0: return all.front();
    case 1: return all.back();
    case 2: return std::next(at) != all.end() ? *std::next(at) : 0;
    case 3: return at != all.begin() ? *std::prev(at) : 0;
    default: return 0;
  }
}

int32_t Api::is_child(int32_t parent, int32_t handle) {
  HandleTarget t = by_handle(handle);
  return t.window != nullptr && t.object->role == Role::Control && t.window->self.handle == parent
             ? 1
             : 0;
}

// Returns the earlier state, not success: 1 if the object was disabled before. An unknown handle
// gives 0, the same as one that was enabled.
int32_t Api::enable_window(int32_t handle, int32_t enable) {
  HandleTarget t = by_handle(handle);
  if (t.object == nullptr) return 0;
  // A window keeps this state in user_enabled, a control in its object's enabled. The reference
  // makes the read of the old state and the write below act on the same one; is_window_enabled
  // must choose alike.
  bool& flag = t.object->role == Role::Window ? t.window->user_enabled : t.object->enabled;
  int32_t was_disabled = flag ? 0 : 1;
  flag = enable != 0;
  model().changed(*t.window, *t.object, CHANGE_STATE);
  return was_disabled;
}

int32_t Api::is_window_enabled(int32_t handle) {
  HandleTarget t = by_handle(handle);
  if (t.object == nullptr) return 0;
  return (t.object->role == Role::Window ? t.window->user_enabled : t.object->enabled) ? 1 : 0;
}

int32_t Api::set_foreground_window(int32_t handle) {
  Model& m = model();
  if (const auto* r = m.remote(handle)) return remote_request(*r, "FOREGROUND", {});
  if (m.window(handle) == nullptr) return 0;
  m.activate(handle);
  return 1;
}

// Each flag bit leaves something alone: 1 the size, 2 the place, 4 the stacking. With flags 3 and
// `after` -1 the window only becomes topmost. Sizes are taken as the model keeps them, without the
// frame conversion SetPosition offers.
int32_t Api::set_window_pos(int32_t handle, int32_t after, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t flags) {
  Window* w = model().window(handle);
  if (w == nullptr) return 0;
  // Only -1 (topmost) and -2 (no longer topmost) count; another `after` is ignored, and so is one
  // that asks for the state the window already has.
  if ((flags & 4) == 0 && (after == -1 || after == -2) && w->topmost != (after == -1)) {
    // Topmost: kept above the application's other windows, which the display shows.
    w->topmost = after == -1;
    model().changed(*w, w->self, CHANGE_LOOK);
  }
  // Starting from the present rectangle keeps whatever the flags exclude, and the comparison below
  // spares the model a move that changes nothing.
  Rect r = w->self.position;
  if ((flags & 2) == 0) r.x = x, r.y = y;
  if ((flags & 1) == 0) r.width = width, r.height = height;
  if (!(r == w->self.position)) model().set_position(*w, w->self, r);
  return 1;
}

int32_t Api::get_active_window() { return model().active; }

int32_t Api::get_focus() { return model().focus; }

// The previous focus is returned even when the handle is unknown and the focus stays put, so the
// result does not tell whether it moved.
int32_t Api::set_focus(int32_t handle) {
  Model& m = model();
  int32_t previous = m.focus;
  if (handle == 0 || by_handle(handle).object != nullptr) m.focus = handle;  // 0: no focus
  return previous;
}

int32_t Api::get_class_name(int32_t handle, char* buf, int32_t size) {
  HandleTarget t = by_handle(handle);
  std::string name;
  if (t.object != nullptr)
    name = t.object->role == Role::Window ? window_class_name(t.object->type) : t.object->type;
  put_text(buf, size, name);
  // Counts the characters that fit beside the terminator: "Combobox" with size 5 gives 4. The test
  // for size > 0 keeps a zero or negative size from wrapping to a huge unsigned limit.
  return static_cast<int32_t>(std::min<std::size_t>(name.size(), size > 0 ? size - 1 : 0));
}

// Counts past `max` without writing there: five windows with max 3 fill three places and return 5.
// A null array gives just the count, from which a caller can size its own.
int32_t Api::enum_windows(int32_t* handles, int32_t max) {
  int32_t n = 0;
  for (const auto& w : model().windows()) {
    if (handles != nullptr && n < max) handles[n] = w->self.handle;
    ++n;
  }
  return n;
}

int32_t Api::destroy_window(int32_t handle) {
  if (model().window(handle) == nullptr) return 0;
  model().destroy(handle);
  return 1;
}

int32_t Api::set_timer(int32_t handle, int32_t id, int32_t period_ms) {
  return model().set_timer(handle, id, period_ms);
}

int32_t Api::kill_timer(int32_t handle, int32_t id) {
  return model().kill_timer(handle, id) ? 1 : 0;
}

int32_t Api::get_system_metrics(int32_t index) {
  Size s = backend().screen();
  switch (index) {
    case 0: case 16: return s.width;    // screen, full-screen client width
    case 1: return s.height;
    // Derived from the current screen height with the 20 that index 4 reports for the caption
    // taken off: a height of 768 gives 748.
    case 17: return s.height - 20;      // full-screen client height (below a caption)
    case 2: case 3: return 17;          // scroll bars
    case 4: return 20;                  // caption
    case 5: case 6: return 1;           // border
    case 7: case 8: return 3;           // dialog frame
    case 11: case 12: return 32;        // icon
    case 15: return 20;                 // menu bar
    case 19: return 1;                  // mouse present
    case 28: return 112;                // minimum window width
    case 29: return 27;                 // minimum window height
    case 32: case 33: return 4;         // sizing frame
    case 49: case 50: return 16;        // small icon
    case 75: return 1;                  // mouse wheel present
    case 80: return 1;                  // monitors
    default: return 0;                  // among them: debug build (22), clean boot (67), network (63)
  }
}

int32_t Api::get_sys_color(int32_t index) {
  // The classic scheme, 0xBBGGRR.
  static constexpr int32_t COLOURS[] = {
      0xC8C8C8, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0,
      0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000,
      0xE1FFFF, 0x000000, 0x800000, 0xD08410, 0x808080, 0x800000, 0xC0C0C0};
  // The table has 31 entries, so 0 to 30 are valid; other indexes give 0, which is also the value
  // of some entries.
  if (index < 0 || index >= static_cast<int32_t>(std::size(COLOURS))) return 0;
  return COLOURS[index];
}

// The id itself serves as the cursor handle, so set_cursor stores and get_cursor returns that same
// number.
int32_t Api::load_cursor(int32_t id) { return id; }

int32_t Api::set_cursor(int32_t cursor) {
  int32_t previous = model().cursor;
  model().cursor = cursor;
  return previous;
}

int32_t Api::get_cursor() { return model().cursor; }

// Returns the full length of the text even when the buffer is smaller, unlike get_class_name, so a
// caller can detect a cut by comparing it with `size`.
int32_t Api::command_text(int32_t value, char* buf, int32_t size) {
  std::string text = model().command_text(value);
  put_text(buf, size, text);
  return static_cast<int32_t>(text.size());
}

}  // namespace kesh
