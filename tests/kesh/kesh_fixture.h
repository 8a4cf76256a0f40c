// A session for the GUI library's tests: a fresh model, the headless back-end (or another one),
// a clock that only advance() moves, windows made from property lists written in the test, and a
// callback that records every event.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/util.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kesh::testing {

// A property list from "KEY=value" items separated by ";".
inline std::string props(std::string_view items) {
  std::string out;
  for (char c : items) out += c == ';' ? '\n' : c;
  return out + "\n";
}

struct Event {
  int32_t handle, event, id, value;
  friend bool operator==(const Event&, const Event&) = default;
};

class KeshTest : public ::testing::Test {
 protected:
  // A session on the headless back-end, or on the one given.
  explicit KeshTest(std::unique_ptr<Backend> backend = make_headless_backend()) : driver(std::move(backend)) {
    model().set_reader([this](const std::string& file, const std::string& name, rc::WindowDefinition& out) {
      auto it = definitions_.find(fold(name));
      if (it == definitions_.end()) return "Window '" + name + "' not found in '" + file + "'";
      out = it->second;
      return std::string();
    });
    callback = register_callback([this](int32_t h, int32_t e, int32_t id, int32_t v) {
      events.push_back({h, e, id, v});
      return on_event ? on_event(Event{h, e, id, v}) : 0;
    });
  }

  // The reader refers to this test's definitions: the resource-script reader comes back.
  ~KeshTest() override {
    model().stop_listening();
    model().set_reader(nullptr);
  }

  // Makes a window known by name: its own properties, its controls', its menu items'.
  void define(const std::string& window, std::vector<std::string> controls = {},
              std::vector<std::string> menu = {}) {
    rc::WindowDefinition definition;
    definition.objects.push_back(props(window));
    for (const std::string& c : controls) definition.objects.push_back(props(c));
    if (!menu.empty()) {
      definition.menu.push_back(props("NAME=mainmenu;POSITION=0"));
      for (const std::string& m : menu) definition.menu.push_back(props(m));
    }
    definitions_[fold(std::string(unquote(rc::property(definition.objects[0], "NAME"))))] = std::move(definition);
  }

  // Loads a defined window with the recording callback; its handle.
  int32_t load(const std::string& name, const char* args = nullptr) {
    int32_t extra = 0;
    char msg[1024] = {};
    EXPECT_EQ(0, Load(0, name.c_str(), "test.rcx", callback, &extra, args, msg, sizeof msg)) << msg;
    return extra;
  }

  // Loads a defined window and shows it modeless (a person can act on shown windows only); its
  // handle. The events so far are forgotten.
  int32_t open(const std::string& window) {
    const int32_t handle = load(window);
    int32_t extra = 0, result = 0;
    EXPECT_EQ(0, Show(0, window.c_str(), "", callback, &extra, 0, &result));
    events.clear();
    return handle;
  }

  // The events of one kind.
  std::vector<Event> of(int32_t event) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.event == event) out.push_back(e);
    return out;
  }

  int32_t id_of(const std::string& window, const std::string& control) {
    Object* o = driver.control(window, control);
    return o != nullptr ? o->id : -1;
  }

  HeadlessBackend& screen() { return *headless(); }

  // Sockets of this test process stay among its own: no other process answers them.
  test::TempDir runtime_folder;
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  Driver driver;
  int32_t callback = 0;
  std::vector<Event> events;
  std::function<int32_t(const Event&)> on_event;

 private:
  std::map<std::string, rc::WindowDefinition> definitions_;
};

}  // namespace kesh::testing
