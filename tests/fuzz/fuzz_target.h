// One fuzz target: a routine that takes any bytes and must return without a crash, a hang, a leak
// or a read outside its buffers, and whose checks (fuzz::require) hold for every input.
//
// The same source builds two ways:
//   - with clang and IDE_FUZZ (scripts/fuzz): one libFuzzer program per target, the target's body
//     as LLVMFuzzerTestOneInput; a failed check aborts, so libFuzzer keeps the input;
//   - in the normal build: every target in the test program test_fuzz, which replays the target's
//     seed corpus and every input that once failed (replay_test.cpp); a failed check throws and
//     the test names the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

using Body = void (*)(std::string_view input);

// Reports a broken check: aborts in a fuzzer, throws std::logic_error in the test program.
[[noreturn]] void fail(const char* what);

inline void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

// Before each input: errors that reach the standard handler are taken as handled (a reader's
// documented answer to bad input), and a halt of the program is a failure.
void prepare();

// A folder of the process's own, removed at exit, for targets that need their input as a file.
const std::string& folder();
// `bytes` written to the file `name` of folder(); its path.
std::string put_file(std::string_view name, std::string_view bytes);

#ifndef IDE_FUZZ_ENGINE
bool register_target(const char* name, Body body);
#endif

}  // namespace fuzz

#ifdef IDE_FUZZ_ENGINE
#define FUZZ_TARGET(name)                                                                  \
  static void name##_body(std::string_view input);                                         \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                \
    fuzz::prepare();                                                                       \
    name##_body(std::string_view(reinterpret_cast<const char*>(data), size));              \
    return 0;                                                                              \
  }                                                                                        \
  static void name##_body(std::string_view input)
#else
#define FUZZ_TARGET(name)                                                                  \
  static void name##_body(std::string_view input);                                         \
  [[maybe_unused]] static const bool name##_registered = fuzz::register_target(#name, name##_body);  \
  static void name##_body(std::string_view input)
#endif
