// A headless GUI session for the binding routines' tests: the GUI library's test session
// (windows defined in the test, a recording callback) plus the references class code holds.
#pragma once

#include <cstring>
#include <string>

#include "kesh/kesh_fixture.h"
#include "kesh/recorder.h"
#include "runtime/errors.h"
#include "runtime/reference.h"

namespace rt::testing {

class GuiTest : public kesh::testing::KeshTest {
 protected:
  // A control reference: the window's name and the control's id.
  static Value control(const std::string& window, int32_t id) { return make_reference(window, id); }

  // A window reference as LOAD leaves it: id 0, the callback, the handle in `extra` (0 when the
  // window is not loaded).
  Value window(const std::string& name) {
    return make_reference(name, 0, callback, kesh::GetHandle(name.c_str(), 0, 0));
  }
};

// The bytes of a list of NUL-ended entries closed by one more NUL, the closing NUL included.
inline std::string entry_block(const char* p) {
  std::string out;
  for (;;) {
    const std::size_t n = std::strlen(p);
    out.append(p, n + 1);
    if (n == 0) return out;
    p += n + 1;
  }
}

}  // namespace rt::testing
