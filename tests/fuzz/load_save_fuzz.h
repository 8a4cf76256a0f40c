// The check shared by the data-file kinds' targets: any bytes load into values of several shapes
// without a crash; a value that loads without an error saves without one, and what was saved
// loads back equal to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/load_save.h"
#include "datafiles/query_files.h"
#include "datafiles/xbase_files.h"
#include "fuzz_target.h"
#include "runtime/errors.h"
#include "runtime/value.h"

namespace fuzz {

// Shapes a data file may load into. Reals are loaded but left out of the comparison (a NaN
// never equals itself).
inline std::vector<rt::Value> load_shapes() {
  using rt::Value;
  const Value row = Value::record({Value::integer(0), Value::string({}, 20), Value::boolean(false),
                                   Value::fixed(0)});
  return {Value::string(), Value::list(row), Value::list(Value::string({}, 40)), Value::list(Value::integer(0)),
          Value::array(1, 3, Value::integer(0)), row, Value::set(0, 63)};
}

inline rt::Value load_only_shape() {
  using rt::Value;
  return Value::list(Value::record({Value::real(0), Value::enumeration(0, 3), Value::string({}, 4)}));
}

// Loads `input` as a file of `kind` into every shape; saves and reloads what loaded cleanly.
// `lines_kept`: a String loads back exactly; else (an Xbase file's String is the first text field
// of each record, its trailing blanks dropped, one record per line) the String may change once
// on its first save and must then stay as it is.
inline void load_save_round_trip(int32_t kind, std::string_view input, bool lines_kept = true) {
  const rt::Value options;
  // The file kinds the system unit registers at start-up.
  static const bool started = (rt::start_file_binding(), rt::start_xbase_files(), rt::start_query_files(), true);
  (void)started;
  const std::string in = put_file("input.dat", input);
  const std::string out = folder() + "/saved.dat";
  rt::Value once = load_only_shape();
  rt::LOADFILE_ANY(in, kind, options, once);
  rt::clear();
  for (const rt::Value& shape : load_shapes()) {
    rt::Value loaded = shape;
    rt::LOADFILE_ANY(in, kind, options, loaded);
    const bool clean = rt::pending() == 0;
    rt::clear();
    if (!clean) continue;
    rt::SAVEFILE_ANY(out, kind, options, loaded);
    if (rt::pending() != 0) {  // a value the kind cannot hold (a text too long for its field ...)
      rt::clear();
      continue;
    }
    rt::Value back = shape;
    rt::LOADFILE_ANY(out, kind, options, back);
    require(rt::pending() == 0, "what was saved loads back");
    if (!lines_kept && shape.is(rt::Kind::String) && !(back == loaded)) {
      loaded = back;
      rt::SAVEFILE_ANY(out, kind, options, loaded);
      back = shape;
      rt::LOADFILE_ANY(out, kind, options, back);
      require(rt::pending() == 0, "what was saved loads back");
    }
    require(back == loaded, "what was saved loads back equal");
  }
}

}  // namespace fuzz
