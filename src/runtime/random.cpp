#include "runtime/random.h"

#include <cstdint>
#include <random>

namespace rt {

namespace {

// The Mersenne Twister's output is fixed by the C++ standard for a given seed, so the sequence
// is the same with every compiler and library.
constexpr std::mt19937::result_type FIXED_SEED = 5489u;

std::mt19937& generator() {
  static std::mt19937 g(FIXED_SEED);
  return g;
}

}  // namespace

double random_real() {
  std::mt19937& g = generator();
  uint64_t high = g() >> 5;  // 27 bits
  uint64_t low = g() >> 6;   // 26 bits
  return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);  // / 2^53
}

}  // namespace rt
