// Drawing without a display: fixed text metrics, every operation recorded as a text line, and
// lines, points and shapes painted into a canvas whose picture can be taken.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kesh/bitmap.h"
#include "kesh/headless/headless.h"

namespace kesh {

namespace {

std::string colour(int32_t c) {
  // A negative value is no paintable colour (`plot` skips it), so it is written as a plain number:
  // -1 gives "-1", while 255 gives "0x0000FF".
  if (c < 0) return std::to_string(c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}

// A text in double quotes, its line ends, quotes and backslashes escaped. (Named apart from
// std::quoted, which a call with a std::string would find instead.)
std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '"' || c == '\\') out += '\\', out += c;
    else out += c;
  }
  return out + "\"";
}

std::string coords(const DrawOp& op) {
  return std::to_string(op.x1) + " " + std::to_string(op.y1) + " " + std::to_string(op.x2) + " " +
         std::to_string(op.y2);
}

std::string describe(const DrawOp& op) {
  switch (op.kind) {
    case DrawOp::Kind::Line:
      return "line " + coords(op) + " style=" + std::to_string(op.style) + " pen=" + colour(op.pen);
    case DrawOp::Kind::Point:
      return "point " + std::to_string(op.x1) + " " + std::to_string(op.y1) + " pen=" + colour(op.pen);
    case DrawOp::Kind::Shape:
      return "shape " + std::to_string(op.shape) + " " + coords(op) + " style=" +
             std::to_string(op.style) + " pen=" + colour(op.pen) + " fill=" + colour(op.fill);
    case DrawOp::Kind::Text: {
      std::string font = in_quotes(op.font.name) + " " + std::to_string(op.font.size);
      if (op.font.bold) font += " bold";
      if (op.font.italic) font += " italic";
      return "text " + coords(op) + " flags=" + std::to_string(op.flags) + " pen=" +
             colour(op.pen) + " font=" + font + " " + in_quotes(op.text);
    }
    // For a picture `text` holds the file name, used when no bytes came along; otherwise only the
    // number of bytes is recorded, not their content.
    case DrawOp::Kind::Picture:
      return "picture " + coords(op) + " flags=" + std::to_string(op.flags) + " colour=" +
             colour(op.colour) +
             (op.picture.empty() ? " file=" + in_quotes(op.text)
                                 : " bytes=" + std::to_string(op.picture.size()));
    case DrawOp::Kind::Window:
      return "window " + std::to_string(op.shape) + " " + coords(op) + " " + std::to_string(op.flags);
    case DrawOp::Kind::NewPage:
      return "newpage " + std::to_string(op.flags);
  }
  return {};
}

void plot(HeadlessBackend::Canvas& c, int32_t x, int32_t y, int32_t colour) {
  // All clipping happens here, so callers may pass points outside the canvas. A negative colour
  // leaves the pixel as it was.
  if (colour < 0 || x < 0 || y < 0 || x >= c.extent.width || y >= c.extent.height) return;
  // Rows follow one another from the top: in a canvas 100 wide, point (3, 2) is pixel 203. The
  // cast comes first so that the product is not computed in 32 bits.
  c.pixels[static_cast<std::size_t>(y) * c.extent.width + x] = colour;
}

// Bresenham's line, both ends included. `dy` is kept negative and `e` holds the running error:
// from (0, 0) to (3, 1) it starts at 2 and plots (0, 0), (1, 0), (2, 1), (3, 1).
void line(HeadlessBackend::Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pen) {
  int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, e = dx + dy;
  // The limit bounds the work for far-off coordinates, since points outside the canvas are stepped
  // through too; a line is cut after 100,000 points.
  for (int guard = 0; guard < 100000; ++guard) {
    plot(c, x1, y1, pen);
    if (x1 == x2 && y1 == y2) break;
    // Taken once before both tests, because the first step already changes `e`.
    int32_t e2 = 2 * e;
    if (e2 >= dy) e += dy, x1 += sx;
    if (e2 <= dx) e += dx, y1 += sy;
  }
}

void shape(HeadlessBackend::Canvas& c, const DrawOp& op) {
  int32_t left = std::min(op.x1, op.x2), right = std::max(op.x1, op.x2);
  int32_t top = std::min(op.y1, op.y2), bottom = std::max(op.y1, op.y2);
  // Limits the loops to the canvas and one pixel around it, however large the shape is. `inside`
  // still uses the unclipped corners, so a shape running off the canvas gets no false outline
  // along the canvas border.
  left = std::max(left, -1), top = std::max(top, -1);
  right = std::min(right, c.extent.width), bottom = std::min(bottom, c.extent.height);
  const bool ellipse = op.shape == 3;
  const double cx = (op.x1 + op.x2) / 2.0, cy = (op.y1 + op.y2) / 2.0;
  // At least half a pixel, so an ellipse with no width or height does not divide by zero.
  const double rx = std::max(std::abs(op.x2 - op.x1) / 2.0, 0.5);
  const double ry = std::max(std::abs(op.y2 - op.y1) / 2.0, 0.5);
  auto inside = [&](int32_t x, int32_t y) {
    if (x < std::min(op.x1, op.x2) || x > std::max(op.x1, op.x2) || y < std::min(op.y1, op.y2) ||
        y > std::max(op.y1, op.y2))
      return false;
    if (!ellipse) return true;
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= right; ++x) {
      if (!inside(x, y)) continue;
      // An edge pixel has at least one of its four neighbours outside. A rectangle from (0, 0) to
      // (4, 4) covers 25 pixels: 16 of edge and 9 of filling. With style 0 the edge takes the fill
      // colour too.
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      plot(c, x, y, edge && op.style != 0 ? op.pen : op.fill);
    }
}

HeadlessBackend::Canvas new_canvas(const CanvasExtent& made) {
  HeadlessBackend::Canvas c;
  c.extent = made.extent;
  c.back = made.back;
  c.pixels.assign(static_cast<std::size_t>(c.extent.width) * c.extent.height, c.back);
  return c;
}

}  // namespace

Size HeadlessBackend::measure(const Font& font, std::string_view line) {
  const int32_t size = font.size > 0 ? font.size : 8;
  // Adding 4 before dividing by 8 rounds to the nearest pixel: size 8 gives 6 by 13, size 12 gives
  // 9 by 20 (19.5 rounded up).
  const int32_t width = std::max(1, (6 * size + 4) / 8);
  const int32_t height = std::max(1, (13 * size + 4) / 8);
  return Size{width * static_cast<int32_t>(line.size()), height};
}

void HeadlessBackend::start_drawing(const Window& w, const Rect& extent, int32_t back) {
  Canvas c = new_canvas(canvas_extent(extent, back));
  c.ops.push_back("start " + std::to_string(extent.x) + " " + std::to_string(extent.y) + " " +
                  std::to_string(c.extent.width) + " " + std::to_string(c.extent.height) +
                  " back=" + colour(back));
  // Replaces any earlier canvas of the window, so its pixels and recorded operations start afresh.
  canvases[w.self.handle] = std::move(c);
}

void HeadlessBackend::draw(const Window* w, const DrawOp& op) {
  if (w == nullptr) {
    // Without a window the operation goes to the last page of the job being printed, which must
    // already have a page; with no unfinished job it is dropped.
    if (!jobs.empty() && !jobs.back().finished) jobs.back().pages.back().push_back(describe(op));
    return;
  }
  auto it = canvases.find(w->self.handle);
  // A window drawn on without start_drawing gets its canvas here, and its record then has no
  // "start" line.
  if (it == canvases.end()) it = canvases.emplace(w->self.handle, new_canvas(window_canvas(*w))).first;
  Canvas& c = it->second;
  c.ops.push_back(describe(op));
  switch (op.kind) {
    case DrawOp::Kind::Line:
      // Style 0 paints no line, though the operation has been recorded above.
      if (op.style != 0) line(c, op.x1, op.y1, op.x2, op.y2, op.pen);
      break;
    case DrawOp::Kind::Point:
      plot(c, op.x1, op.y1, op.pen);
      break;
    case DrawOp::Kind::Shape:
      shape(c, op);
      break;
    default:
      break;
  }
}

std::string HeadlessBackend::picture_of(const Window& w) {
  auto it = canvases.find(w.self.handle);
  if (it == canvases.end()) {
    // A window never drawn on gives a blank picture; this canvas is not stored, so taking a
    // picture adds nothing to `canvases`.
    const Canvas c = new_canvas(window_canvas(w));
    return encode_bmp(c.extent.width, c.extent.height, c.pixels);
  }
  return encode_bmp(it->second.extent.width, it->second.extent.height, it->second.pixels);
}

}  // namespace kesh
