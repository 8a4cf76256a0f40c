// The Code window against a reference written for this test, in real windows on an X server:
// seeded random runs of a few hundred steps each of a person's keys and mouse (the arrows, Home,
// End, Ctrl with the arrows, Home and End, the page keys, each with and without Shift; clicks,
// Shift+clicks, drags both ways and double clicks; typing, Enter, Tab and Shift+Tab on a block,
// Delete, BackSpace, overwrite mode; Cut, Copy and Paste by their keys and by the Edit menu, a
// selection dragged and dropped; Undo and Redo; Select All, Comment and Uncomment Block; saves),
// on texts holding ASCII, UTF-8 characters of two to four bytes, bytes 0x80-0xFF that start no
// UTF-8 character (at a line's end too), CR LF lines, LF lines, both mixed, and a last line with
// or without its line end. After every step the Code window's selection, anchor and caret apart,
// and its text (the input log's "text" lines, kesh/driver.h) equal the reference's; after every
// save the file's bytes do.
//
// The reference is a byte string with an anchor and a caret. It steps over characters as the
// editor does: a UTF-8 character, a CR LF and a byte that starts no UTF-8 character are one
// character each. The Edit menu's commands do what its Parts say (Copy gives every bare LF as
// CR LF; Paste puts the clipboard in as it is; Comment Block widens the selection to whole lines
// and leaves them selected). The editor's own keys do what the editor does: Home goes to the
// line's first character that is no blank or TAB, or to its start from there; Enter puts in the
// line end the text's first line ends with once the selection it replaces is gone (CR LF in a
// text without one); Tab and Shift+Tab on lines indent or outdent each line (a tab stop every
// eight columns, TABs) and leave the lines selected; a dragged selection dropped on itself stays,
// dropped elsewhere moves.
//
// Some steps' outcome rests on what the reference does not know, and is read back, checked by
// what the step must keep, and taken as the program gives it: Up and Down keep the caret's place
// across in pixels of the window's font, the page keys move by the lines the window shows, Ctrl
// with the arrows stops at word boundaries of the characters' Unicode classes, and Undo and Redo
// go back and forth by the steps of the editor's undo history. For these the caret must reach the
// line it must reach (or move the way it must), the anchor stay where Shift keeps it (or be the
// caret without Shift), and the text be one the run has held. A double click selects a word only
// where the word and its neighbours are ASCII (their classes are known). Typed lines are not
// indented (auto-indent has its own test in code_window_test.cpp). Texts hold no byte that would
// make a line of its own without a line feed (a lone CR), and no UTF-8 character the editor takes
// for no character (U+FFFE, U+FFFF).
//
// A failing run is kept as a row of kFoundSeeds with the seed and the number of its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/profstr.h"
#include "support/person_session.h"
#include "x_input/edit_menu.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

// ---- Bytes and characters -------------------------------------------------------------------

using edit_menu::shown;

uint32_t sum_of(const std::string& bytes) {
  uint32_t sum = 2166136261u;
  for (const char c : bytes) sum = (sum ^ static_cast<unsigned char>(c)) * 16777619u;
  return sum;
}

unsigned char byte(const std::string& t, size_t at) { return static_cast<unsigned char>(t[at]); }
bool trail(const std::string& t, size_t at) { return (byte(t, at) & 0xC0) == 0x80; }

// The length of the UTF-8 character at `at` (2 to 4, or 1 for ASCII), 0 when the byte there
// starts none.
size_t utf8_at(const std::string& t, size_t at) {
  const unsigned char lead = byte(t, at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (t.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!trail(t, at + i)) return 0;
    code = code << 6 | (byte(t, at + i) & 0x3F);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return length;
}

// The character (a UTF-8 character, a CR LF) that the position `at` lies inside: its start and
// end; none at a position between characters.
std::optional<std::pair<size_t, size_t>> inside(const std::string& t, size_t at) {
  if (at == 0 || at >= t.size()) return std::nullopt;
  if (t[at - 1] == '\r' && t[at] == '\n') return std::make_pair(at - 1, at + 1);
  if (!trail(t, at)) return std::nullopt;
  for (size_t back = 1; back <= 3 && back <= at; ++back) {
    const size_t s = at - back;
    if (trail(t, s)) continue;
    const size_t w = utf8_at(t, s);
    if (w > back) return std::make_pair(s, s + w);
    break;
  }
  return std::nullopt;
}

// The position one character after (before) `at`, as Right (Left) moves the caret.
size_t next(const std::string& t, size_t at) {
  if (at >= t.size()) return t.size();
  const auto in = inside(t, at + 1);
  return in ? in->second : at + 1;
}
size_t previous(const std::string& t, size_t at) {
  if (at == 0) return 0;
  const auto in = inside(t, at - 1);
  return in ? in->first : at - 1;
}

// The bytes Delete takes at `at`: a CR LF, a UTF-8 character, else one byte.
size_t deleted_after(const std::string& t, size_t at) {
  if (t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n') return 2;
  const size_t w = utf8_at(t, at);
  return w > 0 ? w : 1;
}

// The bytes BackSpace takes before `at`.
size_t deleted_before(const std::string& t, size_t at) {
  if (at >= 2 && t[at - 2] == '\r' && t[at - 1] == '\n') return 2;
  const auto in = inside(t, at - 1);
  return in ? at - in->first : 1;
}

// ---- Lines --------------------------------------------------------------------------------------

size_t line_count(const std::string& t) { return static_cast<size_t>(std::count(t.begin(), t.end(), '\n')) + 1; }

size_t line_start(const std::string& t, size_t line) {
  size_t at = 0;
  for (size_t l = 0; l < line; ++l) at = t.find('\n', at) + 1;
  return at;
}

// Where the line's own characters end: before its CR LF or LF.
size_t line_end(const std::string& t, size_t line) {
  const size_t lf = t.find('\n', line_start(t, line));
  if (lf == std::string::npos) return t.size();
  return lf > 0 && t[lf - 1] == '\r' ? lf - 1 : lf;
}

size_t line_of(const std::string& t, size_t at) {
  return static_cast<size_t>(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The line end Enter puts in: the one the first line ends with, CR LF when no line has one.
std::string typed_line_end(const std::string& t) {
  const size_t lf = t.find('\n');
  return lf != std::string::npos && (lf == 0 || t[lf - 1] != '\r') ? "\n" : "\r\n";
}

// The columns a line is wide on the screen, about: a TAB to its stop, a byte that starts no UTF-8
// character drawn as its marked hexadecimal value.
size_t width_of(const std::string& t, size_t line) {
  size_t columns = 0;
  const size_t end = line_end(t, line);
  for (size_t at = line_start(t, line); at < end;) {
    const size_t w = utf8_at(t, at);
    columns += t[at] == '\t' ? 8 - columns % 8 : w == 0 ? 4 : w == 1 ? 1 : 2;
    at += w == 0 ? 1 : w;
  }
  return columns;
}

// The ASCII word classes of the editor: 0 blanks, 1 word characters, 2 others; none for a byte
// of another character.
std::optional<int> ascii_class(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80 || c == '\r' || c == '\n') return std::nullopt;
  if (u < 0x20 || c == ' ') return 0;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return 1;
  return 2;
}

// ---- The reference ------------------------------------------------------------------------------

struct State {
  size_t anchor = 0, caret = 0;  // from 1, as the model counts
  size_t size = 0;
  uint32_t sum = 0;
  bool operator==(const State&) const = default;
};

std::string describe(const State& s) {
  return "anchor " + std::to_string(s.anchor) + ", caret " + std::to_string(s.caret) + ", " + std::to_string(s.size) +
         " bytes, sum " + std::to_string(s.sum);
}

struct Reference {
  std::string text;
  size_t anchor = 0, caret = 0;  // from 0
  bool overtype = false;
  std::string clipboard;

  size_t start() const { return std::min(anchor, caret); }
  size_t end() const { return std::max(anchor, caret); }
  bool selected() const { return anchor != caret; }
  std::string selection() const { return text.substr(start(), end() - start()); }
  State state() const { return State{anchor + 1, caret + 1, text.size(), sum_of(text)}; }
  void place(size_t at) { anchor = caret = at; }
  // Replaces the bytes [from, to) and leaves the caret after what was put in.
  void replace(size_t from, size_t to, const std::string& with) {
    text.replace(from, to - from, with);
    place(from + with.size());
  }
  void replace_selection(const std::string& with) { replace(start(), end(), with); }
};

// Every bare LF as CR LF, as Edit - Copy puts lines on the clipboard.
std::string with_crlf(const std::string& t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) out += '\r';
    out += t[i];
  }
  return out;
}

// The line's indentation in columns and the bytes it takes (blanks and TABs).
std::pair<size_t, size_t> indentation(const std::string& t, size_t line) {
  size_t columns = 0, at = line_start(t, line);
  const size_t from = at;
  for (; at < t.size() && (t[at] == ' ' || t[at] == '\t'); ++at) columns = t[at] == ' ' ? columns + 1 : (columns / 8 + 1) * 8;
  return {columns, at - from};
}

// Tab (forwards) or Shift+Tab on a selection over several lines, as the editor does it: each line
// the selection touches (not the last when the selection ends at its start) gets the indentation
// of a tab stop more (an empty line none) or less, written as TABs and blanks; the selection then
// runs from the start of the anchor's line to the start of the caret's line, each taken past its
// line when the selection went beyond its start there.
void indent(Reference& r, bool forwards) {
  const std::string& t = r.text;
  const size_t anchor_line = line_of(t, r.anchor), caret_line = line_of(t, r.caret);
  const size_t anchor_column = r.anchor - line_start(t, anchor_line), caret_column = r.caret - line_start(t, caret_line);
  const size_t top = std::min(anchor_line, caret_line);
  size_t bottom = std::max(anchor_line, caret_line);
  if (line_start(t, bottom) == r.anchor || line_start(t, bottom) == r.caret) --bottom;
  for (size_t line = bottom + 1; line-- > top;) {
    const auto [columns, bytes] = indentation(r.text, line);
    if (forwards && line_start(r.text, line) == line_end(r.text, line)) continue;
    const size_t wanted = forwards ? columns + 8 : columns > 8 ? columns - 8 : 0;
    if (wanted == columns) continue;
    const std::string written = std::string(wanted / 8, '\t') + std::string(wanted % 8, ' ');
    r.text.replace(line_start(r.text, line), bytes, written);
  }
  const size_t lines = line_count(r.text);
  auto start_of = [&](size_t line) { return line < lines ? line_start(r.text, line) : r.text.size(); };
  if (anchor_line < caret_line) {
    r.caret = start_of(caret_column == 0 ? caret_line : caret_line + 1);
    r.anchor = start_of(anchor_line);
  } else {
    r.caret = start_of(caret_line);
    r.anchor = start_of(anchor_column == 0 ? anchor_line : anchor_line + 1);
  }
}

// Edit - Comment Block or Uncomment Block: the selection widened to whole lines (its last line
// with its LF, or to the text's end), each line changed, the lines left selected.
bool comment(Reference& r, bool on) {
  if (!r.selected()) return false;
  size_t from = r.start(), to = r.end();
  while (from > 0 && r.text[from - 1] != '\n') --from;
  while (to < r.text.size() && r.text[to - 1] != '\n') ++to;
  std::string result;
  for (size_t at = from; at < to;) {
    size_t end = r.text.find('\n', at);
    end = end == std::string::npos || end >= to ? to : end + 1;
    const std::string line = r.text.substr(at, end - at);
    if (on) {
      result += "//" + line;
    } else {
      const size_t p = line.find_first_not_of(" \t");
      result += p != std::string::npos && line.compare(p, 2, "//") == 0 ? line.substr(0, p) + line.substr(p + 2) : line;
    }
    at = end;
  }
  r.text.replace(from, to - from, result);
  r.anchor = from;
  r.caret = from + result.size();
  return true;
}

// ---- Texts ----------------------------------------------------------------------------------------

// A simple generator of its own, so that a seed gives the same run everywhere.
struct Random {
  uint64_t s;
  explicit Random(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
  size_t below(size_t n) { return n == 0 ? 0 : next() % n; }
  bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
  template <typename T>
  const T& of(const std::vector<T>& v) { return v[below(v.size())]; }
};

const std::vector<std::string> kWide = {"\xC3\xA9", "\xC3\xBC", "\xC3\x9F", "\xE2\x82\xAC", "\xE4\xB8\xAD",
                                        "\xF0\x9F\x98\x80"};
const std::vector<std::string> kLone = {"\xE9", "\xE8", "\xA3", "\xF3", "\x80", "\xFF", "\xC0", "\x92",
                                        "\xB5", "\xD6", "\x8F", "\xFE", "\xA0", "\xC3", "\xF0"};
const std::vector<std::string> kWords = {"x", "total", "Count", "a_1", "if", "Write", "end", "i", "n2", "caf"};
const std::vector<std::string> kMarks = {"=", "(", ")", ";", "+", ",", "-", "<"};

// A text of a dozen lines or two: words, marks, UTF-8 characters and lone bytes (each followed by
// an ASCII character or its line's end), some lines indented, some empty; its lines end in CR LF,
// in LF, or either, and its last line with or without one.
std::string make_text(Random& rnd) {
  const int ends = static_cast<int>(rnd.below(3));  // 0 CR LF, 1 LF, 2 mixed
  const size_t lines = 8 + rnd.below(12);
  std::string t;
  for (size_t l = 0; l < lines; ++l) {
    std::string line;
    if (!rnd.chance(15)) {
      line += rnd.of(std::vector<std::string>{"", "", "  ", "\t", " \t ", "    "});
      const size_t tokens = 1 + rnd.below(5);
      for (size_t k = 0; k < tokens; ++k) {
        if (k > 0) line += rnd.chance(70) ? " " : "";
        const size_t kind = rnd.below(10);
        if (kind < 5) {
          line += rnd.of(kWords);
        } else if (kind < 7) {
          line += rnd.of(kMarks);
        } else if (kind < 9) {
          line += rnd.of(kWide) + rnd.of(kWords);
        } else {
          line += rnd.of(kLone) + rnd.of(kWords);
        }
      }
      if (rnd.chance(12)) line += rnd.of(kLone);
    }
    t += line;
    const bool last = l + 1 == lines;
    if (last && rnd.chance(50)) break;
    t += ends == 0 ? "\r\n" : ends == 1 ? "\n" : rnd.chance(50) ? "\r\n" : "\n";
  }
  return t;
}

// ---- The person and the program ---------------------------------------------------------------------

// Where the mouse points at a line: its start (the window's left edge) or past its end.
struct Spot {
  size_t line = 0;
  bool end = false;
};

class Walk {
 public:
  Walk(Person& p, Reference& r, std::string file, uint64_t seed)
      : p_(p), r_(r), file_(std::move(file)), rnd_(seed), seed_(seed) {
    code_ = p.window("sdiedit");
    width_ = p.x.geometry(code_).width;
  }

  // Starts the run on the text just opened: the program shows it as the reference holds it.
  bool begin(int line_height) {
    line_height_ = line_height;
    history_.push_back("the text opened");
    if (!caught_up()) return fail(-1, "the program did not take in the person's input");
    return latest_ == r_.state() || fail(-1, "the Code window does not hold the text opened");
  }

  // The height of the window's lines in pixels: the first point down the window's left edge that
  // a click puts on the second line, a click at the end of the last line between each two (two
  // clicks near each other would be a double click).
  int measure_line_height() {
    const size_t last = line_count(r_.text) - 1;
    const int far_x = width_ - 40, far_y = p_.x.geometry(code_).height - 60;
    int lo = 1, hi = 64;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      p_.x.click(code_, far_x, far_y);
      settle();
      if (!reaches(State{line_end(r_.text, last) + 1, line_end(r_.text, last) + 1, r_.text.size(), sum_of(r_.text)}))
        return 0;
      const State far = latest_;
      p_.x.click(code_, 2, mid);
      settle();
      if (!XInput::until([&] {
            read_log();
            return !(latest_ == far);
          }, XInput::WAIT_MS))
        return 0;
      (line_of(r_.text, latest_.caret - 1) >= 1 ? hi : lo) = mid;
    }
    last_press_ = std::make_pair(2, hi);
    r_.place(latest_.caret - 1);
    return hi;
  }

  // The state the input log gave last.
  State shown_state() const { return latest_; }
  void read_log() {
    while (const std::optional<std::string> line = p_.next_line()) {
      const std::string prefix = "text sdiedit . ";
      if (line->rfind(prefix, 0) == 0) {
        std::istringstream in(line->substr(prefix.size()));
        State s;
        std::string sum;
        in >> s.anchor >> s.caret >> s.size >> sum;
        s.sum = static_cast<uint32_t>(std::stoul(sum, nullptr, 16));
        latest_ = s;
        known_ = true;
      } else if (*line == "command main edit_find_next") {
        ++finds_;
        idle_after_find_ = false;
      } else if (*line == "idle") {
        idle_after_find_ = true;
      }
    }
  }
  // Waits until the program holds the state; false when it did not within a few seconds.
  bool reaches(const State& wanted) {
    return XInput::until(
        [&] {
          read_log();
          return known_ && latest_ == wanted;
        },
        XInput::WAIT_MS);
  }
  // Waits until the program has done everything the person did before: Edit - Find Next (F3),
  // which with no text to find changes nothing, has run and the program waits again.
  bool caught_up() {
    const int wanted = finds_ + 1;
    p_.x.key("F3");
    return XInput::until(
        [&] {
          read_log();
          return finds_ >= wanted && idle_after_find_;
        },
        XInput::WAIT_MS);
  }

  // Runs `steps` random steps, the first of them a burst of keys pressed at once, right after
  // the file opened, none waiting for the program to be done with the one before; false when the
  // program and the reference parted (a failure is recorded).
  bool steps(int steps) {
    const int burst = std::min(steps, 12);
    for (int i = 0; i < burst; ++i)
      if (!step(i, true)) return false;
    if (!reaches(r_.state())) return fail(burst - 1, "after a burst of keys the Code window does not hold what the reference holds");
    for (int i = burst; i < steps; ++i)
      if (!step(i, false)) return false;
    return true;
  }

  // Puts the window as a run leaves it: overwrite mode off, the text saved.
  void finish() {
    if (r_.overtype) p_.x.key("Insert");
    r_.overtype = false;
  }

 private:
  bool fail(int index, const std::string& what) {
    std::string done;
    for (size_t i = history_.size() > 12 ? history_.size() - 12 : 0; i < history_.size(); ++i) done += "\n  " + history_[i];
    ADD_FAILURE() << "seed " << seed_ << ", step " << index + 1 << " (" << history_.back() << "): " << what
                  << "\nthe reference: " << describe(r_.state()) << "\n  " << shown(r_.text)
                  << "\nthe Code window: " << describe(latest_) << "\nthe last steps:" << done;
    return false;
  }

  int y_of(size_t line) const { return static_cast<int>(line) * line_height_ + line_height_ / 2; }
  int x_of(const Spot& s) const { return s.end ? width_ - 40 : 2; }
  size_t at(const Spot& s) const { return s.end ? line_end(r_.text, s.line) : line_start(r_.text, s.line); }
  Spot any_spot() { return Spot{rnd_.below(line_count(r_.text)), rnd_.chance(50)}; }
  // A spot not where the last press of the mouse was (two presses there would be a double click).
  Spot fresh_spot() {
    for (;;) {
      const Spot s = any_spot();
      if (!last_press_ || std::abs(x_of(s) - last_press_->first) > 8 || std::abs(y_of(s.line) - last_press_->second) > 8)
        return s;
    }
  }
  void pressed_at(const Spot& s) { last_press_ = std::make_pair(x_of(s), y_of(s.line)); }
  // A selection the mouse pressed inside (not at its end) is dragged, as the editor sees it.
  bool in_selection(size_t pos) const { return r_.selected() && pos >= r_.start() && pos < r_.end(); }

  // The text has grown as far as the window shows it whole: no step makes it longer or wider.
  bool full() const {
    const size_t lines = line_count(r_.text);
    if (lines >= 28) return true;
    for (size_t l = 0; l < lines; ++l)
      if (width_of(r_.text, l) > 70) return true;
    return false;
  }

  void key(const std::string& chord) { p_.x.key(chord); }
  // Waits until the window manager has let the mouse's input go on to the program: a key sent
  // after it would otherwise overtake it.
  void settle() { EXPECT_TRUE(p_.x.settle()) << "the mouse stayed held"; }

  // A step whose outcome is read back: true when what the program shows is one the step may give;
  // the reference takes it.
  bool read_back(int index, const std::function<bool(const State&, std::string&)>& fits) {
    if (!caught_up()) return fail(index, "the program did not finish the step");
    std::string why;
    if (!fits(latest_, why)) return fail(index, why);
    r_.anchor = latest_.anchor - 1;
    r_.caret = latest_.caret - 1;
    return true;
  }

  // A move read back: the caret on a line the step may reach (on `line`, or from `lowest` to
  // `highest`), at a place between characters, and the anchor kept (with Shift) or at the caret.
  bool moved(int index, bool shift, size_t lowest, size_t highest) {
    const size_t anchor = r_.anchor;
    const std::string& t = r_.text;
    return read_back(index, [&, anchor](const State& s, std::string& why) {
      const size_t caret = s.caret - 1;
      if (s.size != t.size() || s.sum != sum_of(t)) why = "the text changed";
      else if (caret > t.size() || inside(t, caret)) why = "the caret is inside a character";
      else if (line_of(t, caret) < lowest || line_of(t, caret) > highest)
        why = "the caret is on line " + std::to_string(line_of(t, caret) + 1) + ", not between " +
              std::to_string(lowest + 1) + " and " + std::to_string(highest + 1);
      else if (shift ? s.anchor - 1 != anchor : s.anchor != s.caret) why = shift ? "the anchor moved" : "a selection is left";
      return why.empty();
    });
  }

  // A random step; in a burst, keys only, whose outcome the reference knows, not waited for.
  bool step(int index, bool burst);

  Person& p_;
  Reference& r_;
  std::string file_;
  Random rnd_;
  uint64_t seed_;
  int line_height_ = 0;
  Window code_ = 0;
  int width_ = 0;
  State latest_;
  bool known_ = false;
  int finds_ = 0;
  bool idle_after_find_ = false;
  std::optional<std::pair<int, int>> last_press_;
  std::vector<std::string> history_;
  std::map<std::pair<size_t, uint32_t>, std::string> texts_;  // every text the run held, by size and sum
};

bool Walk::step(int index, bool burst) {
  Reference& r = r_;
  std::string& t = r.text;
  texts_[{t.size(), sum_of(t)}] = t;
  const size_t n = t.size();
  const size_t lines = line_count(t);
  const size_t line = line_of(t, r.caret);
  auto name = [&](std::string s) { history_.push_back(std::move(s)); };
  const bool shift = rnd_.chance(50);
  const std::string with = shift ? "shift+" : "";
  bool save = false;

  static const std::vector<size_t> burst_kinds = {0, 4, 8, 9, 12, 13, 14, 27, 31, 35, 37, 38, 43, 47, 48, 52};
  const size_t kind = burst ? rnd_.of(burst_kinds) : rnd_.below(100);
  if (kind < 8) {  // Left or Right, with or without Shift
    const bool left = rnd_.chance(50);
    name(with + (left ? "Left" : "Right"));
    key(with + (left ? "Left" : "Right"));
    if (shift) r.caret = left ? previous(t, r.caret) : next(t, r.caret);
    else r.place(r.selected() ? (left ? r.start() : r.end()) : left ? previous(t, r.caret) : next(t, r.caret));
  } else if (kind < 13) {  // Home or End
    const bool home = rnd_.chance(50);
    name(with + (home ? "Home" : "End"));
    key(with + (home ? "Home" : "End"));
    size_t to = line_end(t, line);
    if (home) {
      const size_t first = line_start(t, line);
      size_t text = first;
      while (text < line_end(t, line) && (t[text] == ' ' || t[text] == '\t')) ++text;
      to = r.caret == text ? first : text;
    }
    if (shift) r.caret = to;
    else r.place(to);
  } else if (kind < 15) {  // Ctrl+Home or Ctrl+End
    const bool home = rnd_.chance(50);
    name(with + (home ? "ctrl+Home" : "ctrl+End"));
    key(with + (home ? "ctrl+Home" : "ctrl+End"));
    if (shift) r.caret = home ? 0 : n;
    else r.place(home ? 0 : n);
  } else if (kind < 22) {  // Up or Down, read back
    const bool up = rnd_.chance(50);
    name(with + (up ? "Up" : "Down"));
    key(with + (up ? "Up" : "Down"));
    // Without Shift a selection goes, the caret moving from one of its ends.
    const size_t low = shift ? line : line_of(t, r.start()), high = shift ? line : line_of(t, r.end());
    return moved(index, shift, up ? (low > 0 ? low - 1 : 0) : std::min(low + 1, lines - 1),
                 up ? (high > 0 ? high - 1 : 0) : std::min(high + 1, lines - 1));
  } else if (kind < 24) {  // the page keys, read back
    const bool up = rnd_.chance(50);
    name(with + (up ? "Prior" : "Next"));
    key(with + (up ? "Prior" : "Next"));
    return moved(index, shift, up ? 0 : line, up ? line : lines - 1);
  } else if (kind < 27) {  // Ctrl with Left or Right, read back: the caret moves that way
    const bool left = rnd_.chance(50);
    name(with + (left ? "ctrl+Left" : "ctrl+Right"));
    key(with + (left ? "ctrl+Left" : "ctrl+Right"));
    const size_t from = r.caret;
    if (!moved(index, shift, 0, lines - 1)) return false;
    const bool right_way = left ? (from == 0 ? r.caret == 0 : r.caret < from) : (from == n ? r.caret == n : r.caret > from);
    return right_way || fail(index, "the caret went the other way");
  } else if (kind < 37) {  // typing
    if (full()) return step(index, burst);
    static const std::vector<std::string> typed = {"a", "Z", "7", "q w", "ok", "_", "b"};
    const std::string& text = rnd_.of(typed);
    name("type '" + text + "'");
    EXPECT_TRUE(p_.x.type(text));
    for (const char c : text) {
      // Each letter typed in overwrite mode is a step of its own to undo.
      texts_[{t.size(), sum_of(t)}] = t;
      if (r.selected()) {
        r.replace_selection(std::string(1, c));
      } else if (r.overtype && r.caret < t.size() && t[r.caret] != '\r' && t[r.caret] != '\n') {
        r.replace(r.caret, r.caret + deleted_after(t, r.caret), std::string(1, c));
      } else {
        r.replace(r.caret, r.caret, std::string(1, c));
      }
    }
  } else if (kind < 40) {  // Enter
    if (full()) return step(index, burst);
    name("Return");
    key("Return");
    // The selection goes first: the line end is the one of the text it goes into.
    r.replace_selection("");
    r.replace(r.caret, r.caret, typed_line_end(t));
  } else if (kind < 43) {  // Tab or Shift+Tab on a block of lines
    if (line_of(t, r.anchor) == line_of(t, r.caret) || (full() && !shift)) return step(index, burst);
    name(shift ? "shift+Tab" : "Tab");
    key(shift ? "shift+Tab" : "Tab");
    indent(r, !shift);
  } else if (kind < 48) {  // Delete: the selection (Edit - Delete), else the character after the caret
    name("Delete");
    key("Delete");
    if (r.selected()) r.replace_selection("");
    else if (r.caret < n) r.text.erase(r.caret, deleted_after(t, r.caret));
  } else if (kind < 53) {  // BackSpace
    name("BackSpace");
    key("BackSpace");
    if (r.selected()) r.replace_selection("");
    else if (r.caret > 0) r.replace(r.caret - deleted_before(t, r.caret), r.caret, "");
  } else if (kind < 55) {  // overwrite mode on or off
    name("Insert");
    key("Insert");
    r.overtype = !r.overtype;
    return caught_up() || fail(index, "the program did not finish the step");
  } else if (kind < 63) {  // Cut, Copy and Paste, by the keys the Edit menu shows or by the menu
    const size_t which = rnd_.below(3);
    if (which == 2 && full()) return step(index, burst);
    const bool menu = rnd_.chance(40);
    static const char* const keys[] = {"ctrl+x", "ctrl+c", "ctrl+v"};
    static const char* const access[] = {"t", "c", "p"};
    static const char* const names[] = {"Cut", "Copy", "Paste"};
    name(std::string(menu ? "Edit - " : "") + (menu ? names[which] : keys[which]));
    if (menu) edit_menu::choose(p_, access[which]);
    else key(keys[which]);
    if (which < 2 && r.selected()) {
      r.clipboard = with_crlf(r.selection());
      if (which == 0) r.replace_selection("");
    } else if (which == 2) {
      r.replace_selection(r.clipboard);
    }
    if (which == 1) return caught_up() || fail(index, "the program did not finish the step");
  } else if (kind < 65) {  // Select All
    name("ctrl+a");
    key("ctrl+a");
    if (n > 0) r.anchor = 0, r.caret = n;
  } else if (kind < 68) {  // Comment Block or Uncomment Block
    const bool on = rnd_.chance(60);
    if (on && full()) return step(index, burst);
    name(on ? "Edit - Comment Block" : "Edit - Uncomment Block");
    edit_menu::choose(p_, on ? "m" : "b");
    if (!comment(r, on)) return caught_up() || fail(index, "the program did not finish the step");
  } else if (kind < 76) {  // a click at a line's start or end, with Shift: the selection to there
    const Spot s = fresh_spot();
    const size_t pos = at(s);
    name(with + "click at the " + (s.end ? "end" : "start") + " of line " + std::to_string(s.line + 1));
    if (shift) p_.x.hold_key("Shift_L", true);
    p_.x.click(code_, x_of(s), y_of(s.line));
    if (shift) p_.x.hold_key("Shift_L", false);
    settle();
    pressed_at(s);
    if (shift) r.caret = pos;
    else r.place(pos);
  } else if (kind < 84) {  // a drag from one line's start or end to another's: a selection, or the
                           // selection dragged and dropped
    const Spot from = fresh_spot(), to = any_spot();
    const size_t a = at(from), b = at(to);
    const bool dropped = in_selection(a);
    name(std::string(dropped ? "drop" : "drag") + " from the " + (from.end ? "end" : "start") + " of line " +
         std::to_string(from.line + 1) + " to the " + (to.end ? "end" : "start") + " of line " +
         std::to_string(to.line + 1));
    p_.x.drag(code_, x_of(from), y_of(from.line), x_of(to), y_of(to.line));
    settle();
    pressed_at(from);
    if (!dropped) {
      r.anchor = a, r.caret = b;
    } else if (b >= r.start() && b <= r.end()) {
      r.place(b);
    } else {
      const std::string moved = r.selection();
      size_t drop = b;
      if (drop > r.start()) drop -= moved.size();
      r.text.erase(r.start(), moved.size());
      r.text.insert(drop, moved);
      r.anchor = drop, r.caret = drop + moved.size();
    }
  } else if (kind < 87) {  // a double click at a line's start or end: the word there
    const Spot s = fresh_spot();
    const size_t first = line_start(t, s.line), last = line_end(t, s.line);
    size_t from = first, to = first;
    if (first < last) {
      // The run of one class at the line's start, or at its end, ASCII and next to ASCII.
      const size_t edge = s.end ? last - 1 : first;
      const std::optional<int> c = ascii_class(t[edge]);
      if (!c) return step(index, burst);
      from = to = edge;
      while (from > first && ascii_class(t[from - 1]) == c) --from;
      while (to < last && ascii_class(t[to]) == c) ++to;
      if ((from > first && !ascii_class(t[from - 1])) || (to < last && !ascii_class(t[to]))) return step(index, burst);
      if (!s.end) from = first;
      if (s.end) to = last;
    }
    name(std::string("double click at the ") + (s.end ? "end" : "start") + " of line " + std::to_string(s.line + 1));
    p_.x.double_click(code_, x_of(s), y_of(s.line));
    settle();
    pressed_at(s);
    r.anchor = from, r.caret = to;
  } else if (kind < 93) {  // Undo or Redo, read back: a text the run has held
    const bool undo = rnd_.chance(65);
    name(undo ? "ctrl+z" : "ctrl+y");
    key(undo ? "ctrl+z" : "ctrl+y");
    if (!caught_up()) return fail(index, "the program did not finish the step");
    const auto held = texts_.find({latest_.size, latest_.sum});
    if (held == texts_.end()) return fail(index, "the text is none the run has held");
    r.text = held->second;
    r.anchor = latest_.anchor - 1;
    r.caret = latest_.caret - 1;
    if (r.caret > r.text.size() || r.anchor > r.text.size() || inside(r.text, r.caret))
      return fail(index, "the caret is not between characters");
    return true;
  } else {  // File - Save by its key
    name("ctrl+s");
    key("ctrl+s");
    save = true;
  }
  if (burst) return true;
  if (!reaches(r.state())) return fail(index, "the Code window does not hold what the reference holds");
  if (save && !XInput::until([&] { return test::read_file(file_) == t; }, XInput::WAIT_MS))
    return fail(index, "the file holds " + shown(test::read_file(file_)));
  return true;
}

}  // namespace

namespace {

// Runs kept because they once found a fault: the seed and the number of its steps.
struct Seed {
  uint64_t seed;
  int steps;
};
const std::vector<Seed> kFoundSeeds = {
    // Enter in a burst after the first line's line end changed put in the line end of the text
    // as the model still had it.
    {203, 100},
    {225, 100},
    // Enter over a selection that held the first line's line end, the rest ending its first line
    // otherwise (or holding none).
    {10, 100},
    {21, 60},
    {31, 50},
    {39, 30},
};

// The runs of a test: new seeds each day would make failures come and go; these are fixed.
const std::vector<Seed> kSeeds = {{1, 300}, {2, 300}, {3, 300}, {4, 300}, {5, 300}, {6, 300}, {7, 300}, {8, 300}};

TEST(CodeWindowReference, RandomKeysAndMouseChangeTheSelectionAndTheBytesAsTheReferenceDoes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  // The text from the window's left edge, no status line, lines typed not indented, nothing to find
  // (Find Next tells when the program has caught up).
  for (const char* key : {"NumberBarOn", "StatusBarOn", "AutoIndentOn"})
    PROFSTR::PROFILESTRPUT(s.ide.ini(), "Editoroptionsdlg", key, "0");
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Edit_Find", "FindString", "");

  std::vector<Seed> runs = kFoundSeeds;
  runs.insert(runs.end(), kSeeds.begin(), kSeeds.end());
  int line_height = 0;
  std::string clipboard;  // the X server's, from run to run
  std::vector<PersonRow> rows;
  for (const Seed& seed : runs) {
    Random rnd(seed.seed);
    const std::string text = make_text(rnd);
    const std::string file = s.dir.file("run" + std::to_string(seed.seed) + ".txt");
    test::write_file(file, text);
    rows.push_back(
        {"seed " + std::to_string(seed.seed),
         // The run before saved its text; one that stopped half-way is saved now.
         std::string(rows.empty() ? "" : "activate sdiedit\nmenu main file_save\n") + "menu main file_open\nfile " +
             file + "\nresize sdiedit 980 660\n",
         [&, file, text, seed](Person& p) {
           Reference r;
           r.text = text;
           r.clipboard = clipboard;
           Walk run(p, r, file, seed.seed);
           if (line_height == 0) {
             line_height = run.measure_line_height();
             ASSERT_GT(line_height, 0) << "the window's lines could not be measured";
           }
           const bool whole = run.begin(line_height) && run.steps(seed.steps);
           run.finish();
           clipboard = r.clipboard;
           if (!whole) return;
           p.x.key("ctrl+s");
           EXPECT_TRUE(XInput::until([&] { return test::read_file(file) == r.text; }, XInput::WAIT_MS))
               << "seed " << seed.seed << ": the file holds\n  " << shown(test::read_file(file)) << "\nnot\n  "
               << shown(r.text);
         },
         "", nullptr});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
