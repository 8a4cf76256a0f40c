// What the user does: clicks, typing, list selection, keys, resizing, and timers on the clock.
#include <sstream>

#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// Plays the user on an open dialog and checks the state and the events that follow. Input goes in
// through the driver, which names controls as a script does, or through the input functions, which
// take a handle and an id. Either way the window's callback adds to the events list, and the Get
// calls read the new state. Tests often clear the list just before the step they check, so that it
// holds that step's events alone. Timers fire when a test advances the driver's clock.
class InputTest : public KeshTest {
 protected:
  InputTest() {
    // Two kinds of radio group stand side by side: the two rb buttons belong together by their
    // shared name, loose1 and loose2 because GROUP=1 starts a run. Of the four, only the second rb
    // begins set. The limit of 8 on edit, the several lines of memo and the disabled button each
    // have tests that rely on them.
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=ok;TYPEOF=Pushbutton;POSITION=0 0 40 14;ID=1",
            "NAME=check;TYPEOF=Checkbox;POSITION=0 20 40 14;ID=10",
            "NAME=rb;TYPEOF=Radiobutton;POSITION=0 40 40 14;ID=20",
            "NAME=rb;TYPEOF=Radiobutton;POSITION=0 50 40 14;ID=21;VALUE=1",
            "NAME=loose1;TYPEOF=Radiobutton;POSITION=50 40 40 14;ID=30;GROUP=1",
            "NAME=loose2;TYPEOF=Radiobutton;POSITION=50 50 40 14;ID=31",
            "NAME=list;TYPEOF=Listbox;POSITION=100 0 60 60;ID=40",
            "NAME=edit;TYPEOF=Edit;POSITION=100 70 60 12;ID=50;MAXLENGTH=8",
            "NAME=memo;TYPEOF=Edit;POSITION=100 85 60 12;ID=51;MULTILINE=1",
            "NAME=label;TYPEOF=Label;POSITION=0 80 40 10;ID=60",
            "NAME=off;TYPEOF=Pushbutton;POSITION=0 90 40 10;ID=70;ENABLED=0"},
           {"NAME=file_open;CAPTION=&Open;POSITION=1;ID=200"});
    h = open("dlg");
  }
  // The -1 keeps a call that writes nothing from passing for a button that is not set.
  int32_t value(int32_t id) {
    int32_t v = -1;
    GetValue("dlg", id, &v);
    return v;
  }
  int32_t h = 0;
};

TEST_F(InputTest, ClicksSendTheEventOfTheControlsKind) {
  // Buttons and the menu item send a command with value 0, while the label and the window send a
  // click with its point. The label is 40 by 10 units, which is 60 by 16 pixels, so its middle is
  // 30, 8. The name "rb" without a position means the first of the two.
  struct Case {
    const char* control;
    int32_t event;
    int32_t id;
    int32_t point;  // the middle of the control: x low, y high 16 bits
  } cases[] = {{"ok", COMMAND_EVENT, 1, 0},          {"check", COMMAND_EVENT, 10, 0},
               {"rb", COMMAND_EVENT, 20, 0},         {"file_open", COMMAND_EVENT, 200, 0},
               {"label", CLICK_EVENT, 60, 8 << 16 | 30},
               // the window's middle (150, 81) is the list's: the window is clicked beside it
               {"", CLICK_EVENT, 0, 77 << 16 | 146}};
  for (const Case& c : cases) {
    events.clear();
    driver.click("dlg", c.control);
    ASSERT_EQ(1u, events.size()) << c.control;
    EXPECT_EQ((Event{h, c.event, c.id, c.point}), events[0]) << c.control;
  }
}

TEST_F(InputTest, ADisabledControlCannotBeClicked) {
  // The refused click returns false, sends nothing and leaves its reason in the driver's failures.
  EXPECT_FALSE(driver.click("dlg", "off"));
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(1u, driver.failures().size());
  EXPECT_NE(std::string::npos, driver.failures()[0].find("the user cannot reach it"));
}

TEST_F(InputTest, WhileAModalShowRunsOnlyItsWindowTakesInput) {
  // This button has the same name and id as the one in dlg, so only the handle in the event tells
  // which was pressed.
  define("NAME=box;TYPEOF=Dialog;POSITION=0 0 50 50", {"NAME=ok;TYPEOF=Pushbutton;POSITION=0 0 9 9;ID=1"});
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT) Hide("box");
    return 0;
  };
  // The first click is meant for the window behind and is tried while box is shown modally. It is
  // refused and noted as a failure, and the queue goes on to the second click, whose callback
  // hides box and lets Show return.
  driver.queue({act::click("dlg", "ok"), act::click("box", "ok")});
  int32_t extra = 0, result = 0;
  ASSERT_EQ(0, Show(0, "box", "", callback, &extra, 1, &result));
  auto commands = of(COMMAND_EVENT);
  ASSERT_EQ(1u, commands.size());
  EXPECT_EQ(extra, commands[0].handle);
  ASSERT_EQ(1u, driver.failures().size());
  EXPECT_NE(std::string::npos, driver.failures()[0].find("behind a modal window"));
  EXPECT_TRUE(input::reachable(h, 1)) << "after the modal show the window takes input again";
}

TEST_F(InputTest, CheckBoxesToggleAndRadioButtonsClearTheirGroup) {
  driver.click("dlg", "check");
  EXPECT_EQ(1, value(10));
  driver.click("dlg", "check");
  EXPECT_EQ(0, value(10));

  EXPECT_EQ(1, value(21));
  driver.click("dlg", "rb");  // the array of the two "rb" buttons is their group
  EXPECT_EQ(1, value(20));
  EXPECT_EQ(0, value(21));

  // The two share no name, so that loose1 clears loose2 can only come from the run they form.
  driver.click("dlg", "loose2");  // a run of radio buttons starting with GROUP
  driver.click("dlg", "loose1");
  EXPECT_EQ(1, value(30));
  EXPECT_EQ(0, value(31));
  EXPECT_EQ(1, value(20)) << "another group is left alone";
}

TEST_F(InputTest, ArrowsMoveAndChooseWithinARadioGroupAsTheInputLogTells) {
  std::ostringstream log;
  driver.input_log = &log;
  const struct Case {
    // The keys are the arrows: 38 up, 39 right, 40 down. Right and Down go to the next member and
    // Up to the one before, round the ends as well: Up from loose1 gives loose2, id 31.
    const char* on;
    int32_t key;
    int32_t chosen;
  } cases[] = {{"rb(2)", 40, 20},  // Down from the last member goes round to the first
               {"rb(1)", 39, 21},  {"rb(2)", 38, 20}, {"loose1", 38, 31}, {"loose2", 40, 30}};
  for (const Case& c : cases) {
    events.clear();
    ASSERT_TRUE(driver.perform(act::key("dlg", c.key, c.on))) << c.on;
    EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, c.chosen, 0}}), events) << c.on << " " << c.key;
    EXPECT_EQ(1, value(c.chosen)) << c.on << " " << c.key;
  }
  EXPECT_EQ(0, value(21));
  EXPECT_EQ(0, value(31));
  // The key first puts the focus on the control it names, and that is logged only if the focus was
  // elsewhere. The first case therefore logs two focus lines. The second starts on rb(1), where
  // the first one ended, and logs only the move to rb(2) and its command.
  EXPECT_EQ(log.str(),
            "focus dlg rb(2)\nfocus dlg rb(1)\ncommand dlg rb(1)\n"
            "focus dlg rb(2)\ncommand dlg rb(2)\n"
            "focus dlg rb(1)\ncommand dlg rb(1)\n"
            "focus dlg loose1\nfocus dlg loose2\ncommand dlg loose2\n"
            "focus dlg loose1\ncommand dlg loose1\n");
  // The log is a local stream, so the driver must let go of it before the test ends.
  driver.input_log = nullptr;
}

TEST_F(InputTest, EnterPressesThePushButtonWithTheFocusElseTheDefaultOne) {
  define("NAME=ask;TYPEOF=Dialog;POSITION=0 0 200 100",
         {"NAME=name;TYPEOF=Edit;POSITION=0 0 60 12;ID=50",
          "NAME=yes;TYPEOF=Pushbutton;POSITION=0 20 40 14;ID=6;DEFAULT=1",
          "NAME=no;TYPEOF=Pushbutton;POSITION=50 20 40 14;ID=7",
          "NAME=off;TYPEOF=Pushbutton;POSITION=100 20 40 14;ID=8;ENABLED=0"});
  const int32_t ask = open("ask");
  // Key 13 is Enter. On "no" it presses that button although "yes" is the default; from the edit,
  // or with no control named, it presses "yes", id 6.
  const struct Case {
    const char* on;
    int32_t pressed;
  } cases[] = {{"no", 7}, {"yes", 6}, {"name", 6}, {"", 6}};
  for (const Case& c : cases) {
    events.clear();
    ASSERT_TRUE(driver.perform(act::key("ask", 13, c.on))) << c.on;
    ASSERT_FALSE(events.empty()) << c.on;
    // Only the last event is compared, so events sent ahead of the press do not matter.
    EXPECT_EQ((Event{ask, COMMAND_EVENT, c.pressed, 0}), events.back()) << "Enter on '" << c.on << "'";
  }
}

TEST_F(InputTest, SelectingAListItemSendsTheClickBeforeTheChange) {
  for (const char* t : {"a", "b", "c"}) AddItem("dlg", 40, -1, t, nullptr, 0);
  driver.select("dlg", "list", 2);
  // Both events carry the item's index, counted from 1. Filling the list sent none, or there would
  // be more than two here.
  EXPECT_EQ((std::vector<Event>{{h, CLICK_EVENT, 40, 2}, {h, CHANGE_EVENT, 40, 2}}), events);
  int32_t index = 0;
  GetListIndex("dlg", 40, &index);
  EXPECT_EQ(2, index);
}

TEST_F(InputTest, ListKeysGoToTheEndsAndAPageWhetherOrNotARowIsChosen) {
  for (int i = 1; i <= 25; ++i) AddItem("dlg", 40, -1, ("row" + std::to_string(i)).c_str(), nullptr, 0);
  // The keys are 33 page up, 34 page down, 35 End, 36 Home, 38 up and 40 down. A page down from
  // row 5 gives 15, and from row 20 it stops at 25 instead of 30. With no row chosen it counts
  // from row 1 and gives 11, while Down gives row 1 itself and not row 2.
  const struct Case {
    int32_t from;  // the row chosen before the key, 0 for none
    int32_t key;
    int32_t to;
  } cases[] = {
      // Nothing chosen: the ends, and a page (ten rows) from the top of the list.
      {0, 35, 25}, {0, 36, 1}, {0, 34, 11}, {0, 33, 1}, {0, 40, 1}, {0, 38, 1},
      // A row chosen: the same ends, a page from that row, within the list.
      {5, 35, 25}, {5, 36, 1}, {5, 34, 15}, {20, 34, 25}, {15, 33, 5}, {5, 33, 1}, {5, 40, 6}, {5, 38, 4},
  };
  for (const Case& c : cases) {
    // Selecting row 0 clears the choice that the case before left behind.
    driver.select("dlg", "list", c.from);
    ASSERT_TRUE(driver.perform(act::key("dlg", c.key, "list"))) << c.key;
    int32_t index = 0;
    GetListIndex("dlg", 40, &index);
    EXPECT_EQ(c.to, index) << "key " << c.key << " from row " << c.from;
  }
}

TEST_F(InputTest, TypingReplacesTheSelectionKeepsTheLimitAndMarksTheTextModified) {
  SetText("dlg", 50, "abcdef");
  SetSelection("dlg", 50, 2, 3);  // "bcd"
  // Four characters take the place of three: the text is now 7 long and the caret stands behind
  // the W, where the next typing goes in.
  driver.type("dlg", "edit", "XYZW");
  char text[64] = {};
  GetText("dlg", 50, text, sizeof text);
  EXPECT_STREQ("aXYZWef", text);
  driver.type("dlg", "edit", "1234");  // the limit of 8 leaves room for one
  GetText("dlg", 50, text, sizeof text);
  EXPECT_STREQ("aXYZW1ef", text);
  uint8_t modified = 0;
  GetModify("dlg", 50, &modified);
  EXPECT_EQ(1, modified);
  // Each call of type sends one change, however many characters it brings. The program's own
  // SetText sends none.
  EXPECT_EQ(2u, of(CHANGE_EVENT).size());

  // The line feed is stored as CR LF, the line end that a multi-line edit keeps.
  driver.fill("dlg", "memo", "one\ntwo");
  GetText("dlg", 51, text, sizeof text);
  EXPECT_STREQ("one\r\ntwo", text);
}

TEST_F(InputTest, AnEditAnywhereAndTheCaretsMovesAsADisplayReportsThem) {
  char text[64] = {};
  auto read = [&](int32_t id) {
    GetText("dlg", id, text, sizeof text);
    return std::string(text);
  };
  auto selection = [&](int32_t id) {
    int32_t start = 0, length = 0;
    GetSelection("dlg", id, &start, &length);
    return std::pair<int32_t, int32_t>{start, length};
  };
  SetText("dlg", 50, "abcdef");
  // An editor's undo or an indent changes the text away from the caret.
  struct Case {
    // Starts count from 1, and each case works on the text the one before it left, so their order
    // matters. The caret ends behind what was put in: start 3 and one character give 4. In the
    // last case "1234" leaves room for four characters, so "56789" loses its 9 and the caret is at
    // 1 + 4 = 5.
    int32_t start, length;
    const char* typed;
    const char* text;
    std::pair<int32_t, int32_t> caret;
  } cases[] = {
      {3, 2, "X", "abXef", {4, 0}},       // "cd" replaced
      {1, 0, "12", "12abXef", {3, 0}},    // inserted at the start
      {8, 0, "!", "12abXef!", {9, 0}},    // at the end
      {3, 99, "", "12", {3, 0}},          // a length beyond the end stops there
      {50, 0, "34", "1234", {5, 0}},      // a start beyond the end is the end
      {1, 0, "56789", "56781234", {5, 0}},  // the input limit of 8 holds
  };
  for (const Case& c : cases) {
    input::replace_text(h, 50, c.start, c.length, c.typed);
    EXPECT_EQ(c.text, read(50)) << c.typed;
    EXPECT_EQ(c.caret, selection(50)) << c.typed;
  }
  // One change for each call, including the one that only removes text.
  EXPECT_EQ(std::size(cases), of(CHANGE_EVENT).size());
  // A multi-line edit takes line feeds as the line ends it keeps.
  input::replace_text(h, 51, 1, 0, "one\ntwo");
  EXPECT_EQ("one\r\ntwo", read(51));

  events.clear();
  input::select_text(h, 50, 2, 3);
  EXPECT_EQ((std::pair<int32_t, int32_t>{2, 3}), selection(50));
  EXPECT_TRUE(events.empty()) << "moving the caret sends no event";
  // Neither call below may get through, so the selection and the text must be the ones from
  // before.
  SetEnabled("dlg", 50, 0);
  input::select_text(h, 50, 1, 0);
  input::replace_text(h, 50, 1, 0, "no");
  EXPECT_EQ((std::pair<int32_t, int32_t>{2, 3}), selection(50)) << "a disabled edit takes nothing";
  EXPECT_EQ("56781234", read(50));
}

// The editing keys of an edit take a byte 0x80-0xFF that starts no UTF-8 character (a
// single-byte system's accent) as one character, as a UTF-8 character and a CR LF are one.
TEST_F(InputTest, AnEditsKeysTakeALoneByteAsOneCharacter) {
  // a <A3> b <E9> <A3> c <C3 A9> d CR LF e: A3 alone, E9 A3 cut short, C3 A9 one character.
  const std::string text = "a\xA3" "b\xE9\xA3" "c\xC3\xA9" "d\r\ne";
  constexpr int32_t BACK = 0x08, LEFT = 0x25, RIGHT = 0x27, DELETE = 0x2E;
  // Positions count bytes, not characters. C3 A9 fills bytes 7 and 8, so Right from 7 lands on 9,
  // and Backspace at 9 removes both and ends at 7. CR LF fills bytes 10 and 11, so Right from 10
  // lands on 12. E9 announces a longer character that the A3 after it does not complete, so Delete
  // at 4 takes E9 alone.
  const struct Case {
    int32_t caret;  // from 1
    int32_t key;
    std::string text;
    int32_t after;
  } cases[] = {
      {1, DELETE, "\xA3" "b\xE9\xA3" "c\xC3\xA9" "d\r\ne", 1},
      {2, DELETE, "ab\xE9\xA3" "c\xC3\xA9" "d\r\ne", 2},
      {3, BACK, "ab\xE9\xA3" "c\xC3\xA9" "d\r\ne", 2},
      {4, DELETE, "a\xA3" "b\xA3" "c\xC3\xA9" "d\r\ne", 4},
      {6, BACK, "a\xA3" "b\xE9" "c\xC3\xA9" "d\r\ne", 5},
      {7, DELETE, "a\xA3" "b\xE9\xA3" "cd\r\ne", 7},
      {9, BACK, "a\xA3" "b\xE9\xA3" "cd\r\ne", 7},
      {1, RIGHT, text, 2},
      {3, LEFT, text, 2},
      {4, RIGHT, text, 5},
      {6, LEFT, text, 5},
      {7, RIGHT, text, 9},
      {10, RIGHT, text, 12},
      {12, LEFT, text, 10},
  };
  for (const Case& c : cases) {
    // The text and the caret are set anew for each case, so these cases do not depend on their
    // order.
    SetText("dlg", 51, text.c_str());
    SetSelection("dlg", 51, c.caret, 0);
    ASSERT_TRUE(driver.perform(act::key("dlg", c.key, "memo"))) << c.caret << " " << c.key;
    char now[64] = {};
    GetText("dlg", 51, now, sizeof now);
    EXPECT_EQ(c.text, std::string(now)) << c.caret << " " << c.key;
    int32_t start = 0, length = 0;
    GetSelection("dlg", 51, &start, &length);
    EXPECT_EQ(c.after, start) << c.caret << " " << c.key;
  }
}

// A selection the person made backwards keeps its anchor at its end, as the model shows it; the
// program's selections, and typing, run forwards.
TEST_F(InputTest, ASelectionMadeBackwardsKeepsItsAnchor) {
  SetText("dlg", 51, "abcdef");
  // The direction is read from the model, since GetSelection gives only a start and a length,
  // which look the same both ways.
  auto shown = [&] {
    const Object* o = driver.control("dlg", "memo");
    return std::to_string(o->sel_anchor()) + " " + std::to_string(o->sel_caret());
  };
  // The arguments are the anchor and then the caret. From 7 back to 5 covers the characters at 5
  // and 6, which GetSelection reports as start 5 and length 2.
  input::select_range(h, 51, 7, 5);
  EXPECT_EQ("7 5", shown());
  int32_t start = 0, length = 0;
  GetSelection("dlg", 51, &start, &length);
  EXPECT_EQ((std::pair<int32_t, int32_t>{5, 2}), (std::pair<int32_t, int32_t>{start, length}));
  EXPECT_NE(std::string::npos, driver.dump("dlg").find("selection=\"5 2 backwards\""));
  input::select_range(h, 51, 7, 3);
  EXPECT_EQ("7 3", shown()) << "it grows from its caret";
  // This takes a start and a length, so the anchor is 2 and the caret 2 + 3 = 5. The direction of
  // the earlier selection is gone.
  input::select_text(h, 51, 2, 3);
  EXPECT_EQ("2 5", shown());
  // Selecting backwards first gives the program's selection a direction to replace; without it the
  // next check would prove little.
  input::select_range(h, 51, 7, 1);
  SetSelection("dlg", 51, 2, 2);
  EXPECT_EQ("2 4", shown()) << "the program's selection";
  // From 7 back to 1 covers all six characters, so the X replaces the whole text. Anchor and caret
  // then both stand at 2, with nothing selected.
  input::select_range(h, 51, 7, 1);
  input::type(h, 51, "X");
  EXPECT_EQ("2 2", shown()) << "typed over, the caret after it";
}

TEST_F(InputTest, AScrollBarMovedAndAWindowDragged) {
  define("NAME=bars;TYPEOF=Dialog;POSITION=0 0 100 50", {"NAME=bar;TYPEOF=Scrollbar;POSITION=0 0 100 10;ID=5;MAX=50"});
  int32_t bars = load("bars");
  events.clear();
  // The new value reaches the program twice: through GetValue and as the value of the change
  // event.
  EXPECT_EQ(0, input::scroll(bars, 5, 17));
  int32_t v = 0;
  GetValue("bars", 5, &v);
  EXPECT_EQ(17, v);
  EXPECT_EQ((std::vector<Event>{{bars, CHANGE_EVENT, 5, 17}}), events);

  events.clear();
  int32_t x, y, w, hgt;
  GetPosition("bars", 0, 0, &x, &y, &w, &hgt);
  input::move(bars, 40, 60);
  int32_t x2, y2, w2, h2;
  GetPosition("bars", 0, 0, &x2, &y2, &w2, &h2);
  EXPECT_EQ((std::vector<int32_t>{40, 60, w, hgt}), (std::vector<int32_t>{x2, y2, w2, h2}));
  EXPECT_TRUE(events.empty()) << "a move is no resize";
}

TEST_F(InputTest, KeysGoToTheWindowsCallbackAndItsAnswerComesBack) {
  // The callback answers 1 to Escape (27) and 0 to other keys. The input call hands that answer
  // back, so its caller can tell whether the program took the key. Id 0 stands for the window
  // itself.
  on_event = [](const Event& e) { return e.event == KEY_EVENT && e.value == 27 ? 1 : 0; };
  EXPECT_EQ(1, input::key(h, 0, 27));
  EXPECT_EQ(0, input::key(h, 0, 112));
  EXPECT_EQ((std::vector<Event>{{h, KEY_EVENT, 0, 27}, {h, KEY_EVENT, 0, 112}}), events);
}

TEST_F(InputTest, ResizingSendsTheOldSizeAndKeepsToTheMinimum) {
  int32_t x, y, w, hgt;
  GetPosition("dlg", 0, 0, &x, &y, &w, &hgt);
  // The least size is 250 by 120 pixels, so the resize to 100 by 100 below stops there on both
  // sides.
  SetMinPosition("dlg", 0, 0, 0, 0, 250, 120);
  input::resize(h, 100, 100);
  GetPosition("dlg", 0, 0, &x, &y, &w, &hgt);
  EXPECT_EQ(250, w);
  EXPECT_EQ(120, hgt);
  auto resized = of(RESIZE_EVENT);
  ASSERT_EQ(1u, resized.size());
  // The width is in the low 16 bits and the height above them. They are the size before the
  // resize, as the new one can be read with GetPosition.
  EXPECT_EQ(300 | (162 << 16), resized[0].value);  // 200 x 100 dialog units
}

TEST_F(InputTest, TimersFireInOrderAsTheClockAdvances) {
  define("NAME=other;TYPEOF=Dialog;POSITION=0 0 10 10");
  int32_t other = load("other");
  events.clear();
  // A timer that was set gives back its id. For a window that is not loaded the answer is 0, as
  // the end of this test shows.
  EXPECT_EQ(1, set_timer(h, 1, 1000));
  EXPECT_EQ(7, set_timer(other, 7, 1500));
  driver.advance(999);
  EXPECT_TRUE(events.empty());
  // One step passes several due times, and the timers must still fire in the order of time: timer
  // 1 at 1000, timer 7 at 1500, timer 1 at 2000. At 3000 both are due, and timer 1 goes first.
  driver.advance(2001);  // to 3000 ms
  EXPECT_EQ((std::vector<Event>{{h, TIMER_EVENT, 1, 0},
                                {other, TIMER_EVENT, 7, 0},
                                {h, TIMER_EVENT, 1, 0},
                                {h, TIMER_EVENT, 1, 0},
                                {other, TIMER_EVENT, 7, 0}}),
            events);
  events.clear();
  EXPECT_EQ(1, kill_timer(h, 1));
  EXPECT_EQ(0, kill_timer(h, 1));
  // Unloading must take the window's timer along. The list is cleared after it so that only events
  // from the advance can be left.
  Unload("other");
  events.clear();
  driver.advance(10000);
  EXPECT_TRUE(events.empty()) << "a killed timer and an unloaded window's timer are gone";
  EXPECT_EQ(0, set_timer(4711, 1, 100));
}

TEST_F(InputTest, ATimerMayKillItselfWhileItFires) {
  // The callback removes the timer while the clock is firing it. The advance spans ten periods of
  // 100 ms, so a single event shows that the removed timer is not set going again.
  on_event = [this](const Event& e) {
    if (e.event == TIMER_EVENT) kill_timer(h, e.id);
    return 0;
  };
  set_timer(h, 3, 100);
  driver.advance(1000);
  EXPECT_EQ(1u, of(TIMER_EVENT).size());
}

}  // namespace
}  // namespace kesh::testing
