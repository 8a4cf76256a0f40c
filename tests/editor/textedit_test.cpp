// The Code window: open, save, close and the recent-files list, on the environment's windows.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/unit_windows.h"
#include "editor/textedit.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "code_window.h"

namespace {

using std::string;
using testing_editor::CodeWindow;
using testing_editor::kResources;

// Drives the Code window through the TEXTEDIT calls and checks what a person would notice: file
// name, text, selection, caption, changed flag, message boxes and the bytes left on disk. The
// fixture's `person` plays the user: a test queues button captions in `person.answers` before the
// call that asks, and reads the boxes shown from `person.boxes`. Both lists live through a whole
// test, so tests with several steps clear or replace them between steps. The RecentFiles tests at
// the end use the same fixture but check the [MRU] section of an ini file in the temporary folder.
TEST_F(CodeWindow, OpensFilesUpToTheLimitOnly) {
  string at = write("at.txt", string(4000000, 'a'));
  string over = write("over.txt", string(4000001, 'a'));
  // The oversized file goes first, while the window has no file, so an empty name afterwards shows
  // that the refusal left the window as it was.
  TEXTEDIT::EDITWNDOPEN(w(), over, true, 0);
  EXPECT_EQ(name(), "");
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(last_box(), "The following file is too big to be loaded:\n\n\t" + over +
                            "\n\nThe maximum size is 4000000 bytes.");
  TEXTEDIT::EDITWNDOPEN(w(), at, true, 0);
  EXPECT_EQ(name(), at);
  EXPECT_EQ(text().size(), 4000000u);
  // Still the one box from the refusal: a file of exactly 4000000 bytes opens without a word.
  EXPECT_EQ(person.boxes.size(), 1u);
}

// A text at the limit is saved and searched whole. One too long to be read whole (typed
// into the window with its limit lifted) is never written cut
// short: the save writes nothing, a box tells why, and the environment goes on, Find too.
TEST_F(CodeWindow, ATextIsSavedWholeOrNotAtAll) {
  int halts = 0;
  rt::set_halt_hook([&] { ++halts; });
  // The padding is four short of the limit and " end" fills those four, so the text is exactly
  // MAX_FILE_SIZE long and the word to find sits at its very end.
  const string at_limit = string(static_cast<std::size_t>(TEXTEDIT::MAX_FILE_SIZE) - 4, 'a') + " end";
  const string f = write("limit.txt", "as it was\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  rt::SETTEXT(w(), at_limit);
  rt::SETMODIFY(w(), true);
  TEXTEDIT::EDITWNDSAVE(w(), false);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of millions of
  // characters.
  EXPECT_TRUE(test::read_file(f) == at_limit);
  COMMDLGS::FINDNEXT(w(), "end", false, true, true);
  int32_t start = 0, length = 0;
  rt::GETSELECTION(w(), start, length);
  // Positions count from 1: the padding ends at MAX_FILE_SIZE - 4, the blank follows at - 3, and
  // the "e" of "end" is at - 2.
  EXPECT_EQ(start, TEXTEDIT::MAX_FILE_SIZE - 2);
  EXPECT_EQ(length, 3);
  EXPECT_TRUE(person.boxes.empty());

  // As typing could make it before the window kept its limit.
  rt::SETMAXLENGTH(w(), 0);
  // 4100000 characters are above the limit, which the window accepts only because its maximum
  // length was just set to 0.
  ASSERT_TRUE(person.fill("sdiedit", ".", string(4100000, 'x')));
  person.answers.push_back("OK");
  TEXTEDIT::EDITWNDSAVE(w(), false);
  // The file must still hold the text of the first save; a save that cut the long text short would
  // show up here.
  EXPECT_TRUE(test::read_file(f) == at_limit) << test::read_file(f).size();
  EXPECT_TRUE(modified());
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes.back().title, "Error 804");
  // A second answer, in case the search raises a box of its own over the same long text.
  person.answers.push_back("OK");
  COMMDLGS::FINDNEXT(w(), "xx", false, true, true);
  EXPECT_EQ(halts, 0);
  // The hook refers to the local `halts`, which ends with this test, so it must not stay set.
  rt::set_halt_hook(nullptr);
  // The save above ran into an error on purpose; the error handler and the pending error are reset
  // so that neither carries over into later tests.
  SYSTEM::reset_errorhandler();
  rt::clear();
}

TEST_F(CodeWindow, OpensAtALine) {
  // The same three lines with and without a final line feed: the line count must be 3 for both.
  for (string content : {"one\ntwo\nthree\n", "one\ntwo\nthree"}) {
    string f = write("three.txt", content);
    TEXTEDIT::INITFILE(w());
    person.boxes.clear();
    TEXTEDIT::EDITWNDOPEN(w(), f, true, 5);
    EXPECT_EQ(last_box(), "File: " + f + "\nCannot hilight line 5.\nThere are 3 line(s) in the file.") << content;
    TEXTEDIT::EDITWNDOPEN(w(), f, true, 3);
    int32_t start = 0, length = 0;
    rt::GETSELECTION(w(), start, length);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(length, content.back() == '\n' ? 6 : 5);
  }
}

TEST_F(CodeWindow, ReopeningKeepsOrReloadsEdits) {
  string f = write("a.txt", "disk\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  // Written behind the window's back, so the window's text and the disk now differ although the
  // window's own flag says unchanged.
  test::write_file(f, "changed on disk\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);  // unchanged: takes what another program wrote
  EXPECT_EQ(text(), "changed on disk\n");

  rt::SETTEXT(w(), "edited\n");
  rt::SETMODIFY(w(), true);
  TEXTEDIT::EDITWNDOPEN(w(), f, false, 0);  // changed, no reload: the edits stay
  EXPECT_EQ(text(), "edited\n");
  EXPECT_TRUE(person.boxes.empty());

  // &No gives up the edits but not the reload: the text from the disk replaces "edited".
  person.answers = {"&No"};
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);  // changed, reload: asked first
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].title, "Save Changes?");
  EXPECT_EQ(text(), "changed on disk\n");
  EXPECT_EQ(name(), f);

  // Saved when asked: the file is read after the save, and shows the saved edits.
  rt::SETTEXT(w(), "edited again\n");
  rt::SETMODIFY(w(), true);
  person.answers = {"&Yes"};
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  EXPECT_EQ(test::read_file(f), "edited again\n");
  EXPECT_EQ(text(), "edited again\n");
  // This local hides the fixture's modified() for the rest of the test, hence the direct call of
  // GETMODIFY.
  bool modified = true;
  rt::GETMODIFY(w(), modified);
  EXPECT_FALSE(modified);
}

// Opening A.cls while a.cls is open must load the other file, not take it for the one already
// there. The two texts differ so that a mix-up shows in the content as well as in the name.
TEST_F(CodeWindow, NamesDifferingInCaseAreTwoFiles) {
  string lower = write("a.cls", "lower\n");
  string upper = write("A.cls", "upper\n");
  TEXTEDIT::EDITWNDOPEN(w(), lower, true, 0);
  TEXTEDIT::EDITWNDOPEN(w(), upper, true, 0);
  EXPECT_EQ(name(), upper);
  EXPECT_EQ(text(), "upper\n");
}

// The window's file name is the name it was given, whole, whatever the caption makes of it: the
// caption shows it followed by " *" while the text is changed, and reads back at most 255
// characters.
TEST_F(CodeWindow, TheFileNameIsHeldWholeAndTheCaptionOnlyShowsIt) {
  const string long_name = "/" + string(249, 'd') + "/a.cls";  // 254 characters: 256 with " *"
  // Several names end in a star or in blanks, and one in " *" itself. A file name worked out by
  // stripping the mark from the caption would come back wrong for these, for example "/x/a\nb *"
  // as "/x/a\nb".
  for (const string& file : {string("/src/a.cls"), string("<untitled>"), string(""), string("/x/b.txt*"),
                             string("/x/c.txt "), string("/x/c.txt  "), string("/x/a\nb *"), long_name}) {
    for (bool changed : {false, true}) {
      SCOPED_TRACE(file + (changed ? " (changed)" : ""));
      TEXTEDIT::set_file_name(w(), file);
      rt::SETMODIFY(w(), changed);
      TEXTEDIT::DRAWMODIFYINDICATOR(w());
      EXPECT_EQ(name(), file);
      // The long name is 1 + 249 + 6 characters, so its caption is cut to 255 in both states and
      // the mark falls off the end. That is why the caption cannot serve as the source of the
      // name.
      EXPECT_EQ(rt::GETCAPTION(w()), (file + (changed ? " *" : "")).substr(0, 255));
    }
  }
  // The last pass left the text marked as changed; the flag is cleared before the window is
  // unloaded.
  rt::SETMODIFY(w(), false);
  rt::UNLOAD(w());
  EXPECT_EQ(name(), "");
}

TEST_F(CodeWindow, SavingAnUntitledTextProposesAName) {
  string folder = rt::CURRENTFOLDER();
  // The proposed name depends on the files in the current folder, so the test moves into its empty
  // temporary folder and goes back at the end.
  rt::SETCURRENTFOLDER(dir.path());
  // A class header gives the class name with .cls; any other text gives New and a number with
  // .txt. With New3.txt present the proposal is New4.txt, one above the existing number, although
  // New1.txt is free.
  struct Case {
    string text, existing, proposed;
  } cases[] = {{"Quendrel class Foo\nend\n", "", "Foo.cls"},
               {"no header\n", "", "New1.txt"},
               {"no header\n", "New3.txt", "New4.txt"}};
  for (const Case& c : cases) {
    if (!c.existing.empty()) write(c.existing, "x");
    TEXTEDIT::EDITWNDNEW(w(), c.text);
    person.files.clear();
    // No answer is queued for the file dialog, which therefore counts as cancelled.
    TEXTEDIT::EDITWNDSAVE(w(), false);  // cancelled: nothing changes
    ASSERT_EQ(person.files.size(), 1u);
    EXPECT_EQ(person.files[0].title, "Save File");
    EXPECT_EQ(person.files[0].pattern, rt::CURRENTFOLDER() + c.proposed) << c.text;
    EXPECT_TRUE(modified());
    EXPECT_EQ(name(), "<untitled>");
    // The text is still changed after the cancelled save, so closing it asks; &No lets the next
    // case start afresh.
    person.answers = {"&No"};
    TEXTEDIT::EDITWNDCLOSE(w(), false);
  }
  rt::SETCURRENTFOLDER(folder);
}

TEST_F(CodeWindow, SavingAClassUnderAnotherNameAsksToRenameIt) {
  const string question =
      "The classname 'Foo' does not match the file being saved (bar.cls).\n"
      "Do you want the classname to be changed to match?";
  // `asked` tells whether the question must appear, `written` whether the file takes the new text.
  // Class and file name are compared without regard to case, so BAR fits bar.cls, and .CLS counts
  // as a class file like .cls. A .txt file may hold a class of any name.
  struct Case {
    string file, header, answer;
    bool asked, written;
    string header_after;
  } cases[] = {
      {"bar.cls", "Quendrel class Foo", "&Yes", true, true, "Quendrel class bar"},
      {"bar.cls", "Quendrel class Foo", "&No", true, true, "Quendrel class Foo"},
      {"bar.cls", "Quendrel class Foo", "&Cancel", true, false, "Quendrel class Foo"},
      {"bar.cls", "Quendrel class BAR", "", false, true, "Quendrel class BAR"},
      {"bar.CLS", "Quendrel class Foo", "&No", true, true, "Quendrel class Foo"},
      {"bar.txt", "Quendrel class Foo", "", false, true, "Quendrel class Foo"},
  };
  for (const Case& c : cases) {
    string f = write(c.file, "old\n");
    TEXTEDIT::INITFILE(w());
    TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
    rt::SETTEXT(w(), c.header + "\nend\n");
    rt::SETMODIFY(w(), true);
    person.boxes.clear();
    // Where no question is expected the queue stays empty.
    if (!c.answer.empty()) person.answers = {c.answer};
    TEXTEDIT::EDITWNDSAVE(w(), false);
    EXPECT_EQ(!person.boxes.empty(), c.asked) << c.file << " " << c.header;
    if (c.asked && !person.boxes.empty()) {
      string q = question;
      // The question shows "bar.cls" for bar.CLS too, so the same text is expected.
      if (c.file == "bar.CLS") q = question;  // the base name is the same
      EXPECT_EQ(person.boxes[0].text, q);
    }
    // &No saves with the header untouched, while &Cancel stops the whole save and leaves "old" in
    // the file.
    EXPECT_EQ(test::read_file(f), c.written ? c.header_after + "\nend\n" : "old\n") << c.file << " " << c.answer;
    EXPECT_EQ(modified(), !c.written);
    person.answers.clear();
    // After &Cancel the text still counts as changed; clearing the flag keeps that out of the next
    // case.
    rt::SETMODIFY(w(), false);
  }
}

TEST_F(CodeWindow, AFailedSaveStillCountsAsChanged) {
  string f = write("a.txt", "old\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  rt::SETTEXT(w(), string(100000, 'x'));
  rt::SETMODIFY(w(), true);
  {
    // 100000 characters cannot fit under a limit of 1000, so the write fails part-way. The limit
    // ends with this block, before the results are looked at.
    test::FileSizeLimit limit(1000);
    // More answers than the one box expected, so an extra box would be answered and then caught by
    // the count below.
    person.answers = {"OK", "OK", "OK"};
    TEXTEDIT::EDITWNDSAVE(w(), false);
  }
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].title, "Error");
  EXPECT_NE(person.boxes[0].text.find(").\nFile(s) were not saved, anther program is using the file, \n"),
            string::npos);
  EXPECT_EQ(rt::pending(), 0);
  // The old content survives whole: a failed save must not leave a shortened file behind.
  EXPECT_EQ(test::read_file(f), "old\n");
  EXPECT_TRUE(modified());
  EXPECT_EQ(rt::GETCAPTION(w()), f + " *");
  person.boxes.clear();
  // Assigning replaces the queue, so an unused OK from above cannot answer the next question.
  person.answers = {"&Cancel"};
  TEXTEDIT::EDITWNDCLOSE(w(), false);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].title, "Save Changes?");
  EXPECT_EQ(name(), f);
}

TEST_F(CodeWindow, CloseAnswers) {
  string f = write("a.txt", "text\n");
  // An empty answer queues nothing, and a question left unanswered must keep the file open just as
  // &Cancel does. &Yes comes last because it changes the file.
  struct Case {
    string answer;
    bool closed;
  } cases[] = {{"&Cancel", false}, {"", false}, {"&No", true}, {"&Yes", true}};
  for (const Case& c : cases) {
    TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
    // After a refused close the file is still open with its edits, so text and flag are set anew
    // in each pass.
    rt::SETTEXT(w(), "edited\n");
    rt::SETMODIFY(w(), true);
    if (!c.answer.empty()) person.answers = {c.answer};
    TEXTEDIT::EDITWNDCLOSE(w(), true);
    EXPECT_EQ(name().empty(), c.closed) << c.answer;
    person.answers.clear();
  }
  EXPECT_EQ(test::read_file(f), "edited\n");
}

TEST_F(CodeWindow, NewText) {
  TEXTEDIT::EDITWNDNEW(w(), "");
  EXPECT_EQ(name(), "<untitled>");
  EXPECT_FALSE(modified());
  // Text handed in from outside is not on disk yet, so it counts as changed from the start, in the
  // private flag as well; the empty text above does not.
  TEXTEDIT::EDITWNDNEW(w(), "some text");
  bool priv = false;
  TEXTEDIT::GETMODIFYPRIVATE(w(), priv);
  EXPECT_TRUE(modified());
  EXPECT_TRUE(priv);
  EXPECT_EQ(text(), "some text");
}

TEST_F(CodeWindow, SelectWholeLines) {
  rt::SETTEXT(w(), "abcd\nefgh\nij");
  struct Case {
    int32_t start, length, want_start, want_length;
  } cases[] = {{2, 2, 1, 5}, {3, 5, 1, 10}, {3, 0, 3, 0}, {12, 1, 11, 2}};  // a last line without LF: to the end
  for (const Case& c : cases) {
    rt::SETSELECTION(w(), c.start, c.length);
    TEXTEDIT::EDITWNDSELECTLINES(w());
    int32_t s = 0, l = 0;
    rt::GETSELECTION(w(), s, l);
    EXPECT_EQ(s, c.want_start) << c.start << "," << c.length;
    EXPECT_EQ(l, c.want_length) << c.start << "," << c.length;
  }
}

TEST_F(CodeWindow, EditsMarkTheCaption) {
  string f = write("a.txt", "text\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  rt::SETMODIFY(w(), true);
  // The change event is handed to the window procedure directly. It must carry the changed state
  // over into the private flag and put the mark in the caption.
  TEXTEDIT::SDIEDIT(SYSTEM::CHANGE_EVENT, 0, 0);
  bool priv = false;
  TEXTEDIT::GETMODIFYPRIVATE(w(), priv);
  EXPECT_TRUE(priv);
  EXPECT_EQ(rt::GETCAPTION(w()), f + " *");
  TEXTEDIT::DRAWMODIFYINDICATOR(w());  // drawn once only
  EXPECT_EQ(rt::GETCAPTION(w()), f + " *");
  rt::SETMODIFY(w(), false);
  TEXTEDIT::DRAWMODIFYINDICATOR(w());
  EXPECT_EQ(rt::GETCAPTION(w()), f);
}

TEST_F(CodeWindow, TheCloseBoxEmptiesAndHidesOrKeepsTheWindow) {
  string f = write("a.txt", "text\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  rt::SETTEXT(w(), "edited\n");
  rt::SETMODIFY(w(), true);
  person.answers = {"&Cancel"};
  // The procedure returns 1 whether the user cancels or agrees: the close box hides the window at
  // most, and the return value does not tell the two apart.
  EXPECT_EQ(TEXTEDIT::SDIEDIT(SYSTEM::CLOSE_EVENT, 0, 0), 1);
  EXPECT_EQ(name(), f);
  EXPECT_TRUE(person.window("sdiedit")->visible());
  EXPECT_EQ(test::read_file(dir.file("ide.ini")), "");  // nothing stored

  person.answers = {"&No"};
  EXPECT_EQ(TEXTEDIT::SDIEDIT(SYSTEM::CLOSE_EVENT, 0, 0), 1);
  EXPECT_EQ(name(), "");
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(person.window("sdiedit")->visible());
  // The window's position is stored only once the close goes through; after &Cancel the ini file
  // was still empty.
  EXPECT_NE(test::read_file(dir.file("ide.ini")).find("_Position="), string::npos);
  EXPECT_EQ(test::read_file(f), "text\n");
}

TEST_F(CodeWindow, FileInformation) {
  string f = write("shop.cls", "Quendrel class Shop\nfunction main()\nend function\n");
  TEXTEDIT::EDITWNDOPEN(w(), f, true, 0);
  TEXTEDIT::EDITWNDSETNUMBERS(w(), true);
  // Loading the dialog fills its labels from the Code window as it is at that moment, so it is
  // unloaded and loaded again after the text changes.
  rt::LOAD(TEXTEDIT::fileinfo.window);
  auto label = [&](const char* n) { return person.control("fileinfodlg", n)->caption; };
  EXPECT_EQ(label("label2"), f);
  EXPECT_EQ(label("label4"), "Shop");
  EXPECT_EQ(label("label6"), "Main class");
  // 20 + 16 + 13 characters, line feeds included, make 49.
  EXPECT_EQ(label("label8"), "49 Bytes, 3 lines");
  // "(not saved)" has 11 characters, so a length of 19 tells that a saved file shows something
  // else here.
  EXPECT_EQ(label("label10").size(), 19u);
  EXPECT_EQ(label("label12"), "False");
  EXPECT_EQ(label("label14"), "numberbar");
  rt::UNLOAD(TEXTEDIT::fileinfo.window);

  TEXTEDIT::EDITWNDNEW(w(), "x");
  rt::LOAD(TEXTEDIT::fileinfo.window);
  EXPECT_EQ(label("label2"), "<untitled>");
  EXPECT_EQ(label("label4"), "");
  EXPECT_EQ(label("label6"), "");
  // A single character takes the singular "Byte", and a text without a line feed counts 0 lines
  // here.
  EXPECT_EQ(label("label8"), "1 Byte, 0 lines");
  EXPECT_EQ(label("label10"), "(not saved)");
  EXPECT_EQ(label("label12"), "True");
  person.answers = {"&No"};
}

TEST(TextEditFlags, NamesInTableOrder) {
  // 0x1220 has three bits set (0x1000, 0x200 and 0x20) and gives three names, parted by single
  // blanks with none at the end; no bits give an empty string.
  struct Case {
    int32_t flags;
    string names;
  } cases[] = {{0x1220, "autoindent statusbar numberbar"}, {0x800, "private_modify"}, {0, ""}};
  for (const Case& c : cases) {
    string s;
    TEXTEDIT::FLAGSTOSTR(c.flags, s);
    EXPECT_EQ(s, c.names);
  }
}

// ---- Recent-files list ---------------------------------------------------------------------

class RecentFiles : public CodeWindow {
 protected:
  string ini() { return dir.file("ide.ini"); }
  // The section as the file holds it.
  string section() {
    // Takes everything from the header to the end of the file, so a section that follows [MRU] is
    // in the result too. Without the header the result is empty.
    string all = test::read_file(ini());
    size_t at = all.find("[MRU]");
    return at == string::npos ? string() : all.substr(at);
  }
  // Each name goes in at the top, so the last one given ends up first. The list holds 5.
  void put(const std::vector<string>& files) {
    for (const string& f : files) TEXTEDIT::SAVEMRUITEM(ini(), "MRU", 5, f);
  }
};

TEST_F(RecentFiles, PutFirst) {
  put({"/w/1", "/w/2", "/w/3"});
  EXPECT_EQ(section(), "[MRU]\r\n1=/w/3\r\n2=/w/2\r\n3=/w/1\r\n");
  put({"/w/1"});  // third moves to the top, the others keep their order
  EXPECT_EQ(section(), "[MRU]\r\n1=/w/1\r\n2=/w/3\r\n3=/w/2\r\n");
  // Before this the order is 1, 3, 2. Three new names make six entries, and /w/2 at the bottom
  // falls out.
  put({"/w/4", "/w/5", "/w/6"});  // the sixth entry is dropped
  EXPECT_EQ(section(), "[MRU]\r\n1=/w/6\r\n2=/w/5\r\n3=/w/4\r\n4=/w/1\r\n5=/w/3\r\n");
  put({"/w/A"});
  put({"/w/a"});  // differs in letter case only: another file
  // Two more names push out /w/1 and /w/3, which stood last. Read with an empty key, the section
  // gives its values one to a line.
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "MRU", ""), "/w/a\n/w/A\n/w/6\n/w/5\n/w/4\n");
}

TEST_F(RecentFiles, UnusableArgumentsChangeNothing) {
  put({"/w/1"});
  string before = section();
  // Each call has one unusable argument: the name of an unsaved text, a list length of 0, an empty
  // name, an empty section, and an empty name to remove.
  TEXTEDIT::SAVEMRUITEM(ini(), "MRU", 5, "<untitled>");
  TEXTEDIT::SAVEMRUITEM(ini(), "MRU", 0, "/w/2");
  TEXTEDIT::SAVEMRUITEM(ini(), "MRU", 5, "");
  TEXTEDIT::SAVEMRUITEM(ini(), "", 5, "/w/2");
  TEXTEDIT::REMOVEMRUITEM(ini(), "MRU", "");
  EXPECT_EQ(section(), before);
}

TEST_F(RecentFiles, OddKeysAreRenumberedAndQuotesDropped) {
  test::write_file(ini(), "[MRU]\r\nx=/w/1\r\nlast=\"/w/2\"\r\n\r\n[Other]\r\nk=v\r\n");
  // The name is not in the list, yet the call still rewrites the section: the keys become 1 and 2
  // in file order and the quotes go.
  TEXTEDIT::REMOVEMRUITEM(ini(), "MRU", "/w/none");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "MRU", ""), "/w/1\n/w/2\n");
  EXPECT_EQ(section().find("[MRU]\r\n1=/w/1\r\n2=/w/2\r\n"), 0u);
  // Rewriting one section must leave the others in the file alone.
  EXPECT_NE(section().find("[Other]\r\nk=v\r\n"), string::npos);
  TEXTEDIT::REMOVEMRUITEM(ini(), "MRU", "/w/1");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "MRU", ""), "/w/2\n");
  TEXTEDIT::REMOVEMRUITEM(ini(), "MRU", "/w/2");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "MRU", ""), "");
}

// An entry reads back byte for byte, blanks at its ends included; a name the list cannot hold
// whole is left out of it when put first, and one written there by hand is not read.
TEST_F(RecentFiles, NamesAreKeptWholeOrLeftOut) {
  struct Case {
    string name;
    bool kept;
  };
  const Case cases[] = {
      {"/w/a.txt ", true},
      {" /w/b.txt  ", true},
      {"/w/\"q\".txt", true},
      {"/" + string(251, 'n'), true},   // "&n " and 252 characters: a whole caption of 255
      {"/" + string(252, 'n'), false},  // would read back from its caption cut
      {"/w/line\nfeed", false},
      {"/w/cr\rname", false},
      {"\"/w/quoted\"", false},  // read back without its quotes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same single entry, so a name that is refused shows as a list still
    // holding only /w/old.
    test::write_file(ini(), "[MRU]\r\n1=/w/old\r\n");
    put({c.name});
    EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "MRU", ""), (c.kept ? c.name + "\n" : "") + "/w/old\n");
    // The predicate must agree with what the list did with the name.
    EXPECT_EQ(TEXTEDIT::mru_can_hold(c.name), c.kept);
  }
  // The first entry has 253 characters, one more than fits, and was put there without SAVEMRUITEM.
  // It is passed over on reading, so the rewritten list lacks it.
  test::write_file(ini(), "[MRU]\r\n1=/" + string(252, 'n') + "\r\n2=/w/held\r\n");
  put({"/w/new"});
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini(), "MRU", ""), "/w/new\n/w/held\n");
}

TEST_F(RecentFiles, MenuCaptions) {
  rt::Value main;
  // The menu item belongs to the main window, so that window is bound with a procedure that does
  // nothing and loaded before the item is used.
  dialogs::bind_window(main, "main", [](int32_t, int32_t, int32_t) { return 0; });
  rt::LOAD(main);
  rt::Value item = dialogs::bind_control("main", "file_mru_1");
  put({"/w/1", "/w/2"});
  TEXTEDIT::LOADMRULIST(ini(), "MRU", 5, item, item);
  // Entries fill the slots from 1; slots past the end of the list keep their number with nothing
  // after it.
  const string want[] = {"&1 /w/2", "&2 /w/1", "&3 ", "&4 ", "&5 "};
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(rt::GETCAPTION(rt::CONTROLARRAY(item, i)), want[i - 1]) << i;
  // The Code window is passed in place of the last menu item, and the captions must stay as they
  // were.
  TEXTEDIT::LOADMRULIST(ini(), "MRU", 5, item, TEXTEDIT::sdiedit);  // not a menu item: nothing
  EXPECT_EQ(rt::GETCAPTION(rt::CONTROLARRAY(item, 1)), "&1 /w/2");
  rt::UNLOAD(main);
  dialogs::release_window(main);
}

}  // namespace
