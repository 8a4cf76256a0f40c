// A window session for PROPEDIT's windows, loaded from the environment's resource file.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/dialog_session.h"

namespace testing_dialogs {

using std::string;
using namespace kesh;

// A window session with PROPEDIT started in it.
class PropEditSession : public DialogSession {
 protected:
  explicit PropEditSession(std::unique_ptr<Backend> backend = make_headless_backend())
      : DialogSession(std::move(backend)) {
    // The unit is started once the base class has its backend, and before the body of any test
    // runs.
    PROPEDIT::PROPEDIT_UNITINIT();
  }

  Object* row(const string& array, int32_t j) { return control("propertiesdlg", array, j); }

  // The action is built without an element, which is then set on it before it is returned.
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
  // The call changes r.values and r.accepted in place. They start as the given values and true, so
  // a refusal shows only if the dialog writes false.
  Result properties(const string& names, const string& descriptors, const string& values,
                    const string& help_file = "", const string& help_key = "") {
    Result r{values, true};
    PROPEDIT::PROPERTIESDIALOG("Object Properties", help_file, help_key, names, descriptors, r.values, r.accepted);
    // The streamed text is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    // An action still queued once the dialog has returned fails the test, as does a callback left
    // in during_ below.
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(during_.empty()) << "a look at the dialog did not happen";
    return r;
  }

  int32_t helper_ = 0;
  std::deque<std::function<void()>> during_;
};

}  // namespace testing_dialogs
