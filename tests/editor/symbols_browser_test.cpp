// The symbol browser: what it lists and how it asks, the ways it refuses to open, opening a row's
// source line and the details window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_session.h"
#include "dialogs/dlgutil.h"
#include "editor/symbols.h"
#include "runtime/properties.h"
#include "editor/symbols_browser.h"
#include "kesh/headless/headless.h"
#include "library/profstr.h"
#include "library/system.h"
#include "shell/idecore.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "support/ide_folder.h"
#include "support/pty.h"

namespace {

using std::string;
using namespace kesh;

// One .sym record with the fields the browser shows.
string sym(const string& name, const string& sort, int line, const string& signature = "", int scope = 1,
           int compno = 0) {
  // The record ends in a line feed, so several can be joined with +. The type is integer in each
  // of them, which is why the expected rows end in that word.
  return "\"" + name + "\"," + std::to_string(scope) + ",\"" + signature + "\",\"" + sort + "\"," +
         std::to_string(line) + ",0,0,\"Demo\",0,0,0,0,0,0,\"\",\"integer\"," + std::to_string(compno) + ",0,\"\"\n";
}

// A text as the record of shown boxes writes it: line feeds as "\n".
string shown(const string& text) {
  string out;
  for (char c : text) out += c == '\n' ? string("\\n") : string(1, c);
  return out;
}

class Browser : public testing_dialogs::DialogSession {
 protected:
  Browser() {
    SYSTEM::reset_errorhandler();
    rt::clear();
    // The units are started in this order and ended in the reverse order by the destructor.
    SYMBOLS::SYMBOLS_UNITINIT();
    PROFSTR::PROFSTR_UNITINIT();
    IDECORE::IDECORE_UNITINIT();
    // A runtime error in the middle of a test is turned into a failure that shows its number.
    rt::set_default_handler([](int32_t n) {
      ADD_FAILURE() << "error " << n;
      rt::mark_handled();
    });
    VIEWMENU::browser_bind();
    main = rt::make_reference("main", 0, callback);
    rt::LOAD(main);
    prog = folder.write("src/prog.cls", "class prog\n");
    // Of these five records only MAXROWS and Run reach the browser: the program and debug sorts
    // are not listed, nor is hidden, with scope 2 and compno 1.
    folder.write("src/prog.sym", sym("prog", "program", 1) + sym("MAXROWS", "const", 3) + sym("Run", "function", 7) +
                                     sym("hidden", "function", 9, "", 2, 1) + sym("dbg", "debug", 2));
    // The blank in the file name makes the rows quote it. The sizes of this source and of
    // prog.cls, 41 and 11 bytes, are expected in DetailsOfARow, so a change to either text must be
    // made there too.
    util = folder.write("src/util lib.cls", string(40, 'x') + "\n");
    folder.write("src/util lib.sym", sym("Button", "visualobject", 12, "Click(a, b)") + sym("Tpoint", "type", 4));
    system = folder.write("lib/System.cls", "class system\n");
    folder.write("lib/System.sym", sym("Halt", "function", 5));
    lists["/fa"] = prog + "\n" + system + "\n" + util + "\n";
    VIEWMENU::BrowserHooks& h = VIEWMENU::browser_hooks();
    // The hooks are one shared object, so the copy for the destructor must be taken before the
    // assignments below.
    saved = h;
    // Reads prog at the time of the call, so a test can change the main file by assigning to prog.
    h.main_file = [this] { return prog; };
    h.dep_list = [this](std::string_view, std::string_view option, string& list, string& error) {
      // The option alone chooses the answer. One that was not set gives an empty list and no
      // error, because operator[] of the map creates an empty string; without a "/fq" entry the
      // program therefore counts as up to date.
      list = lists[string(option)];
      error = errors[string(option)];
    };
    h.open_code = [this](std::string_view file, int32_t line) { opened.push_back(string(file) + ":" + std::to_string(line)); };
    // Gives the last "file:line" entry and not a bare file name, so codelabel is expected to show
    // the line number too.
    h.code_file = [this] { return opened.empty() ? string() : opened.back(); };
  }
  ~Browser() override {
    // The hooks installed by the constructor capture this, so they must be replaced before the
    // object goes away.
    VIEWMENU::browser_hooks() = saved;
    VIEWMENU::browser_release();
    IDECORE::IDECORE_UNITFINAL();
    PROFSTR::PROFSTR_UNITFINAL();
    SYMBOLS::SYMBOLS_UNITFINAL();
    SYSTEM::reset_errorhandler();
    EXPECT_EQ(halts, 0);
    rt::clear();
  }

  std::vector<string> rows() {
    std::vector<string> out;
    if (Object* list = driver.control("browseinfodlg", "iconlist1"))
      for (const Item& i : list->items) out.push_back(i.text);
    return out;
  }
  string caption(const string& window, const string& name) {
    Object* o = driver.control(window, name);
    return o ? o->caption : "<none>";
  }
  bool open() const { return driver.window("browseinfodlg") != nullptr; }
  std::vector<string>& boxes() { return headless()->questions; }
  int beeps() { return terminal.bells(); }

  // Members are destroyed after the destructor's body, so the folder is still there while the
  // units are ended.
  test::IdeFolder folder;
  test::ErrorTerminal terminal;
  VIEWMENU::BrowserHooks saved;
  rt::Value main;
  string prog, util, system;
  std::map<string, string> lists, errors;
  std::vector<string> opened;
};

TEST_F(Browser, ListsEveryClassInMakeToolOrderWithoutSystem) {
  VIEWMENU::DO_BROWSE_INFO();
  ASSERT_TRUE(open());
  EXPECT_TRUE(boxes().empty()) << "an up-to-date program opens without a question";
  // The list for "/fa" names prog, system and util, and the rows follow that order with those of
  // System left out. The signature of a visual object is joined to its name, and only the path
  // with a blank is quoted.
  EXPECT_EQ(rows(), (std::vector<string>{
                        "MAXROWS\tconst\tDemo\t" + prog + "\t3\tinteger",
                        "Run\tfunction\tDemo\t" + prog + "\t7\tinteger",
                        "Button.Click(a, b)\tvisualobject\tDemo\t\"" + util + "\"\t12\tinteger",
                        "Tpoint\ttype\tDemo\t\"" + util + "\"\t4\tinteger",
                    }));
  EXPECT_EQ(caption("browseinfodlg", "label1"), "Browse info for '" + prog + "'");
  EXPECT_EQ(caption("browseinfodlg", "label3"), "prog util lib ");
  EXPECT_EQ(caption("browseinfodlg", "iconlist1"), VIEWMENU::BROWSER_HEADINGS);
  string file;
  int32_t line = 0;
  // Rows count from 1, so 3 is Button. The file comes back without the quotes it has in the row.
  ASSERT_TRUE(VIEWMENU::browser_row_place(3, file, line));
  EXPECT_EQ(file + ":" + std::to_string(line), util + ":12");
  driver.click("browseinfodlg", "pushbutton3");
  EXPECT_FALSE(open());
}

TEST_F(Browser, OutOfDateClassesAreAskedAbout) {
  struct Case {
    int lines;           // out-of-date classes besides "system"
    const char* answer;  // empty: the box is closed
    bool opens;
    bool cut;            // the list shown is cut to 19 lines
  };
  // Up to 20 names are shown in full. With 21 the box shows the first 19, util and c2 to c19, and
  // then "...(more)...", so c20 is gone, while with 20 it is the last name. Closing the box counts
  // as No.
  const Case cases[] = {{1, "&Yes", true, false}, {20, "&Yes", true, false}, {21, "&Yes", true, true},
                        {1, "&No", false, false}, {1, "", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " " + c.answer);
    boxes().clear();
    string stale = system + "\n" + util + "\n";
    // util is the first class, so counting from 2 gives c.lines names besides system.
    for (int n = 2; n <= c.lines; ++n) stale += "/x/c" + std::to_string(n) + ".cls\n";
    lists["/fq"] = stale;
    // The answer has to be queued first, because the question is asked inside DO_BROWSE_INFO.
    driver.queue(*c.answer ? act::answer(string(c.answer)) : act::dismiss());
    VIEWMENU::DO_BROWSE_INFO();
    EXPECT_EQ(open(), c.opens);
    ASSERT_EQ(boxes().size(), 1u);
    const string& box = boxes().front();
    EXPECT_NE(box.find(shown("Browse info may be inaccurate for the following class(s):\n\n\t" + util + "\n\t")),
              string::npos) << box;
    EXPECT_EQ(box.find("System"), string::npos) << "the class system is never named";
    EXPECT_EQ(box.find("...(more)...") != string::npos, c.cut);
    EXPECT_EQ(box.find("/x/c20.cls") != string::npos, c.lines >= 20 && !c.cut);
    EXPECT_EQ(box.find("/x/c19.cls") != string::npos, c.lines >= 19);
    EXPECT_NE(box.find(shown("These classes are out of date and need to be re-compiled.\n"
                             "Do you still want to view the browse information?")),
              string::npos);
    if (c.opens) {
      // The star marks util as out of date. The browser is then closed, so that the next case
      // starts without one.
      EXPECT_EQ(caption("browseinfodlg", "label3"), "prog util lib* ");
      driver.press_key("browseinfodlg", SYSTEM::KEY_ESCAPE);
      EXPECT_FALSE(open());
    }
  }
}

TEST_F(Browser, RefusesWhenThereIsNothingToBrowse) {
  errors["/fa"] = "No program file.";
  VIEWMENU::DO_BROWSE_INFO();
  EXPECT_FALSE(open());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(shown("It is not possible to browse the symbols.\nNo program file.")), string::npos) << boxes()[0];

  errors.clear();
  boxes().clear();
  // No error is set any more; the refusal now follows from the main file, which the main_file hook
  // takes from prog.
  prog = folder.write("src/dialogs.rc", "");
  VIEWMENU::DO_BROWSE_INFO();
  EXPECT_FALSE(open());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(shown("It is not possible to browse the symbols.\n'" + prog +
                                  "' is not a class and has no symbols.")),
            string::npos)
      << boxes()[0];
}

TEST_F(Browser, KeepsItsPlaceInTheSettingsFile) {
  VIEWMENU::DO_BROWSE_INFO();
  ASSERT_TRUE(open());
  rt::Value window = rt::make_reference("browseinfodlg");
  DLGUTIL::GETWINDOW("browseinfodlg", window);
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(window, 0, x, y, w, h);
  const int32_t list_width = control("browseinfodlg", "iconlist1")->position.width;
  rt::SETPOSITION(window, 0, x + 40, y + 30, w + 100, h + 50);
  // The list stretches; the buttons stay one row, centred under it, at the bottom.
  const Rect list = control("browseinfodlg", "iconlist1")->position;
  const Rect b1 = control("browseinfodlg", "pushbutton1")->position;
  const Rect b4 = control("browseinfodlg", "pushbutton4")->position;
  // The middle of the button row lies halfway between the left edge of the first button and the
  // right edge of the fourth.
  EXPECT_NEAR((b1.x + b4.x + b4.width) / 2.0, list.x + list.width / 2.0, 2.0);
  EXPECT_GT(list.width, list_width);
  EXPECT_EQ(b1.y, b4.y);
  EXPECT_GT(b1.y, list.y + list.height);
  for (const char* name : {"pushbutton2", "pushbutton3"}) {
    const Rect b = control("browseinfodlg", name)->position;
    // In whole numbers this means at or beyond the right edge of the first button: touching is
    // allowed, overlap is not. The next check does the same towards the fourth.
    EXPECT_GT(b.x, b1.x + b1.width - 1) << name;
    EXPECT_LT(b.x + b.width, b4.x + 1) << name;
  }
  driver.close("browseinfodlg");
  ASSERT_FALSE(open());
  const string ini = test::read_file(folder.ini());
  EXPECT_NE(ini.find("_Position=" + std::to_string(x + 40) + " " + std::to_string(y + 30) + " " +
                     std::to_string(w + 100) + " " + std::to_string(h + 50)),
            string::npos)
      << ini;
  EXPECT_EQ(ini.find("_Font"), string::npos) << "the font is not kept";

  VIEWMENU::DO_BROWSE_INFO();
  // The first window was closed, so the reference is fetched again for the new one.
  DLGUTIL::GETWINDOW("browseinfodlg", window);
  int32_t x2 = 0, y2 = 0, w2 = 0, h2 = 0;
  rt::GETPOSITION(window, 0, x2, y2, w2, h2);
  EXPECT_EQ(std::vector<int32_t>({x2, y2, w2, h2}), std::vector<int32_t>({x + 40, y + 30, w + 100, h + 50}));
}

// The row of a visual object's signature and the class file both hold blanks: the row's kept
// place opens the right file and line, by double click and by the button alike.
TEST_F(Browser, OpensTheRowsFileAtItsLine) {
  VIEWMENU::DO_BROWSE_INFO();
  ASSERT_TRUE(open());
  driver.click("browseinfodlg", "pushbutton2");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(beeps(), 1) << "nothing selected: a beep";
  driver.select("browseinfodlg", "iconlist1", 3);
  driver.click("browseinfodlg", "pushbutton2");
  // Acts on row 3, which is still selected.
  driver.perform(act::double_click("browseinfodlg", "iconlist1"));
  EXPECT_EQ(opened, (std::vector<string>{util + ":12", util + ":12"}));
  EXPECT_EQ(caption("main", "codelabel"), util + ":12");
  driver.select("browseinfodlg", "iconlist1", 2);
  driver.click("browseinfodlg", "pushbutton2");
  EXPECT_EQ(opened.back(), prog + ":7");
}

TEST_F(Browser, DetailsOfARow) {
  struct Case {
    string row;
    string name, line, file, size;
    bool dated;
  };
  // This is only a path and no file is written there, so the size is expected as -1 and the date
  // as an empty text. The word none in place of a line number shows as 0.
  const string gone = folder.file("src/gone.cls");
  const Case cases[] = {
      {"Run\tfunction\tDemo\t" + prog + "\t7\tinteger", "Run", "7", prog, "11 Byte(s)", true},
      {"Button.Click(a, b)\tvisualobject\tDemo\t\"" + util + "\"\t12\tinteger", "Button.Click(a, b)", "12", util,
       "41 Byte(s)", true},
      {"X\tconst\tDemo\t" + gone + "\tnone\t", "X", "0", gone, "-1 Byte(s)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The captions can only be read while the details window is up, that is, inside
    // MOREINFODIALOG. The checks and the Escape key that ends it must therefore both be set up
    // before the call.
    at_next_wait([&] {
      EXPECT_EQ(caption("moreinfodlg", "label2"), c.name);
      EXPECT_EQ(caption("moreinfodlg", "label6"), c.line);
      EXPECT_EQ(caption("moreinfodlg", "label8"), c.file);
      EXPECT_EQ(caption("moreinfodlg", "label10"), "Demo");
      EXPECT_EQ(caption("moreinfodlg", "label12"), c.size);
      const string date = caption("moreinfodlg", "label14");
      EXPECT_EQ(date.size(), c.dated ? 19u : 0u) << date;
    });
    driver.queue(act::key("moreinfodlg", SYSTEM::KEY_ESCAPE));
    VIEWMENU::MOREINFODIALOG(c.row);
    EXPECT_EQ(driver.window("moreinfodlg"), nullptr);
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(during_.empty());
  }
  VIEWMENU::MOREINFODIALOG("");
  // A count of one also shows that the three rows above gave no beep.
  EXPECT_EQ(beeps(), 1);
}

TEST(RemoveClass, DropsEveryLineOfTheClass) {
  struct Case {
    const char* list;
    const char* out;
  };
  // The class is compared with the whole file name, without folder and extension and in any letter
  // case: system.rc goes, systemx.cls stays. Lines that are kept retain their line ends, CR LF
  // included.
  const Case cases[] = {
      {"/a/prog.cls\n/lib/System.cls\n/b/util.cls\n", "/a/prog.cls\n/b/util.cls\n"},
      {"/lib/SYSTEM.CLS\r\n/a/prog.cls\r\n/c/system.rc\n", "/a/prog.cls\r\n"},
      {"/a/systemx.cls\n/a/prog.cls", "/a/systemx.cls\n"},  // a last line without a line feed is not taken
      {"", ""},
  };
  for (const Case& c : cases) {
    // The old text must be gone afterwards, even when the list is empty.
    string out = "old";
    VIEWMENU::REMOVECLASS(c.list, "system", out);
    EXPECT_EQ(out, c.out) << c.list;
  }
}

}  // namespace
