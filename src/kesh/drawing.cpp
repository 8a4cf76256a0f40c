// KESH routines of the drawing family: drawing, measuring and printing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/stand_in.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// Common last step of the drawing routines. The target's colours and font are filled in here, at
// the moment of drawing, so callers set just the shape, place and flags. A handle without a usable
// target returns its error before the back-end is called.
int32_t draw(int32_t handle, DrawOp op) {
  DrawTarget t = drawing_target(handle);
  if (t.error != 0) return t.error;
  op.pen = t.fore;
  op.fill = t.back;
  op.font = *t.font;
  backend().draw(t.window, op);
  return 0;
}

DrawOp op_of(DrawOp::Kind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  DrawOp op;
  op.kind = kind;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  return op;
}

// The font text is measured in: the window's, or the print job's for handle 0.
const Font* measuring_font(int32_t handle) {
  // The job's font exists whether or not a job is running, so measuring for handle 0 does not
  // fail. For a handle with no loaded window the result is null, which callers must turn into an
  // error.
  if (handle == 0) return &model().job_font;
  Window* w = model().window(handle);
  return w != nullptr ? &w->self.font : nullptr;
}

// Handle 0 is the print job here as well; null means that no window has this handle.
Surface* surface_of(int32_t handle) {
  if (handle == 0) return &model().job;
  Window* w = model().window(handle);
  return w != nullptr ? &w->surface : nullptr;
}

// The current drawing position of a window or of the print job: read or set one coordinate.
int32_t position(int32_t handle, int32_t* out, int32_t Surface::*coordinate) {
  // The pointer to member picks x or y, so one routine serves both coordinates. The window is
  // looked up even when out is null, so a bad handle is still reported.
  Surface* s = surface_of(handle);
  if (s == nullptr) return err::WINDOW_NOT_LOADED;
  if (out != nullptr) *out = s->*coordinate;
  return 0;
}

int32_t move(int32_t handle, int32_t value, int32_t Surface::*coordinate) {
  Surface* s = surface_of(handle);
  if (s == nullptr) return err::WINDOW_NOT_LOADED;
  // The value is stored as given, without holding it to the surface's extent.
  s->*coordinate = value;
  return 0;
}

// Turns the page of the print job for both NewPage and text that runs over the bottom. The drawing
// position returns to the top left corner, while the job's font and colours carry over to the new
// page.
void next_page() {
  Model& m = model();
  backend().new_page();
  ++m.page;
  m.job.x = m.job.y = 0;
}

int32_t page_query(const char* name, int32_t* out, bool height) {
  // Without a place for the result nothing is looked up, so an unknown name goes unreported.
  // Otherwise the result is set to 0 first, and that is what the caller finds after an error.
  if (out == nullptr) return 0;
  *out = 0;
  Target t = find(name, 0);
  Size s;
  switch (t.kind) {
    case Target::Kind::Screen: s = backend().screen(); break;
    case Target::Kind::Printer: s = backend().page_size(); break;
    case Target::Kind::Clipboard: return err::NO_PROPERTY;
    case Target::Kind::Object:
      if (t.window == nullptr) return err::WINDOW_NOT_LOADED;
      // For a window, or an object in one, the answer is the size of the whole window.
      s = Size{t.window->self.position.width, t.window->self.position.height};
      break;
  }
  *out = height ? s.height : s.width;
  return 0;
}

// One axis of held_tracked: `pos` and `len` as tracked, `from` and `was` as they started, the
// bounds from `lo` to `hi` (just outside).
void hold_axis(int32_t& pos, int32_t& len, int32_t from, int32_t was, int64_t lo, int64_t hi, int32_t least) {
  // An unchanged length means the rectangle was moved, not resized: it is pushed back inside and
  // shortened only if it is longer than the bounds. With bounds 0 to 100, length 30 and position
  // 90, the position becomes 70. The sums use 64 bits because hi - lo can exceed 32 bits when
  // there are no bounds.
  if (len == was) {
    const int64_t kept = std::max<int64_t>(std::min<int64_t>(len, hi - lo), 0);
    len = static_cast<int32_t>(kept);
    pos = static_cast<int32_t>(std::clamp<int64_t>(pos, lo, hi - kept));
    return;
  }
  // An edge dragged past the one across from it leaves the two crossed here (b < a).
  const bool near_edge_dragged = pos != from;
  // From here on a and b are the two edges, each cut off at the bounds. The sum is made in 64 bits
  // so that a large position plus length cannot overflow.
  int64_t a = std::max<int64_t>(pos, lo), b = std::min<int64_t>(static_cast<int64_t>(pos) + len, hi);
  const int64_t at_least = std::max(least, 0);
  // Too small a result grows on the side being dragged, so the other edge stays put. If the near
  // edge of 10 to 50 is dragged to 45 with a least length of 20, a goes back to 30 and b stays 50.
  // The bounds win over the least length, so the result may still be shorter.
  if (b - a < at_least) {
    if (near_edge_dragged)
      a = std::max(lo, b - at_least);
    else
      b = std::min(hi, a + at_least);
  }
  // The edges can still be crossed when the fixed one lies outside the bounds; the length is then
  // 0, not negative.
  b = std::max(a, b);
  pos = static_cast<int32_t>(a);
  len = static_cast<int32_t>(b - a);
}

}  // namespace

int32_t Api::DrawLine(int32_t handle, int32_t style, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2) {
  DrawOp op = op_of(DrawOp::Kind::Line, x1, y1, x2, y2);
  op.style = style;
  int32_t r = draw(handle, op);
  // A line that was drawn moves the current position to its end; after an error the position
  // stays. The surface is used without a check, which relies on every handle that draw accepts
  // having one.
  if (r == 0) {
    Surface* s = surface_of(handle);
    s->x = x2;
    s->y = y2;
  }
  return r;
}

int32_t Api::DrawPoint(int32_t handle, int32_t style, int32_t x, int32_t y) {
  DrawOp op = op_of(DrawOp::Kind::Point, x, y, x, y);
  op.style = style;
  return draw(handle, op);
}

int32_t Api::DrawShape(int32_t handle, int32_t shape, int32_t style, int32_t x1, int32_t y1,
                       int32_t x2, int32_t y2) {
  DrawOp op = op_of(DrawOp::Kind::Shape, x1, y1, x2, y2);
  op.shape = shape;
  op.style = style;
  return draw(handle, op);
}

int32_t Api::DrawTextstr(int32_t handle, const char* text, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t flags) {
  DrawTarget t = drawing_target(handle);
  if (t.error != 0) return t.error;
  DrawOp op = op_of(DrawOp::Kind::Text, x1, y1, x2, y2);
  op.text = arg(text);
  op.flags = flags;
  // Four zero coordinates with no flags ask for the current position. With a flag set, the same
  // zeros are passed on as an ordinary rectangle.
  const bool at_position = x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0 && flags == 0;
  if (at_position) {
    Size s = text_size(*t.font, op.text);
    Surface& surface = *t.surface;
    // Only the print job breaks pages. With a page 100 high, y at 90 and text 20 high, 110 is over
    // the edge, so the text starts a new page at 0. The test for y > 0 keeps text taller than a
    // page from leaving an empty page before it.
    if (t.window == nullptr && surface.y > 0 && surface.y + s.height > surface.extent.height) {
      next_page();
    }
    // Read after the possible page break, which has moved the job's position back to the corner.
    op.x1 = surface.x;
    op.y1 = surface.y;
    op.x2 = surface.x + s.width;
    op.y2 = surface.y + s.height;
    // Only y advances, by the height of the text, so texts drawn one after another stand below
    // each other at the same x.
    surface.y += s.height;
  }
  return draw(handle, op);
}

int32_t Api::DrawPicture(int32_t handle, const char* picture, int32_t length, int32_t x1,
                         int32_t y1, int32_t x2, int32_t y2, int32_t flags, int32_t colour) {
  DrawOp op = op_of(DrawOp::Kind::Picture, x1, y1, x2, y2);
  op.flags = flags;
  op.colour = colour;
  // The length tells the two forms of picture apart: a negative one means zero-ended text, a
  // positive one means that many raw bytes, which may include zeros. With length 0, or a null
  // pointer and a positive length, both fields stay empty.
  if (length < 0)
    op.text = arg(picture);
  else if (picture != nullptr && length > 0)
    op.picture.assign(picture, static_cast<std::size_t>(length));
  return draw(handle, op);
}

int32_t Api::DrawWindow(int32_t handle, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d,
                        int32_t e) {
  DrawOp op = op_of(DrawOp::Kind::Window, a, b, c, d);
  op.shape = n;
  op.flags = e;
  return draw(handle, op);
}

int32_t Api::NewPage(int32_t handle, int32_t option) {
  DrawTarget t = drawing_target(handle);
  if (t.error != 0) return t.error;
  // For the print job the page is turned at once and option is not used. For a window the request
  // goes to the back-end as a drawing operation, with option in its flags.
  if (t.window == nullptr) {
    next_page();
    return 0;
  }
  DrawOp op;
  op.kind = DrawOp::Kind::NewPage;
  op.flags = option;
  return draw(handle, op);
}

int32_t Api::TextHeight(int32_t handle, const char* text, int32_t* height) {
  // Uses the same font lookup as TextWidth, and a loaded window is enough. The handle is checked
  // before the output pointer, so a missing window is reported even to a caller that passes null.
  const Font* font = measuring_font(handle);
  if (font == nullptr) return err::WINDOW_NOT_LOADED;
  if (height != nullptr) *height = text_size(*font, arg(text)).height;
  return 0;
}

int32_t Api::TextWidth(int32_t handle, const char* text, int32_t* width) {
  const Font* font = measuring_font(handle);
  if (font == nullptr) return err::WINDOW_NOT_LOADED;
  if (width != nullptr) *width = text_size(*font, arg(text)).width;
  return 0;
}

int32_t Api::GetCurrentX(int32_t handle, int32_t* x) { return position(handle, x, &Surface::x); }
int32_t Api::SetCurrentX(int32_t handle, int32_t x) { return move(handle, x, &Surface::x); }
int32_t Api::GetCurrentY(int32_t handle, int32_t* y) { return position(handle, y, &Surface::y); }
int32_t Api::SetCurrentY(int32_t handle, int32_t y) { return move(handle, y, &Surface::y); }

int32_t Api::StartGraph(const char* name, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t, int32_t) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  // A negative width or height stands for the window's own: with -1 and a window 300 wide, the
  // extent is 300 wide. Zero is taken as it is.
  Rect extent{x, y, width < 0 ? w->self.position.width : width,
              height < 0 ? w->self.position.height : height};
  // Starting again discards the earlier extent and puts the current position back to 0, 0.
  w->surface = Surface{extent, 0, 0};
  backend().start_drawing(*w, extent, w->face_colour);
  return 0;
}

int32_t Api::EndGraph(const char* name) {
  // Just checks that the window is loaded. Its surface is kept, so the current position can still
  // be read afterwards.
  return model().window(arg(name)) != nullptr ? 0 : err::WINDOW_NOT_LOADED;
}

Rect held_tracked(const Rect& start, const Rect& tracked, const Rect& bounds, Size least) {
  // A rectangle the drag left alone is returned as it is, even when it lies outside the bounds or
  // is below the least size.
  if (tracked == start) return tracked;
  const bool none = bounds == Rect{};
  // In bounds the fields are edges, not a corner and a size: x and width are the two sides, y and
  // height the top and bottom. They may come in either order, so x 200 and width 10 mean 10 to
  // 200. All four at zero mean no bounds.
  const int64_t left = none ? INT32_MIN : std::min(bounds.x, bounds.width);
  const int64_t right = none ? INT32_MAX : std::max(bounds.x, bounds.width);
  const int64_t top = none ? INT32_MIN : std::min(bounds.y, bounds.height);
  const int64_t bottom = none ? INT32_MAX : std::max(bounds.y, bounds.height);
  Rect r = tracked;
  hold_axis(r.x, r.width, start.x, start.width, left, right, least.width);
  hold_axis(r.y, r.height, start.y, start.height, top, bottom, least.height);
  return r;
}

int32_t Api::TrackRect(const char* name, int32_t mode, int32_t handle, int32_t least_width, int32_t least_height,
                       int32_t, int32_t b1, int32_t b2, int32_t b3, int32_t b4, int32_t* x1, int32_t* y1,
                       int32_t* x2, int32_t* y2) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  // The four integers hold the starting rectangle and receive the tracked one. Despite their
  // names, x2 and y2 carry width and height.
  int32_t* outs[] = {x1, y1, x2, y2};
  Rect r;
  int32_t* fields[] = {&r.x, &r.y, &r.width, &r.height};
  for (int i = 0; i < 4; ++i)
    if (outs[i] != nullptr) *fields[i] = *outs[i];
  // When nothing was tracked, the caller keeps the starting rectangle and the result is still 0.
  if (auto tracked = ask::track(*w, mode, handle, Size{least_width, least_height}, r, Rect{b1, b2, b3, b4})) {
    const int32_t values[] = {tracked->x, tracked->y, tracked->width, tracked->height};
    for (int i = 0; i < 4; ++i)
      if (outs[i] != nullptr) *outs[i] = values[i];
  }
  return 0;
}

int32_t Api::GetDpiX(const char*) { return backend().dpi(); }
int32_t Api::GetDpiY(const char*) { return backend().dpi(); }

int32_t Api::GetPageHeight(const char* name, int32_t* height) { return page_query(name, height, true); }
int32_t Api::GetPageWidth(const char* name, int32_t* width) { return page_query(name, width, false); }
// The physical size is the same as the page size, which agrees with the physical offsets of 0
// given below.
int32_t Api::GetPhysicalHeight(const char* name, int32_t* height) {
  return page_query(name, height, true);
}
int32_t Api::GetPhysicalWidth(const char* name, int32_t* width) {
  return page_query(name, width, false);
}

int32_t Api::GetPhysicalOffsetX(const char*, int32_t* x) {
  if (x != nullptr) *x = 0;
  return 0;
}

int32_t Api::GetPhysicalOffsetY(const char*, int32_t* y) {
  if (y != nullptr) *y = 0;
  return 0;
}

int32_t Api::GetPage() { return model().printing ? model().page : 0; }

int32_t Api::GetPrinterStatus() { return 0; }

int32_t Api::PrinterList(int32_t, char* buf, int32_t size) {
  const std::vector<std::string> printers = backend().printers();
  // put_lines gives a number of lines, and fewer than there are printers means that the buffer
  // could not take the whole list.
  return put_lines(buf, size, printers) == static_cast<int32_t>(printers.size())
             ? 0
             : err::BUFFER_TOO_SMALL;
}

int32_t Api::StartPrint(int32_t, const char* printer, int32_t, int32_t copies) {
  Model& m = model();
  std::string name(arg(printer));
  // An empty name chooses the first printer of the back-end's list. This comes before the running
  // job is ended, so when there is no printer at all that job goes on.
  if (name.empty()) {
    auto all = backend().printers();
    if (all.empty()) return err::PRINTER_INIT;
    name = all.front();
  }
  // One job runs at a time: an unfinished one is ended here, and its result is not passed on.
  if (m.printing) EndPrint(0);
  // The file the print dialog named serves one job.
  const std::string file = std::exchange(m.print_file, std::string());
  if (!backend().start_job(name, copies, file)) return err::PRINTER_INIT;
  Size page = backend().page_size();
  m.printing = true;
  // Each job begins on page 1 in the top left corner with the default font, black on white.
  // Nothing set for an earlier job carries over.
  m.page = 1;
  m.job = Surface{Rect{0, 0, page.width, page.height}, 0, 0};
  m.job_font = default_font();
  m.job_back = 0xFFFFFF;
  m.job_fore = 0x000000;
  return 0;
}

int32_t Api::EndPrint(int32_t) {
  Model& m = model();
  if (!m.printing) return err::NO_PRINT_JOB;
  // The job counts as ended even when the back-end reports that it was not completed, so the error
  // does not stop a new job from starting.
  const bool whole = backend().end_job();
  m.printing = false;
  m.page = 0;
  return whole ? 0 : err::WRITE_FILE;
}

}  // namespace kesh
