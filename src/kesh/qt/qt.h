// The display back-end "qt": the window model shown in real windows with Qt Widgets, the editor
// windows on QScintilla.
//
// Layer: under the window model (model.h), beside the headless back-end; only this folder names
// the toolkit. One file per family: windows (frames, menu bar, client area), buttons, edits,
// lists, statics (labels, pictures, shapes, bars), menus, editor, dialogs (boxes and common
// dialogs), drawing, printing, and backend (waiting, the input queue, the clipboard).
//
// What it keeps: one WindowView per loaded window (its frame, menu bar, client area, drawing
// canvas and one View per control), built in window_loaded from the model's Window and
// following `changed`. Widgets show the model and decide nothing themselves: a check box does
// not tick itself and a radio button does not clear its group; the model does, and the widgets
// show it.
//
// Input: what the person does to a widget is queued as a report (a click, typing, a selection,
// a key, a move, a resize, a close) and handed to kesh::input only by take_input(), poll() and act(),
// never from inside a toolkit handler. So a callback may unload the window whose button it
// answers, run a modal show or open a box, and no widget is deleted while its own handler runs.
// A key that runs a menu item from the Code window holds the person's input after it back until
// the item's command has run (or waits for the person), so that the keys after it act on what
// the command made, where the keyboard focus then is.
// What the back-end changes itself to show the model is never reported: an Applying guard is
// held while it does.
//
// Waiting: take_input() delivers one queued report; wait() runs the toolkit's event loop until
// the person acts (the report left queued), a timer is due or another process's request arrives. Nobody is present on
// the "offscreen" and "minimal" platforms. Whether a script acts instead is decided above
// (stand_in.h). Boxes and common dialogs are the toolkit's own; a scripted answer is given to
// the real dialog as the person would give it.
//
// Text: the model's texts are bytes, shown as UTF-8, a byte that starts no UTF-8 character as a
// mark of its own (qstr). Positions in edit controls are translated between the model's bytes
// (with CR LF in a multi-line edit) and the widget's characters; an editor window keeps the
// model's bytes as they are, so its positions are the model's numbers. A file name goes to and
// from the file dialogs as the model's bytes.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QWidget>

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

#include "kesh/backend.h"
#include "kesh/utf8.h"
#include "os/files.h"

class QObject;
class QSocketNotifier;
class QTimer;
class QWindow;
class QAbstractItemView;
class QAbstractScrollArea;
class QAction;
class QKeyEvent;
class QKeySequence;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMimeData;

namespace kesh::qt {

// ---- Conversions (convert.cpp) --------------------------------------------------------------
// The model's bytes as a widget's text and back, exactly: each UTF-8 character is itself, and a
// byte that starts none (a single-byte system's accent) is one character of its own, which the
// mark font draws as the Code window marks that byte (marks.cpp). bytes_of(qstr(b)) is b for
// every b; a text that leaves the environment (a file name, the clipboard, another program) is
// made of the model's bytes, never of these characters.
QString qstr(std::string_view bytes);
std::string bytes_of(const QString& text);
// The bytes as text for what another program draws (the window manager's title bar), where the
// mark font is not: a byte that starts no UTF-8 character as "[xE9]". Not read back.
QString readable(std::string_view bytes);
// The mark font's family, and its start: the font given to the toolkit (marks.cpp). Called once
// the application is made.
const QString& mark_family();
void use_byte_marks();
// The length of the UTF-8 character that starts at a byte (kesh/utf8.h).
using kesh::utf8_char_at;
// Text moved through the clipboard or by drag and drop carries the model's bytes whole between
// the environment's own windows: the bytes themselves under a type of the environment's own,
// beside the plain text other programs read (each UTF-8 character as itself, a byte that starts
// none as the Latin-1 character of its value). What another program gives is taken as the UTF-8
// of its plain text, as it gives it: the widgets' stand-ins are no bytes there.
QMimeData* mime_of_bytes(std::string_view bytes);
std::string bytes_of_mime(const QMimeData* data);
QColor qcolour(int32_t bgr);  // a model colour 0xBBGGRR
int32_t colour_of(const QColor& colour);
// The font a model font names (point size; 8 when none is given).
QFont qfont(const Font& font);
// A picture's bytes (a bitmap with or without its file header, or an icon) as an image; a null
// image when the bytes are no picture.
QImage picture_image(std::string_view bytes);
// The picture an object shows: its picture bytes, else the file its PICTURE property names
// (beside its window's resource file when the name has no folder).
QImage object_picture(const Window& w, const Object& o);
// The picture in a file (a name as the language writes it), as picture_image reads its bytes.
QImage file_picture(std::string_view name);
// The mouse position as an event's value: x in the low, y in the high 16 bits.
int32_t point_value(int x, int y);

// The person's input made by the test driver: a click (press and release; the second press of
// a double click; the right button) in the middle of a widget, and a key pressed on one
// (views.cpp). False when the widget takes no input.
bool send_click(QWidget* target, bool twice, bool right, std::optional<QPoint> at = std::nullopt);
bool send_key(QWidget* target, int32_t virtual_key);
// A key's virtual-key code (0 for keys that have none) and the key of a code (backend.cpp).
int32_t virtual_key(int qt_key);
int qt_key(int32_t virtual_key);

class QtBackend;
class WindowView;

// ---- One model object shown by a widget (views.cpp) -----------------------------------------
class View {
 public:
  View(WindowView& window, const Object& o, QWidget* widget);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  int32_t id() const { return id_; }
  QWidget* widget() const { return widget_; }
  WindowView& window() const { return window_; }
  QtBackend& backend() const;
  int32_t handle() const;  // the window's

  // Shows the object as the model has it: all of it, or what changed.
  void show_all(const Window& w, const Object& o);
  void show(const Window& w, const Object& o, Change what);

  // What the person's mouse does here reports: clicks (left button), double clicks, right
  // clicks. A view that reports its own actions (buttons, lists, edits) reports no clicks.
  virtual bool reports_clicks() const { return true; }
  virtual bool reports_double_clicks() const { return true; }
  // Whether the widget takes the navigation and editing keys itself (arrows, Home, Delete ...).
  virtual bool uses_keys() const { return false; }
  // Whether the key, pressed here, runs the menu item that shows it (another window's) rather
  // than the widget's own command of that key: the Code window's editor gives the main window's
  // Edit menu its keys (QtBackend::menu_keys).
  virtual bool gives_keys_to_menus(const QKeyEvent& key) const { return false; }
  // The person's input to the object that waited in the queue has all reached the model: a view
  // that did not show the model meanwhile (its widget was ahead) shows it now.
  virtual void caught_up(const Object& o) {}
  // Does a user action of the test driver through the widget; false when it cannot.
  virtual bool act(const Action& action, const Object& o);

 protected:
  virtual void show_caption(const Object&) {}
  virtual void show_text(const Object&) {}
  virtual void show_value(const Object&) {}
  virtual void show_items(const Object&) {}
  virtual void align_items(const Object&) {}
  // Shows whether the object is enabled and visible.
  virtual void show_state(const Object& o);
  virtual void show_look(const Window& w, const Object& o);
  // Puts the widget at the object's position in the client area.
  virtual void place(const Rect& r);
  // Whether the control's background is a field (an edit's or a list's): it takes the object's
  // back colour only when that differs from the window's, which it inherits by default.
  virtual bool has_field() const { return false; }

 private:
  WindowView& window_;
  int32_t id_;
  QWidget* widget_;
  bool own_font_ = false;
  bool own_palette_ = false;
};

// The text of an edit field (edits.cpp): a line edit (also a combo box's) or a multi-line edit.
// It shows the model's text and selection, and reports the person's changes to the model as
// edits of its bytes and each caret move as a selection. `crlf` marks a multi-line edit, whose
// model text has CR LF where the widget has a line feed.
class TextField {
 public:
  virtual ~TextField() = default;
  // Shows the model's text (the object's text or combo box text) and its selection.
  void show(const Object& o);
  // Types as the person does at the caret, or over the whole text.
  virtual void type(const QString& text, bool whole) = 0;

 protected:
  TextField(View& view, bool crlf) : view_(view), crlf_(crlf) {}
  virtual QString text() const = 0;
  virtual void set_text(const QString& text) = 0;
  virtual std::pair<int, int> selection() const = 0;  // start and length in the widget
  virtual int caret() const = 0;                      // where the caret is in the widget
  virtual void select(int start, int length) = 0;
  // The person changed the text, or moved the caret or the selection.
  void changed();
  void moved();
  // The widget's text as the model holds it: a line feed as CR LF in a multi-line edit.
  std::string model_bytes(const QString& text) const;
  // The model's text as the widget holds it: a multi-line edit shows a CR LF as a line feed.
  QString widget_text(std::string_view model) const;

 private:
  // The model's byte offset of a place in shown_.
  std::size_t model_at(qsizetype at) const;
  View& view_;
  bool crlf_;
  QString shown_;      // the text as the model has it, as far as the model knows
  std::string model_;  // the model's bytes of shown_
};

// Makes a one-line field's copying, cutting, pasting and dropping of text carry its bytes whole
// (mime_of_bytes, bytes_of_mime), as the Code window's do (edits.cpp); line_field does it too.
void carry_bytes(QLineEdit* line);
std::unique_ptr<TextField> line_field(View& view, QLineEdit* line);
// A scroll area's bars as a SCROLLBARS value gives them: 1 horizontal, 2 vertical, 3 both.
void set_scroll_bars(QAbstractScrollArea* area, int bars);

std::unique_ptr<View> make_button(WindowView& window, const Window& w, const Object& o);
std::unique_ptr<View> make_edit(WindowView& window, const Window& w, const Object& o);
std::unique_ptr<View> make_list(WindowView& window, const Window& w, const Object& o);
// Gives a list view the environment's list focus and keys (lists.cpp): the focus leaves it as it
// was; Home, End, PageUp and PageDown go where they go from a current row when it has none.
void take_list_keys(QAbstractItemView* view);
std::unique_ptr<View> make_static(WindowView& window, const Window& w, const Object& o);

// Asks for a file, several files or a folder in the environment's own file dialog
// (file_dialog.cpp): the names chosen as the model's bytes (several files a line each), none when
// cancelled. With the script's answer given, the dialog is shown and closed again, and that
// answer is the one.
std::optional<std::string> ask_file(QWidget* parent, const FileRequest& request,
                                    const std::optional<std::string>* given);

// Whether the caption a label, button, check box, radio button or group box holds shows whole in
// its widget as laid out now (true for other widgets).
bool caption_shows_whole(const QWidget* widget);

// Makes the application's style measure check and radio boxes as the desktop the dialogs were
// designed for does (captions.cpp).
void use_classic_metrics();

// A label's widget (captions.cpp): its caption wrapped at blanks (or not), and, when it does not
// fit, the lines that fit with an ellipsis at the end and the whole caption as the tool tip. A
// label with access keys shows its key underlined, and the key (with Alt) moves the focus to the
// next control after the label that the Tab key stops at: the field the label names.
class CaptionLabel : public QLabel {
 public:
  explicit CaptionLabel(QWidget* parent);
  ~CaptionLabel() override;
  // The caption as shown; with `access_keys`, an ampersand marks its access key ("&&" shows one).
  void set_caption(const QString& caption, bool access_keys = false);
  void set_wrapping(bool wrap);
  // The caption as shown, without the marks of an access key.
  const QString& caption() const { return caption_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void refit();
  QString caption_;
  QString marked_;  // the caption with its access key's mark; empty when it has none
  bool wrap_ = true;
  bool refitting_ = false;
};

// ---- Menus (menus.cpp) -----------------------------------------------------------------------
class MenuBar {
 public:
  MenuBar(WindowView& window, QWidget* frame);
  QMenuBar* widget() const { return bar_; }
  void show(const Window& w);           // shows the window's items as they are now
  void show_item(const Object& item);   // caption, check mark, enabled
  bool choose(int32_t id);              // the person chooses the item
  // Opens the menu of a title of the bar as a click on it does (a title without a menu is
  // chosen); false when the title is not on the bar or is disabled.
  bool open_title(int32_t id);
  // The enabled, visible item whose shortcut is `keys`, 0 when none.
  int32_t item_for(const QKeySequence& keys) const;
  // The enabled, visible title of the bar that `keys` reaches: Alt and the letter its caption
  // marks, or F10 (the first title that opens a menu); 0 when none.
  int32_t title_for(const QKeySequence& keys) const;

 private:
  // An item as the bar shows it: its place in the menus, the toolkit's action for it and the
  // menu it opens.
  struct Shown {
    int32_t id;
    int32_t level;
    bool separator;
    bool opens;
    int32_t parent;  // the item whose menu holds it, 0 for the bar
    QAction* action;
    QMenu* menu;
  };
  static std::vector<Shown> layout_of(const Window& w);
  // Makes the widget (the bar or a menu) hold these actions in this order, moving and adding
  // only what is not in its place.
  static void place(QWidget* in, const std::vector<QAction*>& actions);

  WindowView& window_;
  QMenuBar* bar_;
  std::unordered_map<int32_t, QAction*> actions_;  // by item, separators left out
  std::vector<Shown> shown_;
};

// ---- The editor of an editor window (editor.cpp) ---------------------------------------------
std::unique_ptr<View> make_editor(WindowView& window, const Window& w, QWidget* parent);

// ---- A window (windows.cpp) ------------------------------------------------------------------
class Frame;
class Client;

// What a painter was last given for drawing operations: a run of them hands it only the pen,
// brush and font that differ from the last one's (the toolkit starts its pen, brush or font over
// on each it is given). Valid while the painter stays open; a new painter starts a new one.
struct PaintState {
  enum class Pen { Unset, None, Hairline, Text };
  Pen pen = Pen::Unset;
  int32_t pen_colour = 0;
  bool brush_set = false;
  int32_t brush = NO_COLOUR;
  std::optional<Font> font;
};

class WindowView {
 public:
  WindowView(QtBackend& backend, const Window& w);
  ~WindowView();
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  int32_t handle() const { return handle_; }
  QtBackend& backend() const { return backend_; }
  QWidget* frame() const;
  QWidget* client() const;
  View* view(int32_t id);  // a control's (or an editor window's own, id 0)
  // The view whose widget is `widget` or holds it, null when none does (the window itself).
  View* view_of(QWidget* widget);

  void changed(const Window& w, const Object& o, Change what);
  // Lays the menu bar, the client area and the status line out in the frame.
  void lay_out();
  bool act(const Action& action, const Object& o);
  MenuBar* menu_bar() const { return menu_.get(); }
  // Draws as the default button the push button Enter presses (input::enter_button) where the
  // window's keyboard focus is now, and no other: the focused push button, else the window's
  // default one. Called as the focus moves, and as a control changes its state or look.
  void show_enter_button();

  // The drawing surface: what StartGraph and the drawing routines painted.
  struct Canvas {
    Rect extent;
    QImage image;
    int32_t back = 0xFFFFFF;  // the colour it started in, which the client shows around it
  };
  Canvas& canvas(const Window& w);  // made at the client's size when there is none
  void start_canvas(const CanvasExtent& made);
  void canvas_changed();
  // Paints one drawing operation onto the canvas. The drawing operations between two showings
  // of the canvas are one paint pass: one painter stays open on the canvas (closed before the
  // client shows it or anything reads it), and the window's colours, which drawing changes for
  // nearly every shape, are handed to the client's palette once, when the pass ends at the next
  // turn of the event loop (or before a change of another kind is shown, or a picture taken).
  void paint_on_canvas(const Window& w, const DrawOp& op);
  // Closes the canvas's painter, the pass staying open.
  void close_painter();
  // Ends the paint pass: the painter closed, the colours held back shown.
  void end_paint_pass();
  // A status line under the editor (shown while the editor asks for it).
  QLabel* status_line(bool wanted);
  // How much the whole window (the window manager's frame and title bar, the menu bar and the
  // status line) is wider and higher than the client area.
  Size frame_extra() const;

 private:
  void show_window(const Window& w);
  void show_geometry(const Window& w);
  // Enables or disables the window as the model has it, keeping which control has the focus.
  void show_enabled(const Window& w);
  // Shows the title, frame flags, colours and font; true when the size of what surrounds the
  // client area may have changed (another font, other flags or border).
  bool show_frame_look(const Window& w);

  QtBackend& backend_;
  int32_t handle_;
  std::unique_ptr<Frame> frame_;
  Client* client_ = nullptr;
  std::unique_ptr<MenuBar> menu_;
  std::unique_ptr<View> editor_;
  QLabel* status_ = nullptr;
  std::vector<std::unique_ptr<View>> views_;  // drawing order
  std::unordered_map<int32_t, View*> by_id_;
  std::unordered_map<QWidget*, View*> by_widget_;
  // Shows the window's back and fore colours in the client's palette (held back in a paint pass).
  void show_colours(const QColor& back, const QColor& fore);
  void apply_colours(const QColor& back, const QColor& fore);

  std::optional<Canvas> canvas_;
  // The paint pass: its painter on the canvas (destroyed before the canvas), what that painter
  // holds, and the colours held back for its end.
  std::unique_ptr<QPainter> painter_;
  PaintState paint_state_;
  bool in_pass_ = false;
  std::optional<std::pair<QColor, QColor>> held_colours_;
  // The property list and topmost flag the frame's flags were last made from.
  std::optional<std::pair<std::string, bool>> shaped_by_;
  // The control that had the keyboard focus in the window when it was disabled.
  QPointer<QWidget> focus_while_disabled_;
  friend class Client;
};

// ---- The back-end (backend.cpp) --------------------------------------------------------------
class QtBackend : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  const char* name() const override { return "qt"; }

  void window_loaded(const Window& w) override;
  void window_unloaded(const Window& w) override;
  void changed(const Window& w, const Object& o, Change what) override;

  bool person_present() const override;
  bool take_input() override;
  bool wait(const WaitInfo& info) override;
  void requests_arrive_at(int fd) override;
  void end_signals_arrive_at(int fd) override;
  void poll() override;
  void settle() override;
  void drop_input() override;
  bool act(const Action& action, int32_t window, int32_t id) override;

  BoxReply box(const BoxRequest& request, const BoxReply* given) override;
  void fatal_box(const std::string& caption, const std::string& text) override;
  std::optional<std::string> choose_file(const FileRequest& request,
                                         const std::optional<std::string>* given) override;
  std::optional<Font> choose_font(const std::string& title, int32_t flags, const Font& initial,
                                  const std::optional<Font>* given) override;
  std::optional<int32_t> choose_colour(const std::string& title, int32_t flags, int32_t initial,
                                       const std::optional<int32_t>* given) override;
  std::optional<PrintChoice> choose_printer(const std::string& title, int32_t flags, const PrintChoice& initial,
                                            const std::optional<PrintChoice>* given) override;
  std::optional<Rect> track_rect(const Window& w, int32_t mode, int32_t handle, Size least, const Rect& rect,
                                 const Rect& bounds) override;

  Size measure(const Font& font, std::string_view line) override;
  void start_drawing(const Window& w, const Rect& extent, int32_t back) override;
  void draw(const Window* w, const DrawOp& op) override;
  std::string picture_of(const Window& w) override;
  bool save_picture(const Window& w, const std::string& file) override;
  bool save_screen(const std::string& file) override;

  Size screen() override;
  Size frame_extra(const Window& w) override;
  std::vector<std::string> printers() override;
  Size page_size() override;
  int32_t dpi() override { return 96; }
  bool start_job(const std::string& printer, int32_t copies, const std::string& file) override;
  void new_page() override;
  bool end_job() override;

  std::string clipboard() override;
  void set_clipboard(std::string text) override;

  // -- For the views ------------------------------------------------------------------------
  // Queues what the person did, to be handed to kesh::input later (dropped while the back-end
  // shows the model itself).
  void report(int32_t window, int32_t id, std::function<void()> deliver);
  // Queues that the window system made the window active. Where a person is at the display, the
  // window manager decides which window is active, in its own time (also while the back-end
  // shows the model: a window the program showed, made active at its request), and the model
  // learns each activation it makes (window_activated). Without a person (the offscreen
  // platform) the toolkit makes active what the program shows, in step with the model, which
  // learns only of a window it does not hold active. The person's input after the activation of
  // a window the model does not hold active waits until the model has learnt it (a window that
  // shows a file shows what the file holds now before a key or a click reaches it). `returned`:
  // the keyboard came to the window from outside the environment; the model learns it, and the
  // input after it waits, even where the model holds the window active.
  void report_activation(int32_t window, bool returned = false);
  // Queues the person's typing: characters [start, start + length) (from 1, in the model's
  // bytes) of the object's text replaced by `text`. A deletion followed at once by an insertion
  // at the same place (typing over a selection) is one edit.
  void report_edit(int32_t window, int32_t id, int32_t start, int32_t length, std::string text);
  // Queues the person's move of the caret or the selection of the object: from `anchor` to
  // `caret` (from 1, in the model's bytes; a caret before its anchor, a selection made backwards).
  void report_selection(int32_t window, int32_t id, int32_t anchor, int32_t caret);
  bool applying() const { return applying_ > 0; }
  // Whether the person's typing in the object, or a move of its caret reported with
  // report_selection, waits in the queue: its widget is ahead of the model, which will catch up
  // (View::caught_up).
  bool typing_queued(int32_t window, int32_t id) const;
  // The shortcut of the menu item of another window's menu bar that a key pressed in `window`
  // runs, empty when none: the key's own, or, for a standard key of the clipboard (cut, copy,
  // paste) or of select all, another key of the same command that an item shows (Shift+Delete
  // reaches the item shown with Ctrl+X). As menu_shortcut finds items: in a window without a
  // menu bar of its own, items the person can reach.
  QKeySequence menu_keys(int32_t window, const QKeyEvent& key);
  // Runs the command of the item menu_keys found, as a click on it does, now: false when the
  // person cannot reach it (any more).
  bool run_menu_item(int32_t window, const QKeySequence& keys);
  // Held while the back-end changes widgets to show the model.
  class Applying {
   public:
    explicit Applying(QtBackend& b) : b_(b) { ++b_.applying_; }
    ~Applying() { --b_.applying_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

   private:
    QtBackend& b_;
  };

  WindowView* view_of(int32_t handle);
  // The frame of the model's active window (the parent of boxes), null when none.
  QWidget* active_frame();
  // Keeps the shown windows stacked in three layers, as the X server has them: the topmost
  // windows (the toolbox) above the others, and the modal windows and the toolkit's boxes and
  // dialogs (each with the window it was opened over, which the window manager keeps right below
  // it) above the topmost ones. Windows out of their layer are raised, each layer keeping its own
  // order; an order the window manager kept against the last attempt is left.
  void restack();
  // A key that the window `window` left to others. In a window without a menu bar: the item of
  // another window's menu bar whose shortcut it is is chosen, or the menu of a title whose access
  // key it is (Alt and a letter; F10 the first title) is opened, when the person can reach it
  // there. In a window with a menu bar, F10 opens the bar's first menu. True when one was.
  bool menu_shortcut(int32_t window, const QKeySequence& keys);
  // Whether a person can be at the display (not on the "offscreen" or "minimal" platform).
  static bool person_at_display();
  // Waits until the window manager has mapped the shown window `frame` (a top-level widget), or
  // every shown window when none is named; bounded, as a window manager answers at once. Where
  // a window goes and how big its frame is are known only then.
  static void wait_mapped(const QWidget* frame = nullptr);
  // Hands every queued report to kesh::input.
  void deliver_all();
  // The window manager made the window active (the person did, or the window manager at the
  // program's request): the model learns it, unless the window manager had made that window
  // active last and the model holds it active still. A window the program shows is active in
  // the model at once, and becomes so again when the window manager has made it active, after
  // the command that showed it: a tool window a command of the main window brought back counts
  // as the one last activated, as one the person activates does.
  void window_activated(int32_t window, bool returned);

  // A press of the left button on a window's client area that reported a click, and what the
  // mouse did after it with the button held: a drag that the click's callback may track
  // (TrackRect), even when the person let go before the callback ran.
  struct Press {
    int serial = 0;
    int32_t window = 0;
    QPoint at, last;  // on the screen
    bool released = false;
  };
  // The press whose click is being delivered, if it is the last one: taken once.
  std::optional<Press> take_press(int32_t window);

  // Where print jobs to the "PDF" printer that name no file are written (a new file each), and
  // the file of the last job.
  std::string pdf_folder;
  std::string last_pdf;

 private:
  struct Report {
    // A key that runs a menu item (MenuKey) and an activation hold the person's input after
    // them back.
    enum class Kind { Other, Edit, Selection, MenuKey, Activation };
    int32_t window = 0;
    int32_t id = 0;
    Kind kind = Kind::Other;
    int32_t start = 0, length = 0;  // an edit's range; a selection's anchor and caret
    std::string text;
    std::function<void()> deliver;
  };
  bool deliver_one();
  void deliver(Report& r);
  // The other window's menu item (its window and id) whose shortcut `keys` is, as menu_shortcut
  // finds items; zeros when none.
  std::pair<int32_t, int32_t> shown_item(int32_t window, const QKeySequence& keys);
  // Whether `keys`, left by the window `window`, open the menu of a title as menu_shortcut opens
  // them (the access key of another window's menu bar, no item's shortcut).
  bool opens_title(int32_t window, const QKeySequence& keys);
  // The person's input held back while a key that runs a menu item waits in the queue: handed on
  // once that item's command has run (or waits for the person in a box or a dialog), as the
  // back-end next takes input.
  void release_held();
  struct Held {
    QPointer<QObject> object;
    std::unique_ptr<QEvent> event;
  };
  bool holding_ = false;
  std::vector<Held> held_;
  // Tells the model which control (or window) has the keyboard focus now.
  void follow_focus();
  void draw_on_page(const DrawOp& op);

  class Input;
  std::unique_ptr<Input> input_;
  std::unordered_map<int32_t, std::unique_ptr<WindowView>> windows_;
  std::deque<Report> queue_;
  int applying_ = 0;
  bool woken_ = false;
  QTimer* timer_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  int notifier_fd_ = -1;
  QSocketNotifier* end_notifier_ = nullptr;
  std::optional<Press> press_;
  int delivering_press_ = 0;  // the serial of the press whose click is being delivered
  int32_t made_active_ = 0;    // the window the window system made active last (window_activated)
  std::unique_ptr<QWindow> settle_window_;  // an unmapped window whose property settle() changes
  // Watches the window manager's stacking order, which it changes on every raise (a click in a
  // window already active included): the layers are put right after each change.
  class StackWatch;
  // Sees the keyboard come to a window of the environment from another program's window.
  class FocusWatch;
  std::unique_ptr<FocusWatch> focus_watch_;
  std::unique_ptr<StackWatch> stack_watch_;
  std::vector<uint32_t> restacked_;  // the order restack() last found out of layer
  int restack_tries_ = 0;            // how often it raised the layers for that order
  int64_t restacked_at_ = 0;         // when it last did (QDeadlineTimer::current)
  bool restack_due_ = false;         // a look again is due
  std::optional<Font> metrics_font_;
  std::optional<QFontMetrics> metrics_;
  int metrics_height_ = 0;

  struct Job {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    PaintState state;  // what `painter` holds
    std::string file;   // a PDF job's
    bool made = false;  // the file is a new one the back-end named, reserved empty
    // A PDF job is written as a save: to a new file that takes the file's place only once the
    // job is whole (os::Replacement).
    os::Replacement replacement;
    os::File written;
    // A job that failed: its new file goes, and so does the name the back-end reserved.
    void abandon() {
      if (written.is_open()) replacement.abandon(written);
      if (made) static_cast<void>(os::remove_file(file));
    }
  };
  std::unique_ptr<Job> job_;
  friend class Input;
};

// The back-end in use when it is this one, else null.
QtBackend* qt_backend();

// Paints one drawing operation (drawing.cpp), in pixels at 96 dots per inch, with `painter`
// holding what `state` says (which it brings up to date).
void paint(QPainter& painter, const DrawOp& op, PaintState& state);

}  // namespace kesh::qt
