// The class DLGDRAW: mock-ups of controls painted into a window with the GUI library's drawing
// operations, for the dialog editor's design surface.
//
// Coordinates are pixels in the window's drawing coordinates; corners are inclusive, and a TRECT
// (x, y, width, height) covers (x, y) to (x + width - 1, y + height - 1). A colour of -1 means
// "none": that edge or fill is not drawn. The routines set the pen and background colours as they
// need and leave them as last set; they never change the font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace DLGDRAW {

struct TRECT {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const TRECT&, const TRECT&) = default;
};

// Sizes of the scroll bars, combo box field and icon list header.
inline constexpr int32_t HSCROLL_ARROW_WIDTH = 16, HSCROLL_HEIGHT = 16, VSCROLL_WIDTH = 16, VSCROLL_ARROW_HEIGHT = 16,
                         FIELD_HEIGHT = 20, SMALL_ICON_SIZE = 12;
// Arrow glyphs as 16-colour headerless device-independent bitmaps (9x6 up/down, 6x9 left/right).
extern const std::string UP_ARROW, DOWN_ARROW, LEFT_ARROW, RIGHT_ARROW;

void DLGDRAW_UNITINIT();
void DLGDRAW_UNITFINAL();
extern rt::UnitState unit;

// A rectangle with a two-pixel bevel: the fill first, then (when at least 4x4) the outer
// top-left, inner top-left, inner bottom-right and outer bottom-right edges.
void DRAWCOLOREDRECT(const rt::Value& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t outer_tl,
                     int32_t inner_tl, int32_t inner_br, int32_t outer_br, int32_t fill);
// A selection frame with eight sizing handles clipped into it.
void DRAWHANDLERECT(const rt::Value& window, const TRECT& r, int32_t size, int32_t handle_colour,
                    int32_t inside_colour);
// A sunken white circle.
void DRAWCIRCLE(const rt::Value& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// An arrow from the first point to the second in the pen colour.
void DRAWARROW(const rt::Value& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style);
// A text at (x, y) with an arrow of `length` pixels beside it; direction U/UP, D/DOWN, L/LEFT or
// R/RIGHT in any case, anything else draws nothing.
void DRAWARROWTEXT(const rt::Value& window, std::string_view direction, std::string_view text, int32_t x, int32_t y,
                   int32_t length);
// A filled rectangle ruled into cells; both steps must be positive.
void DRAWCELLS(const rt::Value& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t back, int32_t line,
               int32_t style, int32_t column_step, int32_t row_step);
// The text of an edit field or combo box, kept clear of a vertical scroll bar (kind 2 or 3).
void DRAWCONTROLTEXT(const rt::Value& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                     int32_t back, int32_t colour, int32_t alignment, int32_t scroll_kind);
// Scroll bars of kind 1 (horizontal), 2 (vertical) or 3 (both): `whole` means the rectangle is
// the bar itself, else the bars run along the bottom and right edges of a larger control.
void DRAWSCROLLBARS(const rt::Value& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                    bool whole);
void DRAWSIZINGCORNER(const rt::Value& window, int32_t back, int32_t line, const TRECT& r);
void DRAWLANDSCAPE(const rt::Value& window, int32_t sky, int32_t cloud, const TRECT& r, int32_t count,
                   int32_t filled_count);
void DRAWPANELLAMP(const rt::Value& window, int32_t fill, int32_t style, int32_t line, std::string_view text,
                   const TRECT& r, int32_t shape);

// ---- Control pictures: one per control type --------------------------------------------------
void DRAWBITMAPBUTTON(const rt::Value& window, std::string_view name, std::string_view picture, const TRECT& r);
void DRAWCHECKBOX(const rt::Value& window, int32_t alignment, std::string_view caption, std::string_view name,
                  const TRECT& r);
void DRAWCOMBOBOX(const rt::Value& window, int32_t style, std::string_view text, const TRECT& r);
void DRAWEDIT(const rt::Value& window, int32_t alignment, int32_t border, std::string_view text, const TRECT& r,
              int32_t scroll_kind);
void DRAWGROUPBOX(const rt::Value& window, std::string_view caption, std::string_view name, const TRECT& r);
void DRAWICON(const rt::Value& window, std::string_view name, std::string_view picture, const TRECT& r,
              int32_t back);
void DRAWICONLIST(const rt::Value& window, int32_t border, std::string_view caption, std::string_view text,
                  const TRECT& r, int32_t scroll_kind, int32_t tab_stops);
void DRAWIMAGE(const rt::Value& window, int32_t border, std::string_view name, std::string_view picture,
               const TRECT& r);
void DRAWLABEL(const rt::Value& window, int32_t alignment, int32_t border, std::string_view caption,
               std::string_view name, const TRECT& r);
void DRAWLISTBOX(const rt::Value& window, int32_t border, std::string_view text, const TRECT& r, int32_t scroll_kind);
void DRAWPROGRESSBAR(const rt::Value& window, int32_t alignment, int32_t back, int32_t border, int32_t bar,
                     std::string_view name, const TRECT& r);
void DRAWPUSHBUTTON(const rt::Value& window, std::string_view caption, int32_t default_value, std::string_view name,
                    const TRECT& r);
void DRAWRADIOBUTTON(const rt::Value& window, int32_t alignment, std::string_view caption, std::string_view name,
                     const TRECT& r);
void DRAWSCROLLBAR(const rt::Value& window, int32_t alignment, std::string_view name, const TRECT& r);
void DRAWSHAPE(const rt::Value& window, int32_t fill, int32_t style, int32_t line, std::string_view name,
               const TRECT& r, int32_t shape);
// One button of a caption bar: the close cross, else the minimise bar, else the maximise box.
void DRAWNCBUTTON(const rt::Value& window, int32_t close, int32_t minimise, int32_t maximise, const TRECT& r);

}  // namespace DLGDRAW
