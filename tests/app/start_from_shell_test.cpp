// The ide program started from a shell as a person starts it: a file named on the command line
// opens whatever bytes its name holds (double and single quotes, blanks, "$", letters beyond
// ASCII), and a DISPLAY naming an X display that cannot be opened ends the program with one line
// that names it, never with an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

using std::string;

constexpr const char* CLASS_TEXT = "Quendrel class Named\r\n\r\nEnd class\r\n";

// Whether a field of a printed line holds the text: in double quotes, \, " and line ends escaped,
// or bare.
bool printed_as(const string& line, const string& field, const string& text) {
  string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c == '\r' ? string("\\r") : c == '\n' ? string("\\n") : string(1, c);
  }
  quoted += '"';
  return line.find(" " + field + "=" + quoted + " ") != string::npos ||
         line.find(" " + field + "=" + text + " ") != string::npos;
}

// The line of `print WINDOW` in the output.
string window_line(const string& out, const string& window) {
  const size_t at = out.find("window " + window + " ");
  return at == string::npos ? string() : out.substr(at, out.find('\n', at) - at);
}

struct Named {
  const char* argument;  // as the shell hands it over
  const char* file;      // the file it names, in the current folder
  bool backup_refused;   // the Code window says it keeps no backups of such a name
};

const std::vector<Named> NAMES = {
    {"a\"b.cls", "a\"b.cls", true},
    {"\"quoted\"", "\"quoted\".cls", true},
    {"it's.cls", "it's.cls", false},
    {"'whole'", "'whole'.cls", false},
    {"$HOME and  two blanks.cls", "$HOME and  two blanks.cls", false},
    {" leading blank.cls", " leading blank.cls", false},
    {"na\xc3\xafve \xc3\xbc" "ber.cls", "na\xc3\xafve \xc3\xbc" "ber.cls", false},
};

TEST(StartFromShell, EveryNameOnTheCommandLineOpensItsOwnFile) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  for (const Named& n : NAMES) {
    const string file = dir.file(n.file);
    test::write_file(file, CLASS_TEXT);
    const test::IdeRun run = ide.run(string(n.backup_refused ? "answer OK\n" : "") +
                                         "print sdiedit\nmenu main file_exit\nanswer &Yes\n",
                                     {n.argument}, {}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << n.argument << "\n" << run.err << run.box_text();
    const string code_window = window_line(run.out, "sdiedit");
    EXPECT_TRUE(printed_as(code_window, "caption", file)) << n.argument << "\n" << code_window;
    EXPECT_TRUE(printed_as(code_window, "text", CLASS_TEXT)) << n.argument << "\n" << code_window;
  }
}

TEST(StartFromShell, ADisplayThatCannotBeOpenedIsNamedAndTheProgramEnds) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  // A display number no X server here has; nothing but the display decides the back-end.
  const string display = ":4711";
  const test::IdeRun run = ide.run("menu main file_exit\nanswer &Yes\n", {},
                                   {{"DISPLAY", display.c_str()}, {"QT_QPA_PLATFORM", nullptr},
                                    {"WAYLAND_DISPLAY", nullptr}},
                                   {}, 60000, nullptr);
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
  EXPECT_NE(run.err.find("'" + display + "'"), string::npos) << run.err;
  EXPECT_NE(run.err.find("KESH_BACKEND=headless"), string::npos) << run.err;
  EXPECT_NE(run.err.find("QT_QPA_PLATFORM=offscreen"), string::npos) << run.err;
  EXPECT_TRUE(run.boxes.empty()) << run.box_text();
}

}  // namespace
