// The option windows of the ide program in real windows (offscreen): pictures of them as a person
// sees them, written to build/options_windows/, with the state the script left them in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fake_debugger.h"
#include "support/run_ide.h"

namespace {

using std::string;
namespace fs = std::filesystem;

// Returns the printed line of one control without its line feed, or an empty string if there is
// none; the search for " enabled=0 " then fails, so a missing control cannot pass. The space after
// the name keeps "rbkeywords1(1)" from matching a longer name.
string control_line(const string& printed, const string& control) {
  const std::size_t at = printed.find("  control " + control + " ");
  return at == string::npos ? string() : printed.substr(at, printed.find('\n', at) - at);
}

TEST(OptionWindowsQt, EditorOptionsWithColouringOffAndTheDebuggerWarning) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  // Declared before the run and alive until the test ends, so it is still there when the script
  // opens the debug options.
  test::FakeDebugger debugger(ide.places().run_folder(), "DEBUG.1.3.1127", "Integrated Debugger");
  ASSERT_TRUE(debugger.listening());
  const string shots = IDE_BUILD_DIR "/options_windows/";
  fs::create_directories(shots);
  // The folder outlives a run, so old pictures go first; otherwise the checks at the end could
  // pass on them.
  for (const char* shot : {"editoroptionsdlg-colouring-off.png", "debugoptionsdlg-debugger-running.png"})
    fs::remove(shots + shot);
  // The print follows the click on hiliteon, so the output holds the state after it.
  const test::IdeRun r = ide.run(
      "menu main tools_options_editor\nclick editoroptionsdlg hiliteon\n"
      "shot editoroptionsdlg " + shots + "editoroptionsdlg-colouring-off.png\nprint editoroptionsdlg\n"
      "click editoroptionsdlg pushbutton2\n"
      "menu main tools_options_debug\nshot debugoptionsdlg " + shots + "debugoptionsdlg-debugger-running.png\n"
      "click debugoptionsdlg pushbutton2\nmenu main file_exit\nanswer &Yes\n",
      {}, {}, {}, 120000, "qt");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  for (const char* control : {"lstkeywords", "rbkeywords1(1)", "lstfuturekeywords", "rbfuturekeywords1(3)"})
    EXPECT_NE(control_line(r.out, control).find(" enabled=0 "), string::npos) << control;
  for (const char* shot : {"editoroptionsdlg-colouring-off.png", "debugoptionsdlg-debugger-running.png"}) {
    ASSERT_TRUE(fs::exists(shots + shot)) << shot;
    // The size only rules out an empty or stunted file; what the picture shows is not compared.
    EXPECT_GT(fs::file_size(shots + shot), 2000u) << shot;
  }
}

}  // namespace
