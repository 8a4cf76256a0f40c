// Choosing the display back-end.
#include "kesh/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kesh/headless/headless.h"

namespace kesh {

namespace {

struct Registered {
  const char* name;
  BackendFactory factory;
  bool (*usable)();
};

std::vector<Registered>& registry() {
  static std::vector<Registered> r;
  return r;
}

std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> b;
  return b;
}

std::unique_ptr<Backend> choose() {
  const char* wanted = std::getenv("KESH_BACKEND");
  if (wanted != nullptr && *wanted != '\0' && std::strcmp(wanted, "headless") != 0) {
    for (const Registered& r : registry())
      if (std::strcmp(r.name, wanted) == 0) return r.factory();
    std::fprintf(stderr, "kesh: the display back-end '%s' is not available; running headless\n",
                 wanted);
  }
  if (wanted == nullptr || *wanted == '\0')
    for (const Registered& r : registry())
      if (r.usable == nullptr || r.usable()) return r.factory();
  return make_headless_backend();
}

}  // namespace

Backend::~Backend() = default;

Backend& backend() {
  if (!current()) current() = choose();
  return *current();
}

void set_backend(std::unique_ptr<Backend> backend) { current() = std::move(backend); }

void register_backend(const char* name, BackendFactory factory, bool (*usable)()) {
  registry().push_back(Registered{name, factory, usable});
}

}  // namespace kesh
