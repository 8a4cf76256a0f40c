/*
 * Ends the process at a failed check, flushing the report first because abort may not.
 */
#include "os/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace os {

void invariant_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace os
