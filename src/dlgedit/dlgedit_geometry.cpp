// DLGEDIT's geometry: dialog units, frame heights and rectangles, dialog arrays from list boxes.
#include "dlgedit/dlgedit_geometry.h"

#include <string>
#include <vector>

#include "dialogs/proputil.h"
#include "kesh/backend.h"
#include "kesh/dialog_units.h"
#include "kesh/model.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/reference.h"
#include "runtime/resources.h"

namespace DLGEDIT {

using DLGDRAW::TRECT;
using rt::Value;

namespace {

constexpr int32_t ERR_DIVISION_BY_ZERO = 643;

// The base units of the window's current font. Measuring the 52 letters is the costly part of a
// conversion, so each back-end's fonts are measured once; the font is read from the window itself.
// A failed measurement (nothing measured) is not remembered.
kesh::BaseUnits base_units(const Value& window) {
  // Units are found again by back-end and font together, as the same font may measure differently
  // on another back-end. The name is compared besides the pointer, so a different back-end at a
  // reused address is not taken for the old one.
  struct Measured {
    const kesh::Backend* backend;
    std::string backend_name;
    kesh::Font font;
    kesh::BaseUnits units;
  };
  // Kept for the life of the program and searched from the front; it grows by one entry for each
  // new pair of back-end and font.
  static std::vector<Measured> measured;
  // A window the model does not know has no font to look up, so it is measured on each call and
  // nothing is stored.
  const kesh::Window* w = kesh::model().window(rt::ref_extra(window));
  const kesh::Backend* backend = &kesh::backend();
  if (w != nullptr) {
    for (const Measured& m : measured)
      if (m.backend == backend && m.font == w->self.font && m.backend_name == backend->name()) return m.units;
  }
  const int32_t width = rt::TEXTWIDTH(window, kesh::AVERAGE_WIDTH_TEXT);
  const int32_t height = rt::TEXTHEIGHT(window, kesh::AVERAGE_WIDTH_TEXT);
  const kesh::BaseUnits b = kesh::base_units(width, height);
  if (w != nullptr && b.x > 0 && b.y > 0) measured.push_back({backend, backend->name(), w->self.font, b});
  return b;
}

// The frame height of 8 vertical units in the frame font, plus `extra`, the window's own font
// name and size put back afterwards.
int32_t frame_part_height(const Value& window, int32_t extra) {
  const std::string saved_name = rt::GETFONTNAME(window);
  int32_t saved_size = 0;
  rt::GETFONTSIZE(window, saved_size);
  rt::SETFONTNAME(window, FRAME_FONT_NAME);
  rt::SETFONTSIZE(window, FRAME_FONT_SIZE);
  // Only the height matters here; the other values just fill the parameters. Eight vertical units
  // are one character height, so a frame font 13 pixels high gives 13, hence a caption bar of 18
  // and a menu bar of 21.
  int32_t x = 0, y = 0, w = 4, h = 8;
  RCUNITSTOPIXELS(window, x, y, w, h);
  rt::SETFONTNAME(window, saved_name);
  rt::SETFONTSIZE(window, saved_size);
  return h + extra;
}

}  // namespace

// Converts all four values in place by the font the window has at this moment, so callers must set
// the wanted font first.
void RCUNITSTOPIXELS(const Value& window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  const kesh::BaseUnits b = base_units(window);
  x = kesh::dialog_x_to_pixels(x, b);
  y = kesh::dialog_y_to_pixels(y, b);
  width = kesh::dialog_x_to_pixels(width, b);
  height = kesh::dialog_y_to_pixels(height, b);
}

void PIXELSTORCUNITS(const Value& window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  const kesh::BaseUnits b = base_units(window);
  // Base units of 0 come from a failed measurement. The check stands before the first assignment,
  // so the arguments are still unchanged when the error is raised.
  if (b.x <= 0 || b.y <= 0) rt::raise(ERR_DIVISION_BY_ZERO);
  x = kesh::pixels_to_dialog_x(x, b);
  y = kesh::pixels_to_dialog_y(y, b);
  width = kesh::pixels_to_dialog_x(width, b);
  height = kesh::pixels_to_dialog_y(height, b);
}

void GETMENUHEIGHT(const Value& window, std::string_view menu, int32_t& height) {
  height = menu.empty() ? 0 : frame_part_height(window, 8);
}

// A caption bar needs both a border and a caption text; without either the height is 0 and nothing
// is measured.
void GETCAPTIONHEIGHT(const Value& window, int32_t border_style, std::string_view caption, int32_t& height) {
  height = border_style == 0 || caption.empty() ? 0 : frame_part_height(window, 5);
}

void GETBORDERHEIGHT(const Value&, int32_t border_style, int32_t& thickness) { thickness = border_style != 0 ? 4 : 0; }

// The size in the properties is that of the client area, and the frame grows around it. Mode "0"
// gives the client area alone, "1" adds the menu bar and "2" the border and caption bar too; any
// other mode leaves all rectangles zero. A part that is absent keeps a width of 0, which is how
// DRAWWINDOW knows to skip it.
void CALCOFFSETS(const Value& window, std::string_view properties, std::string_view, std::string_view mode,
                 TRECT& client, TRECT& frame, TRECT& caption, TRECT& menu_bar) {
  int32_t px = 0, py = 0, w = 0, h = 0;
  PROPUTIL::GETPROPPOSITION(properties, px, py, w, h);
  RCUNITSTOPIXELS(window, px, py, w, h);
  const int32_t border_style = PROPUTIL::GETPROPINT(properties, "BORDERSTYLE");
  const std::string caption_text = PROPUTIL::GETPROPVALUE(properties, "CAPTION");
  const std::string menu_name = PROPUTIL::GETPROPVALUE(properties, "MENU");
  client = frame = caption = menu_bar = TRECT{};
  if (mode == "0") {
    client = frame = TRECT{0, 0, w, h};
  } else if (mode == "1") {
    int32_t m = 0;
    GETMENUHEIGHT(window, menu_name, m);
    client = TRECT{0, m, w, h};
    frame = TRECT{0, 0, w, m + h};
    if (m > 0) menu_bar = TRECT{0, 0, w, m - 1};
  } else if (mode == "2") {
    int32_t b = 0, c = 0, m = 0;
    GETBORDERHEIGHT(window, border_style, b);
    GETCAPTIONHEIGHT(window, border_style, caption_text, c);
    GETMENUHEIGHT(window, menu_name, m);
    // With a border of 4, a caption bar of 18, a menu bar of 21 and a client area of 200 by 100,
    // the client area starts at (4, 43) and the frame is 208 by 147.
    client = TRECT{b, b + c + m, w, h};
    frame = TRECT{0, 0, w + 2 * b, b + c + m + h + b};
    if (c > 0) caption = TRECT{b, b, w, c};
    if (m > 0) menu_bar = TRECT{b, b + c, w, m};
  }
}

void CALCOFFSETS(const Value& window, std::string_view properties, std::string_view margins, std::string_view mode,
                 int32_t& x, int32_t& y) {
  int32_t right = 0, bottom = 0;
  CALCOFFSETS(window, properties, margins, mode, x, y, right, bottom);
}

// Gives the space around the client area on each side, margins included. With the frame of 208 by
// 147 around a client area of 200 by 100 at (4, 43) and margins of 10, the results are 14, 53, 14
// and 14.
void CALCOFFSETS(const Value& window, std::string_view properties, std::string_view margins, std::string_view mode,
                 int32_t& x, int32_t& y, int32_t& right, int32_t& bottom) {
  TRECT client, frame, caption, menu_bar;
  CALCOFFSETS(window, properties, margins, mode, client, frame, caption, menu_bar);
  int32_t left = 0, top = 0, right_margin = 0, bottom_margin = 0;
  PROPUTIL::GETPROPPOSITION(margins, left, top, right_margin, bottom_margin);
  x = client.x + left;
  y = client.y + top;
  right = right_margin + (frame.x + frame.width) - (client.x + client.width);
  bottom = bottom_margin + (frame.y + frame.height) - (client.y + client.height);
}

// The array runs from 0 to MAX_CONTROLS and starts out filled with empty strings, so a control
// that is not a list box yields a list without entries.
void INITSTRARRAY(const Value& listbox, Value& array) {
  array = Value::array(0, rt::MAX_CONTROLS, Value::string({}, DIALOG_ELEMENT_MAX));
  if (rt::GETTYPEOF(listbox) != "Listbox") return;
  int32_t n = 0;
  rt::GETLISTCOUNT(listbox, n);
  // The array has MAX_CONTROLS + 1 elements, element 0 included; list items beyond that are left
  // out.
  n = std::min(n, rt::MAX_CONTROLS + 1);
  rt::Array& elements = array.as_array();
  // Item 1 goes to element 0. The added line feed keeps even a blank item from being empty, so
  // readers that stop at the first empty element do not stop there.
  for (int32_t i = 1; i <= n; ++i) elements.at(i - 1)->as_str().assign(rt::GETLIST(listbox, i) + "\n");
}

}  // namespace DLGEDIT
