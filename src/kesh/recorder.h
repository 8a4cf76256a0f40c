// A KESH implementation for tests that records the name of every routine called and then does
// what the library does. A test derives from it to answer single routines its own way.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kesh/kesh.h"

namespace kesh {

class Recorder : public Api {
 public:
  std::vector<std::string> calls;

  int count(std::string_view routine) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), routine));
  }

#define KESH_RECORD_MEMBER(R, N, P, A) \
  R N P override {                     \
    calls.emplace_back(#N);            \
    return Api::N A;                   \
  }
  KESH_ROUTINES(KESH_RECORD_MEMBER)
#undef KESH_RECORD_MEMBER
};

}  // namespace kesh
