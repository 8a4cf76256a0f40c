// PROFSTR's dialog settings: a headless dialog's controls, position and font saved to a settings
// file and set from it.
#include <map>
#include <string>
#include <vector>

#include "kesh/kesh_fixture.h"
#include "kesh/recorder.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/drawing.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "support/temp_folder.h"
#include "handled_errors.h"

namespace {

using std::string;

struct Box {
  int32_t x, y, w, h;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << b.x << " " << b.y << " " << b.w << " " << b.h;
}

class DialogSettings : public kesh::testing::KeshTest {
 protected:
  DialogSettings() {
    PROFSTR::PROFSTR_UNITINIT();
    define("NAME=OptionsDlg;TYPEOF=Dialog;CAPTION=Options;POSITION=0 0 300 200",
           {"NAME=check1;TYPEOF=Checkbox;POSITION=10 10 60 10",
            "NAME=radio1;TYPEOF=Radiobutton;GROUP=1;POSITION=10 30 60 10",
            "NAME=radio2;TYPEOF=Radiobutton;POSITION=10 40 60 10",
            "NAME=radio3;TYPEOF=Radiobutton;POSITION=10 50 60 10",
            "NAME=edit1;TYPEOF=Edit;POSITION=10 70 100 12",
            "NAME=combo1;TYPEOF=Combobox;COMBOSTYLE=2;POSITION=10 90 100 60",
            "NAME=Combo2;TYPEOF=Combobox;COMBOSTYLE=1;POSITION=10 110 100 60",
            "NAME=push1;TYPEOF=Pushbutton;POSITION=10 130 50 14",
            "NAME=gone;TYPEOF=Checkbox;ENABLED=0;VISIBLE=0;POSITION=10 150 60 10",
            "NAME=greyed;TYPEOF=Checkbox;ENABLED=0;VALUE=1;POSITION=10 160 60 10",
            "NAME=hidden;TYPEOF=Edit;VISIBLE=0;TEXT=h;POSITION=10 170 60 10",
            "TYPEOF=Edit;TEXT=nameless;POSITION=10 180 60 10"});
    define("NAME=Sizer;TYPEOF=Dialog;BORDERSTYLE=2;POSITION=0 0 300 200");
    define("NAME=Fixed;TYPEOF=Dialog;BORDERSTYLE=1;POSITION=0 0 300 200");
    open("OptionsDlg");
    rt::SETLIST_ALL(ctl("combo1"), "Red\nGreen\nBlue\n");
    rt::SETLIST_ALL(ctl("Combo2"), "One\nTwo\n");
  }

  // A window reference as a unit binds it: with the handle of the window while it is loaded.
  rt::Value dlg(const string& name = "OptionsDlg") const {
    auto it = handles.find(name);
    return rt::make_reference(name, 0, callback, it != handles.end() ? it->second : 0);
  }
  void open(const string& name) { handles[name] = load(name); }
  rt::Value ctl(const string& name) { return rt::make_reference("OptionsDlg", id_of("OptionsDlg", name)); }
  int32_t value_of(const string& name) {
    int32_t v = -1;
    rt::GETVALUE(ctl(name), v);
    return v;
  }
  int32_t selected(const string& name) {
    int32_t v = -1;
    rt::GETLISTINDEX(ctl(name), v);
    return v;
  }
  static Box box_of(const rt::Value& window) {
    Box b{};
    rt::GETPOSITION(window, 0, b.x, b.y, b.w, b.h);
    return b;
  }
  static void place(const rt::Value& window, Box b) { rt::SETPOSITION(window, 0, b.x, b.y, b.w, b.h); }

  // Sets every control that takes part to the values this test saves.
  void fill_in() {
    rt::SETVALUE_RT(ctl("check1"), 1);
    rt::SETVALUE_RT(ctl("radio2"), 1);
    rt::SETTEXT(ctl("edit1"), "\"quoted\" text");
    rt::SETLISTINDEX(ctl("combo1"), 2);
    rt::SETCOMBOTEXT(ctl("Combo2"), "typed");
  }

  testing_support::TempFolder dir;
  const string file = dir / "ide.ini";
  std::map<string, int32_t> handles;
};

TEST_F(DialogSettings, SaveThenLoadRestoresTheControls) {
  fill_in();
  PROFSTR::SAVEINIFILE(file, dlg());
  // A new section is named in lower case with a capital; keys get a capital first letter; the
  // push button, the control both disabled and hidden and the one without a name are left out.
  const string saved =
      "\r\n[Optionsdlg]\r\n"
      "Check1=1\r\nRadio1=0\r\nRadio2=1\r\nRadio3=0\r\nEdit1=\"quoted\" text\r\nCombo1=Green\r\nCombo2=typed\r\n"
      "Greyed=1\r\nHidden=h\r\n";
  EXPECT_EQ(dir.read(file), saved);

  rt::SETVALUE_RT(ctl("check1"), 0);
  rt::SETVALUE_RT(ctl("radio3"), 1);
  rt::SETTEXT(ctl("edit1"), "other");
  rt::SETLISTINDEX(ctl("combo1"), 3);
  rt::SETCOMBOTEXT(ctl("Combo2"), "");
  rt::SETVALUE_RT(ctl("greyed"), 0);
  rt::SETTEXT(ctl("hidden"), "");
  PROFSTR::LOADINIFILE(file, dlg());
  EXPECT_EQ(value_of("check1"), 1);
  EXPECT_EQ(value_of("radio1"), 0);
  EXPECT_EQ(value_of("radio2"), 1);
  EXPECT_EQ(value_of("radio3"), 0);
  EXPECT_EQ(rt::GETTEXT(ctl("edit1")), "\"quoted\" text");  // with its quotes
  EXPECT_EQ(selected("combo1"), 2);
  EXPECT_EQ(rt::GETCOMBOTEXT(ctl("Combo2")), "typed");
  EXPECT_EQ(value_of("greyed"), 1);
  EXPECT_EQ(rt::GETTEXT(ctl("hidden")), "h");

  // Saving again finds the section whatever the case of its header: only values change.
  rt::SETVALUE_RT(ctl("check1"), 0);
  PROFSTR::SAVEINIFILE(file, dlg());
  EXPECT_EQ(dir.read(file), "\r\n[Optionsdlg]\r\nCheck1=0" + saved.substr(saved.find("\r\nRadio1")));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DialogSettings, LoadSetsEveryControlEvenWithoutItsKey) {
  fill_in();
  dir.write("ide.ini",
            "[OPTIONSDLG]\r\n"
            "CHECK1=yes\r\n"          // not a number: 0
            "Combo1=bLUE\r\n"         // an item matched without regard to case
            "edit1=  spaced  \r\n");
  PROFSTR::LOADINIFILE(file, dlg());
  EXPECT_EQ(value_of("check1"), 0);
  EXPECT_EQ(value_of("radio2"), 0);
  EXPECT_EQ(selected("combo1"), 3);
  EXPECT_EQ(rt::GETTEXT(ctl("edit1")), "  spaced  ");
  EXPECT_EQ(rt::GETCOMBOTEXT(ctl("Combo2")), "");

  // A stored text that matches no item keeps the selection.
  dir.write("ide.ini", "[OptionsDlg]\r\nCombo1=Purple\r\n");
  PROFSTR::LOADINIFILE(file, dlg());
  EXPECT_EQ(selected("combo1"), 3);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DialogSettings, NothingHappensWithoutAFileOrALoadedDialog) {
  PROFSTR::SAVEINIFILE("", dlg());
  PROFSTR::SAVEINIFILE(file, dlg("Sizer"), true, true);  // defined but not loaded
  PROFSTR::LOADINIFILE(file, dlg("Sizer"), true, true);
  EXPECT_FALSE(dir.exists(file));
  rt::SETVALUE_RT(ctl("check1"), 1);
  PROFSTR::LOADINIFILE("", dlg());
  EXPECT_EQ(value_of("check1"), 1);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DialogSettings, PositionIsSavedUnlessTheWindowIsMaximised) {
  open("Sizer");
  const rt::Value sizer = dlg("Sizer");
  const int32_t sw = rt::GETPAGEWIDTH(SYSTEM::Sysscreen), sh = rt::GETPAGEHEIGHT(SYSTEM::Sysscreen);

  // Maximised without a stored position: four zeros.
  place(sizer, {0, 0, sw, sh});
  PROFSTR::SAVEINIFILE(file, sizer, true, false);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "Sizer", "_Position"), "0 0 0 0");

  place(sizer, {30, 40, 250, 180});
  PROFSTR::SAVEINIFILE(file, sizer, true, false);
  EXPECT_EQ(dir.read(file), "\r\n[Sizer]\r\n_Position=30 40 250 180\r\n");

  // Maximised: the earlier place is written back, to come back to unmaximised.
  place(sizer, {0, 0, sw, sh});
  PROFSTR::SAVEINIFILE(file, sizer, true, false);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "Sizer", "_Position"), "30 40 250 180");
  PROFSTR::LOADINIFILE(file, sizer, true, false);
  EXPECT_EQ(box_of(sizer), (Box{30, 40, 250, 180}));
}

TEST_F(DialogSettings, StoredPositionsOnAndOffTheScreen) {
  open("Sizer");
  open("Fixed");
  const int32_t sw = rt::GETPAGEWIDTH(SYSTEM::Sysscreen), sh = rt::GETPAGEHEIGHT(SYSTEM::Sysscreen);
  const string beyond = std::to_string(sw) + " 10 100 100";
  const string below = "10 " + std::to_string(sh) + " 100 100";
  struct Case {
    string window, stored;  // stored: "" for no key
    Box want;
  } cases[] = {
      {"Sizer", "20 30 200 150", {20, 30, 200, 150}},
      {"Sizer", "-50 10 100 100", {-50, 10, 100, 100}},  // partly on the screen
      {"Sizer", "-100 10 100 100", {5, 6, 210, 160}},    // ends left of the screen
      {"Sizer", beyond, {5, 6, 210, 160}},
      {"Sizer", below, {5, 6, 210, 160}},
      {"Sizer", "20 30", {20, 30, 0, 0}},                // missing numbers are 0
      {"Sizer", "", {5, 6, 210, 160}},                   // a sizeable window keeps its place
      {"Fixed", "20 30 999 999", {20, 30, 210, 160}},    // only a sizeable window takes the size
      {"Fixed", "20 30", {20, 30, 210, 160}},
      {"Fixed", "", {0, 0, 210, 160}},                   // no key: the top left corner
  };
  for (const Case& c : cases) {
    const rt::Value window = dlg(c.window);
    place(window, {5, 6, 210, 160});
    dir.write("ide.ini", c.stored.empty() ? "" : "[" + c.window + "]\r\n_Position=" + c.stored + "\r\n");
    PROFSTR::LOADINIFILE(file, window, true, false);
    EXPECT_EQ(box_of(window), c.want) << c.window << " '" << c.stored << "'";
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DialogSettings, Fonts) {
  const rt::Value window = dlg();
  rt::SETFONTNAME(window, "Courier");
  rt::SETFONTSIZE(window, 11);
  rt::SETFONTBOLD(window, true);
  rt::SETFONTITALIC(window, false);
  PROFSTR::SAVEINIFILE(file, window, false, true);
  EXPECT_NE(dir.read(file).find("_Fontbold=1\r\n_Fontitalic=0\r\n_Fontname=Courier\r\n_Fontsize=11\r\n"),
            string::npos);

  rt::SETFONTNAME(window, "Sans");
  rt::SETFONTSIZE(window, 8);
  rt::SETFONTBOLD(window, false);
  rt::SETFONTITALIC(window, true);
  PROFSTR::LOADINIFILE(file, window, false, true);
  bool bold = false, italic = true;
  int32_t size = 0;
  rt::GETFONTBOLD(window, bold);
  rt::GETFONTITALIC(window, italic);
  rt::GETFONTSIZE(window, size);
  EXPECT_EQ(rt::GETFONTNAME(window), "Courier");
  EXPECT_EQ(size, 11);
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);

  // Without a name or with a size of 0 the font stays as it is.
  for (const string stored : {"_Fontbold=0\r\n_Fontname=\r\n_Fontsize=9\r\n",
                              "_Fontbold=0\r\n_Fontname=Mono\r\n_Fontsize=x\r\n"}) {
    dir.write("ide.ini", "[OptionsDlg]\r\n" + stored);
    PROFSTR::LOADINIFILE(file, window, false, true);
    EXPECT_EQ(rt::GETFONTNAME(window), "Courier") << stored;
  }
  EXPECT_EQ(rt::pending(), 0);
}

using testlib::handled;
using testlib::record_error;

// A library whose check boxes cannot be read.
struct UnreadableValues : kesh::Recorder {
  int32_t GetValue(const char*, int32_t, int32_t*) override { return SYSTEM::ERR_CONTROL_INVALID; }
};

TEST_F(DialogSettings, AFailingControlIsHandledAtTheNextStatementAndTheSaveGoesOn) {
  handled.clear();
  rt::set_default_handler(record_error);
  fill_in();
  UnreadableValues library;
  kesh::ScopedApi use(library);
  PROFSTR::SAVEINIFILE(file, dlg());
  // One error per check box and radio button, each handled where it arose.
  EXPECT_EQ(handled, std::vector<int32_t>(5, SYSTEM::ERR_CONTROL_INVALID));
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "OptionsDlg", "Edit1"), "\"quoted\" text");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "OptionsDlg", "Combo1"), "Green");
}

}  // namespace
