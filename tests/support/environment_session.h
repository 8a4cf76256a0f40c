// The environment's own windows in a test: its resource file, built beside the tests, as the
// application's file, every window read from it; and the window session most unit tests stand
// on (a fresh window model on the headless back-end or the one given, halts counted instead of
// ending the test program). Every class unit is not yet started when a test begins
// (support/fresh_state.cpp); a session starts the units it needs.
#pragma once

#include <memory>
#include <string>

#include "kesh/kesh_fixture.h"
#include "kesh/rc/resources.h"
#include "runtime/errors.h"

namespace test {

inline const std::string kEnvironmentResources = IDE_BUILD_DIR "/bin/ide.rcx";

// The environment's resource file is the application's, and windows are read from it.
inline void read_environment_windows() {
  kesh::rc::set_application_file(kEnvironmentResources);
  kesh::model().set_reader([](const std::string&, const std::string& name, kesh::rc::WindowDefinition& out) {
    return kesh::rc::read_window(kEnvironmentResources, name, out);
  });
}

class EnvironmentSession : public kesh::testing::KeshTest {
 protected:
  explicit EnvironmentSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : KeshTest(std::move(backend)) {
    read_environment_windows();
    rt::set_halt_hook([this] { ++halts; });
  }
  ~EnvironmentSession() override { rt::set_halt_hook(nullptr); }

  int halts = 0;
};

}  // namespace test
