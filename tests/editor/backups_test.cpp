// The Code window's automatic backups: names, pruning, the timer, the warning on open and
// deleting all backups, with a clock the test sets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code_window.h"
#include "editor/backups.h"
#include "library/profstr.h"
#include "os/clock.h"
#include "runtime/files.h"
#include "runtime/reference.h"

namespace {

using std::string;
using testing_editor::CodeWindow;
namespace fs = std::filesystem;

// Drives the backup routines of the Code window against a temporary folder and checks the files
// left there. A test writes settings to ide.ini, opens and marks a text with open_edited, then
// ticks either by calling EDITWNDAUTOBACKUP directly or by advancing the person's clock. Two
// clocks are shared by all of this: `now` gives the stamps in the backup names, and the person's
// clock drives the timer. They move independently, so a test that needs a second backup name must
// call at() itself.
class Backups : public CodeWindow {
 protected:
  // The base goes first, since it points the environment at the ide.ini that set() writes. The
  // interval of 1 turns backups on for each test; a test that wants them off stores 0.
  void SetUp() override {
    CodeWindow::SetUp();
    os::Clock clock;
    // Read through `this` at each call, so a later at() takes effect without installing the clock
    // again.
    clock.local_now = [this] { return now; };
    clock.monotonic_ms = [this] { return person.now(); };
    os::set_clock(std::move(clock));
    set("AutoBackupInterval", "1");
  }
  void set(const string& key, const string& value) {
    PROFSTR::PROFILESTRPUT(dir.file("ide.ini"), "EditorOptionsDlg", key, value);
  }
  void at(int year, int month, int day, int hour, int minute, int second) {
    now = os::LocalTime{year, month, day, hour, minute, second, 0, 0};
  }
  // The file open in the Code window, edited so that a tick has something to back up.
  string open_edited(const string& file, const string& text = "changed\n") {
    // The file on disk keeps "original\n" while the window holds the new text, so a backup's
    // content shows that it was taken from the window. The mark is set last and by hand, after
    // opening and SETTEXT, because a tick on an unmarked text writes nothing.
    const string path = write(file, "original\n");
    TEXTEDIT::EDITWNDOPEN(w(), path, true, 0);
    rt::SETTEXT(w(), text);
    TEXTEDIT::SETMODIFYPRIVATE(w(), true);
    return path;
  }
  // Takes a bare name or a full path: the bare form matches what files() returns, the full form
  // what list() and the file checks need.
  string backup(const string& file, const string& stamp) { return file + " (" + stamp + ").bak"; }
  // Bare names in the top folder, without the settings file. Sorted because a directory iterator
  // gives no fixed order, so expected lists must be sorted the same way.
  std::vector<string> files() {
    std::vector<string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "ide.ini") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // One full path to a line, newest backup first, each ended by a line feed; empty when there are
  // none.
  string list(const string& file) {
    string l;
    TEXTEDIT::EDITWNDGETBACKUPLIST(file, l);
    return l;
  }

  // Noon on 31 January 2005 is the stamp that the tests expect until they move the clock.
  os::LocalTime now{2005, 1, 31, 12, 0, 0, 0, 1};
};

// Apart from the read-only file, the paths here are not created on disk: a name can be worked out
// for a file that does not exist.
TEST_F(Backups, NameCarriesTheLocalTimeAndResultCodesTellWhyNot) {
  string name, to_delete;
  int32_t code = -1;
  TEXTEDIT::EDITWNDGETBACKUPNAME("/src/a.cls", name, to_delete, code);
  EXPECT_EQ(code, TEXTEDIT::BACKUP_OK);
  EXPECT_EQ(name, "/src/a.cls (2005-01-31 12-00-00).bak");
  EXPECT_EQ(to_delete, "");

  const string readonly = write("ro.cls", "x");
  ::chmod(readonly.c_str(), 0444);
  // 229 characters plus the 26 of the suffix is 255, the longest name a backup may have.
  const string fits = "/" + string(224, 'n') + ".cls";
  // One character more: 1 + 225 + 4 is 230, and with the suffix 256, just past the limit.
  const string too_long = "/" + string(225, 'n') + ".cls";
  struct Case {
    string file;
    int32_t code;
    string text;
  } cases[] = {
      {"<untitled>", 1, "The filename is invalid."},
      {"", 1, "The filename is invalid."},
      {fits, 0, ""},
      {too_long, 2, "The filename is too long to include the timestamp."},
      {readonly, 3, "The file is read-only or is stored on a read-only disk."},
      {"/src/old.BAK", 4, "The file is already a backup file because it has the extension '.bak'."},
  };
  // The variable `name` is carried from case to case, so a refusal has to clear it. "<untitled>",
  // for example, starts with the name made for /src/a.cls still in it.
  for (const Case& c : cases) {
    TEXTEDIT::EDITWNDGETBACKUPNAME(c.file, name, to_delete, code);
    EXPECT_EQ(code, c.code) << c.file;
    EXPECT_EQ(name.empty(), c.code != 0) << c.file;
    string text;
    TEXTEDIT::EDITWNDBACKUPERRMSG(c.code, text);
    EXPECT_EQ(text, c.text) << c.file;
  }
}

// The backup removed is the one at place Maxfiles, counted from the newest of those present before
// the tick. With 3 present and a limit of 3 that is the oldest; with 5 present it is 03-00-00, and
// the two older ones stay. At most one goes per tick, so lowering the limit does not shrink the
// set.
TEST_F(Backups, ATickOnAChangedTextKeepsTheNewestMaxfiles) {
  struct Case {
    string max;
    std::vector<string> present;  // stamps of the backups there before the tick
    std::vector<string> after;    // stamps left after the tick at 2005-01-31 12-00-00
  } cases[] = {
      // three kept: a fourth is written and the oldest goes
      {"3", {"2005-01-30 09-00-00", "2005-01-30 10-00-00", "2005-01-30 11-00-00"},
       {"2005-01-30 10-00-00", "2005-01-30 11-00-00", "2005-01-31 12-00-00"}},
      // one kept: each tick replaces it
      {"1", {"2005-01-30 09-00-00"}, {"2005-01-31 12-00-00"}},
      // none pruned
      {"0", {"2005-01-30 09-00-00", "2005-01-30 10-00-00"},
       {"2005-01-30 09-00-00", "2005-01-30 10-00-00", "2005-01-31 12-00-00"}},
      {"", {"2005-01-30 09-00-00"}, {"2005-01-30 09-00-00", "2005-01-31 12-00-00"}},
      // lowered from 5 to 3: only the third newest goes, the two oldest stay
      {"3",
       {"2005-01-30 01-00-00", "2005-01-30 02-00-00", "2005-01-30 03-00-00", "2005-01-30 04-00-00",
        "2005-01-30 05-00-00"},
       {"2005-01-30 01-00-00", "2005-01-30 02-00-00", "2005-01-30 04-00-00", "2005-01-30 05-00-00",
        "2005-01-31 12-00-00"}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder apart from ide.ini, otherwise backups of the case
    // before would be counted.
    for (const string& f : files()) fs::remove(dir.file(f));
    set("AutoBackupMaxfiles", c.max);
    const string file = open_edited("a.cls", "new text\n");
    for (const string& stamp : c.present) write(backup("a.cls", stamp), "old");
    TEXTEDIT::EDITWNDAUTOBACKUP(w());
    // The source file itself is part of the listing and must survive the pruning.
    std::vector<string> expected = {"a.cls"};
    for (const string& stamp : c.after) expected.push_back(backup("a.cls", stamp));
    std::sort(expected.begin(), expected.end());
    // Comparing the whole listing catches a wrong deletion as well as a missing or extra backup.
    EXPECT_EQ(files(), expected) << "max " << c.max;
    EXPECT_EQ(test::read_file(backup(file, "2005-01-31 12-00-00")), "new text\n");
    // Starts as true so that the false below has to come from the window: a written backup clears
    // the mark.
    bool mark = true;
    TEXTEDIT::GETMODIFYPRIVATE(w(), mark);
    EXPECT_FALSE(mark);
    // Nothing changed since: the next tick writes nothing.
    at(2005, 1, 31, 12, 5, 0);
    // The clock was moved five minutes on, so an unwanted backup would get a name of its own and
    // show in the listing. At the same time it would reuse the first name and go unseen.
    TEXTEDIT::EDITWNDAUTOBACKUP(w());
    EXPECT_EQ(files(), expected) << "max " << c.max;
    // Back to noon, because the next case expects its backup under 12-00-00 again.
    at(2005, 1, 31, 12, 0, 0);
    TEXTEDIT::INITFILE(w());
  }
  EXPECT_TRUE(person.boxes.empty());
}

// A text at the Code window's limit is backed up whole. One too long to be read whole (typed
// into the window with its limit lifted) is not backed up cut
// short, and the environment goes on.
TEST_F(Backups, ATextAtTheLimitIsBackedUpWholeAndOneTooLongToReadWholeNotAtAll) {
  int halts = 0;
  // The hook refers to a local variable, so it has to be removed before the test returns.
  rt::set_halt_hook([&] { ++halts; });
  const string whole(static_cast<std::size_t>(TEXTEDIT::MAX_FILE_SIZE), 'w');
  const string file = open_edited("a.cls", whole);
  TEXTEDIT::EDITWNDAUTOBACKUP(w());
  // Compared inside EXPECT_TRUE so that a failure does not print both texts in full.
  EXPECT_TRUE(test::read_file(backup(file, "2005-01-31 12-00-00")) == whole);
  at(2005, 1, 31, 12, 5, 0);
  // As typing could make it before the window kept its limit.
  rt::SETMAXLENGTH(w(), 0);
  // With the limit lifted, 4,100,000 characters go in through the driver as typing would put them.
  ASSERT_TRUE(person.fill("sdiedit", ".", string(4100000, 'x')));
  TEXTEDIT::SETMODIFYPRIVATE(w(), true);
  // Queued before the tick, since the error box opens and is answered while the tick runs.
  person.answers.push_back("OK");
  TEXTEDIT::EDITWNDAUTOBACKUP(w());
  // The clock stood at 12:05, so even a partly written backup would be found under this name.
  EXPECT_FALSE(fs::exists(backup(file, "2005-01-31 12-05-00")));
  EXPECT_EQ(halts, 0);
  // Stops the test here if no box came, because back() on an empty vector is undefined.
  ASSERT_FALSE(person.boxes.empty());
  EXPECT_EQ(person.boxes.back().title, "Error 804");
  rt::set_halt_hook(nullptr);
  // The error handler and the pending error outlive the window, so both are reset to keep this
  // error out of later tests.
  SYSTEM::reset_errorhandler();
  rt::clear();
}

TEST_F(Backups, WithSoundsAPruningWaitsASecondBeforeItsSound) {
  std::vector<int64_t> waits;
  // The sleep is recorded instead of carried out, so the test takes no real time and can check the
  // exact length.
  os::set_sleep([&](int64_t ms) { waits.push_back(ms); });
  struct Case {
    string sounds;
    bool prune;
    std::vector<int64_t> waits;
  } cases[] = {{"1", true, {1001}}, {"1", false, {}}, {"0", true, {}}};  // one second, and a millisecond more
  for (const Case& c : cases) {
    for (const string& f : files()) fs::remove(dir.file(f));
    set("chkSoundEffects", c.sounds);
    set("AutoBackupMaxfiles", c.prune ? "1" : "0");
    open_edited("a.cls");
    write(backup("a.cls", "2005-01-30 08-00-00"), "old");
    // Emptied after the setup, so that only sleeps made by the tick are compared.
    waits.clear();
    TEXTEDIT::EDITWNDAUTOBACKUP(w());
    // A wait needs both conditions: sounds on and a backup pruned. Sounds on with a limit of 0
    // prunes nothing and does not wait; pruning with sounds off does not wait either.
    EXPECT_EQ(waits, c.waits) << c.sounds << c.prune;
    EXPECT_EQ(fs::exists(dir.file(backup("a.cls", "2005-01-30 08-00-00"))), !c.prune);
    TEXTEDIT::INITFILE(w());
  }
  // Put back because the replacement refers to the local vector.
  os::set_sleep(nullptr);
}

// A name counts when it is the exact file name, a blank, and a full stamp in parentheses before
// ".bak". The near misses each break one part: no stamp, a word in its place, a one-digit hour, a
// longer file name, or other letter case.
TEST_F(Backups, OnlyNamesOfTheBackupFormCount) {
  set("AutoBackupMaxfiles", "1");
  const string file = open_edited("a.cls");
  // The user's own files beside it, and backups of other files that share the prefix.
  for (const char* other : {"a.cls.bak", "a.cls old.bak", "a.cls (copy).bak", "a.cls (2005-01-30 9-00-00).bak",
                            "a.clsx (2005-01-30 09-00-00).bak", "A.CLS (2005-01-30 09-00-00).bak"})
    write(other, "mine");
  write(backup("a.cls", "2005-01-29 08-00-00"), "old");
  write(backup("a.cls", "2005-01-30 08-00-00"), "old");
  EXPECT_EQ(list(file), backup(file, "2005-01-30 08-00-00") + "\n" + backup(file, "2005-01-29 08-00-00") + "\n");
  TEXTEDIT::EDITWNDAUTOBACKUP(w());
  // With a limit of 1 the newest earlier backup, of 30 January, makes way and the one of 29
  // January stays. The six near misses are untouched. The order is by character code, so "A.CLS"
  // comes before "a.cls".
  EXPECT_EQ(files(), (std::vector<string>{"A.CLS (2005-01-30 09-00-00).bak", "a.cls",
                                          "a.cls (2005-01-29 08-00-00).bak", "a.cls (2005-01-30 9-00-00).bak",
                                          "a.cls (2005-01-31 12-00-00).bak", "a.cls (copy).bak", "a.cls old.bak",
                                          "a.cls.bak", "a.clsx (2005-01-30 09-00-00).bak"}));
  EXPECT_EQ(list("<untitled>"), "");
}

// Deletion has to come after a successful write. With a limit of 1 the old backup is due to go,
// and losing it when the new one fails would leave no backup at all.
TEST_F(Backups, ABackupNotWrittenDeletesNoOlderOne) {
  set("AutoBackupMaxfiles", "1");
  const string file = open_edited("a.cls");
  write(backup("a.cls", "2005-01-30 08-00-00"), "old");
  // The new backup's name is taken by a folder: nothing is written, and a box says why.
  fs::create_directory(backup(file, "2005-01-31 12-00-00"));
  person.answers.push_back("OK");
  TEXTEDIT::EDITWNDAUTOBACKUP(w());
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].text, TEXTEDIT::name_taken_text(file, backup(file, "2005-01-31 12-00-00")));
  // The folder in the way is neither replaced nor written into.
  EXPECT_TRUE(fs::is_empty(backup(file, "2005-01-31 12-00-00")));
  EXPECT_EQ(test::read_file(backup(file, "2005-01-30 08-00-00")), "old");
  // The failure is reported by the box alone and leaves no runtime error behind.
  EXPECT_EQ(rt::pending(), 0);
  // The mark was cleared before the write: the next try waits for the next change.
  bool mark = true;
  TEXTEDIT::GETMODIFYPRIVATE(w(), mark);
  EXPECT_FALSE(mark);
}

TEST_F(Backups, FilesThatCannotBeBackedUpStayMarkedAndWarnOnOpen) {
  // The extension is in capitals to show that ".bak" is matched without regard to case.
  const string bak = write("x.BAK", "text");
  const string warning =
      "Automatic Backups and Undo will not work for the following file:\n\n\t'" + bak +
      "'\n\nThe file is already a backup file because it has the extension '.bak'.\n"
      "To enable Automatic Backups and Undo for this file, close the file, make a copy\n"
      "and rename it, then re-open it\n";
  // No answer is queued, so the person just closes the warning; the file opens all the same.
  TEXTEDIT::EDITWNDOPEN(w(), bak, true, 0);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].text, warning);
  rt::SETTEXT(w(), "edited");
  TEXTEDIT::SETMODIFYPRIVATE(w(), true);
  TEXTEDIT::EDITWNDAUTOBACKUP(w());
  EXPECT_EQ(files(), std::vector<string>{"x.BAK"});
  // Starts as false, so the true below proves that the refused tick left the mark standing, unlike
  // a write that was tried and failed.
  bool mark = false;
  TEXTEDIT::GETMODIFYPRIVATE(w(), mark);
  EXPECT_TRUE(mark);

  // An untitled text is never backed up either; with backups off, opening warns of nothing.
  TEXTEDIT::EDITWNDNEW(w(), "untitled text");
  TEXTEDIT::EDITWNDAUTOBACKUP(w());
  EXPECT_EQ(files(), std::vector<string>{"x.BAK"});
  set("AutoBackupInterval", "0");
  // The new interval is in ide.ini by now, and the window is set up afresh before the next file is
  // opened.
  TEXTEDIT::INITFILE(w());
  const string readonly = write("ro.cls", "x");
  ::chmod(readonly.c_str(), 0444);
  // Drops the earlier warning so that the count below is about this opening alone.
  person.boxes.clear();
  // A read-only file is refused with code 3 when a backup name is asked for, so with backups on it
  // would have a reason to warn.
  TEXTEDIT::EDITWNDOPEN(w(), readonly, true, 0);
  EXPECT_EQ(name(), readonly);
  EXPECT_TRUE(person.boxes.empty());
}

TEST_F(Backups, TheTimerTicksInTheCodeWindowAndTheLabelMirrorsIt) {
  // The label belongs to the file information window, which has to be loaded before its caption
  // can be set and read.
  rt::LOAD(TEXTEDIT::fileinfo.window);
  rt::Value& label = TEXTEDIT::fileinfo.label2;
  const string file = open_edited("a.cls");

  // An interval of 0 starts no timer. The label shows "0" for stopped and "1" for running, not the
  // number of minutes, as the interval of 2 below shows.
  TEXTEDIT::EDITWNDSETTIMER(w(), label, 0);
  EXPECT_EQ(rt::GETCAPTION(label), "0");
  person.advance(10 * 60000);
  EXPECT_EQ(list(file), "");
  TEXTEDIT::EDITWNDKILLTIMER(w(), label);  // not running: nothing to stop
  EXPECT_EQ(rt::pending(), 0);

  TEXTEDIT::EDITWNDSETTIMER(w(), label, 2);
  EXPECT_EQ(rt::GETCAPTION(label), "1");
  // Two minutes are 120,000 milliseconds: one short of that nothing may happen, and the next
  // millisecond brings the tick.
  person.advance(119999);
  EXPECT_EQ(list(file), "");
  person.advance(1);
  // The stamp is still noon, because advancing the person's clock does not move `now`.
  EXPECT_EQ(list(file), backup(file, "2005-01-31 12-00-00") + "\n");

  TEXTEDIT::EDITWNDKILLTIMER(w(), label);
  EXPECT_EQ(rt::GETCAPTION(label), "0");
  at(2005, 1, 31, 12, 2, 0);
  // A fresh mark and a new time are set so that a timer still running would write a second,
  // differently named backup in the ten minutes that follow.
  TEXTEDIT::SETMODIFYPRIVATE(w(), true);
  person.advance(10 * 60000);
  EXPECT_EQ(list(file), backup(file, "2005-01-31 12-00-00") + "\n");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(person.boxes.empty());
}

TEST_F(Backups, DeleteAllTakesOnlyBackupsAndOnlyOnOk) {
  // The backups lie in three places: below one configured folder, directly in another, and beside
  // the file open in the window. The search has to reach each of them, subfolders included.
  fs::create_directories(dir.file("lib/sub"));
  fs::create_directories(dir.file("examples"));
  PROFSTR::PROFILESTRPUT(dir.file("ide.ini"), "PathsOptionsDlg", "Edit1", dir.file("lib"));
  PROFSTR::PROFILESTRPUT(dir.file("ide.ini"), "PathsOptionsDlg", "Edit4", dir.file("examples"));
  const string b1 = write("lib/sub/c.cls (2005-01-30 08-00-00).bak", "12345");
  const string b2 = write("examples/e.cls (2005-01-30 08-00-00).bak", "12");
  // Ends in ".bak" but has no stamp, so it is the user's own file and must be neither counted nor
  // deleted.
  const string own = write("lib/mine.bak", "keep me");
  open_edited("a.cls");
  const string b3 = write("a.cls (2005-01-30 08-00-00).bak", "1");

  person.answers.push_back("&Cancel");
  TEXTEDIT::EDITWNDDELETEBACKUPS("Editor Options");
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].title, "Editor Options");
  // The sizes are 5 + 2 + 1 = 8 bytes. The user's own file would have made it 4 files and 15
  // bytes.
  EXPECT_EQ(person.boxes[0].text,
            "3 backup files, 8 bytes total.\nTo delete all these files, select any one file and press OK.\n"
            "Or press Cancel not to delete anything.\n");
  for (const string& f : {b1, b2, b3, own}) EXPECT_TRUE(fs::exists(f)) << f;

  person.answers.push_back("&OK");
  // One item is chosen, yet OK deletes all three: the choice merely confirms.
  person.chosen.push_back(b2);
  TEXTEDIT::EDITWNDDELETEBACKUPS("Editor Options");
  for (const string& f : {b1, b2, b3}) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(own));

  // Only empty backups left: nothing to delete.
  write("a.cls (2005-01-30 09-00-00).bak", "");
  person.boxes.clear();
  // The box is expected although a backup is there, since it holds 0 bytes.
  person.answers.push_back("OK");
  TEXTEDIT::EDITWNDDELETEBACKUPS("Editor Options");
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].text, "There are no backup files to delete.");
}

}  // namespace
