// The headless back-end: choosing it and the presentation calls, which need no display. Nobody is
// ever at it: the script standing in for the person acts and answers (stand_in.h).
#include "kesh/headless/headless.h"

namespace kesh {

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

HeadlessBackend* headless() { return dynamic_cast<HeadlessBackend*>(&backend()); }

void HeadlessBackend::window_unloaded(const Window& w) {
  // The canvas stays for the tests to read; it no longer grows.
  (void)w;
}

}  // namespace kesh
