// The Error window: the compiler's error file shown by View - Errors, a double click on an error
// line opening the source at that line, and F1 on an error number.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/textview.h"
#include "menu_session.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace {

using testing_app::MenuSession;

constexpr const char* UTIL = "class Util\nfunction A()\n  x = 1\n  y = 2\nend function\nend class\n";

class ErrorWindow : public MenuSession {
 protected:
  ErrorWindow() {
    TEXTVIEW::set_help_opener([this](std::string_view file, int32_t command, std::string_view keyword) {
      helps.emplace_back(std::string(file), command, std::string(keyword));
    });
  }
  ~ErrorWindow() override { TEXTVIEW::set_help_opener(nullptr); }

  // View - Errors on the given error file, the caret put at the start of line `line` of it.
  void show_errors(const std::string& text, int32_t line) {
    write("tools/clsmsgs.err", text);
    menu("view_errors");
    ASSERT_TRUE(loaded("viewdlg"));
    std::size_t at = 0;
    for (int32_t n = 1; n < line; ++n) at = text.find('\n', at) + 1;
    rt::SETSELECTION(TEXTVIEW::viewdlg(), static_cast<int32_t>(at) + 1, 0);
  }
  void double_click() { ASSERT_TRUE(driver.perform(kesh::act::double_click("viewdlg"))); }
  void key(int32_t code) { TEXTVIEW::VIEWDLG(SYSTEM::KEY_EVENT, 0, code); }

  std::vector<std::tuple<std::string, int32_t, std::string>> helps;
};

TEST_F(ErrorWindow, ShowsTheErrorFileInTheCodeWindowsFontAndAMissingFileAsEmpty) {
  start();
  menu("file_new_textfile");
  rt::SETFONTNAME(TEXTEDIT::sdiedit, "Courier New");
  rt::SETFONTSIZE(TEXTEDIT::sdiedit, 12);
  show_errors("Util.cls(3): error 123 Unknown name\n", 1);
  EXPECT_EQ(rt::GETTEXT(TEXTVIEW::viewdlg()), "Util.cls(3): error 123 Unknown name\n");
  EXPECT_EQ(rt::GETFONTNAME(TEXTVIEW::viewdlg()), "Courier New");
  int32_t size = 0;
  rt::GETFONTSIZE(TEXTVIEW::viewdlg(), size);
  EXPECT_EQ(size, 12);

  // Shown again (here on a missing file) it is emptied and stays where it was put.
  rt::SETPOSITION(TEXTVIEW::viewdlg(), 0, 50, 60, 300, 120);
  std::filesystem::remove(file("tools/clsmsgs.err"));
  menu("view_errors");
  EXPECT_EQ(rt::GETTEXT(TEXTVIEW::viewdlg()), "");
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(TEXTVIEW::viewdlg(), 0, x, y, w, h);
  EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(50, 60, 300, 120));
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ErrorWindow, ADoubleClickOpensTheClassAtTheErrorLine) {
  start();
  // The class lies in an inherited class folder and beside the open Code window's file: the one
  // beside the Code window's file is found first.
  write("lib/Util.cls", UTIL);
  const std::string near = write("prog/Util.cls", UTIL);
  const std::string notes = write("prog/Notes.cls", "class Notes\nend class\n");
  setting("PathsOptionsDlg", "Edit1", file("lib"));
  open(notes);
  show_errors("Compiling...\nUtil.cls(4): error 123 Unknown name\n> more about it\n", 3);
  double_click();
  EXPECT_EQ(code_file(), near);
  EXPECT_EQ(code_selection(), "  y = 2\n");
  EXPECT_EQ(rt::GETCAPTION(IDE::control("codelabel")), near);
  EXPECT_TRUE(loaded("viewdlg"));
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());

  // A file already open with unsaved changes is not read again: the changes stay, the line is
  // selected.
  rt::SETTEXT(TEXTEDIT::sdiedit, "class Util\n// note\nfunction A()\n  x = 1\n");
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  double_click();
  EXPECT_EQ(code_selection(), "  x = 1\n");

  // Without a class in the Code window only the inherited class folders are searched.
  driver.queue(kesh::act::answer("&No"));  // the changes are not saved
  menu("file_new_textfile");
  double_click();
  EXPECT_EQ(code_file(), file("lib/Util.cls"));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(ErrorWindow, LinesWithoutASourceOrANumberAreReported) {
  start();
  struct Case {
    std::string errors;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Compiling...\n", "Cannot jump to source code.\nThe file name and line number of the source file cannot be found."},
      {file("Gone.cls") + "(2): error 5 x\n",
       "Cannot jump to source code. The following source file:\n\n\t'" + file("Gone.cls") + "'\n\ndoes not exist."},
  };
  for (const Case& c : cases) {
    kesh::headless()->questions.clear();
    show_errors(c.errors, 1);
    driver.queue(kesh::act::answer("OK"));
    double_click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(says(boxes()[0], c.message)) << "[" << boxes()[0] << "]";
    EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), "");  // the Code window holds no file
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ErrorWindow, F1OpensHelpOnTheErrorNumberAndEscapeCloses) {
  start();
  write("prog/Util.cls", UTIL);
  show_errors("Compiling...\n" + file("prog/Util.cls") + "(2): error 123 Unknown name\n", 2);
  key(SYSTEM::KEY_F1);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0], std::make_tuple(IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, std::string("123")));

  rt::SETSELECTION(TEXTVIEW::viewdlg(), 1, 0);
  driver.queue(kesh::act::answer("OK"));
  key(SYSTEM::KEY_F1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(says(boxes()[0], "Cannot get help for the error.\nThe error number cannot be found."));
  EXPECT_EQ(helps.size(), 1u);

  // Escape closes the window, which stores where it was.
  key('A');
  EXPECT_TRUE(loaded("viewdlg"));
  key(SYSTEM::KEY_ESCAPE);
  EXPECT_FALSE(loaded("viewdlg"));
  EXPECT_NE(setting("Viewdlg", "_Position"), "");
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
