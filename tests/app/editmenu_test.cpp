// The Edit menu driven through the environment's main window on the headless back-end: the
// clipboard commands, block comments, Insert File, the find and replace settings, the unit's
// error handler, and example code pasted from the clipboard as a new program or as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "app/editmenu.h"
#include "editor/textedit.h"
#include "ide_session.h"
#include "kesh/model.h"
#include "library/profstr.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/pty.h"

namespace {

using std::string;
using testing_app::IdeSession;
namespace act = kesh::act;

string read_file(const string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class EditMenu : public IdeSession {
 protected:
  EditMenu() {
    folder_.make_folder("work");
    start();
  }

  rt::Value& code() { return TEXTEDIT::sdiedit; }
  // A file in the work folder, opened in the Code window with the selection given.
  string open(const string& text, int32_t start = 1, int32_t length = 0) {
    const string file = write("work/code.txt", text);
    if (!SYSTEM::ISLOADED(code())) rt::LOAD(code());
    TEXTEDIT::INITFILE(code());
    TEXTEDIT::EDITWNDOPEN(code(), file, true, 0);
    rt::SETSELECTION_WINDOW(code(), start, length);
    return file;
  }
  string write(const string& name, const string& text) {
    std::ofstream(folder_.file(name), std::ios::binary) << text;
    return folder_.file(name);
  }
  string text() { return rt::GETTEXT_WINDOW(code()); }
  std::pair<int32_t, int32_t> selection() {
    int32_t start = 0, length = 0;
    rt::GETSELECTION_WINDOW(code(), start, length);
    return {start, length};
  }
  string clipboard() { return rt::GETTEXT_CLIPBOARD(SYSTEM::Sysclipboard); }
  // What another program put on the clipboard (any length).
  void set_clipboard(const string& text) { kesh::headless()->clipboard_text = text; }
  void menu(const string& item) { ASSERT_TRUE(driver.choose_menu("main", item)) << item; }
  std::vector<string> settings(const string& section, std::initializer_list<const char*> keys) {
    std::vector<string> out;
    for (const char* key : keys) out.push_back(PROFSTR::PROFILESTRGET(ini(), section, key));
    return out;
  }
  int beeps() { return terminal.bells(); }
  void expect_clean() {
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(halts, 0);
  }

  test::ErrorTerminal terminal;
};

// ---- Block comments ----------------------------------------------------------------------------

TEST_F(EditMenu, CommentAndUncommentWorkOnWholeLinesAndKeepThemSelected) {
  struct Case {
    const char* item;
    string text;
    int32_t start, length;
    string want;
    std::pair<int32_t, int32_t> selected;
  };
  const Case cases[] = {
      // Every line gets the marker in the first column, empty lines and comments too.
      {"edit_comment_block", "a\n  b\n\n", 1, 7, "//a\n//  b\n//\n", {1, 13}},
      {"edit_comment_block", "// c\n", 1, 5, "//// c\n", {1, 7}},
      // A selection from the middle of one line to the middle of another covers both lines.
      {"edit_comment_block", "one\ntwo\nthree\n", 2, 5, "//one\n//two\nthree\n", {1, 12}},
      {"edit_comment_block", "x\nmid\ny\n", 4, 1, "x\n//mid\ny\n", {3, 6}},
      // The last line of a text without a final line feed is commented and kept.
      {"edit_comment_block", "x\ny", 1, 3, "//x\n//y", {1, 7}},
      // Only the first marker after the indentation goes; a marker after text stays.
      {"edit_uncomment_block", "  //x\n//y\nz // w\n////v\n", 1, 23, "  x\ny\nz // w\n//v\n", {1, 17}},
      {"edit_uncomment_block", "\t// t\n", 1, 6, "\t t\n", {1, 4}},
      {"edit_uncomment_block", "a\n//b", 3, 1, "a\nb", {3, 1}},
  };
  for (const Case& c : cases) {
    open(c.text, c.start, c.length);
    menu(c.item);
    EXPECT_EQ(text(), c.want) << c.item << " " << c.text;
    EXPECT_EQ(selection(), c.selected) << c.item << " " << c.text;
  }
  EXPECT_EQ(beeps(), 0);

  // A bare caret beeps and changes nothing.
  for (const char* item : {"edit_comment_block", "edit_uncomment_block"}) {
    open("//a\nb\n", 3, 0);
    menu(item);
    EXPECT_EQ(text(), "//a\nb\n");
    EXPECT_EQ(beeps(), 1) << item;
  }
  expect_clean();
}

// ---- Clipboard commands ------------------------------------------------------------------------

TEST_F(EditMenu, CopyAndCutPutCrLfLinesOnTheClipboard) {
  open("l1\nl2\nrest\n", 1, 5);
  menu("edit_copy");
  EXPECT_EQ(clipboard(), "l1\r\nl2");
  EXPECT_EQ(text(), "l1\nl2\nrest\n");

  open("a\r\nb\nc", 1, 6);  // CR LF stays as it is, the bare LF becomes CR LF
  menu("edit_cut");
  EXPECT_EQ(clipboard(), "a\r\nb\r\nc");
  EXPECT_EQ(text(), "");

  set_clipboard("kept");
  open("delete me\n", 1, 7);
  menu("edit_delete");
  EXPECT_EQ(text(), "me\n");
  EXPECT_EQ(clipboard(), "kept");

  menu("edit_select_all");
  EXPECT_EQ(selection(), std::make_pair(1, 3));
  EXPECT_EQ(beeps(), 0);
  expect_clean();
}

TEST_F(EditMenu, WithNothingToActOnTheCommandsChangeNothing) {
  // A bare caret: no change and no beep.
  set_clipboard("kept");
  for (const char* item : {"edit_copy", "edit_cut", "edit_delete"}) {
    open("abc\n", 2, 0);
    menu(item);
    EXPECT_EQ(text(), "abc\n") << item;
    EXPECT_EQ(clipboard(), "kept") << item;
  }
  EXPECT_EQ(beeps(), 0);

  // No file in the Code window: a beep each, no box.
  rt::UNLOAD(code());
  for (const char* item : {"edit_copy", "edit_cut", "edit_delete", "edit_select_all", "edit_insert_file"})
    menu(item);
  EXPECT_EQ(beeps(), 5);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(clipboard(), "kept");
  expect_clean();
}

TEST_F(EditMenu, PasteStartsAnUntitledTextWhenTheCodeWindowHoldsNoFile) {
  set_clipboard("pasted\r\ntext");
  ASSERT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), "");
  menu("edit_paste");
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), "<untitled>");
  EXPECT_TRUE(driver.window("sdiedit")->visible());
  EXPECT_EQ(text(), "pasted\r\ntext");  // line ends as they came

  // An empty clipboard removes the selection.
  open("abcdef\n", 2, 3);
  set_clipboard("");
  menu("edit_paste");
  EXPECT_EQ(text(), "aef\n");
  EXPECT_EQ(beeps(), 0);
  expect_clean();
}

TEST_F(EditMenu, PasteKeepsTheFirstCharactersTheEditorTakes) {
  // Longer than the editor takes, and longer than a text the clipboard gives whole (804, which
  // the unit clears without a word): the start goes in, and a box says the rest did not.
  for (std::size_t size : {std::size_t{4000001}, std::size_t{4100000}}) {
    open("");
    string big(size, 'x');
    big[TEXTEDIT::MAX_FILE_SIZE - 1] = 'y';
    set_clipboard(big);
    kesh::headless()->questions.clear();
    driver.queue(act::answer("OK"));
    menu("edit_paste");
    const string got = text();
    EXPECT_EQ(got.size(), static_cast<std::size_t>(TEXTEDIT::MAX_FILE_SIZE)) << size;
    EXPECT_EQ(got.back(), 'y') << size;
    ASSERT_EQ(boxes().size(), 1u) << size;
    EXPECT_NE(boxes()[0].find("4000000"), string::npos) << boxes()[0];
  }
  // A character the limit falls inside is left out whole: no lone byte of it goes in.
  open("");
  const string straddling = string(TEXTEDIT::MAX_FILE_SIZE - 1, 'x') + "\xC3\xA9" + "rest";
  set_clipboard(straddling);
  kesh::headless()->questions.clear();
  driver.queue(act::answer("OK"));
  menu("edit_paste");
  EXPECT_TRUE(text() == straddling.substr(0, TEXTEDIT::MAX_FILE_SIZE - 1)) << text().size() << " bytes pasted";
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("first 3999999 bytes"), string::npos) << boxes()[0];
  expect_clean();
}

// ---- Insert File -------------------------------------------------------------------------------

TEST_F(EditMenu, InsertFilePutsTheFileAtTheCaretWhileTheEditorHasRoom) {
  const string part = write("work/part.txt", "inserted\n");
  const string empty = write("work/empty.txt", "");
  open("first\nlast\n", 7, 0);
  driver.queue(act::file(part));
  menu("edit_insert_file");
  EXPECT_EQ(text(), "first\ninserted\nlast\n");
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().find("Edit-Insert File"), string::npos) << boxes().back();

  driver.queue(act::file(empty));  // nothing to insert, no beep
  menu("edit_insert_file");
  driver.queue(act::cancel());
  menu("edit_insert_file");
  EXPECT_EQ(text(), "first\ninserted\nlast\n");
  EXPECT_EQ(beeps(), 0);

  // A sum equal to the editor's maximum goes in; one more character beeps and changes nothing.
  const string one = write("work/one.txt", "z\n");
  const string filler(static_cast<std::size_t>(TEXTEDIT::MAX_FILE_SIZE) - 2, 'f');
  open(filler, 1, 0);
  driver.queue(act::file(one));
  menu("edit_insert_file");
  EXPECT_EQ(text().size(), static_cast<std::size_t>(TEXTEDIT::MAX_FILE_SIZE));
  EXPECT_EQ(beeps(), 0);
  driver.queue({act::file(one), act::answer("OK")});
  menu("edit_insert_file");
  EXPECT_EQ(text().size(), static_cast<std::size_t>(TEXTEDIT::MAX_FILE_SIZE));
  EXPECT_EQ(beeps(), 1);
  EXPECT_NE(boxes().back().find("4000000"), string::npos) << boxes().back();
  expect_clean();
}

// ---- The Code window's limit -------------------------------------------------------------------

// A text a few bytes short of the Code window's limit: a paste, typing, a Replace All and Insert
// File that would make it longer are refused (typing cut where the limit falls), each with a box
// that names the limit; one that reaches the limit exactly goes in without a box. The text never
// passes the limit.
TEST_F(EditMenu, WhatWouldPassTheCodeWindowsLimitIsRefusedWithABox) {
  const std::size_t limit = TEXTEDIT::MAX_FILE_SIZE;
  // `short_by` bytes short of the limit: "q" three times, blanks between them (no word at the
  // caret, which the Replace dialog would offer).
  auto near = [&](std::size_t short_by) { return " q" + string(limit - short_by - 4, ' ') + "qq"; };
  PROFSTR::PROFILESTRPUT(ini(), "Edit_Replace", "OldString", "q");
  for (const char* key : {"MatchWord", "ConfirmEach"}) PROFSTR::PROFILESTRPUT(ini(), "Edit_Replace", key, "0");
  for (const char* key : {"MatchCase", "FromStart"}) PROFSTR::PROFILESTRPUT(ini(), "Edit_Replace", key, "1");
  const string two = write("work/two.txt", "zz");
  auto replace_all = [&](const string& with) {
    PROFSTR::PROFILESTRPUT(ini(), "Edit_Replace", "NewString", with);
    driver.queue({act::click("replacedlg", "pushbutton2"), act::answer("OK")});
    menu("edit_replace");
  };
  struct Case {
    const char* what;
    std::size_t short_by;
    int32_t start, length;
    std::function<void()> act;
    std::size_t size;  // afterwards
    const char* box;   // a part of the one box shown
  };
  const Case cases[] = {
      {"a paste of six bytes over two", 3, 1, 2,
       [&] {
         set_clipboard("abcdef");
         driver.queue(act::answer("OK"));
         menu("edit_paste");
       },
       limit - 3, "4000000"},
      {"a paste of six bytes over three", 3, 1, 3,
       [&] {
         set_clipboard("abcdef");
         menu("edit_paste");
       },
       limit, nullptr},
      {"three letters typed where two fit", 2, 1, 0,
       [&] {
         driver.queue(act::answer("OK"));
         EXPECT_TRUE(driver.type("sdiedit", ".", "abc"));
       },
       limit, "4000000"},
      {"a letter typed at the limit", 0, 1, 0,
       [&] {
         driver.queue(act::answer("OK"));
         EXPECT_TRUE(driver.type("sdiedit", ".", "a"));
       },
       limit, "4000000"},
      {"Replace All of three q by qq", 3, 1, 0, [&] { replace_all("qq"); }, limit, "3 replacements were made."},
      {"Replace All of three q by qqq", 3, 1, 0, [&] { replace_all("qqq"); }, limit - 3, "4000000"},
      {"Insert File of two bytes", 1, 1, 0,
       [&] {
         driver.queue({act::file(two), act::answer("OK")});
         menu("edit_insert_file");
       },
       limit - 1, "4000000"},
  };
  for (const Case& c : cases) {
    const string before = near(c.short_by);
    open(before, c.start, c.length);
    kesh::headless()->questions.clear();
    c.act();
    EXPECT_EQ(text().size(), c.size) << c.what;
    if (c.size == before.size()) {
      EXPECT_TRUE(text() == before) << c.what;
    }
    std::vector<string> shown;
    for (const string& q : boxes())
      if (q.rfind("msgbox ", 0) == 0) shown.push_back(q);
    if (c.box == nullptr) {
      EXPECT_TRUE(shown.empty()) << c.what << ": " << shown.front();
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_NE(shown[0].find(c.box), string::npos) << c.what << ": " << shown[0];
    }
    EXPECT_EQ(driver.pending(), 0u) << c.what;
  }
  // The selection a file takes the place of makes room for it.
  open(near(1), 1, 2);
  kesh::headless()->questions.clear();
  driver.queue(act::file(two));
  menu("edit_insert_file");
  EXPECT_TRUE(text() == "zz" + near(1).substr(2)) << "the file did not take the selection's place";
  for (const string& q : boxes()) EXPECT_NE(q.rfind("msgbox ", 0), 0u) << q;
  EXPECT_EQ(driver.pending(), 0u);
  expect_clean();
}

// ---- Find and replace settings -----------------------------------------------------------------

TEST_F(EditMenu, FindAndReplaceKeepTheirSettingsAndFindNextUsesTheFindText) {
  PROFSTR::PROFILESTRPUT(ini(), "Edit_Find", "FindString", "beta");
  PROFSTR::PROFILESTRPUT(ini(), "Edit_Find", "MatchCase", "true");  // only "1" counts as set
  PROFSTR::PROFILESTRPUT(ini(), "Edit_Find", "MatchWord", "1");
  PROFSTR::PROFILESTRPUT(ini(), "Edit_Replace", "OldString", "alpha");
  PROFSTR::PROFILESTRPUT(ini(), "Edit_Replace", "ConfirmEach", "");
  // The caret stands on no word, so the dialogs offer the stored texts.
  open(" alpha beta\nBETA beta\n", 1, 0);

  // The Find dialog shows the stored text and flags; closed with Escape, it stores them back.
  driver.queue(act::key("finddlg", SYSTEM::KEY_ESCAPE));
  menu("edit_find");
  EXPECT_EQ(settings("Edit_Find", {"FindString", "MatchCase", "MatchWord", "FromStart"}),
            (std::vector<string>{"beta", "0", "1", "0"}));

  // Find Next looks for the stored text after the selection, ignoring case as stored.
  menu("edit_find_next");
  EXPECT_EQ(selection(), std::make_pair(8, 4));
  menu("edit_find_next");
  EXPECT_EQ(selection(), std::make_pair(13, 4));

  rt::SETSELECTION_WINDOW(code(), 1, 0);
  driver.queue(act::key("replacedlg", SYSTEM::KEY_ESCAPE));
  menu("edit_replace");
  EXPECT_EQ(settings("Edit_Replace", {"OldString", "ConfirmEach", "MatchWord", "MatchCase", "FromStart"}),
            (std::vector<string>{"alpha", "0", "0", "0", "0"}));
  EXPECT_NE(PROFSTR::PROFILESTRKEYS(ini(), "Edit_Replace").find("NewString"), string::npos);
  // Find Next still looks for the Find text, not the Replace one.
  rt::SETSELECTION_WINDOW(code(), 1, 0);
  menu("edit_find_next");
  EXPECT_EQ(selection(), std::make_pair(8, 4));
  expect_clean();
}

// ---- The unit's error handler ------------------------------------------------------------------

TEST_F(EditMenu, TheErrorHandlerGoesOnAfterFailedWritesAndLongTexts) {
  struct Case {
    int32_t number;
    string answer;  // "" for no box
    int halts;
    string box;     // a part of the box's text
  };
  const Case cases[] = {
      {652, "OK", 0,
       "\"Error\" \"Cannot write to file (error 652).\\nFile(s) were not saved, anther program is using the file, "
       "\\nor the file or disk is read-only or the directory is full.\\nSave to a different file or disk instead.\" [OK]"},
      {804, "", 0, ""},
      {950, "Continue", 0, "\"Error 950\""},
      {950, "Halt", 1, "\"Error 950\""},
      {615, "OK", 1, "\"Error 615\""},
  };
  for (const Case& c : cases) {
    halts = 0;
    kesh::headless()->questions.clear();
    if (!c.answer.empty()) driver.queue(act::answer(c.answer));
    {
      rt::Call call("EDITMENU", "TEST", 0, EDITMENU::EDITMENU_ERRORHANDLER);
      rt::raise(c.number);
      rt::check();
    }
    if (c.halts == 0) {
      EXPECT_EQ(rt::pending(), 0) << c.number;
    }
    EXPECT_EQ(halts, c.halts) << c.number;
    if (c.box.empty()) {
      EXPECT_TRUE(boxes().empty()) << c.number;
    } else {
      ASSERT_EQ(boxes().size(), 1u) << c.number;
      EXPECT_NE(boxes()[0].find(c.box), string::npos) << boxes()[0];
    }
    SYSTEM::reset_errorhandler();
    rt::clear();  // a halted program leaves its error pending
  }
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

// ---- Example code ------------------------------------------------------------------------------

TEST_F(EditMenu, MarkerLinesNameClassAndResourceFiles) {
  const std::pair<string, string> cases[] = {
      {"// Shop.cls\n", "Shop.cls"},
      {"//Shop.CLS\r\n", "Shop.CLS"},
      {" \t//\tShop2.rc\t\n", "Shop2.rc"},
      {"// Shop.cls \n", ""},  // the blank belongs to the name's extension
      {"// Shop.cls", ""},     // no line end
      {"// My Shop.cls\n", ""},
      {"// my_shop.cls\n", ""},
      {"// my-shop.cls\n", ""},
      {"// shop.v1.cls\n", ""},
      {"// shop.txt\n", ""},
      {"// .cls\n", ""},
      {"// dir\\shop.cls\n", ""},
      {"/ shop.cls\n", ""},
      {"x // shop.cls\n", ""},
      {"// " + string(252, 'a') + ".rc\n", string(252, 'a') + ".rc"},
      {"// " + string(253, 'a') + ".rc\n", ""},  // longer than a file name is held
  };
  for (const auto& [line, name] : cases) EXPECT_EQ(EDITMENU::GETEXAMPLEFILENAME(line), name) << line;

  const std::pair<string, bool> texts[] = {
      {"// Shop.cls\n", true},
      {"\n\n\t  // Shop.cls\nclass\n", true},
      {"\r\n// Shop.cls\r\n", true},
      {"// Shop.cls \n", false},
      {"// Shop.cls", false},
      {"// a comment\n// Shop.cls\n", false},  // only the first non-blank line decides
      {"", false},
      {" \n\t", false},
  };
  for (const auto& [text, example] : texts) EXPECT_EQ(EDITMENU::ISEXAMPLE(text), example) << text;
}

TEST_F(EditMenu, ExampleFilesAreTakenOutOfTheText) {
  const string text =
      "intro\n"
      "// Main.cls\r\n"
      "main 1\r\n"
      "// Shop.rc\n"
      "shop\n"
      "// main.CLS\n"
      "main 2\n"
      "// Last.cls\n"
      "// Last.cls\n"
      "last\n\n\n";
  EXPECT_EQ(EDITMENU::GETEXAMPLEFILENAMES(text), "Main.cls\nShop.rc\nmain.CLS\nLast.cls\nLast.cls\n");
  // The first block only; the line end of the text's first line ends the last line.
  EXPECT_EQ(EDITMENU::GETEXAMPLETEXT(text, "MAIN.cls"), "// Main.cls\r\nmain 1\r\n");
  EXPECT_EQ(EDITMENU::GETEXAMPLETEXT(text, "Shop.rc"), "// Shop.rc\nshop\n");
  EXPECT_EQ(EDITMENU::GETEXAMPLETEXT(text, "Last.cls"), "// Last.cls\n// Last.cls\nlast\n");
  EXPECT_EQ(EDITMENU::GETEXAMPLETEXT(text, "None.cls"), "");
  EXPECT_EQ(EDITMENU::GETEXAMPLETEXT("// A.cls\r\na\n\n", "A.cls"), "// A.cls\r\na\r\n");
}

class ExamplePaste : public EditMenu {
 protected:
  ExamplePaste() {
    folder_.make_folder("tools");
    std::filesystem::copy_file(IDE_FIXTURE_BIN "/tessel.exe", folder_.file("tools/tessel.exe"));
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit3", folder_.file("tools/"));
    set_clipboard(kExample);
  }
  static constexpr const char* kExample =
      "// Helper.cls\n"
      "Quendrel class Helper\n"
      "end class\n"
      "// Shop.cls\n"
      "Quendrel class Shop\n"
      "function main()\n"
      "end function\n"
      "end class\n"
      "// Shop.rc\n"
      "shop DIALOG\n";
};

TEST_F(ExamplePaste, NewProgramSavesEveryFileAndOpensTheMainClass) {
  driver.queue({act::answer("New Program"), act::file(folder_.file("work/Helper.cls")),
                act::file(folder_.file("work/Shop.cls")), act::file(folder_.file("work/Shop.rc"))});
  menu("edit_paste");
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes()[0],
            "msgbox \"Edit-Paste\" \"The clipboard contains example code:\\n\\n\t\"Helper.cls\"\\n\t\"Shop.cls\"\\n"
            "\t\"Shop.rc\"\\n\\nDo you want to save the example as a new program?\\n"
            "Or do you want to paste it as normal text?\\n\" [New Program|Normal Text|Cancel] -> 1");
  EXPECT_EQ(read_file(folder_.file("work/Helper.cls")), "// Helper.cls\nQuendrel class Helper\nend class\n");
  EXPECT_EQ(read_file(folder_.file("work/Shop.rc")), "// Shop.rc\nshop DIALOG\n");
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), folder_.file("work/Shop.cls"));
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()), folder_.file("work/Shop.cls"));
  EXPECT_EQ(rt::GETCAPTION(IDE::control("programlabel")), folder_.file("work/Shop.cls"));
  expect_clean();
}

TEST_F(ExamplePaste, ACancelledSaveKeepsWhatWasSavedAndOpensNothing) {
  driver.queue({act::answer("New Program"), act::file(folder_.file("work/Helper.cls")), act::cancel()});
  menu("edit_paste");
  EXPECT_TRUE(std::filesystem::exists(folder_.file("work/Helper.cls")));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("work/Shop.cls")));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), "");
  EXPECT_FALSE(SYSTEM::ISLOADED(PROJEDIT::projecteditordlg()));
  expect_clean();
}

TEST_F(ExamplePaste, WithoutAMainClassTheFirstSavedFileOpens) {
  set_clipboard("// Helper.cls\nQuendrel class Helper\nend class\n// Helper.rc\nx\n");
  driver.queue({act::answer("New Program"), act::file(folder_.file("work/Helper.cls")),
                act::file(folder_.file("work/Helper.rc"))});
  menu("edit_paste");
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), folder_.file("work/Helper.cls"));
  EXPECT_FALSE(SYSTEM::ISLOADED(PROJEDIT::projecteditordlg()));
  expect_clean();
}

TEST_F(ExamplePaste, AFailedWriteIsReportedAndTheOtherFilesAreStillSaved) {
  // A folder of that name stands where the first file would go.
  folder_.make_folder("work/Helper.cls");
  driver.queue({act::answer("New Program"), act::file(folder_.file("work/Helper.cls")), act::answer("OK"),
                act::file(folder_.file("work/Shop.cls")), act::file(folder_.file("work/Shop.rc"))});
  menu("edit_paste");
  const bool reported = std::any_of(boxes().begin(), boxes().end(), [](const string& b) {
    return b.find("File(s) were not saved") != string::npos;
  });
  EXPECT_TRUE(reported);
  EXPECT_TRUE(std::filesystem::is_directory(folder_.file("work/Helper.cls")));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), folder_.file("work/Shop.cls"));
  expect_clean();
}

TEST_F(ExamplePaste, NormalTextPastesItAsItIsAndCancelDoesNothing) {
  open("before\n", 1, 0);
  driver.queue(act::answer("Cancel"));
  menu("edit_paste");
  EXPECT_EQ(text(), "before\n");
  driver.queue(act::answer("Normal Text"));
  menu("edit_paste");
  EXPECT_EQ(text(), string(kExample) + "before\n");
  expect_clean();
}

// ---- A whole task through the ide program's script -----------------------------------------------

TEST_F(EditMenu, TypedTextIsCommentedAndCopiedAsAPersonWouldDoIt) {
  set_clipboard("");
  menu("edit_paste");  // an untitled text in the Code window
  driver.queue({act::type("sdiedit", "", "first\n  second\n"), act::menu("main", "edit_select_all"),
                act::menu("main", "edit_comment_block"), act::menu("main", "edit_copy")});
  ASSERT_TRUE(driver.run());
  EXPECT_EQ(text(), "//first\n//  second\n");
  EXPECT_EQ(clipboard(), "//first\r\n//  second\r\n");
  expect_clean();
}

}  // namespace
