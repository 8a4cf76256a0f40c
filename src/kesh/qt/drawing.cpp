// Drawing and measuring: text measured in the real font, drawing operations painted onto a
// window's canvas (shown in its client area) or onto the print job's page, and the picture of
// what a window's canvas holds.
//
// Coordinates are pixels at 96 dots per inch on both: the canvas is such an image, and a print
// job's painter is scaled to the printer's resolution. Rectangles include both corners. Text is
// drawn without a background in the font and fore colour of the window or job; a picture is
// stretched over its rectangle, or (flag 0x200) kept at its size (made smaller when it does not
// fit) and placed in it by its alignment, drawn at its own size where no rectangle is given; a
// key colour other than 0 is left transparent. Alignments are the library's 3 by 3 grid in the
// low four bits (1 top left, 2 top, 3 top right ... 5 centre ... 9 bottom right; 0 top left for
// text and centre for a picture). Shapes:
// 3 an ellipse, 2 a rectangle with round corners, anything else a rectangle; style 0 draws
// without an edge (as lines of style 0 draw nothing).
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <utility>

#include "kesh/bitmap.h"
#include "kesh/qt/qt.h"
#include "os/files.h"

namespace kesh::qt {

namespace {

constexpr int32_t PICTURE_CENTRED = 0x200;

QRect corners(const DrawOp& op) { return QRect(QPoint(op.x1, op.y1), QPoint(op.x2, op.y2)).normalized(); }

// The font at its size in pixels at 96 dots per inch, whatever device it paints on.
QFont pixel_font(const Font& font) {
  QFont f = qfont(font);
  f.setPixelSize(static_cast<int>(std::lround(f.pointSizeF() * 96.0 / 72.0)));
  return f;
}

// Column and row (0, 1 or 2) of an alignment of the grid; `fallback` for one outside 1 to 9.
std::pair<int, int> grid_cell(int32_t flags, int32_t fallback) {
  int32_t a = flags & 0xF;
  if (a < 1 || a > 9) a = fallback;
  return {(a - 1) % 3, (a - 1) / 3};
}

Qt::Alignment text_alignment(int32_t flags) {
  const auto [column, row] = grid_cell(flags, 1);
  static const Qt::Alignment across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static const Qt::Alignment down[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  return across[column] | down[row];
}

QImage op_picture(const DrawOp& op) {
  if (!op.picture.empty()) return picture_image(op.picture);
  if (op.text.empty()) return {};
  // A file named as the language names files ("\" or "/" between folders).
  return file_picture(op.text);
}

// Gives the painter the pen, brush or font unless it holds it already.
void use_pen(QPainter& p, PaintState& s, PaintState::Pen pen, int32_t colour) {
  if (s.pen == pen && (pen == PaintState::Pen::None || s.pen_colour == colour)) return;
  s.pen = pen;
  s.pen_colour = colour;
  switch (pen) {
    case PaintState::Pen::None: p.setPen(QPen(Qt::NoPen)); break;
    case PaintState::Pen::Hairline: p.setPen(QPen(qcolour(colour), 0)); break;
    default: p.setPen(qcolour(colour)); break;  // text: the colour's own pen
  }
}

void use_brush(QPainter& p, PaintState& s, int32_t fill) {
  const int32_t brush = fill < 0 ? NO_COLOUR : fill;
  if (s.brush_set && s.brush == brush) return;
  s.brush_set = true;
  s.brush = brush;
  p.setBrush(brush == NO_COLOUR ? QBrush(Qt::NoBrush) : QBrush(qcolour(brush)));
}

void use_font(QPainter& p, PaintState& s, const Font& font) {
  if (s.font && *s.font == font) return;
  s.font = font;
  p.setFont(pixel_font(font));
}

}  // namespace

void paint(QPainter& p, const DrawOp& op, PaintState& state) {
  using Pen = PaintState::Pen;
  switch (op.kind) {
    case DrawOp::Kind::Line:
      if (op.style == 0) return;
      use_pen(p, state, Pen::Hairline, op.pen);
      p.drawLine(op.x1, op.y1, op.x2, op.y2);
      return;
    case DrawOp::Kind::Point:
      use_pen(p, state, Pen::Hairline, op.pen);
      p.drawPoint(op.x1, op.y1);
      return;
    case DrawOp::Kind::Shape: {
      const QRect r = corners(op);
      use_brush(p, state, op.fill);
      use_pen(p, state, op.style == 0 ? Pen::None : Pen::Hairline, op.pen);
      const QRect outline = op.style == 0 ? r : r.adjusted(0, 0, -1, -1);
      if (op.shape == 3)
        p.drawEllipse(outline);
      else if (op.shape == 2)
        p.drawRoundedRect(outline, 4, 4);
      else
        p.drawRect(outline);
      return;
    }
    case DrawOp::Kind::Text: {
      QString text = qstr(op.text);
      text.remove(QLatin1Char('\r'));
      if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
      use_font(p, state, op.font);
      use_pen(p, state, Pen::Text, op.pen);
      const int wrap = (op.flags & 0x10) != 0 ? Qt::TextWordWrap : 0;
      const int access_keys = (op.flags & TEXT_ACCESS_KEYS) != 0 ? Qt::TextShowMnemonic : 0;
      p.drawText(corners(op), static_cast<int>(text_alignment(op.flags)) | wrap | access_keys, text);
      return;
    }
    case DrawOp::Kind::Picture: {
      QImage image = op_picture(op);
      if (image.isNull()) return;
      if (op.colour != 0) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = qcolour(op.colour).rgb();
        for (int y = 0; y < image.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
        }
      }
      const QRect r = corners(op);
      const bool given = op.x2 > op.x1 && op.y2 > op.y1;
      if (!given) {
        p.drawImage(QPoint(op.x1, op.y1), image);
      } else if ((op.flags & PICTURE_CENTRED) != 0) {
        QSize size = image.size();
        if (size.width() > r.width() || size.height() > r.height()) size.scale(r.size(), Qt::KeepAspectRatio);
        const auto [column, row] = grid_cell(op.flags, 5);
        const QRect target(QPoint(r.x() + (r.width() - size.width()) * column / 2,
                                  r.y() + (r.height() - size.height()) * row / 2),
                           size);
        p.drawImage(target, image);
      } else {
        p.drawImage(r, image);
      }
      return;
    }
    case DrawOp::Kind::Window:
    case DrawOp::Kind::NewPage:
      return;
  }
}

Size QtBackend::measure(const Font& font, std::string_view line) {
  if (!metrics_font_ || !(*metrics_font_ == font)) {
    const QFont f = qfont(font);
    metrics_.emplace(f);
    metrics_font_ = font;
    // A line is as high as the glyphs reach up and down, each part rounded up to whole pixels,
    // as the desktop the dialogs were designed on measures a font's character height.
    const QFontMetricsF exact(f);
    metrics_height_ = std::max(static_cast<int>(std::ceil(exact.ascent()) + std::ceil(exact.descent())),
                               metrics_->height());
  }
  return Size{metrics_->horizontalAdvance(qstr(line)), metrics_height_};
}

void QtBackend::start_drawing(const Window& w, const Rect& extent, int32_t back) {
  if (WindowView* view = view_of(w.self.handle)) view->start_canvas(canvas_extent(extent, back));
}

void QtBackend::draw(const Window* w, const DrawOp& op) {
  if (w == nullptr) {
    draw_on_page(op);
    return;
  }
  if (WindowView* view = view_of(w->self.handle)) view->paint_on_canvas(*w, op);
}

std::string QtBackend::picture_of(const Window& w) {
  WindowView* view = view_of(w.self.handle);
  if (view == nullptr) return {};
  view->close_painter();
  const QImage image = view->canvas(w).image.convertToFormat(QImage::Format_RGB32);
  std::vector<int32_t> pixels(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) + static_cast<std::size_t>(x)] =
          colour_of(QColor::fromRgb(line[x]));
  }
  return encode_bmp(image.width(), image.height(), pixels);
}

bool QtBackend::save_picture(const Window& w, const std::string& file) {
  WindowView* view = view_of(w.self.handle);
  if (view == nullptr || view->frame() == nullptr) return false;
  view->end_paint_pass();
  return view->frame()->grab().toImage().save(QString::fromStdString(file), "PNG");
}

bool QtBackend::save_screen(const std::string& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!person_at_display() || screen == nullptr) return false;
  // The window manager frames, moves and paints the windows in its own time: it has done what
  // it was asked, and the windows have drawn what follows, before the picture.
  settle();
  deliver_all();
  return screen->grabWindow(0).toImage().save(QString::fromStdString(file), "PNG");
}

}  // namespace kesh::qt
