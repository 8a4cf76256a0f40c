// The windows of a program by a person's own mouse and keys, each with what its callback gives
// the mouse and keys: the start-up dialog stores the choice ticked to be kept, its last-program
// choice disabled without a recent program, and its new program opens the New Program dialog at
// once, the main window's menus working afterwards; the Properties dialog steps a row's option at
// Down and opens the row's picker at its button, whose option box takes an option at Enter or a
// double click, flag box a ticked flag, and colour box the colour clicked; Run - Arguments keeps
// what OK confirms; Del in the Program window asks to remove the row's item, and F1 there asks for
// its help; Remove File's question leaves its disabled box unticked and deletes the file its
// ticked box names; the symbol browser opens a symbol's source at a double click, shows its
// details at More Info... and stretches its list as the person sizes it, as the packager does,
// which its Close button closes; Run - Information asks for its help at F1.
//
// The pickers other than the option box belong to template fields: a template of the settings
// file with a flag field and a palette colour field shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;

std::string element(const char* array, int k) { return std::string(array) + "(" + std::to_string(k) + ")"; }

// Opens the picker of the named row with its button; the picker's window.
Window open_picker(Person& p, const std::string& row, const std::string& picker) {
  const Printed d = Printed::of(p.printed, "propertiesdlg");
  const int k = properties_row(d, row);
  EXPECT_EQ(d.value(element("push1", k), "visible"), "1") << "the row " << row << " has no picker";
  p.click(p.window("propertiesdlg"), "propertiesdlg", element("push1", k));
  const Window w = p.window(picker);
  EXPECT_NE(w, 0u) << picker << " did not open";
  return w;
}

// The value of the named row after the act, read by the `after` print.
std::function<void(const Seen&)> row_value(std::string row, std::vector<std::string> wanted) {
  return [=](const Seen& seen) {
    const Printed d = Printed::of(seen.printed, "propertiesdlg");
    const std::string value = d.value(element("edit1", properties_row(d, row)), "text");
    EXPECT_NE(std::find(wanted.begin(), wanted.end(), value), wanted.end()) << row << " = " << value;
  };
}

const std::string kNewProgram = "menu main file_new_program\nprint propertiesdlg\n";
const std::string kCancelProperties = "print propertiesdlg\nclick propertiesdlg pushbutton2\n";

TEST(ProgramWindowsByHand, EachWindowTakesTheMouseAndKeysItsCallbackGives) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string ini = s.ide.ini();
  // A new main class's template with a flag field and a palette colour field.
  PROFSTR::PROFILESTRPUT(ini, "Template.NewMainClass.cls", "2",
                         "#// $Directory=FOLDER$ $Program Icon=FILENAME(ico)$ $Flags=INTEGER{1-One,2-Two,4-Four}$ "
                         "$Colour=COLOUR(0:15)$");
  // A program with a resource script, into which the rows add a picture.
  const std::string shop = s.dir.file("Shop.cls");
  test::write_file(shop, "class Shop\nfunction main\nend function\nend\n");
  test::write_file(s.dir.file("Shop.rc"), "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n");
  const std::string picture = s.dir.file("pic.bmp");
  test::write_file(picture, "BM");

  const std::vector<PersonRow> rows = {
      // -- The Properties dialog and its pickers ---------------------------------------------
      // The template gives Program Type its last option, 1-Program.
      {"Properties: Down in an option row steps to its next option, from the last to the first", kNewProgram,
       [](Person& p) {
         const Printed d = Printed::of(p.printed, "propertiesdlg");
         const int k = properties_row(d, "Program Type");
         EXPECT_EQ(d.value(element("edit1", k), "text"), "1-Program");
         p.click(p.window("propertiesdlg"), "propertiesdlg", element("edit1", k));
         p.key(p.window("propertiesdlg"), "Down");
       },
       kCancelProperties, row_value("Program Type", {"0-Class"})},
      {"Properties: the option box takes the option Home and Enter choose", kNewProgram,
       [](Person& p) {
         const Window box = open_picker(p, "Program Type", "exclusiveboxdlg");
         p.key(box, "Home");
         p.key(box, "Return");
         p.gone("exclusiveboxdlg", "Enter");
       },
       kCancelProperties, row_value("Program Type", {"0-Class"})},
      {"Properties: a double click on an option of the option box takes it", kNewProgram,
       [](Person& p) {
         const Window box = open_picker(p, "Program Type", "exclusiveboxdlg");
         p.x.double_click(box, 20, 8);
         p.gone("exclusiveboxdlg", "a double click");
       },
       kCancelProperties, row_value("Program Type", {"0-Class"})},
      {"Properties: the flag box takes the flag clicked at Enter", kNewProgram,
       [](Person& p) {
         const Window box = open_picker(p, "Flags", "inclusiveboxdlg");
         // Three flags stacked from the top: the middle one is 2-Two.
         p.x.click(box, 24, p.x.geometry(box).height / 2);
         p.key(box, "Return");
         p.gone("inclusiveboxdlg", "Enter");
       },
       kCancelProperties, row_value("Flags", {"2", "0x00000002"})},
      {"Properties: the colour box takes the colour clicked", kNewProgram,
       [](Person& p) {
         const Window box = open_picker(p, "Colour", "colorboxdlg");
         // Four rows of four colours: the second of the first row is dark blue.
         const test::XRect g = p.x.geometry(box);
         p.x.click(box, g.width * 3 / 8, g.height / 8);
         p.gone("colorboxdlg", "a click on a colour");
       },
       kCancelProperties, row_value("Colour", {"8388608", "0x800000"})},

      // -- Run - Arguments ----------------------------------------------------------------------
      {"Arguments: OK keeps the arguments typed", "menu main run_arguments\nprint argumentsdlg\n",
       [](Person& p) {
         p.fill("argumentsdlg", "edit1", "one two");
         p.click(p.window("argumentsdlg"), "argumentsdlg", "pushbutton1");
         p.gone("argumentsdlg", "OK");
       },
       "", [&](const Seen&) { EXPECT_EQ(PROFSTR::PROFILESTRGET(ini, "Argumentsdlg", "Edit1"), "one two"); }},

      // -- Program - Remove File ----------------------------------------------------------------
      // -- The Program window's keys and Program - Remove File -------------------------------------
      {"Program window: Del on a row asks whether to remove its item",
       "menu main file_open\nfile " + quoted(shop) + "\nmenu main program_add_file\nfile " + quoted(picture) +
           "\nanswer OK\nselect projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
           "select projecteditordlg iconlist1 4\n",
       [](Person& p) {
         const auto [title, role] =
             p.answer_new([&] { p.key(p.window("projecteditordlg"), "Delete"); }, "Escape");
         EXPECT_EQ(role, "confirmremovedlg") << title;
       },
       "", [&](const Seen&) { EXPECT_TRUE(std::filesystem::exists(picture)); }},
      {"Program window: F1 asks for its help", "",
       [](Person& p) { p.answer_new([&] { p.key(p.window("projecteditordlg"), "F1"); }, "Return"); }, "",
       [](const Seen& seen) { EXPECT_TRUE(seen.has_box("MultiHelp")) << seen.boxes.size(); }},
      {"Remove File: the disabled box stays unticked, and Remove with 'Also delete file(s)' deletes the file",
       "select projecteditordlg iconlist1 4\nmenu main program_remove_file\nprint confirmremovedlg\n",
       [](Person& p) {
         const Window w = p.window("confirmremovedlg");
         const Printed d = Printed::of(p.printed, "confirmremovedlg");
         EXPECT_EQ(d.value("checkbox1", "enabled"), "0");
         p.click(w, "confirmremovedlg", "checkbox1");
         p.click(w, "confirmremovedlg", "checkbox2");
         p.click(w, "confirmremovedlg", "pushbutton2");
         p.gone("confirmremovedlg", "Remove");
       },
       // What was removed is told once the question has closed: the answer after the act takes it.
       "answer OK\n",
       [&](const Seen& seen) {
         EXPECT_TRUE(seen.has_box("Deleted file '" + picture + "'")) << seen.boxes.size();
         EXPECT_FALSE(std::filesystem::exists(picture));
         EXPECT_EQ(PROFSTR::PROFILESTRGET(ini, "Confirmremovedlg", "Checkbox1"), "0") << "the disabled box was ticked";
       }},
  };
  s.run("", rows, kQuit);
}

// The start-up dialog, shown at start-up as the general options ask, with no recent program.
TEST(ProgramWindowsByHand, TheStartUpDialogKeepsTheChoiceTickedToBeKept) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string ini = s.ide.ini();
  PROFSTR::PROFILESTRPUT(ini, "Genoptionsdlg", "rbStartup0", "0");
  PROFSTR::PROFILESTRPUT(ini, "Genoptionsdlg", "rbStartup3", "1");
  const std::vector<PersonRow> rows = {
      {"'Always do this' and OK keep the choice and open nothing; a click on the disabled last program does nothing",
       "print startupdlg\n",
       [](Person& p) {
         const Window w = p.window("startupdlg");
         ASSERT_NE(w, 0u) << "no start-up dialog";
         // The first window of the run: clicked once it has the focus.
         EXPECT_TRUE(p.x.activate(w));
         EXPECT_EQ(Printed::of(p.printed, "startupdlg").value("rblastprogram", "enabled"), "0");
         p.click(w, "startupdlg", "rbnewprogram");
         p.click(w, "startupdlg", "checkbox1");
         p.click(w, "startupdlg", "rblastprogram");
         p.click(w, "startupdlg", "pushbutton1");
         p.gone("startupdlg", "OK");
       },
       "print main\n",
       [&](const Seen& seen) {
         const Printed main = Printed::of(seen.printed, "main");
         EXPECT_EQ(main.caption("programlabel"), "");
         EXPECT_EQ(main.caption("codelabel"), "");
         std::string keys;
         for (const char* key : {"rbStartup0", "rbStartup1", "rbStartup2", "rbStartup3"})
           keys += PROFSTR::PROFILESTRGET(ini, "Genoptionsdlg", key);
         EXPECT_EQ(keys, "0010");
       }},
  };
  s.run("", rows, kQuit);
}

// The start-up dialog's "Start a new program" chosen by the person as the environment starts: the
// New Program dialog opens, and the main window's menus work afterwards.
TEST(ProgramWindowsByHand, TheStartUpDialogsNewProgramOpensTheNewProgramDialog) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string ini = s.ide.ini();
  PROFSTR::PROFILESTRPUT(ini, "Genoptionsdlg", "rbStartup0", "0");
  PROFSTR::PROFILESTRPUT(ini, "Genoptionsdlg", "rbStartup3", "1");
  // The New Program dialog shows for the person, who closes it with Escape.
  auto new_program_dialog = [](Person& p, const std::string& after) {
    const Window w = p.window("propertiesdlg");
    ASSERT_NE(w, 0u) << "no New Program dialog after " << after;
    EXPECT_EQ(p.x.title(w), "New Program");
    p.key(w, "Escape");
    p.gone("propertiesdlg", "Escape");
  };
  auto nothing_open = [](const Seen& seen) {
    const Printed main = Printed::of(seen.printed, "main");
    EXPECT_EQ(main.caption("programlabel"), "");
    EXPECT_EQ(main.caption("codelabel"), "");
  };
  const std::vector<PersonRow> rows = {
      {"'Start a new program' and OK", "print startupdlg\n",
       [&](Person& p) {
         const Window w = p.window("startupdlg");
         ASSERT_NE(w, 0u) << "no start-up dialog";
         // The first window of the run: clicked once it has the focus.
         EXPECT_TRUE(p.x.activate(w));
         p.click(w, "startupdlg", "rbnewprogram");
         p.click(w, "startupdlg", "pushbutton1");
         p.gone("startupdlg", "OK");
         new_program_dialog(p, "the start-up dialog's OK");
       },
       "print main\n", nothing_open},
      {"File - New - Program by the menu's keys afterwards", "",
       [&](Person& p) {
         p.choose(p.window("main"), "alt+f", {"n", "p"});
         new_program_dialog(p, "File - New - Program");
       },
       "print main\n", nothing_open},
  };
  s.run("", rows, kQuit);
}

// The symbol browser of a compiled program, its details window, and the packager.
TEST(ProgramWindowsByHand, TheSymbolBrowserAndThePackager) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string shop = s.dir.file("Shop.cls");
  test::write_file(shop, "class Shop\nfunction main\nend function\nend\n");
  // Its browse file, newer than the class: the browser lists main (line 2) and asks nothing.
  const std::string symbols = s.dir.file("Shop.sym");
  test::write_file(symbols,
                   "\"main\",1,\"main()\",\"function\",2,2,0,\"Shop\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n"
                   "\"Shop\",1,\"\",\"class\",1,0,0,\"Shop\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n"
                   "\"program\",1,\"\",\"program\",1,0,0,\"Shop\",0,0,0,0,0,0,\"\",\"\",0,0,\"-d0\"\n");
  std::filesystem::last_write_time(symbols, std::filesystem::last_write_time(shop) + std::chrono::seconds(10));
  auto width_of = [](const Seen& seen, const char* window) {
    return Printed::of(seen.printed, window).controls["iconlist1"].width;
  };
  auto was = std::make_shared<int>(0);
  const std::vector<PersonRow> rows = {
      {"Browser: a double click on a symbol opens its source at its line", "menu main view_browse_info\nprint browseinfodlg\n",
       [](Person& p) {
         const Window w = p.window("browseinfodlg");
         const Printed d = Printed::of(p.printed, "browseinfodlg");
         ASSERT_FALSE(d.items("iconlist1").empty());
         EXPECT_EQ(d.items("iconlist1").front().rfind("main", 0), 0u) << d.items("iconlist1").front();
         // The first row, below the list's headings.
         const auto [x, y] = p.middle(w, "browseinfodlg", "iconlist1");
         const test::XRect r = d.controls.at("iconlist1");
         p.x.double_click(w, x - r.width / 4, y - r.height / 2 + 26);
       },
       "type sdiedit . \"@\"\nprint sdiedit\n",
       [](const Seen& seen) {
         EXPECT_NE(seen.printed.find("window sdiedit ") , std::string::npos);
         EXPECT_NE(seen.printed.find("text=\"class Shop\\n@"), std::string::npos) << seen.printed.substr(0, 400);
       }},
      // The details window opens modal from the person's click: the person closes it too.
      {"Browser: More Info... shows the selected symbol's details", "print browseinfodlg\n",
       [](Person& p) {
         const auto [title, role] = p.answer_new(
             [&] { p.click(p.window("browseinfodlg"), "browseinfodlg", "pushbutton1(1)"); }, "Return");
         EXPECT_EQ(role, "moreinfodlg") << title;
       },
       "", nullptr},
      {"Browser: sizing it stretches the list", "print browseinfodlg\n",
       [was](Person& p) {
         const Window w = p.window("browseinfodlg");
         *was = Printed::of(p.printed, "browseinfodlg").controls.at("iconlist1").width;
         const test::XRect g = p.x.geometry(w);
         EXPECT_TRUE(p.x.resize(w, g.width + 80, g.height + 40));
       },
       "print browseinfodlg\nunload browseinfodlg\n",
       [was, width_of](const Seen& seen) { EXPECT_GT(width_of(seen, "browseinfodlg"), *was + 40); }},
      {"Packager: sizing it stretches the list", "menu main program_copy_exe\nprint packagerdlg\n",
       [was](Person& p) {
         const Window w = p.window("packagerdlg");
         *was = Printed::of(p.printed, "packagerdlg").controls.at("iconlist1").width;
         const test::XRect g = p.x.geometry(w);
         EXPECT_TRUE(p.x.resize(w, g.width + 80, g.height + 40));
       },
       "print packagerdlg\n", [was, width_of](const Seen& seen) { EXPECT_GT(width_of(seen, "packagerdlg"), *was + 40); }},
      {"Packager: its Close button closes it", "print packagerdlg\n",
       [](Person& p) {
         p.click(p.window("packagerdlg"), "packagerdlg", "bitmapbutton6");
         p.gone("packagerdlg", "Close");
       },
       "", nullptr},
      {"Run Information: F1 asks for its help, and Close closes it", "menu main run_info\nprint runinfodlg\n",
       [](Person& p) {
         const auto [title, role] = p.answer_new([&] { p.key(p.window("runinfodlg"), "F1"); }, "Return");
         EXPECT_NE(p.x.by_role("runinfodlg"), 0u) << "the window went at F1";
         p.click(p.window("runinfodlg"), "runinfodlg", "pushbutton1");
         p.gone("runinfodlg", "Close");
       },
       "", [](const Seen& seen) { EXPECT_TRUE(seen.has_box("MultiHelp")) << seen.boxes.size(); }},
  };
  s.run("menu main file_open\nfile " + quoted(shop) + "\n", rows, kQuit);
}

}  // namespace
