// Buttons: push buttons and bitmap buttons, check boxes, radio buttons and group boxes.
//
// A check box or radio button shows the model's value and never changes it itself: the person's
// click is reported, the model toggles the box or clears the radio group, and the views show
// what the model then holds. In a radio group the arrow keys move to the next member and choose
// it (input::next_in_group), and the group is one stop of the Tab key, as in dialogs: only its
// chosen member, or while none is chosen its first one the person can reach, takes the focus by
// Tab; any member takes it by a click.
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

template <typename Base>
class ModelButton : public Base {
 public:
  explicit ModelButton(QWidget* parent) : Base(parent) {}

 protected:
  void nextCheckState() override {}
  // The whole control takes the click, as on the desktop the dialogs were designed for: a
  // caption is often much narrower than its control, and a click beside it, still on the
  // control, is the person's click on the box.
  bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
};

// A radio button that leaves its arrow keys to its view, which moves within the group.
class RadioButton : public ModelButton<QRadioButton> {
 public:
  using ModelButton::ModelButton;
  std::function<void(bool forward)> on_arrow;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const int k = e->key();
    const bool arrow = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
    const Qt::KeyboardModifiers held = e->modifiers() & ~Qt::KeypadModifier;
    if (!arrow || held != Qt::NoModifier || !on_arrow) return ModelButton::keyPressEvent(e);
    on_arrow(k == Qt::Key_Down || k == Qt::Key_Right);
  }
};

class ButtonView : public View {
 public:
  ButtonView(WindowView& window, const Object& o, QAbstractButton* button)
      : View(window, o, button), button_(button) {
    QObject::connect(button, &QAbstractButton::clicked, button, [this] {
      const int32_t h = handle(), id = this->id();
      backend().report(h, id, [h, id] { input::click(h, id); });
    });
  }

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind != Action::Kind::Click) return View::act(a, o);
    if (!button_->isEnabled() || !button_->isVisibleTo(window().client())) return false;
    button_->click();
    return true;
  }

 protected:
  void show_caption(const Object& o) override { button_->setText(qstr(o.caption)); }
  void show_value(const Object& o) override {
    if (button_->isCheckable()) button_->setChecked(o.value != 0);
  }

  QAbstractButton* button_;
};

class PushButtonView : public ButtonView {
 public:
  PushButtonView(WindowView& window, const Object& o, QPushButton* button, bool pictured)
      : ButtonView(window, o, button), push_(button), pictured_(pictured) {
    // Which button is drawn as the default is the window's to say (WindowView::show_enter_button).
    push_->setAutoDefault(false);
  }

 protected:
  void show_caption(const Object& o) override {
    if (!pictured_ || push_->icon().isNull()) ButtonView::show_caption(o);
  }
  void show_look(const Window& w, const Object& o) override {
    ButtonView::show_look(w, o);
    if (!pictured_) return;
    QImage picture = object_picture(w, o);
    push_->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    push_->setIconSize(QSize(std::max(o.position.width - 6, 1), std::max(o.position.height - 6, 1)));
    push_->setText(picture.isNull() ? qstr(o.caption) : QString());
  }

 private:
  QPushButton* push_;
  bool pictured_;
};

class RadioView : public ButtonView {
 public:
  RadioView(WindowView& window, const Object& o, RadioButton* radio) : ButtonView(window, o, radio) {
    radio->on_arrow = [this](bool forward) {
      const int32_t h = handle(), next = input::next_in_group(h, id(), forward);
      View* to = next != 0 ? this->window().view(next) : nullptr;
      if (to == nullptr) return;
      to->widget()->setFocus(Qt::TabFocusReason);
      backend().report(h, next, [h, next] { input::click(h, next); });
    };
  }

 protected:
  void show_value(const Object& o) override {
    ButtonView::show_value(o);
    mark_tab_stop();
  }
  void show_state(const Object& o) override {
    ButtonView::show_state(o);
    mark_tab_stop();
  }

 private:
  // Gives the Tab key's stop of the group to its chosen member the person can reach, else to its
  // first one the person can reach.
  void mark_tab_stop() {
    Window* w = model().window(handle());
    Object* self = w != nullptr ? w->object(id()) : nullptr;
    if (self == nullptr) return;
    const std::vector<Object*> group = model().radio_group(*w, *self);
    const Object* stop = nullptr;
    for (const Object* m : group) {
      const bool reachable = m->type == "Radiobutton" && m->enabled && m->visible;
      if (reachable && (stop == nullptr || (m->value != 0 && stop->value == 0))) stop = m;
    }
    for (const Object* m : group) {
      // The window registers a view once it is shown whole: this one may not be yet.
      View* v = m == self ? this : window().view(m->id);
      if (v != nullptr) v->widget()->setFocusPolicy(m == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
  }
};

class GroupBoxView : public View {
 public:
  GroupBoxView(WindowView& window, const Object& o, QGroupBox* box) : View(window, o, box), box_(box) {}

 protected:
  void show_caption(const Object& o) override { box_->setTitle(qstr(o.caption)); }

 private:
  QGroupBox* box_;
};

}  // namespace

std::unique_ptr<View> make_button(WindowView& window, const Window&, const Object& o) {
  QWidget* parent = window.client();
  if (o.type == "Pushbutton" || o.type == "Bitmapbutton") {
    auto* button = new QPushButton(parent);
    button->setFocusPolicy(Qt::StrongFocus);
    return std::make_unique<PushButtonView>(window, o, button, o.type == "Bitmapbutton");
  }
  if (o.type == "Checkbox" || o.type == "Radiobutton") {
    // The model clears a radio group, not the toolkit.
    RadioButton* radio = o.type == "Radiobutton" ? new RadioButton(parent) : nullptr;
    if (radio != nullptr) radio->setAutoExclusive(false);
    QAbstractButton* button =
        radio != nullptr ? static_cast<QAbstractButton*>(radio) : new ModelButton<QCheckBox>(parent);
    button->setCheckable(true);
    // ALIGNMENT 0 puts the box to the right of the caption.
    if (o.property("ALIGNMENT") == "0") button->setLayoutDirection(Qt::RightToLeft);
    if (radio != nullptr) return std::make_unique<RadioView>(window, o, radio);
    return std::make_unique<ButtonView>(window, o, button);
  }
  if (o.type == "Groupbox") return std::make_unique<GroupBoxView>(window, o, new QGroupBox(parent));
  return nullptr;
}

}  // namespace kesh::qt
