// Fields holding bytes of a single-byte system (0x80-0xFF that start no UTF-8 character), as a
// person edits them on a real X server: the caret and the keys count such a byte as one
// character in the Properties dialog of the Dialog window, and what is saved is the bytes the
// person meant; a field's length limit (in bytes) never keeps half a character, in a one-line
// field or a multi-line one; and a byte copied from a field of Tools - Options - Paths keeps its
// value when Edit - Paste puts it into the Code window, and other programs read it, selected by
// the keys, as the Latin-1 character of its value.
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

// The dialog Probe with the caption a person edits, and the dialog Fields that Tools - Test
// Dialog shows (as the window testdlg): a field of six bytes at most, a multi-line one of six,
// and two to copy from.
std::string resource_script() {
  return "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n"
         "    CAPTION=\"Caf\xE9 cr\xE8me here\"\nEND\n\n"
         "Fields DIALOG\nBEGIN\n    NAME=Fields\n    TYPEOF=Dialog\n    POSITION=10 10 200 150\n"
         "    CAPTION=\"Fields\"\n"
         "    CONTROL\n    BEGIN\n        NAME=source\n        TYPEOF=Edit\n        POSITION=8 8 120 12\n    END\n"
         "    CONTROL\n    BEGIN\n        NAME=short\n        TYPEOF=Edit\n        POSITION=8 26 120 12\n"
         "        MAXLENGTH=6\n    END\n"
         "    CONTROL\n    BEGIN\n        NAME=lines\n        TYPEOF=Edit\n        POSITION=8 44 120 30\n"
         "        MULTILINE=1\n    END\n"
         "    CONTROL\n    BEGIN\n        NAME=memo\n        TYPEOF=Edit\n        POSITION=8 80 120 30\n"
         "        MULTILINE=1\n        MAXLENGTH=6\n    END\n"
         "END\n\n";
}

// A check of a field's text and selection ("start length", from 1) as the `after` print shows them.
std::function<void(const Seen&)> field_is(const std::string& window, const std::string& field, const std::string& text,
                                          const std::string& selection = {}) {
  return [=](const Seen& seen) {
    const Printed p = Printed::of(seen.printed, window);
    EXPECT_EQ(p.value(field, "text"), text) << ::testing::PrintToString(p.value(field, "text"));
    if (!selection.empty()) {
      EXPECT_EQ(p.value(field, "selection"), selection);
    }
  };
}

TEST(FieldBytesByHand, ALoneByteIsOneCharacterForTheKeysAndTheFileKeepsIt) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("m.rc");
  test::write_file(rc, resource_script());
  with_tools(s.dir, s.ide);
  std::string caption_row = "edit1(1)";
  const std::vector<PersonRow> rows = {
      {"X typed after Caf<E9> goes after the E9",
       "key dialogdlg 27\nkey dialogdlg 113\nprint propertiesdlg\n",
       [&](Person& p) {
         if (const int k = properties_row(Printed::of(p.printed, "propertiesdlg"), "Caption"))
           caption_row = "edit1(" + std::to_string(k) + ")";
         const Window w = p.window("propertiesdlg");
         p.click(w, "propertiesdlg", caption_row);
         p.key(w, "Home");
         for (int i = 0; i < 4; ++i) p.key(w, "Right");
         EXPECT_TRUE(p.x.type("X"));
       },
       "print propertiesdlg\n",
       [&](const Seen& seen) { field_is("propertiesdlg", caption_row, "Caf\xE9X cr\xE8me here", "6 0")(seen); }},
      {"BackSpace there takes the X, then the E9, and no other byte", "",
       [&](Person& p) {
         const Window w = p.window("propertiesdlg");
         p.key(w, "BackSpace");
         p.key(w, "BackSpace");
       },
       "print propertiesdlg\n",
       [&](const Seen& seen) { field_is("propertiesdlg", caption_row, "Caf cr\xE8me here", "4 0")(seen); }},
      {"Delete before the E8 takes the E8 alone", "",
       [&](Person& p) {
         const Window w = p.window("propertiesdlg");
         p.key(w, "Right");
         p.key(w, "Right");
         p.key(w, "Right");
         p.key(w, "Delete");
         EXPECT_TRUE(p.x.type("e"));
       },
       "print propertiesdlg\n",
       [&](const Seen& seen) { field_is("propertiesdlg", caption_row, "Caf creme here", "8 0")(seen); }},
      {"OK and Ctrl+S save what the field shows", "print propertiesdlg\n",
       [&](Person& p) {
         p.click(p.window("propertiesdlg"), "propertiesdlg", "pushbutton1");
         p.gone("propertiesdlg", "OK");
         p.key(p.window("dialogdlg"), "ctrl+s");
       },
       "",
       [&](const Seen&) {
         const std::string saved = test::read_file(rc);
         EXPECT_NE(saved.find("CAPTION=\"Caf creme here\""), std::string::npos) << saved;
         EXPECT_EQ(saved.find("\xEF\xBF\xBD"), std::string::npos) << saved;
       }},
  };
  s.run(open_dialog(rc, 2), rows, kQuit);
}

TEST(FieldBytesByHand, TheLengthLimitKeepsWholeCharactersAndCopiesKeepTheirBytes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("m.rc");
  test::write_file(rc, resource_script());
  with_tools(s.dir, s.ide);
  const std::string cls = s.dir.file("pasted.cls");
  test::write_file(cls, "// from the paths:\r\n");
  // The help folder of Tools - Options - Paths, with a byte of a single-byte system in it.
  PROFSTR::PROFILESTRPUT(s.ide.ini(), "PathsOptionsDlg", "Edit2", "/opt/caf\xE9/help/");
  const std::string fields = test_dialog(rc, "Fields") + "fill testdlg source \"x\xC3\xA9\xE2\x82\xAC\"\n" +
                             "fill testdlg lines \"x\\ny\"\nprint testdlg\n";
  // Copies all of `from` and pastes it at the end of `to`.
  auto copy_to_end = [](Person& p, const std::string& from, const std::string& to) {
    const Window w = p.window("testdlg");
    p.click(w, "testdlg", from);
    p.key(w, "ctrl+a");
    p.key(w, "ctrl+c");
    p.click(w, "testdlg", to);
    p.key(w, "ctrl+End");
    p.key(w, "ctrl+v");
  };
  const std::vector<PersonRow> rows = {
      {"A 2-byte character pasted where one byte is left is not kept",
       fields + "fill testdlg short abcd\n",
       [&](Person& p) { copy_to_end(p, "source", "short"); },
       "print testdlg\n", field_is("testdlg", "short", "abcdx")},
      {"A multi-line field keeps no CR without its LF", "fill testdlg memo abcd\nprint testdlg\n",
       [&](Person& p) { copy_to_end(p, "lines", "memo"); },
       "print testdlg\n", field_is("testdlg", "memo", "abcdx")},
      {"Nor a character of three bytes with two bytes left", "fill testdlg memo abcd\nprint testdlg\n",
       [&](Person& p) {
         const Window w = p.window("testdlg");
         p.click(w, "testdlg", "source");
         p.key(w, "End");
         p.key(w, "shift+Left");
         p.key(w, "ctrl+c");
         p.click(w, "testdlg", "memo");
         p.key(w, "ctrl+End");
         p.key(w, "ctrl+v");
       },
       "print testdlg\n", field_is("testdlg", "memo", "abcd")},
      {"A path copied from Tools - Options - Paths is pasted into the Code window with its byte",
       "key testdlg 27\nmenu main file_open\nfile \"" + cls + "\"\nmenu main tools_options_paths\nprint pathsoptionsdlg\n",
       [&](Person& p) {
         const Window w = p.window("pathsoptionsdlg");
         p.click(w, "pathsoptionsdlg", "edit2");
         p.key(w, "ctrl+a");
         p.key(w, "ctrl+c");
         p.key(w, "Escape");
         p.gone("pathsoptionsdlg", "Escape");
       },
       "activate sdiedit\nmenu main edit_paste\nmenu main file_save\n",
       [&](const Seen&) {
         const std::string saved = test::read_file(cls);
         EXPECT_NE(saved.find("/opt/caf\xE9/help/"), std::string::npos) << ::testing::PrintToString(saved);
       }},
      {"What the keys select in a field is the X selection, its byte as another program reads it",
       "menu main tools_options_paths\nprint pathsoptionsdlg\n",
       [&](Person& p) {
         const Window w = p.window("pathsoptionsdlg");
         p.click(w, "pathsoptionsdlg", "edit2");
         p.key(w, "End");
         p.key(w, "shift+Home");
         // The keys are the field's once the environment has taken them: asked until then.
         const std::string wanted = "/opt/caf\xC3\xA9/help/";
         std::string selected;
         test::XInput::until([&] { return (selected = s.x().primary_selection()) == wanted; }, 10000);
         EXPECT_EQ(selected, wanted);
         p.key(w, "Escape");
         p.gone("pathsoptionsdlg", "Escape");
       },
       "", [](const Seen&) {}},
  };
  s.run("", rows, kQuit);
}

}  // namespace
