// An error handler for tests that records every error it is given and lets the program go on.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/errors.h"

namespace testlib {

// The errors record_error was given since a test last cleared the list.
inline std::vector<int32_t> handled;

inline void record_error(int32_t number) {
  handled.push_back(number);
  rt::mark_handled();
}

}  // namespace testlib
