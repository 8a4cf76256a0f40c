// delimited data files: any bytes load into values of several shapes; what loads saves and loads back
// equal (load_save_fuzz.h). Records of plain components (Integers, Strings, Reals, Booleans) read
// plain lines through a short path: each element such a list loads must be what the general
// reader makes of the same line loaded on its own into a record.
#include "datafiles/text_files.h"
#include "datafiles/value_text.h"
#include "load_save_fuzz.h"

namespace {

// The text form of a value: Reals that are NaN compare equal by it.
std::string text_of(const rt::Value& v) {
  std::string out;
  rt::value_text(v, 0, out);
  return out;
}

void plain_lines_read_as_on_their_own(std::string_view input) {
  using rt::Value;
  const Value type = Value::record({Value::integer(0), Value::string({}, 6), Value::real(0), Value::boolean(false)});
  const std::string in = fuzz::put_file("plain.csv", input);
  Value list = Value::list(type);
  int32_t position = 0;
  int32_t error = 0;
  rt::LOADDELIMITEDFILE(in, 0, 0, 0, list, position, error);
  rt::clear();
  const auto& items = list.as_list().items;
  // Each line read alone is the file read after as many header lines; kept to short files, as
  // each such read passes over the lines before it.
  if (error != 0 || items.size() > 64) return;
  for (std::size_t n = 0; n < items.size(); ++n) {
    Value single = type.empty_like();
    int32_t at = 0;
    int32_t err = 0;
    rt::LOADDELIMITEDFILE(in, 0, static_cast<int32_t>(n), 0, single, at, err);
    rt::clear();
    fuzz::require(err == 0, "a line a list loads loads on its own");
    fuzz::require(single == items[n] || text_of(single) == text_of(items[n]),
                  "a line a list loads loads on its own into the same record");
  }
}

}  // namespace

FUZZ_TARGET(delimited_file) {
  fuzz::load_save_round_trip(rt::FILE_DELIMITED, input);
  plain_lines_read_as_on_their_own(input);
}
