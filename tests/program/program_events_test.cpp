// The Program window's events: Left and Right in the tree, double and right clicks, the seven
// buttons (also a command sent from outside), help, and the window's place kept between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "editor/textedit.h"
#include "kesh/model.h"
#include "kesh/stand_in.h"
#include "library/system.h"
#include "program/program_session.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace {

using std::string;
using Rows = std::vector<string>;
using testing_program::dialog;
using testing_program::ProgramSession;
namespace act = kesh::act;

constexpr int32_t LEFT = 37, UP = 38, RIGHT = 39, F1 = 112;

class ProgramEvents : public ProgramSession {
 protected:
  ProgramEvents() {
    main_ = ide.write("prog/Demo.cls", "class Demo\nUses Util\n\nend class\n");
    util_ = ide.write("prog/Util.cls", "class Util\n\nend class\n");
    rc_ = ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + "readme INCFILE \"readme.txt\"\n");
    ide.write("prog/readme.txt", "read me\n");
    rt::LOAD(TEXTEDIT::sdiedit);  // the Code window, loaded as at the environment's start
    SYSTEM::set_help_service([this](int32_t, std::string_view file, int32_t command, std::string_view topic) {
      help_.push_back(string(file) + "|" + std::to_string(command) + "|" + string(topic));
    });
  }
  ~ProgramEvents() override { SYSTEM::set_help_service(nullptr); }

  // Rows with every group closed: 1 Main Class Demo, 2 Class Util, 3 Dialogs, 4 Included files.
  void open() {
    PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 1, 0);
    ASSERT_EQ(rt::pending(), 0);
    ASSERT_EQ(rows(), (Rows{"Main Class *Demo*", "Class *Util*", "Dialogs", "Included files"}));
  }
  int32_t handle() { return driver.window("projecteditordlg")->self.handle; }
  int32_t id(const string& name) { return control(name)->id; }
  // The event routine's result for a key on the tree.
  int32_t key(int32_t code) { return kesh::input::key(handle(), id("iconlist1"), code); }
  std::vector<string> boxes() {
    std::vector<string> out;
    for (const string& q : screen().questions)
      if (q.rfind("msgbox", 0) == 0) out.push_back(q);
    return out;
  }

  string main_, util_, rc_;
  std::vector<string> help_;
};

TEST_F(ProgramEvents, LeftAndRightMoveInTheTree) {
  open();
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 3));
  const Rows closed{"Main Class *Demo*", "Class *Util*", "Dialogs", "Included files"};
  const Rows open_dialogs{"Main Class *Demo*", "Class *Util*", "Dialogs", "DIALOG *First*", "DIALOG *Second*",
                          "Included files"};
  // Each step starts where the one before ended.
  struct Step {
    int32_t key;
    int32_t select;  // 0: keep the selection
    Rows rows;
    int32_t selected;
  } steps[] = {
      {RIGHT, 0, open_dialogs, 3},  // a closed group opens
      {RIGHT, 0, open_dialogs, 4},  // an open group: down to its first entry
      {RIGHT, 0, open_dialogs, 4},  // an entry: nothing
      {LEFT, 5, open_dialogs, 3},   // an entry: up to its group row
      {LEFT, 0, closed, 3},         // an open group closes
      {LEFT, 0, closed, 3},         // a closed group: nothing
      {RIGHT, 1, closed, 1},        // a class row has no entries: nothing
      {LEFT, 2, closed, 2},
  };
  for (const Step& s : steps) {
    if (s.select != 0) {
      ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", s.select));
    }
    // The keys reach the window through the list, as the person presses them.
    ASSERT_TRUE(driver.perform(act::key("projecteditordlg", s.key, "iconlist1")));
    EXPECT_EQ(rows(), s.rows) << s.key << " " << s.select;
    EXPECT_EQ(selected(), s.selected) << s.key << " " << s.select;
  }
  EXPECT_EQ(key(LEFT), 1);
  EXPECT_EQ(key(RIGHT), 1);
  EXPECT_EQ(key(UP), 0);
  EXPECT_EQ(kesh::input::key(handle(), id("bitmapbutton3"), LEFT), 0) << "not from the list";
  driver.select("projecteditordlg", "iconlist1", 0);
  EXPECT_EQ(key(LEFT), 0) << "no row selected";
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(ProgramEvents, ADoubleClickTogglesAGroupOrEditsTheRow) {
  open();
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 3));
  ASSERT_TRUE(driver.perform(act::double_click("projecteditordlg", "iconlist1")));
  EXPECT_EQ(rows().size(), 6u) << "the group opened";
  ASSERT_TRUE(driver.perform(act::double_click("projecteditordlg", "iconlist1")));
  EXPECT_EQ(rows().size(), 4u) << "and closed";
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), "") << "nothing was edited";

  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 2));
  ASSERT_TRUE(driver.perform(act::double_click("projecteditordlg", "iconlist1")));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), util_);
  EXPECT_EQ(rows().size(), 4u);

  // Enter edits the selected row too.
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 1));
  ASSERT_TRUE(driver.perform(act::key("projecteditordlg", 13, "iconlist1")));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), main_);
  EXPECT_TRUE(screen().questions.empty());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramEvents, ARightClickShowsTheRowsDetails) {
  open();
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 3));
  driver.perform(act::key("projecteditordlg", RIGHT, "iconlist1"));
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 5));
  driver.queue(act::answer("OK"));
  ASSERT_TRUE(driver.perform(act::right_click("projecteditordlg", "iconlist1")));
  ASSERT_EQ(boxes().size(), 1u);
  // The box's text, its line feeds unescaped, line by line; the dates are checked for their form.
  string text = boxes()[0].substr(boxes()[0].find("\" \"") + 3);
  text = std::regex_replace(text.substr(0, text.rfind("\" [OK]")), std::regex(R"(\\n)"), "\n");
  const string size = std::to_string(std::filesystem::file_size(rc_));
  const string parent_size = std::to_string(std::filesystem::file_size(util_));
  const std::vector<string> expected = {
      "CtlName = iconlist1(5)", "MainFile = " + main_, "ItemType = DIALOG", "ItemName = Second",
      "ItemFile = " + rc_, "ItemFileSize = " + size, "ItemFileDate = D", "SelItemIdx = 5", "ItemPos = 3",
      "ItemSubPos = 2", "ParentFile = " + util_, "ParentFileSize = " + parent_size, "ParentFileDate = D"};
  const std::regex date(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  std::vector<string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != string::npos; at = end + 1) {
    string line = text.substr(at, end - at);
    const std::size_t eq = line.find(" = ");
    if (eq != string::npos && line.find("Date") != string::npos && std::regex_match(line.substr(eq + 3), date))
      line = line.substr(0, eq + 3) + "D";
    lines.push_back(line);
  }
  EXPECT_EQ(lines, expected) << boxes()[0];
  EXPECT_EQ(text.back(), '\n');

  // A file that is gone: size -1 and no date.
  std::filesystem::remove(util_);
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 2));
  driver.queue(act::answer("OK"));
  ASSERT_TRUE(driver.perform(act::right_click("projecteditordlg", "iconlist1")));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("ItemFileSize = -1\\nItemFileDate = \\nSelItemIdx = 2\\nItemPos = 2\\nItemSubPos = 0\\n"
                            "ParentFile = " + util_ + "\\nParentFileSize = -1\\nParentFileDate = \\n\""),
            string::npos)
      << boxes()[1];
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramEvents, TheButtonsAndACommandFromOutside) {
  open();
  // A command the dialog editor sends to the Refresh button, with a value of its own.
  ASSERT_TRUE(std::filesystem::remove(ide.tools() + "tessel.args"));
  ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + dialog("Third") + "readme INCFILE \"readme.txt\"\n");
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 3));
  kesh::model().send(handle(), kesh::COMMAND_EVENT, id("bitmapbutton1"), 12345);
  EXPECT_TRUE(std::filesystem::exists(ide.tools() + "tessel.args")) << "the make tool was asked again";
  EXPECT_EQ(selected(), 3);

  // Edit and Remove act on the selected row; New data source and Help say what they can.
  ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", 2));
  driver.queue(act::key("confirmremovedlg", 27));
  ASSERT_TRUE(driver.click("projecteditordlg", "bitmapbutton2"));
  EXPECT_EQ(driver.pending(), 0u) << "the confirm-remove dialog was shown";
  driver.queue(act::click("confirmremovedlg", "pushbutton1"));
  ASSERT_TRUE(driver.perform(act::key("projecteditordlg", 46, "iconlist1")));  // Del
  EXPECT_EQ(driver.pending(), 0u) << "Del asks too";
  ASSERT_TRUE(driver.click("projecteditordlg", "bitmapbutton3"));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), util_);
  driver.queue(act::answer("OK"));
  ASSERT_TRUE(driver.click("projecteditordlg", "bitmapbutton6"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("This command is not implemented."), string::npos) << boxes()[0];
  ASSERT_TRUE(driver.click("projecteditordlg", "bitmapbutton7"));
  ASSERT_TRUE(driver.perform(act::key("projecteditordlg", F1, "iconlist1")));
  EXPECT_EQ(help_, (std::vector<string>(2, IDECORE::GETHELPFILE() + "|257|View_Program Window")));
  EXPECT_TRUE(std::filesystem::exists(util_));
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramEvents, TheButtonsHavePicturesAndTheWindowKeepsItsPlace) {
  open();
  for (int i = 1; i <= 7; ++i)
    EXPECT_FALSE(control("bitmapbutton" + std::to_string(i))->picture.empty()) << i;
  kesh::Window* w = driver.window("projecteditordlg");
  const kesh::Rect loaded = w->self.position;
  const kesh::Rect list = control("iconlist1")->position;
  const kesh::Rect button = control("bitmapbutton7")->position;
  ASSERT_TRUE(driver.perform(act::resize("projecteditordlg", loaded.width + 40, loaded.height + 30)));
  EXPECT_EQ(control("iconlist1")->position.width, list.width + 40) << "the tree takes the room";
  EXPECT_EQ(control("iconlist1")->position.height, list.height + 30);
  EXPECT_EQ(control("bitmapbutton7")->position.x, button.x) << "the buttons stay where they are";
  kesh::input::move(handle(), loaded.x + 15, loaded.y + 25);
  const kesh::Rect moved = driver.window("projecteditordlg")->self.position;
  ASSERT_TRUE(driver.close("projecteditordlg"));
  EXPECT_EQ(driver.window("projecteditordlg"), nullptr);
  EXPECT_NE(PROFSTR::PROFILESTRGET(ide.ini(), "projecteditordlg", "_Position"), "");

  PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 1, 0);
  const kesh::Rect again = driver.window("projecteditordlg")->self.position;
  EXPECT_EQ(std::make_tuple(again.x, again.y, again.width, again.height),
            std::make_tuple(moved.x, moved.y, moved.width, moved.height));
  // Smaller than it was made is not allowed.
  ASSERT_TRUE(driver.perform(act::resize("projecteditordlg", 20, 20)));
  EXPECT_GE(driver.window("projecteditordlg")->self.position.width, loaded.width);
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
