// Text, selection and editor properties: buffer sizes, the 4,096,000-character limit, the
// selection convention, the clipboard.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "window_fixture.h"

namespace rttest {
namespace {

class Text : public WindowTest {
 protected:
  // The window must be loaded before its text can be set or read; the tests rely on that and use
  // code directly.
  Text() { rt::LOAD(code); }
  rt::Value code = window("sdiedit");
};

// The buffer sizes GetText, GetSelText and GetTokens receive, and where they were sent.
struct Sizes : kesh::Recorder {
  std::vector<int32_t> sizes;
  std::vector<std::string> targets;
  // Records only the target, because this call receives no buffer. Reading a text therefore adds
  // two targets but one size.
  int32_t GetTextLength(const char* name, int32_t id, int32_t* length) override {
    targets.push_back(std::string(name) + "," + std::to_string(id));
    return Recorder::GetTextLength(name, id, length);
  }
  int32_t GetText(const char* name, int32_t id, char* buf, int32_t size) override {
    sizes.push_back(size);
    targets.push_back(std::string(name) + "," + std::to_string(id));
    return Recorder::GetText(name, id, buf, size);
  }
  int32_t GetTokens(const char* name, int32_t id, char* buf, int32_t size) override {
    sizes.push_back(size);
    return Recorder::GetTokens(name, id, buf, size);
  }
};

TEST_F(Text, TheBufferIsTheReportedLengthPlusOne) {
  Sizes k;
  kesh::ScopedApi use(k);
  EXPECT_EQ(rt::GETTEXT_WINDOW(code), "");
  rt::SETTEXT_WINDOW(code, "class A\nend\n");
  EXPECT_EQ(rt::GETTEXT_WINDOW(code), "class A\nend\n");
  // Set on the object directly to get a zero character into the text. The reported length is 5,
  // but the text that comes back ends at the zero.
  object("sdiedit")->text = std::string("ab\0cd", 5);
  EXPECT_EQ(rt::GETTEXT_WINDOW(code), "ab");
  // Lengths 0, 12 and 5, each with one more for the closing zero.
  EXPECT_EQ(k.sizes, (std::vector<int32_t>{1, 13, 6}));
  EXPECT_EQ(rt::GETTOKENS(code), "");
  // Token texts are fetched without asking for their length first, so the full 4096000 characters
  // are offered each time.
  EXPECT_EQ(k.sizes.back(), 4096000);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Text, AWholeTextOf4096000CharactersLeaves804AndComesBackCut) {
  // The largest buffer has 4096000 characters including the closing zero, so 4095999 characters
  // come back whole. One more leaves 804 and is cut to that same length.
  struct Case {
    std::size_t length;
    std::size_t back;
    int32_t error;
  } cases[] = {{4095999, 4095999, 0}, {4096000, 4095999, 804}, {4200000, 4095999, 804}};
  for (const Case& c : cases) {
    rt::clear();
    object("sdiedit")->text.assign(c.length, 'x');
    EXPECT_EQ(rt::GETTEXT_WINDOW(code).size(), c.back) << c.length;
    EXPECT_EQ(rt::pending(), c.error) << c.length;
  }
}

// The first call's result is dropped, the second's examined.
struct Failing : kesh::Recorder {
  int32_t length_result = 0, text_result = 0;
  int32_t GetTextLength(const char* name, int32_t id, int32_t* length) override {
    // The real length is filled in before the failing code is returned. The getter can thus carry
    // on with a usable length, and only the dropped result differs from a normal call.
    Recorder::GetTextLength(name, id, length);
    return length_result;
  }
  int32_t GetText(const char* name, int32_t id, char* buf, int32_t size) override {
    Recorder::GetText(name, id, buf, size);
    return text_result;
  }
};

TEST_F(Text, OnlyTheSecondCallOfATwoCallGetterReports) {
  rt::SETTEXT_WINDOW(code, "abc");
  Failing k;
  kesh::ScopedApi use(k);
  k.length_result = 703;
  EXPECT_EQ(rt::GETTEXT_WINDOW(code), "abc");
  EXPECT_EQ(rt::pending(), 0);
  k.text_result = 705;
  rt::GETTEXT_WINDOW(code);
  EXPECT_EQ(rt::pending(), 705);
}

TEST_F(Text, SelectionsCountFromOneAndTheSelectedTextIsReplaced) {
  rt::SETTEXT_WINDOW(code, "hello world");
  int32_t start = 0, length = 0;
  rt::GETSELECTION_WINDOW(code, start, length);
  // Nothing selected reads as position 1 with length 0, not as 0 and 0.
  EXPECT_EQ((std::pair{start, length}), (std::pair{1, 0}));
  EXPECT_EQ(rt::GETSELTEXT_WINDOW(code), "");

  // The w of "world" is the 7th character counted from 1.
  rt::SETSELECTION_WINDOW(code, 7, 5);
  EXPECT_EQ(rt::GETSELTEXT_WINDOW(code), "world");
  rt::SETSELTEXT_WINDOW(code, "there");
  EXPECT_EQ(rt::GETTEXT_WINDOW(code), "hello there");
  bool modified = false;
  rt::GETMODIFY_WINDOW(code, modified);
  EXPECT_TRUE(modified);

  rt::SETSELECTION_WINDOW(code, 1, 11);
  EXPECT_EQ(rt::GETSELTEXT_WINDOW(code), "hello there");
  // A selection of length 0 marks a place, so setting the selected text inserts there without
  // removing anything. The selection ends up behind the 4 inserted characters, at 7 + 4 = 11, with
  // length 0.
  rt::SETSELECTION_WINDOW(code, 7, 0);
  rt::SETSELTEXT_WINDOW(code, "out ");
  EXPECT_EQ(rt::GETTEXT_WINDOW(code), "hello out there");
  rt::GETSELECTION_WINDOW(code, start, length);
  EXPECT_EQ((std::pair{start, length}), (std::pair{11, 0}));

  // Replacing the selected text raised the modified flag above; setting the whole text must leave
  // it as it is, so it is lowered first.
  rt::SETMODIFY_WINDOW(code, false);
  rt::SETTEXT_WINDOW(code, "new text");  // keeps the modified flag
  rt::GETMODIFY_WINDOW(code, modified);
  EXPECT_FALSE(modified);
  EXPECT_EQ(rt::pending(), 0);
}

struct HugeSelection : kesh::Recorder {
  int32_t size = -1;
  // Claims a selection of 4096000 characters without building such a text. With the closing zero
  // it would exceed the largest buffer.
  int32_t GetSelection(const char*, int32_t, int32_t* start, int32_t* length) override {
    *start = 1;
    *length = 4096000;
    return 0;
  }
  int32_t GetSelText(const char*, int32_t, char*, int32_t n) override {
    size = n;
    return 0;
  }
};

TEST_F(Text, ASelectionTooLongToHoldLeaves804AndTheEmptyText) {
  HugeSelection k;
  kesh::ScopedApi use(k);
  EXPECT_EQ(rt::GETSELTEXT_WINDOW(code), "");
  // GetSelText is still called, but with size 0. The starting value of -1 tells that apart from no
  // call at all.
  EXPECT_EQ(k.size, 0);
  EXPECT_EQ(rt::pending(), 804);
}

TEST_F(Text, ATextOf4096000CharactersIsNotHandedOver) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  rt::SETTEXT_WINDOW(code, std::string(4095999, 'y'));
  EXPECT_EQ(rt::pending(), 0);
  rt::SETTEXT_WINDOW(code, std::string(4096000, 'z'));
  EXPECT_EQ(rt::pending(), 804);
  // Only the shorter text reached the API. The longer one is stopped before the call and not cut,
  // so the object keeps its y characters.
  EXPECT_EQ(k.count("SetText"), 1);
  EXPECT_EQ(object("sdiedit")->text, std::string(4095999, 'y'));
}

TEST_F(Text, TheClipboardIsNamedClipboardWithIdZero) {
  Sizes k;
  kesh::ScopedApi use(k);
  const rt::Value clipboard = rt::make_reference("clipboard");
  rt::SETTEXT_CLIPBOARD(clipboard, "copied");
  EXPECT_EQ(rt::GETTEXT_CLIPBOARD(clipboard), "copied");
  // Both entries come from the one read, first for the length and then for the text. Setting the
  // text is not recorded by Sizes.
  EXPECT_EQ(k.targets, (std::vector<std::string>{"clipboard,0", "clipboard,0"}));
  rt::SETTEXT_CLIPBOARD(clipboard, "");
  EXPECT_EQ(rt::GETTEXT_CLIPBOARD(clipboard), "");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Text, EditControlsTokensAndInputLimits) {
  rt::Value main = window("main");
  rt::LOAD(main);
  const rt::Value edit = control("main", "edtname");
  rt::SETTEXT(edit, "Smith");
  EXPECT_EQ(rt::GETTEXT(edit), "Smith");
  // Start 2 and length 3 cover "mit" in "Smith". The replacement has the same length and leaves
  // the S and the h untouched.
  rt::SETSELECTION(edit, 2, 3);
  int32_t start = 0, length = 0;
  rt::GETSELECTION(edit, start, length);
  EXPECT_EQ((std::pair{start, length}), (std::pair{2, 3}));
  EXPECT_EQ(rt::GETSELTEXT(edit), "mit");
  rt::SETSELTEXT(edit, "MIT");
  EXPECT_EQ(rt::GETTEXT(edit), "SMITh");
  bool modified = false;
  rt::GETMODIFY(edit, modified);
  EXPECT_TRUE(modified);
  rt::SETMODIFY(edit, false);
  rt::GETMODIFY(edit, modified);
  EXPECT_FALSE(modified);

  rt::SETMAXLENGTH(edit, 10);
  int32_t max = 0;
  rt::GETMAXLENGTH(edit, max);
  EXPECT_EQ(max, 10);

  const std::string tokens = "class - 0x0000FF BOLD\n\" - 0x008000\n// ##EOL 0x808080 ITALIC\n";
  rt::SETTOKENS(code, tokens);
  EXPECT_EQ(rt::GETTOKENS(code), tokens);
  rt::SETTOKENS(code, "");
  EXPECT_EQ(rt::GETTOKENS(code), "");
  EXPECT_EQ(rt::pending(), 0);

  const rt::Value unloaded = rt::make_reference("viewdlg");
  // The two getters treat a window that is not loaded differently: GETMAXLENGTH leaves the
  // caller's 7 alone, while GETMODIFY_WINDOW overwrites true with false. Error 702 is pending
  // afterwards.
  max = 7;
  rt::GETMAXLENGTH(unloaded, max);
  EXPECT_EQ(max, 7);
  modified = true;
  rt::GETMODIFY_WINDOW(unloaded, modified);
  EXPECT_FALSE(modified);
  EXPECT_EQ(rt::pending(), 702);
}

}  // namespace
}  // namespace rttest
