#include "datafiles/xbase_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "os/bytes.h"
#include "datafiles/file_binding.h"
#include "datafiles/file_io.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/typetext.h"
#include "datafiles/value_text.h"
#include "runtime/codec.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// The field of a String written one line per record, and of a set one member or range per record.
constexpr int32_t STRING_FIELD = 255;
constexpr int32_t SET_FIELD = 72;
constexpr int32_t DECIMALS_MAX = 9;

bool record_kind(Kind k) { return k >= Kind::Boolean && k <= Kind::Union; }

// Field n of the table; nullptr past its fields.
const XbaseField* field_at(const XbaseFieldTable& table, int32_t n) {
  if (n < 1 || n > XBASE_FIELDS_MAX || n > static_cast<int32_t>(table.fields.size())) return nullptr;
  return &table.fields[static_cast<std::size_t>(n - 1)];
}

// A Real in plain decimal with the field's decimals; false for a value that is not a number.
bool real_decimal_text(double value, int32_t decimals, std::string& text) {
  if (!std::isfinite(value)) return false;
  if (value == 0) value = 0;  // no "-0"
  char digits[400];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return false;
  text.assign(digits, end);
  return true;
}

// A number text with no digit but zeros: a value other than 0 written so would read back as 0,
// so it cannot be written with the field's decimals.
bool written_as_zero(std::string_view text) { return text.find_first_of("123456789") == std::string_view::npos; }

// The text a scalar, String or character array takes in the field, and whether it goes to the
// right of the field; false when the field's letter does not fit the value.
bool field_text(const Value& v, const XbaseField& f, std::string& text, bool& right) {
  right = true;
  switch (v.kind()) {
    case Kind::Boolean:
      text = v.as_bool() ? "Y" : "N";
      return f.type == 'L';
    case Kind::Enum: text = std::to_string(v.as_enum()); return f.type == 'N';
    case Kind::Integer: text = std::to_string(v.as_int()); return f.type == 'N';
    case Kind::Fixed:
      if (f.type != 'N' || f.decimals > DECIMALS_MAX) return false;
      text = xbase_decimal_text(v.as_fixed(), f.decimals);
      return v.as_fixed() == 0 || !written_as_zero(text);
    case Kind::Real:
      return f.type == 'N' && f.decimals <= DECIMALS_MAX && real_decimal_text(v.as_real(), f.decimals, text) &&
             (v.as_real() == 0 || !written_as_zero(text));
    case Kind::String:
      right = false;
      text = v.as_str().str();
      return f.type == 'C';
    default:
      // A character array fills a field of any letter with its first characters.
      right = false;
      text = char_array_bytes(v).substr(0, static_cast<std::size_t>(f.width));
      return is_char_array(v);
  }
}

// Each field moves the field number and the byte position on, whatever happened.
void next_field(const XbaseField* f, int32_t& field, int32_t& position) {
  ++field;
  if (f != nullptr) position += f->width;
}

// One field written from a scalar, String or character array.
void encode_field(const Value& v, const XbaseFieldTable& table, int32_t& field, std::string& record,
                  int32_t& position, int32_t& error_position, int32_t& error) {
  const XbaseField* f = field_at(table, field);
  std::string text;
  bool right = true;
  const std::size_t at = static_cast<std::size_t>(position - 1);
  const std::size_t width = f != nullptr ? static_cast<std::size_t>(f->width) : 0;
  if (f == nullptr || at + width > record.size() || !field_text(v, *f, text, right) || text.size() > width) {
    record_error(ERR_NOT_REPRESENTABLE, field, error_position, error);
  } else {
    record.replace(at, width, width, ' ');
    record.replace(right ? at + width - text.size() : at, text.size(), text);
  }
  next_field(f, field, position);
}

// Hands each field-sized part of a value to `one`: the components of a record or union in order,
// or the value itself. A component without a field of its own gives 658 and passes its field.
template <class V, class One>
void each_field_part(V& v, const XbaseFieldTable& table, int32_t& field, int32_t& position,
                     int32_t& error_position, int32_t& error, One&& one) {
  if (!v.is_record_like()) return one(v);
  for (auto& c : v.as_record().components) {
    if (c.is_scalar() || c.is(Kind::String) || is_char_array(c)) {
      one(c);
    } else {
      record_error(ERR_NOT_REPRESENTABLE, field, error_position, error);
      next_field(field_at(table, field), field, position);
    }
  }
}

// The field's text without its trailing blanks.
std::string_view trimmed(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A number read from a numeric field into the value; false (the value as it was) when the text is
// no number of its kind.
template <class T>
bool read_number(std::string_view text, void (*reader)(std::string_view, T&, bool&), T& target) {
  T value{};
  bool ok = false;
  reader(text, value, ok);
  if (ok) target = value;
  return ok;
}

void integer_reader(std::string_view text, int32_t& value, bool& ok) { ok = whole_number(text, value); }

// One field read into a scalar, String or character array.
void decode_field(std::string_view record, const XbaseFieldTable& table, int32_t& field, Value& v,
                  int32_t& position, int32_t& error_position, int32_t& error) {
  const XbaseField* f = field_at(table, field);
  const std::size_t at = static_cast<std::size_t>(position - 1);
  bool ok = f != nullptr && at + static_cast<std::size_t>(f->width) <= record.size();
  if (ok) {
    const std::string_view text = record.substr(at, static_cast<std::size_t>(f->width));
    const bool numeric = f->type == 'N';
    switch (v.kind()) {
      case Kind::Boolean:
        ok = f->type == 'L';
        if (ok) v.as_bool() = !text.empty() && xbase_logical_true(text[0]);
        break;
      case Kind::Enum: ok = numeric && read_number<int32_t>(text, STRTOENUM, v.as_enum()); break;
      case Kind::Integer: ok = numeric && read_number<int32_t>(text, integer_reader, v.as_int()); break;
      case Kind::Fixed: ok = numeric && read_number<int64_t>(text, STRTOFIXED, v.as_fixed()); break;
      case Kind::Real: ok = numeric && read_number<double>(text, STRTOREAL, v.as_real()); break;
      case Kind::String:
        ok = f->type == 'C' || f->type == 'D';
        if (ok) v.as_str().assign(trimmed(text));  // copy delivery: 615 for a String too short
        break;
      default:
        ok = is_char_array(v);
        if (ok) {
          std::vector<Value>& chars = v.as_array().elements;
          for (std::size_t i = 0; i < chars.size(); ++i)
            chars[i].as_enum() = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        }
    }
  }
  if (!ok) record_error(ERR_NOT_REPRESENTABLE, field, error_position, error);
  next_field(f, field, position);
}

// The record check of the checking switch: once every field is done, the position stands just
// past the record.
void check_record_end(const XbaseFieldTable& table, int32_t field, int32_t position, int32_t number,
                      int32_t& error_position, int32_t& error) {
  if (consistency_checks() && field > static_cast<int32_t>(table.fields.size()) &&
      position != table.record_length + 1)
    record_error(number, field, error_position, error);
}

// Decodes a whole record into the value from field 1: true when it converted.
bool decode_record(std::string_view record, const XbaseFieldTable& table, Value& v) {
  int32_t position = 1;
  int32_t field = 1;
  int32_t at = 0;
  int32_t err = 0;
  XBASEDECODERECORD(record, position, table, field, v, at, err);
  return err == 0;
}

// A member ("3") or a range ("1..4", "1:4") of a set field, added to the members; false for any
// other text or a member outside the set's range.
bool add_set_part(std::string_view text, Set& members) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos || text.find(',') != std::string_view::npos) return false;
  const std::string bracketed = "[" + std::string(trimmed(text.substr(first))) + "]";
  Value part = Value::set(members.lo(), members.hi());
  int32_t position = 1;
  int32_t at = 0;
  int32_t err = 0;
  TEXTTOVALUE(bracketed, position, true, at, err, part);
  if (err != 0 || position != static_cast<int32_t>(bracketed.size()) + 1) return false;
  for (int64_t m = members.lo(); m <= members.hi(); ++m)
    if (part.as_set().has(static_cast<int32_t>(m))) members.add(static_cast<int32_t>(m));
  return true;
}

// The members and ranges of a set's text with ".." ranges, one text each.
std::vector<std::string> set_parts(const Value& set) {
  std::string text;
  value_text(set, VT_RANGES, text);
  std::vector<std::string> parts;
  std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
  while (!inner.empty()) {
    std::size_t comma = inner.find(',');
    parts.emplace_back(inner.substr(0, comma));
    inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
  }
  return parts;
}

// The lines of a String: each without its line feed, the last one also when none ends it.
std::vector<std::string_view> string_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  return lines;
}

void load_kind(const FileRequest& r, int32_t size, Value& target, int32_t& position, int32_t& error) {
  LOADXBASEFILE(r.name, size, target, position, error);
}
void save_kind(const FileRequest& r, const Value& source, int32_t& position, int32_t& error) {
  SAVEXBASEFILE(r.name, source, position, error);
}

}  // namespace

bool xbase_logical_true(char c) { return c == 'T' || c == 'Y' || c == 't' || c == 'y'; }

std::string xbase_decimal_text(int64_t raw, int32_t decimals) {
  decimals = std::max(decimals, 0);
  const bool negative = raw < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  // Ten-thousandths rounded to the field's decimals when it has fewer than four.
  uint64_t unit = 1;
  for (int32_t d = decimals; d < 4; ++d) unit *= 10;
  magnitude = (magnitude / unit + (magnitude % unit >= unit / 2 && unit > 1 ? 1 : 0)) * unit;
  const uint64_t whole = magnitude / FIXED_ONE;
  std::string fraction = std::to_string(magnitude % FIXED_ONE + FIXED_ONE).substr(1);  // four digits
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  std::string text = (negative && magnitude != 0 ? "-" : "") + std::to_string(whole);
  if (decimals > 0) text += "." + fraction;
  return text;
}

void XBASEENCODERECORD(const Value& v, const XbaseFieldTable& table, int32_t& field, std::string& record,
                       int32_t& position, int32_t& error_position, int32_t& error) {
  if (v.is_none()) return record_error(ERR_UNIDENTIFIABLE, field, error_position, error);
  if (!record_kind(v.kind()) || field > XBASE_FIELDS_MAX)
    return record_error(ERR_NOT_REPRESENTABLE, field, error_position, error);
  record.resize(static_cast<std::size_t>(std::max(table.record_length, 1)), ' ');
  if (position <= 1) {
    record[0] = ' ';  // the delete flag of a live record
    position = 2;
  }
  each_field_part(v, table, field, position, error_position, error, [&](const Value& part) {
    encode_field(part, table, field, record, position, error_position, error);
  });
  check_record_end(table, field, position, ERR_ADT_SAVE, error_position, error);
}

void XBASEDECODERECORD(std::string_view record, int32_t& position, const XbaseFieldTable& table, int32_t& field,
                       Value& v, int32_t& error_position, int32_t& error) {
  if (v.is_none()) return record_error(ERR_UNIDENTIFIABLE, field, error_position, error);
  if (!record_kind(v.kind())) return record_error(ERR_NOT_REPRESENTABLE, field, error_position, error);
  if (position <= 1) position = 2;  // past the delete flag
  each_field_part(v, table, field, position, error_position, error, [&](Value& part) {
    decode_field(record, table, field, part, position, error_position, error);
  });
  check_record_end(table, field, position, ERR_ADT_LOAD, error_position, error);
}

void LOADXBASEFILE(std::string_view name, int32_t size, Value& target, int32_t& position, int32_t& error) {
  if (size == 0) return;
  const int32_t failed = conversion_error(target.kind());
  XbaseFieldTable table;
  if (!XBASEREADHEADER(name, table)) return record_error(failed, 1, position, error);
  std::string bytes;
  if (int32_t err = read_file_bytes(name, bytes); err != 0) return record_error(err, 0, position, error);
  // The records not marked deleted, up to the last whole one.
  std::vector<std::string_view> records;
  const std::size_t length = static_cast<std::size_t>(table.record_length);
  for (std::size_t at = static_cast<std::size_t>(table.header_length); at + length <= bytes.size(); at += length) {
    std::string_view record(bytes.data() + at, length);
    if (!xbase_record_deleted(record)) records.push_back(record);
  }
  const int32_t count = static_cast<int32_t>(records.size());
  switch (target.kind()) {
    case Kind::String: {
      // A file without fields holds no text to give.
      const char first = table.fields.empty() ? '\0' : table.fields[0].type;
      if (count > 0 && first != 'C' && first != 'D') return record_error(failed, 1, position, error);
      std::string text;
      Value line = Value::string();
      for (int32_t n = 1; n <= count; ++n) {
        if (!decode_record(records[static_cast<std::size_t>(n - 1)], table, line))
          return record_error(failed, n, position, error);
        text.append(line.as_str().str()).append("\n");
      }
      target.as_str().assign(text);
      return;
    }
    case Kind::Record:
    case Kind::Union:
      if (count == 0 || !decode_record(records[0], table, target)) record_error(failed, 1, position, error);
      return;
    case Kind::Set: {
      if (count > 0 && table.fields.empty()) return record_error(failed, 1, position, error);
      Set members(target.as_set().lo(), target.as_set().hi());
      const std::size_t width = table.fields.empty() ? 0 : static_cast<std::size_t>(table.fields[0].width);
      for (int32_t n = 1; n <= count; ++n) {
        if (!add_set_part(records[static_cast<std::size_t>(n - 1)].substr(1, width), members))
          return record_error(failed, n, position, error);
      }
      target.as_set() = std::move(members);
      return;
    }
    default:
      fill_elements(target, count, [&](int32_t n, Value& element) {
        return decode_record(records[static_cast<std::size_t>(n - 1)], table, element);
      }, position, error);
  }
}

void SAVEXBASEFILE(std::string_view name, const Value& source, int32_t& position, int32_t& error) {
  const int32_t failed = conversion_error(source.kind());
  // What one record holds, and the text that names its fields.
  Value shape;
  std::string type_text;
  switch (source.kind()) {
    case Kind::String: shape = Value::string({}, STRING_FIELD); break;
    case Kind::Set: shape = Value::string({}, SET_FIELD); break;
    case Kind::Record:
    case Kind::Union: shape = source; break;
    case Kind::Table:
      if (source.as_table().typed()) {
        shape = source.as_table().record;
        type_text = source.as_table().type_text;
      }
      break;
    default:
      if (!source.is(Kind::Array) || source.as_array().dims == 1)
        if (const Value* type = element_type_of(source)) shape = *type;
  }
  if (type_text.empty()) type_text = TYPELINESOFVALUE(shape);
  XbaseFieldTable table;
  int32_t field = 1;
  int32_t err = 0;
  std::string header;
  if (!shape.is_none()) XBASEFIELDTABLE(shape, type_text, field, table, err);
  if (shape.is_none() || err != 0 || xbase_header_bytes(table, 1, header) != 0)
    return record_error(failed, 1, position, error);

  std::vector<std::string_view> lines;
  std::vector<std::string> parts;
  int32_t count = 1;
  if (source.is(Kind::String)) {
    lines = string_lines(source.as_str().str());
    count = static_cast<int32_t>(lines.size());
  } else if (source.is(Kind::Set)) {
    parts = set_parts(source);
    count = static_cast<int32_t>(parts.size());
  } else if (source.is(Kind::Array)) {
    count = static_cast<int32_t>(source.as_array().elements.size());
  } else if (!source.is_record_like()) {
    count = list_count(source);
  }
  os::bytes::put_le32(reinterpret_cast<unsigned char*>(header.data()) + 4, count);

  FileOutput out(name);
  out.put(header);
  std::string record;
  // Writes record n of the value; false (with the conversion error at n) when it cannot be encoded.
  auto put = [&](const Value& v, int32_t n) {
    int32_t at = 1;
    int32_t f = 1;
    int32_t where = 0;
    int32_t bad = 0;
    XBASEENCODERECORD(v, table, f, record, at, where, bad);
    if (bad != 0) {
      record_error(failed, n, position, error);
      return false;
    }
    out.put(record);
    return true;
  };
  bool ok = true;
  if (source.is(Kind::String) || source.is(Kind::Set)) {
    for (int32_t n = 1; ok && n <= count; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      std::string_view text = source.is(Kind::String) ? lines[i].substr(0, STRING_FIELD) : std::string_view(parts[i]);
      ok = put(Value::string(text), n);
    }
  } else if (source.is_record_like()) {
    ok = put(source, 1);
  } else {
    int32_t n = 0;
    int32_t unread = 0;
    err = for_each_element(source, [&](const Value& e) { return ok = put(e, ++n); }, unread);
    if (err != 0) {
      record_error(failed, unread, position, error);
      ok = false;
    }
  }
  if (!ok) return out.abandon();
  record_error(out.commit(), 0, position, error);
}

void start_xbase_files() { register_file_kind(FILE_XBASE, load_kind, save_kind); }

}  // namespace rt
