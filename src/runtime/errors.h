// Run-time errors: the pending-error cell, the call-stack record, the message table, the error
// box texts, the statement-level checkpoint and the program's end.
//
// Layer: the bottom of the run-time; everything above reports failure here and nothing is thrown.
//
// State (one thread; all of it global):
// - pending error: 0 or the number of the first error raised since it was last cleared
//   (raise() sets it only while it is 0: the first error wins);
// - last handled error: what the pending number was when a handler last let the program go on;
// - assertion text: kept with error 687 while it is pending; it goes when the error is cleared
//   or handled, so a later error never shows an earlier assertion's text;
// - call-stack record: the routines entered and not left; the error box names the one entered
//   last when the record holds 1 to 500 routines (deeper calls are counted, not named);
// - handler-running flag: set while an error handler runs; check() does not enter a handler again.
//
// Class code keeps "the pending error is checked before each statement" with check() after every
// call that can fail: when an error is pending it runs the error handler of the routine entered
// last (its unit's own handler) or the default handler, then returns true.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// Error numbers the run-time itself raises most often.
inline constexpr int32_t ERR_ARRAY_BOUNDS = 602;
inline constexpr int32_t ERR_WINDOW_NOT_LOADED = 702;
inline constexpr int32_t ERR_BUFFER_TOO_SMALL = 705;  // an answer longer than the buffer given
inline constexpr int32_t ERR_FIXED_STRING = 615;
inline constexpr int32_t ERR_INTEGER_TYPE = 753;
inline constexpr int32_t ERR_STRING_TYPE = 756;
inline constexpr int32_t ERR_RECORD_TYPE = 757;
inline constexpr int32_t ERR_ARRAY_TYPE = 760;
inline constexpr int32_t ERR_UNIDENTIFIABLE = 764;
inline constexpr int32_t ERR_BLOCK_TOO_LARGE = 804;
inline constexpr int32_t ERR_WRONG_VERSION = 806;
inline constexpr int32_t ERR_ASSERT = 687;

// ---- The pending error -------------------------------------------------------------------
void raise(int32_t number);  // sets the pending error when none is pending; 0 does nothing
int32_t pending();
void clear();                // pending := 0 (the assertion text goes with it)
int32_t last_handled();
void set_last_handled(int32_t number);
void mark_handled();         // last handled := pending; pending := 0 (the assertion text goes)
// Raises 687 and keeps the assertion's text (the text is kept only when 687 became pending).
void raise_assertion(std::string_view text);
const std::string& assertion_text();

// ---- The call-stack record ---------------------------------------------------------------
using ErrorHandler = void (*)(int32_t number);

struct Frame {
  const char* class_name;
  const char* routine;
  int32_t line;
  ErrorHandler handler;  // the unit's own handler, or nullptr for the default one
};

inline constexpr int32_t CALL_RECORD_MAX = 500;

// Announces a routine for as long as it runs. With the invariants on (os/invariant.h), a routine
// that ends while an error raised in a routine it called is pending, and the routine itself did
// not look at that error (pending, failed) nor have it checked (check, clear, mark_handled),
// stops the program: a failure was ignored. A look by the routine it called does not count: a
// routine that reads its own error to give its result (SYSTEM.LOADFILE's false) leaves the look
// to its caller all the same. A routine may leave an error it raised itself to its caller, and
// one it means to hand up says so (hand_up).
class Call {
 public:
  Call(const char* class_name, const char* routine, int32_t line = 0, ErrorHandler handler = nullptr);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
};

int32_t call_depth();            // routines entered and not left
const Frame* current_frame();    // the routine entered last, or nullptr
void at_line(int32_t line);      // the current statement's line in the routine entered last
// The routine entered last leaves the pending error to its caller on purpose, as if it had
// raised it itself: the caller has to look at it (see Call).
void hand_up();
// Declared just after the Call of a routine whose every error goes to its caller on purpose: the
// error pending when the routine ends is handed up (hand_up).
class HandsUp {
 public:
  HandsUp() = default;
  ~HandsUp() { hand_up(); }
  HandsUp(const HandsUp&) = delete;
  HandsUp& operator=(const HandsUp&) = delete;
};

// Trace of routine entries; set by the trace level routines.
using TraceSink = void (*)(const Frame& frame);
void set_trace_sink(TraceSink sink);

// ---- Messages ----------------------------------------------------------------------------
// The message of a number: "" for 0, "Application defined error" for numbers not in the table.
const char* ERRORTEXT(int32_t number);
// The text the error handlers show for the pending (else the last handled) error.
std::string ERRORBOXTEXT();
// A box shown outside the language's error handling (GUI library's fatal box).
void FATALERRORBOX(int32_t number, std::string_view message, std::string_view class_name = {},
                   std::string_view routine = {}, int32_t line = 0, std::string_view further = {});
// Hands the number to the GUI library.
void RAISEGUIRTX(int32_t number);

// ---- The checkpoint ----------------------------------------------------------------------
// When an error is pending: runs the handler (see above) unless one is running; true when an
// error was pending.
bool check();
inline bool failed() { return pending() != 0; }
bool handler_running();
// The handler of units without their own; until the standard class installs its own, a pending
// error shows the fatal box and ends the program.
void set_default_handler(ErrorHandler handler);
ErrorHandler default_handler();

// ---- The program's end -------------------------------------------------------------------
// Registers a clean-up of the program exit (release the single-instance lock, stop sounds, close
// windows ...); they run in the order registered.
void at_program_exit(std::function<void()> action);
// Ends the program: runs the exit clean-ups and exits without unit clean-ups, with code 0, or
// kesh::NO_DISPLAY_EXIT_CODE when a box went unanswered because nobody could see it (its text went
// to standard error instead: kesh::question_went_unanswered). It shows
// no box, not even for an error still pending: the handler that ends the program ("OK", "Halt")
// has shown that error once already, and RUNTIMEEND shows what the main block's end finds
// pending. When a halt hook is installed (tests), the hook runs instead and HALTPROGRAM returns.
void HALTPROGRAM();
void set_halt_hook(std::function<void()> hook);

// Restores every cell of this file to its state at program start (tests).
void reset_error_state();

}  // namespace rt
