#include "datafiles/text_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/file_io.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/text_chars.h"
#include "datafiles/typetext.h"
#include "datafiles/value_text.h"
#include "datafiles/xbase_header.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr int32_t DATA_LINE_FLAGS = VT_NO_BRACES | VT_RANGES;
// The characters of a text STRTOREAL reads a number from.
constexpr std::size_t REAL_CHARS_READ = 100;

bool scalar_kind(Kind k) { return k >= Kind::Boolean && k <= Kind::String; }
bool braced_kind(Kind k) { return k == Kind::Record || k == Kind::Union || k == Kind::Array || k == Kind::List || k == Kind::Table; }


bool multi_dimensional(const Value& v) { return v.is(Kind::Array) && v.as_array().dims > 1; }

// A one-dimensional array or a list whose elements are scalars: one element per line in a
// text-line file.
bool lines_of_scalars(const Value& v) {
  const Value* type = element_type_of(v);
  return (v.is(Kind::List) || (v.is(Kind::Array) && v.as_array().dims == 1)) && type != nullptr &&
         scalar_kind(type->kind());
}

// Reads a whole file (or its first `limit` bytes) for a reader; false (with the open's error)
// when it cannot be read.
bool read_text(std::string_view name, std::string& text, int32_t& position, int32_t& error, int64_t limit = -1) {
  int32_t err = read_file_bytes(name, text, limit);
  record_error(err, 0, position, error);
  return err == 0;
}

bool read_text(std::string_view name, FileBytes& bytes, int32_t& position, int32_t& error) {
  int32_t err = read_file_bytes(name, bytes);
  record_error(err, 0, position, error);
  return err == 0;
}

// A line read as one value: records and unions, and elements of those and of containers, get
// their braces back (in `braced`, which a reader of many lines keeps for all of them).
bool read_line_value(std::string_view line, Value& target, bool braces, std::string& braced) {
  if (braces) {
    braced.clear();
    braced.append("{").append(line).append("}");
    line = braced;
  }
  int32_t pos = 1;
  int32_t err = 0;
  int32_t err_pos = 0;
  TEXTTOVALUE(line, pos, true, err_pos, err, target);
  return err == 0;
}

// A record whose components are all Booleans, Integers, Reals or Strings: the kind of record
// whose data lines read_plain_fields can mostly take on its own.
bool plain_record(const Value* type) {
  if (type == nullptr || !type->is(Kind::Record) || type->component_count() == 0) return false;
  for (const Value& c : type->as_record().components)
    if (!c.is(Kind::Boolean) && !c.is(Kind::Integer) && !c.is(Kind::Real) && !c.is(Kind::String)) return false;
  return true;
}

// Whether the whole field is one number token in its plain form: [sign] digits, and with
// `fraction` also [. digits] [E [sign] digits] after them.
bool plain_number(std::string_view f, bool fraction) {
  std::size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  auto digits = [&f, &i] {
    const std::size_t from = i;
    while (i < f.size() && chars::is_digit(f[i])) ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (fraction) {
    if (i < f.size() && f[i] == '.' && (++i, !digits())) return false;
    if (i < f.size() && (f[i] == 'E' || f[i] == 'e')) {
      ++i;
      if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
      if (!digits()) return false;
    }
  }
  return i == f.size();
}

// Powers of ten that a double holds exactly.
constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a digit; above 9 for any other character (one compare tells digits apart).
unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// Whether a number read from the start of a field stopped where the field ends: at the comma
// that separates it from the next field, or at the end of the line.
bool at_field_end(const char* p, const char* end) { return p == end || *p == ','; }

// The number at the start of `rest` read in one pass, when it is a whole field of the plain form
// (as plain_number with a fraction) and its value comes from one correctly rounded operation: at
// most 19 digits whose value fits in 53 bits, times or divided by an exact power of ten. That is
// the correctly rounded value of the text, the same that from_chars gives. Returns the
// characters taken; 0, with nothing set, for any other field: the caller then finds the field's
// end and takes the full check and conversion.
std::size_t quick_real(std::string_view rest, double& value) {
  const char* p = rest.data();
  const char* const end = p + rest.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint64_t mantissa = 0;
  int digits = 0;
  // Reads the digits that follow into the mantissa (which may overflow past 19 digits: such a
  // number is refused below); the count read.
  auto read_digits = [&p, end, &mantissa, &digits] {
    const char* from = p;
    for (unsigned d; p < end && (d = digit_value(*p)) <= 9; ++p) mantissa = mantissa * 10 + d;
    digits += static_cast<int>(p - from);
    return p - from;
  };
  if (read_digits() == 0) return 0;
  int exponent = 0;
  if (p < end && *p == '.') {
    ++p;
    const auto fraction = read_digits();
    if (fraction == 0) return 0;
    exponent = -static_cast<int>(fraction);
  }
  // Nineteen digits always fit in 64 bits; more take the full conversion.
  if (digits > 19) return 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool below = false;
    if (p < end && (*p == '+' || *p == '-')) below = *p++ == '-';
    const char* from = p;
    const char* const stop = end - p > 4 ? p + 4 : end;  // an exponent of more digits is not taken here
    int e = 0;
    for (unsigned d; p < stop && (d = digit_value(*p)) <= 9; ++p) e = e * 10 + static_cast<int>(d);
    if (p == from) return 0;
    exponent += below ? -e : e;
  }
  if (!at_field_end(p, end) || mantissa > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return 0;
  double v = static_cast<double>(mantissa);
  v = exponent < 0 ? v / EXACT_POWERS_OF_TEN[-exponent] : v * EXACT_POWERS_OF_TEN[exponent];
  value = negative ? -v : v;
  return static_cast<std::size_t>(p - rest.data());
}

// The integer at the start of `rest` when it is a whole field of an optional sign and one to nine
// digits, which always fit; the characters taken, or 0 (nothing set) for any other field, which
// the caller takes through the full check and conversion.
std::size_t quick_integer(std::string_view rest, int32_t& value) {
  const char* p = rest.data();
  const char* const end = p + rest.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* const from = p;
  const char* const stop = end - p > 10 ? p + 10 : end;  // a tenth digit is looked at only to refuse it
  uint32_t v = 0;  // ten digits may wrap: they are refused
  for (unsigned d; p < stop && (d = digit_value(*p)) <= 9; ++p) v = v * 10 + d;
  if (p == from || p - from > 9 || !at_field_end(p, end)) return 0;
  value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return static_cast<std::size_t>(p - rest.data());
}

// The characters that stop the scan of a quoted text: control bytes, the quote and the backslash.
constexpr std::array<bool, 256> QUOTED_STOPS = [] {
  std::array<bool, 256> stops{};
  for (int ch = 0; ch < 32; ++ch) stops[static_cast<std::size_t>(ch)] = true;
  stops['"'] = stops['\\'] = true;
  return stops;
}();

// Reads a data line of plain fields into a record of plain_record's kind: one field per
// component, separated by single commas, nothing else on the line (no blanks, no CR). A field is
// a plain number, a word of letters, a quoted text without control bytes inside (a doubled quote
// stays inside, as the general reader's token keeps it), or nothing for a String. Each field
// converts as the general reader converts its token, so a line taken here reads as it would
// there. False, with the record possibly half filled,
// for any other line or a field that does not convert: the general reader then reads the line
// and either fills every component or clears the record.
bool read_plain_fields(std::string_view line, Value& record) {
  auto& components = record.as_record().components;
  std::size_t at = 0;
  for (std::size_t n = 0; n < components.size(); ++n) {
    if (n > 0) {
      if (at >= line.size() || line[at] != ',') return false;
      ++at;
    }
    Value& c = components[n];
    // A number is read where it stands, and the field ends where the number does.
    const std::string_view rest(line.data() + at, line.size() - at);
    if (const std::size_t taken = c.is(Kind::Integer) ? quick_integer(rest, c.as_int())
                                  : c.is(Kind::Real)  ? quick_real(rest, c.as_real())
                                                      : 0;
        taken > 0) {
      at += taken;
      continue;
    }
    std::size_t end = at;
    bool escaped = false;  // the quoted text holds a quote or a backslash
    if (end < line.size() && line[end] == '"') {
      for (++end;; ++end) {
        // Ordinary characters are passed over with one table look-up each.
        while (end < line.size() && !QUOTED_STOPS[static_cast<unsigned char>(line[end])]) ++end;
        if (end == line.size()) return false;
        const char ch = line[end];
        if (static_cast<unsigned char>(ch) < 32) return false;
        if (ch == '\\') {
          escaped = true;
        } else {
          if (end + 1 == line.size() || line[end + 1] != '"') break;
          escaped = true;
          ++end;
        }
      }
      ++end;
    } else {
      // Unquoted fields are short: a plain loop finds their end sooner than a library search.
      while (end < line.size() && line[end] != ',') ++end;
    }
    const std::string_view f(line.data() + at, end - at);
    at = end;
    bool ok = false;
    switch (c.kind()) {
      case Kind::String: {
        Str& s = c.as_str();
        if (f.empty()) {
          s.clear();
          continue;
        }
        if (f.front() != '"') return false;
        std::string_view kept = f.substr(1, f.size() - 2);
        const std::size_t max = s.bounded() ? static_cast<std::size_t>(s.max()) : std::string_view::npos;
        // The general reader's unescaping of a text that holds quotes or backslashes.
        if (escaped) {
          if (!s.bounded()) {
            STRUNESCAPE(kept, s);
            continue;
          }
          Str unescaped;
          STRUNESCAPE(kept, unescaped);
          s.assign(std::string_view(unescaped.str()).substr(0, max));
          continue;
        }
        s.assign(kept.substr(0, max));
        continue;
      }
      case Kind::Integer: {
        // A sign and at most nine digits were read above. Longer numbers take the general
        // reader's own conversions; a field that fails them goes to it whole.
        if (!plain_number(f, false)) return false;
        ok = whole_number(f, c.as_int());
        break;
      }
      case Kind::Real: {
        if (!plain_number(f, true)) return false;
        // A short plain number that from_chars converts whole is the number reader's value too;
        // any other (out of range, longer than the reader looks) takes the reader itself.
        const std::size_t sign = f[0] == '+' || f[0] == '-' ? 1 : 0;
        double magnitude = 0.0;
        if (f.size() <= REAL_CHARS_READ) {
          const auto [stop, ec] = std::from_chars(f.data() + sign, f.data() + f.size(), magnitude);
          if (ec == std::errc() && stop == f.data() + f.size()) {
            c.as_real() = f[0] == '-' ? -magnitude : magnitude;
            continue;
          }
        }
        STRTOREAL(f, c.as_real(), ok);
        break;
      }
      case Kind::Boolean:
        // The words as the writer gives them; any other word goes through the word reader.
        if (f == "True" || f == "False") {
          c.as_bool() = f.size() == 4;
          continue;
        }
        if (f.empty() || !std::all_of(f.begin(), f.end(), chars::is_letter)) return false;
        STRTOBOOL(f, c.as_bool(), ok);
        break;
      default: return false;
    }
    if (!ok) return false;
  }
  return at == line.size();
}

// ---- Writing -------------------------------------------------------------------------------

// The data line of one value (or element): its text form without its own braces.
void put_data_line(FileOutput& out, const Value& v, int32_t flags, std::string& line) {
  line.clear();
  value_text(v, flags, line);
  line += '\n';
  out.put(line);
}

// One element per line of a text-line file. A String that ends with a line feed is written as it
// is; any other gets a line feed, and one that ends with a carriage return gets CR LF, since the
// reader takes a CR before the line feed as part of the line end: the element's own CR is kept.
void put_text_line(FileOutput& out, const Value& v, std::string& line) {
  if (v.is(Kind::String)) {
    std::string_view text = v.as_str().str();
    out.put(text);
    if (text.empty() || text.back() != '\n') out.put(text.empty() || text.back() != '\r' ? "\n" : "\r\n");
    return;
  }
  put_data_line(out, v, VT_RANGES, line);
}

// The number of columns of the header lines.
int32_t column_count(const Value& v) {
  const Value* inner = v.is_record_like() ? &v : element_type_of(v);
  return inner != nullptr && inner->is_record_like() ? inner->component_count() : 1;
}

void save_text(std::string_view name, const Value& source, int32_t& position, int32_t& error);

// The data lines of a text (those after the header lines and before the trailer lines), found
// as they are asked for rather than listed first.
class DataLines {
 public:
  DataLines(std::string_view text, int32_t header_lines, int32_t trailer_lines)
      : DataLines(text, text_line_count(text), header_lines, trailer_lines) {}
  // The same for a file's bytes, whose lines were counted as they were read.
  DataLines(const FileBytes& bytes, int32_t header_lines, int32_t trailer_lines)
      : DataLines(bytes.view(), bytes.line_count(), header_lines, trailer_lines) {}
  DataLines(std::string_view text, int64_t total, int32_t header_lines, int32_t trailer_lines) : lines_(text) {
    const int64_t skip = std::max(header_lines, 0);
    const int64_t drop = std::max(trailer_lines, 0);
    if (skip + drop >= total) return;
    count_ = static_cast<int32_t>(total - skip - drop);
    for (int64_t n = 0; n < skip; ++n) lines_.next(current_);
  }
  int32_t count() const { return count_; }
  // Data line n (from 1, up to count()); n never goes back.
  std::string_view line(int32_t n) {
    for (; read_ < n; ++read_) lines_.next(current_);
    return current_;
  }

 private:
  TextLines lines_;
  std::string_view current_;
  int32_t count_ = 0;
  int32_t read_ = 0;
};

}  // namespace

// ---- Readers and writers -------------------------------------------------------------------

void LOADTEXTFILE(std::string_view name, int32_t, Value& target, int32_t& position, int32_t& error) {
  if (target.is(Kind::String)) {
    FLUSHINICACHE(name);
    Str& s = target.as_str();
    std::string text;
    if (!read_text(name, text, position, error, s.bounded() ? s.max() : -1)) return;
    // An unbounded String takes the text over rather than a second copy of a file of any size.
    if (s.bounded()) s.assign(text);
    else s = Str(std::move(text));
    return;
  }
  if (multi_dimensional(target)) return record_error(conversion_error(Kind::Array), 1, position, error);
  if (!lines_of_scalars(target)) return LOADDELIMITEDFILE(name, 0, 0, 0, target, position, error);
  FLUSHINICACHE(name);
  FileBytes bytes;
  if (!read_text(name, bytes, position, error)) return;
  DataLines lines(bytes, 0, 0);
  std::string braced;
  fill_elements(target, lines.count(), [&lines, &braced](int32_t n, Value& element) {
    std::string_view line = lines.line(n);
    if (!element.is(Kind::String)) return read_line_value(line, element, false, braced);
    Str& s = element.as_str();
    s.assign(s.bounded() ? line.substr(0, static_cast<std::size_t>(s.max())) : line);
    return true;
  }, position, error);
}

void SAVETEXTFILE(std::string_view name, const Value& source, int32_t& position, int32_t& error) {
  save_text(name, source, position, error);
  if (error == 0) FLUSHINICACHE(name);
}

namespace {

void save_text(std::string_view name, const Value& source, int32_t& position, int32_t& error) {
  if (multi_dimensional(source)) return record_error(conversion_error(Kind::Array), 1, position, error);
  if (!source.is(Kind::String) && !lines_of_scalars(source))
    return SAVEDELIMITEDFILE(name, 0, 0, ',', source, position, error);
  FileOutput out(name);
  if (source.is(Kind::String)) {
    out.put(source.as_str().str());
  } else {
    std::string line;
    if (!for_each_row(source, position, error, [&](const Value& e) {
          put_text_line(out, e, line);
          return true;
        })) {
      out.abandon();
      return;
    }
  }
  record_error(out.commit(), 0, position, error);
}

}  // namespace

void LOADDELIMITEDFILE(std::string_view name, int32_t, int32_t header_lines, int32_t trailer_lines, Value& target,
                       int32_t& position, int32_t& error) {
  if (multi_dimensional(target)) return record_error(conversion_error(Kind::Array), 1, position, error);
  FileBytes bytes;
  if (!read_text(name, bytes, position, error)) return;
  DataLines lines(bytes, header_lines, trailer_lines);
  const int32_t failed = conversion_error(target.kind());
  std::string braced;
  switch (target.kind()) {
    case Kind::String: {
      if (lines.count() == 0 || lines.line(1).empty()) return;
      Value s = Value::string();
      if (!read_line_value(lines.line(1), s, false, braced)) return record_error(failed, 1, position, error);
      Str& to = target.as_str();
      std::string_view kept = s.as_str().str();
      to.assign(to.bounded() ? kept.substr(0, static_cast<std::size_t>(to.max())) : kept);
      return;
    }
    case Kind::Record:
    case Kind::Union:
    case Kind::Set:
      if (lines.count() == 0 || lines.line(1).empty()) return;
      if (!read_line_value(lines.line(1), target, !target.is(Kind::Set), braced)) record_error(failed, 1, position, error);
      return;
    default: break;
  }
  const Value* type = element_type_of(target);
  const bool braces = type != nullptr && braced_kind(type->kind());
  const bool plain = plain_record(type);
  fill_elements(target, lines.count(), [&lines, braces, plain, &braced](int32_t n, Value& element) {
    std::string_view line = lines.line(n);
    return (plain && read_plain_fields(line, element)) || read_line_value(line, element, braces, braced);
  }, position, error);
}

void SAVEDELIMITEDFILE(std::string_view name, int32_t header_lines, int32_t trailer_lines, int32_t separator,
                       const Value& source, int32_t& position, int32_t& error) {
  if (multi_dimensional(source)) return record_error(conversion_error(Kind::Array), 1, position, error);
  FileOutput out(name);
  out.put(header_lines_text(source, header_lines, separator));
  std::string line;
  switch (source.kind()) {
    case Kind::String:
    case Kind::Record:
    case Kind::Union:
    case Kind::Set: put_data_line(out, source, DATA_LINE_FLAGS, line); break;
    default: {
      // The records of a list or table bound to an Xbase file of the Xbase shape hold their
      // fields as character arrays, written as the texts they are.
      const int32_t flags = DATA_LINE_FLAGS | (ISXBASEBOUND(source) ? VT_CHARS_AS_STRINGS : 0);
      if (!for_each_row(source, position, error, [&](const Value& e) {
            put_data_line(out, e, flags, line);
            return true;
          })) {
        out.abandon();
        return;
      }
    }
  }
  out.put(trailer_lines_text(data_row_count(source), trailer_lines));
  record_error(out.commit(), 0, position, error);
}

// ---- Rows ----------------------------------------------------------------------------------

std::vector<std::string_view> data_lines(std::string_view text, int32_t header_lines, int32_t trailer_lines) {
  DataLines rows(text, header_lines, trailer_lines);
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(rows.count()));
  for (int32_t n = 1; n <= rows.count(); ++n) lines.push_back(rows.line(n));
  return lines;
}

bool for_each_row(const Value& v, int32_t& position, int32_t& error, const std::function<bool(const Value&)>& put) {
  int32_t at = 0;
  int32_t err = 0;
  bool stopped = false;
  auto each = [&](const Value& e) {
    ++at;
    stopped = !put(e);
    return !stopped;
  };
  if (v.is(Kind::Table)) {
    err = for_each_in_key_order(v, each);
    ++at;
  } else {
    int32_t failed_at = 0;
    err = for_each_element(v, each, failed_at);
    at = failed_at;
  }
  if (stopped) return false;
  if (err == 0) return true;
  record_error(conversion_error(v.kind()), at, position, error);
  return false;
}

int32_t data_row_count(const Value& v) {
  if (v.is(Kind::Array)) return static_cast<int32_t>(v.as_array().elements.size());
  if (v.is(Kind::List) || v.is(Kind::Table)) return list_count(v);
  return 1;
}

// ---- Header and trailer lines --------------------------------------------------------------

std::string header_lines_text(const Value& v, int32_t header_lines, int32_t separator) {
  if (header_lines < 1) return {};
  std::optional<std::string> names;
  if (v.is(Kind::Table)) {
    Str text;
    TABLEFIELDNAMETEXT(v, text);
    names = text.take();
  }
  const char sep = static_cast<char>(separator);
  std::string line;
  const int32_t columns = column_count(v);
  for (int32_t n = 1; n <= columns; ++n) {
    if (n > 1) line += sep;
    line += FIELDNAMEOF(names ? std::optional<std::string_view>(*names) : std::nullopt, n);
  }
  line += '\n';
  if (header_lines < 2) return line;
  std::string dashes = line;
  for (char& c : dashes)
    if (c != sep && c != '\n') c = '-';
  return line + dashes;
}

void WRITEHEADERLINES(const Value& v, DATAFILE& file, int32_t header_lines, int32_t separator) {
  if (!file.is_open()) return;
  std::string text = header_lines_text(v, header_lines, separator);
  FILEWRITE(text.data(), static_cast<int32_t>(text.size()), file);
}

std::string row_count_line(int32_t rows) {
  return "(" + std::to_string(rows) + " row" + (rows == 1 ? "" : "s") + " affected)\n";
}

std::string trailer_lines_text(int32_t rows, int32_t trailer_lines) {
  if (trailer_lines < 1) return {};
  return (trailer_lines >= 2 ? "\n" : "") + row_count_line(rows);
}

void WRITETRAILERLINES(int32_t rows, DATAFILE& file, int32_t trailer_lines) {
  if (!file.is_open()) return;
  std::string text = trailer_lines_text(rows, trailer_lines);
  FILEWRITE(text.data(), static_cast<int32_t>(text.size()), file);
}

// ---- Utilities -----------------------------------------------------------------------------

int32_t FILELASTBYTE(std::string_view name) {
  int32_t size = FILESIZEOF(name);
  if (size <= 0) return 0;
  DATAFILE file;
  int32_t err = FILEOPEN(name, 'R', file);
  if (err != 0) {
    raise(err);
    return 0;
  }
  unsigned char last = 0;
  FILESEEK(size, file);
  return FILEREAD(&last, 1, file) ? last : 0;
}

void SORTTEXTFILE(std::string_view name, int32_t max_line, char order, int32_t mode, bool drop_duplicates) {
  if (FILESIZEOF(name) < 0 && DIRNORMALIZE(name)) return raise(ERR_FILE_READ);  // a folder cannot be read
  if (FILESIZEOF(name) <= 0 || max_line < 1) return;
  Value lines = Value::array(1, 0, Value::string({}, max_line), true);
  LOADFILE_ARRAY(name, FILE_TEXT, Value(), lines);
  STRARRAYSORTWORK(order, mode, drop_duplicates, lines);
  char head[3];
  FILEREADHEAD(name, head, sizeof head);
  const std::string_view line_end = std::strcmp(head, "\r\n") == 0 ? "\r\n" : "\n";
  for (Value& e : lines.as_array().elements) {
    Str& s = e.as_str();
    std::string text = s.str().substr(0, static_cast<std::size_t>(std::max<int64_t>(0, int64_t{max_line} - static_cast<int64_t>(line_end.size()))));
    text += line_end;
    s.assign(text.substr(0, static_cast<std::size_t>(max_line)));
  }
  SAVEFILE_ARRAY(name, FILE_TEXT, Value(), lines);
}

void FILEREPLACETEXT(std::string_view name, std::string_view search, const Value& replacement, int32_t start,
                     int32_t max_count, int32_t options) {
  if (FILESIZEOF(name) < 0 && DIRNORMALIZE(name)) return raise(ERR_FILE_READ);  // a folder cannot be read
  if (FILESIZEOF(name) <= 0 || search.empty() || !replacement.is(Kind::String)) return;
  std::string text;
  if (int32_t err = read_file_bytes(name, text); err != 0) return raise(err);
  const std::string_view with = replacement.as_str().str();
  const int32_t limit = max_count < 0 ? INT32_MAX : max_count;
  start = std::max(start, 1);
  std::string result;
  int32_t count = 0;
  std::size_t star = search.size() > 1 ? search.find('*', 1) : std::string_view::npos;
  if (star != std::string_view::npos) {
    const std::string_view first = search.substr(0, star);
    const std::string_view last = search.substr(star + 1);
    std::size_t copied = 0;  // the bytes of the text already in the result
    int32_t from = start;
    while (count < limit) {
      int32_t begin = STRSEARCH(text, first, from, options);
      if (begin == 0) break;
      std::size_t end = text.size();
      if (!last.empty()) {
        int32_t found = STRSEARCH(text, last, begin, options);
        if (found == 0) break;
        end = static_cast<std::size_t>(found - 1) + last.size();
      }
      result.append(text, copied, static_cast<std::size_t>(begin - 1) - copied).append(with);
      copied = end;
      from = static_cast<int32_t>(end) + 1;
      ++count;
      if (end >= text.size()) break;
    }
    result.append(text, std::min(copied, text.size()));
  } else {
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return;
    const int32_t size = static_cast<int32_t>(text.size());
    if (start > size) return;
    int32_t length = 0;
    MEMREPLACE(text.data(), size, search.data(), static_cast<int32_t>(search.size()), with.data(),
               static_cast<int32_t>(with.size()), start - 1, limit, options, '\0', nullptr, 0, &length, &count);
    if (count == 0) return;
    result.assign(static_cast<std::size_t>(length) + 1, '\0');
    MEMREPLACE(text.data(), size, search.data(), static_cast<int32_t>(search.size()), with.data(),
               static_cast<int32_t>(with.size()), start - 1, limit, options, '\0', result.data(), length + 1,
               &length, &count);
    result.resize(static_cast<std::size_t>(length));
  }
  if (count > 0) raise(save_file(name, result));
}

void CTEXTLINE(const char* text, int32_t line, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return;
  buffer[0] = '\0';
  if (text == nullptr || *text == '\0' || line < 1) return;
  CSTRGETLINE(text, line, buffer, size);
}

void CTEXTDELETELINE(char* text, int32_t line) {
  if (text == nullptr || line < 1) return;
  char* begin = const_cast<char*>(CSTRLINEPTR(text, line));
  if (begin == nullptr) return;
  char* lf = std::strchr(begin, '\n');
  if (lf == nullptr) return;
  std::memmove(begin, lf + 1, std::strlen(lf + 1) + 1);
}

}  // namespace rt
