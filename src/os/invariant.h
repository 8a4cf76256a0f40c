// Invariant checks: what a structure's own code keeps true (never what outside input may break).
// They are on (IDE_INVARIANTS_ON) in the build the tests run on (scripts/build configures it with
// -DIDE_CHECK_INVARIANTS=ON), in the sanitizer build (-DIDE_SANITIZE=ON) and in any build without
// NDEBUG (a debug build); they are compiled away in the person's build (scripts/ide, build-ide/),
// the fuzzers' build (scripts/fuzz) and the benchmarks' release build (scripts/bench).
//
// IDE_INVARIANT(condition) stops the program with the condition's text, file and line when the
// condition is false. It suits O(1) checks on hot paths; a check that walks a whole structure
// runs behind `if constexpr (os::invariants_on)` at the structure's changes only.
#pragma once

#if !defined(NDEBUG) || defined(IDE_CHECK_INVARIANTS)
#define IDE_INVARIANTS_ON 1
#else
#define IDE_INVARIANTS_ON 0
#endif

namespace os {

inline constexpr bool invariants_on = IDE_INVARIANTS_ON != 0;

// Writes "invariant failed: <what> (<file>:<line>)" to the standard error and aborts.
[[noreturn]] void invariant_failed(const char* what, const char* file, int line);

}  // namespace os

#if IDE_INVARIANTS_ON
#define IDE_INVARIANT(condition) \
  ((condition) ? static_cast<void>(0) : ::os::invariant_failed(#condition, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so that a name used only here stays used.
#define IDE_INVARIANT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
