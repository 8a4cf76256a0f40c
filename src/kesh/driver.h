// The test driver: a user made of code or of a script file.
//
// Layer: beside the display back-ends, above the window model. The driver does what a user
// does (click, type, choose menu items, press keys, answer boxes and dialogs, close windows):
// through the display's own controls when the back-end can (Backend::act: the "qt" back-end
// clicks its buttons and types into its edits), else by calling kesh::input; it advances an
// injected clock so that timers fire without waiting, and reads any window's controls and
// properties.
//
// Actions are performed at once (perform, and the shorthand members) or queued as the script:
// standing in for the person (stand_in.h), the driver gives the next queued action whenever the
// event loop waits for input (a modal show, the main loop) and the next queued answer whenever a
// box or a common dialog opens. A
// wait whose script has run out is a failure when nobody can be at the display (headless, or
// the "offscreen" platform): it is written to standard error and recorded (failures()); the
// waiting routine returns its error result (a modal show 713, a box "closed"), or, when
// exit_on_failure is set (the `ide` program running a script), the process ends with exit code
// 3. Nothing ever waits for a user who is not there; in real windows a person takes over where
// the script ends.
//
// Script files (KESH_SCRIPT) hold one action per line; words are separated by blanks, texts with
// blanks are written in double quotes (\" and \\ inside), "#" starts a comment line; blank
// lines, CR LF line ends and a UTF-8 byte-order mark are allowed. Acting on a window that is not
// shown is a failure. A control is
// named by its window and its name; "name(n)" is element n of a control array; a window alone
// (or the control ".") is the window itself.
//   load WINDOW from FILE         load a window of a resource file (hidden)
//   show WINDOW [modal]           show it (modal: waits, taking the following actions)
//   hide WINDOW | unload WINDOW | close WINDOW (the frame's close button) | activate WINDOW
//   click WINDOW [CONTROL] | dblclick WINDOW [CONTROL] | rclick WINDOW [CONTROL]
//   menu WINDOW ITEM              choose a menu item
//   select WINDOW CONTROL N       select item N of a list
//   type WINDOW CONTROL TEXT      type at the selection;  fill WINDOW CONTROL TEXT  replace all
//   key WINDOW [CONTROL] CODE     press a key (virtual-key code)
//   resize WINDOW WIDTH HEIGHT
//   advance MS                    advance the clock (timers fire in order)
//   print WINDOW                  write the window's controls and properties to the output (a
//                                 list's items, and their pictures' sizes when they have any)
//   shot WINDOW FILE              save a picture of the shown window as FILE (PNG; real windows only)
//   shot screen FILE              save a picture of the whole screen, every window as the display
//                                 shows it, frames included (PNG; a real display only)
//   person FILE                   a person acts (a real display only): FILE is made, and until it
//                                 is deleted the windows take the person's own mouse and keys,
//                                 whatever waits (a modal window the person closes returns, and
//                                 what follows it goes on, as without a script), and boxes,
//                                 dialogs and drags that open wait for the person, but for a
//                                 question the answer on the script's next line answers; then
//                                 what the person did before is taken in and the script goes on.
//                                 A box or dialog that opens while this is the next action (the
//                                 command the person's last act ended goes on) is the person's too
//   answer CAPTION | answer N     press a button of the next box
//   dismiss                       close the next box without a button
//   input TEXT [CAPTION|N]        type into the next input box and press OK (or the button)
//   choose ITEM [CAPTION|N]       choose an item of the next list box and press OK
//   file NAME                     the next file, folder or save-as dialog's answer
//   cancel                        cancel the next common dialog or box
//   font NAME SIZE [bold] [italic] | colour N
//   printer NAME [selection|all]  the print dialog's printer (and whether the selection is printed)
//   track X Y WIDTH HEIGHT        the rectangle the user drags in the next TrackRect
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kesh/backend.h"
#include "kesh/model.h"
#include "kesh/stand_in.h"

namespace kesh {

// The print range of a printer answer: as the dialog offered it, the selection or everything.
inline constexpr int32_t PRINT_RANGE_AS_OFFERED = 0;
inline constexpr int32_t PRINT_RANGE_SELECTION = 1;
inline constexpr int32_t PRINT_RANGE_ALL = 2;

struct Action {
  enum class Kind {
    Load, Show, Hide, Unload, Close, Activate, Click, DoubleClick, RightClick, Menu, Select,
    Type, Fill, Key, Resize, Advance, Print, Shot, Person,
    // answers to boxes and common dialogs
    Answer, Dismiss, Input, Choose, File, Cancel, Font, Colour, Printer, Track
  };
  Kind kind = Kind::Click;
  std::string window;
  std::string control;  // empty: the window itself
  int32_t element = 0;  // element of the control array named `control`; 0 the control itself
  std::string text;     // caption, typed text, item, file or font name
  int32_t number = 0;   // button, item position, key code, milliseconds, colour, font size
  std::vector<int32_t> numbers;
  bool modal = false;   // show modal; font bold
  bool italic = false;
  int line = 0;         // the script line it came from

  bool answers() const { return kind >= Kind::Answer; }
  // The action as a script line.
  std::string describe() const;
};

// Actions made in code, as the script lines above.
namespace act {
Action load(std::string window, std::string file);
Action show(std::string window, bool modal = false);
Action hide(std::string window);
Action unload(std::string window);
Action close(std::string window);
Action click(std::string window, std::string control = {});
Action double_click(std::string window, std::string control = {});
Action right_click(std::string window, std::string control = {});
Action menu(std::string window, std::string item);
Action select(std::string window, std::string control, int32_t position);
Action type(std::string window, std::string control, std::string text);
Action fill(std::string window, std::string control, std::string text);
Action key(std::string window, int32_t code, std::string control = {});
Action resize(std::string window, int32_t width, int32_t height);
Action advance(int32_t ms);
Action print(std::string window);
Action shot(std::string window, std::string file);
Action person(std::string mark);
Action answer(std::string caption);
Action answer(int32_t button);
Action dismiss();
Action input(std::string text, std::string caption = {});
Action choose(std::string item, std::string caption = {});
Action file(std::string name);
Action cancel();
Action font(std::string name, int32_t size, bool bold = false, bool italic = false);
Action colour(int32_t colour);
// The print dialog's answer; `range` one of the PRINT_RANGE_ values below.
Action printer(std::string name, int32_t range = 0);
Action track(int32_t x, int32_t y, int32_t width, int32_t height);
}  // namespace act

// Where the driver clicks a window's own client area: its middle, or, when a shown control lies
// there, the nearest point that no control covers, as a person clicks the window itself where no
// control is. A point of the client area (x, y).
std::pair<int32_t, int32_t> window_click_point(const Window& w);

// Reads a script; on a line it cannot read, the result says which and why.
std::string parse_script(std::string_view text, std::vector<Action>& out);

// The driver stands in for the person (stand_in.h) while it is the current one.
class Driver : public StandIn {
 public:
  // Starts a session: a fresh model, the headless back-end (or the one given), a clock at 0 ms
  // that only advance() moves; the driver becomes the current one until it is destroyed.
  Driver();
  explicit Driver(std::unique_ptr<Backend> backend);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  static Driver* current();

  // -- Acting now -----------------------------------------------------------------------------
  // Performs an action; false (and a failure recorded) when it cannot be done.
  bool perform(const Action& action);
  bool click(std::string_view window, std::string_view control = {});
  bool type(std::string_view window, std::string_view control, std::string_view text);
  bool fill(std::string_view window, std::string_view control, std::string_view text);
  bool select(std::string_view window, std::string_view control, int32_t position);
  bool choose_menu(std::string_view window, std::string_view item);
  bool press_key(std::string_view window, int32_t code);
  bool close(std::string_view window);
  void advance(int64_t ms);
  int64_t now() const { return now_; }

  // -- The script -----------------------------------------------------------------------------
  void queue(Action action);
  void queue(std::vector<Action> actions);
  // Reads a script file and queues its actions; false (a failure recorded) when it cannot.
  bool queue_file(const std::string& path);
  // Performs the queued actions in order until none is left (an answer found here, with no box
  // open, is a failure). True when no failure was recorded.
  bool run();

  // The next action while the event loop waits for `waiting_for`, and the next answer for a box
  // or dialog (`accepts` says which answers fit). Both report running out.
  std::optional<Action> next_action(const std::string& waiting_for);
  std::optional<Action> next_answer(const std::string& what,
                                    const std::vector<Action::Kind>& accepts);
  // The next queued action when it is of this kind (taken), else nothing (left).
  std::optional<Action> take_if(Action::Kind kind);

  // -- Standing in for the person (stand_in.h) ------------------------------------------------
  // Nothing is pending while a person acts: then the person answers.
  std::size_t pending() const override { return person_acting_ ? 0 : script_.size(); }
  // The next action is `person`: a box or dialog that opens before it is the person's.
  bool hands_over_next() const override { return !script_.empty() && script_.front().kind == Action::Kind::Person; }
  // While a person acts, a question whose answer is the script's next action is the script's.
  bool answers_next() const override { return person_acting_ && !script_.empty() && script_.front().answers(); }
  // Performs the next action while the event loop waits; false when none is left.
  bool act_next(const std::string& waiting_for) override;
  // While a person acts: writes "idle" to the input log when the loop handled input since it
  // last waited, and ends the person's turn once its file has been deleted.
  bool person_turn_ended(WaitInfo& info, bool busy) override;
  // The next queued answer that fits the question, each as the person's answer would be (a
  // failure is recorded when the script has none, or one that does not fit, or one naming no
  // button or item). A box's button 0: closed, cancelled or unanswered.
  BoxReply box(const BoxRequest& request) override;
  std::optional<std::string> file(const FileRequest& request) override;
  std::optional<Font> font(const std::string& title) override;
  std::optional<int32_t> colour(const std::string& title) override;
  std::optional<PrintChoice> printer(const std::string& title, const PrintChoice& initial) override;
  std::optional<Rect> track() override;
  // Writes the fatal box to the box log (it takes no answer).
  void fatal_box(const std::string& caption, const std::string& text) override;
  // Writes a box the person answered to the box log.
  void person_answered(const BoxRequest& request, const BoxReply& reply) override;
  // Writes a move of the focus or a command to the input log: "focus WINDOW CONTROL" or
  // "command WINDOW CONTROL", the control named as the script names it ("." the window itself).
  void input_noticed(std::string_view what, const Window& w, const Object& o) override;

  // -- Reading ----------------------------------------------------------------------------------
  Window* window(std::string_view name) const;
  // The control, menu item or (empty name) window itself; "name(n)" names element n.
  Object* control(std::string_view window, std::string_view control, int32_t element = 0) const;
  // Every control and property of a window as text (the script's "print").
  std::string dump(std::string_view window) const;

  // -- Outcome ----------------------------------------------------------------------------------
  void fail(const std::string& message);
  const std::vector<std::string>& failures() const { return failures_; }
  bool exit_on_failure = false;
  std::ostream* output = nullptr;  // where "print" writes (standard output when null)
  // Where every box the script (or, while the script lets a person act, the person) answers is
  // written, a line each as describe_box gives it
  // (stand_in.h), and every fatal error box as describe_fatal_box gives it; KESH_BOXLOG names
  // the file for the `ide` program.
  std::ostream* box_log = nullptr;
  // Where every move of the keyboard focus and every command sent is written, a line each (see
  // input_noticed), and, while a person acts, "idle" whenever the program has handled all the
  // person's input so far and waits for more, after a line for each shown editor window whose
  // text or selection changed since its last line: "text WINDOW . ANCHOR CARET SIZE SUM", the
  // selection's anchor and caret as the model holds them (from 1), the text's size in bytes and
  // its FNV-1a sum (32 bits, eight hexadecimal digits). KESH_INPUTLOG names the file for the
  // `ide` program.
  std::ostream* input_log = nullptr;

 private:
  void install_clock();
  void log_box(const BoxRequest& request, const BoxReply& reply);
  // Writes the input log's lines of the editor windows whose text or selection changed.
  void log_editors();
  // The person acts until the file `mark` (made here) is deleted: in the loop that waits now, or,
  // performed where none waits, in a loop of its own.
  bool let_person_act(const std::string& mark, const std::string& where);

  std::deque<Action> script_;
  std::vector<std::string> failures_;
  int64_t now_ = 0;
  Driver* previous_ = nullptr;
  bool person_acting_ = false;
  std::string person_mark_;  // the file whose deletion ends the person's turn
  bool in_wait_ = false;     // an action is performed for a loop that waits (act_next)
  StandIn* previous_stand_in_ = nullptr;
  std::unordered_map<int32_t, std::string> editor_lines_;  // the last line logged for each editor window
};

}  // namespace kesh
