/*
 * Keeps the program's one pending error, the record of the routines being run, and the way from an
 * error to its box and the program's end. raise() sets the error unless one is pending already;
 * check() later finds it and runs the handler of the innermost routine, else the default one, else
 * a fallback that shows a box and halts. A Call object adds a frame for as long as its routine
 * runs, and the boxes take their location from the last frame. With the invariants on, the frames'
 * depth also shows whether a routine ignored an error raised below it.
 */
#include "runtime/errors.h"

#include <algorithm>
#include <vector>

#include "kesh/backend.h"
#include "kesh/kesh.h"
#include "kesh/stand_in.h"
#include "os/invariant.h"
#include "os/process.h"
#include "runtime/error_detail.h"

namespace rt {

namespace {

struct ErrorState {
  // 0 means no error is pending.
  int32_t pending = 0;
  // Outlives the pending error, so that ERRORBOXTEXT can still name an error after it was handled.
  int32_t last_handled = 0;
  // Belongs to a pending ERR_ASSERT; raise(), clear() and mark_handled() empty it.
  std::string assertion;
  // The error the detail was noted for. It can be set before that error is pending, so the detail
  // counts only while this number equals `pending`.
  int32_t detail_number = 0;
  std::string detail;
  bool detail_from_contents = false;
  // The routines being run, outermost first; the size is the call depth and the last one is the
  // current routine.
  std::vector<Frame> frames;
  // Checked errors (invariants on): the depth of the call-stack record when the pending error was
  // raised (or handed up), and the least depth anything looked at it from since (pending,
  // failed; 0 for check, clear, mark_handled): a routine looked at it when that depth is its own.
  std::size_t raised_depth = 0;
  std::size_t looked_depth = 0;
  // Set while check() runs a handler, so that a checkpoint inside the handler does not start it
  // again.
  bool handler_running = false;
  ErrorHandler default_handler = nullptr;
  TraceSink trace = nullptr;
  std::vector<std::function<void()>> exit_actions;
  std::function<void()> halt_hook;
};

// The state is built at the first call, so routines that run during static initialisation can
// already use it.
ErrorState& state() {
  static ErrorState s;
  return s;
}

struct Message {
  int32_t number;
  const char* text;
};

// Sorted by number.
constexpr Message MESSAGES[] = {
    {5, "Access violation"},
    {29, "Illegal instruction"},
    {142, "Floating point divide by zero"},
    {148, "Integer divide by zero"},
    {150, "Privileged instruction"},
    {253, "Stack overflow"},
    {512, "Other operating system error"},
    {601, "Set reference out of bounds"},
    {602, "Array reference out of bounds"},
    {603, "List reference out of bounds"},
    {604, "Table reference not found"},
    {610, "Component is missing or invalid"},
    {611, "Component is the wrong datatype"},
    {612, "Array cannot be redimensioned"},
    {613, "Array has no such dimension"},
    {614, "Set cannot be redimensioned"},
    {615, "Error copying to fixed size string"},
    {616, "Error copying to fixed size set"},
    {617, "Error copying to fixed size array"},
    {618, "Error copying to fixed size list"},
    {619, "Error copying to fixed size table"},
    {633, "Duplicate matching records"},
    {634, "Indexed fields have changed"},
    {635, "New record has duplicate fields"},
    {636, "Table index value is incorrect"},
    {641, "Integer, fixed point or real number too large"},
    {642, "Fixed point or real calculation lost accuracy"},
    {643, "Division by zero"},
    {651, "Cannot read from file"},
    {652, "Cannot write to file"},
    {653, "File disappeared while being used"},
    {654, "Disk drive full up"},
    {655, "File on disk is the wrong size"},
    {656, "Index on disk is the wrong size"},
    {657, "This file name is not allowed"},
    {658, "Component type can't be represented"},
    {659, "File was wrong size after being copied"},
    {660, "This type of data can't be stored in a file"},
    {661, "File has not been opened"},
    {671, "XML file caused buffer overflow"},
    {672, "XML file is not well formed"},
    {673, "XML file data cannot be loaded"},
    {674, "XML file structure is too complex"},
    {681, "Cell constraint violated"},
    {682, "Value outside enum type's limits"},
    {683, "Loop invariant violated"},
    {684, "Preconditions not satisfied"},
    {685, "Postconditions not satisfied"},
    {686, "Loop variant condition failed"},
    {687, "Assert check failed"},
    {701, "Cannot initialize control object"},
    {702, "Window is not loaded"},
    {703, "No such property"},
    {704, "Resource file is missing"},
    {705, "Buffer is too small"},
    {706, "Owner window already exists"},
    {707, "Not a control array"},
    {708, "Not enough memory for window"},
    {709, "Cannot initialize graphics"},
    {710, "Bitmap is invalid"},
    {711, "Icon is invalid"},
    {712, "Font is invalid"},
    {713, "Cannot show modal window"},
    {714, "Cannot show modeless window"},
    {721, "Window not found in resource file"},
    {722, "Menu not found in resource file"},
    {723, "Control not found in resource file"},
    {724, "Icon not found in resource file"},
    {725, "Window has wrong syntax"},
    {726, "Menu has wrong syntax"},
    {727, "Control object is invalid"},
    {728, "Invalid window class"},
    {751, "Error with boolean type"},
    {752, "Error with enum type"},
    {753, "Error with integer type"},
    {754, "Error with fixed type"},
    {755, "Error with real type"},
    {756, "Error with string type"},
    {757, "Error with record type"},
    {758, "Error with union type"},
    {759, "Error with set type"},
    {760, "Error with array type"},
    {761, "Error with list type"},
    {762, "Error with table type"},
    {763, "Error with index type"},
    {764, "Descriptor or value is unidentifiable"},
    {765, "Descriptor should be empty"},
    {766, "Descriptor should be fixed size"},
    {801, "Break into debugger"},
    {802, "Program ran out of memory"},
    {803, "Program ran out of stack space"},
    {804, "Memory block is too large"},
    {805, "Cannot initialize program"},
    {806, "DLL is wrong version"},
    {807, "Program is already running"},
    {821, "Cannot allocate empty block"},
    {822, "Memory block list corrupt"},
    {823, "No block matches this pointer"},
    {824, "Deallocating wrong number of bytes"},
    {825, "Memory block overwritten"},
    {826, "Some memory was not freed"},
    {827, "ADT copy failed"},
    {828, "ADT load failed"},
    {829, "ADT save failed"},
    {901, "Executable file or path not found"},
    {902, "Invalid executable file format"},
    {903, "Not enough memory to execute file"},
    {904, "No execution permission"},
    {905, "File loaded but won't run"},
    {906, "Invalid command line"},
    {907, "Other executable format error"},
    {922, "Printer not ready"},
    {923, "Cannot initialize printer"},
    {924, "Startprint was not called"},
    {951, "Port not currently open"},
    {952, "Port could not be flushed"},
    {953, "Port could not be read from"},
    {954, "Port could not be written to"},
    {955, "Port status could not be checked"},
    {956, "Port is being used by another program"},
    {957, "Port returned zero or failed to open"},
    {958, "Port does not exist"},
    {959, "Port settings are empty or invalid"},
    {960, "Port name is empty or invalid"},
    {981, "Boolean type conversion error"},
    {982, "Enum type conversion error"},
    {983, "Integer type conversion error"},
    {984, "Fixed type conversion error"},
    {985, "Real type conversion error"},
    {986, "String type conversion error"},
    {987, "Record type conversion error"},
    {988, "Union type conversion error"},
    {989, "Set type conversion error"},
    {990, "Array type conversion error"},
    {991, "List type conversion error"},
    {992, "Table type conversion error"},
};

constexpr std::size_t BOX_TEXT_MAX = 1024;
constexpr std::size_t CAPTION_MAX = 255;

// Appends `piece` to `out` as far as it fits in `limit` characters.
void append_within(std::string& out, std::string_view piece, std::size_t limit) {
  // Besides skipping needless work, this test keeps the subtraction below from wrapping around.
  // With 1,020 characters in `out` and a limit of 1,024, a piece of 10 adds its first 4; what is
  // appended after that is dropped whole.
  if (out.size() >= limit) return;
  out.append(piece.substr(0, limit - out.size()));
}

// Used when neither the routine nor the program has a handler. The box has to come first, as
// HALTPROGRAM shows none.
void fallback_handler(int32_t number) {
  FATALERRORBOX(number, ERRORTEXT(number));
  HALTPROGRAM();
}

}  // namespace

// ---- The pending error -------------------------------------------------------------------

namespace {
// Larger than any depth, so the first look after a raise replaces it in looked_from's minimum.
constexpr std::size_t NOT_LOOKED = static_cast<std::size_t>(-1);

// A look at the pending error from the routine entered last (everyone's for depth 0).
void looked_from(ErrorState& s, std::size_t depth) {
  // Looks from depth 3 and then 2 leave 2: the outermost look counts. Without the invariants the
  // depth is not recorded at all.
  if constexpr (os::invariants_on) s.looked_depth = std::min(s.looked_depth, depth);
}

void drop_detail() {
  ErrorState& s = state();
  s.detail_number = 0;
  s.detail.clear();
  s.detail_from_contents = false;
}
}  // namespace

void raise(int32_t number) {
  ErrorState& s = state();
  // The first error wins: a later one is usually its consequence and would hide the cause. Raising
  // 0 does nothing, so a result can be passed on without a test.
  if (s.pending != 0 || number == 0) return;
  s.pending = number;
  if constexpr (os::invariants_on) {
    s.raised_depth = s.frames.size();
    s.looked_depth = NOT_LOOKED;
  }
  // A detail noted beforehand survives only for its own number: noted for 651, it stays when 651
  // is raised and goes when 652 is.
  if (number != s.detail_number) drop_detail();
  s.assertion.clear();
}

// Usually called just before raise() with the same number. There is one slot, so a new note
// replaces the old one, also while an error is pending.
void note_error_detail(int32_t number, std::string_view text) {
  ErrorState& s = state();
  s.detail_number = number;
  s.detail.assign(text);
  s.detail_from_contents = false;
}

void note_contents_error(int32_t number, std::string_view text) {
  note_error_detail(number, text);
  // Set after note_error_detail, which resets the flag.
  state().detail_from_contents = true;
}

std::string error_detail() {
  const ErrorState& s = state();
  // The numbers are compared because a line may be noted for an error that has not been raised; it
  // is not given out for another one.
  return s.pending != 0 && s.pending == s.detail_number ? s.detail : std::string();
}

bool error_in_contents() {
  const ErrorState& s = state();
  return s.pending != 0 && s.pending == s.detail_number && s.detail_from_contents;
}

// More than a getter: with the invariants on, reading the number counts as the current routine's
// look at the error, which its Call tests when it ends.
int32_t pending() {
  ErrorState& s = state();
  looked_from(s, s.frames.size());
  return s.pending;
}

// Drops the error without recording it as handled; last_handled keeps its value. mark_handled() is
// the one to use when later code should still see the number.
void clear() {
  ErrorState& s = state();
  s.pending = 0;
  looked_from(s, 0);
  drop_detail();
  s.assertion.clear();
}
int32_t last_handled() { return state().last_handled; }
void set_last_handled(int32_t number) { state().last_handled = number; }

void mark_handled() {
  ErrorState& s = state();
  // Copied before `pending` is zeroed. With nothing pending this sets last_handled to 0.
  s.last_handled = s.pending;
  s.pending = 0;
  looked_from(s, 0);
  drop_detail();
  s.assertion.clear();
}

void raise_assertion(std::string_view text) {
  ErrorState& s = state();
  // Returning here keeps the text from being attached to an earlier error, since raise() would
  // ignore the new one. The text is set after raise(), which empties it.
  if (s.pending != 0) return;
  raise(ERR_ASSERT);
  s.assertion.assign(text);
}

// Refers to the live state, so the text changes with the next raise or clear; copy it to keep it.
const std::string& assertion_text() { return state().assertion; }

// ---- The call-stack record ---------------------------------------------------------------

Call::Call(const char* class_name, const char* routine, int32_t line, ErrorHandler handler) {
  ErrorState& s = state();
  // The names are kept as pointers, not copied, so they must outlive the frame, as string literals
  // do.
  s.frames.push_back(Frame{class_name, routine, line, handler});
  if (s.trace != nullptr) s.trace(s.frames.back());
}

Call::~Call() {
  ErrorState& s = state();
  // reset_error_state() empties the record even while Call objects exist; their ends must then not
  // pop an empty vector.
  if (s.frames.empty()) return;
  // A routine may leave an error it raised (or handed up) itself to its caller; one that ends while
  // an error raised in a routine it called is pending, and that neither looked at it itself nor
  // had it checked, ignored a failure (the checked errors of the builds with the invariants on: a
  // failure flag dropped, a checkpoint left out).
  if constexpr (os::invariants_on) {
    const std::size_t depth = s.frames.size();
    // Say a routine at depth 1 called one at depth 2 that raised. When the inner one ends, 2 > 2
    // is false, so it may leave the error. When the outer one ends, 2 > 1 holds, and unless it
    // called pending() (depth 1) or check() (depth 0) the invariant fails.
    if (s.pending != 0 && s.raised_depth > depth && s.looked_depth > depth) {
      const Frame& f = s.frames.back();
      const std::string what = "error " + std::to_string(s.pending) + ", raised in a routine " + f.class_name +
                               "." + f.routine + " called, was checked by nothing before it ended";
      os::invariant_failed(what.c_str(), __FILE__, __LINE__);
    }
  }
  s.frames.pop_back();
}

int32_t call_depth() { return static_cast<int32_t>(state().frames.size()); }

// The pointer leads into the vector of frames and is good only until the next Call begins or the
// current one ends.
const Frame* current_frame() {
  ErrorState& s = state();
  return s.frames.empty() ? nullptr : &s.frames.back();
}

void at_line(int32_t line) {
  ErrorState& s = state();
  // Keeps the frame's line current, since that is the line the error box names. Outside any
  // routine there is nothing to update.
  if (!s.frames.empty()) s.frames.back().line = line;
}

void hand_up() {
  ErrorState& s = state();
  if constexpr (os::invariants_on) {
    // Makes the current routine the one that raised the error. If depth 3 raised and depth 2 hands
    // up, raised_depth becomes 2, so the routine at 2 may end, and the cleared look means the
    // caller at 1 has to look for itself. Without the invariants this does nothing.
    if (s.pending == 0 || s.raised_depth <= s.frames.size()) return;
    s.raised_depth = s.frames.size();
    s.looked_depth = NOT_LOOKED;
  }
}

void set_trace_sink(TraceSink sink) { state().trace = sink; }

// ---- Messages ----------------------------------------------------------------------------

const char* ERRORTEXT(int32_t number) {
  if (number == 0) return "";
  const Message* end = std::end(MESSAGES);
  // The binary search needs MESSAGES sorted, so a new entry goes in its numeric place. For 620 it
  // stops at 633, which does not match, and for 1000 it reaches the end; both give the general
  // text.
  const Message* it = std::lower_bound(std::begin(MESSAGES), end, number,
                                       [](const Message& m, int32_t n) { return m.number < n; });
  return it != end && it->number == number ? it->text : "Application defined error";
}

std::string ERRORBOXTEXT() {
  // Reads the state directly instead of through pending(), so building the text does not count as
  // a look at the error.
  const ErrorState& s = state();
  std::string out;
  if (s.pending != 0) {
    append_within(out, ERRORTEXT(s.pending), BOX_TEXT_MAX);
    append_within(out, "\n", BOX_TEXT_MAX);
    const auto depth = s.frames.size();
    // The location is left out when no routine is recorded or when the depth is beyond
    // CALL_RECORD_MAX; the message itself is shown either way.
    if (depth >= 1 && depth <= static_cast<std::size_t>(CALL_RECORD_MAX)) {
      const Frame& f = s.frames.back();
      std::string line = "File ";
      line += f.class_name != nullptr ? f.class_name : "";
      line += ", function ";
      line += f.routine != nullptr ? f.routine : "";
      line += ", line ";
      line += std::to_string(f.line);
      line += '\n';
      append_within(out, line, BOX_TEXT_MAX);
    }
    if (s.pending == ERR_ASSERT && !s.assertion.empty()) {
      append_within(out, s.assertion, BOX_TEXT_MAX);
      append_within(out, "\n", BOX_TEXT_MAX);
    }
    if (s.pending == s.detail_number && !s.detail.empty()) {
      append_within(out, s.detail, BOX_TEXT_MAX);
      append_within(out, "\n", BOX_TEXT_MAX);
    }
  } else if (s.last_handled != 0) {
    // With nothing pending, the last handled error gives its message alone, without location or
    // detail, because those belong to a pending error.
    append_within(out, ERRORTEXT(s.last_handled), BOX_TEXT_MAX);
  }
  return out;
}

void FATALERRORBOX(int32_t number, std::string_view message, std::string_view class_name,
                   std::string_view routine, int32_t line, std::string_view further) {
  std::string caption = "Error " + std::to_string(number);
  if (caption.size() > CAPTION_MAX) caption.resize(CAPTION_MAX);
  std::string text;
  if (!message.empty()) {
    append_within(text, message, BOX_TEXT_MAX);
    append_within(text, "\n", BOX_TEXT_MAX);
  }
  // The location needs both names; with either one empty the whole line is left out, whatever
  // `line` holds.
  if (!class_name.empty() && !routine.empty()) {
    std::string loc = "File ";
    loc += class_name;
    loc += ", function ";
    loc += routine;
    loc += ", line ";
    loc += std::to_string(line);
    loc += '\n';
    append_within(text, loc, BOX_TEXT_MAX);
  }
  if (!further.empty()) {
    append_within(text, further, BOX_TEXT_MAX);
    append_within(text, "\n", BOX_TEXT_MAX);
  }
  kesh::fatal_box(caption.c_str(), text.c_str());
}

void RAISEGUIRTX(int32_t number) { kesh::RaiseGuiRtx(number); }

// ---- The checkpoint ----------------------------------------------------------------------

bool check() {
  ErrorState& s = state();
  // Depth 0 is below that of every routine, so a checkpoint counts as a look for all the callers
  // too.
  looked_from(s, 0);
  if (s.pending == 0) return false;
  // Reached from inside a handler: the error is reported as pending but no second handler starts,
  // which would otherwise recurse.
  if (s.handler_running) return true;
  ErrorHandler h = nullptr;
  // Only the innermost frame is asked; a handler given to a routine further out is not searched
  // for.
  if (!s.frames.empty()) h = s.frames.back().handler;
  if (h == nullptr) h = s.default_handler != nullptr ? s.default_handler : fallback_handler;
  s.handler_running = true;
  // The error is still pending while the handler runs and is not cleared afterwards, so the
  // handler has to call clear() or mark_handled() itself. The result is true even if it did.
  h(s.pending);
  s.handler_running = false;
  return true;
}

bool handler_running() { return state().handler_running; }
void set_default_handler(ErrorHandler handler) { state().default_handler = handler; }
ErrorHandler default_handler() { return state().default_handler; }

// ---- The program's end -------------------------------------------------------------------

void at_program_exit(std::function<void()> action) { state().exit_actions.push_back(std::move(action)); }

void set_halt_hook(std::function<void()> hook) { state().halt_hook = std::move(hook); }

// With a hook set, the exit actions and the process exit are skipped and control returns to the
// caller, so code after a call of HALTPROGRAM can run.
void HALTPROGRAM() {
  ErrorState& s = state();
  if (s.halt_hook) {
    s.halt_hook();
    return;
  }
  // No box here: a handler that ends the program has shown its error already, and the main
  // block's end shows an error still pending before it comes here.
  for (auto& action : s.exit_actions) action();
  // The exit code tells only whether a question went unanswered; an error shown before does not
  // change it.
  os::exit_process(kesh::question_went_unanswered() ? kesh::NO_DISPLAY_EXIT_CODE : 0);
}

// Also forgets the handlers, the trace sink, the exit actions and the halt hook, so whoever needs
// them must set them again afterwards.
void reset_error_state() {
  ErrorState& s = state();
  s.pending = 0;
  s.last_handled = 0;
  s.assertion.clear();
  drop_detail();
  s.frames.clear();
  s.raised_depth = 0;
  s.looked_depth = 0;
  s.handler_running = false;
  s.default_handler = nullptr;
  s.trace = nullptr;
  s.exit_actions.clear();
  s.halt_hook = nullptr;
}

}  // namespace rt
