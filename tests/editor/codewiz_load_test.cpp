// Loading code templates from a settings file: the store's lines, "#FOR" loops, product tokens,
// the error messages and the length limit; choosing and trying a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/propedit.h"
#include "editor/codewiz.h"
#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "kesh/recorder.h"
#include "library/system_errorhandler.h"
#include "runtime/errors.h"
#include "support/environment_session.h"
#include "support/temp_dir.h"

namespace {

using test::write_file;

// Feeds template sections from a temporary settings file to the loader and compares the text and
// message that come back. A test writes the file with store() or write_file and reads it with
// load() or a direct call; the dialog tests add a Person, who answers in place of the display and
// logs what was shown. The tests share `ini`, which SetUp names but does not create, so a test
// that writes nothing works on a missing file.
class Load : public ::testing::Test {
 protected:
  // Errors are cleared before the unit is initialised, so the checks for a pending error at the
  // end of a test speak for that test alone.
  void SetUp() override {
    rt::clear();
    CODEWIZ::CODEWIZ_UNITINIT();
    ini = dir.file("templates.ini");
  }
  void TearDown() override { rt::clear(); }

  // The section "[T]" holding the lines as entries 1, 2, 3 ...
  void store(std::initializer_list<std::string_view> lines) {
    // The sections before and after "[T]" hold entries of their own, so reading past either edge
    // of the section would show in the result. Entries are numbered from 1 in the order given:
    // {"a", "b"} becomes 1=a and 2=b.
    std::string text = "[Other]\r\n1=x\r\n\r\n[T]\r\n";
    int n = 0;
    for (std::string_view line : lines) text += std::to_string(++n) + "=" + std::string(line) + "\r\n";
    text += "\r\n[After]\r\n1=y\r\n";
    write_file(ini, text);
  }
  // Asks for "t" although the section is "[T]", so each use also checks that section names match
  // in any case. Without an error argument a message fails the test; a caller that expects one
  // must pass the argument.
  std::string load(std::string* error = nullptr) {
    std::string text, message;
    CODEWIZ::LOADTEMPLATE(ini, "t", text, message);
    if (error != nullptr) *error = message;
    else EXPECT_EQ(message, "");
    return text;
  }

  test::TempDir dir;
  std::string ini;
};

// A loop repeats its body for each number from the lower bound to the upper, both included, and
// replaces the variable in any letter case. A loop line that cannot be parsed, or that has a
// negative bound, is dropped together with its body up to #NEXT, without a message.
TEST_F(Load, LoopsExpandBetweenTheirBounds) {
  // In the row on nesting the first #NEXT ends the outer loop, so the inner #FOR line is copied as
  // text with each pass: %i% becomes 1 and then 2, %j% stays, and the second #NEXT is left over as
  // text. The empty body with a bound of two billion has to finish at once.
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> lines;
    const char* text;
  } cases[] = {
      {"one to three", {"#FOR %i%=1 TO 3", "Item%I%", "#NEXT"}, "Item1\nItem2\nItem3\n"},
      {"text around, two body lines",
       {"a", "#FOR %n%=9 TO 10", "x%n%=%N%", "y", "#NEXT", "b"},
       "a\nx9=9\ny\nx10=10\ny\nb\n"},
      {"lower case and indented", {"   #for %i%=0 to 1", "L%i%", "   #next"}, "L0\nL1\n"},
      {"upper bound below lower", {"a", "#FOR %i%=2 TO 1", "L%i%", "#NEXT", "b"}, "a\nb\n"},
      {"negative bound", {"#FOR %i%=-1 TO 3", "L%i%", "#NEXT", "b"}, "b\n"},
      {"a word as lower bound counts from 0", {"#FOR %i%=one TO 1", "L%i%", "#NEXT"}, "L0\nL1\n"},
      {"tab after the upper bound", {"#FOR %i%=1 TO 2\t", "L%i%", "#NEXT", "b"}, "b\n"},
      {"#FOR followed by letters is an unparsable loop", {"#FORMAT x", "L", "#NEXT", "b"}, "b\n"},
      {"no #NEXT: the rest is the body", {"a", "#FOR %i%=1 TO 2", "L%i%", "M"}, "a\nL1\nM\nL2\nM\n"},
      {"#NEXT outside a loop is text", {"#NEXT", "a"}, "#NEXT\na\n"},
      {"loops do not nest",
       {"#FOR %i%=1 TO 2", "#FOR %j%=1 TO 2", "%i%%j%", "#NEXT", "#NEXT"},
       "#FOR %j%=1 TO 2\n1%j%\n#FOR %j%=1 TO 2\n2%j%\n#NEXT\n"},
      {"empty body", {"#FOR %i%=0 TO 2000000000", "#NEXT", "b"}, "b\n"},
  };
  for (const Case& c : cases) {
    store(c.lines);
    EXPECT_EQ(load(), c.text) << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Load, StoreLinesAndProductTokens) {
  // Each entry tests one rule: outer quotes are removed, the key ends at the first equal sign, an
  // empty entry gives an empty line, and an unknown token or a single percent sign stays.
  write_file(ini,
             "[T]\r\n"
             "; a comment line\r\n"
             "1=\"quoted value\"\r\n"
             "2=a=b=c\r\n"
             "3=\r\n"
             "4=%product_name% %Source_Ext% %MAX_ID% %UNKNOWN% 100%\r\n"
             "\r\n"
             "5=after the empty line\r\n");
  // Entry 3 gives the empty line in this text. The comment line and the blank line of the file add
  // nothing, and entry 5 after that blank line is still read.
  EXPECT_EQ(load(), "quoted value\na=b=c\n\nQuendrel .cls 40 %UNKNOWN% 100%\n");
}

TEST_F(Load, Messages) {
  std::string text = "stale", error;
  // An empty name is refused with a message of its own, before the missing file could be reported.
  CODEWIZ::LOADTEMPLATE(ini, "", text, error);
  EXPECT_EQ(text, "");
  EXPECT_EQ(error, "Cannot load template, no name was provided.");

  // Four causes share one message. In the last, a blank line directly under the heading makes the
  // section count as empty although an entry follows.
  struct Case {
    const char* what;
    const char* file_text;  // nullptr: no file
  } missing[] = {
      {"missing file", nullptr},
      {"missing section", "[Other]\r\n1=x\r\n"},
      {"only comment lines", "[T]\r\n; one\r\n;two=2\r\n"},
      {"empty section", "[T]\r\n\r\n1=x\r\n"},
  };
  for (const Case& c : missing) {
    // Removes the file of the case before, so that the first case and any without a text really
    // find none.
    std::filesystem::remove(ini);
    if (c.file_text != nullptr) write_file(ini, c.file_text);
    text = "stale";
    CODEWIZ::LOADTEMPLATE(ini, "T", text, error);
    EXPECT_EQ(text, "") << c.what;
    EXPECT_EQ(error, "Cannot create T, it was not in \"" + ini + "\".") << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Load, LengthLimit) {
  const std::string overflow = "Cannot create t, it was too complex and caused a string overflow.";
  std::string error;
  // A loop whose bound would run on for billions of copies stops at the limit.
  store({"#FOR %i%=0 TO 2147483647", "Item%i%", "#NEXT"});
  // The limit has to be checked while the loop is copying; checked afterwards, it would come more
  // than two billion copies too late.
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);

  // 65,534 characters load; 65,535 do not. Each line is 99 characters and its line feed.
  const std::string line(99, 'x');
  store({"#FOR %i%=1 TO 655", line, "#NEXT", std::string(33, 'y')});
  // 655 lines of 100 characters are 65,500, and 33 more with a line feed make 65,534, the longest
  // text that loads.
  EXPECT_EQ(load(&error).size(), 65534u);
  EXPECT_EQ(error, "");
  store({"#FOR %i%=1 TO 655", line, "#NEXT", std::string(34, 'y')});
  // One more y makes 65,535. The text comes back empty, not cut.
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);

  // Tokens that lengthen the text past the limit overflow too; a text cut at the limit
  // overflows even when its tokens would shorten it below the limit.
  store({"#FOR %i%=1 TO 655", line, "#NEXT", std::string(17, 'y') + "%BUSINESS_NAME%"});
  // Before its token is replaced this text has 65,500 + 17 + 15 + 1 = 65,533 characters and would
  // still fit, so the length has to be checked again after replacing.
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);
  store({"#FOR %i%=1 TO 700", "%MAX_SYMBOLS%" + std::string(86, 'x'), "#NEXT"});
  // Here 700 lines of 13 + 86 + 1 characters make 70,000 before any token is replaced, so the text
  // is already cut by then.
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);
}

// The word between the bounds is not checked, so UNTIL passes for TO, and a lower bound that is no
// number counts as 0. Any other fault gives an empty variable and -1 for both bounds.
TEST(ForLoop, ParsesTheLoopLine) {
  struct Case {
    const char* line;
    const char* variable;
    int32_t from, to;
  } cases[] = {
      {"#FOR %i%=1 TO 3\n", "%i%", 1, 3},
      {"  #for %idx% = -2 to 12  \n", "%idx%", -2, 12},
      {"#FOR %i%=a TO 3\n", "%i%", 0, 3},
      {"#FOR %i%=1 UNTIL 3\n", "%i%", 1, 3},
      {"#FOR %i%=1 TO 3", "", -1, -1},       // no line feed: the end is not its last character
      {"#FOR %i%=1 TO 3\t\n", "", -1, -1},   // a tab is not skipped
      {"#FOR %i%=1 TO 3 x\n", "", -1, -1},   // text after the bound
      {"#FORMAT\n", "", -1, -1},
  };
  for (const Case& c : cases) {
    std::string variable = "stale";
    // 7 is expected by no case, so a bound left unwritten is noticed.
    int32_t from = 7, to = 7;
    CODEWIZ::PARSEFORLOOP(c.line, variable, from, to);
    EXPECT_EQ(variable, c.variable) << c.line;
    EXPECT_EQ(from, c.from) << c.line;
    EXPECT_EQ(to, c.to) << c.line;
  }
}

// A person at the display: answers the file dialog, the list chooser and the input boxes, and
// keeps a log of every dialog and box shown.
struct Person : kesh::Recorder {
  // An empty answer stands for a cancelled dialog here and in `choice`, so a test cannot have the
  // person confirm an empty one.
  std::string file;                 // the file dialog's answer (empty: cancelled)
  std::string choice;               // the list chooser's answer (empty: Cancel)
  std::vector<std::string> inputs;  // the input boxes' answers in order
  std::string log;

  // Copies at most size - 1 characters and ends them with a zero: "abcdef" into a buffer of 4
  // gives "abc". Nothing is written to a null buffer or one without room for the zero.
  static void put(char* buf, int32_t size, const std::string& text) {
    if (buf == nullptr || size < 1) return;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.data(), n, buf);
    buf[n] = '\0';
  }
  int32_t OpenFileDialog(const char* title, int32_t flags, const char* pattern, const char* filter, char* buf,
                         int32_t size) override {
    log += std::string("file ") + title + " | " + std::to_string(flags) + " | " + pattern + " | " + filter + "\n";
    put(buf, size, file);
    return file.empty() ? 0 : 1;
  }
  // Buttons are numbered from 101 in the order of their captions, so with "&OK" and "&Cancel" an
  // empty choice returns 102.
  int32_t ListBox(int32_t, const char* caption, const char* prompt, const char* items, const char* captions,
                  int32_t, int32_t, int32_t, char* buf, int32_t size) override {
    log += std::string("list ") + caption + " | " + prompt + " | " + items + " | " + captions + "\n";
    put(buf, size, choice);
    return choice.empty() ? 102 : 101;
  }
  // Gets the text before the title, while MsgBox gets the title first. Both log the title first,
  // under "box" and "ask", so the log tells which of the two was called.
  int32_t MsgBoxEx(int32_t, const char* text, int32_t, const char* title, const char*, const char*,
                   int32_t) override {
    log += std::string("box ") + title + " | " + text + "\n";
    return 1;
  }
  int32_t MsgBox(int32_t, const char* title, const char* text, const char* captions, int32_t) override {
    log += std::string("ask ") + title + " | " + text + " | " + captions + "\n";
    return 101;  // the first button
  }
  // Answers are used up in order. When none are left the box is still confirmed, with an empty
  // text.
  int32_t InputBox(int32_t, const char* caption, const char* prompt, const char*, int32_t, char* buf,
                   int32_t size) override {
    log += std::string("input ") + caption + " | " + prompt + "\n";
    std::string answer;
    if (!inputs.empty()) {
      answer = inputs.front();
      inputs.erase(inputs.begin());
    }
    put(buf, size, answer);
    return 101;
  }
};

TEST_F(Load, ChoosingATemplate) {
  // Two of the four sections are templates: the name must begin with "Template." in any letter
  // case. "[Templates]" has no dot after the word and is left out of the list.
  write_file(ini, "[Template.A.cls]\r\n1=a\r\n[Other]\r\n1=o\r\n[template.b.cls]\r\n1=b\r\n[Templates]\r\n1=t\r\n");
  const std::string none = dir.file("none.ini");
  const std::string empty = dir.file("empty.ini");
  const std::string plain = dir.file("plain.ini");
  write_file(empty, "");
  write_file(plain, "[Other]\r\n1=o\r\n");
  const std::string ask_file = "file Try | 0 | *.ini | Template files (*.ini)|*.ini|\n";
  const std::string ask_list = "list Try | Choose a template from the list below: | Template.A.cls\ntemplate.b.cls\n | "
                               "&OK\n&Cancel\n";
  // A choice of "x" marks the cases in which the list must not appear: were it shown, x would come
  // back as the section and the log would have a line more.
  struct Case {
    const char* what;
    std::string file, section;  // given
    std::string answer_file, choice;
    std::string after_file, after_section, log;
  } cases[] = {
      {"asks for both", "", "", ini, "template.b.cls", ini, "template.b.cls", ask_file + ask_list},
      {"file given, list cancelled", ini, "", "", "", ini, "", ask_list},
      {"file dialog cancelled", "", "", "", "x", "", "", ask_file},
      {"both given", ini, "Template.A.cls", "", "x", ini, "Template.A.cls", ""},
      {"missing file", none, "", "", "x", none, "",
       "box Test_editor | Can't load INI file '" + none + "'\nFile is empty or does not exist.\n"},
      {"empty file", empty, "", "", "x", empty, "",
       "box Test_editor | Can't load INI file '" + empty + "'\nFile is empty or does not exist.\n"},
      {"no templates", plain, "", "", "x", plain, "", "box Test_editor | INI file '" + plain + "' contains no templates.\n"},
  };
  for (const Case& c : cases) {
    Person person;
    person.file = c.answer_file;
    person.choice = c.choice;
    // Calls to the display go to this person until the end of the loop body, so each case has its
    // own answers and log.
    kesh::ScopedApi use(person);
    // Copies, because the dialog changes both arguments; a value given beforehand is kept and its
    // question skipped.
    std::string file = c.file, section = c.section;
    CODEWIZ::OPENTEMPLATEDIALOG("Try", file, section);
    EXPECT_EQ(file, c.after_file) << c.what;
    EXPECT_EQ(section, c.after_section) << c.what;
    // The exact log also proves which dialogs were not opened.
    EXPECT_EQ(person.log, c.log) << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Load, TryingATemplateShowsItsLines) {
  write_file(ini,
             "[Template.T.cls]\r\n"
             "1=class $Name$ // %PRODUCT_NAME%\r\n"
             "2=#IF \"$Kind=ENUM(main,other)$\" = \"0\"\r\n"
             "3=function main()\r\n"
             "4=#END\r\n");
  // The placeholders are filled in the Properties dialog, one row each.
  kesh::Driver driver(kesh::make_headless_backend());
  test::read_environment_windows();
  // Starts the dialog's unit from its default state, before it is initialised, so that nothing
  // from an earlier test shows in the rows.
  PROPEDIT::unit = {};
  PROPEDIT::PROPEDIT_UNITINIT();
  // All rows share the name edit1, so the row number has to be set on the action to say which one
  // is filled.
  auto fill = [](int32_t row, const char* text) {
    kesh::Action a = kesh::act::fill("propertiesdlg", "edit1", text);
    a.element = row;
    return a;
  };
  // Queued in advance, as the dialog runs inside TESTTEMPLATE. Row 1 is $Name$, with blanks to be
  // trimmed; row 2 is $Kind$, where the entry "0-main" goes into the text as "0" and so makes the
  // condition true.
  driver.queue({fill(1, " Shop "), fill(2, "0-main"), kesh::act::click("propertiesdlg", "pushbutton1")});
  Person person;
  {
    kesh::ScopedApi use(person);
    CODEWIZ::TESTTEMPLATE(ini, "Template.T.cls", "Try");
  }
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  // Nothing left in the queue means that the dialog came up and took each action.
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_EQ(person.log, "list Try |  | class Shop // Quendrel\nfunction main()\n | &OK\n&Cancel\n");

  // A cancelled dialog leaves the values empty and the test goes on.
  driver.queue(kesh::act::click("propertiesdlg", "pushbutton2"));
  Person cancelled;
  {
    kesh::ScopedApi use(cancelled);
    CODEWIZ::TESTTEMPLATE(ini, "Template.T.cls", "Try");
  }
  EXPECT_EQ(driver.pending(), 0u);
  // With empty values the two blanks around $Name$ remain, and "" is not equal to "0", so the
  // function line is dropped.
  EXPECT_EQ(cancelled.log, "list Try |  | class  // Quendrel\n | &OK\n&Cancel\n");

  Person failing;
  {
    kesh::ScopedApi use(failing);
    CODEWIZ::TESTTEMPLATE(ini, "Template.None.cls", "Try");
  }
  // When loading fails the message is all that is shown: no Properties dialog, for which no action
  // is queued here, and no list.
  EXPECT_EQ(failing.log, "box Test_editor | Cannot create Template.None.cls, it was not in \"" + ini + "\".\n");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(Handler, ClearsCutTextsSilentlyAndPassesOthersOn) {
  rt::reset_error_state();
  Person person;
  kesh::ScopedApi use(person);
  // Raised first, so that the handler has a pending error to clear; a pending count of 0 would
  // otherwise prove nothing.
  rt::raise(615);
  CODEWIZ::CODEWIZ_ERRORHANDLER(615);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::last_handled(), 615);
  EXPECT_EQ(person.log, "");

  // Any other number goes to the standard handler's box, here continued.
  rt::raise(901);
  CODEWIZ::CODEWIZ_ERRORHANDLER(901);
  // Twenty characters are enough to show the title and the start of the text. The person answers
  // with the first button, after which the error is no longer pending.
  EXPECT_EQ(person.log.substr(0, 20), "ask Error 901 | Exec") << person.log;
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::last_handled(), 901);
  // The handler and the error state are shared by the whole program, so they are put back for the
  // tests that follow.
  SYSTEM::reset_errorhandler();
  rt::reset_error_state();
}

}  // namespace
