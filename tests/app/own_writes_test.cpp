// What the environment writes into a file, in the built ide program driven by a script.
//
// Each command that writes a program's resource script or its main class (New dialog, Add File,
// Add Dialog Window, Program Properties, Remove of a script entry and of a class, File - New
// Class, Add Class, Add Resource File, Add Data Source, and a dialog renamed in the Dialog window
// with its window function) runs on a program whose script and class end their lines in CR LF, in
// LF, or in CR LF with no line end after the last one (as many editors leave it), while the Code
// window shows another file, shows the file the command writes unchanged, or shows it with the
// person's unsaved lines. Afterwards both files read back whole with every entry they had and the
// command's change (the Program window lists every class of the program), their lines end as
// their own lines did, the Code window shows what the file holds (the person's lines saved with
// the command's change) or holds both the person's lines and the change the command made in it,
// the person's next line is saved beside them, and no box says that another program changed the
// file.
//
// And the outside-change check of File - Save, with another program acting while the class is
// open (the class compiler's stand-in acts for it): the same bytes written anew under a new
// file asks nothing; other bytes of the same size and time ask; a deleted file asks; a link put
// in the file's place asks with a box that names the file the link leads to, and the person's
// choice says which file is written.
//
// And a command's change to a class the Code window shows that would make the window's text
// longer than it holds: refused with its box, nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_source_code.h"
#include "app/program_folders.h"
#include "kesh/rc/script.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

// The tables below name only the fields a row needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::replaced;
using test::script_word;
using Names = std::set<string>;

const char kQuit[] = "menu main file_exit\nanswer &Yes\n";
const char kFileChanged[] = "\"File Changed\"";

const char kApp[] = "Quendrel class App\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
const char kPicker[] =
    "Picker DIALOG\nBEGIN\n    NAME=Picker\n    TYPEOF=Dialog\n    POSITION=30 30 160 90\n    CAPTION=\"Pick\"\nEND\n";

// How the files' lines end.
struct Ending {
  const char* name;
  string eol;
  bool last_ended;
};
const Ending kEndings[] = {{"CrLf", "\r\n", true}, {"Lf", "\n", true}, {"NoFinalLineEnd", "\r\n", false}};

string lines_text(const std::vector<string>& lines, const Ending& e) {
  string text;
  for (const string& line : lines) text += line + e.eol;
  if (!e.last_ended) text.resize(text.size() - e.eol.size());
  return text;
}

// The script: a dialog, an included file and, last, a data source.
const std::vector<string> kScriptLines = {
    "Front DIALOG", "BEGIN", "    NAME=Front", "    TYPEOF=Dialog", "    POSITION=10 10 160 80",
    "    CAPTION=\"Front\"", "END", "", "Readme INCFILE \"readme.txt\"", "Customers DBFILE DISCARDABLE \"customers.txt\""};

// The main class: two classes it uses, the window function of the script's dialog, and main.
const std::vector<string> kClassLines = {"Quendrel class App",
                                         "",
                                         "Uses Alpha Beta",
                                         "",
                                         "public callback function Front(in ignored : integer,",
                                         string(31, ' ') + "in event : integer,",
                                         string(31, ' ') + "in id : integer,",
                                         string(31, ' ') + "in value : integer) : integer",
                                         "  return 0",
                                         "end function",
                                         "",
                                         "function main()",
                                         "end function",
                                         "",
                                         "End class"};

// What the Code window shows when the command runs.
enum class Window { OtherFile, Unchanged, Unsaved };
const Window kWindows[] = {Window::OtherFile, Window::Unchanged, Window::Unsaved};
const char* window_name(Window w) {
  return w == Window::OtherFile ? "OtherFile" : w == Window::Unchanged ? "Unchanged" : "Unsaved";
}

// A command, "{F}" standing for the program's folder (with its separator) and "{YES}" for the
// answer to the Save Changes? question a window with unsaved changes gets. A class the command
// makes from a template uses System.
struct Command {
  const char* name;
  string script;
  std::vector<string> shown;  // the files it writes that the Code window shows in its rows
  Names entries_added;        // the script's entries it adds
  string entry_removed;       // the script's entry it removes
  string window_function;     // the window function it gives App.cls
  Names classes_added;        // the classes it adds to the program
  string class_removed;       // the class it removes from the program
  bool in_window = false;     // puts its change to App.cls into the Code window showing it, unsaved
  bool opens_new = false;     // the Code window shows the class it makes afterwards
};

void PrintTo(const Command& c, std::ostream* out) { *out << c.name; }

std::vector<Command> commands() {
  // The Program window's rows: the main class, the classes it uses, then the script's groups
  // (dialogs, included files, data sources), a group opened by Right or a double click.
  return {
      {"NewDialog", "click projecteditordlg bitmapbutton5\nclose dialogdlg\n", {"App.rc", "App.cls"}, {"Dialog1"}, "",
       "Dialog1", {}, "", true},
      {"AddFile", "menu main program_add_file\nfile \"{F}extra.txt\"\nanswer OK\n", {"App.rc"}, {"extra_txt"}},
      {"AddDialogWindow",
       "menu main program_add_dialog\nfile \"{F}parts/Picker.rc\"\nchoose \"Picker, DIALOG\"\nanswer OK\n",
       {"App.rc", "App.cls"}, {"Picker"}, "", "Picker", {}, "", true},
      {"ProgramProperties",
       "menu main program_edit_properties\nfill propertiesdlg edit1(1) changed\nclick propertiesdlg pushbutton1\n",
       {"App.rc"}, {"VS_VERSION_INFO"}},
      {"RemoveEntry",
       "select projecteditordlg iconlist1 5\ndblclick projecteditordlg iconlist1\n"
       "select projecteditordlg iconlist1 6\nmenu main program_remove_file\n"
       "click confirmremovedlg pushbutton2\nanswer OK\n",
       {"App.rc"}, {}, "Readme"},
      {"RenameWindowFunction",
       "select projecteditordlg iconlist1 4\nkey projecteditordlg iconlist1 39\nselect projecteditordlg iconlist1 5\n"
       "key projecteditordlg iconlist1 13\nclick dialogdlg\nkey dialogdlg 113\nfill propertiesdlg edit1(1) Renamed\n"
       "click propertiesdlg pushbutton1\nactivate dialogdlg\nmenu main file_save\nanswer Yes\nclose dialogdlg\n",
       {"App.rc", "App.cls"}, {"Renamed"}, "Front", "Renamed", {}, "", true},
      {"NewClass", "menu main file_new_class\n{YES}click propertiesdlg pushbutton1\n", {"App.cls"}, {}, "", "",
       {"New1", "System"}, "", false, true},
      {"AddClass", "menu main program_add_class\nfile \"{F}Extra.cls\"\n", {"App.cls"}, {}, "", "", {"Extra"}},
      {"AddResourceFile", "menu main program_add_rcfile\nfile \"{F}Pick.rc\"\n", {"App.cls"}, {}, "", "",
       {"Pick", "System"}},
      {"AddDataSource", data_source_code::add_data_source("{F}Parts.dbf"), {"App.cls"}, {}, "", "",
       {"Dbutil", "Dbprint", "Parts", "System"}},
      {"RemoveClass",
       "select projecteditordlg iconlist1 3\nmenu main program_remove_file\nclick confirmremovedlg pushbutton2\n"
       "answer OK\n",
       {"App.cls"}, {}, "", "", {}, "Beta"},
  };
}

Names entry_names(const kesh::rc::Script& script) {
  Names names;
  for (const kesh::rc::Entry& e : script.entries) names.insert(e.name);
  return names;
}

// The classes the Program window lists: the names its rows of class files show in bold.
Names classes_listed(const test::Printed& program) {
  Names names;
  for (const string& item : program.items("iconlist1")) {
    const std::size_t from = item.find('\x02'), to = item.find('\x02', from + 1);
    if (item.find(".cls") != string::npos && to != string::npos) names.insert(item.substr(from + 1, to - from - 1));
  }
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

// Whether the lines come in the text in their order, each a line of its own.
bool keeps_lines(const string& text, const std::vector<string>& lines) {
  std::istringstream in(text);
  std::size_t next = 0;
  for (string line; next < lines.size() && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == lines[next]) ++next;
  }
  return next == lines.size();
}

// Each print of the window in the output, in order: its own line and its controls' lines.
std::vector<string> prints_of(const string& out, const string& window) {
  std::vector<string> prints;
  std::istringstream lines(out);
  bool inside = false;
  for (string line; std::getline(lines, line);) {
    if (line.rfind("window ", 0) == 0) {
      inside = line.rfind("window " + window + " ", 0) == 0;
      if (inside) prints.emplace_back();
    } else if (line.rfind("  control ", 0) != 0) {
      inside = false;
    }
    if (inside) prints.back() += line + "\n";
  }
  return prints;
}

struct Row {
  const Ending* ending;
  Window window;
  string shown;  // the file the Code window shows, unless another
  string folder;
  string name() const { return string(ending->name) + " " + window_name(window) + " " + shown; }
};

class OwnWrites : public ::testing::TestWithParam<Command> {};

TEST_P(OwnWrites, TheFilesStayWholeInTheirOwnLineEndsAndTheCodeWindowShowsThem) {
  const Command& command = GetParam();
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  for (const char* name : {"Dbutil", "Dbprint"})
    test::write_file(dir.file("lib/") + name + ".cls", string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");

  std::vector<Row> rows;
  string script;
  for (const string& shown : command.shown) {
    for (const Ending& ending : kEndings) {
      for (Window window : kWindows) {
        // Another file in the Code window is one case, whichever file the command writes.
        if (window == Window::OtherFile && shown != command.shown.front()) continue;
        Row row{&ending, window, shown,
                dir.file("work/") + ending.name + window_name(window) + (shown == "App.rc" ? "Rc" : "Cls") + "/"};
        fs::create_directories(row.folder + "parts");
        test::write_file(row.folder + "App.cls", lines_text(kClassLines, ending));
        test::write_file(row.folder + "App.rc", lines_text(kScriptLines, ending));
        for (const char* name : {"Alpha", "Beta", "Extra"})
          test::write_file(row.folder + name + ".cls", string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");
        for (const char* file : {"readme.txt", "customers.txt", "extra.txt", "notes.txt"})
          test::write_file(row.folder + file, "text\n");
        test::write_file(row.folder + "parts/Picker.rc", kPicker);
        test::write_file(row.folder + "Pick.rc", replaced(kPicker, "Picker", "Pick"));
        test::write_file(row.folder + "Parts.dbf",
                         data_source_code::xbase_bytes(data_source_code::data_files()[0].declares));

        string steps = "menu main file_open\nfile \"{F}App.cls\"\n";
        steps += window == Window::OtherFile ? "menu main file_open\nfile \"{F}notes.txt\"\n"
                                             : "menu main file_open\nfile \"{F}" + shown + "\"\n";
        const string eol = ending.eol == "\r\n" ? "\\r\\n" : "\\n";
        if (window == Window::Unsaved) steps += "type sdiedit . \"// typed before" + eol + "\"\n";
        steps += "select projecteditordlg iconlist1 1\n" +
                 replaced(command.script, "{YES}", window == Window::Unsaved ? "answer &Yes\n" : "") +
                 "print projecteditordlg\nprint sdiedit\n";
        if (window != Window::OtherFile && !command.opens_new)
          steps += "type sdiedit . \"// typed after" + eol + "\"\nactivate sdiedit\nmenu main file_save\n";
        script += replaced(steps, "{F}", row.folder);
        rows.push_back(row);
      }
    }
  }
  const test::IdeRun run = ide.run(script + kQuit, {}, {}, dir.file("work"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count(kFileChanged), 0) << "the environment's own write was taken for another program's\n"
                                        << run.box_text();
  EXPECT_EQ(run.count("Another program"), 0) << run.box_text();

  const std::vector<string> code_windows = prints_of(run.out, "sdiedit");
  const std::vector<string> programs = prints_of(run.out, "projecteditordlg");
  ASSERT_EQ(code_windows.size(), rows.size()) << run.out.substr(0, 3000);
  ASSERT_EQ(programs.size(), rows.size()) << run.out.substr(0, 3000);

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    SCOPED_TRACE(row.name());
    const string& eol = row.ending->eol;
    // The script: every entry it had, and the command's.
    const string rc = test::read_file(row.folder + "App.rc");
    kesh::rc::Script parsed;
    const kesh::rc::Failure failure = kesh::rc::parse_script(rc, "App.rc", parsed);
    ASSERT_FALSE(failure) << failure.message << "\n" << rc;
    Names entries{"Front", "Readme", "Customers"};
    entries.insert(command.entries_added.begin(), command.entries_added.end());
    entries.erase(command.entry_removed);
    EXPECT_EQ(entry_names(parsed), entries) << rc;
    EXPECT_NE(rc.find("Customers DBFILE DISCARDABLE \"customers.txt\""), string::npos) << rc;
    EXPECT_TRUE(ends_all_in(rc, eol)) << rc;

    // The class: every line it had but its Uses clause and the renamed function's header (its
    // parameters stay under its "("), and the command's window function; the Program window lists
    // every class it had and the new.
    const string cls = test::read_file(row.folder + "App.cls");
    std::vector<string> kept;
    for (const string& line : kClassLines)
      if (line.find("Uses ") == string::npos && line.find("Front(") == string::npos &&
          line.rfind(string(31, ' ') + "in ", 0) != 0)
        kept.push_back(line);
    EXPECT_TRUE(keeps_lines(cls, kept)) << cls;
    EXPECT_TRUE(ends_all_in(cls, eol)) << cls;
    if (!command.window_function.empty()) {
      EXPECT_NE(cls.find("callback function " + command.window_function + "("), string::npos) << cls;
    }
    Names classes{"App", "Alpha", "Beta"};
    classes.insert(command.classes_added.begin(), command.classes_added.end());
    classes.erase(command.class_removed);
    const test::Printed program = test::Printed::of(programs[k], "projecteditordlg");
    EXPECT_EQ(classes_listed(program), classes) << program.value("iconlist1", "items");

    const test::Printed code = test::Printed::of(code_windows[k], "sdiedit");
    const string caption = code.own("caption");
    if (row.window == Window::OtherFile) {
      EXPECT_TRUE(caption.ends_with(command.opens_new ? "New1.cls" : "notes.txt")) << caption;
      continue;
    }
    const string file = test::read_file(row.folder + row.shown);
    if (row.window == Window::Unsaved) {
      EXPECT_NE(file.find("// typed before" + eol), string::npos) << file;
    }
    if (command.opens_new) {
      EXPECT_TRUE(caption.ends_with("New1.cls")) << caption;
      continue;
    }
    // Right after the command the window showed the file as the command left it, unchanged, or
    // with the command's change made in it and not yet saved; the person's next line was then
    // saved beside it, where the caret stood.
    const bool in_window = command.in_window && row.shown == "App.cls";
    EXPECT_EQ(code.own("modified"), in_window ? "1" : "0") << caption;
    const string typed = "// typed after" + eol;
    const std::size_t at = file.find(typed);
    ASSERT_NE(at, string::npos) << file;
    EXPECT_EQ(string(file).erase(at, typed.size()), code.own("text"));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, OwnWrites, ::testing::ValuesIn(commands()),
                         [](const ::testing::TestParamInfo<Command>& param_info) { return param_info.param.name; });

// ---- Another program's change to a file a window holds unchanged --------------------------------

// What the other program does to App.cls while its Code window holds it unchanged: a shell
// script the class compiler's stand-in runs in its place (Run - Compile). The window takes what
// the file holds (its bytes, or the file a link in its place leads to) as the command ends, before
// the person types; only a file that is gone is asked about at File - Save.
struct Outside {
  const char* name;
  const char* act;      // shell lines, run in the program's folder
  const char* answer;   // the answer to the box, when one comes
  bool asks;
  bool names_target;    // a link to another file takes the file's place
};

const char kTyped[] = "' typed by the person\r\n";

// The other program: the class compiler's stand-in in the run's tools folder runs the shell lines
// in the program's folder `work` at Run - Compile, and reports no error.
void act_at_compile(const test::TempDir& dir, const string& work, const string& shell) {
  const string compiler = dir.file("tools/clsbuild.exe");
  test::write_file(compiler, "#!/bin/sh\ncd '" + work + "' && " + shell + "\nprintf 'App.cls: 0 errors.\\n' > '" +
                                 dir.file("tools/clsmsgs.err") + "'\n");
  fs::permissions(compiler, fs::perms::owner_all);
}

TEST(OutsideChange, AnUnchangedWindowTakesWhatTheFileHoldsBeforeTheNextKeyAndOnlyAFileGoneAsks) {
  const Outside cases[] = {
      {"SameBytesNewFile", "cp App.cls App.new && mv App.new App.cls", nullptr, false, false},
      {"OtherBytesSameSizeAndTime",
       "cp -p App.cls App.old && sed 's/function main/function mian/' App.old > App.cls && touch -r App.old App.cls",
       nullptr, false, false},
      {"Deleted", "rm App.cls", "Cancel", true, false},
      {"Linked", "rm App.cls && ln -s ../elsewhere/Notes.cls App.cls", nullptr, false, true},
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
    act_at_compile(dir, work, c.act);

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
    if (string(c.name) == "SameBytesNewFile") {
      EXPECT_EQ(test::read_file(work + "App.cls"), saved);
    }
    if (string(c.name) == "OtherBytesSameSizeAndTime") {
      // The window took the other program's text before the person typed into it.
      EXPECT_EQ(test::read_file(work + "App.cls"), replaced(saved, "function main", "function mian"));
    }
    if (string(c.name) == "Deleted") {
      EXPECT_FALSE(fs::exists(work + "App.cls"));
    }
    if (c.names_target) {
      // The window took the text of the file the link leads to, and the save wrote that file.
      EXPECT_EQ(test::read_file(notes), kTyped + notes_text);
      EXPECT_TRUE(fs::is_symlink(work + "App.cls"));
    }
  }
}

// ---- The Dialog window's script ---------------------------------------------------------------

// The Dialog window holds the dialog Front of App.rc. A command that writes the script saves the
// window's unsaved changes first: a dialog renamed to the name of the dialog Add Dialog Window
// brings is renamed before the free name is chosen, so that the script never holds two dialogs
// of one name, and an Add File leaves the window's change saved with its entry. The dialog's text
// changed and saved in the Code window is what the Dialog window shows then. And a link another
// program puts in the script's place (the class compiler's stand-in acts for it) while the window
// holds no unsaved change is followed: the window takes the file the link leads to, and its save
// writes there, leaving the link.
struct DialogRow {
  const char* name;
  string outside;  // shell lines run in the program's folder at Run - Compile; empty: none
  string script;   // after the dialog is open, "{F}" standing for the program's folder
  Names entries;   // the script's entries afterwards (of the file the link leads to, for a link)
  std::vector<string> in_class;  // what App.cls holds afterwards
  const char* answer = nullptr;  // the answer to the link's box
};

// The program of the rows below in `dir`'s folder work/ (App.rc also in elsewhere/), and the script
// that opens its dialog Front in the Dialog window, lets the other program act (`outside`), and
// goes on with `then` ("{F}" standing for the program's folder).
string dialog_program(const test::TempDir& dir, test::IdeProgram& ide, const string& outside, const string& then) {
  test::make_program_folders(ide, dir.path());
  const string work = dir.file("work/"), elsewhere = dir.file("elsewhere/App.rc");
  const Ending& crlf = kEndings[0];
  const string rc = lines_text(kScriptLines, crlf);
  test::write_file(work + "App.cls", lines_text(kClassLines, crlf));
  test::write_file(work + "App.rc", rc);
  test::write_file(elsewhere, rc);
  for (const char* name : {"Alpha", "Beta"})
    test::write_file(work + name + ".cls", string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");
  test::write_file(work + "extra.txt", "text\n");
  fs::create_directories(work + "parts");
  test::write_file(work + "parts/Picker.rc", kPicker);
  act_at_compile(dir, work, outside.empty() ? "true" : outside);
  // The dialogs' group opened with Right, its dialog with Enter; then the other program acts.
  return "menu main file_open\nfile " + script_word(work + "App.cls") +
         "\nselect projecteditordlg iconlist1 4\nkey projecteditordlg iconlist1 39\n"
         "select projecteditordlg iconlist1 5\nkey projecteditordlg iconlist1 13\n"
         "activate sdiedit\nmenu main run_compile\n" +
         replaced(then, "{F}", work) + "print dialogdlg\nclose dialogdlg\n";
}

const char kAddButton[] = "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nfill propertiesdlg edit1(1) okbutton\n"
                          "click propertiesdlg pushbutton1\n";

TEST(DialogWindow, ACommandSavesItsChangesFirstAndALinkInItsScriptsPlaceIsFollowed) {
  const string rename = "click dialogdlg\nkey dialogdlg 113\nfill propertiesdlg edit1(1) Picker\n"
                        "click propertiesdlg pushbutton1\n";
  const string add_button = kAddButton;
  const string link = "rm App.rc && ln -s ../elsewhere/App.rc App.rc";
  const string save = "activate dialogdlg\nmenu main file_save\n";
  const DialogRow rows[] = {
      {"AddDialogWindowAfterARenameToItsName", "",
       rename + "menu main program_add_dialog\nfile \"{F}parts/Picker.rc\"\nchoose \"Picker, DIALOG\"\nanswer Yes\n"
                "input Picker2\nanswer OK\nactivate sdiedit\nmenu main file_save\n",
       {"Picker", "Picker2", "Readme", "Customers"},
       {"callback function Picker(", "callback function Picker2("}},
      {"AddFileWithAnUnsavedChange", "", add_button + "menu main program_add_file\nfile \"{F}extra.txt\"\nanswer OK\n",
       {"Front", "Readme", "Customers", "extra_txt"}},
      // The dialog's caption changed in the Code window and saved: the Dialog window shows it, and
      // its own save later asks nothing and keeps it.
      {"CaptionSavedInTheCodeWindow", "",
       "menu main file_open\nfile \"{F}App.rc\"\nfill sdiedit . " +
           script_word(replaced(lines_text(kScriptLines, kEndings[0]), "CAPTION=\"Front\"", "CAPTION=\"Changed\"")) +
           "\nactivate sdiedit\nmenu main file_save\n" + add_button + save,
       {"Front", "Readme", "Customers"}},
      // The window, unchanged when the link came, takes the file it leads to; its save writes there.
      {"LinkFollowed", link, add_button + save, {"Front", "Readme", "Customers"}},
  };
  for (const DialogRow& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    test::IdeProgram ide(dir.path());
    const string work = dir.file("work/"), elsewhere = dir.file("elsewhere/App.rc");
    const string script = dialog_program(dir, ide, row.outside, row.script);
    const bool cancelled = row.answer != nullptr && string(row.answer) == "Cancel";
    const test::IdeRun run = ide.run(script + (cancelled ? "answer &No\n" : "") + kQuit, {}, {}, work);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("Another program has changed"), 0) << run.box_text();

    const std::vector<string> boxes = run.naming(kFileChanged);
    const bool linked = !row.outside.empty();
    ASSERT_EQ(boxes.size(), 0u) << run.box_text();
    const string read_back = test::read_file(linked ? elsewhere : work + "App.rc");
    kesh::rc::Script parsed;
    const kesh::rc::Failure failure = kesh::rc::parse_script(read_back, "App.rc", parsed);
    ASSERT_FALSE(failure) << failure.message << "\n" << read_back;
    EXPECT_EQ(entry_names(parsed), row.entries) << read_back;
    EXPECT_TRUE(ends_all_in(read_back, "\r\n")) << read_back;
    const string cls = test::read_file(work + "App.cls");
    for (const string& part : row.in_class) EXPECT_NE(cls.find(part), string::npos) << cls;
    if (linked) {
      EXPECT_TRUE(fs::is_symlink(work + "App.rc"));
      EXPECT_NE(read_back.find("okbutton"), string::npos) << read_back;
    } else {
      // The window's change was saved before the command wrote the script: nothing is left unsaved.
      const test::Printed dialog = test::Printed::of(run.out, "dialogdlg");
      EXPECT_FALSE(dialog.own("caption").ends_with(" *")) << dialog.window_line;
      EXPECT_EQ(read_back.find("okbutton") != string::npos, string(row.name) != "AddDialogWindowAfterARenameToItsName")
          << read_back;
      if (string(row.name) == "CaptionSavedInTheCodeWindow") {
        EXPECT_NE(read_back.find("CAPTION=\"Changed\""), string::npos) << read_back;
      }
    }
  }
}

// The same dialog changed in both windows: the Code window's unsaved caption and the Dialog
// window's new button. The Dialog window's save has the Code window's text saved first, and then
// finds its dialog changed in the file: it asks before writing over it, and Cancel keeps what the
// person typed in the Code window.
TEST(DialogWindow, ADialogChangedInTheCodeWindowTooIsAskedAboutAtItsSave) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const string work = dir.file("work/");
  const string typed = replaced(lines_text(kScriptLines, kEndings[0]), "CAPTION=\"Front\"", "CAPTION=\"Changed\"");
  const string script = dialog_program(dir, ide, "",
                                       "menu main file_open\nfile \"{F}App.rc\"\nfill sdiedit . " + script_word(typed) +
                                           "\n" + kAddButton + "activate dialogdlg\nmenu main file_save\nanswer Cancel\n");
  const test::IdeRun run = ide.run(script + "answer &No\n" + kQuit, {}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.naming(kFileChanged).size(), 1u) << run.box_text();
  const string read_back = test::read_file(work + "App.rc");
  EXPECT_NE(read_back.find("CAPTION=\"Changed\""), string::npos) << read_back;
  EXPECT_EQ(read_back.find("okbutton"), string::npos) << read_back;
}

// ---- Remove with its files --------------------------------------------------------------------

// Remove with "Also delete file(s)" deletes no file a window shows: the window would go on
// showing a file that is gone, and its next save would blame another program. A class whose
// script the Code window shows, and an included file the Code window shows, are refused with the
// box that names the file, before anything changes.
TEST(RemoveWithItsFiles, AFileTheCodeWindowShowsIsNotDeleted) {
  struct Case {
    const char* name;
    const char* shown;   // the file the Code window shows
    string select;       // the Program window's row to remove
    const char* head;    // the refusal's first line
  };
  const Case cases[] = {
      {"TheClasssScript", "Beta.rc", "select projecteditordlg iconlist1 3\n", "Cannot delete from the following file:"},
      {"AnIncludedFile", "readme.txt",
       "select projecteditordlg iconlist1 5\ndblclick projecteditordlg iconlist1\n"
       "select projecteditordlg iconlist1 6\n",
       "Cannot remove the following file:"},
  };
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  string script;
  for (const Case& c : cases) {
    const string folder = dir.file("work/") + c.name + "/";
    fs::create_directories(folder);
    test::write_file(folder + "App.cls", lines_text(kClassLines, kEndings[0]));
    test::write_file(folder + "App.rc", lines_text(kScriptLines, kEndings[0]));
    for (const char* name : {"Alpha", "Beta"})
      test::write_file(folder + name + ".cls", string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");
    test::write_file(folder + "Beta.rc", replaced(kPicker, "Picker", "Other"));
    for (const char* file : {"readme.txt", "customers.txt"}) test::write_file(folder + file, "text\n");
    script += "menu main file_open\nfile \"" + folder + "App.cls\"\nmenu main file_open\nfile \"" + folder + c.shown +
              "\"\n" + c.select +
              "menu main program_remove_file\nclick confirmremovedlg checkbox2\nclick confirmremovedlg pushbutton2\n"
              "answer OK\n";
  }
  const test::IdeRun run = ide.run(script + kQuit, {}, {}, dir.file("work"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const string folder = dir.file("work/") + c.name + "/";
    EXPECT_EQ(run.count(string(c.head) + "\\n\\n\t'" + folder + c.shown + "'"), 1) << run.box_text();
    for (const char* file : {"Beta.cls", "Beta.rc", "readme.txt"}) EXPECT_TRUE(fs::exists(folder + file)) << file;
    EXPECT_EQ(test::read_file(folder + "App.cls"), lines_text(kClassLines, kEndings[0]));
    EXPECT_EQ(test::read_file(folder + "App.rc"), lines_text(kScriptLines, kEndings[0]));
  }
  EXPECT_EQ(run.count("Deleted file"), 0) << run.box_text();
}


// ---- A command's change the Code window has no room for ---------------------------------------

// The main class, open and unchanged in the Code window, is two bytes short of the most the
// window holds: a command that would make it longer there (Add Class's Uses clause, New dialog's
// window function, Save As renaming the class) is refused with the box that says so, and
// neither the class on disk nor the window's text or name changes; Save As writes no file.
TEST(CodeWindowLimit, ACommandsChangeTheClassHasNoRoomForIsRefusedWithItsBox) {
  const char kNoRoom[] = "This would make the text longer than the window holds (4000000 bytes).\\nNothing was changed.";
  struct Case {
    const char* name;
    const char* script;  // "{F}" for the program's folder
    const char* also;    // a box the command shows after the refusal
  };
  const Case cases[] = {
      {"AddClass", "menu main program_add_class\nfile \"{F}Extra.cls\"\nanswer OK\n"},
      {"NewDialog", "click projecteditordlg bitmapbutton5\nanswer OK\nanswer OK\nclose dialogdlg\n",
       "Could not add the window function for 'Dialog1'.\\nThe class in the Code window would be longer than the "
       "window holds."},
      {"SaveAsRenaming",
       "activate sdiedit\nmenu main file_save_as\nfile \"{F}Application.cls\"\nanswer Yes\nanswer OK\n"},
  };
  // Lines of a thousand bytes: the class reader takes none longer than 1024, nor more than 8000.
  const std::size_t limit = 4000000;
  const string head = "Quendrel class App\r\n\r\nUses System\r\n\r\nfunction main()\r\nend function\r\n\r\n";
  const string tail = "End class\r\n";
  const string line = "// " + string(995, '-') + "\r\n";
  string app = head;
  while (app.size() + line.size() + tail.size() + 2 <= limit) app += line;
  app += string(limit - 2 - app.size() - tail.size() - 2, '-') + "\r\n" + tail;
  ASSERT_EQ(app.size(), limit - 2);

  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  string script;
  for (const Case& c : cases) {
    const string folder = dir.file("work/") + c.name + "/";
    fs::create_directories(folder);
    test::write_file(folder + "App.cls", app);
    test::write_file(folder + "Extra.cls", "Quendrel class Extra\r\n\r\nEnd class\r\n");
    script += replaced("menu main file_open\nfile \"{F}App.cls\"\nselect projecteditordlg iconlist1 1\n" +
                           string(c.script) + "print sdiedit\n",
                       "{F}", folder);
  }
  const test::IdeRun run = ide.run(script + kQuit, {}, {}, dir.file("work"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count(kNoRoom), static_cast<int>(std::size(cases))) << run.box_text();
  const std::vector<string> code_windows = prints_of(run.out, "sdiedit");
  ASSERT_EQ(code_windows.size(), std::size(cases)) << run.out.substr(0, 3000);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    const string folder = dir.file("work/") + c.name + "/";
    if (c.also != nullptr) {
      EXPECT_EQ(run.count(c.also), 1) << run.box_text();
    }
    EXPECT_TRUE(test::read_file(folder + "App.cls") == app);
    EXPECT_FALSE(fs::exists(folder + "Application.cls"));
    const test::Printed code = test::Printed::of(code_windows[k], "sdiedit");
    EXPECT_TRUE(code.own("text") == app);
    EXPECT_EQ(code.own("caption"), folder + "App.cls");
    EXPECT_EQ(code.own("modified"), "0");
  }
}

}  // namespace
