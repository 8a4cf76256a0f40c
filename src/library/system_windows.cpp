/*
 * Passes window, timer, printer and sound requests on to the rt binding, and works out how
 * controls move or stretch when their window changes size. The binding hands many results back
 * through reference arguments, so locals are preset before such calls. The resize path reads the
 * window's current, minimum and previous sizes, joins the elements' rectangles into one bounding
 * box, derives one Shift per axis and applies both to each element. Nothing is kept here between
 * calls.
 */
#include "library/system_windows.h"

#include "library/system_constants.h"
#include "runtime/arrays.h"
#include "runtime/dialogs.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace SYSTEM {

Place place_of(const rt::Value& control) {
  Place p;
  rt::GETPOSITION(control, 0, p.x, p.y, p.width, p.height);
  return p;
}

namespace {

constexpr const char* CLASS = "SYSTEM";

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

Rect position_of(const rt::Value& ref) {
  Rect r;
  rt::GETPOSITION(ref, POS_MODE0, r.x, r.y, r.w, r.h);
  return r;
}

// 32-bit integer arithmetic wraps.
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// The detour through uint32_t matters: signed overflow is undefined in C++, while unsigned
// arithmetic wraps.
int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Half of a value, rounded towards minus infinity.
int32_t half_down(int32_t v) { return v >= 0 ? v / 2 : -static_cast<int32_t>((-static_cast<int64_t>(v) + 1) / 2); }

// The change along one axis: the offset and the growth of the size.
struct Shift {
  int32_t move = 0, grow = 0;
};

// `now` the window's current extent, `before` its extent before the change, `low` and `extent`
// the bounding box of the elements; `end_mode` the mode that keeps the elements at the far end.
Shift shift_of(int32_t mode, int32_t end_mode, int32_t now, int32_t before, int32_t low, int32_t extent) {
  Shift s;
  if (mode == ALIGN_CENTER) {
    // With an extent of 300 now and a box of 101 that starts at 20, half_down(199) is 99, so the
    // elements move by 79. A box larger than the window gives a negative half, -3 becoming -2.
    s.move = sub(half_down(sub(now, extent)), low);
  } else if (mode == end_mode) {
    s.move = sub(now, before);
  } else if (mode == DRAW_STRETCH) {
    s.grow = sub(now, before);
  }
  return s;
}

}  // namespace

void window_of_handle(int32_t handle, rt::Value& result) {
  // Setting the empty reference first covers both a handle of 0 and a search that finds no match.
  rt::NEWWINDOW(result);
  if (handle == 0) return;
  rt::Value windows;
  rt::WINDOWLIST(windows);
  for (const rt::Value& w : windows.as_list().items) {
    if (rt::GETHANDLE(w) == handle) {
      result = w;
      return;
    }
  }
}

void ACTIVEWINDOW(rt::Value& result) {
  rt::Call call(CLASS, "ACTIVEWINDOW");
  int32_t active = 0;
  rt::GETACTIVEWINDOW(active);
  window_of_handle(active, result);
}

bool ISLOADED(const rt::Value& ref) { return !rt::GETTYPEOF(ref).empty(); }

void ADJUSTCONTROLPOS(const rt::Value& window, const rt::Value& control, int32_t count, int32_t value,
                      int32_t hmode, int32_t vmode) {
  rt::Call call(CLASS, "ADJUSTCONTROLPOS");
  const Rect win = position_of(window);
  int32_t W = win.w, H = win.h;
  int32_t mx = 0, my = 0, MW = 0, MH = 0;
  rt::GETMINPOSITION(window, POS_MODE0, mx, my, MW, MH);
  // One side below its minimum replaces both: a minimum of 200 x 100 turns 150 x 400 into 200 x
  // 100, not 200 x 400. The previous size below follows the same rule, so the two stay comparable.
  if (W < MW || H < MH) {
    W = MW;
    H = MH;
  }
  const auto bits = static_cast<uint32_t>(value);
  // A value of 0x012C0190 splits into width 400 and height 300. The shift works on the unsigned
  // copy, so a height above 32767 does not turn negative.
  int32_t w0 = static_cast<int32_t>(bits & 0xFFFFu), h0 = static_cast<int32_t>(bits >> 16);
  if (w0 < MW || h0 < MH) {
    w0 = MW;
    h0 = MH;
  }

  // The box starts as the first element, which is why the loop begins at 2; with a count of 1 the
  // control is never indexed as an array.
  Rect box = position_of(control);
  for (int32_t k = 2; k <= count; ++k) {
    const Rect e = position_of(rt::CONTROLARRAY(control, k));
    if (add(e.x, e.w) > add(box.x, box.w)) box.w = sub(add(e.x, e.w), box.x);
    if (e.x < box.x) {
      // Moving the left edge must keep the right one: a box at 50 of width 100 meeting an element
      // at 20 becomes 100 + 50 - 20 = 130 wide. The width has to be computed before box.x is
      // overwritten.
      box.w = sub(add(box.w, box.x), e.x);
      box.x = e.x;
    }
    if (add(e.y, e.h) > add(box.y, box.h)) box.h = sub(add(e.y, e.h), box.y);
    if (e.y < box.y) {
      box.h = sub(add(box.h, box.y), e.y);
      box.y = e.y;
    }
  }

  // Both shifts are fixed before an element is moved, so later elements are not measured against
  // positions already changed and the spacing within the block is kept.
  const Shift dx = shift_of(hmode, ALIGN_RIGHT, W, w0, box.x, box.w);
  const Shift dy = shift_of(vmode, ALIGN_BOTTOM, H, h0, box.y, box.h);
  auto apply = [&](const rt::Value& ref) {
    const Rect e = position_of(ref);
    const int32_t w = add(e.w, dx.grow);
    const int32_t h = add(e.h, dy.grow);
    // Both sizes are tested together, so an element whose width would fall to 0 also keeps its old
    // y and height.
    if (w > 0 && h > 0) rt::SETPOSITION(ref, POS_MODE0, add(e.x, dx.move), add(e.y, dy.move), w, h);
  };
  if (count == 1) {
    apply(control);
  } else {
    // A count of 0 or less runs no pass, so nothing is moved.
    for (int32_t k = 1; k <= count; ++k) apply(rt::CONTROLARRAY(control, k));
  }
}

int32_t FINDWINDOWHANDLE(std::string_view class_name, std::string_view title, int32_t mode) {
  return rt::FINDWINDOWHANDLE_RT(class_name, title, mode, 0);
}

int32_t FINDWINDOWHANDLE(std::string_view class_name, std::string_view title) {
  return FINDWINDOWHANDLE(class_name, title, STR_MATCHCASE);
}

std::string KEYSTR(int32_t code) {
  switch (code) {
    case KEY_UP: return "Up";
    case KEY_DOWN: return "Down";
    case KEY_LEFT: return "Left";
    case KEY_RIGHT: return "Right";
    case KEY_DEL: return "Del";
    case KEY_END: return "End";
    case KEY_ENTER: return "Enter";
    case KEY_ESCAPE: return "Escape";
    case KEY_HOME: return "Home";
    case KEY_PGDN: return "PgDn";
    case KEY_PGUP: return "PgUp";
    default: break;
  }
  // Subtracting KEY_CTRL leaves the letter's own character code, which becomes the one-character
  // text.
  if (code >= KEY_CTRL_A && code <= KEY_CTRL_Z) return "Ctrl+" + std::string(1, static_cast<char>(code - KEY_CTRL));
  if (code >= KEY_F1 && code <= KEY_F12) return "F" + std::to_string(code - KEY_F1 + 1);
  return "?";
}

int32_t SETTIMER(const rt::Value& window, const rt::Value& control, int32_t interval_ms) {
  rt::Call call(CLASS, "SETTIMER");
  // The id is derived from the control's name, and KILLTIMER repeats the same lookup; stopping a
  // timer therefore needs the same window and a control of the same name.
  const int32_t id = rt::RESOURCEVALUE(rt::GETNAME(control));
  int32_t timer = 0;
  rt::SETTIMER_RT(rt::GETHANDLE(window), id, interval_ms, 0, timer);
  return timer;
}

bool KILLTIMER(const rt::Value& window, const rt::Value& control) {
  rt::Call call(CLASS, "KILLTIMER");
  const int32_t id = rt::RESOURCEVALUE(rt::GETNAME(control));
  bool done = false;
  rt::KILLTIMER_RT(rt::GETHANDLE(window), id, done);
  return done;
}

void SETWINDOWPOS(int32_t handle, int32_t insert_after, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t flags) {
  bool done = false;
  rt::SETWINDOWPOS_RT(handle, insert_after, x, y, width, height, flags, done);
}

void POSTMESSAGE(int32_t handle, int32_t message, int32_t wparam, int32_t lparam) {
  bool done = false;
  rt::POSTMESSAGE_RT(handle, message, wparam, lparam, done);
}

void PRINTDIALOG(std::string_view title, int32_t flags, rt::Str& printer, int32_t& a, int32_t& b, int32_t& c) {
  rt::Call call(CLASS, "PRINTDIALOG");
  // The binding fills five integers; the last two have no parameter here to return them in and are
  // dropped.
  int32_t d = 0, e = 0;
  rt::PRINTDIALOG_RT(title, flags, printer, a, b, c, d, e);
}

std::string PRINTERS() {
  rt::Call call(CLASS, "PRINTERS");
  std::string out;
  // Held in a local because a temporary inside the range expression could be destroyed before the
  // loop runs, as was the rule before C++23.
  const rt::Value printers = rt::PRINTERLIST(Sysprinter);
  for (const rt::Value& p : printers.as_list().items) {
    out += rt::GETNAME(p);
    out += NEWLINE;
  }
  return out;
}

bool SOUND(std::string_view file) {
  rt::PLAYSOUND(file);
  return true;
}

}  // namespace SYSTEM
