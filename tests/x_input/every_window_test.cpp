// The rows every window of the environment passes by a person's own keys, on a real X server:
// each window of the resource scripts (every_window.h says how each is opened) is opened as a
// person meets it and worked with the keys its controls show:
//   - disabled controls look disabled: the enabled look draws a caption in the window's text
//     colour, and a disabled caption shows no pixel near as dark (it is drawn in grey);
//   - Tab goes round every enabled control that takes the focus, in the window's order, and only
//     those (a radio group is one stop: its chosen member); Shift+Tab goes round the other way;
//   - the arrow keys move through a radio group and choose each member they reach;
//   - the access key of a caption reaches its control: a label's moves the focus to the next
//     control that Tab stops at (the field the label names), a check box's ticks or clears it, a
//     radio button's chooses it, a push button's presses it (a key two controls share is left to
//     the windows' own rows);
//   - Escape closes a modal window, and the tool windows whose Escape closes them;
//   - Enter presses the push button that has the focus, and the default button when no push
//     button has it; as the window opens, the one button drawn as the default (the push button
//     with the focus is drawn so, else the default button);
//   - in each list (list box or icon list) that is shown, enabled and holds items, End goes to
//     the last row and Home to the first, PageDown and PageUp a page from where the list is, with
//     no row chosen (when the window shows the list so) and with a row chosen: PageDown with no
//     row chosen goes where it goes from the first row, the list at its top;
//   - in each combo box's drop-down list (Alt+Down, then Enter to take the row), with no row
//     chosen: Down goes to the first row, End to the last, PageDown a page down.
// The tool windows, which stay beside the others and refresh themselves as they are activated,
// pass the rows that keep them shown but Tab's (their own rows follow Tab), and Escape where it
// closes them. What the keys did is read from the program's input log: where the focus went,
// which control sent its command, when the program had done it (person_session.h). The windows
// of a stage are shared out among a few starts of the program, which run side by side; a window
// that shows only as the program starts gets a start for each row that closes it.
//
// Every window of the resource scripts must have its opening in every_window.h, or say why the
// environment never shows it: a new window cannot go untested. EVERY_WINDOW=name in the
// environment runs the rows of that window only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"
#include "kesh/util.h"
#include "support/person_session.h"
#include "x_input/every_window.h"

namespace {

using every_window::Kind;
using every_window::Opening;
using every_window::Stage;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;
using test::XRect;

const std::string kRcx = IDE_BUILD_DIR "/bin/ide.rcx";

// How long a key may take to move the focus or send a command; a key that does neither (a
// failure) is waited for this long, shorter than the X suite's other waits.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The access key of a caption: the character after its first single "&", 0 when none.
char key_of(const std::string& caption) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(kesh::access_key(caption))));
}

// A control of a shown window: what `print` says of it and what its resource script gives it.
struct Control {
  std::string label;    // as the script and the input log name it ("checkbox1", "push1(3)")
  std::string type;
  std::string caption;  // as the program holds it now
  std::string stored;   // the caption in the resource script
  bool enabled = true, visible = true, is_default = false, group_start = false, multiline = false;
  bool own_colour = false;  // it has a text colour of its own
  bool content = false;     // an edit's text, a list's items: it shows some
  bool all_selected = false;  // an edit's text is selected whole
  int value = 0;
  std::string name;  // the members of a control array share it
  XRect rect;        // in the client area

  bool reachable() const { return enabled && visible; }
  bool push() const { return type == "Pushbutton" || type == "Bitmapbutton"; }
  bool cancel() const {
    return push() && (lower(label) == "idcancel" || lower(caption) == "cancel" || lower(caption) == "close");
  }
};

struct Shown {
  std::string window;
  XRect client;
  uint32_t fore = 0;  // the window's text colour (0xBBGGRR)
  std::vector<Control> controls;

  const Control* find(const std::string& label) const {
    for (const Control& c : controls)
      if (c.label == label) return &c;
    return nullptr;
  }
  // The members of the radio group of the control at `at`: a control array's, or the radio
  // buttons in a row up to the next that starts a group.
  std::vector<size_t> group_of(size_t at) const {
    std::vector<size_t> group;
    const Control& c = controls[at];
    size_t same = 0;
    for (const Control& o : controls) same += o.name == c.name ? 1 : 0;
    if (same > 1) {
      for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == c.name) group.push_back(i);
      return group;
    }
    size_t first = at;
    while (!controls[first].group_start && first > 0 && controls[first - 1].type == "Radiobutton") --first;
    for (size_t i = first; i < controls.size() && controls[i].type == "Radiobutton"; ++i) {
      if (i != first && controls[i].group_start) break;
      group.push_back(i);
    }
    return group;
  }
  // The controls the Tab key stops at, in order: every reachable control that takes the focus,
  // a radio group once (its chosen reachable member, else its first reachable one).
  std::vector<size_t> stops() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      static const std::set<std::string> focusable = {"Pushbutton", "Bitmapbutton", "Checkbox", "Radiobutton",
                                                      "Edit",       "Combobox",     "Listbox",  "Iconlist"};
      if (!c.reachable() || focusable.count(c.type) == 0) continue;
      if (c.type == "Radiobutton") {
        size_t stop = SIZE_MAX;
        for (size_t m : group_of(i))
          if (controls[m].reachable() && (stop == SIZE_MAX || (controls[m].value != 0 && controls[stop].value == 0)))
            stop = m;
        if (stop != i) continue;
      }
      out.push_back(i);
    }
    return out;
  }
  std::string focus_name(size_t i) const { return window + " " + controls[i].label; }
};

// The controls of a window's definition as the script names them: a control array's members
// (a name several controls share, or one given an INDEX) with their places in it, "name(2)".
std::vector<std::string> labels_of(const kesh::rc::WindowDefinition& def) {
  std::map<std::string, int> count, seen;
  for (size_t i = 1; i < def.objects.size(); ++i) {
    const std::string name = lower(kesh::rc::property(def.objects[i], "NAME"));
    count[name] += kesh::rc::property(def.objects[i], "INDEX").empty() ? 1 : 2;
  }
  std::vector<std::string> out;
  for (size_t i = 1; i < def.objects.size(); ++i) {
    const std::string stored = kesh::rc::property(def.objects[i], "NAME");
    const std::string name = lower(stored);
    out.push_back(count[name] > 1 ? stored + "(" + std::to_string(++seen[name]) + ")" : stored);
  }
  return out;
}

// Where a window's controls are defined: the environment's resource file, but for the tested
// window, which the window tester builds from the dialog it tests.
struct Definition {
  std::string file, name;
};
Definition definition_of(const std::string& window, const test::TempDir& dir) {
  if (window == "testdlg") return {dir.file("Forms.rc"), "Probe"};
  return {kRcx, window};
}

// The window as the last print of it in `printed` shows it, with what its definition gives.
Shown shown_of(const std::string& printed, const std::string& window, const Definition& defined) {
  Shown s;
  s.window = window;
  kesh::rc::WindowDefinition def;
  const std::string failure = kesh::rc::read_window(defined.file, defined.name, def);
  EXPECT_EQ(failure, "") << window;
  std::istringstream lines(printed);
  std::vector<std::string> found;
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("window ", 0) == 0) {
      const std::string name = line.substr(7, line.find(' ', 7) - 7);
      inside = lower(name) == lower(window);
      if (inside) {
        // As the program names it (the input log too).
        s.window = name;
        s.fore = static_cast<uint32_t>(std::stoul(Printed::field(line, "fore"), nullptr, 16));
        found.clear();
        std::istringstream(Printed::field(line, "position")) >> s.client.x >> s.client.y >> s.client.width >>
            s.client.height;
      }
    } else if (inside && line.rfind("  control ", 0) == 0) {
      found.push_back(line);
    }
  }
  EXPECT_EQ(found.size() + 1, def.objects.size()) << "the print of " << window << " and its resource script";
  for (size_t i = 0; i < found.size() && i + 1 < def.objects.size(); ++i) {
    const std::string& line = found[i];
    const std::string& list = def.objects[i + 1];
    Control c;
    c.label = line.substr(10, line.find(' ', 10) - 10);
    c.type = Printed::field(line, "type");
    c.caption = Printed::field(line, "caption");
    c.enabled = Printed::field(line, "enabled") == "1";
    c.visible = Printed::field(line, "visible") == "1";
    c.value = std::atoi(Printed::field(line, "value").c_str());
    c.content = !Printed::field(line, c.type == "Combobox" ? "combotext" : "text").empty() ||
                !Printed::field(line, "items").empty();
    if (c.type == "Edit") {
      int start = 0, length = 0;
      std::istringstream(Printed::field(line, "selection")) >> start >> length;
      const size_t size = Printed::field(line, "text").size();
      c.all_selected = size > 0 && static_cast<size_t>(length) >= size;
    }
    std::istringstream(Printed::field(line, "position")) >> c.rect.x >> c.rect.y >> c.rect.width >> c.rect.height;
    c.name = lower(kesh::rc::property(list, "NAME"));
    c.stored = kesh::rc::property(list, "CAPTION");
    c.is_default = kesh::rc::property(list, "DEFAULT") == "1";
    c.group_start = kesh::rc::property(list, "GROUP") == "1";
    c.multiline = kesh::rc::property(list, "MULTILINE") == "1";
    c.own_colour = !kesh::rc::property(list, "FORECOLOUR").empty() || !kesh::rc::property(list, "FORECOLOR").empty();
    s.controls.push_back(c);
  }
  return s;
}

// The access keys of the window's shown controls that only one control has.
std::map<char, size_t> own_keys(const Shown& s) {
  std::map<char, int> count;
  std::map<char, size_t> at;
  for (size_t i = 0; i < s.controls.size(); ++i) {
    const Control& c = s.controls[i];
    // A label takes the key its resource script gives it; other controls, the one they show.
    const char k = key_of(c.type == "Label" ? c.stored : c.caption);
    if (k == 0 || !c.visible) continue;
    ++count[k];
    at[k] = i;
  }
  std::map<char, size_t> out;
  for (const auto& [k, i] : at)
    if (count[k] == 1) out[k] = i;
  return out;
}

// The window's frame on the X server, and where a control lies in it: the part of it the window
// shows (a control may reach past the window's edge).
XRect on_screen(const Person& p, Window w, const Shown& s, const Control& c) {
  const XRect g = p.x.geometry(w);
  const int top = g.height - s.client.height;
  const int x = std::max(c.rect.x, 0), y = std::max(top + c.rect.y, 0);
  return XRect{x, y, std::min(c.rect.x + c.rect.width, g.width) - x, std::min(top + c.rect.y + c.rect.height, g.height) - y};
}

// Waits until the focus, as the input log tells, is on `want` ("WINDOW CONTROL").
bool focus_is(Person& p, const std::string& want) {
  return XInput::until(
      [&] {
        p.catch_up();
        return p.focused == want;
      });
}

// Presses a key in the window and waits for the focus to move; where it went, the focus as
// before when it did not move.
std::string focus_after(Person& p, Window w, const std::string& chord) {
  const std::string before = p.focused;
  p.key(w, chord);
  XInput::until(
      [&] {
        p.catch_up();
        return p.focused != before;
      });
  return p.focused;
}

// Presses Tab until the focus is on the control at `target`; false when it never comes.
bool tab_to(Person& p, Window w, const Shown& s, size_t target) {
  const std::string want = s.focus_name(target);
  for (size_t i = 0; i <= s.controls.size() && p.focused != want; ++i) focus_after(p, w, "Tab");
  return p.focused == want;
}

// The windows shown now other than those in `before`.
std::vector<Window> new_windows(const XInput& x, const std::vector<Window>& before) {
  std::vector<Window> out;
  for (Window w : x.stacking())
    if (std::find(before.begin(), before.end(), w) == before.end()) out.push_back(w);
  return out;
}

// Whether the window is still shown.
bool shown(const XInput& x, Window w) {
  const std::vector<Window> now = x.stacking();
  return std::find(now.begin(), now.end(), w) != now.end();
}

// Presses a key in a window without expecting it to take the focus first: a window that shows
// over it meanwhile takes the key instead, which the caller looks for.
void press_in(XInput& x, Window w, const std::string& chord) {
  x.settle();
  x.activate(w);
  x.key(chord);
}

// Closes the window when it is still shown: Escape, else its frame's close button.
void close_window(Person& p, const std::string& window) {
  for (const char* chord : {"Escape", "alt+F4"}) {
    const Window w = p.x.by_role(window);
    if (w == 0) return;
    press_in(p.x, w, chord);
    if (p.x.wait_role_gone(window)) return;
  }
  ADD_FAILURE() << window << " stayed after Escape and its frame's close button";
}

// After a key: waits until the program has done what the key asked (the input log says "idle")
// or has opened a window for the person (a box, a dialog, a file chooser, or a tool window the
// command the key ended opened: the Code window of a new text, an example's Program window),
// closes each window it opened, with Escape or a tool window with its frame's close button, and
// at last the window itself when it is still shown.
void clean_up(Person& p, const std::vector<Window>& before, const std::string& window) {
  static const std::vector<std::string> tool_windows = {"sdiedit", "projecteditordlg", "dialogdlg", "viewdlg",
                                                        "browseinfodlg"};
  for (int round = 0; round < 6; ++round) {
    std::vector<Window> opened;
    bool idle = false;
    XInput::until([&] {
      while (std::optional<std::string> line = p.next_line()) idle = idle || *line == "idle";
      opened = new_windows(p.x, before);
      return idle || !opened.empty();
    });
    if (opened.empty()) break;
    const Window top = opened.back();
    const bool tool = std::find(tool_windows.begin(), tool_windows.end(), p.x.role(top)) != tool_windows.end();
    press_in(p.x, top, tool ? "alt+F4" : "Escape");
    EXPECT_TRUE(XInput::until([&] { return !shown(p.x, top); }))
        << "'" << p.x.title(top) << "' stayed after " << (tool ? "its frame's close button" : "Escape");
  }
  close_window(p, window);
}

// -- The checks ------------------------------------------------------------------------------

// Disabled controls that show a caption, a text or items: the enabled look draws them in the
// window's text colour (black), as enabled controls of the same kind show; a disabled one shows
// no pixel near as dark: it is drawn in grey. An enabled edit's text selected whole is drawn in
// the selection's colours, light on the highlight, and its one dark mark is the caret, which
// blinks: its white field alone tells its look.
void disabled_look(Person& p, Window w, const Shown& s) {
  if (s.fore != 0) return;
  // The darkest pixel of the control, as its lightest channel.
  auto darkest = [&](const Control& c) {
    uint32_t dark = 0xFF;
    for (uint32_t px : p.x.pixels(w, on_screen(p, w, s, c)))
      dark = std::min(dark, std::max({px >> 16 & 0xFF, px >> 8 & 0xFF, px & 0xFF}));
    return dark;
  };
  auto shows_text = [](const Control& c) {
    if (c.type == "Edit" || c.type == "Combobox" || c.type == "Listbox") return c.content;
    return !c.caption.empty() && (c.type == "Label" || c.type == "Checkbox" || c.type == "Radiobutton" ||
                                  c.type == "Pushbutton" || c.type == "Groupbox");
  };
  // An edit's field (a row across its middle, inside its frame): white in the enabled look, never
  // in the disabled one.
  for (const Control& c : s.controls) {
    if (!c.visible || c.type != "Edit" || c.multiline || c.rect.width < 12 || c.rect.height < 4) continue;
    const XRect r = on_screen(p, w, s, c);
    const std::vector<uint32_t> row = p.x.pixels(w, XRect{r.x + 3, r.y + r.height / 2, r.width - 6, 1});
    const bool white = std::count(row.begin(), row.end(), 0xFFFFFFu) > 0;
    if (c.enabled) {
      EXPECT_TRUE(white) << s.window << "." << c.label << " (enabled): its field is not white";
    } else {
      EXPECT_FALSE(white) << s.window << "." << c.label << " is disabled but its field looks enabled";
    }
  }
  for (const Control& c : s.controls) {
    if (!c.visible || !shows_text(c) || c.own_colour || c.rect.width <= 0) continue;
    if (c.enabled && c.all_selected) continue;
    if (c.enabled) {
      EXPECT_LT(darkest(c), 0x50u) << s.window << "." << c.label << " (enabled) shows its caption in no dark pixel";
    } else {
      EXPECT_GE(darkest(c), 0x60u) << s.window << "." << c.label << " is disabled but looks enabled";
    }
  }
}

// Whether the push button is drawn as the default one (or with the focus mark, which looks the
// same): its frame is drawn in the highlight's blue, where other buttons' frames are grey.
bool drawn_as_default(Person& p, Window w, const Shown& s, const Control& c) {
  const XRect r = on_screen(p, w, s, c);
  if (r.width < 8 || r.height < 8) return false;
  // The frame's rows and columns at the button's edges, where no caption or picture is drawn.
  size_t blue = 0;
  for (const XRect& edge : {XRect{r.x, r.y, r.width, 2}, XRect{r.x, r.y + r.height - 2, r.width, 2},
                            XRect{r.x, r.y, 2, r.height}, XRect{r.x + r.width - 2, r.y, 2, r.height}})
    for (uint32_t px : p.x.pixels(w, edge)) {
      const int red = static_cast<int>(px >> 16 & 0xFF), blue_part = static_cast<int>(px & 0xFF);
      blue += blue_part >= red + 40 ? 1 : 0;
    }
  return blue >= static_cast<size_t>(r.width);
}

// Tab round the window and back with Shift+Tab, from the stop the first Tab goes to.
void tab_round(Person& p, Window w, const Shown& s) {
  const std::vector<size_t> stops = s.stops();
  if (stops.size() < 2) return;
  std::vector<std::string> names;
  for (size_t i : stops) names.push_back(s.focus_name(i));
  const std::string first = focus_after(p, w, "Tab");
  const auto at = std::find(names.begin(), names.end(), first);
  ASSERT_NE(at, names.end()) << "Tab in " << s.window << " went to " << first << ", no control Tab stops at";
  const size_t n = names.size(), from = static_cast<size_t>(at - names.begin());
  std::vector<std::string> want_forward, want_back, forward, back;
  for (size_t i = 1; i <= n; ++i) {
    want_forward.push_back(names[(from + i) % n]);
    forward.push_back(focus_after(p, w, "Tab"));
  }
  for (size_t i = 1; i <= n; ++i) {
    want_back.push_back(names[(from + n - i) % n]);
    back.push_back(focus_after(p, w, "shift+Tab"));
  }
  EXPECT_EQ(forward, want_forward) << "Tab in " << s.window;
  EXPECT_EQ(back, want_back) << "Shift+Tab in " << s.window;
}

// In each radio group of two or more reachable members: Down goes round the group choosing each
// member, Up goes back round it.
void radio_arrows(Person& p, Window w, const Shown& s) {
  std::set<size_t> done;
  for (size_t i = 0; i < s.controls.size(); ++i) {
    if (s.controls[i].type != "Radiobutton" || done.count(i) != 0) continue;
    std::vector<size_t> members;
    for (size_t m : s.group_of(i)) {
      done.insert(m);
      if (s.controls[m].reachable()) members.push_back(m);
    }
    if (members.size() < 2) continue;
    const std::vector<size_t> stops = s.stops();
    size_t stop = members[0];
    for (size_t m : members)
      if (std::find(stops.begin(), stops.end(), m) != stops.end()) stop = m;
    ASSERT_TRUE(tab_to(p, w, s, stop)) << "Tab never reaches " << s.focus_name(stop) << " (the focus is on "
                                       << p.focused << ")";
    const size_t n = members.size();
    size_t at = static_cast<size_t>(std::find(members.begin(), members.end(), stop) - members.begin());
    for (const char* arrow : {"Down", "Up"})
      for (size_t k = 1; k <= n; ++k) {
        at = std::string(arrow) == "Down" ? (at + 1) % n : (at + n - 1) % n;
        const std::string want = s.focus_name(members[at]);
        p.key(w, arrow);
        EXPECT_EQ(p.next("command"), want) << arrow << " in the radio group of " << s.focus_name(stop);
        EXPECT_TRUE(focus_is(p, want)) << arrow << ": the focus is on " << p.focused << ", not " << want;
      }
  }
}

// The access keys of labels, check boxes and radio buttons that only one control has. The
// labels' first: a radio button chosen may enable or disable the fields they lead to.
void access_keys(Person& p, Window w, const Shown& s) {
  const std::vector<size_t> stops = s.stops();
  std::vector<std::pair<char, size_t>> keys;
  for (const bool labels : {true, false})
    for (const auto& [k, i] : own_keys(s))
      if ((s.controls[i].type == "Label" || s.controls[i].type == "Groupbox") == labels) keys.emplace_back(k, i);
  for (const auto& [k, i] : keys) {
    const Control& c = s.controls[i];
    if (!c.reachable() || c.push()) continue;
    const std::string chord = std::string("alt+") + k;
    if (c.type == "Label" || c.type == "Groupbox") {
      // The next stop after the label, round to the first.
      const auto next = std::find_if(stops.begin(), stops.end(), [&](size_t at) { return at > i; });
      const size_t to = next != stops.end() ? *next : stops.empty() ? i : stops.front();
      if (to == i) continue;
      const std::string want = s.focus_name(to);
      if (p.focused == want) focus_after(p, w, "Tab");
      p.key(w, chord);
      EXPECT_TRUE(focus_is(p, want)) << chord << " (" << s.focus_name(i) << " \"" << c.stored << "\"): the focus is on "
                                     << p.focused << ", not " << want;
    } else if (c.type == "Checkbox" || c.type == "Radiobutton") {
      for (int twice = 0; twice < (c.type == "Checkbox" ? 2 : 1); ++twice) {
        p.key(w, chord);
        EXPECT_EQ(p.next("command"), s.focus_name(i)) << chord << " (\"" << c.caption << "\")";
      }
      EXPECT_TRUE(focus_is(p, s.focus_name(i))) << chord << ": the focus is on " << p.focused;
    }
  }
}

// -- The lists' keys ---------------------------------------------------------------------------

// One list of a window, as the row's `before` print shows it.
struct ListShown {
  bool testable = false;  // shown, enabled, holding items
  size_t count = 0;       // its items
  int index = 0;          // the row chosen, 0 for none
  size_t at = 0;          // its place among the window's controls
};

ListShown list_shown(const Shown& s, const std::string& printed, const std::string& label) {
  ListShown l;
  const Printed p = Printed::of(printed, s.window);
  for (size_t i = 0; i < s.controls.size(); ++i)
    if (s.controls[i].label == label) {
      l.at = i;
      l.count = p.items(lower(label)).size();
      l.index = std::atoi(p.value(lower(label), "index").c_str());
      l.testable = s.controls[i].reachable() && l.count > 0;
    }
  return l;
}

// What a list key row knows between its act and its check.
struct ListKeyRow {
  bool pressed = false;  // the key was pressed in the list as the row wants it
  ListShown before;
};

// Where a key went, as the row's check sees it: `want` gives the rows it may go to, given the
// list before the key; it fails with its reason.
using ListWant = std::function<std::string(const ListShown& before, int after)>;

// Which rows a list key row presses its key from.
enum class From { NoRow, ChosenRow, AnyRow };

// Where a list key row presses its key: in a list box or icon list, or in the drop-down list of
// a combo box, opened with Alt+Down before the key and closed with Enter after it, which chooses
// the row the key went to.
enum class In { List, DropDown };

// A row that presses `chord` in the list `label` of the window when the list is shown, enabled
// and holds items, and its chosen row is as `from` asks (else the row passes).
PersonRow list_key_row(const std::string& window, const Definition& defined, const std::string& label,
                       const std::string& chord, From from, ListWant want, In in = In::List) {
  auto state = std::make_shared<ListKeyRow>();
  const std::string key = chord == "Next" ? "PageDown" : chord == "Prior" ? "PageUp" : chord;
  const std::string name = window + "." + label + ": " + key + (in == In::DropDown ? " in its drop-down list" : "") +
                           (from == From::NoRow ? " with no row chosen" : from == From::ChosenRow ? " with a row chosen" : "");
  return {name, "print " + window + "\n",
          [=](Person& p) {
            *state = ListKeyRow{};
            const Window w = p.window(window);
            ASSERT_NE(w, 0u) << window << " did not show";
            const Shown s = shown_of(p.printed, window, defined);
            state->before = list_shown(s, p.printed, label);
            if (!state->before.testable || (from == From::NoRow && state->before.index != 0) ||
                (from == From::ChosenRow && state->before.index == 0))
              return;
            ASSERT_TRUE(tab_to(p, w, s, state->before.at))
                << "Tab never reaches " << s.focus_name(state->before.at) << " (the focus is on " << p.focused << ")";
            if (in == In::DropDown) {
              // The keys go to the drop-down list once it shows, as a person sees it: activating
              // the window again would close it.
              EXPECT_TRUE(p.drop_down(w)) << "Alt+Down showed no drop-down list";
              EXPECT_TRUE(p.x.key(chord)) << chord;
              EXPECT_TRUE(p.x.key("Return"));
            } else {
              p.key(w, chord);
            }
            state->pressed = true;
          },
          "print " + window + "\n",
          [=](const Seen& seen) {
            if (!state->pressed) return;
            const int index = std::atoi(Printed::of(seen.printed, window).value(lower(label), "index").c_str());
            const std::string wrong = want(state->before, index);
            EXPECT_EQ(wrong, "") << name << " (" << state->before.count << " rows, row " << state->before.index
                                 << " chosen before): went to row " << index;
          }};
}

// The rows of the window's lists: first, in one opening of the window, each list with a row
// chosen (Home chooses the first, then PageDown, End, PageUp and Home), then, in one opening for
// each key, each list with no row chosen.
std::vector<PersonRow> list_rows(const Opening& o, const test::TempDir& dir) {
  const std::string name = o.window;
  const Definition defined = definition_of(name, dir);
  kesh::rc::WindowDefinition def;
  if (!kesh::rc::read_window(defined.file, defined.name, def).empty()) return {};
  std::vector<std::string> lists, combos;
  const std::vector<std::string> labels = labels_of(def);
  for (size_t i = 1; i < def.objects.size(); ++i) {
    const std::string type = kesh::rc::property(def.objects[i], "TYPEOF");
    if (type == "Listbox" || type == "Iconlist") lists.push_back(labels[i - 1]);
    if (type == "Combobox") combos.push_back(labels[i - 1]);
  }
  if (lists.empty() && combos.empty()) return {};
  const std::string open = every_window::in_dir(o.open, dir);
  const std::string close = every_window::in_dir(o.close, dir) + every_window::in_dir(o.back, dir);
  const ListWant first = [](const ListShown&, int after) { return after == 1 ? "" : "Home goes to the first row"; };
  const ListWant last = [](const ListShown& b, int after) {
    return after == static_cast<int>(b.count) ? "" : "End goes to the last row";
  };
  // PageDown from the first row: the rows of a page further, as far as the list goes; what it
  // gave is kept for the rows with no row chosen.
  auto page_down = std::make_shared<std::map<std::string, int>>();
  std::vector<PersonRow> rows;
  auto group = [&](const std::vector<PersonRow>& made) {
    for (size_t i = 0; i < made.size(); ++i) {
      PersonRow row = made[i];
      if (i == 0) row.before = open + row.before;
      if (i + 1 == made.size()) row.after += close;
      rows.push_back(row);
    }
  };
  std::vector<PersonRow> chosen;
  for (const std::string& label : lists) {
    // Home from whatever the window chose, or from no row: the first row is chosen then.
    chosen.push_back(list_key_row(name, defined, label, "Home", From::AnyRow, first));
    chosen.push_back(list_key_row(name, defined, label, "Next", From::ChosenRow,
                                  [page_down, label](const ListShown& b, int after) -> std::string {
                                    (*page_down)[label] = after;
                                    if (b.index != 1) return "the row before was not the first";
                                    if (b.count == 1) return after == 1 ? "" : "PageDown left the only row";
                                    return after > 1 && after <= static_cast<int>(b.count)
                                               ? ""
                                               : "PageDown from the first row goes a page down";
                                  }));
    chosen.push_back(list_key_row(name, defined, label, "End", From::ChosenRow, last));
    chosen.push_back(list_key_row(name, defined, label, "Prior", From::ChosenRow,
                                  [](const ListShown& b, int after) -> std::string {
                                    if (b.count == 1) return after == 1 ? "" : "PageUp left the only row";
                                    return after >= 1 && after < b.index ? "" : "PageUp from the last row goes a page up";
                                  }));
    chosen.push_back(list_key_row(name, defined, label, "Home", From::ChosenRow, first));
  }
  group(chosen);
  // With no row chosen, the list at its top: PageUp goes to the first row, PageDown where it
  // goes from the first row.
  const ListWant top = [](const ListShown&, int after) {
    return after == 1 ? "" : "PageUp with no row chosen and the list at its top goes to the first row";
  };
  auto as_from_first = [page_down](const std::string& label) -> ListWant {
    return [page_down, label](const ListShown&, int after) -> std::string {
      const auto from_first = page_down->find(label);
      if (from_first == page_down->end()) return "no PageDown from the first row to compare with";
      return after == from_first->second ? ""
                                         : "PageDown with no row chosen goes where it goes from the first row, row " +
                                               std::to_string(from_first->second);
    };
  };
  for (const std::string key : {"End", "Home", "Next", "Prior"}) {
    std::vector<PersonRow> none;
    for (const std::string& label : lists)
      none.push_back(list_key_row(name, defined, label, key, From::NoRow,
                                  key == "End" ? last : key == "Home" ? first : key == "Prior" ? top : as_from_first(label)));
    if (!none.empty()) group(none);
  }
  // A combo box's drop-down list with no row chosen opens at its top with no row current: Down
  // goes to the first row (not the second), End to the last, PageDown a page down from the
  // first (to the last when the list is shorter).
  const ListWant page_from_top = [](const ListShown& b, int after) -> std::string {
    if (b.count == 1) return after == 1 ? "" : "PageDown left the only row";
    return after > 1 && after <= static_cast<int>(b.count) ? "" : "PageDown with no row chosen goes a page down from the first row";
  };
  const ListWant first_by_down = [](const ListShown&, int after) {
    return after == 1 ? "" : "Down with no row chosen goes to the first row";
  };
  for (const std::string key : {"End", "Next", "Down"}) {
    std::vector<PersonRow> none;
    for (const std::string& label : combos)
      none.push_back(list_key_row(name, defined, label, key, From::NoRow, key == "End" ? last : key == "Down" ? first_by_down : page_from_top, In::DropDown));
    if (!none.empty()) group(none);
  }
  return rows;
}

// -- The rows --------------------------------------------------------------------------------

struct Part {
  const Stage* stage;
  std::vector<const Opening*> windows;
  std::string name;
};

// The tool windows that Escape closes and the rows open again (the toolbox's Escape is the Dialog
// window's rows').
const std::set<std::string> kEscapeClosesTool = {"viewdlg", "browseinfodlg"};
// Push buttons whose press goes on to another window (a wizard's page), which the windows' own
// rows follow: their access keys are left to those rows.
const std::set<std::string> kGoesOn = {"datasourcestructuredlg idretry"};
// The windows that take Enter themselves and close on it, whatever has the focus (the window
// tester, the option box).
const std::set<std::string> kEnterIsTheWindows = {"testdlg", "exclusiveboxdlg"};

std::string print(const Opening& o) { return "print " + std::string(o.window) + "\n"; }

// The rows of one window, those that leave it shown first; with `closing`, those that close it
// (each of which opens it again), else the others.
std::vector<PersonRow> rows_of(const Opening& o, const test::TempDir& dir, bool closing) {
  const std::string name = o.window;
  const std::string open = every_window::in_dir(o.open, dir) + print(o);
  const std::string close = every_window::in_dir(o.close, dir) + every_window::in_dir(o.back, dir);
  const std::string back = every_window::in_dir(o.back, dir);
  const Definition defined = definition_of(name, dir);
  std::vector<PersonRow> rows;
  // A row that closes the window. The command that opened it goes on then, and may ask: that is
  // the person's (the session answers it) before `back` closes what the opening opened first.
  auto closing_row = [&](const std::string& row, std::function<void(Person&)> act) {
    rows.push_back({row, open, std::move(act), "", nullptr});
    if (!back.empty()) rows.push_back({row + ", then what opened it closed", "", nullptr, back, nullptr});
  };
  if (!closing) {
    const bool modal = o.kind == Kind::Modal;
    rows.push_back({name + ": its look and its keys", open,
                    [name, defined, modal](Person& p) {
                      const Window w = p.window(name);
                      ASSERT_NE(w, 0u) << name << " did not show";
                      const Shown s = shown_of(p.printed, name, defined);
                      disabled_look(p, w, s);
                      if (modal) tab_round(p, w, s);
                      radio_arrows(p, w, s);
                      access_keys(p, w, s);
                    },
                    close, nullptr});
    if (!every_window::stage(o.stage)->once)
      for (PersonRow& row : list_rows(o, dir)) rows.push_back(std::move(row));
    return rows;
  }
  // Escape.
  if (o.kind == Kind::Modal || kEscapeClosesTool.count(name) != 0)
    closing_row(name + ": Escape closes it",
                    [name, defined](Person& p) {
                      const Window w = p.window(name);
                      ASSERT_NE(w, 0u) << name << " did not show";
                      const std::vector<Window> before = p.x.stacking();
                      p.key(w, "Escape");
                      EXPECT_TRUE(p.x.wait_role_gone(name)) << name << " stayed after Escape";
                      clean_up(p, before, name);
                    });
  if (o.kind != Kind::Modal) return rows;
  // Enter on a push button with the focus: the cancel button's, which closes without a change.
  closing_row(name + ": Enter presses the push button that has the focus",
                  [name, defined](Person& p) {
                    const Window w = p.window(name);
                    ASSERT_NE(w, 0u) << name << " did not show";
                    const Shown s = shown_of(p.printed, name, defined);
                    const std::vector<size_t> stops = s.stops();
                    const auto cancel = std::find_if(stops.begin(), stops.end(), [&](size_t i) {
                      return s.controls[i].cancel() && !s.controls[i].is_default;
                    });
                    const std::vector<Window> before = p.x.stacking();
                    if (cancel != stops.end()) {
                      ASSERT_TRUE(tab_to(p, w, s, *cancel)) << "Tab never reaches " << s.focus_name(*cancel);
                      p.key(w, "Return");
                      if (kEnterIsTheWindows.count(name) != 0) {
                        EXPECT_TRUE(p.x.wait_role_gone(name)) << name << " stayed after Enter";
                      } else {
                        EXPECT_EQ(p.next("command"), s.focus_name(*cancel)) << "Enter on " << s.focus_name(*cancel);
                      }
                      clean_up(p, before, name);
                    }
                    close_window(p, name);
                  });
  // Enter as the window opens, before any other key: it presses the button drawn as the default,
  // the only one drawn so.
  closing_row(name + ": Enter as it opens presses the button drawn as the default",
              [name, defined](Person& p) {
                const Window w = p.window(name);
                ASSERT_NE(w, 0u) << name << " did not show";
                const Shown s = shown_of(p.printed, name, defined);
                const bool buttons = std::any_of(s.controls.begin(), s.controls.end(),
                                                 [](const Control& c) { return c.push() && c.reachable(); });
                if (!buttons) {
                  close_window(p, name);
                  return;
                }
                // The look once the program knows where the focus is in the window: the window
                // draws the button Enter presses before the program hears of the focus.
                EXPECT_TRUE(XInput::until([&] {
                  p.catch_up();
                  return p.focused.rfind(s.window + " ", 0) == 0;
                })) << "the focus is not in " << name << " but on " << p.focused;
                std::vector<std::string> drawn;
                for (const Control& c : s.controls)
                  if (c.push() && c.reachable() && drawn_as_default(p, w, s, c)) drawn.push_back(c.label);
                EXPECT_LE(drawn.size(), 1u) << name << ": more than one button is drawn as the default";
                const std::vector<Window> before = p.x.stacking();
                if (drawn.size() == 1 && kEnterIsTheWindows.count(name) == 0) {
                  p.key(w, "Return");
                  EXPECT_EQ(p.next("command"), s.window + " " + drawn[0])
                      << "Enter as " << name << " opens, with the focus on " << p.focused;
                  clean_up(p, before, name);
                }
                close_window(p, name);
              });
  // Enter with the focus on a control that is no push button (and takes no Enter itself).
  closing_row(name + ": Enter presses the default button when no push button has the focus",
                  [name, defined](Person& p) {
                    const Window w = p.window(name);
                    ASSERT_NE(w, 0u) << name << " did not show";
                    const Shown s = shown_of(p.printed, name, defined);
                    const std::vector<size_t> stops = s.stops();
                    const auto other = std::find_if(stops.begin(), stops.end(), [&](size_t i) {
                      return !s.controls[i].push() && !s.controls[i].multiline;
                    });
                    const auto button = std::find_if(s.controls.begin(), s.controls.end(), [](const Control& c) {
                      return c.is_default && c.reachable() && c.type == "Pushbutton";
                    });
                    const std::vector<Window> before = p.x.stacking();
                    if (other != stops.end()) {
                      ASSERT_TRUE(tab_to(p, w, s, *other)) << "Tab never reaches " << s.focus_name(*other);
                      p.key(w, "Return");
                      if (kEnterIsTheWindows.count(name) != 0) {
                        EXPECT_TRUE(p.x.wait_role_gone(name)) << name << " stayed after Enter";
                      } else if (button != s.controls.end()) {
                        EXPECT_EQ(p.next("command"), s.window + " " + button->label)
                            << "Enter on " << s.focus_name(*other);
                      }
                      clean_up(p, before, name);
                    }
                    close_window(p, name);
                  });
  // The access keys of push buttons: each pressed in a row of its own, as it may close the
  // window or open another. The buttons whose resource captions give them a key, and those the
  // program names itself (their stored captions only hold their places).
  kesh::rc::WindowDefinition def;
  kesh::rc::read_window(defined.file, defined.name, def);
  const std::vector<std::string> labels = labels_of(def);
  for (size_t i = 1; i < def.objects.size(); ++i) {
    const std::string& list = def.objects[i];
    const std::string stored = kesh::rc::property(list, "CAPTION");
    if (kesh::rc::property(list, "TYPEOF") != "Pushbutton" || kesh::rc::property(list, "VISIBLE") == "0" ||
        (key_of(stored) == 0 && stored.rfind("Button", 0) != 0))
      continue;
    const std::string label = labels[i - 1];
    if (kGoesOn.count(name + " " + label) != 0) continue;
    closing_row(name + ": the access key of " + label + " presses it",
                    [name, label, defined](Person& p) {
                      const Window w = p.window(name);
                      ASSERT_NE(w, 0u) << name << " did not show";
                      const Shown s = shown_of(p.printed, name, defined);
                      const std::map<char, size_t> keys = own_keys(s);
                      const std::vector<Window> before = p.x.stacking();
                      for (const auto& [k, at] : keys)
                        if (s.controls[at].label == label && s.controls[at].reachable()) {
                          p.key(w, std::string("alt+") + k);
                          EXPECT_EQ(p.next("command"), s.window + " " + label)
                              << "alt+" << k << " (\"" << s.controls[at].caption << "\")";
                          clean_up(p, before, name);
                        }
                      close_window(p, name);
                    });
  }
  return rows;
}

void PrintTo(const Part& part, std::ostream* out) { *out << part.name; }

std::vector<Part> parts() {
  std::vector<Part> out;
  for (const Stage& stage : every_window::stages()) {
    std::vector<const Opening*> of_stage;
    for (const Opening& o : every_window::openings())
      if (o.kind != Kind::Never && stage.name == std::string(o.stage) &&
          (std::getenv("EVERY_WINDOW") == nullptr || std::string(std::getenv("EVERY_WINDOW")) == o.window))
        of_stage.push_back(&o);
    // A few windows to a start of the program, so that the starts run side by side.
    constexpr size_t PER_START = 4;
    for (size_t from = 0; from < of_stage.size(); from += PER_START) {
      Part part{&stage, {}, std::string(stage.name) + std::to_string(from / PER_START + 1)};
      for (size_t i = from; i < std::min(of_stage.size(), from + PER_START); ++i) part.windows.push_back(of_stage[i]);
      out.push_back(part);
    }
  }
  return out;
}

void run_part(const Part& part) {
  const Stage& stage = *part.stage;
  // The rows of a stage whose windows show only at the start each get a start of their own.
  std::vector<std::vector<PersonRow>> starts(1);
  auto add = [&](std::vector<PersonRow> rows) {
    for (PersonRow& row : rows) {
      if (stage.once && !starts.back().empty()) starts.emplace_back();
      starts.back().push_back(std::move(row));
    }
  };
  // Each start needs its own folder: the rows are made for it.
  for (size_t start = 0;; ++start) {
    test::PersonSession s;
    if (!s.ready()) GTEST_SKIP() << s.failure;
    stage.prepare(s.dir, s.ide);
    starts.assign(1, {});
    for (const Opening* o : part.windows) add(rows_of(*o, s.dir, false));
    for (const Opening* o : part.windows) add(rows_of(*o, s.dir, true));
    if (start >= starts.size()) break;
    SCOPED_TRACE("start " + std::to_string(start + 1) + " of " + std::to_string(starts.size()));
    if (stage.environment) s.environment = stage.environment(s.dir);
    s.run(every_window::in_dir(stage.setup, s.dir), starts[start], designer_scripts::kQuit);
    if (!stage.once) break;
  }
}

class EveryWindow : public testing::TestWithParam<Part> {};

TEST_P(EveryWindow, PassesTheRowsEveryWindowPasses) { run_part(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Stages, EveryWindow, testing::ValuesIn(parts()),
                         [](const testing::TestParamInfo<Part>& part) { return part.param.name; });

// Whether the text names the window: its name stands as a word of its own.
bool names(const std::string& text, const std::string& window) {
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (size_t at = text.find(window); at != std::string::npos; at = text.find(window, at + 1))
    if ((at == 0 || !word(text[at - 1])) && (at + window.size() == text.size() || !word(text[at + window.size()])))
      return true;
  return false;
}

// What keeps the windows of the resource scripts `text` from being covered by the rows: a window
// without its opening and its own rows, or without the reason the environment never shows it; an
// opening that names no window or no stage. Empty when every window is covered. `count` is given
// the number of windows the scripts hold.
std::vector<std::string> uncovered(const std::string& text, size_t& count) {
  std::vector<std::string> found;
  kesh::rc::Script script;
  const auto failure = kesh::rc::parse_script(text, kRcx, script);
  if (failure) return {failure.message};
  std::set<std::string> windows;
  for (const kesh::rc::Entry& e : script.entries)
    if (e.kind == kesh::rc::Kind::Dialog) windows.insert(lower(e.name));
  count = windows.size();
  for (const std::string& w : windows) {
    const Opening* o = every_window::opening(w);
    if (o == nullptr) {
      found.push_back("the window " + w + " has no row: give it its opening in every_window.h");
      continue;
    }
    if (o->kind == Kind::Never) {
      if (std::string(o->why).empty()) found.push_back(w + " is never shown: say why");
      continue;
    }
    if (every_window::stage(o->stage) == nullptr) found.push_back(w + " names the stage '" + o->stage + "'");
    // Its own rows: in the file the table names, which works the window by its name.
    const auto own = std::find_if(every_window::own_rows().begin(), every_window::own_rows().end(),
                                  [&](const auto& row) { return w == row.first; });
    if (own == every_window::own_rows().end()) {
      found.push_back("the window " + w + " has no own rows: name their file in every_window.h");
      continue;
    }
    const std::string file = IDE_FIXTURES "/../x_input/" + std::string(own->second);
    if (!std::filesystem::exists(file))
      found.push_back(w + ": " + file + " is missing");
    else if (!names(test::read_file(file), w))
      found.push_back(std::string(own->second) + " holds no row of " + w);
  }
  for (const auto& [window, file] : every_window::own_rows()) {
    const Opening* o = every_window::opening(window);
    if (o == nullptr || o->kind == Kind::Never)
      found.push_back(std::string(window) + " has own rows in " + file + " but no opening");
  }
  for (const Opening& o : every_window::openings())
    if (windows.count(lower(o.window)) != 1)
      found.push_back("every_window.h opens " + std::string(o.window) + ", which is no window");
  // And every window that shows is in a part of the rows.
  std::set<std::string> covered;
  for (const Part& part : parts())
    for (const Opening* o : part.windows) covered.insert(o->window);
  for (const Opening& o : every_window::openings())
    if (o.kind != Kind::Never && covered.count(o.window) != 1)
      found.push_back(std::string(o.window) + " is in no part of the rows");
  return found;
}

std::string lines(const std::vector<std::string>& all) {
  std::string out;
  for (const std::string& line : all) out += line + "\n";
  return out;
}

// Every window of the resource scripts has its opening and its own rows, or says why the
// environment never shows it; every opening names a window of them and a stage that exists.
TEST(EveryWindowOfTheResources, IsOpenedByTheRowsOrSaysWhyNot) {
  size_t windows = 0;
  const std::vector<std::string> found = uncovered(test::read_file(kRcx), windows);
  ASSERT_GT(windows, 30u);
  EXPECT_TRUE(found.empty()) << lines(found);
}

// A window added to the resource scripts without rows fails the check, naming it.
TEST(EveryWindowOfTheResources, AWindowWithoutRowsFailsTheCheck) {
  const std::string added = "\nnewlyaddeddlg DIALOG\nBEGIN\n    NAME=newlyaddeddlg\n    TYPEOF=Dialog\n"
                            "    POSITION=20 20 100 50\n    CAPTION=\"New\"\nEND\n";
  size_t windows = 0;
  const std::vector<std::string> found = uncovered(test::read_file(kRcx) + added, windows);
  ASSERT_EQ(found.size(), 1u) << lines(found);
  EXPECT_NE(found[0].find("newlyaddeddlg has no row"), std::string::npos) << found[0];
}

}  // namespace
