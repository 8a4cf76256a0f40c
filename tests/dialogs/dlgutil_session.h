// A window session for DLGUTIL: the environment's resource file for the class's own windows, and
// windows the test writes (a main window, dialogs, wizard pages) for everything else.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialogs/dlgutil.h"
#include "dialogs/propedit_session.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/reference.h"

namespace testing_dialogs {

// The errors the checkpoints met while record_error was the default handler, each handled.
inline std::vector<int32_t>& handled_errors() {
  static std::vector<int32_t> numbers;
  return numbers;
}
inline void record_error(int32_t number) {
  handled_errors().push_back(number);
  rt::mark_handled();
}

class DlgUtilSession : public PropEditSession {
 protected:
  explicit DlgUtilSession(std::unique_ptr<Backend> backend = make_headless_backend())
      : PropEditSession(std::move(backend)) {
    model().set_reader([this](const std::string&, const std::string& name, rc::WindowDefinition& out) {
      auto it = windows_.find(os::fold(name));
      if (it == windows_.end()) return rc::read_window(kResources, name, out);
      out = it->second;
      return std::string();
    });
    auto timer = on_event;
    on_event = [this, timer](const kesh::testing::Event& e) {
      timer(e);
      return on_window_event ? on_window_event(e) : 0;
    };
    DLGUTIL::DLGUTIL_UNITINIT();
  }

  // Makes a window known by name: its properties and its controls', as "KEY=value;..." items.
  void window(const std::string& properties, const std::vector<std::string>& controls) {
    rc::WindowDefinition d;
    d.objects.push_back(kesh::testing::props(properties));
    for (const std::string& c : controls) d.objects.push_back(kesh::testing::props(c));
    windows_[os::fold(std::string(kesh::unquote(rc::property(d.objects[0], "NAME"))))] = std::move(d);
  }

  // A reference to a window the test made, with the session's recording callback.
  rt::Value ref(const std::string& name) { return rt::make_reference(name, 0, callback); }

  // Events of the windows the test made.
  std::function<int32_t(const kesh::testing::Event&)> on_window_event;

 private:
  std::map<std::string, rc::WindowDefinition> windows_;
};

}  // namespace testing_dialogs
