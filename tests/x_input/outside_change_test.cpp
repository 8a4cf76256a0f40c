// A file another program changes while a window of the environment holds it, on a real X server:
// the person's turn is the moment the other program acts (it writes the file anew, deletes it, or
// puts a link to another file in its place). Then each act that writes a window's text over its
// file runs: File - Save, Save All, Save Changes? on closing the Code window and on closing the
// main window, Add Class, Add Resource File, New Class, Remove, Program Properties (whose script
// the Code window shows), Edit - Undo's restore from a backup, and the Dialog window's save. No
// change the other program made is lost without the person's yes: a window without unsaved
// changes takes the file's new text and the act applies its change to that (a restore keeps it as
// a backup); a window with unsaved changes asks ("File Changed", naming the file, and for a link
// the file it leads to) and Cancel writes nothing; "Save over it" writes the window's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "support/person_session.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::replaced;
using test::Person;
using test::PersonRow;
using test::Seen;

const char kApp[] = "Quendrel class App\r\n\r\nUses System Util\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
// What the other program saves: a new routine.
const char kAdded[] = "function added()\r\nend function\r\n\r\n";
// The file a link put in the class's place leads to.
const char kOther[] = "' the other file\r\n";
const char kUtil[] = "Quendrel class Util\r\n\r\nEnd class\r\n";
const char kExtra[] = "Quendrel class Extra\r\n\r\nEnd class\r\n";
const char kPick[] =
    "Pick DIALOG\nBEGIN\n    NAME=Pick\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"Pick\"\nEND\n";
// A comment line in a class and in a resource script alike: a script saved with it still reads.
const char kTyped[] = "// typed by the person";
// The class's restore point, an automatic backup of an earlier day.
const char kRestorePoint[] = "Quendrel class App\r\n\r\nUses System Util\r\n\r\n' the restore point\r\nfunction main()\r\n"
                             "end function\r\n\r\nEnd class\r\n";
const char kRestorePointName[] = "App.cls (2005-01-31 12-00-00).bak";
const char kBoxTitle[] = "\"File Changed\"";

// What the other program does meanwhile.
enum class Meanwhile { Nothing, Changed, Deleted, Linked };

// The window's own state when the other program acts.
struct State {
  const char* name;
  Meanwhile meanwhile;
  bool window_changed;
};

const State kStates[] = {
    {"NothingHappened", Meanwhile::Nothing, true},
    {"ChangedWindowUnchanged", Meanwhile::Changed, false},
    {"ChangedWindowChanged", Meanwhile::Changed, true},
    {"Deleted", Meanwhile::Deleted, true},
    {"ReplacedByALink", Meanwhile::Linked, true},
};

// Which window holds the file, and which file.
enum class Holder { CodeWindowClass, CodeWindowScript, DialogWindow };

struct Act {
  const char* name;
  Holder holder;
  string script;  // the act, "{F}" standing for the program's folder
  // Whether the file shows the act's own change, or, for a save, the window's change.
  std::function<bool(const string&)> effect;
  bool own_change = false;             // the act changes the text (a save only writes it)
  bool writes_unchanged = false;       // writes the window's text even when it has no change
  bool exits = false;                  // ends the program when nothing stops it
  bool restores = false;               // the file goes back to its restore point, its text kept as a backup
};

bool names_in_uses(const string& text, const string& name) {
  const std::size_t uses = text.find("Uses");
  if (uses == string::npos) return false;
  const string line = text.substr(uses, text.find('\n', uses) - uses);
  return line.find(" " + name) != string::npos;
}

std::vector<Act> acts() {
  const auto typed = [](const string& t) { return t.find(kTyped) != string::npos; };
  return {
      {"FileSave", Holder::CodeWindowClass, "activate sdiedit\nmenu main file_save\n", typed, false, true},
      {"SaveAll", Holder::CodeWindowClass, "menu main file_save_all\n", typed},
      {"SaveChangesOnClose", Holder::CodeWindowClass, "close sdiedit\n{YES}", typed},
      {"SaveChangesOnExit", Holder::CodeWindowClass, "close main\n{YES}", typed, false, false, true},
      {"AddClass", Holder::CodeWindowClass, "menu main program_add_class\nfile \"{F}Extra.cls\"\n{BOX}{GONE}",
       [](const string& t) { return names_in_uses(t, "Extra"); }, true, true},
      {"AddResourceFile", Holder::CodeWindowClass, "menu main program_add_rcfile\nfile \"{F}Pick.rc\"\n{BOX}{GONE}",
       [](const string& t) { return names_in_uses(t, "Pick"); }, true, true},
      {"NewClass", Holder::CodeWindowClass, "menu main file_new_class\n{YES}{NEWCLASS}",
       [](const string& t) { return names_in_uses(t, "New1"); }, true},
      {"Remove", Holder::CodeWindowClass,
       "select projecteditordlg iconlist1 3\nmenu main program_remove_file\nclick confirmremovedlg pushbutton2\n{BOX}"
       "answer OK\n{GONE}",
       [](const string& t) { return !names_in_uses(t, "Util"); }, true, true},
      {"ProgramProperties", Holder::CodeWindowScript,
       "menu main program_edit_properties\nfill propertiesdlg edit1(1) changed\nclick propertiesdlg pushbutton1\n",
       [](const string& t) { return t.find("\"changed") != string::npos; }, true},
      {"EditUndoRestore", Holder::CodeWindowClass, "menu main edit_undo_01(2)\nclick undodlg pushbutton1\n{YES}",
       [](const string& t) { return t == kRestorePoint; }, true, false, false, true},
      {"DialogWindowSave", Holder::DialogWindow, "activate dialogdlg\nmenu main file_save\n",
       [](const string& t) { return t.find("okbutton") != string::npos; }, false, true},
  };
}

// One row: an act in a state, on a program of its own.
struct Case {
  const Act* act;
  State state;
  string folder;  // with its separator
  bool save_over = false;  // the person answers "Save over it"
  string file() const {
    return folder + (act->holder == Holder::CodeWindowClass ? "App.cls" : "App1.rc");
  }
  // Whether the window asks before it writes.
  bool asks() const {
    if (state.meanwhile == Meanwhile::Nothing) return false;
    if (state.window_changed) return true;
    return state.meanwhile == Meanwhile::Deleted && act->writes_unchanged;
  }
};

// The text with the first `from` replaced by `to`.
string first_replaced(string text, const string& from, const string& to) {
  const std::size_t at = text.find(from);
  return at == string::npos ? text : text.replace(at, from.size(), to);
}

// What the other program writes: a new routine in the class, a new dialog in the script, a new
// caption of the dialog the Dialog window holds.
string outside_text(const Case& c, const string& read) {
  switch (c.act->holder) {
    case Holder::CodeWindowClass:
      return replaced(read, "End class", string(kAdded) + "End class");
    case Holder::CodeWindowScript:
      return read + "\r\nAdded DIALOG\r\nBEGIN\r\n    NAME=Added\r\n    TYPEOF=Dialog\r\n"
                    "    POSITION=10 10 100 50\r\n    CAPTION=\"Added\"\r\nEND\r\n";
    case Holder::DialogWindow:
      break;
  }
  return first_replaced(read, "CAPTION=\"Main\"", "CAPTION=\"Changed outside\"");
}

// The file a link the other program puts in the file's place leads to.
string other_text(const Case& c, const string& read) {
  if (c.act->holder == Holder::CodeWindowClass) return string(kOther) + read;
  return first_replaced(read, "CAPTION=\"Main\"", "CAPTION=\"Other file\"");
}

// What shows that the file holds what the other program left.
const char* outside_mark(const Case& c) {
  if (c.state.meanwhile == Meanwhile::Linked) return c.act->holder == Holder::CodeWindowClass ? kOther : "Other file";
  switch (c.act->holder) {
    case Holder::CodeWindowClass: return "function added()";
    case Holder::CodeWindowScript: return "NAME=Added";
    case Holder::DialogWindow: break;
  }
  return "Changed outside";
}

// The program of a row: a class program of its own, or the program File - New Program makes
// (a main dialog in its script) for the rows whose file is the script.
void lay_out(const Case& c) {
  fs::create_directories(c.folder + "other");
  if (c.act->holder == Holder::CodeWindowClass) {
    test::write_file(c.folder + "App.cls", kApp);
    test::write_file(c.folder + "Util.cls", kUtil);
    test::write_file(c.folder + "Extra.cls", kExtra);
    test::write_file(c.folder + "Pick.rc", kPick);
    if (c.act->restores) test::write_file(c.folder + kRestorePointName, kRestorePoint);
  } else {
    for (const auto& [name, text] : test::new_program()) test::write_file(c.folder + name, text);
  }
  const string file = c.file();
  test::write_file(c.folder + "other/" + fs::path(file).filename().string(), other_text(c, test::read_file(file)));
}

string before_script(const Case& c) {
  string s;
  if (c.act->holder == Holder::CodeWindowClass) {
    s = "menu main file_open\nfile \"{F}App.cls\"\n";
    if (c.state.window_changed) s += "type sdiedit . \"" + string(kTyped) + "\\n\"\n";
  } else if (c.act->holder == Holder::CodeWindowScript) {
    s = "menu main file_open\nfile \"{F}App1.cls\"\nmenu main file_open\nfile \"{F}App1.rc\"\n";
    if (c.state.window_changed) s += "type sdiedit . \"" + string(kTyped) + "\\n\"\n";
  } else {
    s = "menu main file_open\nfile \"{F}App1.cls\"\nselect projecteditordlg iconlist1 3\n"
        "dblclick projecteditordlg iconlist1\nselect projecteditordlg iconlist1 4\n"
        "dblclick projecteditordlg iconlist1\n";
    if (c.state.window_changed)
      s += "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nfill propertiesdlg edit1(1) okbutton\n"
           "click propertiesdlg pushbutton1\n";
  }
  return replaced(s, "{F}", c.folder);
}

string after_script(const Case& c) {
  const string answer = c.save_over ? "answer \"Save over it\"\n" : "answer Cancel\n";
  const string box = c.asks() ? answer : "";
  string s = c.act->script;
  // The Save Changes? question comes for a changed window alone; the box after it, when it asks.
  s = replaced(s, "{YES}", c.state.window_changed ? "answer &Yes\n" + box : "");
  // New Class asks for its class unless the save it asked for was cancelled.
  s = replaced(s, "{NEWCLASS}", c.asks() && !c.save_over ? "" : "click propertiesdlg pushbutton1\n");
  if (c.act->script.find("{YES}") == string::npos && c.act->script.find("{BOX}") == string::npos) s += box;
  s = replaced(s, "{BOX}", box);
  // The Program window, refreshed, cannot read its program without its main class: a box says so.
  s = replaced(s, "{GONE}", c.state.meanwhile == Meanwhile::Deleted ? "answer OK\n" : "");
  // What a Cancel leaves changed in a window is given up, so that the next row opens its program.
  if (c.asks() && !c.save_over)
    s += c.act->holder == Holder::DialogWindow ? "close dialogdlg\nanswer &No\n" : "close sdiedit\nanswer &No\n";
  return replaced(s, "{F}", c.folder);
}

// The other program's act on the file.
void act_outside(const Case& c, const string& read) {
  const string file = c.file();
  switch (c.state.meanwhile) {
    case Meanwhile::Nothing:
      break;
    case Meanwhile::Changed:
      test::write_file(file, outside_text(c, read));
      break;
    case Meanwhile::Deleted:
      fs::remove(file);
      break;
    case Meanwhile::Linked:
      fs::remove(file);
      fs::create_symlink(c.folder + "other/" + fs::path(file).filename().string(), file);
      break;
  }
}

void check(const Case& c, const string& read, const string& other, const Seen& seen) {
  const string file = c.file();
  std::vector<string> boxes;
  for (const string& b : seen.boxes)
    if (b.find(kBoxTitle) != string::npos) boxes.push_back(b);
  string all;
  for (const string& b : seen.boxes) all += b + "\n";
  ASSERT_EQ(boxes.size(), c.asks() ? 1u : 0u) << all;
  const bool linked = c.state.meanwhile == Meanwhile::Linked;
  if (c.asks()) {
    EXPECT_NE(boxes[0].find(file), string::npos) << "the box names no file: " << boxes[0];
  }
  if (c.asks() && linked) {
    const string there = fs::canonical(c.folder + "other/" + fs::path(file).filename().string()).string();
    EXPECT_NE(boxes[0].find(there), string::npos) << "the box does not name the file the link leads to: " << boxes[0];
  }
  if (linked) {
    EXPECT_TRUE(fs::is_symlink(file)) << "the link the other program made is gone";
  }
  if (c.state.meanwhile == Meanwhile::Deleted && !c.save_over) {
    EXPECT_FALSE(fs::exists(file)) << "the deleted file was written again without the person's yes";
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << "the file is gone";
  const string now = test::read_file(file);
  // The text the other program left, or what stood there when it did nothing.
  const string left = c.state.meanwhile == Meanwhile::Changed ? outside_text(c, read)
                      : linked                                ? other
                                                              : read;
  if (c.save_over) {
    EXPECT_NE(now.find(kTyped), string::npos) << "Save over it wrote no window text:\n" << now;
    return;
  }
  if (c.asks()) {
    EXPECT_EQ(now, left) << "Cancel wrote over what the other program left";
    return;
  }
  if (c.act->restores) {
    // The file is its restore point again; what it held before, the person's text saved or the
    // other program's, is its newest backup.
    EXPECT_TRUE(c.act->effect(now)) << now;
    string backups;
    for (const fs::directory_entry& e : fs::directory_iterator(c.folder))
      if (e.path().extension() == ".bak" && e.path().filename() != kRestorePointName) backups += test::read_file(e.path());
    EXPECT_NE(backups.find(c.state.meanwhile == Meanwhile::Nothing ? kTyped : outside_mark(c)), string::npos)
        << "what the file held is in no backup:\n" << backups;
    return;
  }
  if (c.state.meanwhile == Meanwhile::Nothing) {
    // The act wrote the person's text, with its own change.
    if (c.act->holder != Holder::DialogWindow) {
      EXPECT_NE(now.find(kTyped), string::npos) << now;
    }
    EXPECT_TRUE(c.act->effect(now)) << now;
    return;
  }
  // A window without unsaved changes took the other program's text: the act's own change, if
  // any, stands on that.
  EXPECT_NE(now.find(outside_mark(c)), string::npos) << "the other program's change is lost:\n" << now;
  if (c.act->own_change) {
    EXPECT_TRUE(c.act->effect(now)) << now;
  }
  EXPECT_EQ(now.find(kTyped), string::npos) << now;
}

TEST(OutsideChange, NoChangeAnotherProgramMadeIsLostWithoutThePersonsYes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::make_program_folders(s.ide, s.dir.path());
  ASSERT_FALSE(test::new_program().empty());

  const std::vector<Act> all = acts();
  std::vector<Case> cases;
  for (const Act& act : all) {
    for (const State& state : kStates) {
      // Closing the main window ends the program when nothing stops it: those rows would end the
      // session.
      if (act.exits && (state.meanwhile == Meanwhile::Nothing || !state.window_changed)) continue;
      cases.push_back({&act, state, ""});
    }
  }
  // The person's yes writes the window's text over the other program's.
  cases.push_back({&all[0], kStates[2], "", true});
  // An act that edits the class's text without unsaved changes of the window: the class deleted,
  // and replaced by a link (the act's change goes to the file the link leads to).
  cases.push_back({&all[4], {"DeletedWindowUnchanged", Meanwhile::Deleted, false}, ""});
  cases.push_back({&all[4], {"LinkedWindowUnchanged", Meanwhile::Linked, false}, ""});

  std::vector<PersonRow> rows;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Case& c = cases[i];
    c.folder = s.dir.file("work/") + std::to_string(i) + "/";
    lay_out(c);
    const string read = test::read_file(c.file());
    const string other = test::read_file(c.folder + "other/" + fs::path(c.file()).filename().string());
    rows.push_back({string(c.act->name) + " " + c.state.name + (c.save_over ? " SaveOverIt" : ""), before_script(c),
                    [c, read](Person&) { act_outside(c, read); }, after_script(c),
                    [c, read, other](const Seen& seen) { check(c, read, other, seen); }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
