// Run-time routines that take texts test that each argument is a String value: another kind
// leaves 756 pending and the routine does nothing else.
#pragma once

#include <initializer_list>

#include "runtime/errors.h"
#include "runtime/value.h"

namespace rt {

// True when every value is a String; otherwise raises 756 and gives false.
inline bool strings_given(std::initializer_list<const Value*> values) {
  for (const Value* v : values) {
    if (v == nullptr || !v->is(Kind::String)) {
      raise(ERR_STRING_TYPE);
      return false;
    }
  }
  return true;
}

}  // namespace rt
