// DLGDRAW's start-up, constants, arrow pictures and general drawing routines.
#include "dlgedit/dlgdraw.h"

#include <array>

#include "library/system.h"
#include "library/system_constants.h"
#include "library/system_values.h"
#include "runtime/fonts.h"
#include "runtime/drawing.h"
#include "runtime/pictures.h"
#include "runtime/strings.h"

namespace DLGDRAW {

using rt::Value;
using namespace SYSTEM;

rt::UnitState unit;

namespace {

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 16-colour bitmap without file header: 40-byte information header, 16 palette entries, 4 bits
// per pixel, rows bottom-up padded to 4 bytes. `rows` is top row first, '#' black, else grey.
std::string arrow_bitmap(const std::vector<std::string_view>& rows) {
  // The first row sets the width, so `rows` must not be empty and the other rows must be at least
  // as long: the pixel loop indexes them without a check.
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  // Rounds a row up to whole 32-bit units: 9 pixels are 36 bits, (36 + 31) / 32 is 2, so 8 bytes;
  // 6 pixels are 24 bits and take 4 bytes.
  const int32_t stride = ((w * 4 + 31) / 32) * 4;
  std::string out;
  put32(out, 40);
  put32(out, static_cast<uint32_t>(w));
  put32(out, static_cast<uint32_t>(h));
  // Single characters are appended because a string literal would stop at its first zero byte.
  out += '\x01'; out += '\x00';  // planes
  out += '\x04'; out += '\x00';  // bits per pixel
  put32(out, 0);                 // uncompressed
  put32(out, static_cast<uint32_t>(stride * h));
  put32(out, 0); put32(out, 0);
  put32(out, 16); put32(out, 0);
  // The standard 16 colours, blue green red reserved.
  static constexpr std::array<uint32_t, 16> palette = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (uint32_t rgb : palette) put32(out, ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  for (int32_t row = h - 1; row >= 0; --row) {
    std::string line(static_cast<std::size_t>(stride), '\0');
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t index = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] == '#' ? 0 : 7;
      auto& byte = line[static_cast<std::size_t>(x / 2)];
      // Two pixels share a byte, the even x in the high half: grey then black gives 0x70. The OR
      // keeps the half already written.
      byte = static_cast<char>(static_cast<uint8_t>(byte) | (x % 2 == 0 ? index << 4 : index));
    }
    out += line;
  }
  return out;
}

void pen(const Value& w, int32_t colour) { rt::SETFORECOLOUR_WINDOW(w, colour); }
void back(const Value& w, int32_t colour) { rt::SETBACKCOLOUR_WINDOW(w, colour); }
void colours(const Value& w, int32_t p, int32_t b) {
  pen(w, p);
  back(w, b);
}

// A scroll bar's arrow button with its glyph.
void arrow_button(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& glyph) {
  DRAWCOLOREDRECT(w, x1, y1, x2, y2, COLOR_WHITE, COLOR_LIGHTGREY, COLOR_DARKGREY, COLOR_BLACK, COLOR_LIGHTGREY);
  rt::DRAWPICTURE_BITMAP(w, rt::TBITMAP(glyph), x1, y1, x2, y2, 512 + ALIGN_CENTER, 0);
}

}  // namespace

// The pictures are built during static initialisation, so initialisers in other source files must
// not rely on them. One blank row or column lies behind the arrow's base.
const std::string UP_ARROW = arrow_bitmap({"    #    ", "   ###   ", "  #####  ", " ####### ", "#########", "         "});
const std::string DOWN_ARROW = arrow_bitmap({"         ", "#########", " ####### ", "  #####  ", "   ###   ", "    #    "});
const std::string LEFT_ARROW =
    arrow_bitmap({"    # ", "   ## ", "  ### ", " #### ", "##### ", " #### ", "  ### ", "   ## ", "    # "});
const std::string RIGHT_ARROW =
    arrow_bitmap({" #    ", " ##   ", " ###  ", " #### ", " #####", " #### ", " ###  ", " ##   ", " #    "});

void DLGDRAW_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void DLGDRAW_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

// Paints the fill over the whole rectangle first, then two nested rings of edge lines on top of
// it. A colour of -1 leaves out its part.
void DRAWCOLOREDRECT(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t outer_tl,
                     int32_t inner_tl, int32_t inner_br, int32_t outer_br, int32_t fill) {
  if (x2 >= x1 && y2 >= y1 && fill != -1) {
    colours(w, fill, fill);
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, x2, y2);
  }
  // Two rings need two pixels on every side: a box from 10 to 12 is 3 wide and gets its fill but
  // no edges.
  if (x2 - x1 + 1 < 4 || y2 - y1 + 1 < 4) return;
  struct Edge {
    int32_t colour, ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
  };
  // The top and left lines stop short so that the bottom and right colours own the shared corners:
  // from 0 to 9, outer_tl's top line is given 0 to 8.
  const Edge edges[] = {
      {outer_tl, x1, y1, x2 - 1, y1, x1, y1, x1, y2 - 1},
      {inner_tl, x1 + 1, y1 + 1, x2 - 2, y1 + 1, x1 + 1, y1 + 1, x1 + 1, y2 - 2},
      {inner_br, x1 + 1, y2 - 1, x2 - 1, y2 - 1, x2 - 1, y1 + 1, x2 - 1, y2 - 1},
      {outer_br, x1, y2, x2, y2, x2, y1, x2, y2},
  };
  for (const Edge& e : edges) {
    if (e.colour == -1) continue;
    pen(w, e.colour);
    rt::DRAWLINE(w, BORDER_SOLID, e.ax1, e.ay1, e.ax2, e.ay2);
    rt::DRAWLINE(w, BORDER_SOLID, e.bx1, e.by1, e.bx2, e.by2);
  }
}

// Frames r in colour c with interior i, then sets eight filled handles of size s inside it, at the
// corners and the middles of the sides.
void DRAWHANDLERECT(const Value& w, const TRECT& r, int32_t s, int32_t c, int32_t i) {
  const int32_t x1 = r.x, y1 = r.y, x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
  colours(w, c, i);
  rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, x2, y2);
  colours(w, c, c);
  const int32_t hx = x1 + r.width / 2, hy = y1 + r.height / 2, hs = s / 2;
  // For x from 0 to 20 and s = 6 the columns are 0 to 5, 7 to 12 and 15 to 20. The MAXVAL and
  // MINVAL limits keep handles within a rectangle smaller than s.
  const int32_t left[] = {x1, MAXVAL(hx - hs, x1), MAXVAL(x2 - s + 1, x1)};  // left, middle, right columns
  const int32_t right[] = {MINVAL(x1 + s - 1, x2), MINVAL(hx + hs - 1, x2), x2};
  const int32_t top[] = {y1, MAXVAL(hy - hs, y1), MAXVAL(y2 - s + 1, y1)};
  const int32_t bottom[] = {MINVAL(y1 + s - 1, y2), MINVAL(hy + hs - 1, y2), y2};
  // Top row left to right, the middle row's two ends, bottom row left to right.
  static constexpr int32_t order[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (const auto& [col, row] : order)
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, left[col], top[row], right[col], bottom[row]);
}

// Stacks five filled ellipses whose order must stay, since the later ones cover the earlier. From
// 0 to 19 the boxes run 0-19, 1-19, 1-18, 2-18 and 2-17, leaving dark grey and black crescents at
// the upper left, white and light grey ones at the lower right.
void DRAWCIRCLE(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t rings[5][5] = {{COLOR_DARKGREY, x1, y1, x2, y2},
                               {COLOR_WHITE, x1 + 1, y1 + 1, x2, y2},
                               {COLOR_BLACK, x1 + 1, y1 + 1, x2 - 1, y2 - 1},
                               {COLOR_LIGHTGREY, x1 + 2, y1 + 2, x2 - 1, y2 - 1},
                               {COLOR_WHITE, x1 + 2, y1 + 2, x2 - 2, y2 - 2}};
  for (const auto& ring : rings) {
    colours(w, ring[0], ring[0]);
    rt::DRAWSHAPE_RT(w, SHAPE_ELLIPSE, BORDER_SOLID, ring[1], ring[2], ring[3], ring[4]);
  }
}

void DRAWARROW(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style) {
  rt::DRAWLINE(w, style, x1, y1, x2, y2);
  int32_t dx1, dy1, dx2, dy2;  // the two head strokes' ends, relative to (x2, y2)
  // Equal y values give a sideways head; otherwise the sign of the y difference decides, even on a
  // slanted line: (0, 0) to (50, 10) gets strokes to (47, 7) and (53, 7). A line of no length
  // takes the left-pointing head.
  if (y2 == y1 && x2 > x1) {
    dx1 = -3, dy1 = 3, dx2 = -3, dy2 = -3;
  } else if (y2 == y1) {
    dx1 = 3, dy1 = 3, dx2 = 3, dy2 = -3;
  } else if (y2 > y1) {
    dx1 = -3, dy1 = -3, dx2 = 3, dy2 = -3;
  } else {
    dx1 = -3, dy1 = 3, dx2 = 3, dy2 = 3;
  }
  rt::DRAWLINE(w, style, x2, y2, x2 + dx1, y2 + dy1);
  rt::DRAWLINE(w, style, x2, y2, x2 + dx2, y2 + dy2);
}

void DRAWARROWTEXT(const Value& w, std::string_view direction, std::string_view text, int32_t x, int32_t y,
                   int32_t length) {
  rt::Str upper;
  rt::STRUPPER(direction, upper);
  const std::string& d = upper.str();
  const char way = d == "U" || d == "UP" ? 'U' : d == "D" || d == "DOWN" ? 'D' : d == "L" || d == "LEFT" ? 'L'
                   : d == "R" || d == "RIGHT"                           ? 'R'
                                                                        : 0;
  // An unknown direction draws nothing, not even the text.
  if (way == 0) return;
  rt::SETCURRENTX(w, x);
  rt::SETCURRENTY(w, y);
  rt::DRAWTEXTSTR(w, text);
  const int32_t tw = rt::TEXTWIDTH(w, text), th = rt::TEXTHEIGHT(w, text);
  constexpr int32_t gap = 2;
  // These first values serve 'U'. With text at (100, 50), 40 wide and 16 high, U starts at (120,
  // 48), D at (120, 68), L at (98, 58) and R at (142, 58).
  int32_t sx = x + tw / 2, sy = y - gap;
  if (way == 'D') sy = y + th + gap;
  if (way == 'L') sx = x - gap, sy = y + th / 2;
  if (way == 'R') sx = x + tw + gap, sy = y + th / 2;
  rt::SETCURRENTX(w, sx);
  rt::SETCURRENTY(w, sy);
  rt::GETCURRENTX(w, sx);
  rt::GETCURRENTY(w, sy);
  const int32_t ex = way == 'L' ? sx - length : way == 'R' ? sx + length : sx;
  const int32_t ey = way == 'U' ? sy - length : way == 'D' ? sy + length : sy;
  DRAWARROW(w, sx, sy, ex, ey, BORDER_SOLID);
}

void DRAWCELLS(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t background, int32_t line,
               int32_t style, int32_t column_step, int32_t row_step) {
  colours(w, background, background);
  rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, x2, y2);
  pen(w, line);
  // A step that is not positive would never reach the far edge: draw its first line only.
  for (int64_t x = x1; x <= x2; x += column_step > 0 ? column_step : int64_t{x2} - x1 + 1)
    rt::DRAWLINE(w, style, static_cast<int32_t>(x), y1, static_cast<int32_t>(x), y2);
  // The counter is 64-bit so that adding a step near the int32_t limit cannot wrap round. From 0
  // to 10 a step of 4 gives lines at 0, 4 and 8; a step of 0 becomes 11 and gives just the one at
  // 0.
  for (int64_t y = y1; y <= y2; y += row_step > 0 ? row_step : int64_t{y2} - y1 + 1)
    rt::DRAWLINE(w, style, x1, static_cast<int32_t>(y), x2, static_cast<int32_t>(y));
}

void DRAWCONTROLTEXT(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                     int32_t background, int32_t colour, int32_t alignment, int32_t kind) {
  colours(w, colour, background);
  // Kinds above 1 leave room for the vertical bar that DRAWSCROLLBARS draws for kinds 2 and 3;
  // MAXVAL stops the right edge from passing left of x1.
  const int32_t right = kind <= 1 ? x2 : MAXVAL(x1, x2 - VSCROLL_WIDTH);
  rt::DRAWTEXTSTR_RECT(w, text, x1, y1, right, y2, ALIGN_TOPLEFT + alignment);
}

// Kind 1 is a horizontal bar along the bottom, 2 a vertical one along the right side, 3 both;
// other kinds draw nothing. With `whole`, kinds 1 and 2 fill the given rectangle; kind 3 ignores
// it.
void DRAWSCROLLBARS(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, bool whole) {
  const int32_t width = x2 - x1 + 1, height = y2 - y1 + 1;
  switch (kind) {
    case 1: {
      if (!((height > HSCROLL_HEIGHT || whole) && width > 0)) return;
      const int32_t top = whole ? y1 : y2 - HSCROLL_HEIGHT;
      colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
      rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, top, x2, y2);
      arrow_button(w, x1, top, MINVAL(x1 + HSCROLL_ARROW_WIDTH, x2), y2, LEFT_ARROW);
      arrow_button(w, MAXVAL(x2 - HSCROLL_ARROW_WIDTH, x1), top, x2, y2, RIGHT_ARROW);
      return;
    }
    case 2: {
      if (!((width > VSCROLL_WIDTH || whole) && height > 0)) return;
      const int32_t left = whole ? x1 : x2 - VSCROLL_WIDTH;
      colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
      rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, left, y1, x2, y2);
      arrow_button(w, left, y1, x2, MINVAL(y1 + VSCROLL_ARROW_HEIGHT, y2), UP_ARROW);
      arrow_button(w, left, MAXVAL(y2 - VSCROLL_ARROW_HEIGHT, y1), x2, y2, DOWN_ARROW);
      return;
    }
    case 3:
      // The strip passed on is HSCROLL_HEIGHT + 1 rows high, just enough for the height test of
      // kind 1. In a lower rectangle MAXVAL shortens it and that bar is left out.
      DRAWSCROLLBARS(w, x1, MAXVAL(y2 - HSCROLL_HEIGHT, y1), x2 - HSCROLL_ARROW_WIDTH, y2, 1, false);
      DRAWSCROLLBARS(w, MAXVAL(x2 - VSCROLL_WIDTH, x1), y1, x2, y2 - VSCROLL_ARROW_HEIGHT, 2, false);
      if (width > VSCROLL_WIDTH && height > HSCROLL_HEIGHT) {
        colours(w, COLOR_LIGHTGREY, COLOR_LIGHTGREY);
        rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x2 - VSCROLL_WIDTH + 1, y2 - HSCROLL_HEIGHT + 1, x2, y2);
      }
      return;
    default:
      return;
  }
}

void DRAWSIZINGCORNER(const Value& w, int32_t background, int32_t line, const TRECT& r) {
  const int32_t x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
  DRAWCOLOREDRECT(w, r.x, r.y, x2, y2, background, background, background, background, background);
  pen(w, line);
  const int32_t limit = MINVAL(r.width, r.height);
  // Pairs of neighbouring diagonals, four pixels apart, climb from the bottom edge to the right
  // edge. With a limit of 16, d takes -4, -8 and -12; at 4 or less no line is drawn.
  for (int32_t d = -4; -d < limit; d -= 4) {
    rt::DRAWLINE(w, BORDER_SOLID, x2 + d + 1, y2, x2, y2 + d + 1);
    rt::DRAWLINE(w, BORDER_SOLID, x2 + d, y2, x2, y2 + d);
  }
}

void DRAWLANDSCAPE(const Value& w, int32_t sky, int32_t cloud, const TRECT& r, int32_t count, int32_t filled_count) {
  const int32_t x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
  colours(w, sky, sky);
  rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, r.x, r.y, x2, y2);
  // Places and sizes are picked at random on each call, so a repaint may look different. With
  // count 5 and filled_count 2, shapes 3 to 5 have the sky colour inside.
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t cx = RANDOM(r.x, x2), cy = RANDOM(r.y - 10, y2 - 10);
    const int32_t cw = RANDOM(20, 100), ch = RANDOM(5, 10);
    colours(w, cloud, i <= filled_count ? cloud : sky);
    rt::DRAWSHAPE_RT(w, 2, BORDER_SOLID, cx, cy, cx + cw, cy + ch);
  }
}

void DRAWPANELLAMP(const Value& w, int32_t fill, int32_t style, int32_t line, std::string_view text, const TRECT& r,
                   int32_t shape) {
  colours(w, line, fill);
  const int32_t x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
  rt::DRAWSHAPE_RT(w, shape, style, r.x, r.y, x2, y2);
  // Comes after the shape, whose fill would cover the text.
  rt::DRAWTEXTSTR_RECT(w, text, r.x, r.y, x2, y2, ALIGN_CENTER);
}

}  // namespace DLGDRAW
