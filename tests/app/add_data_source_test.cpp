// The Add Data Source wizard inside the running environment: a program's data file becomes a
// database class with its Data View and Record View dialogs, and the program still builds with
// them through the Run menu and the tool chain's stand-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/add_data_source_session.h"
#include "dialogs/dlgutil.h"
#include "runtime/resources.h"
#include "runtime/text.h"

namespace {

using std::string;

class AddDataSource : public testing_app::AddDataSourceSession {};

TEST_F(AddDataSource, ADataFileBecomesAClassWithTwoDialogsAndTheProgramBuilds) {
  prepare();
  const std::vector<kesh::Action> nothing[6];
  run_wizard(nothing);

  // Both dialogs read back from the resource text, the class from the environment's template.
  const string rc = folder_.write("prog/check.rc", rc_text);
  rt::Str listing, message;
  rt::RESOURCEINFO(rc, "DIALOG", "*", 0, listing, message);
  EXPECT_EQ(message.str(), "");
  EXPECT_NE(listing.str().find("Sales2009Dlg"), string::npos) << listing.str();
  EXPECT_NE(listing.str().find("Sales2009RecDlg"), string::npos) << listing.str();
  EXPECT_NE(class_text.find("class Sales2009"), string::npos) << class_text;
  EXPECT_NE(class_text.find("const DATA_FILE = \"" + data + "\""), string::npos) << class_text;
  EXPECT_NE(class_text.find("const PRIMARY_KEY = \"REGION\""), string::npos) << class_text;

  store_and_build();
  rt::Value view;
  DLGUTIL::GETWINDOW("viewdlg", view);
  EXPECT_FALSE(SYSTEM::ISLOADED(view)) << "no errors to show";
}

}  // namespace
