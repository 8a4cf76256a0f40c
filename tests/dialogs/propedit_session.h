// A window session for PROPEDIT's windows, loaded from the environment's resource file.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/propedit.h"
#include "kesh/kesh_fixture.h"

namespace testing_dialogs {

using std::string;
using namespace kesh;

inline const string kResources = IDE_BUILD_DIR "/bin/ide.rcx";

// A window session on the environment's resource file with PROPEDIT started in it. The test
// queues what the user does; at_next_wait runs test code while a modal window waits (through a
// timer of a hidden helper window), to look at a dialog as the user sees it.
class PropEditSession : public kesh::testing::KeshTest {
 protected:
  explicit PropEditSession(std::unique_ptr<Backend> backend = make_headless_backend())
      : KeshTest(std::move(backend)) {
    rc::set_application_file(kResources);
    model().set_reader([](const std::string&, const std::string& name, rc::WindowDefinition& out) {
      return rc::read_window(kResources, name, out);
    });
    PROPEDIT::unit = {};
    PROPEDIT::PROPEDIT_UNITINIT();
    rc::WindowDefinition helper;
    helper.objects.push_back("NAME=helper\nTYPEOF=Dialog\nPOSITION=0 0 10 10\n");
    std::string message;
    model().load(helper, "", callback, nullptr, message, helper_);
    on_event = [this](const kesh::testing::Event& e) {
      if (e.event == TIMER_EVENT && e.handle == helper_ && !during_.empty()) {
        auto during = std::move(during_.front());
        during_.pop_front();
        if (during_.empty()) model().kill_timer(helper_, 1);
        during();
      }
      return 0;
    };
  }

  // Queues a wait of the user in which `during` runs (one timer tick each).
  void at_next_wait(std::function<void()> during) {
    if (during_.empty()) model().set_timer(helper_, 1, 10);
    during_.push_back(std::move(during));
    driver.queue(act::advance(10));
  }

  Object* control(const string& window, const string& name, int32_t element = 0) {
    Object* o = driver.control(window, name, element);
    EXPECT_NE(o, nullptr) << name << "(" << element << ")";
    return o;
  }
  Object* row(const string& array, int32_t j) { return control("propertiesdlg", array, j); }

  Action key(const string& window, int32_t code, const string& control = {}, int32_t element = 0) {
    Action a = act::key(window, code, control);
    a.element = element;
    return a;
  }
  Action fill(const string& control, int32_t element, const string& text) {
    Action a = act::fill("propertiesdlg", control, text);
    a.element = element;
    return a;
  }
  Action click(const string& control, int32_t element = 0) {
    Action a = act::click("propertiesdlg", control);
    a.element = element;
    return a;
  }

  struct Result {
    string values;
    bool accepted;
  };
  Result properties(const string& names, const string& descriptors, const string& values,
                    const string& help_file = "", const string& help_key = "") {
    Result r{values, true};
    PROPEDIT::PROPERTIESDIALOG("Object Properties", help_file, help_key, names, descriptors, r.values, r.accepted);
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(during_.empty()) << "a look at the dialog did not happen";
    return r;
  }

  int32_t helper_ = 0;
  std::deque<std::function<void()>> during_;
};

}  // namespace testing_dialogs
