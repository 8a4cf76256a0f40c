// Common dialogs and boxes: answer buffers, captions, flags and the answers.
#include <gtest/gtest.h>

#include <cstring>

#include "kesh/driver.h"
#include "kesh/recorder.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"

namespace {

namespace act = kesh::act;

// A message box that answers with a given KESH result and keeps what it was given.
struct Box : kesh::Recorder {
  int32_t result = 0;
  std::string title, captions;
  int32_t flags = 0;
  int32_t MsgBox(int32_t, const char* t, const char*, const char* c, int32_t) override {
    title = t;
    captions = c;
    return result;
  }
  int32_t MsgBoxEx(int32_t, const char*, int32_t f, const char* t, const char*, const char*, int32_t) override {
    flags = f;
    title = t;
    return 1;
  }
};

// A result of 100 + n picks the nth caption line, so 102 answers "No". Results that select no
// line, such as 105 with three captions, or 100, 2 and 1, must give an empty answer and raise
// nothing.
TEST(MsgBox, TheAnswerIsTheCaptionOfLineResultMinus100) {
  struct Case {
    int32_t result;
    const char* answer;
  } cases[] = {{101, "Yes"}, {102, "No"}, {103, "Cancel"}, {2, ""}, {105, ""}, {100, ""}, {1, ""}};
  for (const char* captions : {"Yes\nNo\nCancel\n", "Yes\nNo\nCancel"}) {
    for (const Case& c : cases) {
      Box k;
      k.result = c.result;
      kesh::ScopedApi use(k);
      rt::Str answer(rt::UNBOUNDED);
      // The old text is there to be overwritten: a result without a caption must empty the answer,
      // not leave it alone.
      answer = "old";
      rt::MSGBOX_RT("Title", "Text", captions, answer);
      EXPECT_EQ(answer.str(), c.answer) << c.result << " " << captions;
      // The box gets a line feed after the last caption even when the caller left it out, as the
      // second caption string does.
      EXPECT_EQ(k.captions, "Yes\nNo\nCancel\n");
    }
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(MsgBox, TheAnswerKeepsItsAccessKeyAndTheBoxItsWholeTitle) {
  kesh::Driver driver;
  driver.queue(act::answer("&No"));
  rt::Str answer(rt::UNBOUNDED);
  const std::string title(300, 't');
  rt::MSGBOX_RT(title, "Save changes?", "&Yes\n&No\n", answer);
  EXPECT_EQ(answer.str(), "&No");
  EXPECT_TRUE(driver.failures().empty());

  Box k;
  k.result = 101;
  kesh::ScopedApi use(k);
  rt::MSGBOX_RT(title, "Text", "&OK\n", answer);
  EXPECT_EQ(k.title, title);
}

// Captions with empty lines or CR LF ends: the box shows only the non-empty lines, and the
// answer is the caption of the button pressed.
TEST(MsgBox, TheAnswerIsTheButtonPressedWhateverTheLineEnds) {
  // In the last two rows Cancel is the fourth raw line but the third button. Counting raw lines
  // would turn the third button into "No", so the answer has to be looked up among the non-empty
  // lines, without their carriage returns.
  struct Case {
    const char* captions;
    const char* press;
  } cases[] = {
      {"Yes\n\nNo\n", "No"},
      {"\nYes\nNo", "No"},
      {"Yes\r\nNo\r\n", "No"},
      {"Yes\r\n\r\nNo\r\nCancel\r\n", "Cancel"},
      {"Yes\r\n\r\nNo\r\nCancel\r\n", "Yes"},
  };
  for (const Case& c : cases) {
    kesh::Driver driver;
    driver.queue(act::answer(c.press));
    rt::Str answer(rt::UNBOUNDED);
    rt::MSGBOX_RT("Title", "Text", c.captions, answer);
    EXPECT_EQ(answer.str(), c.press) << c.captions;
    EXPECT_TRUE(driver.failures().empty()) << c.captions;
  }
}

// In these rows 0x2000 is added to the flags, and 0x1000, where given, is taken out and 0x40000
// put in: 0x1034 becomes 0x34 + 0x2000 + 0x40000 = 0x42034. The box's result, 1 here, comes back
// unchanged.
TEST(MsgBoxEx, FlagsAreTaskModalAndAnEmptyTitleIsTheProgramsName) {
  struct Case {
    int32_t flags, passed;
  } cases[] = {{0x1000, 0x42000}, {0x30, 0x2030}, {0, 0x2000}, {0x1034, 0x42034}};
  for (const Case& c : cases) {
    Box k;
    kesh::ScopedApi use(k);
    EXPECT_EQ(rt::MSGBOXEX("Text", c.flags, "Caption", "", "", 0), 1);
    EXPECT_EQ(k.flags, c.passed) << c.flags;
    EXPECT_EQ(k.title, "Caption");
  }
  Box k;
  kesh::ScopedApi use(k);
  rt::MSGBOXEX("Text", 0, "", "", "", 0);
  std::string expected = rt::PROGRAMNAME();  // test_runtime
  // The default title is the program's name with a capital first letter: test_runtime is shown as
  // Test_runtime.
  expected[0] = 'T';
  EXPECT_EQ(k.title, expected);
}

// An input or list box that records its buffer and answers with a result.
struct Prompt : kesh::Recorder {
  int32_t result = 101;
  std::string offered, buttons, typed = "typed";
  int32_t size = 0;
  int32_t InputBox(int32_t, const char*, const char*, const char* captions, int32_t, char* buf,
                   int32_t n) override {
    buttons = captions;
    size = n;
    offered.assign(buf, ::strnlen(buf, static_cast<std::size_t>(n)));
    std::snprintf(buf, static_cast<std::size_t>(n), "%s", typed.c_str());
    return result;
  }
  int32_t ListBox(int32_t, const char*, const char*, const char*, const char* captions, int32_t, int32_t,
                  int32_t, char* buf, int32_t n) override {
    buttons = captions;
    size = n;
    std::snprintf(buf, static_cast<std::size_t>(n), "%s", typed.c_str());
    return result;
  }
};

// The 2000-character default is cut to 1025, and the buffer of 1026 has one byte more for the
// terminator. The list box's buffer, checked below, is one smaller, 1025.
TEST(InputBox, OffersAtMost1025DefaultCharactersAndAnswersOnOkOnly) {
  Prompt k;
  kesh::ScopedApi use(k);
  rt::Str answer(rt::UNBOUNDED);
  rt::INPUTBOX_RT("Caption", "Prompt", std::string(2000, 'd'), answer);
  EXPECT_EQ(k.offered, std::string(1025, 'd'));
  EXPECT_EQ(k.size, 1026);
  EXPECT_EQ(k.buttons, "&OK\n&Cancel");
  EXPECT_EQ(answer.str(), "typed");

  // 1 and 101 both count as OK; 102, 2 and 0 empty the answer. The accepted results come first, so
  // at 102 the answer still holds "typed" and must be cleared by INPUTBOX_RT.
  for (int32_t result : {1, 101, 102, 2, 0}) {
    k.result = result;
    rt::INPUTBOX_RT("Caption", "Prompt", "", answer);
    EXPECT_EQ(answer.str(), result == 1 || result == 101 ? "typed" : "") << result;
    rt::LISTBOX_RT("Caption", "Prompt", "one\ntwo\n", answer);
    EXPECT_EQ(answer.str(), result == 1 || result == 101 ? "typed" : "") << result;
    EXPECT_EQ(k.size, 1025);
  }
}

// A caller cannot tell the two apart from the answer. The default "12" is not handed back on a
// cancel.
TEST(InputBox, OkOnAnEmptyFieldAndCancelGiveTheSameEmptyAnswer) {
  kesh::Driver driver;
  rt::Str ok(rt::UNBOUNDED), cancelled(rt::UNBOUNDED);
  driver.queue(act::input(""));
  rt::INPUTBOX_RT("Go to", "Line:", "", ok);
  driver.queue(act::cancel());
  rt::INPUTBOX_RT("Go to", "Line:", "12", cancelled);
  EXPECT_EQ(ok.str(), "");
  EXPECT_EQ(cancelled.str(), "");
  driver.queue(act::choose("two"));
  rt::LISTBOX_RT("Pick", "Item:", "one\ntwo\n", ok);
  EXPECT_EQ(ok.str(), "two");
  EXPECT_TRUE(driver.failures().empty());
}

// The common dialogs: what reaches KESH.
struct Chooser : kesh::Recorder {
  std::string title, pattern, filter, font;
  // Kept apart from filter because a std::string cannot be assigned a null pointer.
  bool null_filter = false;
  int32_t size = 0;
  int32_t OpenFileDialog(const char* t, int32_t, const char* p, const char* f, char* buf, int32_t n) override {
    title = t;
    pattern = p;
    null_filter = f == nullptr;
    if (f != nullptr) filter = f;
    size = n;
    std::snprintf(buf, static_cast<std::size_t>(n), "%s", "/work/a.rc");
    return 0;
  }
  int32_t FontDialog(const char*, int32_t, char* buf, int32_t n, int32_t* font_size, uint8_t* bold,
                     uint8_t* italic) override {
    size = n;
    font.assign(buf, ::strnlen(buf, static_cast<std::size_t>(n)));
    // The last byte must already be zero on entry, so that a font name filling the other 32 bytes
    // still ends inside the buffer.
    EXPECT_EQ(buf[n - 1], '\0');
    *font_size = 12;
    *bold = 1;
    *italic = 0;
    std::snprintf(buf, static_cast<std::size_t>(n), "%s", "Mono");
    return 0;
  }
};

// Titles, patterns and filters are each cut to 255 characters. The buffer is 256 bytes for a
// single file and 2040000 once OFN_MULTISELECT is set; the form without a filter passes a null
// pointer, not an empty text.
TEST(FileDialogs, TextsAreCutTo255AndTheBufferGrowsForSeveralFiles) {
  Chooser k;
  kesh::ScopedApi use(k);
  rt::Str file(rt::UNBOUNDED);
  rt::OPENFILEDIALOG(std::string(300, 't'), 0, "*.rc", file);
  EXPECT_EQ(k.title, std::string(255, 't'));
  EXPECT_TRUE(k.null_filter);
  EXPECT_EQ(k.size, 256);
  EXPECT_EQ(file.str(), "/work/a.rc");

  rt::OPENFILEDIALOG_FILTER("Open", rt::OFN_MULTISELECT, std::string(300, 'p'),
                            "Resource files (*.rc)|*.rc|" + std::string(300, 'f'), file);
  EXPECT_EQ(k.pattern, std::string(255, 'p'));
  EXPECT_EQ(k.filter.size(), 255u);
  EXPECT_EQ(k.size, 2040000);

  // A fixed string of 5 keeps the first five characters of "/work/a.rc" and the cut raises 615;
  // the dialog itself has succeeded.
  rt::Str short_name(5);
  rt::OPENFILEDIALOG("Open", 0, "*.rc", short_name);
  EXPECT_EQ(short_name.str(), "/work");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(FontDialog, TheBufferOf33BeginsWithTheFontName) {
  Chooser k;
  kesh::ScopedApi use(k);
  rt::Str font(rt::UNBOUNDED);
  font = "Courier New";
  int32_t size = 10;
  bool bold = false, italic = true;
  rt::FONTDIALOG("Font", 0, font, size, bold, italic);
  EXPECT_EQ(k.size, 33);
  EXPECT_EQ(k.font, "Courier New");
  EXPECT_EQ(font.str(), "Mono");
  EXPECT_EQ(size, 12);
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);

  font = std::string(40, 'n');
  rt::FONTDIALOG("Font", 0, font, size, bold, italic);
  EXPECT_EQ(k.font, std::string(32, 'n'));
}

TEST(CommonDialogs, AnswersFromTheUserAndCancelledDialogs) {
  kesh::Driver driver;
  rt::Str file(rt::UNBOUNDED), printer(rt::UNBOUNDED);
  driver.queue(act::file("/work/prog.cls"));
  rt::SAVEASDIALOG("File-Save As", 0, "*.cls", file);
  EXPECT_EQ(file.str(), "/work/prog.cls");
  // file still holds the saved name here, so the empty string shows that a cancel clears it.
  driver.queue(act::cancel());
  rt::OPENFOLDERDIALOG("Folder", 0, "/work", file);
  EXPECT_EQ(file.str(), "");

  printer = "Office";
  int32_t copies = 1, from = 1, to = 1, collate = 0, orientation = 0;
  driver.queue(act::printer("Laser"));
  rt::PRINTDIALOG_RT("Print", 0, printer, copies, from, to, collate, orientation);
  EXPECT_EQ(printer.str(), "Laser");

  int32_t colour = 0x123456;
  driver.queue(act::colour(0xFF00FF));
  rt::COLOURDIALOG("Colour", 0, colour);
  EXPECT_EQ(colour, 0xFF00FF);
  // A cancel gives -1, which no colour in the range 0 to 0xFFFFFF can equal, so callers can tell
  // it from a choice; the earlier colour is not kept. Nor is a cancel an error: nothing is pending
  // at the end.
  driver.queue(act::cancel());
  rt::COLOURDIALOG("Colour", 0, colour);
  EXPECT_EQ(colour, -1);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
