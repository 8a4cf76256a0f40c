// A Fixed number as a type of its own.
//
// Fixed values are signed 64-bit counts of ten-thousandths, the same count rt::Value::fixed
// holds. Routines with one argument form for Integer and another for Fixed take rt::Fixed, so
// that a 64-bit count never reaches the Fixed form by accident.
#pragma once

#include <compare>
#include <cstdint>

#include "runtime/value.h"

namespace rt {

struct Fixed {
  int64_t raw = 0;  // ten-thousandths

  // The Fixed value of a whole number (exact).
  static constexpr Fixed of(int32_t whole) { return Fixed{int64_t{whole} * FIXED_ONE}; }
  friend constexpr auto operator<=>(Fixed, Fixed) = default;
};

}  // namespace rt
