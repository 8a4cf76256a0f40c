// The Window and Help menus, the start-up dialog and the splash window, driven through the
// environment's main window on the headless back-end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "app/helpmenu.h"
#include "app/ide.h"
#include "app/wndmenu.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/commdlgs_windows.h"
#include "editor/textedit.h"
#include "ide_session.h"
#include "kesh/kesh.h"
#include "library/product.h"
#include "library/profstr.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "shell/idecore.h"
#include "runtime/windows.h"
#include "support/scoped_env.h"

namespace {

using std::string;
using testing_app::IdeSession;
namespace act = kesh::act;

// Position and size as one value, so a single EXPECT_EQ checks all four numbers. The member order
// matters: the test tables fill it with plain brace lists such as {0, top, 1024, strip}.
struct Rect {
  int32_t x, y, w, h;
  bool operator==(const Rect&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch, so it has to
// stay in the same namespace as Rect.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
}

// Reads with the same second argument, 1, that tool() passes when it places a window, so a
// rectangle read back can be compared directly with the one that was set.
Rect rect_of(const rt::Value& ref) {
  Rect r{};
  rt::GETPOSITION(ref, 1, r.x, r.y, r.w, r.h);
  return r;
}

// A help request as MULTIHELP was given it.
struct HelpRequest {
  string file;
  int32_t command;
  string topic;
  bool operator==(const HelpRequest&) const = default;
};
// The topic is printed in quotes so that an empty one, as help_fileindex sends, still shows in a
// failure message.
std::ostream& operator<<(std::ostream& os, const HelpRequest& h) {
  return os << h.file << " " << h.command << " '" << h.topic << "'";
}

// Fixture for the whole environment. It starts a session with help requests diverted into `help`,
// loads tool windows on demand, and ends each test through expect_clean().
class Shell : public IdeSession {
 protected:
  Shell() {
    // Installed before start(), so a request made during start-up would be recorded too. The views
    // are copied into strings because the record outlives the call.
    SYSTEM::set_help_service([this](int32_t, std::string_view file, int32_t command, std::string_view topic) {
      help.push_back({string(file), command, string(topic)});
    });
    start();
  }
  // The help recorder captures this fixture, and a test's program runner may capture that test's
  // locals by reference. Both are taken out here so that neither can be called once its captures
  // are gone.
  ~Shell() override {
    SYSTEM::set_help_service(nullptr);
    SYSTEM::set_program_runner(nullptr);
  }

  // A window of the environment's resource file, loaded and (unless hidden) shown at `r`.
  rt::Value& tool(const string& name, Rect r, bool shown = true) {
    // A std::map keeps references to its elements valid while others are added, so a test may hold
    // the result of one tool() call across later ones. Calling it again with the same name
    // replaces the entry.
    rt::Value& w = tools[name];
    // The callback answers 0 to everything, so the window adds no behaviour of its own to the
    // command under test.
    w = rt::make_reference(name, 0, kesh::register_callback([](int32_t, int32_t, int32_t, int32_t) { return 0; }));
    rt::LOAD(w);
    // Placed before it is shown, and also when it stays hidden, so a hidden window has a known
    // rectangle to compare afterwards.
    rt::SETPOSITION(w, 1, r.x, r.y, r.w, r.h);
    if (shown) rt::SHOW(w, 0);
    return w;
  }
  // A failed ASSERT in a helper returns only from the helper. The test is marked as failed but
  // carries on with its next statement.
  void menu(const string& item) { ASSERT_TRUE(driver.choose_menu("main", item)) << item; }
  // Called as the last step of a test: no driver failure, no queued action left unused, no pending
  // runtime error and no halt. GoogleTest evaluates the streamed text only when the check fails,
  // so front() is not reached on an empty list.
  void expect_clean() {
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(halts, 0);
  }

  // Windows loaded by tool(), keyed by resource name. Indexing with a name that was not loaded
  // creates an empty entry.
  std::map<string, rt::Value> tools;
  // Requests in the order they arrived. Tests clear it when they want to see only what the next
  // command asks for.
  std::vector<HelpRequest> help;
};

// ---- Window menu -------------------------------------------------------------------------------

class Arrange : public Shell {
 protected:
  // Measures the layout instead of assuming it, so the expected rectangles follow the real heights
  // of the main window and its label.
  Arrange() {
    // The refresh after each command lays the main window out to its toolbar's height: the area
    // below it starts where the main window ends.
    rt::SETPOSITION(IDE::main_window(), 1, 0, 0, 1024, 100);
    // Has to come before the measurement, because it may change the height that `top` is computed
    // from.
    IDE::UPDATEMAINWINDOW();
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(IDE::main_window(), 1, x, y, w, h);
    top = y + h;
    // Only the height is wanted here. The call overwrites y, so `top` must already have been
    // computed.
    rt::GETPOSITION(IDE::control("codelabel"), 0, x, y, w, label);
  }
  // Height of the main window's codelabel, the unit for the height of the Error window's strip.
  int32_t label = 0;
  // First row below the main window, where the area for the tool windows starts.
  int32_t top = 0;
};

// Each case loads its windows, runs Window - Arrange once and compares the resulting rectangles.
// The expectations are for a 1024 by 768 screen.
TEST_F(Arrange, ToolWindowsFillTheAreaBelowTheMainWindow) {
  // With a height of 0 the strip would vanish and the second case would no longer tell the layouts
  // apart.
  ASSERT_GT(label, 0);
  // For example, a label 16 high gives a strip of 80. With `top` at 100 the Program window is then
  // 768 - 100 - 80 = 588 high.
  const int32_t strip = 5 * label;
  struct Case {
    const char* what;
    std::vector<std::pair<string, Rect>> before, after;
  };
  // In the second case the Program window keeps its width of 300, so it starts at 1024 - 300 =
  // 724, which is also the Code window's width. In the last case each window moves 20 further
  // right and down than the one before and keeps its size.
  const Case cases[] = {
      {"the Code window alone fills the area",
       {{"sdiedit", {300, 300, 200, 150}}},
       {{"sdiedit", {0, top, 1024, 768 - top}}}},
      {"Error strip at the bottom, Program window right, Code window the rest",
       {{"sdiedit", {5, 5, 200, 150}}, {"projecteditordlg", {10, 10, 300, 200}}, {"viewdlg", {0, 0, 400, 100}}},
       {{"viewdlg", {0, 768 - strip, 1024, strip}},
        {"projecteditordlg", {724, top, 300, 768 - top - strip}},
        {"sdiedit", {0, top, 724, 768 - top - strip}}}},
      {"a Code window is held to the area's size, so it never stays larger than the area",
       {{"sdiedit", {50, 60, 1100, 760}}},
       {{"sdiedit", {0, top, 1024, 768 - top}}}},
      {"the Dialog window and the Browser cascade with their sizes",
       {{"dialogdlg", {500, 500, 320, 240}}, {"browseinfodlg", {600, 400, 250, 200}}},
       {{"dialogdlg", {20, top + 20, 320, 240}}, {"browseinfodlg", {40, top + 40, 250, 200}}}},
  };
  for (const Case& c : cases) {
    for (const auto& [name, r] : c.before) tool(name, r);
    menu("window_arrange");
    for (const auto& [name, r] : c.after) EXPECT_EQ(rect_of(tools[name]), r) << c.what << ": " << name;
    // The windows are unloaded while the map still holds their references, and before the next
    // case, whose layout depends on which windows are present.
    for (auto& [name, w] : tools) rt::UNLOAD(w);
    tools.clear();
  }
  expect_clean();
}

// The same kinds of window as in the layout cases, loaded but not shown: the command must neither
// move nor resize them.
TEST_F(Arrange, HiddenToolWindowsAreLeftAlone) {
  tool("sdiedit", {300, 300, 200, 150}, false);
  tool("viewdlg", {1, 2, 300, 100}, false);
  menu("window_arrange");
  EXPECT_EQ(rect_of(tools["sdiedit"]), (Rect{300, 300, 200, 150}));
  EXPECT_EQ(rect_of(tools["viewdlg"]), (Rect{1, 2, 300, 100}));
  expect_clean();
}

TEST_F(Shell, TheWindowListShowsVisibleCaptionsAndBringsTheChosenOneToTheFront) {
  rt::SETCAPTION_WINDOW(IDE::main_window(), "Main caption");
  rt::Value& code = tool("sdiedit", {0, 0, 200, 100});
  rt::SETCAPTION_WINDOW(code, "Same");
  rt::SETCAPTION_WINDOW(tool("viewdlg", {0, 0, 200, 100}), "Same");
  rt::SETCAPTION_WINDOW(tool("dialogdlg", {0, 0, 200, 100}, false), "Hidden");
  // The same map entry that the tool("viewdlg") call filled, so this refers to the loaded Error
  // window.
  rt::Value& errors = tools["viewdlg"];
  // If the Code window were active already, the check after the choice would pass without anything
  // having been brought forward.
  ASSERT_NE(kesh::get_active_window(), rt::ref_extra(code));

  // Of two windows with the chosen caption, the first in the library's list comes to the front.
  driver.queue(act::choose("Same"));
  menu("window_windows");
  ASSERT_FALSE(boxes().empty());
  // The recorded box also shows the outcome: result 1 and the text that was chosen.
  EXPECT_EQ(boxes().back(), "listbox \"Window List\" \"\" [&OK|&Cancel] -> 1 \"Same\"");
  EXPECT_EQ(kesh::get_active_window(), rt::ref_extra(code));
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lbllastactive")), "");

  // Window - Error brings the Error window up; Window - Program, with none loaded, does nothing.
  menu("window_error");
  EXPECT_EQ(kesh::get_active_window(), rt::ref_extra(errors));
  WNDMENU::DO_WINDOW_PROGRAM();  // its menu item is disabled then
  EXPECT_EQ(kesh::get_active_window(), rt::ref_extra(errors));
  // Cancelling the list must leave the Error window active, as the preceding commands left it.
  driver.queue(act::cancel());
  menu("window_windows");
  EXPECT_EQ(kesh::get_active_window(), rt::ref_extra(errors));
  expect_clean();
}

// The same Code window is rejected while hidden and accepted once shown. The main window and the
// Find window are rejected although finddlg is shown, so being visible is not enough.
TEST_F(Shell, OnlyVisibleToolWindowsCountAsToolWindows) {
  rt::Value& code = tool("sdiedit", {0, 0, 200, 100}, false);
  EXPECT_FALSE(WNDMENU::ISSDIWINDOW(code));
  rt::SHOW(code, 0);
  EXPECT_TRUE(WNDMENU::ISSDIWINDOW(code));
  EXPECT_TRUE(WNDMENU::ISSDIWINDOW(tool("browseinfodlg", {0, 0, 200, 100})));
  EXPECT_FALSE(WNDMENU::ISSDIWINDOW(IDE::main_window()));
  EXPECT_FALSE(WNDMENU::ISSDIWINDOW(tool("finddlg", {0, 0, 200, 100})));
  expect_clean();
}

// ---- Help menu ---------------------------------------------------------------------------------

TEST_F(Shell, HelpCommandsAskForTheirTopicsOfTheHelpFile) {
  const string file = IDECORE::GETHELPFILE();
  const std::pair<const char*, HelpRequest> cases[] = {
      {"help_filecontents", {file, SYSTEM::HELP_KEY, "Help File Contents"}},
      {"help_fileindex", {file, SYSTEM::HELP_PARTIALKEY, ""}},
      {"help_using_help", {file, SYSTEM::HELP_HELPONHELP, ""}},
      {"help_developer_env", {file, SYSTEM::HELP_KEY, "Developer Environment"}},
      {"help_keyboard", {file, SYSTEM::HELP_KEY, "Help_Keyboard Commands"}},
      {"help_getting_started", {file, SYSTEM::HELP_KEY, "Getting Started"}},
      {"help_example_progs", {file, SYSTEM::HELP_KEY, "Example Programs"}},
      {"help_how_do_i", {file, SYSTEM::HELP_KEY, "Help_How do I"}},
      {"help_compiler_errors", {file, SYSTEM::HELP_KEY, "Compile Time Errors"}},
      {"help_run_time_errors", {file, SYSTEM::HELP_KEY, "Run Time Errors"}},
      {"help_tech_support", {file, SYSTEM::HELP_KEY, "Help_Technical Support"}},
  };
  for (const auto& [item, request] : cases) {
    // Cleared for each item, so comparing the whole vector also catches a command that asks twice.
    help.clear();
    menu(item);
    EXPECT_EQ(help, std::vector<HelpRequest>{request}) << item;
  }
  expect_clean();
}

TEST_F(Shell, TheProductsPageAndTheAboutBoxButtonOpenTheSamePage) {
  // A browser the system would start, and a recorder in place of starting it.
  folder_.make_folder("path");
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // menu command looks for a browser.
  std::ofstream(folder_.file("path/xdg-open")) << "#!/bin/sh\n";
  const test::ScopedEnv path("PATH", folder_.file("path").c_str());
  std::vector<std::pair<string, string>> started;
  // Records the program and its arguments instead of running anything. It writes to a local
  // vector, and the fixture's destructor removes it.
  SYSTEM::set_program_runner([&](std::string_view program, std::string_view arguments, int32_t) {
    started.emplace_back(program, arguments);
  });
  menu("btnhelp_products");
  const string page = string(PRODUCT::WEB_ADDRESS) + "/sales";
  // An ASSERT, because the next line indexes the first entry.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].second, page);

  const COMMDLGS::TBUTTONS b = HELPMENU::GETABOUTBOXBUTTONS();
  const std::vector<std::pair<string, string>> want = {{"Close", "Unload"},
                                                       {"Visit website", "http://" + page},
                                                       {"Copy Info", "Copy"},
                                                       {"Help", IDECORE::GETHELPFILE() + "\nHelp_About"},
                                                       {"", ""}};
  // Compares five slots, the last being the empty one after the four real buttons.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(std::make_pair(b.caption[k], b.action[k]), want[k]) << k;
  expect_clean();
}

TEST_F(Shell, TheAboutTextNamesTheBackEndLicenceOnlyWhileThatBackEndIsChosen) {
  folder_.make_folder("tools");
  // The folder in which the about text looks for the back end. It is still empty here, so the
  // first text is built without one.
  PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit3", folder_.file("tools/"));
  const string rule(50, '_');
  const string head = "Caption\n" + rule + "\n\n" + string(PRODUCT::LEGAL_NOTICE) + "\n";
  string text = HELPMENU::about_text("Caption");
  // rfind with position 0 can match only at the start, so this is a prefix test. Without the back
  // end the closing rule follows the legal notice directly.
  EXPECT_EQ(text.rfind(head + rule + "\n\n", 0), 0u) << text;

  // The file's presence is what changes the text: the same call now names the back end between the
  // notice and the closing rule.
  std::ofstream(folder_.file("tools/ppc386.exe")) << "MZ";
  text = HELPMENU::about_text("Caption");
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_NE(text.find("ppc386.exe back end"), string::npos) << text;
  // The first rule after the head must be the one with a blank line after it. The left side finds
  // a rule with that blank line, the right side finds the first rule of any kind, and both must
  // give the same offset. If no rule is found the sides still differ, as npos + head.size() wraps
  // to head.size() - 1, so the check fails.
  EXPECT_EQ(text.find("\n" + rule + "\n\n", head.size()), head.size() + text.substr(head.size()).find('\n' + rule));
  // The report's lines are cut at 80 characters.
  std::size_t longest = 0;
  // Walks the text line by line. A last line without a newline is measured up to the end of the
  // text, after which `at` lies past the end and the loop stops.
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == string::npos) end = text.size();
    longest = std::max(longest, end - at);
  }
  EXPECT_LE(longest, 80u);

  // The box itself, closed with its Close button.
  driver.queue(act::close("aboutdlg"));
  menu("help_about");
  EXPECT_FALSE(SYSTEM::ISLOADED(COMMDLGS::windows::bound().aboutdlg));
  expect_clean();
}

// At limit 25 the drive part (3), the dots (3) and "\ide.exe" (8) leave 11 characters for the
// folder: 5 from its start and 6 from its end. Limit 26 leaves 12, split 6 and 6. When the name
// itself does not fit, only its tail is kept after the dots, and below 3 the dots are cut as well.
TEST(FileShortenName, KeepsTheDriveTheEndsOfTheFolderAndTheName) {
  const std::tuple<string, int32_t, string> cases[] = {
      {"C:\\Program Files\\Quendrel\\bin\\ide.exe", 40, "C:\\Program Files\\Quendrel\\bin\\ide.exe"},
      {"C:\\Program Files\\Quendrel\\bin\\ide.exe", 25, "C:\\Progr...el\\bin\\ide.exe"},
      {"C:\\Program Files\\Quendrel\\bin\\ide.exe", 26, "C:\\Progra...el\\bin\\ide.exe"},
      {"/home/user/projects/shop/Shop.cls", 20, "/hom...shop/Shop.cls"},
      {"C:\\a\\very\\long\\folder\\averylongname.cls", 12, "...gname.cls"},
      {"C:\\a\\b\\name.cls", 4, "...s"},
      {"C:\\a\\b\\name.cls", 3, "..."},
      {"C:\\a\\b\\name.cls", 2, ".."},
      {"C:\\a\\b\\name.cls", 0, ""},
  };
  for (const auto& [path, max, want] : cases) {
    const string got = HELPMENU::FILESHORTENNAME(path, max);
    EXPECT_EQ(got, want) << path << " " << max;
    // The result must never exceed the limit. A negative limit would count as 0.
    EXPECT_LE(static_cast<int32_t>(got.size()), std::max(max, 0)) << path << " " << max;
  }
}

// ---- Start-up dialog ---------------------------------------------------------------------------

class StartupDialog : public Shell {
 protected:
  // Joins the four start-up options in key order, so "0100" means that rbStartup1 alone is set.
  string stored_choice() {
    string out;
    for (const char* key : {"rbStartup0", "rbStartup1", "rbStartup2", "rbStartup3"})
      out += PROFSTR::PROFILESTRGET(ini(), "GenOptionsDlg", key);
    return out;
  }
  // Reads a control of the start-up dialog by its resource name. The tests call it between LOAD
  // and UNLOAD of that dialog.
  int32_t value(const string& name) {
    int32_t v = 0;
    rt::GETVALUE(rt::make_reference("startupdlg", rt::RESOURCEVALUE(name)), v);
    return v;
  }
};

TEST_F(StartupDialog, WithoutARecentFileTheLastProgramCannotBeChosen) {
  // The other choices are stored as off, so the new text file coming up selected below is the
  // dialog's own fallback and not a stored setting.
  for (const char* key : {"rbnewtextfile", "rbnewprogram", "rbgettingstarted", "rbexamples"})
    PROFSTR::PROFILESTRPUT(ini(), "Startupdlg", key, "0");
  PROFSTR::PROFILESTRPUT(ini(), "Startupdlg", "rblastprogram", "1");
  PROFSTR::PROFILESTRPUT(ini(), "Startupdlg", "checkbox1", "1");
  PROFSTR::PROFILESTRPUT(ini(), "MRU", "1", "");
  rt::LOAD(IDE::startup_window());
  EXPECT_EQ(value("rblastprogram"), 0);
  EXPECT_EQ(value("rbnewtextfile"), 1);
  // The box was stored as ticked, yet it comes up clear.
  EXPECT_EQ(value("checkbox1"), 0);
  // Starts as true so that the check passes only if the call really writes false.
  bool enabled = true;
  rt::GETENABLED(IDE::control("rblastprogram"), enabled);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("label1")), "(no recent program)");
  // The dialog takes its settings in when it loads, so it must be unloaded before a changed MRU
  // entry can show.
  rt::UNLOAD(IDE::startup_window());

  // The name as the list holds it: blanks at its ends are part of it.
  PROFSTR::PROFILESTRPUT(ini(), "MRU", "1", "  /work/shop/Shop.cls ");
  rt::LOAD(IDE::startup_window());
  EXPECT_EQ(rt::GETCAPTION(IDE::control("label1")), "'  /work/shop/Shop.cls '");
  // The stored choice applies again, so the earlier load with its fallback did not overwrite it.
  EXPECT_EQ(value("rblastprogram"), 1);
  rt::GETENABLED(IDE::control("rblastprogram"), enabled);
  EXPECT_TRUE(enabled);
  rt::UNLOAD(IDE::startup_window());
  expect_clean();
}

TEST_F(StartupDialog, BeforeTheFirstOkTheLayoutsChoiceStands) {
  // Nothing stored yet: the last program, the layout's choice, and without a recent file the new
  // text file in its place.
  PROFSTR::PROFILESTRPUT(ini(), "MRU", "1", "/work/a.cls");
  rt::LOAD(IDE::startup_window());
  // Position within the radio group: 1 is the last program and 2 the new text file.
  EXPECT_EQ(rt::CONTROLSELECTIONPOS(IDE::control("rblastprogram")), 1);
  rt::UNLOAD(IDE::startup_window());
  PROFSTR::PROFILESTRPUT(ini(), "MRU", "1", "");
  rt::LOAD(IDE::startup_window());
  EXPECT_EQ(rt::CONTROLSELECTIONPOS(IDE::control("rblastprogram")), 2);
  rt::UNLOAD(IDE::startup_window());
  expect_clean();
}

// Both help choices store "1000", so the start-up options alone cannot tell them apart. The
// dialog's own section keeps the exact button, which the check after the loop reads back.
TEST_F(StartupDialog, ATickedBoxStoresTheChoiceForTheNextStartAndOpensNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"rbnewtextfile", "0100"},
      {"rbnewprogram", "0010"},
      {"rbgettingstarted", "1000"},
      {"rbexamples", "1000"},
  };
  for (const auto& [choice, stored] : cases) {
    // Set again for each case, so the final 0 in every expected string shows that OK cleared the
    // previous option.
    PROFSTR::PROFILESTRPUT(ini(), "GenOptionsDlg", "rbStartup3", "1");
    // Queued before the dialog is opened, because STARTUPDIALOG returns only after the dialog has
    // been dealt with.
    driver.queue({act::click("startupdlg", choice), act::click("startupdlg", "checkbox1"),
                  act::click("startupdlg", "pushbutton1")});
    IDE::STARTUPDIALOG();
    EXPECT_EQ(stored_choice(), stored) << choice;
    EXPECT_FALSE(SYSTEM::ISLOADED(IDE::startup_window()));
  }
  EXPECT_TRUE(help.empty());  // the help topic was only stored
  // The radio selection of the last OK is kept in the dialog's own section.
  rt::LOAD(IDE::startup_window());
  EXPECT_EQ(value("rbexamples"), 1);
  rt::UNLOAD(IDE::startup_window());
  expect_clean();
}

TEST_F(StartupDialog, OkOpensTheLastFileWithoutItsQuotesOrANewTextFile) {
  const string recent = folder_.write("notes.txt", "remember\n");
  // The MRU entry holds the bare path. The dialog's label shows it in quotes, and the name that
  // reaches the Code window must be without them.
  PROFSTR::PROFILESTRPUT(ini(), "MRU", "1", recent);
  const std::pair<const char*, string> cases[] = {{"rblastprogram", recent}, {"rbnewtextfile", "<untitled>"}};
  for (const auto& [choice, file] : cases) {
    driver.queue({act::click("startupdlg", choice), act::click("startupdlg", "pushbutton1")});
    IDE::STARTUPDIALOG();
    EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), file) << choice;
    TEXTEDIT::INITFILE(TEXTEDIT::sdiedit);
  }
  expect_clean();
}

// The box stays unticked for the first OK, so the help topic opens at once and the stored start-up
// option remains as it was. Only the dialog's own section records the button.
TEST_F(StartupDialog, OkCarriesOutTheChoiceAndCancelStoresNothing) {
  PROFSTR::PROFILESTRPUT(ini(), "GenOptionsDlg", "rbStartup3", "1");
  driver.queue({act::click("startupdlg", "rbgettingstarted"), act::click("startupdlg", "pushbutton1")});
  IDE::STARTUPDIALOG();
  EXPECT_EQ(help, (std::vector<HelpRequest>{{IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, "Getting Started"}}));
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "GenOptionsDlg", "rbStartup3"), "1");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "Startupdlg", "rbgettingstarted"), "1");

  // F1 opens the topic named after the caption with "_" for "-"; Cancel then stores nothing.
  help.clear();
  // F1 leaves the dialog open, so it has to be queued ahead of the Cancel click that closes it.
  driver.queue({act::click("startupdlg", "rbnewprogram"), act::click("startupdlg", "checkbox1"),
                act::key("startupdlg", SYSTEM::KEY_F1), act::click("startupdlg", "pushbutton2")});
  IDE::STARTUPDIALOG();
  EXPECT_EQ(help, (std::vector<HelpRequest>{{IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, "Start_up"}}));
  // Still the button of the earlier OK, although rbnewprogram was clicked before Cancel.
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "Startupdlg", "rbgettingstarted"), "1");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "GenOptionsDlg", "rbStartup3"), "1");
  EXPECT_FALSE(SYSTEM::ISLOADED(IDE::startup_window()));
  expect_clean();
}

// ---- Splash window -----------------------------------------------------------------------------

TEST_F(Shell, TheSplashTextsAreDrawnInThreeBandsEachOverItsShadow) {
  IDE::SPLASHDLG_SHOWWITHBUTTONS("");
  const rt::Value& splash = COMMDLGS::windows::bound().splashdlg;
  ASSERT_TRUE(SYSTEM::ISLOADED(splash));
  EXPECT_TRUE(driver.window("splashdlg")->visible());
  // Reads the text operations recorded for the splash window's canvas, in drawing order. It
  // filters by prefix, so other drawing does not affect the counts.
  auto texts = [&] {
    std::vector<string> out;
    for (const string& op : kesh::headless()->canvases[rt::GETHANDLE(splash)].ops)
      if (op.rfind("text ", 0) == 0) out.push_back(op);
    return out;
  };
  // The product's name, four times in the shadow colour, then once in the text colour.
  std::vector<string> drawn = texts();
  ASSERT_EQ(drawn.size(), 5u);
  for (const string& op : drawn) EXPECT_NE(op.find(string(PRODUCT::PRODUCT_NAME)), string::npos) << op;

  // A fixed size gives the bands known positions for the exact coordinates checked below.
  rt::SETPOSITION(splash, 0, 0, 0, 472, 322);
  // Operations accumulate on the canvas, so without this the five from the product's name would be
  // counted again. It follows the resize, so anything drawn by that is dropped too.
  kesh::headless()->canvases[rt::GETHANDLE(splash)].ops.clear();
  IDE::SPLASHDLG_SPLASHTEXT("one", "", "three");
  drawn = texts();
  ASSERT_EQ(drawn.size(), 10u);  // the empty second text draws nothing
  // Index 0 is "one" in the first band and index 1 is "three" in the third. The empty middle text
  // does not move the third band up.
  for (int text = 0; text < 2; ++text) {
    const int top = text == 0 ? 36 : 160;
    for (int i = 0; i < 5; ++i) {
      // The shadow copies come first, shifted by 1 to 4 in both directions, and the unshifted text
      // comes last so that it lies on top. For text 1 and i = 2 the shift is 3, so drawn[7] must
      // start with "text 39 163 ".
      const int shift = i < 4 ? i + 1 : 0;
      const string& op = drawn[static_cast<std::size_t>(text * 5 + i)];
      EXPECT_EQ(op.rfind("text " + std::to_string(36 + shift) + " " + std::to_string(top + shift) + " ", 0), 0u) << op;
      EXPECT_NE(op.find(i < 4 ? "pen=0x0A323C" : "pen=0x32AAF0"), string::npos) << op;
    }
  }
  COMMDLGS::SPLASHDLG_UNLOAD();
  expect_clean();
}

}  // namespace
