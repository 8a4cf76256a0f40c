// A headless session for the binding routines' tests: a fresh window model, windows read from
// tests/fixtures/runtime/windows.rc whatever resource file the routine names (the file named is
// kept), a callback that records the events and may answer them, and references made as a class
// unit binds them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "kesh/recorder.h"
#include "runtime/reference.h"

namespace rttest {

inline const std::string WINDOWS_RC = std::string(IDE_FIXTURES) + "/runtime/windows.rc";

struct Event {
  int32_t event, id;
  friend bool operator==(const Event&, const Event&) = default;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    kesh::model().set_reader([this](const std::string& file, const std::string& name, kesh::rc::WindowDefinition& out) {
      read_from = file;
      return kesh::rc::read_window(WINDOWS_RC, name, out);
    });
    callback = kesh::register_callback([this](int32_t, int32_t event, int32_t id, int32_t) {
      events.push_back({event, id});
      return on_event ? on_event(Event{event, id}) : 0;
    });
  }

  // A window reference as a unit binds it: the name, id 0, the recording callback.
  rt::Value window(const std::string& name) const { return rt::make_reference(name, 0, callback); }
  // A control reference: the window's name and the control's id (the window must be loaded).
  rt::Value control(const std::string& window_name, const std::string& name) const {
    kesh::Object* o = driver.control(window_name, name);
    EXPECT_NE(o, nullptr) << window_name << "." << name;
    return rt::make_reference(window_name, o != nullptr ? o->id : 0);
  }
  kesh::Object* object(const std::string& window_name, const std::string& name = {}) const {
    return driver.control(window_name, name);
  }

  kesh::Driver driver;
  int32_t callback = 0;
  std::vector<Event> events;
  std::function<int32_t(const Event&)> on_event;
  std::string read_from;
};

}  // namespace rttest
