// The headless back-end: choosing it, waiting for input (the script's next action) and the
// presentation calls, which need no display.
#include <cstdio>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"

namespace kesh {

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

HeadlessBackend* headless() { return dynamic_cast<HeadlessBackend*>(&backend()); }

bool HeadlessBackend::wait(const WaitInfo& info) {
  Driver* driver = Driver::current();
  if (driver == nullptr) {
    std::fprintf(stderr, "kesh: no display and no script while waiting for %s\n",
                 info.waiting_for.c_str());
    return false;
  }
  return driver->act_next(info.waiting_for);
}

void HeadlessBackend::window_unloaded(const Window& w) {
  // The canvas stays for the tests to read; it no longer grows.
  (void)w;
}

}  // namespace kesh
