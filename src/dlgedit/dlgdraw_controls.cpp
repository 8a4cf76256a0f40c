// DLGDRAW's control pictures: one mock-up per control type, built from the general routines.
#include "dlgedit/dlgdraw.h"
#include "kesh/util.h"
#include "library/system_constants.h"
#include "library/system_values.h"
#include "runtime/drawing.h"
#include "runtime/fonts.h"
#include "runtime/pictures.h"
#include "runtime/strings.h"

namespace DLGDRAW {

using rt::Value;
using namespace SYSTEM;

namespace {

// Paints still pictures of dialog controls on a design surface. A picture routine typically turns
// its TRECT into inclusive corners, lays down a face with raised, sunken, flat or white_field, and
// then puts text, a picture or scroll bars on top, inset by the two-pixel bevel. Later painting
// covers earlier painting, so the order of calls decides what stays visible. The window's pen and
// background colours are shared state that the bevel helpers change, so they are set again before
// text or lines are drawn.
struct Corners {
  int32_t x1, y1, x2, y2;
};
// The corners are inclusive: x 10 with width 75 gives x2 = 84. A width of 0 gives x2 = x1 - 1, so
// callers must cope with reversed corners.
Corners corners(const TRECT& r) { return {r.x, r.y, r.x + r.width - 1, r.y + r.height - 1}; }

void colours(const Value& w, int32_t p, int32_t b) {
  rt::SETFORECOLOUR_WINDOW(w, p);
  rt::SETBACKCOLOUR_WINDOW(w, b);
}

// Light from the top left: white upper edges and dark lower ones make the face stand out; sunken
// swaps the scheme.
void raised(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill) {
  DRAWCOLOREDRECT(w, x1, y1, x2, y2, COLOR_WHITE, COLOR_WHITE, COLOR_DARKGREY, COLOR_BLACK, fill);
}
void sunken(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill) {
  DRAWCOLOREDRECT(w, x1, y1, x2, y2, COLOR_DARKGREY, COLOR_BLACK, COLOR_LIGHTGREY, COLOR_WHITE, fill);
}
// With one colour for the fill and the edges the face looks plain, whether or not it is large
// enough to get edges.
void flat(const Value& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c) {
  DRAWCOLOREDRECT(w, x1, y1, x2, y2, c, c, c, c, c);
}

// A stored caption as the window will show it.
std::string unescaped(std::string_view caption) { return kesh::unescape_caption(caption); }

// Black text on grey, as on buttons and labels.
void caption_text(const Value& w, std::string_view text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t flags) {
  colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
  rt::DRAWTEXTSTR_RECT(w, text, x1, y1, x2, y2, flags);
}

// The inner rectangle of a field after its white face: sunken with a border, flat without.
Corners white_field(const Value& w, int32_t border, const Corners& c) {
  // The result is where the caller may draw: without a border the whole rectangle, with one two
  // pixels less on each side, so (0, 0, 99, 19) becomes (2, 2, 97, 17).
  if (border == 0) {
    flat(w, c.x1, c.y1, c.x2, c.y2, COLOR_WHITE);
    return c;
  }
  sunken(w, c.x1, c.y1, c.x2, c.y2, COLOR_WHITE);
  return {c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2};
}

}  // namespace

void DRAWPUSHBUTTON(const Value& w, std::string_view caption, int32_t default_value, std::string_view,
                    const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  if (default_value == 1) {
    // The outline has no fill and takes the outermost pixel, so the bevel of a default button
    // moves in by one.
    colours(w, COLOR_BLACK, -1);
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, x2, y2);
    raised(w, x1 + 1, y1 + 1, x2 - 1, y2 - 1, COLOR_LIGHTGREY);
  } else {
    raised(w, x1, y1, x2, y2, COLOR_LIGHTGREY);
  }
  // Three pixels clear the outline plus the bevel, so the caption stays in the same place whether
  // or not the button is the default.
  caption_text(w, unescaped(caption), x1 + 3, y1 + 3, x2 - 3, y2 - 3, ALIGN_CENTER + 4096);
}

void DRAWBITMAPBUTTON(const Value& w, std::string_view, std::string_view picture, const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  raised(w, x1, y1, x2, y2, COLOR_LIGHTGREY);
  colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
  rt::DRAWPICTURE(w, picture, x1 + 2, y1 + 2, x2 - 2, y2 - 2, ALIGN_CENTER + 512, 0);
}

// Close wins over minimise, and the maximise box is the fallback, which is why the maximise
// argument is not looked at.
void DRAWNCBUTTON(const Value& w, int32_t close, int32_t minimise, int32_t, const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  raised(w, x1, y1, x2, y2, COLOR_LIGHTGREY);
  colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
  // The face is already painted here; a button less than two pixels wide or high gets no glyph.
  if (!(x1 < x2 && y1 < y2)) return;
  if (close == 1) {
    // Each diagonal is drawn twice, one pixel apart, for a thicker stroke. A 16x14 button at (0,
    // 0) gives a = 4, b = 3, c = 10, d = 9, so both strokes run at 45 degrees.
    const int32_t a = x1 + 4, b = y1 + 3, c = x2 - 5, d = y2 - 4;
    rt::DRAWLINE(w, BORDER_SOLID, a, b, c, d);
    rt::DRAWLINE(w, BORDER_SOLID, a + 1, b, c + 1, d);
    rt::DRAWLINE(w, BORDER_SOLID, a, d, c, b);
    rt::DRAWLINE(w, BORDER_SOLID, a + 1, d, c + 1, b);
  } else if (minimise == 1) {
    const int32_t a = x1 + 4, c = x2 - 4, d = y2 - 3;
    rt::DRAWLINE(w, BORDER_SOLID, a, d - 1, c, d - 1);
    rt::DRAWLINE(w, BORDER_SOLID, a, d, c, d);
  } else {
    const int32_t a = x1 + 3, b = y1 + 3, c = x2 - 4, d = y2 - 3;
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, a, b, c, d);
    rt::DRAWLINE(w, BORDER_SOLID, a, b + 1, c, b + 1);
  }
}

void DRAWCHECKBOX(const Value& w, int32_t alignment, std::string_view caption, std::string_view, const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  flat(w, x1, y1, x2, y2, COLOR_LIGHTGREY);
  // The box side follows the height of the window's current font, so the font must be selected
  // before the call.
  const int32_t s = rt::TEXTHEIGHT(w, "X");
  const std::string text = unescaped(caption);
  // Alignment 0 puts the box at the right. With x from 0 to 99 and s = 16 the caption ends at 81
  // and the box covers 83 to 99; otherwise the box covers 0 to 16 and the caption starts at 20.
  // The clamps keep both inside a control smaller than the box.
  if (alignment == 0) {
    caption_text(w, text, x1, y1, MAXVAL(x2 - s - 2, x1), MINVAL(y2, y1 + s), ALIGN_TOPLEFT + 4096);
    sunken(w, MAXVAL(x2 - s, x1), y1, x2, MINVAL(y1 + s, y2), COLOR_WHITE);
  } else {
    sunken(w, x1, y1, MINVAL(x1 + s, x2), MINVAL(y1 + s, y2), COLOR_WHITE);
    caption_text(w, text, MINVAL(x1 + s + 4, x2), y1, x2, MINVAL(y2, y1 + s), ALIGN_TOPLEFT + 4096);
  }
}

void DRAWRADIOBUTTON(const Value& w, int32_t alignment, std::string_view caption, std::string_view,
                     const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  flat(w, x1, y1, x2, y2, COLOR_LIGHTGREY);
  // The circle is two pixels smaller than a check box would be, while the caption keeps the full
  // text height s.
  const int32_t s = rt::TEXTHEIGHT(w, "X"), d = s - 2;
  const std::string text = unescaped(caption);
  if (alignment == 0) {
    caption_text(w, text, x1, y1, MAXVAL(x2 - d - 2, x1), MINVAL(y2, y1 + s), ALIGN_TOPLEFT + 4096);
    DRAWCIRCLE(w, MAXVAL(x2 - d, x1), y1, x2, MINVAL(y1 + d, y2));
  } else {
    DRAWCIRCLE(w, x1, y1, MINVAL(x1 + d, x2), MINVAL(y1 + d, y2));
    caption_text(w, text, MINVAL(x1 + d + 4, x2), y1, x2, MINVAL(y2, y1 + s), ALIGN_TOPLEFT + 4096);
  }
}

void DRAWLABEL(const Value& w, int32_t alignment, int32_t border, std::string_view caption, std::string_view,
               const TRECT& r) {
  Corners c = corners(r);
  if (border != 0) {
    sunken(w, c.x1, c.y1, c.x2, c.y2, COLOR_LIGHTGREY);
    c = {c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2};
  } else {
    flat(w, c.x1, c.y1, c.x2, c.y2, COLOR_LIGHTGREY);
  }
  colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
  int32_t flags = 0;
  switch (alignment) {
    case 0: flags = ALIGN_TOPLEFT + 4096 + 8192; break;
    case 1: flags = ALIGN_TOP + 4096 + 8192; break;
    case 2: flags = ALIGN_TOPRIGHT + 4096 + 8192; break;
    case 3: flags = ALIGN_TOPLEFT + 4096; break;
    // An unknown alignment leaves the painted face without text.
    default: return;
  }
  rt::DRAWTEXTSTR_RECT(w, unescaped(caption), c.x1, c.y1, c.x2, c.y2, flags);
}

void DRAWGROUPBOX(const Value& w, std::string_view caption, std::string_view, const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  const int32_t th = rt::TEXTHEIGHT(w, "X"), tw = rt::TEXTWIDTH(w, caption);
  // Alternating dark grey and white edges look like an engraved groove. The top edge starts half a
  // text height down, level with the middle of the caption, and the missing fill keeps what was
  // painted inside the frame.
  DRAWCOLOREDRECT(w, x1, y1 + th / 2, x2, y2, COLOR_DARKGREY, COLOR_WHITE, COLOR_DARKGREY, COLOR_WHITE, -1);
  if (caption.empty()) return;
  const int32_t gx2 = MINVAL(x1 + 4 + tw, x2 - 4);
  // Pen and fill in the face colour wipe out the groove behind the caption. An empty caption
  // returns earlier, which leaves the top edge unbroken.
  colours(w, COLOR_LIGHTGREY, COLOR_LIGHTGREY);
  rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1 + 4, y1, gx2, y1 + th);
  caption_text(w, unescaped(caption), x1 + 4, y1, gx2, y1 + th, ALIGN_LEFT + 4096);
}

void DRAWEDIT(const Value& w, int32_t alignment, int32_t border, std::string_view text, const TRECT& r,
              int32_t kind) {
  const Corners in = white_field(w, border, corners(r));
  DRAWCONTROLTEXT(w, in.x1, in.y1, in.x2, in.y2, text, COLOR_WHITE, COLOR_BLACK, alignment, kind);
  DRAWSCROLLBARS(w, in.x1, in.y1, in.x2, in.y2, kind, false);
}

void DRAWLISTBOX(const Value& w, int32_t border, std::string_view text, const TRECT& r, int32_t kind) {
  const Corners in = white_field(w, border, corners(r));
  colours(w, COLOR_BLACK, COLOR_WHITE);
  rt::DRAWTEXTSTR_RECT(w, text, in.x1, in.y1, in.x2, in.y2, ALIGN_TOPLEFT);
  // The bars come after the text, which was given the full inner width, so they cover whatever
  // runs beneath them.
  DRAWSCROLLBARS(w, in.x1, in.y1, in.x2, in.y2, kind, false);
}

void DRAWCOMBOBOX(const Value& w, int32_t style, std::string_view text, const TRECT& r) {
  auto [x1, y1, x2, y2] = corners(r);
  // A control lower than the field is drawn at the field's height, beyond its own rectangle:
  // height 12 still gives y2 = y1 + 19.
  if (r.height < FIELD_HEIGHT) y2 = y1 + FIELD_HEIGHT - 1;
  colours(w, COLOR_LIGHTGREY, COLOR_LIGHTGREY);
  rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, x2, y2);
  const int32_t fy = MINVAL(y1 + FIELD_HEIGHT, y2);
  sunken(w, x1, y1, x2, fy, COLOR_WHITE);
  const int32_t ex1 = x1 + 2, ey1 = y1 + 2, ex2 = x2 - 2, ey2 = fy - 2;
  // Styles 0 and 2 show a field with an arrow button, and kind 2 keeps the text clear of that
  // button. Other styles show the list as a second sunken box from the field's lower edge down.
  if (style == 0 || style == 2) {
    DRAWCONTROLTEXT(w, ex1, ey1 + 1, ex2, ey2, text, COLOR_WHITE, COLOR_BLACK, 0, 2);
    // For a control 100 wide and 80 high at (0, 0) the button covers (81, 2) to (97, 18).
    const int32_t bx = MAXVAL(ex2 - VSCROLL_WIDTH, ex1), by = MINVAL(ey1 + VSCROLL_ARROW_HEIGHT, ey2);
    raised(w, bx, ey1, ex2, by, COLOR_LIGHTGREY);
    colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
    rt::DRAWPICTURE_BITMAP(w, rt::TBITMAP(DOWN_ARROW), bx + 2, ey1 + 2, ex2 - 2, by - 2, ALIGN_CENTER + 512, 0);
  } else {
    DRAWCONTROLTEXT(w, ex1, ey1 + 1, ex2, ey2, text, COLOR_WHITE, COLOR_BLACK, 0, 0);
    sunken(w, x1, fy, x2, y2, COLOR_WHITE);
  }
}

void DRAWICONLIST(const Value& w, int32_t border, std::string_view caption, std::string_view text, const TRECT& r,
                  int32_t kind, int32_t) {
  const auto [x1, y1, x2, y2] = corners(r);
  Corners list{x1, y1, x2, y2};
  if (!caption.empty()) {
    const int32_t hy = MINVAL(y1 + FIELD_HEIGHT - 1, y2);
    flat(w, x1, y1, x2, hy, COLOR_LIGHTGREY);
    list = {x1, hy + 1, x2, y2};
    // The header text stops where the list's vertical bar begins: bar width plus two pixels of
    // bevel, so x2 = 199 gives hx = 181.
    const int32_t hx = kind == 2 || kind == 3 ? MAXVAL(x1, x2 - VSCROLL_WIDTH - 2) : x2;
    Corners t{x1, y1, hx, hy};
    if (border != 0) {
      sunken(w, x1, y1, hx, hy, -1);
      t = {x1 + 2, y1 + 2, hx - 2, hy - 2};
    } else {
      DRAWCOLOREDRECT(w, x1, y1, hx, hy, COLOR_LIGHTGREY, COLOR_LIGHTGREY, COLOR_LIGHTGREY, COLOR_LIGHTGREY, -1);
    }
    if (t.x1 < t.x2 && t.y1 < t.y2) {
      colours(w, COLOR_DARKGREY, COLOR_LIGHTGREY);
      rt::DRAWTEXTSTR_RECT(w, unescaped(caption), t.x1, t.y1, t.x2, t.y2, ALIGN_LEFT);
    }
  }
  // In a control no higher than the header, hy equals y2 and the list would start below the
  // control, so only the header is drawn.
  if (!(list.y1 < list.y2)) return;
  const auto [lx1, ly1, lx2, ly2] = list;
  auto icon = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
    DRAWCOLOREDRECT(w, a, b, c, d, COLOR_DARKBLUE, COLOR_LIGHTBLUE, COLOR_DARKBLUE, COLOR_BLACK, COLOR_DARKCYAN);
  };
  if (border != 0) {
    sunken(w, lx1, ly1, lx2, ly2, COLOR_WHITE);
    colours(w, COLOR_BLACK, COLOR_WHITE);
    icon(lx1 + 4, ly1 + 4, MINVAL(lx1 + SMALL_ICON_SIZE, lx2 - 2), MINVAL(ly1 + SMALL_ICON_SIZE, ly2 - 2));
    // The icon's bevel has changed the colours, so the text needs them set again.
    colours(w, COLOR_BLACK, COLOR_WHITE);
    rt::DRAWTEXTSTR_RECT(w, text, MINVAL(lx1 + SMALL_ICON_SIZE + 4, lx2 - 2), ly1 + 2, lx2 - 2, ly2 - 2,
                         ALIGN_TOPLEFT);
    DRAWSCROLLBARS(w, lx1 + 2, ly1 + 2, lx2 - 2, ly2 - 2, kind, false);
  } else {
    flat(w, lx1, ly1, lx2, ly2, COLOR_WHITE);
    colours(w, COLOR_BLACK, COLOR_WHITE);
    // The offsets are two less than in the bordered case, where the bevel takes that room; the
    // icon spans nine pixels either way.
    icon(lx1 + 2, ly1 + 2, MINVAL(lx1 + SMALL_ICON_SIZE - 2, lx2 - 2), MINVAL(ly1 + SMALL_ICON_SIZE - 2, ly2 - 2));
    colours(w, COLOR_BLACK, COLOR_WHITE);
    rt::DRAWTEXTSTR_RECT(w, text, MINVAL(lx1 + SMALL_ICON_SIZE + 2, lx2), ly1, lx2, ly2, ALIGN_TOPLEFT);
    DRAWSCROLLBARS(w, lx1, ly1, lx2, ly2, kind, false);
  }
}

void DRAWICON(const Value& w, std::string_view, std::string_view picture, const TRECT& r, int32_t background) {
  rt::SETBACKCOLOUR_WINDOW(w, background);
  // The area is fixed at 32x32 pixels from the top left corner; the width and height of r have no
  // effect.
  rt::DRAWPICTURE(w, picture, r.x, r.y, r.x + 31, r.y + 31, ALIGN_TOPLEFT + 512, 0);
}

void DRAWIMAGE(const Value& w, int32_t border, std::string_view, std::string_view picture, const TRECT& r) {
  Corners c = corners(r);
  if (border != 0) {
    // Only the edges are drawn, without a face behind the picture.
    sunken(w, c.x1, c.y1, c.x2, c.y2, -1);
    c = {c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2};
  }
  colours(w, COLOR_BLACK, COLOR_LIGHTGREY);
  rt::DRAWPICTURE(w, picture, c.x1, c.y1, c.x2, c.y2, 1024, 0);
}

void DRAWPROGRESSBAR(const Value& w, int32_t alignment, int32_t background, int32_t border, int32_t bar,
                     std::string_view, const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  if (alignment == 4) {
    // The picture shows a half-full bar. Both halves include mid and the background is painted
    // second, so it owns that column: width 100 at x 0 leaves the bar visible on 0 to 49.
    const int32_t mid = x1 + r.width / 2;
    colours(w, bar, bar);
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, mid, y2);
    colours(w, background, background);
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, mid, y1, x2, y2);
  } else {
    // Upright bars fill from the bottom, so the lower half takes the bar colour.
    const int32_t mid = y1 + r.height / 2;
    colours(w, bar, bar);
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, mid, x2, y2);
    colours(w, background, background);
    rt::DRAWSHAPE_RT(w, SHAPE_RECTANGLE, BORDER_SOLID, x1, y1, x2, mid);
  }
  // The bevel must come last, since the two halves cover the whole rectangle and would paint over
  // it.
  if (border == 1) sunken(w, x1, y1, x2, y2, -1);
}

void DRAWSCROLLBAR(const Value& w, int32_t alignment, std::string_view, const TRECT& r) {
  const auto [x1, y1, x2, y2] = corners(r);
  DRAWSCROLLBARS(w, x1, y1, x2, y2, alignment == 4 ? 1 : 2, true);
}

void DRAWSHAPE(const Value& w, int32_t fill, int32_t style, int32_t line, std::string_view, const TRECT& r,
               int32_t shape) {
  const auto [x1, y1, x2, y2] = corners(r);
  // A shape need not fill its rectangle, so the grey face goes first to cover what was there.
  flat(w, x1, y1, x2, y2, COLOR_LIGHTGREY);
  colours(w, line, fill);
  rt::DRAWSHAPE_RT(w, shape, style, x1, y1, x2, y2);
}

}  // namespace DLGDRAW
