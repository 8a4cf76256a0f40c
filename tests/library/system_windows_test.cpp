// SYSTEM's windows, controls, timers, printers, key names and sounds, on a headless session.
#include <string>
#include <vector>

#include "kesh/kesh_fixture.h"
#include "kesh/recorder.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace {

namespace act = kesh::act;

// Comparing whole boxes lets one check cover position and size, and the operator below prints all
// four numbers when it fails.
struct Box {
  int32_t x, y, w, h;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << b.x << " " << b.y << " " << b.w << " " << b.h;
}

// Control names have the resource ids the program's resource file would give them.
struct Ids : kesh::Recorder {
  // 30 is also the ID of the tick label in the fixture's dialog, so the name and the reference
  // ctl(30) lead to the same control.
  int32_t ResourceValue(const char* name) override { return std::string(name) == "tick" ? 30 : 0; }
};

class SystemWindows : public kesh::testing::KeshTest {
 protected:
  // Windows are defined before load creates one from its name. "other" is defined but not loaded,
  // which the ISLOADED test needs. The three btn controls share a name and have consecutive IDs,
  // 21 to 23, and so form a control array that can be adjusted with a count of 3.
  SystemWindows() {
    SYSTEM::SYSTEM_UNITINIT();
    define("NAME=dlg;TYPEOF=Dialog;CAPTION=Resize Me;POSITION=0 0 400 300",
           {"NAME=ctl;TYPEOF=Edit;POSITION=20 10 50 20;ID=10",
            "NAME=btn;TYPEOF=Pushbutton;POSITION=10 250 80 20;ID=21",
            "NAME=btn;TYPEOF=Pushbutton;POSITION=110 250 80 20;ID=22",
            "NAME=btn;TYPEOF=Pushbutton;POSITION=210 250 80 20;ID=23",
            "NAME=tick;TYPEOF=Label;POSITION=0 0 10 10;ID=30"});
    define("NAME=other;TYPEOF=Dialog;CAPTION=Other;POSITION=0 0 100 100");
    handle = load("dlg");
  }

  // This reference carries the handle of the loaded window, while ctl names a control by window
  // name and ID alone.
  rt::Value win() const { return rt::make_reference("dlg", 0, callback, handle); }
  static rt::Value ctl(int32_t id) { return rt::make_reference("dlg", id); }
  static Box box_of(const rt::Value& ref) {
    Box b{};
    rt::GETPOSITION(ref, 0, b.x, b.y, b.w, b.h);
    return b;
  }
  static void place(const rt::Value& ref, Box b) { rt::SETPOSITION(ref, 0, b.x, b.y, b.w, b.h); }

  // A size is packed as height * 65536 + width.
  static constexpr int32_t GROWN = 300 * 65536 + 400;  // the size before: 400 x 300
  int32_t handle = 0;
};

// The window grows by 100 across and 60 down. Right and bottom alignment add that to the position
// (20 + 100, 10 + 60), and stretching adds it to the size (50 + 100, 20 + 60). Centring ignores
// the old place and uses the window's present size.
TEST_F(SystemWindows, ControlsFollowAGrownWindow) {
  place(win(), {0, 0, 500, 360});
  struct Case {
    int32_t hmode, vmode;
    Box want;
  } cases[] = {
      {SYSTEM::ALIGN_RIGHT, SYSTEM::ALIGN_TOP, {120, 10, 50, 20}},
      {SYSTEM::DRAW_STRETCH, SYSTEM::ALIGN_TOP, {20, 10, 150, 20}},
      {SYSTEM::ALIGN_LEFT, SYSTEM::ALIGN_BOTTOM, {20, 70, 50, 20}},
      {SYSTEM::ALIGN_LEFT, SYSTEM::DRAW_STRETCH, {20, 10, 50, 80}},
      {SYSTEM::ALIGN_RIGHT, SYSTEM::ALIGN_BOTTOM, {120, 70, 50, 20}},
      {SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_CENTER, {225, 170, 50, 20}},  // (500-50) div 2, (360-20) div 2
      {99, 0, {20, 10, 50, 20}},  // other modes move nothing
  };
  for (const Case& c : cases) {
    // Adjusting starts from where the control is now, so without this reset the shifts of the
    // earlier cases would add up.
    place(ctl(10), {20, 10, 50, 20});
    SYSTEM::ADJUSTCONTROLPOS(win(), ctl(10), 1, GROWN, c.hmode, c.vmode);
    EXPECT_EQ(box_of(ctl(10)), c.want) << c.hmode << " " << c.vmode;
  }
  EXPECT_EQ(rt::pending(), 0);
}

// The block reaches from x 10 to 290 and is 280 wide. Its left edge goes to (500 - 280) div 2 =
// 110, so the three buttons move by 100 and keep their gaps. The size before is passed as 0 since
// neither centring nor top alignment depends on it here.
TEST_F(SystemWindows, CentringMovesAControlArrayAsOneBlock) {
  place(win(), {0, 0, 500, 300});
  for (int32_t k = 0; k < 3; ++k) place(ctl(21 + k), {10 + 100 * k, 250, 80, 20});
  SYSTEM::ADJUSTCONTROLPOS(win(), ctl(21), 3, 0, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_TOP);
  EXPECT_EQ(box_of(ctl(21)), (Box{110, 250, 80, 20}));
  EXPECT_EQ(box_of(ctl(22)), (Box{210, 250, 80, 20}));
  EXPECT_EQ(box_of(ctl(23)), (Box{310, 250, 80, 20}));

  // A block wider than the window moves left by half the difference, rounded down.
  place(win(), {0, 0, 279, 300});
  // The difference is 279 - 280 = -1, and half of it rounds down to -1; cutting off would give 0.
  SYSTEM::ADJUSTCONTROLPOS(win(), ctl(21), 3, 0, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_TOP);
  EXPECT_EQ(box_of(ctl(21)).x, -1);

  // A count of 0 moves nothing.
  SYSTEM::ADJUSTCONTROLPOS(win(), ctl(21), 0, GROWN, SYSTEM::ALIGN_RIGHT, SYSTEM::ALIGN_BOTTOM);
  EXPECT_EQ(box_of(ctl(21)).x, -1);
}

// Stretching takes 100 from the widths: 150 leaves 50, but 80 would leave -20. That middle button
// is skipped altogether, so it also misses the move down by 10 that its neighbours make.
TEST_F(SystemWindows, AnElementThatWouldVanishKeepsItsSize) {
  place(ctl(21), {10, 250, 150, 20});
  place(ctl(22), {110, 250, 80, 20});
  place(ctl(23), {210, 250, 150, 20});
  place(win(), {0, 0, 300, 310});  // 100 narrower, 10 higher than before
  SYSTEM::ADJUSTCONTROLPOS(win(), ctl(21), 3, GROWN, SYSTEM::DRAW_STRETCH, SYSTEM::ALIGN_BOTTOM);
  EXPECT_EQ(box_of(ctl(21)), (Box{10, 260, 50, 20}));
  EXPECT_EQ(box_of(ctl(22)), (Box{110, 250, 80, 20}));
  EXPECT_EQ(box_of(ctl(23)), (Box{210, 260, 50, 20}));
}

// The minimum is set after the window is placed, because the case needs a window that is already
// narrower than it. With 350 x 250 counted as the present size the shifts are -50 and -50, which
// takes the control from 20, 10 to -30, -40.
TEST_F(SystemWindows, SizesBelowTheMinimumCountAsTheMinimum) {
  place(win(), {0, 0, 300, 400});  // narrower than the minimum: both become the minimum
  rt::SETMINPOSITION(win(), 0, 0, 0, 350, 250);
  // The expected numbers below hold only if setting the minimum did not widen the window, so the
  // test stops here otherwise.
  ASSERT_EQ(box_of(win()).w, 300);
  place(ctl(10), {20, 10, 50, 20});
  SYSTEM::ADJUSTCONTROLPOS(win(), ctl(10), 1, GROWN, SYSTEM::ALIGN_RIGHT, SYSTEM::ALIGN_BOTTOM);
  EXPECT_EQ(box_of(ctl(10)), (Box{-30, -40, 50, 20}));  // 350 - 400, 250 - 300

  // A size before the change below the minimum in one direction counts as the minimum in both.
  place(win(), {0, 0, 500, 360});
  place(ctl(10), {20, 10, 50, 20});
  // The old size is 100 x 400. Its width is below 350, so it counts as 350 x 250 and the shifts
  // are 150 and 110.
  SYSTEM::ADJUSTCONTROLPOS(win(), ctl(10), 1, 400 * 65536 + 100, SYSTEM::ALIGN_RIGHT, SYSTEM::ALIGN_BOTTOM);
  EXPECT_EQ(box_of(ctl(10)), (Box{170, 120, 50, 20}));  // 500 - 350, 360 - 250
}

// With no window active the result is still a reference, with an empty name, so callers test the
// name and not the kind. A control counts as loaded as long as its window is.
TEST_F(SystemWindows, ActiveAndLoadedWindows) {
  rt::Value active;
  SYSTEM::ACTIVEWINDOW(active);
  ASSERT_TRUE(rt::ISREFERENCE(active));
  EXPECT_EQ(rt::ref_name(active), "");  // none of the program's windows is active

  rt::Value shown = win();
  rt::SHOW(shown, 0);
  SYSTEM::ACTIVEWINDOW(active);
  EXPECT_EQ(rt::ref_name(active), "dlg");
  EXPECT_EQ(rt::GETHANDLE(active), handle);

  EXPECT_TRUE(SYSTEM::ISLOADED(win()));
  EXPECT_TRUE(SYSTEM::ISLOADED(ctl(22)));
  EXPECT_FALSE(SYSTEM::ISLOADED(rt::make_reference("other")));
  rt::Value gone = win();
  rt::UNLOAD(gone);
  EXPECT_FALSE(SYSTEM::ISLOADED(win()));
  EXPECT_FALSE(SYSTEM::ISLOADED(ctl(22)));
  SYSTEM::ACTIVEWINDOW(active);
  EXPECT_EQ(rt::ref_name(active), "");
}

// The Ctrl codes are 0x1100 plus the letter's code, from 0x41 to 0x5A. The neighbours 0x1140 and
// 0x115B, the code after F12 and a plain letter such as 65 test the edges and give "?".
TEST_F(SystemWindows, KeyNames) {
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {
      {0x114D, "Ctrl+M"}, {0x1141, "Ctrl+A"}, {0x115A, "Ctrl+Z"}, {0x115B, "?"}, {0x1140, "?"},
      {13, "Enter"},      {27, "Escape"},     {33, "PgUp"},       {34, "PgDn"},  {35, "End"},
      {36, "Home"},       {37, "Left"},       {38, "Up"},         {39, "Right"}, {40, "Down"},
      {46, "Del"},        {112, "F1"},        {123, "F12"},       {124, "?"},    {65, "?"},
      {0, "?"},           {-1, "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(SYSTEM::KEYSTR(c.code), c.name) << c.code;
}

// At an interval of 100, advancing by 250 brings ticks at 100 and 200, hence two. The event goes
// to the window's handle and carries the control's resource ID. After KILLTIMER the count must
// stay at two, and stopping it again answers false.
TEST_F(SystemWindows, TimersTickOnTheWindowUnderTheControlsId) {
  Ids ids;
  // ids is declared first so that it outlives the scope that uses it.
  kesh::ScopedApi use(ids);
  const int32_t timer = SYSTEM::SETTIMER(win(), ctl(30), 100);
  EXPECT_NE(timer, 0);
  driver.advance(250);
  const std::vector<kesh::testing::Event> ticks = of(SYSTEM::TIMER_EVENT);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].handle, handle);
  EXPECT_EQ(ticks[0].id, 30);
  EXPECT_TRUE(SYSTEM::KILLTIMER(win(), ctl(30)));
  driver.advance(500);
  EXPECT_EQ(of(SYSTEM::TIMER_EVENT).size(), 2u);
  EXPECT_FALSE(SYSTEM::KILLTIMER(win(), ctl(30)));
}

// Class name and title must both match, and case is ignored only on request. Handle 0 stands for
// no window, and neither call on it may raise an error.
TEST_F(SystemWindows, OtherWindowsPlacementAndMessages) {
  EXPECT_EQ(SYSTEM::FINDWINDOWHANDLE("", "Resize Me"), 0) << "the class name must match too";
  const int32_t found = SYSTEM::FINDWINDOWHANDLE("Dialog.1.3.1127", "resize me", SYSTEM::STR_IGNORECASE);
  EXPECT_EQ(found, handle);
  EXPECT_EQ(SYSTEM::FINDWINDOWHANDLE("Dialog.1.3.1127", "resize me"), 0);

  SYSTEM::SETWINDOWPOS(handle, SYSTEM::HWND_TOP, 5, 6, 320, 240, SYSTEM::SWP_NOZORDER);
  EXPECT_EQ(box_of(win()), (Box{5, 6, 320, 240}));
  SYSTEM::SETWINDOWPOS(0, SYSTEM::HWND_TOP, 1, 1, 1, 1, 0);  // no such window: nothing happens
  SYSTEM::POSTMESSAGE(0, SYSTEM::WM_CLOSE, 0, 0);
  EXPECT_EQ(rt::pending(), 0);
}

// Each name in the list ends with a line end, the last one too, so a session without printers
// gives an empty text.
TEST_F(SystemWindows, PrintersAndThePrintDialog) {
  EXPECT_EQ(SYSTEM::PRINTERS(), "PDF\n");
  screen().printer_names = {"Office", "Label writer"};
  EXPECT_EQ(SYSTEM::PRINTERS(), "Office\nLabel writer\n");
  screen().printer_names.clear();
  EXPECT_EQ(SYSTEM::PRINTERS(), "");

  // The answer has to be queued before the dialog opens, because PRINTDIALOG returns with the
  // dialog already closed.
  driver.queue(act::printer("Office"));
  rt::Str printer("PDF");
  int32_t a = SYSTEM::PRINT_SELECTION, b = 0, c = 0;
  SYSTEM::PRINTDIALOG("Print", 0, printer, a, b, c);
  EXPECT_EQ(printer.str(), "Office");

  // Cancelling empties the printer variable, so the "Office" of the first call does not survive
  // and callers can recognise a cancelled dialog by the empty name.
  driver.queue(act::cancel());
  SYSTEM::PRINTDIALOG("Print", 0, printer, a, b, c);
  EXPECT_EQ(printer.str(), "");
  EXPECT_TRUE(driver.failures().empty());
}

// A missing file is not reported in any way: the answer is true and no error is pending.
TEST_F(SystemWindows, SoundsAlwaysAnswerTrue) {
  EXPECT_TRUE(SYSTEM::SOUND(""));
  EXPECT_TRUE(SYSTEM::SOUND("/no/such/sound.wav"));
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
