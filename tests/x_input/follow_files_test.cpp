// A file another program writes while a window of the environment shows it, and the
// environment's own writes into a shown class, on a real X server.
//
// The other program writes the class the Code window shows (in place, by a new file renamed over
// it, the very bytes it held, other bytes, deleted, replaced by a link to another file) while the
// person is in the main window or in another program's window; then the person comes back to the
// Code window and types. A window without unsaved changes shows what the file holds before the key
// lands, the key on the line it was on (lines put in above it moved it); a window with unsaved
// changes keeps them and asks at Save ("File Changed", Cancel writes nothing); a file that holds
// the window's very text is taken as saved, without a question. The Dialog window shows what its
// script holds as the person comes back to it.
//
// Edit - Replace All, Add Class and Remove rewrite the class the Code window shows: the person's
// caret stays on its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "support/person_session.h"
#include "x_input/replace_dialog.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;

// A class of some length: the person's line, "  ' routine 11", is its line 49.
string app_class() {
  string t = "Quendrel class App\r\n\r\nUses System Util\r\n\r\nfunction main()\r\nend function\r\n\r\n";
  for (int i = 1; i <= 25; ++i) {
    const string n = (i < 10 ? "0" : "") + std::to_string(i);
    t += "function r" + n + "()\r\n  ' routine " + n + "\r\nend function\r\n\r\n";
  }
  return t + "End class\r\n";
}
const char kLine[] = "  ' routine 11\r\n";
const char kUtil[] = "Quendrel class Util\r\n\r\nEnd class\r\n";
const char kExtra[] = "Quendrel class Extra\r\n\r\nEnd class\r\n";
const char kTyped[] = "// typed\r\n";
const char kBoxTitle[] = "\"File Changed\"";

string replaced(string text, const string& from, const string& to) {
  const std::size_t at = text.find(from);
  return at == string::npos ? text : text.replace(at, from.size(), to);
}

// What the other program writes: three lines above the person's line, and a line below it changed.
string outside_text(const string& read) {
  return replaced(replaced(read, "end function\r\n\r\nfunction r01", "end function\r\n\r\nfunction added()\r\n"
                                                                      "end function\r\n\r\nfunction r01"),
                  "  ' routine 20", "  ' routine 20, changed outside");
}

// What the other program does.
enum class Outside { InPlace, ByRename, SameBytes, Deleted, Linked, WindowsBytes };
// Where the person is meanwhile.
enum class Away { MainWindow, OtherProgram };

struct Case {
  string name;
  Outside outside;
  bool window_changed;  // the Code window holds unsaved changes (kTyped above the person's line)
  Away away = Away::MainWindow;
  string folder = {};
  string file() const { return folder + "App.cls"; }
  // The window's text is the file's when the person comes back: it takes what the file holds.
  bool follows() const { return !window_changed && outside != Outside::Deleted; }
  // Save asks whether to write over what the other program left.
  bool asks() const {
    return window_changed ? outside != Outside::SameBytes && outside != Outside::WindowsBytes
                          : outside == Outside::Deleted;
  }
};

// The text the file holds after the other program, and what the window shows before it.
string written(const Case& c, const string& read, const string& window) {
  switch (c.outside) {
    case Outside::SameBytes: return read;
    case Outside::WindowsBytes: return window;
    case Outside::Deleted: return {};
    default: return outside_text(read);
  }
}

void act_outside(const Case& c, const string& read, const string& window) {
  const string file = c.file();
  switch (c.outside) {
    case Outside::InPlace:
    case Outside::WindowsBytes:
      test::write_file(file, written(c, read, window));
      break;
    case Outside::ByRename:
    case Outside::SameBytes:
      test::write_file(c.folder + "App.cls.new", written(c, read, window));
      fs::rename(c.folder + "App.cls.new", file);
      break;
    case Outside::Deleted:
      fs::remove(file);
      break;
    case Outside::Linked:
      test::write_file(c.folder + "other/App.cls", outside_text(read));
      fs::remove(file);
      fs::create_symlink(c.folder + "other/App.cls", file);
      break;
  }
}

// Another program's window, which the person goes to and comes back from.
class OtherWindow {
 public:
  explicit OtherWindow(const string& display) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 20, 20, 240, 120, 0, 0, 0xFFFFFF);
    XStoreName(display_, window_, "Another program");
    XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~OtherWindow() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  Window window() const { return window_; }

 private:
  Display* display_;
  Window window_ = 0;
};

// Where two texts first differ, a little of each from there.
string difference(const string& want, const string& got) {
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  return "at byte " + std::to_string(at) + ": want '" + want.substr(from, 100) + "'\n  got '" + got.substr(from, 100) + "'";
}

string box_titles(const Seen& seen) {
  string all;
  for (const string& b : seen.boxes) all += b + "\n";
  return all;
}

size_t changed_boxes(const Seen& seen) {
  size_t n = 0;
  for (const string& b : seen.boxes) n += b.find(kBoxTitle) != string::npos ? 1 : 0;
  return n;
}

TEST(FollowFiles, AWindowWithoutUnsavedChangesShowsWhatItsFileHoldsBeforeTheNextKey) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::make_program_folders(s.ide, s.dir.path());
  string display;
  for (const auto& [name, value] : s.display_environment())
    if (string(name) == "DISPLAY") display = value;

  std::vector<Case> cases = {
      {"InPlace", Outside::InPlace, false},
      {"InPlaceFromAnotherProgram", Outside::InPlace, false, Away::OtherProgram},
      {"ByRename", Outside::ByRename, false},
      {"ByRenameFromAnotherProgram", Outside::ByRename, false, Away::OtherProgram},
      {"SameBytes", Outside::SameBytes, false},
      {"Deleted", Outside::Deleted, false},
      {"Linked", Outside::Linked, false},
      {"InPlaceWindowChanged", Outside::InPlace, true},
      {"ByRenameWindowChanged", Outside::ByRename, true, Away::OtherProgram},
      {"SameBytesWindowChanged", Outside::SameBytes, true},
      {"DeletedWindowChanged", Outside::Deleted, true},
      {"LinkedWindowChanged", Outside::Linked, true},
      {"WindowsBytesWindowChanged", Outside::WindowsBytes, true},
      {"WindowsBytesWindowChangedFromAnotherProgram", Outside::WindowsBytes, true, Away::OtherProgram},
  };
  const string read = app_class();
  std::vector<PersonRow> rows;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Case& c = cases[i];
    c.folder = s.dir.file("work/") + std::to_string(i) + "/";
    fs::create_directories(c.folder + "other");
    test::write_file(c.file(), read);
    test::write_file(c.folder + "Util.cls", kUtil);
    // The window's text before the person comes back: the caret at the start of the person's line
    // (Go to Line), a line typed there.
    const string window = c.window_changed ? replaced(read, kLine, string(kTyped) + kLine) : read;
    const bool types = c.outside != Outside::WindowsBytes;
    string before = "menu main file_open\nfile \"" + c.file() +
                    "\"\nactivate sdiedit\nmenu main view_line\nfill gotolinedlg edit1 49\nclick gotolinedlg pushbutton1\n";
    if (c.window_changed) before += string("type sdiedit . \"") + "// typed\\r\\n" + "\"\n";
    // What the person's key leaves: an X at the start of the person's line, wherever it went.
    const string base = c.follows() ? (c.outside == Outside::SameBytes ? read : outside_text(read)) : window;
    const string shown = types ? replaced(base, kLine, string("X") + kLine) : window;
    // Saved, when the save asks nothing (a link is left alone: its file is the other's).
    string after = "print sdiedit\n";
    const bool saves = c.outside != Outside::Linked || c.window_changed;
    if (saves) after += string("activate sdiedit\nmenu main file_save\n") + (c.asks() ? "answer Cancel\n" : "");
    const bool left_changed = types && !(saves && !c.asks());
    after += left_changed ? "close sdiedit\nanswer &No\n" : "close sdiedit\n";
    rows.push_back(
        {c.name, before,
         [c, read, window, types, display](Person& p) {
           const Window main = p.window("main");
           const Window code = p.window("sdiedit");
           std::unique_ptr<OtherWindow> other;
           if (c.away == Away::OtherProgram) {
             other = std::make_unique<OtherWindow>(display);
             Window w = 0;
             EXPECT_TRUE(test::XInput::until([&] {
               for (Window t : p.x.stacking())
                 if (p.x.title(t) == "Another program") w = t;
               return w != 0;
             })) << "the other program's window did not show";
             EXPECT_TRUE(w != 0 && p.x.activate(w)) << "the other program's window took no focus";
           } else {
             EXPECT_TRUE(p.x.activate(main)) << "the main window took no focus";
           }
           act_outside(c, read, window);
           EXPECT_TRUE(p.x.activate(code)) << "the Code window took no focus";
           if (types) {
             EXPECT_TRUE(p.x.type("X"));
           }
           other.reset();
         },
         after,
         [c, read, shown, window](const Seen& seen) {
           const Printed code = Printed::of(seen.printed, "sdiedit");
           EXPECT_TRUE(shown == code.own("text")) << "the Code window's text:\n" << difference(shown, code.own("text"));
           EXPECT_EQ(c.asks() ? 1u : 0u, changed_boxes(seen)) << box_titles(seen);
           const string file = c.file();
           if (c.outside == Outside::Deleted) {
             EXPECT_FALSE(fs::exists(file)) << "the deleted file was written again without the person's yes";
             return;
           }
           const string now = test::read_file(file);
           if (c.asks()) {
             EXPECT_TRUE(written(c, read, window) == now)
                 << "Cancel wrote over what the other program left:\n" << difference(written(c, read, window), now);
           } else if (c.outside != Outside::Linked) {
             EXPECT_TRUE(shown == now) << "the save wrote another text:\n" << difference(shown, now);
           }
         }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

// The Dialog window holds the program's main dialog, unchanged; another program changes the
// dialog's caption in the script (in place, or by a new file renamed over it) while the person is
// in the main window; the person comes back to the Dialog window: its Properties show the new
// caption.
TEST(FollowFiles, TheDialogWindowShowsWhatItsScriptHoldsAsThePersonComesBack) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::make_program_folders(s.ide, s.dir.path());
  ASSERT_FALSE(test::new_program().empty());
  std::vector<PersonRow> rows;
  for (const bool renamed : {false, true}) {
    const string folder = s.dir.file("dialog/") + (renamed ? "1/" : "0/");
    fs::create_directories(folder);
    for (const auto& [file, text] : test::new_program()) test::write_file(folder + file, text);
    const string script = test::read_file(folder + "App1.rc");
    const string changed = replaced(script, "CAPTION=\"Main\"", "CAPTION=\"Changed outside\"");
    ASSERT_NE(changed, script);
    rows.push_back({renamed ? "ByRename" : "InPlace",
                    "menu main file_open\nfile \"" + folder +
                        "App1.cls\"\nselect projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                        "select projecteditordlg iconlist1 4\ndblclick projecteditordlg iconlist1\n",
                    [folder, changed, renamed](Person& p) {
                      const Window main = p.window("main");
                      const Window dialog = p.window("dialogdlg");
                      EXPECT_TRUE(p.x.activate(main)) << "the main window took no focus";
                      if (renamed) {
                        test::write_file(folder + "App1.rc.new", changed);
                        fs::rename(folder + "App1.rc.new", folder + "App1.rc");
                      } else {
                        test::write_file(folder + "App1.rc", changed);
                      }
                      EXPECT_TRUE(p.x.activate(dialog)) << "the Dialog window took no focus";
                    },
                    "key dialogdlg 113\nprint propertiesdlg\nclick propertiesdlg pushbutton2\nclose dialogdlg\n",
                    [](const Seen& seen) {
                      EXPECT_NE(seen.printed.find("Changed outside"), string::npos)
                          << "Properties show the dialog as it was before the other program changed it";
                      EXPECT_EQ(0u, changed_boxes(seen)) << box_titles(seen);
                    }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

// The selection as the Code window's print shows it: its start, its length and whether it was
// made backwards.
string selection_of(const Printed& code) {
  string sel = code.own("selection");
  if (sel.size() >= 2 && sel.front() == '"') sel = sel.substr(1, sel.size() - 2);
  return sel;
}

TEST(FollowFiles, ACommandThatRewritesTheShownClassLeavesThePersonsSelectionOnItsLine) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::make_program_folders(s.ide, s.dir.path());
  struct Command {
    const char* name;
    string script;  // "{F}" stands for the program's folder
    std::function<void(Person&)> act;
    string then;
    string shows;  // what the class holds afterwards
  };
  const std::vector<Command> commands = {
      {"Edit - Replace All", "menu main edit_replace\nprint replacedlg\n",
       replace_dialog::replace("routine", "Routine", false), "answer OK\n", "  ' Routine 11\r\n"},
      {"Program - Add Class", "", nullptr, "menu main program_add_class\nfile \"{F}Extra.cls\"\n", "Uses System Util Extra"},
      {"Program - Remove File", "", nullptr,
       "select projecteditordlg iconlist1 3\nmenu main program_remove_file\nclick confirmremovedlg pushbutton2\n"
       "answer OK\n",
       "Uses System\r\n"},
  };
  std::vector<PersonRow> rows;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    const string folder = s.dir.file("commands/") + std::to_string(i) + "/";
    fs::create_directories(folder);
    test::write_file(folder + "App.cls", app_class());
    test::write_file(folder + "Util.cls", kUtil);
    test::write_file(folder + "Extra.cls", kExtra);
    const auto in = [&](string script) {
      for (std::size_t at = script.find("{F}"); at != string::npos; at = script.find("{F}"))
        script.replace(at, 3, folder);
      return script;
    };
    const string line = string(c.shows).rfind("  '", 0) == 0 ? c.shows : kLine;
    rows.push_back({c.name,
                    "menu main file_open\nfile \"" + folder +
                        "App.cls\"\nactivate sdiedit\nmenu main view_line\nfill gotolinedlg edit1 49\n"
                        "click gotolinedlg pushbutton1\n" +
                        in(c.script),
                    c.act, in(c.then) + "print sdiedit\nactivate sdiedit\nmenu main file_save\nclose sdiedit\n",
                    [c, line](const Seen& seen) {
                      const Printed code = Printed::of(seen.printed, "sdiedit");
                      const string text = code.own("text");
                      ASSERT_NE(text.find(c.shows), string::npos) << "the command did not change the class:\n" << text;
                      // The caret at the start of the person's line, as Go to Line left it.
                      const std::size_t at = text.find(line);
                      EXPECT_EQ(std::to_string(at + 1) + " 0", selection_of(code)) << "the caret left the person's line";
                    }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

// The environment's own writes into a file a window shows, with the window unchanged and with
// unsaved changes: the settings file (Edit - Replace stores its strings there) in the Code window,
// where the person types a line after the write, and a script restored from its backup (Edit -
// Undo) while the Dialog window holds one of its dialogs, where the person adds a button after the
// restore. A window with unsaved changes saves them first, and every window shows the file as
// written: no "File Changed" box at the next save, nothing lost.
TEST(FollowFiles, TheEnvironmentsOwnWritesGoThroughTheWindowsThatShowTheFile) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::make_program_folders(s.ide, s.dir.path());
  ASSERT_FALSE(test::new_program().empty());
  const string ini = s.ide.ini();
  std::vector<PersonRow> rows;
  for (const bool changed : {false, true}) {
    const string name = string("Settings file ") + (changed ? "with unsaved changes" : "unchanged");
    rows.push_back(
        {name,
         "menu main file_open\nfile \"" + ini + "\"\n" + (changed ? "type sdiedit . \"; typed\\r\\n\"\n" : "") +
             "activate sdiedit\nmenu main edit_replace\nprint replacedlg\n",
         replace_dialog::replace("zzqq", "yyww", false),
         "answer OK\nactivate sdiedit\ntype sdiedit . \"; typed after\\r\\n\"\nmenu main file_save\nprint sdiedit\n"
         "close sdiedit\n",
         [ini, changed](const Seen& seen) {
           EXPECT_EQ(0u, changed_boxes(seen)) << box_titles(seen);
           const string now = test::read_file(ini);
           EXPECT_NE(now.find("NewString=yyww"), string::npos) << "the settings written are lost:\n" << now;
           EXPECT_NE(now.find("; typed after"), string::npos) << "the line typed after the write is lost:\n" << now;
           if (changed) {
             EXPECT_NE(now.find("; typed"), string::npos) << "the person's line is lost:\n" << now;
           }
           const string shown = Printed::of(seen.printed, "sdiedit").own("text");
           EXPECT_NE(shown.find("NewString=yyww"), string::npos) << "the Code window does not show what was written";
           if (changed) {
             EXPECT_NE(shown.find("; typed"), string::npos) << "the Code window lost the person's line";
           }
         }});
  }
  // The script's restore point: its main dialog's caption changed.
  for (const bool changed : {false, true}) {
    const string folder = s.dir.file("restore/") + (changed ? "1/" : "0/");
    fs::create_directories(folder);
    for (const auto& [file, text] : test::new_program()) test::write_file(folder + file, text);
    const string script = test::read_file(folder + "App1.rc");
    const string restore_point = replaced(script, "CAPTION=\"Main\"", "CAPTION=\"Restored\"");
    ASSERT_NE(restore_point, script);
    test::write_file(folder + "App1.rc (2005-01-31 12-00-00).bak", restore_point);
    string before = "menu main file_open\nfile \"" + folder +
                    "App1.cls\"\nselect projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                    "select projecteditordlg iconlist1 4\ndblclick projecteditordlg iconlist1\n";
    if (changed)
      before += "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nfill propertiesdlg edit1(1) okbutton\n"
                "click propertiesdlg pushbutton1\n";
    before += "menu main file_open\nfile \"" + folder + "App1.rc\"\n";
    rows.push_back({string("Edit - Undo restores a script the Dialog window holds ") +
                        (changed ? "with unsaved changes" : "unchanged"),
                    before, nullptr,
                    "menu main edit_undo_01(2)\nclick undodlg pushbutton1\nactivate dialogdlg\n"
                    "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nfill propertiesdlg edit1(1) afterbutton\n"
                    "click propertiesdlg pushbutton1\nmenu main file_save\nclose dialogdlg\nclose sdiedit\n",
                    [folder, restore_point, changed](const Seen& seen) {
                      EXPECT_EQ(0u, changed_boxes(seen)) << box_titles(seen);
                      const string now = test::read_file(folder + "App1.rc");
                      EXPECT_NE(now.find("CAPTION=\"Restored\""), string::npos) << "the restore was not kept:\n" << now;
                      EXPECT_NE(now.find("afterbutton"), string::npos) << "the change made after the restore is lost:\n"
                                                                          << now;
                      if (!changed) return;
                      string backups;
                      for (const fs::directory_entry& e : fs::directory_iterator(folder))
                        if (e.path().extension() == ".bak") backups += test::read_file(e.path());
                      EXPECT_NE(backups.find("okbutton"), string::npos) << "the Dialog window's change is lost";
                    }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

// Program - Copy EXE File, Create installer writes the installer script beside the program while
// the Code window shows the script an earlier run wrote: unchanged, or with the person's unsaved
// line, which the command's save puts in the script (the installer's write, or the build that
// brings changed version information up to date, saves it first). No "File Changed" box, at the
// command or at the next save; the window shows the new script, and the line typed after the
// command is saved in it. The command writes the script whole, not from what it held: what the
// window showed, the person's line with it, is kept as a restore point of the script.
TEST(FollowFiles, TheInstallerScriptIsWrittenThroughTheCodeWindowThatShowsIt) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  test::make_program_folders(s.ide, s.dir.path());
  ASSERT_FALSE(test::new_program().empty());
  fs::copy_file(IDE_FIXTURE_BIN "/iscc.exe", s.dir.file("tools/iscc.exe"));
  const char kEarlier[] = "; the script of an earlier run";
  const char kVersion[] = "\r\nVersionInfo1 VERSIONINFO\r\n    FILEVERSION 1,2,0,0\r\nBEGIN\r\nEND\r\n";
  struct Row {
    const char* name;
    bool changed;  // the person typed a line into the script before the command
    bool build;    // the program has no version information yet: accepting it builds the program
  };
  std::vector<PersonRow> rows;
  for (const Row& r : {Row{"unchanged", false, false}, Row{"with unsaved changes", true, false},
                       Row{"with unsaved changes, saved by the build", true, true}}) {
    const string folder = s.dir.file("installer/") + std::to_string(rows.size()) + "/";
    fs::create_directories(folder);
    for (const auto& [file, text] : test::new_program()) test::write_file(folder + file, text);
    if (!r.build) test::write_file(folder + "App1.rc", test::read_file(folder + "App1.rc") + kVersion);
    // The program as built, which the packager lists.
    fs::copy_file(IDE_FIXTURE_BIN "/program.bin", folder + "App1.exe");
    test::write_file(folder + "App1.rcx", "resources\r\n");
    const string script = folder + "App1-install.iss";
    test::write_file(script, string(kEarlier) + "\r\n");
    string before = "menu main file_open\nfile \"" + folder + "App1.cls\"\nmenu main file_open\nfile \"" + script + "\"\n";
    if (r.changed) before += "type sdiedit . \"; typed before\\r\\n\"\n";
    // Create installer, the program's properties as they are, the box that says it was made.
    before += "menu main program_copy_exe\nanswer No\nclick packagerdlg bitmapbutton4\nclick propertiesdlg pushbutton1\n" +
              string(r.build ? "answer OK\n" : "") + "answer \"Show Script\"\ncancel\nclick packagerdlg bitmapbutton6\n";
    rows.push_back({string("Installer script ") + r.name, before, nullptr,
                    "activate sdiedit\ntype sdiedit . \"; typed after\\r\\n\"\nmenu main file_save\nprint sdiedit\n"
                    "close sdiedit\n",
                    [folder, script, r, kEarlier](const Seen& seen) {
                      EXPECT_EQ(0u, changed_boxes(seen)) << box_titles(seen);
                      const string now = test::read_file(script);
                      EXPECT_NE(now.find("[Setup]"), string::npos) << "the installer script was not written:\n" << now;
                      EXPECT_NE(now.find("; typed after"), string::npos) << "the person's line is lost:\n" << now;
                      const string shown = Printed::of(seen.printed, "sdiedit").own("text");
                      EXPECT_TRUE(shown == now) << "the Code window does not show the file:\n" << difference(now, shown);
                      string backups;
                      for (const fs::directory_entry& e : fs::directory_iterator(folder))
                        if (e.path().extension() == ".bak") backups += test::read_file(e.path());
                      EXPECT_NE(backups.find(kEarlier), string::npos) << "no restore point of the script the window showed";
                      EXPECT_EQ(r.changed, backups.find("; typed before") != string::npos)
                          << "the person's line typed before the command:\n" << backups;
                    }});
  }
  s.run("", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
