// The program's version information in the Properties dialog, in a real window: a picture of it
// as a person sees it (build/program_qt/programproperties.png).
#include <QImage>

#include <string>

#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "program/program_session.h"
#include "support/window_shot.h"

namespace {

using std::string;
using namespace kesh;

class ProgramPropertiesQt : public testing_program::ProgramSession {
 protected:
  ProgramPropertiesQt() : ProgramSession(make_qt_backend()) {
    // A hidden helper window whose timer tick looks at the dialog while it waits for the person.
    rc::WindowDefinition helper;
    helper.objects.push_back("NAME=helper\nTYPEOF=Dialog\nPOSITION=0 0 10 10\n");
    string message;
    model().load(helper, "", callback, nullptr, message, helper_);
    on_event = [this](const kesh::testing::Event& e) {
      if (e.event == TIMER_EVENT && e.handle == helper_ && !looked_) {
        looked_ = true;
        model().kill_timer(helper_, 1);
        DoEvents();
        shot_ = test::shoot_window(driver, "propertiesdlg", "program_qt", "programproperties");
        driver.click("propertiesdlg", "pushbutton2");
      }
      return 0;
    };
  }
  int32_t helper_ = 0;
  bool looked_ = false;
  QImage shot_;
};

TEST_F(ProgramPropertiesQt, TheSevenPropertiesOfAProgramWithoutVersionInformation) {
  const string main = ide.write("prog/Shop.cls", "class Shop\n");
  model().set_timer(helper_, 1, 10);
  driver.queue(act::advance(10));
  string result;
  PROJEDIT::PROGRAMPROPERTIESDIALOG("Program-Edit Program Properties", main, "", result);
  EXPECT_TRUE(looked_);
  EXPECT_FALSE(shot_.isNull());
  EXPECT_EQ(result, "CANCEL");
}

}  // namespace
