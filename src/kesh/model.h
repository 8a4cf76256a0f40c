// The window model of KESH.
//
// Layer: the middle of the GUI library. Above it, the routines of kesh::Api (families/*.h) turn
// the binding's calls into operations on this model; below it, a display back-end (backend.h)
// presents the model and reports what the user does. The model is the one truth of every
// window, control and menu item: a back-end keeps no state that the routines read, and it
// reports user actions through the input functions at the end of this file, which change the
// model and send the events.
//
// What it promises to the layer above:
// - Windows are loaded by resource name from a resource file (or from a WindowDefinition made in
//   code) with their controls in drawing order and their menu items in menu order; the window
//   list keeps load order; names compare without regard to case and keep their spelling.
// - Handles are small positive integers from one counter, never reused while the program runs:
//   every window and every control (not menu items) has one; a menu has one per window. A
//   handle that is not in the table names nothing (is_window answers false).
// - Callbacks are numbers from the callback table (register_callback); 0 is none. An event for a
//   control goes to the callback of its window. A callback may load, show, hide and unload any
//   window, its own included, while it runs: nothing here holds a pointer to a window across a
//   callback; it looks the window up by handle again afterwards.
// - Every routine reports failure as a run-time error number (the table the binding uses):
//   702 window not loaded, 703 no such property (or not for this control type), 704 resource
//   file missing, 705 buffer too small, 707 not a control array, 710 picture invalid, 713 modal
//   show failed, 721 window / 722 menu not found in the resource file, 725 window has wrong
//   syntax, 727 control invalid (unknown type or id), 728 invalid window class, 603 list
//   position out of bounds, 651/652 picture file unreadable/unwritable, 923/924 printing.
//
// Life of a window (every state but the first is "loaded"):
//
//                  Load, or Show of a window not loaded (the load event is sent during the call)
//   not loaded ------------------------------------------------------> hidden
//       ^                                                          |   ^     ^
//       |                                   Show mode 0 / mode 1   |   |Hide |Hide
//       |                                                          v   |     |
//       |                                               shown modeless    shown modal
//       |                                                     (Show mode 1 -> modal)
//       |   close accepted                                         |
//       +--------------------- close asked <-----------------------+ from any loaded state:
//              (refused: the window stays as it was)                 Unload, the frame's close,
//                                                                    a posted WM_CLOSE
//   destroy_window leaves at once, without asking.
//
// The close protocol: the close event (CLOSE_EVENT) goes to the window's own callback first; a
// nonzero answer refuses the close and the window stays loaded in the state it had (visible
// stays visible). Otherwise the window is destroyed: its timers are killed, its handles leave
// the table, it leaves the window list, and a modal show of it returns. A close asked while the
// same window's close is being asked is ignored.
//
// The modal protocol: Show with mode 1 marks the window modal and visible, then runs the event
// loop until the window is hidden or unloaded (or a WM_QUIT was posted to it), and reports the
// id of the command control whose event hid or closed it, IDCANCEL (2) when no command did.
// While it runs only its window takes the user's input. Modal shows nest. When no more input
// can come (a headless script has run out) the show ends with 713 and the window stays loaded
// and visible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kesh/rc/resources.h"

namespace kesh {

// ---- Events and constants -----------------------------------------------------------------
inline constexpr int32_t ACTIVATE_EVENT = 0x8001;
inline constexpr int32_t CHANGE_EVENT = 0x8002;
inline constexpr int32_t CLICK_EVENT = 0x8003;
inline constexpr int32_t COMMAND_EVENT = 0x8004;
inline constexpr int32_t DBLCLICK_EVENT = 0x8005;
inline constexpr int32_t KEY_EVENT = 0x8007;
inline constexpr int32_t LOAD_EVENT = 0x8008;
inline constexpr int32_t RCLICK_EVENT = 0x8009;
inline constexpr int32_t RESIZE_EVENT = 0x800A;
inline constexpr int32_t TIMER_EVENT = 0x800C;
inline constexpr int32_t CLOSE_EVENT = 0x800D;
// The value of an editor window's change event that follows the person's input cut at the
// window's input limit (its max length): what would have passed the limit was not put in.
inline constexpr int32_t CHANGE_CUT_AT_LIMIT = 1;
// The same for input the limit left no room for at all: the text was not changed.
inline constexpr int32_t CHANGE_REFUSED_AT_LIMIT = 2;

inline constexpr int32_t WHOLE_LIST = 0x7FFFFFFF;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t NO_COLOUR = -1;

namespace err {
inline constexpr int32_t LIST_BOUNDS = 603;
inline constexpr int32_t READ_FILE = 651;
inline constexpr int32_t WRITE_FILE = 652;
inline constexpr int32_t WINDOW_NOT_LOADED = 702;
inline constexpr int32_t NO_PROPERTY = 703;
inline constexpr int32_t RESOURCE_FILE_MISSING = 704;
inline constexpr int32_t BUFFER_TOO_SMALL = 705;
inline constexpr int32_t NOT_CONTROL_ARRAY = 707;
inline constexpr int32_t BITMAP_INVALID = 710;
inline constexpr int32_t MODAL_SHOW = 713;
inline constexpr int32_t WINDOW_NOT_FOUND = 721;
inline constexpr int32_t WINDOW_SYNTAX = 725;
inline constexpr int32_t CONTROL_INVALID = 727;
inline constexpr int32_t PRINTER_INIT = 923;
inline constexpr int32_t NO_PRINT_JOB = 924;
}  // namespace err

enum Change : int;  // backend.h

// The class name of a window of type `type` ("Dialog" gives "Dialog.1.3.1127").
std::string window_class_name(std::string_view type);

// ---- Objects ------------------------------------------------------------------------------
struct Rect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
  std::string name;
  int32_t size = 0;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// The default font and its fixed metrics without a display (height 13, average width 6).
Font default_font();

// Named values: "key=value" texts kept in the order they were first set; keys compare without
// regard to case.
class NamedValues {
 public:
  std::string get(std::string_view key) const;
  void set(std::string_view key, std::string_view value);
  // Replaces every entry by the entries of a block: "key=value" texts each ended by NUL, the
  // block ended by one more NUL (an entry without "=" has an empty value).
  void set_block(const char* block);
  // The values under `key`, or every entry as "key=value" for "*", each ended by NUL, with one
  // more NUL at the end.
  std::string block(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

struct Item {
  std::string text;
  std::string picture;  // picture bytes, empty for none
};

// The last change of a list's items: it replaced `removed` items from index `first` (0-based)
// with `added` new ones. `revision` counts the changes, so that a back-end that showed the items
// as they were before this one follows the one change instead of comparing the whole list.
struct ItemsChange {
  uint64_t revision = 0;
  std::size_t first = 0;
  std::size_t removed = 0;
  std::size_t added = 0;
};

enum class Role : uint8_t { Window, Control, MenuItem };

// A window, a control or a menu item with its live properties.
struct Object {
  Role role = Role::Control;
  std::string name;
  std::string type;        // TYPEOF: "Dialog", "Pushbutton", "Menuitem" ...
  std::string properties;  // the property list it was loaded with ("KEY=value" lines)
  int32_t id = 0;
  int32_t handle = 0;      // windows and controls; 0 for menu items
  int32_t array = 0;       // the control array it belongs to, 0 for none
  int32_t level = 0;       // a menu item's nesting level (1 on the menu bar)
  bool group_start = false;
  bool multiline = false;
  bool indexed = false;    // loaded with INDEX: a control array even when alone

  std::string caption;  // as shown (a resource script's escapes undone)
  std::string text;
  std::string combo_text;
  std::string tokens;
  std::string picture;
  std::vector<Item> items;
  ItemsChange items_change;  // kept by the routines that change `items`
  int32_t list_index = 0;  // selected item, 0 for none
  int32_t value = 0;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool modified = false;
  // How many times the program set the whole text (SetText): an editor's undo history starts
  // again at each (a file opened), and every other change of the text is a step in it.
  int32_t texts_set = 0;
  int32_t sel_start = 1;
  int32_t sel_length = 0;
  // The selection was made backwards: its caret is at its start, and its anchor, the end that
  // stays while the person makes it grow or shrink, at its end. The program's selections (and
  // typing, which leaves a bare caret) run forwards.
  bool sel_backwards = false;
  int32_t max_length = 0;
  int32_t password_char = 0;
  int32_t combo_style = 0;
  int32_t border_style = 0;
  int32_t max = 0;
  int32_t min = 0;
  int32_t flags = 0;
  Rect position;       // pixels: a window's on the screen, a control's within its window
  Rect min_position;
  Rect max_position;
  int32_t back_colour = 0xFFFFFF;
  int32_t fore_colour = 0x000000;
  Font font;
  NamedValues values;

  // The selection's anchor and caret (from 1, like sel_start).
  int32_t sel_anchor() const { return sel_backwards ? sel_start + sel_length : sel_start; }
  int32_t sel_caret() const { return sel_backwards ? sel_start : sel_start + sel_length; }

  bool is_list() const;       // Listbox, Combobox, Iconlist
  bool has_own_text() const;  // Edit, Combobox and the editor windows; others show the caption
  // A menu item that is a separator line: its caption is "-", or it has neither caption nor name.
  bool is_separator() const;
  // The value of a property the object was loaded with (empty when absent).
  std::string property(std::string_view key) const;
};

// Drawing state of a window or of the print job.
struct Surface {
  Rect extent;            // origin and size set by StartGraph
  int32_t x = 0, y = 0;   // current position
};

enum class Shown : uint8_t { Hidden, Modeless, Modal };

struct Window {
  Object self;
  std::vector<Object> controls;  // drawing order
  std::vector<Object> menu;      // menu order; empty when the window has no menu
  std::string menu_name;
  std::string file;              // the resource file it was loaded from
  int32_t callback = 0;
  int32_t menu_handle = 0;
  Shown shown = Shown::Hidden;
  int32_t state = 0;             // 0 normal, 1 minimised, 2 maximised
  Rect normal_position;          // the position before it was maximised or minimised
  bool closing = false;
  bool user_enabled = true;      // enable_window
  bool topmost = false;
  bool quit_posted = false;
  int32_t command_id = 0;        // the control whose command event is being delivered
  int32_t modal_result = 0;
  int32_t next_array = 1;
  Surface surface;
  // The back colour the window was loaded with: a new drawing surface starts in it, whatever
  // background colour earlier drawing left set.
  int32_t face_colour = 0xFFFFFF;

  bool loaded() const { return self.handle != 0; }
  bool visible() const { return shown != Shown::Hidden; }
  // The window itself for id 0, else the control or menu item with the id.
  Object* object(int32_t id);
  Object* control_by_handle(int32_t handle);
  // The push button Enter presses (DEFAULT=1) and the one Escape presses (id IDCANCEL), when
  // enabled and visible; null when there is none.
  Object* default_button();
  Object* cancel_button();
  // The members of a control array in order.
  std::vector<Object*> array_members(int32_t array);
};

// ---- The model ----------------------------------------------------------------------------
using Callback = std::function<int32_t(int32_t handle, int32_t event, int32_t id, int32_t value)>;

// Registers an event routine; the result names it in a reference's callback field.
int32_t register_callback(Callback callback);
void unregister_callback(int32_t number);

struct Timer {
  int32_t window = 0;
  int32_t id = 0;
  int32_t period_ms = 0;
  int64_t due_ms = 0;
};

struct Posted {
  int32_t handle = 0;
  int32_t message = 0;
  int32_t wparam = 0;
  int32_t lparam = 0;
};
// The message of a command handed over that brings its window to the front.
inline constexpr int32_t FOREGROUND_MESSAGE = 0x0006;

// Reads a window by (file, name) into a WindowDefinition: empty text on success, else what failed.
using WindowReader =
    std::function<std::string(const std::string& file, const std::string& name, rc::WindowDefinition&)>;

class Model {
 public:
  Model();
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // -- Windows ------------------------------------------------------------------------------
  // Builds a window from a WindowDefinition, gives it and its controls handles, appends it to the window
  // list (hidden), and sends the load event. On failure returns an error number and a message.
  int32_t load(const rc::WindowDefinition& definition, const std::string& file, int32_t callback,
               const char* args, std::string& message, int32_t& handle);
  // Reads the window from the file with the installed reader, then load().
  int32_t load_from_file(const std::string& file, const std::string& name, int32_t callback,
                         const char* args, std::string& message, int32_t& handle);
  void set_reader(WindowReader reader);  // an empty reader restores the resource-script reader

  Window* window(std::string_view name);   // a loaded window by name
  Window* window(int32_t handle);           // a loaded window by its handle
  // The window of a handle of a window or of one of its controls.
  Window* window_of(int32_t handle);
  const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }

  int32_t show(Window& w, int32_t mode, int32_t& result);
  int32_t hide(Window& w);
  // The close protocol; true when the window was destroyed.
  bool close(int32_t handle);
  // Destroys the window at once, without its close event.
  void destroy(int32_t handle);
  void activate(int32_t handle);
  // Moves or sizes a window or control (clamped to a window's minimum and maximum) and sends the
  // resize event when a window's size changed.
  void set_position(Window& w, Object& o, Rect r);
  void set_state(Window& w, int32_t state);

  // -- Properties with side effects ---------------------------------------------------------
  void set_value(Window& w, Object& o, int32_t value);  // radio buttons clear their group
  std::vector<Object*> radio_group(Window& w, Object& o);
  // Tells the back-end that a property of an object changed.
  void changed(const Window& w, const Object& o, Change what);

  // -- Events -------------------------------------------------------------------------------
  // Calls the window's callback; 0 when it has none.
  int32_t send(int32_t window, int32_t event, int32_t id, int32_t value);
  // Sends the command event of a control; a modal show the callback ends reports the id.
  int32_t send_command(int32_t window, int32_t id, int32_t value);
  void post(Posted message);
  // Delivers one message now (WM_CLOSE, WM_QUIT, WM_COMMAND); the window's answer, 0 for others.
  int32_t deliver(const Posted& message);
  // Delivers posted messages, due timers and requests of other processes; true when any was.
  bool dispatch_pending();
  // Runs the event loop until `done` holds; false when no more input can come. The main loop
  // (`main_loop`) is the outermost wait: only there, with no command, box or modal show of the
  // program's running, are the commands other processes handed over carried out.
  bool run_until(const std::function<bool()>& done, const std::string& waiting_for, bool main_loop = false);
  int32_t main_callback() const { return main_callback_; }
  // The window of the innermost modal show running, 0 when none: only it takes the user's input.
  int32_t modal_window() const { return modal_.empty() ? 0 : modal_.back(); }
  void set_main_callback(int32_t callback) { main_callback_ = callback; }

  // -- Timers -------------------------------------------------------------------------------
  int32_t set_timer(int32_t window, int32_t id, int32_t period_ms);
  bool kill_timer(int32_t window, int32_t id);
  // Delivers every timer due at the clock's present time, each once per period that passed.
  bool fire_timers();
  std::optional<int64_t> next_timer_due() const;

  // -- Commands from other processes --------------------------------------------------------
  // The texts commands carried, named by small numbers (the newest 64 are kept).
  int32_t keep_command_text(std::string text);
  std::string command_text(int32_t number) const;
  // Starts answering FindWindowHandle and Command of other processes of this user.
  bool listen();
  void stop_listening();
  bool listening() const;
  int listen_fd() const;
  // The socket this process listens on; empty when it does not.
  std::string socket_path() const;
  bool serve_one(int timeout_ms);
  // A handle of this process standing for a window of another one.
  int32_t remote_handle(const std::string& socket, int32_t handle);
  const std::pair<std::string, int32_t>* remote(int32_t handle) const;
  // Answers a request of another process. A command it hands over (Command, SetForegroundWindow)
  // is answered at once and kept, in the order they came, for the main loop to carry out when the
  // program is free again: a box, a common dialog or a modal show may be up when one comes.
  std::string answer_request(std::string_view request);
  void hand_over(Posted message) { handed_over_.push_back(message); }
  // Carries out the oldest command handed over; false when none waits.
  bool deliver_handed_over();

  // -- Signals that end the program from outside ----------------------------------------------
  // What the program keeps before a signal noted by os::note_end_signals ends it (a person's
  // unsaved text), from now on; the loops watch for such a signal, a box's and a common dialog's
  // included.
  void set_end_signal_handler(std::function<void()> handler);
  // When a signal is noted: runs the handler (once, even when it waits itself) and ends the
  // process by the signal. Every loop calls it; nothing happens while none is noted.
  void act_on_end_signal();

  // -- Focus, cursor, print job -------------------------------------------------------------
  int32_t active = 0;
  int32_t focus = 0;
  int32_t cursor = 32512;  // the arrow
  Surface job;             // the current print job's drawing state
  Font job_font;
  int32_t job_back = 0xFFFFFF;
  int32_t job_fore = 0x000000;
  bool printing = false;
  int32_t page = 0;
  // The file the print dialog's last choice names for the next job (PrintChoice::file).
  std::string print_file;
  std::string array_values_text;  // GetArrayValues' answer, the library's until its next call
  std::string app_icon;

  // Forgets every window, timer, callback and posted message (tests).
  void reset();

 private:
  // load(); with `owned`, the definition is the caller's temporary and its property lists are
  // moved into the window rather than copied.
  int32_t load_definition(const rc::WindowDefinition& definition, bool owned, const std::string& file,
                          int32_t callback, const char* args, std::string& message, int32_t& handle);
  int32_t new_handle() { return next_handle_++; }
  void end_modal(Window& w);
  void forget_handles(const Window& w);
  // Checks, in debug builds, what the handle table keeps true: see HandleRange.
  void check_handles() const;

  std::vector<std::unique_ptr<Window>> windows_;
  // The handles of each loaded window, in handle order. A window's own, its controls' and its
  // menu's handles are given one after another, so one range holds them all. The ranges and the
  // window list match one to one, in the same (load) order; the ranges do not overlap, and every
  // handle in them is below next_handle_.
  struct HandleRange {
    int32_t first = 0;
    int32_t last = 0;
    Window* window = nullptr;
  };
  std::vector<HandleRange> handles_;
  int32_t next_handle_ = 1;
  std::unordered_map<int32_t, Callback> callbacks_;
  int32_t next_callback_ = 1;
  int32_t main_callback_ = 0;
  std::deque<Posted> posted_;
  std::deque<Posted> handed_over_;  // commands of other processes, for the main loop
  std::unordered_map<int32_t, int32_t> ended_modal_;  // modal results by window handle
  std::vector<int32_t> modal_;                         // windows of the modal shows running
  std::vector<Timer> timers_;
  std::deque<std::pair<int32_t, std::string>> command_texts_;
  int32_t next_command_text_ = 1;
  std::unordered_map<int32_t, std::pair<std::string, int32_t>> remotes_;
  struct Ipc;
  std::unique_ptr<Ipc> ipc_;
  WindowReader reader_;
  std::function<void()> end_signal_handler_;

  friend int32_t register_callback(Callback);
  friend void unregister_callback(int32_t);
};

Model& model();

// ---- User input -------------------------------------------------------------------------
// What a display back-end (and the test driver) reports when the user acts. Each changes the
// model as the user's action does and sends the events; the result is the callback's answer
// (0 when there was no event). Controls are named by window handle and id.
namespace input {
// Buttons, check and radio buttons and menu items send their command event; other controls
// and the window itself (id 0) a click event with `value` (a point: x low, y high 16 bits).
int32_t click(int32_t window, int32_t id, int32_t value = 0);
int32_t double_click(int32_t window, int32_t id, int32_t value = 0);
int32_t right_click(int32_t window, int32_t id, int32_t value = 0);
int32_t select_item(int32_t window, int32_t id, int32_t position);  // click, then change
int32_t type(int32_t window, int32_t id, std::string_view text);    // at the selection
int32_t fill(int32_t window, int32_t id, std::string_view text);    // replaces the whole text
// Typing that replaced characters [start, start + length) of the text (from 1, in the text's own
// bytes), wherever the caret was: an editor's undo, a drop, an indent.
int32_t replace_text(int32_t window, int32_t id, int32_t start, int32_t length, std::string_view text);
// The person's input to an editor window would have made its text longer than its input limit,
// and the back-end put in only what fits (typing, a paste or a drop into the editor itself): the
// window is told by a change event with the value CHANGE_CUT_AT_LIMIT, or CHANGE_REFUSED_AT_LIMIT
// when nothing was put in (`nothing`). Typing the model takes (type, fill, replace_text) is cut
// there itself and tells it alike.
int32_t cut_at_limit(int32_t window, int32_t id, bool nothing = false);
// The user moved the caret or the selection (no event): `length` characters from `start`, the
// caret at their end.
void select_text(int32_t window, int32_t id, int32_t start, int32_t length);
// The same for a selection from `anchor` to `caret` (from 1), which runs backwards when the caret
// is before its anchor: the end that stays as the person makes it grow is kept.
void select_range(int32_t window, int32_t id, int32_t anchor, int32_t caret);
// The user moved a scroll bar: its value, then the change event with the value.
int32_t scroll(int32_t window, int32_t id, int32_t value);
int32_t key(int32_t window, int32_t id, int32_t virtual_key);
// Enter or Escape that no control took, pressed while the control `id` (0: the window itself)
// has the focus: the key event first; when the callback leaves the key (answers 0) and the
// window is still shown, Enter then presses the push button that has the focus, or, when none
// has, the window's default push button, and Escape the cancel button, as in dialogs. A callback
// that closes or hides the window on the key (a test window, a dialog whose Escape cancels) is
// thus not followed by a button press.
int32_t dialog_key(int32_t window, int32_t id, int32_t virtual_key);
// The push button Enter presses while the control `id` (0: the window itself) has the focus: that
// control when it is a push button the person can reach, else the window's default button; null
// when there is none. A back-end draws it as the default button.
const Object* enter_button(int32_t window, int32_t id);
// Whether a control takes a navigation or editing key itself (then the key reaches the window's
// callback only through what the control does with it), as the standard controls do: an edit
// its caret and deletion keys (a multi-line one every such key), a list or combo box the keys
// that move its selection (an editable combo box also its text's keys), a scroll bar the
// arrows, page keys, Home and End, a radio button the arrows (which choose within its group,
// next_in_group). The same for every back-end.
bool control_uses_key(const Object& o, int32_t virtual_key);
// The radio button an arrow key pressed on the radio button `id` goes to: the next member of its
// group the user can reach (the previous one when not `forward`), round from the last to the
// first; 0 when `id` is no radio button or no other member can be reached. The back-end gives it
// the focus and clicks it, so that the arrows move and choose within the group.
int32_t next_in_group(int32_t window, int32_t id, bool forward);
// The keyboard focus moved to the control `id` of the window (0: the window itself, or no
// control of it): the model's focus follows (Api::get_focus), and a stand-in that keeps a log of
// the user's input is told (no event is sent).
void focus(int32_t window, int32_t id);
// Whether the user can reach the control: the window is loaded and enabled, not behind a modal
// show of another window, and the control is enabled and visible (and no separator). (The test
// driver also refuses windows that are not shown.)
bool reachable(int32_t window, int32_t id);
int32_t resize(int32_t window, int32_t width, int32_t height);
void move(int32_t window, int32_t x, int32_t y);  // the user dragged the window (no event)
// The user moved or sized the window: its place and size at once, a resize event when the size
// changed.
void place(int32_t window, const Rect& r);
void activate(int32_t window);
// The frame's close button (Alt+F4, the window manager's close): nothing when the person cannot
// reach the window (reachable), as for every other input.
bool close(int32_t window);
}  // namespace input

}  // namespace kesh
