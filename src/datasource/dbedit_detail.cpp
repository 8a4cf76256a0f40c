// DBEDIT: the fields of a data source as the generated code names them (dbedit_detail.h).
#include "datasource/dbedit_detail.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "datafiles/data_describe.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/files.h"
#include "os/text.h"

namespace DBEDIT::detail {

namespace {

constexpr std::string_view NOTE = "  // ";
constexpr std::string_view DECIMALS = " decimal";  // "s" after it for more than one
constexpr std::string_view DELETE_FLAG = "delete_flag";

// The words of the language (its keywords and the words it keeps for later), the words of the
// record syntax and of table declarations, and the name of an Xbase record's deletion flag.
constexpr std::string_view RESERVED[] = {
    "adt",      "and",      "any",      "array",   "as",       "boolean",  "break",     "by",
    "callback", "case",     "class",    "const",   "continue", "do",       "else",      "elseif",
    "end",      "enum",     "exit",     "external", "false",   "finally",  "fixed",     "for",
    "function", "if",       "import",   "in",      "inout",    "integer",  "interface", "is",
    "key",      "list",     "loop",     "mod",     "module",   "new",      "not",       "of",
    "or",       "out",      "override", "private", "program",  "public",   "raise",     "real",
    "record",   "repeat",   "return",   "set",     "step",     "string",   "table",     "then",
    "to",       "true",     "try",      "type",    "union",    "until",    "uses",      "var",
    "virtual",  "while",    "with",     "xor",     DELETE_FLAG,
};

// The first word of a structure line as TYPEINFOFIXIDENTIFIERS reads it, without its quotes or
// brackets (a doubled quote inside quotes stands for one), and where the rest of the line starts.
std::string own_name(std::string_view line, std::size_t& rest) {
  const std::size_t i = std::min(line.find_first_not_of(" \t"), line.size());
  if (i < line.size() && line[i] == '[') {
    const std::size_t close = line.find(']', i + 1);
    if (close != std::string_view::npos) {
      rest = close + 1;
      return std::string(line.substr(i + 1, close - i - 1));
    }
  }
  if (i < line.size() && line[i] == '"') {
    std::string name;
    for (std::size_t p = i + 1; p < line.size(); ++p) {
      if (line[p] != '"') {
        name += line[p];
      } else if (p + 1 < line.size() && line[p + 1] == '"') {
        name += '"';
        ++p;
      } else {
        rest = p + 1;
        return name;
      }
    }
  }
  const std::size_t end = std::min(line.find_first_of(" \t\n", i), line.size());
  rest = end;
  return std::string(line.substr(i, end - i));
}

// The type of a structure line's rest: after blanks, one ":" and blanks, up to the line's end.
std::string type_of(std::string_view rest) {
  std::size_t p = std::min(rest.find_first_not_of(" \t"), rest.size());
  if (p < rest.size() && rest[p] == ':') ++p;
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t", p), rest.size()));
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
    rest.remove_suffix(1);
  return std::string(rest);
}

// A name from outside as a comment can hold it: one line, no control characters.
std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Character widths of a sans-serif dialog font, in thousandths of its size, for codes 32 to 126.
constexpr std::array<int32_t, 95> WIDTHS = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,        // p to ~
};

// The dialog font as a generated dialog's window shows it: 8 points, 11 pixels at 96 dots per
// inch, every character a whole number of pixels wide.
constexpr int32_t FONT_PIXELS = 11;
int32_t pixels(unsigned char c) { return (WIDTHS[c - 32] * FONT_PIXELS + 500) / 1000; }

// The font's dialog base unit: the average width of the 52 letters, in whole pixels.
int32_t base_pixels() {
  int32_t sum = 0;
  for (unsigned char c = 'A'; c <= 'Z'; ++c) sum += pixels(c);
  for (unsigned char c = 'a'; c <= 'z'; ++c) sum += pixels(c);
  return (sum + 26) / 52;
}

}  // namespace

bool reserved_word(std::string_view word) {
  return std::any_of(std::begin(RESERVED), std::end(RESERVED),
                     [&](std::string_view r) { return os::equal_fold(word, r); });
}

std::string declaration_line(const Field& field) {
  std::string line = field.indent + field.name + " : " + field.type;
  std::string note = field.column;
  if (field.decimals > 0)
    note += (note.empty() ? "" : ", ") + std::to_string(field.decimals) + std::string(DECIMALS) +
            (field.decimals > 1 ? "s" : "");
  if (!note.empty()) line += std::string(NOTE) + note;
  return line;
}

Field parse_declaration(std::string_view line) {
  Field f;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const std::size_t at = line.find(NOTE);
  std::string_view note = at == std::string_view::npos ? std::string_view() : line.substr(at + NOTE.size());
  std::string_view declaration = line.substr(0, at);
  const std::size_t start = std::min(declaration.find_first_not_of(" \t"), declaration.size());
  f.indent = std::string(declaration.substr(0, start));
  std::size_t rest = 0;
  f.name = own_name(declaration, rest);
  f.type = type_of(declaration.substr(std::min(rest, declaration.size())));
  // The note's last part "n decimals" (or "1 decimal"), after ", " or alone.
  std::string_view counted = note;
  if (!counted.empty() && counted.back() == 's') counted.remove_suffix(1);
  if (counted.size() > DECIMALS.size() && counted.substr(counted.size() - DECIMALS.size()) == DECIMALS) {
    const std::string_view head = counted.substr(0, counted.size() - DECIMALS.size());
    const std::size_t comma = head.rfind(", ");
    const std::string_view number = comma == std::string_view::npos ? head : head.substr(comma + 2);
    if (is_digits(number)) {
      f.decimals = std::stoi(std::string(number));
      note = comma == std::string_view::npos ? std::string_view() : head.substr(0, comma);
    }
  }
  f.column = std::string(note);
  return f;
}

std::vector<Field> parse_declarations(std::string_view text) {
  std::vector<Field> out;
  for (std::size_t pos = 0, lf = text.find('\n'); lf != std::string_view::npos; pos = lf + 1, lf = text.find('\n', pos))
    out.push_back(parse_declaration(text.substr(pos, lf - pos)));
  return out;
}

std::string declarations_text(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) out += declaration_line(f) + "\n";
  return out;
}

std::vector<Field> fields_of_structure(std::string_view lines, int32_t max_length) {
  const std::string fixed = SYSTEM::TYPEINFOFIXIDENTIFIERS(lines, max_length);
  std::vector<Field> out;
  std::size_t fixed_pos = 0;
  for (std::size_t pos = 0, lf = lines.find('\n'); lf != std::string_view::npos;
       pos = lf + 1, lf = lines.find('\n', pos)) {
    const std::string_view line = lines.substr(pos, lf - pos + 1);
    const std::size_t fixed_lf = fixed.find('\n', fixed_pos);
    const std::string_view fixed_line = std::string_view(fixed).substr(fixed_pos, fixed_lf - fixed_pos);
    fixed_pos = fixed_lf == std::string::npos ? fixed.size() : fixed_lf + 1;
    Field f;
    f.indent = std::string(line.substr(0, std::min(line.find_first_not_of(" \t"), line.size())));
    std::size_t rest = 0;
    const std::string column = own_name(line, rest);
    f.type = type_of(line.substr(std::min(rest, line.size())));
    f.name = PROFSTR::STRWORD(fixed_line, 1);
    f.column = one_line(column);
    out.push_back(std::move(f));
  }
  make_distinct(out, max_length);
  return out;
}

void make_distinct(std::vector<Field>& fields, int32_t max_length) {
  std::vector<std::string> taken;  // folded
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Field& f = fields[i];
    // An Xbase record's deletion flag is the first field and keeps its name.
    const bool flag = i == 0 && f.name == DELETE_FLAG && f.type == "Tchar";
    std::string base = f.name.substr(0, static_cast<std::size_t>(std::max(max_length, 1)));
    if (base.empty()) base = "FIELD" + std::to_string(i + 1);
    auto free = [&](const std::string& name) {
      return std::find(taken.begin(), taken.end(), os::fold(name)) == taken.end() && (flag || !reserved_word(name));
    };
    std::string name = base;
    for (int32_t n = reserved_word(base) && !flag ? 1 : 2; !free(name); ++n) {
      const std::string number = std::to_string(n);
      name = base.substr(0, std::min(base.size(), static_cast<std::size_t>(max_length) - number.size())) + number;
    }
    f.name = name;
    taken.push_back(os::fold(name));
    if (f.column == f.name) f.column.clear();
  }
}

TabLayout tab_layout(std::string_view file) {
  TabLayout layout;
  os::File f;
  if (f.open(file, os::Access::Read, os::Share::Read, os::Disposition::Existing) != 0) return layout;
  // The heading lines are at the start, the trailing lines at the end: a file of any size is
  // read only there.
  constexpr int64_t HEAD = 1 << 20, TAIL = 4096;
  const int64_t size = f.size();
  std::string head(static_cast<std::size_t>(std::clamp<int64_t>(size, 0, HEAD)), '\0');
  head.resize(static_cast<std::size_t>(std::max<int64_t>(f.read_at(head.data(), static_cast<int64_t>(head.size()), 0), 0)));
  std::string tail(static_cast<std::size_t>(std::clamp<int64_t>(size, 0, TAIL)), '\0');
  const int64_t from = size - static_cast<int64_t>(tail.size());
  tail.resize(static_cast<std::size_t>(std::max<int64_t>(f.read_at(tail.data(), static_cast<int64_t>(tail.size()), from), 0)));
  auto line_at = [](std::string_view text, std::size_t& pos) {
    const std::size_t lf = std::min(text.find('\n', pos), text.size());
    std::string line(text.substr(pos, lf - pos));
    pos = lf + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rt::STRIPOUTERDELIMITERS(line, '\t');
    return line;
  };
  std::size_t pos = 0;
  const std::string names = line_at(head, pos);
  layout.columns = names.empty() ? 0 : static_cast<int32_t>(std::count(names.begin(), names.end(), '\t')) + 1;
  const std::string second = pos <= head.size() ? line_at(head, pos) : std::string();
  if (second.find('-') != std::string::npos && second.find_first_not_of("-\t") == std::string::npos)
    layout.heading_lines = 2;
  // The last line (without the line end that closes it) and the one before it.
  std::string_view rest(tail);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  const std::size_t lf = rest.rfind('\n');
  if (lf == std::string_view::npos) return layout;
  const std::string_view last = rest.substr(lf + 1);
  const std::string_view before = rest.substr(0, lf);
  const std::size_t blank = last.find(' ');
  const bool count_line = last.size() > 2 && last.front() == '(' && blank != std::string_view::npos &&
                          is_digits(last.substr(1, blank - 1)) &&
                          (last.substr(blank) == " row affected)" || last.substr(blank) == " rows affected)");
  if (!count_line) return layout;
  const std::size_t previous_lf = before.rfind('\n');
  std::string_view previous = previous_lf == std::string_view::npos ? before : before.substr(previous_lf + 1);
  if (!previous.empty() && previous.back() == '\r') previous.remove_suffix(1);
  layout.trailer_lines = previous.empty() ? 2 : 1;
  return layout;
}

std::string label_of(const Field& field) { return field.column.empty() ? field.name : field.column; }

int32_t text_width(const Field& field) {
  const std::size_t open = field.type.find('[');
  if (open == std::string::npos) return 0;
  const std::string word = field.type.substr(0, open);
  int32_t first = 0, second = 0;
  const int read = std::sscanf(field.type.c_str() + open, "[%d:%d", &first, &second);
  const bool has_second = read == 2;
  if (os::equal_fold(word, "string")) return first;
  // A logical field takes a word ("Yes", "true") that becomes its one character.
  for (std::string_view chars : {"Tchars", "Tnumeric", "Tdate"})
    if (os::equal_fold(word, chars)) return has_second && first == 1 ? second : 0;
  return 0;
}

int32_t text_units(std::string_view text) {
  int32_t sum = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c <= 126) sum += pixels(c);
    else if (c >= 0xC0 || c < 0x80) sum += 9;  // a character outside ASCII starts here: count it wide
  }
  static const int32_t base = base_pixels();
  return (sum * 4 + base - 1) / base;
}

}  // namespace DBEDIT::detail
