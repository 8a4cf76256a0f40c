// Fuzz target for the XML reader (libFuzzer): every input is read as a file in each of the
// reader's modes, loaded as an XML data file into values of every kind, and described as a data
// file. Whatever the bytes, the reader must return, without a crash, a hang, a leak or a read
// outside its buffers, and with an error number that is 0 or one it documents.
#include <cstdint>
#include <string>

#include "datafiles/data_describe.h"
#include "datafiles/xml_files.h"
#include "datafiles/xml_reader.h"
#include "datafiles/xml_support.h"
#include "runtime/errors.h"
#include "fuzz_target.h"

namespace {

void read(const std::string& path, rt::Value* target, rt::XmlBinding* binding, bool describe) {
  int32_t number = 0, line = 0, position = 0;
  std::string message;
  std::string structure;
  rt::XMLREAD(path, number, line, position, message, rt::XML_MESSAGE_BUFFER, target,
              target != nullptr ? rt::kind_code(target->kind()) : 0, binding, describe ? &structure : nullptr,
              rt::XML_STRUCT_BUFFER);
  const bool known = number == 0 || (number >= 671 && number <= 674) || number == 983;
  fuzz::require(known, "an error number the reader documents");
  fuzz::require((number == 0) == message.empty(), "a message exactly when there is an error");
  fuzz::require(structure.size() < rt::XML_STRUCT_BUFFER, "a structure within its buffer");
}

// Every kind a data file can fill: scalars, a set, a growable array, a list of records.
rt::Value all_kinds() {
  using rt::Value;
  const Value row = Value::record({Value::integer(0), Value::string({}, 20)});
  return Value::record({Value::boolean(false), Value::enumeration(0, 4), Value::integer(0), Value::fixed(0),
                        Value::real(0), Value::string({}, 10), Value::set(0, 63),
                        Value::array(1, 2, Value::integer(0), true), Value::list(row),
                        Value::union_of({Value::integer(0), Value::string()})});
}

void load(const std::string& path, rt::Value target) {
  int32_t error = 0, line = 0, position = 0;
  rt::LOADXMLFILE(path, target, error, line, position);
  rt::clear();
}

}  // namespace

FUZZ_TARGET(xml) {
  const std::string path = fuzz::put_file("input.xml", input);
  read(path, nullptr, nullptr, false);
  read(path, nullptr, nullptr, true);
  xml_test::RecordingBinding binding;
  rt::Value list = rt::Value::list(rt::Value::record({rt::Value::integer(0), rt::Value::string({}, 20)}));
  read(path, &list, &binding, false);
  load(path, all_kinds());
  load(path, rt::Value::list(all_kinds()));
  load(path, rt::Value::array({{0, 1}, {0, 1}}, rt::Value::string({}, 4), true));
  std::string description, message;
  rt::describe_data_file(path, rt::Value::string(), description, message);
  rt::clear();
}
