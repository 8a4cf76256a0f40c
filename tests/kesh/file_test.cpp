// Windows read from a resource file.
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// Checks windows read from a resource file on disk: the events they send, modal showing, control
// arrays and the errors of the reader. The fixture sets the model's reader to null and makes this
// file the application's own. Tests then name the file in Load, or give Show an empty file name so
// that the application's file is used. After that the driver plays the user and the calls read
// back the result.
const std::string FILE = std::string(IDE_FIXTURES) + "/kesh/testdlg.rc";

class FileTest : public KeshTest {
 protected:
  // The application's file is kept outside the fixture and outlives it. The old one is saved
  // before the body replaces it, and the destructor puts it back for the tests that follow.
  FileTest() : previous_file_(rc::application_file()) {
    model().set_reader(nullptr);
    rc::set_application_file(FILE);
  }
  ~FileTest() override { rc::set_application_file(previous_file_); }
  // Returns the window's handle, which Load writes to extra, or 0 if loading failed. The error
  // code and the message go only to callers that pass a pointer for them.
  int32_t load_file(const char* name, int32_t* error = nullptr, std::string* message = nullptr) {
    int32_t extra = 0;
    char msg[1024] = {};
    int32_t r = Load(0, name, FILE.c_str(), callback, &extra, nullptr, msg, sizeof msg);
    if (error != nullptr) *error = r;
    if (message != nullptr) *message = msg;
    return extra;
  }

 private:
  const std::string previous_file_;
};

TEST_F(FileTest, ClickDeliversTheCommandEventWithTheIdResourceValueGives) {
  int32_t h = load_file("testdlg");
  ASSERT_NE(0, h);
  ASSERT_TRUE(driver.perform(act::show("testdlg")));
  EXPECT_EQ(1001, ResourceValue("pushbutton1"));
  events.clear();
  driver.click("testdlg", "pushbutton1");
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, ResourceValue("pushbutton1"), 0}}), events);
  events.clear();
  driver.choose_menu("testdlg", "file_open");
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, ResourceValue("file_open"), 0}}), events);
}

TEST_F(FileTest, ModalShowReturnsOnceTheCallbackHidesTheWindow) {
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT && e.id == ResourceValue("pushbutton1")) Hide("testdlg");
    return 0;
  };
  // Both actions must be queued before Show. A modal Show returns only after the callback has
  // hidden the window, so a click placed after the call would come too late.
  driver.queue({act::fill("testdlg", "edit1", "name"), act::click("testdlg", "pushbutton1")});
  int32_t extra = 0, result = 0;
  ASSERT_EQ(0, Show(0, "testdlg", "", callback, &extra, 1, &result));
  EXPECT_EQ(1001, result);
  ASSERT_NE(nullptr, model().window("testdlg")) << "hidden, still loaded";
  char text[64] = {};
  GetText("testdlg", ResourceValue("edit1"), text, sizeof text);
  EXPECT_STREQ("name", text);
  char caption[256] = {};
  GetCaption("testdlg", 0, caption, sizeof caption);
  EXPECT_STREQ("Test dialog", caption);
}

TEST_F(FileTest, ControlsSharingANameFormAControlArray) {
  load_file("testdlg");
  ASSERT_TRUE(driver.perform(act::show("testdlg")));
  // The members share a name, so the id comes from the model by name and position. Any member's id
  // then stands for the whole group.
  int32_t first = driver.control("testdlg", "option", 1)->id;
  int32_t upper = 0, pos = 0;
  ControlUbound("testdlg", first, &upper);
  EXPECT_EQ(2, upper);
  Controlselectionpos("testdlg", first, &pos);
  EXPECT_EQ(1, pos);
  driver.click("testdlg", "option(2)");
  Controlselectionpos("testdlg", first, &pos);
  EXPECT_EQ(2, pos);
}

TEST_F(FileTest, WhatCannotBeReadGivesTheReadersError) {
  // A null file means the fixture's own. So 704 is for a file that does not exist, and 721 and 722
  // are for names asked of a file that does.
  struct Case {
    const char* name;
    const char* file;
    int32_t error;
  } cases[] = {{"testdlg", "/nonexistent/none.rc", 704},
               {"nodialog", nullptr, 721},
               {"nomenu", nullptr, 722}};
  for (const Case& c : cases) {
    int32_t extra = 0;
    char msg[1024] = {};
    std::string file = c.file != nullptr ? c.file : FILE;
    EXPECT_EQ(c.error, Load(0, c.name, file.c_str(), callback, &extra, nullptr, msg, sizeof msg))
        << c.name;
    EXPECT_NE('\0', msg[0]);
    EXPECT_EQ(0, extra);
  }
}

TEST_F(FileTest, ShowLoadsFromTheApplicationsFileWhenNoneIsNamed) {
  int32_t extra = 0, result = 0;
  // Nothing was loaded before, so Show has to load the window itself. The name is found in another
  // letter case, and GetName gives the file's spelling.
  ASSERT_EQ(0, Show(0, "TESTDLG", "", callback, &extra, 0, &result));
  EXPECT_NE(0, extra);
  char name[41] = {};
  GetName("TESTDLG", 0, name, sizeof name);
  EXPECT_STREQ("testdlg", name);
}

}  // namespace
}  // namespace kesh::testing
