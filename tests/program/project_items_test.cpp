// Project items: writing and reading one row's line, and a program's list of items built from
// its input files and the entries of its resource scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program_session.h"
#include "runtime/strings.h"

namespace {

using std::string;
using testing_program::dialog;
using testing_program::ProgramSession;
using testing_program::version_info;

// Copies the elements out as they are, the empty one that ends an item list included.
std::vector<string> elements(const rt::Value& array) {
  std::vector<string> out;
  for (const rt::Value& e : array.as_array().elements) out.push_back(e.as_str().str());
  return out;
}

// Builds the one-based string array MAKEPROJECTLIST takes; the elements themselves are filled from
// index 0.
rt::Value file_list(const std::vector<string>& files) {
  rt::Value array = rt::Value::array(1, static_cast<int32_t>(files.size()), rt::Value::string(), true);
  for (std::size_t i = 0; i < files.size(); ++i) array.as_array().elements[i] = rt::Value::string(files[i]);
  return array;
}

TEST(ProjectItem, WrittenLinesReadBack) {
  // Starts as an empty value; the first ADDPROJECTITEM turns it into the array and the second one
  // adds to it.
  rt::Value items;
  PROJEDIT::ADDPROJECTITEM(1, "Main Class <B>Demo</B>", "Class", "Demo", "/p/Demo.cls", "2026-01-02 03:04:05.0000",
                           "class0.bmp", "", items);
  // The empty date is still written as "", because fields follow it and are read by position. An
  // empty second picture, as in the item above, is left off the end of the line.
  PROJEDIT::ADDPROJECTITEM(1, "Dialogs", "DIALOG", "Demo", "/p/Demo.rc", "", "resource1.bmp", "resource2.bmp", items);
  ASSERT_TRUE(items.is(rt::Kind::Array));
  EXPECT_EQ(items.as_array().lo[0], 1);
  EXPECT_EQ(elements(items),
            (std::vector<string>{
                R"(1 "Main Class <B>Demo</B>" "Class" "Demo" "/p/Demo.cls" "2026-01-02 03:04:05.0000" "class0.bmp")",
                R"(1 "Dialogs" "DIALOG" "Demo" "/p/Demo.rc" "" "resource1.bmp" "resource2.bmp")", ""}))
      << "the array always ends with one empty element";

  rt::Str joined;
  rt::STRARRAYJOIN(items, "\n", false, joined);
  // Three elements joined make two separators; as the last element is empty, the second separator
  // ends the second item's line.
  EXPECT_EQ(std::count(joined.str().begin(), joined.str().end(), '\n'), 2) << "every item a line ended by LF";

  const PROJEDIT::ProjectItem first = PROJEDIT::parse_project_item(elements(items)[0]);
  EXPECT_EQ(first.level, 1);
  // Both the opening and the closing bold tag are read as the character 2. The literal is split
  // because the D and e of Demo are hex digits and would otherwise belong to the escape.
  EXPECT_EQ(first.caption, "Main Class \x02" "Demo\x02");
  EXPECT_EQ(first.date, "2026-01-02 03:04:05.0000");
  EXPECT_EQ(first.picture, "class0.bmp");
  EXPECT_EQ(first.picture2, "");
  EXPECT_EQ(PROJEDIT::parse_project_item(elements(items)[1]).picture2, "resource2.bmp");
}

TEST(ProjectItem, ReadingOddLines) {
  // Fields missing from the line come back empty, and a level that is no number is 0. Spaces
  // before the level and a minus sign are accepted, tags count in either case, and a word without
  // quotes is a field too. In the last line "a" to "g" fill the seven fields and "h" is dropped.
  struct Case {
    const char* line;
    int32_t level;
    std::vector<string> fields;  // caption, kind, name, file, date, picture, second picture
  } cases[] = {
      {"2", 2, {"", "", "", "", "", "", ""}},
      {"x \"a\"", 0, {"a", "", "", "", "", "", ""}},
      {"  -1 \"c\"", -1, {"c", "", "", "", "", "", ""}},
      {"1 \"<b>x</b> and <B>y</B>\" \"K\"", 1, {"\x02x\x02 and \x02y\x02", "K", "", "", "", "", ""}},
      {"1 \"\" \"\" bare \"\"", 1, {"", "", "bare", "", "", "", ""}},
      {"1 \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\"", 1, {"a", "b", "c", "d", "e", "f", "g"}},
  };
  for (const Case& c : cases) {
    // The level 99 and the fields "old" would show up in the comparison if the call left one of
    // its results unset.
    int32_t level = 99;
    std::vector<string> f(7, "old");
    PROJEDIT::PARSEPROJECTITEM(c.line, level, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    EXPECT_EQ(level, c.level) << c.line;
    EXPECT_EQ(f, c.fields) << c.line;
  }
  // A file name longer than a field's old width is kept whole: cut, it would name another file.
  const string deep = "/" + string(300, 'd') + "/Demo.cls";
  EXPECT_EQ(PROJEDIT::parse_project_item("1 \"c\" \"Class\" \"Demo\" \"" + deep + "\"").file, deep);
  EXPECT_EQ(rt::pending(), 0);
}

// Fixture that runs MAKEPROJECTLIST over chosen files and hands back the raw item lines, which the
// tests compare whole or read through parse_project_item().
class ProgramList : public ProgramSession {
 protected:
  // The items of the files with the three settings.
  std::vector<string> list(const std::vector<string>& files, bool library = false, bool names = false,
                           bool paths = false, const string& main = "") {
    rt::Value items;
    // Without a main file of its own a test gets Demo.cls as the main program, even if that is not
    // among the files listed.
    PROJEDIT::MAKEPROJECTLIST(library, names, paths, main.empty() ? main_ : main, file_list(files), items);
    std::vector<string> out = elements(items);
    // Checks the closing empty element here and then removes it, so the row counts in the tests
    // are counts of real items.
    EXPECT_EQ(out.back(), "");
    out.pop_back();
    return out;
  }
  // Asks the runtime for the date text, so the expected rows match whatever time the test wrote
  // the file.
  string date(const string& file) { return rt::FILEDATETEXT(rt::Value::string(file)); }

  // Can write through ide at this point because the base class is constructed before this member.
  string main_ = ide.write("prog/Demo.cls", "class Demo\n");
};

TEST_F(ProgramList, MainClassAndItsScriptWithEveryKindOfEntry) {
  // The four backslashes in the C++ text are two in the script, which stand for one in the file
  // name. The entries also mix memory options, a folder placeholder, a relative path and an
  // absolute one.
  const string rc = ide.write("prog/Demo.rc", dialog("Main") + dialog("Second") + dialog("Third") +
                                                 version_info("VS_VERSION_INFO") + version_info("Second_Info") +
                                                 "readme INCFILE \"docs\\\\readme.txt\"\n"
                                                 "logo BITMAP MOVEABLE PURE \"<RESOURCEDIR>\\\\logo.bmp\"\n"
                                                 "Customers DBFILE DISCARDABLE \"/data/cust.dbf\"\n");
  // Written, so its row has a date; the logo below is only named and has an empty one.
  const string readme = ide.write("prog/docs/readme.txt", "x");
  const string logo = ide.file("res/logo.bmp");
  const string d = date(rc);
  // Group rows carry the script's own name, file and date, while entries of included files carry
  // the name, file and date of what they include. Each VERSIONINFO is a level-1 row of its own
  // without a group. The relative readme path is completed with the script's folder, and the
  // absolute database path stays as it is.
  EXPECT_EQ(list({main_, rc}),
            (std::vector<string>{
                R"(1 "Main Class <B>Demo</B>" "Class" "Demo" ")" + main_ + R"(" ")" + date(main_) + R"(" "class0.bmp")",
                R"(1 "Dialogs" "DIALOG" "Demo" ")" + rc + R"(" ")" + d + R"(" "resource1.bmp" "resource2.bmp")",
                R"(2 "DIALOG <B>Main</B>" "DIALOG" "Main" ")" + rc + R"(" ")" + d + R"(" "resource3.bmp")",
                R"(2 "DIALOG <B>Second</B>" "DIALOG" "Second" ")" + rc + R"(" ")" + d + R"(" "resource3.bmp")",
                R"(2 "DIALOG <B>Third</B>" "DIALOG" "Third" ")" + rc + R"(" ")" + d + R"(" "resource4.bmp")",
                R"(1 "VERSIONINFO <B>VS_VERSION_INFO</B>" "VERSIONINFO" "VS_VERSION_INFO" ")" + rc + R"(" ")" + d +
                    R"(" "versioninfo0.bmp")",
                R"(1 "VERSIONINFO <B>Second_Info</B>" "VERSIONINFO" "Second_Info" ")" + rc + R"(" ")" + d +
                    R"(" "versioninfo0.bmp")",
                R"(1 "Included files" "INCFILE" "Demo" ")" + rc + R"(" ")" + d + R"(" "file1.bmp" "file2.bmp")",
                R"(2 "INCFILE <B>readme</B>" "INCFILE" "readme" ")" + ide.file("prog/") + R"(docs\readme.txt" ")" +
                    date(readme) + R"(" "file4.bmp")",
                R"(1 "Included bitmaps" "BITMAP" "Demo" ")" + rc + R"(" ")" + d + R"(" "file1.bmp" "file2.bmp")",
                R"(2 "BITMAP <B>logo</B>" "BITMAP" "logo" ")" + logo + R"(" "" "file4.bmp")",
                R"(1 "Database" "DBFILE" "Demo" ")" + rc + R"(" ")" + d + R"(" "database1.bmp" "database2.bmp")",
                R"(2 "DBFILE <B>Customers</B>" "DBFILE" "Customers" "/data/cust.dbf" "" "database4.bmp")",
            }));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(screen().questions.empty());
}

TEST_F(ProgramList, ScriptsWithoutDialogsOrFilesAndOtherClasses) {
  const string other = ide.write("prog/other.rc", version_info("Info"));
  const string util = ide.write("prog/util-x.cls", "class Util\n");
  const string unreadable = ide.write("prog/broken.rc", "this is no resource script\n");
  // Only the path is made, so the file does not exist when the list is built.
  const string missing = ide.file("prog/Missing.cls");
  const std::vector<string> rows =
      list({util, other + "\r", unreadable, "", missing, ide.file("prog/notes.txt")});
  // Six names give five rows: Util one, Other its Dialogs and VERSIONINFO, Broken and Missing one
  // each. The empty name and notes.txt give none.
  ASSERT_EQ(rows.size(), 5u) << "a CR left by a CR LF list is no part of a name; an empty line gives no row";
  EXPECT_EQ(rows[0], R"(1 "Class <B>Util-X</B>" "Class" "Util-X" ")" + util + R"(" ")" + date(util) + R"(" "class0.bmp")")
      << "a class that is not the main one, in name case";
  // A script without dialogs still gets its Dialogs row, with resource0 in place of the pair of
  // pictures for closed and open.
  EXPECT_EQ(rows[1], R"(1 "Dialogs" "DIALOG" "Other" ")" + other + R"(" ")" + date(other) + R"(" "resource0.bmp")")
      << "seven tokens: no second picture";
  // The first 30 characters reach just into the kind, enough to tell the row by its level and
  // caption.
  EXPECT_EQ(rows[2].substr(0, 30), R"(1 "VERSIONINFO <B>Info</B>" "V)");
  EXPECT_EQ(rows[3], R"(1 "Dialogs" "DIALOG" "Broken" ")" + unreadable + R"(" ")" + date(unreadable) +
                         R"(" "resource0.bmp")")
      << "a script that cannot be read lists no entries";
  EXPECT_EQ(rows[4], R"(1 "Class <B>Missing</B>" "Class" "Missing" ")" + missing + R"(" "" "class0.bmp")")
      << "a missing file has its row with an empty date";
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramList, EntryRowsTakeTheirNamesAndFilesFromTheScript) {
  // The names begin with a digit or an underscore, one comes twice in different case, and logo is
  // used for both a bitmap and an included file. The menu is there to be left out.
  const string rc = ide.write("prog/Demo.rc", dialog("2nd") + dialog("_Start") + "Bar MENU\nBEGIN\nEND\n\n" +
                                                 "logo BITMAP \"a.bmp\"\n"
                                                 "LOGO BITMAP \"b.bmp\"\n"
                                                 "_mark BITMAP PRELOAD \"mark.bmp\"\n"
                                                 "logo INCFILE \"notes.txt\"\n"
                                                 "9lives INCFILE \"sub/cat.txt\"\n"
                                                 "Orders DBFILE FIXED \"gone/orders.dbf\"\n");
  // b.bmp is not written and must not matter, because both logo bitmaps lead to a.bmp.
  const string a = ide.write("prog/a.bmp", "x");
  const string mark = ide.write("prog/mark.bmp", "x");
  const string notes = ide.write("prog/notes.txt", "x");
  const string cat = ide.write("prog/sub/cat.txt", "x");
  const string prog = ide.file("prog/");
  // The included logo has notes.txt and not a.bmp, so an entry is looked up by its kind as well as
  // its name. Slashes in a relative path come back as backslashes, yet the date of sub/cat.txt is
  // still found. The missing database file has an empty date.
  struct Row {
    int level;
    string caption, kind, name, file, date;
  } expected[] = {
      {1, "Dialogs", "DIALOG", "Demo", rc, date(rc)},
      {2, "DIALOG \x02" "2nd\x02", "DIALOG", "2nd", rc, date(rc)},
      {2, "DIALOG \x02_Start\x02", "DIALOG", "_Start", rc, date(rc)},
      {1, "Included files", "INCFILE", "Demo", rc, date(rc)},
      {2, "INCFILE \x02logo\x02", "INCFILE", "logo", notes, date(notes)},
      {2, "INCFILE \x02" "9lives\x02", "INCFILE", "9lives", prog + "sub\\cat.txt", date(cat)},
      {1, "Included bitmaps", "BITMAP", "Demo", rc, date(rc)},
      // A name given twice (in another case too) shows the first entry's file: the script's
      // look-ups by name find the first.
      {2, "BITMAP \x02logo\x02", "BITMAP", "logo", a, date(a)},
      {2, "BITMAP \x02LOGO\x02", "BITMAP", "LOGO", a, date(a)},
      {2, "BITMAP \x02_mark\x02", "BITMAP", "_mark", mark, date(mark)},
      {1, "Database", "DBFILE", "Demo", rc, date(rc)},
      {2, "DBFILE \x02Orders\x02", "DBFILE", "Orders", prog + "gone\\orders.dbf", ""},
  };
  // Only the script is listed, so there is no class row and row 0 is Dialogs.
  const std::vector<string> rows = list({rc});
  ASSERT_EQ(rows.size(), std::size(expected)) << "a menu gives no row";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PROJEDIT::ProjectItem item = PROJEDIT::parse_project_item(rows[i]);
    const Row& e = expected[i];
    EXPECT_EQ(item.level, e.level) << rows[i];
    EXPECT_EQ(item.caption, e.caption) << rows[i];
    EXPECT_EQ(item.kind, e.kind) << rows[i];
    EXPECT_EQ(item.name, e.name) << rows[i];
    EXPECT_EQ(item.file, e.file) << rows[i];
    EXPECT_EQ(item.date, e.date) << rows[i];
  }
  // Row 5 is 9lives, the last included file, and has file4. Row 8 is LOGO, which _mark follows,
  // and has file3.
  EXPECT_EQ(PROJEDIT::parse_project_item(rows[5]).picture, "file4.bmp");
  EXPECT_EQ(PROJEDIT::parse_project_item(rows[8]).picture, "file3.bmp");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramList, AScriptOfManyEntriesListsEveryOne) {
  // More dialogs than a 65,534-character listing of "name, DIALOG" lines holds.
  const string prefix(36, 'D');
  string script;
  for (int i = 0; i < 1500; ++i) script += prefix + std::to_string(1000 + i) + " DIALOG\nBEGIN\nEND\n";
  // A bitmap after the dialogs shows that reading goes on to the end of the script.
  script += "last BITMAP \"last.bmp\"\n";
  const string rc = ide.write("prog/Big.rc", script);
  const std::vector<string> rows = list({rc});
  // The Dialogs row, 1500 dialogs, the row of the bitmaps and the one bitmap.
  ASSERT_EQ(rows.size(), 1503u);
  // Row 0 is the group, so row 1500 is the last dialog, numbered 1000 + 1499 = 2499.
  EXPECT_EQ(PROJEDIT::parse_project_item(rows[1500]).name, prefix + "2499");
  // The picture of a last entry: the end of the group was recognised at its true place.
  EXPECT_EQ(PROJEDIT::parse_project_item(rows[1500]).picture, "resource4.bmp");
  EXPECT_EQ(PROJEDIT::parse_project_item(rows[1502]).file, ide.file("prog/last.bmp"));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramList, SuffixesNameTheRowsFiles) {
  const string rc = ide.write("prog/Demo.rc", dialog("Main") + "pic BITMAP \"art/pic.bmp\"\n");
  // With names the suffix is the bare file name, with paths the full one, and paths win when both
  // are set. The bitmap's bare name is cut from a path with a backslash in it: art\pic.bmp gives
  // pic.bmp.
  struct Case {
    bool names, paths;
    string class_caption, dialog_caption, bitmap_caption;
  } cases[] = {
      {false, false, "Main Class <B>Demo</B>", "DIALOG <B>Main</B>", "BITMAP <B>pic</B>"},
      {true, false, "Main Class <B>Demo</B> (Demo.cls)", "DIALOG <B>Main</B> (Demo.rc)", "BITMAP <B>pic</B> (pic.bmp)"},
      {false, true, "Main Class <B>Demo</B> (" + main_ + ")", "DIALOG <B>Main</B> (" + rc + ")",
       "BITMAP <B>pic</B> (" + ide.file("prog/") + "art\\pic.bmp)"},
      {true, true, "Main Class <B>Demo</B> (" + main_ + ")", "DIALOG <B>Main</B> (" + rc + ")",
       "BITMAP <B>pic</B> (" + ide.file("prog/") + "art\\pic.bmp)"},
  };
  for (const Case& c : cases) {
    const std::vector<string> rows = list({main_, rc}, false, c.names, c.paths);
    // The class, Dialogs, the dialog, the row of the bitmaps and the bitmap; rows 0, 2 and 4 are
    // compared.
    ASSERT_EQ(rows.size(), 5u);
    // A parsed caption has the character 2 where the line has tags, so the expected text is
    // changed the same way.
    EXPECT_EQ(PROJEDIT::parse_project_item(rows[0]).caption, SYSTEM::STRCHG(SYSTEM::STRCHG(c.class_caption, "<B>", "\x02"), "</B>", "\x02"));
    // Here the line is compared unparsed, up to the quotes between the caption and the kind.
    EXPECT_EQ(rows[2].substr(0, rows[2].find("\" \"")), "2 \"" + c.dialog_caption);
    EXPECT_EQ(rows[4].substr(0, rows[4].find("\" \"")), "2 \"" + c.bitmap_caption);
  }
}

TEST_F(ProgramList, LibraryClassesAreHiddenUnlessAskedFor) {
  // Util lies in the library folder, Helper one folder below and Deep two below; libx only begins
  // with the same letters.
  const string in_library = ide.write("lib/Util.cls", "class Util\n");
  const string one_below = ide.write("lib/sub/Helper.cls", "class Helper\n");
  const string two_below = ide.write("lib/sub/deeper/Deep.cls", "class Deep\n");
  const string beside = ide.write("libx/Other.cls", "class Other\n");
  const std::vector<string> files{main_, in_library, one_below, two_below, beside};
  auto names = [](const std::vector<string>& rows) {
    std::vector<string> out;
    for (const string& r : rows) out.push_back(PROJEDIT::parse_project_item(r).name);
    return out;
  };
  // The library reaches one folder down: Util and Helper are hidden, Deep is not. Other shows
  // because the folder's name is compared whole and not just as the start of a path.
  EXPECT_EQ(names(list(files)), (std::vector<string>{"Demo", "Deep", "Other"}));
  EXPECT_EQ(names(list(files, true)), (std::vector<string>{"Demo", "Util", "Helper", "Deep", "Other"}));

  // The main program shows even when it lies in the library folder.
  const string lib_main = ide.write("lib/Tool.cls", "class Tool\n");
  const string lib_rc = ide.write("lib/Tool.rc", dialog("Main"));
  // Tool.cls is passed as the main file here, otherwise Demo would be the main program. The names
  // are the class, the Dialogs row named after the script, and its dialog Main; Util from the same
  // folder stays hidden.
  EXPECT_EQ(names(list({lib_main, lib_rc, in_library}, false, false, false, lib_main)),
            (std::vector<string>{"Tool", "Tool", "Main"}));
  // Without a library folder nothing is a library class.
  setting("PathsOptionsDlg", "Edit1", "");
  EXPECT_EQ(names(list(files)).size(), 5u);
}

TEST_F(ProgramList, ANameThatIsNotCompleteIsReportedAndKept) {
  // Queued first, because the box opens while the list is being built.
  driver.queue(kesh::act::answer("Continue"));
  const std::vector<string> rows = list({main_, "relative/Util.cls"});
  ASSERT_EQ(screen().questions.size(), 1u);
  const string& box = screen().questions[0];
  // Searching backwards from position 0 can match only at the start, so this tests how the box
  // begins.
  EXPECT_EQ(box.rfind("msgbox \"Error 687\"", 0), 0u) << box;
  EXPECT_NE(box.find("'relative/Util.cls' should be a fully qualified name.\\nCheck the paths in the resource file are "
                     "correct."),
            string::npos)
      << box;
  EXPECT_NE(box.find("[Continue|Halt]"), string::npos) << box;
  ASSERT_EQ(rows.size(), 2u) << "after Continue the file gives its row all the same";
  EXPECT_EQ(PROJEDIT::parse_project_item(rows[1]).name, "Util");
  EXPECT_EQ(rt::pending(), 0);
  // Continue was chosen, so the error must not have ended the program.
  EXPECT_EQ(halts, 0);
}

}  // namespace
