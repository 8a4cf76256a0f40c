// DLGUTIL's window lookup and dialog utilities on the headless back-end: windows and controls
// found by name and handle, control ids from a resource file, list search, ranges of controls
// enabled, number fields checked and labelled button pictures drawn.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/dlgutil.h"
#include "dlgutil_session.h"
#include "kesh/bitmap.h"
#include "kesh/recorder.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/temp_dir.h"

namespace {

using std::string;
using namespace kesh;

// Checks DLGUTIL against windows described as property strings, a small resource file in a
// temporary folder and message boxes answered from a queue. The constructor makes "main" known by
// name; a test has to call load() before lookups can find it or driver.control() can give the id
// from which a control reference is built. Results arrive in output parameters, so several tests
// first give these a value that the expected result differs from. Nearly all tests end by checking
// that no runtime error is pending.
class DlgUtil : public testing_dialogs::DlgUtilSession {
 protected:
  DlgUtil() {
    window("NAME=main;TYPEOF=Dialog;POSITION=0 0 200 100;CAPTION=Quendrel - shop",
           {"NAME=list1;TYPEOF=Listbox;POSITION=5 5 80 40", "NAME=combo1;TYPEOF=Combobox;POSITION=90 5 80 40",
            "NAME=edit1;TYPEOF=Edit;POSITION=5 50 80 12", "NAME=label1;TYPEOF=Label;POSITION=5 70 80 12"});
  }
  rt::Value load(const string& name) {
    rt::Value w = ref(name);
    // LOAD fills in the reference it is given, so the returned value carries the window's handle,
    // which the tests read with ref_extra().
    rt::LOAD(w);
    EXPECT_EQ(rt::pending(), 0);
    return w;
  }
  // What the message boxes asked, one line each.
  const std::vector<string>& boxes() { return headless()->questions; }
  static string box(const string& text) { return "msgbox \"Test_dialogs\" \"" + text + "\" [OK] -> 1"; }
};

TEST_F(DlgUtil, WindowsAndControlsAreFoundByNameOrHandle) {
  // These two are the yardstick for "not found": a failed lookup gives an empty reference of the
  // right kind and raises no error.
  rt::Value empty_window, empty_control;
  rt::NEWWINDOW(empty_window);
  rt::NEWCONTROL(empty_control);
  rt::Value w, c;

  // Nothing loaded yet: every lookup gives an empty reference.
  DLGUTIL::GETWINDOW("main", w);
  EXPECT_EQ(w, empty_window);
  // GETCONTROL takes the window as a reference or as a name. Both forms are tried, here and below,
  // and have to agree.
  DLGUTIL::GETCONTROL(ref("main"), "edit1", c);
  EXPECT_EQ(c, empty_control);
  DLGUTIL::GETCONTROL("main", "edit1", c);
  EXPECT_EQ(c, empty_control);

  const rt::Value main = load("main");
  // The name is matched in any letter case, but the reference returned carries the window's own
  // spelling, "main".
  DLGUTIL::GETWINDOW("MAIN", w);
  EXPECT_EQ(rt::ref_name(w), "main");
  EXPECT_EQ(rt::GETHANDLE(w), rt::ref_extra(main));
  EXPECT_EQ(rt::ref_callback(w), callback);
  rt::Value by_handle;
  DLGUTIL::GETWINDOW(rt::ref_extra(main), by_handle);
  EXPECT_EQ(by_handle, w);
  DLGUTIL::GETWINDOW(0, by_handle);
  EXPECT_EQ(by_handle, empty_window);
  // `w` still refers to the main window from above, so an empty result shows that a failed lookup
  // overwrites its output. "mains" also shows that a longer name is not matched by its beginning.
  DLGUTIL::GETWINDOW("mains", w);
  EXPECT_EQ(w, empty_window);

  DLGUTIL::GETCONTROL(main, "EDIT1", c);
  EXPECT_EQ(rt::GETNAME(c), "edit1");
  EXPECT_EQ(rt::ref_id(c), driver.control("main", "edit1")->id);
  rt::Value by_names;
  DLGUTIL::GETCONTROL("Main", "edit1", by_names);
  EXPECT_EQ(by_names, c);
  for (const char* name : {"", "edit2"}) {
    DLGUTIL::GETCONTROL(main, name, c);
    EXPECT_EQ(c, empty_control) << name;
    DLGUTIL::GETCONTROL("main", name, c);
    EXPECT_EQ(c, empty_control) << name;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DlgUtil, ControlIdsComeFromTheResourceFile) {
  test::TempDir dir;
  const string rc = dir.file("shop.rcx");
  // The two controls cover both ways to an id: IDOK is a common name with the fixed id 1, while
  // `open` receives a number of its own.
  test::write_file(rc,
                   "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=0 0 100 100\n"
                   "CONTROL\nBEGIN\n    NAME=open\n    TYPEOF=Pushbutton\n    POSITION=0 0 10 10\nEND\n"
                   "CONTROL\nBEGIN\n    NAME=IDOK\n    TYPEOF=Pushbutton\n    POSITION=0 20 10 10\nEND\n"
                   "END\n");
  // An id of -1 stands for whatever `open` was given, which the first call finds out before the
  // loop. A missing file, window or control and an empty argument all lead to 0.
  struct Case {
    string file, window, control;
    int32_t id;
  } cases[] = {
      {rc, "main", "IDOK", 1},      {rc, "Main", "Open", -1}, {rc, "Main", "missing", 0},
      {rc, "Other", "open", 0},     {"", "Main", "open", 0},  {rc, "", "open", 0},
      {rc, "Main", "", 0},          {dir.file("none.rcx"), "Main", "open", 0},
  };
  int32_t open_id = 0;
  DLGUTIL::GETVISUALOBJECTINFO(rc, "Main", "open", open_id);
  EXPECT_GT(open_id, 9);  // a name of its own, past the common ids
  for (const Case& c : cases) {
    // No case expects -5, so an output left unwritten is noticed.
    int32_t id = -5;
    DLGUTIL::GETVISUALOBJECTINFO(c.file, c.window, c.control, id);
    EXPECT_EQ(id, c.id == -1 ? open_id : c.id) << c.file << " " << c.window << " " << c.control;
  }
  EXPECT_EQ(rt::pending(), 0);

  // The running environment's main window by its caption, the id from the ".rcx" beside the file.
  const rt::Value main = load("main");
  int32_t handle = -1, id = -1;
  // This form combines two sources: the handle comes from the loaded window with that caption, the
  // id from shop.rcx next to the named program file. The .exe itself does not exist in the folder.
  DLGUTIL::GETVISUALOBJECTINFO(dir.file("shop.exe"), "QUENDREL - SHOP", "idok", handle, id);
  EXPECT_EQ(handle, rt::ref_extra(main));
  EXPECT_EQ(id, 1);
  // Both outputs still hold the good values of the call before, so the zeros below were really
  // written.
  DLGUTIL::GETVISUALOBJECTINFO(dir.file("other.exe"), "Quendrel - other", "idok", handle, id);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(driver.window("unuseddialog"), nullptr) << "the probe window is unloaded again";
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DlgUtil, AFileNameThatIsNoCompletePathIsRefused) {
  // The list is static and outlives a test, so entries of an earlier one have to go first.
  testing_dialogs::handled_errors().clear();
  // The default handler is shared by all tests in the process, so it is kept here and put back at
  // the end.
  const rt::ErrorHandler before = rt::default_handler();
  // record_error marks each error as handled, which lets the calls go on and set their outputs to
  // 0. One 684 for each of the two calls is expected.
  rt::set_default_handler(testing_dialogs::record_error);
  int32_t id = -1, handle = -1;
  DLGUTIL::GETVISUALOBJECTINFO("shop.rcx", "Main", "open", id);
  EXPECT_EQ(id, 0);
  DLGUTIL::GETVISUALOBJECTINFO("shop.exe", "Main", "open", handle, id);
  EXPECT_EQ(std::make_pair(handle, id), std::make_pair(0, 0));
  EXPECT_EQ(testing_dialogs::handled_errors(), (std::vector<int32_t>{684, 684}));
  rt::set_default_handler(before);
}

TEST_F(DlgUtil, ListSearchByWholeItemOrFirstWord) {
  const rt::Value main = load("main");
  const rt::Value list = rt::make_reference("main", driver.control("main", "list1")->id);
  const rt::Value combo = rt::make_reference("main", driver.control("main", "combo1")->id);
  // Items 2 and 3 differ in a way that separates the modes. With the first-word cut, item 2 loses
  // its leading blanks and all that follows the word, so "customers" finds 2; comparing whole
  // items passes over it and finds 3.
  for (const char* item : {"Orders", "  Customers (12 rows)", "customers"}) {
    rt::ADDITEM(list, item);
    rt::ADDITEM(combo, item);
  }
  struct Case {
    const char* text;
    bool first_word;
    int32_t index;
  } cases[] = {
      {"customers", true, 2},  {"CUSTOMERS", false, 3}, {"Customers", false, 3},
      {"orders", false, 1},    {"(12", true, -1},       {"", true, -1},
  };
  for (const Case& c : cases) {
    // Indexes start at 1 and a miss gives -1, so 0 shows an output that was not written.
    int32_t index = 0;
    DLGUTIL::LISTBOXFIND(list, c.text, c.first_word, index);
    EXPECT_EQ(index, c.index) << c.text << " " << c.first_word;
    DLGUTIL::LISTBOXFIND(combo, c.text, c.first_word, index);
    EXPECT_EQ(index, -1) << "a Combobox is not searched";
  }
  // The whole item must match without the first-word cut.
  rt::Value only;
  rt::SETLIST_ALL(list, "  Customers (12 rows)\n");
  int32_t index = 0;
  DLGUTIL::LISTBOXFIND(list, "customers", false, index);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DlgUtil, ARangeOfControlsIsSwitchedInTheWindowsOrder) {
  window("NAME=ranged;TYPEOF=Dialog;POSITION=0 0 200 200",
         {"NAME=before1;TYPEOF=Pushbutton;POSITION=0 0 10 10", "NAME=edit1;TYPEOF=Edit;POSITION=0 10 10 10",
          "NAME=label1;TYPEOF=Label;POSITION=0 20 10 10", "NAME=check1;TYPEOF=Checkbox;POSITION=0 30 10 10",
          "NAME=push1;TYPEOF=Pushbutton;POSITION=0 40 10 10", "NAME=check3;TYPEOF=Checkbox;POSITION=0 50 10 10",
          "NAME=after1;TYPEOF=Edit;POSITION=0 60 10 10"});
  const rt::Value w = load("ranged");
  auto control = [&](const char* name) { return rt::make_reference("ranged", driver.control("ranged", name)->id); };
  // One digit for each control in the order of the window, 1 for enabled. In "1010001" the third
  // digit is label1, which lies inside the range but is left out.
  auto enabled = [&] {
    string out;
    for (const char* name : {"before1", "edit1", "label1", "check1", "push1", "check3", "after1"})
      out += driver.control("ranged", name)->enabled ? '1' : '0';
    return out;
  };
  DLGUTIL::SETENABLEDRANGE(w, control("edit1"), control("check3"), false);
  EXPECT_EQ(enabled(), "1010001") << "labels keep their state";
  DLGUTIL::SETENABLEDRANGE(w, control("check1"), control("check1"), true);
  EXPECT_EQ(enabled(), "1011001");
  // The last control before the first: the range runs to the end of the list.
  DLGUTIL::SETENABLEDRANGE(w, control("push1"), control("edit1"), false);
  EXPECT_EQ(enabled(), "1011000");
  // The first control not in the window: nothing changes.
  DLGUTIL::SETENABLEDRANGE(w, rt::make_reference("ranged", 9999), control("after1"), true);
  EXPECT_EQ(enabled(), "1011000");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DlgUtil, NumberFieldsAreChecked) {
  const rt::Value main = load("main");
  const rt::Value edit = rt::make_reference("main", driver.control("main", "edit1")->id);
  const rt::Value label = rt::make_reference("main", driver.control("main", "label1")->id);
  const string tab_size = box("Tab size should be between 1 and 16.");
  struct Case {
    const char* text;
    bool ok;
  } ints[] = {{"20", false}, {" 8 ", true}, {"8a", false}, {"1", true}, {"16", true}, {"0", false}, {"", false},
              {"-3", false}};
  for (const Case& c : ints) {
    rt::SETTEXT(edit, c.text);
    if (!c.ok) driver.queue(act::answer("OK"));
    const std::size_t before = boxes().size();
    // Starts as the opposite of the expected value, so the check fails if the procedure does not
    // write it.
    bool ok = !c.ok;
    // The limits belong to the range: 1 and 16 pass, 0 and 20 do not. The label is trimmed for the
    // message, which therefore begins with "Tab size", and blanks around the number are accepted.
    DLGUTIL::DLGCHECKINTFIELD(edit, "  Tab size ", 1, 16, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!c.ok) EXPECT_EQ(boxes().back(), tab_size) << c.text;
    else EXPECT_EQ(boxes().size(), before) << c.text;
    EXPECT_EQ(rt::GETTEXT(edit), c.text) << "the field is left as it was";
  }
  // A control that is no Edit always fails.
  driver.queue(act::answer("OK"));
  bool ok = true;
  DLGUTIL::DLGCHECKINTFIELD(label, "Size", -5, 5, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(boxes().back(), box("Size should be between -5 and 5."));

  // Points, commas and blanks all separate the four numbers; too few of them or a part that is no
  // number fails.
  Case fours[] = {{"1.3.1127.0", true}, {"1,3,1127,0", true}, {"1 3 1127 0", true}, {"1.3", false},
                  {"1.3.x.0", false},   {"", false}};
  for (const Case& c : fours) {
    rt::SETTEXT(edit, c.text);
    if (!c.ok) driver.queue(act::answer("OK"));
    const std::size_t before = boxes().size();
    DLGUTIL::DLGCHECKINT4FIELD(edit, "Four numbers, please.", ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(boxes().size(), before + (c.ok ? 0 : 1)) << c.text;
  }
  EXPECT_EQ(boxes().back(), box("Four numbers, please."));
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(DlgUtil, LabelledButtonPictures) {
  test::TempDir dir;
  const string icon = dir.file("disk.bmp");
  // The icon is written from a picture that PROPEDIT supplies, so the test needs no image file of
  // its own.
  rt::SAVEPICTURE(PROPEDIT::picker_button_picture(), icon);
  ASSERT_EQ(rt::pending(), 0);
  string picture;
  DLGUTIL::CREATELABELEDBUTTON(icon, "Copy to\nfloppy", 48, 64, picture);
  const PictureInfo info = picture_info(picture);
  EXPECT_EQ(std::make_pair(info.width, info.height), std::make_pair(48, 64));
  EXPECT_EQ(driver.window("createlabeledbuttondialog"), nullptr) << "the drawing surface is unloaded";
  EXPECT_EQ(rt::pending(), 0);

  Recorder recorder;
  // From here to the end of the test, window calls go to the recorder, which counts them by name.
  ScopedApi use(recorder);
  for (auto [w, h] : {std::pair{0, 64}, std::pair{48, 0}, std::pair{-1, -1}}) {
    // Any text that is not the expected picture will do; it shows that the output is replaced even
    // when nothing is drawn.
    picture = "x";
    DLGUTIL::CREATELABELEDBUTTON(icon, "Copy", w, h, picture);
    EXPECT_EQ(picture, rt::NEWTBITMAP());
  }
  // No window was loaded for any of the three sizes: a width or height of zero or less is turned
  // away before the drawing surface is made.
  EXPECT_EQ(recorder.count("Load"), 0);
}

}  // namespace
