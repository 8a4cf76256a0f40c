// Windows: the frame (a top-level widget with the window's title and buttons), its menu bar, the
// client area where the controls lie and where drawing shows, and an editor window's editor.
//
// A window's position is its frame's place on the screen and its client area's size: the menu
// bar (and an editor's status line) come on top of the size the model gives, as a resource
// script's POSITION measures the client area. The whole window (coordinate mode 1) adds the
// window manager's frame and title bar, known once the window has been shown. The person's moves,
// resizes and close button are reported, and every activation the window manager makes
// (QtBackend::window_activated); closing is the model's to decide, so the frame never closes
// itself.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"

namespace kesh::qt {

class Frame : public QWidget {
 public:
  explicit Frame(WindowView& view) : view_(view) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    const int32_t h = view_.handle();
    view_.backend().report(h, 0, [h] { input::close(h); });
  }

  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    view_.lay_out();
    report_place();
  }

  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    report_place();
  }

  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // The window manager raised the window it made active (the person's, or one the program
    // showed): the topmost windows go back above it, and the modal ones above those.
    view_.backend().restack();
    view_.backend().report_activation(view_.handle());
  }

 private:
  // The window's place and size are reported together, as they are when the report is
  // delivered: the program may have placed the window since (Window - Arrange right after the
  // window manager placed a new window), which a report of the place before would undo, and a
  // report of only one of the two would put the other back as the model had it.
  void report_place() {
    if (!isVisible()) return;
    const int32_t h = view_.handle();
    QtBackend& b = view_.backend();
    b.report(h, 0, [h, &b] {
      if (const WindowView* v = b.view_of(h))
        input::place(h, Rect{v->frame()->x(), v->frame()->y(), v->client()->width(), v->client()->height()});
    });
  }

  WindowView& view_;
};

class Client : public QWidget {
 public:
  Client(WindowView& view, QWidget* parent) : QWidget(parent), view_(view) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!view_.canvas_) return;
    view_.close_painter();
    QPainter p(this);
    // Around the drawing the client shows the surface's own colour, not a background colour
    // that the drawing set last.
    p.fillRect(rect(), qcolour(view_.canvas_->back));
    p.drawImage(view_.canvas_->extent.x, view_.canvas_->extent.y, view_.canvas_->image);
  }

 private:
  WindowView& view_;
};

namespace {

// The grey of the text of a control the person cannot use, as the dialogs' own desktop draws it.
const QColor GREY_TEXT(0x80, 0x80, 0x80);

std::unique_ptr<View> make_view(WindowView& window, const Window& w, const Object& o) {
  for (auto make : {make_button, make_edit, make_list, make_static})
    if (auto view = make(window, w, o)) return view;
  return nullptr;
}

bool is_editor(const Window& w) { return w.self.type == "Editwindow" || w.self.type == "Richeditwindow"; }

}  // namespace

WindowView::WindowView(QtBackend& backend, const Window& w) : backend_(backend), handle_(w.self.handle) {
  QtBackend::Applying applying(backend);
  frame_ = std::make_unique<Frame>(*this);
  // The window's name is its role on an X display, by which other programs tell it apart.
  frame_->setWindowRole(qstr(w.self.name));
  client_ = new Client(*this, frame_.get());
  client_->setAutoFillBackground(true);
  if (!w.menu.empty() || !w.menu_name.empty()) {
    menu_ = std::make_unique<MenuBar>(*this, frame_.get());
    menu_->show(w);
  }
  show_frame_look(w);
  if (is_editor(w)) {
    editor_ = make_editor(*this, w, client_);
    editor_->show_all(w, w.self);
    by_widget_[editor_->widget()] = editor_.get();
  }
  views_.reserve(w.controls.size());
  for (const Object& c : w.controls) {
    std::unique_ptr<View> view = make_view(*this, w, c);
    if (!view) continue;
    view->show_all(w, c);
    by_id_[c.id] = view.get();
    by_widget_[view->widget()] = view.get();
    views_.push_back(std::move(view));
  }
  show_geometry(w);
  show_enter_button();
  if (!w.user_enabled || !w.self.enabled) frame_->setEnabled(false);
  if (w.visible()) show_window(w);
}

void WindowView::show_enter_button() {
  const View* focused = frame_->focusWidget() != nullptr ? view_of(frame_->focusWidget()) : nullptr;
  const Object* button = input::enter_button(handle_, focused != nullptr ? focused->id() : 0);
  for (const std::unique_ptr<View>& v : views_) {
    auto* push = qobject_cast<QPushButton*>(v->widget());
    const bool drawn = button != nullptr && button->id == v->id();
    if (push == nullptr || push->isDefault() == drawn) continue;
    push->setDefault(drawn);
    // Drawn now, before the model hears where the focus went: Enter and the look agree at once.
    push->repaint();
  }
}

WindowView::~WindowView() {
  QtBackend::Applying applying(backend_);
  frame_.reset();
}

QWidget* WindowView::frame() const { return frame_.get(); }
QWidget* WindowView::client() const { return client_; }

View* WindowView::view(int32_t id) {
  if (id == 0) return editor_.get();
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

View* WindowView::view_of(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr && w != client_ && w != frame_.get(); w = w->parentWidget()) {
    auto it = by_widget_.find(w);
    if (it != by_widget_.end()) return it->second;
  }
  return nullptr;
}

Size WindowView::frame_extra() const {
  // The frame's geometry without the window manager's part is the frame widget's; with it, the
  // frame geometry, known once the window manager has framed the shown window.
  QtBackend::wait_mapped(frame_.get());
  const QRect whole = frame_->frameGeometry();
  return Size{whole.width() - client_->width(), whole.height() - client_->height()};
}

QLabel* WindowView::status_line(bool wanted) {
  if (wanted && status_ == nullptr) {
    status_ = new QLabel(frame_.get());
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->show();
    lay_out();
  } else if (!wanted && status_ != nullptr) {
    delete status_;
    status_ = nullptr;
    lay_out();
  }
  return status_;
}

void WindowView::lay_out() {
  const int width = frame_->width(), height = frame_->height();
  int top = 0, bottom = height;
  if (menu_) {
    const int h = menu_->widget()->sizeHint().height();
    menu_->widget()->setGeometry(0, 0, width, h);
    top = h;
  }
  if (status_ != nullptr) {
    const int h = status_->sizeHint().height();
    status_->setGeometry(0, height - h, width, h);
    bottom = height - h;
  }
  client_->setGeometry(0, top, width, std::max(bottom - top, 0));
  if (editor_) editor_->widget()->setGeometry(client_->rect());
}

bool WindowView::show_frame_look(const Window& w) {
  // Drawing changes the window's colours for every shape: only what differs is handed to the
  // toolkit, which lays out and repaints on every change it is given.
  const Object& self = w.self;
  const QString title = readable(self.caption);
  if (frame_->windowTitle() != title) frame_->setWindowTitle(title);
  // The frame's flags and border follow the property list, which drawing never changes.
  bool reshaped = false;
  if (!shaped_by_ || shaped_by_->first != self.properties || shaped_by_->second != w.topmost) {
    shaped_by_.emplace(self.properties, w.topmost);
    // A topmost window is a tool window of the application: the window manager keeps it above
    // the application's other windows (not above other programs').
    Qt::WindowFlags flags = (w.topmost ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (self.property("CLOSEBOX") != "0") flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (self.property("MINBUTTON") == "1") flags |= Qt::WindowMinimizeButtonHint;
    if (self.property("MAXBUTTON") == "1") flags |= Qt::WindowMaximizeButtonHint;
    if (self.property("BORDERSTYLE") == "0") flags |= Qt::FramelessWindowHint;
    if (frame_->windowFlags() != flags) {
      // The toolkit hides a window whose flags change; a shown one is shown again.
      const bool was_visible = frame_->isVisible();
      frame_->setWindowFlags(flags);
      if (was_visible) frame_->show();
    }
    reshaped = true;
  }
  show_colours(qcolour(self.back_colour >= 0 ? self.back_colour : 0xFFFFFF),
               qcolour(self.fore_colour >= 0 ? self.fore_colour : 0));
  const QFont font = qfont(self.font);
  if (client_->font() != font) {
    client_->setFont(font);
    reshaped = true;
  }
  return reshaped;
}

void WindowView::show_colours(const QColor& back, const QColor& fore) {
  if (in_pass_)
    held_colours_.emplace(back, fore);
  else
    apply_colours(back, fore);
}

void WindowView::apply_colours(const QColor& back, const QColor& fore) {
  QPalette p = client_->palette();
  if (p.color(QPalette::Window) != back || p.color(QPalette::Active, QPalette::WindowText) != fore ||
      p.color(QPalette::Disabled, QPalette::WindowText) != GREY_TEXT) {
    p.setColor(QPalette::Window, back);
    // The window's text colour is that of the controls the person can use; one the person cannot
    // use shows its caption and text in the grey of disabled text, whatever the window's colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      p.setColor(group, QPalette::WindowText, fore);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(QPalette::Disabled, role, GREY_TEXT);
    client_->setPalette(p);
  }
}

void WindowView::show_geometry(const Window& w) {
  // A window shown a moment ago is placed once the window manager has taken it: asked before,
  // the window manager places it by its own rules, and its frame is not yet known.
  QtBackend::wait_mapped(frame_.get());
  const Rect& r = w.self.position;
  int chrome = 0;
  if (menu_) chrome += menu_->widget()->sizeHint().height();
  if (status_ != nullptr) chrome += status_->sizeHint().height();
  const QSize size(std::max(r.width, 1), std::max(r.height, 1) + chrome);
  // A fixed border (style 1) lets the program size the window, not the person.
  const bool fixed = w.self.property("BORDERSTYLE") == "1";
  if (fixed)
    frame_->setFixedSize(size);
  else
    frame_->resize(size);
  frame_->move(r.x, r.y);
  const Qt::WindowStates state = w.state == 1 ? Qt::WindowMinimized : Qt::WindowNoState;
  if (frame_->windowState() != state) frame_->setWindowState(state);
  lay_out();
}

void WindowView::show_window(const Window& w) {
  if (w.shown == Shown::Hidden) {
    frame_->hide();
    return;
  }
  const Qt::WindowModality modality = w.shown == Shown::Modal ? Qt::ApplicationModal : Qt::NonModal;
  if (frame_->windowModality() != modality) {
    const bool was_visible = frame_->isVisible();
    if (was_visible) frame_->hide();
    frame_->setWindowModality(modality);
  }
  if (!frame_->isVisible()) frame_->show();
  if (QtBackend::person_at_display()) {
    frame_->raise();
    // Without a window manager nothing else keeps the topmost windows above the one raised.
    backend_.restack();
  }
  frame_->activateWindow();
}

// The toolkit forgets which control of a window had the keyboard focus when it disables the
// window (as the program does with all its windows while it waits for an outside program, the
// make tool of a refresh for one): the control gets it back when the window is enabled again, so
// that the window goes on taking the keys where it took them before.
void WindowView::show_enabled(const Window& w) {
  const bool enabled = w.user_enabled && w.self.enabled;
  if (frame_->isEnabled() == enabled) return;
  if (!enabled) focus_while_disabled_ = frame_->focusWidget();
  frame_->setEnabled(enabled);
  if (!enabled) return;
  QWidget* kept = focus_while_disabled_;
  focus_while_disabled_.clear();
  if (kept != nullptr && frame_->focusWidget() == nullptr && kept->isVisibleTo(frame_.get()) && kept->isEnabled())
    kept->setFocus(Qt::OtherFocusReason);
}

void WindowView::changed(const Window& w, const Object& o, Change what) {
  // Changes other than the window's look are shown after the colours drawing held back.
  if (in_pass_ && !(o.role == Role::Window && what == CHANGE_LOOK)) end_paint_pass();
  if (o.role == Role::MenuItem) {
    if (menu_) menu_->show_item(o);
    return;
  }
  if (o.role == Role::Control) {
    if (View* v = view(o.id)) v->show(w, o, what);
    // A button enabled, disabled, shown, hidden or made the default changes the one Enter presses.
    if (what == CHANGE_STATE || what == CHANGE_LOOK) show_enter_button();
    return;
  }
  switch (what) {
    case CHANGE_SHOWN: show_window(w); break;
    case CHANGE_CAPTION: frame_->setWindowTitle(readable(o.caption)); break;
    case CHANGE_GEOMETRY: show_geometry(w); break;
    case CHANGE_STATE: show_enabled(w); break;
    case CHANGE_MENU:
      if (!menu_) menu_ = std::make_unique<MenuBar>(*this, frame_.get());
      menu_->show(w);
      menu_->widget()->show();
      show_geometry(w);
      break;
    case CHANGE_LOOK: {
      const bool reshaped = show_frame_look(w);
      // An editor's flags show or hide the status line under the client area.
      if (editor_) editor_->show(w, o, what);
      if (reshaped || editor_) show_geometry(w);
      break;
    }
    default:
      if (editor_) editor_->show(w, o, what);
      break;
  }
}

bool WindowView::act(const Action& a, const Object& o) {
  using K = Action::Kind;
  if (o.role == Role::MenuItem)
    return (a.kind == K::Click || a.kind == K::Menu) && menu_ && menu_->choose(o.id);
  if (o.role == Role::Control) {
    View* v = view(o.id);
    return v != nullptr && v->act(a, o);
  }
  switch (a.kind) {
    case K::Close:
      if (!frame_->isVisible()) return false;
      frame_->close();
      return true;
    case K::Activate:
      // As a person's click on it: the window manager makes the window active, so that the
      // window it gives the keys back to, when a box or dialog above it closes, is this one.
      if (!frame_->isVisible() || !QtBackend::person_at_display()) return false;
      frame_->raise();
      backend_.restack();
      frame_->activateWindow();
      backend_.settle();
      return true;
    case K::Resize: {
      Window* w = model().window(handle_);
      if (!frame_->isVisible() || w == nullptr || frame_->minimumSize() == frame_->maximumSize()) return false;
      const int chrome = frame_->height() - client_->height();
      frame_->resize(a.numbers.at(0), a.numbers.at(1) + chrome);
      return true;
    }
    case K::Click:
    case K::DoubleClick:
    case K::RightClick: {
      Window* w = model().window(handle_);
      if (w == nullptr) return false;
      const auto [x, y] = window_click_point(*w);
      return send_click(client_, a.kind == K::DoubleClick, a.kind == K::RightClick, QPoint(x, y));
    }
    case K::Key:
      // A key for the window itself is pressed while no control has the focus.
      if (QWidget* focused = frame_->focusWidget()) focused->clearFocus();
      return send_key(client_, a.number);
    case K::Type:
    case K::Fill:
      return editor_ && editor_->act(a, o);
    default:
      return false;
  }
}

WindowView::Canvas& WindowView::canvas(const Window& w) {
  if (!canvas_) start_canvas(window_canvas(w));
  return *canvas_;
}

void WindowView::start_canvas(const CanvasExtent& made) {
  close_painter();
  Canvas c;
  c.extent = made.extent;
  c.image = QImage(c.extent.width, c.extent.height, QImage::Format_RGB32);
  c.image.fill(qcolour(made.back));
  c.back = made.back;
  canvas_ = std::move(c);
  canvas_changed();
}

void WindowView::canvas_changed() { client_->update(); }

void WindowView::paint_on_canvas(const Window& w, const DrawOp& op) {
  Canvas& c = canvas(w);
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&c.image);
    paint_state_ = {};
    canvas_changed();  // one repaint of the client for all the pass draws until it is shown
  }
  if (!in_pass_) {
    in_pass_ = true;
    QMetaObject::invokeMethod(client_, [this] { end_paint_pass(); }, Qt::QueuedConnection);
  }
  paint(*painter_, op, paint_state_);
}

void WindowView::close_painter() { painter_.reset(); }

void WindowView::end_paint_pass() {
  close_painter();
  if (!in_pass_) return;
  in_pass_ = false;
  if (held_colours_) {
    const auto [back, fore] = *held_colours_;
    held_colours_.reset();
    QtBackend::Applying applying(backend_);
    apply_colours(back, fore);
  }
}

}  // namespace kesh::qt
