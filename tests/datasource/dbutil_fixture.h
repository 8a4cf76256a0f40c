// A session for DBUTIL's tests: the GUI library on the headless back-end with the environment's
// resource file, DBUTIL started afresh, and the default error handler replaced by one that
// records the error and lets the program go on (the standard one would end it).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasource/dbutil.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "support/environment_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace testing_dbutil {

inline std::vector<int32_t>& handled_errors() {
  static std::vector<int32_t> errors;
  return errors;
}

inline void record_error(int32_t number) {
  handled_errors().push_back(number);
  rt::mark_handled();
}

class DbutilTest : public ::testing::Test {
 protected:
  DbutilTest() {
    test::read_environment_windows();
    DBUTIL::DBUTIL_UNITINIT();
    handled_errors().clear();
    rt::set_default_handler(record_error);
  }
  ~DbutilTest() override {
    DBUTIL::DBUTIL_UNITFINAL();
    kesh::model().stop_listening();
  }

  // The errors handled so far, and forgets them.
  std::vector<int32_t> errors() {
    rt::check();
    std::vector<int32_t> out = std::move(handled_errors());
    handled_errors().clear();
    return out;
  }

  test::TempDir runtime_folder;
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  kesh::Driver driver;
};

}  // namespace testing_dbutil
