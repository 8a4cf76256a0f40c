// A person's mouse and keys on a real X server (x_display.h starts one), sent through the server
// with its test extension (XTEST), so that they reach a program by the path a person's input
// takes; and what the server knows of the program's windows: found by title or by role (the
// "qt" back-end gives each window its resource name, "dialogdlg", as its role), where they lie,
// which one has the focus, and in which order they are stacked.
//
// Points are in pixels from a window's top-left corner, inside the window manager's frame. Every
// wait is bounded (WAIT_MS) and ends as soon as its condition holds.
//
// Two clicks at nearly the same point within the toolkit's double-click time (400 ms) are a
// double click, for a person and for these clicks alike: a test that clicks twice at one place
// in a row means a double click, and otherwise clicks at places apart.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/printed_window.h"

namespace test {

class XInput {
 public:
  static constexpr int WAIT_MS = 10000;

  explicit XInput(const std::string& display) {
    // A window may go while it is looked at: the server's complaint about it is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) {
      failure = "cannot open the display " + display;
      return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) failure = "the X server has no XTEST";
    root_ = DefaultRootWindow(display_);
  }
  ~XInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool ready() const { return failure.empty(); }
  std::string failure;

  // -- Windows ----------------------------------------------------------------------------------
  std::string title(Window w) const {
    std::string t = property(w, "_NET_WM_NAME");
    return t.empty() ? property(w, "WM_NAME") : t;
  }
  std::string role(Window w) const { return property(w, "WM_WINDOW_ROLE"); }

  // The programs' shown top-level windows (inside the window manager's frames), bottom to top.
  std::vector<Window> stacking() const {
    std::vector<Window> out;
    for (Window top : children(root_)) {
      const Window client = client_in(top, 3);
      if (client != 0 && viewable(client)) out.push_back(client);
    }
    return out;
  }
  // The shown window with this role (in any letter case, as the environment compares window
  // names); 0 when none is.
  Window by_role(const std::string& r) const {
    return find([&](Window w) { return same_text(role(w), r); });
  }
  // The same, waiting for it to show.
  Window wait_role(const std::string& r) const {
    Window w = 0;
    until([&] { return (w = by_role(r)) != 0; });
    return w;
  }
  // Waits for the shown windows with this role to be gone; true when none is left.
  bool wait_role_gone(const std::string& r) const {
    return until([&] { return by_role(r) == 0; });
  }
  // The shown box or common dialog: a window with a title and no role (the environment's own
  // windows have their names as roles), no menu; 0 when none is.
  Window shown_box() const {
    const std::vector<Window> menus = popups();
    for (Window w : stacking())
      if (std::find(menus.begin(), menus.end(), w) == menus.end() && role(w).empty() && !title(w).empty()) return w;
    return 0;
  }
  // Where the window lies on the screen, inside its frame.
  XRect geometry(Window w) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w, root_, 0, 0, &x, &y, &child);
    return XRect{x, y, a.width, a.height};
  }
  // The shown windows no window manager manages, which programs put over all others: drop-down
  // and pop-up menus, tips; bottom to top.
  std::vector<Window> popups() const {
    std::vector<Window> out;
    for (Window top : children(root_)) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display_, top, &a) && a.map_state == IsViewable && a.override_redirect)
        out.push_back(top);
    }
    return out;
  }
  // The shown top-level window holding the keyboard focus, 0 when none does.
  Window focus() const {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(display_, &f, &revert);
    const std::vector<Window> shown = stacking();
    for (Window w = f; w != 0 && w != root_ && w != PointerRoot; w = parent(w))
      for (Window s : shown)
        if (s == w) return w;
    return 0;
  }
  // The text of the X selection (the one the middle button pastes) as another program reads it:
  // its UTF-8 form. Empty when nobody owns it or no answer comes within two seconds.
  std::string primary_selection() const {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom into = XInternAtom(display_, "IDE_TEST_SELECTION", False);
    const Window w = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display_, XA_PRIMARY, utf8, into, w, CurrentTime);
    XFlush(display_);
    std::string text;
    XEvent e;
    const bool answered = until(
        [&] { return XCheckTypedWindowEvent(display_, w, SelectionNotify, &e) == True; }, 2000);
    if (answered && e.xselection.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, w, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &left,
                             &data) == Success &&
          data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), items * static_cast<unsigned long>(format / 8));
        XFree(data);
      }
    }
    XDestroyWindow(display_, w);
    return text;
  }
  // Whether the keyboard focus is in the window (or in a window inside it).
  bool focused(Window w) const {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(display_, &f, &revert);
    for (; f != 0 && f != root_ && f != PointerRoot; f = parent(f))
      if (f == w) return true;
    return false;
  }
  // Brings the window to the front with the keyboard focus, as a click on its title bar does
  // (asking the window manager), and waits until it has the focus.
  bool activate(Window w) {
    if (focused(w)) return true;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // asked by the person (a pager), not by the program
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
    return until([&] { return focused(w); });
  }
  // Gives the window a new size, as a person does through the window manager (asking it as a
  // pager does on the person's behalf), and waits until the window's size has changed; false
  // when it did not.
  bool resize(Window w, int width, int height) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    // Width and height given (bits 10 and 11), asked by the person (source 2, bit 13), the
    // window's own gravity.
    e.xclient.data.l[0] = (1 << 10) | (1 << 11) | (2 << 12);
    e.xclient.data.l[3] = width;
    e.xclient.data.l[4] = height;
    const XRect was = geometry(w);
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
    return until([&] {
      const XRect now = geometry(w);
      return now.width != was.width || now.height != was.height;
    });
  }
  // The window's pixels as the server shows them (0xRRGGBB, row by row), `width` by `height`;
  // empty when they cannot be read.
  struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  };
  Pixels pixels(Window w) const {
    const XRect g = geometry(w);
    Pixels p;
    if (g.width <= 0 || g.height <= 0) return p;
    XImage* image = XGetImage(display_, w, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return p;
    p.width = g.width;
    p.height = g.height;
    p.rgb.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) p.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return p;
  }
  // The bounding rectangle of the window's pixels of one colour (0xRRGGBB), from its top-left
  // corner; nothing when it has none.
  std::optional<XRect> find_colour(Window w, uint32_t rgb) const {
    const Pixels p = pixels(w);
    int left = p.width, top = p.height, right = -1, bottom = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) == rgb) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    return XRect{left, top, right - left + 1, bottom - top + 1};
  }

  // The colours (0xRRGGBB) of the window's pixels in a rectangle (from its top-left corner), row by
  // row; empty when the rectangle is not in the window.
  std::vector<uint32_t> pixels(Window w, const XRect& r) const {
    const XRect g = geometry(w);
    if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > g.width || r.y + r.height > g.height)
      return {};
    XImage* image = XGetImage(display_, w, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return out;
  }

  // -- Mouse: at a point of a window -------------------------------------------------------------
  void move(Window w, int x, int y) {
    const XRect g = geometry(w);
    XTestFakeMotionEvent(display_, -1, g.x + x, g.y + y, CurrentTime);
    XSync(display_, False);
  }
  void click(Window w, int x, int y, unsigned button = 1) {
    move(w, x, y);
    press(button, true);
    press(button, false);
    XSync(display_, False);
  }
  void right_click(Window w, int x, int y) { click(w, x, y, 3); }
  void double_click(Window w, int x, int y) {
    move(w, x, y);
    for (int i = 0; i < 2; ++i) {
      press(1, true);
      press(1, false);
    }
    XSync(display_, False);
  }
  // Clicks the close button the window manager draws at the right end of the window's title bar
  // (the frame around the window, as high as the title bar is: square buttons at its end).
  void click_close_button(Window w) {
    Window frame = w;
    for (Window up = parent(frame); up != 0 && up != root_; up = parent(frame)) frame = up;
    const XRect outer = geometry(frame), inner = geometry(w);
    const int title = inner.y - outer.y;
    click(frame, outer.width - title / 2 - 1, title / 2);
  }
  // Presses the left button where the mouse is, or lets it go: a drag made move by move.
  void button(bool down) {
    press(1, down);
    XSync(display_, False);
  }
  // Presses the left button at one point, moves with it held in a few steps to the other and
  // lets go there.
  void drag(Window w, int x1, int y1, int x2, int y2) {
    move(w, x1, y1);
    press(1, true);
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i) move(w, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    press(1, false);
    XSync(display_, False);
  }

  // -- Keys --------------------------------------------------------------------------------------
  // A key or a chord, keys by their X names joined by "+": "Escape", "Return", "F3", "Delete",
  // "Up", "ctrl+s", "alt+f", "shift+Tab". False when the keyboard has no such key.
  bool key(const std::string& chord) {
    std::vector<KeyCode> codes;
    std::istringstream parts(chord);
    for (std::string part; std::getline(parts, part, '+');) {
      const std::string name = part == "ctrl" ? "Control_L" : part == "shift" ? "Shift_L" : part == "alt" ? "Alt_L" : part;
      const KeySym sym = XStringToKeysym(name.c_str());
      const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
      if (code == 0) return false;
      codes.push_back(code);
    }
    for (KeyCode c : codes) XTestFakeKeyEvent(display_, c, True, CurrentTime);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) XTestFakeKeyEvent(display_, *c, False, CurrentTime);
    XSync(display_, False);
    return true;
  }

  // Types one character by its X name ("eacute", "EuroSign"), also one the keyboard has no key
  // for: a key the keyboard map leaves free is given it, as a person's own layout would.
  bool type_symbol(const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) return false;
    KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) {
      int low = 0, high = 0, per = 0;
      XDisplayKeycodes(display_, &low, &high);
      KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &per);
      for (int c = high; c >= low && code == 0; --c) {
        bool free = true;
        for (int i = 0; i < per; ++i) free = free && map[(c - low) * per + i] == NoSymbol;
        if (free) code = static_cast<KeyCode>(c);
      }
      XFree(map);
      if (code == 0) return false;
      KeySym both[2] = {sym, sym};
      XChangeKeyboardMapping(display_, code, 2, both, 1);
      XSync(display_, False);
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    return true;
  }

  // Presses a key (by its X name, as in a chord) or lets it go, for what the mouse does meanwhile:
  // a click with Shift held. False when the keyboard has no such key.
  bool hold_key(const std::string& name, bool down) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (code == 0) return false;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
    return true;
  }

  // Types a text of plain characters (letters, digits and the punctuation of paths and patterns),
  // each as its key, with Shift where the key needs it.
  bool type(const std::string& text) {
    for (char c : text) {
      const std::string name = c == '/'   ? "slash"
                               : c == '.' ? "period"
                               : c == '-' ? "minus"
                               : c == '_' ? "underscore"
                               : c == ' ' ? "space"
                               : c == ':' ? "colon"
                               : c == ';' ? "semicolon"
                               : c == '"' ? "quotedbl"
                               : c == '[' ? "bracketleft"
                               : c == ']' ? "bracketright"
                               : c == '*' ? "asterisk"
                               : c == '?' ? "question"
                                          : std::string(1, c);
      const KeySym sym = XStringToKeysym(name.c_str());
      const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
      if (code == 0) return false;
      const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
      const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
      if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
      XTestFakeKeyEvent(display_, code, True, CurrentTime);
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
      if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    }
    XSync(display_, False);
    return true;
  }

  // Waits until the mouse input sent so far has reached the programs: a window manager that
  // takes a click first (to focus and raise the window) holds the mouse until it lets the click
  // go on to the program, and the program holds it while its button is down; only then can the
  // mouse be taken here, which is let go at once.
  bool settle() {
    const bool free = until([&] {
      const int grabbed = XGrabPointer(display_, root_, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
      if (grabbed == GrabSuccess) XUngrabPointer(display_, CurrentTime);
      XSync(display_, False);
      return grabbed == GrabSuccess;
    });
    return free;
  }

  // The window that owns the X selection (the text last selected in any program); 0 for none.
  Window selection_owner() {
    const Window owner = XGetSelectionOwner(display_, XA_PRIMARY);
    return owner;
  }

  // Whether a program holds the keyboard to itself, as a list or menu it pops up does: every key
  // goes to that program's window, whichever has the focus.
  bool keyboard_taken() {
    const int grabbed = XGrabKeyboard(display_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grabbed == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return grabbed == AlreadyGrabbed;
  }

  // -- Waiting -----------------------------------------------------------------------------------
  // Waits until `holds` is true, at most `ms`; whether it came true.
  static bool until(const std::function<bool()>& holds, int ms = WAIT_MS) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!holds()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  static bool same_text(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }
  void press(unsigned button, bool down) { XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime); }

  std::string property(Window w, const char* name) const {
    const Atom atom = XInternAtom(display_, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
      return {};
    std::string text = format == 8 ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
    XFree(data);
    return text;
  }
  bool has(Window w, const char* name) const {
    int n = 0;
    Atom* atoms = XListProperties(display_, w, &n);
    const Atom wanted = XInternAtom(display_, name, False);
    bool found = false;
    for (int i = 0; i < n; ++i) found = found || atoms[i] == wanted;
    if (atoms != nullptr) XFree(atoms);
    return found;
  }
  bool viewable(Window w) const {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
  }
  std::vector<Window> children(Window w) const {
    Window root = 0, up = 0, *list = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(display_, w, &root, &up, &list, &n)) out.assign(list, list + n);
    if (list != nullptr) XFree(list);
    return out;
  }
  Window parent(Window w) const {
    Window root = 0, up = 0, *list = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display_, w, &root, &up, &list, &n)) return 0;
    if (list != nullptr) XFree(list);
    return up;
  }
  // A program's top-level window at or under `w`: one the window manager manages (WM_STATE),
  // or, without a window manager, one with a title or role.
  Window client_in(Window w, int depth) const {
    if (has(w, "WM_STATE")) return w;
    if (depth > 0)
      for (Window c : children(w))
        if (Window found = client_in(c, depth - 1)) return found;
    return depth == 3 && (has(w, "WM_NAME") || has(w, "WM_WINDOW_ROLE")) ? w : 0;
  }
  Window find(const std::function<bool(Window)>& wanted) const {
    const std::vector<Window> shown = stacking();
    for (auto w = shown.rbegin(); w != shown.rend(); ++w)
      if (wanted(*w)) return *w;
    return 0;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
};

}  // namespace test
