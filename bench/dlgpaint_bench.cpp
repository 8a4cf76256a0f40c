// Repainting the edited dialog (DLGEDIT.DRAWWINDOW) with 25 and with 255 controls, as every click,
// key and drag of the Dialog window does.
//
// On the headless back-end's recording canvas (emptied between repaints, as the Dialog window's
// paint starts afresh each time), beside the floor of the same control pictures drawn straight
// from rectangles known in advance: the difference is what reading the property lists and
// converting dialog units cost per repaint.
//
// In a real window (the "qt" back-end on the offscreen platform, the window shown and its client
// area repainted on screen), beside the toolkit alone: the same lines, rectangles and texts that
// the repaint draws, painted with one QPainter from values ready in memory onto an image that a
// plain widget shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "dialogs/unit_windows.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_geometry.h"
#include "kesh/backend.h"
#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/windows.h"

namespace {

using rt::Value;

const char* const TYPES[] = {"Label", "Pushbutton", "Edit", "Checkbox", "Listbox"};

const char* const WINDOW =
    "NAME=benchdlg\nTYPEOF=Dialog\nPOSITION=0 0 300 180\nBORDERSTYLE=2\nCAPTION=Bench\nMENU=m\nCLOSEBOX=1\n"
    "FONTNAME=MS Sans Serif\nFONTSIZE=8\n";

std::string control(int i) {
  return "NAME=c" + std::to_string(i) + "\nTYPEOF=" + TYPES[i % 5] + "\nPOSITION=" + std::to_string(i % 40 * 6) + " " +
         std::to_string(i / 40 * 12) + " 40 10\nCAPTION=Item " + std::to_string(i) + "\n";
}

std::unique_ptr<kesh::Backend> offscreen() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return kesh::make_qt_backend();
}

// The headless back-end that also keeps every drawing operation and the surface's extent.
struct RecordingBackend : kesh::HeadlessBackend {
  void start_drawing(const kesh::Window& w, const kesh::Rect& extent, int32_t back) override {
    surface = extent;
    HeadlessBackend::start_drawing(w, extent, back);
  }
  void draw(const kesh::Window* w, const kesh::DrawOp& op) override {
    drawn.push_back(op);
    HeadlessBackend::draw(w, op);
  }
  kesh::Rect surface;
  std::vector<kesh::DrawOp> drawn;
};

struct Session {
  Session(std::unique_ptr<kesh::Backend> backend, int count) : driver(std::move(backend)), controls(count) {
    kesh::model().set_reader([](const std::string&, const std::string&, kesh::rc::WindowDefinition& out) {
      out.objects = {WINDOW};
      return std::string();
    });
    // The unit starts once in the process, as in the environment.
    static const bool started = (DLGEDIT::DLGEDIT_UNITINIT(), true);
    (void)started;
    dialogs::bind_window(window, "benchdlg", [](int32_t, int32_t, int32_t) { return 0; });
    rt::LOAD(window);
    rt::SHOW(window, 0);
    objects = Value::array(0, DLGEDIT::MAX_CONTROLS, Value::string({}, DLGEDIT::DIALOG_ELEMENT_MAX));
    menu = objects;
    objects.as_array().at(0)->as_str().assign(WINDOW);
    for (int i = 1; i <= controls; ++i) objects.as_array().at(i)->as_str().assign(control(i));
    menu.as_array().at(0)->as_str().assign("NAME=m\nPOSITION=0\n");
    menu.as_array().at(1)->as_str().assign("NAME=f\nCAPTION=File\nPOSITION=1\n");
    menu.as_array().at(2)->as_str().assign("NAME=e\nCAPTION=Edit\nPOSITION=1\n");
  }
  ~Session() {
    rt::UNLOAD(window);
    dialogs::release_window(window);
    kesh::model().set_reader(nullptr);
  }
  void repaint() { DLGEDIT::DRAWWINDOW(window, objects, menu, "8 8", "10 10 10 10", "2", "1", "", "", "40"); }
  std::vector<std::string>& ops() {
    auto* b = static_cast<kesh::HeadlessBackend*>(&kesh::backend());
    return b->canvases[kesh::GetHandle("benchdlg", 0, 0)].ops;
  }
  kesh::Driver driver;
  int controls;
  Value window, objects, menu;
};

void BM_RepaintDialog(benchmark::State& state) {
  Session s(kesh::make_headless_backend(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.ops().clear();
    s.repaint();
  }
  if (rt::pending() != 0) state.SkipWithError("an error is pending");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RepaintDialog)->Arg(25)->Arg(255);

// The floor: the same pictures at rectangles worked out once.
void BM_RepaintDialogFloor(benchmark::State& state) {
  Session s(kesh::make_headless_backend(), static_cast<int>(state.range(0)));
  std::vector<DLGDRAW::TRECT> rects;
  for (int i = 1; i <= s.controls; ++i) {
    DLGDRAW::TRECT r{i % 40 * 6, i / 40 * 12, 40, 10};
    DLGEDIT::RCUNITSTOPIXELS(s.window, r.x, r.y, r.width, r.height);
    rects.push_back(r);
  }
  for (auto _ : state) {
    s.ops().clear();
    for (int i = 1; i <= s.controls; ++i) {
      const DLGDRAW::TRECT& r = rects[static_cast<std::size_t>(i - 1)];
      const std::string caption = "Item " + std::to_string(i);
      switch (i % 5) {
        case 0: DLGDRAW::DRAWLABEL(s.window, 0, 0, caption, "c", r); break;
        case 1: DLGDRAW::DRAWPUSHBUTTON(s.window, caption, 0, "c", r); break;
        case 2: DLGDRAW::DRAWEDIT(s.window, 0, 0, "c", r, 0); break;
        case 3: DLGDRAW::DRAWCHECKBOX(s.window, 1, caption, "c", r); break;
        default: DLGDRAW::DRAWLISTBOX(s.window, 0, "c", r, 0); break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RepaintDialogFloor)->Arg(25)->Arg(255);

void BM_RepaintDialogQt(benchmark::State& state) {
  Session s(offscreen(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.repaint();
    QApplication::processEvents();
  }
  if (rt::pending() != 0) state.SkipWithError("an error is pending");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RepaintDialogQt)->Arg(25)->Arg(255)->Unit(benchmark::kMicrosecond);

// One drawing operation as a plain Qt program holds it.
struct Shape {
  kesh::DrawOp::Kind kind;
  QRect rect;
  QLine line;
  QPen pen;
  QBrush brush;
  QFont font;
  int flags = 0;
  QString text;
};

// A plain widget that shows an image.
class Surface : public QWidget {
 public:
  explicit Surface(const QImage& image) : image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, image_);
  }

 private:
  const QImage& image_;
};

// The peer: the repaint's own lines, rectangles and texts (recorded once on the headless
// back-end) painted with QPainter directly.
void BM_QPainter_Peer(benchmark::State& state) {
  auto* recorder = new RecordingBackend;
  std::vector<kesh::DrawOp> drawn;
  kesh::Rect surface;
  {
    Session s(std::unique_ptr<kesh::Backend>(recorder), static_cast<int>(state.range(0)));
    s.repaint();
    drawn = recorder->drawn;
    surface = recorder->surface;
  }
  kesh::Driver driver(offscreen());
  std::vector<Shape> shapes;
  for (const kesh::DrawOp& op : drawn) {
    Shape s{op.kind, QRect(QPoint(op.x1, op.y1), QPoint(op.x2, op.y2)).normalized(), QLine(op.x1, op.y1, op.x2, op.y2),
            QPen(kesh::qt::qcolour(op.pen), 0), op.fill < 0 ? QBrush(Qt::NoBrush) : QBrush(kesh::qt::qcolour(op.fill)),
            kesh::qt::qfont(op.font), static_cast<int>(Qt::AlignLeft | Qt::AlignTop), kesh::qt::qstr(op.text)};
    shapes.push_back(s);
  }
  QImage image(surface.width, surface.height, QImage::Format_RGB32);
  Surface widget(image);
  widget.resize(surface.width, surface.height);
  widget.show();
  for (auto _ : state) {
    image.fill(Qt::white);
    {
      QPainter p(&image);
      for (const Shape& s : shapes) {
        switch (s.kind) {
          case kesh::DrawOp::Kind::Line:
            p.setPen(s.pen);
            p.drawLine(s.line);
            break;
          case kesh::DrawOp::Kind::Shape:
            p.setPen(s.pen);
            p.setBrush(s.brush);
            p.drawRect(s.rect.adjusted(0, 0, -1, -1));
            break;
          case kesh::DrawOp::Kind::Text:
            p.setPen(s.pen);
            p.setFont(s.font);
            p.drawText(s.rect, s.flags, s.text);
            break;
          default:
            break;
        }
      }
    }
    widget.update();
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QPainter_Peer)->Arg(25)->Arg(255)->Unit(benchmark::kMicrosecond);

}  // namespace
