// Choosing the display back-end.
#include "kesh/backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kesh/headless/headless.h"
#include "kesh/wait_look.h"
#include "os/exit_files.h"

namespace kesh {

namespace {

struct Registered {
  const char* name;
  BackendFactory factory;
  bool (*usable)();
};

// The list lives inside the function, so it exists from the first call, even when register_backend
// is called while other files' globals are still being set up. Its order is the order of
// registration, which choose_backend follows.
std::vector<Registered>& registry() {
  static std::vector<Registered> r;
  return r;
}

std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> b;
  return b;
}

}  // namespace

std::string named_backend_problem() {
  const char* wanted = std::getenv("KESH_BACKEND");
  if (wanted == nullptr || *wanted == '\0' || std::strcmp(wanted, "headless") == 0) return {};
  std::string why = "is not available";
  for (const Registered& r : registry())
    if (std::strcmp(r.name, wanted) == 0) {
      if (r.usable == nullptr || r.usable()) return {};
      why = "has no display here";
    }
  return why;
}

std::unique_ptr<Backend> choose_backend() {
  const char* wanted = std::getenv("KESH_BACKEND");
  if (wanted != nullptr && *wanted != '\0' && std::strcmp(wanted, "headless") != 0) {
    const std::string why = named_backend_problem();
    // An empty reason means that the name was found and can run, so the loop below finds its
    // factory.
    if (why.empty())
      for (const Registered& r : registry())
        if (std::strcmp(r.name, wanted) == 0) return r.factory();
    std::fprintf(stderr, "kesh: the display back-end '%s' %s; running headless\n", wanted, why.c_str());
  }
  // Only an unset or empty KESH_BACKEND reaches this search. A name that failed above goes
  // straight to headless, not to some other display.
  if (wanted == nullptr || *wanted == '\0')
    for (const Registered& r : registry())
      if (r.usable == nullptr || r.usable()) return r.factory();
  return make_headless_backend();
}

Backend::~Backend() = default;

CanvasExtent canvas_extent(const Rect& extent, int32_t back) {
  constexpr int32_t LARGEST = 8192;
  CanvasExtent c;
  c.extent = extent;
  // A window of 0 x 10000 pixels gets a surface of 1 x 8192; the position is kept unclamped.
  c.extent.width = std::clamp(extent.width, 1, LARGEST);
  c.extent.height = std::clamp(extent.height, 1, LARGEST);
  c.back = back < 0 ? 0xFFFFFF : back;
  return c;
}

CanvasExtent window_canvas(const Window& w) {
  return canvas_extent(Rect{0, 0, w.self.position.width, w.self.position.height}, w.face_colour);
}

Backend& backend() {
  if (!current()) set_backend(choose_backend());
  return *current();
}

void set_backend(std::unique_ptr<Backend> backend) {
  // The assignment destroys the back-end that was in use. Null is allowed: it leaves none, and the
  // next backend() call chooses again.
  current() = std::move(backend);
  if (current()) current()->end_signals_arrive_at(os::end_signal_fd());
}

bool backend_chosen() { return current() != nullptr; }

void register_backend(const char* name, BackendFactory factory, bool (*usable)()) {
  registry().push_back(Registered{name, factory, usable});
}

void drop_input_of_wait() { backend().drop_input(); }

}  // namespace kesh
