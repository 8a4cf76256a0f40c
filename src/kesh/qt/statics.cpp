// Controls that show rather than take input: labels, icons and images, shapes, progress bars, and
// the scroll bar, whose moves the person makes are reported.
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

class LabelView : public View {
 public:
  // A label whose caption in the resource script marks an access key has access keys; the others
  // (most of them show what the program puts there) take no key.
  LabelView(WindowView& window, const Object& o, CaptionLabel* label)
      : View(window, o, label), label_(label), access_keys_(access_key(o.property("CAPTION")) != 0) {
    label->setTextFormat(Qt::PlainText);
    const std::string alignment = o.property("ALIGNMENT");
    Qt::Alignment across = alignment == "1" ? Qt::AlignHCenter : alignment == "2" ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(across | Qt::AlignTop);
    label->set_wrapping(alignment != "3");
    if (o.property("BORDERSTYLE") == "1") label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

 protected:
  void show_caption(const Object& o) override {
    label_->set_caption(qstr(access_keys_ ? o.caption : strip_access_keys(o.caption)), access_keys_);
  }

 private:
  CaptionLabel* label_;
  bool access_keys_;
};

// An icon or an image: the picture at its own size from the top left corner.
class PictureView : public View {
 public:
  PictureView(WindowView& window, const Object& o, QLabel* label) : View(window, o, label), label_(label) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (o.property("BORDERSTYLE") == "1") label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

 protected:
  void show_look(const Window& w, const Object& o) override {
    View::show_look(w, o);
    QImage picture = object_picture(w, o);
    label_->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
  }

 private:
  QLabel* label_;
};

class ShapeWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int shape = 0;
  bool border = true;
  QColor fill, line;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setBrush(fill);
    p.setPen(border ? QPen(line) : QPen(Qt::NoPen));
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (shape == 3)
      p.drawEllipse(r);
    else
      p.drawRect(r);
  }
};

// A rectangle or an ellipse (SHAPE 3) filled with the back colour, edged in the fore colour.
class ShapeView : public View {
 public:
  ShapeView(WindowView& window, const Object& o, ShapeWidget* shape) : View(window, o, shape), shape_(shape) {
    shape->shape = parse_int(o.property("SHAPE")).value_or(0);
    shape->border = o.property("BORDERSTYLE") != "0";
  }

 protected:
  void show_look(const Window&, const Object& o) override {
    shape_->fill = qcolour(o.back_colour);
    shape_->line = qcolour(o.fore_colour);
    shape_->update();
  }

 private:
  ShapeWidget* shape_;
};

// The range a bar shows: the control's MIN to MAX, 0 to 100 when they give none.
std::pair<int, int> range_of(const Object& o) {
  return o.max > o.min ? std::pair<int, int>{o.min, o.max} : std::pair<int, int>{0, 100};
}

Qt::Orientation orientation_of(const Object& o) {
  return o.property("ALIGNMENT") == "5" ? Qt::Vertical : Qt::Horizontal;
}

class ProgressView : public View {
 public:
  ProgressView(WindowView& window, const Object& o, QProgressBar* bar) : View(window, o, bar), bar_(bar) {
    bar->setOrientation(orientation_of(o));
    bar->setTextVisible(false);
  }

 protected:
  void show_value(const Object& o) override {
    auto [low, high] = range_of(o);
    bar_->setRange(low, high);
    bar_->setValue(std::clamp(o.value, low, high));
  }
  void show_look(const Window& w, const Object& o) override {
    View::show_look(w, o);
    QPalette p = bar_->palette();
    p.setColor(QPalette::Highlight, qcolour(o.fore_colour == 0 ? 0x800000 : o.fore_colour));
    bar_->setPalette(p);
  }

 private:
  QProgressBar* bar_;
};

class ScrollView : public View {
 public:
  ScrollView(WindowView& window, const Object& o, QScrollBar* bar) : View(window, o, bar), bar_(bar) {
    bar->setOrientation(orientation_of(o));
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int value) {
      if (backend().applying()) return;
      const int32_t h = handle(), id = this->id();
      backend().report(h, id, [h, id, value] { input::scroll(h, id, value); });
    });
  }

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

 protected:
  void show_value(const Object& o) override {
    QtBackend::Applying applying(backend());
    auto [low, high] = range_of(o);
    bar_->setRange(low, high);
    bar_->setValue(std::clamp(o.value, low, high));
  }

 private:
  QScrollBar* bar_;
};

}  // namespace

std::unique_ptr<View> make_static(WindowView& window, const Window&, const Object& o) {
  QWidget* parent = window.client();
  if (o.type == "Label") return std::make_unique<LabelView>(window, o, new CaptionLabel(parent));
  if (o.type == "Icon" || o.type == "Image") return std::make_unique<PictureView>(window, o, new QLabel(parent));
  if (o.type == "Shape") return std::make_unique<ShapeView>(window, o, new ShapeWidget(parent));
  if (o.type == "Progressbar") return std::make_unique<ProgressView>(window, o, new QProgressBar(parent));
  if (o.type == "Scrollbar") return std::make_unique<ScrollView>(window, o, new QScrollBar(parent));
  return nullptr;
}

}  // namespace kesh::qt
