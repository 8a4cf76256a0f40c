// The login window in a real window: a picture of it as a person sees it while it waits for the
// user, written under the build tree (build/datasource_qt/odbc.png).
#include <gtest/gtest.h>

#include <functional>

#include "datasource/sqlutil.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "support/environment_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"

#include <QImage>

namespace {

using namespace kesh;

// A driver that runs `look` the first time the event loop waits (the window is shown modally).
class LookingDriver : public Driver {
 public:
  LookingDriver() : Driver(make_qt_backend()) {}
  bool act_next(const std::string& waiting_for) override {
    if (look) {
      auto once = std::move(look);
      look = nullptr;
      once();
    }
    return Driver::act_next(waiting_for);
  }
  std::function<void()> look;
};

class OdbcQt : public ::testing::Test {
 protected:
  OdbcQt() {
    test::read_environment_windows();
    SQLUTIL::SQLUTIL_UNITINIT();
  }
  ~OdbcQt() override {
    SQLUTIL::SQLUTIL_UNITFINAL();
    model().stop_listening();
  }

  test::TempDir runtime_folder;
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  LookingDriver driver;
};

TEST_F(OdbcQt, TheLoginWindowWithItsBanner) {
  QImage shot;
  driver.look = [&] { shot = test::shoot_window(driver, "odbc", "datasource_qt", "odbc"); };
  driver.queue(act::click("odbc", "btnok"));
  std::string result;
  SQLUTIL::SQLLOGINDIALOG("Connect to SQL Server", "SQL Server login", "Driver=osql;Server=acct;Uid=sa;Pwd=pw",
                          SQLUTIL::SQL_LOGIN_TEST, result);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_EQ(result, "Driver=SQL Server;Server=acct;Pwd=pw;Uid=sa;");
  ASSERT_FALSE(shot.isNull());
  // The banner is white where the window draws it, left of its text.
  EXPECT_EQ(shot.pixelColor(shot.width() - 3, 12).name().toStdString(), "#ffffff");
}

}  // namespace
