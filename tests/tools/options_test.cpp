// The option windows: what they show, refuse and store in the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build/runmenu.h"
#include "kesh/headless/headless.h"
#include "kesh/stand_in.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/trace.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"
#include "support/ide_folder.h"
#include "support/root_trace_file.h"
#include "support/wait_for_file.h"
#include "editor/textedit.h"
#include "tools/toolmenu.h"
#include "tools_session.h"

namespace {

using std::string;

// Settings are written first, because a window reads them when it opens. The tests then work the
// windows through the driver and compare the settings file and the boxes shown. The answer to a
// box has to be queued before the click that brings it up.
class Options : public testtools::ToolsSession {
 protected:
  // Edit3 gets the tools folder without its last character, the closing separator.
  Options() {
    set("PathsOptionsDlg", "Edit3", ide.tools().substr(0, ide.tools().size() - 1));
    SYSTEM::set_help_service([this](int32_t, std::string_view, int32_t, std::string_view topic) {
      topics.emplace_back(topic);
    });
  }
  // The service holds a pointer to this fixture, so it must be removed before the fixture goes; a
  // later help call would otherwise reach a destroyed object.
  ~Options() override { SYSTEM::set_help_service(nullptr); }
  void set(const string& section, const string& key, const string& value) {
    PROFSTR::PROFILESTRPUT(ide.ini(), section, key, value);
  }
  // A key that is not there reads as an empty string, which is how the tests show that nothing was
  // stored.
  string get(const string& section, const string& key) { return PROFSTR::PROFILESTRGET(ide.ini(), section, key); }
  // This is the growing list itself, not a copy. A test that wants to know whether a box appeared
  // has to keep the size from before the action.
  const std::vector<string>& boxes() { return kesh::headless()->questions; }
  TOOLMENU::CompOptionsDlg& comp() { return TOOLMENU::bound().compoptionsdlg; }
  // The compiler options window opened as the menu command opens it, but modeless.
  void open_comp() {
    rt::SHOW(comp().window, 0);
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(SYSTEM::ISLOADED(comp().window));
  }
  string preview() { return rt::GETTEXT(comp().edit1); }

  test::IdeFolder ide;
  std::vector<string> topics;
};

TEST_F(Options, CompilerWindowWithoutSettingsRefusesOkUntilTheSymbolsFit) {
  open_comp();
  EXPECT_EQ(rt::GETTEXT(comp().symbols), "");
  EXPECT_NE(preview().find(" /s0 "), string::npos) << preview();
  // An empty Symbols field counts as 0, so the preview equals the command line made from nothing
  // but zeros and empty strings.
  EXPECT_EQ(preview(), IDECORE::SAVECOMMANDLINE(0, 0, 0, 0, 0, 0, 0, "", "", "", 0, false));

  // This is the form in which a box is logged: the text in quotes, the buttons in brackets, then
  // the number of the button pressed.
  const string refusal = "\"Maximum symbols (MAX_SYMBOLS) should be between 3000 and 6000.\" [OK] -> 1";
  const struct {
    const char* symbols;
    bool accepted;
  } cases[] = {{"", false}, {"2999", false}, {"6001", false}, {"abc", false}, {"3000", true}, {"6000", true}};
  // The refused values come first on purpose. They expect Symbols to be still empty in the
  // settings, which no longer holds once 3000 has been stored.
  for (const auto& c : cases) {
    // A refusal leaves the window open for the next value; an accepted OK closes it, so 6000 needs
    // a new one.
    if (!SYSTEM::ISLOADED(comp().window)) open_comp();
    const std::size_t before = boxes().size();
    // An accepted value shows no box, and an answer queued for it would be left over for a later
    // one.
    if (!c.accepted) driver.queue(kesh::act::answer("OK"));
    ASSERT_TRUE(driver.fill("compoptionsdlg", "symbols", c.symbols)) << c.symbols;
    ASSERT_TRUE(driver.click("compoptionsdlg", "pushbutton1")) << c.symbols;
    EXPECT_EQ(SYSTEM::ISLOADED(comp().window), !c.accepted) << c.symbols;
    if (c.accepted) {
      EXPECT_EQ(boxes().size(), before) << c.symbols;
      EXPECT_EQ(get("CompOptionsDlg", "Symbols"), c.symbols);
    } else {
      ASSERT_EQ(boxes().size(), before + 1) << c.symbols;
      EXPECT_NE(boxes().back().find(refusal), string::npos) << boxes().back();
      EXPECT_EQ(get("CompOptionsDlg", "Symbols"), "") << "nothing stored on a refusal";
    }
  }
}

TEST_F(Options, CompilerWindowPreviewFollowsTheFieldsAndOkStoresIt) {
  set("CompOptionsDlg", "Symbols", "4000");
  const string folders(300, 'L');  // longer than any caption buffer
  set("PathsOptionsDlg", "Edit1", folders);
  set("PathsOptionsDlg", "Edit5", "/res");
  open_comp();
  // The caption may be cut, so it is compared with as much of the list as it holds. The command
  // line must still carry all 300 characters.
  EXPECT_EQ(rt::GETCAPTION(comp().lblinheritstr), folders.substr(0, rt::GETCAPTION(comp().lblinheritstr).size()));
  EXPECT_NE(preview().find("/i" + folders), string::npos) << "the whole list";
  EXPECT_NE(preview().find("/r/res"), string::npos) << preview();

  ASSERT_TRUE(driver.click("compoptionsdlg", "precond1"));
  ASSERT_TRUE(driver.click("compoptionsdlg", "debug2"));
  ASSERT_TRUE(driver.click("compoptionsdlg", "manifest"));
  EXPECT_NE(preview().find("/p1 /d2 /om "), string::npos) << preview();
  ASSERT_TRUE(driver.fill("compoptionsdlg", "extra", "  -X9  "));
  EXPECT_NE(preview().find(" -X9 "), string::npos) << preview();
  // The last valid preview is kept for comparison: "4x" must neither change it nor turn the
  // symbols into 0.
  const string shown = preview();
  ASSERT_TRUE(driver.fill("compoptionsdlg", "symbols", "4x"));
  EXPECT_EQ(preview(), shown) << "a non-number leaves the preview";
  ASSERT_TRUE(driver.fill("compoptionsdlg", "symbols", "5000"));
  // The text is taken before OK, because the click unloads the window and the field with it.
  const string last = preview();
  EXPECT_NE(last.find("/s5000 "), string::npos) << last;

  ASSERT_TRUE(driver.press_key("compoptionsdlg", SYSTEM::KEY_F1));
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0].find('-'), string::npos) << topics[0];

  ASSERT_TRUE(driver.click("compoptionsdlg", "pushbutton1"));
  EXPECT_FALSE(SYSTEM::ISLOADED(comp().window));
  // The stored line is the preview with one space added at the end.
  EXPECT_EQ(get("tessel", "CLS"), last + " ");
  // Options that are off are stored as "0", not left out. Extra keeps the blanks as typed,
  // although the command line shows it trimmed. Edit1, the preview, gets no value in this section;
  // it is stored as CLS instead.
  const struct {
    const char* key;
    const char* value;
  } stored[] = {{"Precond1", "1"}, {"Precond2", "0"}, {"Debug2", "1"}, {"Manifest", "1"},
                {"Quiet0", "0"},   {"Symbols", "5000"}, {"Extra", "  -X9  "}, {"Edit1", ""}};
  for (const auto& s : stored) EXPECT_EQ(get("CompOptionsDlg", s.key), s.value) << s.key;
}

TEST_F(Options, CompilerWindowClosedOtherwiseStoresNothing) {
  set("CompOptionsDlg", "Symbols", "4000");
  // The whole file is compared, so a write to any section or key would be noticed.
  const string before = ide.read(ide.ini());
  for (int way = 0; way < 3; ++way) {
    open_comp();
    // A changed option makes the test meaningful: if the window stored anything on closing, the
    // file would now differ.
    ASSERT_TRUE(driver.click("compoptionsdlg", "debug2"));
    const bool done = way == 0   ? driver.click("compoptionsdlg", "pushbutton2")
                      : way == 1 ? driver.press_key("compoptionsdlg", SYSTEM::KEY_ESCAPE)
                                 : driver.close("compoptionsdlg");
    ASSERT_TRUE(done) << way;
    EXPECT_FALSE(SYSTEM::ISLOADED(comp().window)) << way;
    EXPECT_EQ(ide.read(ide.ini()), before) << way;
  }
}

TEST_F(Options, SetCompilerOptionStoresAsOkWould) {
  set("CompOptionsDlg", "Symbols", "4000");
  set("CompOptionsDlg", "Extra", "-X9");
  set("CompOptionsDlg", "Debug1", "1");
  TOOLMENU::SETCOMPILEROPTION("-d2");
  EXPECT_EQ(get("CompOptionsDlg", "Debug2"), "1");
  EXPECT_EQ(get("CompOptionsDlg", "Debug1"), "0");
  // The new debug level replaces the old one, Debug1 going back to 0, while the stored symbols and
  // extra options are carried into the line.
  EXPECT_EQ(get("tessel", "CLS"), IDECORE::SAVECOMMANDLINE(0, 2, 0, 0, 0, 0, 4000, "-X9", "", "", 0, false) + " ");
  EXPECT_FALSE(SYSTEM::ISLOADED(comp().window));

  // Set again: the section and the line are written again all the same.
  set("tessel", "CLS", "old");
  // Debug2 is already 1 here, so only the replaced "old" shows that the hook did its work. The
  // option is accepted in upper case too.
  RUNMENU::hooks().set_compiler_option("-D2");
  EXPECT_NE(get("tessel", "CLS"), "old") << "the Run menu's hook is this routine";

  // An option outside the six writes nothing.
  const string bytes = ide.read(ide.ini());
  TOOLMENU::SETCOMPILEROPTION("-X9");
  EXPECT_EQ(ide.read(ide.ini()), bytes);
}

TEST_F(Options, CheckPathsListsTheBadOnesAndAsks) {
  ide.make_folder("good");
  const string good = ide.file("good");
  // The slash and 253 letters make 254 characters; the separator added at the end brings it to
  // 255, which counts as too long.
  const string long_path = "/" + string(253, 'x');  // 255 with the closing separator
  // Of the five lines passed in, only two appear. The blank line is skipped, the good folder
  // passes with and without a closing slash, and the carriage return after /missing is dropped.
  const string text =
      "The following path(s) are too long or do not exist:\n\n\t/missing\n\t" + long_path +
      "\n\t\nDo you want to save them anyway (OK), or go back and fix them (Cancel)?\n";
  const struct {
    const char* answer;  // nullptr: the box is closed
    bool accepted;
  } answers[] = {{"OK", true}, {"Cancel", false}, {nullptr, false}};
  for (const auto& a : answers) {
    driver.queue(a.answer ? kesh::act::answer(a.answer) : kesh::act::dismiss());
    // Starting from the opposite value makes the check fail if CHECKPATHS never sets the result.
    bool accepted = !a.accepted;
    TOOLMENU::CHECKPATHS("Paths", good + "\n  \n/missing\r\n" + good + "/\n" + long_path + "\n", accepted);
    EXPECT_EQ(accepted, a.accepted) << (a.answer ? a.answer : "closed");
    ASSERT_FALSE(boxes().empty());
    // The log holds the text in quoted form, with line feeds written as \n, so the expected text
    // must go through the same quoting.
    EXPECT_NE(boxes().back().find(kesh::quote_text(text)), string::npos) << boxes().back();
  }

  // Good paths only: no box.
  const std::size_t shown = boxes().size();
  bool accepted = false;
  TOOLMENU::CHECKPATHS("Paths", good + "\n\n", accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(boxes().size(), shown);

  // 20 bad paths are all listed; from 21 on, 19 and a mark.
  for (int count : {20, 21}) {
    string lines;
    for (int n = 1; n <= count; ++n) lines += "/missing" + std::to_string(n) + "\n";
    driver.queue(kesh::act::answer("Cancel"));
    TOOLMENU::CHECKPATHS("Paths", lines, accepted);
    const string& box = boxes().back();
    // The written-out \n after the number ends the name, so "/missing20" is matched as a whole
    // line. With 21 paths it is missing as well, since the mark takes the place of the last two.
    EXPECT_EQ(box.find("/missing20\\n") != string::npos, count == 20) << box;
    EXPECT_NE(box.find("/missing19\\n"), string::npos) << box;
    EXPECT_EQ(box.find("...(more)...") != string::npos, count == 21) << box;
  }
}

TEST_F(Options, PathsOkStoresTheFoldersAndTheCommandLine) {
  ide.make_folder("lib");
  ide.make_folder("res");
  set("CompOptionsDlg", "Symbols", "3500");
  set("CompOptionsDlg", "Debug2", "1");
  TOOLMENU::PathsOptionsDlg& w = TOOLMENU::bound().pathsoptionsdlg;
  rt::SHOW(w.window, 0);
  // The field takes several folders separated by semicolons. The second does not exist, which
  // brings up the box answered with Cancel.
  ASSERT_TRUE(driver.fill("pathsoptionsdlg", "edit1", ide.file("lib") + ";/missing"));
  ASSERT_TRUE(driver.fill("pathsoptionsdlg", "edit5", ide.file("res")));
  driver.queue(kesh::act::answer("Cancel"));
  ASSERT_TRUE(driver.click("pathsoptionsdlg", "pushbutton1"));
  EXPECT_TRUE(SYSTEM::ISLOADED(w.window)) << "a refused check keeps the window open";
  // Edit5 named a good folder, yet it is not stored either: one refused path holds back the whole
  // window.
  EXPECT_EQ(get("PathsOptionsDlg", "Edit5"), "");

  ASSERT_TRUE(driver.fill("pathsoptionsdlg", "edit1", ide.file("lib")));
  ASSERT_TRUE(driver.click("pathsoptionsdlg", "pushbutton1"));
  EXPECT_FALSE(SYSTEM::ISLOADED(w.window));
  EXPECT_EQ(get("PathsOptionsDlg", "Edit1"), ide.file("lib"));
  // The compiler options come from the settings, not from this window: debug level 2 and 3500
  // symbols are joined with the two folders just entered.
  EXPECT_EQ(get("tessel", "CLS"),
            IDECORE::SAVECOMMANDLINE(0, 2, 0, 0, 0, 0, 3500, "", ide.file("lib"), ide.file("res"), 0, false) + " ");
}

class EditorOptions : public Options {
 protected:
  EditorOptions() { rt::LOAD(TEXTEDIT::sdiedit); }  // the environment's Code window is always loaded
  // An accepted window is only hidden, so it is still loaded when the test ends. It is unloaded
  // here, while the fixture's settings folder and session still exist.
  ~EditorOptions() override {
    if (SYSTEM::ISLOADED(ed().window)) rt::UNLOAD(ed().window);
  }
  TOOLMENU::EditorOptionsDlg& ed() { return TOOLMENU::bound().editoroptionsdlg; }
  bool visible() {
    bool shown = false;
    rt::GETVISIBLE(ed().window, shown);
    return shown;
  }
  void open_editor() {
    rt::SHOW(ed().window, 0);
    ASSERT_TRUE(SYSTEM::ISLOADED(ed().window));
  }
  // Presses OK; whether the window was accepted (hidden, still loaded).
  bool ok() {
    // False can mean a refusal, with the window still visible, or a window that was unloaded; only
    // hidden and loaded counts as accepted.
    EXPECT_TRUE(driver.click("editoroptionsdlg", "pushbutton1"));
    return SYSTEM::ISLOADED(ed().window) && !visible();
  }
};

TEST_F(EditorOptions, BackupFieldsAreCheckedOnOk) {
  // An interval of 60 passes and 61 does not. A sign is allowed, so "+5" is accepted and stored as
  // typed, but "-1", an empty field and a letter are refused.
  const struct {
    const char* interval;
    const char* count;
    bool accepted;
  } cases[] = {{"60", "99", true}, {"61", "5", false}, {"-1", "5", false},
               {"+5", "0", true},  {"", "5", false},  {"0", "x", false}};
  for (const auto& c : cases) {
    // After a refusal the same window is filled again. After an accepted row it is hidden but
    // loaded, so it is unloaded first and the next row starts from the stored settings.
    if (!SYSTEM::ISLOADED(ed().window) || !visible()) {
      if (SYSTEM::ISLOADED(ed().window)) rt::UNLOAD(ed().window);
      open_editor();
    }
    ASSERT_TRUE(driver.fill("editoroptionsdlg", "autobackupinterval", c.interval));
    ASSERT_TRUE(driver.fill("editoroptionsdlg", "autobackupmaxfiles", c.count));
    const std::size_t before = boxes().size();
    if (!c.accepted) driver.queue(kesh::act::answer("OK"));
    EXPECT_EQ(ok(), c.accepted) << c.interval << " " << c.count;
    EXPECT_EQ(boxes().size(), before + (c.accepted ? 0 : 1)) << c.interval << " " << c.count;
    if (c.accepted) {
      EXPECT_EQ(get("EditorOptionsDlg", "AutoBackupInterval"), c.interval);
    }
  }
}

TEST_F(EditorOptions, OneColourChangeRewritesEveryHiliteSection) {
  // [Hilite.rc] has only one key, [Hilite.cls] has all four with one colour outside the palette,
  // and the last section differs in case. The checks below rest on these differences.
  test::write_file(ide.ini(),
                   "[EditorOptionsDlg]\r\nHiliteOn=1\r\nAutoBackupInterval=5\r\nAutoBackupMaxfiles=3\r\n"
                   "[Hilite.cls]\r\nKeywords=0x000080 BOLD\r\nStrings=0x123456\r\nComments=0x008000\r\n"
                   "FutureKeywords=0x800000\r\n"
                   "[Hilite.rc]\r\nKeywords=0x000000\r\n"
                   "[hilite.txt]\r\nKeywords=0x000000\r\n");
  // Nothing changed: no Hilite value is written, the odd colour included.
  open_editor();
  ASSERT_TRUE(ok());
  rt::UNLOAD(ed().window);
  EXPECT_EQ(get("Hilite.cls", "Strings"), "0x123456") << "a colour outside the palette is kept";
  EXPECT_EQ(get("Hilite.rc", "Strings"), "");

  // The keywords made red: all four keys of both Hilite sections, the odd colour kept as stored.
  open_editor();
  ASSERT_TRUE(driver.select("editoroptionsdlg", "lstkeywords", 10));
  ASSERT_TRUE(ok());
  string red;
  // The expected value is built from the window's own controls, which works after OK because the
  // window is hidden, not unloaded.
  TOOLMENU::HILITEVALUESTOSTR(ed().lstkeywords, ed().rbkeywords1, red);
  ASSERT_FALSE(red.empty());
  // [Hilite.rc] had no Strings, Comments or FutureKeywords. It now gets the values that
  // [Hilite.cls] held, the odd 0x123456 included.
  for (const char* section : {"Hilite.cls", "Hilite.rc"}) {
    EXPECT_EQ(get(section, "Keywords"), red) << section;
    EXPECT_EQ(get(section, "Strings"), "0x123456") << section;
    EXPECT_EQ(get(section, "Comments"), "0x008000") << section;
    EXPECT_EQ(get(section, "FutureKeywords"), "0x800000") << section;
  }
  EXPECT_EQ(get("hilite.txt", "Keywords"), "0x000000") << "not a Hilite section: the case differs";
  EXPECT_EQ(get("hilite.txt", "Strings"), "");
}

class Breakpoints : public Options {
 protected:
  TOOLMENU::DebugOptionsDlg& dbg() { return TOOLMENU::bound().debugoptionsdlg; }
  const rt::Value& list() { return dbg().lstbreakpoints; }
  std::vector<string> items() {
    std::vector<string> out;
    int32_t count = 0;
    rt::GETLISTCOUNT(list(), count);
    // List items are counted from 1, and the order of the list is kept.
    for (int32_t n = 1; n <= count; ++n) out.push_back(rt::GETLIST(list(), n));
    return out;
  }
};

TEST_F(Breakpoints, StoredFormsAndTheirItems) {
  rt::LOAD(dbg().window);
  // A number belongs to the class name before it. In "10 MyClass Other 5" the 10 has no name and
  // MyClass no number, so only Other 5 remains; the numbers after the invalid names 2nd and
  // my-class are dropped with them. Written back, MYCLASS 20 joins MyClass, since case is ignored.
  const struct {
    const char* stored;
    std::vector<string> items;
    const char* stored_again;
  } cases[] = {
      {"MyClass 10 MYCLASS 20 Other 5", {"MyClass\t10", "MYCLASS\t20", "Other\t5"}, "MyClass 10 20 Other 5"},
      {"10 MyClass Other 5", {"Other\t5"}, "Other 5"},
      {"2nd 4 my-class 5 A 1", {"A\t1"}, "A 1"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    TOOLMENU::SETBREAKPOINTS(list(), c.stored);
    EXPECT_EQ(items(), c.items) << c.stored;
    // The "x" must disappear even for the empty list, which shows that the result is replaced and
    // not added to.
    string again = "x";
    TOOLMENU::GETBREAKPOINTS(list(), again);
    EXPECT_EQ(again, c.stored_again) << c.stored;
  }
  TOOLMENU::SETBREAKPOINTS(list(), "MyClass 10 Other 5");
  // The text is matched against a whole item, with a space where the item has a tab. Case is
  // ignored, but the number is compared as text, so 010 is not 10. The result counts from 1, and
  // -1 means not found.
  const struct {
    const char* text;
    int32_t index;
  } finds[] = {{"myclass 10", 1}, {"MyClass 010", -1}, {"Other 5", 2}, {"Other", -1}};
  for (const auto& f : finds) {
    int32_t index = 0;
    TOOLMENU::FINDBREAKPOINT(list(), f.text, index);
    EXPECT_EQ(index, f.index) << f.text;
  }
}

TEST_F(Breakpoints, NewBreakpointAnswersAndOk) {
  set("debug", "breakpoints", "MyClass 10");
  rt::SHOW(dbg().window, 0);
  // The rows build on each other in the same window. A comma after the name is accepted; a name in
  // two words, the number first and a breakpoint already listed leave the list as it was.
  const struct {
    const char* answer;
    std::vector<string> items;
  } answers[] = {
      {"MyClass, 12", {"MyClass\t10", "MyClass\t12"}},
      {"My Class 12", {"MyClass\t10", "MyClass\t12"}},
      {"12 MyClass", {"MyClass\t10", "MyClass\t12"}},
      {"myclass 10", {"MyClass\t10", "MyClass\t12"}},
      {"MyClass 010", {"MyClass\t10", "MyClass\t12", "MyClass\t010"}},
  };
  for (const auto& a : answers) {
    driver.queue(kesh::act::input(a.answer));
    ASSERT_TRUE(driver.click("debugoptionsdlg", "newbreakpoint")) << a.answer;
    EXPECT_EQ(items(), a.items) << a.answer;
  }
  ASSERT_TRUE(driver.click("debugoptionsdlg", "pushbutton1"));
  // The numbers are grouped under one class name, and 010 keeps its leading zero.
  EXPECT_EQ(get("debug", "breakpoints"), "MyClass 10 12 010");
}

TEST_F(Breakpoints, TraceLevelAndTraceFile) {
  // The file trace level 2 writes: "\trace.txt", in the root folder.
  test::RootTraceFile root_trace;
  const string trace = TOOLMENU::trace_file();
  EXPECT_EQ(trace, "\\trace.txt");
  EXPECT_EQ(trace, rt::TRACE_FILE);
  // The file is written before the window opens, so that its five bytes are there to be shown.
  root_trace.write("12345");
  rt::SHOW(dbg().window, 0);
  EXPECT_EQ(rt::GETTEXT(dbg().tracefilename), "\\trace.txt");
  EXPECT_EQ(rt::GETTEXT(dbg().tracefilesize), "5 byte(s)");
  EXPECT_EQ(rt::GETCAPTION(dbg().lbldebugwarning), "");
  ASSERT_TRUE(driver.fill("debugoptionsdlg", "traceide", ""));
  EXPECT_EQ(rt::GETTEXT(dbg().traceide), "0");

  // The answer is given with the ampersand, as the button's caption is written.
  driver.queue(kesh::act::answer("&No"));
  ASSERT_TRUE(driver.click("debugoptionsdlg", "tracefiledel"));
  EXPECT_EQ(root_trace.read(), "12345") << "kept unless confirmed";
  driver.queue(kesh::act::answer("&Yes"));
  ASSERT_TRUE(driver.click("debugoptionsdlg", "tracefiledel"));
  EXPECT_FALSE(root_trace.exists());
  EXPECT_EQ(rt::GETTEXT(dbg().tracefilesize), "(not there)");
  rt::UNLOAD(dbg().window);

  // Traceide 1 to 2 with OK changes the running level at once.
  const int32_t before = rt::GETTRACE();
  rt::SETTRACE(1);
  set("DebugOptionsDlg", "Traceide", "1");
  // The command returns only when its window has closed, so both steps have to be queued before
  // the call.
  driver.queue({kesh::act::fill("debugoptionsdlg", "traceide", "2"), kesh::act::click("debugoptionsdlg", "pushbutton1")});
  TOOLMENU::DO_OPTIONS_DEBUG();
  EXPECT_EQ(rt::GETTRACE(), 2);
  rt::SETTRACE(before);
  // Level 2 wrote its header to the file the window shows.
  EXPECT_NE(root_trace.read().find(" trace=2\n"), string::npos) << root_trace.read();
}

// View opens the trace file in the viewer the settings name ("Tools" / TraceViewer), the file
// as its one argument; a viewer that cannot be started is reported and the window goes on.
TEST_F(Breakpoints, ViewOpensTheTraceFileInTheNamedViewer) {
  test::RootTraceFile root_trace;
  root_trace.write("12345");
  // The blank in the name checks that the viewer's path is used whole and not split into a program
  // and an argument.
  const string viewer = ide.tools() + "trace viewer";
  std::filesystem::copy_file(ide.tools() + "program.bin", viewer);
  set("Tools", "TraceViewer", viewer);
  rt::SHOW(dbg().window, 0);
  ASSERT_TRUE(driver.click("debugoptionsdlg", "tracefileview"));
  const string ran = viewer + ".ran";
  // The viewer runs as a process of its own, so its output may appear only after the click has
  // returned.
  test::wait_for_file(ran);
  // The viewer gets the path with a forward slash, while the window and the error box show it with
  // a backslash.
  EXPECT_EQ(ide.read(ran), "/trace.txt\n");
  EXPECT_TRUE(boxes().empty());

  set("Tools", "TraceViewer", ide.file("tools/no-such-viewer"));
  driver.queue(kesh::act::answer("OK"));
  ASSERT_TRUE(driver.click("debugoptionsdlg", "tracefileview"));
  // The count is asserted before the first box is read, since indexing an empty list would be
  // undefined.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0],
            "msgbox \"Error\" \"The file '\\trace.txt' could not be shown.\\n"
            "Executable file or path not found (error 901).\\n"
            "The viewer is named by TraceViewer in the section [Tools] of the settings file;\\n"
            "without one, the desktop's opener is used.\" [OK] -> 1");
  // Error 901 has been turned into the box and must not stay pending, or a later check would
  // report it again.
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(SYSTEM::ISLOADED(dbg().window));
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
