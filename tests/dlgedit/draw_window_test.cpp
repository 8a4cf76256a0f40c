// Painting the edited dialog: which parts are drawn for the objects, the menu, the grid and the
// selection, read from the headless back-end's record of drawing operations.
#include <algorithm>
#include <cstdio>

#include "dialog_session.h"
#include "dlgedit/dlgedit_geometry.h"
#include "kesh/kesh.h"

namespace dlgedit::testing {
namespace {

using DLGEDIT::dlg;

class DrawWindow : public DialogSession {
 protected:
  // Paints the objects and menu items (arrays 0..255, "" ends them) into the Dialog window; the
  // operations drawn.
  Lines paint(const Lines& objects, const Lines& menu, const string& selection, const string& grid = "8 8",
              const string& mode = "2") {
    if (!SYSTEM::ISLOADED(DLGEDIT::dialogdlg)) open("x.rc", "Main", {objects[0]});
    rt::Value o = array(objects), m = array(menu);
    std::vector<string>& ops = screen().canvases[kesh::GetHandle("dialogdlg", 0, 0)].ops;
    ops.clear();
    DLGEDIT::DRAWWINDOW(DLGEDIT::dialogdlg, o, m, grid, "10 10 10 10", mode, "1", "", "", selection);
    return ops;
  }
  static rt::Value array(const Lines& lines) {
    rt::Value a = rt::Value::array(0, DLGEDIT::MAX_CONTROLS, rt::Value::string({}, DLGEDIT::DIALOG_ELEMENT_MAX));
    for (size_t i = 0; i < lines.size(); ++i) a.as_array().at(static_cast<int32_t>(i))->as_str().assign(lines[i]);
    return a;
  }
  static Lines texts(const Lines& ops) {
    Lines out;
    for (const string& op : ops)
      if (op.rfind("text ", 0) == 0) out.push_back(op.substr(op.rfind(" \"") + 2, op.size() - op.rfind(" \"") - 3));
    return out;
  }
  static int count(const Lines& ops, const string& part) {
    return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const string& op) {
      return op.find(part) != string::npos;
    }));
  }
  const string window_ = props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 120 80;BORDERSTYLE=2;CAPTION=Main\\tTitle;"
                               "FONTNAME=MS Sans Serif;FONTSIZE=8;MENU=mainmenu;CLOSEBOX=1;MINBUTTON=1");
  const string menu0_ = props("NAME=mainmenu;POSITION=0");
};

TEST_F(DrawWindow, ControlsEndAtTheFirstEmptyElementAndTheFrameCoversThem) {
  const Lines ops = paint({window_, props("NAME=a;TYPEOF=Label;POSITION=0 0 40 10;CAPTION=First"), "",
                           props("NAME=b;TYPEOF=Label;POSITION=0 20 40 10;CAPTION=Hidden")},
                          {menu0_, props("NAME=f;CAPTION=File Edit;POSITION=1"),
                           props("NAME=o;CAPTION=Open;POSITION=2"), props("NAME=v;CAPTION=View;POSITION=1")},
                          "0");
  // The control, then the caption over it (unescaped), the menu titles one per word, the border.
  EXPECT_EQ(texts(ops), (Lines{"First", "Main\tTitle", "File", "Edit", "View"}));
  const auto at = [&](const string& part) {
    return std::find_if(ops.begin(), ops.end(), [&](const string& op) { return op.find(part) != string::npos; }) -
           ops.begin();
  };
  EXPECT_LT(at("\"First\""), at("fill=0x800000")) << "controls before the caption bar";
  EXPECT_LT(at("fill=0xC0C0C0"), at("pen=0xE0E0E0")) << "the border last";
  EXPECT_EQ(count(ops, "bold"), 1) << "the caption alone is bold";
  EXPECT_EQ(count(ops, "font=\"Microsoft Sans Serif\" 8"), 4) << "caption and menu titles in the frame font";

  // The window's drawing font follows the dialog and stays so.
  EXPECT_EQ(rt::GETFONTNAME(DLGEDIT::dialogdlg), "MS Sans Serif");
}

TEST_F(DrawWindow, SelectionHandlesGoOnTheSelectedObjectOnly) {
  const Lines objects = {window_, props("NAME=a;TYPEOF=Label;POSITION=0 0 40 10;CAPTION=First"),
                         props("NAME=odd;TYPEOF=Gadget;POSITION=10 20 40 10")};
  const Lines menu = {menu0_, props("NAME=f;CAPTION=File;POSITION=1")};
  const Lines none = paint(objects, menu, "0");
  struct Case {
    const char* selection;
    bool handles;
  } cases[] = {{"", false}, {"0", false}, {"1", false}, {"x", false}, {"2", true}, {"3", true}, {"-1", true}};
  for (const Case& c : cases) {
    const Lines ops = paint(objects, menu, c.selection);
    EXPECT_EQ(ops != none, c.handles) << "selection '" << c.selection << "'";
  }
  // The control of an unknown type is not drawn, but gets its handles.
  EXPECT_EQ(texts(none), (Lines{"First", "Main\tTitle", "File"}));
  EXPECT_GT(paint(objects, menu, "3").size(), none.size());
}

TEST_F(DrawWindow, MenuBarGridAndFrameParts) {
  struct Case {
    const char* what;
    Lines menu;
    string grid, mode;
    Lines titles;
    bool grid_lines, border;
  } cases[] = {
      {"no top-level item", {menu0_, props("NAME=o;CAPTION=Open;POSITION=2")}, "8 8", "2",
       {"Main\tTitle", "<<No Menuitems>>"}, true, true},
      {"a grid text without a blank", {menu0_, props("NAME=f;CAPTION=File;POSITION=1")}, "8", "2",
       {"Main\tTitle", "File"}, false, true},
      {"a grid width of 0", {menu0_, props("NAME=f;CAPTION=File;POSITION=1")}, "0 8", "2",
       {"Main\tTitle", "File"}, false, true},
      {"mode 1: menu bar, no caption, no border", {menu0_, props("NAME=f;CAPTION=File;POSITION=1")}, "8 8", "1",
       {"File"}, true, false},
      {"mode 0: client only", {menu0_, props("NAME=f;CAPTION=File;POSITION=1")}, "8 8", "0", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines ops = paint({window_}, c.menu, "0", c.grid, c.mode);
    EXPECT_EQ(texts(ops), c.titles);
    EXPECT_EQ(count(ops, "pen=0x909090") > 0, c.grid_lines);
    EXPECT_EQ(count(ops, "pen=0xE0E0E0") > 0, c.border);
  }

  // An 8 x 8 grid on a 120 x 80 client area (180 x 130 pixels): lines every 12 pixels across and
  // 13 down, plus the closing lines on the right and bottom edges.
  const Lines ops = paint({window_}, {menu0_}, "0", "8 8", "0");
  EXPECT_EQ(count(ops, "pen=0x909090"), 10 + 1 + 15 + 1);
  EXPECT_EQ(count(ops, "line 0 129 179 129 style=1 pen=0x909090"), 1);
  EXPECT_EQ(count(ops, "line 179 0 179 129 style=1 pen=0x909090"), 1);
  EXPECT_EQ(count(ops, "line 168 0 168 129 style=1 pen=0x909090"), 1);
}

TEST_F(DrawWindow, CaptionButtonsSitRightToLeft) {
  struct Case {
    const char* flags;
    std::vector<int> lefts;  // left edges of the buttons drawn, from the first button's
  } cases[] = {{"CLOSEBOX=1;MAXBUTTON=0;MINBUTTON=1", {0, -2}},  // minimise 2 pixels left of close
               {"CLOSEBOX=1;MAXBUTTON=1;MINBUTTON=1", {0, -2, -2}},  // maximise and minimise touch
               {"CLOSEBOX=0;MAXBUTTON=0;MINBUTTON=1", {0}},
               {"CLOSEBOX=2;MAXBUTTON=0;MINBUTTON=0", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const string window =
        props(string("NAME=Main;TYPEOF=Dialog;POSITION=0 0 120 80;BORDERSTYLE=2;CAPTION=Main;") + c.flags);
    open("x.rc", "Main", {window});
    DLGDRAW::TRECT client, frame, bar, menu_bar;
    DLGEDIT::CALCOFFSETS(DLGEDIT::dialogdlg, window, "10 10 10 10", "2", client, frame, bar, menu_bar);
    const int32_t bh = bar.height - 4, bw = bh + 2, y = bar.y + 2, x0 = bar.x + bar.width - bw - 2;
    const Lines ops = paint({window}, {}, "0", "0 0");
    int drawn = 0;  // boxes of a button's size on the buttons' line
    for (const string& op : ops) {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (std::sscanf(op.c_str(), "shape 0 %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && y1 == y &&
          x2 - x1 + 1 == bw && y2 - y1 + 1 == bh)
        ++drawn;
    }
    EXPECT_EQ(drawn, static_cast<int>(c.lefts.size()));
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      const int32_t x = x0 + static_cast<int32_t>(i) * -bw + c.lefts[i];
      EXPECT_EQ(count(ops, "shape 0 " + std::to_string(x) + " " + std::to_string(y) + " " +
                               std::to_string(x + bw - 1) + " " + std::to_string(y + bh - 1) + " "),
                1)
          << "button " << i;
    }
    close_dialog();
  }
}

}  // namespace
}  // namespace dlgedit::testing
