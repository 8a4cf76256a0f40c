/*
 * Turns lines of declaration text into values and values back into lines. Readers find a line by
 * counting line feeds and hand it to one parser, parse_at, which splits it into indentation, name,
 * type word and up to six bounds; matching, counting and building all rest on that result. Writers
 * compose a line in line_text and then cut the whole text to the caller's buffer size. Nothing is
 * kept between calls: a caller walking a text holds the position itself and gets it back moved
 * forward. Key texts are put together from a table's type text, where line n describes component
 * n.
 */
#include "datafiles/typetext.h"

#include <algorithm>

#include "datafiles/layout.h"
#include "datafiles/text_chars.h"
#include "os/text.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Bound numbers: characters of the run kept.
constexpr std::size_t NUMBER_MAX = 34;
// The most array elements and set bytes one text may build: a text cannot make the program
// allocate more than a String may hold.
constexpr int64_t BUILD_BUDGET = MAX_TEXT;

// Readers that go through here see nothing past the limit, which also bounds how many lines one
// call can parse and how deep build can recurse.
std::string_view capped(std::string_view text) { return text.substr(0, TYPE_TEXT_MAX); }

// Cuts a text to what a buffer of `size` characters holds (size - 1, and none below 1).
void cut(std::string& text, int32_t size) {
  // One character is set aside for a terminating zero, so size 41 keeps 40 characters; a size of 0
  // or less empties the text instead of wrapping to a huge unsigned number.
  std::size_t room = size < 1 ? 0 : static_cast<std::size_t>(size - 1);
  if (text.size() > room) text.resize(room);
}

using os::equal_fold;

// The colon belongs to names, so a separating colon needs a blank before it: "x : integer" has the
// name "x", but "x: integer" has the name "x:".
bool is_name_char(char c) { return chars::is_ident(c) || c == '-' || c == '.' || c == ':'; }
// In a quoted name: the printable characters but the quote, and bytes 128-255 (UTF-8 letters).
bool is_quoted_char(char c) {
  // Where char is signed, bytes from 128 up are negative, so the range test needs the unsigned
  // value.
  const auto u = static_cast<unsigned char>(c);
  return c == ' ' || c == '!' || (c >= '#' && c <= '~') || u >= 128;
}
// Blanks are left out, so a copy of bounds made with this test ends at the first blank.
bool is_bounds_char(char c) { return chars::is_digit(c) || c == '+' || c == ',' || c == '-' || c == ':' || c == '[' || c == ']'; }

void skip_blanks(std::string_view text, std::size_t& p) {
  while (p < text.size() && chars::is_blank(text[p])) ++p;
}

// One bound: blanks, then the run of "+", "-" and digits as a signed decimal integer (0 when it
// is none).
int32_t read_bound(std::string_view text, std::size_t& p) {
  skip_blanks(text, p);
  std::size_t start = p;
  while (p < text.size() && (chars::is_digit(text[p]) || text[p] == '+' || text[p] == '-')) ++p;
  int32_t value = 0;
  bool ok = false;
  // The position is already past the whole run, so digits beyond the limit are dropped and not
  // taken for the next token. A run that STRTOINT refuses counts as 0.
  STRTOINT(text.substr(start, std::min(p - start, NUMBER_MAX)), value, ok);
  return ok ? value : 0;
}

// Whether the next character (after blanks) is `c`; moves past it when it is.
bool take(std::string_view text, std::size_t& p, char c) {
  // The blanks stay skipped even when the character does not match, which suits parse_at: its next
  // step skips blanks anyway.
  skip_blanks(text, p);
  if (p < text.size() && text[p] == c) {
    ++p;
    return true;
  }
  return false;
}

// A line read from its first character, and where its type word ends.
struct Parsed {
  TypeLine line;
  // Lets TYPETEXTLINETYPE copy the bounds as they were written, which the parsed numbers can no
  // longer show.
  std::size_t type_end = 0;
};

// Moves the position past the whole token but returns only its first `keep` characters. Quotes are
// part of the result, doubled ones too, so a quoted name can be written back unchanged; a missing
// closing quote is accepted.
std::string name_token(std::string_view text, std::size_t& p, std::size_t keep) {
  std::size_t start = p;
  if (p < text.size() && text[p] == '"') {
    ++p;
    // A doubled quote stands for one quote of the name.
    while (p < text.size() && (is_quoted_char(text[p]) || (text[p] == '"' && p + 1 < text.size() && text[p + 1] == '"')))
      p += text[p] == '"' ? 2 : 1;
    if (p < text.size() && text[p] == '"') ++p;
  } else {
    while (p < text.size() && is_name_char(text[p])) ++p;
  }
  return std::string(text.substr(start, std::min(p - start, keep)));
}

// Parses without failing: parts that are missing stay empty or absent. No step accepts a line
// feed, so the parse stays within the line at `p`.
Parsed parse_at(std::string_view text, std::size_t p) {
  Parsed out;
  if (p >= text.size()) return out;
  TypeLine& l = out.line;
  while (p < text.size() && chars::is_blank(text[p])) {
    ++l.indent;
    ++p;
  }
  l.name = name_token(text, p, TYPE_WORD_MAX);
  skip_blanks(text, p);
  // The colon is optional, which is how "end record" comes out as the name "end" with the type
  // "record".
  if (p < text.size() && text[p] == ':') ++p;
  skip_blanks(text, p);
  std::size_t start = p;
  while (p < text.size() && chars::is_ident(text[p])) ++p;
  l.type = std::string(text.substr(start, std::min<std::size_t>(p - start, TYPE_WORD_MAX)));
  out.type_end = p;
  // Each bound keeps its own slot: "[1:10,0:3]" fills slots 0 to 3, while "[5,7]" fills 0 and 2
  // and leaves 1 absent. The second and third pair are looked for only after the comma before
  // them.
  if (take(text, p, '[')) {
    l.bounds[0] = read_bound(text, p);
    if (take(text, p, ':')) l.bounds[1] = read_bound(text, p);
    if (take(text, p, ',')) {
      l.bounds[2] = read_bound(text, p);
      if (take(text, p, ':')) l.bounds[3] = read_bound(text, p);
      if (take(text, p, ',')) {
        l.bounds[4] = read_bound(text, p);
        if (take(text, p, ':')) l.bounds[5] = read_bound(text, p);
      }
    }
    // The result is ignored, so bounds without a closing bracket keep the numbers read so far.
    take(text, p, ']');
  }
  return out;
}

// The 0-based start of line n; nothing when the text ends first or the line starts at its end.
std::optional<std::size_t> line_start(std::string_view text, int32_t n) {
  if (n < 1) return std::nullopt;
  std::size_t p = 0;
  for (int32_t k = 1; k < n; ++k) {
    p = text.find('\n', p);
    if (p == npos) return std::nullopt;
    ++p;
  }
  if (p >= text.size()) return std::nullopt;
  return p;
}

// At the end of the text this gives the end again, so callers may skip a line once more without a
// check.
std::size_t next_line(std::string_view text, std::size_t p) {
  std::size_t end = text.find('\n', p);
  return end == npos ? text.size() : end + 1;
}

// Calls f(line number, parsed line) for every line of the text, in order.
template <class F>
void for_each_line(std::string_view text, F f) {
  int32_t n = 1;
  for (std::size_t p = 0; p < text.size(); p = next_line(text, p), ++n) f(n, parse_at(text, p).line);
}

std::string line_text(std::string_view name, std::string_view type, const TypeBounds& bounds) {
  std::string line(name);
  line += " : ";
  line += type;
  line += bounds_text(bounds);
  line += '\n';
  return line;
}

// ---- Building values -------------------------------------------------------------------------

Value build(std::string_view text, std::size_t& p, int64_t& budget) {
  // Builds one element and leaves `p` behind it, calling itself for components. Nesting follows
  // the opening and "end" lines alone; indentation is not looked at. Each call on remaining text
  // consumes at least one line, so the recursion ends.
  const TypeLine l = parse_at(text, p).line;
  p = next_line(text, p);
  const bool is_record = equal_fold(l.type, "record");
  if (is_record || equal_fold(l.type, "union")) {
    std::vector<Value> components;
    while (p < text.size()) {
      const TypeLine next = parse_at(text, p).line;
      // An empty name closes the block like "end" does, so a blank line cannot be taken for a
      // component.
      if (next.name.empty() || is_end_name(next.name)) break;
      Value c = build(text, p, budget);
      // Components that build no value, or exceed the maximum, are dropped only after being read,
      // so the position still ends up behind the block.
      if (!c.is_none() && components.size() < static_cast<std::size_t>(MAX_COMPONENTS))
        components.push_back(std::move(c));
    }
    // Steps over the closing line; when the text ran out first, the position simply stays at the
    // end.
    p = next_line(text, p);
    return is_record ? Value::record(std::move(components)) : Value::union_of(std::move(components));
  }
  if (equal_fold(l.type, "list")) {
    Value element = build(text, p, budget);
    p = next_line(text, p);
    return element.is_none() ? Value() : Value::list(element);
  }
  const int32_t lo = l.bounds[0];
  const int32_t hi = l.bounds[1];
  // Computed in 64 bits because the difference of two 32-bit bounds can overflow. "[1:80]" gives
  // 80; an upper bound below the lower one gives 0.
  const int64_t extent = std::max<int64_t>(0, static_cast<int64_t>(hi) - lo + 1);
  switch (TYPEWORDKIND(l.type)) {
    case 1: return Value::boolean(false);
    case 2: return Value::enumeration(0);
    case 3: return Value::integer(0);
    case 4: return Value::fixed(0);
    case 5: return Value::real(0.0);
    case 6: return Value::string({}, equal_fold(l.type, "any") ? 1024 : lo);
    case 9:
      // A set is charged one byte per eight members, so "[0:255]" costs 32. The budget is shared
      // by the whole text, so many medium-sized elements are stopped just like one huge one.
      if (extent / 8 > budget) return Value();
      budget -= extent / 8;
      return Value::set(lo, hi);
    case 10:
      if (extent > budget) return Value();
      budget -= extent;
      return Value::array(lo, hi, Value::enumeration(0));
    default: return Value();
  }
}

// The type word TYPELINESOFVALUE writes for a component.
const char* component_word(const Value& c) {
  switch (c.kind()) {
    case Kind::Boolean: return "boolean";
    case Kind::Enum: return "enum";
    case Kind::Integer: return "integer";
    case Kind::Fixed: return "fixed";
    case Kind::Real: return "real";
    case Kind::String: return "string";
    case Kind::Set: return "set";
    default: return is_char_array(c) ? "Tchars" : "adt";
  }
}

}  // namespace

// ---- Reading lines -------------------------------------------------------------------------

std::string TYPETEXTNAMETOKEN(std::string_view text, std::size_t& position, int32_t size) {
  std::size_t keep = std::min<std::size_t>(TYPE_WORD_MAX, size < 1 ? 0 : static_cast<std::size_t>(size - 1));
  return name_token(capped(text), position, keep);
}

TypeLine TYPETEXTPARSELINE(std::string_view text, int32_t n) {
  text = capped(text);
  std::optional<std::size_t> start = line_start(text, n);
  return start ? parse_at(text, *start).line : TypeLine{};
}

std::string TYPETEXTLINENAME(std::string_view text, int32_t n, int32_t size) {
  std::string name = TYPETEXTPARSELINE(text, n).name;
  cut(name, size);
  return name;
}

// Unlike the parsed bounds, the bounds here are copied character by character, so "Tchars[1:80]"
// comes back as it stands. The size limits word and bounds together: with the default, 40
// characters in all.
std::string TYPETEXTLINETYPE(std::string_view text, int32_t n, int32_t size) {
  text = capped(text);
  std::optional<std::size_t> start = line_start(text, n);
  if (!start) return {};
  Parsed parsed = parse_at(text, *start);
  std::string type = parsed.line.type;
  std::size_t p = parsed.type_end;
  if (p < text.size() && text[p] == '[') {
    std::size_t end = p;
    while (end < text.size() && is_bounds_char(text[end])) ++end;
    type.append(text.substr(p, end - p));
  }
  cut(type, size);
  return type;
}

int32_t TYPETEXTLINEINDENT(std::string_view text, int32_t n) { return TYPETEXTPARSELINE(text, n).indent; }

int32_t TYPETEXTCOUNTELEMENTS(std::string_view text, int32_t indent) {
  int32_t count = 0;
  for_each_line(capped(text), [&](int32_t, const TypeLine& l) {
    // A nested block counts once: its opening line is at this indentation and counted, its "end"
    // line is not.
    if (l.indent == indent && !is_end_name(l.name)) ++count;
  });
  return count;
}

int32_t TYPETEXTFINDNAME(std::string_view text, std::string_view name, int32_t indent) {
  int32_t found = -1;
  for_each_line(capped(text), [&](int32_t n, const TypeLine& l) {
    // The search does not stop at a match, so the last of several equal names wins. Quotes are
    // part of a parsed name and must be in `name` as well.
    if (l.indent == indent && equal_fold(l.name, name)) found = n;
  });
  return found;
}

void TYPETEXTSKIPLINE(std::string_view text, std::size_t& position) { position = next_line(text, position); }

// The codes must agree with kind_code, since TYPETEXTMATCHESRECORD compares the two directly.
int32_t TYPEWORDKIND(std::string_view word) {
  struct Entry {
    const char* word;
    int32_t kind;
  };
  static constexpr Entry WORDS[] = {
      {"boolean", 1}, {"bit", 1},       {"enum", 2},   {"Tchar", 2},  {"integer", 3},
      {"int", 3},     {"fixed", 4},     {"money", 4},  {"real", 5},   {"float", 5},
      {"string", 6},  {"varchar", 6},   {"char", 6},   {"nvarchar", 6}, {"nchar", 6},
      {"uniqueidentifier", 6}, {"bigint", 6}, {"Tdatetime", 6}, {"any", 6}, {"set", 9},
      {"Tchars", 10}, {"Tnumeric", 10}, {"Tlogical", 10}, {"Tdate", 10}, {"adt", TYPE_KIND_ADT},
  };
  for (const Entry& e : WORDS)
    if (equal_fold(word, e.word)) return e.kind;
  return 0;
}

bool is_end_name(std::string_view name) { return equal_fold(name, "end"); }

// ---- Writing lines -------------------------------------------------------------------------

std::string bounds_text(const TypeBounds& b) {
  if (b[0] == BOUND_ABSENT) return {};
  // Each bound is written with the character before it, so bounds 1 and 80 give "[1:80]" and a
  // lone 80 gives "[80]".
  static constexpr char SEPARATORS[] = {'[', ':', ',', ':', ',', ':'};
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (b[i] != BOUND_ABSENT) out += SEPARATORS[i] + std::to_string(b[i]);
  return out + "]";
}

// Layout checks compare this result for equality with parsed bounds, so slots a kind does not use
// must stay BOUND_ABSENT.
TypeBounds value_bounds(const Value& v) {
  TypeBounds b = NO_BOUNDS;
  switch (v.kind()) {
    case Kind::String: b[0] = v.as_str().max(); break;
    case Kind::Set:
      b[0] = v.as_set().lo();
      b[1] = v.as_set().hi();
      break;
    case Kind::Array:
      for (int d = 0; d < v.as_array().dims; ++d) {
        b[static_cast<std::size_t>(2 * d)] = v.as_array().lo[static_cast<std::size_t>(d)];
        b[static_cast<std::size_t>(2 * d + 1)] = v.as_array().hi[static_cast<std::size_t>(d)];
      }
      break;
    default: break;
  }
  return b;
}

void TYPETEXTSETLINE(std::string& text, int32_t size, int32_t n, std::string_view name, std::string_view type,
                     const TypeBounds& bounds) {
  if (name.empty() || type.empty()) return;
  std::optional<std::size_t> start = line_start(text, n);
  if (!start) return;
  std::size_t body = *start;
  while (body < text.size() && chars::is_blank(text[body])) ++body;
  std::size_t end = text.find('\n', *start);
  // The new text is built aside and moved in last, so `name` and `type` may point into `text`. A
  // last line that had no line feed gets one.
  std::string out = text.substr(0, body);
  out += line_text(name, type, bounds);
  if (end != npos) out.append(text, end + 1);
  cut(out, std::min(size, TYPE_TEXT_BUFFER));
  text = std::move(out);
}

void TYPETEXTAPPENDLINE(std::string& text, int32_t size, std::string_view name, std::string_view type,
                        const TypeBounds& bounds) {
  if (name.empty() || type.empty()) return;
  text += line_text(name, type, bounds);
  // The cut may fall inside the new line and take its line feed along.
  cut(text, size);
}

void TYPETEXTAPPENDLINE_STRING(Value& text, std::string_view name, std::string_view type, const TypeBounds& bounds) {
  if (!text.is(Kind::String) || name.empty() || type.empty()) return;
  Str& s = text.as_str();
  std::string line = line_text(name, type, bounds);
  if (s.bounded()) {
    const std::size_t max = static_cast<std::size_t>(s.max());
    // The comparison keeps the unsigned subtraction from wrapping when the String is already full.
    // With maximum 20 and 15 characters present, "a : integer\n" is cut to "a : i".
    line.resize(std::min(line.size(), max > s.size() ? max - s.size() : 0));
  }
  s.append(line);
}

void TYPETEXTINDENT(int32_t shift, std::string& text, int32_t size) {
  const std::size_t room = size < 1 ? 0 : static_cast<std::size_t>(size - 1);
  // The input is cut before shifting, so text beyond the room is lost even when removing TABs
  // would have made space for it.
  const std::string_view work = std::string_view(text).substr(0, room);
  std::string out;
  for (std::size_t p = 0; out.size() < room;) {
    std::size_t end = work.find('\n', p);
    if (end == npos) break;
    std::string_view line = work.substr(p, end + 1 - p);
    if (shift > 0) {
      // Limiting the count to the room keeps a huge shift from allocating far more than the result
      // may hold.
      out.append(std::min(static_cast<std::size_t>(shift), room), '\t');
    } else {
      std::size_t drop = 0;
      while (drop < line.size() && line[drop] == '\t' && static_cast<int64_t>(drop) < -static_cast<int64_t>(shift)) ++drop;
      line.remove_prefix(drop);
    }
    out.append(line);
    p = end + 1;
  }
  cut(out, size);
  text = std::move(out);
}

// ---- Values and texts ----------------------------------------------------------------------

Value VALUEFROMTYPETEXT(std::string_view text, std::size_t& position) {
  text = capped(text);
  int64_t budget = BUILD_BUDGET;
  return build(text, position, budget);
}

int32_t TYPETEXTMATCHESRECORD(const Value& text, const Value& record) {
  if (!text.is(Kind::String) || !record.is(Kind::Record)) return 1;
  std::string_view t = text.as_str();
  if (t.empty() || t.size() > static_cast<std::size_t>(TYPE_TEXT_MAX)) return 1;
  // Line feeds are counted, so a last line without one is not taken as describing a component.
  const int32_t lines = static_cast<int32_t>(std::count(t.begin(), t.end(), '\n'));
  const int32_t components = record.component_count();
  const int32_t both = std::min(lines, components);
  std::size_t p = 0;
  for (int32_t i = 1; i <= both; ++i, p = next_line(t, p)) {
    const TypeLine l = parse_at(t, p).line;
    const Value& c = *record.component(i);
    const int32_t word_kind = TYPEWORDKIND(l.type);
    const int32_t kind = kind_code(c.kind());
    const bool kind_fits = word_kind == kind || (word_kind == TYPE_KIND_ADT && kind >= 6 && kind <= 12);
    // Bounds must be equal even where the kind is right: "integer[4]" does not match an Integer,
    // nor "string[80]" a String of maximum 40. Indented lines fail too, so only a flat text can
    // match.
    if (l.name.empty() || l.type.empty() || l.indent != 0 || l.bounds != value_bounds(c) || !kind_fits) return i;
  }
  // When all shared lines match but the counts differ, the first surplus position is reported: 3
  // lines against 2 components give 3.
  return lines != components ? both + 1 : 0;
}

std::string FIELDNAMEOF(std::optional<std::string_view> names, int32_t n, int32_t size) {
  std::string name;
  int32_t start = 0;
  int32_t length = 0;
  if (names) STRLINEPOS(*names, n, start, length);
  if (length > 0) {
    // STRLINEPOS counts from 1 and its length takes in the line end, hence both subtractions. An
    // empty line in the names text therefore gives an empty name, not "FIELD" and the number.
    std::string_view line = names->substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length - 1));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    name = line.substr(0, TYPE_WORD_MAX);
  } else {
    name = "FIELD" + std::to_string(n);
  }
  cut(name, size);
  return name;
}

void DEFAULTKEYFIELDS(const Value& record, std::optional<std::string_view> names, bool skip_first, int32_t& count,
                      int32_t& packed, std::string* key_names, int32_t size) {
  count = 0;
  packed = 0;
  if (key_names != nullptr) key_names->clear();
  if (!record.is(Kind::Record)) return;
  count = record.component_count();
  int32_t fields = 0;
  std::string joined;
  // `j` remains the component's own number when the first is skipped. For Integer, Real, Set and
  // String of maximum 80 with skip_first, the key fields are 2 and 4, and without a names text the
  // names are "FIELD2,FIELD4".
  for (int32_t j = skip_first ? 2 : 1; j <= count && fields < 4; ++j) {
    const Value& c = *record.component(j);
    bool eligible = false;
    switch (c.kind()) {
      case Kind::Enum:
      case Kind::Integer:
      case Kind::Fixed:
      case Kind::Real: eligible = true; break;
      case Kind::String: eligible = c.as_str().max() >= 2 && c.as_str().max() <= 1024; break;
      default: eligible = is_char_array(c); break;
    }
    if (!eligible) continue;
    SETKEYFIELDNUMBER(packed, ++fields, j);
    if (!joined.empty()) joined += ',';
    joined += FIELDNAMEOF(names, j);
  }
  if (key_names != nullptr) {
    cut(joined, size);
    *key_names = std::move(joined);
  }
}

std::string INDEXKEYTEXT(const Value& table, int32_t n, int32_t size) {
  if (n < 1 || n > 5 || !table.is(Kind::Table) || !table.as_table().typed()) return {};
  const Table& t = table.as_table();
  std::string out = "Index" + std::to_string(n) + " : record\n";
  const int32_t packed = TABLEKEYSPEC(table, n);
  for (int32_t i = 1; i <= 4; ++i) {
    const int32_t field = KEYFIELDNUMBER(packed, i);
    // Zero marks an unused key slot; a number beyond the record has no line to describe it. Both
    // are passed over and the remaining slots still looked at.
    if (field == 0 || field > t.record.component_count()) continue;
    // The component number serves as the line number. The large size is passed so that long bounds
    // are not cut at the default 40 characters.
    std::string type = TYPETEXTLINETYPE(t.type_text, field, TYPE_TEXT_BUFFER);
    if (!type.empty() && type[0] == 't') type[0] = 'T';
    out += '\t' + TYPETEXTLINENAME(t.type_text, field) + " : " + type + '\n';
  }
  out += "end record\n";
  cut(out, size);
  return out;
}

std::string TYPELINESOFVALUE(const Value& v, int32_t size) {
  // The empty first entry lets kind codes 1 to 5 index the array directly.
  static constexpr const char* SCALARS[] = {"", "boolean", "enum", "integer", "fixed", "real"};
  std::string out;
  if (v.is_scalar()) {
    out = line_text("FIELD1", SCALARS[kind_code(v.kind())], NO_BOUNDS);
  } else if (v.is(Kind::String)) {
    out = line_text("FIELD1", "string", value_bounds(v));
  } else if (v.is_record_like()) {
    for (int32_t i = 1; i <= v.component_count(); ++i) {
      const Value& c = *v.component(i);
      // Nested values get a single "adt" line, so the description stays at one line per component,
      // the form TYPETEXTMATCHESRECORD expects.
      out += line_text("FIELD" + std::to_string(i), component_word(c), value_bounds(c));
    }
  } else if (is_char_array(v)) {
    out = line_text("FIELD1", "Tchars", value_bounds(v));
  }
  cut(out, std::min(size, TYPE_TEXT_BUFFER));
  return out;
}

}  // namespace rt
