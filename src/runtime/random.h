// The run-time's random-number generator.
//
// One generator for the whole program. The first draw seeds it from fixed seeds and nothing
// reseeds it, so every run of the program yields the same sequence of numbers.
#pragma once

namespace rt {

// The next random number r, 0 <= r < 1, with 53 random bits.
double random_real();

}  // namespace rt
