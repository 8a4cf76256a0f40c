// A logout (SIGTERM then SIGHUP), a closed terminal (SIGHUP, twice) or an interrupt (SIGINT) while
// windows hold unsaved work, on a real X server: the Code window's text (of a class, of a new text
// never saved, of a file whose name is too long for a backup's), the Dialog window's dialog with a
// control the person moved, the menu editor's items, with a box waiting for the person's answer or
// not. The environment ends by the signal and keeps every piece: a text beside its file as an
// automatic backup when the file can have one, else in the environment's state folder, as is the
// dialog; the files themselves are as they were, and nothing is written anywhere else. The next
// start names what was kept; the person's Yes brings every piece back byte for byte into its
// window as unsaved changes, and one save puts it into its file.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "app/program_folders.h"
#include "support/mount.h"
#include "support/person_session.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::Printed;
using test::XInput;

const char kUtil[] = "Quendrel class Util\r\n\r\nfunction helper()\r\nend function\r\n\r\nEnd class\r\n";
const char kTyped[] = "' typed before the end";
constexpr uint32_t MAGENTA = 0xFF00FF;

// A dialog with a magenta shape, by whose colour the person finds it (on its right, away from the
// toolbox), and a button.
const char kForms[] =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=shape1\n        TYPEOF=Shape\n        POSITION=130 20 60 30\n"
    "        BACKCOLOUR=0xFF00FF\n        FORECOLOUR=0xFF00FF\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=okbutton\n        TYPEOF=Pushbutton\n        POSITION=20 80 50 14\n"
    "        CAPTION=\"OK\"\n    END\nEND\n";

// The backups beside a file, by name, with their bytes.
std::map<string, string> backups(const string& folder) {
  std::map<string, string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".bak") found[e.path().string()] = test::read_file(e.path());
  return found;
}

// The files of the environment's state folder with the extension, by name, with their bytes.
std::map<string, string> in_state(const string& state, const string& extension) {
  std::map<string, string> found;
  if (!fs::exists(state)) return found;
  for (const fs::directory_entry& e : fs::directory_iterator(state))
    if (e.path().extension() == extension) found[e.path().string()] = test::read_file(e.path());
  return found;
}

// Every file below the session's folder, but the program's own logs and scripts, its runtime
// folder, the person's marks and the X server's log, by name relative to the folder.
std::map<string, string> written(const string& root) {
  std::map<string, string> files = test::files_below(root);
  std::erase_if(files, [](const auto& entry) {
    const string& name = entry.first;
    for (const char* own : {"ide/script", "ide/out", "ide/err", "ide/boxes", "ide/input", "ide/run/",
                            "ide/home/.cache/quendrel-ide/", "person"})
      if (name.rfind(own, 0) == 0) return true;
    return name == "xvfb.log";
  });
  return files;
}

// The line "KEY=..." of a property list set to "KEY=value".
string with_line(const string& list, const string& key, const string& value) {
  const size_t at = list.rfind("\n" + key + "=") != string::npos ? list.rfind("\n" + key + "=") + 1
                                                                     : (list.rfind(key + "=", 0) == 0 ? 0 : string::npos);
  if (at == string::npos) return list;
  const size_t end = list.find('\n', at);
  return list.substr(0, at) + key + "=" + value + (end == string::npos ? string() : list.substr(end));
}

enum class Code { Nothing, Named, Untitled, LongName };
enum class Design { Nothing, Moved, MenuEditor };
enum class Box { Nothing, Code, Dialog, MenuEditor };

struct Row {
  int signal;
  int then;  // a signal sent right after it, as a logout and a closed terminal send them; 0 none
  Code code;
  Design design;
  Box box;  // which question waits for the person's answer when the signal comes
};

string describe(const Row& r) {
  static const char* const codes[] = {"no text", "a class", "a new text", "a file with a long name"};
  static const char* const designs[] = {"no dialog", "a control moved", "the menu editor"};
  static const char* const boxes[] = {"", ", the Code window's question up", ", the Dialog window's question up",
                                      ", the menu editor's refusal up"};
  return string(::strsignal(r.signal)) + (r.then != 0 ? string(" then ") + ::strsignal(r.then) : "") + ": " +
         codes[static_cast<int>(r.code)] + ", " + designs[static_cast<int>(r.design)] + boxes[static_cast<int>(r.box)];
}

TEST(EndSignal, KeepsEveryWindowsUnsavedWorkAndTheNextStartGivesItBackIntoItsWindow) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  // The program gets the signals as one started from a terminal does, whatever the test runner
  // ignores (a program started to ignore one keeps ignoring it).
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  XInput& x = s.x();
  const test::IdeProgram& ide = s.ide;
  const string work = s.dir.file("work");
  const string file = work + "/Util.cls";
  const string rc = work + "/Forms.rc";
  const string saved = work + "/Saved.txt";
  // A file whose full name leaves no room for a backup's time stamp (255 bytes in all).
  string deep = work;
  while (deep.size() < 180) deep += "/a-folder-of-the-long-name";
  const string long_file = deep + "/" + string(232 - deep.size() - 1 - 4, 'n') + ".cls";
  fs::create_directories(deep);
  const string state = ide.places().home() + "/.local/state/quendrel/kept";
  const string quit = "menu main file_exit\nanswer &Yes\n";

  const Row rows[] = {
      {SIGTERM, SIGHUP, Code::Named, Design::Moved, Box::Nothing},
      {SIGHUP, SIGHUP, Code::Untitled, Design::MenuEditor, Box::Nothing},
      {SIGINT, 0, Code::LongName, Design::Nothing, Box::Code},
      {SIGTERM, SIGHUP, Code::Untitled, Design::Moved, Box::Dialog},
      {SIGHUP, SIGHUP, Code::Named, Design::Nothing, Box::Code},
      {SIGINT, 0, Code::Named, Design::MenuEditor, Box::MenuEditor},
      {SIGTERM, SIGHUP, Code::LongName, Design::MenuEditor, Box::Nothing},
      {SIGHUP, SIGHUP, Code::LongName, Design::Moved, Box::Nothing},
      {SIGINT, 0, Code::Untitled, Design::Nothing, Box::Nothing},
      {SIGINT, 0, Code::Nothing, Design::Moved, Box::Nothing},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(describe(r));
    for (const auto& [name, bytes] : backups(work)) fs::remove(name);
    fs::remove(saved);
    test::write_file(file, kUtil);
    test::write_file(long_file, kUtil);
    test::write_file(rc, kForms);
    const string code_file = r.code == Code::Named ? file : r.code == Code::LongName ? long_file : string();
    const string mark = s.dir.file("person");

    // ---- The first run: the work, then the signal ----
    // The dialog opens first: the Program window it opens with leaves the Code window alone.
    string script = r.design != Design::Nothing ? designer_scripts::open_dialog(rc, 2) : string();
    if (r.code == Code::Untitled) script += "menu main file_new_textfile\ntype sdiedit . \"A text never saved\\n\"\n";
    if (!code_file.empty()) {
      // Opening the file with the long name warns that it can have no backups.
      script += "menu main file_open\nfile \"" + code_file + "\"\n" + (r.code == Code::LongName ? "answer OK\n" : "") +
                "type sdiedit . \"" + kTyped + "\\n\"\n";
    }
    const string prints = string(r.code != Code::Nothing ? "print sdiedit\n" : "") +
                          (r.design != Design::Nothing ? "print dialogdlg\n" : "");
    if (r.design == Design::Moved) script += "person " + mark + "1\n";
    if (r.design == Design::MenuEditor)
      script += "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\n"
                "fill menueditdlg edit1 &Open\nfill menueditdlg edit4 open\nclick menueditdlg addbutton\n"
                "fill menueditdlg edit1 E&xit\nfill menueditdlg edit4 quit\nclick menueditdlg addbutton\n"
                "select menueditdlg listbox1 1\nfill menueditdlg edit1 \"&Quit now\"\n";
    script += prints;
    if (r.design == Design::MenuEditor) script += "print menueditdlg\n";
    if (r.box == Box::Code) script += "close sdiedit\n";
    if (r.box == Box::Dialog) script += "close dialogdlg\n";
    if (r.box == Box::MenuEditor) script += "fill menueditdlg edit4 1bad\nclick menueditdlg addbutton\n";
    script += "person " + mark + "\n" + quit;
    auto running = ide.start(script, {}, s.display_environment(), work, "qt");
    auto reached = [&](const string& at) {
      return XInput::until([&] { return fs::exists(at) || running->child.wait(0) == os::Child::Wait::Ended; },
                           60000) &&
             fs::exists(at);
    };
    if (r.design == Design::Moved) {
      ASSERT_TRUE(reached(mark + "1")) << "the program did not come to wait:\n" << test::read_file(running->err_file);
      // The person selects the shape with a click and moves it with a key, and tries again when
      // the title shows no change (the click fell while the window manager still held the window).
      const Window dialog = x.wait_role("dialogdlg");
      bool moved = false;
      for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        // The Code window may have opened over it.
        EXPECT_TRUE(x.activate(dialog));
        std::optional<test::XRect> shape;
        XInput::until([&] { return (shape = x.find_colour(dialog, MAGENTA)).has_value(); });
        ASSERT_TRUE(shape) << "no shape is drawn";
        x.click(dialog, shape->middle_x(), shape->middle_y());
        EXPECT_TRUE(x.settle());
        EXPECT_TRUE(x.activate(dialog));
        EXPECT_TRUE(x.key("Right"));
        moved = XInput::until([&] { return x.title(dialog).ends_with(" *"); }, 5000);
      }
      EXPECT_TRUE(moved) << x.title(dialog);
      fs::remove(mark + "1");
    }
    // The box waiting is the one that comes after the prints (opening the file with the long name
    // asked something before).
    const string last = r.design == Design::MenuEditor ? "menueditdlg" : r.design != Design::Nothing ? "dialogdlg" : "sdiedit";
    const bool waiting = XInput::until(
        [&] {
          const bool there = r.box != Box::Nothing
                                 ? Printed::of(test::read_file(running->out_file), last).found && x.shown_box() != 0
                                 : fs::exists(mark);
          return there || running->child.wait(0) == os::Child::Wait::Ended;
        },
        60000);
    ASSERT_TRUE(waiting && running->child.wait(0) != os::Child::Wait::Ended)
        << "the program did not come to wait:\n" << test::read_file(running->err_file);
    const string first = test::read_file(running->out_file);
    const Printed code_then = Printed::of(first, "sdiedit");
    const Printed dialog_then = Printed::of(first, "dialogdlg");
    const string text = code_then.own("text");
    if (r.code != Code::Nothing) {
      ASSERT_EQ(code_then.own("modified"), "1");
      ASSERT_NE(text.find(r.code == Code::Untitled ? "A text never saved" : kTyped), string::npos) << text;
    }
    // The menu as the menu editor shows it: its items, the caption typed for the item selected
    // stored into it unless the fields are refused.
    std::vector<string> menu = dialog_then.items("menulist");
    if (r.design == Design::MenuEditor) {
      const Printed editor = Printed::of(first, "menueditdlg");
      std::vector<string> items = editor.items("data1");
      ASSERT_GE(items.size(), 2u) << first;
      if (r.box != Box::MenuEditor) {
        const int selected = std::stoi(editor.value("listbox1", "index"));
        ASSERT_GE(selected, 1);
        items[selected - 1] = with_line(items[selected - 1], "CAPTION", "\"&Quit now\"");
      }
      menu.resize(1);
      menu.insert(menu.end(), items.begin(), items.end());
    }
    const std::map<string, string> before = written(s.dir.path());
    ASSERT_EQ(::kill(running->child.pid(), r.signal), 0);
    if (r.then != 0) {
      ASSERT_EQ(::kill(running->child.pid(), r.then), 0);
    }
    const test::IdeRun ended = test::IdeProgram::finish(*running, 60000);
    // Two signals pending at once are taken lowest first (SIGHUP before SIGTERM): either ends it.
    EXPECT_TRUE(ended.exit_code == 128 + r.signal || (r.then != 0 && ended.exit_code == 128 + r.then))
        << ended.exit_code << "\n" << ended.err << ended.box_text();
    EXPECT_EQ(ended.err.find("ide: "), string::npos) << ended.err;
    fs::remove(mark);

    // Where each piece is: a named text beside its file, as private as the file; the others in
    // the state folder. Nothing else changed.
    const std::map<string, string> kept_beside = backups(work);
    const std::map<string, string> copies = in_state(state, ".work");
    std::map<string, string> after = written(s.dir.path());
    if (r.code == Code::Named) {
      ASSERT_EQ(kept_beside.size(), 1u) << "no backup, or more than one";
      EXPECT_EQ(kept_beside.begin()->second, text);
      after.erase(fs::relative(kept_beside.begin()->first, s.dir.path()).string());
    } else {
      EXPECT_TRUE(kept_beside.empty());
    }
    const bool text_in_state = r.code == Code::Untitled || r.code == Code::LongName;
    EXPECT_EQ(copies.size(), (text_in_state ? 1u : 0u) + (r.design != Design::Nothing ? 1u : 0u));
    if (text_in_state) {
      EXPECT_TRUE(std::any_of(copies.begin(), copies.end(), [&](const auto& c) { return c.second == text; }))
          << "the text is not in the state folder";
    }
    EXPECT_EQ(in_state(state, ".end").size(), 1u) << "no record of what was kept";
    std::erase_if(after, [&](const auto& entry) {
      return entry.first.rfind(fs::relative(state, s.dir.path()).string() + "/", 0) == 0;
    });
    EXPECT_EQ(after, before) << "the signal changed files outside the file's folder and the state folder";

    // ---- The next start: the person's Yes ----
    string next = "person " + mark + "1\n" + prints + "person " + mark + "2\n";
    if (r.code != Code::Nothing) next += "activate sdiedit\nmenu main file_save\n";
    if (r.code == Code::Untitled) next += "file \"" + saved + "\"\n";
    if (r.design != Design::Nothing) {
      next += "activate dialogdlg\nmenu main file_save\nclose dialogdlg\n" + designer_scripts::open_dialog(rc, 2);
    }
    next += prints + quit;
    running = ide.start(next, {}, s.display_environment(), work, "qt");
    Window box = 0;
    XInput::until([&] { return (box = x.shown_box()) != 0 || running->child.wait(0) == os::Child::Wait::Ended; },
                  60000);
    ASSERT_NE(box, 0u) << "the next start said nothing:\n" << test::read_file(running->err_file);
    EXPECT_TRUE(x.activate(box));
    EXPECT_TRUE(x.key("alt+y"));
    if (r.code == Code::LongName) {
      // Opened again, the file with the long name warns again that it can have no backups.
      Window warning = 0;
      XInput::until([&] { return (warning = x.shown_box()) != 0 && warning != box; });
      ASSERT_NE(warning, 0u);
      EXPECT_TRUE(x.activate(warning));
      EXPECT_TRUE(x.key("Return"));
    }
    ASSERT_TRUE(reached(mark + "1")) << test::read_file(running->err_file);
    fs::remove(mark + "1");
    ASSERT_TRUE(reached(mark + "2")) << test::read_file(running->err_file);
    const string shown = test::read_file(running->out_file);
    const Printed code_now = Printed::of(shown, "sdiedit");
    const Printed dialog_now = Printed::of(shown, "dialogdlg");
    if (r.code != Code::Nothing) {
      EXPECT_EQ(code_now.own("text"), text) << "the text did not come back byte for byte";
      EXPECT_EQ(code_now.own("modified"), "1");
      const string caption = code_now.own("caption");
      EXPECT_TRUE(caption.ends_with(r.code == Code::Untitled ? string("<untitled> *") : fs::path(code_file).filename().string() + " *"))
          << caption;
    }
    if (r.design != Design::Nothing) {
      EXPECT_EQ(dialog_now.items("datalist"), dialog_then.items("datalist"));
      EXPECT_EQ(dialog_now.items("menulist"), menu);
      EXPECT_TRUE(dialog_now.own("caption").ends_with(" *")) << dialog_now.own("caption");
    }
    // The files themselves are as they were until the person saves.
    EXPECT_EQ(test::read_file(file), kUtil);
    EXPECT_EQ(test::read_file(long_file), kUtil);
    EXPECT_EQ(test::read_file(rc), kForms);
    fs::remove(mark + "2");

    // One save puts each piece into its file.
    const test::IdeRun next_run = test::IdeProgram::finish(*running, 60000);
    EXPECT_EQ(next_run.exit_code, 0) << next_run.err << next_run.box_text();
    EXPECT_EQ(next_run.count("was ended from outside"), 1) << next_run.box_text();
    if (r.code != Code::Nothing) {
      EXPECT_EQ(test::read_file(r.code == Code::Untitled ? saved : code_file), text);
    }
    if (r.design != Design::Nothing) {
      const Printed reopened = Printed::of(next_run.out, "dialogdlg");
      EXPECT_EQ(reopened.items("datalist"), dialog_then.items("datalist")) << "the dialog saved is not the one kept";
      EXPECT_EQ(reopened.items("menulist"), menu);
    }
    // What was taken back and saved leaves nothing in the state folder.
    EXPECT_TRUE(in_state(state, ".end").empty());
    EXPECT_TRUE(in_state(state, ".work").empty());
  }
}

// No lets the kept work be where it is, and is not asked again; the file stays as it was.
TEST(EndSignal, NoLeavesTheKeptWorkWhereItIsAndIsNotAskedAgain) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  XInput& x = s.x();
  const string work = s.dir.file("work");
  const string mark = s.dir.file("person");
  const string state = s.ide.places().home() + "/.local/state/quendrel/kept";
  const string quit = "menu main file_exit\nanswer &Yes\n";
  auto running = s.ide.start("menu main file_new_textfile\ntype sdiedit . \"Kept for later\\n\"\nperson " + mark +
                                 "\n" + quit,
                             {}, s.display_environment(), work, "qt");
  ASSERT_TRUE(XInput::until([&] { return fs::exists(mark) || running->child.wait(0) == os::Child::Wait::Ended; }, 60000) &&
              fs::exists(mark))
      << test::read_file(running->err_file);
  ASSERT_EQ(::kill(running->child.pid(), SIGTERM), 0);
  EXPECT_EQ(test::IdeProgram::finish(*running, 60000).exit_code, 128 + SIGTERM);
  fs::remove(mark);
  const std::map<string, string> kept = in_state(state, ".work");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept.begin()->second.find("Kept for later"), string::npos);

  running = s.ide.start("person " + mark + "\n" + quit, {}, s.display_environment(), work, "qt");
  Window box = 0;
  XInput::until([&] { return (box = x.shown_box()) != 0 || running->child.wait(0) == os::Child::Wait::Ended; }, 60000);
  ASSERT_NE(box, 0u) << test::read_file(running->err_file);
  EXPECT_TRUE(x.activate(box));
  EXPECT_TRUE(x.key("alt+n"));
  ASSERT_TRUE(XInput::until([&] { return fs::exists(mark) || running->child.wait(0) == os::Child::Wait::Ended; }, 60000));
  fs::remove(mark);
  const test::IdeRun declined = test::IdeProgram::finish(*running, 60000);
  EXPECT_EQ(declined.exit_code, 0) << declined.err << declined.box_text();
  // The box named where the text is.
  EXPECT_EQ(declined.count(kept.begin()->first), 1) << declined.box_text();
  EXPECT_EQ(in_state(state, ".work"), kept);

  const test::IdeRun again = s.ide.run(quit, {}, {}, work);
  EXPECT_EQ(again.exit_code, 0) << again.err << again.box_text();
  EXPECT_EQ(again.count("was ended from outside"), 0) << again.box_text();
  EXPECT_EQ(in_state(state, ".work"), kept);
}

// A backup that cannot be made when the end comes (the file on a disk mounted read-only, or on a
// full disk): the text is kept in the state folder, and the file's folder is as it was. Only
// when the state folder cannot take it either is it lost, and then the error output says so,
// naming the file and why.
TEST(EndSignal, TextThatCannotHaveABackupGoesToTheStateFolderOrIsToldOnTheErrorOutput) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  struct Case {
    string name;
    bool full;  // else read-only
    string opened;  // the answer to what opening the file says
    bool state_usable;
    string said;  // on the error output
  };
  const Case cases[] = {
      // Opening it already warned that no backups can be made for it.
      {"read-only", false, "answer OK\n", true, ""},
      {"full", true, "", true, ""},
      {"full, no state folder", true, "", false, "ide: the unsaved text of '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const string folder = s.dir.file(c.name);
    fs::create_directories(folder);
    const string file = folder + "/Util.cls";
    test::Mount disk;
    if (c.full) {
      ASSERT_TRUE(test::Mount::tmpfs(disk, folder, 64 * 1024)) << std::strerror(errno);
    }
    test::write_file(file, kUtil);
    if (c.full) {
      test::fill_up(folder);
    } else {
      ASSERT_TRUE(test::Mount::read_only(disk, folder)) << std::strerror(errno);
    }
    // A state folder the program may not write in.
    const string state_home = s.dir.file(c.name + " state");
    fs::create_directories(state_home);
    test::Mount locked;
    if (!c.state_usable) {
      ASSERT_TRUE(test::Mount::read_only(locked, state_home)) << std::strerror(errno);
    }
    const string state = state_home + "/quendrel/kept";
    const std::map<string, string> before = test::files_below(folder);
    const string mark = s.dir.file("person");
    fs::remove(mark);
    const string script = "menu main file_open\nfile \"" + file + "\"\n" + c.opened + "type sdiedit . \"" + kTyped +
                          "\\n\"\nprint sdiedit\nperson " + mark + "\nmenu main file_exit\nanswer &Yes\n";
    std::vector<std::pair<const char*, const char*>> env = s.display_environment();
    env.emplace_back("XDG_STATE_HOME", state_home.c_str());
    auto running = s.ide.start(script, {}, env, s.dir.path(), "qt");
    const bool waiting = XInput::until(
        [&] { return fs::exists(mark) || running->child.wait(0) == os::Child::Wait::Ended; }, 60000);
    ASSERT_TRUE(waiting && running->child.wait(0) != os::Child::Wait::Ended)
        << "the program did not come to wait:\n" << test::read_file(running->err_file);
    const string text = Printed::of(test::read_file(running->out_file), "sdiedit").own("text");
    ASSERT_EQ(::kill(running->child.pid(), SIGTERM), 0);
    const test::IdeRun run = test::IdeProgram::finish(*running, 60000);
    fs::remove(mark);
    EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.err << run.box_text();
    EXPECT_EQ(test::files_below(folder), before) << "a file changed or a backup was left";
    if (c.state_usable) {
      EXPECT_EQ(run.err.find("ide: "), string::npos) << run.err;
      const std::map<string, string> copies = in_state(state, ".work");
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(copies.begin()->second, text);
    } else {
      EXPECT_NE(run.err.find(c.said + file + "' could not be kept: "), string::npos) << run.err;
    }
  }
}

}  // namespace
