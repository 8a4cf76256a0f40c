// The IDE unit: its start-up and clean-up order, the command table reached from the main
// window's menu items and toolbar buttons, File - Exit, closing the main window, the hand-over of
// a second start and the unit's error handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/ide.h"
#include "ide_session.h"
#include "editor/textedit.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "library/profstr.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/runtime_start.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace {

using testing_app::IdeSession;

int32_t id_of(std::string_view name) { return rt::RESOURCEVALUE(name); }

class IdeTest : public IdeSession {
 protected:
  int32_t command(int32_t id, int32_t value = 0) {
    return IDE::MAIN(0, SYSTEM::COMMAND_EVENT, id, value);
  }
};

TEST_F(IdeTest, UnitsStartAndCleanUpOnceInTheFixedOrder) {
  std::vector<std::string> started, cleaned;
  IDE::set_unit_observer([&](std::string_view unit, bool start) {
    (start ? started : cleaned).emplace_back(unit);
  });
  IDE::IDE_UNITINIT();
  IDE::IDE_UNITINIT();
  // The fixed order.
  const std::vector<std::string> order = {"SYSTEM",   "PROFSTR",  "COMMDLGS", "PROPEDIT", "PRODUCT",  "SYMBOLS",
                                          "DBUTIL",   "TIMEUTIL", "DLGUTIL",  "TEXTEDIT", "DLGEDIT",  "PROJEDIT",
                                          "IDECORE",  "TEXTVIEW",
                                          "FILEMENU", "EDITMENU", "VIEWMENU", "PROGMENU", "RUNMENU",
                                          "TOOLMENU", "WNDMENU",  "HELPMENU"};
  EXPECT_EQ(started, order);
  for (const IDE::UsedUnit& u : IDE::used_units()) EXPECT_TRUE(u.state->started) << u.name;
  // TEXTEDIT started SYSTEM before IDE came to it: SYSTEM's clean-up still comes first.
  IDE::IDE_UNITFINAL();
  IDE::IDE_UNITFINAL();
  EXPECT_EQ(cleaned, order);  // the same order, not reversed, and once
  for (const IDE::UsedUnit& u : IDE::used_units()) EXPECT_TRUE(u.state->finished) << u.name;
  EXPECT_TRUE(COPYUTIL::unit.finished);
}

TEST_F(IdeTest, EveryMenuItemAndItsToolbarButtonRunTheSameRoutine) {
  const test::ScopedEnv no_browser("PATH", "");
  PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit4", folder_.file("no-examples/"));
  start();
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_EQ(IDE::command_rows().size(), 85u);
  for (const IDE::CommandRow& row : IDE::command_rows()) {
    std::vector<std::string> senders = {row.item};
    if (!row.button.empty()) senders.push_back(row.button);
    for (const std::string& sender : senders) {
      routines.clear();
      if (row.item == "file_exit") driver.queue(kesh::act::answer("&No"));
      // Without a program the browser says there is nothing to browse.
      if (row.item == "view_browse_info") driver.queue(kesh::act::answer("OK"));
      // Without a program or tools the Run menu says why it cannot act; its arguments window waits.
      if (row.item == "run_arguments") driver.queue(kesh::act::click("argumentsdlg", "pushbutton2"));
      else if (row.item.rfind("run_", 0) == 0) driver.queue(kesh::act::answer("OK"));
      // The commands that ask something are answered with their cancels; the examples folder
      // is missing and the untitled text is no main class (each says so).
      if (row.item == "file_open" || row.item == "file_save" || row.item == "file_save_as" ||
          row.item == "file_printer_setup")
        driver.queue(kesh::act::cancel());
      if (row.item == "file_open_examples" || row.item == "file_print" || row.item == "view_program_window")
        driver.queue(kesh::act::answer("OK"));
      // New Class and New Program ask for the new class's properties: cancelled.
      if (row.item == "file_new_class" || row.item == "file_new_program")
        driver.queue(kesh::act::click("propertiesdlg", "pushbutton2"));
      // Without a program the properties say there is no main file and are cancelled; the make
      // tool cannot list the files of no program.
      if (row.item == "program_edit_properties") {
        driver.queue(kesh::act::answer("OK"));
        driver.queue(kesh::act::click("propertiesdlg", "pushbutton2"));
      }
      if (row.item == "program_show_input" || row.item == "program_show_output") driver.queue(kesh::act::answer("OK"));
      if (row.item == "view_line") driver.queue(kesh::act::click("gotolinedlg", "pushbutton2"));
      if (row.item == "view_function_list") driver.queue(kesh::act::click("gotofuncdlg", "pushbutton2"));
      // With no file in the Code window there is nothing to restore.
      if (row.item == "edit_undo_01") driver.queue(kesh::act::answer("OK"));
      // Paste started an untitled text: the Edit menu's dialogs open on it and are closed.
      if (row.item == "edit_insert_file") driver.queue(kesh::act::cancel());
      if (row.item == "edit_find") driver.queue(kesh::act::key("finddlg", SYSTEM::KEY_ESCAPE));
      if (row.item == "edit_replace") driver.queue(kesh::act::key("replacedlg", SYSTEM::KEY_ESCAPE));
      if (row.item == "edit_properties") driver.queue(kesh::act::close("fileinfodlg"));
      // Copy EXE File on the untitled text: the make tool cannot list its files; a box says so.
      if (row.item == "program_copy_exe") driver.queue(kesh::act::answer("OK"));
      // View - Errors with no compiler folder set: a box names the setting.
      if (row.item == "view_errors") driver.queue(kesh::act::answer("OK"));
      // Closing all windows asks about the untitled text; the window list and the About box are
      // closed; every help command and the products page report that there is no help file and
      // no browser.
      if (row.item == "window_close_all") driver.queue(kesh::act::answer("&No"));
      if (row.item == "window_windows") driver.queue(kesh::act::cancel());
      if (row.item == "help_about") driver.queue(kesh::act::close("aboutdlg"));
      // The option windows are left with Escape, the font chooser cancelled.
      for (const char* options : {"comp", "debug", "editor", "gen", "paths"})
        if (row.item == std::string("tools_options_") + options)
          driver.queue(kesh::act::key(options + std::string("optionsdlg"), SYSTEM::KEY_ESCAPE));
      if (row.item == "tools_options_fonts") driver.queue(kesh::act::cancel());
      // The other Tools commands: their file questions are cancelled, their windows left; the
      // untitled text keeps Create Resource File from making a file (it says so).
      if (row.item == "tools_explore_rcfile" || row.item == "tools_test_dialog" || row.item == "tools_convert_bmp")
        driver.queue(kesh::act::cancel());
      if (row.item == "tools_explore_db") driver.queue(kesh::act::click("choosedatasourcedlg", "idcancel"));
      if (row.item == "tools_test_rcfile") driver.queue(kesh::act::key("rcfiletestdlg", SYSTEM::KEY_ESCAPE));
      if (row.item == "tools_options_rcfile") driver.queue(kesh::act::answer("OK"));
      if (row.item.rfind("help_", 0) == 0 && row.item != "help_about") driver.queue(kesh::act::answer("OK"));
      EXPECT_EQ(command(id_of(sender)), 0) << sender;
      EXPECT_EQ(routines, std::vector<std::string>{row.routine}) << sender;
      // A new program closed every window: the Code window's untitled text comes back for the
      // commands that follow.
      if (row.item == "file_new_program") command(id_of("file_new_textfile"));
    }
  }
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(IdeTest, RangeRowsTakeEveryItemOfTheirArrays) {
  start();
  const rt::Value mru = IDE::control("file_mru_1");
  rt::SETCAPTION(rt::CONTROLARRAY(mru, 4), "&4 /work/app.cls");
  routines.clear();
  driver.queue(kesh::act::answer("OK"));  // the file is not there: a box says so
  command(rt::ref_id(rt::CONTROLARRAY(mru, 4)));
  command(rt::ref_id(rt::CONTROLARRAY(mru, 5)));
  // 49 backups of the Code window's file on one day fill the Edit-Undo menu: a heading and 49.
  const std::string file = folder_.write("a.cls", "text\n");
  for (int i = 0; i < 49; ++i) {
    char stamp[20];
    std::snprintf(stamp, sizeof stamp, "2011-11-27 10-%02d-00", i);
    folder_.write("a.cls (" + std::string(stamp) + ").bak", "old\n");
  }
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
  IDE::UPDATEMAINWINDOW();
  // The last item is a backup: its restore is cancelled; the first is the heading: no file.
  driver.queue({kesh::act::key("undodlg", SYSTEM::KEY_ESCAPE), kesh::act::answer("OK")});
  int32_t last = 0;
  rt::CONTROLUBOUND(IDE::control("edit_undo_01"), last);
  ASSERT_EQ(last, IDE::MAX_UNDO_ITEMS);
  command(rt::ref_id(rt::CONTROLARRAY(IDE::control("edit_undo_01"), last)));
  command(rt::ref_id(rt::CONTROLARRAY(IDE::control("edit_undo_01"), 1)));
  EXPECT_EQ(routines, (std::vector<std::string>{"FILEMENU.DO_MRU", "FILEMENU.DO_MRU", "EDITMENU.DO_UNDO",
                                                "EDITMENU.DO_UNDO"}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(IdeTest, AnUnknownControlStillRefreshesAndReactivates) {
  start();
  rt::SETENABLED(IDE::control("window_code"), true);
  rt::SETCAPTION(IDE::control("lbllastactive"), "viewdlg");
  routines.clear();
  EXPECT_EQ(command(id_of("mnufile")), 0);  // a submenu: in no row
  EXPECT_EQ(command(4242), 0);
  EXPECT_TRUE(routines.empty());
  bool enabled = true;
  rt::GETENABLED(IDE::control("window_code"), enabled);
  EXPECT_FALSE(enabled);  // no Code window is visible
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lbllastactive")), "");
}

TEST_F(IdeTest, ActivatingAToolWindowIsRememberedAndEscapeBringsItBack) {
  start();
  rt::Value viewdlg = rt::make_reference("viewdlg", 0, kesh::register_callback([](int32_t, int32_t, int32_t, int32_t) {
                                           return 0;
                                         }));
  rt::SHOW(viewdlg, 0);  // only a visible window counts as a tool window
  IDE::MAIN(0, SYSTEM::ACTIVATE_EVENT, 0, rt::ref_extra(IDE::main_window()));
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lbllastactive")), "");  // main is no tool window
  IDE::MAIN(0, SYSTEM::ACTIVATE_EVENT, 0, rt::ref_extra(viewdlg));
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lbllastactive")), "viewdlg");

  // Escape in the main window brings the remembered tool window back once it is visible.
  rt::SHOW(viewdlg, 0);
  rt::SHOW(IDE::main_window(), 0);
  IDE::MAIN(0, SYSTEM::ACTIVATE_EVENT, 0, rt::ref_extra(viewdlg));
  ASSERT_EQ(kesh::get_active_window(), rt::ref_extra(IDE::main_window()));
  IDE::MAIN(0, SYSTEM::KEY_EVENT, 0, SYSTEM::KEY_ESCAPE);
  EXPECT_EQ(kesh::get_active_window(), rt::ref_extra(viewdlg));
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lbllastactive")), "");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(IdeTest, FileExitEndsAtOnceWithoutCleanUpsOnYesOnly) {
  start();
  driver.queue(kesh::act::answer("&No"));
  ASSERT_TRUE(driver.choose_menu("main", "file_exit"));
  EXPECT_EQ(halts, 0);
  driver.queue(kesh::act::answer("&Yes"));
  ASSERT_TRUE(driver.choose_menu("main", "file_exit"));
  EXPECT_EQ(halts, 1);
  EXPECT_FALSE(IDE::unit.finished);
  EXPECT_FALSE(SYSTEM::unit.finished);
  ASSERT_GE(boxes().size(), 2u);
  EXPECT_NE(boxes().back().find("Exit now? Any unsaved changes will be lost."), std::string::npos) << boxes().back();
}

TEST_F(IdeTest, CloseIsRefusedWhileAToolWindowStaysOpen) {
  start();
  int32_t refuse = 1;
  const int32_t cb = kesh::register_callback([&](int32_t, int32_t event, int32_t, int32_t) {
    return event == SYSTEM::CLOSE_EVENT ? refuse : 0;
  });
  rt::Value tool = rt::make_reference("viewdlg", 0, cb);
  rt::SHOW(tool, 0);
  ASSERT_EQ(rt::pending(), 0);

  // The main window's own settings are written only by a close that is accepted.
  auto main_settings = [&] {
    return PROFSTR::PROFILESTRGET(ini(), "Main", "_Position") + "|" + PROFSTR::PROFILESTRGET(ini(), "Main", "LastPath");
  };
  EXPECT_EQ(IDE::MAIN(0, SYSTEM::CLOSE_EVENT, 0, 0), 1);
  EXPECT_NE(driver.window("main"), nullptr);
  EXPECT_NE(driver.window("viewdlg"), nullptr);
  EXPECT_EQ(main_settings(), "|");

  refuse = 0;
  EXPECT_EQ(IDE::MAIN(0, SYSTEM::CLOSE_EVENT, 0, 0), 0);
  EXPECT_EQ(driver.window("viewdlg"), nullptr);
  EXPECT_NE(main_settings(), "|");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(IdeTest, F1OpensTheEnvironmentsHelpTopic) {
  start();
  kesh::headless()->questions.clear();
  driver.queue(kesh::act::answer("OK"));
  EXPECT_EQ(IDE::MAIN(0, SYSTEM::KEY_EVENT, 0, SYSTEM::KEY_F1), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(IDECORE::GETHELPFILE()), std::string::npos) << boxes()[0];
}

// ---- The hand-over of a second start ---------------------------------------------------------

class HandOverTest : public IdeSession {
 protected:
  // A window of "the running environment": a Dialog with the main caption, whose command events
  // are recorded.
  void run_other() {
    other_cb_ = kesh::register_callback([this](int32_t, int32_t event, int32_t id, int32_t value) {
      if (event == SYSTEM::COMMAND_EVENT) {
        char text[1100] = {};
        kesh::command_text(value, text, sizeof text);
        received.emplace_back(id, text);
      }
      return 0;
    });
    other_ = rt::make_reference("startupdlg", 0, other_cb_);
    rt::SHOW(other_, 0);
    rt::SETCAPTION_WINDOW(other_, IDECORE::GETMAINCAPTIONSTR());
  }
  // The second start: 807 pending when the main window's first event arrives. (HALTPROGRAM
  // returns in tests; what a real end would leave is taken when it is called.)
  void second_start(const std::string& line) {
    rt::set_halt_hook([this] {
      ++halts;
      active_at_halt = kesh::get_active_window();
      own_caption_at_halt = rt::GETCAPTION_WINDOW(IDE::main_window());
    });
    rt::set_command_line(line);
    IDE::IDE_UNITINIT();
    rt::raise(rt::ERR_ALREADY_RUNNING);
    rt::LOAD(IDE::main_window());
    kesh::DoEvents();
  }
  int32_t file_open_id() {
    rt::Str list(rt::UNBOUNDED), message(rt::UNBOUNDED);
    rt::RESOURCEINFO(folder_.file("bin/ide.rcx"), "CONTROLS", "Main", 0, list, message);
    std::istringstream in(list.str());
    std::string name;
    int32_t id = 0;
    while (in >> name >> id)
      if (name == "file_open") return id;
    return 0;
  }

  rt::Value other_;
  int32_t other_cb_ = 0;
  std::vector<std::pair<int32_t, std::string>> received;
  int32_t active_at_halt = 0;
  std::string own_caption_at_halt = "?";

  void expect_file_box(const std::string& file) {
    EXPECT_EQ(halts, 1) << file;
    EXPECT_TRUE(received.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "msgbox \"Error\" \"The following file:\\n\\n\t'" + file +
                              "'\\n\\ndoes not exist and cannot be opened. Try again with another file.\\n\" [OK] -> 1");
  }
};

TEST_F(HandOverTest, AnExistingFileGoesToTheRunningEnvironmentsFileOpen) {
  run_other();
  const std::string file = folder_.write("work/app.cls", "Quendrel class app\n");
  second_start("ide " + file);
  EXPECT_EQ(halts, 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, file_open_id());
  EXPECT_NE(received[0].first, 0);
  EXPECT_EQ(received[0].second, file);
  EXPECT_EQ(active_at_halt, rt::ref_extra(other_));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(own_caption_at_halt, "");  // its own window is never found
}

TEST_F(HandOverTest, TheCarriedNameIsCopiedTextOfAtMost1024Bytes) {
  run_other();
  // The receiving side: a name arriving as the command of file_open opens without a dialog.
  IDE::IDE_UNITINIT();
  rt::LOAD(IDE::main_window());
  routines.clear();
  // A longer name is refused whole: cut, it would name another file.
  const int32_t main = rt::ref_extra(IDE::main_window());
  EXPECT_EQ(kesh::Command(main, id_of("file_open"), ("/work/" + std::string(2000, 'a') + ".cls").c_str()), 705);
  std::string name = "/work/" + std::string(1014, 'a') + ".cls";
  std::string sent = name;
  ASSERT_EQ(kesh::Command(main, id_of("file_open"), sent.c_str()), 0);
  sent.assign(sent.size(), 'x');  // the sender's buffer changes after the call
  // Whole, it is still no file name the environment can hold: File - Open refuses it with its box.
  driver.queue(kesh::act::answer("OK"));
  kesh::DoEvents();
  ASSERT_EQ(routines, std::vector<std::string>{"FILEMENU.DO_OPEN"});
  char text[2100] = {};
  kesh::command_text(values[0], text, sizeof text);
  EXPECT_EQ(std::string(text), name);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(name + "'\\n\\ncannot be used. Its name takes 1024 bytes, more than the 255 bytes"),
            std::string::npos)
      << boxes()[0];
}

TEST_F(HandOverTest, AMissingFileIsReported) {
  run_other();
  const std::string file = folder_.file("work/missing.cls");
  driver.queue(kesh::act::answer("OK"));
  second_start("ide " + file);
  expect_file_box(file);
}

TEST_F(HandOverTest, AnEmptyFileIsReportedAsAMissingOne) {
  run_other();
  const std::string file = folder_.write("work/empty.cls", "");
  driver.queue(kesh::act::answer("OK"));
  second_start("ide " + file);
  expect_file_box(file);
}

TEST_F(HandOverTest, NoFileOrNoRunningWindowGives807) {
  driver.queue(kesh::act::answer("OK"));
  second_start("ide");
  EXPECT_EQ(halts, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("msgbox \"Error 807\" \"Program is already running\\n", 0), 0u) << boxes()[0];
}

// ---- The unit's error handler ----------------------------------------------------------------

TEST_F(IdeTest, ErrorHandlerOffersContinueOnlyWhereTheProgramMayGoOn) {
  struct Case {
    int32_t number;
    const char* answer;
    bool continues;
    const char* buttons;
  } cases[] = {
      {687, "Continue", true, "[Continue|Halt]"}, {727, "Continue", true, "[Continue|Halt]"},
      {901, "Continue", true, "[Continue|Halt]"}, {992, "Halt", false, "[Continue|Halt]"},
      {684, "OK", false, "[OK]"},                 {702, "OK", false, "[OK]"},
      {993, "OK", false, "[OK]"},
  };
  for (const Case& c : cases) {
    halts = 0;
    rt::clear();
    SYSTEM::reset_errorhandler();
    kesh::headless()->questions.clear();
    rt::Call call("IDE", "DO_COMMAND", 7, IDE::IDE_ERRORHANDLER);
    driver.queue(kesh::act::answer(c.answer));
    rt::raise(c.number);
    EXPECT_TRUE(rt::check());
    EXPECT_EQ(halts, c.continues ? 0 : 1) << c.number;
    if (c.continues) {
      EXPECT_EQ(rt::pending(), 0) << c.number;
      EXPECT_EQ(rt::last_handled(), c.number);
    }
    ASSERT_EQ(boxes().size(), 1u) << c.number;
    EXPECT_EQ(boxes()[0].rfind("msgbox \"Error " + std::to_string(c.number) + "\"", 0), 0u) << boxes()[0];
    EXPECT_NE(boxes()[0].find("File IDE, function DO_COMMAND, line 7"), std::string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find(c.buttons), std::string::npos) << boxes()[0];
  }
}

}  // namespace
