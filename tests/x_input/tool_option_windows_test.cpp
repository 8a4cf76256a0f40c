// The option windows and the tools of the Tools menu by a person's own mouse and keys, each with
// what its callback gives the mouse and keys: the compiler options rebuild the command line as
// the person chooses and types, and refuse a symbol count out of range at OK; a letter typed in
// a trace level of the debugger options turns into 0, and New... and Remove add and remove a
// breakpoint; clearing Syntax colouring in the editor options disables the colour controls, and
// OK refuses a backup interval out of range; the paths options refuse at OK a folder the
// settings cannot hold whole; the resource file tester lists the file chosen with
// Files... and tests it at Test All; the menu editor turns a letter in Checked into 0, and
// indents and adds items at its buttons.
#include <gtest/gtest.h>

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
using test::box_shown;

// Presses a button that opens a box, answers it with Enter, and finds the window still open; it
// is then closed with Escape.
std::function<void(Person&)> refused_at(std::string window, std::string button) {
  return [=](Person& p) {
    p.answer_new_in(window, [&] { p.click(p.window(window), window, button); }, "Return");
    p.key(p.window(window), "Escape");
    p.gone(window, "Escape");
  };
}

const char* const kForms =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=8 8 120 12\n"
    "        CAPTION=\"Name\"\n    END\nEND\n";

TEST(ToolOptionWindowsByHand, EachWindowTakesTheMouseAndKeysItsCallbackGives) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  const std::string compiler = "menu main tools_options_comp\nprint compoptionsdlg\n";
  const std::string debugger = "menu main tools_options_debug\nprint debugoptionsdlg\n";
  const std::string editor = "menu main tools_options_editor\nprint editoroptionsdlg\n";
  auto preview = [](const Seen& seen) { return Printed::of(seen.printed, "compoptionsdlg").value("edit1", "text"); };

  const std::vector<PersonRow> rows = {
      // -- Tools - Options - Compiler -------------------------------------------------------------
      {"Compiler: a click on Full debugging puts /d2 into the command line", compiler,
       [](Person& p) {
         const std::string line = Printed::of(p.printed, "compoptionsdlg").value("edit1", "text");
         EXPECT_EQ(line.find("/d2"), std::string::npos) << line;
         p.click(p.window("compoptionsdlg"), "compoptionsdlg", "debug2");
       },
       "print compoptionsdlg\nclick compoptionsdlg pushbutton2\n",
       [&](const Seen& seen) { EXPECT_NE(preview(seen).find(" /d2 "), std::string::npos) << preview(seen); }},
      {"Compiler: what is typed in Extra switches goes into the command line", compiler,
       [](Person& p) { p.fill("compoptionsdlg", "extra", "-Zq"); },
       "print compoptionsdlg\nclick compoptionsdlg pushbutton2\n",
       [&](const Seen& seen) { EXPECT_NE(preview(seen).find("-Zq"), std::string::npos) << preview(seen); }},
      {"Compiler: OK with a symbol count out of range says so and stays open", compiler,
       [](Person& p) {
         p.fill("compoptionsdlg", "symbols", "12");
         refused_at("compoptionsdlg", "pushbutton1")(p);
       },
       "", box_shown("Maximum symbols (MAX_SYMBOLS)")},

      // -- Tools - Options - Debugger -------------------------------------------------------------
      {"Debugger: a letter typed in a trace level turns it into 0", debugger,
       [](Person& p) { p.fill("debugoptionsdlg", "traceide", "x"); },
       "print debugoptionsdlg\nclick debugoptionsdlg pushbutton2\n",
       [](const Seen& seen) { EXPECT_EQ(Printed::of(seen.printed, "debugoptionsdlg").value("traceide", "text"), "0"); }},
      {"Debugger: New... adds the breakpoint typed", debugger,
       [](Person& p) {
         // The input box proposes no breakpoint: nothing is open in the Code window.
         p.answer_new([&] { p.click(p.window("debugoptionsdlg"), "debugoptionsdlg", "newbreakpoint"); }, "Return",
                      "Alpha 12");
       },
       "print debugoptionsdlg\n",
       [](const Seen& seen) {
         const std::vector<std::string> items = Printed::of(seen.printed, "debugoptionsdlg").items("lstbreakpoints");
         EXPECT_EQ(items, std::vector<std::string>{"Alpha\t12"});
       }},
      {"Debugger: Remove removes the selected breakpoint", "select debugoptionsdlg lstbreakpoints 1\nprint debugoptionsdlg\n",
       [](Person& p) { p.click(p.window("debugoptionsdlg"), "debugoptionsdlg", "removebreakpoint"); },
       "print debugoptionsdlg\nclick debugoptionsdlg pushbutton2\n",
       [](const Seen& seen) {
         EXPECT_TRUE(Printed::of(seen.printed, "debugoptionsdlg").items("lstbreakpoints").empty());
       }},

      // -- Tools - Options - Editor ---------------------------------------------------------------
      {"Editor: clearing Syntax colouring disables the colour controls, ticking it enables them", editor,
       [](Person& p) {
         const Printed d = Printed::of(p.printed, "editoroptionsdlg");
         ASSERT_EQ(d.value("hiliteon", "value"), "1");
         ASSERT_EQ(d.value("lstkeywords", "enabled"), "1");
         p.click(p.window("editoroptionsdlg"), "editoroptionsdlg", "hiliteon");
       },
       "print editoroptionsdlg\nclick editoroptionsdlg hiliteon\nprint editoroptionsdlg\n"
       "click editoroptionsdlg pushbutton2\n",
       [](const Seen& seen) {
         // The first print after the click, then the second after the box was ticked again.
         const std::string first = seen.printed.substr(0, seen.printed.find("window editoroptionsdlg", 1));
         const Printed cleared = Printed::of(first, "editoroptionsdlg");
         for (const char* c : {"rbkeywords1(2)", "lstkeywords", "rbstrings1(1)", "lstcomments", "lstfuturekeywords"})
           EXPECT_EQ(cleared.value(c, "enabled"), "0") << c;
         EXPECT_EQ(Printed::of(seen.printed, "editoroptionsdlg").value("lstkeywords", "enabled"), "1");
       }},
      {"Editor: OK with a backup interval out of range says so and stays open", editor,
       [](Person& p) {
         p.fill("editoroptionsdlg", "autobackupinterval", "99");
         refused_at("editoroptionsdlg", "pushbutton1")(p);
       },
       "", box_shown("should be between 0 and 60.")},

      // -- Tools - Options - Paths ----------------------------------------------------------------
      {"Paths: OK with a double quote in the inherited class folders says why and stays open",
       "menu main tools_options_paths\nprint pathsoptionsdlg\n",
       [](Person& p) {
         p.fill("pathsoptionsdlg", "edit1", "/lib;/say\"so");
         refused_at("pathsoptionsdlg", "pushbutton1")(p);
       },
       "", box_shown("cannot be kept. Its name holds a double quote")},

      // -- Tools - Test Resource File -------------------------------------------------------------
      {"Resource file tester: Files... lists the file chosen",
       "menu main tools_test_rcfile\nprint rcfiletestdlg\n",
       [&](Person& p) {
         p.answer_new([&] { p.click(p.window("rcfiletestdlg"), "rcfiletestdlg", "pushbutton1"); }, "Return", rc);
       },
       "print rcfiletestdlg\n",
       [&](const Seen& seen) {
         EXPECT_EQ(Printed::of(seen.printed, "rcfiletestdlg").items("iconlist1"), std::vector<std::string>{rc});
       }},
      {"Resource file tester: Test All tests the listed file", "print rcfiletestdlg\n",
       [&](Person& p) { p.click(p.window("rcfiletestdlg"), "rcfiletestdlg", "pushbutton2"); },
       "print rcfiletestdlg\nclick rcfiletestdlg pushbutton3\n",
       [&](const Seen& seen) {
         EXPECT_EQ(Printed::of(seen.printed, "rcfiletestdlg").items("iconlist1"),
                   std::vector<std::string>{rc + " <1 window(s)>"});
       }},
  };
  s.run("", rows, kQuit);
}

// The menu editor, opened on the dialog's menu from the Dialog window.
TEST(ToolOptionWindowsByHand, TheMenuEditorTakesItsButtonsAndDigits) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  const std::string open_editor = "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\nprint menueditdlg\n";
  const std::vector<PersonRow> rows = {
      {"a letter typed in Checked turns it into 0", open_editor,
       [](Person& p) { p.fill("menueditdlg", "edit2", "x"); },
       "print menueditdlg\n",
       [](const Seen& seen) { EXPECT_EQ(Printed::of(seen.printed, "menueditdlg").value("edit2", "text"), "0"); }},
      {"Add adds the item the fields describe", "print menueditdlg\n",
       [](Person& p) {
         p.fill("menueditdlg", "edit1", "Open");
         p.fill("menueditdlg", "edit4", "fileopen");
         p.click(p.window("menueditdlg"), "menueditdlg", "addbutton");
       },
       "print menueditdlg\n",
       [](const Seen& seen) {
         const std::vector<std::string> items = Printed::of(seen.printed, "menueditdlg").items("listbox1");
         bool added = false;
         for (const std::string& item : items) added = added || item.find("Open") != std::string::npos;
         EXPECT_TRUE(added) << items.size();
       }},
      {"Indent indents the selected item", "print menueditdlg\n",
       [](Person& p) { p.click(p.window("menueditdlg"), "menueditdlg", "indentbutton"); },
       "print menueditdlg\nclick menueditdlg pushbutton2\n",
       [](const Seen& seen) {
         const Printed d = Printed::of(seen.printed, "menueditdlg");
         EXPECT_NE(d.caption("label5").find("Indenting"), std::string::npos) << d.caption("label5");
       }},
  };
  s.run(open_dialog(rc, 2), rows, kQuit);
}

}  // namespace
