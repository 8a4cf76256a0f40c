// Type-description texts: any bytes are read line by line and as values of every kind the
// builders make; a record built from a text is described again by a text that builds the same
// record, and the text of a record matches it.
#include <string>

#include "datafiles/inference.h"
#include "datafiles/typetext.h"
#include "datafiles/typetext_values.h"
#include "fuzz_target.h"
#include "runtime/errors.h"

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
    fuzz::require(rt::TYPELINESOFVALUE(again) == described, "a record's own text builds the same record");
    fuzz::require(rt::TYPETEXTMATCHESRECORD(Value::string(described), again) == 0 || described.empty(),
                  "a record's own text matches it");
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
  fuzz::require(count >= 0 && count <= 4, "a default key of at most four fields");
  rt::clear();
  std::string indented(text);
  rt::TYPETEXTINDENT(1, indented);
  rt::TYPETEXTINDENT(-2, indented);
  std::string merged, message;
  rt::TYPETEXTMERGE(text, indented, merged, message);
  rt::clear();
}
