/*
 * Turns Xbase headers into an in-memory field table and back. One path reads a file's header and
 * checks it step by step, emptying the table at the first failure. The other derives fields from a
 * value and its type text, and a separate step serializes such a table into header bytes,
 * recomputing the lengths for the fields it writes. The remaining functions test whether a record
 * type, or the record type of a bound list or table, has the shape of an Xbase record.
 */
#include "datafiles/xbase_header.h"

#include <algorithm>

#include "os/bytes.h"
#include "datafiles/layout.h"
#include "datafiles/typetext.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// A descriptor stores the width in a single byte, so no wider field can be written.
constexpr int32_t STRING_FIELD_MAX = 255;
constexpr unsigned char TERMINATOR = 0x0D;

bool valid_version(unsigned char v) { return v == 3 || v == 4 || v == 5 || v == 0x30 || v == 0x83 || v == 0x8B; }

// Reading accepts more letters than field_of produces, so a table read from a file may hold types
// other than C, D, L and N.
bool valid_type_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The number of fields a header length announces.
int32_t fields_of_header_length(int32_t length) {
  // The 32-byte base counts as one block, hence the final - 1: a length of 97 gives 96 / 32 - 1 =
  // 2 fields, and 98 gives 2 as well.
  return (length % 32 == 2 ? (length - 2) : (length - 1)) / 32 - 1;
}

// Drops the fields gathered so far and returns false, so that a check can fail and leave in one
// statement.
bool fail(XbaseFieldTable& table, std::string* message, std::string text) {
  table = XbaseFieldTable{};
  if (message != nullptr) *message = std::move(text);
  return false;
}

// The field of one scalar, String or character array; false when the mapping refuses it.
bool field_of(const Value& v, std::string_view type_word, XbaseField& f) {
  // Cases that set no decimals rely on the caller passing a fresh field, whose decimals are 0.
  switch (v.kind()) {
    case Kind::Boolean: f.type = 'L'; f.width = 1; return true;
    case Kind::Enum: f.type = 'N'; f.width = 4; return true;
    case Kind::Integer: f.type = 'N'; f.width = 12; return true;
    case Kind::Fixed:
    case Kind::Real: f.type = 'N'; f.width = 20; f.decimals = 4; return true;
    case Kind::String:
      if (v.as_str().bounded() && v.as_str().max() > STRING_FIELD_MAX) return false;
      f.type = 'C';
      f.width = v.as_str().bounded() ? v.as_str().max() : STRING_FIELD_MAX;
      return true;
    case Kind::Array: {
      if (!is_char_array(v) || type_word.size() < 2) return false;
      // Subtracting 32 upper-cases an ASCII letter: 'c' (99) becomes 'C' (67).
      char letter = static_cast<char>(type_word[1] >= 'a' && type_word[1] <= 'z' ? type_word[1] - 32 : type_word[1]);
      if (std::string_view("CDLN").find(letter) == std::string_view::npos) return false;
      f.type = letter;
      f.width = v.as_array().hi[0];
      f.decimals = letter == 'N' ? 4 : 0;
      return f.width >= 1 && f.width <= STRING_FIELD_MAX;
    }
    default: return false;
  }
}

}  // namespace

bool XBASEREADHEADER(std::string_view name, XbaseFieldTable& table, std::string* message) {
  table = XbaseFieldTable{};
  DATAFILE file;
  int32_t err = FILEOPEN(name, 'R', file);
  if (err != 0) {
    raise(err);
    return fail(table, message, "Could not open the file (error " + std::to_string(err) + ")");
  }
  unsigned char head[XBASE_HEADER_BASE];
  bool whole = FILEREAD(head, XBASE_HEADER_BASE, file);
  if (!valid_version(head[0])) return fail(table, message, "Xbase file does not start with a valid signature byte");
  if (!whole || FILEEOF(file)) return fail(table, message, "Xbase file header is incomplete");
  int32_t header_length = static_cast<int32_t>(os::bytes::get_le(head + 8, 2));
  int32_t record_length = static_cast<int32_t>(os::bytes::get_le(head + 10, 2));
  // Lengths from 33 to 64 pass here but announce 0 fields, which the count check below refuses.
  if (header_length < 33) return fail(table, message, "Xbase file header is too small");
  int32_t count = fields_of_header_length(header_length);
  if (count < 1 || count > XBASE_FIELDS_MAX)
    return fail(table, message,
                "Xbase file has " + std::to_string(count) + " fields (maximum is " + std::to_string(XBASE_FIELDS_MAX) + ")");
  int32_t widths = 0;
  for (int32_t i = 0; i < count && !FILEEOF(file); ++i) {
    unsigned char d[XBASE_DESCRIPTOR] = {};
    int64_t got = file.handle.read(d, XBASE_DESCRIPTOR);
    // Tested before the size check, because the terminator may be the last byte of the file and
    // then arrives as a short read.
    if (got >= 1 && d[0] == TERMINATOR) break;
    if (got != XBASE_DESCRIPTOR) return fail(table, message, "Could not read field descriptors from Xbase file");
    XbaseField f;
    const char* chars = reinterpret_cast<const char*>(d);
    // A name that fills all 11 bytes has no zero after it, so the search is bounded by the field's
    // size.
    f.name.assign(chars, std::find(chars, chars + XBASE_NAME_MAX, '\0'));
    if (!valid_type_letter(d[11])) return fail(table, message, "Field type characters must be A-Z or 0-9");
    f.type = static_cast<char>(d[11]);
    f.width = d[16];
    f.decimals = d[17];
    widths += f.width;
    table.fields.push_back(std::move(f));
  }
  // The extra 1 is the delete flag: widths 10 and 20 need a stored record length of 31. A
  // descriptor list that ended early is caught here too when its sum no longer agrees.
  if (widths + 1 != record_length)
    return fail(table, message,
                "Field sizes do not match the size stored in the header (calculated size = " +
                    std::to_string(widths + 1) + ", size in header = " + std::to_string(record_length) + ")");
  table.header_length = header_length;
  table.record_length = record_length;
  return true;
}

void XBASEFIELDTABLE(const Value& v, std::string_view type_text, int32_t& field, XbaseFieldTable& table,
                     int32_t& error) {
  // Keeps the first error, including one the caller passed in.
  auto refuse = [&error](int32_t number) {
    if (error == 0) error = number;
  };
  if (v.is_none()) return refuse(ERR_UNIDENTIFIABLE);
  // A record or union gives its components' fields, a scalar or String its one field; a set,
  // array, list or table is no record type.
  if (type_text.empty() || !(v.is_record_like() || v.is_scalar() || v.is(Kind::String)))
    return refuse(ERR_NOT_REPRESENTABLE);
  std::vector<const Value*> parts;
  if (v.is_record_like()) {
    for (const Value& c : v.as_record().components) parts.push_back(&c);
  } else {
    parts.push_back(&v);
  }
  // A refusal returns at once: fields already added stay in the table, `field` stays advanced and
  // the lengths are not updated, so look at `error` before using the table. A record inside a
  // record is refused, as field_of has no case for it.
  for (const Value* part : parts) {
    XbaseField f;
    if (field > XBASE_FIELDS_MAX || !field_of(*part, TYPETEXTLINETYPE(type_text, field), f))
      return refuse(ERR_NOT_REPRESENTABLE);
    f.name = TYPETEXTLINENAME(type_text, field, XBASE_NAME_MAX + 1);
    table.fields.push_back(std::move(f));
    ++field;
  }
  int32_t widths = 0;
  for (const XbaseField& f : table.fields) widths += f.width;
  table.record_length = widths + 1;
  // An Integer and a Boolean give a record length of 12 + 1 + 1 = 14 and a header length of 32 x 2
  // + 32 + 1 = 97.
  table.header_length = XBASE_DESCRIPTOR * static_cast<int32_t>(table.fields.size()) + XBASE_HEADER_BASE + 1;
}

int32_t xbase_header_bytes(const XbaseFieldTable& table, int32_t first, std::string& header) {
  header.clear();
  const int32_t total = static_cast<int32_t>(table.fields.size());
  // An empty table always ends here, since `first` cannot be both at least 1 and at most 0.
  if (first < 1 || first > total) return ERR_NOT_REPRESENTABLE;
  // The zero fill already supplies the record count of 0 and the reserved bytes.
  header.assign(XBASE_HEADER_BASE, '\0');
  Str now;
  TIMENOWSTR(now);
  // "YYYY-MM-DD ...": the number of `digits` characters from `at`.
  auto number = [&now](std::size_t at, std::size_t digits) {
    int32_t n = 0;
    for (std::size_t i = at; i < at + digits && i < now.size(); ++i) n = n * 10 + (now.str()[i] - '0');
    return n;
  };
  header[0] = 3;
  // A clock text starting "2024-03-09" stores 124, 3 and 9.
  header[1] = static_cast<char>(std::clamp(number(0, 4) - 1900, 0, 255));
  header[2] = static_cast<char>(number(5, 2));
  header[3] = static_cast<char>(number(8, 2));
  int32_t widths = 0;
  for (int32_t i = first; i <= total; ++i) {
    const XbaseField& f = table.fields[static_cast<std::size_t>(i - 1)];
    std::string d(XBASE_DESCRIPTOR, '\0');
    // Both sides of the replacement have the same length, at most 11, so the descriptor keeps its
    // 32 bytes.
    d.replace(0, std::min<std::size_t>(f.name.size(), XBASE_NAME_MAX), f.name.substr(0, XBASE_NAME_MAX));
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    header += d;
    widths += f.width;
  }
  header += static_cast<char>(TERMINATOR);
  // Taken only after the last append, because growing the string may move its buffer.
  auto* p = reinterpret_cast<unsigned char*>(header.data());
  // The lengths come from what was written, not from the table, which also counts skipped fields:
  // with `first` 2 of 3 fields the header is 32 + 64 + 1 = 97 bytes.
  os::bytes::put_le(p + 8, 2, header.size());
  os::bytes::put_le(p + 10, 2, static_cast<uint64_t>(widths + 1));
  return 0;
}

bool ISXBASERECORD(const Value& record_type) {
  // The count is tested before component 1 is dereferenced. A record holding only the Enum passes,
  // as the loop below then has nothing to check.
  if (!record_type.is(Kind::Record) || record_type.component_count() < 1 || !record_type.component(1)->is(Kind::Enum))
    return false;
  for (int32_t i = 2; i <= record_type.component_count(); ++i) {
    const Value& c = *record_type.component(i);
    if (!is_char_array(c) || c.as_array().hi[0] > STRING_FIELD_MAX) return false;
  }
  return true;
}

bool ISXBASEBOUND(const Value& v) {
  // Must come first: the next line treats whatever is not a list as a table.
  if (STORAGEKIND(v) != STORAGE_XBASE) return false;
  const Value& type = v.is(Kind::List) ? v.as_list().element : v.as_table().record;
  return ISXBASERECORD(type);
}

}  // namespace rt
