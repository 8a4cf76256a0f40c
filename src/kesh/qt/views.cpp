// What every control's view shares: placing the widget, its enabled and visible state, its
// font and colours, and the person's clicks sent to it by the test driver.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWindow>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"

namespace kesh::qt {

void set_scroll_bars(QAbstractScrollArea* area, int bars) {
  area->setHorizontalScrollBarPolicy((bars & 1) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy((bars & 2) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

View::View(WindowView& window, const Object& o, QWidget* widget)
    : window_(window), id_(o.id), widget_(widget) {}

View::~View() = default;

QtBackend& View::backend() const { return window_.backend(); }

int32_t View::handle() const { return window_.handle(); }

void View::place(const Rect& r) { widget_->setGeometry(r.x, r.y, r.width, r.height); }

void View::show_all(const Window& w, const Object& o) {
  place(o.position);
  show_look(w, o);
  show_caption(o);
  show_text(o);
  show_value(o);
  show_items(o);
  if (!o.enabled) widget_->setEnabled(false);
  if (!o.visible) widget_->setVisible(false);
}

void View::show(const Window& w, const Object& o, Change what) {
  switch (what) {
    case CHANGE_CAPTION: show_caption(o); break;
    case CHANGE_TEXT: show_text(o); break;
    case CHANGE_VALUE: show_value(o); break;
    case CHANGE_ITEMS: show_items(o); break;
    case CHANGE_ALIGN: align_items(o); break;
    case CHANGE_LOOK: show_look(w, o); break;
    case CHANGE_STATE: show_state(o); break;
    case CHANGE_GEOMETRY: place(o.position); break;
    default:
      break;
  }
}

void View::show_state(const Object& o) {
  widget_->setEnabled(o.enabled);
  widget_->setVisible(o.visible);
}

void View::show_look(const Window& w, const Object& o) {
  // The window's font and colours reach a control by inheritance; only what differs is set.
  if (o.font != w.self.font) {
    widget_->setFont(qfont(o.font));
    own_font_ = true;
  } else if (own_font_) {
    widget_->setFont(QFont());
    own_font_ = false;
  }
  const bool back = o.back_colour != w.self.back_colour && o.back_colour >= 0;
  const bool fore = o.fore_colour != w.self.fore_colour && o.fore_colour >= 0;
  if (back || fore) {
    QPalette p = widget_->palette();
    if (back) {
      p.setColor(has_field() ? QPalette::Base : QPalette::Window, qcolour(o.back_colour));
      if (!has_field()) widget_->setAutoFillBackground(true);
    }
    // A control's own text colour is its enabled look: disabled, it keeps the window's grey.
    if (fore)
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
          p.setColor(group, role, qcolour(o.fore_colour));
    widget_->setPalette(p);
    own_palette_ = true;
  } else if (own_palette_) {
    widget_->setPalette(QPalette());
    widget_->setAutoFillBackground(false);
    own_palette_ = false;
  }
}

namespace {
// Events made here carry times of their own, so that no two are taken for one.
ulong next_time() {
  static ulong time = 1;
  return ++time;
}
}  // namespace

// The driver's input goes where the window system's goes: to the top-level window, which hands
// it to the widget under the mouse or with the focus, as it does a person's.
bool send_click(QWidget* target, bool twice, bool right, std::optional<QPoint> at) {
  if (target == nullptr || !target->isEnabled()) return false;
  QWidget* top = target->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return false;
  // The middle of the widget in whole pixels, as the driver's clicks without a display are.
  const QPoint local = at ? *at : QPoint(target->width() / 2, target->height() / 2);
  const QPointF in_window(target->mapTo(top, local));
  const QPointF global(target->mapToGlobal(local));
  const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, in_window, in_window, global, button, held, Qt::NoModifier);
    e.setTimestamp(next_time());
    QApplication::sendEvent(window, &e);
  };
  // A double click is the second press of a pair: the first one's click is the script's own
  // "click" action.
  send(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, button);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  return true;
}

bool send_key(QWidget* target, int32_t code) {
  const int key = qt_key(code);
  if (target == nullptr || !target->isEnabled() || key == 0) return false;
  QWidget* top = target->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return false;
  // A key for a control is pressed while the control has the focus, as a person's click gives
  // it; one for the window goes to whatever has the focus there.
  if (target->focusPolicy() != Qt::NoFocus && !target->hasFocus()) target->setFocus(Qt::MouseFocusReason);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  press.setTimestamp(next_time());
  QApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  release.setTimestamp(next_time());
  QApplication::sendEvent(window, &release);
  return true;
}

bool View::act(const Action& a, const Object&) {
  switch (a.kind) {
    case Action::Kind::Click: return reports_clicks() && send_click(widget_, false, false);
    case Action::Kind::DoubleClick:
      return reports_double_clicks() && send_click(widget_, true, false);
    case Action::Kind::RightClick: return send_click(widget_, false, true);
    case Action::Kind::Key: return send_key(widget_, a.number);
    default: return false;
  }
}

}  // namespace kesh::qt
