// Every control picture and the sizing handles painted into a real window: a picture under
// build/dlgedit_qt/controls.png to look at as the dialog editor's user sees the mock-ups.
#include <QImage>

#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_geometry.h"
#include "kesh/kesh_fixture.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "support/window_shot.h"

namespace {

using namespace DLGDRAW;

// Runs the drawing functions directly on a plain dialog, without the editor's own window, so each
// picture depends only on the arguments given here.
class DlgDrawQt : public kesh::testing::KeshTest {
 protected:
  DlgDrawQt() : KeshTest(kesh::make_qt_backend()) {}
};

TEST_F(DlgDrawQt, ControlPicturesAsTheUserSeesThem) {
  define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 330 190;CAPTION=Pictures;FONTNAME=Sans Serif;FONTSIZE=8");
  const int32_t h = open("dlg");
  // The drawing functions take the window as a reference value made from the handle, so the dialog
  // has to be open first.
  const rt::Value w = rt::make_reference("dlg", 0, callback, h);
  DLGEDIT::DLGEDIT_UNITINIT();
  rt::STARTGRAPH(w);
  // The grey ground comes first because later calls paint over it. It reaches beyond the pictures,
  // which end at x 480 (310 + 170) and y 295 (195 + 100).
  DRAWCOLOREDRECT(w, 0, 0, 494, 308, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0);
  // Rectangles are x, y, width, height in pixels: this button ends at 85, ten pixels before the
  // next one begins at 95. Keep new pictures clear of their neighbours in the same way.
  DRAWPUSHBUTTON(w, "OK", 1, "b1", TRECT{10, 10, 75, 23});
  DRAWPUSHBUTTON(w, "Cancel", 0, "b2", TRECT{95, 10, 75, 23});
  DRAWCHECKBOX(w, 1, "Check box", "c", TRECT{10, 45, 100, 16});
  DRAWCHECKBOX(w, 0, "Box right", "c", TRECT{120, 45, 100, 16});
  DRAWRADIOBUTTON(w, 1, "Radio", "r", TRECT{10, 70, 100, 16});
  DRAWLABEL(w, 0, 1, "A label", "l", TRECT{120, 70, 100, 16});
  DRAWEDIT(w, 0, 1, "edit1", TRECT{10, 95, 160, 70}, 3);
  DRAWCOMBOBOX(w, 0, "combo1", TRECT{180, 95, 120, 20});
  DRAWCOMBOBOX(w, 1, "combo2", TRECT{180, 125, 120, 60});
  DRAWLISTBOX(w, 1, "list1", TRECT{310, 10, 170, 80}, 2);
  DRAWICONLIST(w, 1, "Header", "icons1", TRECT{310, 100, 170, 85}, 2, 0);
  DRAWGROUPBOX(w, "Group", "g", TRECT{10, 175, 160, 60});
  DRAWPROGRESSBAR(w, 4, 0xFFFFFF, 1, 0x800000, "p", TRECT{180, 195, 120, 16});
  DRAWSCROLLBAR(w, 4, "s", TRECT{180, 220, 120, 17});
  DRAWSCROLLBAR(w, 5, "s", TRECT{460, 195, 17, 100});
  DRAWSHAPE(w, 0xFFFF00, 1, 0, "shape", TRECT{310, 195, 60, 40}, 3);
  DRAWHANDLERECT(w, TRECT{310, 250, 100, 40}, 4, 0, -1);
  // Each of the three calls sets a different one of the flags. The buttons are 16 wide and 18
  // apart, leaving a gap of two pixels.
  DRAWNCBUTTON(w, 0, 1, 0, TRECT{10, 250, 16, 14});
  DRAWNCBUTTON(w, 0, 0, 1, TRECT{28, 250, 16, 14});
  DRAWNCBUTTON(w, 1, 0, 0, TRECT{46, 250, 16, 14});
  EXPECT_EQ(0, rt::pending());
  const QImage shot = test::shoot_window(driver, "dlg", "dlgedit_qt", "controls");
  // Only the existence of the picture is checked; whether the controls look right is for a person
  // to judge.
  ASSERT_FALSE(shot.isNull());
}

}  // namespace
