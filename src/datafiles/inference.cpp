#include "datafiles/inference.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "datafiles/text_chars.h"
#include "runtime/datetime.h"
#include "os/text.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr std::size_t npos = std::string_view::npos;

using os::equal_fold;
bool starts_with_word(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && STRCOMPARE(text.substr(0, prefix.size()), prefix, 1) == 0;
}

template <std::size_t N>
bool one_of(std::string_view word, const std::array<const char*, N>& words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return equal_fold(word, w); });
}

constexpr std::array<const char*, 8> NUMBER_WORDS = {"boolean", "bit", "integer", "int", "fixed", "money", "real", "float"};
constexpr std::array<const char*, 5> STRING_WORDS = {"string", "varchar", "char", "nvarchar", "nchar"};
bool number_like(std::string_view w) { return one_of(w, NUMBER_WORDS); }
bool string_like(std::string_view w) { return one_of(w, STRING_WORDS); }
bool integer_word(std::string_view w) { return equal_fold(w, "integer") || equal_fold(w, "int"); }
bool fixed_word(std::string_view w) { return equal_fold(w, "fixed") || equal_fold(w, "money"); }

char at(std::string_view t, std::size_t p) { return p < t.size() ? t[p] : '\0'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// Only TABs, line feeds, carriage returns and blanks from p to the end.
bool only_space_from(std::string_view t, std::size_t p) {
  return std::all_of(t.begin() + static_cast<std::ptrdiff_t>(std::min(p, t.size())), t.end(), chars::is_space);
}

void skip_digits(std::string_view t, std::size_t& p) {
  while (chars::is_digit(at(t, p))) ++p;
}

// A Boolean word: a run of letters that begins one of the words below, and nothing after it.
bool boolean_sample(std::string_view t, std::size_t p) {
  static constexpr std::array<const char*, 6> WORDS = {"TRUE", "FALSE", "YES", "NO", "Y", "N"};
  std::size_t q = p;
  while (chars::is_letter(at(t, q))) ++q;
  if (q == p || !only_space_from(t, q)) return false;
  std::string_view run = t.substr(p, q - p);
  return std::any_of(WORDS.begin(), WORDS.end(), [&](const char* w) { return starts_with_word(w, run); });
}

// 'I', 'F' or 'R' for a number followed by nothing but white space; 0 otherwise.
char number_sample(std::string_view t, std::size_t p) {
  if (is_sign(at(t, p))) ++p;
  if (!chars::is_digit(at(t, p)) && !(at(t, p) == '.' && chars::is_digit(at(t, p + 1)))) return 0;
  skip_digits(t, p);
  char cls = 'I';
  if (at(t, p) == '.' && chars::is_digit(at(t, p + 1))) {
    ++p;
    skip_digits(t, p);
    cls = 'F';
  }
  if (at(t, p) == 'E' || at(t, p) == 'e') {
    std::size_t q = p + 1;
    if (is_sign(at(t, q))) ++q;
    if (!chars::is_digit(at(t, q))) return 0;
    p = q;
    skip_digits(t, p);
    cls = 'R';
  }
  return only_space_from(t, p) ? cls : 0;
}

// A signed integer that fits 32 bits.
bool set_member(std::string_view t, std::size_t& p, int32_t& value) {
  std::size_t start = p;
  if (is_sign(at(t, p))) ++p;
  if (!chars::is_digit(at(t, p))) return false;
  skip_digits(t, p);
  bool ok = false;
  STRTOINT(t.substr(start, p - start), value, ok);
  return ok;
}

void skip_blanks(std::string_view t, std::size_t& p) {
  while (chars::is_blank(at(t, p))) ++p;
}

// A set range "[" members "]": the lowest first and highest last number of its members.
bool set_sample(std::string_view t, std::size_t p, int32_t& low, int32_t& high) {
  if (at(t, p) != '[') return false;
  ++p;
  while (chars::is_space(at(t, p))) ++p;
  low = 0;
  high = 0;
  if (chars::is_digit(at(t, p)) || is_sign(at(t, p))) {
    bool first_member = true;
    for (;;) {
      int32_t first = 0;
      int32_t last = 0;
      if (!set_member(t, p, first)) return false;
      last = first;
      skip_blanks(t, p);
      if (at(t, p) == ':' || (at(t, p) == '.' && at(t, p + 1) == '.')) {
        p += at(t, p) == ':' ? 1 : 2;
        skip_blanks(t, p);
        if (!set_member(t, p, last)) return false;
        skip_blanks(t, p);
      }
      low = first_member ? first : std::min(low, first);
      high = first_member ? last : std::max(high, last);
      first_member = false;
      if (at(t, p) != ',') break;
      ++p;
      skip_blanks(t, p);
    }
  }
  if (at(t, p) == ']') ++p;
  return only_space_from(t, p);
}

void cut(std::string& text, std::size_t room) {
  if (text.size() > room) text.resize(room);
}
std::size_t room_of(int32_t size) { return size < 1 ? 0 : static_cast<std::size_t>(size - 1); }

TypeLine parse(std::string_view line) { return TYPETEXTPARSELINE(line, 1); }

// The leading TABs and blanks of a line.
std::string_view indentation(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && chars::is_blank(line[n])) ++n;
  return line.substr(0, n);
}

bool block_word(std::string_view w) { return equal_fold(w, "record") || equal_fold(w, "list"); }

// The lines of a text as the shift search reads them, found in one pass so that each search is
// a look-up instead of a walk through the rest of the text. From line c, the search walks on
// and stops (no match) at a line without a name or once the depth falls below c's; a line at
// c's depth with the name and type of the target (without regard to case) is the match. A line
// whose type is "record" or "list" opens a level, or closes one when it is named "end".
class ShiftIndex {
 public:
  explicit ShiftIndex(std::string_view text) {
    int32_t depth = 0;
    for (std::size_t p = 0; p < text.size();) {
      const std::size_t end = text.find('\n', p);
      const std::size_t next = end == npos ? text.size() : end + 1;
      const TypeLine l = parse(text.substr(p, next - p));
      const auto n = static_cast<int32_t>(starts_.size());
      starts_.push_back(p);
      depths_.push_back(depth);
      if (!l.name.empty()) lines_[key(l, depth)].push_back(n);
      else unnamed_.push_back(n);
      if (block_word(l.type)) depth += is_end_name(l.name) ? -1 : 1;
      p = next;
    }
    depths_.push_back(depth);
    // For each line, the first line after which the depth is below its own: a walk from the
    // line ends there. The depth moves by one at most per line, so a stack of the lines still
    // waiting for a lower depth, deepest last, finds them all in one pass.
    const auto count = static_cast<int32_t>(starts_.size());
    drops_.assign(starts_.size(), count);
    std::vector<int32_t> waiting;
    for (int32_t k = 0; k < count; ++k) {
      waiting.push_back(k);
      const int32_t after = depths_[static_cast<std::size_t>(k) + 1];
      while (!waiting.empty() && depths_[static_cast<std::size_t>(waiting.back())] > after) {
        drops_[static_cast<std::size_t>(waiting.back())] = k;
        waiting.pop_back();
      }
    }
  }

  // The number of the line that starts at p (0-based), which must be a line's start.
  int32_t line_at(std::size_t p) const {
    return static_cast<int32_t>(std::lower_bound(starts_.begin(), starts_.end(), p) - starts_.begin());
  }

  // Lines from line c before the one that matches the target; 0 when none does.
  int32_t shift(int32_t c, const TypeLine& target) const {
    if (c >= static_cast<int32_t>(starts_.size())) return 0;
    const auto found = lines_.find(key(target, depths_[static_cast<std::size_t>(c)]));
    if (found == lines_.end()) return 0;
    const std::vector<int32_t>& at = found->second;
    const auto match = std::lower_bound(at.begin(), at.end(), c);
    if (match == at.end()) return 0;
    const auto unnamed = std::lower_bound(unnamed_.begin(), unnamed_.end(), c);
    if (unnamed != unnamed_.end() && *unnamed < *match) return 0;
    if (drops_[static_cast<std::size_t>(c)] < *match) return 0;
    return *match - c;
  }

 private:
  static std::string key(const TypeLine& l, int32_t depth) {
    return os::fold(l.name) + '\n' + os::fold(l.type) + '\n' + std::to_string(depth);
  }
  std::vector<std::size_t> starts_;                                 // where each line starts
  std::vector<int32_t> depths_;                                     // the depth before each line, and at the end
  std::vector<int32_t> drops_;                                      // see above
  std::vector<int32_t> unnamed_;                                    // the lines without a name
  std::unordered_map<std::string, std::vector<int32_t>> lines_;    // named lines by name, type and depth
};

// The depth at which a line after the text's last line stands.
int32_t depth_after(std::string_view text) {
  if (text.empty()) return 0;
  // The last line ends with the text's last line feed; it starts after the one before.
  std::size_t start = text.size() < 2 ? npos : text.rfind('\n', text.size() - 2);
  start = start == npos ? 0 : start + 1;
  const TypeLine last = parse(text.substr(start));
  bool opens = !is_end_name(last.name) && (starts_with_word(last.type, "record") || starts_with_word(last.type, "list"));
  return last.indent + (opens ? 1 : 0);
}

// The 0-based end of n lines of the text from p.
std::size_t after_lines(std::string_view text, std::size_t p, int32_t n) {
  for (int32_t k = 0; k < n && p < text.size(); ++k) {
    std::size_t end = text.find('\n', p);
    p = end == npos ? text.size() : end + 1;
  }
  return p;
}

}  // namespace

SampleClass SAMPLEVALUECLASS(std::string_view text, std::string_view null_word) {
  SampleClass c;
  std::size_t p = 0;
  while (chars::is_space(at(text, p))) ++p;
  if (p >= text.size()) return c;
  const std::string_view rest = text.substr(p);
  if (!null_word.empty() && starts_with_word(rest, null_word)) return c;
  if (boolean_sample(text, p)) {
    c.cls = 'B';
  } else if (char number = number_sample(text, p)) {
    c.cls = number;
  } else if (ISDATETEXT(rest)) {
    c.cls = 'D';
    c.first = DATETIME_TEXT_LENGTH;
  } else if (set_sample(text, p, c.first, c.second)) {
    c.cls = ':';
  } else {
    c = SampleClass{'S', static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)), 0};
  }
  return c;
}

std::string TYPELINEFROMSAMPLE(std::string_view text, std::string_view column, std::string_view null_word,
                               std::string_view default_line, int32_t size) {
  if (column.empty()) return {};
  const SampleClass c = SAMPLEVALUECLASS(text, null_word);
  std::string out(column);
  switch (c.cls) {
    case ':': out += " : set[" + std::to_string(c.first) + ":" + std::to_string(c.second) + "]"; break;
    case 'B': out += " : boolean"; break;
    case 'D': out += " : Tdatetime[" + std::to_string(DATETIME_TEXT_LENGTH) + "]"; break;
    case 'F': out += " : fixed"; break;
    case 'I': out += " : integer"; break;
    case 'R': out += " : real"; break;
    case 'S': out += " : string[" + std::to_string(c.first) + "]"; break;
    default: out = default_line; break;
  }
  if (c.cls != ' ') out += '\n';
  cut(out, room_of(size));
  return out;
}

std::string TYPETEXTMERGELINE(std::string_view indent, std::string_view line_a, std::string_view line_b, int32_t size) {
  const TypeLine a = parse(line_a);
  const TypeLine b = parse(line_b);
  auto widened = [](const TypeLine& named, const TypeLine& typed) {
    return named.name + " : " + typed.type + "[" + std::to_string(std::max(typed.bounds[0], 40)) + "]\n";
  };
  auto kept = [](const TypeLine& named, const TypeLine& typed) {
    return named.name + " : " + typed.type + bounds_text({typed.bounds[0], typed.bounds[1], BOUND_ABSENT,
                                                          BOUND_ABSENT, BOUND_ABSENT, BOUND_ABSENT}) + "\n";
  };
  auto list_line = [](const TypeLine& named) {
    return named.name + (is_end_name(named.name) ? " list\n" : " : list\n");
  };
  std::string body;
  if (number_like(a.type) && string_like(b.type)) body = widened(a, b);
  else if (number_like(b.type) && string_like(a.type)) body = widened(b, a);
  else if (integer_word(a.type) && fixed_word(b.type)) body = a.name + " : " + b.type + "\n";
  else if (integer_word(b.type) && fixed_word(a.type)) body = b.name + " : " + a.type + "\n";
  else if (equal_fold(a.type, "any") && !equal_fold(b.type, "any")) body = kept(a, b);
  else if (equal_fold(b.type, "any") && !equal_fold(a.type, "any")) body = kept(b, a);
  else if (equal_fold(a.type, "record") && equal_fold(b.type, "list")) body = list_line(a);
  else if (equal_fold(b.type, "record") && equal_fold(a.type, "list")) body = list_line(b);
  if (body.empty()) return {};
  std::string out = std::string(indent) + body;
  cut(out, room_of(size));
  return out;
}

void TYPETEXTFINDSHIFT(std::string_view x, int32_t& count_x, std::string_view y, int32_t& count_y) {
  count_x = ShiftIndex(x).shift(0, parse(y));
  count_y = ShiftIndex(y).shift(0, parse(x));
}

void TYPETEXTMERGE(std::string_view a, std::string_view b, std::string& merged, std::string& message) {
  merged.clear();
  message.clear();
  if (a.empty() || b.empty()) return;
  a = a.substr(0, TYPE_TEXT_MAX);
  b = b.substr(0, TYPE_TEXT_MAX);
  std::size_t pa = 0;
  std::size_t pb = 0;
  // The texts' lines for the search of the line where they meet again, read the first time
  // the names differ.
  std::optional<ShiftIndex> lines_a;
  std::optional<ShiftIndex> lines_b;
  while (pa < a.size() && pb < b.size() && message.empty()) {
    // The next line of each text; a last piece without a line feed is no line (and is used up).
    const std::size_t current_a = pa;
    const std::size_t current_b = pb;
    pa = after_lines(a, pa, 1);
    pb = after_lines(b, pb, 1);
    const std::string_view line_a = a.substr(current_a, pa - current_a);
    const std::string_view line_b = b.substr(current_b, pb - current_b);
    if (line_a.back() != '\n' || line_b.back() != '\n') continue;
    const TypeLine la = parse(line_a);
    const TypeLine lb = parse(line_b);
    if (equal_fold(la.name, lb.name)) {
      if (equal_fold(la.type, lb.type)) {
        if (la.bounds[0] == lb.bounds[0] && la.bounds[1] == lb.bounds[1]) {
          merged += line_a;
        } else {
          std::size_t bracket = line_a.find('[');
          merged += bracket == npos ? line_a.substr(0, line_a.size() - 1) : line_a.substr(0, bracket);
          if (string_like(la.type))
            merged += "[" + std::to_string(std::max(la.bounds[0], lb.bounds[0])) + "]";
          else
            merged += "[" + std::to_string(std::min(la.bounds[0], lb.bounds[0])) + ":" +
                      std::to_string(std::max(la.bounds[1], lb.bounds[1])) + "]";
          merged += '\n';
        }
      } else {
        std::string widened = TYPETEXTMERGELINE(indentation(line_a).substr(0, TYPE_WORD_MAX), line_a, line_b);
        if (widened.empty()) {
          message = "The type of element '" + la.name + "' changed, from " + la.type + " to " + lb.type;
          break;
        }
        merged += widened;
      }
      continue;
    }
    // As TYPETEXTFINDSHIFT on the rest of each text: B's line further on in A, else A's in B.
    if (!lines_a) lines_a.emplace(a);
    const int32_t shift_a = lines_a->shift(lines_a->line_at(current_a), lb);
    int32_t shift_b = 0;
    if (shift_a == 0) {
      if (!lines_b) lines_b.emplace(b);
      shift_b = lines_b->shift(lines_b->line_at(current_b), la);
    }
    std::string taken;
    if (shift_a > 0) {
      pa = after_lines(a, current_a, shift_a);
      pb = current_b;
      taken = a.substr(current_a, pa - current_a);
    } else if (shift_b > 0) {
      pb = after_lines(b, current_b, shift_b);
      pa = current_a;
      taken = b.substr(current_b, pb - current_b);
    } else {
      message = "The name of an element changed, from '" + la.name + "' to '" + lb.name + "'";
      break;
    }
    TYPETEXTINDENT(depth_after(merged) - parse(taken).indent, taken);
    merged += taken;
  }
  cut(merged, TYPE_TEXT_MAX);
  cut(message, MERGE_MESSAGE_MAX);
}

}  // namespace rt
