/*
 * Builds number texts by integer arithmetic and std::to_chars, so the locale never changes them.
 */
#include "runtime/number_text.h"

#include <charconv>

#include "runtime/value.h"

namespace rt {

std::string fixed_text(int64_t raw) {
  // Negating as unsigned keeps the smallest int64_t correct, whose magnitude no int64_t can hold.
  uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  std::string fraction = std::to_string(magnitude % FIXED_ONE);
  // Raw 10500 leaves 500, padded to "0500" so that the text becomes "1.05".
  fraction.insert(0, 4 - fraction.size(), '0');
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return (raw < 0 ? "-" : "") + std::to_string(magnitude / FIXED_ONE) + "." + fraction;
}

std::string real_text(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string text(buf, ec == std::errc() ? end : buf);
  std::size_t e = text.find('e');
  if (e != std::string::npos) {
    // Skips "e" and the exponent's sign; "inf" and "nan" have no "e" and get only a sign.
    std::string digits = text.substr(e + 2);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    text = text.substr(0, e) + "E" + text[e + 1] + digits;
  }
  if (text.empty() || text[0] != '-') text.insert(0, 1, '+');
  return text;
}

}  // namespace rt
