// Boxes and common dialogs answered by the script.
#include <cstring>
#include <sstream>

#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// Checks that boxes and common dialogs take their results from queued answers instead of a person.
// A test queues actions on a driver, calls the dialog functions and compares the return values,
// the output buffers and the recorded questions. Answers are used in the order they were queued,
// so they must stand in the order of the boxes. A box with no answer, or one that does not fit,
// counts as closed and adds a failure to the driver.
class DialogTest : public KeshTest {};

TEST_F(DialogTest, MsgBoxAnswersWithTheButtonPressedOrTwoWhenClosed) {
  // The box's own buttons are numbered from 101 in the order of the list, so Halt is 102. An
  // answer names a button by its text, where letter case and the ampersand do not count, or by its
  // position from 1: answer(2) is Halt too. Closing gives 2, which no button can have.
  struct Case {
    Action answer;
    int32_t result;
  } cases[] = {{act::answer("Halt"), 102},
               {act::answer("&continue"), 101},
               {act::answer(2), 102},
               {act::dismiss(), 2},
               {act::cancel(), 2}};
  for (const Case& c : cases) {
    driver.queue(c.answer);
    EXPECT_EQ(c.result, MsgBox(0, "Error 651", "Cannot read from file", "Continue\nHalt\n", 0))
        << c.answer.describe();
  }
  EXPECT_TRUE(driver.failures().empty());
  // The record counts the buttons from 1, so Halt is 2 here though the call returned 102. The line
  // feed after Halt makes no third button.
  EXPECT_EQ("msgbox \"Error 651\" \"Cannot read from file\" [Continue|Halt] -> 2",
            screen().questions[0]);
}

TEST_F(DialogTest, AnAnswerThatFitsNoBoxIsAFailureAndTheBoxCountsAsClosed) {
  struct Case {
    std::vector<Action> script;
    const char* says;
  } cases[] = {
      {{}, "no answer for the message box \"Q\""},
      {{act::click("dlg", "ok")}, "does not answer the message box"},
      {{act::answer("Maybe")}, "has no such button"},
  };
  for (const Case& c : cases) {
    // A driver for each case starts with no failures, so the count of one below belongs to this
    // box alone.
    Driver d;
    d.queue(c.script);
    EXPECT_EQ(2, MsgBox(0, "Q", "text", "Yes\nNo", 0));
    ASSERT_EQ(1u, d.failures().size());
    EXPECT_NE(std::string::npos, d.failures()[0].find(c.says)) << d.failures()[0];
    EXPECT_NE(std::string::npos, d.failures()[0].find("\"Q\" saying \"text\" with the buttons \"Yes\" \"No\""))
        << "the failure names the box's text and buttons: " << d.failures()[0];
  }
}

TEST_F(DialogTest, TheBoxLogHasALinePerBoxAnsweredOrNot) {
  std::ostringstream log;
  driver.box_log = &log;
  // Two answers serve three boxes. The last box finds the queue empty, returns 2 as closed and is
  // logged with 0 for no button.
  driver.queue({act::answer("No"), act::input("typed")});
  EXPECT_EQ(7, MsgBoxEx(0, "Exit now?", 0x4, "Any unsaved\nchanges", "", "", 0));
  char buf[64] = "";
  EXPECT_EQ(101, InputBox(0, "Title", "Name:", "&OK\n&Cancel", 0, buf, sizeof buf));
  EXPECT_EQ(2, MsgBox(0, "Error 652", "File(s) were not saved", "OK", 0));
  EXPECT_EQ(
      "msgbox \"Any unsaved\\nchanges\" \"Exit now?\" [&Yes|&No] -> 2\n"
      "inputbox \"Title\" \"Name:\" [&OK|&Cancel] -> 1 \"typed\"\n"
      "msgbox \"Error 652\" \"File(s) were not saved\" [OK] -> 0\n",
      log.str());
  // The stream is local to this test and the driver outlives it, so the pointer must not stay
  // behind.
  driver.box_log = nullptr;
}

TEST_F(DialogTest, MsgBoxExAnswersWithTheButtonsIdentifier) {
  // Here the results are the system's button identifiers, not numbers from 101. What closing gives
  // depends on the buttons: 2 where there is a Cancel (0x3), 7 for Yes and No alone (0x4).
  struct Case {
    int32_t flags;
    Action answer;
    int32_t result;
  } cases[] = {
      {0x0, act::answer("OK"), 1},         {0x1, act::answer("Cancel"), 2},
      {0x3, act::answer("No"), 7},         {0x4, act::answer("Yes"), 6},
      {0x4, act::dismiss(), 7},            {0x3, act::dismiss(), 2},
      {0x2, act::answer("Retry"), 4},      {0x4000, act::answer("Help"), 9},
      {0x6, act::answer("Continue"), 11},
  };
  for (const Case& c : cases) {
    driver.queue(c.answer);
    EXPECT_EQ(c.result, MsgBoxEx(0, "Exit now?", c.flags, "Edit", "", "", 0))
        << c.flags << " " << c.answer.describe();
  }
}

TEST_F(DialogTest, InputBoxGivesTheTypedTextForOkAndLeavesTheBufferOtherwise) {
  char buf[1026] = "default";
  driver.queue(act::input("typed"));
  EXPECT_EQ(101, InputBox(0, "Title", "Name:", "&OK\n&Cancel", 0, buf, sizeof buf));
  EXPECT_STREQ("typed", buf);
  driver.queue(act::answer("Cancel"));
  EXPECT_EQ(102, InputBox(0, "Title", "Name:", "&OK\n&Cancel", 0, buf, sizeof buf));
  driver.queue(act::dismiss());
  EXPECT_EQ(2, InputBox(0, "Title", "Name:", "&OK\n&Cancel", 0, buf, sizeof buf));
  driver.queue(act::answer("OK"));
  // The buffer goes in as the default text. This answer presses OK without typing, so the same
  // text must come back.
  std::strcpy(buf, "kept");
  EXPECT_EQ(101, InputBox(0, "Title", "Name:", "&OK\n&Cancel", 0, buf, sizeof buf));
  EXPECT_STREQ("kept", buf) << "OK on an untouched field gives the default text";
}

TEST_F(DialogTest, ListBoxGivesTheChosenItem) {
  char buf[1025] = {};
  driver.queue(act::choose("beta"));
  EXPECT_EQ(101, ListBox(0, "Pick", "One:", "alpha\nbeta\n", "&OK\n&Cancel", 0, 0, 0, buf, sizeof buf));
  EXPECT_STREQ("beta", buf);
  // The list holds no such item. The first choice added no failure, so the count of one is this
  // call's.
  driver.queue(act::choose("gamma"));
  ListBox(0, "Pick", "One:", "alpha\nbeta\n", "&OK\n&Cancel", 0, 0, 0, buf, sizeof buf);
  EXPECT_EQ(1u, driver.failures().size()) << "an item the list does not hold";
}

TEST_F(DialogTest, FileDialogsGiveTheChosenNameOrNothing) {
  char buf[256] = "x";
  // The four answers go to the four dialogs below in turn: an open, a cancelled open, a save and a
  // folder.
  driver.queue({act::file("/tmp/a.cls"), act::cancel(), act::file("/tmp/out.rc"),
                act::file("/tmp/folder")});
  EXPECT_EQ(0, OpenFileDialog("File-Open", 0, "*.cls", nullptr, buf, sizeof buf));
  EXPECT_STREQ("/tmp/a.cls", buf);
  // The buffer still holds the first name, so the empty string afterwards shows that cancelling
  // clears it.
  OpenFileDialog("File-Open", 0, "*.cls", "Classes (*.cls)|*.cls|", buf, sizeof buf);
  EXPECT_STREQ("", buf);
  SaveAsDialog("Save", 0, "*.rc", nullptr, buf, sizeof buf);
  EXPECT_STREQ("/tmp/out.rc", buf);
  OpenFolderDialog("Folder", 0, "/tmp", buf, sizeof buf);
  EXPECT_STREQ("/tmp/folder", buf);
  EXPECT_EQ("open \"File-Open\" \"*.cls\" -> \"/tmp/a.cls\"", screen().questions[0]);
  EXPECT_EQ("open \"File-Open\" \"*.cls\" -> cancel", screen().questions[1]);
}

TEST_F(DialogTest, SeveralFilesComeBackOneNamePerLine) {
  char buf[2040] = {};
  // The names are queued with a line feed between them, and the buffer gets one after the last
  // name too.
  driver.queue(act::file("/tmp/a.txt\n/tmp/b.txt"));
  OpenFileDialog("Files", 0x10, "*.txt", nullptr, buf, sizeof buf);
  EXPECT_STREQ("/tmp/a.txt\n/tmp/b.txt\n", buf);
}

TEST_F(DialogTest, FontColourAndPrintDialogs) {
  char font[33] = "Courier New";
  int32_t size = 10;
  // Both flags start as the opposite of what the answer gives, so the checks show that each was
  // written.
  uint8_t bold = 0, italic = 1;
  driver.queue({act::font("Mono", 12, true), act::cancel()});
  FontDialog("Font", 0, font, sizeof font, &size, &bold, &italic);
  EXPECT_STREQ("Mono", font);
  EXPECT_EQ(12, size);
  EXPECT_EQ(1, bold);
  EXPECT_EQ(0, italic);
  FontDialog("Font", 0, font, sizeof font, &size, &bold, &italic);
  EXPECT_STREQ("", font);
  EXPECT_EQ(12, size) << "a cancelled dialog leaves the numbers";

  int32_t colour = 0x123456;
  // The second answer cancels, which turns the colour into -1, a value outside 0 to 0xFFFFFF.
  driver.queue({act::colour(0xFF00FF), act::cancel()});
  ColourDialog("Colour", 0, &colour);
  EXPECT_EQ(0xFF00FF, colour);
  ColourDialog("Colour", 0, &colour);
  EXPECT_EQ(-1, colour);

  char printer[256] = "PDF";
  // Five different numbers would show a swap as well as a change. Choosing a printer replaces the
  // name alone.
  int32_t a = 1, b = 2, c = 3, d = 4, e = 5;
  driver.queue({act::printer("Laser"), act::cancel()});
  PrintDialog("Print", 0, printer, sizeof printer, &a, &b, &c, &d, &e);
  EXPECT_STREQ("Laser", printer);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5}), (std::vector<int32_t>{a, b, c, d, e}));
  PrintDialog("Print", 0, printer, sizeof printer, &a, &b, &c, &d, &e);
  EXPECT_STREQ("", printer);
}

}  // namespace
}  // namespace kesh::testing
