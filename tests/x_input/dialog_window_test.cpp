// The Dialog window by a person's own mouse and keys: a click selects a drawn control, or the
// window; a drag moves the control, and a drag of any of its eight sizing handles moves the
// edges that handle holds; a right click, F2 and Enter edit its properties; a double click looks
// for its event handler; F1, F3 and F4 show help, the unit report and the property listing;
// Delete deletes; Escape clears the selection; the arrow keys move the control by one dialog
// unit; sizing the Dialog window sizes the dialog; closing asks to save, and the
// moves are saved in the resource script. The toolbox beside it goes with Escape.
//
// The edited dialog's two shapes are filled in colours of their own, by which the test finds
// where they are drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XRect;
using test::XInput;

constexpr uint32_t MAGENTA = 0xFF00FF, GREEN = 0x00FF00;

// A dialog with a magenta shape (`shape1`), a green one (`shape2`) and a label.
const char* const kForms =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=shape1\n        TYPEOF=Shape\n        POSITION=20 20 60 30\n"
    "        BACKCOLOUR=0xFF00FF\n        FORECOLOUR=0xFF00FF\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=shape2\n        TYPEOF=Shape\n        POSITION=120 60 40 30\n"
    "        BACKCOLOUR=0x00FF00\n        FORECOLOUR=0x00FF00\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=100 20 60 12\n"
    "        CAPTION=\"Name\"\n    END\nEND\n";

// Where a shape is drawn in the Dialog window, by its colour.
XRect shape(const Person& p, uint32_t colour) {
  const std::optional<XRect> r = p.x.find_colour(p.window("dialogdlg"), colour);
  EXPECT_TRUE(r) << "no shape of colour " << std::hex << colour << " is drawn";
  return r.value_or(XRect{});
}

// A point inside a rectangle, at fractions of its width and height from its top-left corner.
std::pair<int, int> at(const XRect& r, double fx, double fy) {
  return {r.x + static_cast<int>(r.width * fx), r.y + static_cast<int>(r.height * fy)};
}

void click(const Person& p, uint32_t colour, double fx, double fy) {
  const auto [x, y] = at(shape(p, colour), fx, fy);
  p.x.click(p.window("dialogdlg"), x, y);
}

// Selects a shape with a click, then presses a key in the Dialog window.
std::function<void(Person&)> click_then(uint32_t colour, double fx, double fy, std::string chord) {
  return [=](Person& p) {
    click(p, colour, fx, fy);
    p.key(p.window("dialogdlg"), chord);
  };
}

// Selects a shape with a click, then does what opens a box or window and answers it with a key;
// `wanted` is the role of the window that should show, or a part of the box's text (in the log).
std::function<void(Person&)> click_then_answer(uint32_t colour, double fx, double fy, std::function<void(Person&)> cause,
                                               std::string chord, std::string role = {}) {
  return [=](Person& p) {
    click(p, colour, fx, fy);
    const auto [title, shown_role] = p.answer_new([&] { cause(p); }, chord);
    if (!role.empty()) {
      EXPECT_EQ(shown_role, role) << "the window that showed: " << title;
    }
  };
}

std::function<void(Person&)> press(std::string chord) {
  return [=](Person& p) { p.key(p.window("dialogdlg"), chord); };
}

Printed dialog_window(const Seen& s) { return Printed::of(s.printed, "dialogdlg"); }

// An object's property list in the document (the Dialog window's `datalist`), empty when none.
std::string object(const Printed& window, const std::string& name) {
  for (const std::string& item : window.items("datalist"))
    if (item.find("NAME=" + name + "\n") != std::string::npos) return item;
  return {};
}
std::string object(const Seen& s, const std::string& name) { return object(dialog_window(s), name); }

int sign(int n) { return (n > 0) - (n < 0); }

// A sizing handle of the selected control: where it lies (fractions of the control's width and
// height: 0 the left or top edge, 1 the right or bottom one), and how a drag of it right and down
// changes x, y, width and height of the control's place (1 more, -1 less, 0 the same).
struct Handle {
  const char* name;
  double fx, fy;
  int x, y, width, height;
};
const Handle kHandles[] = {
    {"top-left", 0, 0, 1, 1, -1, -1},   {"top", 0.5, 0, 0, 1, 0, -1},      {"top-right", 1, 0, 0, 1, 1, -1},
    {"left", 0, 0.5, 1, 0, -1, 0},      {"right", 1, 0.5, 0, 0, 1, 0},     {"bottom-left", 0, 1, 1, 0, -1, 1},
    {"bottom", 0.5, 1, 0, 0, 0, 1},     {"bottom-right", 1, 1, 0, 0, 1, 1},
};

std::vector<int> position(const std::string& list) {
  std::vector<int> p(4, -1);
  const size_t at = list.find("POSITION=");
  if (at != std::string::npos) std::istringstream(list.substr(at + 9)) >> p[0] >> p[1] >> p[2] >> p[3];
  return p;
}

std::function<void(const Seen&)> selection_is(std::string wanted) {
  return [=](const Seen& s) { EXPECT_EQ(dialog_window(s).caption("hilite1"), wanted); };
}

std::function<void(const Seen&)> shape1_at(std::vector<int> wanted) {
  return [=](const Seen& s) { EXPECT_EQ(position(object(s, "shape1")), wanted); };
}

std::function<void(const Seen&)> box_says(std::string part) {
  return [=](const Seen& s) {
    std::string all;
    for (const std::string& b : s.boxes) all += b + "\n";
    EXPECT_TRUE(s.has_box(part)) << "boxes shown:\n" << all;
  };
}

// The shape's place as last edited, before the dialog is saved.
std::vector<int> edited;

TEST(DialogWindowByHand, MouseAndKeysEditTheDialog) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  with_tools(s.dir, s.ide);
  const std::string print = "print dialogdlg\n";
  std::vector<PersonRow> rows = {
      {"Escape in the toolbox closes it", "",
       [](Person& p) { p.key(p.window("toolboxdlg"), "Escape"); }, "",
       [&](const Seen&) { EXPECT_TRUE(s.x().wait_role_gone("toolboxdlg")); }},
      {"a click on a control selects it", "", [](Person& p) { click(p, MAGENTA, 0.3, 0.3); }, print,
       selection_is("2")},
      {"a click on the dialog's empty area selects the window", "",
       [](Person& p) {
         const XRect r = shape(p, MAGENTA);
         p.x.click(p.window("dialogdlg"), r.x + 4, r.y + r.height + 24);
       },
       print, selection_is("1")},
      {"a click on another control selects that one", "", [](Person& p) { click(p, GREEN, 0.5, 0.5); }, print,
       selection_is("3")},
      {"Escape clears the selection", "", click_then(MAGENTA, 0.5, 0.7, "Escape"), print, selection_is("")},
      {"Right moves the selected control one unit right", "", click_then(MAGENTA, 0.7, 0.3, "Right"), print,
       shape1_at({21, 20, 60, 30})},
      {"Down moves it one unit down", "", click_then(MAGENTA, 0.4, 0.5, "Down"), print, shape1_at({21, 21, 60, 30})},
      {"Left moves it one unit left", "", click_then(MAGENTA, 0.6, 0.6, "Left"), print, shape1_at({20, 21, 60, 30})},
      {"Up moves it one unit up", "", click_then(MAGENTA, 0.3, 0.6, "Up"), print, shape1_at({20, 20, 60, 30})},
      {"an arrow key with the window selected moves nothing", "",
       [](Person& p) {
         const XRect r = shape(p, MAGENTA);
         p.x.click(p.window("dialogdlg"), r.x + 30, r.y + r.height + 30);
         p.key(p.window("dialogdlg"), "Right");
       },
       print,
       [](const Seen& seen) {
         EXPECT_EQ(dialog_window(seen).caption("hilite1"), "1");
         EXPECT_EQ(position(object(seen, "shape1")), (std::vector<int>{20, 20, 60, 30}));
       }},
      {"a drag moves the control", "",
       [](Person& p) {
         const auto [x, y] = at(shape(p, MAGENTA), 0.5, 0.4);
         p.x.drag(p.window("dialogdlg"), x, y, x + 30, y + 24);
       },
       print,
       [](const Seen& seen) {
         const std::vector<int> now = position(object(seen, "shape1"));
         EXPECT_EQ(dialog_window(seen).caption("hilite1"), "2");
         EXPECT_GT(now[0], 30) << "moved right by some 30 pixels";
         EXPECT_GT(now[1], 30) << "moved down by some 24 pixels";
         EXPECT_EQ(now[2], 60);
         EXPECT_EQ(now[3], 30);
       }},
      {"a right click opens the control's properties", "",
       [](Person& p) {
         const auto [title, role] = p.answer_new(
             [&] {
               const auto [x, y] = at(shape(p, GREEN), 0.3, 0.3);
               p.x.right_click(p.window("dialogdlg"), x, y);
             },
             "Escape");
         EXPECT_EQ(role, "propertiesdlg") << title;
       },
       print, [](const Seen& seen) { EXPECT_EQ(dialog_window(seen).caption("hilite1"), "2") << "the selection stays"; }},
      {"F2 opens the selected control's properties", "",
       click_then_answer(GREEN, 0.7, 0.7, press("F2"), "Escape", "propertiesdlg"), print, selection_is("3")},
      {"Enter opens them too", "", click_then_answer(GREEN, 0.2, 0.8, press("Return"), "Escape", "propertiesdlg"),
       print, selection_is("3")},
      {"F3 reports the selected control's size in units and pixels", "",
       click_then_answer(MAGENTA, 0.2, 0.2, press("F3"), "Return"), "",
       box_says("\"shape1:Shape\" \"Size of 4 x 8 RC file units in pixels = ")},
      {"F4 lists the objects' properties", "", click_then_answer(MAGENTA, 0.8, 0.8, press("F4"), "Escape"), "",
       box_says("listbox \"Object properties\"")},
      {"F1 asks for help", "", click_then_answer(MAGENTA, 0.4, 0.2, press("F1"), "Return"), "",
       box_says("No help file is set.")},
      {"a double click looks for the control's event handler", "",
       [](Person& p) {
         p.answer_new(
             [&] {
               const auto [x, y] = at(shape(p, GREEN), 0.5, 0.3);
               p.x.double_click(p.window("dialogdlg"), x, y);
             },
             "Return");
       },
       "", box_says("It is not possible to view code for the window object 'Probe'.")},
      {"Delete deletes the selected control", "", click_then(GREEN, 0.4, 0.6, "Delete"), print,
       [](const Seen& seen) {
         EXPECT_EQ(dialog_window(seen).caption("hilite1"), "");
         EXPECT_EQ(object(seen, "shape2"), "");
         EXPECT_NE(object(seen, "shape1"), "");
       }},
  };
  // Each of the control's sizing handles, dragged right and down: the edges it holds follow.
  for (const Handle& h : kHandles) {
    auto was = std::make_shared<std::vector<int>>();
    rows.push_back({std::string("a drag of the ") + h.name + " handle sizes the control", print,
                    [h, was](Person& p) {
                      *was = position(object(Printed::of(p.printed, "dialogdlg"), "shape1"));
                      const XRect r = shape(p, MAGENTA);
                      const int x = h.fx == 0 ? r.x + 1 : h.fx == 1 ? r.x + r.width - 2 : r.x + r.width / 2;
                      const int y = h.fy == 0 ? r.y + 1 : h.fy == 1 ? r.y + r.height - 2 : r.y + r.height / 2;
                      p.x.drag(p.window("dialogdlg"), x, y, x + 15, y + 8);
                    },
                    print,
                    [h, was](const Seen& seen) {
                      const std::vector<int> now = position(object(dialog_window(seen), "shape1"));
                      const int wanted[] = {h.x, h.y, h.width, h.height};
                      for (size_t i = 0; i < 4; ++i)
                        EXPECT_EQ(sign(now[i] - (*was)[i]), wanted[i])
                            << "field " << i << " of POSITION: " << (*was)[i] << " -> " << now[i];
                      edited = now;
                    }});
  }
  rows.insert(rows.end(), {
      {"sizing the Dialog window sizes the dialog", "",
       [](Person& p) {
         const Window w = p.window("dialogdlg");
         const XRect g = p.x.geometry(w);
         EXPECT_TRUE(p.x.resize(w, g.width + 45, g.height + 30)) << "the window manager did not size the window";
       },
       print,
       [](const Seen& seen) {
         const std::vector<int> now = position(object(seen, "Probe"));
         EXPECT_GT(now[2], 200) << "wider by some 45 pixels";
         EXPECT_GT(now[3], 120) << "higher by some 30 pixels";
       }},
      {"closing asks to save, and Yes saves the dialog as edited", "",
       [](Person& p) { p.answer_new([&] { p.key(p.window("dialogdlg"), "alt+F4"); }, "Return"); }, "",
       [&](const Seen& seen) {
         EXPECT_TRUE(seen.has_box("\"Dialog Editor\" \"Dialog Probe has been edited.")) << seen.boxes.size();
         EXPECT_TRUE(s.x().wait_role_gone("dialogdlg"));
         const std::string saved = test::read_file(rc);
         EXPECT_EQ(saved.find("shape2"), std::string::npos) << saved;
         const size_t shape1 = saved.find("NAME=shape1");
         ASSERT_NE(shape1, std::string::npos) << saved;
         EXPECT_EQ(position(saved.substr(shape1)), edited) << saved;
       }},
  });
  s.run(open_dialog(rc, 2), rows, kQuit);
}

// A dialog 240 x 170 units with ten shapes in colours of their own: eight to size, each by one
// of its handles, one to drag to the right edge and one to the bottom edge.
struct Piece {
  const char* name;
  uint32_t colour;
  int x, y, width, height;
};
constexpr int kEdgesWidth = 240, kEdgesHeight = 170;
// The colours are none that the editor draws with, and read the same either way round (red and
// blue equal).
const Piece kPieces[] = {
    {"h0", 0xA01EA0, 10, 10, 40, 30},   {"h1", 0x1EA01E, 65, 10, 40, 30},  {"h2", 0x5A145A, 120, 10, 40, 30},
    {"h3", 0x14C814, 175, 10, 40, 30},  {"h4", 0xDC64DC, 10, 60, 40, 30},  {"h5", 0x64DC64, 65, 60, 40, 30},
    {"h6", 0x283C28, 120, 60, 40, 30},  {"h7", 0x8C468C, 175, 60, 40, 30}, {"wide", MAGENTA, 10, 110, 50, 20},
    {"tall", GREEN, 100, 110, 30, 20},
};

std::string edges_script() {
  std::string rc = "Edges DIALOG\nBEGIN\n    NAME=Edges\n    TYPEOF=Dialog\n    POSITION=10 10 " +
                   std::to_string(kEdgesWidth) + " " + std::to_string(kEdgesHeight) + "\n    CAPTION=\"Edges\"\n";
  for (const Piece& p : kPieces) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06X", p.colour);
    rc += "    CONTROL\n    BEGIN\n        NAME=" + std::string(p.name) + "\n        TYPEOF=Shape\n        POSITION=" +
          std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
          std::to_string(p.height) + "\n        BACKCOLOUR=" + colour + "\n        FORECOLOUR=" + colour +
          "\n    END\n";
  }
  return rc + "END\n";
}

// A shape's place in the saved resource script.
std::vector<int> saved_place(const std::string& rc, const std::string& name) {
  const std::string text = test::read_file(rc);
  const size_t at = text.find("NAME=" + name + "\n");
  return at == std::string::npos ? std::vector<int>(4, -1) : position(text.substr(at));
}

TEST(DialogWindowByHand, DragsAndSizesKeepControlsInsideAndNoSmallerThanTheLeastSize) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Edges.rc");
  test::write_file(rc, edges_script());
  with_tools(s.dir, s.ide);
  // Each row's effect is saved (File - Save All) and read back from the resource script.
  const std::string save = "menu main file_save_all\nprint dialogdlg\n";
  // The dialog font's base units as the unit report gives them (pixels of 4 x 8 units).
  auto base = std::make_shared<std::pair<int, int>>(0, 0);
  // The fewest units of at least 12 pixels (the least size a drag may give) across and down:
  // pixels = units x base div 4 (div 8 down).
  auto least = [base](bool across) {
    const int b = across ? base->first : base->second, per = across ? 4 : 8;
    int units = 0;
    while (b > 0 && units * b / per < 12) ++units;
    return units;
  };
  std::vector<PersonRow> rows = {
      {"Escape in the toolbox closes it", "", [](Person& p) { p.key(p.window("toolboxdlg"), "Escape"); }, "",
       [&](const Seen&) { EXPECT_TRUE(s.x().wait_role_gone("toolboxdlg")); }},
      {"F3 reports the dialog font's base units", "",
       click_then_answer(MAGENTA, 0.3, 0.3, press("F3"), "Return"), "",
       [base](const Seen& seen) {
         const std::string mark = "Size of 4 x 8 RC file units in pixels = {";
         for (const std::string& b : seen.boxes) {
           const size_t at = b.find(mark);
           if (at != std::string::npos) std::sscanf(b.c_str() + at + mark.size(), "%d,%d", &base->first, &base->second);
         }
         ASSERT_GE(base->first, 4) << "no unit report";
         ASSERT_GE(base->second, 8);
       }},
      {"a control dragged past the right edge stops against it", "",
       [](Person& p) {
         const auto [x, y] = at(shape(p, MAGENTA), 0.3, 0.5);
         p.x.drag(p.window("dialogdlg"), x, y, x + 400, y);
       },
       save,
       [&](const Seen&) {
         EXPECT_EQ(saved_place(rc, "wide"), (std::vector<int>{kEdgesWidth - 50, 110, 50, 20}));
       }},
      {"Up then moves it", "", click_then(MAGENTA, 0.3, 0.5, "Up"), save,
       [&](const Seen&) {
         EXPECT_EQ(saved_place(rc, "wide"), (std::vector<int>{kEdgesWidth - 50, 109, 50, 20}));
       }},
      {"a control dragged past the bottom edge stops against it", "",
       [](Person& p) {
         const auto [x, y] = at(shape(p, GREEN), 0.3, 0.5);
         p.x.drag(p.window("dialogdlg"), x, y, x, y + 400);
       },
       save,
       [&](const Seen&) {
         EXPECT_EQ(saved_place(rc, "tall"), (std::vector<int>{100, kEdgesHeight - 20, 30, 20}));
       }},
      {"its right handle dragged past the right edge stops against it", "",
       [](Person& p) {
         const XRect r = shape(p, GREEN);
         const int x = r.x + r.width - 2, y = r.y + r.height / 2;
         p.x.drag(p.window("dialogdlg"), x, y, x + 400, y);
       },
       save,
       [&](const Seen&) {
         EXPECT_EQ(saved_place(rc, "tall"), (std::vector<int>{100, kEdgesHeight - 20, kEdgesWidth - 100, 20}));
       }},
  };
  // Each handle dragged well past the edge or corner across from it: the edges it holds stop
  // at the least size from the edges across, which stay.
  for (size_t i = 0; i < std::size(kHandles); ++i) {
    const Handle h = kHandles[i];
    const Piece piece = kPieces[i];
    rows.push_back({std::string("the ") + h.name + " handle dragged past the opposite side leaves the least size", "",
                    [h, piece](Person& p) {
                      const XRect r = shape(p, piece.colour);
                      const int x = h.fx == 0 ? r.x + 1 : h.fx == 1 ? r.x + r.width - 2 : r.x + r.width / 2;
                      const int y = h.fy == 0 ? r.y + 1 : h.fy == 1 ? r.y + r.height - 2 : r.y + r.height / 2;
                      const int dx = h.fx == 0 ? r.width + 30 : h.fx == 1 ? -(r.width + 30) : 0;
                      const int dy = h.fy == 0 ? r.height + 30 : h.fy == 1 ? -(r.height + 30) : 0;
                      p.x.drag(p.window("dialogdlg"), x, y, x + dx, y + dy);
                    },
                    save,
                    [&, h, piece](const Seen&) {
                      const std::vector<int> now = saved_place(rc, piece.name);
                      SCOPED_TRACE(std::string(h.name) + ": " + std::to_string(now[0]) + " " +
                                   std::to_string(now[1]) + " " + std::to_string(now[2]) + " " +
                                   std::to_string(now[3]));
                      // On each axis the handle sizes (across, then down), a handle on the near
                      // edge keeps the far edge (within the unit that rounding may take), one on
                      // the far edge keeps the near edge; an axis it does not size stays.
                      const int sizes[] = {h.width, h.height}, moves[] = {h.x, h.y};
                      const int was[][2] = {{piece.x, piece.width}, {piece.y, piece.height}};
                      for (int axis = 0; axis < 2; ++axis) {
                        const int pos = now[static_cast<size_t>(axis)], len = now[static_cast<size_t>(axis) + 2];
                        if (sizes[axis] == 0) {
                          EXPECT_EQ(pos, was[axis][0]) << "axis " << axis;
                          EXPECT_EQ(len, was[axis][1]) << "axis " << axis;
                          continue;
                        }
                        EXPECT_EQ(len, least(axis == 0)) << "axis " << axis;
                        if (moves[axis] != 0)
                          EXPECT_NEAR(pos + len, was[axis][0] + was[axis][1], 1) << "axis " << axis;
                        else
                          EXPECT_EQ(pos, was[axis][0]) << "axis " << axis;
                      }
                    }});
  }
  s.run(open_dialog(rc, 2), rows, kQuit);
}

// A script's `activate` gives the window the keys as a person's click does: when the Properties
// dialog opened from the Dialog window closes, the keys go back to the Dialog window, not to the
// Code window that had them before the script chose the Dialog window (File - Save would save
// the Code window's file instead of the dialog).
TEST(DialogWindowByHand, AWindowTheScriptActivatesGetsTheKeysBackWhenADialogAboveItCloses) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  with_tools(s.dir, s.ide);
  const std::string other = s.file("Other.txt", "other\r\n");
  const std::string setup = open_dialog(rc, 2) + "menu main file_open\nfile " + quoted(other) +
                            "\nactivate dialogdlg\nkey dialogdlg 113\nclick propertiesdlg pushbutton2\n";
  const std::vector<PersonRow> rows = {
      {"Properties closed", "",
       [](Person& p) {
         EXPECT_TRUE(XInput::until([&] { return p.x.focused(p.window("dialogdlg")); }))
             << "the keys went to another window than the Dialog window";
       },
       "", nullptr}};
  s.run(setup, rows, kQuit);
}

}  // namespace
