// The Program window: its tree in three lists (filling, opening and closing groups, positions,
// the selected row's fields), opening and refreshing it through the make tool, the file the build
// commands work on, and the unit's error handler.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "editor/symbols.h"
#include "editor/textedit.h"
#include "program/program_session.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace {

using std::string;
using Rows = std::vector<string>;
using testing_program::dialog;
using testing_program::ProgramSession;
using testing_program::version_info;

// Fixture for the tests of the tree window. Its helpers take the steps the program takes: items()
// turns files into the text of item lines, put() fills the lists from that text, and the others
// read positions, pictures and toggles back. Row, group and entry numbers count from 1, and entry
// 0 means the group's own row.
class ProgramWindow : public ProgramSession {
 protected:
  // The library folder is set to lib while Util is written to lib2, so this Util is no library
  // class and keeps its row when a test lists it.
  ProgramWindow() {
    setting("PathsOptionsDlg", "Edit1", ide.file("lib"));
    main_ = ide.write("prog/Demo.cls", "class Demo\nUses Util\n");
    util_ = ide.write("lib2/Util.cls", "class Util\n");
  }

  // The items of the files as the window takes them.
  string items(const std::vector<string>& files) {
    // The bounds passed to the array start at 1, but its elements are stored from index 0.
    rt::Value array = rt::Value::array(1, static_cast<int32_t>(files.size()), rt::Value::string(), true);
    for (std::size_t i = 0; i < files.size(); ++i) array.as_array().elements[i] = rt::Value::string(files[i]);
    rt::Value list;
    // The three false settings hide library classes and leave file names and paths out of the
    // captions.
    PROJEDIT::MAKEPROJECTLIST(false, false, false, main_, array, list);
    rt::Str text;
    // The list ends with an empty element, so joining with LF also ends the last item's line: two
    // items and the empty element give two LFs.
    rt::STRARRAYJOIN(list, "\n", false, text);
    return text.take();
  }
  // Has to return void, because ASSERT_EQ leaves the function it stands in with a plain return.
  void show() {
    rt::SHOW(window(), 0);
    ASSERT_EQ(rt::pending(), 0);
  }
  void put(const string& text, int32_t group, int32_t entry) {
    PROJEDIT::UPDATEPROJECTWINDOW(window(), main_, text, group, entry);
  }
  std::pair<int32_t, int32_t> pos(int32_t row) {
    // Starts from -1, so the zeros expected for a row outside the tree can only come from the
    // call.
    int32_t group = -1, entry = -1;
    PROJEDIT::PROJECTITEMGETPOS(window(), row, group, entry);
    return {group, entry};
  }
  bool toggle(int32_t row) {
    // Starts as false, so a call that leaves the flag alone counts as no change.
    bool changed = false;
    PROJEDIT::PROJECTITEMSELECT(window(), control_ref("iconlist1"), row, changed);
    return changed;
  }
  // Builds the reference from the control's id, so the window must be loaded first: the id is read
  // through the pointer the driver returns.
  rt::Value control_ref(const string& name) {
    return rt::make_reference("projecteditordlg", driver.control("projecteditordlg", name)->id);
  }
  // The picture file's name behind a visible row, told by the picture bytes of the shipped files.
  string picture_of(int32_t row) {
    // Rows count from 1 and the items from 0. With at(), a row outside the list throws; row 0
    // wraps to a huge index and throws as well.
    const kesh::Item& item = control("iconlist1")->items.at(static_cast<std::size_t>(row - 1));
    for (const auto& [name, bytes] : pictures_)
      if (item.picture == bytes) return name;
    // An empty result means the row has no picture at all, "?" that it has one which
    // ship_pictures() did not write. Without a call of ship_pictures() any picture gives "?".
    return item.picture.empty() ? "" : "?";
  }
  // Distinct small pictures beside the executable under the rows' picture names.
  void ship_pictures() {
    // The eleven names are paired by position with the eleven colour strings below. A new name
    // needs a new and different colour, or two pictures have equal bytes and picture_of() reports
    // the first of them.
    const char* names[] = {"class0.bmp", "resource0.bmp", "resource1.bmp", "resource2.bmp", "resource3.bmp",
                           "resource4.bmp", "versioninfo0.bmp", "file1.bmp", "file2.bmp", "file3.bmp", "file4.bmp"};
    int shade = 0;
    for (const char* name : names) {
      // Fifteen rows of sixteen characters; fill() gives them the same string, so the picture has
      // a single colour.
      std::array<const char*, 15> rows{};
      static const char* colours[] = {"KKKKKKKKKKKKKKKK", "rrrrrrrrrrrrrrrr", "eeeeeeeeeeeeeeee", "yyyyyyyyyyyyyyyy",
                                      "bbbbbbbbbbbbbbbb", "mmmmmmmmmmmmmmmm", "cccccccccccccccc", "llllllllllllllll",
                                      "gggggggggggggggg", "RRRRRRRRRRRRRRRR", "EEEEEEEEEEEEEEEE"};
      rows.fill(colours[shade++]);
      const string bytes = SYMBOLS::small_picture(rows);
      ide.write("bin/" + string(name), bitmap_file(bytes));
      // Keeps the same bytes that were written to the file, file header included, since
      // picture_of() compares whole pictures.
      pictures_.emplace_back(name, bitmap_file(bytes));
    }
  }
  // Puts the 14-byte file header in front of a bitmap that begins with its 40-byte info header and
  // a palette of 16 entries of 4 bytes. A bitmap with another palette size would need another
  // pixel offset.
  static string bitmap_file(const string& dib) {
    // "BM", the file size, two reserved words and the offset of the pixels after the palette.
    string out = "BM";
    // Writes the low byte first, as bitmap files need: 118 becomes the bytes 118, 0, 0, 0.
    auto put32 = [&out](uint32_t v) {
      for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(static_cast<uint32_t>(14 + dib.size()));
    // One zero of four bytes fills both reserved words.
    put32(0);
    // 14 + 40 + 64 = 118, counted from the start of the file.
    put32(14 + 40 + 64);
    return out + dib;
  }

  string main_, util_;
  // Pairs of a name and the file's bytes; empty until ship_pictures() runs.
  std::vector<std::pair<string, string>> pictures_;
};


// ---- The tree ----------------------------------------------------------------------------

TEST_F(ProgramWindow, FillingSelectsTheRowAtTheGroupAndEntry) {
  // With the main class this makes five items and three groups: the class is group 1, Dialogs
  // group 2 with two entries, and VERSIONINFO group 3 without entries.
  const string rc = ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + version_info("Info"));
  show();
  const string text = items({main_, rc});
  // Group 2, entry 2 opens the dialogs and selects row 2 + 2 = 4. Entry 9 is past the end and
  // falls back to the last entry, again row 4. Group 5 does not exist, so the last group's row 3
  // is selected. Group 3 has no entries, so entry 1 stays on that group's own row 3.
  struct Case {
    int32_t group, entry;
    Rows rows;
    int32_t selected;
  } cases[] = {
      {1, 0, {"Main Class *Demo*", "Dialogs", "VERSIONINFO *Info*"}, 1},
      {2, 2, {"Main Class *Demo*", "Dialogs", "DIALOG *First*", "DIALOG *Second*", "VERSIONINFO *Info*"}, 4},
      {2, 9, {"Main Class *Demo*", "Dialogs", "DIALOG *First*", "DIALOG *Second*", "VERSIONINFO *Info*"}, 4},
      {5, 0, {"Main Class *Demo*", "Dialogs", "VERSIONINFO *Info*"}, 3},
      {3, 1, {"Main Class *Demo*", "Dialogs", "VERSIONINFO *Info*"}, 3},
  };
  // The same window is filled again and again, so a row left over from the case before would show
  // as a wrong list.
  for (const Case& c : cases) {
    put(text, c.group, c.entry);
    EXPECT_EQ(rows(), c.rows) << c.group << "," << c.entry;
    EXPECT_EQ(selected(), c.selected) << c.group << "," << c.entry;
  }
  // The main file is held as the control's caption, not as a list item.
  EXPECT_EQ(texts("mainfile").size(), 0u);
  EXPECT_EQ(control("mainfile")->caption, main_);
  EXPECT_EQ(texts("datalist1").size(), 5u) << "every item, shown or not";
  // The last case left the dialogs closed. Opening them again makes all five items visible, so the
  // map, which holds the data list number of each visible row, runs from 1 to 5.
  put(text, 2, 2);
  EXPECT_EQ(texts("maplist1"), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindow, GroupsOpenAndCloseWithTheirPictures) {
  // The files must exist before the rows are filled, or the rows get no pictures.
  ship_pictures();
  // The data list becomes 1 class, 2 Dialogs, 3 First, 4 Second, 5 Included files, 6 readme; the
  // numbers expected from maplist1 below refer to these.
  const string rc = ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + "readme INCFILE \"readme.txt\"\n");
  show();
  put(items({main_, rc}), 1, 0);
  ASSERT_EQ(rows(), (Rows{"Main Class *Demo*", "Dialogs", "Included files"}));
  EXPECT_EQ(picture_of(1), "class0.bmp");
  EXPECT_EQ(picture_of(2), "resource1.bmp");

  EXPECT_TRUE(toggle(2));
  EXPECT_EQ(rows(), (Rows{"Main Class *Demo*", "Dialogs", "DIALOG *First*", "DIALOG *Second*", "Included files"}));
  EXPECT_EQ(texts("maplist1"), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(picture_of(2), "resource2.bmp") << "an open group shows its second picture";
  // An entry with another one after it has resource3, the last entry of the group resource4.
  EXPECT_EQ(picture_of(3), "resource3.bmp");
  EXPECT_EQ(picture_of(4), "resource4.bmp");

  EXPECT_TRUE(toggle(5)) << "the last visible row opens below itself";
  EXPECT_EQ(rows().back(), "INCFILE *readme*");
  EXPECT_EQ(texts("maplist1").back(), "6");

  // Items 3 and 4 leave the view but stay in the data list, so visible row 3 is now item 5 and the
  // map reads 1, 2, 5, 6. Row numbers and item numbers differ from here on.
  EXPECT_TRUE(toggle(2)) << "closing removes exactly the group's entries";
  EXPECT_EQ(rows(), (Rows{"Main Class *Demo*", "Dialogs", "Included files", "INCFILE *readme*"}));
  EXPECT_EQ(texts("maplist1"), (Rows{"1", "2", "5", "6"}));
  EXPECT_EQ(picture_of(2), "resource1.bmp");

  // Four rows are visible: row 1 is the class, row 4 the readme entry, and 0 and 9 lie outside.
  // None of them may report a change or alter the rows.
  for (int32_t row : {1, 4, 0, 9}) EXPECT_FALSE(toggle(row)) << "a class row, an entry row, rows outside";
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindow, RowsWithoutTheirPictureFilesHaveNone) {
  // No pictures are shipped in this test. Group 2, entry 1 opens the dialogs, so the class, the
  // group and its one entry are visible.
  const string rc = ide.write("prog/Demo.rc", dialog("First"));
  show();
  put(items({main_, rc}), 2, 1);
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_EQ(picture_of(1), "");
  EXPECT_EQ(rt::pending(), 0) << "a missing picture is no error that could end the environment";
  EXPECT_TRUE(screen().questions.empty());
}

TEST_F(ProgramWindow, PositionsParentsFieldsAndFiles) {
  // Two scripts and two classes make the group number differ from the row number as soon as the
  // first script's dialogs are open.
  const string other = ide.write("prog/Other.rc", dialog("A") + dialog("B") + dialog("C"));
  const string rc = ide.write("prog/Demo.rc", dialog("First") + version_info("Info") + "readme INCFILE \"r.txt\"\n");
  show();
  // Rows: 1 Util (class), 2 Other's Dialogs, 3-5 A B C, 6 Demo (main), 7 Demo's Dialogs, ...
  put(items({util_, other, main_, rc}), 2, 3);
  ASSERT_EQ(rows(), (Rows{"Class *Util*", "Dialogs", "DIALOG *A*", "DIALOG *B*", "DIALOG *C*", "Main Class *Demo*",
                          "Dialogs", "VERSIONINFO *Info*", "Included files"}));
  // Group 2 starts at row 2, so its third entry is row 5.
  EXPECT_EQ(selected(), 5);
  EXPECT_EQ(pos(5), std::make_pair(2, 3)) << "the third entry of the second group";
  EXPECT_EQ(pos(2), std::make_pair(2, 0));
  // Groups are counted over the level-1 rows, classes included: rows 1, 2, 6, 7, 8 and 9 are
  // groups 1 to 6. The open entries in rows 3 to 5 do not count, so row 6 is group 3 and row 9 is
  // group 6.
  EXPECT_EQ(pos(6), std::make_pair(3, 0));
  EXPECT_EQ(pos(9), std::make_pair(6, 0));
  EXPECT_EQ(pos(0), std::make_pair(0, 0));
  // There are nine rows; 10 is the first number past them and gives 0, 0 just as row 0 does.
  EXPECT_EQ(pos(10), std::make_pair(0, 0));

  std::string kind, name, file;
  int32_t row = -1;
  // Takes no row number: it reports the selected row, here 5, and hands that number back in the
  // last argument.
  PROJEDIT::PROJECTITEMINFO(window(), kind, name, file, row);
  EXPECT_EQ(kind + "|" + name + "|" + file + "|" + std::to_string(row), "DIALOG|C|" + other + "|5");

  string parent = "old";
  // Row 4 is dialog B. The search passes the entry and the Dialogs row above it and ends at the
  // class in row 1, although the dialog belongs to Other.rc.
  PROJEDIT::PROJECTITEMGETPARENT(window(), 4, parent);
  EXPECT_EQ(parent, util_) << "the nearest class row above";
  PROJEDIT::PROJECTITEMGETPARENT(window(), 8, parent);
  EXPECT_EQ(parent, main_);
  // Row 12 does not exist; the result is emptied and does not keep the main file found by the call
  // before.
  PROJEDIT::PROJECTITEMGETPARENT(window(), 12, parent);
  EXPECT_EQ(parent, "");

  string files;
  PROJEDIT::PROJECTGETLIST(window(), files);
  // Demo.rc has three level-1 rows, Dialogs, VERSIONINFO and Included files, and so comes three
  // times. The entries A, B and C add nothing for Other.rc.
  EXPECT_EQ(files, util_ + "\n" + other + "\n" + main_ + "\n" + rc + "\n" + rc + "\n" + rc + "\n")
      << "a script once for each of its level-1 rows";

  // A first row that is no class row has no class.
  put(items({other, main_}), 1, 0);
  PROJEDIT::PROJECTITEMGETPARENT(window(), 1, parent);
  EXPECT_EQ(parent, "");
  EXPECT_EQ(rt::pending(), 0);
}

// Filling takes the rows from the text it puts into the data list; they must be the rows that
// list then holds, which is what filling from the data list itself shows.
TEST_F(ProgramWindow, FillingShowsWhatTheDataListHolds) {
  ship_pictures();
  show();
  const string cls = "1 \"Class <B>A</B>\" \"Class\" \"A\" \"/p/A.cls\" \"\" \"class0.bmp\"";
  // A group row carries two pictures, for closed and open; the class and entry rows carry one.
  const string group = "1 \"Dialogs\" \"DIALOG\" \"D\" \"/p/D.rc\" \"\" \"resource1.bmp\" \"resource2.bmp\"";
  const string entry = "2 \"DIALOG <B>X</B>\" \"DIALOG\" \"X\" \"/p/D.rc\" \"\" \"resource4.bmp\"";
  const string long_row = "1 \"" + string(1100, 'y') + "\" \"Class\" \"Y\" \"/p/Y.cls\" \"\" \"class0.bmp\"";
  // The texts vary line ends, length and odd characters, the places where reading the text
  // directly could part from reading the list items back.
  const struct {
    const char* what;
    string text;
  } cases[] = {
      {"LF line ends", cls + "\n" + group + "\n" + entry + "\n"},
      {"CR LF line ends", cls + "\r\n" + group + "\r\n" + entry + "\r\n"},
      {"a last line without its end, a CR", cls + "\n" + group + "\n" + entry + "\r"},
      {"a row longer than an item read back", long_row + "\n" + group + "\n" + entry + "\n"},
      {"a character of code 0 ends the text", cls + "\n" + group + "\n" + string(1, '\0') + entry + "\n"},
      {"an empty line", cls + "\n\n" + group + "\n" + entry + "\n"},
  };
  for (const auto& c : cases) {
    // The positions cover everything closed, the group opened at its entry, and group 3, which in
    // the plain LF text is past the last of two groups.
    for (const auto& [g, e] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 0}}) {
      SCOPED_TRACE(string(c.what) + " at " + std::to_string(g) + "," + std::to_string(e));
      put(c.text, g, e);
      // The rows, map and pictures are taken before the second fill, because UPDATEITEMS writes
      // into the same lists.
      const Rows shown = rows(), map = texts("maplist1");
      std::vector<string> pictures;
      for (int32_t row = 1; row <= static_cast<int32_t>(shown.size()); ++row) pictures.push_back(picture_of(row));
      int32_t count = -1;
      // Fills again from the data list alone, at the same group and entry, so that any difference
      // comes from how the text was read.
      PROJEDIT::UPDATEITEMS(control_ref("iconlist1"), control_ref("maplist1"), control_ref("datalist1"), g, e, count);
      EXPECT_EQ(rows(), shown);
      EXPECT_EQ(texts("maplist1"), map);
      for (int32_t row = 1; row <= static_cast<int32_t>(shown.size()); ++row)
        EXPECT_EQ(picture_of(row), pictures[static_cast<std::size_t>(row - 1)]) << row;
    }
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindow, AWindowWithoutTheListsIsLeftAlone) {
  const rt::Value other = rt::make_reference("sdiedit");
  // LOAD gets a copy, since the reference itself is const.
  rt::Value loaded = other;
  rt::LOAD(loaded);
  ASSERT_EQ(rt::pending(), 0);
  PROJEDIT::UPDATEPROJECTWINDOW(loaded, main_, "1 \"x\" \"Class\"\n", 1, 0);
  // Starting values that differ from the expected ones prove that the calls set their results to 0
  // or empty even without the lists.
  int32_t group = -1, entry = -1;
  PROJEDIT::PROJECTITEMGETPOS(loaded, 1, group, entry);
  string files = "old", parent = "old";
  PROJEDIT::PROJECTGETLIST(loaded, files);
  PROJEDIT::PROJECTITEMGETPARENT(loaded, 1, parent);
  EXPECT_EQ(std::make_tuple(group, entry, files, parent), std::make_tuple(0, 0, string(), string()));
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), "") << "not loaded";
  EXPECT_EQ(rt::pending(), 0);
}

// ---- Opening, refreshing, closing ----------------------------------------------------------

TEST_F(ProgramWindow, OpeningShowsTheProgramAndNamesItInTheProgramLabel) {
  // Demo uses Util, and this one lies in the library folder. Neither it nor the script is passed
  // to PROJECTOPEN; opening finds them from the main file.
  ide.write("lib/Util.cls", "class Util\n");
  const string rc = ide.write("prog/Demo.rc", dialog("First") + dialog("Second"));
  define("NAME=main;TYPEOF=Dialog;POSITION=0 0 100 100", {"NAME=programlabel;TYPEOF=Label;POSITION=0 0 10 10"});
  load("main");
  // The label's id is known only after the window is loaded.
  const rt::Value label = rt::make_reference("main", id_of("main", "programlabel"));

  PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, label, 1, 0);
  EXPECT_EQ(rows(), (Rows{"Main Class *Demo*", "Dialogs"})) << "the library class is hidden";
  EXPECT_EQ(driver.window("projecteditordlg")->self.caption, "Program Window");
  EXPECT_EQ(driver.control("main", "programlabel")->caption, main_);
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), main_);
  EXPECT_EQ(PROJEDIT::COMPILERGETMAINFILE(), main_);

  // Changed while the window is open: the refresh reads the settings again, shows the library
  // class and adds file names to the captions.
  setting("GenOptionsDlg", "ShowClasses", "1");
  setting("GenOptionsDlg", "ShowFiles", "1");
  PROJEDIT::PROJECTREFRESH(window());
  EXPECT_EQ(rows(), (Rows{"Main Class *Demo* (Demo.cls)", "Class *Util* (Util.cls)", "Dialogs (Demo.rc)"}));
  EXPECT_TRUE(screen().questions.empty());
  EXPECT_EQ(rt::pending(), 0);

  PROJEDIT::PROJECTCLOSE(window());
  EXPECT_EQ(driver.window("projecteditordlg"), nullptr);
  // Closing a window that is already closed is allowed and raises no error.
  PROJEDIT::PROJECTCLOSE(window());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindow, AFailedQueryOnOpeningClosesTheWindow) {
  // Only the path is made here, no file is written.
  const string gone = ide.file("prog/Gone.cls");
  // The answer must be queued before the call, because the message box opens and is answered
  // inside it.
  driver.queue(kesh::act::answer("OK"));
  PROJEDIT::PROJECTOPEN(window(), "Program Window", gone, rt::Value(), 1, 0);
  ASSERT_EQ(screen().questions.size(), 1u);
  // The recorded box shows a line break as a backslash and an n, hence the doubled backslash.
  EXPECT_NE(screen().questions[0].find("The Program Window cannot be opened or updated.\\nThe file '" + gone +
                                       "' was not found."),
            string::npos)
      << screen().questions[0];
  EXPECT_EQ(driver.window("projecteditordlg"), nullptr) << "the window ends unloaded";
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), "");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindow, RefreshKeepsTheSelectedRowsPosition) {
  const string rc = ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + version_info("Info"));
  PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 2, 2);
  ASSERT_EQ(selected(), 4);
  // A dialog added in front of the selected one: the same position, the group open again.
  ide.write("prog/Demo.rc", dialog("First") + dialog("Added") + dialog("Second") + version_info("Info"));
  PROJEDIT::PROJECTREFRESH(window());
  EXPECT_EQ(rows(), (Rows{"Main Class *Demo*", "Dialogs", "DIALOG *First*", "DIALOG *Added*", "DIALOG *Second*",
                          "VERSIONINFO *Info*"}));
  // The position is kept, not the item: group 2, entry 2 was Second and is now Added, still in row
  // 4.
  EXPECT_EQ(selected(), 4);

  // With a group row selected every group is shown closed.
  driver.queue(kesh::act::select("projecteditordlg", "iconlist1", 2));
  // Carries out the queued selection before the refresh reads the selected row.
  driver.run();
  PROJEDIT::PROJECTREFRESH(window());
  EXPECT_EQ(rows(), (Rows{"Main Class *Demo*", "Dialogs", "VERSIONINFO *Info*"}));
  EXPECT_EQ(selected(), 2);

  // A failed query leaves the window as it was.
  std::filesystem::remove(main_);
  driver.queue(kesh::act::answer("OK"));
  PROJEDIT::PROJECTREFRESH(window());
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("It is not possible to open/update the window.\\nThe file '"), string::npos)
      << screen().questions[0];
  // Still the three rows of the last good refresh, with the window left loaded, unlike a failed
  // opening.
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_NE(driver.window("projecteditordlg"), nullptr);

  // Not loaded: nothing but a beep.
  PROJEDIT::PROJECTCLOSE(window());
  PROJEDIT::PROJECTREFRESH(window());
  // The count is still the one box of the failed query, so no further box was shown.
  EXPECT_EQ(screen().questions.size(), 1u);
  EXPECT_EQ(driver.window("projecteditordlg"), nullptr);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindow, TheFileToWorkOnFallsBackToTheCodeWindow) {
  EXPECT_EQ(PROJEDIT::COMPILERGETMAINFILE(), "") << "neither window loaded";
  rt::Value& sdiedit = TEXTEDIT::sdiedit;  // the Code window as the program model reads it
  rt::LOAD(sdiedit);
  TEXTEDIT::set_file_name(sdiedit, "/w/Notes.cls");
  // The flag and the redrawn indicator put the window into its changed state; the file name asked
  // for next must come back without the marker.
  rt::SETMODIFY(sdiedit, true);
  TEXTEDIT::DRAWMODIFYINDICATOR(sdiedit);
  EXPECT_EQ(PROJEDIT::COMPILERGETMAINFILE(), "/w/Notes.cls") << "without the changed marker";
  TEXTEDIT::set_file_name(sdiedit, "<untitled>");
  EXPECT_EQ(PROJEDIT::COMPILERGETMAINFILE(), "<untitled>");
  PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 1, 0);
  EXPECT_EQ(PROJEDIT::COMPILERGETMAINFILE(), main_) << "the Program window's main file first";
  EXPECT_EQ(rt::pending(), 0);
}

// ---- The error handler ---------------------------------------------------------------------

TEST_F(ProgramWindow, TheErrorHandlerExplainsAndGoesOnOrHalts) {
  // The box text is searched for within the recorded box, so some cases give nearly the whole box
  // and others just its buttons. The number after the arrow is the button chosen: Continue is 1,
  // Halt is 2. Error 993 offers nothing but OK and halts all the same.
  struct Case {
    int32_t number;
    const char* answer;
    string box;
    int halts;
  } cases[] = {
      {901, "OK",
       "msgbox \"Error\" \"Executable file or path not found (error 901).\\nCannot run EXE file. The file is invalid or "
       "does not exist.\\n\" [OK] -> 1",
       0},
      {652, "OK", "File(s) were not saved, anther program is using the file, \\nor the file or disk is read-only or "
                  "the directory is full.\\nSave to a different file or disk instead.\" [OK] -> 1",
       0},
      {908, "Continue", "[Continue|Halt] -> 1", 0},
      {687, "Continue", "\"Error 687\" \"Assert check failed\\nFile PROJEDIT, function TEST, line 0\\n\" [Continue|Halt] -> 1", 0},
      {684, "Halt", "[Continue|Halt] -> 2", 1},
      {993, "OK", "\" [OK] -> 1", 1},
  };
  for (const Case& c : cases) {
    screen().questions.clear();
    halts = 0;
    driver.queue(kesh::act::answer(c.answer));
    {
      rt::Call call("PROJEDIT", "TEST", 0, PROJEDIT::PROJEDIT_ERRORHANDLER);
      rt::raise(c.number);
      rt::check();
    }
    ASSERT_EQ(screen().questions.size(), 1u) << c.number;
    EXPECT_NE(screen().questions[0].find(c.box), string::npos) << c.number << ": " << screen().questions[0];
    EXPECT_EQ(halts, c.halts) << c.number;
    // These hold for a handler that went on; after a halt they are not checked.
    if (c.halts == 0) {
      EXPECT_EQ(rt::pending(), 0) << c.number;
      EXPECT_EQ(rt::last_handled(), c.number);
      EXPECT_FALSE(SYSTEM::errorhandler_running()) << c.number;
    }
    // Resets the handler and drops a pending error, so a case that halted cannot affect the next
    // one.
    SYSTEM::reset_errorhandler();
    rt::clear();
  }
  // A handler already running handles nothing more.
  ASSERT_TRUE(SYSTEM::enter_errorhandler());
  screen().questions.clear();
  // Called directly with the running mark set. No answer is queued, and none is needed as no box
  // may open.
  PROJEDIT::PROJEDIT_ERRORHANDLER(901);
  EXPECT_TRUE(screen().questions.empty());
}

}  // namespace

namespace {

TEST(LoadingPicture, IsAWhiteSixteenColourBitmapWithoutFileHeader) {
  const std::string& p = PROJEDIT::loading_picture();
  // A 40-byte header, 16 palette entries of 4 bytes, and 15 rows of 16 pixels at 4 bits, which is
  // 8 bytes a row and 120 in all.
  ASSERT_EQ(p.size(), 40u + 64u + 120u);
  // Reads four bytes, low byte first. The casts to unsigned char keep a byte such as 0xFF from
  // being extended with its sign into the higher bytes.
  auto u32 = [&p](std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p[at]) | static_cast<unsigned char>(p[at + 1]) << 8 |
                                 static_cast<unsigned char>(p[at + 2]) << 16 |
                                 static_cast<unsigned char>(p[at + 3]) << 24);
  };
  EXPECT_EQ((std::vector<uint32_t>{u32(0), u32(4), u32(8), u32(16), u32(20), u32(24), u32(28)}),
            (std::vector<uint32_t>{40, 16, 15, 0, 120, 3790, 3800}));
  // Offset 12 holds two 16-bit fields, so it is checked apart from the 32-bit ones: 1 in the low
  // half and 4 in the high half.
  EXPECT_EQ(u32(12), 1u | 4u << 16) << "one plane, four bits per pixel";
  // Entry 15 is the last of the palette, at offset 40 + 60 = 100.
  EXPECT_EQ(u32(40 + 15 * 4), 0x00FFFFFFu) << "palette entry 15 is white";
  // The pixels start at 40 + 64 = 104. A byte holds two pixels, so 0xFF is colour 15 twice.
  EXPECT_EQ(p.substr(104), std::string(120, '\xFF')) << "every pixel colour 15";
}

}  // namespace
