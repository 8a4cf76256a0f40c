// What the environment writes into a file, in the built ide program driven by a script.
//
// Each command of the Program window that writes the program's resource script (New dialog, Add
// File, Add Dialog Window, the version information, Remove of an entry) runs on a script whose
// lines end in CR LF, in LF, or in CR LF with no line end after the last one (as many editors
// leave it), while the Code window shows another file, shows the script unchanged, or shows it
// with the person's unsaved lines. Afterwards the script reads back whole with every entry it
// had and the command's one, its lines end as its own lines did, the Code window shows what the
// file holds (the person's lines saved with the command's change), the person's next line is
// saved beside both, and no box says that another program changed the file.
//
// And the outside-change check of File - Save, with another program acting while the class is
// open (the class compiler's stand-in acts for it): the same bytes written anew under a new
// file asks nothing; other bytes of the same size and time ask; a deleted file asks; a link put
// in the file's place asks with a box that names the file the link leads to, and the person's
// choice says which file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "kesh/rc/script.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::replaced;
using test::script_word;

const char kQuit[] = "menu main file_exit\nanswer &Yes\n";
const char kFileChanged[] = "\"File Changed\"";

const char kApp[] = "Quendrel class App\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
const char kPicker[] =
    "Picker DIALOG\nBEGIN\n    NAME=Picker\n    TYPEOF=Dialog\n    POSITION=30 30 160 90\n    CAPTION=\"Pick\"\nEND\n";

// How the script's lines end.
struct Ending {
  const char* name;
  string eol;
  bool last_ended;
};
const Ending kEndings[] = {{"CrLf", "\r\n", true}, {"Lf", "\n", true}, {"NoFinalLineEnd", "\r\n", false}};

// The script: a dialog, an included file and, last, a data source.
string script_text(const Ending& e) {
  string text;
  for (const char* line : {"Main DIALOG", "BEGIN", "    NAME=Main", "    TYPEOF=Dialog", "    POSITION=10 10 160 80",
                           "    CAPTION=\"Main\"", "END", "", "Readme INCFILE \"readme.txt\"",
                           "Customers DBFILE DISCARDABLE \"customers.txt\""})
    text += string(line) + e.eol;
  if (!e.last_ended) text.resize(text.size() - e.eol.size());
  return text;
}

// What the Code window shows when the command runs.
enum class Window { OtherFile, Unchanged, Unsaved };
const Window kWindows[] = {Window::OtherFile, Window::Unchanged, Window::Unsaved};
const char* window_name(Window w) {
  return w == Window::OtherFile ? "OtherFile" : w == Window::Unchanged ? "Unchanged" : "Unsaved";
}

// A command, "{F}" standing for the program's folder (with its separator).
struct Command {
  const char* name;
  string script;
  std::set<string> added;   // the entries it adds
  string removed;           // the entry it removes
  string window_function;   // the window function it gives App.cls on disk
};

void PrintTo(const Command& c, std::ostream* out) { *out << c.name; }

std::vector<Command> commands() {
  return {
      {"NewDialog", "click projecteditordlg bitmapbutton5\nclose dialogdlg\n", {"Dialog1"}, "", "Dialog1"},
      {"AddFile", "menu main program_add_file\nfile \"{F}extra.txt\"\nanswer OK\n", {"extra_txt"}},
      {"AddDialogWindow",
       "menu main program_add_dialog\nfile \"{F}parts/Picker.rc\"\nchoose \"Picker, DIALOG\"\nanswer OK\n",
       {"Picker"}, "", "Picker"},
      {"VersionInformation",
       "menu main program_edit_properties\nfill propertiesdlg edit1(1) changed\nclick propertiesdlg pushbutton1\n",
       {"VS_VERSION_INFO"}},
      // The script's group of included files (after the main class and the dialogs), opened, then
      // its included file's row.
      {"RemoveEntry",
       "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
       "select projecteditordlg iconlist1 4\nmenu main program_remove_file\n"
       "click confirmremovedlg pushbutton2\nanswer OK\n",
       {}, "Readme"},
  };
}

std::set<string> entry_names(const kesh::rc::Script& script) {
  std::set<string> names;
  for (const kesh::rc::Entry& e : script.entries) names.insert(e.name);
  return names;
}

// Whether every line end of the text is `eol`.
bool ends_all_in(const string& text, const string& eol) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    const bool crlf = i > 0 && text[i - 1] == '\r';
    if (crlf != (eol == "\r\n")) return false;
  }
  return eol == "\r\n" || text.find('\r') == string::npos;
}

struct Row {
  const Ending* ending;
  Window window;
  string folder;
  string name() const { return string(ending->name) + " " + window_name(window); }
};

class OwnWrites : public ::testing::TestWithParam<Command> {};

TEST_P(OwnWrites, TheScriptStaysWholeInItsOwnLineEndsAndTheCodeWindowShowsIt) {
  const Command& command = GetParam();
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());

  std::vector<Row> rows;
  string script;
  for (const Ending& ending : kEndings) {
    for (Window window : kWindows) {
      Row row{&ending, window, dir.file("work/") + ending.name + window_name(window) + "/"};
      fs::create_directories(row.folder + "parts");
      test::write_file(row.folder + "App.cls", kApp);
      test::write_file(row.folder + "App.rc", script_text(ending));
      for (const char* file : {"readme.txt", "customers.txt", "extra.txt", "notes.txt"})
        test::write_file(row.folder + file, "text\n");
      test::write_file(row.folder + "parts/Picker.rc", kPicker);

      string steps = "menu main file_open\nfile \"{F}App.cls\"\n";
      steps += window == Window::OtherFile ? "menu main file_open\nfile \"{F}notes.txt\"\n"
                                           : "menu main file_open\nfile \"{F}App.rc\"\n";
      const string eol = ending.eol == "\r\n" ? "\\r\\n" : "\\n";
      if (window == Window::Unsaved) steps += "type sdiedit . \"// typed before" + eol + "\"\n";
      steps += "select projecteditordlg iconlist1 1\n" + command.script + "print sdiedit\n";
      if (window != Window::OtherFile) steps += "type sdiedit . \"// typed after" + eol + "\"\nactivate sdiedit\nmenu main file_save\n";
      script += replaced(steps, "{F}", row.folder);
      rows.push_back(row);
    }
  }
  const test::IdeRun run = ide.run(script + kQuit, {}, {}, dir.file("work"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count(kFileChanged), 0) << "the environment's own write was taken for another program's\n"
                                        << run.box_text();
  EXPECT_EQ(run.count("Another program"), 0) << run.box_text();

  std::vector<string> code_windows;
  std::istringstream printed(run.out);
  for (string line; std::getline(printed, line);)
    if (line.rfind("window sdiedit ", 0) == 0) code_windows.push_back(line);
  ASSERT_EQ(code_windows.size(), rows.size()) << run.out.substr(0, 3000);

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    SCOPED_TRACE(row.name());
    const string rc = test::read_file(row.folder + "App.rc");
    kesh::rc::Script parsed;
    const kesh::rc::Failure failure = kesh::rc::parse_script(rc, "App.rc", parsed);
    ASSERT_FALSE(failure) << failure.message << "\n" << rc;
    // Every entry it had, and the command's.
    std::set<string> expected{"Main", "Readme", "Customers"};
    expected.insert(command.added.begin(), command.added.end());
    if (!command.removed.empty()) expected.erase(command.removed);
    EXPECT_EQ(entry_names(parsed), expected) << rc;
    EXPECT_NE(rc.find("Customers DBFILE DISCARDABLE \"customers.txt\""), string::npos) << rc;
    EXPECT_TRUE(ends_all_in(rc, row.ending->eol)) << rc;
    if (!command.window_function.empty()) {
      EXPECT_NE(test::read_file(row.folder + "App.cls").find(command.window_function), string::npos);
    }

    const string shown = test::Printed::field(code_windows[k], "text");
    if (row.window == Window::OtherFile) {
      EXPECT_TRUE(test::Printed::field(code_windows[k], "caption").ends_with("notes.txt")) << code_windows[k];
      continue;
    }
    // Right after the command the window showed the file as the command left it, unchanged; the
    // person's next line was then saved over it.
    EXPECT_EQ(test::Printed::field(code_windows[k], "modified"), "0") << code_windows[k];
    EXPECT_EQ("// typed after" + row.ending->eol + shown, rc);
    if (row.window == Window::Unsaved) EXPECT_NE(rc.find("// typed before" + row.ending->eol), string::npos) << rc;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, OwnWrites, ::testing::ValuesIn(commands()),
                         [](const ::testing::TestParamInfo<Command>& param_info) { return param_info.param.name; });

// ---- Another program's change, seen at File - Save ----------------------------------------------

// What the other program does to App.cls while its Code window holds it unchanged: a shell
// script the class compiler's stand-in runs in its place (Run - Compile).
struct Outside {
  const char* name;
  const char* act;      // shell lines, run in the program's folder
  const char* answer;   // the answer to the box, when one comes
  bool asks;
  bool names_target;    // the box names the file the link leads to
};

const char kTyped[] = "' typed by the person\r\n";

TEST(OutsideChange, OnlyAChangeOfBytesOrOfTheFileItselfAsksAndALinksTargetIsNamed) {
  const Outside cases[] = {
      {"SameBytesNewFile", "cp App.cls App.new && mv App.new App.cls", nullptr, false, false},
      {"OtherBytesSameSizeAndTime",
       "cp -p App.cls App.old && sed 's/function main/function mian/' App.old > App.cls && touch -r App.old App.cls",
       "Cancel", true, false},
      {"Deleted", "rm App.cls", "Cancel", true, false},
      {"LinkSaveIntoThatFile", "rm App.cls && ln -s ../elsewhere/Notes.cls App.cls", "\"Save into that file\"", true,
       true},
      {"LinkReplaced", "rm App.cls && ln -s ../elsewhere/Notes.cls App.cls", "\"Replace the link\"", true, true},
      {"LinkCancelled", "rm App.cls && ln -s ../elsewhere/Notes.cls App.cls", "Cancel", true, true},
  };
  for (const Outside& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::IdeProgram ide(dir.path());
    test::make_program_folders(ide, dir.path());
    const string work = dir.file("work/"), notes = dir.file("elsewhere/Notes.cls");
    const string notes_text = "Quendrel class Notes\r\n' the other file's own text\r\nEnd class\r\n";
    test::write_file(work + "App.cls", kApp);
    test::write_file(notes, notes_text);
    const string compiler = dir.file("tools/clsbuild.exe");
    test::write_file(compiler, "#!/bin/sh\ncd '" + work + "' && " + c.act + "\nprintf 'App.cls: 0 errors.\\n' > '" +
                                   dir.file("tools/clsmsgs.err") + "'\n");
    fs::permissions(compiler, fs::perms::owner_all);

    string script = "menu main file_open\nfile " + script_word(work + "App.cls") + "\nmenu main run_compile\n" +
                    "type sdiedit . \"' typed by the person\\r\\n\"\nactivate sdiedit\nmenu main file_save\n";
    if (c.asks) script += string("answer ") + c.answer + "\n";
    const bool cancelled = c.asks && string(c.answer) == "Cancel";
    if (cancelled) script += "close sdiedit\nanswer &No\n";
    const test::IdeRun run = ide.run(script + kQuit, {}, {}, work);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    const std::vector<string> boxes = run.naming(kFileChanged);
    ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u) << run.box_text();
    if (c.asks) {
      EXPECT_NE(boxes[0].find(work + "App.cls"), string::npos) << boxes[0];
      EXPECT_EQ(boxes[0].find(fs::canonical(notes).string()) != string::npos, c.names_target) << boxes[0];
    }
    const string saved = string(kTyped) + kApp;
    if (string(c.name) == "SameBytesNewFile") EXPECT_EQ(test::read_file(work + "App.cls"), saved);
    if (string(c.name) == "OtherBytesSameSizeAndTime")
      EXPECT_NE(test::read_file(work + "App.cls").find("function mian"), string::npos);
    if (string(c.name) == "Deleted") EXPECT_FALSE(fs::exists(work + "App.cls"));
    if (c.names_target) {
      const bool into = string(c.name) == "LinkSaveIntoThatFile", replaced_link = string(c.name) == "LinkReplaced";
      // The link's target is written only on the person's word; replacing the link leaves it.
      EXPECT_EQ(test::read_file(notes), into ? saved : notes_text);
      EXPECT_EQ(fs::is_symlink(work + "App.cls"), !replaced_link);
      if (replaced_link) EXPECT_EQ(test::read_file(work + "App.cls"), saved);
    }
  }
}

}  // namespace
