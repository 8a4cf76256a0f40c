#include "datafiles/typetext_values.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr int32_t ERR_LIST_TYPE = 761;
constexpr int32_t ERR_TABLE_TYPE = 762;

// At most 8192 characters of the text, ended by a line feed.
std::string prepared(const Value& text) {
  std::string t = text.as_str().str().substr(0, static_cast<std::size_t>(TYPE_TEXT_MAX));
  if (t.empty() || t.back() != '\n') t += '\n';
  return t;
}

int32_t line_count(std::string_view text) { return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')); }

// Removes an outer block of the word: when the type words of the first and the last line are
// both `word`, those two lines go and every other line loses one TAB.
void unwrap(std::string& text, std::string_view word) {
  const int32_t lines = line_count(text);
  if (lines < 2 || STRCOMPARE(TYPETEXTPARSELINE(text, 1).type, word, 1) != 0 ||
      STRCOMPARE(TYPETEXTPARSELINE(text, lines).type, word, 1) != 0)
    return;
  const std::size_t first_end = text.find('\n') + 1;
  const std::size_t last_start = text.rfind('\n', text.size() - 2) + 1;
  text = text.substr(first_end, last_start - first_end);
  TYPETEXTINDENT(-1, text);
}

Value build(std::string_view text) {
  std::size_t position = 0;
  return VALUEFROMTYPETEXT(text, position);
}

// The target of `kind` takes the value the text's first element describes; `error` when the
// target or that value is of another kind.
void build_into(const Value& text, Value& target, Kind kind, int32_t error) {
  if (!text.is(Kind::String)) return raise(ERR_STRING_TYPE);
  if (!target.is(kind)) return raise(error);
  Value built = build(prepared(text));
  if (!built.is(kind)) return raise(error);
  target = std::move(built);
}

// Whether the record's first component is an Xbase delete flag: line 2 is "delete_flag : Tchar".
bool delete_flag_first(std::string_view text) {
  const TypeLine l = TYPETEXTPARSELINE(text, 2);
  return STRCOMPARE(l.name, "delete_flag", 1) == 0 && STRCOMPARE(l.type, "Tchar", 1) == 0;
}

}  // namespace

void RECORDFROMTYPETEXT(const Value& text, Value& record) {
  if (record.is(Kind::Record)) record.clear();
  build_into(text, record, Kind::Record, ERR_RECORD_TYPE);
}

void ARRAYFROMTYPETEXT(const Value& text, Value& array) {
  if (array.is(Kind::Array)) array = Value::array(1, 0, Value(), true);
  if (!text.is(Kind::String)) return raise(ERR_STRING_TYPE);
  if (!array.is(Kind::Array)) return raise(ERR_ARRAY_TYPE);
  std::string t = prepared(text);
  unwrap(t, "list");
  Value element = build(t);
  if (!element.is_none()) array = Value::array(1, 0, element.empty_like(), true);
}

void LISTFROMTYPETEXT(const Value& text, Value& list) {
  if (list.is(Kind::List)) list = Value::list(Value());
  build_into(text, list, Kind::List, ERR_LIST_TYPE);
}

void TABLEFROMTYPETEXT(const Value& text, Value& table) {
  if (table.is(Kind::Table)) TABLECREATE(table, UNBOUNDED, Value(), TABLE_UNTYPED, false, {}, Value());
  if (!text.is(Kind::String)) return raise(ERR_STRING_TYPE);
  if (!table.is(Kind::Table)) return raise(ERR_TABLE_TYPE);
  std::string t = prepared(text);
  unwrap(t, "table");
  const Value record = build(t);
  if (!record.is(Kind::Record)) return raise(ERR_TABLE_TYPE);
  // The record's component lines, without their indentation, make the table's type text.
  std::string type_text;
  const int32_t lines = line_count(t);
  std::size_t p = t.find('\n') + 1;
  for (int32_t n = 2; n < lines; ++n) {
    const std::size_t end = t.find('\n', p);
    std::string line = t.substr(p, end - p);
    std::replace(line.begin(), line.end(), '\t', ' ');
    const std::size_t first = line.find_first_not_of(' ');
    line = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') - first + 1);
    type_text += line + "\n";
    p = end + 1;
  }
  type_text.resize(std::min(type_text.size(), static_cast<std::size_t>(TYPE_TEXT_MAX)));
  int32_t count = 0;
  int32_t packed = 0;
  DEFAULTKEYFIELDS(record, std::nullopt, delete_flag_first(t), count, packed);
  TABLECREATE(table, UNBOUNDED, record, TABLE_RECORD, false, {packed, 0, 0, 0, 0}, Value::string(type_text));
}

void CHECKTYPETEXT(const Value& text, Value& key_names, int32_t& count, int32_t& packed) {
  count = 0;
  packed = 0;
  if (key_names.is(Kind::String)) key_names.as_str().clear();
  if (!text.is(Kind::String) || !key_names.is(Kind::String)) return raise(ERR_STRING_TYPE);
  std::string t = prepared(text);
  unwrap(t, "table");
  const Value record = build(t);
  if (!record.is(Kind::Record)) return;
  std::string names;
  const int32_t lines = line_count(t);
  for (int32_t n = 2; n < lines; ++n) names += TYPETEXTLINENAME(t, n) + "\n";
  names.resize(std::min<std::size_t>(names.size(), 1024));
  std::string joined;
  DEFAULTKEYFIELDS(record, names, delete_flag_first(t), count, packed, &joined);
  if (joined.empty()) {
    count = 0;
    packed = 0;
    return;
  }
  key_names.as_str().assign(joined);
}

}  // namespace rt
