// SYSTEM's small value routines. Integer results that do not fit wrap around: the arithmetic is
// done in unsigned 32 bits, which C++ defines to wrap, and converted back.
#include "library/system_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/random.h"
#include "runtime/strings.h"

namespace SYSTEM {

namespace {

// Small numeric, choice and colour helpers, with two SETVALUE forms that bring fractional values
// down to the integer a control takes. Overflow is met in two ways: the int32_t forms of ABS, NEG
// and SQR wrap, while NEG on Fixed and both floor_to_int forms stop at the limit of their type.
// Apart from RANDOM, which draws from the run-time's generator, and SETVALUE, which acts on a
// control, results depend on the arguments alone.
constexpr const char* CLASS = "SYSTEM";

int32_t wrap(uint32_t u) { return static_cast<int32_t>(u); }

}  // namespace

// The lowest int32_t has no positive counterpart and comes back still negative.
int32_t ABS(int32_t value) { return value >= 0 ? value : NEG(value); }
rt::Fixed ABS(rt::Fixed value) { return value.raw >= 0 ? value : NEG(value); }
// NaN fails the comparison and is returned as it is.
double ABS(double value) { return value < 0 ? NEG(value) : value; }

int32_t NEG(int32_t value) { return wrap(0u - static_cast<uint32_t>(value)); }
rt::Fixed NEG(rt::Fixed value) {
  // Negating the lowest raw value would overflow, so it becomes the highest instead.
  return rt::Fixed{value.raw == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value.raw};
}
double NEG(double value) { return value * -1.0; }

int32_t SQR(int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  // 46341 squared is 2147488281, which wraps to -2147479015.
  return wrap(u * u);
}
double SQR(double value) { return value * value; }

double PWR(double base, double exponent) {
  rt::Call call(CLASS, "PWR");
  return std::exp(exponent * (base > 0 ? std::log(base) : 0.0));
}

int32_t RANDOM(int32_t low, int32_t high) {
  rt::Call call(CLASS, "RANDOM");
  // The + 1 makes high a possible result: for 1 to 6 the range is 6, and a draw of 0.5 gives
  // offset 3, result 4. Doubles hold the full span of 2^32 exactly.
  double range = static_cast<double>(high) - static_cast<double>(low) + 1.0;
  double offset = std::floor(rt::random_real() * range);  // |offset| < 2^33: fits 64 bits
  return wrap(static_cast<uint32_t>(low) + static_cast<uint32_t>(static_cast<int64_t>(offset)));
}

int32_t MAXVAL(int32_t a, int32_t b) { return b < a ? a : b; }
int32_t MINVAL(int32_t a, int32_t b) { return a < b ? a : b; }

bool ISBETWEEN(int32_t value, int32_t low, int32_t high) { return low <= value && value <= high; }
bool ISBETWEEN(std::string_view value, std::string_view low, std::string_view high) {
  return rt::STRCOMPARE(value, low) >= 0 && rt::STRCOMPARE(value, high) <= 0;
}

// Unlike ?:, both values are evaluated before the call.
bool IIF(bool flag, bool a, bool b) { return flag ? a : b; }
int32_t IIF(bool flag, int32_t a, int32_t b) { return flag ? a : b; }
rt::Fixed IIF(bool flag, rt::Fixed a, rt::Fixed b) { return flag ? a : b; }
double IIF(bool flag, double a, double b) { return flag ? a : b; }
std::string IIF(bool flag, std::string_view a, std::string_view b) { return std::string(flag ? a : b); }
// Without this form, string literals would pick the bool overload, since pointer to bool is a
// standard conversion and beats the one to string_view.
std::string IIF(bool flag, const char* a, const char* b) { return IIF(flag, std::string_view(a), std::string_view(b)); }

int32_t RGB(int32_t red, int32_t green, int32_t blue) {
  auto part = [](int32_t v) { return std::clamp(v, 0, 255); };
  // Red takes the lowest byte; clamping first keeps a part from spilling into its neighbour.
  return part(blue) * 65536 + part(green) * 256 + part(red);
}

// An arithmetic right shift divides rounding down; the mask is then the modulo 256.
int32_t GETRVALUE(int32_t colour) { return colour & 0xFF; }
int32_t GETGVALUE(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t GETBVALUE(int32_t colour) { return (colour >> 16) & 0xFF; }
// Bits 8 to 15, not the top byte: 0x12345678 gives 0x56.
int32_t HIBYTE(int32_t value) { return (value >> 8) & 0xFF; }
int32_t LOBYTE(int32_t value) { return value & 0xFF; }

int32_t floor_to_int(rt::Fixed value) {
  // Division rounding down: C++ truncates, so a negative value with a remainder goes one lower.
  int64_t q = value.raw / rt::FIXED_ONE;
  // -1.5 truncates to -1 and drops to -2; an exact -2 has no remainder and stays.
  if (value.raw % rt::FIXED_ONE < 0) --q;
  return static_cast<int32_t>(std::clamp<int64_t>(q, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t floor_to_int(double value) {
  // NaN would pass both limit tests below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  double f = std::floor(value);
  if (f <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (f >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(f);
}

void SETVALUE(const rt::Value& control, rt::Fixed value) {
  rt::Call call("SYSTEM", "SETVALUE");
  rt::SETVALUE_RT(control, floor_to_int(value));
}

void SETVALUE(const rt::Value& control, double value) {
  rt::Call call("SYSTEM", "SETVALUE");
  rt::SETVALUE_RT(control, floor_to_int(value));
}

}  // namespace SYSTEM
