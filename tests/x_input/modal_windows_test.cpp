// Escape and Enter in modal windows, by a person's own keys: in the option windows (Tools -
// Options - Paths and General) Enter keeps what the person typed and Escape drops it; the example
// browser goes with Escape and opens the selected example with Enter or a double click (the
// example's folder and its main file joined by a backslash, as the browser names it); the
// window tester (Tools - Test Dialog) ends with Escape or Enter, also while the person types in
// the tested window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/value.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;

// A tested dialog with an edit, a default OK button and a Cancel button.
const char* const kForms =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=200 150 160 80\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=edit1\n        TYPEOF=Edit\n        POSITION=8 8 120 12\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idok\n        TYPEOF=Pushbutton\n        POSITION=8 50 50 14\n"
    "        CAPTION=\"OK\"\n        DEFAULT=1\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idcancel\n        TYPEOF=Pushbutton\n        POSITION=64 50 50 14\n"
    "        CAPTION=\"Cancel\"\n    END\nEND\n";

// The window should have gone after the key; one that stayed is closed with its frame's close
// button (Alt+F4), so that the rows after it start from the main window.
void gone_after(Person& p, const std::string& window, const std::string& chord) {
  if (p.x.wait_role_gone(window)) return;
  ADD_FAILURE() << window << " stayed after " << chord;
  p.key(p.window(window), "alt+F4");
  EXPECT_TRUE(p.x.wait_role_gone(window));
}

// Types into an edit of a shown window over what it holds, then presses a key there.
std::function<void(Person&)> type_then(std::string window, std::string edit, std::string text, std::string chord) {
  return [=](Person& p) {
    const Window w = p.window(window);
    p.click(w, window, edit);
    p.key(w, "ctrl+a");
    EXPECT_TRUE(p.x.type(text)) << text;
    p.key(w, chord);
    gone_after(p, window, chord);
  };
}

std::function<void(Person&)> press(std::string window, std::string chord) {
  return [=](Person& p) {
    p.key(p.window(window), chord);
    gone_after(p, window, chord);
  };
}

// An example folder with its readme.txt (title, program flag, picture, files, further text) and
// its main file.
void example(const std::string& folder, const std::string& title, const std::string& main) {
  std::filesystem::create_directories(folder);
  rt::Value info = rt::Value::record({rt::Value::string(title, 32767), rt::Value::boolean(true),
                                      rt::Value::string("", 255), rt::Value::string(main + " *\n", 25500),
                                      rt::Value::string("", 32767)});
  ASSERT_TRUE(SYSTEM::SAVEFILE(folder + "/readme.txt", SYSTEM::FILE_XML, info));
  test::write_file(folder + "/" + main, "// " + title + "\n");
}

TEST(ModalWindowsByHand, EscapeAndEnter) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  with_tools(s.dir, s.ide);
  const std::string examples = s.dir.file("examples/");
  example(examples + "alpha", "Alpha", "alpha.cls");
  example(examples + "beta", "Beta", "beta.cls");
  const std::string ini = s.ide.ini();
  const std::string grid = PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridWidth");
  auto setting = [ini](const char* section, const char* key) { return PROFSTR::PROFILESTRGET(ini, section, key); };
  const std::string code_file = "print main\n";
  auto opened = [](std::string file) {
    return [=](const Seen& seen) { EXPECT_EQ(Printed::of(seen.printed, "main").caption("codelabel"), file); };
  };
  const std::vector<PersonRow> rows = {
      {"Escape in Tools - Options - Paths drops what was typed", "menu main tools_options_paths\nprint pathsoptionsdlg\n",
       type_then("pathsoptionsdlg", "edit4", "/nowhere/", "Escape"), "",
       [&](const Seen&) { EXPECT_NE(setting("PathsOptionsDlg", "Edit4"), "/nowhere/"); }},
      {"Enter in it keeps what was typed", "menu main tools_options_paths\nprint pathsoptionsdlg\n",
       type_then("pathsoptionsdlg", "edit4", examples, "Return"), "",
       [&](const Seen&) { EXPECT_EQ(setting("PathsOptionsDlg", "Edit4"), examples); }},
      {"Escape in Tools - Options - General drops what was typed", "menu main tools_options_gen\nprint genoptionsdlg\n",
       type_then("genoptionsdlg", "gridwidth", "5", "Escape"), "",
       [&](const Seen&) { EXPECT_EQ(setting("GenOptionsDlg", "GridWidth"), grid); }},
      {"Enter in it keeps what was typed", "menu main tools_options_gen\nprint genoptionsdlg\n",
       type_then("genoptionsdlg", "gridwidth", "12", "Return"), "",
       [&](const Seen&) { EXPECT_EQ(setting("GenOptionsDlg", "GridWidth"), "12"); }},
      {"Escape closes the example browser and opens nothing", "menu main file_open_examples\n",
       press("openexampledlg", "Escape"), code_file, opened("")},
      {"Enter opens the selected example", "menu main file_open_examples\n", press("openexampledlg", "Return"),
       code_file, opened(examples + "alpha\\alpha.cls")},
      {"a double click on an example opens it", "menu main file_open_examples\nprint openexampledlg\n",
       [](Person& p) {
         // The second example's icon, below the first one's in the list's first column.
         const Window w = p.window("openexampledlg");
         const auto [x, y] = p.middle(w, "openexampledlg", "iconlist1");
         const Printed printed = Printed::of(p.printed, "openexampledlg");
         const test::XRect list = printed.controls.at("iconlist1");
         p.x.double_click(w, x - list.width / 2 + 60, y - list.height / 2 + 30);
         gone_after(p, "openexampledlg", "a double click");
       },
       code_file, opened(examples + "beta\\beta.cls")},
      {"Escape ends the test", test_dialog(rc, "Probe"), press("testdlg", "Escape"), "",
       [](const Seen& seen) { EXPECT_FALSE(seen.has_box("This is a test window.")); }},
      {"Escape ends it while the person types in an edit", test_dialog(rc, "Probe") + "print testdlg\n",
       type_then("testdlg", "edit1", "abc", "Escape"), "",
       [](const Seen& seen) { EXPECT_FALSE(seen.has_box("This is a test window.")); }},
      {"Enter ends it", test_dialog(rc, "Probe") + "print testdlg\n", type_then("testdlg", "edit1", "abc", "Return"),
       "", [](const Seen& seen) { EXPECT_FALSE(seen.has_box("This is a test window.")); }},
  };
  s.run("", rows, kQuit);
}

}  // namespace
