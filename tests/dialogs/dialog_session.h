// A window session on the environment's resource file for the dialog toolkit's units. The test
// queues what the user does; at_next_wait runs test code while a modal window waits (through a
// timer of a hidden helper window), to look at a dialog as the user sees it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "support/environment_session.h"

namespace testing_dialogs {

inline const std::string& kResources = test::kEnvironmentResources;

class DialogSession : public test::EnvironmentSession {
 protected:
  explicit DialogSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : EnvironmentSession(std::move(backend)) {
    using namespace kesh;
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
      return on_other_event ? on_other_event(e) : 0;
    };
  }

  // Queues a wait of the user in which `during` runs (one timer tick each).
  void at_next_wait(std::function<void()> during) {
    if (during_.empty()) kesh::model().set_timer(helper_, 1, 10);
    during_.push_back(std::move(during));
    driver.queue(kesh::act::advance(10));
  }

  kesh::Object* control(const std::string& window, const std::string& name, int32_t element = 0) {
    kesh::Object* o = driver.control(window, name, element);
    EXPECT_NE(o, nullptr) << name << "(" << element << ")";
    return o;
  }

  // Events of the recording callback other than the helper's timer.
  std::function<int32_t(const kesh::testing::Event&)> on_other_event;
  int32_t helper_ = 0;
  std::deque<std::function<void()>> during_;
};

}  // namespace testing_dialogs
