#include "datafiles/query_files.h"

#include <vector>

#include "datafiles/file_io.h"
#include "datafiles/load_save.h"
#include "datafiles/text_files.h"
#include "datafiles/value_text.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

bool row_kind(Kind k) { return k >= Kind::Boolean && k <= Kind::Set; }

// What one row is parsed with.
struct RowParse {
  std::string_view row;
  char separator;
  std::string_view null_text;
  int32_t null_value;
  int32_t& error_position;
  int32_t& error;

  // The character at the 1-based position, 0 past the end.
  char at(int32_t p) const {
    return p >= 1 && p <= static_cast<int32_t>(row.size()) ? row[static_cast<std::size_t>(p - 1)] : '\0';
  }
  // Blanks, TAB, CR and LF, but never the separator.
  void skip_blanks(int32_t& p) const {
    for (char c = at(p); (c == ' ' || c == '\t' || c == '\r' || c == '\n') && c != separator; c = at(++p)) {
    }
  }
  // The row up to the end of the field that starts at p: the next separator or the end.
  std::string_view field_text(int32_t p) const {
    std::size_t end = row.find(separator, static_cast<std::size_t>(p > 0 ? p - 1 : 0));
    return row.substr(0, end);
  }
  void fail(int32_t number, int32_t p) { record_error(number, p, error_position, error); }

  void value(int32_t& p, Value& target);
  void scalar(int32_t& p, Value& target);
  void string(int32_t& p, Str& target);
  void set(int32_t& p, Value& target);
};

void RowParse::value(int32_t& p, Value& target) {
  switch (target.kind()) {
    case Kind::String: return string(p, target.as_str());
    case Kind::Set: return set(p, target);
    case Kind::Record:
    case Kind::Union:
      for (Value& c : target.as_record().components) {
        value(p, c);
        skip_blanks(p);
        if (at(p) == separator && separator != '\0') ++p;
      }
      return;
    default:
      if (target.is_scalar()) return scalar(p, target);
      return fail(ERR_UNIDENTIFIABLE, p);
  }
}

void RowParse::scalar(int32_t& p, Value& target) {
  skip_blanks(p);
  Str token;
  STRNEXTTOKEN(field_text(p), p, token);
  bool ok = false;
  switch (target.kind()) {
    case Kind::Boolean: STRTOBOOL(token, target.as_bool(), ok); break;
    case Kind::Enum: STRTOENUM(token, target.as_enum(), ok); break;
    case Kind::Integer: ok = whole_number(token, target.as_int()); break;
    case Kind::Fixed: STRTOFIXED(token, target.as_fixed(), ok); break;
    default: STRTOREAL(token, target.as_real(), ok); break;
  }
  if (ok) return;
  if (token.str() != null_text) return fail(conversion_error(target.kind()), p);
  switch (target.kind()) {
    case Kind::Boolean: target.as_bool() = null_value != 0; break;
    case Kind::Enum: target.as_enum() = null_value & 0xFF; break;
    case Kind::Integer: target.as_int() = null_value; break;
    case Kind::Fixed: target.as_fixed() = null_value * FIXED_ONE; break;
    default: target.as_real() = null_value; break;
  }
}

void RowParse::string(int32_t& p, Str& target) {
  const std::size_t from = static_cast<std::size_t>(std::max(p, 1) - 1);
  std::size_t stop = from;
  while (stop < row.size() && row[stop] != separator && row[stop] != '\r' && row[stop] != '\n') ++stop;
  std::string_view text = row.substr(std::min(from, row.size()), stop - std::min(from, row.size()));
  p = static_cast<int32_t>(stop) + 1;
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  // A column padded with blanks before it still reads as the null text (the text has no
  // trailing blanks, so one that starts with a blank holds something else too).
  auto null_padded = [this](std::string_view t) {
    return !t.empty() && t[0] == ' ' && t.substr(t.find_first_not_of(' ')) == null_text;
  };
  if (null_padded(text)) text = null_text;
  // A text cut to the String's length loses the blanks the cut leaves at its end too: a column's
  // trailing blanks are padding, so a String read from a column never ends in one. What the cut
  // leaves is read as a column too: blanks and the null text are the null text, as they would
  // be when the String is saved and read again.
  if (target.bounded() && text.size() > static_cast<std::size_t>(target.max())) {
    text = text.substr(0, static_cast<std::size_t>(target.max()));
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    if (null_padded(text)) text = null_text;
  }
  target.assign(text);
}

void RowParse::set(int32_t& p, Value& target) {
  Value members = target.empty_like();
  int32_t at_error = 0;
  int32_t err = 0;
  TEXTTOVALUE(field_text(p), p, true, at_error, err, members);
  if (err != 0) return fail(err, at_error);
  target = std::move(members);
}

// The row text of a value, appended; 0, 764, or 986 for a String holding a CR or LF, which
// would end its field and row on reading (its row could not be loaded back).
int32_t row_text(const Value& v, char separator, std::string& out) {
  if (!row_kind(v.kind())) return ERR_UNIDENTIFIABLE;
  if (v.is(Kind::String)) {
    if (v.as_str().str().find_first_of("\r\n") != std::string_view::npos) return ERR_STRING_CONVERSION;
    const std::size_t from = out.size();
    out += v.as_str().str();
    for (std::size_t i = from; i < out.size(); ++i)
      if (out[i] == separator) out[i] = '?';
    return 0;
  }
  if (!v.is_record_like()) {
    value_text(v, VT_RANGES, out);
    return 0;
  }
  bool first = true;
  for (const Value& c : v.as_record().components) {
    if (!c.is_scalar() && !c.is(Kind::String) && !c.is(Kind::Set)) return ERR_UNIDENTIFIABLE;
    if (!first) out += separator;
    first = false;
    if (const int32_t err = row_text(c, separator, out); err != 0) return err;
  }
  return 0;
}

// A row without the separators that enclose it, when the separator is a control character.
std::string_view stripped(std::string_view row, int32_t separator) {
  if (separator >= 1 && separator <= 26 && row.size() >= 2 && row.front() == static_cast<char>(separator) &&
      row.back() == static_cast<char>(separator))
    return row.substr(1, row.size() - 2);
  return row;
}

// Parses a whole row into the value: true when it converted.
bool parse_row(std::string_view row, int32_t separator, Value& target) {
  int32_t p = 1;
  int32_t at = 0;
  int32_t err = 0;
  QUERYROWPARSE(stripped(row, separator), p, true, separator, QUERY_NULL, 0, at, err, target);
  return err == 0;
}

// A String's lines, each ending in a line feed. The reader takes one CR before a line feed as part
// of the line end, so a line whose own text ends in a CR is written with one more: the String
// loads back as it was.
void put_string_rows(FileOutput& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    out.put(line);
    out.put(!line.empty() && line.back() == '\r' ? "\r\n" : "\n");
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
}

void load_kind(const FileRequest& r, int32_t size, Value& target, int32_t& position, int32_t& error) {
  LOADQUERYFILE(r.name, size, r.options.header_lines, r.options.trailer_lines, r.options.separator, target, position,
                error);
}
void save_kind(const FileRequest& r, const Value& source, int32_t& position, int32_t& error) {
  SAVEQUERYFILE(r.name, r.options.header_lines, r.options.trailer_lines, r.options.separator, source, position,
                error);
}

}  // namespace

void QUERYROWPARSE(std::string_view row, int32_t& position, bool outermost, int32_t separator,
                   std::string_view null_text, int32_t null_value, int32_t& error_position, int32_t& error,
                   Value& target) {
  if (outermost) error_position = error = 0;
  RowParse parse{row, static_cast<char>(separator), null_text, null_value, error_position, error};
  if (!row_kind(target.kind())) return parse.fail(ERR_UNIDENTIFIABLE, position);
  parse.value(position, target);
  if (outermost && error != 0) target.clear();
}

int32_t QUERYROWTEXT(const Value& v, int32_t separator, Value& out) {
  if (!out.is(Kind::String) || !out.as_str().bounded()) return ERR_STRING_TYPE;
  std::string text;
  int32_t err = row_text(v, static_cast<char>(separator), text);
  if (err == 0) out.as_str().append(text);
  return err;
}

void LOADQUERYFILE(std::string_view name, int32_t, int32_t header_lines, int32_t trailer_lines, int32_t separator,
                   Value& target, int32_t& position, int32_t& error) {
  std::string text;
  if (int32_t err = read_file_bytes(name, text); err != 0) return record_error(err, 0, position, error);
  const std::vector<std::string_view> rows = data_lines(text, header_lines, trailer_lines);
  const int32_t failed = conversion_error(target.kind());
  switch (target.kind()) {
    case Kind::String: {
      std::string joined;
      for (std::string_view row : rows) joined.append(row).append("\n");
      Str& s = target.as_str();
      s.assign(s.bounded() ? std::string_view(joined).substr(0, static_cast<std::size_t>(s.max())) : joined);
      return;
    }
    case Kind::Record:
    case Kind::Union:
    case Kind::Set:
      if (!rows.empty() && !stripped(rows[0], separator).empty() && !parse_row(rows[0], separator, target))
        record_error(failed, 1, position, error);
      return;
    default:
      fill_elements(target, static_cast<int32_t>(rows.size()), [&](int32_t n, Value& element) {
        return parse_row(rows[static_cast<std::size_t>(n - 1)], separator, element);
      }, position, error);
  }
}

void SAVEQUERYFILE(std::string_view name, int32_t header_lines, int32_t trailer_lines, int32_t separator,
                   const Value& source, int32_t& position, int32_t& error) {
  if (source.is(Kind::Array) && source.as_array().dims != 1)
    return record_error(conversion_error(Kind::Array), 1, position, error);
  const char sep = static_cast<char>(separator);
  FileOutput out(name);
  out.put(header_lines_text(source, header_lines, separator));
  int32_t rows = 0;
  std::string line;
  // Writes one row; false (with the error at the row) when the value has no row form.
  auto put = [&](const Value& v) {
    line.clear();
    if (int32_t err = row_text(v, sep, line); err != 0) {
      // A field that cannot be written so that it reads back fails the save of the whole value.
      record_error(err == ERR_STRING_CONVERSION ? conversion_error(source.kind()) : err, rows + 1, position, error);
      return false;
    }
    line += '\n';
    out.put(line);
    ++rows;
    return true;
  };
  bool ok = true;
  if (source.is(Kind::String)) {
    // An empty String is no row: a line feed written for it would load back as an empty line.
    std::string_view text = source.as_str().str();
    put_string_rows(out, text);
    rows = text.empty() ? 0 : text_line_count(text);  // the line feed added counts
  } else if (source.is_record_like() || source.is(Kind::Set)) {
    ok = put(source);
  } else {
    ok = for_each_row(source, position, error, put);
  }
  if (!ok) return out.abandon();
  out.put(trailer_lines_text(rows, trailer_lines));
  record_error(out.commit(), 0, position, error);
}

void start_query_files() { register_file_kind(FILE_QUERYOUTPUT, load_kind, save_kind); }

}  // namespace rt
