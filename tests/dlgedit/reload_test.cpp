// The save and reload check, the repairs of a copied dialog and the window tester.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "dialog_session.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit_reload.h"
#include "library/system.h"
#include "runtime/resources.h"
#include "support/look_during_wait.h"

namespace dlgedit::testing {
namespace {

// One resource-script entry of a dialog: its window lines, then one CONTROL block per control
// (lines separated by ";").
string dialog_entry(const string& name, const string& window, const Lines& controls = {}) {
  // Turns a ";"-separated list into indented script lines: "TYPEOF=Label;POSITION=1 1 9 9" gives
  // two lines of four spaces plus the piece. A property value that itself holds ";" would be cut
  // in two, so test values must not contain one.
  auto lines = [](const string& items) {
    string out;
    std::size_t start = 0;
    // The bound includes items.size(), where the search finds nothing and end becomes the size;
    // start then moves past it and the loop ends. An empty list takes one such turn and yields no
    // text.
    while (start <= items.size()) {
      std::size_t end = items.find(';', start);
      if (end == string::npos) end = items.size();
      // An empty piece, as from a trailing ";" or from ";;", adds no line.
      if (end > start) out += "    " + items.substr(start, end - start) + "\n";
      start = end + 1;
    }
    return out;
  };
  // NAME is written here from the argument, so callers leave it out of the window list. The blank
  // line after END lets entries be joined with + into one script.
  string out = name + " DIALOG\nBEGIN\n    NAME=" + name + "\n" + lines(window);
  for (const string& c : controls) out += "    CONTROL\n    BEGIN\n" + lines(c) + "    END\n";
  return out + "END\n\n";
}

// Fixture for checks that work on script files. Scripts go into the work folder, which files()
// lists, so a temporary copy left behind there shows up as an extra name in the comparison.
class Reload : public DialogSession {
 protected:
  Reload() {
    read_windows_from_their_files();
  }

  // Returns the path to pass to the DLGEDIT calls; name is relative to the work folder.
  string write(const string& name, const string& text) { return ide.write("work/" + name, text); }
  // Runs `during` while a modal window waits.
  void at_next_wait(std::function<void()> during) {
    // Installed at the first use and not again, because a test may ask for several waits, as the
    // tester test does once per dialog name.
    if (!look_installed_) look_.install(callback, on_event);
    look_installed_ = true;
    // The callback runs later, inside the call that waits, so whatever it captures by reference
    // must still be alive then.
    look_.at_next_wait(driver, std::move(during));
  }
  test::LookDuringWait look_;
  bool look_installed_ = false;
  // The files the folder holds, by name.
  Lines files() {
    Lines out;
    // The iterator throws if the folder does not exist, so a test has to write a file or create
    // the folder first. Dangling links are listed too.
    for (const auto& e : std::filesystem::directory_iterator(ide.file("work")))
      out.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the result comparable with a literal list.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Runs the form of the check that hands back no copy. An empty result means the dialog passed.
  string check(const string& file, const string& name) {
    string message;
    DLGEDIT::TESTPROPERTIES(file, name, message);
    return message;
  }
  // Reads the dialog back from disk and returns element 0, the window's own properties; its
  // controls follow from element 1.
  string window_of(const string& file, const string& name) {
    rt::Value objects = rt::Value::array(0, DLGEDIT::MAX_CONTROLS, rt::Value::string({}, 1024));
    rt::Str message;
    rt::RESOURCEREAD(file, name, objects, message);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a failed read the test goes on with whatever element 0 holds.
    EXPECT_EQ(message.str(), "") << name;
    return objects.as_array().at(0)->as_str().str();
  }
};

// Covers equal lists, a changed value, a property present on one side, and different names at the
// same place. When several values differ, as CAPTION and VALUE do in the third case, the first one
// is named.
TEST_F(Reload, FindDifferenceNamesTheFirstDifferingProperty) {
  struct Case {
    string a, b, expected;
  } cases[] = {
      {"NAME=x\nCAPTION=a\n", "NAME=x\nCAPTION=a\n", ""},
      {"NAME=x\nCAPTION=a\n", "NAME=x\nCAPTION=b\n", "Property CAPTION"},
      {"NAME=x\nCAPTION=a\nVALUE=1\n", "NAME=x\nCAPTION=b\nVALUE=2\n", "Property CAPTION"},
      {"NAME=x\nCAPTION=a\n", "NAME=x\n", "Property CAPTION is missing from one of the lists"},
      {"NAME=x\n", "NAME=x\nVALUE=1\n", "Property VALUE is missing from one of the lists"},
      {"NAME=x\nCAPTION=a\n", "NAME=x\nVALUE=a\n", "Property CAPTION or VALUE is missing from one of the lists"},
      // Only what follows the last line feed differs: no line tells them apart.
      {"NAME=x\n", "NAME=x\nstray", ""},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the equal cases prove the text is cleared and not merely left
    // alone.
    string text = "stale";
    DLGEDIT::FINDDIFFERENCE(c.a, c.b, text);
    EXPECT_EQ(text, c.expected) << c.a << "|" << c.b;
  }
}

TEST_F(Reload, AGoodDialogPassesAndTheCopyIsDeletedOrKeptRenamedAndUnowned) {
  // btnok has a #define and mnufile has none, so the menu item is the one name reported; idcancel
  // and -1 pass without a #define. OWNER=12 is there to be seen as 0 in the copy.
  const string rc = write("good.rc", "#define btnok 1500\n" +
                                         dialog_entry("Main", "TYPEOF=Dialog;POSITION=10 10 200 100;CAPTION=\"Main\";"
                                                              "OWNER=12;MENU=MainMenu",
                                                      {"NAME=btnok;TYPEOF=Pushbutton;POSITION=5 5 40 14;CAPTION=\"OK\"",
                                                       "NAME=idcancel;TYPEOF=Pushbutton;POSITION=5 25 40 14",
                                                       "NAME=-1;TYPEOF=Label;POSITION=5 45 40 10"}) +
                                         "MainMenu MENU\nBEGIN\n    NAME=MainMenu\n    MENUITEM\n    BEGIN\n"
                                         "        NAME=mnufile\n        CAPTION=\"&File\"\n    END\nEND\n");
  const string before = ide.read(rc);
  // A menu item's symbol without #define is listed like a control's.
  EXPECT_EQ(check(rc, "Main"), "The following controls have no #define statement:\nmnufile\n");
  // The copy made for the check is gone again, although the check returned a message.
  EXPECT_EQ(files(), Lines{"good.rc"});
  EXPECT_EQ(ide.read(rc), before) << "the checked script is only read";

  string temp, message;
  // With true the copy is kept and its path comes back in temp. The dialog in it is called
  // TestDlg, which is why it is read under that name below.
  DLGEDIT::TESTPROPERTIES(rc, "Main", true, temp, message);
  ASSERT_EQ(temp, ide.file("work/file1.tmp"));
  EXPECT_EQ(PROPUTIL::GETPROPINT(window_of(temp, "TestDlg"), "OWNER"), 0);
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::testdlg)) << "loaded to prove it builds, and unloaded";
  EXPECT_EQ(halts, 0);
}

// A GUI library that changes one text in what it writes into temporary copies.
class AlteringLibrary : public kesh::Api {
 public:
  AlteringLibrary(string from, string to) : from_(std::move(from)), to_(std::move(to)) {}
  // Edits the entries in place and then lets the real library write them, so the copy on disk
  // differs from what the caller meant to write.
  int32_t ResourceWrite(int32_t instance, char** dialog, int32_t dialog_count, int32_t dialog_capacity, char** menu,
                        int32_t menu_count, int32_t menu_capacity, const char* file, char* message,
                        int32_t message_size) override {
    const string name(file);
    // Other file names pass through unchanged. The size test comes first because size() - 4 is
    // unsigned and would wrap for a shorter name.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
      for (char** array : {dialog, menu})
        for (int32_t i = 0; i < dialog_count && array[i] != nullptr; ++i) {
          string text(array[i]);
          // The first occurrence in an entry is replaced; entries without the text stay as they
          // are.
          if (const std::size_t at = text.find(from_); at != string::npos) {
            text.replace(at, from_.size(), to_);
            std::snprintf(array[i], static_cast<std::size_t>(dialog_capacity) + 1, "%s", text.c_str());
          }
        }
    return kesh::Api::ResourceWrite(instance, dialog, dialog_count, dialog_capacity, menu, menu_count, menu_capacity,
                                    file, message, message_size);
  }

 private:
  string from_, to_;
};

TEST_F(Reload, APropertyChangedByTheRoundTripIsNamedWithItsObject) {
  // Both btnok and mnufile have a #define here, so nothing but the altered text can make the check
  // complain.
  const string rc = write("menu.rc", "#define btnok 1500\n#define mnufile 1501\n" +
                                         dialog_entry("Main", "TYPEOF=Dialog;POSITION=10 10 200 100;MENU=MainMenu",
                                                      {"NAME=btnok;TYPEOF=Pushbutton;POSITION=5 5 40 14;"
                                                       "CAPTION=\"OK\""}) +
                                         "MainMenu MENU\nBEGIN\n    NAME=MainMenu\n    MENUITEM\n    BEGIN\n"
                                         "        NAME=mnufile\n        CAPTION=\"&File\"\n    END\nEND\n");
  // Without the altering library the round trip must be clean; otherwise the messages below would
  // prove nothing.
  ASSERT_EQ(check(rc, "Main"), "");
  // Objects are numbered from 1 because 0 is the dialog or the menu itself: btnok is the first
  // control and mnufile the first menu item.
  struct Case {
    string from, to, expected;
  } cases[] = {
      {"\"OK\"", "\"Ok\"",
       "Visual object 1 (btnok of type Pushbutton) had different properties when reloaded (Property CAPTION)"},
      {"&File", "&Fill",
       "Menu item object 1 (mnufile of type Menuitem) had different properties when reloaded (Property CAPTION)"},
  };
  for (const Case& c : cases) {
    // Declared before the ScopedApi so that it is destroyed after it and outlives its use.
    AlteringLibrary altering(c.from, c.to);
    kesh::ScopedApi use(altering);
    EXPECT_EQ(check(rc, "Main"), c.expected);
  }
  // A copy whose comparison failed is removed as well.
  EXPECT_EQ(files(), Lines{"menu.rc"});
}

TEST_F(Reload, ControlIdsAreListedWhenIntegersOrWithoutDefine) {
  // Expected sorting of the names: 100 and +7 are integers and are listed, while -1 is accepted.
  // lblnone and lblother lack a #define; idok lacks one too but is accepted. lbldefined and lbllow
  // are defined and stay out of both lists, even with the low value 30.
  const string rc = write("ids.rc", "#define lbldefined 1001\n#define lbllow 30\n" +
                                        dialog_entry("Ids", "TYPEOF=Dialog;POSITION=10 10 200 100",
                                                     {"NAME=-1;TYPEOF=Label;POSITION=1 1 9 9",
                                                      "NAME=100;TYPEOF=Label;POSITION=1 11 9 9",
                                                      "NAME=+7;TYPEOF=Label;POSITION=1 21 9 9",
                                                      "NAME=lblnone;TYPEOF=Label;POSITION=1 31 9 9",
                                                      "NAME=idok;TYPEOF=Pushbutton;POSITION=1 41 9 9",
                                                      "NAME=lbldefined;TYPEOF=Label;POSITION=1 51 9 9",
                                                      "NAME=lbllow;TYPEOF=Label;POSITION=1 61 9 9",
                                                      "NAME=lblother;TYPEOF=Label;POSITION=1 71 9 9"}));
  EXPECT_EQ(check(rc, "Ids"),
            "The following controls were defined using integer values:\n100 +7\n"
            "The following controls have no #define statement:\nlblnone lblother\n");
}

TEST_F(Reload, FailuresOfReadAndLoadAreTheLibrarysMessagesAndLeaveNoCopy) {
  const string rc = write("bad.rc", dialog_entry("Main", "TYPEOF=Dialog;POSITION=10 10 200 100"));
  // The wording is the library's, so the test asks just for some message.
  EXPECT_NE(check(rc, "Missing"), "");
  EXPECT_NE(check(ide.file("work/none.rc"), "Main"), "");
  EXPECT_EQ(files(), Lines{"bad.rc"});
}

TEST_F(Reload, AFileIsCheckedDialogByDialogUpToTheFirstFailure) {
  // A script without dialogs must clear the message, not leave the old text.
  string message = "stale";
  DLGEDIT::TESTFILEPROPERTIES(write("empty.rc", "\n"), message);
  EXPECT_EQ(message, "");

  // One passes, Two fails on the integer id 200, and Three would fail on the undefined lblthree.
  // The message names Two alone, which shows that checking stops there.
  const string rc = write("three.rc", dialog_entry("One", "TYPEOF=Dialog;POSITION=1 1 90 90") +
                                          dialog_entry("Two", "TYPEOF=Dialog;POSITION=1 1 90 90",
                                                       {"NAME=200;TYPEOF=Label;POSITION=1 1 9 9"}) +
                                          dialog_entry("Three", "TYPEOF=Dialog;POSITION=1 1 90 90",
                                                       {"NAME=lblthree;TYPEOF=Label;POSITION=1 1 9 9"}));
  DLGEDIT::TESTFILEPROPERTIES(rc, message);
  EXPECT_EQ(message, "(Dialog Two) The following controls were defined using integer values:\n200\n");
  EXPECT_EQ(files(), (Lines{"empty.rc", "three.rc"}));
}

TEST_F(Reload, AnOffScreenWindowIsMovedBackOnlyPastTheRightOrBottomEdge) {
  int32_t sw = 0, sh = 0;
  // Gives the screen size in the units of POSITION, so the cases can be built from it for whatever
  // screen the test runs on.
  DLGEDIT::SCREENRCUNITS("", 0, sw, sh);
  ASSERT_GT(sw, 200);
  ASSERT_GT(sh, 200);
  // A window stays while at least 40 units remain to the right of x and below y. With sw = 640, x
  // = 600 stays and x = 601 moves to (640 - 100) / 2 = 270; y is centred too, even if it was fine.
  // A window of width sw + 50 would centre at -25 and gets x = 40 instead. Negative positions are
  // left alone.
  struct Case {
    int32_t x, y, width, height, x_after, y_after;
  } cases[] = {
      {sw - 40, sh - 40, 100, 60, sw - 40, sh - 40},
      {sw - 39, 10, 100, 60, (sw - 100) / 2, (sh - 60) / 2},
      {10, sh - 39, 100, 60, (sw - 100) / 2, (sh - 60) / 2},
      {sw + 500, 10, sw + 50, 60, 40, (sh - 60) / 2},
      {-300, -200, 100, 60, -300, -200},
  };
  for (const Case& c : cases) {
    const string position = std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.width) + " " +
                            std::to_string(c.height);
    // The script is written anew for each case, so a repair made in one turn does not carry over
    // to the next.
    const string rc = write("pos.rc", dialog_entry("Far", "TYPEOF=Dialog;POSITION=" + position));
    DLGEDIT::FIXPROPERTY_POSITION(rc, "Far");
    int32_t x = 0, y = 0, w = 0, h = 0;
    PROPUTIL::GETPROPPOSITION(window_of(rc, "Far"), x, y, w, h);
    // Width and height are compared as well: the repair moves the window and must not resize it.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.x_after, c.y_after, c.width, c.height}))
        << position;
  }
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::testdlg));
}

TEST_F(Reload, OwnerPictureAndMenuRepairs) {
  // Gives the window and pic1 a "<...>" folder mark and pic2 a "{...}" one, to tell resolved
  // values from untouched ones.
  const string rc = write("fix.rc", dialog_entry("Dialog1",
                                                 "TYPEOF=Dialog;POSITION=1 1 90 90;OWNER=5;MENU=Menu1;"
                                                 "PICTURE=<RESOURCEDIR>\\back.bmp",
                                                 {"NAME=pic1;TYPEOF=Picture;POSITION=1 1 9 9;"
                                                  "PICTURE=<COMPILERDIR>\\a.bmp",
                                                  "NAME=pic2;TYPEOF=Picture;POSITION=1 11 9 9;"
                                                  "PICTURE={RESOURCEDIR}\\b.bmp"}) +
                                        "Menu1 MENU\nBEGIN\n    NAME=Menu1\n    MENUITEM\n    BEGIN\n"
                                        "        NAME=mnuone\n        CAPTION=\"One\"\n    END\nEND\n");
  DLGEDIT::FIXPROPERTY_OWNER(rc, "Dialog1");
  EXPECT_EQ(PROPUTIL::GETPROPINT(window_of(rc, "Dialog1"), "OWNER"), 0);

  // The folders end in a slash, and the backslash after the mark goes away with it:
  // "<RESOURCEDIR>\back.bmp" becomes "/res/back.bmp".
  DLGEDIT::FIXPROPERTY_PICTURE(rc, "Dialog1", "/res/", "/cc/");
  rt::Value objects = rt::Value::array(0, DLGEDIT::MAX_CONTROLS, rt::Value::string({}, 1024));
  rt::Str message;
  // Read after the repair, so the lambda below sees the new values: 0 is the window, 1 and 2 are
  // the pictures.
  rt::RESOURCEREAD(rc, "Dialog1", objects, message);
  const auto picture = [&](int i) { return PROPUTIL::GETPROPVALUE(objects.as_array().at(i)->as_str().str(), "PICTURE"); };
  EXPECT_EQ(picture(0), "/res/back.bmp");
  EXPECT_EQ(picture(1), "/cc/a.bmp");
  EXPECT_EQ(picture(2), "{RESOURCEDIR}\\b.bmp") << "only values holding \"<\" are resolved";

  // Not in the list: unchanged. In it with Dialog1_Menu1 taken: Dialog1_Menu2.
  DLGEDIT::FIXPROPERTY_MENU(rc, "Dialog1", "Other, MENU\n");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(window_of(rc, "Dialog1"), "MENU"), "Menu1");
  // "menu1" matches Menu1 although the case differs.
  DLGEDIT::FIXPROPERTY_MENU(rc, "Dialog1", "menu1, MENU\nDialog1_Menu1, MENU\n");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(window_of(rc, "Dialog1"), "MENU"), "Dialog1_Menu2");
  rt::Value menu = rt::Value::array(0, DLGEDIT::MAX_CONTROLS, rt::Value::string({}, 1024));
  // The renamed menu must exist as an entry of its own, not just be mentioned by the dialog.
  // Element 0 is the menu, so its first item is element 1.
  rt::RESOURCEREAD(rc, "Dialog1_Menu2", menu, message);
  EXPECT_EQ(message.str(), "");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(menu.as_array().at(1)->as_str().str(), "NAME"), "mnuone");
}

// ---- The window tester ----------------------------------------------------------------------

// A GUI library that cannot build windows from temporary copies.
class RefusingLibrary : public kesh::Api {
 public:
  // For a ".tmp" file it fills in the message and returns a nonzero result without calling the
  // base. Other files load normally, so windows that do not come from a copy still work.
  int32_t Load(int32_t instance, const char* name, const char* file, int32_t callback, int32_t* extra,
               const char* args, char* msg, int32_t msg_size) override {
    const string f(file);
    if (f.size() > 4 && f.substr(f.size() - 4) == ".tmp") {
      std::snprintf(msg, static_cast<std::size_t>(msg_size), "%s", "Cannot build this window.");
      return 725;
    }
    return kesh::Api::Load(instance, name, file, callback, extra, args, msg, msg_size);
  }
};

// r1 and r2 form a group with nothing selected; GROUP=1 on r3 starts a second group, in which r4
// is selected. The tester is expected to select r1 and leave r4, giving 1, 0, 0, 1.
const Lines kTesterControls = {
    "NAME=r1;TYPEOF=Radiobutton;POSITION=5 5 50 10",  "NAME=r2;TYPEOF=Radiobutton;POSITION=5 15 50 10",
    "NAME=r3;TYPEOF=Radiobutton;POSITION=5 30 50 10;GROUP=1", "NAME=r4;TYPEOF=Radiobutton;POSITION=5 40 50 10;VALUE=1",
    "NAME=btn;TYPEOF=Pushbutton;POSITION=70 5 50 14;CAPTION=\"Press\"",
    "NAME=chk;TYPEOF=Checkbox;POSITION=70 25 50 10"};

TEST_F(Reload, TheTesterShowsARepairedCopyLiveAndRemovesIt) {
  int32_t sw = 0, sh = 0;
  DLGEDIT::SCREENRCUNITS("", 0, sw, sh);
  // A dangling link under the first temporary name is passed by, never written through.
  std::filesystem::create_directories(ide.file("work"));
  // The link occupies file1.tmp, so the copy has to take file2.tmp. The folder is created first
  // because no script has been written yet.
  std::filesystem::create_symlink(ide.file("elsewhere.txt"), ide.file("work/file1.tmp"));
  // The second name equals that of the test window apart from case, so a dialog already called
  // that must work too.
  for (const string name : {"Tester", "TESTDLG"}) {
    SCOPED_TRACE(name);
    const string rc = write("t.rc", dialog_entry(name, "TYPEOF=Dialog;CAPTION=\"Try\";OWNER=3;POSITION=" +
                                                           std::to_string(sw + 100) + " 10 150 80",
                                                 kTesterControls));
    const string before = ide.read(rc);
    // The counter keeps running across turns, so the difference is compared below.
    const int32_t beeps_before = DLGEDIT::beeps;
    screen().questions.clear();
    // Must be registered before the tester is called, as it runs while the tester waits. A failing
    // ASSERT leaves just this lambda, not the test.
    at_next_wait([&] {
      ASSERT_NE(driver.window("testdlg"), nullptr);
      int32_t x = 0, y = 0, w = 0, h = 0;
      rt::GETPOSITION(DLGEDIT::testdlg, 0, x, y, w, h);
      rt::Value screen = SYSTEM::Sysscreen;
      int32_t sx = 0, sy = 0, swp = 0, shp = 0;
      // Taken with the same second argument as the window's position, so x and the screen width
      // can be compared.
      rt::GETPOSITION(screen, 0, sx, sy, swp, shp);
      EXPECT_LT(x, swp) << "back on the screen";
      std::vector<int32_t> values;
      for (const char* r : {"r1", "r2", "r3", "r4"}) values.push_back(driver.control("testdlg", r)->value);
      EXPECT_EQ(values, (std::vector<int32_t>{1, 0, 0, 1})) << "the first of a group without a selection";
      EXPECT_EQ(files(), (Lines{"file1.tmp", "file2.tmp", "t.rc"}));
    });
    // Queued ahead because the tester call does not return until its window closes. The click on
    // btn is followed by an answer, the one on chk is not, which fits the single question
    // expected. Key 113 is F2 and beeps, the left arrow does not, and Escape comes last to end the
    // session.
    driver.queue({kesh::act::click("testdlg", "btn"), kesh::act::answer("OK"), kesh::act::click("testdlg", "chk"),
                  kesh::act::key("testdlg", 113), kesh::act::key("testdlg", SYSTEM::KEY_LEFT),
                  kesh::act::key("testdlg", SYSTEM::KEY_ESCAPE)});
    DLGEDIT::WINDOWTESTERDIALOG("Tools-Test Dialog", rc, name);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    ASSERT_EQ(screen().questions.size(), 1u);
    EXPECT_NE(screen().questions[0].find(string(DLGEDIT::TEST_WINDOW_HINT)), string::npos);
    EXPECT_EQ(DLGEDIT::beeps - beeps_before, 1) << "only the function key F2";
    EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::testdlg));
    // file1.tmp is still the link made above; the copy file2.tmp is gone.
    EXPECT_EQ(files(), (Lines{"file1.tmp", "t.rc"}));
    EXPECT_EQ(ide.read(rc), before);
  }
  // The target was never created, so nothing was written through the link.
  EXPECT_FALSE(std::filesystem::exists(ide.file("elsewhere.txt")));
  EXPECT_EQ(halts, 0);
}

TEST_F(Reload, TheTesterReportsWhatCannotBeReadOrBuiltAndLeavesNoCopy) {
  const string rc = write("t.rc", dialog_entry("Tester", "TYPEOF=Dialog;POSITION=10 10 150 80", kTesterControls));
  // Declared outside the loop so that it outlives the ScopedApi that refers to it.
  RefusingLibrary refusing;
  struct Case {
    string name, expected;
    bool refuse;
  } cases[] = {{"Missing", "Missing", false}, {"Tester", "Cannot build this window.", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty for the first case, which needs the normal library to report the missing dialog;
    // filled for the second. It ends with the turn.
    std::optional<kesh::ScopedApi> use;
    if (c.refuse) use.emplace(refusing);
    screen().questions.clear();
    driver.queue(kesh::act::answer("OK"));
    DLGEDIT::WINDOWTESTERDIALOG("Tools-Test Dialog", rc, c.name);
    // ASSERT, because the next line takes element 0.
    ASSERT_EQ(screen().questions.size(), 1u);
    EXPECT_NE(screen().questions[0].find(c.expected), string::npos) << screen().questions[0];
    EXPECT_EQ(driver.window("testdlg"), nullptr);
    EXPECT_EQ(files(), Lines{"t.rc"});
  }
}

}  // namespace
}  // namespace dlgedit::testing
