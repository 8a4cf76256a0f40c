// Type-description texts: any bytes are read line by line and as values of every kind the
// builders make; the text describing a record built from a text matches that record and builds
// it again, but for the nested components it can only name "adt".
#include <string>
#include <vector>

#include "datafiles/inference.h"
#include "datafiles/typetext.h"
#include "datafiles/typetext_values.h"
#include "fuzz_target.h"
#include "runtime/errors.h"

namespace {

// Whether a layout line is typed "adt": it stands for a nested value (a record, union, list,
// table, or an array other than a character array) that one line cannot describe.
bool adt_line(std::string_view lines, int32_t n) {
  return rt::TYPEWORDKIND(rt::TYPETEXTPARSELINE(lines, n).type) == rt::TYPE_KIND_ADT;
}

// The layout of the record without the components its layout calls "adt".
std::string without_adt(const rt::Value& record, std::string_view layout) {
  std::vector<rt::Value> kept;
  for (int32_t i = 1; i <= record.component_count(); ++i)
    if (!adt_line(layout, i)) kept.push_back(*record.component(i));
  return rt::TYPELINESOFVALUE(rt::Value::record(std::move(kept)));
}

}  // namespace

FUZZ_TARGET(typetext) {
  using rt::Value;
  const std::string_view text = input.substr(0, 3 * rt::TYPE_TEXT_MAX);
  const int32_t lines = rt::TYPETEXTCOUNTELEMENTS(text, 0);
  for (int32_t n = 1; n <= 40; ++n) {
    rt::TypeLine line = rt::TYPETEXTPARSELINE(text, n);
    fuzz::require(line.name.size() <= rt::TYPE_WORD_MAX && line.type.size() <= rt::TYPE_WORD_MAX,
                  "names and types within 40 characters");
    rt::TYPETEXTLINEINDENT(text, n);
  }
  rt::TYPETEXTFINDNAME(text, "end", 0);
  (void)lines;

  std::size_t position = 0;
  for (int elements = 0; position < text.size() && elements < 64; ++elements) {
    const std::size_t before = position;
    Value v = rt::VALUEFROMTYPETEXT(text, position);
    fuzz::require(position > before || position >= text.size(), "every element moves the reader on");
    rt::TYPELINESOFVALUE(v);
  }

  const Value source = Value::string(text);
  Value record = Value::record({});
  rt::RECORDFROMTYPETEXT(source, record);
  const bool built = rt::pending() == 0 && record.kind() == rt::Kind::Record;
  rt::clear();
  if (built) {
    // The record's component lines inside a record block.
    const std::string described = rt::TYPELINESOFVALUE(record);
    std::string block = described;
    rt::TYPETEXTINDENT(1, block);
    block = "R : record\n" + block + "end record\n";
    Value again = Value::record({});
    rt::RECORDFROMTYPETEXT(Value::string(block), again);
    fuzz::require(rt::pending() == 0, "a record's own text builds a record");
    fuzz::require(rt::TYPETEXTMATCHESRECORD(Value::string(described), record) == 0 || described.empty(),
                  "a record's own text matches it");
    // An "adt" line checks a record but builds nothing: the rebuilt record holds exactly the
    // components the other lines describe.
    fuzz::require(rt::TYPELINESOFVALUE(again) == without_adt(record, described),
                  "a record's own text builds the components it describes");
    rt::clear();
  }
  Value array = Value::array(1, 1, Value::integer(0), true);
  rt::ARRAYFROMTYPETEXT(source, array);
  rt::clear();
  Value list = Value::list(Value::integer(0));
  rt::LISTFROMTYPETEXT(source, list);
  rt::clear();
  Value table = Value::table(Value::record({Value::integer(0)}));
  rt::TABLEFROMTYPETEXT(source, table);
  rt::clear();
  Value key_names = Value::string();
  int32_t count = 0, packed = 0;
  rt::CHECKTYPETEXT(source, key_names, count, packed);
  // The count is the record's component count (at most 48), 0 when the record has no key.
  fuzz::require(count >= 0 && count <= 48, "the count of a record's components");
  fuzz::require((count == 0) == key_names.as_str().empty(), "a count with a key, none without");
  rt::clear();
  std::string indented(text);
  rt::TYPETEXTINDENT(1, indented);
  rt::TYPETEXTINDENT(-2, indented);
  std::string merged, message;
  rt::TYPETEXTMERGE(text, indented, merged, message);
  rt::clear();
}
