// Numbers as the run-time writes them in texts: the form the standard class's conversions, the
// tree pictures of table keys and every other text of a Fixed or Real number share.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// A Fixed number (raw ten-thousandths): its sign, whole part, "." and the fraction's digits
// without trailing zeros, at least one ("-1.5", "2.0").
std::string fixed_text(int64_t raw);
// A Real number in scientific form: sign, shortest digits, "E", exponent sign, four exponent
// digits ("+3.14E+0000", "-1E-0005").
std::string real_text(double value);

}  // namespace rt
