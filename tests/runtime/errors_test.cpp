#include <gtest/gtest.h>

#include <string>

#include "kesh/recorder.h"
#include "os/invariant.h"
#include "runtime/errors.h"

namespace {

TEST(ErrorText, Table) {
  struct Case {
    int32_t number;
    const char* text;
  } cases[] = {
      {0, ""},
      {-1, "Application defined error"},
      {600, "Application defined error"},
      {615, "Error copying to fixed size string"},
      {5, "Access violation"},
      {512, "Other operating system error"},
      {687, "Assert check failed"},
      {728, "Invalid window class"},
      {806, "DLL is wrong version"},
      {960, "Port name is empty or invalid"},
      {992, "Table type conversion error"},
      {993, "Application defined error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(rt::ERRORTEXT(c.number), c.text) << c.number;
}

// An error a routine raised and left pending goes back to its caller, which has to look at it:
// with the invariants on, a routine that ends with one a routine it called raised, and that
// nothing looked at, stops the program (a failure flag dropped, a checkpoint left out).
void raises() {
  rt::Call call("UNIT", "RAISES");
  rt::raise(652);
}

TEST(CheckedErrors, ARoutineThatEndsWithAnErrorItsCalleeRaisedAndNothingLookedAtStops) {
  const struct {
    const char* what;
    void (*look)();
  } looked[] = {
      {"checkpoint", [] { rt::check(); }},
      {"failed", [] { static_cast<void>(rt::failed()); }},
      {"cleared", [] { rt::clear(); }},
      {"handled", [] { rt::mark_handled(); }},
  };
  rt::set_default_handler([](int32_t) {});  // the checkpoint's handler leaves the error pending
  for (const auto& l : looked) {
    {
      rt::Call caller("UNIT", "CALLER");
      raises();
      l.look();
    }
    EXPECT_EQ(rt::call_depth(), 0) << l.what;
    rt::clear();
  }
  // A routine may leave an error it raised itself to its caller.
  raises();
  EXPECT_EQ(rt::pending(), 652);
  rt::clear();
  if constexpr (os::invariants_on) {
    EXPECT_DEATH(
        {
          rt::Call caller("UNIT", "CALLER");
          raises();
        },
        "invariant failed: error 652, raised in a routine UNIT.CALLER called, was checked by nothing");
  }
  rt::set_default_handler(nullptr);
}

TEST(PendingError, FirstErrorWins) {
  rt::raise(702);
  rt::raise(704);
  EXPECT_EQ(rt::pending(), 702);
  rt::mark_handled();
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::last_handled(), 702);
  rt::raise(0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ErrorBoxText, PendingErrorWithLocation) {
  rt::Call outer("SYSTEM", "MAIN", 1);
  rt::Call call("IDE", "DO_LOAD", 40);
  rt::raise(702);
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Window is not loaded\nFile IDE, function DO_LOAD, line 40\n");
  rt::clear();  // looked at, so that MAIN may end (see CheckedErrors)
}

TEST(ErrorBoxText, NoLocationWithoutFramesOrBeyondTheRecord) {
  rt::raise(702);
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Window is not loaded\n");

  std::vector<std::unique_ptr<rt::Call>> calls;
  for (int i = 0; i < 501; ++i) calls.push_back(std::make_unique<rt::Call>("A", "R", i));
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Window is not loaded\n");
  calls.pop_back();
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Window is not loaded\nFile A, function R, line 499\n");
}

TEST(ErrorBoxText, Assertion) {
  rt::Call call("C", "R", 7);
  rt::raise_assertion("x > 0");
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Assert check failed\nFile C, function R, line 7\nx > 0\n");
  rt::mark_handled();
  rt::raise_assertion("");
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Assert check failed\nFile C, function R, line 7\n");
}

// The text belongs to its error: once that is handled or cleared, a later 687 (raised by number,
// as a run-time routine raises it) shows no earlier assertion's text.
TEST(ErrorBoxText, AnAssertionsTextGoesWithItsError) {
  rt::Call call("C", "R", 7);
  for (void (*end)() : {rt::mark_handled, rt::clear}) {
    rt::raise_assertion("x > 0");
    end();
    rt::raise(rt::ERR_ASSERT);
    EXPECT_EQ(rt::ERRORBOXTEXT(), "Assert check failed\nFile C, function R, line 7\n");
    rt::clear();
  }
  // Another error raised first keeps the assertion out: neither its text nor its number.
  rt::raise(702);
  rt::raise_assertion("y > 0");
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Window is not loaded\nFile C, function R, line 7\n");
  rt::clear();
  EXPECT_EQ(rt::assertion_text(), "");
}

TEST(ErrorBoxText, LastHandledAlone) {
  rt::set_last_handled(651);
  EXPECT_EQ(rt::ERRORBOXTEXT(), "Cannot read from file");
  rt::set_last_handled(0);
  EXPECT_EQ(rt::ERRORBOXTEXT(), "");
}

struct BoxCatcher : kesh::Recorder {
  std::string caption, text;
  void fatal_box(const char* c, const char* t) override {
    Recorder::fatal_box(c, t);
    caption = c;
    text = t;
  }
};

TEST(FatalErrorBox, LocationOnlyWithClassAndRoutine) {
  BoxCatcher k;
  kesh::ScopedApi use(k);
  rt::FATALERRORBOX(512, rt::ERRORTEXT(512), "IDE", "", 3, "");
  EXPECT_EQ(k.caption, "Error 512");
  EXPECT_EQ(k.text, "Other operating system error\n");
  rt::FATALERRORBOX(826, "Some memory was not freed", "IDE", "MAIN", 3, "12 bytes in 1 block");
  EXPECT_EQ(k.text, "Some memory was not freed\nFile IDE, function MAIN, line 3\n12 bytes in 1 block\n");
  rt::FATALERRORBOX(5, "", "", "", 0, std::string(2000, 'x'));
  EXPECT_EQ(k.text.size(), 1024u);
}

int handled_by_unit = 0;
void unit_handler(int32_t n) {
  handled_by_unit = n;
  rt::mark_handled();
}
int handled_by_default = 0;
void default_handler(int32_t n) {
  handled_by_default = n;
  rt::raise(999);  // an error raised inside a handler does not re-enter it
  EXPECT_TRUE(rt::check());
  rt::mark_handled();
}

TEST(Checkpoint, RunsTheUnitsHandlerOrTheDefault) {
  EXPECT_FALSE(rt::check());
  rt::set_default_handler(default_handler);
  {
    rt::Call call("PROFSTR", "GET", 1, unit_handler);
    rt::raise(651);
    EXPECT_TRUE(rt::check());
    EXPECT_EQ(handled_by_unit, 651);
    EXPECT_EQ(rt::pending(), 0);
  }
  rt::Call call("IDE", "X", 1);
  rt::raise(901);
  EXPECT_TRUE(rt::check());
  EXPECT_EQ(handled_by_default, 901);
  EXPECT_EQ(rt::last_handled(), 901);
  EXPECT_FALSE(rt::handler_running());
}

TEST(Halt, HookInterceptsTheProgramEnd) {
  int halts = 0;
  rt::set_halt_hook([&] { ++halts; });
  rt::HALTPROGRAM();
  EXPECT_EQ(halts, 1);
}

TEST(Halt, WithoutHandlerAPendingErrorShowsTheBoxAndEnds) {
  BoxCatcher k;
  kesh::ScopedApi use(k);
  int halts = 0;
  rt::set_halt_hook([&] { ++halts; });
  rt::raise(684);
  rt::check();
  EXPECT_EQ(k.caption, "Error 684");
  EXPECT_EQ(halts, 1);
}

TEST(RaiseGuiRtx, HandsTheNumberOver) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  rt::RAISEGUIRTX(5);
  EXPECT_EQ(k.count("RaiseGuiRtx"), 1);
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
