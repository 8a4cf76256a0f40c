#include "kesh/driver.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "kesh/backend.h"
#include "kesh/headless/headless.h"
#include "kesh/kesh.h"
#include "kesh/util.h"
#include "kesh/wait_look.h"
#include "os/clock.h"
#include "os/files.h"
#include "os/process.h"

namespace kesh {

namespace {

// The driver made last. Each one remembers its predecessor and puts it back when destroyed, which
// makes a stack of them.
Driver* current_driver = nullptr;

struct Word {
  const char* word;
  Action::Kind kind;
};
// Read in both directions: parse_script looks up the kind for a word, and word_of the word for a
// kind. A new kind needs an entry here as well as a case in parse_script and describe, or it
// cannot be scripted and is described as "?".
constexpr Word WORDS[] = {
    {"load", Action::Kind::Load},       {"show", Action::Kind::Show},
    {"hide", Action::Kind::Hide},       {"unload", Action::Kind::Unload},
    {"close", Action::Kind::Close},     {"activate", Action::Kind::Activate},
    {"click", Action::Kind::Click},     {"dblclick", Action::Kind::DoubleClick},
    {"rclick", Action::Kind::RightClick}, {"menu", Action::Kind::Menu},
    {"select", Action::Kind::Select},   {"type", Action::Kind::Type},
    {"fill", Action::Kind::Fill},       {"key", Action::Kind::Key},
    {"resize", Action::Kind::Resize},   {"advance", Action::Kind::Advance},
    {"print", Action::Kind::Print},     {"answer", Action::Kind::Answer},
    {"dismiss", Action::Kind::Dismiss}, {"input", Action::Kind::Input},
    {"choose", Action::Kind::Choose},   {"file", Action::Kind::File},
    {"cancel", Action::Kind::Cancel},   {"font", Action::Kind::Font},
    {"colour", Action::Kind::Colour},   {"printer", Action::Kind::Printer},
    {"track", Action::Kind::Track},     {"shot", Action::Kind::Shot},
    {"person", Action::Kind::Person},
};

const char* word_of(Action::Kind kind) {
  for (const Word& w : WORDS)
    if (w.kind == kind) return w.word;
  return "?";
}

// A text in script form: bare when it is one plain word, else in double quotes with its line
// ends, tabs, quotes and backslashes escaped. (Named apart from std::quoted, which a call with a
// std::string would find instead, and which leaves line ends as they are.)
std::string script_text(std::string_view text) {
  // Empty text is not plain, since without quotes it would vanish from the line. '#' forces quotes
  // because it starts a comment at the head of a line. The cast shuts out bytes above 126 where
  // char is unsigned; where it is signed, the first test does.
  bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c > ' ' && c != '"' && c != '\\' && c != '#' && static_cast<unsigned char>(c) < 127;
  });
  if (plain) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // These escapes are the ones words_of undoes, so a text written here reads back the same. A
    // tab, for instance, becomes a backslash and a t.
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + "\"";
}

// Splits a script line into words; quoted words keep their blanks.
bool words_of(std::string_view line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    std::string w;
    // A quote opens a quoted word only at the start of a word; inside a bare word it is an
    // ordinary character. A closing quote ends the word even without a blank after it, so "a"b
    // gives two words.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // After a backslash, n, r and t stand for control characters and anything else for itself,
        // which covers quotes and backslashes. A backslash at the very end of the line is kept as
        // it is.
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          w += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        } else {
          w += d;
        }
      }
      // The message has no line number; parse_script puts it in front.
      if (!closed) {
        error = "a text has no closing double quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return true;
}

// "name(n)": the name and the element.
void split_element(const std::string& word, std::string& name, int32_t& element) {
  name = word;
  element = 0;
  std::size_t open = word.find('(');
  // For "List(3)" the bracket is at 4 and the size is 7, so one character, "3", is read as the
  // number. If the brackets hold no number they belong to the name, and the element stays 0,
  // meaning none was given.
  if (open != std::string::npos && word.back() == ')') {
    if (auto n = parse_int(std::string_view(word).substr(open + 1, word.size() - open - 2))) {
      name = word.substr(0, open);
      element = *n;
    }
  }
  // "." and an empty name both mean the window itself, so only the empty form needs to be handled
  // from here on.
  if (name == ".") name.clear();
}

std::string hex_colour(int32_t c) {
  // Negative values are not plain colours and are shown in decimal; 255, by contrast, is shown as
  // 0x0000FF.
  if (c < 0) return std::to_string(c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}

std::string rect_text(const Rect& r) {
  return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
         std::to_string(r.height);
}

int32_t point_value(int32_t x, int32_t y) {
  // For x 10 and y 5 this gives 5 * 65536 + 10 = 327690. The masks keep a negative x from spilling
  // into the half that holds y.
  return static_cast<int32_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu));
}

// Where the driver's clicks land: the middle of a control, or the window's own point
// (window_click_point), as the event's point value (x low, y high 16 bits); none for a menu item.
int32_t click_value(const Window& w, const Object& o) {
  if (o.role == Role::MenuItem) return 0;
  if (o.role == Role::Window) {
    const auto [x, y] = window_click_point(w);
    return point_value(x, y);
  }
  // Half the size, not the place in the window: the point is relative to the control's own corner.
  return point_value(o.position.width / 2, o.position.height / 2);
}

// An object as the script names it: its name ("" when it has none), "name(n)" for element n
// of a control array, "." for the window itself.
std::string object_label(const Window& w, const Object& o) {
  if (o.role == Role::Window) return ".";
  std::string l = o.name.empty() ? "\"\"" : o.name;
  if (o.array != 0) {
    // Its place among the array's members: the controls', then the menu items'.
    int32_t n = 0;
    // Counting stops at the object itself, leaving its place from 1 on in n. The match is by
    // address, so o must be the very object held in the window's lists; a copy would not be found.
    bool found = false;
    for (const std::vector<Object>* list : {&w.controls, &w.menu})
      for (const Object& m : *list)
        if (!found && m.array == o.array) {
          ++n;
          found = &m == &o;
        }
    l += "(" + std::to_string(n) + ")";
  }
  return l;
}

// The selection as a print shows it: start and length, "backwards" when it was made so.
std::string selection_text(const Object& o) {
  return script_text(std::to_string(o.sel_start) + " " + std::to_string(o.sel_length) +
                     (o.sel_backwards ? " backwards" : ""));
}

// Writes one line per object. Fields that do not apply to its kind are left out, and free text
// goes through script_text, so a line end in a caption cannot break the dump into more lines.
void dump_object(std::ostringstream& out, const Object& o, const std::string& label) {
  out << "  " << (o.role == Role::MenuItem ? "menuitem " : "control ") << label << " id=" << o.id
      << " type=" << o.type;
  if (o.array != 0) out << " array=" << o.array;
  if (o.role == Role::MenuItem) out << " level=" << o.level;
  out << " caption=" << script_text(o.caption);
  if (o.has_own_text()) out << " text=" << script_text(o.text);
  if (o.type == "Combobox") out << " combotext=" << script_text(o.combo_text);
  out << " value=" << o.value << " checked=" << o.checked << " enabled=" << o.enabled
      << " visible=" << o.visible;
  if (o.role != Role::MenuItem) out << " position=" << script_text(rect_text(o.position));
  if (o.is_list()) {
    out << " items=";
    std::string items;
    // Items are joined with '|' first and quoted as one text afterwards.
    for (std::size_t i = 0; i < o.items.size(); ++i) items += (i ? "|" : "") + o.items[i].text;
    out << script_text(items) << " index=" << o.list_index;
    // The items' pictures by their sizes in bytes (0: none), when any item has one.
    std::string pictures;
    bool pictured = false;
    for (std::size_t i = 0; i < o.items.size(); ++i) {
      pictures += (i ? "|" : "") + std::to_string(o.items[i].picture.size());
      pictured = pictured || !o.items[i].picture.empty();
    }
    if (pictured) out << " pictures=" << script_text(pictures);
  }
  if (o.has_own_text()) out << " selection=" << selection_text(o) << " modified=" << o.modified;
  if (!o.picture.empty()) out << " picture=" << o.picture.size();
  for (const auto& [k, v] : o.values.entries()) out << " value:" << script_text(k) << "=" << script_text(v);
  out << "\n";
}

}  // namespace

// Writes the action back as the script line that would give it, for use in failure messages. Each
// case must keep the word order that parse_script reads.
std::string Action::describe() const {
  std::string out = word_of(kind);
  auto add = [&](std::string_view w) { out += " " + script_text(w); };
  auto control_word = [&] {
    std::string c = control.empty() ? "." : control;
    if (element != 0) c += "(" + std::to_string(element) + ")";
    return c;
  };
  switch (kind) {
    case Kind::Load: add(window), out += " from", add(text); break;
    case Kind::Show: add(window); if (modal) out += " modal"; break;
    case Kind::Hide: case Kind::Unload: case Kind::Close: case Kind::Activate: case Kind::Print:
      add(window); break;
    case Kind::Shot: add(window), add(text); break;
    case Kind::Click: case Kind::DoubleClick: case Kind::RightClick: case Kind::Menu:
      add(window);
      // A click on the window itself shows just the window. A menu action shows its item even when
      // that is empty, as "menu" requires three words.
      if (!control.empty() || element != 0 || kind == Kind::Menu) add(control_word());
      break;
    case Kind::Select: add(window), add(control_word()), out += " " + std::to_string(number); break;
    case Kind::Type: case Kind::Fill: add(window), add(control_word()), add(text); break;
    case Kind::Key: add(window), add(control_word()), out += " " + std::to_string(number); break;
    case Kind::Resize: add(window); for (int32_t n : numbers) out += " " + std::to_string(n); break;
    case Kind::Advance: case Kind::Colour: out += " " + std::to_string(number); break;
    // Empty text means that the button was given by number, as in "answer 2".
    case Kind::Answer: if (text.empty()) out += " " + std::to_string(number); else add(text); break;
    case Kind::Input: case Kind::Choose:
      add(text);
      // The button to press is optional: shown by caption if there is one, else by number, and
      // left out when neither was given.
      if (!control.empty()) add(control);
      else if (number != 0) out += " " + std::to_string(number);
      break;
    case Kind::File: case Kind::Person: add(text); break;
    case Kind::Printer:
      // Just the two explicit ranges have a word; without one the dialog keeps the range it was
      // offered.
      add(text);
      if (number == PRINT_RANGE_SELECTION) out += " selection";
      else if (number == PRINT_RANGE_ALL) out += " all";
      break;
    case Kind::Font:
      add(text), out += " " + std::to_string(number);
      if (modal) out += " bold";
      if (italic) out += " italic";
      break;
    case Kind::Track: for (int32_t n : numbers) out += " " + std::to_string(n); break;
    case Kind::Dismiss: case Kind::Cancel: break;
  }
  return out;
}

// ---- Actions made in code -----------------------------------------------------------------

namespace act {

namespace {
Action make(Action::Kind kind, std::string window = {}, std::string control = {}) {
  Action a;
  a.kind = kind;
  a.window = std::move(window);
  // Code may write "List(2)" as scripts do, because both go through split_element.
  split_element(control, a.control, a.element);
  return a;
}
}  // namespace

Action load(std::string window, std::string file) {
  Action a = make(Action::Kind::Load, std::move(window));
  a.text = std::move(file);
  return a;
}
Action show(std::string window, bool modal) {
  Action a = make(Action::Kind::Show, std::move(window));
  a.modal = modal;
  return a;
}
Action hide(std::string window) { return make(Action::Kind::Hide, std::move(window)); }
Action unload(std::string window) { return make(Action::Kind::Unload, std::move(window)); }
Action close(std::string window) { return make(Action::Kind::Close, std::move(window)); }
Action click(std::string window, std::string control) {
  return make(Action::Kind::Click, std::move(window), std::move(control));
}
Action double_click(std::string window, std::string control) {
  return make(Action::Kind::DoubleClick, std::move(window), std::move(control));
}
Action right_click(std::string window, std::string control) {
  return make(Action::Kind::RightClick, std::move(window), std::move(control));
}
Action menu(std::string window, std::string item) {
  return make(Action::Kind::Menu, std::move(window), std::move(item));
}
Action select(std::string window, std::string control, int32_t position) {
  Action a = make(Action::Kind::Select, std::move(window), std::move(control));
  a.number = position;
  return a;
}
Action type(std::string window, std::string control, std::string text) {
  Action a = make(Action::Kind::Type, std::move(window), std::move(control));
  a.text = std::move(text);
  return a;
}
Action fill(std::string window, std::string control, std::string text) {
  Action a = make(Action::Kind::Fill, std::move(window), std::move(control));
  a.text = std::move(text);
  return a;
}
Action key(std::string window, int32_t code, std::string control) {
  Action a = make(Action::Kind::Key, std::move(window), std::move(control));
  a.number = code;
  return a;
}
Action resize(std::string window, int32_t width, int32_t height) {
  Action a = make(Action::Kind::Resize, std::move(window));
  // perform reads exactly these two places, width first.
  a.numbers = {width, height};
  return a;
}
Action advance(int32_t ms) {
  Action a = make(Action::Kind::Advance);
  a.number = ms;
  return a;
}
Action print(std::string window) { return make(Action::Kind::Print, std::move(window)); }
Action shot(std::string window, std::string file) {
  Action a = make(Action::Kind::Shot, std::move(window));
  a.text = std::move(file);
  return a;
}
Action person(std::string mark) {
  Action a = make(Action::Kind::Person);
  a.text = std::move(mark);
  return a;
}
Action answer(std::string caption) {
  Action a = make(Action::Kind::Answer);
  // The caption form leaves number at its default. When both are present, button_of goes by the
  // caption.
  a.text = std::move(caption);
  return a;
}
Action answer(int32_t button) {
  Action a = make(Action::Kind::Answer);
  a.number = button;
  return a;
}
Action dismiss() { return make(Action::Kind::Dismiss); }
Action input(std::string text, std::string caption) {
  Action a = make(Action::Kind::Input);
  a.text = std::move(text);
  // Set directly and not through make, since this is a button's caption and not a control:
  // brackets in it must not be read as an element number.
  a.control = std::move(caption);
  return a;
}
Action choose(std::string item, std::string caption) {
  Action a = make(Action::Kind::Choose);
  a.text = std::move(item);
  a.control = std::move(caption);
  return a;
}
Action file(std::string name) {
  Action a = make(Action::Kind::File);
  a.text = std::move(name);
  return a;
}
Action cancel() { return make(Action::Kind::Cancel); }
Action font(std::string name, int32_t size, bool bold, bool italic) {
  Action a = make(Action::Kind::Font);
  a.text = std::move(name);
  a.number = size;
  // There is no separate field for bold: modal carries it for font actions, here, in parse_script,
  // in describe and in Driver::font.
  a.modal = bold;
  a.italic = italic;
  return a;
}
Action colour(int32_t colour) {
  Action a = make(Action::Kind::Colour);
  a.number = colour;
  return a;
}
Action printer(std::string name, int32_t range) {
  Action a = make(Action::Kind::Printer);
  a.text = std::move(name);
  a.number = range;
  return a;
}
Action track(int32_t x, int32_t y, int32_t width, int32_t height) {
  Action a = make(Action::Kind::Track);
  a.numbers = {x, y, width, height};
  return a;
}

}  // namespace act

// ---- Reading scripts ------------------------------------------------------------------------

std::string parse_script(std::string_view text, std::vector<Action>& out) {
  // A UTF-8 byte-order mark, CR LF line ends and blank lines read as nothing.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Blank and comment lines are counted too, so the number in a message is the one a text editor
  // shows.
  int line_no = 0;
  for (const std::string& line : os::lines_as_is(text)) {
    ++line_no;
    std::vector<std::string> w;
    std::string error;
    std::string_view trimmed = line;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!trimmed.empty() && blank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && blank(trimmed.back())) trimmed.remove_suffix(1);
    // '#' starts a comment only as the first character after blanks. Later in a line it is part of
    // a word.
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // Reading stops at the first bad line. The actions of the lines before it are already in out,
    // so a caller that wants all or nothing must discard them.
    auto fail = [&](const std::string& why) {
      return "script line " + std::to_string(line_no) + ": " + why;
    };
    if (!words_of(trimmed, w, error)) return fail(error);
    // The trimmed line is not empty here, so words_of has found at least one word and w[0] exists.
    const Word* word = nullptr;
    for (const Word& candidate : WORDS)
      if (equal_fold(candidate.word, w[0])) word = &candidate;
    if (word == nullptr) return fail("unknown action '" + w[0] + "'");
    Action a;
    a.kind = word->kind;
    a.line = line_no;
    const std::size_t n = w.size();
    // Returns false both for a missing word and for one that is no number, and leaves the target
    // alone. Cases below use this to try a number first and fall back to text.
    auto number = [&](std::size_t i, int32_t& target) {
      if (i >= n) return false;
      auto v = parse_int(w[i]);
      if (!v) return false;
      target = *v;
      return true;
    };
    auto need = [&](std::size_t count) { return n >= count; };
    bool ok = true;
    using K = Action::Kind;
    switch (a.kind) {
      case K::Load:
        // load WINDOW [from] FILE
        ok = need(3);
        if (ok) {
          a.window = w[1];
          // "from" is skipped only when a fourth word follows it. In a line of three words, the
          // third is the file even if it reads "from".
          a.text = equal_fold(w[2], "from") && n >= 4 ? w[3] : w[2];
        }
        break;
      case K::Show:
        ok = need(2);
        if (ok) a.window = w[1], a.modal = n >= 3 && equal_fold(w[2], "modal");
        break;
      case K::Hide: case K::Unload: case K::Close: case K::Activate: case K::Print:
        ok = need(2);
        if (ok) a.window = w[1];
        break;
      case K::Shot:
        ok = need(3);
        if (ok) a.window = w[1], a.text = w[2];
        break;
      case K::Click: case K::DoubleClick: case K::RightClick: case K::Menu:
        ok = need(a.kind == K::Menu ? 3 : 2);
        if (ok) {
          a.window = w[1];
          // Without a third word the control stays empty, which means the window itself. For
          // "menu" the item is required by the count above.
          if (n >= 3) split_element(w[2], a.control, a.element);
        }
        break;
      case K::Select:
        ok = need(4) && number(3, a.number);
        if (ok) a.window = w[1], split_element(w[2], a.control, a.element);
        break;
      case K::Type: case K::Fill:
        ok = need(4);
        if (ok) a.window = w[1], split_element(w[2], a.control, a.element), a.text = w[3];
        break;
      case K::Key:
        // The code is the last word, so "key Main 13" goes to the window and "key Main List 13" to
        // a control.
        ok = need(3) && number(n - 1, a.number);
        if (ok) {
          a.window = w[1];
          if (n >= 4) split_element(w[2], a.control, a.element);
        }
        break;
      case K::Resize:
        // The two places must exist before number writes into them.
        a.numbers.assign(2, 0);
        ok = need(4) && number(2, a.numbers[0]) && number(3, a.numbers[1]);
        if (ok) a.window = w[1];
        break;
      case K::Advance: case K::Colour:
        ok = number(1, a.number);
        break;
      case K::Answer:
        ok = need(2);
        // A word that reads as a number is a button's position, so "answer 2" presses the second
        // button and "answer Yes" the one with that caption.
        if (ok && !number(1, a.number)) a.text = w[1];
        break;
      case K::Input: case K::Choose:
        ok = need(2);
        if (ok) {
          a.text = w[1];
          // The optional button follows the same rule: first tried as a number, then taken as a
          // caption.
          if (n >= 3 && !number(2, a.number)) a.control = w[2];
        }
        break;
      case K::File: case K::Person:
        ok = need(2);
        if (ok) a.text = w[1];
        break;
      case K::Printer:
        // Extra words are an error here; the range must be the single third word.
        ok = need(2) && n <= 3;
        if (ok) a.text = w[1];
        if (ok && n == 3) {
          if (equal_fold(w[2], "selection")) a.number = PRINT_RANGE_SELECTION;
          else if (equal_fold(w[2], "all")) a.number = PRINT_RANGE_ALL;
          else ok = false;
        }
        break;
      case K::Font:
        ok = need(3) && number(2, a.number);
        if (ok) {
          a.text = w[1];
          // The style words may come in any order, and any other word makes the line fail.
          for (std::size_t i = 3; i < n; ++i) {
            if (equal_fold(w[i], "bold")) a.modal = true;
            else if (equal_fold(w[i], "italic")) a.italic = true;
            else ok = false;
          }
        }
        break;
      case K::Track:
        a.numbers.assign(4, 0);
        ok = need(5) && number(1, a.numbers[0]) && number(2, a.numbers[1]) &&
             number(3, a.numbers[2]) && number(4, a.numbers[3]);
        break;
      case K::Dismiss: case K::Cancel:
        break;
    }
    if (!ok) return fail("'" + std::string(trimmed) + "' lacks a word or a number");
    out.push_back(std::move(a));
  }
  // An empty message means that the whole text was read.
  return {};
}

// Looks for a point of the window itself that no visible control covers, going outwards from the
// middle. In a window of 100 by 60 with a control at 40, 20 of size 20 by 20, the middle 50, 30
// and the squares at distance 4 and 8 are covered; at distance 12 the first try, 38, 18, is free
// and is returned.
std::pair<int32_t, int32_t> window_click_point(const Window& w) {
  const int32_t width = w.self.position.width, height = w.self.position.height;
  const int32_t mx = width / 2, my = height / 2;
  // The right and bottom edges are exclusive for the window and the controls alike. Hidden
  // controls do not cover anything; disabled ones do.
  auto free = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    for (const Object& c : w.controls) {
      const Rect& r = c.position;
      if (c.visible && x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return false;
    }
    return true;
  };
  // Squares of growing size around the middle, 4 pixels apart.
  for (int32_t d = 0; d <= std::max(width, height); d += 4)
    for (int32_t i = -d; i <= d; i += 4)
      for (const auto& [x, y] : {std::pair{mx + i, my - d}, std::pair{mx + i, my + d}, std::pair{mx - d, my + i},
                                 std::pair{mx + d, my + i}})
        if (free(x, y)) return {x, y};
  // No free point was tried, so the middle is used even though a control covers it.
  return {mx, my};
}

// ---- The driver -----------------------------------------------------------------------------

Driver::Driver() : Driver(make_headless_backend()) {}

Driver::Driver(std::unique_ptr<Backend> backend) : previous_(current_driver), previous_stand_in_(stand_in()) {
  current_driver = this;
  set_stand_in(this);
  // The model is shared, so starting a driver clears what an earlier one had loaded.
  model().reset();
  set_backend(std::move(backend));
  install_clock();
}

Driver::~Driver() {
  model().reset();
  current_driver = previous_;
  set_stand_in(previous_stand_in_);
  // The installed clock holds a pointer to this driver and must be replaced before the driver is
  // gone, by the previous driver's clock or by an empty one.
  if (previous_ != nullptr)
    previous_->install_clock();
  else
    os::set_clock({});
}

void Driver::install_clock() {
  os::Clock clock;
  // Time is a number the driver keeps: it stands still between actions and moves on in advance, so
  // timers in a script do not depend on how fast the program runs.
  clock.monotonic_ms = [this] { return now_; };
  os::set_clock(std::move(clock));
}

Driver* Driver::current() { return current_driver; }

bool look_while_waiting() {
  Driver* d = current_driver;
  if (d == nullptr) return false;
  // Only an action that looks and changes nothing may run during such a wait. If the front of the
  // script is anything else it stays there for the next loop or dialog, and the result is false.
  std::optional<Action> look = d->take_if(Action::Kind::Print);
  if (!look) look = d->take_if(Action::Kind::Shot);
  if (!look) return false;
  d->perform(*look);
  return true;
}

void Driver::fail(const std::string& message) {
  // The failure is recorded before anything else, as run judges its result by this list. The
  // message is flushed because the process may exit on the next line.
  failures_.push_back(message);
  std::fprintf(stderr, "kesh: %s\n", message.c_str());
  std::fflush(stderr);
  // Exiting is optional, so callers must go on to return a sensible result after calling this.
  if (exit_on_failure) os::exit_process(3);
}

Window* Driver::window(std::string_view name) const { return model().window(name); }

// Finds the object that a script's words name. Controls are searched before menu items, case does
// not matter, and the first match wins. The pointer refers into the window's own lists.
Object* Driver::control(std::string_view window_name, std::string_view name, int32_t element) const {
  Window* w = window(window_name);
  if (w == nullptr) return nullptr;
  if (name.empty() || name == ".") return &w->self;
  Object* found = nullptr;
  for (Object& c : w->controls)
    if (found == nullptr && equal_fold(c.name, name)) found = &c;
  for (Object& m : w->menu)
    if (found == nullptr && equal_fold(m.name, name)) found = &m;
  // Without an element number the first object of that name is the answer, also when it belongs to
  // an array.
  if (found == nullptr || element == 0) return found;
  // An object outside any array counts as an array of one: element 1 is the object itself, and
  // other numbers find nothing.
  if (found->array == 0) return element == 1 ? found : nullptr;
  auto members = w->array_members(found->array);
  if (element < 1 || element > static_cast<int32_t>(members.size())) return nullptr;
  return members[static_cast<std::size_t>(element - 1)];
}

bool Driver::perform(const Action& a) {
  using K = Action::Kind;
  const std::string where = a.line != 0 ? "script line " + std::to_string(a.line) + ": " : "";
  // Answers are taken from the script by the box or dialog that is waiting for them. One that
  // arrives here found none open, so the script and the program are out of step.
  if (a.answers()) {
    fail(where + "'" + a.describe() + "' answers nothing: no box or dialog is open");
    return false;
  }
  // These kinds come first because they need no loaded window: advance and person name none, load
  // and show name one that may not exist yet, and a shot may be of the whole screen.
  switch (a.kind) {
    case K::Advance:
      advance(a.number);
      return true;
    case K::Person:
      return let_person_act(a.text, where);
    case K::Load: {
      std::string message;
      int32_t handle = 0;
      int32_t r = model().load_from_file(a.text, a.window, 0, nullptr, message, handle);
      if (r != 0) fail(where + "cannot load '" + a.window + "' from '" + a.text + "': " + message);
      return r == 0;
    }
    case K::Show: {
      int32_t extra = 0, result = 0;
      int32_t r = Show(0, a.window.c_str(), "", 0, &extra, a.modal ? 1 : 0, &result);
      if (r != 0) fail(where + "cannot show '" + a.window + "' (error " + std::to_string(r) + ")");
      return r == 0;
    }
    case K::Shot:
      // Any other name is a window, so the shot goes on to the checks below.
      if (!equal_fold(a.window, "screen")) break;
      if (!backend().save_screen(a.text)) {
        fail(where + "'" + a.describe() + "': no picture of the screen could be saved");
        return false;
      }
      return true;
    default:
      break;
  }
  Window* w = window(a.window);
  if (w == nullptr) {
    fail(where + "'" + a.describe() + "': the window '" + a.window + "' is not loaded");
    return false;
  }
  const int32_t h = w->self.handle;
  Object* o = control(a.window, a.control, a.element);
  if (o == nullptr) {
    fail(where + "'" + a.describe() + "': the window has no control '" + a.control + "'");
    return false;
  }
  // The input routines take 0 as the window itself.
  const int32_t id = o->role == Role::Window ? 0 : o->id;
  // Hiding, unloading, printing and shots stand for the program or an onlooker, so they also work
  // on a hidden or blocked window. Everything else must be possible for a user.
  const bool by_user = a.kind != K::Hide && a.kind != K::Unload && a.kind != K::Print && a.kind != K::Shot;
  const bool whole_window = a.kind == K::Close || a.kind == K::Activate || a.kind == K::Resize ||
                            a.kind == K::Key;
  if (by_user && !w->visible()) {
    fail(where + "'" + a.describe() + "': the window '" + a.window + "' is not shown");
    return false;
  }
  // For close, activate, resize and key the window as a whole must be reachable; for the rest, the
  // very control they name.
  if (by_user && !input::reachable(h, whole_window ? 0 : id)) {
    fail(where + "'" + a.describe() +
         "': the user cannot reach it (disabled, hidden, or behind a modal window)");
    return false;
  }
  // The back-end may carry out the action by its own means, and true means that it has done so.
  // Otherwise the input is imitated below; doing both would act twice.
  if (by_user && backend().act(a, h, id)) return true;
  switch (a.kind) {
    case K::Hide: Hide(a.window.c_str()); break;
    case K::Unload: Unload(a.window.c_str()); break;
    case K::Close: input::close(h); break;
    case K::Activate: input::activate(h); break;
    case K::Click: case K::Menu: input::click(h, id, click_value(*w, *o)); break;
    case K::DoubleClick: input::double_click(h, id, click_value(*w, *o)); break;
    case K::RightClick: input::right_click(h, id, click_value(*w, *o)); break;
    case K::Select: input::select_item(h, id, a.number); break;
    case K::Type: input::type(h, id, a.text); break;
    case K::Fill: input::fill(h, id, a.text); break;
    case K::Key: input::key(h, id, a.number); break;
    case K::Resize: input::resize(h, a.numbers.at(0), a.numbers.at(1)); break;
    case K::Shot:
      // Visibility is tested here because a shot skips the user checks above.
      if (!w->visible() || !backend().save_picture(*w, a.text)) {
        fail(where + "'" + a.describe() + "': no picture of the window could be saved");
        return false;
      }
      break;
    case K::Print: {
      // Without a stream of its own the dump goes to standard output. It is flushed so that it
      // appears in order even if a later failure ends the process.
      std::ostream& out = output != nullptr ? *output : std::cout;
      out << dump(a.window);
      out.flush();
      break;
    }
    default: break;
  }
  return true;
}

bool Driver::click(std::string_view window, std::string_view control) {
  // These shortcuts act at once, past the queue, but with the same checks and failure messages as
  // a scripted action.
  return perform(act::click(std::string(window), std::string(control)));
}
bool Driver::type(std::string_view window, std::string_view control, std::string_view text) {
  return perform(act::type(std::string(window), std::string(control), std::string(text)));
}
bool Driver::fill(std::string_view window, std::string_view control, std::string_view text) {
  return perform(act::fill(std::string(window), std::string(control), std::string(text)));
}
bool Driver::select(std::string_view window, std::string_view control, int32_t position) {
  return perform(act::select(std::string(window), std::string(control), position));
}
bool Driver::choose_menu(std::string_view window, std::string_view item) {
  return perform(act::menu(std::string(window), std::string(item)));
}
bool Driver::press_key(std::string_view window, int32_t code) {
  return perform(act::key(std::string(window), code));
}
bool Driver::close(std::string_view window) { return perform(act::close(std::string(window))); }

// Hands the display to a person until the mark file is removed. The file is made here and watched
// by person_turn_ended. Inside a waiting loop this returns at once and that loop does the waiting;
// otherwise it starts a loop of its own.
bool Driver::let_person_act(const std::string& mark, const std::string& where) {
  if (!backend().person_present()) {
    fail(where + "'" + act::person(mark).describe() + "': nobody can be at this display");
    return false;
  }
  // The windows are shown as they are now before the person looks at them.
  backend().settle();
  {
    // The file must exist before the turn begins, since a missing file means that the turn is
    // over. The inner block closes it again before the waiting starts.
    std::ofstream made(mark, std::ios::binary | std::ios::trunc);
    if (!made) {
      fail(where + "cannot make the file '" + mark + "'");
      return false;
    }
  }
  // While the person acts, nothing of the script is pending: the loop that waits now (a modal
  // show's, the main loop) waits for the person, and so does every loop the person's input
  // starts or ends meanwhile (person_turn_ended); boxes and drags are the person's.
  person_acting_ = true;
  person_mark_ = mark;
  // Performed where no loop waits (run): a loop of its own waits while the person acts.
  if (!in_wait_) model().run_until([this] { return !person_acting_; }, "the person");
  return true;
}

bool Driver::person_turn_ended(WaitInfo& info, bool busy) {
  // Without a person's turn this changes nothing, so a waiting loop may ask at any time.
  if (!person_acting_) return false;
  if (os::file_info(person_mark_).exists) {
    // All the person's input so far has been handled, boxes and dialogs it opened closed again
    // or waiting for the person: the input log says so.
    if (busy && input_log != nullptr) {
      // The state of the editors is written before "idle", so a reader who sees "idle" already has
      // the text that the input led to.
      log_editors();
      *input_log << "idle\n";
      input_log->flush();
    }
    // The loop looks at the file again a while after the person's last input.
    const int64_t look = os::monotonic_ms() + 20;
    // An earlier timer keeps its time; a later one, or none, is replaced by this look at the file.
    info.timer_due = info.timer_due ? std::min(*info.timer_due, look) : look;
    return false;
  }
  // What the person did before is taken in; then the script goes on.
  Model& m = model();
  backend().settle();
  // Handling an event can bring more input and input can bring more events, so this repeats until
  // neither has anything left.
  while (m.dispatch_pending() || backend().take_input()) {
  }
  // Cleared after the last input is handled, so that whatever it opened still counts as the
  // person's and takes nothing from the script.
  person_acting_ = false;
  return true;
}

void Driver::advance(int64_t ms) {
  // A negative time counts as 0, so the clock is not turned back.
  const int64_t target = now_ + std::max<int64_t>(ms, 0);
  Model& m = model();
  // Stops at each timer on the way instead of jumping to the end. With the clock at 0, a timer due
  // at 100 and an advance of 250, the timer runs while the clock shows 100. The next due time is
  // asked for anew each round, as a handler may start or stop timers.
  while (auto due = m.next_timer_due()) {
    if (*due > target) break;
    // A timer that is already overdue runs at the present time.
    now_ = std::max(now_, *due);
    m.fire_timers();
  }
  now_ = target;
  m.fire_timers();
}

void Driver::queue(Action action) { script_.push_back(std::move(action)); }

void Driver::queue(std::vector<Action> actions) {
  for (Action& a : actions) script_.push_back(std::move(a));
}

bool Driver::queue_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail("cannot read the script '" + path + "'");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<Action> actions;
  // The actions are collected apart from the queue, so a script with a bad line adds nothing to
  // it.
  std::string error = parse_script(text.str(), actions);
  if (!error.empty()) {
    fail(path + ": " + error);
    return false;
  }
  queue(std::move(actions));
  return true;
}

bool Driver::run() {
  while (!script_.empty()) {
    Action a = std::move(script_.front());
    // Removed before it is performed: the action may open a modal window or a box, which takes the
    // following actions from this same queue.
    script_.pop_front();
    perform(a);
  }
  // A failed action does not stop the rest. The result covers every failure since the driver was
  // made, also those from before this call.
  return failures_.empty();
}

std::optional<Action> Driver::next_action(const std::string& waiting_for) {
  // Running out while a loop still waits is a failure, because nothing scripted could end the
  // wait.
  if (script_.empty()) {
    fail("the script has no more actions while waiting for " + waiting_for);
    return std::nullopt;
  }
  Action a = std::move(script_.front());
  script_.pop_front();
  return a;
}

bool Driver::act_next(const std::string& waiting_for) {
  auto action = next_action(waiting_for);
  if (!action) return false;
  // While set, this tells let_person_act that a loop is already waiting. The old value is put back
  // because an action may start an inner loop that performs actions in the same way.
  const bool was_in_wait = in_wait_;
  in_wait_ = true;
  perform(*action);
  in_wait_ = was_in_wait;
  // True means that an action was taken, not that it succeeded; failures are in the list.
  return true;
}

std::optional<Action> Driver::next_answer(const std::string& what,
                                          const std::vector<Action::Kind>& accepts) {
  if (script_.empty()) {
    fail("the script has no answer for " + what);
    return std::nullopt;
  }
  const Action& next = script_.front();
  // An action of the wrong kind is reported but left at the front, so it can still be performed
  // once the dialog has returned.
  if (std::find(accepts.begin(), accepts.end(), next.kind) == accepts.end()) {
    std::string where = next.line != 0 ? "script line " + std::to_string(next.line) + ": " : "";
    fail(where + "'" + next.describe() + "' does not answer " + what);
    return std::nullopt;
  }
  Action a = std::move(script_.front());
  script_.pop_front();
  return a;
}

std::optional<Action> Driver::take_if(Action::Kind kind) {
  // Unlike next_answer, finding nothing suitable is no failure here.
  if (script_.empty() || script_.front().kind != kind) return std::nullopt;
  Action a = std::move(script_.front());
  script_.pop_front();
  return a;
}

// ---- Scripted answers ----------------------------------------------------------------------

namespace {

using K = Action::Kind;

// The button a caption (access keys and case aside) or a number names, 0 when none does.
int32_t button_of(const std::vector<std::string>& buttons, const std::string& caption, int32_t n) {
  // Without a caption the number counts from 1, and one outside the list gives 0, the value for no
  // button.
  if (caption.empty()) return n >= 1 && n <= static_cast<int32_t>(buttons.size()) ? n : 0;
  // Access keys are stripped on both sides, so "yes" finds "&Yes". With equal captions the first
  // one wins.
  const std::string wanted = strip_access_keys(caption);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (equal_fold(strip_access_keys(buttons[i]), wanted)) return static_cast<int32_t>(i) + 1;
  return 0;
}

}  // namespace

BoxReply Driver::box(const BoxRequest& r) {
  const bool input = r.kind == BoxRequest::Kind::Input;
  const bool list = r.kind == BoxRequest::Kind::List;
  // The box as a failure names it: its caption, its text and its buttons, so that a script's
  // author sees what the program asked.
  std::string what =
      std::string(input ? "the input box " : list ? "the list box " : "the message box ") + quote_text(r.title);
  what += " saying " + quote_text(r.text) + " with the buttons";
  for (const std::string& b : r.buttons) what += " " + quote_text(b);
  // Each box can be answered by a button or closed; typing is accepted by input boxes and choosing
  // by list boxes alone.
  std::vector<K> accepts{K::Answer, K::Dismiss, K::Cancel};
  if (input) accepts.push_back(K::Input);
  if (list) accepts.push_back(K::Choose);
  BoxReply reply;
  // A box the script cannot answer is logged before the failure (which may end the program).
  if (script_.empty() || std::find(accepts.begin(), accepts.end(), script_.front().kind) == accepts.end())
    log_box(r, reply);
  auto a = next_answer(what, accepts);
  // After a failure the box returns the untouched reply, in case the driver is set to go on.
  if (!a) return reply;
  switch (a->kind) {
    case K::Answer:
      reply.button = button_of(r.buttons, a->text, a->number);
      if (reply.button == 0) fail("'" + a->describe() + "': " + what + " has no such button");
      // Pressing a button without typing keeps the text that the box offered.
      if (input) reply.text = r.input;
      break;
    case K::Input:
      reply.text = a->text;
      // When the script names no button, typed text is confirmed with the first one.
      reply.button = a->control.empty() && a->number == 0 ? 1 : button_of(r.buttons, a->control, a->number);
      break;
    case K::Choose: {
      bool listed = false;
      for (const std::string& item : r.items) listed = listed || item == a->text;
      // The item must match exactly, case included, unlike captions. After the failure is
      // reported, the reply carries empty text.
      if (!listed) fail("'" + a->describe() + "': " + what + " does not list that item");
      reply.text = listed ? a->text : "";
      reply.button = a->control.empty() && a->number == 0 ? 1 : button_of(r.buttons, a->control, a->number);
      break;
    }
    default:
      // Dismiss and cancel leave the reply as it was made, with no button set.
      break;
  }
  log_box(r, reply);
  return reply;
}

void Driver::log_box(const BoxRequest& r, const BoxReply& reply) {
  if (box_log == nullptr) return;
  *box_log << describe_box(r, reply) << '\n';
  box_log->flush();
}

// A person's answers go to the same log in the same form as scripted ones.
void Driver::person_answered(const BoxRequest& request, const BoxReply& reply) { log_box(request, reply); }

// Writes one line for each visible editor whose text or selection has changed since its last line.
// The caller must have checked that there is an input log.
void Driver::log_editors() {
  for (const auto& w : model().windows()) {
    const Object& o = w->self;
    if (!w->visible() || (o.type != "Editwindow" && o.type != "Richeditwindow")) continue;
    uint32_t sum = 2166136261u;
    // A 32-bit checksum over the bytes lets a reader compare the text without having it in the
    // log. The cast keeps bytes above 127 from being extended with sign bits.
    for (char c : o.text) sum = (sum ^ static_cast<unsigned char>(c)) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", sum);
    std::string line = "text " + o.name + " . " + std::to_string(o.sel_anchor()) + " " +
                       std::to_string(o.sel_caret()) + " " + std::to_string(o.text.size()) + " " + hex;
    // The last line is kept by window handle. For a new handle it starts empty, so the first state
    // is written.
    std::string& last = editor_lines_[o.handle];
    if (line == last) continue;
    *input_log << line << '\n';
    last = std::move(line);
  }
}

void Driver::input_noticed(std::string_view what, const Window& w, const Object& o) {
  // Names the object the way a script would, with "." for the window and a number for array
  // members.
  if (input_log == nullptr) return;
  *input_log << what << ' ' << w.self.name << ' ' << object_label(w, o) << '\n';
  input_log->flush();
}

void Driver::fatal_box(const std::string& caption, const std::string& text) {
  if (box_log == nullptr) return;
  *box_log << describe_fatal_box(caption, text) << '\n';
  box_log->flush();
}

std::optional<std::string> Driver::file(const FileRequest& r) {
  const char* kind = r.kind == FileRequest::Kind::Folder ? "folder"
                     : r.kind == FileRequest::Kind::Save ? "saveas"
                                                         : "open";
  auto a = next_answer(std::string("the ") + kind + " dialog " + quote_text(r.title), {K::File, K::Cancel});
  if (a && a->kind == K::File) return a->text;
  // A cancelled dialog and a script without a fitting answer look the same to the caller; the
  // second has been recorded as a failure.
  return std::nullopt;
}

std::optional<Font> Driver::font(const std::string& title) {
  auto a = next_answer("the font dialog " + quote_text(title), {K::Font, K::Cancel});
  // The third value is bold, which font actions carry in modal.
  if (a && a->kind == K::Font) return Font{a->text, a->number, a->modal, a->italic};
  return std::nullopt;
}

std::optional<int32_t> Driver::colour(const std::string& title) {
  auto a = next_answer("the colour dialog " + quote_text(title), {K::Colour, K::Cancel});
  if (a && a->kind == K::Colour) return a->number;
  return std::nullopt;
}

std::optional<PrintChoice> Driver::printer(const std::string& title, const PrintChoice& initial) {
  auto a = next_answer("the print dialog " + quote_text(title), {K::Printer, K::Cancel});
  if (!a || a->kind != K::Printer) return std::nullopt;
  // Starting from what was offered keeps the copies, pages, collating and orientation, which a
  // script cannot set.
  PrintChoice chosen = initial;
  chosen.printer = a->text;
  // Without a range word the selection stays as the program offered it.
  if (a->number != PRINT_RANGE_AS_OFFERED) chosen.selection = a->number == PRINT_RANGE_SELECTION;
  return chosen;
}

std::optional<Rect> Driver::track() {
  // A drag is optional: with no track action at the front of the script there is none, and no
  // failure is recorded.
  auto a = take_if(K::Track);
  if (!a) return std::nullopt;
  return Rect{a->numbers[0], a->numbers[1], a->numbers[2], a->numbers[3]};
}

std::string Driver::dump(std::string_view name) const {
  Window* w = window(name);
  // A missing window gives a line of text and not a failure, so a dump can also show that a window
  // is gone.
  if (w == nullptr) return "window " + script_text(name) + " not loaded\n";
  std::ostringstream out;
  const char* shown = w->shown == Shown::Modal ? "modal" : w->shown == Shown::Modeless ? "shown" : "hidden";
  out << "window " << w->self.name << " type=" << w->self.type << " handle=" << w->self.handle
      << " " << shown << " state=" << w->state << " caption=" << script_text(w->self.caption)
      << " enabled=" << w->self.enabled << " position=" << script_text(rect_text(w->self.position))
      << " back=" << hex_colour(w->self.back_colour) << " fore=" << hex_colour(w->self.fore_colour)
      << " font=" << script_text(w->self.font.name) << " " << w->self.font.size;
  // Taken from the user for a while (a wait for another program disables the windows).
  if (!w->user_enabled) out << " input=off";
  // Text, changes and selection are shown for windows that hold text of their own.
  if (w->self.has_own_text())
    out << " text=" << script_text(w->self.text) << " modified=" << w->self.modified
        << " selection=" << selection_text(w->self);
  for (const auto& [k, v] : w->self.values.entries()) out << " value:" << script_text(k) << "=" << script_text(v);
  out << "\n";
  // Controls come before menu items, the order in which object_label counts the members of an
  // array.
  for (const Object& c : w->controls) dump_object(out, c, object_label(*w, c));
  for (const Object& m : w->menu) dump_object(out, m, object_label(*w, m));
  return out.str();
}

}  // namespace kesh
