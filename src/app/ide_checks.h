// The consistency checks of the IDE unit's start-up work and refresh: a failed check raises 687
// with its text (at most 255 characters), which the unit's handler shows with Continue or Halt;
// after Continue the work goes on with its next step.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/value.h"

namespace IDE::checks {

inline void expect(bool ok, std::string_view text) {
  if (!ok) rt::raise_assertion(text.substr(0, 255));
  rt::check();
}

// The value text of a record of the values, as the checks' texts show bounds and flags.
inline std::string record_text(std::initializer_list<rt::Value> parts) {
  return SYSTEM::STR(rt::Value::record(std::vector<rt::Value>(parts)));
}

}  // namespace IDE::checks
