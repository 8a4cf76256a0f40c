// The Add Data Source wizard inside the running environment on real windows: each stage of the
// wizard and both generated dialogs in the Dialog window as a person sees them (pictures written
// to build/app_qt/add_data_source_*.png), and the program built with what the wizard gave.
#include <string>
#include <vector>

#include "app/add_data_source_session.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "support/window_shot.h"

namespace {

class AddDataSourceQt : public testing_app::AddDataSourceSession {
 protected:
  AddDataSourceQt() : AddDataSourceSession(kesh::make_qt_backend()) {}
};

TEST_F(AddDataSourceQt, EveryStageOnRealWindowsAndTheProgramBuilds) {
  prepare();
  // F1 asks for help; the help service stands in and takes the picture of the window at hand.
  std::vector<std::string> shots;
  SYSTEM::set_help_service([&](int32_t, std::string_view, int32_t, std::string_view) {
    const std::string window = kesh::Driver::current()->window("dialogdlg") ? "dialogdlg" : "createdatasourcedlg";
    const std::string name = "add_data_source_" + std::to_string(shots.size() + 1) + "_" + window;
    EXPECT_FALSE(test::shoot_window(driver, window, "app_qt", name).isNull()) << name;
    shots.push_back(name);
  });
  const char* const W = "createdatasourcedlg";
  const kesh::Action f1 = kesh::act::key(W, 112);
  // The start, the file chosen, the fields chosen, the Record View saved and the end.
  const std::vector<kesh::Action> look[6] = {{f1}, {f1}, {f1}, {}, {f1}, {f1}};
  run_wizard(look, {kesh::act::key("dialogdlg", 112)});
  SYSTEM::set_help_service(nullptr);
  EXPECT_EQ(shots.size(), 7u);
  EXPECT_NE(class_text.find("class Sales2009"), std::string::npos) << class_text;
  store_and_build();
}

}  // namespace
