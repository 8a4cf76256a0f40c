// The back-end "qt": its registration, the application object, the queue of the person's input
// and waiting for it, the person's mouse clicks and keys, the screen and the clipboard.
//
// Mouse and keys are watched by one filter on the whole application, as the widgets get them
// (the top-level window gets each first and hands it on). A click is reported for the window's
// client area as the left button goes down there (a drag may follow, which TrackRect tracks),
// and for controls that take no input of their own (labels, pictures, group boxes, shapes) when
// the button is let go on the widget it went down on; a double click and a right click likewise,
// lists and others taking their double clicks too. Buttons,
// lists, edits and menus report through their own signals. A key is reported to the window's
// callback when it types no text: function keys and Escape always, keys held with Ctrl or Alt,
// and the navigation and editing keys the control under the focus does not take itself
// (input::control_uses_key); Enter and Escape then press the focused or the default push button,
// or the cancel button, when the callback leaves them (input::dialog_key). Another key the callback
// of a window without a menu bar leaves is the shortcut of the main window's menu item that shows
// it, or, Alt with a letter and F10, the access key of a title of its menu bar, which opens that
// menu (QtBackend::menu_shortcut); F1 and the editing keys stay the window's own. In the Code
// window's editor (View::gives_keys_to_menus) a key a menu item shows is that item's, the editing
// keys too (Ctrl+C is Edit - Copy), and the editor does not see it. F10 opens a window's own menu
// bar too. A chord with Alt types nothing into an edit or an editor. What the person does after
// a key that runs a menu item, or opens a menu by its access key, waits until the item's command
// has run or the menu is open, and then goes where the keyboard is (into the menu shown).
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "os/clock.h"
#include "os/process.h"

namespace kesh {

namespace {

// Text is laid out in the advances the font's own hinting gives each glyph at its pixel size, as
// the desktop the dialogs were designed on laid it out: its TrueType hinting fits glyphs to the
// pixels across as well as down. FreeType's default interpreter hints down only, and most
// captions come out a pixel or a few wider than they were designed. The setting is read when
// the toolkit reads its first font on this thread (the one all text is measured and drawn on);
// it is made before any other thread runs and put back afterwards, so that the programs the
// environment starts see the person's own setting. A choice of the person's own stays. The mark
// font is given to the toolkit meanwhile: reading it is the toolkit's first read of a font.
void use_classic_hinting() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* set = std::getenv("FREETYPE_PROPERTIES");
  const std::string was = set != nullptr ? set : "";
  const bool own = was.find("interpreter-version") != std::string::npos;
  if (!own)
    ::setenv("FREETYPE_PROPERTIES", (was + (was.empty() ? "" : " ") + "truetype:interpreter-version=35").c_str(), 1);
  qt::use_byte_marks();
  (void)QFontMetrics(QFont(QStringLiteral("Liberation Sans"))).horizontalAdvance(QLatin1Char('x'));
  if (own) return;
  if (set != nullptr)
    ::setenv("FREETYPE_PROPERTIES", was.c_str(), 1);
  else
    ::unsetenv("FREETYPE_PROPERTIES");
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The settings of those named that are set, for a message: "DISPLAY ':9', WAYLAND_DISPLAY
// 'wayland-1'".
std::string settings_of(std::initializer_list<const char*> variables) {
  std::string settings;
  for (const char* variable : variables)
    if (named(variable))
      settings += (settings.empty() ? "" : ", ") + std::string(variable) + " '" + std::getenv(variable) + "'";
  return settings;
}

// The display settings that are set, for the message that none of them can be opened.
std::string display_settings() {
  const std::string settings = settings_of({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"});
  return settings.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : settings;
}

// The toolkit's messages while its application object starts: held back, and handed on once it
// has started. A platform that cannot start (a display named that cannot be opened: a stale
// DISPLAY or WAYLAND_DISPLAY in a shell on another computer or in a terminal multiplexer, a
// platform QT_QPA_PLATFORM names that is not there) ends the toolkit with a fatal message and an
// abort: the program says so in one line instead, with the ways to run without a display, and
// ends.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage>* held_messages = nullptr;
void (*display_failure)(const std::string& line) = nullptr;

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    if (held_messages != nullptr) held_messages->push_back({type, QByteArray(context.category), text});
    return;
  }
  const std::string line = std::string(program_invocation_short_name) + ": the " +
                           (named("QT_QPA_PLATFORM") ? "platform cannot be started" : "display cannot be opened") +
                           " (" + display_settings() +
                           "); to run without a display, set KESH_BACKEND=headless, or QT_QPA_PLATFORM=offscreen to "
                           "draw the windows offscreen (see the README)\n";
  if (display_failure != nullptr) display_failure(line);
  std::fputs(line.c_str(), stderr);
  os::exit_at_once(NO_DISPLAY_EXIT_CODE);
}

QApplication* application() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "ide";
  static char* argv[] = {name, nullptr};
  std::vector<HeldMessage> held;
  held_messages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(hold_message);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  held_messages = nullptr;
  for (const HeldMessage& m : held)
    qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
  QApplication::setQuitOnLastWindowClosed(false);
  use_classic_hinting();
  return app;
}

// Whether the windows can be shown here: a platform named for the toolkit, or a display (X or
// Wayland). Whether it can be opened is the toolkit's to find out as it starts (hold_message).
bool display_present() { return named("QT_QPA_PLATFORM") || named("WAYLAND_DISPLAY") || named("DISPLAY"); }

}  // namespace

std::unique_ptr<Backend> choose_backend_for_person(std::string& why) {
  const std::string program = program_invocation_short_name;
  const std::string displays = settings_of({"WAYLAND_DISPLAY", "DISPLAY"});
  // Where a display is named, the windows can be shown there; else one is to be named.
  const std::string show = displays.empty()
                               ? "set DISPLAY or WAYLAND_DISPLAY to the display to show the windows on"
                               : "leave KESH_BACKEND and QT_QPA_PLATFORM unset to show the windows on the display of " +
                                     displays;
  const std::string script = "run a script of actions (KESH_SCRIPT) with KESH_BACKEND=headless or "
                             "QT_QPA_PLATFORM=offscreen (see the README)\n";
  if (!display_present() && !named("KESH_BACKEND")) {
    why = program + ": no display is named (neither DISPLAY nor WAYLAND_DISPLAY is set); " + show + ", or " + script;
    return nullptr;
  }
  // A back-end named that cannot run here would run headless, where nobody sees anything.
  if (const std::string problem = named_backend_problem(); !problem.empty()) {
    why = program + ": the display back-end " + settings_of({"KESH_BACKEND"}) + " " + problem + " (" +
          display_settings() + "); " + show + ", or " + script;
    return nullptr;
  }
  std::unique_ptr<Backend> chosen = choose_backend();
  if (chosen->person_present()) return chosen;
  // Nobody could act or answer: the program would only wait, or end at once as if all went well.
  why = program + ": nobody can see the windows here (" + settings_of({"KESH_BACKEND", "QT_QPA_PLATFORM"}) +
        ") and no script of actions is named (KESH_SCRIPT); set KESH_SCRIPT to run one without a display, or " +
        (displays.empty() ? "name a display (DISPLAY or WAYLAND_DISPLAY) and leave KESH_BACKEND and QT_QPA_PLATFORM "
                            "unset to show the windows there"
                          : show) +
        " (see the README)\n";
  return nullptr;
}

void on_display_failure(void (*handler)(const std::string& line)) { display_failure = handler; }

void register_qt_backend() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  register_backend("qt", make_qt_backend, display_present);
}

std::unique_ptr<Backend> make_qt_backend() { return std::make_unique<qt::QtBackend>(); }

namespace qt {

namespace {

struct KeyCode {
  int key;
  int32_t code;
};

constexpr KeyCode KEYS[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},     {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},      {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},    {Qt::Key_Down, 0x28},     {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},   {Qt::Key_Help, 0x2F},
};

bool function_key(int key) { return (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Escape; }

bool navigation_key(int key) {
  switch (key) {
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Backspace:
      return true;
    default:
      return false;
  }
}

QtBackend* current = nullptr;

}  // namespace

int32_t virtual_key(int key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  for (const KeyCode& k : KEYS)
    if (k.key == key) return k.code;
  return 0;
}

int qt_key(int32_t code) {
  if (code >= 0x70 && code <= 0x87) return Qt::Key_F1 + (code - 0x70);
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  for (const KeyCode& k : KEYS)
    if (k.code == code) return k.key;
  return 0;
}

QtBackend* qt_backend() { return current; }

// The filter on the whole application that reports the person's clicks and keys.
class QtBackend::Input : public QObject {
 public:
  explicit Input(QtBackend& backend) : backend_(backend) {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
      if (w != nullptr && w->type() != Qt::Popup) keyboard_ = w;
    });
  }

 protected:
  bool eventFilter(QObject* object, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type == QEvent::ShortcutOverride) closing_key(object, e);
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && past_closed_popup(object, e)) return true;
    if (backend_.holding_ && hold(object, e)) return true;
    if (type == QEvent::MouseMove) {
      follow_press(static_cast<QMouseEvent*>(e));
      return false;
    }
    // The push button Enter presses is drawn as the default as soon as the focus moves.
    if (type == QEvent::FocusIn) {
      if (auto* widget = qobject_cast<QWidget*>(object))
        for (auto& [handle, view] : backend_.windows_)
          if (view->frame() == widget->window()) view->show_enter_button();
      return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress && type != QEvent::KeyRelease)
      return false;
    // The window system's events reach the top-level QWindow first, which hands the key event
    // itself, and a copy of a mouse event, on to the widget: only what a widget gets counts.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return false;
    // A key a widget ignored goes on to its parents as the same event, and a mouse event as a
    // copy with the same time: either is taken once, where it arrived.
    const auto* input = static_cast<QInputEvent*>(e);
    const bool keyed = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const int code = keyed ? static_cast<QKeyEvent*>(e)->key() : 0;
    const bool again = type == last_type_ && input->timestamp() == last_time_ &&
                       (keyed ? e == last_event_ && code == last_key_ : input->timestamp() != 0);
    last_event_ = e;
    last_type_ = type;
    last_time_ = input->timestamp();
    last_key_ = code;
    if (again || type == QEvent::KeyRelease || backend_.applying()) return false;
    if (type == QEvent::MouseButtonRelease) follow_press(static_cast<QMouseEvent*>(e));
    WindowView* window = nullptr;
    for (auto& [handle, view] : backend_.windows_)
      if (view->frame() == widget->window()) window = view.get();
    if (window == nullptr) return false;
    const bool in_client = widget == window->client() || window->client()->isAncestorOf(widget);
    View* view = window->view_of(widget);
    const int32_t h = window->handle(), id = view != nullptr ? view->id() : 0;
    if (type == QEvent::KeyPress) return key(static_cast<QKeyEvent*>(e), widget, window, view, h, id);
    if (!in_client) return false;
    auto* mouse = static_cast<QMouseEvent*>(e);
    QWidget* area = view != nullptr ? view->widget() : window->client();
    const QPoint at = widget->mapTo(area, mouse->position().toPoint());
    const int32_t value = point_value(at.x(), at.y());
    const bool clicks = view == nullptr || view->reports_clicks();
    const bool doubles = view == nullptr || view->reports_double_clicks();
    const bool left = mouse->button() == Qt::LeftButton;
    switch (type) {
      case QEvent::MouseButtonPress:
        pressed_ = widget;
        twice_ = false;
        // A click on the window's own client area is reported as the button goes down, so
        // that the callback can follow a drag that starts there (TrackRect).
        if (view == nullptr && left) click_on_press(h, value, mouse->globalPosition().toPoint());
        break;
      case QEvent::MouseButtonDblClick:
        pressed_ = widget;
        twice_ = true;
        if (doubles && left) backend_.report(h, id, [h, id, value] { input::double_click(h, id, value); });
        break;
      default: {  // release
        const bool same = pressed_ == widget && !twice_;
        pressed_ = nullptr;
        if (!same) break;
        if (mouse->button() == Qt::RightButton)
          backend_.report(h, id, [h, id, value] { input::right_click(h, id, value); });
        else if (left && clicks && view != nullptr)
          backend_.report(h, id, [h, id, value] { input::click(h, id, value); });
        break;
      }
    }
    // Controls that only show take the mouse wholly: their clicks are not the window's too.
    return view != nullptr && clicks;
  }

 private:
  // A popup (a field's completion list, a menu, a drop-down list) holds the keyboard while it
  // shows, so the window system gives it every key typed meanwhile. On a busy machine the
  // program reads the keys behind the person: a key typed while the popup still showed may be
  // read after a key before it closed the popup, and the closed popup swallows it (a completion
  // list takes Enter, Tab and Escape). Such a key goes to the window that had the keyboard
  // before the popup took it, as it would had the program kept up: true when it went there.
  bool past_closed_popup(QObject* object, QEvent* e) const {
    auto* popup = qobject_cast<QWindow*>(object);
    if (popup == nullptr || popup->type() != Qt::Popup || popup->isVisible()) return false;
    if (keyboard_ == nullptr || !keyboard_->isVisible()) return false;
    // The key that closed the popup itself (a drop-down list takes its row on Enter before the
    // key is pressed) was the popup's: it goes nowhere else.
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->timestamp() == closing_time_ && key->key() == closing_key_) return false;
    QCoreApplication::sendEvent(keyboard_, e);
    return true;
  }

  // Notes the key a showing popup is asked about before it is pressed: the popup may close on
  // that question already, and the key pressed then is still its own.
  void closing_key(QObject* object, QEvent* e) {
    auto* popup = qobject_cast<QWindow*>(object);
    if (popup == nullptr || popup->type() != Qt::Popup || !popup->isVisible()) return;
    const auto* key = static_cast<QKeyEvent*>(e);
    closing_time_ = key->timestamp();
    closing_key_ = key->key();
  }

  void click_on_press(int32_t h, int32_t value, QPoint at) {
    QtBackend& b = backend_;
    const int serial = ++serial_;
    b.press_ = Press{serial, h, at, at, false};
    b.report(h, 0, [&b, serial, h, value] {
      const int outer = b.delivering_press_;
      b.delivering_press_ = serial;
      input::click(h, 0, value);
      b.delivering_press_ = outer;
    });
  }

  // The mouse moved, or was let go, after the press that reported a click.
  void follow_press(const QMouseEvent* mouse) {
    std::optional<Press>& p = backend_.press_;
    if (!p || p->released) return;
    p->last = mouse->globalPosition().toPoint();
    if (mouse->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) p->released = true;
  }

  // Reports the key; true when the widget is not to have it: a chord with Alt types nothing in
  // any edit or editor (it is the window's, or reaches a menu by its access key).
  bool key(QKeyEvent* e, QWidget* widget, WindowView* window, View* view, int32_t h, int32_t id) {
    const int k = e->key();
    const int32_t code = virtual_key(k);
    const bool taken = (e->modifiers() & Qt::AltModifier) != 0 && !e->text().isEmpty();
    if (code == 0 || k == Qt::Key_Tab) return taken;
    const bool held = (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // The editor window's editor takes every such key; a control those the standard control takes.
    bool used = false;
    if (view != nullptr && id == 0) {
      used = view->uses_keys();
    } else if (view != nullptr) {
      Window* w = model().window(h);
      const Object* o = w != nullptr ? w->object(id) : nullptr;
      used = o != nullptr && input::control_uses_key(*o, code);
    }
    // A key that a menu item shows runs that item where the widget gives its keys to the menus
    // (the Code window's editor), the widget's own command of the key left out: the key event
    // first, then, when the callback leaves it, the item.
    if (view != nullptr && view->gives_keys_to_menus(*e)) {
      const QKeySequence item = backend_.menu_keys(h, *e);
      if (!item.isEmpty()) {
        backend_.queue_.push_back(Report{h, id, Report::Kind::MenuKey, 0, 0, {}, [h, id, code, item] {
                                           if (input::key(h, id, code) == 0)
                                             if (QtBackend* b = qt_backend()) b->run_menu_item(h, item);
                                         }});
        // What the person does next waits for the item's command, which may change the text,
        // the selection or the focus the next keys act on.
        backend_.holding_ = true;
        return true;
      }
    }
    if (!function_key(k) && !held && !(navigation_key(k) && !used)) return taken;
    if (!held && (enter || k == Qt::Key_Escape)) {
      backend_.report(h, id, [h, id, code] { input::dialog_key(h, id, code); });
      // The model presses the button Enter stands for: a push button with the focus does not
      // press itself as well.
      return taken || (enter && qobject_cast<QPushButton*>(widget) != nullptr);
    }
    // A key the window's callback leaves (answers 0) is the shortcut of the main window's menu
    // item that shows it, in a window without a menu bar of its own. F1 asks for the help of the
    // window it is pressed in, and the editing keys edit what has the focus there: they stay the
    // window's own.
    const bool own = k == Qt::Key_F1 || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy) ||
                     e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Delete) ||
                     e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Undo) ||
                     e->matches(QKeySequence::Redo);
    const QKeySequence keys(e->keyCombination());
    auto deliver = [h, id, code, own, keys] {
      if (input::key(h, id, code) == 0 && !own)
        if (QtBackend* b = qt_backend()) b->menu_shortcut(h, keys);
    };
    // A menu's access key holds what the person does next until its menu is open, so that the
    // keys typed ahead reach the menu, as they would had the program kept up.
    if (!own && backend_.opens_title(h, keys)) {
      backend_.queue_.push_back(Report{h, id, Report::Kind::MenuKey, 0, 0, {}, deliver});
      backend_.holding_ = true;
      return taken;
    }
    backend_.report(h, id, deliver);
    return taken;
  }

  // Keeps the person's input event for later, while the back-end holds the input back: true
  // when it was kept.
  bool hold(QObject* object, QEvent* e) {
    switch (e->type()) {
      case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::InputMethod: case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::MouseMove: case QEvent::Wheel:
        break;
      default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return false;
    for (auto& [handle, view] : backend_.windows_)
      if (view->frame() == widget->window()) {
        backend_.held_.push_back({QPointer<QObject>(object), std::unique_ptr<QEvent>(e->clone())});
        return true;
      }
    return false;
  }

  QtBackend& backend_;
  QPointer<QWindow> keyboard_;  // the last window other than a popup to have the keyboard
  const QEvent* last_event_ = nullptr;
  ulong last_time_ = 0;
  QEvent::Type last_type_ = QEvent::None;
  int last_key_ = 0;
  ulong closing_time_ = 0;  // the time and key of the last key a showing popup was asked about
  int closing_key_ = 0;
  QPointer<QWidget> pressed_;
  bool twice_ = false;
  int serial_ = 0;
};

namespace {
xcb_atom_t intern(xcb_connection_t* c, const char* name);
std::vector<uint32_t> property_values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property);
}  // namespace

// Sees the window manager's stacking order change (the root window's list of managed windows,
// bottom to top) and has the layers put right once the event loop comes round.
class QtBackend::StackWatch : public QAbstractNativeEventFilter {
 public:
  StackWatch(QtBackend& backend, xcb_connection_t* c, xcb_window_t root)
      : backend_(backend), root_(root), list_(intern(c, "_NET_CLIENT_LIST_STACKING")) {
    // The toolkit watches the root window's properties itself; the watch adds itself when it
    // does not.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    if (a != nullptr && (a->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
      const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    }
    std::free(a);
    qApp->installNativeEventFilter(this);
  }
  ~StackWatch() override { qApp->removeNativeEventFilter(this); }
  StackWatch(const StackWatch&) = delete;
  StackWatch& operator=(const StackWatch&) = delete;

  xcb_window_t root() const { return root_; }
  xcb_atom_t list() const { return list_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
    if (p->window != root_ || p->atom != list_ || queued_) return false;
    queued_ = true;
    QtBackend& b = backend_;
    QMetaObject::invokeMethod(
        b.input_.get(),
        [&b] {
          if (b.stack_watch_) b.stack_watch_->queued_ = false;
          b.restack();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QtBackend& backend_;
  xcb_window_t root_;
  xcb_atom_t list_;
  bool queued_ = false;
};

// The X server's focus events of the environment's windows: the keyboard that comes to one of
// them from another program's window (the person comes back to the environment) is reported as
// the window's activation at once, before any key or click that follows it is read. The toolkit
// learns that the keyboard left only some time after it did, and not at all when it came back
// quickly: its own activation of the window then never comes.
class QtBackend::FocusWatch : public QAbstractNativeEventFilter {
 public:
  explicit FocusWatch(QtBackend& backend) : backend_(backend) { qApp->installNativeEventFilter(this); }
  ~FocusWatch() override { qApp->removeNativeEventFilter(this); }
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = e->response_type & 0x7F;
    if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
    // Focus in and out events share their layout.
    const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
    // A grab's start and end (a menu, a drag) and moves within the window are no return.
    if (f->mode != XCB_NOTIFY_MODE_NORMAL || f->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
        f->detail == XCB_NOTIFY_DETAIL_POINTER || f->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
        f->detail == XCB_NOTIFY_DETAIL_NONE)
      return false;
    for (auto& [handle, view] : backend_.windows_) {
      QWidget* frame = view->frame();
      if (frame == nullptr || !frame->isVisible() || static_cast<xcb_window_t>(frame->winId()) != f->event) continue;
      if (kind == XCB_FOCUS_OUT) {
        left_ = true;
        return false;
      }
      // The keyboard left a window of the environment, and comes back while the toolkit holds no
      // window active or has not yet seen it leave this one: from another program.
      const QWindow* had = QGuiApplication::focusWindow();
      if (left_ && (had == nullptr || had == frame->windowHandle())) backend_.report_activation(handle, true);
      left_ = false;
      return false;
    }
    return false;
  }

 private:
  QtBackend& backend_;
  bool left_ = false;  // the keyboard left a window of the environment since it last came to one
};

QtBackend::QtBackend() {
  application();
  use_classic_metrics();
  current = this;
  input_ = std::make_unique<Input>(*this);
  qApp->installEventFilter(input_.get());
  if (person_at_display()) focus_watch_ = std::make_unique<FocusWatch>(*this);
  // The model's focus follows the person's, and the toolkit's own moves of it (away from a
  // control being disabled), once the toolkit has done what moved it.
  QObject::connect(qApp, &QApplication::focusChanged, input_.get(), [this] {
    QMetaObject::invokeMethod(input_.get(), [this] { follow_focus(); }, Qt::QueuedConnection);
  });
  timer_ = new QTimer();
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, [this] { woken_ = true; });
}

QtBackend::~QtBackend() {
  end_job();
  focus_watch_.reset();
  stack_watch_.reset();
  windows_.clear();
  delete notifier_;
  delete end_notifier_;
  delete timer_;
  qApp->removeEventFilter(input_.get());
  if (current == this) current = nullptr;
}

bool QtBackend::person_present() const { return person_at_display(); }

bool QtBackend::person_at_display() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

WindowView* QtBackend::view_of(int32_t handle) {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second.get();
}

QWidget* QtBackend::active_frame() {
  WindowView* view = view_of(model().active);
  return view != nullptr && view->frame()->isVisible() ? view->frame() : nullptr;
}

// ---- Presentation ---------------------------------------------------------------------------

bool QtBackend::menu_shortcut(int32_t window, const QKeySequence& keys) {
  WindowView* here = view_of(window);
  if (here == nullptr) return false;
  // A window with a menu bar of its own: the toolkit has given its titles their Alt keys, and
  // F10 is left.
  if (MenuBar* own = here->menu_bar()) {
    const int32_t title = keys == QKeySequence(Qt::Key_F10) ? own->title_for(keys) : 0;
    return title != 0 && input::reachable(window, title) && own->open_title(title);
  }
  for (auto& [handle, view] : windows_) {
    MenuBar* bar = view->menu_bar();
    if (bar == nullptr || handle == window) continue;
    if (const int32_t item = bar->item_for(keys); item != 0 && input::reachable(handle, item)) return bar->choose(item);
    if (const int32_t title = bar->title_for(keys); title != 0 && input::reachable(handle, title))
      return bar->open_title(title);
  }
  return false;
}

std::pair<int32_t, int32_t> QtBackend::shown_item(int32_t window, const QKeySequence& keys) {
  WindowView* here = view_of(window);
  if (here == nullptr || here->menu_bar() != nullptr) return {};
  for (auto& [handle, view] : windows_) {
    const MenuBar* bar = view->menu_bar();
    if (bar == nullptr || handle == window) continue;
    if (const int32_t item = bar->item_for(keys); item != 0 && input::reachable(handle, item)) return {handle, item};
  }
  return {};
}

bool QtBackend::opens_title(int32_t window, const QKeySequence& keys) {
  WindowView* here = view_of(window);
  if (here == nullptr || here->menu_bar() != nullptr || shown_item(window, keys).second != 0) return false;
  for (auto& [handle, view] : windows_) {
    const MenuBar* bar = view->menu_bar();
    if (bar == nullptr || handle == window) continue;
    if (const int32_t title = bar->title_for(keys); title != 0 && input::reachable(handle, title)) return true;
  }
  return false;
}

QKeySequence QtBackend::menu_keys(int32_t window, const QKeyEvent& key) {
  std::vector<QKeySequence> tries = {QKeySequence(key.keyCombination())};
  // (Not Delete: here Ctrl+D is that too, which the editor keeps for its own line command.)
  for (const QKeySequence::StandardKey command :
       {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll})
    if (key.matches(command))
      for (const QKeySequence& other : QKeySequence::keyBindings(command)) tries.push_back(other);
  for (const QKeySequence& keys : tries)
    if (shown_item(window, keys).second != 0) return keys;
  return {};
}

bool QtBackend::run_menu_item(int32_t window, const QKeySequence& keys) {
  const auto [owner, item] = shown_item(window, keys);
  if (item == 0) return false;
  input::click(owner, item);
  return true;
}

void QtBackend::release_held() {
  if (!holding_) return;
  for (const Report& r : queue_)
    if (r.kind == Report::Kind::MenuKey || r.kind == Report::Kind::Activation) return;
  holding_ = false;
  // Keys go where the keyboard is at their turn (a menu a key before them opened, a box or a
  // dialog the command opened takes them, a field a click before them moved it to), the mouse
  // where it was: one after another, in the order the person made them. What is held again
  // meanwhile (a key that runs a menu item or opens a menu) keeps the rest behind it.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  for (Held& h : held) {
    QObject* to = h.object;
    const QEvent::Type type = h.event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod) {
      if (QWidget* popup = QApplication::activePopupWidget())
        to = popup;
      else if (QWidget* focused = QApplication::focusWidget())
        to = focused;
    }
    if (to != nullptr) QCoreApplication::sendEvent(to, h.event.get());
  }
}

void QtBackend::follow_focus() {
  // The push button Enter presses follows the focus, also where it went nowhere.
  for (auto& [handle, view] : windows_) view->show_enter_button();
  QWidget* now = QApplication::focusWidget();
  if (now == nullptr) return;
  for (auto& [handle, view] : windows_)
    if (view->frame() == now->window()) {
      const View* control = view->view_of(now);
      input::focus(handle, control != nullptr ? control->id() : 0);
      return;
    }
}

void QtBackend::window_loaded(const Window& w) {
  windows_[w.self.handle] = std::make_unique<WindowView>(*this, w);
}

void QtBackend::window_unloaded(const Window& w) { windows_.erase(w.self.handle); }

void QtBackend::changed(const Window& w, const Object& o, Change what) {
  Applying applying(*this);
  if (WindowView* view = view_of(w.self.handle)) view->changed(w, o, what);
}

// ---- The person's input ---------------------------------------------------------------------

void QtBackend::report(int32_t window, int32_t id, std::function<void()> deliver) {
  if (applying_ > 0) return;
  queue_.push_back(Report{window, id, Report::Kind::Other, 0, 0, {}, std::move(deliver)});
}

void QtBackend::report_activation(int32_t window, bool returned) {
  if (!person_at_display()) {
    report(window, 0, [window] {
      if (model().active != window) input::activate(window);
    });
    return;
  }
  // What the person does next waits for the model to learn the activation, unless the model
  // holds the window active already (it showed the window itself) and the person did not come
  // back to it from elsewhere.
  const bool holds = returned || model().active != window;
  queue_.push_back(Report{window, 0, holds ? Report::Kind::Activation : Report::Kind::Other, 0, 0, {},
                          [this, window, returned] { window_activated(window, returned); }});
  if (holds) holding_ = true;
}

void QtBackend::report_edit(int32_t window, int32_t id, int32_t start, int32_t length, std::string text) {
  if (applying_ > 0) return;
  if (!queue_.empty()) {
    Report& last = queue_.back();
    if (last.kind == Report::Kind::Edit && last.window == window && last.id == id && last.text.empty() && length == 0 &&
        last.start == start) {
      last.text = std::move(text);
      return;
    }
  }
  queue_.push_back(Report{window, id, Report::Kind::Edit, start, length, std::move(text), {}});
}

void QtBackend::report_selection(int32_t window, int32_t id, int32_t anchor, int32_t caret) {
  if (applying_ > 0) return;
  // A move that follows another of the same object's, with nothing between them, replaces it.
  if (!queue_.empty()) {
    Report& last = queue_.back();
    if (last.kind == Report::Kind::Selection && last.window == window && last.id == id) {
      last.start = anchor;
      last.length = caret;
      return;
    }
  }
  queue_.push_back(Report{window, id, Report::Kind::Selection, anchor, caret, {}, {}});
}

bool QtBackend::typing_queued(int32_t window, int32_t id) const {
  for (const Report& r : queue_)
    if (r.kind != Report::Kind::Other && r.window == window && r.id == id) return true;
  return false;
}

void QtBackend::deliver(Report& r) {
  switch (r.kind) {
    case Report::Kind::Edit: input::replace_text(r.window, r.id, r.start, r.length, r.text); break;
    case Report::Kind::Selection: input::select_range(r.window, r.id, r.start, r.length); break;
    case Report::Kind::Other: case Report::Kind::MenuKey: case Report::Kind::Activation:
      if (r.deliver) r.deliver();
      return;
  }
  // The last of the person's input to the object has reached the model: a widget that was ahead
  // shows the model again.
  if (typing_queued(r.window, r.id)) return;
  WindowView* window = view_of(r.window);
  Window* w = model().window(r.window);
  const Object* o = w != nullptr ? w->object(r.id) : nullptr;
  if (window == nullptr || o == nullptr) return;
  if (View* view = window->view(r.id)) view->caught_up(*o);
}

bool QtBackend::deliver_one() {
  if (queue_.empty()) return false;
  Report r = std::move(queue_.front());
  queue_.pop_front();
  deliver(r);
  return true;
}

void QtBackend::deliver_all() {
  while (deliver_one()) {
  }
}

bool QtBackend::take_input() {
  release_held();
  if (deliver_one()) return true;
  QCoreApplication::processEvents();
  return deliver_one();
}

bool QtBackend::wait(const WaitInfo& info) {
  // The person's input is left in the queue for the caller to take (take_input), so that the
  // caller knows when it has handled all of it.
  release_held();
  QCoreApplication::processEvents();
  if (!queue_.empty()) return true;
  if (info.timer_due) {
    const int64_t delay = std::max<int64_t>(*info.timer_due - os::monotonic_ms(), 0);
    timer_->start(static_cast<int>(std::min<int64_t>(delay, 1 << 30)));
  }
  requests_arrive_at(info.listen_fd);
  woken_ = false;
  while (queue_.empty() && !woken_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  timer_->stop();
  return true;
}

void QtBackend::requests_arrive_at(int fd) {
  if (fd == notifier_fd_) return;
  delete notifier_;
  notifier_ = nullptr;
  notifier_fd_ = fd;
  if (fd < 0) return;
  // Answered in whatever loop runs, a box's or a common dialog's included: what a request hands
  // over waits for the main loop (Model::answer_request), and a wait returns to let it.
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
    model().serve_one(0);
    woken_ = true;
  });
}

void QtBackend::end_signals_arrive_at(int fd) {
  delete end_notifier_;
  end_notifier_ = nullptr;
  if (fd < 0) return;
  end_notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(end_notifier_, &QSocketNotifier::activated, [this] {
    model().act_on_end_signal();
    woken_ = true;
  });
}

void QtBackend::poll() {
  QCoreApplication::processEvents();
  deliver_all();
}

void QtBackend::window_activated(int32_t window, bool returned) {
  const bool again = !returned && window == made_active_ && model().active == window;
  made_active_ = window;
  if (!again) input::activate(window);
}

std::optional<QtBackend::Press> QtBackend::take_press(int32_t window) {
  if (!press_ || press_->serial != delivering_press_ || press_->window != window) return std::nullopt;
  std::optional<Press> p = std::move(press_);
  press_.reset();
  return p;
}

namespace {

// Sees a property of a window of our own change, as the X server tells: every event the server
// sent before has been taken in by then.
class SettleMark : public QAbstractNativeEventFilter {
 public:
  SettleMark(xcb_window_t window, xcb_atom_t atom) : window_(window), atom_(atom) {}
  bool seen = false;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
    if (p->window == window_ && p->atom == atom_) seen = true;
    return false;
  }

 private:
  xcb_window_t window_;
  xcb_atom_t atom_;
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

// The 32-bit values of a window's property, none when it has none.
std::vector<uint32_t> property_values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 4096), nullptr);
  if (r != nullptr && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return values;
}

// Whether a window manager runs (its check window names itself) that says it answers a request
// for a window's frame extents.
bool manager_tells_extents(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
  const xcb_atom_t check = intern(c, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<uint32_t> manager = property_values(c, root, check);
  if (manager.empty() || property_values(c, manager.front(), check) != manager) return false;
  const std::vector<uint32_t> supported = property_values(c, root, intern(c, "_NET_SUPPORTED"));
  return std::find(supported.begin(), supported.end(), request) != supported.end();
}

}  // namespace

void QtBackend::wait_mapped(const QWidget* frame) {
  const auto waits = [](const QWidget* w) {
    const QWindow* h = w->windowHandle();
    return w->isVisible() && !w->isMinimized() && h != nullptr && !h->isExposed();
  };
  const auto unmapped = [frame, &waits] {
    if (frame != nullptr) return waits(frame);
    const QWidgetList shown = QApplication::topLevelWidgets();
    return std::any_of(shown.begin(), shown.end(), waits);
  };
  if (!person_at_display() || !unmapped()) return;
  QDeadlineTimer mapped(10000);
  QTimer tick;  // wakes the wait now and then to look at the time
  tick.start(20);
  while (unmapped() && !mapped.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtBackend::restack() {
  if (!person_at_display()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  // The shown windows and their layers: 0 the others, 1 the topmost ones, 2 the modal ones.
  std::unordered_map<uint32_t, std::pair<QWidget*, int>> layer_of;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || top->isMinimized() || top->windowHandle() == nullptr) continue;
    int layer = top->windowType() == Qt::Dialog ? 2 : -1;  // the toolkit's boxes and dialogs
    for (auto& [handle, view] : windows_)
      if (view->frame() == top)
        if (const Window* w = model().window(handle))
          layer = w->shown == Shown::Modal ? 2 : w->topmost ? 1 : 0;
    if (layer >= 0) layer_of[static_cast<uint32_t>(top->winId())] = {top, layer};
  }
  // A box or dialog of the toolkit is the transient of the window it was opened over, which a
  // window manager keeps right below it: that window goes up with it.
  for (const auto& [id, box] : layer_of) {
    if (box.first->windowType() != Qt::Dialog) continue;
    const QWindow* owner = box.first->windowHandle()->transientParent();
    for (auto& [other, shown] : layer_of)
      if (owner != nullptr && shown.first->windowHandle() == owner) shown.second = 2;
  }
  const auto raise_layers = [&](const std::vector<QWidget*>& bottom_to_top) {
    for (int layer : {1, 2})
      for (QWidget* top : bottom_to_top)
        if (layer_of.at(static_cast<uint32_t>(top->winId())).second == layer) top->raise();
  };
  if (c == nullptr) {
    // No order can be read: every window is raised into its layer.
    std::vector<QWidget*> all;
    for (const auto& [id, shown] : layer_of) all.push_back(shown.first);
    raise_layers(all);
    return;
  }
  if (!stack_watch_ && !layer_of.empty()) {
    const auto any = static_cast<xcb_window_t>(layer_of.begin()->first);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, any), nullptr);
    if (tree != nullptr) stack_watch_ = std::make_unique<StackWatch>(*this, c, tree->root);
    std::free(tree);
  }
  if (!stack_watch_) return;
  // The window manager's list of the windows it manages, bottom to top; without a window manager
  // the root window's own children are the windows.
  std::vector<uint32_t> order = property_values(c, stack_watch_->root(), stack_watch_->list());
  if (order.empty()) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, stack_watch_->root()), nullptr);
    if (tree != nullptr) {
      const xcb_window_t* children = xcb_query_tree_children(tree);
      order.assign(children, children + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
  }
  std::vector<uint32_t> ours;
  std::vector<QWidget*> shown;
  bool in_layer = true;
  int highest = 0;
  for (uint32_t id : order) {
    const auto it = layer_of.find(id);
    if (it == layer_of.end()) continue;
    ours.push_back(id);
    shown.push_back(it->second.first);
    in_layer = in_layer && it->second.second >= highest;
    highest = std::max(highest, it->second.second);
  }
  if (in_layer) {
    restacked_.clear();
    return;
  }
  // The same order again: the window manager has not done the last raises yet, or raised a
  // window over them again (a window it has just mapped, made active) before the change was
  // seen. The raises are made again a while after the last, a few times for one order, so that
  // a window manager that refuses them is not fought.
  const int64_t now = QDeadlineTimer::current().deadline();  // real time: a script's clock may stand still
  if (ours == restacked_) {
    if (restack_tries_ >= 5) return;
    if (now - restacked_at_ < 100) {
      if (!restack_due_) {
        restack_due_ = true;
        QTimer::singleShot(static_cast<int>(100 - (now - restacked_at_)), input_.get(), [this] {
          restack_due_ = false;
          restack();
        });
      }
      return;
    }
  } else {
    restacked_ = ours;
    restack_tries_ = 0;
  }
  ++restack_tries_;
  restacked_at_ = now;
  raise_layers(shown);
  // The raises wait in the connection's buffer until something sends it; the program may wait
  // for the person next, and the windows would stay as they are until the person acts.
  xcb_flush(c);
}

void QtBackend::drop_input() {
  // The windows are disabled still: what reaches the model is dropped there, and what was held
  // back for the command that waited is not replayed once they are enabled again.
  settle();
  held_.clear();
  deliver_all();
}

void QtBackend::settle() {
  // What waits to be shown is drawn and sent; then, on an X display, every shown window is
  // mapped, the window manager has done what it was asked and the server has drawn it, and the
  // events the server sent until then (the person's clicks and keys) are taken in.
  QCoreApplication::processEvents();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection != nullptr) {
    // A window manager maps a shown window in its own time, and the toolkit asks it to make the
    // window active only then: every shown window is first mapped, so that no such request
    // comes after the person has chosen a window. The waits are bounded, as the window manager
    // and the server answer at once.
    wait_mapped();
    QTimer tick;  // wakes the waits below now and then to look at the time
    tick.start(20);
    if (!settle_window_) {
      settle_window_ = std::make_unique<QWindow>();
      settle_window_->create();
    }
    const auto own = static_cast<xcb_window_t>(settle_window_->winId());
    // Does `ask` and waits for the property of our own window to change.
    const auto answered = [&](xcb_atom_t property, const std::function<void()>& ask) {
      SettleMark mark(own, property);
      qApp->installNativeEventFilter(&mark);
      ask();
      xcb_flush(connection);
      QDeadlineTimer until(10000);
      while (!mark.seen && !until.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      qApp->removeNativeEventFilter(&mark);
    };
    // The window manager answers a request for our window's frame extents by setting them on it,
    // once it has done what it was asked before: where the windows go, which one is active.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, own), nullptr);
    const xcb_window_t root = tree != nullptr ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(tree);
    const xcb_atom_t request = intern(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (root != XCB_WINDOW_NONE && request != XCB_ATOM_NONE && manager_tells_extents(connection, root, request)) {
      answered(intern(connection, "_NET_FRAME_EXTENTS"), [&] {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = own;
        e.type = request;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
      });
    }
    // The server's notice of a change of our own property comes after everything it drew and
    // sent before.
    const xcb_atom_t mark = intern(connection, "_KESH_SETTLE");
    if (mark != XCB_ATOM_NONE)
      answered(mark, [&] {
        const uint32_t value = 1;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, own, mark, XCB_ATOM_CARDINAL, 32, 1, &value);
      });
  }
  // What the toolkit made of the events reaches the widgets, which queue it as reports.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

bool QtBackend::act(const Action& a, int32_t window, int32_t id) {
  WindowView* view = view_of(window);
  Window* w = model().window(window);
  Object* o = w != nullptr ? w->object(id) : nullptr;
  if (view == nullptr || o == nullptr || !view->act(a, *o)) return false;
  // What the toolkit posted for the action (a resize, a close) arrives, then goes to the model.
  QCoreApplication::processEvents();
  deliver_all();
  // A window manager that keeps the keys where they are leaves the window active for the program.
  if (a.kind == Action::Kind::Activate && model().active != window) input::activate(window);
  return true;
}

// ---- Devices --------------------------------------------------------------------------------

Size QtBackend::screen() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (s == nullptr) return Size{1024, 768};
  return Size{s->geometry().width(), s->geometry().height()};
}

Size QtBackend::frame_extra(const Window& w) {
  WindowView* view = view_of(w.self.handle);
  return view != nullptr ? view->frame_extra() : Size{};
}

std::string QtBackend::clipboard() { return bytes_of_mime(QGuiApplication::clipboard()->mimeData()); }

void QtBackend::set_clipboard(std::string text) { QGuiApplication::clipboard()->setMimeData(mime_of_bytes(text)); }

}  // namespace qt

}  // namespace kesh
