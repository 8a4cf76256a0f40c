// The old text of a file whose save was cut off half-way, as a person meets it on a real X
// server: the next start asks, and No leaves the question for the start after it, until the file
// is saved whole; Discard deletes the copy; Yes opens the
// file itself with its old text as the Code window's unsaved change, and Ctrl+S writes that text
// back over the file in place (its second name keeps it) and takes the copy away. A program named
// on the command line, or handed over by a second start while the question is up, opens as well:
// it stays in the Program window, the old text in the Code window, marked and unsaved, and
// closing the main window asks whether to save it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "support/person_session.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::Printed;
using test::XInput;

// The file's old text, about 200 KB, so that writing it in place takes several pieces.
string old_text() {
  string text = "Quendrel class Util\n";
  for (int line = 1; text.size() < 200 * 1024; ++line) text += "' line " + std::to_string(line) + " of the old text\n";
  return text;
}

// The files a cut-off save left: the file and everything in the state folder, by path.
std::map<string, string> left_by(const string& file, const string& state) {
  std::map<string, string> files{{file, test::read_file(file)}};
  for (const fs::directory_entry& e : fs::directory_iterator(state)) files[e.path().string()] = test::read_file(e.path());
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(file).parent_path()))
    if (e.path().extension() == ".kept") files[e.path().string()] = test::read_file(e.path());
  return files;
}

class KeptCopyInRealWindows : public testing::Test {
 protected:
  void SetUp() override {
    display = std::make_unique<test::XDisplay>(dir.path(), true);
    if (!display->ready()) GTEST_SKIP() << "no X server for this test: " << display->failure;
    x = std::make_unique<XInput>(display->display);
    if (!x->ready()) GTEST_SKIP() << x->failure;
    // A program the environment made, with the tool chain's stand-ins it opens with.
    test::make_program_folders(ide, dir.path());
    ASSERT_FALSE(test::new_program().empty());
    for (const auto& [name, text] : test::new_program()) test::write_file(work + "/" + name, text);
    test::write_file(file, old_text());
    // A second name: the file is written in place.
    fs::create_hard_link(file, work + "/Second");
    // The save, stopped before each of its steps in turn until a stop leaves the file torn.
    const string save = "menu main file_open\nfile \"" + file + "\"\ntype sdiedit . \"' new\\n\"\nmenu main file_save\n" + quit;
    for (int step = 1; test::read_file(file) == old_text(); ++step) {
      const string at = std::to_string(step);
      const test::IdeRun stopped = ide.run(save, {}, {{"IDE_STOP_AT_STEP", at.c_str()}}, work);
      ASSERT_EQ(stopped.exit_code, 128 + SIGKILL) << "the save was never cut\n" << stopped.err;
    }
    ASSERT_TRUE(fs::exists(state) && !fs::is_empty(state)) << "the cut-off save left no copy";
    left = left_by(file, state);
  }

  // The files as the cut-off save left them again (the file keeps its two names).
  void as_left() {
    for (const auto& [path, bytes] : left) {
      std::FILE* f = std::fopen(path.c_str(), "r+b");
      if (f == nullptr) f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr) << path;
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
      std::fclose(f);
      fs::resize_file(path, bytes.size());
    }
  }

  // Starts the program in real windows with the script and the arguments, and waits for the
  // question about the file; 0 when it did not come.
  Window start(const string& script, const std::vector<string>& args = {}) {
    running = ide.start(script, args, {{"DISPLAY", display->display.c_str()}, {"QT_QPA_PLATFORM", nullptr}}, work, "qt");
    Window box = 0;
    XInput::until([&] { return (box = x->shown_box()) != 0 || running->child.wait(0) == os::Child::Wait::Ended; },
                  60000);
    EXPECT_NE(box, 0u) << "no question came:\n" << test::read_file(running->err_file);
    return box;
  }

  // Waits for the program to reach the script's `person` line at `mark`.
  bool reached(const string& mark) {
    const bool there = XInput::until([&] { return fs::exists(mark) || running->child.wait(0) == os::Child::Wait::Ended; },
                                     60000) &&
                       fs::exists(mark);
    EXPECT_TRUE(there) << "the program did not hand over at " << mark << ":\n" << test::read_file(running->err_file);
    return there;
  }

  // The person answers the question with a key.
  void answer(Window box, const string& chord) {
    EXPECT_TRUE(x->activate(box));
    EXPECT_TRUE(x->key(chord));
  }

  // What the program shows with the old text taken back while the program opened too: the Code
  // window is the file's, marked, and the Program window the program's; closing the main window
  // asks whether to save the file, and Cancel keeps everything open.
  void both_shown_and_guarded(const string& mark) {
    if (!reached(mark)) return;
    const string printed = test::read_file(running->out_file);
    // The file's own Code window (a caption may be shortened at its start), marked changed.
    const string caption = Printed::of(printed, "sdiedit").own("caption");
    EXPECT_TRUE(caption.ends_with("/Util.cls *")) << caption;
    EXPECT_EQ(Printed::of(printed, "sdiedit").own("modified"), "1");
    EXPECT_EQ(Printed::of(printed, "main").caption("programlabel"), program);
    const Window code = x->wait_role("sdiedit");
    EXPECT_TRUE(XInput::until([&] { return x->title(code).ends_with(" *"); })) << x->title(code);
    EXPECT_NE(x->wait_role("projecteditordlg"), 0u) << "the program is in no window";
    const Window main = x->wait_role("main");
    const std::vector<Window> before = x->stacking();
    EXPECT_TRUE(x->activate(main));
    EXPECT_TRUE(x->key("alt+F4"));
    Window asked = 0;
    XInput::until([&] { return (asked = x->shown_box()) != 0; });
    ASSERT_NE(asked, 0u) << "closing the main window asked nothing";
    EXPECT_EQ(x->title(asked), "Save Changes?");
    answer(asked, "alt+c");
    EXPECT_TRUE(XInput::until([&] { return x->shown_box() == 0; }));
    EXPECT_NE(x->by_role("sdiedit"), 0u) << "the Code window closed";
    fs::remove(mark);
  }

  test::IdeRun finish() {
    test::IdeRun run = test::IdeProgram::finish(*running, 60000);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    return run;
  }

  test::TempDir dir;
  std::unique_ptr<test::XDisplay> display;
  std::unique_ptr<XInput> x;
  test::IdeProgram ide{dir.file("ide")};
  const string work = dir.file("work");
  const string file = work + "/Util.cls";
  const string program = work + "/App1.cls";
  const string state = ide.places().home() + "/.local/state/quendrel/kept";
  const string quit = "menu main file_exit\nanswer &Yes\n";
  const string offer = "A save of '" + file + "' did not finish";
  std::map<string, string> left;
  std::unique_ptr<test::IdeProgram::Started> running;
};

TEST_F(KeptCopyInRealWindows, NoAsksAgainNextTimeAndYesThenSaveGivesTheFileItsOldText) {
  const string mark = dir.file("person");
  const Window declined = start("person " + mark + "\n" + quit);
  answer(declined, "alt+n");
  if (reached(mark)) fs::remove(mark);
  EXPECT_EQ(finish().count(offer), 1);
  EXPECT_EQ(left_by(file, state), left) << "No changed what the save left";

  const Window taken = start("person " + mark + "\n" + quit);
  answer(taken, "alt+y");
  if (reached(mark)) {
    const Window code = x->wait_role("sdiedit");
    EXPECT_TRUE(XInput::until([&] { return x->title(code).ends_with(" *"); })) << x->title(code);
    EXPECT_TRUE(x->activate(code));
    EXPECT_TRUE(x->key("ctrl+s"));
    EXPECT_TRUE(XInput::until([&] { return test::read_file(file) == old_text(); })) << "Ctrl+S wrote no old text";
    EXPECT_TRUE(XInput::until([&] { return !x->title(code).ends_with(" *"); })) << x->title(code);
    fs::remove(mark);
  }
  EXPECT_EQ(finish().count(offer), 1);
  EXPECT_EQ(test::read_file(file), old_text());
  EXPECT_EQ(test::read_file(work + "/Second"), old_text());
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_TRUE(fs::is_empty(state)) << "the record stayed";
  for (const fs::directory_entry& e : fs::directory_iterator(work)) EXPECT_NE(e.path().extension(), ".kept") << e.path();
}

// No keeps the copy until the file is saved whole: the file opened and saved after it, the copy
// stays where it is and no later start asks again. Discard deletes the copy and its record at
// once: no later start asks either, and the file stays as the cut left it.
TEST_F(KeptCopyInRealWindows, NoThenASaveOrDiscardSettlesTheQuestion) {
  const string mark = dir.file("person");
  const string copy = [&] {
    for (const auto& [path, bytes] : left)
      if (path.ends_with(".kept")) return path;
    return string();
  }();
  ASSERT_FALSE(copy.empty()) << "the cut-off save left no copy beside the file";

  const Window declined = start("person " + mark + "\nmenu main file_open\nfile \"" + file +
                                "\"\nanswer &No\ntype sdiedit . \"' mine\\n\"\nmenu main file_save\n" + quit);
  answer(declined, "alt+n");
  if (reached(mark)) fs::remove(mark);
  EXPECT_EQ(finish().count(offer), 2) << "asked at the start and at the open";
  EXPECT_TRUE(test::read_file(file).starts_with("' mine\n")) << "the file was not saved";
  EXPECT_TRUE(fs::is_empty(state)) << "the record of the copy declined stayed after the save";
  EXPECT_EQ(test::read_file(copy), left.at(copy)) << "No kept no copy";
  const test::IdeRun after_save = ide.run(quit, {}, {}, work);
  EXPECT_EQ(after_save.count(offer), 0) << after_save.box_text();

  fs::remove(copy);
  as_left();
  const Window discarded = start("person " + mark + "\n" + quit);
  answer(discarded, "alt+d");
  if (reached(mark)) fs::remove(mark);
  EXPECT_EQ(finish().count(offer), 1);
  EXPECT_TRUE(fs::is_empty(state)) << "the record of the copy discarded stayed";
  EXPECT_FALSE(fs::exists(copy)) << "Discard left the copy";
  EXPECT_EQ(test::read_file(file), left.at(file)) << "Discard changed the file";
  const test::IdeRun after_discard = ide.run(quit, {}, {}, work);
  EXPECT_EQ(after_discard.count(offer), 0) << after_discard.box_text();
}

TEST_F(KeptCopyInRealWindows, YesWithAProgramOnTheCommandLineOrHandedOverOpensBoth) {
  const string mark = dir.file("person");
  for (const bool handed_over : {false, true}) {
    SCOPED_TRACE(handed_over ? "handed over by a second start" : "on the command line");
    as_left();
    // The question is the person's: the script waits for the person before it prints.
    const Window box = start("person " + mark + "0\nprint sdiedit\nprint main\nperson " + mark + "\n" + quit,
                             handed_over ? std::vector<string>{} : std::vector<string>{program});
    if (handed_over) {
      const test::IdeRun second = ide.run("", {program}, {}, work, 60000);
      EXPECT_EQ(second.exit_code, 0) << second.err << second.box_text();
    }
    answer(box, "alt+y");
    if (reached(mark + "0")) fs::remove(mark + "0");
    both_shown_and_guarded(mark);
    const test::IdeRun run = finish();
    EXPECT_EQ(run.count(offer), 1) << run.box_text();
    EXPECT_EQ(run.count("Save Changes?"), 1) << run.box_text();
    EXPECT_EQ(left_by(file, state), left) << "the old text was saved, or its copy went, without a save";
  }
}

}  // namespace
