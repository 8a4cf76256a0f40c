/*
 * Turns a run-time value of any kind with a text form into text and reads such text back into a
 * value whose layout is already known. Writing starts in value_text, where a Writer walks the
 * value recursively, appends to one shared string and stops between parts once the limit is
 * reached; the final cut is made after the walk. Reading starts in TEXTTOVALUE, where a Reader
 * walks the target rather than the text: the target's kinds, component counts and bounds decide
 * what must stand next. A Reader shares one position and one error through all nesting levels, and
 * the first error ends the walk. Writer and Reader have to stay in step, since braces, separators,
 * set joints and quoted character arrays written by one are parsed by the other.
 */
#include "datafiles/value_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "datafiles/file_binding.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/number_text.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// Bounds both directions: a character array with more elements is written as a braced list of
// character codes, and a dynamic one read from a quoted text is filled with at most this many
// characters.
constexpr int32_t CHAR_ARRAY_MAX = 255;
constexpr std::string_view INDENT = "   ";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A one-dimensional array of characters that can be written and read as a String text form.
bool text_char_array(const Value& v) { return is_char_array(v) && v.as_array().hi[0] <= CHAR_ARRAY_MAX; }

// ---- Writing -------------------------------------------------------------------------------

int32_t nested_flags(int32_t flags) {
  // Line, blank-separator, indent and brace choices hold for one level only, so they are taken out
  // before the parts are written. VT_NO_INNER_BRACES itself stays in the flags, so it removes the
  // braces at every deeper level, while VT_NO_BRACES alone removes just the outermost pair.
  int32_t nested = flags & ~(VT_LINE_PER_ELEMENT | VT_BLANK_SEPARATOR | VT_INDENT | VT_NO_BRACES);
  return (flags & VT_NO_INNER_BRACES) != 0 ? nested | VT_NO_BRACES : nested;
}

class Writer {
 public:
  Writer(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}
  // Tested between parts, not inside them, so the text can run past the limit by one scalar or by
  // closing braces; value_text trims the excess. The size includes what the string held before the
  // writer started.
  bool full() const { return out_.size() >= limit_; }
  void put(std::string_view s) { out_.append(s); }
  void put(char c) { out_ += c; }
  void value(const Value& v, int32_t flags, bool outermost);

 private:
  // The shape of one container being written: its separator, braces, line feeds and indent.
  struct Frame {
    char separator = ',';
    bool braces = true;
    bool lines = false;
    bool indent = false;
    int32_t inner = 0;  // the flags of its parts
  };
  Frame frame(int32_t flags, bool outermost) const;
  void open(const Frame& f, bool indented_value);
  void close(const Frame& f);
  void line_end(const Frame& f);
  void scalar_text(const Value& v, int32_t flags);
  void string_text(std::string_view text);
  void set_text(const Set& s, int32_t flags);
  void array(const Value& v, int32_t flags, bool outermost);
  void list(const Value& v, int32_t flags, bool outermost);

  std::string& out_;
  std::size_t limit_;
};

// Blank separators, lines and indent also need the outermost level, a second guard beside
// nested_flags. Braces depend on the flags alone, because inner levels get their own brace flag.
Writer::Frame Writer::frame(int32_t flags, bool outermost) const {
  Frame f;
  f.separator = outermost && (flags & VT_BLANK_SEPARATOR) != 0 ? ' ' : ',';
  f.braces = (flags & VT_NO_BRACES) == 0;
  f.lines = outermost && (flags & VT_LINE_PER_ELEMENT) != 0;
  f.indent = outermost && (flags & VT_INDENT) != 0;
  f.inner = nested_flags(flags);
  return f;
}

void Writer::open(const Frame& f, bool indented_value) {
  if (f.indent && indented_value) put(INDENT);
  if (f.braces) put('{');
}

// Without braces nothing at all is put, not even the last line feed, because line_end has already
// ended the last element's line.
void Writer::close(const Frame& f) {
  if (!f.braces) return;
  put('}');
  if (f.lines) put('\n');
}

// The indent follows the line feed, so it leads the next element or the closing brace. With lines
// and indent the Integers 1 and 2 give three lines, "{1", ",2" and "}", each indented; the comma
// starts the second line because it is put before its element.
void Writer::line_end(const Frame& f) {
  if (!f.lines) return;
  put('\n');
  if (f.indent) put(INDENT);
}

void Writer::string_text(std::string_view text) {
  Str escaped;
  STRESCAPE(text, escaped);
  put('"');
  put(escaped.str());
  put('"');
}

void Writer::scalar_text(const Value& v, int32_t flags) {
  switch (v.kind()) {
    case Kind::Boolean: put(v.as_bool() ? "True" : "False"); return;
    case Kind::Enum: put(std::to_string(v.as_enum())); return;
    case Kind::Integer:
      if ((flags & VT_HEX) != 0) {
        char digits[16];
        // The cast shows the bit pattern, so -1 becomes 0xFFFFFFFF; hex_integer turns it back into
        // -1. The longest result has 10 characters and fits the buffer.
        std::snprintf(digits, sizeof digits, "0x%X", static_cast<uint32_t>(v.as_int()));
        put(digits);
      } else {
        put(std::to_string(v.as_int()));
      }
      return;
    case Kind::Fixed: put(fixed_value_text(v.as_fixed())); return;
    case Kind::Real: put(real_value_text(v.as_real())); return;
    case Kind::String: string_text(v.as_str()); return;
    default: return;
  }
}

// Runs of neighbouring members are joined: 1, 2, 3 and 5 give [1:3,5], or [1..3,5] with VT_RANGES.
// A run of two is joined as well, so 1 and 2 give [1:2].
void Writer::set_text(const Set& s, int32_t flags) {
  const std::string_view joint = (flags & VT_RANGES) != 0 ? ".." : ":";
  put('[');
  bool first = true;
  // A 64-bit counter lets the loop end even when the upper bound is the largest 32-bit number,
  // where a 32-bit counter would overflow on the increment.
  for (int64_t m = s.lo(); m <= s.hi(); ++m) {
    if (!s.has(static_cast<int32_t>(m))) continue;
    int64_t last = m;
    while (last < s.hi() && s.has(static_cast<int32_t>(last + 1))) ++last;
    if (!first) put(',');
    first = false;
    put(std::to_string(m));
    if (last > m) {
      put(joint);
      put(std::to_string(last));
    }
    // Continues after the run just written; without this its later members would be put again.
    m = last;
  }
  put(']');
}

void Writer::array(const Value& v, int32_t flags, bool outermost) {
  const Array& a = v.as_array();
  if ((flags & VT_CHARS_AS_STRINGS) != 0 && text_char_array(v)) {
    std::string text;
    for (const Value& e : a.elements) text += static_cast<char>(e.as_enum());
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    if ((flags & VT_TRIM) != 0) text.erase(text.find_last_not_of(' ') + 1);
    string_text(text);
    return;
  }
  const Frame f = frame(flags, outermost);
  open(f, true);
  // Rows (two dimensions) and groups (three) are held by their own braces; a one-dimensional
  // array's elements are its rows.
  const std::size_t row = a.dims == 1 ? 1 : static_cast<std::size_t>(a.extent(a.dims - 1));
  // Elements lie in one flat sequence with the last dimension running fastest. An array of 2 by 3
  // has rows of 3, so braces open before elements 0 and 3 and close after 2 and 5, giving
  // {{1,2,3},{4,5,6}}.
  const std::size_t group = a.dims == 3 ? static_cast<std::size_t>(a.extent(1)) * row : 0;
  for (std::size_t i = 0; i < a.elements.size() && !full(); ++i) {
    if (i > 0) put(f.separator);
    if (group != 0 && i % group == 0) put('{');
    // Row and group braces do not look at the frame, so they are written even when VT_NO_BRACES
    // drops the outer pair. The separator has to come before them, and the group brace before the
    // row brace.
    if (a.dims > 1 && i % row == 0) put('{');
    value(a.elements[i], f.inner, false);
    if (a.dims > 1 && (i + 1) % row == 0) put('}');
    if (group != 0 && (i + 1) % group == 0) put('}');
    if (a.dims == 1 || (i + 1) % row == 0) line_end(f);
  }
  close(f);
}

void Writer::list(const Value& v, int32_t flags, bool outermost) {
  const Frame f = frame(flags, outermost);
  open(f, true);
  ListBinding* bound = binding_of(v);
  // A list without a binding lives in memory and is walked. A bound one is walked only when it has
  // a file name; otherwise just the braces are written.
  if (bound == nullptr || !bound->file_name().empty()) {
    bool first = true;
    auto put_element = [&](const Value& e) {
      if (!first) {
        put(f.separator);
        // With lines on, line_end has already put the indent after the previous element, so it is
        // added here only when all elements share one line.
        if (f.indent && !f.lines) put(INDENT);
      }
      first = false;
      value(e, f.inner, false);
      line_end(f);
      return !full();
    };
    // An element that cannot be read ends the text where it stands.
    int32_t failed_at = 0;
    if (v.is(Kind::Table)) for_each_in_key_order(v, put_element);
    else for_each_element(v, put_element, failed_at);
  }
  close(f);
}

void Writer::value(const Value& v, int32_t flags, bool outermost) {
  switch (v.kind()) {
    case Kind::None: return;
    case Kind::Record:
    case Kind::Union: {
      const Frame f = frame(flags, outermost);
      open(f, false);
      const auto& components = v.as_record().components;
      for (std::size_t i = 0; i < components.size() && !full(); ++i) {
        if (i > 0) put(f.separator);
        value(components[i], f.inner, false);
      }
      // Put directly instead of through close, so a record never gets the line feed that ends an
      // outermost array or list. Its opening passes false for the same reason: records are not
      // indented.
      if (f.braces) put('}');
      return;
    }
    case Kind::Set: set_text(v.as_set(), flags); return;
    case Kind::Array: array(v, flags, outermost); return;
    case Kind::List:
    case Kind::Table: list(v, flags, outermost); return;
    default: scalar_text(v, flags); return;
  }
}

// ---- Reading -------------------------------------------------------------------------------

class Reader {
 public:
  // Positions count from 1, as in the run-time's own string positions; at() does the shift to the
  // 0-based view.
  Reader(std::string_view text, int32_t position) : text_(text), pos_(position) {}
  int32_t position() const { return pos_; }
  int32_t error() const { return error_; }
  int32_t error_position() const { return error_position_; }
  void value(Value& target);

 private:
  // The character at the position, 0 at the end.
  char c() const { return at(pos_); }
  // Takes 64-bit positions so the look-ahead scans can step past the end freely. The 0 returned
  // there stops the scanning loops, which means that a zero character inside the text also counts
  // as its end.
  char at(int64_t p) const {
    return p >= 1 && p <= static_cast<int64_t>(text_.size()) ? text_[static_cast<std::size_t>(p - 1)] : '\0';
  }
  void skip_spaces() {
    while (is_space(c())) ++pos_;
  }
  void skip_blanks() {
    while (c() == ' ') ++pos_;
  }
  // The next token, a view into the text.
  std::string_view token() { return next_token(text_, pos_); }
  bool failed() const { return error_ != 0; }
  // Later failures, such as those met while unwinding from nested parts, keep the first code and
  // position. The position is where reading stood at that moment, which for a bad scalar is after
  // its token.
  void fail(int32_t error) {
    if (error_ != 0) return;
    error_ = error;
    error_position_ = pos_;
  }
  bool open_token() {
    std::string_view t = token();
    return t == "(" || t == "{";
  }
  bool close_token() {
    std::string_view t = token();
    return t == ")" || t == "}";
  }
  // Blanks, an optional ",", blanks: what stands between two parts.
  void separator() {
    skip_spaces();
    if (c() == ',') ++pos_;
    skip_spaces();
  }
  void scalar(Value& target);
  void string(Str& target);
  void record(Value& target);
  void set(Set& target);
  void array(Value& target);
  bool char_array(Array& a);
  bool skip_string(int64_t& p) const;
  bool skip_part(int64_t& p) const;
  bool extents(int dims, std::array<int32_t, 3>& extent) const;
  void list(Value& target);

  std::string_view text_;
  int32_t pos_;
  int32_t error_ = 0;
  int32_t error_position_ = 0;
};

bool hex_integer(std::string_view t, int32_t& value) {
  // Between one and eight digits after the prefix, so the 32-bit accumulation cannot overflow.
  if (t.size() < 3 || t.size() > 10 || t[0] != '0' || (t[1] != 'x' && t[1] != 'X')) return false;
  uint32_t v = 0;
  for (char ch : t.substr(2)) {
    int d = os::hex_digit(ch);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  value = static_cast<int32_t>(v);
  return true;
}

void Reader::scalar(Value& target) {
  std::string_view t = token();
  bool ok = false;
  switch (target.kind()) {
    case Kind::Boolean: STRTOBOOL(t, target.as_bool(), ok); break;
    case Kind::Enum: {
      int32_t v = 0;
      STRTOINT(t, v, ok);
      // Only the low byte is kept, so 300 is stored as 44. The target is written before ok is
      // checked; a failed conversion is still reported below.
      target.as_enum() = v & 0xFF;
      break;
    }
    case Kind::Integer:
      // The hexadecimal form is tried first, then the decimal one, so both ways of writing an
      // Integer read back without a flag telling which was used.
      ok = hex_integer(t, target.as_int()) || whole_number(t, target.as_int());
      break;
    case Kind::Fixed: STRTOFIXED(t, target.as_fixed(), ok); break;
    case Kind::Real: STRTOREAL(t, target.as_real(), ok); break;
    default: break;
  }
  if (!ok) fail(conversion_error(target.kind()));
}

void Reader::string(Str& target) {
  char here = c();
  // An empty part is an empty String. The delimiter is left unread for the caller, so a record
  // text that ends early still succeeds when just String components are lacking: {1} fills an
  // Integer and leaves a following String empty.
  if (here == ')' || here == ',' || here == '}') {
    target.clear();
    return;
  }
  std::string_view t = token();
  if (t.size() < 2 || t.front() != '"') return fail(ERR_STRING_CONVERSION);
  std::string_view kept = t.substr(1, t.size() - 2);
  // Text without quotes or backslashes unescapes to itself.
  Str text;
  if (std::any_of(kept.begin(), kept.end(), [](char ch) { return ch == '"' || ch == '\\'; })) {
    STRUNESCAPE(kept, text);
    kept = text.str();
  }
  // A text longer than a bounded target is cut without an error, after unescaping, so the limit
  // counts real characters and not escapes.
  if (target.bounded()) kept = kept.substr(0, static_cast<std::size_t>(target.max()));
  target.assign(kept);
}

// The target's component count drives the loop. Surplus parts are caught by the closing brace
// check, and lacking ones by the component that finds a brace in place of its value.
void Reader::record(Value& target) {
  const int32_t error = conversion_error(target.kind());
  if (!open_token()) return fail(error);
  auto& components = target.as_record().components;
  for (std::size_t i = 0; i < components.size() && !failed(); ++i) {
    if (i > 0) separator();
    value(components[i]);
    skip_spaces();
  }
  if (!failed() && !close_token()) fail(error);
}

void Reader::set(Set& target) {
  skip_spaces();
  if (c() != '[') return fail(conversion_error(Kind::Set));
  ++pos_;
  // Members are gathered aside and moved in at the end, so a failing text leaves this set as it
  // was until an outermost caller clears it.
  Set members(target.lo(), target.hi());
  // One number: an optional sign and digits; false when there is none.
  auto number = [this](int64_t& n) {
    skip_blanks();
    bool negative = c() == '-';
    if (c() == '+' || c() == '-') ++pos_;
    if (c() < '0' || c() > '9') return false;
    // Digits are all consumed but the number is held at 2 to the 40th, which keeps the
    // multiplication within 64 bits and still lies outside any 32-bit set bound, so an overlong
    // number is refused, not wrapped.
    n = 0;
    while (c() >= '0' && c() <= '9') n = std::min<int64_t>(n * 10 + (c() - '0'), INT64_C(1) << 40), ++pos_;
    if (negative) n = -n;
    skip_blanks();
    return true;
  };
  skip_blanks();
  bool lost = false;
  if (c() != ']') {
    for (;;) {
      int64_t first = 0;
      if (!number(first)) return fail(conversion_error(Kind::Set));
      int64_t last = first;
      if (c() == ':' || (c() == '.' && at(pos_ + 1) == '.')) {
        pos_ += c() == ':' ? 1 : 2;
        if (!number(last)) return fail(conversion_error(Kind::Set));
      }
      // Stops at the first member that does not fit, so a huge range costs little. Parsing goes on
      // regardless, so a syntax error later in the text is reported in preference to
      // ERR_FIXED_SET. A reversed range such as 5:3 adds nothing.
      for (int64_t m = first; m <= last && !lost; ++m)
        lost = m < target.lo() || m > target.hi() || !members.add(static_cast<int32_t>(m));
      if (c() != ',') break;
      ++pos_;
    }
  }
  if (c() != ']') return fail(conversion_error(Kind::Set));
  ++pos_;
  if (lost) return fail(ERR_FIXED_SET);
  target = std::move(members);
}

// The characters of a quoted text into a character array (blanks after them); a dynamic array
// takes the text's length. False when no quoted text stands at the position.
bool Reader::char_array(Array& a) {
  int32_t start = pos_;
  skip_spaces();
  bool braced = c() == '(' || c() == '{';
  if (braced) ++pos_;
  skip_spaces();
  if (c() != '"') {
    // Restores the position so that array() can read the same text as an ordinary braced list of
    // codes, brace included.
    pos_ = start;
    return false;
  }
  Str text;
  string(text);
  // True here means that the text was dealt with, not that it was read well; it keeps array() from
  // trying the braced form after an error.
  if (failed()) return true;
  if (braced && !close_token()) {
    fail(conversion_error(Kind::Array));
    return true;
  }
  // Only a dynamic array changes its size. A fixed one keeps its own: a longer text loses its end,
  // a shorter one is padded by the loop below.
  if (a.growable) a.resize(1, static_cast<int32_t>(std::min<std::size_t>(text.size(), CHAR_ARRAY_MAX)));
  for (std::size_t i = 0; i < a.elements.size(); ++i)
    a.elements[i].as_enum() = i < text.size() ? static_cast<unsigned char>(text.str()[i]) : ' ';
  return true;
}

// Moves past a quoted text that starts at p (a doubled quote stays inside); false when it does not
// end.
bool Reader::skip_string(int64_t& p) const {
  for (++p;; ++p) {
    if (at(p) == '\0') return false;
    if (at(p) != '"') continue;
    if (at(p + 1) != '"') break;
    ++p;
  }
  ++p;
  return true;
}

// Moves past one part of an array text: a quoted text, a set, a braced group or a token.
bool Reader::skip_part(int64_t& p) const {
  // The position must stand on the first character of a part, not on a separator or closing brace;
  // count() sees to that. Inside braces commas and blanks are simply passed over, while quoted
  // texts and sets are skipped whole so that braces and commas in them are not counted.
  int depth = 0;
  do {
    char ch = at(p);
    if (ch == '\0') return false;
    if (ch == '"') {
      if (!skip_string(p)) return false;
      // In a do-while loop this jumps to the depth test, so a quoted text outside braces ends the
      // part, and one inside braces lets the scan go on.
      continue;
    }
    if (ch == '[') {
      while (at(p) != ']') {
        if (at(p) == '\0') return false;
        ++p;
      }
    } else if (ch == '{' || ch == '(') {
      ++depth;
    } else if (ch == '}' || ch == ')') {
      --depth;
    } else if (depth == 0) {
      while (at(p) != '\0' && !is_space(at(p)) && std::string_view(",{}()[\"").find(at(p)) == std::string_view::npos) ++p;
      return true;
    }
    ++p;
  } while (depth > 0);
  return true;
}

// The number of parts of each brace level of an array text, from the position (not moved); the
// first row and group tell the inner extents. Parts are separated by "," or blanks; an empty part
// stands between two commas. False when the text does not tell them.
bool Reader::extents(int dims, std::array<int32_t, 3>& extent) const {
  // Counts the parts of the group that opens at p and gives the position of its first part.
  auto count = [this](int64_t p, int32_t& parts, int64_t& first) {
    while (is_space(at(p))) ++p;
    if (at(p) != '{' && at(p) != '(') return false;
    ++p;
    parts = 0;
    bool item = false;   // a part since the last comma
    bool comma = false;  // a comma seen
    for (bool start = true;; start = false) {
      while (is_space(at(p))) ++p;
      // The first part is where the next dimension's group opens, so the outer loop descends
      // through it. For {{1,2,3},{4,5,6}} the counts are 2 and then 3.
      if (start) first = p;
      char ch = at(p);
      if (ch == '\0') return false;
      if (ch == '}' || ch == ')') {
        if (comma && !item) ++parts;
        return true;
      }
      if (ch == ',') {
        // A comma with no part since the last one stands for an empty part, and so does a closing
        // brace right after a comma: {1,,3} counts 3, {1,} counts 2 and {} counts 0.
        if (!item) ++parts;
        item = false;
        comma = true;
        ++p;
        continue;
      }
      if (!skip_part(p)) return false;
      ++parts;
      item = true;
    }
  };
  extent = {0, 0, 0};
  int64_t p = pos_;
  for (int d = 0; d < dims; ++d) {
    int64_t first = 0;
    if (!count(p, extent[static_cast<std::size_t>(d)], first)) return false;
    // An empty level has no part to descend into; the inner extents stay 0 and the array becomes
    // empty.
    if (extent[static_cast<std::size_t>(d)] == 0) break;
    p = first;
  }
  return true;
}

void Reader::array(Value& target) {
  Array& a = target.as_array();
  const int32_t error = conversion_error(Kind::Array);
  if (text_char_array(target) && char_array(a)) return;
  if (a.growable) {
    std::array<int32_t, 3> extent{};
    // A dynamic array must be sized before its elements can be read in place, hence this
    // look-ahead over the text, which is then parsed again from the same position.
    if (!extents(a.dims, extent)) return fail(error);
    if (a.dims == 1) {
      a.resize(1, extent[0]);
    } else {
      std::size_t n = 1;
      for (int d = 0; d < a.dims; ++d) {
        a.lo[d] = 1;
        a.hi[d] = extent[static_cast<std::size_t>(d)];
        n *= static_cast<std::size_t>(a.extent(d));
      }
      a.elements.assign(n, a.element);
    }
  }
  // Zero stands for no inner braces here and also guards the modulo below. Later rows are not
  // measured by extents(), so a row of another length is caught by the brace checks in the loop.
  const std::size_t row = a.dims == 1 ? 0 : static_cast<std::size_t>(a.extent(a.dims - 1));
  const std::size_t group = a.dims == 3 ? static_cast<std::size_t>(a.extent(1)) * row : 0;
  if (!open_token()) return fail(error);
  for (std::size_t i = 0; i < a.elements.size() && !failed(); ++i) {
    if (i > 0) separator();
    if (group != 0 && i % group == 0 && !open_token()) return fail(error);
    if (row != 0 && i % row == 0 && !open_token()) return fail(error);
    value(a.elements[i]);
    if (failed()) return;
    if (row != 0 && (i + 1) % row == 0 && !close_token()) return fail(error);
    if (group != 0 && (i + 1) % group == 0 && !close_token()) return fail(error);
  }
  skip_spaces();
  if (!failed() && !close_token()) fail(error);
}

void Reader::list(Value& target) {
  const int32_t error = conversion_error(target.kind());
  std::optional<ListParts> p = list_parts(target);
  if (!p && !target.is(Kind::Table)) return fail(error);
  if (!open_token()) return fail(error);
  if (!p) {  // an untyped table: no record can be read into it
    skip_spaces();
    if (!close_token()) fail(error);
    return;
  }
  // The elements are gathered in memory and handed to a bound list through its file at once.
  std::vector<Value> items;
  skip_spaces();
  while (c() != '\0' && c() != ')' && c() != '}' && !failed()) {
    if (!items.empty()) separator();
    // Tested before an element is made: any element for a list without an element type, or one
    // beyond the maximum, fails the whole read instead of being dropped.
    if (!p->typed() || (p->bounded() && static_cast<int32_t>(items.size()) >= p->max)) return fail(error);
    items.push_back(p->element->empty_like());
    value(items.back());
    skip_spaces();
  }
  if (failed()) return;
  if (!close_token()) return fail(error);
  if (target.is(Kind::Table)) {
    // The records go into a new table in memory, which builds the keys, and then into the target.
    Value made = table_like(target);
    for (const Value& record : items) {
      const int32_t before = list_count(made);
      TABLEINSERT(record, made);
      // An unchanged count means that the record was not taken, and the whole text is refused; the
      // target keeps its contents up to this point because the new table is separate.
      if (list_count(made) == before) return fail(error);
    }
    if (replace_table_contents(target, std::move(made)) != 0) fail(error);
  } else if (p->file() == nullptr) {
    *p->items = std::move(items);
  } else if (replace_bound_elements(target, items) != 0) {
    fail(error);
  }
}

void Reader::value(Value& target) {
  if (failed()) return;
  switch (target.kind()) {
    case Kind::None: return fail(ERR_UNIDENTIFIABLE);
    case Kind::String: return string(target.as_str());
    case Kind::Record:
    case Kind::Union: return record(target);
    case Kind::Set: return set(target.as_set());
    case Kind::Array: return array(target);
    case Kind::List:
    case Kind::Table: return list(target);
    default: return scalar(target);
  }
}

}  // namespace

int32_t conversion_error(Kind kind) {
  return kind == Kind::None ? ERR_UNIDENTIFIABLE : 980 + kind_code(kind);
}

std::string real_value_text(double value) {
  // The run-time's scientific form with at least one digit after the point.
  std::string text = real_text(value);
  // Only a text with an exponent and no point is changed: 1E5 becomes 1.0E5.
  std::size_t e = text.find('E');
  if (e != std::string::npos && text.find('.') == std::string::npos) text.insert(e, ".0");
  return text;
}

std::string fixed_value_text(int64_t raw) {
  // The run-time's form with the fraction's four digits kept.
  std::string text = fixed_text(raw);
  // Counts the digits after the point and fills up to four, so 1.5 has one and becomes 1.5000.
  // This relies on fixed_text giving a point with at most four digits after it.
  std::size_t decimals = text.size() - text.find('.') - 1;
  return text.append(4 - decimals, '0');
}

// Appends to what the string already holds, and the limit covers the total. The cut may fall
// inside a number or quoted text, so a shortened result need not be readable again.
void value_text(const Value& v, int32_t flags, std::string& out, std::size_t limit) {
  Writer(out, limit).value(v, flags, true);
  if (out.size() > limit) out.resize(limit);
}

void VALUETOTEXT(const Value& v, int32_t flags, Str& out) {
  // Appends to the present text up to its maximum. A value of no kind or an unbounded target is
  // passed over without an error, unlike in VALUETOSTRING, which raises for the former and
  // replaces its target's text.
  if (v.is_none() || !out.bounded()) return;
  std::string text = out.str();
  value_text(v, flags, text, static_cast<std::size_t>(out.max()));
  out.assign(text);
}

void VALUETOSTRING(const Value& v, int32_t flags, Value& out) {
  if (v.is_none()) return raise(ERR_UNIDENTIFIABLE);
  if (!out.is(Kind::String)) return raise(ERR_STRING_TYPE);
  Str& s = out.as_str();
  std::string text;
  // An unbounded target has no maximum of its own, so VALUE_STRING_MAX limits it.
  value_text(v, flags, text, s.bounded() ? static_cast<std::size_t>(s.max()) : VALUE_STRING_MAX);
  s.assign(text);
}

std::string VALUETOSTRING(const Value& v, int32_t flags) {
  Value out = Value::string();
  VALUETOSTRING(v, flags, out);
  return out.as_str().take();
}

void TEXTTOVALUE(std::string_view text, int32_t& position, bool outermost, int32_t& error_position, int32_t& error,
                 Value& target) {
  // Error state is carried by the caller across a series of calls: the outermost call resets it,
  // and inner calls do nothing once an error is set.
  if (outermost) {
    error = 0;
    error_position = 0;
  }
  if (error != 0) return;
  Reader reader(text, position);
  reader.value(target);
  // The position is handed back after failures too. Text that follows the value is not examined,
  // so a caller that expects the end must compare the position itself.
  position = reader.position();
  if (reader.error() != 0) {
    error = reader.error();
    error_position = reader.error_position();
    // A failed outermost read leaves no half-filled value; an inner call leaves its target as far
    // as it got, for the outer caller to deal with.
    if (outermost) clear_value(target);
  }
}

bool whole_number(std::string_view text, int32_t& value) {
  bool ok = false;
  STRTOINT(text, value, ok);
  if (ok) return true;
  // The number reader refuses the most negative Integer, which the writers give as it is.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  // Only this exact spelling between optional white space is accepted, so any other text the
  // number reader refused stays refused.
  if (first == std::string_view::npos || text.substr(first, last - first + 1) != "-2147483648") return false;
  value = INT32_MIN;
  return true;
}

void clear_value(Value& v) {
  if (v.is(Kind::List)) LISTCLEAR(v);
  else if (v.is(Kind::Table)) TABLECLEAR(v);
  else v.clear();
}

}  // namespace rt
