// The display back-end interface of KESH.
//
// Layer: below the window model (model.h). The model calls a back-end to present windows, to ask
// the user (boxes and common dialogs), to draw and measure, and to wait for input; the back-end
// reports what the user does through kesh::input (model.h). A back-end keeps no state that a
// routine reads back: captions, texts, values and items live in the model, and a back-end shows
// them as the `changed` calls tell it.
//
// Back-ends: "headless" (headless/: no display; answers and user actions come from the test
// driver's script; drawing is recorded with fixed text metrics) and "qt" (qt/: real windows).
// The environment variable KESH_BACKEND chooses one; without it the first registered back-end
// that can run is used, "qt" before "headless". Nothing above the qt/ folder names the toolkit.
// A back-end folder holds one file per family (windows, dialogs, drawing, printing ...).
//
// What a display back-end does:
// - registers itself (register_backend) before the first routine runs, with a test that a
//   display is there;
// - creates its widgets in window_loaded (the Window's self, controls and menu hold everything:
//   type, caption, position in pixels, font, colours, items, text) and follows `changed`;
//   destroys them in window_unloaded;
// - reports every user action through kesh::input (a click, typing, a selection, a key, a resize,
//   the frame's close button) and never changes the model otherwise; the model sends the events;
// - in wait(), processes its own events until one input arrived, a timer is due
//   (info.timer_due on os::monotonic_ms) or info.listen_fd is readable; returns false only
//   when no input can ever come. Requests of other processes are answered in every loop that
//   waits for the person, a box's and a common dialog's too (requests_arrive_at). Who acts and
//   answers when no person does is decided above the back-ends (stand_in.h): a back-end never
//   reaches into the test driver;
// - does the test driver's user actions through its own controls where it can (act);
// - asks the user in box() and the choose_ functions (modal, nesting), or shows the question
//   and gives the script's answer as the person would; measures text in the
//   real font, draws, gives the picture of a window, lists printers and prints (to PDF), and
//   keeps the clipboard.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesh/model.h"

namespace kesh {

struct Action;  // driver.h

// What changed, for Backend::changed.
enum Change : int {
  CHANGE_SHOWN,     // a window was shown (modeless or modal) or hidden
  CHANGE_CAPTION,
  CHANGE_TEXT,      // text, selection, modified flag, tokens, combo text
  CHANGE_VALUE,     // value, checked
  CHANGE_ITEMS,     // list items or the selected item
  CHANGE_STATE,     // enabled, visible
  CHANGE_GEOMETRY,  // position, window state, minimum and maximum
  CHANGE_LOOK,      // colours, font, picture, border, password character, flags
  CHANGE_MENU,      // menu items added or removed
  CHANGE_ALIGN,     // AlignItems
};

struct BoxRequest {
  enum class Kind { Message, Input, List } kind = Kind::Message;
  std::string title;
  std::string text;                  // the message or the prompt
  std::vector<std::string> buttons;  // captions as given ("&Yes")
  std::vector<std::string> items;    // a list box's items
  std::string input;                 // an input box's default text
  int32_t flags = 0;                 // MsgBoxEx flags (icon, default button)
};

struct BoxReply {
  int32_t button = 0;  // 1 for the first button; 0 when the box was closed
  std::string text;    // the typed text or the chosen item
};

struct FileRequest {
  enum class Kind { Open, Save, Folder } kind = Kind::Open;
  std::string title;
  std::string pattern;  // or the initial folder
  std::string filter;
  int32_t flags = 0;
};

struct PrintChoice {
  std::string printer;
  int32_t copies = 0, from_page = 0, to_page = 0, collate = 0, orientation = 0;
  bool selection = false;  // print the selected text (offered with PRINT_DIALOG_SELECTION)
  // The file a printer that writes files ("PDF") writes the job to: the one the dialog showed or
  // the person typed. Empty: none was named.
  std::string file;
};

// Flag of PrintDialog: the dialog offers to print the selection.
inline constexpr int32_t PRINT_DIALOG_SELECTION = 32;

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

// A rectangle dragged from `start` to `tracked`, held to what a drag may give: on each axis
// whose size changed (an edge was dragged) the edges stay within `bounds` and at least `least`
// apart, the edge that was not dragged staying where it was when it can; on an axis where the
// rectangle only moved, it keeps its size (no more than the bounds') and is moved inside them.
// `bounds` holds the left, top, right and bottom edges, the right and bottom ones just outside;
// all zero is no bounds. A rectangle that did not change stays as it is.
Rect held_tracked(const Rect& start, const Rect& tracked, const Rect& bounds, Size least);

// The text option of DrawTextstr for captions: an "&" marks the next character as the access key
// and shows as a line under it, "&&" shows as one "&", as controls show their captions.
inline constexpr int32_t TEXT_ACCESS_KEYS = 4096;

// One drawing operation in pixels relative to the origin of the surface's extent (StartGraph).
struct DrawOp {
  enum class Kind { Line, Point, Shape, Text, Picture, Window, NewPage } kind = Kind::Line;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t shape = 0;
  int32_t style = 0;
  int32_t flags = 0;
  int32_t colour = 0;  // a picture's key colour
  int32_t pen = 0;     // fore colour
  int32_t fill = NO_COLOUR;
  std::string text;     // the text, or a picture's file name
  std::string picture;  // a picture's bytes
  Font font;
};

// A drawing surface as every back-end makes it: the extent StartGraph gives, 1 to 8192 pixels
// each way, filled with the window's back colour as loaded (white for -1; see Window::face_colour),
// not with a background colour that earlier drawing set. Before StartGraph a window's surface is
// its client area in that colour.
struct CanvasExtent {
  Rect extent;
  int32_t back = 0xFFFFFF;
};
CanvasExtent canvas_extent(const Rect& extent, int32_t back);
CanvasExtent window_canvas(const Window& w);

struct WaitInfo {
  std::string waiting_for;           // what the loop waits for ("modal show of 'finddlg'")
  std::optional<int64_t> timer_due;  // the next timer's due time (os::monotonic_ms)
  int listen_fd = -1;                // requests of other processes arrive here
};

class Backend {
 public:
  virtual ~Backend();
  virtual const char* name() const = 0;

  // -- Presentation -------------------------------------------------------------------------
  virtual void window_loaded(const Window&) {}
  virtual void window_unloaded(const Window&) {}
  virtual void changed(const Window&, const Object&, Change) {}

  // -- Input --------------------------------------------------------------------------------
  // Whether a person can be at the display (who acts while nobody does: stand_in.h).
  virtual bool person_present() const { return false; }
  // Hands one input the person made earlier to kesh::input, looking for new input without
  // waiting; false when there was none.
  virtual bool take_input() { return false; }
  // Waits for the person's next action or an outside event: the action is then there for
  // take_input to hand on (or a timer is due, or a request readable), so that the caller knows
  // when it has handled all the person's input. Called only while a person is present and no
  // script acts. False when no more input can ever come.
  virtual bool wait(const WaitInfo& info) { (void)info; return false; }
  // Requests of other processes arrive at `fd` from now on (-1: none any more). A back-end whose
  // boxes and common dialogs run loops of their own answers them there too (Model::serve_one).
  virtual void requests_arrive_at(int fd) { (void)fd; }
  // A signal that ends the program from outside is noted at `fd` from now on (os/exit_files.h):
  // a back-end whose loops wait on the window system acts on it there, in whatever loop runs, a
  // box's and a common dialog's too (Model::act_on_end_signal).
  virtual void end_signals_arrive_at(int fd) { (void)fd; }
  // Reports what is pending without waiting (DoEvents).
  virtual void poll() {}
  // Shows what waits to be shown, and takes in, and queues as input, everything the window
  // system sent until now (what the person did before this call), without waiting for more.
  virtual void settle() {}
  // Takes in the person's input that the window system sent until now and drops it, with the
  // input held back for later (drop_input_of_wait, wait_look.h).
  virtual void drop_input() {}
  // Does a user action of the test driver (driver.h) through the display's own controls, as a
  // person would, and reports it as such; false leaves it to the driver, which reports it
  // through kesh::input itself. `window` and `id` name the object the action is for.
  virtual bool act(const Action& action, int32_t window, int32_t id) { return false; }

  // -- Questions to the user ----------------------------------------------------------------
  // Each shows the question modally. `given` is the answer when the script gives it (stand_in.h):
  // the back-end gives it as the person would and returns it; null lets the person answer.
  virtual BoxReply box(const BoxRequest& request, const BoxReply* given) = 0;
  // The box of an error that ends the program, shown before it ends (the caller has written it
  // to standard error already); a back-end without a display shows nothing.
  virtual void fatal_box(const std::string& caption, const std::string& text) {}
  // The chosen name(s); nothing when cancelled.
  virtual std::optional<std::string> choose_file(const FileRequest& request,
                                                 const std::optional<std::string>* given) = 0;
  virtual std::optional<Font> choose_font(const std::string& title, int32_t flags, const Font& initial,
                                          const std::optional<Font>* given) = 0;
  virtual std::optional<int32_t> choose_colour(const std::string& title, int32_t flags, int32_t initial,
                                               const std::optional<int32_t>* given) = 0;
  virtual std::optional<PrintChoice> choose_printer(const std::string& title, int32_t flags,
                                                    const PrintChoice& initial,
                                                    const std::optional<PrintChoice>* given) = 0;
  // The rectangle the person dragged or sized (x, y, width and height, starting from `rect`)
  // within `bounds` (whose fields hold its left, top, right and bottom edges), sized to no less
  // than `least` (held_tracked); nothing leaves it as it was. `handle` is the side of the sizing
  // handles drawn inside the rectangle's corners and the middles of its sides, from which a drag
  // sizes it.
  virtual std::optional<Rect> track_rect(const Window& w, int32_t mode, int32_t handle, Size least, const Rect& rect,
                                         const Rect& bounds) = 0;

  // -- Drawing and measuring ----------------------------------------------------------------
  // The size of one line of text (no line feeds) in the font.
  virtual Size measure(const Font& font, std::string_view line) = 0;
  // Starts drawing into a window: the surface's extent, filled with `back` (unless -1).
  virtual void start_drawing(const Window& w, const Rect& extent, int32_t back) = 0;
  // Draws into a window (w non-null) or onto the current page of the print job (w null).
  virtual void draw(const Window* w, const DrawOp& op) = 0;
  // A picture (Windows bitmap bytes) of what was drawn in the window.
  virtual std::string picture_of(const Window& w) = 0;
  // Saves a picture of the shown window, frame and all, as a PNG file; false where there is no
  // real window to take it from.
  virtual bool save_picture(const Window& w, const std::string& file) {
    (void)w, (void)file;
    return false;
  }

  // Saves a picture of the whole screen as the display shows it, once the windows have settled
  // where the window manager puts them, as a PNG file; false where there is no real screen.
  virtual bool save_screen(const std::string& file) {
    (void)file;
    return false;
  }

  // -- Devices ------------------------------------------------------------------------------
  virtual Size screen() = 0;
  // How much wider and higher the whole window is than its client area (the model's size): its
  // frame and title bar as the window manager draws them, its menu bar and status line.
  // Coordinate mode 1 measures the whole window; a back-end without frames adds nothing.
  virtual Size frame_extra(const Window& w) {
    (void)w;
    return {};
  }
  virtual std::vector<std::string> printers() = 0;
  virtual Size page_size() = 0;  // of the printers, in pixels
  virtual int32_t dpi() = 0;
  // `file`: where a printer that writes files writes the job (PrintChoice::file); empty: a new
  // file of the back-end's own choosing.
  virtual bool start_job(const std::string& printer, int32_t copies, const std::string& file) = 0;
  virtual void new_page() = 0;
  // False when the job did not reach its printer or file whole (a file printer's file stays as it
  // was, or a new one goes).
  virtual bool end_job() = 0;

  // -- Clipboard ----------------------------------------------------------------------------
  virtual std::string clipboard() = 0;
  virtual void set_clipboard(std::string text) = 0;
};

// The back-end in use (chosen on first use, see above).
Backend& backend();
// A new back-end of the kind chosen as above.
std::unique_ptr<Backend> choose_backend();
// Why the back-end KESH_BACKEND names cannot run here, as the end of a sentence ("is not
// available", "has no display here"); empty when it can, or when it names none or "headless".
// choose_backend then says so on standard error and runs headless.
std::string named_backend_problem();
// The exit code of a program nobody could see: no display to show its windows on, or a question
// nobody was there to answer (stand_in.h).
inline constexpr int NO_DISPLAY_EXIT_CODE = 2;
// Replaces the back-end in use (tests; a display back-end's start-up). The back-end put in place
// learns where the signals that end the program are noted (os::end_signal_fd).
void set_backend(std::unique_ptr<Backend> backend);
// Whether a back-end is in use yet; asking does not choose one.
bool backend_chosen();

// A back-end that can be chosen: `usable` tells whether it can run here (a display exists).
using BackendFactory = std::unique_ptr<Backend> (*)();
void register_backend(const char* name, BackendFactory factory, bool (*usable)());

}  // namespace kesh
