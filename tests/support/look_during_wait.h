// Test code run while a modal window waits for its user: a hidden helper window's timer fires
// during the wait, and the look runs then, as the window is shown. Looks queued one after another
// run at successive waits, in order.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "kesh/driver.h"
#include "kesh/kesh_fixture.h"
#include "kesh/model.h"

namespace test {

class LookDuringWait {
 public:
  // Loads the helper window with the session's recording callback and takes over its event hook.
  void install(int32_t callback, std::function<int32_t(const kesh::testing::Event&)>& on_event) {
    kesh::rc::WindowDefinition helper;
    helper.objects.push_back("NAME=helper\nTYPEOF=Dialog\nPOSITION=0 0 10 10\n");
    std::string message;
    kesh::model().load(helper, "", callback, nullptr, message, helper_);
    on_event = [this](const kesh::testing::Event& e) {
      if (e.event == kesh::TIMER_EVENT && e.handle == helper_ && !during_.empty()) {
        auto run = std::move(during_.front());
        during_.pop_front();
        if (during_.empty()) kesh::model().kill_timer(helper_, 1);
        run();
      }
      return 0;
    };
  }
  // Queues a wait of the user in which `during` runs.
  void at_next_wait(kesh::Driver& driver, std::function<void()> during) {
    if (during_.empty()) kesh::model().set_timer(helper_, 1, 10);
    during_.push_back(std::move(during));
    driver.queue(kesh::act::advance(10));
  }
  // Whether every queued look has run.
  bool done() const { return during_.empty(); }

 private:
  int32_t helper_ = 0;
  std::deque<std::function<void()>> during_;
};

}  // namespace test
