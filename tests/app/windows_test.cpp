// The environment's own windows in ide.rcx: every window reads and loads, its layout is clean
// (controls inside the window, no two visible controls on top of each other), the controls that
// the environment binds by name are there with the type it expects, and no two controls of a
// window nor items of a menu share an access key.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kesh/kesh.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"
#include "kesh/util.h"
#include "os/text.h"

namespace {

const std::string kRcx = IDE_BUILD_DIR "/bin/ide.rcx";

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

Rect rect_of(const std::string& list) {
  std::istringstream in(kesh::rc::property(list, "POSITION"));
  Rect r;
  in >> r.x >> r.y >> r.w >> r.h;
  return r;
}

std::string prop(const std::string& list, const char* key) { return kesh::rc::property(list, key); }

kesh::rc::Script read_rcx() {
  std::ifstream in(kRcx, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  kesh::rc::Script script;
  auto failure = kesh::rc::parse_script(text.str(), kRcx, script);
  EXPECT_FALSE(failure) << failure.message;
  return script;
}

std::vector<std::string> dialog_names() {
  std::vector<std::string> names;
  for (const auto& e : read_rcx().entries)
    if (e.kind == kesh::rc::Kind::Dialog) names.push_back(e.name);
  return names;
}

kesh::rc::WindowDefinition read(const std::string& window) {
  kesh::rc::WindowDefinition def;
  std::string message = kesh::rc::read_window(kRcx, window, def);
  EXPECT_EQ("", message) << window;
  return def;
}

// The objects of a window (controls, or menu items with `menu`) named `name`.
std::vector<std::string> named(const kesh::rc::WindowDefinition& def, const std::string& name, bool menu = false) {
  std::vector<std::string> out;
  const auto& list = menu ? def.menu : def.objects;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (os::equal_fold(prop(list[i], "NAME"), name)) out.push_back(list[i]);
  return out;
}

TEST(EnvironmentWindows, EveryWindowReadsAndLoadsWithItsMenu) {
  kesh::rc::set_application_file(kRcx);
  const auto names = dialog_names();
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    kesh::rc::WindowDefinition def = read(name);
    ASSERT_FALSE(def.objects.empty()) << name;
    EXPECT_TRUE(os::equal_fold(prop(def.objects[0], "NAME"), name)) << name;
    int32_t extra = 0;
    char msg[1024] = {};
    EXPECT_EQ(0, kesh::Load(0, name.c_str(), kRcx.c_str(), 0, &extra, nullptr, msg, sizeof msg)) << name << ": " << msg;
    EXPECT_NE(0, extra) << name;
    kesh::Unload(name.c_str());
  }
}

// Visible controls lie inside the window and do not cover one another; a group box may hold
// controls that lie wholly inside it, and a shape (a line or frame drawn by the window, such as
// the rules of a property grid) may cross controls. Hidden controls keep state only and may sit
// anywhere.
TEST(EnvironmentWindows, VisibleControlsLieInsideTheWindowAndDoNotOverlap) {
  for (const std::string& name : dialog_names()) {
    kesh::rc::WindowDefinition def = read(name);
    const Rect win = rect_of(def.objects[0]);
    struct Placed {
      std::string label;
      Rect r;
      bool box;
      bool shape;
    };
    std::vector<Placed> shown;
    for (std::size_t i = 1; i < def.objects.size(); ++i) {
      const std::string& c = def.objects[i];
      if (prop(c, "VISIBLE") == "0") continue;
      const Rect r = rect_of(c);
      const std::string label = name + "." + prop(c, "NAME") + " #" + std::to_string(i);
      EXPECT_GT(r.w, 0) << label;
      EXPECT_GT(r.h, 0) << label;
      EXPECT_GE(r.x, 0) << label;
      EXPECT_GE(r.y, 0) << label;
      EXPECT_LE(r.x + r.w, win.w) << label << " reaches past the window's right edge";
      EXPECT_LE(r.y + r.h, win.h) << label << " reaches past the window's bottom edge";
      shown.push_back({label, r, prop(c, "TYPEOF") == "Groupbox", prop(c, "TYPEOF") == "Shape"});
    }
    auto inside = [](const Rect& in, const Rect& out) {
      return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
    };
    for (std::size_t a = 0; a < shown.size(); ++a)
      for (std::size_t b = a + 1; b < shown.size(); ++b) {
        const Rect& p = shown[a].r;
        const Rect& q = shown[b].r;
        const bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
        if (!overlap || shown[a].shape || shown[b].shape) continue;
        if ((shown[a].box && inside(q, p)) || (shown[b].box && inside(p, q))) continue;
        ADD_FAILURE() << shown[a].label << " overlaps " << shown[b].label;
      }
  }
}

struct Bound {
  const char* window;
  const char* control;
  const char* type;
  int members;  // elements of the control array; 1 for a plain control
  bool hidden;  // a state holder the user never sees
};

// The controls the environment binds by name.
const Bound kBound[] = {
    // main: toolbar buttons and hidden state
    {"main", "btnfile_new_textfile", "Pushbutton", 1, false},
    {"main", "btnfile_open", "Pushbutton", 1, false},
    {"main", "btnfile_save", "Pushbutton", 1, false},
    {"main", "btnfile_print", "Pushbutton", 1, false},
    {"main", "btnedit_find", "Pushbutton", 1, false},
    {"main", "btnedit_replace", "Pushbutton", 1, false},
    {"main", "btnrun_quickbuild", "Pushbutton", 1, false},
    {"main", "btnrun_start", "Pushbutton", 1, false},
    {"main", "btnrun_debug", "Pushbutton", 1, false},
    {"main", "btnhelp_products", "Pushbutton", 1, false},
    {"main", "programlabel", "Label", 1, true},
    {"main", "codelabel", "Label", 1, true},
    {"main", "lbllastactive", "Label", 1, true},
    {"main", "lblautobackuptimer", "Label", 1, true},
    {"main", "printername", "Label", 1, true},
    {"main", "edtmenuarray", "Edit", 1, true},
    // start-up dialog
    {"startupdlg", "checkbox1", "Checkbox", 1, false},
    {"startupdlg", "label1", "Label", 1, false},
    {"startupdlg", "rblastprogram", "Radiobutton", 1, false},
    {"startupdlg", "rbnewtextfile", "Radiobutton", 1, false},
    {"startupdlg", "rbnewprogram", "Radiobutton", 1, false},
    {"startupdlg", "pushbutton1", "Pushbutton", 1, false},
    {"startupdlg", "pushbutton2", "Pushbutton", 1, false},
    {"startupdlg", "pushbutton3", "Pushbutton", 1, false},
    // file information
    {"fileinfodlg", "label2", "Label", 1, false},
    {"fileinfodlg", "label4", "Label", 1, false},
    {"fileinfodlg", "label6", "Label", 1, false},
    {"fileinfodlg", "label8", "Label", 1, false},
    {"fileinfodlg", "label10", "Label", 1, false},
    {"fileinfodlg", "label12", "Label", 1, false},
    {"fileinfodlg", "label14", "Label", 1, false},
    {"fileinfodlg", "pushbutton1", "Pushbutton", 1, false},
    {"fileinfodlg", "pushbutton3", "Pushbutton", 1, false},
    // restore from backup
    {"undodlg", "lblprompt", "Label", 1, false},
    {"undodlg", "lblcurrentfile", "Label", 1, false},
    {"undodlg", "lblbackupfile", "Label", 1, false},
    {"undodlg", "label4", "Label", 1, true},
    {"undodlg", "lblmoredetails", "Label", 1, true},
    {"undodlg", "pushbutton1", "Pushbutton", 1, false},
    {"undodlg", "pushbutton2", "Pushbutton", 1, false},
    {"undodlg", "pushbutton3", "Pushbutton", 1, false},
    {"undodlg", "pushbutton4", "Pushbutton", 1, false},
    // go to function
    {"gotofuncdlg", "listbox1", "Listbox", 1, false},
    {"gotofuncdlg", "checkbox1", "Checkbox", 1, false},
    {"gotofuncdlg", "checkbox2", "Checkbox", 1, false},
    {"gotofuncdlg", "pushbutton1", "Pushbutton", 1, false},
    {"gotofuncdlg", "pushbutton2", "Pushbutton", 1, false},
    {"gotofuncdlg", "pushbutton3", "Pushbutton", 1, false},
    // browser and details
    {"browseinfodlg", "iconlist1", "Iconlist", 1, false},
    {"browseinfodlg", "label1", "Label", 1, false},
    {"browseinfodlg", "label2", "Label", 1, false},
    {"browseinfodlg", "label3", "Label", 1, false},
    {"browseinfodlg", "pushbutton1", "Pushbutton", 1, false},
    {"browseinfodlg", "pushbutton2", "Pushbutton", 1, false},
    {"browseinfodlg", "pushbutton3", "Pushbutton", 1, false},
    {"browseinfodlg", "pushbutton4", "Pushbutton", 1, false},
    {"moreinfodlg", "label2", "Label", 1, false},
    {"moreinfodlg", "label4", "Label", 1, false},
    {"moreinfodlg", "label6", "Label", 1, false},
    {"moreinfodlg", "label8", "Label", 1, false},
    {"moreinfodlg", "label10", "Label", 1, false},
    {"moreinfodlg", "label12", "Label", 1, false},
    {"moreinfodlg", "label14", "Label", 1, false},
    {"moreinfodlg", "pushbutton1", "Pushbutton", 1, false},
    {"moreinfodlg", "pushbutton3", "Pushbutton", 1, false},
    // find, replace, go to line
    {"finddlg", "edit1", "Edit", 1, false},
    {"finddlg", "check1", "Checkbox", 1, false},
    {"finddlg", "check2", "Checkbox", 1, false},
    {"finddlg", "radio1", "Radiobutton", 1, false},
    {"finddlg", "radio2", "Radiobutton", 1, false},
    {"finddlg", "pushbutton1", "Pushbutton", 1, false},
    {"finddlg", "pushbutton2", "Pushbutton", 1, false},
    {"finddlg", "pushbutton3", "Pushbutton", 1, false},
    {"finddlg", "helpfile", "Label", 1, true},
    {"finddlg", "helpkey", "Label", 1, true},
    {"replacedlg", "edit1", "Edit", 1, false},
    {"replacedlg", "edit2", "Edit", 1, false},
    {"replacedlg", "check1", "Checkbox", 1, false},
    {"replacedlg", "check2", "Checkbox", 1, false},
    {"replacedlg", "check3", "Checkbox", 1, false},
    {"replacedlg", "radio1", "Radiobutton", 1, false},
    {"replacedlg", "radio2", "Radiobutton", 1, false},
    {"replacedlg", "pushbutton1", "Pushbutton", 1, false},
    {"replacedlg", "pushbutton2", "Pushbutton", 1, false},
    {"replacedlg", "pushbutton3", "Pushbutton", 1, false},
    {"replacedlg", "pushbutton4", "Pushbutton", 1, false},
    {"replacedlg", "replaceall", "Checkbox", 1, true},
    {"replacedlg", "helpfile", "Label", 1, true},
    {"replacedlg", "helpkey", "Label", 1, true},
    {"gotolinedlg", "edit1", "Edit", 1, false},
    {"gotolinedlg", "pushbutton1", "Pushbutton", 1, false},
    {"gotolinedlg", "pushbutton2", "Pushbutton", 1, false},
    {"gotolinedlg", "pushbutton3", "Pushbutton", 1, false},
    {"gotolinedlg", "helpfile", "Label", 1, true},
    {"gotolinedlg", "helpkey", "Label", 1, true},
    // About box, splash window, example browser
    {"aboutdlg", "edit1", "Edit", 1, false},
    {"aboutdlg", "pushbutton1", "Pushbutton", 5, false},
    {"aboutdlg", "label1", "Label", 5, true},
    {"splashdlg", "pushbutton1", "Pushbutton", 4, false},
    {"splashdlg", "lblselectedbutton", "Label", 1, true},
    {"openexampledlg", "iconlist1", "Iconlist", 1, false},
    {"openexampledlg", "image1", "Image", 1, false},
    {"openexampledlg", "label1", "Label", 1, false},
    {"openexampledlg", "label2", "Label", 1, false},
    {"openexampledlg", "pushbutton1", "Pushbutton", 4, false},
    {"openexampledlg", "helpfile", "Label", 1, true},
    {"openexampledlg", "helpkey", "Label", 1, true},
    {"openexampledlg", "resourcedir", "Label", 1, true},
    {"openexampledlg", "compilerdir", "Label", 1, true},
    {"openexampledlg", "examplesdir", "Label", 1, true},
    {"openexampledlg", "lbloldselection", "Label", 1, true},
    {"openexampledlg", "lbllastbutton", "Label", 1, true},
    // projecteditordlg
    {"projecteditordlg", "bitmapbutton1", "Bitmapbutton", 1, false},
    {"projecteditordlg", "bitmapbutton2", "Bitmapbutton", 1, false},
    {"projecteditordlg", "bitmapbutton3", "Bitmapbutton", 1, false},
    {"projecteditordlg", "bitmapbutton4", "Bitmapbutton", 1, false},
    {"projecteditordlg", "bitmapbutton5", "Bitmapbutton", 1, false},
    {"projecteditordlg", "bitmapbutton6", "Bitmapbutton", 1, false},
    {"projecteditordlg", "bitmapbutton7", "Bitmapbutton", 1, false},
    {"projecteditordlg", "iconlist1", "Iconlist", 1, false},
    {"projecteditordlg", "Maplist1", "Iconlist", 1, true},
    {"projecteditordlg", "Datalist1", "Iconlist", 1, true},
    {"projecteditordlg", "Mainfile", "Label", 1, true},
    // confirmremovedlg
    {"confirmremovedlg", "data1", "Label", 1, true},
    {"confirmremovedlg", "pushbutton1", "Pushbutton", 1, false},
    {"confirmremovedlg", "pushbutton2", "Pushbutton", 1, false},
    {"confirmremovedlg", "pushbutton3", "Pushbutton", 1, false},
    {"confirmremovedlg", "label2", "Label", 1, false},
    {"confirmremovedlg", "label3", "Label", 1, false},
    {"confirmremovedlg", "checkbox1", "Checkbox", 1, false},
    {"confirmremovedlg", "checkbox2", "Checkbox", 1, false},
    // argumentsdlg
    {"argumentsdlg", "pushbutton1", "Pushbutton", 1, false},
    {"argumentsdlg", "pushbutton2", "Pushbutton", 1, false},
    {"argumentsdlg", "pushbutton3", "Pushbutton", 1, false},
    {"argumentsdlg", "Edit1", "Edit", 1, false},
    // runinfodlg
    {"runinfodlg", "lblclassfile", "Label", 1, false},
    {"runinfodlg", "lblclassdetails", "Label", 1, false},
    {"runinfodlg", "lstinherit", "Listbox", 1, false},
    {"runinfodlg", "lblexefile", "Label", 1, false},
    {"runinfodlg", "lblexedetails", "Label", 1, false},
    {"runinfodlg", "lbldebuglevel", "Label", 1, false},
    {"runinfodlg", "lblresourcefile", "Label", 1, false},
    {"runinfodlg", "lblresourcedetails", "Label", 1, false},
    {"runinfodlg", "lstrecompile", "Listbox", 1, false},
    {"runinfodlg", "pushbutton1", "Pushbutton", 1, false},
    {"runinfodlg", "pushbutton2", "Pushbutton", 1, false},
    // packagerdlg
    {"packagerdlg", "label1", "Label", 1, false},
    {"packagerdlg", "iconlist1", "Iconlist", 1, false},
    {"packagerdlg", "lblhelpfile", "Label", 1, true},
    {"packagerdlg", "lblhelpkey", "Label", 1, true},
    {"packagerdlg", "bitmapbutton1", "Bitmapbutton", 1, false},
    {"packagerdlg", "bitmapbutton2", "Bitmapbutton", 1, false},
    {"packagerdlg", "bitmapbutton3", "Bitmapbutton", 1, false},
    {"packagerdlg", "bitmapbutton4", "Bitmapbutton", 1, false},
    {"packagerdlg", "bitmapbutton5", "Bitmapbutton", 1, false},
    {"packagerdlg", "bitmapbutton6", "Bitmapbutton", 1, false},
    // dialogdlg
    {"dialogdlg", "menulist", "Listbox", 1, true},
    {"dialogdlg", "hilite1", "Label", 1, true},
    {"dialogdlg", "datalist", "Listbox", 1, true},
    {"dialogdlg", "marginstr", "Label", 1, true},
    {"dialogdlg", "modestr", "Label", 1, true},
    {"dialogdlg", "changedflag", "Checkbox", 1, true},
    {"dialogdlg", "gridstr", "Label", 1, true},
    {"dialogdlg", "linkstr", "Label", 1, true},
    {"dialogdlg", "resourcedir", "Label", 1, true},
    {"dialogdlg", "compilerdir", "Label", 1, true},
    {"dialogdlg", "rcfile", "Label", 1, true},
    {"dialogdlg", "dlgname", "Label", 1, true},
    {"dialogdlg", "helpfile", "Label", 1, true},
    {"dialogdlg", "helpkey", "Label", 1, true},
    {"dialogdlg", "prophelpkey", "Label", 1, true},
    {"dialogdlg", "menuhelpkey", "Label", 1, true},
    {"dialogdlg", "ctlprotectstr", "Label", 1, true},
    // toolboxdlg
    {"toolboxdlg", "helpfile", "Label", 1, true},
    {"toolboxdlg", "helpkey", "Label", 1, true},
    {"toolboxdlg", "icon_ctl", "Pushbutton", 1, false},
    {"toolboxdlg", "menuitem_ctl", "Pushbutton", 1, false},
    {"toolboxdlg", "up_tool", "Pushbutton", 1, false},
    {"toolboxdlg", "down_tool", "Pushbutton", 1, false},
    {"toolboxdlg", "pointer_tool", "Radiobutton", 1, false},
    // menueditdlg
    {"menueditdlg", "listbox1", "Listbox", 1, false},
    {"menueditdlg", "data1", "Listbox", 1, true},
    {"menueditdlg", "edit1", "Edit", 1, false},
    {"menueditdlg", "edit2", "Edit", 1, false},
    {"menueditdlg", "edit3", "Edit", 1, false},
    {"menueditdlg", "edit4", "Edit", 1, false},
    {"menueditdlg", "label5", "Label", 1, false},
    {"menueditdlg", "label6", "Label", 1, true},
    {"menueditdlg", "checkbox1", "Checkbox", 1, true},
    {"menueditdlg", "helpfile", "Label", 1, true},
    {"menueditdlg", "helpkey", "Label", 1, true},
    {"menueditdlg", "upbutton", "Pushbutton", 1, false},
    {"menueditdlg", "downbutton", "Pushbutton", 1, false},
    {"menueditdlg", "indentbutton", "Pushbutton", 1, false},
    {"menueditdlg", "unindentbutton", "Pushbutton", 1, false},
    {"menueditdlg", "addbutton", "Pushbutton", 1, false},
    {"menueditdlg", "deletebutton", "Pushbutton", 1, false},
    {"menueditdlg", "pushbutton1", "Pushbutton", 1, false},
    {"menueditdlg", "pushbutton2", "Pushbutton", 1, false},
    {"menueditdlg", "pushbutton3", "Pushbutton", 1, false},
    // chooseitemsdlg
    {"chooseitemsdlg", "lstleft", "Iconlist", 1, false},
    {"chooseitemsdlg", "lblmaxfields", "Label", 1, true},
    {"chooseitemsdlg", "lstright", "Iconlist", 1, false},
    {"chooseitemsdlg", "lblmaxclickableitems", "Label", 1, true},
    {"chooseitemsdlg", "lblprimarykey", "Label", 1, false},
    {"chooseitemsdlg", "btnright", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnallright", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnleft", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnallleft", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnup", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btndown", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnkey", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnok", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btncancel", "Pushbutton", 1, false},
    {"chooseitemsdlg", "btnhelp", "Pushbutton", 1, false},
    {"chooseitemsdlg", "lblleft", "Label", 1, false},
    {"chooseitemsdlg", "lblright", "Label", 1, false},
    // createdatasourcedlg
    {"createdatasourcedlg", "pushbutton2", "Pushbutton", 1, false},
    {"createdatasourcedlg", "last", "Label", 1, true},
    {"createdatasourcedlg", "pushbutton1", "Pushbutton", 1, false},
    {"createdatasourcedlg", "lblinfo1", "Label", 1, false},
    {"createdatasourcedlg", "edtmaindir", "Edit", 1, true},
    {"createdatasourcedlg", "edtfilelist", "Edit", 1, true},
    {"createdatasourcedlg", "edtdbdeclares1", "Edit", 1, true},
    {"createdatasourcedlg", "lblclassname1", "Label", 1, false},
    {"createdatasourcedlg", "pushbutton3", "Pushbutton", 1, false},
    {"createdatasourcedlg", "listinfo2", "Listbox", 1, false},
    {"createdatasourcedlg", "lblinfo2", "Label", 1, false},
    {"createdatasourcedlg", "pushbutton4", "Pushbutton", 1, false},
    {"createdatasourcedlg", "edtdataviewrctext", "Edit", 1, true},
    {"createdatasourcedlg", "edtrecordviewrctext", "Edit", 1, true},
    {"createdatasourcedlg", "pushbutton5", "Pushbutton", 1, false},
    {"createdatasourcedlg", "edtclasstext", "Edit", 1, true},
    {"createdatasourcedlg", "lblinfo5", "Label", 1, false},
    {"createdatasourcedlg", "cancelbutton", "Pushbutton", 1, false},
    {"createdatasourcedlg", "helpbutton", "Pushbutton", 1, false},
    // choosedatasourcedlg
    {"choosedatasourcedlg", "cbotypeofdata", "Combobox", 1, false},
    {"choosedatasourcedlg", "edtdatasource", "Edit", 1, false},
    {"choosedatasourcedlg", "btnchoose", "Pushbutton", 1, false},
    {"choosedatasourcedlg", "idretry", "Pushbutton", 1, false},
    {"choosedatasourcedlg", "idok", "Pushbutton", 1, false},
    {"choosedatasourcedlg", "idcancel", "Pushbutton", 1, false},
    {"choosedatasourcedlg", "idhelp", "Pushbutton", 1, false},
    // datasourcestructuredlg
    {"datasourcestructuredlg", "lstdbfields", "Iconlist", 1, false},
    {"datasourcestructuredlg", "edtname", "Edit", 1, false},
    {"datasourcestructuredlg", "cbodatatype", "Combobox", 1, false},
    {"datasourcestructuredlg", "lbltypeofdata", "Label", 1, false},
    {"datasourcestructuredlg", "lbldbstatus", "Label", 1, false},
    {"datasourcestructuredlg", "btnstatus", "Bitmapbutton", 1, false},
    {"datasourcestructuredlg", "edtdatasource", "Edit", 1, false},
    {"datasourcestructuredlg", "btnup", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "btndown", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "btnnew", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "btnremove", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "btnsave", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "idretry", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "idok", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "idcancel", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "idhelp", "Pushbutton", 1, false},
    {"datasourcestructuredlg", "btnviewcode", "Pushbutton", 1, false},
    // tableviewdlg
    {"tableviewdlg", "iconlist1", "Iconlist", 1, false},
    {"tableviewdlg", "idok", "Pushbutton", 1, false},
    {"tableviewdlg", "idcancel", "Pushbutton", 1, false},
    // odbc
    {"odbc", "driver", "Combobox", 1, false},
    {"odbc", "pwd", "Edit", 1, false},
    {"odbc", "refresh", "Pushbutton", 1, false},
    {"odbc", "database", "Combobox", 1, false},
    {"odbc", "server", "Edit", 1, false},
    {"odbc", "trusted_connection", "Radiobutton", 1, false},
    {"odbc", "uid", "Edit", 1, false},
    {"odbc", "sql_authentication", "Radiobutton", 1, false},
    {"odbc", "btnok", "Pushbutton", 1, false},
    {"odbc", "edtconstr", "Edit", 1, true},
    {"odbc", "btncancel", "Pushbutton", 1, false},
    {"odbc", "btntest", "Pushbutton", 1, false},
    {"odbc", "shape1", "Shape", 1, true},
    // rcfiletestdlg
    {"rcfiletestdlg", "pushbutton1", "Pushbutton", 1, false},
    {"rcfiletestdlg", "iconlist1", "Iconlist", 1, false},
    {"rcfiletestdlg", "label4", "Label", 1, false},
    {"rcfiletestdlg", "pushbutton2", "Pushbutton", 1, false},
    {"rcfiletestdlg", "pushbutton3", "Pushbutton", 1, false},
    {"rcfiletestdlg", "pushbutton4", "Pushbutton", 1, false},
    // compoptionsdlg
    {"compoptionsdlg", "lblinheritstr", "Label", 1, true},
    {"compoptionsdlg", "lblresourcestr", "Label", 1, true},
    {"compoptionsdlg", "symbols", "Edit", 1, false},
    {"compoptionsdlg", "precond0", "Radiobutton", 1, false},
    {"compoptionsdlg", "debug0", "Radiobutton", 1, false},
    {"compoptionsdlg", "quiet0", "Checkbox", 1, false},
    {"compoptionsdlg", "verification", "Checkbox", 1, false},
    {"compoptionsdlg", "manifest", "Checkbox", 1, false},
    {"compoptionsdlg", "shortcutfile", "Checkbox", 1, false},
    {"compoptionsdlg", "extra", "Edit", 1, false},
    {"compoptionsdlg", "edit1", "Edit", 1, false},
    {"compoptionsdlg", "chkok", "Checkbox", 1, true},
    {"compoptionsdlg", "pushbutton1", "Pushbutton", 1, false},
    {"compoptionsdlg", "pushbutton2", "Pushbutton", 1, false},
    {"compoptionsdlg", "pushbutton3", "Pushbutton", 1, false},
    {"compoptionsdlg", "precond1", "Radiobutton", 1, false},
    {"compoptionsdlg", "precond2", "Radiobutton", 1, false},
    {"compoptionsdlg", "debug1", "Radiobutton", 1, false},
    {"compoptionsdlg", "debug2", "Radiobutton", 1, false},
    // debugoptionsdlg
    {"debugoptionsdlg", "traceide", "Edit", 1, false},
    {"debugoptionsdlg", "traceprogram", "Edit", 1, false},
    {"debugoptionsdlg", "lstbreakpoints", "Listbox", 1, false},
    {"debugoptionsdlg", "tracefilename", "Label", 1, false},
    {"debugoptionsdlg", "tracefilesize", "Label", 1, false},
    {"debugoptionsdlg", "lbldebugwarning", "Label", 1, false},
    {"debugoptionsdlg", "pushbutton1", "Pushbutton", 1, false},
    {"debugoptionsdlg", "pushbutton2", "Pushbutton", 1, false},
    {"debugoptionsdlg", "pushbutton3", "Pushbutton", 1, false},
    {"debugoptionsdlg", "tracefileview", "Pushbutton", 1, false},
    {"debugoptionsdlg", "tracefiledel", "Pushbutton", 1, false},
    {"debugoptionsdlg", "newbreakpoint", "Pushbutton", 1, false},
    {"debugoptionsdlg", "removebreakpoint", "Pushbutton", 1, false},
    // editoroptionsdlg
    {"editoroptionsdlg", "lstkeywords", "Iconlist", 1, false},
    {"editoroptionsdlg", "lststrings", "Iconlist", 1, false},
    {"editoroptionsdlg", "lstcomments", "Iconlist", 1, false},
    {"editoroptionsdlg", "lstfuturekeywords", "Iconlist", 1, false},
    {"editoroptionsdlg", "rbkeywords1", "Radiobutton", 3, false},
    {"editoroptionsdlg", "rbstrings1", "Radiobutton", 3, false},
    {"editoroptionsdlg", "rbcomments1", "Radiobutton", 3, false},
    {"editoroptionsdlg", "rbfuturekeywords1", "Radiobutton", 3, false},
    {"editoroptionsdlg", "lblkeywords", "Label", 1, true},
    {"editoroptionsdlg", "lblstrings", "Label", 1, true},
    {"editoroptionsdlg", "lblcomments", "Label", 1, true},
    {"editoroptionsdlg", "lblfuturekeywords", "Label", 1, true},
    {"editoroptionsdlg", "hiliteon", "Checkbox", 1, false},
    {"editoroptionsdlg", "autobackupinterval", "Edit", 1, false},
    {"editoroptionsdlg", "autobackupmaxfiles", "Edit", 1, false},
    {"editoroptionsdlg", "btnautobackupdelete", "Pushbutton", 1, false},
    {"editoroptionsdlg", "pushbutton1", "Pushbutton", 1, false},
    {"editoroptionsdlg", "label1", "Label", 1, false},
    {"editoroptionsdlg", "label3", "Label", 1, false},
    {"editoroptionsdlg", "statusbaron", "Checkbox", 1, false},
    {"editoroptionsdlg", "numberbaron", "Checkbox", 1, false},
    {"editoroptionsdlg", "autoindenton", "Checkbox", 1, false},
    {"editoroptionsdlg", "pushbutton2", "Pushbutton", 1, false},
    {"editoroptionsdlg", "pushbutton3", "Pushbutton", 1, false},
    // genoptionsdlg
    {"genoptionsdlg", "combo1", "Combobox", 1, false},
    {"genoptionsdlg", "pushbutton1", "Pushbutton", 1, false},
    {"genoptionsdlg", "pushbutton2", "Pushbutton", 1, false},
    {"genoptionsdlg", "pushbutton3", "Pushbutton", 1, false},
    {"genoptionsdlg", "rbStartup0", "Radiobutton", 1, false},
    {"genoptionsdlg", "rbStartup1", "Radiobutton", 1, false},
    {"genoptionsdlg", "rbStartup2", "Radiobutton", 1, false},
    {"genoptionsdlg", "rbStartup3", "Radiobutton", 1, false},
    {"genoptionsdlg", "SavePath", "Checkbox", 1, false},
    {"genoptionsdlg", "GridWidth", "Edit", 1, false},
    {"genoptionsdlg", "GridHeight", "Edit", 1, false},
    {"genoptionsdlg", "ShowClasses", "Checkbox", 1, false},
    {"genoptionsdlg", "ShowFiles", "Checkbox", 1, false},
    {"genoptionsdlg", "ShowPaths", "Checkbox", 1, false},
    {"genoptionsdlg", "HelpFileTypes", "Edit", 1, false},
    // pathsoptionsdlg
    {"pathsoptionsdlg", "pushbutton1", "Pushbutton", 1, false},
    {"pathsoptionsdlg", "edit1", "Edit", 1, false},
    {"pathsoptionsdlg", "edit2", "Edit", 1, false},
    {"pathsoptionsdlg", "edit3", "Edit", 1, false},
    {"pathsoptionsdlg", "edit4", "Edit", 1, false},
    {"pathsoptionsdlg", "edit5", "Edit", 1, false},
    {"pathsoptionsdlg", "pushbutton2", "Pushbutton", 1, false},
    {"pathsoptionsdlg", "pushbutton3", "Pushbutton", 1, false},
};

TEST(EnvironmentWindows, BoundControlsHaveTheirNamesTypesAndArrays) {
  std::map<std::string, kesh::rc::WindowDefinition> cache;
  for (const Bound& b : kBound) {
    auto [it, fresh] = cache.try_emplace(b.window);
    if (fresh) it->second = read(b.window);
    const auto found = named(it->second, b.control);
    const std::string label = std::string(b.window) + "." + b.control;
    ASSERT_EQ(static_cast<std::size_t>(b.members), found.size()) << label;
    for (const std::string& c : found) {
      EXPECT_EQ(b.type, prop(c, "TYPEOF")) << label;
      EXPECT_EQ(b.hidden ? "0" : "1", prop(c, "VISIBLE")) << label;
    }
  }
}

// The access key of a caption, lower-cased: the character after its first single "&" ("&&"
// shows an "&"); none when it has none. Alt and the key reach its control, or choose its menu
// item.
std::optional<char> access_key(const std::string& caption) {
  const char key = kesh::access_key(caption);
  if (key == 0) return std::nullopt;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
}

TEST(EnvironmentWindows, TheAccessKeyOfACaption) {
  const std::pair<const char*, std::optional<char>> cases[] = {
      {"&Replace", 'r'}, {"From car&et", 'e'}, {"Cancel", std::nullopt}, {"Fish && &Chips", 'c'},
      {"R&&D", std::nullopt}, {"End&", std::nullopt}, {"&1 file.cls", '1'},
  };
  for (const auto& [caption, key] : cases) EXPECT_EQ(access_key(caption), key) << caption;
}

// Each name in `captions` (the objects' captions with what each is, for the message) whose
// access key another one has too.
std::vector<std::string> shared_keys(const std::vector<std::pair<std::string, std::string>>& captions) {
  std::map<char, std::vector<std::string>> by_key;
  for (const auto& [caption, what] : captions)
    if (const auto key = access_key(caption)) by_key[*key].push_back(what + " \"" + caption + "\"");
  std::vector<std::string> shared;
  for (const auto& [key, holders] : by_key) {
    if (holders.size() < 2) continue;
    std::string line = std::string("'") + key + "':";
    for (const std::string& h : holders) line += " " + h;
    shared.push_back(line);
  }
  return shared;
}

// Two controls of one window with one access key, or two items of one menu, make the key only
// move the focus between them: no window and no menu holds a key twice.
TEST(EnvironmentWindows, NoTwoControlsOfAWindowNorItemsOfAMenuShareOne) {
  int windows = 0, menus = 0;
  for (const std::string& name : dialog_names()) {
    const kesh::rc::WindowDefinition def = read(name);
    ++windows;
    std::vector<std::pair<std::string, std::string>> controls;
    for (std::size_t i = 1; i < def.objects.size(); ++i)
      controls.emplace_back(prop(def.objects[i], "CAPTION"),
                            prop(def.objects[i], "TYPEOF") + " " + prop(def.objects[i], "NAME"));
    for (const std::string& shared : shared_keys(controls)) ADD_FAILURE() << name << ": " << shared;
    // A menu's items are the items one level below its title, up to the next item at the title's
    // level or above; the bar's titles are one menu too.
    struct Open {
      int level;
      std::string title;
      std::vector<std::pair<std::string, std::string>> items;
    };
    std::vector<Open> open{{0, "the menu bar", {}}};
    auto close_to = [&](int level) {
      while (open.back().level >= level) {
        ++menus;
        for (const std::string& shared : shared_keys(open.back().items))
          ADD_FAILURE() << name << ", menu " << open.back().title << ": " << shared;
        open.pop_back();
      }
    };
    for (std::size_t i = 1; i < def.menu.size(); ++i) {
      const std::string caption = prop(def.menu[i], "CAPTION");
      const int level = std::atoi(prop(def.menu[i], "POSITION").c_str());
      if (level < 1) continue;
      close_to(level);
      while (open.back().level < level - 1) open.push_back({open.back().level + 1, "(none)", {}});
      open.back().items.emplace_back(caption, prop(def.menu[i], "NAME"));
      open.push_back({level, caption, {}});
    }
    close_to(1);
    if (!def.menu.empty()) {
      ++menus;
      for (const std::string& shared : shared_keys(open.back().items))
        ADD_FAILURE() << name << ", the menu bar: " << shared;
    }
  }
  EXPECT_GT(windows, 40);
  EXPECT_GT(menus, 8);
}

// Window types and the windows without controls of their own.
TEST(EnvironmentWindows, WindowTypes) {
  const std::pair<const char*, const char*> types[] = {
      {"main", "Dialog"},           {"sdiedit", "Richeditwindow"},   {"viewdlg", "Editwindow"},
      {"unuseddialog", "Dialog"},   {"createlabeledbuttondialog", "Dialog"}, {"dialogdlg", "Dialog"},
      {"testdlg", "Dialog"},
  };
  for (const auto& [window, type] : types) EXPECT_EQ(type, prop(read(window).objects[0], "TYPEOF")) << window;
  // The editor windows are their own edit area; the tester's window starts empty.
  for (const char* window : {"sdiedit", "viewdlg", "testdlg"}) EXPECT_EQ(1u, read(window).objects.size()) << window;
}

TEST(EnvironmentWindows, MainMenuHoldsEveryCommandItemAndTheItemArrays) {
  const kesh::rc::WindowDefinition def = read("main");
  ASSERT_FALSE(def.menu.empty());
  const char* items[] = {
      "file_new_textfile", "file_new_class", "file_new_program", "file_open", "file_open_examples",
      "file_save", "file_save_as", "file_save_all", "file_close_all", "file_close", "file_print",
      "file_printer_setup", "file_exit", "edit_cut", "edit_copy", "edit_paste", "edit_delete",
      "edit_select_all", "edit_comment_block", "edit_uncomment_block", "edit_insert_file", "edit_find",
      "edit_find_next", "edit_replace", "edit_properties", "view_line", "view_function_list",
      "view_browse_info", "view_errors", "view_program_window", "view_std_toolbar", "view_toolbox",
      "program_add_class", "program_add_rcfile", "program_add_dialog", "program_add_database",
      "program_add_file", "program_edit_properties", "program_refresh", "program_remove_file",
      "program_show_input", "program_show_output", "program_copy_exe", "run_quickbuild", "run_rebuild",
      "run_compile", "run_start", "run_debug", "run_arguments", "run_info", "tools_explore_rcfile",
      "tools_explore_db", "tools_test_dialog", "tools_test_rcfile", "tools_convert_bmp",
      "tools_options_rcfile", "tools_options_comp", "tools_options_debug", "tools_options_editor",
      "tools_options_fonts", "tools_options_gen", "tools_options_paths", "window_arrange",
      "window_close_all", "window_windows", "window_program", "window_code", "window_dialog",
      "window_browser", "window_error", "help_filecontents", "help_fileindex", "help_using_help",
      "help_developer_env", "help_keyboard", "help_getting_started", "help_example_progs", "help_how_do_i",
      "help_compiler_errors", "help_run_time_errors", "help_tech_support", "help_products", "help_about",
  };
  for (const char* item : items) {
    const auto found = named(def, item, true);
    ASSERT_EQ(1u, found.size()) << item;
    EXPECT_EQ("Menuitem", prop(found[0], "TYPEOF")) << item;
    EXPECT_NE("", prop(found[0], "CAPTION")) << item;
  }
  // The item arrays: five recent files, fifty restore points, and the one-element array of
  // Program - Add Dialog whose members the refresh enables together.
  EXPECT_EQ(5u, named(def, "file_mru_1", true).size());
  EXPECT_EQ(50u, named(def, "edit_undo_01", true).size());
  ASSERT_EQ(1u, named(def, "program_add_dialog", true).size());
  EXPECT_NE("", prop(named(def, "program_add_dialog", true)[0], "INDEX"));
  // A toolbar button for every item that has one, named after its item.
  for (const std::string& c : def.objects) {
    if (prop(c, "NAME").rfind("btn", 0) == 0) {
      EXPECT_EQ(1u, named(def, prop(c, "NAME").substr(3), true).size()) << prop(c, "NAME");
    }
  }
}

// The toolbar shows exactly when main is as high as the bottom edge of codelabel: every toolbar
// button lies above that edge.
TEST(EnvironmentWindows, ToolbarLiesAboveTheBottomOfCodelabel) {
  const kesh::rc::WindowDefinition def = read("main");
  const auto code = named(def, "codelabel");
  ASSERT_EQ(1u, code.size());
  const Rect c = rect_of(code[0]);
  int buttons = 0;
  for (const std::string& o : def.objects)
    if (prop(o, "NAME").rfind("btn", 0) == 0) {
      ++buttons;
      const Rect r = rect_of(o);
      EXPECT_LE(r.y + r.h, c.y + c.h) << prop(o, "NAME");
    }
  EXPECT_EQ(10, buttons);
}

}  // namespace

namespace {

// A second instance finds the id of the File - Open item in the "Controls" listing of "Main",
// and that id is the one the running environment bound.
TEST(EnvironmentWindows, ControlsListingOfMainGivesTheIdOfFileOpen) {
  kesh::rc::set_application_file(kRcx);
  std::vector<char> list(65536);
  char message[1024] = {};
  ASSERT_EQ(0, kesh::ResourceInfo(kRcx.c_str(), "Controls", "Main", 0, list.data(), static_cast<int32_t>(list.size()),
                                  message, sizeof message))
      << message;
  std::istringstream lines(list.data());
  int32_t listed = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    int32_t id = 0;
    words >> name >> id;
    if (os::equal_fold(name, "File_Open")) listed = id;
  }
  EXPECT_NE(0, listed);
  EXPECT_EQ(kesh::rc::resource_value("file_open"), listed);
}

}  // namespace
