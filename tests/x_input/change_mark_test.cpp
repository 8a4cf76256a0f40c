// The Code window's change mark as a person sees it, on a real X server: every change the
// environment makes to the Code window's text from outside its editor shows " *" in the window's
// title at once, as typing does: a new dialog's window function added (New Dialog in the Program
// window), Edit - Replace (Replace All, and a replacement confirmed), a dialog's window function
// removed with its dialog (Program - Remove File), and renamed with its dialog (the Dialog
// window's save), and the Edit menu's changes of the selection (comment and uncomment a block,
// cut, paste, delete).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"
#include "x_input/edit_menu.h"
#include "x_input/replace_dialog.h"
#include "x_input/every_window.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;

// The program: its main class with the window functions of two dialogs of its resource script.
const char* const kClass =
    "Quendrel class App\r\n\r\nUses System\r\n\r\nfunction main\r\nend function\r\n\r\n"
    "callback function Probe(event, id, value)\r\nend function\r\n\r\n"
    "callback function Spare(event, id, value)\r\nend function\r\n\r\nEnd class\r\n";

std::string dialog(const std::string& name) {
  return name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n" +
         "    CAPTION=\"" + name + "\"\n    CONTROL\n    BEGIN\n        NAME=idok\n        TYPEOF=Pushbutton\n" +
         "        POSITION=8 100 50 14\n        CAPTION=\"OK\"\n    END\nEND\n\n";
}

// The Code window saved: its title without the mark, the rows after it start from there.
const std::string kSaved = "activate sdiedit\nmenu main file_save\n";

// The Code window saved and all of its text selected.
const std::string kSelected = kSaved + "activate sdiedit\nmenu main edit_select_all\n";

// The person chooses an item of the Edit menu by its access key, from the Code window.
std::function<void(Person&)> edit_item(std::string key) {
  return [key](Person& p) { edit_menu::choose(p, key); };
}

// What the row left: the Code window's title, as the window manager shows it, ends with the
// mark, and its text holds (or no longer holds) a part and is marked modified.
std::function<void(const Seen&)> marked(XInput& x, std::string part, bool present) {
  return [&x, part, present](const Seen& seen) {
    const Window code = x.wait_role("sdiedit");
    std::string title;
    const bool shown = XInput::until([&] {
      title = x.title(code);
      return title.size() > 2 && title.compare(title.size() - 2, 2, " *") == 0;
    });
    EXPECT_TRUE(shown) << "the Code window's title is '" << title << "'";
    const Printed printed = Printed::of(seen.printed, "sdiedit");
    EXPECT_EQ(printed.own("text").find(part) != std::string::npos, present) << part << "\n" << printed.own("text");
    EXPECT_EQ(printed.own("modified"), "1");
  };
}

TEST(ChangeMark, EveryChangeMadeToTheCodeWindowsTextFromOutsideShowsTheMark) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  const std::string cls = s.dir.file("work/App.cls");
  test::write_file(cls, kClass);
  test::write_file(s.dir.file("work/App.rc"), dialog("Probe") + dialog("Spare"));

  XInput& x = s.x();
  const std::vector<PersonRow> rows = {
      {"Edit - Replace, Replace All", kSaved + "menu main edit_replace\nprint replacedlg\n",
       replace_dialog::replace("main", "start", false),
       // The count is told once the dialog has closed: the answer after the act takes it.
       "answer OK\nprint sdiedit\n", marked(x, "function start", true)},
      {"Edit - Replace of one occurrence, confirmed", kSaved + "menu main edit_replace\nprint replacedlg\n",
       replace_dialog::replace("start", "begin", true),
       // The question comes once the dialog has closed: the answer after the act takes it.
       "answer &Yes\nprint sdiedit\n", marked(x, "function begin", true)},
      {"New Dialog in the Program window adds its window function", kSaved + "print projecteditordlg\n",
       [](Person& p) {
         // The Program window brought up from behind the Code window the save left active.
         EXPECT_TRUE(p.x.activate(p.window("projecteditordlg"))) << "the Program window took no focus";
         p.click(p.window("projecteditordlg"), "projecteditordlg", "bitmapbutton5");
         EXPECT_NE(p.window("dialogdlg"), 0u) << "the new dialog did not open";
       },
       "print sdiedit\nprint projecteditordlg\nclose dialogdlg\n", marked(x, "function Dialog1", true)},
      {"Program - Remove File of a dialog with its window function",
       kSaved + "select projecteditordlg iconlist1 3\nkey projecteditordlg iconlist1 39\nselect projecteditordlg iconlist1 5\n"
                "print projecteditordlg\nmenu main program_remove_file\nprint confirmremovedlg\n",
       [](Person& p) {
         const Printed program = Printed::of(p.printed, "projecteditordlg");
         EXPECT_NE(program.items("iconlist1").at(4).find("Spare"), std::string::npos) << program.value("iconlist1", "items");
         EXPECT_EQ(program.value("iconlist1", "index"), "5");
         const Window w = p.window("confirmremovedlg");
         p.click(w, "confirmremovedlg", "checkbox1");
         p.click(w, "confirmremovedlg", "pushbutton2");
         p.gone("confirmremovedlg", "Remove");
       },
       // What was removed is told once the dialog has closed: the answer after the act takes it.
       "answer OK\nprint sdiedit\n", marked(x, "function Spare", false)},
      {"A dialog renamed in the Dialog window renames its window function",
       kSaved + "select projecteditordlg iconlist1 4\nprint projecteditordlg\nkey projecteditordlg iconlist1 13\n"
                "click dialogdlg\nkey dialogdlg 113\nfill propertiesdlg edit1(1) Renamed\n"
                "click propertiesdlg pushbutton1\n",
       [](Person& p) {
         const Printed program = Printed::of(p.printed, "projecteditordlg");
         EXPECT_NE(program.items("iconlist1").at(3).find("Probe"), std::string::npos) << program.value("iconlist1", "items");
         const Window w = p.window("dialogdlg");
         const auto [title, role] = p.answer_new([&] { p.key(w, "ctrl+s"); }, "Return");
         EXPECT_EQ(title, "Rename Function");
       },
       "print sdiedit\n", marked(x, "callback function Renamed(", true)},
      // The Edit menu's changes of the selection, all of the text selected.
      {"Edit - Comment Block", kSelected, edit_item("m"), "print sdiedit\n", marked(x, "//Quendrel class App", true)},
      {"Edit - Uncomment Block", kSelected, edit_item("b"), "print sdiedit\n", marked(x, "//", false)},
      {"Edit - Cut", kSelected, edit_item("t"), "print sdiedit\n", marked(x, "class App", false)},
      {"Edit - Paste", kSaved + "activate sdiedit\n", edit_item("p"), "print sdiedit\n", marked(x, "class App", true)},
      {"Edit - Delete", kSelected, edit_item("d"), "print sdiedit\n", marked(x, "class App", false)},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

}  // namespace
