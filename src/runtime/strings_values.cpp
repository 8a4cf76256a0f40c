// Text to values (logical, enumeration ordinal, Integer, Fixed, Real, String) and the run-time's
// 24-character time strings "YYYY-MM-DD hh:mm:ss.ffff".
//
// The number readers report failure only through their success flag and a zero value; the
// run-time's conversion of a text to a value raises its own conversion error on failure.
#include <algorithm>
#include <charconv>
#include <string>

#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "runtime/strings_detail.h"

namespace rt {

using namespace strings;

namespace {

// Only this many characters of a number text are looked at.
constexpr std::size_t NUMBER_WINDOW = 100;

int64_t skip_space(std::string_view text, int64_t i) {
  while (is_space(at(text, i))) ++i;
  return i;
}

// Cuts a number text to the characters that are looked at; the position after its leading
// white space.
int64_t number_start(std::string_view& text) {
  text = text.substr(0, std::min(text.size(), NUMBER_WINDOW));
  return skip_space(text, 1);
}

// The characters a Real's text is made of.
bool is_real_char(unsigned char c) { return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// Whether the byte at i ends a number: the end of the text or white space.
bool ends_number(std::string_view text, int64_t i) { return at(text, i) == 0 || is_space(at(text, i)); }

// Whether `run` is: [sign] digits [. digits] [(E|e) [sign] digits], with a digit before or
// after the point.
bool real_syntax(std::string_view run) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < run.size() && is_digit(byte(run[i]))) ++i;
    return i - from;
  };
  if (i < run.size() && (run[i] == '+' || run[i] == '-')) ++i;
  std::size_t int_digits = digits();
  std::size_t frac_digits = 0;
  if (i < run.size() && run[i] == '.') {
    ++i;
    frac_digits = digits();
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < run.size() && (run[i] == 'E' || run[i] == 'e')) {
    ++i;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == run.size();
}

// The power of ten of the first nonzero digit of a number of real_syntax, its exponent (saturated)
// included; INT32_MIN plus the exponent when the mantissa is zero. Only a number too large or too
// small for a Real needs it, so it is worked out only then.
int64_t leading_power(std::string_view run) {
  std::size_t i = run[0] == '+' || run[0] == '-' ? 1 : 0;
  const std::size_t int_from = i;
  while (i < run.size() && is_digit(byte(run[i]))) ++i;
  const std::size_t int_digits = i - int_from;
  std::size_t frac_from = i + 1;
  std::size_t frac_digits = 0;
  if (i < run.size() && run[i] == '.') {
    for (++i; i < run.size() && is_digit(byte(run[i])); ++i) ++frac_digits;
  }
  int64_t exponent = 0;
  if (i < run.size() && (run[i] == 'E' || run[i] == 'e')) {
    ++i;
    bool negative = i < run.size() && run[i] == '-';
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) ++i;
    for (; i < run.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (run[i] - '0'), 1000000000);
    if (negative) exponent = -exponent;
  }
  int64_t lead = INT32_MIN;
  for (std::size_t k = 0; k < int_digits && lead == INT32_MIN; ++k)
    if (run[int_from + k] != '0') lead = static_cast<int64_t>(int_digits - k) - 1;
  for (std::size_t k = 0; k < frac_digits && lead == INT32_MIN; ++k)
    if (run[frac_from + k] != '0') lead = -static_cast<int64_t>(k) - 1;
  return lead + exponent;
}

}  // namespace

void STRTOBOOL(std::string_view text, bool& value, bool& success) {
  value = false;
  success = true;
  int64_t i = skip_space(text, 1);
  const int64_t first = i;
  while (is_letter(at(text, i))) ++i;
  // Only the first 100 letters of the word are compared.
  const std::string_view word =
      text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(std::min<int64_t>(i - first, 100)));
  i = skip_space(text, i);
  if (at(text, i) != 0) {
    success = false;
    return;
  }
  if (STRCOMPARE(word, "True", 1) == 0 || STRCOMPARE(word, "Yes", 1) == 0) value = true;
  else if (STRCOMPARE(word, "False", 1) != 0 && STRCOMPARE(word, "No", 1) != 0) success = false;
}

void STRTOINT(std::string_view text, int32_t& value, bool& success) {
  value = 0;
  success = false;
  int64_t i = skip_space(text, 1);
  bool negative = at(text, i) == '-';
  if (at(text, i) == '+' || at(text, i) == '-') ++i;
  int64_t magnitude = 0;
  if (is_digit(at(text, i))) {
    success = true;
    for (; is_digit(at(text, i)); ++i) magnitude = std::min<int64_t>(magnitude * 10 + (at(text, i) - '0'), INT64_C(1) << 40);
    if (magnitude > INT32_MAX) success = false;
  }
  i = skip_space(text, i);
  if (at(text, i) != 0) success = false;
  if (success) value = static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void STRTOENUM(std::string_view text, int32_t& value, bool& success) {
  STRTOINT(text, value, success);
  if (!success || value < 0 || value > 255) {
    value = 0;
    success = false;
  }
}

void STRTOFIXED(std::string_view text, int64_t& value, bool& success) {
  value = 0;
  success = false;
  int64_t i = number_start(text);
  bool negative = at(text, i) == '-';
  if (at(text, i) == '+' || at(text, i) == '-') ++i;
  if (!is_digit(at(text, i)) && at(text, i) != '.') return;
  // The magnitude in ten-thousandths, held below 2^64 so that overflow stays visible.
  constexpr uint64_t CAP = uint64_t{1} << 63;
  uint64_t whole = 0;
  for (; is_digit(at(text, i)); ++i) whole = whole > CAP / 10 ? CAP : std::min<uint64_t>(whole * 10 + (at(text, i) - '0'), CAP);
  uint64_t fraction = 0;
  if (at(text, i) == '.') {
    ++i;
    if (!is_digit(at(text, i))) return;
    for (int k = 0; k < 4; ++k) fraction = fraction * 10 + (is_digit(at(text, i)) ? at(text, i++) - '0' : 0);
    while (is_digit(at(text, i))) ++i;  // further digits are dropped without rounding
  }
  if (!ends_number(text, i)) return;
  if (whole > CAP / FIXED_ONE) return;
  uint64_t magnitude = whole * FIXED_ONE + fraction;
  if (magnitude > (negative ? CAP : CAP - 1)) return;
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  success = true;
}

void STRTOREAL(std::string_view text, double& value, bool& success) {
  value = 0.0;
  success = false;
  int64_t i = number_start(text);
  int64_t first = i;
  while (is_real_char(at(text, i))) ++i;
  if (!ends_number(text, i)) return;
  std::string_view run = text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(i - first));
  if (!real_syntax(run)) return;
  bool negative = run[0] == '-';
  if (run[0] == '+' || run[0] == '-') run.remove_prefix(1);
  double magnitude = 0.0;
  auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), magnitude);
  if (ec == std::errc::result_out_of_range) {
    if (leading_power(run) >= 0) return;  // too large for a Real
    magnitude = 0.0;                   // too small: zero
  } else if (ec != std::errc() || end != run.data() + run.size()) {
    return;
  }
  value = negative ? -magnitude : magnitude;
  success = true;
}

void STRTOSTRING(std::string_view text, Str& target, bool& success) {
  STRUNESCAPE(text, target);
  success = true;
}

// The time strings are the date-time texts of datetime.h.
void TIMENOWSTR(Str& target) { target.assign(NOWTEXT()); }

void TIMESTRTOVALUE(std::string_view text, int64_t& value) {
  value = PARSEDATETIME(text.substr(0, DATETIME_TEXT_LENGTH));
}

void TIMEVALUETOSTR(int64_t value, Str& result) { result = Str(DATETIMETOTEXT(value)); }

}  // namespace rt
