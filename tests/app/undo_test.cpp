// Edit - Undo: restoring the Code window's file from an automatic backup through the dialog
// `undodlg`, with a clock the test sets.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/editmenu.h"
#include "editor/textedit.h"
#include "ide_session.h"
#include "kesh/stand_in.h"
#include "library/profstr.h"
#include "os/clock.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "support/temp_dir.h"

namespace {

using std::string;
namespace fs = std::filesystem;

class Undo : public testing_app::IdeSession {
 protected:
  void SetUp() override {
    os::Clock clock;
    clock.local_now = [this] { return now; };
    clock.monotonic_ms = [this] { return driver.now(); };
    os::set_clock(std::move(clock));
    PROFSTR::PROFILESTRPUT(ini(), "Editoroptionsdlg", "AutoBackupInterval", "5");
    start();
    if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::LOAD(TEXTEDIT::sdiedit);
    file = folder_.write("a.cls", "current\n");
    b = folder_.write("a.cls (2005-01-31 12-00-00).bak", "restored\n");
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
    TEXTEDIT::EDITWNDSETTIMER(TEXTEDIT::sdiedit, label(), 5);
    driver.output = &printed;
  }
  rt::Value& label() { return IDE::control("lblautobackuptimer"); }
  string kept() const { return file + " (2005-02-01 09-30-00).bak"; }
  void undo(const string& backup) { EDITMENU::DO_UNDO("Edit-Undo (restore from backup)", backup, label()); }
  string editor_text() { return rt::GETTEXT(TEXTEDIT::sdiedit); }
  // Whether a printed window showed the text (its start, in the printed form).
  bool shows(const string& text) {
    string quoted = kesh::quote_text(text);
    if (quoted.size() > 1 && quoted.back() == '"') quoted.pop_back();
    return printed.str().find(quoted) != string::npos;
  }

  os::LocalTime now{2005, 2, 1, 9, 30, 0, 0, 2};
  string file, b;
  std::ostringstream printed;
};

TEST_F(Undo, OkRenamesTheFileToANewBackupAndCopiesTheChosenOneOverIt) {
  driver.queue({kesh::act::print("undodlg"), kesh::act::click("undodlg", "pushbutton1")});
  undo(b);
  EXPECT_TRUE(shows("Restore 'a.cls' to how it was on Monday 2005-01-31 12:00."));
  EXPECT_TRUE(shows("1. The copy of 'a.cls' in the editor will be closed.\n2. '" + file + "' will be renamed to '" +
                    kept() + "'.\n3. '" + b + "' will be copied to '" + file + "'.\n"));
  EXPECT_EQ(testing_support::TempFolder::read(file), "restored\n");
  EXPECT_EQ(testing_support::TempFolder::read(kept()), "current\n");
  EXPECT_EQ(testing_support::TempFolder::read(b), "restored\n");
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), file);
  EXPECT_EQ(editor_text(), "restored\n");
  bool mark = true;
  TEXTEDIT::GETMODIFYPRIVATE(TEXTEDIT::sdiedit, mark);
  EXPECT_FALSE(mark);
  EXPECT_EQ(rt::GETCAPTION(label()), "1");  // the timer runs again
  EXPECT_FALSE(SYSTEM::ISLOADED(EDITMENU::undo_controls().window));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Undo, CancellingTheDialogOrTheSaveQuestionChangesNoFile) {
  // Unsaved changes: four steps, the save question first.
  rt::SETTEXT(TEXTEDIT::sdiedit, "edited\n");
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  driver.queue({kesh::act::print("undodlg"), kesh::act::click("undodlg", "pushbutton3")});
  undo(b);
  EXPECT_TRUE(shows("1. You will be prompted whether to save changes in the text editor.\n2. The copy of"));
  driver.queue({kesh::act::click("undodlg", "pushbutton1"), kesh::act::answer("&Cancel")});
  undo(b);
  driver.queue({kesh::act::key("undodlg", SYSTEM::KEY_ESCAPE)});
  undo(b);
  EXPECT_EQ(testing_support::TempFolder::read(file), "current\n");
  EXPECT_FALSE(fs::exists(kept()));
  EXPECT_EQ(editor_text(), "edited\n");
  EXPECT_EQ(rt::GETCAPTION(label()), "1");
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Undo, ARestoreThatCannotKeepTheCurrentFileDoesNothing) {
  // The name the current file would be kept under is taken: nothing is copied or replaced, a box
  // says so, and the file is open as it was.
  folder_.write("a.cls (2005-02-01 09-30-00).bak", "someone else's\n");
  driver.queue({kesh::act::click("undodlg", "pushbutton1"), kesh::act::answer("OK")});
  undo(b);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("was not restored"), string::npos) << boxes()[0];
  EXPECT_EQ(testing_support::TempFolder::read(file), "current\n");
  EXPECT_EQ(testing_support::TempFolder::read(kept()), "someone else's\n");
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), file);
  EXPECT_EQ(editor_text(), "current\n");

  // A file that can have no backup of its own is not replaced, and the dialog is not offered.
  // Opening it warns once, and so does the restore.
  const string bak = folder_.write("b.bak", "x");
  driver.queue({kesh::act::answer("OK"), kesh::act::answer("OK")});
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, bak, false, 0);
  undo(b);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[1], boxes()[2]);
  EXPECT_EQ(testing_support::TempFolder::read(bak), "x");
  EXPECT_EQ(rt::GETCAPTION(label()), "1");
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Undo, AMissingFileOrBackupIsReportedAndTheTimerLeftAlone) {
  struct Case {
    string open;  // the Code window's file ("" none)
    string backup;
    string message;
  } cases[] = {
      {"", "", "The following filename:\n\n\t''\n\nis missing or invalid. No restore points are available for this file.\n"},
      {"a.cls", "/nowhere/a.cls (2005-01-31 12-00-00).bak",
       "The following backup file:\n\n\t'/nowhere/a.cls (2005-01-31 12-00-00).bak'\n\nis missing or invalid. "
       "The file cannot be used as a restore point.\n"},
  };
  for (const Case& c : cases) {
    TEXTEDIT::INITFILE(TEXTEDIT::sdiedit);
    if (!c.open.empty()) TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
    rt::SETCAPTION(label(), "running");
    kesh::headless()->questions.clear();
    driver.queue(kesh::act::answer("OK"));
    undo(c.backup);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(kesh::quote_text(c.message)), string::npos) << boxes()[0];
    EXPECT_EQ(rt::GETCAPTION(label()), "running");
  }
}

TEST_F(Undo, DetailsGrowAndShrinkTheDialogAndMoveOk) {
  EDITMENU::UndoControls& u = EDITMENU::undo_controls();
  rt::LOAD(u.window);
  auto pos = [](const rt::Value& r) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(r, 0, x, y, w, h);
    return std::array<int32_t, 4>{x, y, w, h};
  };
  const auto dialog = pos(u.window), ok = pos(u.pushbutton1);
  const auto details = pos(u.lblmoredetails), prompt = pos(u.lblprompt);
  for (int round = 0; round < 2; ++round) {
    EDITMENU::UNDODLG(SYSTEM::COMMAND_EVENT, rt::ref_id(u.pushbutton2), 0);
    const auto& last = round == 0 ? details : prompt;
    EXPECT_EQ(pos(u.window), (std::array<int32_t, 4>{dialog[0], dialog[1], dialog[2], last[1] + last[3] + ok[3] + 40}));
    EXPECT_EQ(pos(u.pushbutton1), (std::array<int32_t, 4>{ok[0], last[1] + last[3] + 20, ok[2], ok[3]}));
    EXPECT_EQ(rt::GETCAPTION(u.pushbutton2), round == 0 ? "Hide details" : "Details...");
    bool visible = false;
    rt::GETVISIBLE(u.lblmoredetails, visible);
    EXPECT_EQ(visible, round == 0);
  }
  rt::UNLOAD(u.window);
}

TEST(EmbeddedDate, BackupNamesGiveTheirOwnTime) {
  struct Case {
    string name, date;
  } cases[] = {
      {"/src/a.cls (2005-01-31 12-00-00).bak", "2005-01-31 12-00-00"},
      // parentheses in front of the time: a backup's own time still wins
      {"/w/old (copy)/a (2).cls (2011-11-27 10-00-00).bak", "2011-11-27 10-00-00"},
      // any other name: the text between the first "(" and the first ")"
      {"/src/a.cls (before).bak", "before"},
      {"/src/a (1).cls", ""},
      {"/src/a.cls.bak", ""},
      {"/src/a) (b.cls", ""},
  };
  for (const Case& c : cases) {
    string date = "x";
    EDITMENU::FILEGETEMBEDDEDDATE(c.name, date);
    EXPECT_EQ(date, c.date) << c.name;
  }
}

}  // namespace
