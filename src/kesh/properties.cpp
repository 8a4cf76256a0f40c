// KESH routines of the property family.
#include "kesh/dialog_units.h"
#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// Each output is optional: a caller passes null for the parts it does not want.
void put_rect(const Rect& r, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (x != nullptr) *x = r.x;
  if (y != nullptr) *y = r.y;
  if (width != nullptr) *width = r.width;
  if (height != nullptr) *height = r.height;
}

// Coordinate mode 1 measures a whole window, frame, title bar and menu bar included; the model
// keeps the client area's size. A size of 0 (no limit) stays 0.
constexpr int32_t WHOLE_WINDOW = 1;

// A rectangle of the model's (the client area's size) in the mode asked for (`sign` 1), or one
// given in that mode in the model's terms (`sign` -1).
Rect framed(const Window& w, const Object& o, int32_t mode, Rect r, int32_t sign) {
  // Only a window has a frame to count, so a control's rectangle comes back unchanged in either
  // mode.
  if (mode != WHOLE_WINDOW || o.role != Role::Window) return r;
  const Size extra = backend().frame_extra(w);
  // The sum is made in 64 bits, as a caller's extreme size plus the frame could overflow 32. With
  // a frame extra of 8 by 46, a client area of 300 by 200 reads as 308 by 246, and setting 308 by
  // 246 stores 300 by 200 again. The place, x and y, is not adjusted.
  if (r.width != 0) r.width = saturated_pixels(int64_t{r.width} + int64_t{sign} * extra.width);
  if (r.height != 0) r.height = saturated_pixels(int64_t{r.height} + int64_t{sign} * extra.height);
  return r;
}
Rect whole_window(const Window& w, const Object& o, int32_t mode, Rect r) { return framed(w, o, mode, r, 1); }
Rect client_area(const Window& w, const Object& o, int32_t mode, Rect r) { return framed(w, o, mode, r, -1); }

// The member pointer picks which of the object's rectangles is read, so position and minimum share
// one conversion.
int32_t get_rect(const char* name, int32_t id, int32_t mode, Rect Object::*field, int32_t* x, int32_t* y,
                 int32_t* width, int32_t* height) {
  return with_object(name, id, [&](Window& w, Object& o) {
    put_rect(whole_window(w, o, mode, o.*field), x, y, width, height);
    return 0;
  });
}

// The limit is converted before it is stored, since get_rect and GetMaxPosition add the frame
// again on reading; storing the caller's numbers as given would count it twice. The object's
// present position is not altered here.
int32_t set_limit(const char* name, int32_t id, int32_t mode, Rect Object::*field, Rect r) {
  return with_object(name, id, [&](Window& w, Object& o) {
    o.*field = client_area(w, o, mode, r);
    model().changed(w, o, CHANGE_GEOMETRY);
    return 0;
  });
}

}  // namespace

int32_t Api::GetBorderStyle(const char* name, int32_t id, int32_t* style) {
  return get_field(name, id, style, &Object::border_style);
}

int32_t Api::GetCaption(const char* name, int32_t id, char* buf, int32_t size) {
  return get_text_field(name, id, buf, size, &Object::caption);
}

int32_t Api::SetCaption(const char* name, int32_t id, const char* caption) {
  return set_text_field(name, id, caption, &Object::caption, CHANGE_CAPTION);
}

int32_t Api::GetChecked(const char* name, int32_t id, uint8_t* checked) {
  return get_field(name, id, checked, &Object::checked);
}

int32_t Api::SetChecked(const char* name, int32_t id, int32_t checked) {
  return with_object(name, id, [&](Window& w, Object& o) {
    // These two types go through the model's set_value, the same path as SetValue, with any
    // nonzero argument made 1. For other objects, the flag is stored directly and the model told
    // of it.
    if (o.type == "Checkbox" || o.type == "Radiobutton") {
      model().set_value(w, o, checked != 0 ? 1 : 0);
    } else {
      o.checked = checked != 0;
      model().changed(w, o, CHANGE_VALUE);
    }
    return 0;
  });
}

int32_t Api::GetCombostyle(const char* name, int32_t id, int32_t* style) {
  return get_field(name, id, style, &Object::combo_style);
}

int32_t Api::GetCombotext(const char* name, int32_t id, char* buf, int32_t size) {
  // The buffer is emptied before the lookup, so a caller that ignores the error code finds no
  // stale text after a failure.
  put_text(buf, size, "");
  return with_object(name, id, [&](Window&, Object& o) {
    if (o.type != "Combobox") return err::NO_PROPERTY;
    put_text(buf, size, o.combo_text);
    return 0;
  });
}

int32_t Api::SetCombotext(const char* name, int32_t id, const char* text) {
  return with_object(name, id, [&](Window& w, Object& o) {
    // The type is checked before anything is written, so an object of another type stays as it was
    // and no change is announced.
    if (o.type != "Combobox") return err::NO_PROPERTY;
    o.combo_text = arg(text);
    model().changed(w, o, CHANGE_TEXT);
    return 0;
  });
}

int32_t Api::GetEnabled(const char* name, int32_t id, uint8_t* enabled) {
  return get_field(name, id, enabled, &Object::enabled);
}

// Passes the object's own `enabled`, for a window too. That is a different field from
// user_enabled, which enable_window switches for windows.
int32_t Api::SetEnabled(const char* name, int32_t id, int32_t enabled) {
  return set_field(name, id, enabled != 0, &Object::enabled, CHANGE_STATE);
}

// Takes no id: flags belong to the window itself, which id 0 stands for.
int32_t Api::GetFlags(const char* name, int32_t* flags) {
  return get_field(name, 0, flags, &Object::flags);
}

int32_t Api::SetFlags(const char* name, int32_t flags) {
  return set_field(name, 0, flags, &Object::flags, CHANGE_LOOK);
}

int32_t Api::GetMax(const char* name, int32_t id, int32_t* value) {
  return get_field(name, id, value, &Object::max);
}
// Only the bound is handed on; it is not compared here with the minimum or the present value.
int32_t Api::SetMax(const char* name, int32_t id, int32_t value) {
  return set_field(name, id, value, &Object::max, CHANGE_VALUE);
}
int32_t Api::GetMin(const char* name, int32_t id, int32_t* value) {
  return get_field(name, id, value, &Object::min);
}
int32_t Api::SetMin(const char* name, int32_t id, int32_t value) {
  return set_field(name, id, value, &Object::min, CHANGE_VALUE);
}

int32_t Api::GetMaxPosition(const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y,
                            int32_t* width, int32_t* height) {
  return with_object(name, id, [&](Window& w, Object& o) {
    Rect r = whole_window(w, o, mode, o.max_position);
    // The stored rectangle is tested, not the converted one. One equal to Rect{} means no maximum
    // was set, and the whole screen is reported, such as 0, 0, 1024, 768, with no frame added in
    // either mode. A rectangle with just one size set is reported as it stands, its other size
    // still 0.
    if (o.max_position == Rect{}) {
      Size s = backend().screen();
      r = Rect{0, 0, s.width, s.height};
    }
    put_rect(r, x, y, width, height);
    return 0;
  });
}

int32_t Api::SetMaxPosition(const char* name, int32_t id, int32_t mode, int32_t x, int32_t y,
                            int32_t width, int32_t height) {
  return set_limit(name, id, mode, &Object::max_position, Rect{x, y, width, height});
}

// Unlike the maximum, an unset minimum is reported as stored, with no substitute.
int32_t Api::GetMinPosition(const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y,
                            int32_t* width, int32_t* height) {
  return get_rect(name, id, mode, &Object::min_position, x, y, width, height);
}

int32_t Api::SetMinPosition(const char* name, int32_t id, int32_t mode, int32_t x, int32_t y,
                            int32_t width, int32_t height) {
  return set_limit(name, id, mode, &Object::min_position, Rect{x, y, width, height});
}

int32_t Api::GetPasswordChar(const char* name, int32_t id, int32_t* code) {
  return get_field(name, id, code, &Object::password_char);
}

int32_t Api::SetPasswordChar(const char* name, int32_t id, int32_t code) {
  return set_field(name, id, code, &Object::password_char, CHANGE_LOOK);
}

int32_t Api::GetPosition(const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y,
                         int32_t* width, int32_t* height) {
  // The screen is not an object with a position field, so it has to be answered here, before
  // get_rect looks for one. SetPosition has no such case.
  Target t = find(name, id);
  if (t.kind == Target::Kind::Screen) {
    Size s = backend().screen();
    put_rect(Rect{0, 0, s.width, s.height}, x, y, width, height);
    return 0;
  }
  return get_rect(name, id, mode, &Object::position, x, y, width, height);
}

int32_t Api::SetPosition(const char* name, int32_t id, int32_t mode, int32_t x, int32_t y,
                         int32_t width, int32_t height) {
  return with_object(name, id, [&](Window& w, Object& o) {
    // The rectangle is turned into client-area terms first, the reverse of what GetPosition does,
    // so a position read and set in the same mode normally comes back the same.
    model().set_position(w, o, client_area(w, o, mode, Rect{x, y, width, height}));
    return 0;
  });
}

int32_t Api::GetValue(const char* name, int32_t id, int32_t* value) {
  return get_field(name, id, value, &Object::value);
}

int32_t Api::SetValue(const char* name, int32_t id, int32_t value) {
  // Goes through the model's set_value rather than a plain field write, so that it and SetChecked
  // on a checkbox take one path.
  return with_object(name, id, [&](Window& w, Object& o) {
    model().set_value(w, o, value);
    return 0;
  });
}

int32_t Api::GetVisible(const char* name, int32_t id, uint8_t* visible) {
  // Cleared first, so every early return below leaves a definite "not visible", including the one
  // that reports success for an unloaded window.
  if (visible != nullptr) *visible = 0;
  Target t = find_object(name, id);
  if (t.error == err::WINDOW_NOT_LOADED && id == 0) return 0;  // an unloaded window is not visible
  if (t.error != 0) return t.error;
  // A window's visibility is asked of the window, a control's is its own flag. A control can thus
  // read as visible while its window is hidden.
  if (visible != nullptr)
    *visible = (t.object->role == Role::Window ? t.window->visible() : t.object->visible) ? 1 : 0;
  return 0;
}

int32_t Api::SetVisible(const char* name, int32_t id, int32_t visible) {
  return with_object(name, id, [&](Window& w, Object& o) {
    if (o.role == Role::Window) {
      int32_t result = 0;
      // Showing or hiding a window is the model's work, and its return value becomes this call's
      // answer. What show() leaves in `result` is dropped.
      return visible != 0 ? model().show(w, 0, result) : model().hide(w);
    }
    // A control only has its flag switched and the change announced; its window is neither shown
    // nor hidden.
    o.visible = visible != 0;
    model().changed(w, o, CHANGE_STATE);
    return 0;
  });
}

}  // namespace kesh
