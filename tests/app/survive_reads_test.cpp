// A read that fails never ends the environment. Every command that reads a file the user names
// or the environment finds is run through the real ide program, as a user who is not root (files
// of another user are then really out of reach), against a file that cannot be read in four
// ways: another user's private file, a named pipe nobody writes to, a folder where a file was
// looked for, and a file gone after it was listed. Each cell shows the box that names the file
// (its own words where the command has them: a missing file, a restore point that cannot be
// used), or, where the command ends without a word for a missing file, nothing; no box ends the
// program, the program ends with exit code 0 after File - Exit, no file is written, and the text
// typed into the Code window before is still there. A named pipe never makes the program wait.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/sql_login_script.h"
#include "library/profstr.h"
#include "support/other_user.h"
#include "support/processes.h"
#include "support/run_ide.h"

// The table below names only the fields a row needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;
using std::string;

enum class Fault { Unreadable, Pipe, Folder, Gone };
constexpr Fault FAULTS[] = {Fault::Unreadable, Fault::Pipe, Fault::Folder, Fault::Gone};

// The name each fault's file carries, so that the cells of one run never share a file.
string name_of(Fault f) {
  switch (f) {
    case Fault::Unreadable: return "Locked";
    case Fault::Pipe: return "Piped";
    case Fault::Folder: return "Folder";
    case Fault::Gone: return "Gone";
  }
  return "";
}

const char kMarker[] = "typed before the read and kept";
const string kRead = "Cannot read from file (error 651).";

// A class of the program, as the make tool's stand-in reads it.
string class_text(const string& name) {
  return "Quendrel class " + name + "\r\n\r\nUses System\r\n\r\nfunction f\r\nend function\r\n\r\nEnd class\r\n";
}
// A browse file as the class compiler's stand-in writes one.
string symbols_of(const string& name) {
  return "\"" + name + "\",1,\"\",\"class\",1,0,0,\"" + name + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n" +
         "\"program\",1,\"\",\"program\",1,0,0,\"" + name + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"-d0\"\n";
}

// How a command meets the faults.
enum class Shape {
  Each,      // one run: the command once for each fault, one after the other
  Once,      // one run: the command once, reading every fault's file
  Alone,     // a run for each fault (the file is named on the command line, or is one fixed file)
  Listed,    // one run: the files are ordinary when the Program window lists them, and become the
             // faults while the environment waits for a query tool; then the command once for each
  HandOver,  // one run that waits for a query tool while a second start hands it each fault's file
};

// One row: a command that reads a file. In scripts "{F}" is the fault's file (full name), "{N}"
// the fault's number (`number`), "{W}" the program folder with its separator.
struct Command {
  const char* name;
  Shape shape;
  // The fault's file below the run's folder.
  std::function<string(Fault)> file;
  // What the file holds where it is an ordinary file (another user's file keeps it to himself).
  string content;
  // The command for one fault (Once: for all of them).
  string action;
  // The words of the box each fault shows, which also names the file; absent: no box at all
  // (the command ends as it does for a missing file); "-": a user cannot make this fault here.
  std::map<Fault, string> box;
  // The program App opened on the command line (else an untitled text) before the command.
  bool program = false;
  // What the cell answers to its box (when it shows one).
  std::map<Fault, string> answer;
  // After the command's cells, before the typed text is printed.
  string after;
  std::map<Fault, int> number;
  // The cell's words are in the second start's box log (HandOver).
  std::map<Fault, bool> second_start;
  // Alone: the file is read at start-up (the cell answers its box first); it is named on the
  // command line; another file the cell writes first ("{F}" in its text is the fault's file).
  bool at_start = false;
  bool named = false;
  string also, also_text;
  // The words a box names the file by, below the run's folder, when not the file's whole name.
  std::function<string(Fault)> named_as;
  // Boxes the command shows whatever its files are (a question it asks first).
  std::size_t asks = 0;
};

string expand(string text, const std::map<string, string>& names) {
  for (const auto& [key, value] : names)
    for (std::size_t at = 0; (at = text.find(key, at)) != string::npos; at += value.size()) text.replace(at, key.size(), value);
  return text;
}

// The end of every run: the Code window's text printed, then File - Exit.
string end_of_run() { return "print sdiedit\nmenu main file_exit\nanswer &Yes\n"; }

string in_work(const string& ext, Fault f) { return "work/" + name_of(f) + ext; }

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      // A missing name, a folder among them, ends File - Open without a word.
      {"FileOpenClass", Shape::Each, [](Fault f) { return in_work(".cls", f); }, class_text("X"),
       "menu main file_open\nfile {F}\n", {{Fault::Unreadable, kRead}, {Fault::Pipe, kRead}}},
      {"FileOpenText", Shape::Each, [](Fault f) { return in_work(".txt", f); }, "notes\n",
       "menu main file_open\nfile {F}\n", {{Fault::Unreadable, kRead}, {Fault::Pipe, kRead}}},
      {"CommandLine", Shape::Alone, [](Fault f) { return in_work(".cls", f); }, class_text("X"), "",
       {{Fault::Unreadable, kRead}, {Fault::Pipe, kRead}}, false, {}, "", {}, {}, true, true},
      // A second start hands over only a file with bytes in it; for any other it says so itself.
      {"SecondStart", Shape::HandOver, [](Fault f) { return in_work(".cls", f); }, class_text("X"), "",
       {{Fault::Unreadable, kRead},
        {Fault::Pipe, "does not exist and cannot be opened"},
        {Fault::Folder, "does not exist and cannot be opened"},
        {Fault::Gone, "does not exist and cannot be opened"}},
       true, {}, "", {},
       {{Fault::Pipe, true}, {Fault::Folder, true}, {Fault::Gone, true}}},
      // Rows 3 to 6 of the Program window: the classes Locked, Piped, Folder and Gone.
      {"ProgramWindowClassRow", Shape::Listed, [](Fault f) { return in_work(".cls", f); }, "",
       "select projecteditordlg iconlist1 {N}\ndblclick projecteditordlg iconlist1\n",
       {{Fault::Unreadable, kRead},
        {Fault::Pipe, kRead},
        {Fault::Folder, "Cannot edit the following file:"},
        {Fault::Gone, "Cannot edit the following file:"}},
       true, {}, "",
       {{Fault::Unreadable, 3}, {Fault::Pipe, 4}, {Fault::Folder, 5}, {Fault::Gone, 6}}},
      {"ErrorWindowJump", Shape::Alone, [](Fault f) { return in_work(".cls", f); }, class_text("X"),
       "menu main view_errors\ndblclick viewdlg\n",
       {{Fault::Unreadable, kRead},
        {Fault::Pipe, kRead},
        {Fault::Folder, "Cannot jump to source code."},
        {Fault::Gone, "Cannot jump to source code."}},
       true, {}, "", {}, {}, false, false, "tools/clsmsgs.err", "{F}(1): error 5 broken\n"},
      // The error file itself; a missing one shows an empty Error window.
      {"ViewErrors", Shape::Alone, [](Fault) { return string("tools/clsmsgs.err"); }, "App.cls: 0 errors.\n",
       "menu main view_errors\n", {{Fault::Unreadable, kRead}, {Fault::Pipe, kRead}}, true},
      // The restore points offered are the backups listed when the menu was last refreshed: a
      // folder is never listed, and a backup is offered only while it exists. Newest first, below
      // the date's heading.
      {"EditUndoRestorePoint", Shape::Each,
       [](Fault f) { return "work/App.cls (2026-01-02 03-04-0" + std::to_string(f == Fault::Pipe ? 2 : 1) + ").bak"; },
       "Quendrel class App\r\n' an older text\r\n", "menu main edit_undo_01({N})\n",
       {{Fault::Unreadable, "cannot be used as a restore point"},
        {Fault::Pipe, "cannot be used as a restore point"},
        {Fault::Folder, "-"},
        {Fault::Gone, "-"}},
       true, {}, "", {{Fault::Unreadable, 3}, {Fault::Pipe, 2}}},
      // The classes' browse files; one that is empty or missing is not read (no debug level).
      {"RunInformation", Shape::Once, [](Fault f) { return in_work(".sym", f); }, symbols_of("Locked"),
       "menu main run_info\n", {{Fault::Unreadable, kRead}}, true, {}, "click runinfodlg pushbutton1\n"},
      // A class whose browse file is missing is out of date: the browser asks first.
      {"SymbolBrowser", Shape::Once, [](Fault f) { return in_work(".sym", f); }, symbols_of("Locked"),
       "menu main view_browse_info\nanswer &Yes\n", {{Fault::Unreadable, kRead}, {Fault::Pipe, kRead}, {Fault::Folder, kRead}},
       true, {}, "", {}, {}, false, false, "", "", nullptr, 1},
      // An example folder whose readme.txt is empty or missing is no example.
      {"ExampleReadme", Shape::Once, [](Fault f) { return "examples/" + name_of(f) + "/readme.txt"; },
       "<?xml version=\"1.0\"?>\n<e><title>Locked</title><flag>True</flag><picture></picture>"
       "<files>main.cls*\n</files><more></more></e>\n",
       "menu main file_open_examples\n", {{Fault::Unreadable, kRead}}, false, {},
       "click openexampledlg pushbutton1(3)\n", {}, {}, false, false, "", "",
       // The browser names the file by its example folder, "\\" and "readme.txt".
       [](Fault f) { return "examples/" + name_of(f); }},
      // An empty result ends Insert File without a word.
      {"InsertFile", Shape::Each, [](Fault f) { return in_work(".txt", f); }, "inserted\n",
       "menu main edit_insert_file\nfile {F}\n",
       {{Fault::Unreadable, kRead}, {Fault::Pipe, kRead}, {Fault::Folder, kRead}}},
      // Only a file with bytes in it is converted; the others end the command without a word.
      {"BitmapToText", Shape::Each, [](Fault f) { return in_work(".bmp", f); }, "BM not really a bitmap",
       "menu main tools_convert_bmp\nfile {F}\n", {{Fault::Unreadable, kRead}}},
      // The settings file at start-up: one failure, one box; a missing one is the check's own box.
      {"SettingsFile", Shape::Alone, [](Fault) { return string("bin/ide.ini"); }, "{SETTINGS}", "",
       {{Fault::Unreadable, "It was not possible to read or write the INI file."},
        {Fault::Pipe, "It was not possible to read or write the INI file."},
        {Fault::Folder, "It was not possible to read or write the INI file."},
        {Fault::Gone, "is missing or invalid."}},
       false, {{Fault::Gone, "answer Continue\n"}}, "", {}, {}, true},
  };
  return table;
}

// What an entry is: its kind, mode and owner, and a file's bytes (a named pipe is never opened);
// empty when there is none.
string entry(const string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return {};
  string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid);
  if (S_ISREG(st.st_mode)) what += " " + test::read_file(name);
  return what;
}

// Every entry below the folders as what it is.
std::map<string, string> snapshot(const std::vector<string>& folders) {
  std::map<string, string> entries;
  for (const string& folder : folders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      entries[it->path().string()] = entry(it->path().string());
  }
  return entries;
}

class SurviveReads : public ::testing::TestWithParam<std::size_t> {
 protected:
  SurviveReads() : ide_(dir_.path()) {}

  const Command& command() const { return commands()[GetParam()]; }
  string path(const string& relative) const { return dir_.path() + "/" + relative; }
  // The user's files: the program's folder and the examples.
  std::map<string, string> user_files() const { return snapshot({path("work"), path("examples")}); }
  string file_of(Fault f) const { return path(command().file(f)); }
  bool makeable(Fault f) const {
    auto b = command().box.find(f);
    return b == command().box.end() || b->second != "-";
  }

  // The environment, its tool chain's stand-ins, a program App using the classes Locked, Piped,
  // Folder and Gone, four example folders, all the other user's; the environment runs as that user.
  void SetUp() override {
    const string root = dir_.path();
    for (const char* sub : {"work", "lib", "tools", "examples"}) fs::create_directories(root + "/" + sub);
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, root + "/tools/" + tool);
    fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide_.bin() + "tabsql.exe");
    test::write_file(root + "/lib/System.cls", "Quendrel class System\r\n\r\nEnd class\r\n");
    test::write_file(root + "/work/App.cls", "Quendrel class App\r\n\r\nUses System Locked Piped Folder Gone\r\n\r\n"
                                             "function main\r\nend function\r\n\r\nEnd class\r\n");
    for (Fault f : FAULTS) {
      test::write_file(root + "/work/" + name_of(f) + ".cls", class_text(name_of(f)));
      fs::create_directories(root + "/examples/" + name_of(f));
      test::write_file(root + "/examples/" + name_of(f) + "/main.cls", class_text("Main"));
    }
    const string ini = ide_.ini();
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit1", root + "/lib");
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit3", root + "/tools/");
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit4", root + "/examples/");
    PROFSTR::PROFILESTRPUT(ini, "Main", "LastPath", "\"" + root + "/work\"");
    PROFSTR::PROFILESTRPUT(ini, "GenOptionsDlg", "SavePath", "1");
    PROFSTR::PROFILESTRPUT(ini, "Tools", "ProgramTimeLimit", "300");
    settings_ = test::read_file(ini);
    test::give_to_other_user(root);
    ide_.run_as(test::OTHER_UID, test::OTHER_GID);
  }

  // Makes the fault at the file: another user's private file holding the content, a named pipe,
  // a folder, or nothing at all.
  void make(Fault f, const string& file, const string& content) const {
    std::error_code ec;
    fs::remove_all(file, ec);
    switch (f) {
      case Fault::Unreadable: test::make_unreadable_file(file, content); break;
      case Fault::Pipe: test::make_fifo(file); break;
      case Fault::Folder: fs::create_directory(file); break;
      case Fault::Gone: break;
    }
  }

  // Whether the fault's box is in the log of the program that runs the command.
  bool shown_here(Fault f) const {
    const Command& c = command();
    return c.box.count(f) && !(c.second_start.count(f) && c.second_start.at(f));
  }
  // Every box a run shows: the faults' boxes it shows, the command's questions, the query tool's
  // box of a run that waits for it, and File - Exit's question; no other (a box about the file's
  // contents, say).
  std::size_t boxes_of(const std::vector<Fault>& faults, bool held) const {
    std::size_t n = command().asks + (held ? 1 : 0) + 1;
    for (Fault f : faults) n += shown_here(f) ? 1 : 0;
    return n;
  }

  // The script of one fault's cell: the command and the answer to its box.
  string cell(Fault f) const {
    const Command& c = command();
    string script = expand(c.action, {{"{F}", file_of(f)}, {"{N}", std::to_string(c.number.count(f) ? c.number.at(f) : 0)}});
    if (!shown_here(f)) return script;
    return script + (c.answer.count(f) ? c.answer.at(f) : string("answer OK\n"));
  }

  // The start of a run: the Code window holds a file with the typed text.
  string start() const { return command().program ? "" : "menu main file_new_textfile\n"; }
  string typed() const { return "type sdiedit . \"" + string(kMarker) + "\"\n"; }
  static string end() { return end_of_run(); }
  std::vector<string> args() const {
    return command().program ? std::vector<string>{path("work/App.cls")} : std::vector<string>{};
  }

  // A run that waits for the query tool (held until `during` has run) after the script's first
  // lines; the rest of the script follows the wait.
  test::IdeRun held_run(const string& before, const string& rest, const std::function<void()>& during) {
    const string hold = path("hold");
    test::IdeRun run;
    std::thread running([&] {
      run = ide_.run(before + SQL_LOGIN_TEST + rest,
                     args(), {{"STANDIN_HOLD", hold.c_str()}, {"SQLTOOL_DIR", dir_.path().c_str()}}, path("work"),
                     120000);
    });
    // The wait began when the tool and its helper wrote their ids.
    test::wait_for_query_tool(hold);
    during();
    test::write_file(hold, "");
    running.join();
    return run;
  }

  // What every run shows: no box that ends the program, the end after File - Exit, the typed text.
  static void expect_survived(const test::IdeRun& run, const string& what) {
    EXPECT_EQ(run.exit_code, 0) << what << "\n" << run.err << run.box_text();
    EXPECT_EQ(run.count("fatalbox"), 0) << what << "\n" << run.box_text();
    EXPECT_EQ(run.count("\"Error 6"), 0) << what << ": no box that ends the program\n" << run.box_text();
    EXPECT_NE(run.out.find(kMarker), string::npos) << what << ": the typed text is still there\n" << run.out;
  }

  // The fault's box: one box with the command's words that names the file; or no box naming it.
  void expect_box(const test::IdeRun& run, Fault f) const {
    const string file = command().named_as ? path(command().named_as(f)) : file_of(f);
    const auto words = command().box.find(f);
    SCOPED_TRACE(name_of(f));
    if (words == command().box.end()) {
      EXPECT_EQ(run.count(file), 0) << "the command ends without a word\n" << run.box_text();
      return;
    }
    const std::vector<string> named = run.naming(file);
    for (const string& box : named) EXPECT_NE(box.find(words->second), string::npos) << box;
    EXPECT_EQ(named.size(), 1u) << "one box names " << file << "\n" << run.box_text();
  }

  test::TempDir dir_;
  test::IdeProgram ide_;
  string settings_;  // the settings file as laid out
};

TEST_P(SurviveReads, TheBoxNamesTheFileAndTheWorkGoesOn) {
  const Command& c = command();
  std::vector<Fault> faults;
  for (Fault f : FAULTS)
    if (makeable(f)) faults.push_back(f);

  if (c.shape == Shape::Alone) {
    for (Fault f : faults) {
      SCOPED_TRACE(name_of(f));
      const string file = file_of(f);
      if (!c.also.empty()) {
        test::write_file(path(c.also), expand(c.also_text, {{"{F}", file}}));
        ::chown(path(c.also).c_str(), test::OTHER_UID, test::OTHER_GID);
      }
      make(f, file, expand(c.content, {{"{SETTINGS}", settings_}}));
      const auto before = user_files();
      const string faulty = entry(file);
      const string script = c.at_start ? cell(f) + start() + typed() + end() : start() + typed() + cell(f) + end();
      const test::IdeRun run = ide_.run(script, c.named ? std::vector<string>{file} : args(), {}, path("work"), 60000);
      expect_survived(run, name_of(f));
      expect_box(run, f);
      // One failure, one box (and File - Exit's question).
      EXPECT_EQ(run.boxes.size(), (c.box.count(f) ? 2u : 1u)) << run.box_text();
      EXPECT_EQ(user_files(), before) << "nothing was written";
      // The faulty file is as it was (a missing settings file is made by the first setting stored).
      if (f != Fault::Gone) {
        EXPECT_EQ(entry(file), faulty) << "nothing was written";
      }
    }
    return;
  }

  if (c.shape == Shape::HandOver) {
    for (Fault f : faults) make(f, file_of(f), c.content);
    const auto before = user_files();
    std::map<Fault, test::IdeRun> seconds;
    // The files handed over open once the environment is free again: after the query tool's box
    // and its dialogs.
    const test::IdeRun run = held_run(typed(), "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\nanswer OK\n" + end(), [&] {
      for (Fault f : faults) seconds[f] = ide_.run("answer OK\n", {file_of(f)}, {}, path("work"), 60000);
    });
    expect_survived(run, "the running environment");
    EXPECT_EQ(run.boxes.size(), boxes_of(faults, true)) << run.box_text();
    for (Fault f : faults) {
      SCOPED_TRACE(name_of(f));
      EXPECT_EQ(seconds[f].exit_code, 0) << seconds[f].err << seconds[f].box_text();
      EXPECT_EQ(seconds[f].boxes.size(), c.second_start.count(f) ? 1u : 0u) << seconds[f].box_text();
      expect_box(c.second_start.count(f) ? seconds[f] : run, f);
      // Each box is in one program's log only: the running one is untouched by what it is not handed.
      EXPECT_EQ((c.second_start.count(f) ? run : seconds[f]).count(file_of(f)), 0) << run.box_text();
    }
    EXPECT_EQ(user_files(), before) << "nothing was written";
    return;
  }

  string cells;
  for (Fault f : faults) cells += cell(f);
  test::IdeRun run;
  std::map<string, string> before;
  if (c.shape == Shape::Listed) {
    run = held_run(typed(), "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\n" + cells + c.after + end(),
                   [&] {
                     for (Fault f : faults) make(f, file_of(f), class_text(name_of(f)));
                     before = user_files();
                   });
  } else {
    for (Fault f : faults) make(f, file_of(f), c.content);
    before = user_files();
    if (c.shape == Shape::Once) {
      // The command reads every file at once: one answer for each box it shows.
      cells = expand(c.action, {});
      for (Fault f : faults)
        if (shown_here(f)) cells += "answer OK\n";
    }
    run = ide_.run(start() + typed() + cells + c.after + end(), args(), {}, path("work"), 60000);
  }
  expect_survived(run, c.name);
  for (Fault f : faults) expect_box(run, f);
  EXPECT_EQ(run.boxes.size(), boxes_of(faults, c.shape == Shape::Listed)) << run.box_text();
  EXPECT_EQ(user_files(), before) << "nothing was written";
}

// Edit - Insert File of a file holding a NUL byte inserted the bytes before it and dropped the
// rest without a word; it is refused whole with File - Open's box, and the text stays as it was.
TEST(InsertFile, AFileHoldingANulIsRefusedWhole) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const string file = dir.file("nul.txt");
  test::write_file(file, string("before\0after\n", 13));
  const test::IdeRun run = ide.run("menu main file_new_textfile\ntype sdiedit . \"" + string(kMarker) +
                                   "\"\nmenu main edit_insert_file\nfile \"" + file + "\"\nanswer OK\n" + end_of_run());
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("The following file cannot be opened in the Code window:\\n\\n\t" + file +
                      "\\n\\nIt holds NUL characters (code 0)"),
            1)
      << run.box_text();
  EXPECT_NE(run.out.find("text=\"" + string(kMarker) + "\" modified=1"), string::npos) << "nothing was inserted\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(EveryReadingCommand, SurviveReads, ::testing::Range<std::size_t>(0, commands().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return string(commands()[param_info.param].name);
                         });

}  // namespace
