// The default error handler and the standard message boxes, answered through the test driver.
#include <gtest/gtest.h>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/unit.h"
#include "unit_fixture.h"

namespace {

// The halt hook counts instead of ending the process, so a test runs on after a handler that chose
// to halt and can look at what it left behind. The handler's state is reset before each test
// because a halted handler stays marked as running and would show no further box.
class ErrorHandlerTest : public testlib::FreshUnits {
 protected:
  void SetUp() override {
    SYSTEM::reset_errorhandler();
    rt::set_halt_hook([this] { ++halts; });
    SYSTEM::SYSTEM_UNITINIT();
  }
  // This is the live log of boxes shown, oldest first; it grows with each box during a test.
  const std::vector<std::string>& boxes() { return kesh::headless()->questions; }

  kesh::Driver driver;
  int halts = 0;
};

TEST_F(ErrorHandlerTest, ContinuableErrorsOfferContinueAndHalt) {
  struct Case {
    int32_t number;
    kesh::Action answer;
    bool continues;
  } cases[] = {
      {901, kesh::act::answer("Continue"), true},
      {992, kesh::act::answer("Continue"), true},
      {901, kesh::act::answer("Halt"), false},
      {950, kesh::act::dismiss(), false},  // a closed box counts as Halt
  };
  for (const Case& c : cases) {
    // The cases answered with Halt leave the running flag set, so without this reset the case
    // after them would show no box.
    SYSTEM::reset_errorhandler();
    rt::clear();
    halts = 0;
    // The active call supplies the file, function and line in the first box's text.
    rt::Call call("IDE", "DO_START", 12);
    // The answer must be queued first, since the box opens and is answered inside rt::check().
    driver.queue(c.answer);
    rt::raise(c.number);
    EXPECT_TRUE(rt::check());
    EXPECT_EQ(halts, c.continues ? 0 : 1) << c.number;
    // After Continue the number moves from pending to last handled, and the flag is cleared so
    // that a later error can be shown.
    if (c.continues) {
      EXPECT_EQ(rt::pending(), 0);
      EXPECT_EQ(rt::last_handled(), c.number);
      EXPECT_FALSE(SYSTEM::errorhandler_running());
    }
  }
  // The log writes a line feed as a backslash and an n, and ends with the position of the pressed
  // button counted from 1.
  EXPECT_EQ(boxes()[0],
            "msgbox \"Error 901\" \"Executable file or path not found\\nFile IDE, function DO_START, line 12\\n\" "
            "[Continue|Halt] -> 1");
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(ErrorHandlerTest, OtherErrorsShowOkAndEndTheProgram) {
  // 900 and 993 lie just outside the continuable numbers tried above, 901 to 992. OK is the only
  // button, and pressing it still halts once.
  for (int32_t number : {684, 900, 993, -1}) {
    SYSTEM::reset_errorhandler();
    rt::clear();
    halts = 0;
    driver.queue(kesh::act::answer("OK"));
    rt::raise(number);
    rt::check();
    EXPECT_EQ(halts, 1) << number;
  }
  ASSERT_EQ(boxes().size(), 4u);
  EXPECT_EQ(boxes()[0], "msgbox \"Error 684\" \"Preconditions not satisfied\\n\" [OK] -> 1");
  EXPECT_EQ(boxes()[3], "msgbox \"Error -1\" \"Application defined error\\n\" [OK] -> 1");
}

// Two boxes are expected from three direct handler calls: one for 905, which Continue finishes,
// and one for the first 684. The last call finds the flag still set and returns without asking.
TEST_F(ErrorHandlerTest, ARunningHandlerShowsNoSecondBox) {
  driver.queue(kesh::act::answer("Continue"));
  rt::raise(905);
  SYSTEM::SYSTEM_ERRORHANDLER(905);
  SYSTEM::reset_errorhandler();
  driver.queue(kesh::act::answer("OK"));
  rt::raise(684);
  SYSTEM::SYSTEM_ERRORHANDLER(684);  // the program "ended": the flag stays set
  SYSTEM::SYSTEM_ERRORHANDLER(684);
  EXPECT_EQ(boxes().size(), 2u);
}

// A handler that ended the program leaves its flag set; the tests' one reset clears it with the
// rest of the unit's state, so that the next test's errors show their boxes.
TEST_F(ErrorHandlerTest, TheOneResetClearsTheFlagOfAHandlerThatEndedTheProgram) {
  driver.queue(kesh::act::answer("OK"));
  rt::raise(684);
  SYSTEM::SYSTEM_ERRORHANDLER(684);
  ASSERT_TRUE(SYSTEM::errorhandler_running());
  rt::reset_started_units();
  EXPECT_FALSE(SYSTEM::errorhandler_running());
}

TEST_F(ErrorHandlerTest, MessageBoxForms) {
  driver.queue(kesh::act::answer("No"));
  int32_t result = 0;
  SYSTEM::MSGBOX("Save changes?", SYSTEM::MB_YESNO + SYSTEM::MB_ICONQUESTION, "Save", result);
  EXPECT_EQ(result, SYSTEM::IDNO);

  driver.queue(kesh::act::answer("OK"));
  SYSTEM::MSGBOX("Done.");  // no title: the program's name

  // Cancel wins over what was typed: the variable ends up empty, holding neither "typed" nor its
  // old text.
  driver.queue(kesh::act::input("typed", "Cancel"));
  std::string text = "old";
  SYSTEM::INPUTBOX("Name", "Enter a name", text);
  EXPECT_EQ(text, "");

  driver.queue(kesh::act::input("demo"));
  SYSTEM::INPUTBOX("Name", "Enter a name", text);
  EXPECT_EQ(text, "demo");

  driver.queue(kesh::act::answer("Halt"));
  // In this form the buttons come as a text with one label per line.
  SYSTEM::MSGBOX("Title", "Text", "Continue\nHalt\n");
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace

namespace {

// Keeps the integer that reaches the interface, which is where the effect of rounding and limiting
// can be seen.
struct ValueKesh : kesh::Recorder {
  std::vector<int32_t> values;
  int32_t SetValue(const char* name, int32_t id, int32_t value) override {
    calls.emplace_back("SetValue");
    values.push_back(value);
    return 0;
  }
};

// Rounding goes towards minus infinity, not zero: -0.5 becomes -1 and -2.5 becomes -3. Numbers
// beyond the 32-bit range, such as 1e12, stop at its nearest end and raise no error.
TEST(SetValue, RoundsDownAndHoldsToTheIntegerRange) {
  ValueKesh k;
  // Declared after the recorder, so it is destroyed first and the recorder outlives its use.
  kesh::ScopedApi use(k);
  rt::Value control = rt::make_reference("dlg", 1001);
  SYSTEM::SETVALUE(control, rt::Fixed{25999});   // 2.5999
  SYSTEM::SETVALUE(control, rt::Fixed{-5000});   // -0.5
  SYSTEM::SETVALUE(control, -2.5);
  SYSTEM::SETVALUE(control, 1e12);
  SYSTEM::SETVALUE(control, -1e12);
  EXPECT_EQ(k.values, (std::vector<int32_t>{2, -1, -3, 2147483647, -2147483647 - 1}));
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
