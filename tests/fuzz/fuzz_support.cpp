/*
 * Sets up run-time error and halt handling before each input, ends failed checks, and writes
 * inputs into one shared folder.
 */
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "fuzz_target.h"
#include "runtime/errors.h"
#include "support/temp_dir.h"

namespace fuzz {

namespace {

void note_handled(int32_t) { rt::mark_handled(); }

}  // namespace

void prepare() {
  // Runs once per process; the 0 keeps a KESH_BACKEND already set in the environment.
  static const bool headless = ::setenv("KESH_BACKEND", "headless", 0) == 0;
  (void)headless;
  rt::set_default_handler(note_handled);
  rt::set_halt_hook([] { fail("the program halted"); });
}

void fail(const char* what) {
#ifdef IDE_FUZZ_ENGINE
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
#else
  throw std::logic_error(what);
#endif
}

const std::string& folder() {
  // Made on the first call, so files from earlier inputs may remain.
  static const test::TempDir made;
  return made.path();
}

std::string put_file(std::string_view name, std::string_view bytes) {
  const std::string path = folder() + "/" + std::string(name);
  test::write_file(path, bytes);
  return path;
}

}  // namespace fuzz
