// A file's name through every door by which it comes into the real ide program: File - Open,
// the recent-file list, Save As, the command line of a first start and the hand-over of a second
// start. Whatever bytes the name holds (a "*" or blanks at its end, a line feed, "[ ] * ?") and
// from whichever folder it is typed (a relative name, with folders, "." and ".." steps), the file
// named is the file that opens; a name a door cannot hold whole is refused there with a box that
// says so, never cut and taken for another.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/sql_login_script.h"
#include "library/profstr.h"
#include "os/process.h"
#include "support/printed_window.h"
#include "support/processes.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

using std::string;
using test::script_word;
namespace fs = std::filesystem;

const string EXIT = "menu main file_exit\nanswer &Yes\n";
const string TOO_LONG = "bytes a name can hold here (a character outside ASCII takes two to four).";
const string NO_BACKUPS = "Automatic Backups and Undo will not work";

// The texts the Code window showed, print by print.
std::vector<string> code_texts(const string& out) {
  std::vector<string> texts;
  for (size_t at = out.find("window sdiedit "); at != string::npos; at = out.find("window sdiedit ", at + 1))
    texts.push_back(test::Printed::field(out.substr(at, out.find('\n', at) - at), "text"));
  return texts;
}

// The captions of the recent-file items in the last print of the main window.
std::vector<string> recent_items(const string& out) {
  std::vector<string> captions;
  const size_t main = out.rfind("window main ");
  for (int k = 1; main != string::npos && k <= 5; ++k) {
    const size_t at = out.find("  menuitem file_mru_1(" + std::to_string(k) + ") ", main);
    captions.push_back(at == string::npos ? string()
                                          : test::Printed::field(out.substr(at, out.find('\n', at) - at), "caption"));
  }
  return captions;
}

// A name of the table: a leaf in a folder of the test, or a full path of a given length.
struct Name {
  string what;
  string leaf;
  size_t length = 0;    // a full path of this many characters (the leaf then is not used)
  bool held = true;     // every door holds it
  bool listed = true;   // the recent-file list holds it
  bool backups = true;  // the Code window keeps backups of it (else it says so when it opens it)

  // The file's name in `folder` (ending in "/").
  string in(const string& folder) const {
    if (length == 0) return folder + leaf;
    const string tail = "/x.txt";
    return folder + string(length - folder.size() - tail.size(), 'd') + tail;
  }
};

const std::vector<Name> NAMES = {
    {"ending in *", "x.txt*"},
    {"ending in one blank", "a.txt "},
    {"ending in two blanks", "a.txt  "},
    {"holding a line feed", "line\nfeed.txt", 0, true, false, false},
    {"holding [ ]", "x[1].txt"},
    {"holding *", "a*b.txt"},
    {"holding ?", "q?.txt"},
    // The list reads a name back from its item's caption, "&n " and at most 252 characters; a
    // backup's name adds a time stamp to the file's and holds at most 255.
    {"a full path of 253 characters", "", 253, true, false, false},
    {"a full path of 254 characters", "", 254, true, false, false},
    {"a full path of 255 characters", "", 255, true, false, false},
    {"a full path of 256 characters", "", 256, false, false},
};

class NameDoors : public ::testing::Test {
 protected:
  NameDoors() {
    // The last run ended in another folder, which the start-up restores ("Remember the current
    // folder" ticked).
    PROFSTR::PROFILESTRPUT(ide.ini(), "Main", "LastPath", "\"" + last + "\"");
    PROFSTR::PROFILESTRPUT(ide.ini(), "GenOptionsDlg", "SavePath", "1");
  }
  // The file of a name, holding its own name; its folders are made.
  string put(const string& file) {
    fs::create_directories(fs::path(file).parent_path());
    test::write_file(file, "text of " + file + "\n");
    return file;
  }
  static string text_of(const string& file) { return "text of " + file + "\n"; }

  test::TempDir dir;
  test::IdeProgram ide{dir.file("ide")};
  const string last = dir.file("last/");
};

// File - Open, the recent-file list and File - Save As, one run per name: the name chosen opens
// its own file (beside it "a.txt" and "x1.txt", which a trimmed name or a pattern would reach);
// reopened from the list it opens again, while a name the list cannot hold is left out of it
// and opens all the same; saved as, the text goes to the file of that name. A name too long to
// hold is refused at each door with its box, and nothing is opened or written.
TEST_F(NameDoors, FileOpenTheRecentListAndSaveAsTakeTheNameWhole) {
  const string opened = dir.file("work/open/"), saved = dir.file("work/save/");
  const string decoy = put(opened + "a.txt");
  put(opened + "x1.txt");
  for (const Name& n : NAMES) {
    SCOPED_TRACE(n.what);
    PROFSTR::PROFILESTRPUT(ide.ini(), "MRU", "", "");
    const string file = n.in(opened), target = n.in(saved);
    put(file);
    fs::create_directories(fs::path(target).parent_path());
    // The name cut to what the routines take is another file, which must stay untouched.
    if (!n.held) put(file.substr(0, 255));
    const string refused = n.held ? "" : "answer OK\n";
    const string script = "menu main file_open\nfile " + script_word(file) + "\n" + refused +
                          (n.backups ? "" : "answer OK\n") +
                          "print sdiedit\nmenu main file_open\nfile " + script_word(decoy) +
                          "\nmenu main file_mru_1(2)\nprint sdiedit\nprint main\n"
                          "menu main file_new_textfile\ntype sdiedit . saved\nmenu main file_save_as\nfile " +
                          script_word(target) + "\n" + refused + EXIT;
    const test::IdeRun run = ide.run(script, {}, {}, dir.file("work"));
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count(TOO_LONG), n.held ? 0 : 2) << run.box_text();
    EXPECT_EQ(run.count(NO_BACKUPS), n.backups ? 0 : 1) << run.box_text();
    const std::vector<string> texts = code_texts(run.out);
    ASSERT_EQ(texts.size(), 2u) << run.out.substr(0, 2000);
    EXPECT_EQ(texts[0], n.held ? text_of(file) : "") << "opened";
    EXPECT_EQ(texts[1], n.listed ? text_of(file) : text_of(decoy)) << "reopened from the list";
    const std::vector<string> items = recent_items(run.out);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "&1 " + (n.listed ? file : decoy));
    EXPECT_EQ(items[1], n.listed ? "&2 " + decoy : "&2 ");
    EXPECT_EQ(test::read_file(decoy), text_of(decoy));
    EXPECT_EQ(test::read_file(opened + "x1.txt"), text_of(opened + "x1.txt"));
    if (n.held) {
      EXPECT_EQ(test::read_file(target), "saved") << "saved as";
      EXPECT_EQ(test::read_file(file), text_of(file));
    } else {
      EXPECT_EQ(test::read_file(file.substr(0, 255)), text_of(file.substr(0, 255)));
      EXPECT_FALSE(fs::exists(target)) << "nothing is written";
      EXPECT_FALSE(fs::exists(target.substr(0, 255))) << "nothing is written under another name";
    }
  }
}

// The limit on a name counts its bytes, and its box says so: a full path of fewer than 255
// characters that takes more than 255 bytes in UTF-8 ("é" takes two) is refused at File - Open,
// on the command line and as a folder of Tools - Options - Paths, each box giving the bytes.
TEST_F(NameDoors, TheLimitOnANameSaysItCountsBytes) {
  string name = dir.file("work/");
  while (name.size() + 2 + 4 <= 263) name += "\xc3\xa9";
  name += ".txt";
  std::size_t characters = 0;
  for (const char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  ASSERT_LT(characters, 255u);
  const string bytes = std::to_string(name.size());
  const string refused = "cannot be used. Its name takes " + bytes + " bytes, more than the 255 " + TOO_LONG;
  // The file dialog's answer is cut at its buffer: only its start is known.
  const test::IdeRun opened = ide.run("menu main file_open\nfile " + script_word(name) + "\nanswer OK\n" + EXIT);
  EXPECT_EQ(opened.exit_code, 0) << opened.err << opened.box_text();
  EXPECT_EQ(opened.count("...'\\n\\ncannot be used. Its name takes more than the 255 " + TOO_LONG), 1)
      << opened.box_text();
  const test::IdeRun named = ide.run("answer OK\n" + EXIT, {name});
  EXPECT_EQ(named.exit_code, 0) << named.err << named.box_text();
  EXPECT_EQ(named.count(refused), 1) << named.box_text();
  const test::IdeRun folder = ide.run("menu main tools_options_paths\nfill pathsoptionsdlg edit2 " + script_word(name) +
                                      "\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n" +
                                      EXIT);
  EXPECT_EQ(folder.exit_code, 0) << folder.err << folder.box_text();
  EXPECT_EQ(folder.count("At most 255 bytes can be kept there (a character outside ASCII takes two to four); with this "
                         "value " + bytes + " would be needed."),
            1)
      << folder.box_text();
}

// The Program window: Program - Add File chooses the file, whose row then opens it in the Code
// window. A name the program's file names cannot hold (a "*", "?" or control character, an
// extension with a blank at its end) is refused with the program's own box, one too long to hold
// by the file dialog's; nothing is added then.
TEST_F(NameDoors, TheProgramWindowAddsAndOpensTheFileNamed) {
  const string tools = dir.file("tools/"), files = dir.file("work/program/");
  fs::create_directories(tools);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", tools);
  const string main = files + "Shop.cls", script = "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n";
  fs::create_directories(files);
  test::write_file(main, "class Shop\nfunction main\nend function\nend\n");
  put(files + "x1.txt");
  for (const Name& n : NAMES) {
    SCOPED_TRACE(n.what);
    test::write_file(files + "Shop.rc", script);
    const string file = put(n.in(files));
    const string refusal = !n.held                                     ? TOO_LONG
                           : file.back() == ' '                        ? "Only files of type"
                           : file.find_first_of("*?\n") != string::npos ? "Its name holds one of the characters"
                                                                       : "";
    const string opened = "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                          "select projecteditordlg iconlist1 4\ndblclick projecteditordlg iconlist1\n" +
                          string(n.backups ? "" : "answer OK\n");
    const test::IdeRun run = ide.run("menu main file_open\nfile " + script_word(main) +
                                         "\nmenu main program_add_file\nfile " + script_word(file) + "\nanswer OK\n" +
                                         (refusal.empty() ? opened : "") +
                                         "print sdiedit\n" + EXIT,
                                     {}, {}, files);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    if (!refusal.empty()) {
      EXPECT_EQ(run.count(refusal), 1) << run.box_text();
      EXPECT_EQ(test::read_file(files + "Shop.rc"), script);
      continue;
    }
    EXPECT_EQ(run.count("Added " + file + " to '"), 1) << run.box_text();
    ASSERT_EQ(code_texts(run.out).size(), 1u) << run.out.substr(0, 2000);
    EXPECT_EQ(code_texts(run.out)[0], text_of(file));
  }
}

// A name typed on the command line, as a shell hands it over, in `typed_in`: relative ones made
// whole there, whatever folder the last run ended in.
struct Typed {
  string what;
  string argument;  // as the shell hands it over
  string file;      // the file it names
  bool held = true;
  bool listed = true;
  bool backups = true;
};

class CommandLineNames : public NameDoors {
 protected:
  CommandLineNames() {
    for (const string& decoy : decoys()) put(decoy);
  }
  // The last run's folder holds a file of each relative name, and the folder typed in an "a.txt":
  // the files a name taken in the wrong folder, or trimmed, would reach.
  std::vector<string> decoys() const {
    return {last + "src/x.txt", last + "x.txt", dir.file("p/x.txt"), typed_in + "a.txt"};
  }
  // The names of the table and the relative ones, each with the file it names made.
  std::vector<Typed> typed() {
    std::vector<Typed> rows = {
        {"a relative name with a folder", "src/x.txt", typed_in + "src/x.txt"},
        {"a relative name from .", "./x.txt", typed_in + "x.txt"},
        {"a relative name from ..", "../p/x.txt", dir.file("work/p/x.txt")},
        {"a name of about 1 KB", string(1000, 'n') + ".txt", "", false, false},
    };
    for (const Name& n : NAMES) {
      const string file = n.in(n.length == 0 ? typed_in : dir.file("work/full/"));
      rows.push_back({n.what, n.length == 0 ? n.leaf : file, file, n.held, n.listed, n.backups});
    }
    for (const Typed& t : rows)
      if (!t.file.empty()) put(t.file);
    return rows;
  }
  const string typed_in = dir.file("work/projA/");
};

// A first start: the file named opens and the recent-file list holds it as it opened; a File -
// Save writes the file a relative name names, not the one of that name in the last run's folder.
// A name too long to hold is refused with its box and nothing opens.
TEST_F(CommandLineNames, AFirstStartOpensTheFileNamedFromTheFolderItWasTypedIn) {
  for (const Typed& t : typed()) {
    SCOPED_TRACE(t.what);
    PROFSTR::PROFILESTRPUT(ide.ini(), "MRU", "", "");
    const bool relative = t.argument.find('/') != string::npos && t.argument.front() != '/';
    const string answers = !t.held || !t.backups ? "answer OK\n" : "";
    const string save = relative ? "type sdiedit . x\nmenu main file_save\n" : "";
    const test::IdeRun run = ide.run(answers + "print sdiedit\nprint main\n" + save + EXIT, {t.argument}, {}, typed_in);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count(TOO_LONG), t.held ? 0 : 1) << run.box_text();
    EXPECT_EQ(run.count(NO_BACKUPS), t.held && !t.backups ? 1 : 0) << run.box_text();
    const std::vector<string> texts = code_texts(run.out);
    ASSERT_EQ(texts.size(), 1u) << run.out.substr(0, 2000);
    EXPECT_EQ(texts[0], t.held ? text_of(t.file) : "");
    EXPECT_EQ(recent_items(run.out).at(0), "&1 " + (t.listed ? t.file : ""));
    if (relative) {
      EXPECT_EQ(test::read_file(t.file), "x" + text_of(t.file)) << "saved";
    }
  }
  for (const string& decoy : decoys()) EXPECT_EQ(test::read_file(decoy), text_of(decoy));
}

// Second starts hand their names over to the environment running in a third folder, which waits
// for a query tool meanwhile (its stand-in held until the test lets it go); each second start is
// typed in another folder, ends without a box, and its file opens once the environment is free,
// in the order they came. A name too long to hold is refused by the second start with its box,
// and nothing is handed over. What opens: the recent-file list (newest first), and for a name the
// list cannot hold, the Code window's box that names it.
TEST_F(CommandLineNames, ASecondStartHandsOverTheFileNamedFromTheFolderItWasTypedIn) {
  fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide.bin() + "tabsql.exe");
  fs::create_directories(dir.file("third"));
  // A second start waits a second for the running one's lock before it hands over: the names
  // whose folder, ends or length matter here; the others go over as any name does (the start
  // from a shell hands over names holding "*" and "?").
  const std::set<string> handed = {"a relative name with a folder", "a relative name from .",
                                   "a relative name from ..",       "a name of about 1 KB",
                                   "ending in *",                   "ending in two blanks",
                                   "holding a line feed",           "holding [ ]",
                                   "a full path of 255 characters", "a full path of 256 characters"};
  // Five names a round: the list shows those it holds, newest first.
  std::vector<std::vector<Typed>> rounds(1);
  for (const Typed& t : typed()) {
    if (!handed.contains(t.what)) continue;
    if (rounds.back().size() == 5) rounds.emplace_back();
    rounds.back().push_back(t);
  }
  for (size_t r = 0; r < rounds.size(); ++r) {
    SCOPED_TRACE("round " + std::to_string(r + 1));
    PROFSTR::PROFILESTRPUT(ide.ini(), "MRU", "", "");
    const string hold = dir.file("hold" + std::to_string(r));
    // The Code window says of each file it keeps no backups of that it keeps none.
    int warned = 0;
    string answers;
    for (const Typed& t : rounds[r]) {
      if (!t.held || t.backups) continue;
      ++warned;
      answers += "answer OK\n";
    }
    auto first = ide.start(SQL_LOGIN_TEST "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\n" +
                               answers + "print sdiedit\nprint main\n" + EXIT,
                           {}, {{"STANDIN_HOLD", hold.c_str()}, {"SQLTOOL_DIR", dir.path().c_str()}},
                           dir.file("third"));
    test::wait_for_query_tool(hold);
    for (const Typed& t : rounds[r]) {
      const test::IdeRun second = ide.run(t.held ? "" : "answer OK\n", {t.argument}, {}, typed_in, 60000);
      EXPECT_EQ(second.exit_code, 0) << t.what << "\n" << second.err << second.box_text();
      EXPECT_EQ(second.boxes.size(), t.held ? 0u : 1u) << t.what << "\n" << second.box_text();
      EXPECT_EQ(second.count(TOO_LONG), t.held ? 0 : 1) << t.what << "\n" << second.box_text();
    }
    test::write_file(hold, "");  // the tool ends
    const test::IdeRun run = test::IdeProgram::finish(*first);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count(NO_BACKUPS), warned) << run.box_text();
    std::vector<string> expected;
    for (auto t = rounds[r].rbegin(); t != rounds[r].rend(); ++t) {
      if (t->listed) expected.push_back("&" + std::to_string(expected.size() + 1) + " " + t->file);
      if (t->held && !t->backups) {
        string shown = t->file;
        for (size_t at = shown.find('\n'); at != string::npos; at = shown.find('\n', at + 2)) shown.replace(at, 1, "\\n");
        EXPECT_EQ(run.count("'" + shown + "'"), 1) << t->what << "\n" << run.box_text();
      }
    }
    while (expected.size() < 5) expected.push_back("&" + std::to_string(expected.size() + 1) + " ");
    EXPECT_EQ(recent_items(run.out), expected);
    // The Code window shows the last file that came.
    string newest;
    for (const Typed& t : rounds[r])
      if (t.held) newest = t.file;
    const std::vector<string> texts = code_texts(run.out);
    ASSERT_FALSE(texts.empty()) << run.out.substr(0, 2000);
    EXPECT_EQ(texts.back(), text_of(newest));
  }
}

// A relative name typed in a folder: one since removed, one reached through a link, and one
// reached through a link whose folder was since removed. A first start opens the file of the
// folder typed in or refuses the name with a box that names it and says why; a second start hands
// that file over or refuses the same way, handing nothing over. No start opens the file of that
// name in the last run's folder, or in the folder a link's name stands in.
TEST_F(CommandLineNames, ARelativeNameIsTheFileOfTheFolderItWasTypedInOrRefused) {
  fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide.bin() + "tabsql.exe");
  fs::create_directories(dir.file("third"));
  const string real = dir.file("work/real/"), links = dir.file("work/links/");
  fs::create_directories(links);
  const string through_link = links + "real";
  struct Row {
    string what;
    string folder;    // the folder typed in, made afresh (and the link to it) before each start
    string typed_in;  // as the shell's current folder names it
    bool removed;     // the folder is removed once the start is in it
    string argument;
    string file;  // the file the name names; empty: refused
  };
  const std::vector<Row> rows = {
      {"a folder since removed", dir.file("work/gone/"), dir.file("work/gone/"), true, "x.txt", ""},
      {"a folder reached through a link", real, through_link, false, "x.txt", real + "x.txt"},
      {"a folder reached through a link, climbing with ..", real, through_link, false, "../p/x.txt",
       dir.file("work/p/x.txt")},
      {"a folder reached through a link, since removed", real, through_link, true, "x.txt", ""},
  };
  // The decoys: the last run's folder, and the links' own folder, hold files of the same names.
  const std::vector<string> decoys = {last + "x.txt", last + "p/x.txt", links + "x.txt", dir.file("work/links/p/x.txt")};
  for (const string& decoy : decoys) put(decoy);
  put(dir.file("work/p/x.txt"));
  auto lay_out = [&](const Row& row) {
    fs::remove_all(row.folder);
    fs::remove(through_link);
    fs::create_directories(row.folder);
    fs::create_directory_symlink(real, through_link);
    if (!row.file.empty()) put(row.file);
    // The folder is removed by the start's own shell once it is in it (the name still names it).
    if (row.removed) ide.launch_through({"/bin/sh", "-c", "rmdir -- \"$0\" && exec \"$@\"", row.folder});
  };
  auto refusal = [](const Row& row) {
    return "The following file:\\n\\n\t'" + row.argument +
           "'\\n\\ncannot be opened. Its name was given without its folders, and the folder it was given in has "
           "been removed, so it names no file: no other folder is looked in.";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PROFSTR::PROFILESTRPUT(ide.ini(), "MRU", "", "");
    lay_out(row);
    const string save = row.file.empty() ? "" : "type sdiedit . x\nmenu main file_save\n";
    const test::IdeRun first =
        ide.run(string(row.file.empty() ? "answer OK\n" : "") + "print sdiedit\nprint main\n" + save + EXIT,
                {row.argument}, {}, row.typed_in);
    ide.launch_through({});
    EXPECT_EQ(first.exit_code, 0) << first.err << first.box_text();
    EXPECT_EQ(first.count(refusal(row)), row.file.empty() ? 1 : 0) << first.box_text();
    EXPECT_EQ(first.count(NO_BACKUPS), 0) << first.box_text();
    ASSERT_EQ(code_texts(first.out).size(), 1u) << first.out.substr(0, 2000);
    EXPECT_EQ(code_texts(first.out)[0], row.file.empty() ? "" : text_of(row.file));
    EXPECT_EQ(recent_items(first.out).at(0), "&1 " + row.file);
    if (!row.file.empty()) {
      EXPECT_EQ(test::read_file(row.file), "x" + text_of(row.file)) << "saved";
      put(row.file);
    }

    // A second start, while the environment waits in a third folder for a query tool.
    PROFSTR::PROFILESTRPUT(ide.ini(), "MRU", "", "");
    const string hold = dir.file("hold-" + std::to_string(&row - rows.data()));
    auto running = ide.start(SQL_LOGIN_TEST "answer OK\nclick odbc btncancel\nclick choosedatasourcedlg idcancel\n"
                             "print sdiedit\nprint main\n" + EXIT,
                             {}, {{"STANDIN_HOLD", hold.c_str()}, {"SQLTOOL_DIR", dir.path().c_str()}},
                             dir.file("third"));
    test::wait_for_query_tool(hold);
    lay_out(row);
    const test::IdeRun second = ide.run(row.file.empty() ? "answer OK\n" : "", {row.argument}, {}, row.typed_in, 60000);
    ide.launch_through({});
    EXPECT_EQ(second.exit_code, 0) << second.err << second.box_text();
    EXPECT_EQ(second.boxes.size(), row.file.empty() ? 1u : 0u) << second.box_text();
    EXPECT_EQ(second.count(refusal(row)), row.file.empty() ? 1 : 0) << second.box_text();
    test::write_file(hold, "");  // the tool ends
    const test::IdeRun run = test::IdeProgram::finish(*running);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    ASSERT_FALSE(code_texts(run.out).empty()) << run.out.substr(0, 2000);
    EXPECT_EQ(code_texts(run.out).back(), row.file.empty() ? "" : text_of(row.file));
    EXPECT_EQ(recent_items(run.out).at(0), "&1 " + row.file);
  }
  for (const string& decoy : decoys) EXPECT_EQ(test::read_file(decoy), text_of(decoy)) << decoy;
}

}  // namespace

namespace {

// Copy to zip proves the archive with the unzip tool, which reads the name of the archive it is
// given as a pattern: with "x[1].zip" chosen and "x1.zip" beside it (holding another file), the
// check must list the archive chosen. The real zip and unzip tools.
TEST(ZipNames, CopyToZipChecksTheArchiveChosenWhateverItsNameHolds) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  const string tools = dir.file("tools/"), out = dir.file("out/");
  for (const string& folder : {tools, dir.file("lib"), dir.file("work"), out}) fs::create_directories(folder);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit1", dir.file("lib"));
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", tools);
  test::write_file(dir.file("lib/System.cls"), "Quendrel class System\r\n\r\nEnd class\r\n");
  test::write_file(out + "other.txt", "another file\n");
  const string zip = os::find_program("zip", {});
  string ignored;
  ASSERT_EQ(os::run_with_input(zip, {zip, "-q", "-j", out + "x1.zip", out + "other.txt"}, "", ignored), 0);
  for (const string name : {"x[1].zip", "x*.zip", "x?.zip"}) {
    SCOPED_TRACE(name);
    const test::IdeRun run = ide.run(
        "menu main file_new_program\nclick propertiesdlg pushbutton1\nmenu main run_quickbuild\nanswer OK\n"
        "menu main program_copy_exe\nclick packagerdlg bitmapbutton3\nfile " +
            script_word(out + name) + "\nanswer OK\nclick packagerdlg bitmapbutton6\n" + EXIT,
        {}, {}, dir.file("work"));
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("could not be zipped"), 0) << run.box_text();
    EXPECT_EQ(run.count("Successfully zipped 2 files to '" + out + name + "'."), 1) << run.box_text();
    EXPECT_TRUE(fs::exists(out + name));
  }
}

}  // namespace
