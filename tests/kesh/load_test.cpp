// Loading: how property lists become a window's objects, their ids, control arrays and handles;
// and the readers of property lines and numbers beneath it.
#include "kesh_fixture.h"

#include "kesh/rc/text.h"

namespace kesh::testing {
namespace {

// These tests check how property lists turn into windows, and the text readers underneath.
// LoadTest hands lists straight to the model and inspects the resulting objects for values, ids,
// array numbers and handles. The PropertyLinesTest cases need no window: they compare the line
// scanner with fixed results and with a slow reader written here, over exhaustive short lists and
// generated longer ones. The last test covers the parsing of single numbers and of positions.
class LoadTest : public KeshTest {
 protected:
  // Loads a window made of these property lists (as written, lines ended by line feeds).
  Window* load_lists(std::vector<std::string> objects) {
    // The first list describes the window and the others its controls. Going around define() keeps
    // the text as written, since define() turns every ";" into a line feed and adds one at the
    // end.
    rc::WindowDefinition d;
    d.objects = std::move(objects);
    std::string message;
    int32_t handle = 0;
    // An ASSERT cannot stand in a function that returns a value, so a failed load is only recorded
    // here and callers check the pointer before they use it.
    EXPECT_EQ(0, model().load(d, "", callback, nullptr, message, handle)) << message;
    return model().window(handle);
  }
};

const std::string DIALOG = "NAME=dlg\nTYPEOF=Dialog\nPOSITION=0 0 100 50\n";

TEST_F(LoadTest, PropertyLinesAreReadWithoutRegardToCaseAndTheFirstOfAKeyHolds) {
  struct Case {
    const char* what;
    std::string lines;  // after NAME, TYPEOF and POSITION of a label
    std::string caption;
    // Without an ENABLED line a control is expected to be enabled, and without a colour line its
    // colour is 0.
    bool enabled;
    int32_t fore;
  };
  // The strings with a NUL carry an explicit length, or they would end at it. The bytes 0xC1 and
  // 0xE1 are "A" and "a" with the top bit set, so a comparison that lost that bit would wrongly
  // find CAPTION in them.
  const Case cases[] = {
      {"keys in any case", "caption=low\nEnabled=0\nforecolour=5\n", "low", false, 5},
      {"the first line of a key holds", "CAPTION=one\ncaption=two\nENABLED=0\nENABLED=1\n", "one", false, 0},
      {"an empty first value holds too", "CAPTION=\nCAPTION=two\n", "", true, 0},
      {"quotes enclosing a value go", "CAPTION=\"quoted\"\n", "quoted", true, 0},
      {"a value ends at a NUL", std::string("CAPTION=cut\0rest\n", 17), "cut", true, 0},
      {"an = inside a value stays", "CAPTION=a=b\n", "a=b", true, 0},
      {"lines without = and unknown keys are passed over", "just text\nCAPTIONX=no\nCAPTIONCAPTION=no\n", "",
       true, 0},
      {"a key with a NUL is another key", std::string("CAPTION\0=no\n", 11), "", true, 0},
      {"only a to z fold: other bytes of a key stay", "C\xC1PTION=no\nc\xE1ption=no\nFORECOLOUR\xC1=2\n", "", true, 0},
      {"the last line needs no line feed", "CAPTION=last", "last", true, 0},
      {"the American spelling serves when the British one is absent", "FORECOLOR=7\n", "", true, 7},
      {"the British spelling wins", "FORECOLOR=7\nFORECOLOUR=9\n", "", true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's lines come last, so the three lines in front cannot be displaced by them: the
    // first line of a key holds.
    Window* w = load_lists({DIALOG, "NAME=l\nTYPEOF=Label\nPOSITION=1 2 30 10\n" + c.lines});
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(1u, w->controls.size());
    const Object& o = w->controls[0];
    EXPECT_EQ(c.caption, o.caption);
    EXPECT_EQ(c.enabled, o.enabled);
    EXPECT_EQ(c.fore, o.fore_colour);
    EXPECT_EQ("Label", o.type);
    // Every case loads a window of the same name, so this one has to go before the next round.
    Unload("dlg");
  }
}

TEST_F(LoadTest, ControlArraysGroupNamesAlikeInCaseAndAreNumberedInOrderOfTheirFirstMember) {
  std::vector<std::string> lists = {DIALOG};
  // Labels that differ only in name, plus whatever extra lines the caller gives.
  auto add = [&](const std::string& name, const std::string& more = "") {
    lists.push_back("NAME=" + name + "\nTYPEOF=Label\nPOSITION=0 0 10 10\n" + more);
  };
  add("second");  // the first name seen twice below: the first array
  add("first");
  add("SECOND");
  add("alone");
  add("first");
  add("Second");
  add("indexed", "INDEX=0\n");
  add("");
  add("");
  // Many distinct names between them make no array.
  for (int i = 0; i < 2000; ++i) add("distinct" + std::to_string(i));
  Window* w = load_lists(lists);
  ASSERT_NE(nullptr, w);
  const auto& c = w->controls;
  // "second" comes first in the list and gets 1 for all its spellings, "first" gets 2, and
  // "indexed" gets 3 through its INDEX line. A name used once without INDEX stays 0.
  EXPECT_EQ(1, c[0].array);
  EXPECT_EQ(2, c[1].array);
  EXPECT_EQ(1, c[2].array);
  EXPECT_EQ(0, c[3].array);
  EXPECT_EQ(2, c[4].array);
  EXPECT_EQ(1, c[5].array);
  EXPECT_EQ(3, c[6].array) << "INDEX makes a lone control an array";
  EXPECT_EQ(0, c[7].array) << "nameless controls are no array";
  EXPECT_EQ(0, c[8].array);
  // The controls from 9 on are the 2000 distinct names. ASSERT stops at the first wrong one
  // instead of reporting each.
  for (std::size_t i = 9; i < c.size(); ++i) ASSERT_EQ(0, c[i].array) << c[i].name;
  // Three arrays were numbered, so the next one to be made gets 4.
  EXPECT_EQ(4, w->next_array);
}

TEST_F(LoadTest, IdsTakenAlreadyOrMissingGetFreeOnes) {
  Window* w = load_lists({DIALOG, "NAME=a\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=70000\n",
                          "NAME=b\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=70000\n",
                          "NAME=c\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=-5\n",
                          "NAME=d\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=-5\n",
                          "NAME=e\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=30000\n",
                          "NAME=f\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=30000\n",
                          "NAME=g\nTYPEOF=Label\nPOSITION=0 0 1 1\nID=7\n",
                          "NAME=h\nTYPEOF=Label\nPOSITION=0 0 1 1\n"});
  ASSERT_NE(nullptr, w);
  std::vector<int32_t> ids;
  for (const Object& o : w->controls) ids.push_back(o.id);
  // Ids are settled in list order, and replacements count up from 30000. The second 70000 gets
  // 30000, the second -5 gets 30001. The control that asks for 30000 finds it taken by then and
  // gets 30002, the next 30003, and the one without an ID 30004. Negative ids are kept when free.
  EXPECT_EQ((std::vector<int32_t>{70000, 30000, -5, 30001, 30002, 30003, 7, 30004}), ids);
}

TEST_F(LoadTest, EveryHandleNamesItsOwnWindowWhileOthersComeAndGo) {
  define("NAME=one;TYPEOF=Dialog;POSITION=0 0 100 50",
         {"NAME=a;TYPEOF=Label;POSITION=0 0 1 1", "NAME=b;TYPEOF=Label;POSITION=0 0 1 1"});
  define("NAME=two;TYPEOF=Dialog;POSITION=0 0 100 50", {"NAME=c;TYPEOF=Label;POSITION=0 0 1 1"},
         {"NAME=item;CAPTION=Item;POSITION=1"});
  define("NAME=three;TYPEOF=Dialog;POSITION=0 0 100 50");
  define("NAME=four;TYPEOF=Dialog;POSITION=0 0 100 50", {"NAME=d;TYPEOF=Label;POSITION=0 0 1 1"},
         {"NAME=item;CAPTION=Item;POSITION=1"});
  load("one");
  load("two");
  load("three");
  load("four");
  // Unloading the two middle windows leaves a gap in the handles, and "five" is loaded afterwards,
  // so lookups have to cope with both.
  ASSERT_EQ(0, Unload("two"));
  ASSERT_EQ(0, Unload("three"));
  define("NAME=five;TYPEOF=Dialog;POSITION=0 0 100 50", {"NAME=e;TYPEOF=Label;POSITION=0 0 1 1"});
  load("five");
  Model& m = model();
  for (const char* name : {"one", "four", "five"}) {
    SCOPED_TRACE(name);
    Window* w = m.window(name);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(w, m.window(w->self.handle));
    // window() accepts only a window's own handle, while window_of() also leads from a control's
    // or the menu's handle to the window that holds it.
    EXPECT_EQ(w, m.window_of(w->self.handle));
    for (const Object& c : w->controls) {
      EXPECT_EQ(w, m.window_of(c.handle));
      EXPECT_EQ(nullptr, m.window(c.handle)) << "a control's handle names no window";
    }
    // Only "four" was defined with a menu among these three; a menu handle of 0 means there is
    // none.
    if (w->menu_handle != 0) {
      EXPECT_EQ(w, m.window_of(w->menu_handle));
    }
  }
  const Window* four = m.window("four");
  const Window* five = m.window("five");
  // The handles of the unloaded windows lay between "one" and "four"; none of them names anything.
  for (int32_t h = m.window("one")->controls.back().handle + 1; h < four->self.handle; ++h) {
    EXPECT_EQ(nullptr, m.window_of(h)) << h;
    EXPECT_EQ(0, is_window(h)) << h;
  }
  // Neither zero, a negative number nor the number right behind the last control's handle may lead
  // to a window.
  for (int32_t h : {0, -1, five->controls.back().handle + 1}) EXPECT_EQ(nullptr, m.window_of(h)) << h;
}

TEST(PropertyLinesTest, EachKeyedLineIsVisitedInOrderUntilTheVisitorStops) {
  struct Case {
    std::string list;
    std::string seen;  // "key:value|" for each line visited
  };
  // An empty key is visited, a line without "=" is not. A lone quote reads as an empty value, and
  // a carriage return stays in the value. A NUL in a value hides the rest of its line, so y=z is
  // no pair of its own, whereas a NUL before the "=" belongs to the key.
  const Case cases[] = {
      {"", ""},
      {"\n\n", ""},
      {"A=1\nB=2\n", "A:1|B:2|"},
      {"A=1\nB=2", "A:1|B:2|"},
      {"=x\nnone\nC=\n", ":x|C:|"},
      {"A=\"q\"\nB=\"\nC=\"\"\n", "A:q|B:|C:|"},
      {std::string("A=x\0y=z\nB=w", 11), "A:x|B:w|"},
      {std::string("A\0B=v\n", 6), std::string("A\0B:v|", 6)},
      {"A=1\r\nB=2\n", "A:1\r|B:2|"},
      {"STOP=here\nA=1\n", "STOP:here|"},
  };
  for (const Case& c : cases) {
    std::string seen;
    rc::for_each_property(c.list, [&](std::string_view k, std::string_view v) {
      seen.append(k).append(":").append(v).append("|");
      // The line is recorded before the visitor answers, so STOP itself is seen and A=1 behind it
      // is not.
      return k != "STOP";
    });
    EXPECT_EQ(c.seen, seen) << c.list;
  }
}

// The lines a property list yields, read one byte at a time: the plain reading the scanner must
// agree with on every list.
std::string plain_reading(std::string_view list) {
  std::string seen;
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t start = i;
    std::size_t eq = std::string_view::npos, nul = std::string_view::npos;
    for (; i < list.size() && list[i] != '\n'; ++i) {
      // Only the first "=" splits the line, and a NUL counts only behind it. For "A=x", NUL, "y=z"
      // this finds eq 1 and nul 3, so the value has 3 - 1 - 1 = 1 byte, "x".
      if (eq == std::string_view::npos && list[i] == '=') eq = i;
      else if (eq != std::string_view::npos && nul == std::string_view::npos && list[i] == '\0') nul = i;
    }
    if (eq != std::string_view::npos) {
      const std::size_t end = nul != std::string_view::npos ? nul : i;
      seen.append(list.substr(start, eq - start)).append(":");
      seen.append(rc::unquote(list.substr(eq + 1, end - eq - 1))).append("|");
    }
    // Steps over the line feed. After a last line without one, i ends up one past the size, which
    // ends the loop as well.
    ++i;
  }
  return seen;
}

// Every list of up to seven bytes from the bytes that matter, and longer ones that cross the
// scanner's steps at every offset, read as the plain reading does.
TEST(PropertyLinesTest, EveryListReadsAsThePlainReadingDoes) {
  // One ordinary key letter and the four bytes that have a meaning to the reader.
  const char bytes[] = {'k', '=', '\n', '\0', '"'};
  auto read = [](std::string_view list) {
    std::string seen;
    rc::for_each_property(list, [&](std::string_view k, std::string_view v) {
      seen.append(k).append(":").append(v).append("|");
      return true;
    });
    return seen;
  };
  std::string list;
  for (std::size_t size = 0; size <= 7; ++size) {
    // There are 5 to the power of size lists of each size, 78125 for size 7.
    std::size_t count = 1;
    for (std::size_t i = 0; i < size; ++i) count *= std::size(bytes);
    for (std::size_t n = 0; n < count; ++n) {
      list.clear();
      // Reads n as a number in base 5, one digit for each byte, lowest first. Size 2 and n = 7
      // give the digits 2 and 1, a line feed and then "=".
      for (std::size_t i = 0, rest = n; i < size; ++i, rest /= std::size(bytes)) list += bytes[rest % std::size(bytes)];
      ASSERT_EQ(plain_reading(list), read(list)) << ::testing::PrintToString(list);
    }
  }
  // The fixed start value makes every run test the same lists, so a failure can be repeated.
  uint32_t state = 12345;
  for (int n = 0; n < 20000; ++n) {
    list.clear();
    state = state * 1664525u + 1013904223u;
    // Sizes run from 8 to 47. The upper bits are used because the low bits of such a generator
    // repeat after a few steps.
    const std::size_t size = 8 + (state >> 16) % 40;
    for (std::size_t i = 0; i < size; ++i) {
      state = state * 1664525u + 1013904223u;
      // Picks 0 to 4 take one of the special bytes, 5 to 15 become the letters F to P.
      const uint32_t pick = (state >> 16) % 16;  // mostly key letters, as lists are
      list += pick < std::size(bytes) ? bytes[pick] : static_cast<char>('A' + pick);
    }
    ASSERT_EQ(plain_reading(list), read(list)) << ::testing::PrintToString(list);
  }
}

TEST(NumberTextTest, IntegersAndPositionsReadAsBefore) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Decimal numbers must fit 32 signed bits, so 2147483648 is refused while its negative is read.
  // Hexadecimal ones are taken as 32 bits, which makes 0xFFFFFFFF -1. Blanks around a number are
  // allowed, but anything else left over refuses the whole text.
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"123456789", 123456789},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", INT32_MIN},
      {"+5", 5},
      {"-0", 0},
      {" 42\t", 42},
      {"42\r", 42},
      {"0x10", 16},
      {"0XfF", 255},
      {"0xFFFFFFFF", -1},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"\xd9\xa1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, parse_int(c.text)) << c.text;

  struct Positions {
    const char* text;
    std::vector<int32_t> values;
  };
  // Blanks, tabs and commas separate, and several in a row count as one. Reading ends after four
  // values, so the 5 is dropped, or at the first word that is no number, keeping those before it.
  const Positions positions[] = {
      {"1 2 3 4", {1, 2, 3, 4}},
      {"1,2,,3\t4 5", {1, 2, 3, 4}},
      {"  -1 0x10", {-1, 16}},
      {"1 x 3", {1}},
      {"", {}},
  };
  for (const Positions& p : positions) {
    const Ints read = parse_ints(p.text);
    std::vector<int32_t> got;
    for (std::size_t i = 0; i < read.size(); ++i) got.push_back(read[i]);
    EXPECT_EQ(p.values, got) << p.text;
  }
}

}  // namespace
}  // namespace kesh::testing
