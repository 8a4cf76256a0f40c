// The Code window against a reference written for this test, in real windows on an X server:
// seeded random runs of a few hundred steps each of a person's keys and mouse (the arrows, Home,
// End, Ctrl with the arrows, Home and End, the page keys, each with and without Shift; clicks,
// Shift+clicks, drags both ways and double clicks; typing, Enter, Tab and Shift+Tab on a block,
// Delete, BackSpace, overwrite mode; Cut, Copy and Paste by their keys and by the Edit menu, a
// selection dragged and dropped; Undo and Redo; Select All, Comment and Uncomment Block; saves;
// and edits of most or all of the text, each followed by a run of Undo and Redo: the text
// deleted, cut, pasted over, commented or typed over, or a Replace All), on texts holding ASCII,
// UTF-8 characters of two to four bytes, bytes 0x80-0xFF that start no UTF-8 character (at a
// line's end too), CR LF lines, LF lines, both mixed, and a last line with or without its line
// end. After every step the Code window's selection, anchor and caret apart, and its text (the
// input log's "text" lines, kesh/driver.h) equal the reference's; after every save the file's
// bytes do.
//
// The reference is a byte string with an anchor, a caret and an undo history of whole steps. It
// steps over characters as the editor does: a UTF-8 character, a CR LF and a byte that starts no
// UTF-8 character are one character each. The Edit menu's commands do what its Parts say (Copy
// gives every bare LF as CR LF; Paste puts the clipboard in as it is; Comment Block widens the
// selection to whole lines and leaves them selected). The editor's own keys do what the editor
// does: Home goes to the line's first character that is no blank or TAB, or to its start from
// there; Enter puts in the line end the text's first line ends with once the selection it
// replaces is gone (CR LF in a text without one); Tab and Shift+Tab on lines put a TAB before
// each line or take one level from its start, as one change, and leave the lines selected; a dragged
// selection dropped on itself stays, dropped elsewhere moves. Undo and Redo go back and forth by
// the steps the editor records (Step, below): only opening a file starts a new history, and every
// change the window makes, however large, is one step.
//
// Some steps' outcome rests on what the reference does not know, and is read back, checked by
// what the step must keep, and taken as the program gives it: Up and Down keep the caret's place
// across in pixels of the window's font, the page keys move by the lines the window shows, Ctrl
// with the arrows stops at word boundaries of the characters' Unicode classes. For these the caret
// must reach the line it must reach (or move the way it must), and the anchor stay where Shift
// keeps it (or be the caret without Shift). A double click selects a word only
// where the word and its neighbours are ASCII (their classes are known). Typed lines are not
// indented (auto-indent has its own test in code_window_test.cpp). Texts hold no byte that would
// make a line of its own without a line feed (a lone CR), and no UTF-8 character the editor takes
// for no character (U+FFFE, U+FFFF).
//
// And runs of the keys that put bytes in or take them out on a text at the window's limit of
// 4,000,000 bytes or a few bytes short of it: a key the room is too small for changes nothing.
//
// A failing run is kept as a row of kFoundSeeds with the seed and the number of its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kesh/util.h"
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

// One change of the text as the editor records it to undo: bytes put in or taken out at a place
// (from 0).
struct Act {
  bool insert = false;
  size_t at = 0;
  std::string bytes;
};

// A step of the editor's undo history: the changes one Undo takes back, in the order made. The
// editor groups the changes of a command of the window (the bytes that differ, as the window puts
// them in), of a key over a selection or in overwrite mode, of Tab on lines and of a drop. A key
// at a bare caret (a letter, Enter, Delete, BackSpace) is a change of its own, which joins the
// step before when it goes on from where that step's last change ended (bytes put in right after
// it, or one or two taken out where it took or right before), unless the text was saved between
// them or the border between them is closed: a group closes the borders at either end of it,
// and a border stays closed when the group after it is undone and another step takes its place.
struct Step {
  std::vector<Act> acts;
  bool group = false;
};

struct Reference {
  std::string text;
  size_t anchor = 0, caret = 0;  // from 0
  bool overtype = false;
  std::string clipboard;
  // The undo history: steps[0, done) are done, the rest undone (Redo does them again); where the
  // text was saved, none when that place was undone and left.
  std::vector<Step> steps;
  size_t done = 0;
  std::optional<size_t> saved = 0;
  // The borders before each step and after the last (open[k] before steps[k]): whether a key's
  // change may join the step before the border.
  std::vector<bool> open = {true};

  size_t start() const { return std::min(anchor, caret); }
  size_t end() const { return std::max(anchor, caret); }
  bool selected() const { return anchor != caret; }
  std::string selection() const { return text.substr(start(), end() - start()); }
  State state() const { return State{anchor + 1, caret + 1, text.size(), sum_of(text)}; }
  void place(size_t at) { anchor = caret = at; }

  // Makes the changes, in order, and records them as a step (an empty one is none).
  void make(const std::vector<Act>& acts, bool group) {
    for (const Act& a : acts) {
      if (a.insert) text.insert(a.at, a.bytes);
      else text.erase(a.at, a.bytes.size());
    }
    if (acts.empty()) return;
    if (saved && *saved > done) saved.reset();
    const bool joins = !group && acts.size() == 1 && joins_last(acts.front());
    steps.resize(done);
    open.resize(done + 1);
    if (joins) {
      steps.back().acts.push_back(acts.front());
      open[done] = true;
      return;
    }
    if (group) open[done] = false;
    steps.push_back(Step{acts, group});
    open.push_back(!group);
    ++done;
  }
  // A key at a bare caret: `bytes` put in at the caret, or taken out from `at`, the caret after
  // what was put in or where the bytes were.
  void key_inserts(const std::string& bytes) {
    const size_t at = caret;
    make({Act{true, at, bytes}}, false);
    place(at + bytes.size());
  }
  void key_removes(size_t at, size_t count) {
    make({Act{false, at, text.substr(at, count)}}, false);
    place(at);
  }
  // A key that replaces the selection (or, in overwrite mode, the character after the caret)
  // with `bytes`: a group, the caret after them.
  void key_replaces(size_t from, size_t to, const std::string& bytes) {
    std::vector<Act> acts;
    if (to > from) acts.push_back(Act{false, from, text.substr(from, to - from)});
    if (!bytes.empty()) acts.push_back(Act{true, from, bytes});
    make(acts, true);
    place(from + bytes.size());
  }
  // A change the window makes to the whole text: the bytes that differ replaced as one group (a
  // common start and end kept, neither cut inside a character), the selection left to the caller.
  void window_changes(const std::string& want) {
    const std::string& now = text;
    const size_t most = std::min(now.size(), want.size());
    size_t prefix = 0;
    while (prefix < most && now[prefix] == want[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < most - prefix && now[now.size() - 1 - suffix] == want[want.size() - 1 - suffix]) ++suffix;
    while (prefix > 0 && (inside(now, prefix) || inside(want, prefix))) --prefix;
    while (suffix > 0 && (inside(now, now.size() - suffix) || inside(want, want.size() - suffix))) --suffix;
    std::vector<Act> acts;
    if (now.size() - suffix > prefix) acts.push_back(Act{false, prefix, now.substr(prefix, now.size() - suffix - prefix)});
    if (want.size() - suffix > prefix) acts.push_back(Act{true, prefix, want.substr(prefix, want.size() - suffix - prefix)});
    make(acts, true);
  }

  // Undo and Redo as the editor does them: the step's changes taken back in reverse order (done
  // again in order), and the caret, with nothing selected, where the last of them leaves it.
  // Taken back, bytes put in leave the caret where they were, bytes taken out the caret after
  // them, or after all of a run of such bytes, each put back where the one before was or right
  // after it; done again, bytes put in leave it after them, bytes taken out where they were.
  void undo() {
    if (done == 0) return;
    const Step& step = steps[--done];
    size_t at = caret;
    std::optional<std::pair<size_t, size_t>> run, last;  // the run put back, the last bytes: from, count
    for (auto a = step.acts.rbegin(); a != step.acts.rend(); ++a) {
      if (a->insert) {
        text.erase(a->at, a->bytes.size());
        at = a->at;
        run.reset();
        last.reset();
        continue;
      }
      text.insert(a->at, a->bytes);
      if (run && (a->at == last->first || a->at == last->first + last->second))
        run->second += a->bytes.size();
      else
        run = std::make_pair(a->at, a->bytes.size());
      last = std::make_pair(a->at, a->bytes.size());
      at = run->first + run->second;
    }
    place(at);
  }
  void redo() {
    if (done == steps.size()) return;
    const Step& step = steps[done++];
    size_t at = caret;
    for (const Act& a : step.acts) {
      if (a.insert) text.insert(a.at, a.bytes);
      else text.erase(a.at, a.bytes.size());
      at = a.insert ? a.at + a.bytes.size() : a.at;
    }
    place(at);
  }
  void save() { saved = done; }

 private:
  // Whether a key's change at a bare caret joins the last step done.
  bool joins_last(const Act& a) const {
    if (done == 0 || saved == done || !open[done]) return false;
    const Act& before = steps[done - 1].acts.back();
    if (a.insert != before.insert) return false;
    if (a.insert) return a.at == before.at + before.bytes.size();
    const size_t n = a.bytes.size();
    return (n == 1 || n == 2) && (a.at + n == before.at || a.at == before.at);
  }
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

// Tab (forwards) or Shift+Tab on a selection over several lines, as one change: each line the
// selection touches (not the last when the selection ends at its start) gets a TAB before what
// it has (an empty line none), or loses one level from its start (a TAB, or the blanks and TABs
// up to the first tab stop, eight columns); the bytes from the first line's start to the last
// line's end are replaced as one step. The selection then runs from the start of the anchor's
// line to the start of the caret's line, each taken past its line when the selection went beyond
// its start there. Nothing changes where the window's room is too small (`room`, in bytes): true
// then.
bool indent(Reference& r, bool forwards, size_t room = SIZE_MAX) {
  const std::string& t = r.text;
  const size_t anchor_line = line_of(t, r.anchor), caret_line = line_of(t, r.caret);
  const size_t anchor_column = r.anchor - line_start(t, anchor_line), caret_column = r.caret - line_start(t, caret_line);
  const size_t top = std::min(anchor_line, caret_line);
  size_t bottom = std::max(anchor_line, caret_line);
  if (line_start(t, bottom) == r.anchor || line_start(t, bottom) == r.caret) --bottom;
  const size_t from = line_start(t, top), to = line_end(t, bottom);
  std::string lines;
  for (size_t line = top; line <= bottom; ++line) {
    const size_t start = line_start(t, line), end = line_end(t, line);
    const size_t next = line < bottom ? line_start(t, line + 1) : to;
    size_t kept = start;
    if (forwards && end > start) {
      lines += '\t';
    } else if (!forwards) {
      for (size_t columns = 0; kept < end && columns < 8 && (t[kept] == ' ' || t[kept] == '\t'); ++kept) {
        const size_t after = t[kept] == ' ' ? columns + 1 : 8;
        if (after > 8) break;
        columns = after;
      }
    }
    lines += t.substr(kept, next - kept);
  }
  const std::string old = t.substr(from, to - from);
  if (lines != old) {
    if (lines.size() > old.size() && lines.size() - old.size() > room) return true;
    r.make({Act{false, from, old}, Act{true, from, lines}}, true);
  }
  const size_t count = line_count(r.text);
  auto start_of = [&](size_t line) { return line < count ? line_start(r.text, line) : r.text.size(); };
  if (anchor_line < caret_line) {
    r.caret = start_of(caret_column == 0 ? caret_line : caret_line + 1);
    r.anchor = start_of(anchor_line);
  } else {
    r.caret = start_of(caret_line);
    r.anchor = start_of(anchor_column == 0 ? anchor_line : anchor_line + 1);
  }
  return false;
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
  std::string changed = r.text;
  changed.replace(from, to - from, result);
  r.window_changes(changed);
  r.anchor = from;
  r.caret = from + result.size();
  return true;
}

// Edit - Replace, Replace All from the start with the letter case matched: every occurrence of
// `find` from the left, none inside another, replaced by `with`, the selection kept on its lines;
// the number replaced.
size_t replace_all(Reference& r, const std::string& find, const std::string& with) {
  std::string out;
  size_t count = 0, copied = 0;
  for (size_t at = r.text.find(find); at != std::string::npos; at = r.text.find(find, copied)) {
    out += r.text.substr(copied, at - copied) + with;
    copied = at + find.size();
    ++count;
  }
  if (count == 0) return 0;
  out += r.text.substr(copied);
  // The selection stays at the person's place: the program's own rule of where a place of a text
  // changed as a whole goes.
  const std::string before = r.text;
  r.window_changes(out);
  kesh::MovedPlaces moved(before, r.text, kesh::text_change(before, r.text));
  const size_t anchor = moved(r.anchor), caret = moved(r.caret);
  r.anchor = anchor;
  r.caret = caret;
  return count;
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
  // With `large`, the run also has edits of most or all of the text, each followed by a run of
  // Undo and Redo, drawn from a generator of their own (the steps of a run without them are as
  // they were before there were such edits).
  Walk(Person& p, Reference& r, std::string file, uint64_t seed, bool large)
      : p_(p), r_(r), file_(std::move(file)), rnd_(seed), more_(seed ^ 0x5EEDull), seed_(seed), large_(large) {
    code_ = p.window("sdiedit");
    width_ = p.x.geometry(code_).width;
    // The state the window was in as the person's turn began, when the log said it already.
    if (const auto line = p.editor_lines.find("sdiedit"); line != p.editor_lines.end()) take(line->second);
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
      if (take(*line)) continue;
      if (*line == "command main edit_find_next") {
        ++finds_;
        idle_after_find_ = false;
      } else if (*line == "idle") {
        idle_after_find_ = true;
      }
    }
  }
  // Takes the Code window's state from an input log line that gives it: true when it did.
  bool take(const std::string& line) {
    const std::string prefix = "text sdiedit . ";
    if (line.rfind(prefix, 0) != 0) return false;
    std::istringstream in(line.substr(prefix.size()));
    State s;
    std::string sum;
    in >> s.anchor >> s.caret >> s.size >> sum;
    s.sum = static_cast<uint32_t>(std::stoul(sum, nullptr, 16));
    latest_ = s;
    known_ = true;
    return true;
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
    for (int i = burst; i < steps; ++i) {
      bool ok = true;
      if (large_ && more_.chance(7))
        ok = large_edit(i);
      else if (large_ && more_.chance(5))
        ok = undo_run(i);
      else
        ok = step(i, false);
      if (!ok) return false;
    }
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
                  << "\nthe reference: " << describe(r_.state()) << "\n  " << shown(r_.text.substr(0, 4000))
                  << (r_.text.size() > 4000 ? " ..." : "") << "\nthe Code window: " << describe(latest_)
                  << "\nthe last steps:" << done;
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

  // Waits until the Code window holds what the reference holds after the step just made.
  bool same(int index) {
    return reaches(r_.state()) || fail(index, "the Code window does not hold what the reference holds");
  }
  // Edit - Cut, Paste or Delete: the selection replaced by `with` as the window replaces it, the
  // caret after it.
  void window_replaces_selection(const std::string& with) {
    std::string changed = r_.text;
    const size_t from = r_.start();
    changed.replace(from, r_.end() - from, with);
    r_.window_changes(changed);
    r_.place(from + with.size());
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
  // Most or all of the text selected (Ctrl+A, Shift+Ctrl+Home from the end, or Shift and a click
  // near the start), then deleted, cut, pasted over, commented or typed over, or a Replace All,
  // then a run of Undo and Redo; each checked.
  bool large_edit(int index);
  // Undo pressed one to four times, then Redo up to three times, each checked.
  bool undo_run(int index);

  Person& p_;
  Reference& r_;
  std::string file_;
  Random rnd_;
  Random more_;  // the large edits' and the runs of Undo and Redo
  uint64_t seed_;
  bool large_;
  int line_height_ = 0;
  Window code_ = 0;
  int width_ = 0;
  State latest_;
  bool known_ = false;
  int finds_ = 0;
  bool idle_after_find_ = false;
  std::optional<std::pair<int, int>> last_press_;
  std::vector<std::string> history_;
};

bool Walk::step(int index, bool burst) {
  Reference& r = r_;
  const std::string& t = r.text;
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
      const std::string letter(1, c);
      if (r.selected())
        r.key_replaces(r.start(), r.end(), letter);
      else if (r.overtype && r.caret < t.size() && t[r.caret] != '\r' && t[r.caret] != '\n')
        r.key_replaces(r.caret, r.caret + deleted_after(t, r.caret), letter);
      else if (r.overtype)
        r.key_replaces(r.caret, r.caret, letter);
      else
        r.key_inserts(letter);
    }
  } else if (kind < 40) {  // Enter
    if (full()) return step(index, burst);
    name("Return");
    key("Return");
    // The selection goes first: the line end is the one of the text it goes into.
    if (r.selected()) {
      std::string rest = t;
      rest.erase(r.start(), r.end() - r.start());
      r.key_replaces(r.start(), r.end(), typed_line_end(rest));
    } else {
      r.key_inserts(typed_line_end(t));
    }
  } else if (kind < 43) {  // Tab or Shift+Tab on a block of lines
    if (line_of(t, r.anchor) == line_of(t, r.caret) || (full() && !shift)) return step(index, burst);
    name(shift ? "shift+Tab" : "Tab");
    key(shift ? "shift+Tab" : "Tab");
    indent(r, !shift);
  } else if (kind < 48) {  // Delete: the selection (Edit - Delete), else the character after the caret
    name("Delete");
    key("Delete");
    if (r.selected()) window_replaces_selection("");
    else if (r.caret < n) r.key_removes(r.caret, deleted_after(t, r.caret));
  } else if (kind < 53) {  // BackSpace
    name("BackSpace");
    key("BackSpace");
    if (r.selected()) r.key_replaces(r.start(), r.end(), "");
    else if (r.caret > 0) r.key_removes(r.caret - deleted_before(t, r.caret), deleted_before(t, r.caret));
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
      if (which == 0) window_replaces_selection("");
    } else if (which == 2) {
      window_replaces_selection(r.clipboard);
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
      r.make({Act{false, r.start(), moved}, Act{true, drop, moved}}, true);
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
  } else if (kind < 93) {  // Undo or Redo
    const bool undo = rnd_.chance(65);
    name(undo ? "ctrl+z" : "ctrl+y");
    key(undo ? "ctrl+z" : "ctrl+y");
    if (undo) r.undo();
    else r.redo();
  } else {  // File - Save by its key
    name("ctrl+s");
    key("ctrl+s");
    r.save();
    save = true;
  }
  if (burst) return true;
  if (!reaches(r.state())) return fail(index, "the Code window does not hold what the reference holds");
  if (save && !XInput::until([&] { return test::read_file(file_) == t; }, XInput::WAIT_MS))
    return fail(index, "the file holds " + shown(test::read_file(file_)));
  return true;
}

bool Walk::large_edit(int index) {
  Reference& r = r_;
  auto name = [&](std::string s) { history_.push_back(std::move(s)); };
  // The selection, most or all of the text.
  const size_t lines = line_count(r.text);
  const size_t how = more_.below(3);
  const Spot near_start{1 + more_.below(2), false};
  const bool clicks = how == 2 && lines > near_start.line + 1 &&
                      (!last_press_ || std::abs(x_of(near_start) - last_press_->first) > 8 ||
                       std::abs(y_of(near_start.line) - last_press_->second) > 8);
  if (how == 0) {
    name("ctrl+a");
    key("ctrl+a");
    if (!r.text.empty()) r.anchor = 0, r.caret = r.text.size();
  } else {
    name("ctrl+End");
    key("ctrl+End");
    r.place(r.text.size());
    if (!same(index)) return false;
    if (clicks) {
      name("shift+click at the start of line " + std::to_string(near_start.line + 1));
      p_.x.hold_key("Shift_L", true);
      p_.x.click(code_, x_of(near_start), y_of(near_start.line));
      p_.x.hold_key("Shift_L", false);
      settle();
      pressed_at(near_start);
      r.caret = at(near_start);
    } else {
      name("shift+ctrl+Home");
      key("shift+ctrl+Home");
      r.caret = 0;
    }
  }
  if (!same(index)) return false;
  // The edit.
  size_t which = more_.below(7);
  if (full() && (which == 3 || which == 4 || which == 6)) which = 0;
  if (which == 0) {
    name("Delete");
    key("Delete");
    if (r.selected()) window_replaces_selection("");
    else if (r.caret < r.text.size()) r.key_removes(r.caret, deleted_after(r.text, r.caret));
  } else if (which == 1) {
    name("BackSpace");
    key("BackSpace");
    if (r.selected()) r.key_replaces(r.start(), r.end(), "");
    else if (r.caret > 0) r.key_removes(r.caret - deleted_before(r.text, r.caret), deleted_before(r.text, r.caret));
  } else if (which == 2) {
    name("ctrl+x");
    key("ctrl+x");
    if (r.selected()) {
      r.clipboard = with_crlf(r.selection());
      window_replaces_selection("");
    }
  } else if (which == 3) {
    name("ctrl+v");
    key("ctrl+v");
    window_replaces_selection(r.clipboard);
  } else if (which == 4) {
    const bool on = more_.chance(60);
    name(on ? "Edit - Comment Block" : "Edit - Uncomment Block");
    edit_menu::choose(p_, on ? "m" : "b");
    if (!comment(r, on)) return caught_up() || fail(index, "the program did not finish the step");
  } else if (which == 5) {
    name("type 'w'");
    EXPECT_TRUE(p_.x.type("w"));
    if (r.selected()) r.key_replaces(r.start(), r.end(), "w");
    else if (r.overtype && r.caret < r.text.size() && r.text[r.caret] != '\r' && r.text[r.caret] != '\n')
      r.key_replaces(r.caret, r.caret + deleted_after(r.text, r.caret), "w");
    else if (r.overtype) r.key_replaces(r.caret, r.caret, "w");
    else r.key_inserts("w");
  } else {
    // Edit - Replace by its key, what to find and what to put typed in, Replace All (from the
    // start, the letter case matched, as the settings say), and the box of the count answered.
    static const std::vector<std::string> finds = {"i", "end", "x", "total", " ", "a"};
    static const std::vector<std::string> withs = {"", "ii", "Q", "w_2"};
    const std::string& find = more_.of(finds);
    const std::string& with = more_.of(withs);
    name("Edit - Replace All of '" + find + "' with '" + with + "'");
    key("ctrl+h");
    const Window dialog = p_.window("replacedlg");
    if (dialog == 0) return fail(index, "the Replace dialog did not show");
    p_.key(dialog, "alt+n");
    p_.key(dialog, "ctrl+a");
    EXPECT_TRUE(p_.x.type(find));
    p_.key(dialog, "alt+p");
    p_.key(dialog, "ctrl+a");
    if (with.empty()) p_.key(dialog, "Delete");
    else EXPECT_TRUE(p_.x.type(with));
    p_.answer_new([&] { p_.key(dialog, "alt+a"); }, "Return");
    EXPECT_TRUE(p_.x.activate(code_)) << "the Code window took no focus after Replace All";
    replace_all(r, find, with);
  }
  if (!same(index)) return false;
  return undo_run(index);
}

bool Walk::undo_run(int index) {
  const size_t undos = 1 + more_.below(4), redos = more_.below(4);
  for (size_t i = 0; i < undos + redos; ++i) {
    const bool undo = i < undos;
    history_.push_back(undo ? "ctrl+z" : "ctrl+y");
    key(undo ? "ctrl+z" : "ctrl+y");
    if (undo) r_.undo();
    else r_.redo();
    if (!same(index)) return false;
  }
  return true;
}

}  // namespace

namespace {

// Runs kept because they once found a fault: the seed and the number of its steps.
struct Seed {
  uint64_t seed;
  int steps;
  bool large = true;  // with edits of most or all of the text and runs of Undo and Redo
};
const std::vector<Seed> kFoundSeeds = {
    // Enter in a burst after the first line's line end changed put in the line end of the text
    // as the model still had it.
    {203, 100, false},
    {225, 100, false},
    // Enter over a selection that held the first line's line end, the rest ending its first line
    // otherwise (or holding none).
    {10, 100, false},
    {21, 60, false},
    {31, 50, false},
    {39, 30, false},
    // Shift+Tab on lines that kept them selected as they were before: the editor told the model
    // nothing, and the model kept the caret its edit left.
    {128, 170},
    // A key at a bare caret after Undo, where the border before the step undone was closed by a
    // group undone earlier: a step of its own, not joined to the one before.
    {107, 90},
    {120, 260},
};

// The runs of a test: new seeds each day would make failures come and go; these are fixed.
const std::vector<Seed> kSeeds = {{1, 300}, {2, 300}, {3, 300}, {4, 300}, {5, 300}, {6, 300}, {7, 300}, {8, 300}};

TEST(CodeWindowReference, RandomKeysAndMouseChangeTheSelectionAndTheBytesAsTheReferenceDoes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  // Nothing to find (Find Next tells when the program has caught up).
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Edit_Find", "FindString", "");
  // Replace All from the start, the letter case matched, inside words too, without asking.
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"OldString", "zz"}, {"MatchWord", "0"}, {"MatchCase", "1"}, {"ConfirmEach", "0"}, {"FromStart", "1"}})
    PROFSTR::PROFILESTRPUT(s.ide.ini(), "Edit_Replace", key, value);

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
           Walk run(p, r, file, seed.seed, seed.large);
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


// ---- Near the limit ---------------------------------------------------------------------------

// The same reference against the Code window with a text at its limit of 4,000,000 bytes, or up
// to three bytes short of it: seeded random keys at a person's pace on the lines of a text like
// the runs' above, which lines of x follow up to the limit. The keys are those that put bytes
// in or take them out (letters, an e acute and a euro sign of two and three bytes, Enter, Tab and
// Shift+Tab on lines, Delete, BackSpace, overwrite mode, Undo and Redo), the caret and the
// selection put with keys whose outcome the reference knows. A key the room is too small for
// changes nothing and shows a box, which the person closes; the rest do what they do anywhere.
constexpr size_t kLimit = 4000000;

struct LimitSeed {
  uint64_t seed;
  int steps;
};
const std::vector<LimitSeed> kLimitSeeds = {{11, 80}, {12, 80}, {13, 80}, {14, 80}, {15, 80}, {16, 80}};

bool limit_steps(Person& p, Reference& r, Walk& w, Random& rnd, size_t filler, int steps) {
  const Window code = p.window("sdiedit");
  std::vector<std::string> history;
  auto fail = [&](const std::string& what) {
    std::string done;
    for (size_t i = history.size() > 12 ? history.size() - 12 : 0; i < history.size(); ++i) done += "\n  " + history[i];
    ADD_FAILURE() << what << "\nthe reference: " << describe(r.state()) << "\n  "
                  << shown(r.text.substr(0, r.text.size() - filler)) << "\nthe Code window: " << describe(w.shown_state())
                  << "\nthe last steps:" << done;
    return false;
  };
  for (int i = 0; i < steps; ++i) {
    const std::string& t = r.text;
    const size_t room = kLimit - t.size();
    const size_t head_end = t.size() - filler;
    const size_t head_lines = line_of(t, head_end) + 1;  // the lines that start before the filler
    std::vector<std::string> chords;
    std::string symbol;
    bool refused = false;
    const size_t kind = rnd.below(100);
    if (kind < 20) {  // the caret to a line's start, then maybe a selection or its end
      const size_t line = rnd.below(head_lines);
      chords.push_back("ctrl+Home");
      chords.insert(chords.end(), line, "Down");
      r.place(line_start(t, line));
      const size_t how = rnd.below(4);
      if (how == 1 && line + 1 < head_lines) {
        const size_t more = 1 + rnd.below(std::min<size_t>(3, head_lines - line - 1));
        chords.insert(chords.end(), more, "shift+Down");
        r.caret = line_start(t, line + more);
      } else if (how == 2) {
        chords.push_back("End");
        r.place(line_end(t, line));
      } else if (how == 3 && r.caret < line_end(t, line)) {
        chords.push_back("shift+Right");
        r.caret = next(t, r.caret);
      }
    } else if (kind < 50) {  // a letter, an e acute or a euro sign
      static const std::vector<std::pair<std::string, std::string>> typed = {
          {"a", "a"}, {"eacute", "\xC3\xA9"}, {"EuroSign", "\xE2\x82\xAC"}};
      const auto& [name, bytes] = rnd.of(typed);
      size_t from = r.caret, to = r.caret;
      if (r.selected()) from = r.start(), to = r.end();
      else if (r.overtype && r.caret < t.size() && t[r.caret] != '\r' && t[r.caret] != '\n')
        to = r.caret + deleted_after(t, r.caret);
      symbol = name;
      refused = bytes.size() > room + (to - from);
      if (!refused) {
        if (from == to && !r.overtype) r.key_inserts(bytes);
        else r.key_replaces(from, to, bytes);
      }
    } else if (kind < 62) {  // Enter
      chords.push_back("Return");
      std::string rest = t;
      rest.erase(r.start(), r.end() - r.start());
      const std::string eol = typed_line_end(rest);
      refused = eol.size() > room + (r.end() - r.start());
      if (!refused) {
        if (r.selected()) r.key_replaces(r.start(), r.end(), eol);
        else r.key_inserts(eol);
      }
    } else if (kind < 72) {  // Tab or Shift+Tab on lines
      if (line_of(t, r.anchor) == line_of(t, r.caret)) continue;
      const bool shift = rnd.chance(50);
      chords.push_back(shift ? "shift+Tab" : "Tab");
      refused = indent(r, !shift, room);
    } else if (kind < 80) {  // Delete at a bare caret
      if (r.selected() || r.caret >= head_end) continue;
      chords.push_back("Delete");
      r.key_removes(r.caret, deleted_after(t, r.caret));
    } else if (kind < 88) {  // BackSpace
      chords.push_back("BackSpace");
      if (r.selected()) r.key_replaces(r.start(), r.end(), "");
      else if (r.caret > 0) r.key_removes(r.caret - deleted_before(t, r.caret), deleted_before(t, r.caret));
    } else if (kind < 91) {  // overwrite mode
      chords.push_back("Insert");
      r.overtype = !r.overtype;
    } else {  // Undo or Redo
      const bool undo = rnd.chance(65);
      chords.push_back(undo ? "ctrl+z" : "ctrl+y");
      if (undo) r.undo();
      else r.redo();
    }
    std::string step = symbol;
    for (const std::string& c : chords) step += (step.empty() ? "" : " ") + c;
    history.push_back(step + (refused ? " (refused)" : ""));
    auto press = [&] {
      for (const std::string& c : chords) p.key(code, c);
      if (!symbol.empty()) {
        EXPECT_TRUE(p.x.type_symbol(symbol)) << symbol;
      }
    };
    if (refused) {
      const auto [title, role] = p.answer_new(press, "Return");
      if (!role.empty() || title.empty()) return fail("no box said that nothing was put in");
      p.x.activate(code);
    } else {
      press();
    }
    if (!w.reaches(r.state())) return fail("step " + std::to_string(i + 1) + ": the Code window does not hold what the reference holds");
  }
  if (r.overtype) p.key(code, "Insert");
  r.overtype = false;
  return true;
}

TEST(CodeWindowReference, KeysAtTheLimitGoInWholeOrChangeNothingAsTheReferenceSays) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  edit_menu::plain_code_window(s);
  // Nothing to find (Find Next tells when the program has caught up).
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "Edit_Find", "FindString", "");
  std::vector<PersonRow> rows;
  for (const LimitSeed& seed : kLimitSeeds) {
    Random rnd(seed.seed);
    std::string head = make_text(rnd);
    if (head.empty() || head.back() != '\n') head += "\r\n";
    const size_t room = seed.seed % 4;
    std::string filler;
    const std::string line = std::string(62, 'x') + "\r\n";
    while (head.size() + filler.size() + line.size() <= kLimit - room) filler += line;
    filler += std::string(kLimit - room - head.size() - filler.size(), 'x');
    const std::string text = head + filler;
    const std::string file = s.dir.file("limit" + std::to_string(seed.seed) + ".txt");
    test::write_file(file, text);
    rows.push_back({"seed " + std::to_string(seed.seed) + ", " + std::to_string(room) + " bytes of room",
                    std::string(rows.empty() ? "" : "activate sdiedit\nmenu main file_save\n") +
                        "menu main file_open\nfile " + file + "\nresize sdiedit 980 660\n",
                    [&, file, text, seed, size = filler.size()](Person& p) {
                      Reference r;
                      r.text = text;
                      Walk w(p, r, file, seed.seed, false);
                      if (!w.begin(0)) return;
                      Random keys(seed.seed ^ 0x11A1ull);
                      if (!limit_steps(p, r, w, keys, size, seed.steps)) return;
                      p.x.key("ctrl+s");
                      EXPECT_TRUE(XInput::until([&] { return test::read_file(file) == r.text; }, XInput::WAIT_MS))
                          << "seed " << seed.seed << ": the file saved is not the reference's text";
                    },
                    "", nullptr});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
