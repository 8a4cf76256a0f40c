// DLGEDIT's painting of the dialog being edited: no real control is made, the frame, caption bar,
// menu bar, grid and a picture of each control are drawn with the GUI library's drawing
// operations, and the selected object gets sizing handles.
//
// Every change of the dialog or the selection repaints everything; nothing is kept between calls.
// The window's drawing font follows the dialog's and stays so; pen and background colours are
// left as the last step set them.
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "kesh/backend.h"
#include "kesh/util.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/strings.h"

namespace DLGEDIT {

namespace {

using DLGDRAW::TRECT;
using PROPUTIL::GETPROPINT;
using PROPUTIL::GETPROPVALUE;

constexpr int32_t MENU_TITLE_OPTION = kesh::TEXT_ACCESS_KEYS;  // the text option the menu titles are drawn with

// Text that is not a number counts as 0. For a grid step that means no grid, and for the selection
// it means no handles, since the first control answers to 2 and the menu bar to -1.
int32_t to_int(std::string_view text) {
  int32_t value = 0;
  bool ok = false;
  rt::STRTOINT(text, value, ok);
  return ok ? value : 0;
}

// A value that is no array, an index without an element and an element that is no string all read
// as empty text. The loops over controls and menu items take an empty text as the end of the list.
std::string element(const rt::Value& array, int32_t i) {
  if (array.kind() != rt::Kind::Array) return {};
  const rt::Value* v = array.as_array().at(i);
  return v != nullptr && v->kind() == rt::Kind::String ? v->as_str().str() : std::string();
}

// The array's bounds; 0 and -1 when it is not an array.
int32_t lower_bound(const rt::Value& array) { return array.kind() == rt::Kind::Array ? array.as_array().lo[0] : 0; }
// With 0 and -1 a loop from the lower to the upper bound runs no times, so callers need no array
// check of their own.
int32_t upper_bound(const rt::Value& array) { return array.kind() == rt::Kind::Array ? array.as_array().hi[0] : -1; }

// The picture file of a Bitmapbutton, Icon or Image: path macros replaced, then completed against
// the resource file's folder.
std::string picture_file(std::string_view properties, std::string_view resource_dir, std::string_view compiler_dir,
                         std::string_view folder) {
  // The macros must be replaced first: only then is it known whether the name still needs the
  // folder put before it.
  const std::string resolved =
      COMMDLGS::FILERESOLVEPATHS(GETPROPVALUE(properties, "PICTURE"), resource_dir, compiler_dir);
  return rt::COMBINEPATH(resolved, folder);
}

// Picks the drawing routine by the TYPEOF property. The rectangle must already be in window pixels
// with the client area's offset added. A type that is not listed draws nothing, though DRAWWINDOW
// still gives it handles when it is selected.
void draw_control(const rt::Value& w, std::string_view p, const TRECT& r, std::string_view resource_dir,
                  std::string_view compiler_dir, std::string_view folder) {
  const std::string type = GETPROPVALUE(p, "TYPEOF");
  const std::string name = GETPROPVALUE(p, "NAME");
  // Both helpers look a property up only when called, so each branch reads just the properties its
  // control type needs.
  const auto i = [&](std::string_view key) { return GETPROPINT(p, key); };
  const auto s = [&](std::string_view key) { return GETPROPVALUE(p, key); };
  if (type == "Bitmapbutton") {
    DLGDRAW::DRAWBITMAPBUTTON(w, name, picture_file(p, resource_dir, compiler_dir, folder), r);
  } else if (type == "Checkbox") {
    DLGDRAW::DRAWCHECKBOX(w, i("ALIGNMENT"), s("CAPTION"), name, r);
  } else if (type == "Combobox") {
    DLGDRAW::DRAWCOMBOBOX(w, i("COMBOSTYLE"), name, r);
  } else if (type == "Edit") {
    DLGDRAW::DRAWEDIT(w, i("ALIGNMENT"), i("BORDERSTYLE"), name, r, i("SCROLLBARS"));
  } else if (type == "Groupbox") {
    DLGDRAW::DRAWGROUPBOX(w, s("CAPTION"), name, r);
  } else if (type == "Icon") {
    DLGDRAW::DRAWICON(w, name, picture_file(p, resource_dir, compiler_dir, folder), r, SYSTEM::COLOR_LIGHTGREY);
  } else if (type == "Iconlist") {
    DLGDRAW::DRAWICONLIST(w, i("BORDERSTYLE"), s("CAPTION"), name, r, i("SCROLLBARS"), i("USETABSTOPS"));
  } else if (type == "Image") {
    DLGDRAW::DRAWIMAGE(w, i("BORDERSTYLE"), name, picture_file(p, resource_dir, compiler_dir, folder), r);
  } else if (type == "Label") {
    DLGDRAW::DRAWLABEL(w, i("ALIGNMENT"), i("BORDERSTYLE"), s("CAPTION"), name, r);
  } else if (type == "Listbox") {
    DLGDRAW::DRAWLISTBOX(w, i("BORDERSTYLE"), name, r, i("SCROLLBARS"));
  } else if (type == "Progressbar") {
    DLGDRAW::DRAWPROGRESSBAR(w, i("ALIGNMENT"), i("BACKCOLOUR"), i("BORDERSTYLE"), i("FORECOLOUR"), name, r);
  } else if (type == "Pushbutton") {
    DLGDRAW::DRAWPUSHBUTTON(w, s("CAPTION"), i("DEFAULT"), name, r);
  } else if (type == "Radiobutton") {
    DLGDRAW::DRAWRADIOBUTTON(w, i("ALIGNMENT"), s("CAPTION"), name, r);
  } else if (type == "Scrollbar") {
    DLGDRAW::DRAWSCROLLBAR(w, i("ALIGNMENT"), name, r);
  } else if (type == "Shape") {
    DLGDRAW::DRAWSHAPE(w, i("BACKCOLOUR"), i("BORDERSTYLE"), i("FORECOLOUR"), name, r, i("SHAPE"));
  }
}

// The grid text holds a horizontal and a vertical step in dialog units, separated by a blank, such
// as "4 4". Text without a blank means no grid.
void draw_grid(const rt::Value& w, std::string_view grid, const TRECT& c) {
  const std::size_t blank = grid.find(' ');
  if (blank == std::string_view::npos) return;
  int32_t x = 0, y = 0, gw = to_int(grid.substr(0, blank)), gh = to_int(grid.substr(blank));
  RCUNITSTOPIXELS(w, x, y, gw, gh);
  // Tested after the conversion to pixels, because these are the steps the loops below add; a step
  // of 0 would keep them running for ever.
  if (gw <= 0 || gh <= 0) return;
  rt::SETFORECOLOUR_WINDOW(w, SYSTEM::RGB(144, 144, 144));
  for (int32_t gy = c.y; gy < c.y + c.height; gy += gh)
    rt::DRAWLINE(w, SYSTEM::BORDER_SOLID, c.x, gy, c.x + c.width - 1, gy);
  // The stepped lines need not reach the far edge, so it gets a line of its own. With c.y 0, a
  // height of 100 and a step of 16 the loop stops at 96 and this line closes the grid at 99.
  rt::DRAWLINE(w, SYSTEM::BORDER_SOLID, c.x, c.y + c.height - 1, c.x + c.width - 1, c.y + c.height - 1);
  for (int32_t gx = c.x; gx < c.x + c.width; gx += gw)
    rt::DRAWLINE(w, SYSTEM::BORDER_SOLID, gx, c.y, gx, c.y + c.height - 1);
  rt::DRAWLINE(w, SYSTEM::BORDER_SOLID, c.x + c.width - 1, c.y, c.x + c.width - 1, c.y + c.height - 1);
}

// Sets the frame font, keeping the current one to put back.
struct FrameFont {
  // Held by reference, so the window value must outlive this object; both users keep it in an
  // inner block of a function that was given the window.
  const rt::Value& w;
  std::string name;
  int32_t size = 0;
  // The old name is read in the initializer list and the old size first thing in the body, both
  // before the frame font replaces them.
  explicit FrameFont(const rt::Value& window) : w(window), name(rt::GETFONTNAME(window)) {
    rt::GETFONTSIZE(w, size);
    rt::SETFONTNAME(w, FRAME_FONT_NAME);
    rt::SETFONTSIZE(w, FRAME_FONT_SIZE);
  }
  // Runs at the end of the enclosing block, so text drawn or measured in the frame font must stay
  // inside that block. Only name and size are put back; bold is left to the caller.
  ~FrameFont() {
    rt::SETFONTNAME(w, name);
    rt::SETFONTSIZE(w, size);
  }
};

void draw_caption_bar(const rt::Value& w, std::string_view window, const TRECT& s) {
  rt::SETBACKCOLOUR_WINDOW(w, SYSTEM::COLOR_DARKBLUE);
  rt::SETFORECOLOUR_WINDOW(w, SYSTEM::COLOR_DARKBLUE);
  rt::DRAWSHAPE_RT(w, SYSTEM::SHAPE_RECTANGLE, SYSTEM::BORDER_SOLID, s.x, s.y, s.x + s.width - 1, s.y + s.height - 1);
  rt::SETFORECOLOUR_WINDOW(w, SYSTEM::COLOR_WHITE);
  // Bold is not part of what FrameFont keeps, so it is switched on before that block and off after
  // it.
  rt::SETFONTBOLD(w, true);
  {
    FrameFont font(w);
    const std::string caption = kesh::unescape_caption(GETPROPVALUE(window, "CAPTION"));
    rt::DRAWTEXTSTR_RECT(w, caption, s.x, s.y, s.x + s.width - 1, s.y + s.height - 1, SYSTEM::ALIGN_LEFT);
  }
  rt::SETFONTBOLD(w, false);

  // Button sizes follow from the bar's height: a bar 18 high gives buttons 14 high and 16 wide,
  // starting 2 pixels below its top.
  const int32_t bh = s.height - 4, bw = bh + 2, by = s.y + 2;
  // Buttons are placed from right to left, and x moves on only when one is drawn, so a missing
  // button leaves no hole. For a bar at x 4, 200 wide and 18 high, the close button lands at 186,
  // the maximize button at 168 and the minimize button directly beside it at 152.
  int32_t x = s.x + s.width - bw - 2;
  if (GETPROPINT(window, "CLOSEBOX") == 1) {
    DLGDRAW::DRAWNCBUTTON(w, 1, 0, 0, TRECT{x, by, bw, bh});
    x -= bw + 2;
  }
  if (GETPROPINT(window, "MAXBUTTON") == 1) {
    DLGDRAW::DRAWNCBUTTON(w, 0, 0, 1, TRECT{x, by, bw, bh});
    x -= bw;
  }
  if (GETPROPINT(window, "MINBUTTON") == 1) DLGDRAW::DRAWNCBUTTON(w, 0, 1, 0, TRECT{x, by, bw, bh});
}

// Paints the bar's background first, then gathers the top-level titles into one string and draws
// it word by word, or a placeholder when there are none. The handles come last so that the bar's
// own painting cannot cover them.
void draw_menu_bar(const rt::Value& w, const rt::Value& menu, const TRECT& m, int32_t selection) {
  rt::SETBACKCOLOUR_WINDOW(w, SYSTEM::COLOR_LIGHTGREY);
  rt::SETFORECOLOUR_WINDOW(w, SYSTEM::COLOR_LIGHTGREY);
  rt::DRAWSHAPE_RT(w, SYSTEM::SHAPE_RECTANGLE, SYSTEM::BORDER_SOLID, m.x, m.y, m.x + m.width - 1, m.y + m.height - 1);
  rt::SETFORECOLOUR_WINDOW(w, SYSTEM::COLOR_BLACK);
  rt::DRAWLINE(w, SYSTEM::BORDER_SOLID, m.x, m.y + m.height - 1, m.x + m.width - 1, m.y + m.height - 1);

  std::string titles;
  const int32_t last = upper_bound(menu);
  for (int32_t i = lower_bound(menu); i <= last; ++i) {
    const std::string item = element(menu, i);
    // INITSTRARRAY ends each used element with a line feed and leaves the rest empty, so the first
    // empty one marks the end.
    if (item.empty()) break;
    // Items at other levels are passed over without ending the loop, since more top-level titles
    // may follow them.
    if (GETPROPVALUE(item, "POSITION") != "1") continue;
    // The title as the menu bar shows it: without a shortcut after a TAB.
    const std::string caption = kesh::unescape_caption(GETPROPVALUE(item, "CAPTION"));
    titles += std::string(kesh::menu_text_and_shortcut(caption).first) + " ";
  }
  rt::SETBACKCOLOUR_WINDOW(w, SYSTEM::COLOR_LIGHTGREY);
  rt::SETFORECOLOUR_WINDOW(w, SYSTEM::COLOR_BLACK);
  {
    FrameFont font(w);
    // No titles can mean an empty menu or one without any item at position 1; both show the
    // placeholder.
    if (!titles.empty()) {
      int32_t x = m.x + rt::TEXTWIDTH(w, "  ");
      const int32_t words = PROFSTR::STRWORDCOUNT(titles);
      for (int32_t k = 1; k <= words; ++k) {
        const std::string word = PROFSTR::STRWORD(titles, k);
        // Measured while the frame font is set, so the width fits the text as drawn. The two added
        // blanks make the gap to the next title: if "File" with its blanks takes 30 pixels and
        // starts at 6, the next title starts at 36.
        const int32_t width = rt::TEXTWIDTH(w, word + "  ");
        rt::SETCURRENTX(w, x);
        rt::SETCURRENTY(w, m.y);
        rt::DRAWTEXTSTR_RECT(w, word, x, m.y, x + width, m.y + m.height - 3, SYSTEM::ALIGN_LEFT + MENU_TITLE_OPTION);
        x += width;
      }
    } else {
      rt::DRAWTEXTSTR_RECT(w, "<<No Menuitems>>", m.x, m.y, m.x + m.width - 1, m.y + m.height - 1,
                           SYSTEM::ALIGN_LEFT);
    }
  }
  // Index -1 stands for the menu bar, which has no entry among the objects.
  if (selection == -1) DLGDRAW::DRAWHANDLERECT(w, m, HANDLE_SIZE, SYSTEM::COLOR_BLACK, -1);
}

}  // namespace

// Element 0 of the objects holds the dialog's own properties and the later ones its controls. The
// order of steps matters: the font decides the geometry, the geometry places everything drawn, and
// the frame parts come last so that they cover controls reaching outside the client area.
void DRAWWINDOW(const rt::Value& window, const rt::Value& objects, const rt::Value& menu, std::string_view grid,
                std::string_view margins, std::string_view mode, std::string_view link,
                std::string_view resource_dir, std::string_view compiler_dir, std::string_view selection_text) {
  // Held until the function returns, so the count drops again on every way out, an exception
  // included.
  const PaintingGuard guard;
  const std::string props = element(objects, 0);

  // 1. The dialog's font for every later measurement.
  const std::string font_name = GETPROPVALUE(props, "FONTNAME");
  const int32_t font_size = GETPROPINT(props, "FONTSIZE");
  int32_t current_size = 0;
  rt::GETFONTSIZE(window, current_size);
  // Dialog units are converted with the window's current font, so it has to be the dialog's before
  // CALCOFFSETS runs.
  if (rt::GETFONTNAME(window) != font_name || current_size != font_size) {
    rt::SETFONTNAME(window, font_name);
    rt::SETFONTSIZE(window, font_size);
  }

  // 2. Geometry.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // The four numbers of the margins are left, top, right and bottom, not a position and a size.
  PROPUTIL::GETPROPPOSITION(margins, left, top, right, bottom);
  TRECT client, frame, caption, menu_bar;
  CALCOFFSETS(window, props, margins, mode, client, frame, caption, menu_bar);

  // 3. Drawing coordinates start at the frame's top-left corner.
  rt::STARTGRAPH_RECT(window, left, top, frame.width, frame.height, 0, 1);

  // 4. The Dialog window follows the drawing's size.
  if (link == "1") {
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(window, 0, x, y, w, h);
    // The position just read is passed back unchanged, so only the size follows. A frame 208 wide
    // with margins of 10 on both sides makes the window 228 wide.
    rt::SETPOSITION(window, 0, x, y, frame.width + left + right, frame.height + top + bottom);
  }

  // 5. Grid.
  draw_grid(window, grid, client);

  // 6. Controls in drawing order, the selected one with handles.
  const int32_t selection = to_int(selection_text);
  const std::string rc_file = DIALOGGETFILENAME();
  const std::string folder = SYSTEM::FILEGETDRIVE(rc_file) + SYSTEM::FILEGETDIR(rc_file);
  const int32_t last = upper_bound(objects);
  // Starts at 1 because element 0 is the dialog itself.
  for (int32_t i = 1; i <= last; ++i) {
    const std::string p = element(objects, i);
    if (p.empty()) break;
    TRECT r;
    PROPUTIL::GETPROPPOSITION(p, r.x, r.y, r.width, r.height);
    // Control positions are dialog units relative to the client area, so they are converted before
    // the pixel offset is added; the other way round would scale the offset too. With the client
    // area at (4, 43), a control at pixel (10, 10) is drawn at (14, 53).
    RCUNITSTOPIXELS(window, r.x, r.y, r.width, r.height);
    r.x += client.x;
    r.y += client.y;
    draw_control(window, p, r, resource_dir, compiler_dir, folder);
    // The selection counts list box items from 1 while the array counts from 0, so the control in
    // element 1 is selected by 2. Controls drawn later can still paint over these handles.
    if (selection == i + 1) DLGDRAW::DRAWHANDLERECT(window, r, HANDLE_SIZE, SYSTEM::COLOR_BLACK, -1);
  }

  // 7-9. Caption bar, menu bar and border over the controls.
  if (caption.width > 0) draw_caption_bar(window, props, caption);
  if (menu_bar.width > 0) draw_menu_bar(window, menu, menu_bar, selection);
  // The client area is shifted right only by a border, so this is the test for one; modes "0" and
  // "1" leave it at 0.
  if (client.x > 0) {
    DLGDRAW::DRAWCOLOREDRECT(window, 0, 0, frame.width - 1, frame.height - 1, SYSTEM::RGB(224, 224, 224),
                             SYSTEM::COLOR_WHITE, SYSTEM::COLOR_DARKGREY, SYSTEM::COLOR_BLACK, -1);
    DLGDRAW::DRAWCOLOREDRECT(window, 2, 2, frame.width - 3, frame.height - 3, SYSTEM::COLOR_LIGHTGREY,
                             SYSTEM::COLOR_LIGHTGREY, SYSTEM::COLOR_LIGHTGREY, SYSTEM::COLOR_LIGHTGREY, -1);
  }
}

}  // namespace DLGEDIT
