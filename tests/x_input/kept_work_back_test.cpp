// Work a logout, a closed terminal or an interrupt kept, taken back at the next start on a real X
// server, as a person meets it after a day's work: the window taken back is the window that was
// kept. A table of ends (SIGTERM then SIGHUP, SIGHUP twice, SIGINT twice) by what happens before
// the next start (nothing; another program changes the files; the person edits the kept copies),
// each with a Code window's text (a class's, a new text's, or a class's whose 240-byte name
// leaves no room for a backup's, kept under a state folder of 120 bytes) and the Dialog window's
// dialog with the menu the menu editor gave it. The start-up box says what changed since; Yes
// gives each piece back into its window, a copy the person edited as edited; the first Save asks
// "File Changed" exactly where another program changed the file since the end; the environment
// never ends, and a copy the person made into what its window cannot take is named in a box with
// its place. And what is the environment's own is never kept as the person's work: the data
// source wizard's temporary dialog, being laid out when the end comes, is neither kept nor left;
// a backup whose name something has already (a link to a private file, one leading nowhere, a
// named pipe, a folder, a file) is not written there, nor through it: the text is kept in the
// state folder instead, and what has the name is as it was, never opened for writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "app/program_folders.h"
#include "os/kept_work.h"
#include "support/person_session.h"
#include "support/scoped_env.h"
#include "support/taken_names.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::Printed;
using test::XInput;

const char kUtil[] = "Quendrel class Util\r\n\r\nfunction helper()\r\nend function\r\n\r\nEnd class\r\n";
const char kTyped[] = "' typed before the end";
const char kEdited[] = "' E";  // what the person makes of the typed line in the kept copy
const char kOther[] = "Quendrel class Util\r\n' changed by another program\r\n\r\nEnd class\r\n";
const char kQuit[] = "menu main file_exit\nanswer &Yes\n";

// The files of a folder with the extension, by name, with their bytes.
std::map<string, string> with_extension(const string& folder, const string& extension) {
  std::map<string, string> found;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == extension) found[e.path().string()] = test::read_file(e.path());
  return found;
}

// `text` with the first `from` replaced by `to`.
string replaced(string text, const string& from, const string& to) {
  const size_t at = text.find(from);
  if (at != string::npos) text.replace(at, from.size(), to);
  return text;
}

// Waits until the file is there or the program ended; whether it is there.
bool reached(test::IdeProgram::Started& running, const string& mark) {
  return XInput::until([&] { return fs::exists(mark) || running.child.wait(0) == os::Child::Wait::Ended; }, 60000) &&
         fs::exists(mark);
}

enum class End { TermThenHup, HupTwice, IntTwice };
enum class Then { Nothing, OtherProgram, PersonEditsCopy };
enum class Code { Class, NewText, LongName };

// Sends the end's signals: a logout's SIGTERM then SIGHUP, a closed terminal's SIGHUP from the
// shell and the terminal, or Ctrl+C twice, the second once the first has begun to keep the work
// (its record is there) or the program has ended.
void end_it(End end, test::IdeProgram::Started& running, const string& state) {
  const pid_t pid = running.child.pid();
  switch (end) {
    case End::TermThenHup:
      ASSERT_EQ(::kill(pid, SIGTERM), 0);
      ::kill(pid, SIGHUP);
      break;
    case End::HupTwice:
      ASSERT_EQ(::kill(pid, SIGHUP), 0);
      ::kill(pid, SIGHUP);
      break;
    case End::IntTwice:
      ASSERT_EQ(::kill(pid, SIGINT), 0);
      XInput::until([&] {
        return !with_extension(state, ".end").empty() || running.child.wait(0) == os::Child::Wait::Ended;
      });
      ::kill(pid, SIGINT);
      break;
  }
}

int signal_of(End end) { return end == End::TermThenHup ? SIGTERM : end == End::HupTwice ? SIGHUP : SIGINT; }

// One row of the table: an end, what happens before the next start, and the Code window's piece
// (the Dialog window's dialog is kept in every row).
struct Row {
  End end;
  Then then;
  Code code;
};

std::string row_name(const testing::TestParamInfo<Row>& info) {
  static const char* const ends[] = {"SigtermThenSighup", "SighupTwice", "SigintTwice"};
  static const char* const thens[] = {"Nothing", "AnotherProgramChangesTheFiles", "ThePersonEditsTheCopies"};
  static const char* const codes[] = {"AClass", "ANewText", "AClassOfA240ByteName"};
  const Row& r = info.param;
  return string(ends[static_cast<int>(r.end)]) + "_" + thens[static_cast<int>(r.then)] + "_" +
         codes[static_cast<int>(r.code)];
}

// Each end meets each happening once, and each end and each happening meets every Code window
// piece (the class of the long name meets "nothing" with a closed terminal, whose keeping is whole).
std::vector<Row> rows() {
  std::vector<Row> all;
  for (const End end : {End::TermThenHup, End::HupTwice, End::IntTwice})
    for (const Then then : {Then::Nothing, Then::OtherProgram, Then::PersonEditsCopy})
      all.push_back({end, then, static_cast<Code>((static_cast<int>(then) + 2 * static_cast<int>(end)) % 3)});
  return all;
}

class KeptWorkBackTable : public testing::TestWithParam<Row> {};

TEST_P(KeptWorkBackTable, TakenBackItIsTheWindowThatWasKept) {
  const Row& r = GetParam();
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  XInput& x = s.x();
  const test::IdeProgram& ide = s.ide;
  const string work = s.dir.file("work");
  const string file = work + "/Util.cls";
  const string rc = work + "/Forms.rc";
  const string saved = work + "/Saved.txt";
  // A class whose complete name is 240 bytes: its backup's would pass 255.
  const string long_file = work + "/" + string(240 - work.size() - 1 - 4, 'n') + ".cls";
  ASSERT_GE(fs::path(long_file).filename().string().size(), 150u) << "the test's folder's name is too long";
  // A state folder of 120 bytes: a kept copy's name under it passes 255 when it is the class's.
  string state_home = s.dir.file("state");
  state_home += string(120 - state_home.size() - string("/quendrel/kept").size(), 's');
  const string state = state_home + "/quendrel/kept";
  ASSERT_EQ(state.size(), 120u);
  fs::create_directories(state_home);
  std::vector<std::pair<const char*, const char*>> env = s.display_environment();
  env.emplace_back("XDG_STATE_HOME", state_home.c_str());
  const string mark = s.dir.file("person");

  test::write_file(file, kUtil);
  test::write_file(long_file, kUtil);
  test::write_file(rc, designer_scripts::kProbeDialog);
  const string code_file = r.code == Code::Class ? file : r.code == Code::LongName ? long_file : string();
  const bool long_name = r.code == Code::LongName;

  // ---- The day's work, then the end ----
  string script = designer_scripts::open_dialog(rc, 2) +
                  "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\nfill menueditdlg edit1 &Open\n"
                  "fill menueditdlg edit4 open\nclick menueditdlg addbutton\nclick menueditdlg pushbutton1\n";
  if (r.code == Code::NewText) script += "menu main file_new_textfile\ntype sdiedit . \"A text never saved\\n\"\n";
  if (!code_file.empty())
    script += "menu main file_open\nfile \"" + code_file + "\"\n" + (long_name ? "answer OK\n" : "") +
              "type sdiedit . \"" + kTyped + "\\n\"\n";
  script += "print sdiedit\nprint dialogdlg\nperson " + mark + "\n" + kQuit;
  auto running = ide.start(script, {}, env, work, "qt");
  ASSERT_TRUE(reached(*running, mark)) << "the program did not come to wait:\n" << test::read_file(running->err_file);
  const string first = test::read_file(running->out_file);
  const Printed code_then = Printed::of(first, "sdiedit");
  const Printed dialog_then = Printed::of(first, "dialogdlg");
  const string text = code_then.own("text");
  ASSERT_EQ(code_then.own("modified"), "1");
  ASSERT_TRUE(dialog_then.own("caption").ends_with(" *")) << dialog_then.own("caption");
  std::vector<string> menu = dialog_then.items("menulist");
  ASSERT_GE(menu.size(), 2u) << first;
  end_it(r.end, *running, state);
  const test::IdeRun ended = test::IdeProgram::finish(*running, 60000);
  EXPECT_TRUE(ended.exit_code == 128 + signal_of(r.end) || (r.end == End::TermThenHup && ended.exit_code == 128 + SIGHUP))
      << ended.exit_code << "\n" << ended.err << ended.box_text();
  EXPECT_EQ(ended.err.find("ide: "), string::npos) << ended.err;
  fs::remove(mark);

  // Where each piece was kept: a class's text beside it as a backup, the others in the state
  // folder. Ctrl+C twice may end the keeping half-way: what the next start will offer is what
  // the record names whole (os::kept_work, as the start reads it).
  std::vector<os::KeptWork> found;
  {
    test::ScopedEnv state_env("XDG_STATE_HOME", state_home.c_str());
    found = os::kept_work();
  }
  string text_copy, dialog_copy;
  for (const os::KeptWork& work_kept : found)
    for (const os::WorkPiece& p : work_kept.pieces) {
      if (p.what.at(0) == "text" && test::read_file(p.place) == text) text_copy = p.place;
      if (p.what.at(0) == "dialog") dialog_copy = p.place;
    }
  if (r.end != End::IntTwice) {
    EXPECT_EQ(found.size(), 1u);
    EXPECT_FALSE(text_copy.empty()) << "the text was not kept whole";
    EXPECT_FALSE(dialog_copy.empty()) << "the dialog was not kept whole";
  }
  if (!text_copy.empty()) {
    EXPECT_EQ(fs::path(text_copy).parent_path().string(), r.code == Code::Class ? work : state) << text_copy;
  }

  // ---- Before the next start ----
  string text_back = text;
  std::vector<string> menu_back = menu;
  if (r.then == Then::OtherProgram) {
    if (!code_file.empty()) test::write_file(code_file, kOther);
    test::write_file(rc, replaced(designer_scripts::kProbeDialog, "CAPTION=\"Probe\"",
                                  "CAPTION=\"Probe, changed by another program\""));
  }
  if (r.then == Then::PersonEditsCopy) {
    const string edited = r.code == Code::NewText ? "A text" : kEdited;
    const string typed = r.code == Code::NewText ? "A text never saved" : kTyped;
    if (!text_copy.empty()) {
      text_back = replaced(text, typed, edited);
      test::write_file(text_copy, text_back);
    }
    if (!dialog_copy.empty()) {
      test::write_file(dialog_copy, replaced(test::read_file(dialog_copy), "&Open", "&Edited in its copy"));
      for (string& item : menu_back) item = replaced(item, "&Open", "&Edited in its copy");
    }
  }
  const bool code_changed = r.then == Then::OtherProgram && !code_file.empty();
  const bool dialog_changed = r.then == Then::OtherProgram;
  const string code_on_disk = code_file.empty() ? string() : test::read_file(code_file);
  const string rc_on_disk = test::read_file(rc);

  // ---- The next start: the person's Yes, then a Save of each window ----
  const bool text_kept = !text_copy.empty(), dialog_kept = !dialog_copy.empty();
  string next = "person " + mark + "1\n" + (text_kept ? "print sdiedit\n" : "") +
                (dialog_kept ? "print dialogdlg\n" : "") + "person " + mark + "2\n";
  if (text_kept) {
    next += "activate sdiedit\nmenu main file_save\n";
    if (r.code == Code::NewText) next += "file \"" + saved + "\"\n";
    if (code_changed) next += "answer \"Save over it\"\n";
  }
  if (dialog_kept) {
    next += "activate dialogdlg\nmenu main file_save\n";
    if (dialog_changed) next += "answer \"Save over it\"\n";
    next += "close dialogdlg\n" + designer_scripts::open_dialog(rc, 2) + "print dialogdlg\n";
  }
  next += kQuit;
  running = ide.start(next, {}, env, work, "qt");
  Window box = 0, warning = 0;
  if (text_kept || dialog_kept) {
    XInput::until([&] { return (box = x.shown_box()) != 0 || running->child.wait(0) == os::Child::Wait::Ended; },
                  60000);
    ASSERT_NE(box, 0u) << "the next start said nothing:\n" << test::read_file(running->err_file);
    EXPECT_TRUE(x.activate(box));
    EXPECT_TRUE(x.key("alt+y"));
    if (long_name && text_kept) {
      // Opened again, the file with the long name warns again that it can have no backups.
      XInput::until([&] { return (warning = x.shown_box()) != 0 && warning != box; });
      ASSERT_NE(warning, 0u);
      EXPECT_TRUE(x.activate(warning));
      EXPECT_TRUE(x.key("Return"));
    }
  }
  // Nothing else asks: a box now would say that a piece could not come back.
  Window other = 0;
  XInput::until([&] {
    other = x.shown_box();
    return fs::exists(mark + "1") || running->child.wait(0) == os::Child::Wait::Ended ||
           (other != 0 && other != box && other != warning);
  }, 60000);
  ASSERT_TRUE(other == 0 || other == box || other == warning) << "a box came: " << x.title(other);
  ASSERT_TRUE(reached(*running, mark + "1")) << test::read_file(running->err_file);
  fs::remove(mark + "1");
  ASSERT_TRUE(reached(*running, mark + "2")) << test::read_file(running->err_file);
  const string shown = test::read_file(running->out_file);
  const Printed code_now = Printed::of(shown, "sdiedit");
  const Printed dialog_now = Printed::of(shown, "dialogdlg");
  if (text_kept) {
    EXPECT_EQ(code_now.own("text"), text_back) << "the text did not come back byte for byte";
    EXPECT_EQ(code_now.own("modified"), "1");
  }
  if (dialog_kept) {
    EXPECT_EQ(dialog_now.items("menulist"), menu_back);
    EXPECT_TRUE(dialog_now.own("caption").ends_with(" *")) << dialog_now.own("caption");
  }
  // Until the person saves, every file is as the other program or the end left it.
  if (!code_file.empty()) {
    EXPECT_EQ(test::read_file(code_file), code_on_disk);
  }
  EXPECT_EQ(test::read_file(rc), rc_on_disk);
  fs::remove(mark + "2");

  const test::IdeRun next_run = test::IdeProgram::finish(*running, 60000);
  EXPECT_EQ(next_run.exit_code, 0) << next_run.err << next_run.box_text();
  if (text_kept || dialog_kept) {
    ASSERT_EQ(next_run.count("was ended from outside"), 1) << next_run.box_text();
    const string offer = next_run.naming("was ended from outside").front();
    EXPECT_EQ(offer.find("changed by another program since") != string::npos,
              (text_kept && code_changed) || (dialog_kept && dialog_changed))
        << offer;
    EXPECT_EQ(offer.find("this copy was changed since it was kept") != string::npos,
              r.then == Then::PersonEditsCopy)
        << offer;
  }
  // The first Save asked exactly where another program changed the file since the end; Save
  // over it wrote the work taken back, nothing else.
  EXPECT_EQ(next_run.count("File Changed"),
            (text_kept && code_changed ? 1 : 0) + (dialog_kept && dialog_changed ? 1 : 0))
      << next_run.box_text();
  if (text_kept) {
    EXPECT_EQ(test::read_file(r.code == Code::NewText ? saved : code_file), text_back);
  }
  if (dialog_kept) {
    EXPECT_EQ(Printed::of(next_run.out, "dialogdlg").items("menulist"), menu_back)
        << "the dialog saved is not the one kept";
  }
  // What was taken back and saved leaves nothing in the state folder.
  EXPECT_TRUE(with_extension(state, ".end").empty());
  EXPECT_TRUE(with_extension(state, ".work").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, KeptWorkBackTable, testing::ValuesIn(rows()), row_name);

// The person made the kept copies into something their windows cannot take (a NUL byte in the
// text, the dialog's copy overwritten): Yes names each piece in a box with the place that keeps
// it, and the environment goes on; the copies stay where they are, and the next start does not
// ask about them again.
TEST(KeptWorkBack, APieceThatCannotComeBackIsNamedWithItsPlaceAndTheEnvironmentGoesOn) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  std::signal(SIGTERM, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  XInput& x = s.x();
  const string work = s.dir.file("work");
  const string rc = work + "/Forms.rc";
  test::write_file(rc, designer_scripts::kProbeDialog);
  const string state = s.ide.places().home() + "/.local/state/quendrel/kept";
  const string mark = s.dir.file("person");
  const string script = designer_scripts::open_dialog(rc, 2) +
                        "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\nfill menueditdlg edit1 &Open\n"
                        "fill menueditdlg edit4 open\nclick menueditdlg addbutton\nclick menueditdlg pushbutton1\n"
                        "menu main file_new_textfile\ntype sdiedit . \"A text never saved\\n\"\nperson " + mark + "\n";
  auto running = s.ide.start(script, {}, s.display_environment(), work, "qt");
  ASSERT_TRUE(reached(*running, mark)) << test::read_file(running->err_file);
  ASSERT_EQ(::kill(running->child.pid(), SIGTERM), 0);
  const test::IdeRun ended = test::IdeProgram::finish(*running, 60000);
  EXPECT_EQ(ended.exit_code, 128 + SIGTERM) << ended.err;
  fs::remove(mark);
  const std::map<string, string> copies = with_extension(state, ".work");
  ASSERT_EQ(copies.size(), 2u);
  string text_copy, dialog_copy;
  for (const auto& [name, bytes] : copies) (bytes.find("A text never saved") != string::npos ? text_copy : dialog_copy) = name;
  ASSERT_FALSE(text_copy.empty());
  ASSERT_FALSE(dialog_copy.empty());
  const string text_now = string("A text\0 the Code window cannot show\n", 36);
  test::write_file(text_copy, text_now);
  test::write_file(dialog_copy, "not a dialog");

  auto next = s.ide.start("person " + mark + "\nprint sdiedit\n" + kQuit, {}, s.display_environment(), work, "qt");
  Window box = 0;
  XInput::until([&] { return (box = x.shown_box()) != 0 || next->child.wait(0) == os::Child::Wait::Ended; }, 60000);
  ASSERT_NE(box, 0u) << test::read_file(next->err_file);
  EXPECT_TRUE(x.activate(box));
  EXPECT_TRUE(x.key("alt+y"));
  // Each box that comes then is answered, until the script runs.
  std::vector<Window> answered{box};
  for (Window other = 0; XInput::until([&] {
         other = x.shown_box();
         return fs::exists(mark) || next->child.wait(0) == os::Child::Wait::Ended ||
                (other != 0 && std::find(answered.begin(), answered.end(), other) == answered.end());
       }, 60000) && !fs::exists(mark) && other != 0;) {
    answered.push_back(other);
    EXPECT_TRUE(x.activate(other));
    EXPECT_TRUE(x.key("Return"));
  }
  ASSERT_TRUE(reached(*next, mark)) << test::read_file(next->err_file);
  fs::remove(mark);
  const test::IdeRun back = test::IdeProgram::finish(*next, 60000);
  EXPECT_EQ(back.exit_code, 0) << back.err << back.box_text();
  EXPECT_EQ(back.count("NUL characters"), 1) << back.box_text();
  EXPECT_EQ(back.naming("NUL characters").at(0).find(text_copy) != string::npos, true) << back.box_text();
  ASSERT_EQ(back.count("cannot be opened.\\n\\nIts unsaved changes from the end of an earlier run are kept in '" +
                       dialog_copy + "'"),
            1)
      << back.box_text();
  // The copies are as the person left them, and nobody is asked about them again.
  EXPECT_EQ(test::read_file(text_copy), text_now);
  EXPECT_EQ(test::read_file(dialog_copy), "not a dialog");
  EXPECT_TRUE(with_extension(state, ".end").empty());
  const test::IdeRun again = s.ide.run(kQuit, {}, {}, work);
  EXPECT_EQ(again.exit_code, 0) << again.err << again.box_text();
  EXPECT_EQ(again.count("was ended from outside"), 0) << again.box_text();
}

// The data source wizard lays out its Data View in the Dialog window on a temporary file of the
// environment's own when the end comes: that dialog is nobody's work. Nothing is kept, the
// temporary file goes, and the next start offers nothing.
TEST(KeptWorkBack, TheWizardsTemporaryDialogIsNeitherKeptNorLeft) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  std::signal(SIGTERM, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  const string work = s.dir.file("work");
  test::write_file(work + "/Shop.cls", "class Shop\nfunction main\nend function\nend\n");
  test::write_file(work + "/Sales.tab", "REGION\tMONTH\tTOTAL\nNorth\t1\t100\nSouth\t2\t200\n");
  const string state = s.ide.places().home() + "/.local/state/quendrel/kept";
  const string mark = s.dir.file("person");
  const string script = "menu main file_open\nfile \"" + work + "/Shop.cls\"\nmenu main program_add_database\n"
                        "click createdatasourcedlg pushbutton1\nfile \"" + work + "/Sales.tab\"\n"
                        "click createdatasourcedlg pushbutton2\nclick chooseitemsdlg btnallright\n"
                        "select chooseitemsdlg lstright 1\nclick chooseitemsdlg btnkey\nclick chooseitemsdlg btnok\n"
                        "click createdatasourcedlg pushbutton3\nprint dialogdlg\nperson " + mark + "\n";
  auto running = s.ide.start(script, {}, s.display_environment(), work, "qt");
  ASSERT_TRUE(reached(*running, mark)) << test::read_file(running->err_file);
  const Printed laid_out = Printed::of(test::read_file(running->out_file), "dialogdlg");
  const string temporary = laid_out.caption("rcfile");
  ASSERT_TRUE(temporary.ends_with(".tmp")) << temporary;
  ASSERT_TRUE(fs::exists(temporary));
  ASSERT_EQ(::kill(running->child.pid(), SIGTERM), 0);
  const test::IdeRun ended = test::IdeProgram::finish(*running, 60000);
  EXPECT_EQ(ended.exit_code, 128 + SIGTERM) << ended.err;
  fs::remove(mark);
  EXPECT_FALSE(fs::exists(temporary)) << "the temporary dialog was left";
  EXPECT_TRUE(with_extension(state, ".end").empty()) << "the temporary dialog was kept as the person's work";
  EXPECT_TRUE(with_extension(state, ".work").empty());
  const test::IdeRun next = s.ide.run(kQuit, {}, {}, work);
  EXPECT_EQ(next.exit_code, 0) << next.err << next.box_text();
  EXPECT_EQ(next.count("was ended from outside"), 0) << next.box_text();
}

// The backup a logout writes beside a class goes to a name that something has already, as anyone
// who may make names in a shared folder can arrange for the coming seconds (support/taken_names.h).
// None is written into or through, nor opened for writing: the text is kept in the state folder,
// whole, and the next start offers it from there.
TEST(KeptWorkBack, ABackupAtTheEndNeverTakesANameThatIsTaken) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  std::signal(SIGTERM, SIG_DFL);
  test::make_program_folders(s.ide, s.dir.path());
  XInput& x = s.x();
  const string work = s.dir.file("work");
  const string file = work + "/Util.cls";
  const string state = s.ide.places().home() + "/.local/state/quendrel/kept";
  const string mark = s.dir.file("person");
  for (const test::Taker taker : test::TAKERS) {
    SCOPED_TRACE(test::describe(taker));
    fs::remove_all(work);
    fs::create_directories(work);
    test::write_file(file, kUtil);
    auto running = s.ide.start("menu main file_open\nfile \"" + file + "\"\ntype sdiedit . \"" + kTyped +
                                   "\\n\"\nprint sdiedit\nperson " + mark + "\n" + kQuit,
                               {}, s.display_environment(), work, "qt");
    ASSERT_TRUE(reached(*running, mark)) << test::read_file(running->err_file);
    const string text = Printed::of(test::read_file(running->out_file), "sdiedit").own("text");
    const time_t now = ::time(nullptr);
    const test::TakenNames taken(taker, test::backup_names(file, now - 2, now + 60), s.dir.file("elsewhere/private"));
    ASSERT_EQ(::kill(running->child.pid(), SIGTERM), 0);
    const test::IdeRun ended = test::IdeProgram::finish(*running, 60000);
    EXPECT_EQ(ended.exit_code, 128 + SIGTERM) << ended.err;
    fs::remove(mark);
    taken.expect_untouched();
    EXPECT_EQ(test::read_file(file), kUtil);
    // The text is in the state folder instead, and comes back from there.
    const std::map<string, string> copies = with_extension(state, ".work");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.begin()->second, text);
    auto next = s.ide.start("person " + mark + "\nprint sdiedit\n" + kQuit, {}, s.display_environment(), work, "qt");
    Window box = 0;
    XInput::until([&] { return (box = x.shown_box()) != 0 || next->child.wait(0) == os::Child::Wait::Ended; }, 60000);
    ASSERT_NE(box, 0u) << test::read_file(next->err_file);
    EXPECT_TRUE(x.activate(box));
    EXPECT_TRUE(x.key("alt+y"));
    ASSERT_TRUE(reached(*next, mark)) << test::read_file(next->err_file);
    fs::remove(mark);
    const test::IdeRun back = test::IdeProgram::finish(*next, 60000);
    EXPECT_EQ(back.exit_code, 0) << back.err << back.box_text();
    EXPECT_EQ(Printed::of(back.out, "sdiedit").own("text"), text);
    for (const auto& [name, bytes] : with_extension(state, ".end")) fs::remove(name);
    for (const auto& [name, bytes] : with_extension(state, ".work")) fs::remove(name);
  }
}

}  // namespace
