// COMMDLGS on the headless back-end with the environment's resource file: the unit and its error
// handler, find and replace in the Code window, go to line, printing, the path macros and closing
// all windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_windows.h"
#include "dialogs/dialog_session.h"
#include "library/system.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/pty.h"

namespace {

using std::string;
using namespace kesh;

// Drives the COMMDLGS procedures with a scripted user on a headless screen, then compares the
// window, the logged message boxes, the beeps and the print jobs with what is expected. The
// fixture loads and shows one window, `code`; edit() puts it into a known state, and text(),
// selection() and modified() read back what a procedure left. Modal calls take their answers from
// the driver's queue, so a test queues clicks and answers before the call that needs them.
// expect_clean() then shows that the queue, the planned looks at dialogs and the pending error are
// used up. The path tests work on plain strings and do without the fixture.
class CommDlgs : public testing_dialogs::DialogSession {
 protected:
  CommDlgs() {
    // Error state is cleared before the unit starts, so that start-up and the loading of the
    // window do not run with an error left by an earlier test.
    SYSTEM::reset_errorhandler();
    rt::clear();
    COMMDLGS::COMMDLGS_UNITINIT();
    code = rt::make_reference("sdiedit", 0, callback);
    rt::LOAD(code);
    rt::SHOW(code, 0);
  }
  ~CommDlgs() override {
    // This also runs after the test that has already called the clean-up itself, so the fixture
    // depends on a repeated clean-up doing nothing.
    COMMDLGS::COMMDLGS_UNITFINAL();
    SYSTEM::reset_errorhandler();
    rt::clear();
  }

  // The Code window's text, with the caret before `caret` (or that many characters selected).
  void edit(const string& text, int32_t start = 1, int32_t length = 0) {
    // The order matters: the flag is cleared after the text is set, so that modified() reports
    // just what the procedure under test did, and the selection comes last because its positions
    // refer to the new text. Positions count from 1: in "one two one" the last word is start 9,
    // length 3.
    rt::SETTEXT_WINDOW(code, text);
    rt::SETMODIFY_WINDOW(code, false);
    rt::SETSELECTION_WINDOW(code, start, length);
  }
  string text() { return rt::GETTEXT_WINDOW(code); }
  std::pair<int32_t, int32_t> selection() {
    int32_t start = 0, length = 0;
    rt::GETSELECTION_WINDOW(code, start, length);
    return {start, length};
  }
  bool modified() {
    bool m = false;
    rt::GETMODIFY_WINDOW(code, m);
    return m;
  }
  // The log grows through a whole test and also holds the print and printer dialogs. A test that
  // counts boxes over several cases therefore clears screen().questions at the start of each case.
  const std::vector<string>& boxes() { return screen().questions; }
  // Beeps since the last call.
  int beeps() { return terminal.bells(); }
  void expect_clean() {
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(during_.empty()) << "a look at the dialog did not happen";
    EXPECT_EQ(rt::pending(), 0);
  }

  test::ErrorTerminal terminal;
  rt::Value code;
};

// ---- The unit ----------------------------------------------------------------------------------

TEST_F(CommDlgs, StartUpBindsTheDialogsOnceAndCleanUpReleasesThem) {
  // A reference, not a copy: the expectations further down see what the second start and the
  // clean-up do to the bindings.
  auto& b = COMMDLGS::windows::bound();
  EXPECT_EQ(rt::ref_name(b.find.window), "finddlg");
  EXPECT_NE(rt::ref_callback(b.find.window), 0);
  EXPECT_EQ(b.replace.replaceall, rt::make_reference("replacedlg", rt::RESOURCEVALUE("replaceall")));
  EXPECT_EQ(b.gotoline.edit1, rt::make_reference("gotolinedlg", rt::RESOURCEVALUE("edit1")));
  EXPECT_EQ(rt::ref_name(b.examples.pushbutton1), "openexampledlg");
  // A copy by value, so there is something to compare with after the second start has had its
  // chance to bind again.
  const rt::Value before = b.find.window;
  COMMDLGS::COMMDLGS_UNITINIT();  // a second start changes nothing
  EXPECT_EQ(b.find.window, before);
  COMMDLGS::COMMDLGS_UNITFINAL();
  EXPECT_FALSE(rt::ISREFERENCE(b.find.window));
  COMMDLGS::COMMDLGS_UNITFINAL();  // a second clean-up neither
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(CommDlgs, TheHandlerNamesTheExampleFileForConversionErrors) {
  // The answer has to be queued first, because check() runs the handler and the handler waits in
  // its message box.
  driver.queue(act::answer("OK"));
  {
    // The frame supplies the unit, function and line that the handler can report, and the handler
    // itself. The inner braces end the frame before the results are looked at.
    rt::Call call("COMMDLGS", "OPENEXAMPLEDIALOG", 0, COMMDLGS::COMMDLGS_ERRORHANDLER);
    // raise() leaves the error pending; the handler gets it at the next check(), which returns
    // true here because there was an error to deal with.
    rt::raise(981);
    EXPECT_TRUE(rt::check());
  }
  ASSERT_EQ(boxes().size(), 1u);
  // The log writes a line feed as a backslash and an n, hence the doubled backslashes. The error's
  // own text is fetched with ERRORTEXT, so the test fixes the sentence around it and not the
  // wording of the runtime.
  EXPECT_EQ(boxes()[0],
            string("msgbox \"Error\" \"") + rt::ERRORTEXT(981) +
                " (error 981).\\nOne of the \"readme.txt\" XML example files is invalid.\\n"
                "Either fix the file or delete it.\" [OK] -> 1");
  // `halts` counts the requests to end the program. Zero together with no pending error means the
  // caller could carry on, while last_handled() still tells which error it was.
  EXPECT_EQ(halts, 0);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::last_handled(), 981);
  EXPECT_FALSE(SYSTEM::errorhandler_running());
  EXPECT_EQ(beeps(), 1);
}

TEST_F(CommDlgs, TheHandlerOffersContinueFor704AndHaltsOtherwise) {
  // Both the set of buttons and the outcome depend on the number: 704 and 950 offer a choice, 615
  // has OK alone. Going on takes an explicit "Continue"; closing the box for 704 counts as a halt.
  struct Case {
    int32_t number;
    Action answer;
    string buttons;
    bool continues;
  } cases[] = {
      {704, act::answer("Continue"), "[Continue|Halt]", true},
      {704, act::dismiss(), "[Continue|Halt]", false},  // closed: halt
      {950, act::answer("Halt"), "[Continue|Halt]", false},
      {615, act::answer("OK"), "[OK]", false},
  };
  for (const Case& c : cases) {
    // A case that halts leaves its error pending, as the last expectation of the loop checks.
    // Without this reset the next case would start with the old error, halt count and boxes.
    SYSTEM::reset_errorhandler();
    rt::clear();
    halts = 0;
    screen().questions.clear();
    driver.queue(c.answer);
    rt::Call call("COMMDLGS", "FINDDIALOG", 7, COMMDLGS::COMMDLGS_ERRORHANDLER);
    rt::raise(c.number);
    rt::check();
    ASSERT_EQ(boxes().size(), 1u) << c.number;
    // rfind with position 0 can match at the very start only, so a result of 0 means the box
    // begins with this text.
    EXPECT_EQ(boxes()[0].rfind("msgbox \"Error " + std::to_string(c.number) + "\" \"", 0), 0u) << boxes()[0];
    EXPECT_NE(boxes()[0].find("File COMMDLGS, function FINDDIALOG, line 7"), string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find(c.buttons), string::npos) << boxes()[0];
    EXPECT_EQ(halts, c.continues ? 0 : 1) << c.number;
    // Halting and keeping the error go together: 704 answered with "Continue" gives 0 halts and
    // nothing pending, 615 answered with "OK" gives 1 halt and an error still pending.
    EXPECT_EQ(rt::pending() == 0, c.continues) << c.number;
  }
  // The last case, 615, halts and leaves its error pending, which expect_clean() would report as a
  // failure.
  rt::clear();
  expect_clean();
}

// What a file holds ends no program: the XML reader's errors from a readme's contents get the
// readme box, a picture that is none the box naming it; the same numbers raised otherwise still
// end the program.
TEST_F(CommDlgs, TheHandlerGoesOnAfterWhatAFileHolds) {
  // `box` is a fragment looked for anywhere in the logged line. The two rows with 672 differ in
  // from_contents alone, so the different outcome can come from nothing but the note made before
  // the error.
  struct Case {
    int32_t number;
    bool from_contents;
    string box;
    bool continues;
  } cases[] = {
      {672, true, "msgbox \"Error\" \"XML file is not well formed (error 672).\\nOne of the \"readme.txt\"", true},
      {710, true, "The contents of the following file are not of the kind expected:\\n\\n\t'/x/open2.bmp'", true},
      {672, false, "msgbox \"Error 672\" \"XML file is not well formed\\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    SYSTEM::reset_errorhandler();
    halts = 0;
    screen().questions.clear();
    driver.queue(act::answer("OK"));
    rt::Call call("COMMDLGS", "OPENEXAMPLEDIALOG", 0, COMMDLGS::COMMDLGS_ERRORHANDLER);
    // The note has to carry the same number as the error and be made before check() runs the
    // handler. With it 672 gets the readme box and the program goes on; without it the same number
    // halts.
    if (c.from_contents) rt::note_bad_contents(c.number, "/x/open2.bmp");
    rt::raise(c.number);
    rt::check();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(c.box), string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find("[OK]"), string::npos) << boxes()[0];
    EXPECT_EQ(halts, c.continues ? 0 : 1);
    EXPECT_EQ(rt::pending() == 0, c.continues);
    // Cleared inside the loop because the row without a note leaves 672 pending, and
    // expect_clean() follows directly after the loop.
    rt::clear();
  }
  expect_clean();
}

// ---- Find ----------------------------------------------------------------------------------------

TEST_F(CommDlgs, WordAtTheCaret) {
  // A caret at n stands before character n, so a word counts when it ends at n - 1 or begins at n.
  // Positions are bytes: in the row with the accented letter, caret 5 falls between the two bytes
  // of that letter, and neither is a word character, so the result is empty although "caf" is
  // close by.
  struct Case {
    string text;
    int32_t caret, length;
    string word;
  } cases[] = {
      {"alpha beta", 6, 0, "alpha"},   // just after the first word
      {"alpha beta", 7, 0, "beta"},    // just before the second
      {"alpha  beta", 7, 0, ""},       // between two blanks
      {"x_1+y", 2, 0, "x_1"},          // digits and underscores are word characters
      {"x_1+y", 4, 0, "x_1"},
      {"alpha beta", 8, 3, "beta"},    // a selection: its start counts
      {"caf\xc3\xa9", 5, 0, ""},       // codes above 127 are boundaries
      {"", 1, 0, ""},
  };
  for (const Case& c : cases) {
    edit(c.text, c.caret, c.length);
    EXPECT_EQ(COMMDLGS::GETWORDATCURSOR(code), c.word) << c.text << " at " << c.caret;
  }
}

TEST_F(CommDlgs, LineNumbersAndWholeWordSearch) {
  // The result is 1 plus the line feeds among the first n characters. The line feeds here are
  // characters 3 and 6, so n = 2 gives 1, n = 3 gives 2, and an n beyond the end counts both and
  // gives 3.
  EXPECT_EQ(COMMDLGS::GETLINENUMBER("ab\ncd\nef", 0), 1);
  EXPECT_EQ(COMMDLGS::GETLINENUMBER("ab\ncd\nef", 3), 2);  // on the first line feed
  EXPECT_EQ(COMMDLGS::GETLINENUMBER("ab\ncd\nef", 2), 1);
  EXPECT_EQ(COMMDLGS::GETLINENUMBER("ab\ncd\nef", 99), 3);

  // The result is a position counted from 1 in the whole text, whatever the start, and 0 for no
  // match; an empty pattern and a start past the end give 0 as well. In "xin_in in" the match at 2
  // follows x and the one at 5 follows an underscore, both word characters, so the whole-word
  // search goes on to 8.
  struct Case {
    string text, pattern;
    int32_t start;
    bool word, match_case;
    int32_t found;
  } cases[] = {
      {"int in", "in", 1, true, false, 5},     // the first is followed by t: rejected
      {"int in", "in", 1, false, false, 1},
      {"in", "in", 1, true, false, 1},         // the text's edges are boundaries
      {"a.IN", "in", 1, true, false, 3},
      {"a.IN", "in", 1, true, true, 0},
      {"\xc3\xa9 \xc3\x89", "\xc3\xa9", 2, false, false, 0},  // above 127: exact in both modes
      {"abc", "", 1, false, false, 0},
      {"abc", "c", 4, false, false, 0},
      {"xin_in in", "in", 1, true, true, 8},   // overlapping later ones are still found
  };
  for (const Case& c : cases)
    EXPECT_EQ(COMMDLGS::STRFINDEX(c.text, c.pattern, c.start, c.word, c.match_case), c.found)
        << c.text << " / " << c.pattern;
}

TEST_F(CommDlgs, FindNextSelectsAndDoesNotWrapAround) {
  edit("one two one", 1, 0);
  // The flags are whole word, match case and from the start. With matching of case off, "ONE"
  // finds "one" at the caret itself, since nothing is selected yet that would have to be skipped.
  COMMDLGS::FINDNEXT(code, "ONE", false, false, false);
  EXPECT_EQ(selection(), std::make_pair(1, 3));
  COMMDLGS::FINDNEXT(code, "one", false, false, false);  // the selection is skipped
  EXPECT_EQ(selection(), std::make_pair(9, 3));
  // An answer is needed for this search alone: it begins behind the selection, at 9 + 3 = 12, past
  // the 11 characters of the text, so it ends in a message box.
  driver.queue(act::answer("OK"));
  COMMDLGS::FINDNEXT(code, "one", false, false, false);  // nothing after it: no wrap-around
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "msgbox \"Test_dialogs\" \"Cannot find search string:\\n'one'\" [OK] -> 1");
  EXPECT_EQ(selection(), std::make_pair(9, 3));
  COMMDLGS::FINDNEXT(code, "one", false, false, true);   // from the start
  EXPECT_EQ(selection(), std::make_pair(1, 3));
  // The result is dropped on purpose: reading the count sets it back, so the next reading holds
  // the beeps of the empty search alone.
  beeps();
  COMMDLGS::FINDNEXT(code, "", false, false, true);
  EXPECT_EQ(beeps(), 1);
  // Still the one box from the failed search: an empty search text beeps and opens none.
  EXPECT_EQ(boxes().size(), 1u);
  expect_clean();
}

TEST_F(CommDlgs, FindDialogOffersTheWordAtTheCaretAndSearches) {
  edit("alpha beta alpha", 3, 0);
  // Queued ahead of the clicks, so the look happens while the dialog still shows its first state,
  // before any field is filled.
  at_next_wait([&] {
    EXPECT_EQ(driver.window("finddlg")->self.caption, "Edit-Find");
    const Object* field = control("finddlg", "edit1");
    EXPECT_EQ(field->text, "alpha");
    EXPECT_EQ(std::make_pair(field->sel_start, field->sel_length), std::make_pair(1, 5));
    // The options passed in appear as the dialog's first state: `word` is true and sets check1,
    // `match_case` is false and leaves check2 off, and `from_start` is false, which selects
    // radio2.
    EXPECT_EQ(control("finddlg", "check1")->value, 1);
    EXPECT_EQ(control("finddlg", "check2")->value, 0);
    EXPECT_EQ(control("finddlg", "radio2")->value, 1);
    EXPECT_FALSE(control("finddlg", "pushbutton3")->visible);  // a blank help file: no Help
  });
  driver.queue(act::fill("finddlg", "edit1", ""));
  driver.queue(act::click("finddlg", "pushbutton1"));  // empty: a beep, the dialog stays
  driver.queue(act::fill("finddlg", "edit1", "alpha"));
  driver.queue(act::click("finddlg", "radio1"));
  driver.queue(act::click("finddlg", "pushbutton1"));
  // "old" must lose against the word at the caret: caret 3 lies inside "alpha", and that is what
  // the look at the field expects.
  string search = "old";
  bool word = true, match_case = false, from_start = false;
  // Sets the count back before the dialog runs, so the single beep expected afterwards belongs to
  // the click with the empty field.
  beeps();
  COMMDLGS::FINDDIALOG("Edit-Find", code, "  ", "Edit_Find", search, word, match_case, from_start);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(search, "alpha");
  EXPECT_TRUE(from_start);
  // Position 1 proves that radio1 took effect: from the caret at 3 the search would have selected
  // the second "alpha", at 12.
  EXPECT_EQ(selection(), std::make_pair(1, 5));
  EXPECT_EQ(driver.window("finddlg"), nullptr);
  expect_clean();
}

TEST_F(CommDlgs, CancelledFindDialogStillHandsBackThePrefill) {
  struct Case {
    string text;
    int32_t caret;
    string search_in, search_out;
    bool options_out;
  } cases[] = {
      {"alpha  beta", 3, "old", "alpha", true},  // the word at the caret
      {"alpha  beta", 7, "old", "old", true},    // between blanks: the previous search text
      {"alpha  beta", 7, "", "", false},         // nothing at all: options cleared
  };
  for (const Case& c : cases) {
    edit(c.text, c.caret, 0);
    driver.queue(act::key("finddlg", SYSTEM::KEY_ESCAPE));
    string search = c.search_in;
    // All three options start as true, so any false afterwards was written by the procedure. The
    // combined test below holds only if every one of them survives.
    bool word = true, match_case = true, from_start = true;
    COMMDLGS::FINDDIALOG("Edit-Find", code, "ide.hlp", "Edit_Find", search, word, match_case, from_start);
    EXPECT_EQ(search, c.search_out) << c.caret;
    EXPECT_EQ(word && match_case && from_start, c.options_out) << c.caret;
    // The caret is where edit() put it, although the search text may have been changed: handing
    // back the text does not start a search.
    EXPECT_EQ(selection(), std::make_pair(c.caret, 0));  // nothing searched
  }
  expect_clean();
}

// ---- Replace -------------------------------------------------------------------------------------

TEST_F(CommDlgs, ReplaceWithoutConfirmation) {
  // Searching goes on behind the inserted text. Replacing "a" by "aa" in "aaa" therefore makes
  // three replacements and six letters, and does not feed on its own output. In the last row the
  // first replacement gives "y+x", where the remaining "+x" follows a word character, so the
  // whole-word test turns it down and the count stays at 1.
  struct Case {
    string text, old_text, new_text;
    bool word, all;
    string result;
    string message;
  } cases[] = {
      {"aaa", "a", "aa", false, true, "aaaaaa", "3 replacements were made."},
      {"aaa", "a", "aa", false, false, "aaaa", "1 replacement was made."},
      {"Cat cat", "CAT", "dog", false, true, "dog dog", "2 replacements were made."},
      {"in int in", "in", "out", true, true, "out int out", "2 replacements were made."},
      // The whole-word test sees the rebuilt text: the second "+x" follows ")" once the first
      // is replaced.
      {"+x+x", "+x", "(y)", true, true, "(y)(y)", "2 replacements were made."},
      {"+x+x", "+x", "y", true, true, "y+x", "1 replacement was made."},
  };
  for (const Case& c : cases) {
    edit(c.text);
    screen().questions.clear();
    // Even without confirmation each run ends in a box with the count, which waits for its OK.
    driver.queue(act::answer("OK"));
    // The flags after the two texts are whole word, match case, confirm, from the start and
    // replace all. Confirmation is off and the search starts at the beginning in all rows.
    COMMDLGS::REPLACENEXT(code, c.old_text, c.new_text, c.word, false, false, true, c.all);
    EXPECT_EQ(text(), c.result) << c.text;
    EXPECT_TRUE(modified());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "msgbox \"Test_dialogs\" \"" + c.message + "\" [OK] -> 1");
  }
  expect_clean();
}

TEST_F(CommDlgs, ReplaceThatFindsNothingLeavesTheTextCaretAndFlagAlone) {
  edit("nothing here", 5, 0);
  driver.queue(act::answer("OK"));
  COMMDLGS::REPLACENEXT(code, "zzz", "y", false, false, false, false, true);
  EXPECT_EQ(text(), "nothing here");
  EXPECT_EQ(selection(), std::make_pair(5, 0));
  // edit() cleared the flag, so it would be set now if the procedure had written the text back
  // unchanged.
  EXPECT_FALSE(modified());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "msgbox \"Test_dialogs\" \"0 replacements were made.\" [OK] -> 1");
  beeps();
  COMMDLGS::REPLACENEXT(code, "", "y", false, false, false, true, true);  // empty: a beep only
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(boxes().size(), 1u);
  expect_clean();
}

TEST_F(CommDlgs, ReplaceWithConfirmationAsksForEachOccurrence) {
  // `answers` holds one entry for each occurrence the user is asked about. The count is reported
  // when a replace-all run reaches the end; a single replacement that asked, or a cancelled run,
  // closes without it. Cancelling keeps what was already replaced: Yes and then a closed box
  // leaves "bb a a".
  struct Case {
    bool all;
    std::vector<Action> answers;
    string result;
    bool count_message;
  } cases[] = {
      {false, {act::answer("&No")}, "a a a", false},
      {false, {act::answer("&Yes")}, "bb a a", false},
      {true, {act::answer("&Yes"), act::answer("&No"), act::answer("&Yes")}, "bb a bb", true},
      {true, {act::answer("&No"), act::answer("&Cancel")}, "a a a", false},
      {true, {act::answer("&Yes"), act::dismiss()}, "bb a a", false},  // closed: cancel
  };
  for (const Case& c : cases) {
    edit("a a a");
    screen().questions.clear();
    driver.queue(c.answers);
    if (c.count_message) driver.queue(act::answer("OK"));
    COMMDLGS::REPLACENEXT(code, "a", "bb", false, false, true, true, c.all);
    EXPECT_EQ(text(), c.result);
    // One question for each queued answer, plus the count box where there is one. A procedure that
    // went on asking after Cancel would fail here.
    ASSERT_EQ(boxes().size(), c.answers.size() + (c.count_message ? 1 : 0)) << c.result;
    EXPECT_NE(boxes()[0].find("\"Replace\" \"Replace this occurrence of 'a'?\" [&Yes|&No|&Cancel]"), string::npos)
        << boxes()[0];
    // Yes, No, Yes reports 2: the count is of replacements made, not of questions asked.
    if (c.count_message) {
      EXPECT_NE(boxes().back().find("2 replacements were made."), string::npos);
    }
  }
  // Nothing found with confirmation on: the count is reported.
  edit("b");
  screen().questions.clear();
  driver.queue(act::answer("OK"));
  COMMDLGS::REPLACENEXT(code, "a", "bb", false, false, true, true, false);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("0 replacements were made."), string::npos);
  expect_clean();
}

TEST_F(CommDlgs, ReplaceDialogReplaceAllButton) {
  edit("cat cat", 8, 0);  // the caret after the last word
  // `replaceall` starts at 0, so the change of both words further down is owed to the button and
  // not to this option.
  at_next_wait([&] {
    EXPECT_EQ(control("replacedlg", "edit1")->text, "cat");
    EXPECT_EQ(control("replacedlg", "replaceall")->value, 0);
    EXPECT_TRUE(control("replacedlg", "pushbutton4")->visible);
  });
  // check3 switches the confirmation off, which was passed in as true, so no question per
  // occurrence has to be answered. radio1 is needed because the caret stands at 8, behind the
  // whole text, where a search onwards finds nothing. The final OK is for the box with the count.
  driver.queue({act::fill("replacedlg", "edit2", "dog"), act::click("replacedlg", "check3"),
                act::click("replacedlg", "radio1"), act::click("replacedlg", "pushbutton2"), act::answer("OK")});
  // Both texts start empty, so the "cat" handed back can only have come from the word at the
  // caret.
  string old_text, new_text;
  bool word = false, match_case = false, confirm = true, from_start = false;
  COMMDLGS::REPLACEDIALOG("Edit-Replace", code, "ide.hlp", "Edit_Replace", old_text, new_text, word, match_case,
                          confirm, from_start);
  EXPECT_EQ(text(), "dog dog");
  EXPECT_EQ(old_text, "cat");
  EXPECT_EQ(new_text, "dog");
  EXPECT_FALSE(confirm);
  EXPECT_NE(boxes().back().find("2 replacements were made."), string::npos);
  EXPECT_EQ(driver.window("replacedlg"), nullptr);
  expect_clean();
}

// ---- Go to line and printing ---------------------------------------------------------------------

TEST_F(CommDlgs, GoToLine) {
  string lines;
  for (int i = 1; i <= 12; ++i) lines += "line " + std::to_string(i) + "\n";
  lines += "last";  // no final line feed
  const int32_t line3 = static_cast<int32_t>(lines.find("line 3")) + 1;
  // The text has 13 lines, so 13 is the last number accepted. Numbers out of range (0, -1, 14)
  // close the dialog silently with the caret unmoved; text that is no number does the same but
  // beeps once.
  struct Case {
    string entered;
    int32_t caret;  // afterwards
    int beeps;
  } cases[] = {
      {"  12 ", static_cast<int32_t>(lines.find("line 12")) + 1, 0},
      {"13", static_cast<int32_t>(lines.find("last")) + 1, 0},  // the last line, without LF
      {"abc", line3 + 2, 1},
      {"0", line3 + 2, 0},
      {"-1", line3 + 2, 0},
      {"14", line3 + 2, 0},
  };
  for (const Case& c : cases) {
    edit(lines, line3 + 2, 0);
    // The field proposes the caret's own line, 3, completely selected so that typing replaces it,
    // and takes at most 6 characters. The look is queued anew for each case because each one opens
    // its own dialog.
    at_next_wait([&] {
      const Object* field = control("gotolinedlg", "edit1");
      EXPECT_EQ(field->text, "3");
      EXPECT_EQ(std::make_pair(field->sel_start, field->sel_length), std::make_pair(1, 1));
      EXPECT_EQ(field->max_length, 6);
    });
    driver.queue({act::fill("gotolinedlg", "edit1", c.entered), act::click("gotolinedlg", "pushbutton1")});
    beeps();
    COMMDLGS::GOTOLINEDIALOG("View-Line", code, "", "View_Line");
    EXPECT_EQ(selection(), std::make_pair(c.caret, 0)) << c.entered;
    EXPECT_EQ(beeps(), c.beeps) << c.entered;
    EXPECT_EQ(driver.window("gotolinedlg"), nullptr);
  }
  // A hidden window: nothing proposed and nothing reachable.
  rt::HIDE(code);
  at_next_wait([&] { EXPECT_EQ(control("gotolinedlg", "edit1")->text, ""); });
  driver.queue({act::fill("gotolinedlg", "edit1", "1"), act::click("gotolinedlg", "pushbutton1")});
  COMMDLGS::GOTOLINEDIALOG("View-Line", code, "", "View_Line");
  // In a visible window an entry of "1" would have moved the caret to 1; here it stays where the
  // last case of the loop left it.
  EXPECT_EQ(selection(), std::make_pair(line3 + 2, 0));
  expect_clean();
}

TEST_F(CommDlgs, PrintingLinesSelectionAndFont) {
  rt::SETCAPTION_WINDOW(code, "a.cls");
  // Two printers, with the wanted one second, so a job on "Laser" shows that the user's choice was
  // followed and not simply the first name.
  screen().printer_names = {"PDF", "Laser"};
  // In "one\ntwo\nthree" start 5 and length 4 cover "two" with its line feed. The third row has
  // the same selection, but the user picks the whole range in the dialog, and that choice wins
  // over the preset.
  struct Case {
    int32_t start, length;
    Action answer;
    std::vector<string> lines;
  } cases[] = {
      {1, 0, act::printer("Laser"), {"one\\n", "two\\n", "three"}},  // the last line has no LF
      {5, 4, act::printer("Laser"), {"two\\n"}},                    // the selection, offered preset
      {5, 4, act::printer("Laser", PRINT_RANGE_ALL), {"one\\n", "two\\n", "three"}},  // not taken
      {1, 0, act::cancel(), {}},
  };
  for (const Case& c : cases) {
    edit("one\ntwo\nthree", c.start, c.length);
    // The jobs are cleared for each case but the boxes are not: the check after the loop looks for
    // the print dialog that was offered with the selection preset.
    screen().jobs.clear();
    driver.queue(c.answer);
    COMMDLGS::PRINT(code);
    // A cancelled dialog must not start a job at all, not even an empty one. The rest of the loop
    // body is skipped because it reads the first job.
    if (c.lines.empty()) {
      EXPECT_TRUE(screen().jobs.empty());
      continue;
    }
    // ASSERT instead of EXPECT, because the lines below index the job and its page and must not
    // run when these are absent.
    ASSERT_EQ(screen().jobs.size(), 1u);
    const auto& job = screen().jobs[0];
    EXPECT_EQ(job.printer, "Laser");
    EXPECT_TRUE(job.finished);
    ASSERT_EQ(job.pages.size(), 1u);
    ASSERT_EQ(job.pages[0].size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_NE(job.pages[0][i].find("\"" + c.lines[i] + "\""), string::npos) << job.pages[0][i];
  }
  EXPECT_NE(std::find(boxes().begin(), boxes().end(), "print \"Print\" \"\" -> \"Laser\" selection"), boxes().end());
  // A window without a font name prints in Courier New 10.
  rt::SETFONTNAME(code, "");
  edit("x\n");
  screen().jobs.clear();
  driver.queue(act::printer("PDF"));
  COMMDLGS::PRINT(code);
  ASSERT_EQ(screen().jobs.size(), 1u);
  EXPECT_NE(screen().jobs[0].pages[0][0].find("font=\"Courier New\" 10 "), string::npos)
      << screen().jobs[0].pages[0][0];
  // Nothing to print.
  edit("");
  // Cleared so that the whole log can be compared: a print dialog opened before or after the
  // message would show up as a second entry.
  screen().questions.clear();
  driver.queue(act::answer("OK"));
  COMMDLGS::PRINT(code);
  EXPECT_EQ(boxes(), std::vector<string>{"msgbox \"Test_dialogs\" \"Nothing to print\" [OK] -> 1"});
  expect_clean();
}

TEST_F(CommDlgs, PrinterSetupListsThePrinters) {
  screen().printer_names = {"PDF", "Laser"};
  driver.queue(act::choose("Laser"));
  EXPECT_EQ(COMMDLGS::PRINTERSETUPDIALOG(), "Laser");
  // Cancelling gives an empty string, which a caller can tell from any printer in the list.
  driver.queue(act::cancel());
  EXPECT_EQ(COMMDLGS::PRINTERSETUPDIALOG(), "");
  EXPECT_NE(boxes()[0].find("\"Printer Setup\" \"Choose printer from list below:\""), string::npos) << boxes()[0];
  expect_clean();
}

// ---- Path macros and closing all windows ---------------------------------------------------------

TEST(CommDlgsPaths, ResolveAndUnresolve) {
  // The folder settings end in a separator and the marker is followed by one, yet the result holds
  // a single one: "C:\res\" and "\a.bmp" give "C:\res\a.bmp". Markers are accepted in any letter
  // case, in angle brackets or braces, at any place and more than once.
  struct Resolve {
    string name, resource, compiler, result;
  } resolves[] = {
      {"<resourcedir>\\a.bmp", "C:\\res\\", "C:\\Q\\", "C:\\res\\a.bmp"},
      {"{COMPILERDIR}\\lib\\x.cls", "C:\\res\\", "C:\\Q\\", "C:\\Q\\lib\\x.cls"},
      {"x<COMPILERDIR>\\y", "C:\\res\\", "C:\\Q\\", "xC:\\Q\\y"},
      {"<COMPILERDIR>\\a;<compilerdir>\\b", "", "C:\\Q\\", "C:\\Q\\a;C:\\Q\\b"},
      {"<RESOURCEDIR>/pics/a.bmp", "/home/u/res/", "/opt/q/", "/home/u/res/pics/a.bmp"},
      {"plain.bmp", "C:\\res\\", "C:\\Q\\", "plain.bmp"},
  };
  for (const Resolve& r : resolves)
    EXPECT_EQ(COMMDLGS::FILERESOLVEPATHS(r.name, r.resource, r.compiler), r.result) << r.name;

  // The folder is compared without regard to case, and only at the start of the name. It is
  // replaced without its final separator: "c:\RES\pics\a.bmp" gives up "c:\RES" and keeps
  // "\pics\a.bmp" behind the marker. The length decides between the two folders because one may
  // lie inside the other.
  struct Unresolve {
    string name, resource, compiler, result;
  } unresolves[] = {
      {"c:\\RES\\pics\\a.bmp", "C:\\res\\", "C:\\Q\\", "<RESOURCEDIR>\\pics\\a.bmp"},
      {"C:\\Q\\res\\a.bmp", "C:\\Q\\res\\", "C:\\Q\\", "<RESOURCEDIR>\\a.bmp"},  // the longer wins
      {"C:\\Q\\res\\a.bmp", "C:\\Q\\", "C:\\Q\\res\\", "<COMPILERDIR>\\a.bmp"},
      {"C:\\Q\\a.bmp", "C:\\Q\\", "C:\\Q\\res\\", "<RESOURCEDIR>\\a.bmp"},
      {"C:\\A\\x.bmp", "C:\\A\\", "C:\\A\\", "<COMPILERDIR>\\x.bmp"},  // a tie: the compiler folder
      {"\\x\\a.bmp", "\\", "\\", "\\x\\a.bmp"},  // both settings empty: they match no name
      {"D:\\copy\\C:\\res\\a.bmp", "C:\\res\\", "C:\\Q\\", "D:\\copy\\C:\\res\\a.bmp"},
  };
  for (const Unresolve& u : unresolves)
    EXPECT_EQ(COMMDLGS::FILEUNRESOLVEPATHS(u.name, u.resource, u.compiler), u.result) << u.name;
  // Unresolved and resolved again: the folder as the settings spell it.
  EXPECT_EQ(COMMDLGS::FILERESOLVEPATHS(COMMDLGS::FILEUNRESOLVEPATHS("c:\\RES\\a.bmp", "C:\\res\\", "C:\\Q\\"),
                                       "C:\\res\\", "C:\\Q\\"),
            "C:\\res\\a.bmp");
}

TEST(CommDlgsPaths, PrefixesAndMarkers) {
  EXPECT_TRUE(COMMDLGS::STRSTARTSWITH("Hello", "hE"));
  EXPECT_TRUE(COMMDLGS::STRSTARTSWITH("Hello", ""));
  EXPECT_FALSE(COMMDLGS::STRSTARTSWITH("He", "Hello"));
  // Built from a count and a character because in one literal the a, b and c after \x02 would be
  // read as further hexadecimal digits.
  const string two(1, '\x02'), other(1, '\x19');
  EXPECT_EQ(COMMDLGS::REMOVECONTROLCHARS(two + "abc" + two), "abc");
  EXPECT_EQ(COMMDLGS::REMOVECONTROLCHARS(other + "abc" + other), "abc");
  // The markers go only as a matching pair, the same one at both ends; a mixed pair stays as it
  // is. A text that is nothing but one marker becomes empty.
  EXPECT_EQ(COMMDLGS::REMOVECONTROLCHARS(two + "abc" + other), two + "abc" + other);
  EXPECT_EQ(COMMDLGS::REMOVECONTROLCHARS(two), "");
  EXPECT_EQ(COMMDLGS::REMOVECONTROLCHARS(""), "");
}

TEST_F(CommDlgs, CloseAllStopsAtTheFirstWindowThatStaysOpen) {
  // The fixture's window has to go first, otherwise CLOSEALL would find it open beside the main
  // window and the first check would not be about the main window alone.
  rt::UNLOAD(code);
  const int32_t main = load("Main");
  EXPECT_TRUE(COMMDLGS::CLOSEALL());  // only the main window (in any letter case)
  EXPECT_NE(driver.window("Main"), nullptr);

  // The handles are kept because the recorded events name windows by handle. The order of loading
  // matters too: the first window closes, the second refuses, and the third must not be reached.
  const int32_t first = load("finddlg"), second = load("gotolinedlg"), third = load("replacedlg");
  for (const char* name : {"finddlg", "gotolinedlg", "replacedlg"}) driver.perform(act::show(name));
  // A result of 1 for the close event keeps that window open; 0 lets the others close. The refusal
  // is tied to one handle, so the first window still closes normally.
  on_other_event = [&](const kesh::testing::Event& e) { return e.event == CLOSE_EVENT && e.handle == second ? 1 : 0; };
  EXPECT_FALSE(COMMDLGS::CLOSEALL());
  EXPECT_EQ(driver.window("finddlg"), nullptr);
  EXPECT_NE(driver.window("gotolinedlg"), nullptr);
  EXPECT_NE(driver.window("replacedlg"), nullptr);
  // Which windows were still open does not tell whether they were asked. The handles of the
  // recorded close events do: the first and the second are among them, the third and the main
  // window are not.
  std::vector<int32_t> asked;
  for (const auto& e : of(CLOSE_EVENT)) asked.push_back(e.handle);
  EXPECT_NE(std::find(asked.begin(), asked.end(), first), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), second), asked.end());
  EXPECT_EQ(std::find(asked.begin(), asked.end(), third), asked.end());  // not touched
  EXPECT_EQ(std::find(asked.begin(), asked.end(), main), asked.end());
  expect_clean();
}

}  // namespace
