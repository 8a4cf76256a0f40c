// Control and window properties: buffers, cleared and kept out values, errors, positions.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "window_fixture.h"

namespace rttest {
namespace {

// Gives each test a loaded main window. The initializer of main runs before the constructor body,
// so LOAD receives a reference that window() has already filled in; later tests take the window's
// handle from that same value with ref_extra.
class Properties : public WindowTest {
 protected:
  Properties() { rt::LOAD(main); }
  rt::Value main = window("main");
};

TEST_F(Properties, CaptionsComeBackCutAt255AndAtTheFirstNul) {
  const rt::Value check = control("main", "chkbold");
  EXPECT_EQ(rt::GETCAPTION(check), "&Bold");
  EXPECT_EQ(rt::GETCAPTION_WINDOW(main), "Main window");
  // The setter stores all 300 characters and the getter does the cutting, so the length limit
  // belongs to reading and not to storing.
  rt::SETCAPTION(check, std::string(300, 'c'));
  EXPECT_EQ(object("main", "chkbold")->caption.size(), 300u);
  EXPECT_EQ(rt::GETCAPTION(check), std::string(255, 'c'));
  // The explicit length 5 keeps the NUL and "cd" inside the std::string; built from the literal
  // alone it would end at "ab" and prove nothing about the getter.
  object("main", "chkbold")->caption = std::string("ab\0cd", 5);
  EXPECT_EQ(rt::GETCAPTION(check), "ab");
  rt::SETCAPTION_WINDOW(main, "");
  EXPECT_EQ(rt::GETCAPTION_WINDOW(main), "");

  const rt::Value combo = control("main", "cbokind");
  // Combo text has its own limit: 2000 characters come back as 1024, where a caption stops at 255.
  rt::SETCOMBOTEXT(combo, std::string(2000, 'k'));
  EXPECT_EQ(rt::GETCOMBOTEXT(combo), std::string(1024, 'k'));
  EXPECT_EQ(rt::pending(), 0);
}

// Calls are recorded; SetCaption fails for a control id the window does not have.
TEST_F(Properties, KeshIsCalledWithAnErrorPendingAndTheFirstErrorStays) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  const rt::Value nothing = rt::make_reference("main", 4711);
  // With 702 already pending the setter still reaches KESH, hence the count of 1, but the failure
  // of that call does not replace 702. After the clear the same call leaves its own error, 727.
  rt::raise(702);
  rt::SETCAPTION(nothing, "x");
  EXPECT_EQ(k.count("SetCaption"), 1);
  EXPECT_EQ(rt::pending(), 702);
  rt::clear();
  rt::SETCAPTION(nothing, "x");
  EXPECT_EQ(rt::pending(), 727);
}

TEST_F(Properties, FlagsBelongToTheWindowAlsoThroughAControlReference) {
  // The value set through edtname lands on the window object while the flags of the control object
  // stay 0. Reading through a different control, btnok, therefore gives the same 0x40.
  rt::SETFLAGS(control("main", "edtname"), 0x40);
  EXPECT_EQ(object("main")->flags, 0x40);
  EXPECT_EQ(object("main", "edtname")->flags, 0);
  int32_t flags = 0;
  rt::GETFLAGS(control("main", "btnok"), flags);
  EXPECT_EQ(flags, 0x40);
  EXPECT_EQ(rt::pending(), 0);
}

// Each integer property set and read back through the same reference.
TEST_F(Properties, IntegerAndLogicalPropertiesRoundTrip) {
  // Plain function pointers let one loop drive setter and getter pairs of the same signature. The
  // -5 for the minimum shows that negative numbers survive the trip.
  struct Case {
    const char* control;
    void (*set)(const rt::Value&, int32_t);
    void (*get)(const rt::Value&, int32_t&);
    int32_t value;
  } cases[] = {
      {"chkbold", rt::SETVALUE_RT, rt::GETVALUE, 1},
      {"edtname", rt::SETPASSWORDCHAR, rt::GETPASSWORDCHAR, 42},
      {"edtname", rt::SETMAX, rt::GETMAX, 99},
      {"edtname", rt::SETMIN, rt::GETMIN, -5},
  };
  for (const Case& c : cases) {
    const rt::Value ref = control("main", c.control);
    c.set(ref, c.value);
    int32_t got = 0;
    c.get(ref, got);
    EXPECT_EQ(got, c.value) << c.control;
  }
  struct Logical {
    void (*set)(const rt::Value&, bool);
    void (*get)(const rt::Value&, bool&);
  } logicals[] = {{rt::SETCHECKED, rt::GETCHECKED}, {rt::SETENABLED, rt::GETENABLED}, {rt::SETVISIBLE, rt::GETVISIBLE}};
  const rt::Value check = control("main", "chkbold");
  for (const Logical& l : logicals) {
    // Going true, false, true makes every setter change the state at least twice, whatever it was
    // at the start. got begins as the opposite of v, so a getter that writes nothing fails the
    // comparison.
    for (bool v : {true, false, true}) {
      l.set(check, v);
      bool got = !v;
      l.get(check, got);
      EXPECT_EQ(got, v);
    }
  }
  EXPECT_EQ(rt::pending(), 0);
}

// Keeps the integer that SETCHECKED hands over, so the conversion from bool can be checked at the
// KESH boundary instead of through a getter that converts back.
struct Logicals : kesh::Recorder {
  std::vector<int32_t> passed;
  int32_t SetChecked(const char*, int32_t, int32_t checked) override {
    passed.push_back(checked);
    return 0;
  }
  int32_t GetVisible(const char*, int32_t, uint8_t*) override { return 703; }  // fails without writing
};

TEST_F(Properties, LogicalsGoAsZeroOrOneAndComeBackFalseOnFailure) {
  Logicals k;
  kesh::ScopedApi use(k);
  const rt::Value check = control("main", "chkbold");
  rt::SETCHECKED(check, true);
  rt::SETCHECKED(check, false);
  EXPECT_EQ(k.passed, (std::vector<int32_t>{1, 0}));
  // Starts true so that the false checked below has to come from GETVISIBLE itself, since the KESH
  // override returns 703 without touching the byte.
  bool visible = true;
  rt::GETVISIBLE(check, visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(rt::pending(), 703);
}

TEST_F(Properties, OnlyTheClearedGettersResetTheirValueWhenKeshFails) {
  // viewdlg is not loaded, so KESH fails with 702. The outputs start at 7 to tell the two kinds of
  // getter apart: GETVALUE leaves 7 in place, GETCOMBOSTYLE resets to 0.
  const rt::Value unloaded = rt::make_reference("viewdlg", 0);
  int32_t value = 7, style = 7, x = 7, y = 7, w = 7, h = 7;
  rt::GETVALUE(unloaded, value);
  rt::GETCOMBOSTYLE(unloaded, style);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(style, 0);
  // Has to run before GETPOSITION because both use the same four variables: this one keeps the 7s
  // on failure, the next one sets them to 0.
  rt::GETMAXPOSITION(unloaded, 0, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{7, 7, 7, 7}));
  rt::GETPOSITION(unloaded, 0, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(rt::pending(), 702);
}

TEST_F(Properties, PositionsOfWindowsControlsAndTheScreen) {
  rt::SETPOSITION(main, 0, 30, 40, 320, 240);
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(main, 0, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{30, 40, 320, 240}));
  // Only width and height of the minimum are compared afterwards; the two zeros passed as its
  // position are not checked.
  rt::SETMINPOSITION(main, 1, 0, 0, 200, 100);
  rt::GETMINPOSITION(main, 1, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{w, h}), (std::vector<int32_t>{200, 100}));

  // The screen size depends on the machine, so the test asks only for an origin of 0, 0 and
  // positive sizes. The rectangle is then kept as the expected result for the maximum position
  // below.
  rt::GETPOSITION(rt::make_reference("screen"), 0, x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  const std::vector<int32_t> screen{x, y, w, h};
  rt::SETMAXPOSITION(main, 1, 0, 0, 0, 0);  // KESH's default: the whole screen
  rt::GETMAXPOSITION(main, 1, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), screen);
  // Starts at -1 so that a result of 0 or more proves the getter wrote it.
  int32_t border = -1;
  rt::GETBORDERSTYLE_WINDOW(main, border);
  EXPECT_GE(border, 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Properties, APositionOfAValueThatIsNoReferenceIsSkippedSilently) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // A string and three integers make four fields; a reference has a fifth, its data string.
  // Without it GETPOSITION still zeroes its outputs, but neither routine calls KESH or leaves an
  // error.
  const rt::Value four = rt::Value::record(
      {rt::Value::string("main", 40), rt::Value::integer(0), rt::Value::integer(0), rt::Value::integer(0)});
  int32_t x = 5, y = 5, w = 5, h = 5;
  rt::GETPOSITION(four, 0, x, y, w, h);
  rt::SETPOSITION(four, 0, 1, 2, 3, 4);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(k.count("GetPosition") + k.count("SetPosition"), 0);
  EXPECT_EQ(rt::pending(), 0);
}

// Every handle names a window; the names GetPosition receives are kept.
struct AnyHandle : kesh::Recorder {
  std::vector<std::string> names;
  // Accepting any number as a window lets invented handles get as far as GetPosition, where the
  // name made from them can be seen.
  int32_t is_window(int32_t) override { return 1; }
  int32_t GetPosition(const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y, int32_t* w,
                      int32_t* h) override {
    names.emplace_back(name);
    EXPECT_EQ(id, 0);
    // Passing the call on to the base keeps its normal result, which is where the 702 in the test
    // comes from.
    return Recorder::GetPosition(name, id, mode, x, y, w, h);
  }
};

TEST_F(Properties, HandleFormsNameTheWindowInHexadecimal) {
  {
    AnyHandle k;
    kesh::ScopedApi use(k);
    int32_t x, y, w, h;
    // The name is 0x followed by upper-case digits without leading zeros: 6699 is 26 * 256 + 43,
    // so it becomes 0x1A2B, and 1 becomes 0x1.
    for (int32_t handle : {255, 6699, 1}) rt::GETPOSITION_HANDLE(handle, 0, x, y, w, h);
    EXPECT_EQ(k.names, (std::vector<std::string>{"0xFF", "0x1A2B", "0x1"}));
    EXPECT_EQ(rt::pending(), 702);  // no window has these handles after all
    // The first error stays until it is cleared, so without this the check for 0 further down
    // would still see 702.
    rt::clear();
  }
  // A plain Recorder does not accept 987654 as a window, so the routine stops before GetPosition:
  // the outputs become 0 and no error is left.
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  int32_t x = 5, y = 5, w = 5, h = 5;
  rt::GETPOSITION_HANDLE(987654, 0, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(k.count("GetPosition"), 0);
  EXPECT_EQ(rt::pending(), 0);

  // After LOAD the reference's extra field holds the window's handle, so the handle forms can be
  // tried on a real window.
  const int32_t handle = rt::ref_extra(main);
  rt::SETPOSITION_HANDLE(handle, 0, 11, 12, 300, 200);
  rt::GETPOSITION_HANDLE(handle, 0, x, y, w, h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{11, 12, 300, 200}));
}

TEST_F(Properties, AnUnreadableNameLeaves756AndAnUnreadableId753) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // A plain string is no record to take a name from, so the call ends with 756 before KESH is
  // reached.
  rt::SETCAPTION(rt::Value::string("main"), "x");
  EXPECT_EQ(rt::pending(), 756);
  EXPECT_EQ(k.count("SetCaption"), 0);
  rt::clear();
  // Here the name can be read and only the id is lacking. Error 753 is left, yet the call still
  // goes out and the title changes.
  rt::SETCAPTION(rt::Value::record({rt::Value::string("main", 40)}), "Title");  // no id: the window
  EXPECT_EQ(rt::pending(), 753);
  EXPECT_EQ(object("main")->caption, "Title");
}

}  // namespace
}  // namespace rttest
