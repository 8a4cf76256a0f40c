// Buttons: push buttons and bitmap buttons, check boxes, radio buttons and group boxes.
//
// A check box or radio button shows the model's value and never changes it itself: the person's
// click is reported, the model toggles the box or clears the radio group, and the views show
// what the model then holds.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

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
    push_->setDefault(parse_bool(o.property("DEFAULT")).value_or(false));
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
    QAbstractButton* button = nullptr;
    if (o.type == "Checkbox") {
      button = new ModelButton<QCheckBox>(parent);
    } else {
      auto* radio = new ModelButton<QRadioButton>(parent);
      radio->setAutoExclusive(false);
      button = radio;
    }
    button->setCheckable(true);
    // ALIGNMENT 0 puts the box to the right of the caption.
    if (o.property("ALIGNMENT") == "0") button->setLayoutDirection(Qt::RightToLeft);
    return std::make_unique<ButtonView>(window, o, button);
  }
  if (o.type == "Groupbox") return std::make_unique<GroupBoxView>(window, o, new QGroupBox(parent));
  return nullptr;
}

}  // namespace kesh::qt
