// A person's clicks and keys while the environment waits for an outside program, on a real X
// server: the class compiler (Run - Compile by its key, Ctrl+F7), the make tool (Run - Quick
// Build by F7) and the packager's zip tool, each held by its stand-in until the test lets it go.
// The windows take no input while the program runs: a click on a button and keys typed then have
// no effect, during the wait or after it (nothing opens, nothing is typed, nothing closes); nor
// does a close asked of the window manager (Alt+F4, the frame's close button).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"
#include "support/processes.h"
#include "x_input/every_window.h"

namespace {

using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

// Waits until the stand-in held by `hold` (and the helper it starts) wait for it to be made.
void wait_held(const std::string& hold) {
  EXPECT_TRUE(XInput::until([&] { return test::lines_of(hold + ".pid").size() >= 2; }, 60000))
      << "the outside program did not start";
}

// Lets the stand-in held by `hold` go.
void release(const std::string& hold) { test::write_file(hold, ""); }

// A row's check: no input line names `part` (a command sent, a window that took the focus).
std::function<void(const Seen&)> none_names(std::vector<std::string> parts) {
  return [parts](const Seen& seen) {
    for (const std::string& line : seen.inputs)
      for (const std::string& part : parts) EXPECT_EQ(line.find(part), std::string::npos) << line;
  };
}

TEST(ModalWait, ClicksAndKeysDuringAWaitForAnOutsideProgramHaveNoEffect) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/ziptool", s.dir.file("tools/zip"));
  // The program built long ago, which the packager lists (and asks whether to build again).
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/program.bin", s.dir.file("work/App.exe"));
  test::write_file(s.dir.file("work/App.rcx"), "");
  for (const char* built : {"work/App.exe", "work/App.rcx"})
    std::filesystem::last_write_time(s.dir.file(built),
                                     std::filesystem::last_write_time(s.dir.file("work/App.cls")) - std::chrono::hours(1));
  const std::string compiler = s.dir.file("compiler.go"), make = s.dir.file("make.go"), zip = s.dir.file("zip.go");
  s.environment = {{"CLSBUILD_HOLD", compiler}, {"TESSEL_HOLD", make}, {"STANDIN_HOLD", zip}};
  const std::string source = test::read_file(s.dir.file("work/App.cls"));

  // In the Code window: the command's key; once the outside program runs, letters typed and the
  // main window's toolbar button clicked; then the program let go.
  auto during = [](std::string key, std::string hold, std::string button) {
    return [key, hold, button](Person& p) {
      const Window main = p.window("main"), code = p.window("sdiedit");
      p.key(code, key);
      wait_held(hold);
      EXPECT_TRUE(p.x.type("zz"));
      EXPECT_TRUE(p.x.key("ctrl+f"));
      p.click(main, "main", button);
      EXPECT_TRUE(p.x.settle());
      release(hold);
    };
  };
  // The Code window's text as the input log gives it: its size stays the file's.
  auto unchanged = [size = std::to_string(source.size())](std::vector<std::string> parts) {
    return [size, parts](const Seen& seen) {
      none_names(parts)(seen);
      // "text sdiedit . ANCHOR CARET SIZE SUM"
      for (const std::string& line : seen.inputs) {
        std::istringstream words(line);
        std::string kind, window, dot, anchor, caret, bytes;
        words >> kind >> window >> dot >> anchor >> caret >> bytes;
        if (kind == "text" && window == "sdiedit") {
          EXPECT_EQ(bytes, size) << "keys typed during the wait reached the Code window: " << line;
        }
      }
    };
  };
  const std::vector<PersonRow> rows = {
      {"Run - Compile by Ctrl+F7, the toolbar's Find clicked while the compiler runs", "print main\n",
       during("ctrl+F7", compiler, "btnedit_find"), "", unchanged({"btnedit_find", "finddlg"})},
      {"Run - Quick Build by F7, the toolbar's Replace clicked while the make tool runs", "print main\n",
       during("F7", make, "btnedit_replace"), "", unchanged({"btnedit_replace", "replacedlg"})},
      {"The packager's zip, its Close button clicked and Escape pressed while zip runs",
       "menu main program_copy_exe\nanswer No\nprint packagerdlg\n",
       [zip, out = s.dir.file("App.zip")](Person& p) {
         const Window packager = p.window("packagerdlg");
         p.click(packager, "packagerdlg", "bitmapbutton3");
         Window chooser = 0;
         EXPECT_TRUE(XInput::until([&] { return (chooser = p.x.shown_box()) != 0; })) << "no file dialog showed";
         if (chooser == 0) return;
         p.key(chooser, "ctrl+a");
         EXPECT_TRUE(p.x.type(out));
         p.key(chooser, "Return");
         wait_held(zip);
         p.click(packager, "packagerdlg", "bitmapbutton6");
         EXPECT_TRUE(p.x.key("Escape"));
         EXPECT_TRUE(p.x.settle());
         release(zip);
       },
       "print packagerdlg\nkey packagerdlg . 27\n",
       [](const Seen& seen) {
         none_names({"bitmapbutton6"})(seen);
         EXPECT_NE(test::Printed::of(seen.printed, "packagerdlg").window_line, "") << "the packager went";
       }},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

// A close asked of the window manager while the environment waits for an outside program (Alt+F4,
// the frame's close button) is dropped as every other input: no window closes, during the wait or
// after it, and the environment goes on once the program ends (its next command runs).
TEST(ModalWait, ACloseByTheWindowManagerDuringAWaitClosesNothing) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const every_window::Stage& stage = *every_window::stage("program");
  stage.prepare(s.dir, s.ide);
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/ziptool", s.dir.file("tools/zip"));
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/program.bin", s.dir.file("work/App.exe"));
  test::write_file(s.dir.file("work/App.rcx"), "");
  for (const char* built : {"work/App.exe", "work/App.rcx"})
    std::filesystem::last_write_time(s.dir.file(built),
                                     std::filesystem::last_write_time(s.dir.file("work/App.cls")) - std::chrono::hours(1));
  const std::string compiler = s.dir.file("compiler.go"), make = s.dir.file("make.go"), zip = s.dir.file("zip.go");
  s.environment = {{"CLSBUILD_HOLD", compiler}, {"TESSEL_HOLD", make}, {"STANDIN_HOLD", zip}};

  // The windows that must still be there, printed after the wait.
  auto still_there = [](std::vector<std::string> windows) {
    return [windows](const Seen& seen) {
      for (const std::string& w : windows)
        EXPECT_NE(test::Printed::of(seen.printed, w).window_line, "") << "the window '" << w << "' went:\n"
                                                                      << seen.printed;
    };
  };
  // In the Code window: the command's key; once the outside program runs, the close asked of
  // the window manager for `target` (the main window or the Code window); then the program let go.
  auto close_during = [](std::string key, std::string hold, std::string target, bool by_button) {
    return [key, hold, target, by_button](Person& p) {
      const Window code = p.window("sdiedit"), closed = p.window(target);
      p.key(code, key);
      wait_held(hold);
      if (by_button) {
        p.x.click_close_button(closed);
      } else {
        p.x.activate(closed);
        EXPECT_TRUE(p.x.key("alt+F4"));
      }
      EXPECT_TRUE(p.x.settle());
      release(hold);
    };
  };
  const std::vector<PersonRow> rows = {
      {"Run - Compile, Alt+F4 on the main window while the compiler runs", "print main\n",
       close_during("ctrl+F7", compiler, "main", false), "print main\nprint sdiedit\n",
       still_there({"main", "sdiedit"})},
      {"Run - Quick Build, the Code window's close button clicked while the make tool runs", "print main\n",
       close_during("F7", make, "sdiedit", true), "print main\nprint sdiedit\n", still_there({"main", "sdiedit"})},
      {"Run - Quick Build, the main window's close button clicked while the make tool runs", "print main\n",
       close_during("F7", make, "main", true), "print main\nprint sdiedit\n", still_there({"main", "sdiedit"})},
      {"The packager's zip, Alt+F4 and its close button while zip runs",
       "menu main program_copy_exe\nanswer No\nprint packagerdlg\n",
       [zip, out = s.dir.file("App.zip")](Person& p) {
         const Window packager = p.window("packagerdlg");
         p.click(packager, "packagerdlg", "bitmapbutton3");
         Window chooser = 0;
         EXPECT_TRUE(XInput::until([&] { return (chooser = p.x.shown_box()) != 0; })) << "no file dialog showed";
         if (chooser == 0) return;
         p.key(chooser, "ctrl+a");
         EXPECT_TRUE(p.x.type(out));
         p.key(chooser, "Return");
         wait_held(zip);
         p.x.activate(packager);
         EXPECT_TRUE(p.x.key("alt+F4"));
         p.x.click_close_button(packager);
         EXPECT_TRUE(p.x.settle());
         release(zip);
       },
       "print packagerdlg\nprint main\nkey packagerdlg . 27\n", still_there({"packagerdlg", "main"})},
  };
  s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
}

}  // namespace
