/*
 * Reads and edits property lists, which are texts of KEY=value lines, and works on Listboxes whose
 * items are such lists. Lookups put a line feed before the list and search for line feed, key and
 * "=", so a key is found only at the start of a line. Setters replace a line that exists and leave
 * the list alone when the key is absent. A second group of overloads pairs a list of names with a
 * list of values by line number. The name checks gather the items of two Listboxes into one
 * sequence, then turn a position in it back into an item number.
 */
#include "dialogs/proputil.h"

#include "dialogs/text_scan.h"

#include <vector>

#include "library/system.h"
#include "os/text.h"
#include "runtime/items.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace PROPUTIL {

rt::UnitState unit;

namespace {

const char* const CLASS = "proputil";

constexpr auto at = dialogs::char_at;

// Code 0 ends a value just as a line feed does.
bool ends_value(int32_t c) { return c == '\n' || c == 0; }

// The 1-based position of the first line feed or code 0 at or after `pos` (length + 1 when the
// text ends first).
int32_t value_end(std::string_view text, int32_t pos) {
  while (pos <= static_cast<int32_t>(text.size()) && !ends_value(at(text, pos))) ++pos;
  return pos;
}

// Takes off one pair of quotes, and only when both ends have one. A value that is a single quote
// mark passes both end tests and becomes empty.
std::string unquote(std::string_view value) {
  if (!value.empty() && value.front() == '"' && value.back() == '"')
    return value.size() >= 2 ? std::string(value.substr(1, value.size() - 2)) : std::string();
  return std::string(value);
}

std::string lower(std::string_view text) {
  rt::Str out;
  rt::STRLOWER(text, out);
  return out.take();
}

// A text held in a string of PROPLIST_MAX characters: cut with 615 when longer.
std::string bounded(std::string_view text) {
  rt::Str s(PROPLIST_MAX);
  s.assign(text);
  return s.take();
}

// Where the key's line is in the line-feed-prefixed list: the 1-based position of the line feed
// before the key (0 when absent) and the value's first position.
struct KeyLine {
  int32_t at = 0;
  int32_t value = 0;
};

// The leading line feed and the "=" keep NAME from matching inside FILENAME= or in a value. In
// "\nNAME=Ok" the match is at 1 and the pattern has 6 characters, so the value starts at 7. When a
// key occurs twice, the first line is used.
KeyLine find_key(std::string_view prefixed, std::string_view key) {
  std::string pattern = "\n";
  pattern += key;
  pattern += '=';
  KeyLine k;
  k.at = rt::STRSEARCH(prefixed, pattern, 1, rt::STR_IGNORECASE);
  if (k.at > 0) k.value = k.at + static_cast<int32_t>(pattern.size());
  return k;
}

// Lets the first line be found like the others. Position p of the list is position p + 1 in this
// form.
std::string prefixed(std::string_view list) {
  std::string p = "\n";
  p += list;
  return p;
}

// Replaces the line found in the prefixed form of `list` by `line` (which ends with a line feed),
// each of the three parts bounded when `bound` is set.
void replace_line(std::string& list, const std::string& with_lf, const KeyLine& k, const std::string& line,
                  bool bound) {
  const auto held = [bound](std::string_view part) { return bound ? bounded(part) : std::string(part); };
  const int32_t end = value_end(with_lf, k.value);
  // In "A=1\nB=2\nC=3\n" the prefixed form has B's line feed at 5, so the first 4 characters of
  // the list, "A=1\n", are kept. The value ends at 9, and the text after that line feed, "C=3\n",
  // is kept as well.
  std::string before = held(std::string_view(list).substr(0, static_cast<std::size_t>(k.at - 1)));
  std::string after;
  // When the value runs to the end of the text there is nothing after it, and the test avoids a
  // start beyond the end.
  if (end <= static_cast<int32_t>(with_lf.size())) after = with_lf.substr(static_cast<std::size_t>(end));
  std::string result = std::move(before);
  result += held(line);
  result += held(after);
  list = std::move(result);
}

void set_value(std::string_view key, std::string_view value, std::string& list, bool bound) {
  const std::string text = prefixed(list);
  const KeyLine k = find_key(text, key);
  // An absent key is not added.
  if (k.at == 0) return;
  // The key is written back folded, whatever its case in the list, and the value goes in as given,
  // without quotes. The line is complete before the list changes, so key and value may be views
  // into the list.
  std::string line = os::fold(key);
  line += '=';
  line += value;
  line += '\n';
  replace_line(list, text, k, line, bound);
}

// Item `i` of a Listbox with a line feed added, held in PROPLIST_MAX characters.
std::string item_of(const rt::Value& listbox, int32_t i) {
  // The added line feed counts towards the limit.
  std::string item = rt::GETLIST(listbox, i);
  item += '\n';
  return bounded(item);
}

bool is_listbox(const rt::Value& control) { return rt::GETTYPEOF(control) == "Listbox"; }

int32_t count_of(const rt::Value& listbox) {
  int32_t n = 0;
  rt::GETLISTCOUNT(listbox, n);
  return n;
}

// The items of a Listbox from item `from` on, each with its line feed.
void append_items(const rt::Value& listbox, int32_t from, std::vector<std::string>& out) {
  const int32_t n = count_of(listbox);
  for (int32_t i = from; i <= n; ++i) out.push_back(item_of(listbox, i));
}

}  // namespace

// ---- Property lists ----------------------------------------------------------------------

std::string GETPROPVALUE(std::string_view list, std::string_view key) {
  rt::Call call(CLASS, "GETPROPVALUE");
  const std::string text = prefixed(list);
  std::string result;
  if (!key.empty()) {
    const KeyLine k = find_key(text, key);
    // An absent key and an empty value give the same result.
    if (k.at == 0) return result;
    const int32_t end = value_end(text, k.value);
    return unquote(std::string_view(text).substr(static_cast<std::size_t>(k.value - 1),
                                                 static_cast<std::size_t>(end - k.value)));
  }
  // With an empty key the values of all lines are collected, one a line: "A=1\nB=2\n" gives
  // "1\n2\n".
  int32_t pos = 1;
  for (;;) {
    const int32_t eq = rt::STRSEARCH(text, "=", pos, rt::STR_MATCHCASE);
    if (eq == 0) break;
    const int32_t end = value_end(text, eq + 1);
    // `eq` is 1-based, so used as an index it already points just after the "=".
    result += unquote(std::string_view(text).substr(static_cast<std::size_t>(eq), static_cast<std::size_t>(end - eq - 1)));
    result += '\n';
    // Going on from the end of the value keeps a second "=" in the same line from being taken for
    // another property.
    pos = end;
  }
  return result;
}

void SETPROPVALUE(std::string_view key, std::string_view value, std::string& list) {
  rt::Call call(CLASS, "SETPROPVALUE");
  set_value(key, value, list, true);
}

// Works on its own copy and without the length limit, unlike SETPROPVALUE.
std::string with_prop_value(std::string list, std::string_view key, std::string_view value) {
  set_value(key, value, list, false);
  return list;
}

std::string GETPROPNAMES(std::string_view list) {
  rt::Call call(CLASS, "GETPROPNAMES");
  std::string result;
  int32_t pos = 1;
  for (;;) {
    const int32_t eq = rt::STRSEARCH(list, "=", pos, rt::STR_MATCHCASE);
    if (eq == 0) break;
    // The name is everything from the line start to the "=". A line without "=" is carried into
    // the next name, so names match the lines of GETPROPVALUE with an empty key only when each
    // line has one.
    result += list.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(eq - pos));
    result += '\n';
    pos = value_end(list, eq + 1) + 1;
  }
  return result;
}

int32_t GETPROPINT(std::string_view list, std::string_view key) {
  rt::Call call(CLASS, "GETPROPINT");
  if (key.empty()) return 0;
  const std::string text = prefixed(list);
  const KeyLine k = find_key(text, key);
  // A missing key gives 0, the same as a stored 0.
  if (k.at == 0) return 0;
  const int32_t end = value_end(text, k.value);
  const std::string_view value =
      std::string_view(text).substr(static_cast<std::size_t>(k.value - 1), static_cast<std::size_t>(end - k.value));
  // The value is used as it stands, with any quotes still on it. Folding lets both 0x and 0X
  // select the hexadecimal reading.
  if (os::fold(value.substr(0, 2)) == "0X") return SYSTEM::HEXVAL(value);
  return rt::int_of_text(value);
}

void SETPROPINT(std::string_view key, int32_t value, std::string& list) {
  // Written in decimal, so a property that held 0x10 and is set to 16 reads 16 afterwards.
  SETPROPVALUE(key, SYSTEM::STR(value), list);
}

// Leaves `position` on the first character after the digits, so repeated calls read a row of
// numbers. Without digits the result is 0.
int32_t GETINT(std::string_view text, int32_t& position) {
  while (at(text, position) == ' ') ++position;
  // Unsigned arithmetic makes an overflow wrap round instead of being undefined. Minus one is
  // 4294967295 here, and 5 times that, cut to 32 bits, is -5 again.
  uint32_t sign = 1;
  if (at(text, position) == '+' || at(text, position) == '-') {
    if (at(text, position) == '-') sign = static_cast<uint32_t>(-1);
    ++position;
  }
  uint32_t value = 0;
  for (int32_t c = at(text, position); c >= '0' && c <= '9'; c = at(text, ++position))
    value = value * 10u + static_cast<uint32_t>(c - '0');
  return static_cast<int32_t>(value * sign);
}

void GETPROPPOSITION(std::string_view list, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  rt::Call call(CLASS, "GETPROPPOSITION");
  x = y = width = height = 0;
  const std::string text = prefixed(list);
  const KeyLine k = find_key(text, "POSITION");
  std::string_view from;
  int32_t pos = 0;
  if (k.at > 0) {
    from = text;
    pos = k.value;
  } else if (const int32_t c = at(list, 1); c == '+' || c == '-' || (c >= '0' && c <= '9')) {
    from = list;
    pos = 1;
  } else {
    return;
  }
  // The four calls share `pos` and must stay in this order. Only blanks are skipped between
  // numbers, so "POSITION=10 20" followed by a line feed gives 10, 20, 0, 0, and a comma would
  // stop the reading in the same way.
  x = GETINT(from, pos);
  y = GETINT(from, pos);
  width = GETINT(from, pos);
  height = GETINT(from, pos);
}

void SETPROPPOSITION(std::string& list, int32_t x, int32_t y, int32_t width, int32_t height) {
  rt::Call call(CLASS, "SETPROPPOSITION");
  const std::string text = prefixed(list);
  const KeyLine k = find_key(text, "POSITION");
  if (k.at == 0) return;
  const std::string line = "POSITION=" + SYSTEM::STR(x) + " " + SYSTEM::STR(y) + " " + SYSTEM::STR(width) + " " +
                           SYSTEM::STR(height) + "\n";
  replace_line(list, text, k, line, true);
}

// ---- Parallel lists ----------------------------------------------------------------------

namespace {

// The number of the names line equal to the name, when the values list has that many lines.
int32_t values_line(std::string_view name, std::string_view names, std::string_view values) {
  // Line feeds on both sides make the match a whole line, so the last name needs its line feed
  // too.
  std::string pattern = "\n";
  pattern += name;
  pattern += '\n';
  int32_t position = 0, line = 0;
  // The match begins at the line feed that ends the line before, so its line number in the
  // prefixed text is the name's own number in `names`.
  rt::STRSEARCHLINE(prefixed(names), pattern, 1, rt::STR_IGNORECASE, position, line);
  // A values list that is too short counts as not found, which keeps both callers from asking for
  // a line that is not there.
  if (position == 0 || rt::STRLINECOUNT(values) < line) return 0;
  return line;
}

}  // namespace

std::string GETPROPVALUE(std::string_view name, std::string_view names, std::string_view values) {
  rt::Call call(CLASS, "GETPROPVALUE");
  const int32_t k = values_line(name, names, values);
  if (k == 0) return {};
  int32_t start = 0, length = 0;
  rt::STRLINEPOS(values, k, start, length);
  // Returned as stored; quotes are not taken off here, unlike in the KEY=value overload.
  return std::string(values.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length - 1)));
}

void SETPROPVALUE(std::string_view name, std::string_view value, std::string_view names, std::string& values) {
  rt::Call call(CLASS, "SETPROPVALUE");
  const int32_t k = values_line(name, names, values);
  if (k == 0) return;
  int32_t start = 0, length = 0;
  rt::STRLINEPOS(values, k, start, length);
  std::string result = values.substr(0, static_cast<std::size_t>(start - 1));
  result += value;
  result += '\n';
  result += values.substr(static_cast<std::size_t>(start - 1 + length));
  values = std::move(result);
}

// ---- Object Listboxes --------------------------------------------------------------------

std::string GETPROPVALUE(const rt::Value& listbox, std::string_view key) {
  rt::Call call(CLASS, "GETPROPVALUE");
  std::string result;
  if (key.empty() || !is_listbox(listbox)) return result;
  const int32_t n = count_of(listbox);
  for (int32_t i = 1; i <= n; ++i) {
    // An item without the key still adds an empty line, so line i of the result belongs to item i.
    result += GETPROPVALUE(item_of(listbox, i), key);
    result += '\n';
  }
  return result;
}

int32_t SEARCHPROPLIST(const rt::Value& listbox, std::string_view key, std::string_view value) {
  rt::Call call(CLASS, "SEARCHPROPLIST");
  // An empty value is refused because items that lack the key read as empty too and would match.
  // The result -1 stands both for bad arguments and for no match.
  if (key.empty() || value.empty() || !is_listbox(listbox)) return -1;
  const std::string wanted = os::fold(value);
  const int32_t n = count_of(listbox);
  for (int32_t i = 1; i <= n; ++i)
    if (os::fold(GETPROPVALUE(item_of(listbox, i), key)) == wanted) return i;
  return -1;
}

std::string GETPROPERTYLISTS(const rt::Value& first, const rt::Value& second) {
  rt::Call call(CLASS, "GETPROPERTYLISTS");
  std::string result;
  if (!is_listbox(first) || !is_listbox(second)) return result;
  std::vector<std::string> items;
  // The second Listbox's items come first here, the reverse of the order in ObjectSequence.
  append_items(second, 1, items);
  append_items(first, 1, items);
  for (const std::string& item : items) {
    result += GETPROPVALUE(item, "NAME");
    result += ':';
    result += GETPROPVALUE(item, "TYPEOF");
    result += '\n';
    const int32_t lines = rt::STRLINECOUNT(item);
    for (int32_t l = 1; l <= lines; ++l) {
      rt::Str line(PROPLIST_MAX);
      rt::STRLINE(item, l, line);
      result += "      ";
      result += line.str();
    }
    result += "END\n\n";
  }
  return result;
}

// ---- Control-name checks -----------------------------------------------------------------

namespace {

// The items of both object Listboxes in one sequence, the first's before the second's, each
// Listbox from item 1 + skip on; the positions to check (all, or the one object named); and the
// way back from a position to the item number in the Listbox that holds it.
struct ObjectSequence {
  std::vector<std::string> objects;
  int32_t skip = 0;
  int32_t n = 0;  // the first Listbox's item count
  int32_t from = 1, to = 0;

  // With skip 1 and 4 items in the first Listbox, positions 1 to 3 are its items 2 to 4, and
  // position 4 is item 2 of the second. The number alone does not tell which Listbox is meant.
  int32_t item_of(int32_t p) const { return p <= n - skip ? p + skip : p - (n - skip) + skip; }
  std::string name(int32_t p) const { return GETPROPVALUE(objects[static_cast<std::size_t>(p - 1)], "NAME"); }
  std::string type(int32_t p) const { return GETPROPVALUE(objects[static_cast<std::size_t>(p - 1)], "TYPEOF"); }
};

// False, with 603 pending, when the object named is not there (the caller's error).
bool object_sequence(const rt::Value& first, const rt::Value& second, int32_t skip, int32_t item, bool in_second,
                     ObjectSequence& s) {
  s.skip = skip;
  append_items(first, 1 + skip, s.objects);
  s.n = count_of(first);
  append_items(second, 1 + skip, s.objects);
  s.to = static_cast<int32_t>(s.objects.size());
  // Narrows the positions to check to one object, while `objects` still holds them all for
  // comparison. With skip 1 and n 4, item 2 of the second Listbox becomes position 4, the inverse
  // of item_of.
  if (item != -1) s.from = s.to = (in_second ? s.n - skip + item : item) - skip;
  // Two empty Listboxes pass when all items are asked for, since `from` is 1 and `to` is 0; the
  // callers' loops then do nothing.
  if (s.from >= 1 && s.to <= static_cast<int32_t>(s.objects.size())) return true;
  rt::raise(603);
  return false;
}

}  // namespace

void CHECKDUPLICATES(const rt::Value& first, const rt::Value& second, int32_t item, bool in_second,
                     std::string& message, int32_t& found) {
  rt::Call call(CLASS, "CHECKDUPLICATES");
  message.clear();
  found = -1;
  // Item 1 cannot be asked for by number, because the sequence starts at item 2. Returning here
  // leaves the message empty and `found` at -1, as when there is no duplicate.
  if (!is_listbox(first) || !is_listbox(second) || !(item == -1 || item > 1)) return;
  // Item 1 of each Listbox (the dialog itself in the first) takes no part.
  ObjectSequence s;
  if (!object_sequence(first, second, 1, item, in_second, s)) return;
  const auto size = static_cast<int32_t>(s.objects.size());
  for (int32_t i = s.from; i <= s.to; ++i) {
    const std::string name = s.name(i);
    // Objects without a name are never duplicates of each other.
    if (name.empty()) continue;
    const std::string folded = os::fold(name);
    // Runs over the whole sequence and not just the part after i, because a single named object
    // may have its duplicate before it.
    for (int32_t j = 1; j <= size; ++j) {
      if (j == i || os::fold(s.name(j)) != folded) continue;
      // Reports the other object, not the one being checked, and the first pair found ends the
      // search.
      found = s.item_of(j);
      message = "All control objects in a dialog must be unique (ie have different names).\n"
                "However the following control object:\n"
                "\n"
                "\t'" + name + ":" + s.type(i) + "'\n"
                "\n"
                "has a duplicate of type:\n"
                "\n"
                "\t'" + s.type(j) + "'\n"
                "\n"
                "The duplicate should be renamed to something else.\n";
      return;
    }
  }
}

namespace {

// Whether the name is one of the blank-separated words of the reserved text, case of a-z ignored.
bool is_reserved(std::string_view name, std::string_view reserved) {
  std::size_t start = 0;
  // For "IF END" the words start at 0 and 3, and the next start, 7, is past the size of 6 and ends
  // the loop. Two blanks in a row give an empty word, which cannot match because the caller skips
  // empty names.
  while (start <= reserved.size()) {
    std::size_t end = reserved.find(' ', start);
    if (end == std::string_view::npos) end = reserved.size();
    if (os::equal_fold(reserved.substr(start, end - start), name)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void CHECKBADNAMES(const rt::Value& first, const rt::Value& second, int32_t item, bool in_second,
                   std::string_view reserved, std::string& message, int32_t& found) {
  rt::Call call(CLASS, "CHECKBADNAMES");
  message.clear();
  found = -1;
  // Item 1 is allowed here, and the skip of 0 below keeps it in the sequence. With no reserved
  // words there is nothing to compare against.
  if (!is_listbox(first) || !is_listbox(second) || !(item == -1 || item > 0) || reserved.empty()) return;
  ObjectSequence s;
  if (!object_sequence(first, second, 0, item, in_second, s)) return;
  for (int32_t i = s.from; i <= s.to; ++i) {
    const std::string name = s.name(i);
    if (name.empty() || !is_reserved(name, reserved)) continue;
    // Here the number is that of the object checked itself, and only the first conflict is
    // reported.
    found = s.item_of(i);
    message = "The following control object:\n"
              "\n"
              "\t" + name + ":" + s.type(i) + "\n"
              "\n"
              "should be given a different name. Its current name (" + lower(name) +
              ") conflicts with existing library objects.\n";
    return;
  }
}

// ---- The unit ----------------------------------------------------------------------------

void PROPUTIL_UNITINIT() {
  // SYSTEM is started only when unit_start agrees, and PROPUTIL_UNITFINAL asks unit_final in the
  // same way before closing it, which keeps the two calls in step.
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void PROPUTIL_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace PROPUTIL
