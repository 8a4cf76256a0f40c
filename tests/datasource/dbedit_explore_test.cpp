// Exploring a data source: the chooser page (kinds, file dialogs, SQL tables and views), the
// structure page (listings, editing, read-only form, hand-over of the columns) and the creation
// of an empty data file from a column list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "dialogs/dlgutil.h"
#include "kesh/headless/headless.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "sqlutil_fixture.h"
#include "os/files.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "support/temp_folder.h"

namespace {

using kesh::act::answer;
using kesh::act::cancel;
using kesh::act::click;
using kesh::act::file;
using kesh::act::select;

// Drives the data source pages and the creation of data files without a screen. Answers to modal
// dialogs are queued on the driver before the call that opens them, since that call returns only
// when they are closed; actions on a page that is already shown go through act. Arguments travel
// as "Name=value" strings in an array, and results are read from the controls, the page's stored
// values, the recorded boxes or the files on disk. SQL tests also script the output of the
// command-line tool beforehand. The fixture binds the units' windows to its own driver and puts
// the shared settings back afterwards.
const std::string HOST_OK = "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n";
// With "Dataschema=schema.name;" appended, this connection string becomes a data source of the SQL
// kind.
const std::string SERVER = "Driver=sqlcmd;Server=remote;Database=Sales;Trusted_connection=1;";
// Two rows for the table list, with tabs between the columns. Row 1 is dbo.Orders, which the
// picking test selects and expects back.
const std::string OBJECTS =
    "@@ select * from (\nDatabase\tType\tSchema\tName\n--------\t----\t------\t----\n"
    "Sales\tTABLE\tdbo\tOrders\nSales\tVIEW\tdbo\tOpenOrders\n\n(2 rows affected)\n";

// Keeps what each file dialog was asked with.
class RecordingDriver : public kesh::Driver {
 public:
  // The request is noted before the base class answers it from the queue, so recording does not
  // change what the dialog returns. The qualified call is needed because an unqualified one would
  // call this method again.
  std::optional<std::string> file(const kesh::FileRequest& request) override {
    asked.push_back(request);
    return kesh::Driver::file(request);
  }
  std::vector<kesh::FileRequest> asked;
};

class DbeditExploreTest : public testing_sqlutil::SqlTest {
 protected:
  test::TempDir ini_;
  DbeditExploreTest() {
    // This test's driver came after the base's units bound their windows: bind them again.
    SQLUTIL::SQLUTIL_UNITFINAL();
    DBUTIL::DBUTIL_UNITFINAL();
    // The unit records are replaced only after finalising, which works on the old ones, and before
    // the units are initialised again. DBEDIT comes last, after the two units it is used with
    // here.
    SQLUTIL::unit = {};
    DBUTIL::unit = {};
    DBUTIL::DBUTIL_UNITINIT();
    SQLUTIL::SQLUTIL_UNITINIT();
    DBEDIT::DBEDIT_UNITINIT();
    // The hook holds a pointer to this fixture, so it has to be removed before the fixture is
    // gone.
    rt::set_halt_hook([this] { ++halts; });
    SQLUTIL::platform().executable_name = [] { return std::string("ide.exe"); };
    // The environment's own resource file names the folder of the window's pictures.
    os::set_executable_path(IDE_BUILD_DIR "/bin/ide");
    // The environment's own templates, in a copy: the windows store their places in it, and
    // other tests' programs read the one beside the executable meanwhile.
    std::filesystem::copy_file(IDE_FIXTURES "/../../resources/ide.ini", ini_.file("ide.ini"));
    IDECORE::set_ide_ini_file(ini_.file("ide.ini"));
  }
  // The body runs before the members are destroyed, so the pages are unloaded while the driver and
  // the terminal still exist. Tests may leave a page loaded, for example after Next, and may not
  // have loaded the other at all, hence the check for each.
  ~DbeditExploreTest() override {
    for (const char* name : {"choosedatasourcedlg", "datasourcestructuredlg"})
      if (SYSTEM::ISLOADED(DBEDIT::window(name))) rt::UNLOAD(DBEDIT::window(name));
    // Checked after the unloading, so that a halt caused by closing a page is counted too.
    EXPECT_EQ(halts, 0);
    rt::set_halt_hook(nullptr);
    DBEDIT::DBEDIT_UNITFINAL();
    // An empty optional drops the override, so later tests do not see this fixture's folder or its
    // temporary ini file.
    os::set_executable_path(std::nullopt);
    IDECORE::set_ide_ini_file(std::nullopt);
  }

  // Builds the string array that pages take as arguments. It is counted from 1; with no texts its
  // bounds are 1 to 0 and it is empty.
  static rt::Value data(std::vector<std::string> texts) {
    rt::Value array;
    rt::NEWSTRINGARRAY1D(array, 1, static_cast<int32_t>(texts.size()));
    int32_t i = 1;
    for (const std::string& t : texts) *array.as_array().at(i++) = rt::Value::string(t);
    return array;
  }
  // The reverse of data, for checking what a dialog left in its argument array.
  static std::vector<std::string> texts(const rt::Value& array) {
    std::vector<std::string> out;
    for (const rt::Value& v : array.as_array().elements) out.push_back(v.as_str().str());
    return out;
  }
  rt::Value& page(const char* name) { return DBEDIT::window(name); }
  const rt::Value& ctl(const char* window, const char* name) { return DBEDIT::control(window, name); }
  // Loads with the arguments first and shows the page second, then returns at once, so a test can
  // act on the page. The returned value is the unit's own window, not a copy.
  rt::Value& load(const char* name, std::vector<std::string> args) {
    rt::LOAD_ARGS(page(name), data(std::move(args)));
    rt::SHOW(page(name), 0);
    return page(name);
  }
  // Performs the action immediately. If it opens a box, the answer must already be queued, or
  // nothing would close the box.
  void act(const kesh::Action& a) { EXPECT_TRUE(driver.perform(a)) << a.describe(); }
  int32_t index(const rt::Value& list) {
    int32_t n = 0;
    rt::GETLISTINDEX(list, n);
    return n;
  }
  std::vector<std::string> items(const rt::Value& list) {
    int32_t count = 0;
    rt::GETLISTCOUNT(list, count);
    std::vector<std::string> out;
    // List entries count from 1 up to and including the count.
    for (int32_t i = 1; i <= count; ++i) out.push_back(rt::GETLIST(list, i));
    return out;
  }
  std::vector<std::string> structure_items() { return items(ctl("datasourcestructuredlg", "lstdbfields")); }
  std::string picture(const char* name) {
    rt::Str bytes;
    rt::LOADPICTURE(IDE_BUILD_DIR "/bin/" + std::string(name), bytes);
    return bytes.str();
  }
  // Beeps since the last call.
  int beeps() {
    // Reading the pending output uses it up. A bare call to beeps() therefore discards earlier
    // beeps before the step to be measured.
    const std::string out = terminal.pending_output();
    return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
  }

  int halts = 0;
  test::ErrorTerminal terminal;
  RecordingDriver driver;
  testing_support::TempFolder dir;
};

TEST_F(DbeditExploreTest, TheChooserShowsTheKindOfItsDataSource) {
  struct Case {
    std::vector<std::string> args;
    int32_t kind;
    const char* shown;
  };
  // The extension decides the kind whatever its case: .Tsv is kind 4 and .XBF kind 1. No data
  // source at all preselects the first kind, while an unknown extension such as .txt selects none
  // and gives 0.
  const Case cases[] = {
      {{}, 1, ""},
      {{"DataSource=C:\\data\\parts.I3"}, 2, "C:\\data\\parts.I3"},
      {{"DataSource=C:\\data\\list.txt"}, 0, "C:\\data\\list.txt"},
      {{"DataSource=/srv/Stock.XBF"}, 1, "/srv/Stock.XBF"},
      {{"DataSource=orders.xml"}, 3, "orders.xml"},
      {{"DataSource=orders.Tsv"}, 4, "orders.Tsv"},
      {{"DataSource=" + SERVER + "Dataschema=dbo.Orders;", "ReadOnly=1"}, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
    load("choosedatasourcedlg", c.args);
    const rt::Value& combo = ctl("choosedatasourcedlg", "cbotypeofdata");
    EXPECT_EQ(items(combo), (std::vector<std::string>{"DBF file or Xbase file", "Index file", "XML data file",
                                                      "Tab separated file or CSV file", "SQL Server Table or View"}));
    EXPECT_EQ(index(combo), c.kind);
    const std::string shown = rt::GETTEXT(ctl("choosedatasourcedlg", "edtdatasource"));
    // The table holds plain pointers and cannot keep the joined connection string, so the text for
    // kind 5 is put together here.
    EXPECT_EQ(shown, c.kind == 5 ? SERVER + "Dataschema=dbo.Orders;" : c.shown);
    // The next case loads the same window again and must start from an unloaded one.
    rt::UNLOAD(page("choosedatasourcedlg"));
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbeditExploreTest, EachKindAsksForItsFilesWithItsFilters) {
  const std::string tab = "Tab-separated files (*.tab)|*.tab|";
  const std::string tsv = "Tab-separated files (*.tsv)|*.tsv|";
  const std::string csv = "CSV files (*.csv)|*.csv|";
  struct Case {
    const char* kind;
    const char* current;
    const char* initial;
    std::string filter;
  };
  // The current name is offered as the start only when its extension suits the kind: a.xml is
  // dropped for DBF files, parts.I12 is kept for index files and parts.I6 is not. For separated
  // files, the filter of the current extension comes first and the two others follow; an unknown
  // or missing extension gives the filter for all files.
  const Case cases[] = {
      {"DBF file or Xbase file", "C:\\data\\a.DBF", "C:\\data\\a.DBF",
       "Dbase files (*.dbf)|*.dbf|Dbase files (*.xbf)|*.xbf|"},
      {"DBF file or Xbase file", "C:\\data\\a.xml", "", "Dbase files (*.dbf)|*.dbf|Dbase files (*.xbf)|*.xbf|"},
      {"Index file", "C:\\data\\parts.I12", "C:\\data\\parts.I12", "Index files (*.i?)|*.i?|"},
      {"Index file", "C:\\data\\parts.I6", "", "Index files (*.i?)|*.i?|"},
      {"XML data file", "a.XmL", "a.XmL", "XML files (*.xml)|*.xml|"},
      {"Tab separated file or CSV file", "C:\\data\\list.txt", "C:\\data\\list.txt", "All files (*.*)|*.*|"},
      {"Tab separated file or CSV file", "", "", "All files (*.*)|*.*|"},
      {"Tab separated file or CSV file", "C:\\data\\list.CSV", "C:\\data\\list.CSV", csv + tab + tsv},
      {"Tab separated file or CSV file", "l.tsv", "l.tsv", tsv + tab + csv},
      {"Tab separated file or CSV file", "l.tab", "l.tab", tab + tsv + csv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.current);
    driver.asked.clear();
    // The answer must be waiting before CHOOSEDATASOURCE opens its dialog. The old requests were
    // cleared, so asked[0] belongs to this case.
    driver.queue(file("/picked/one"));
    std::string result;
    DBEDIT::CHOOSEDATASOURCE("Choose it", c.kind, c.current, result);
    EXPECT_EQ(result, "/picked/one");
    ASSERT_EQ(driver.asked.size(), 1u);
    EXPECT_EQ(driver.asked[0].title, "Choose it");
    EXPECT_EQ(driver.asked[0].pattern, c.initial);
    EXPECT_EQ(driver.asked[0].filter, c.filter);
    EXPECT_EQ(driver.asked[0].flags, 0);
  }
  // A cancelled dialog and an unknown kind give nothing.
  driver.queue(cancel());
  // Starting from "x" shows that a cancelled dialog empties the result instead of leaving it.
  std::string result = "x";
  DBEDIT::CHOOSEDATASOURCE("T", "XML data file", "", result);
  EXPECT_EQ(result, "");
  driver.asked.clear();
  // For an unknown kind no dialog is opened, so nothing is queued and the list of requests stays
  // empty.
  DBEDIT::CHOOSEDATASOURCE("T", "Other", "a.dbf", result);
  EXPECT_EQ(result, "");
  EXPECT_TRUE(driver.asked.empty());
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbeditExploreTest, AnSqlTableOrViewIsPickedFromTheDatabasesList) {
  const std::string title = "Choose SQL Server Table or View";
  // Runs one complete choice. The tool's answers are supplied anew for each run, and the user's
  // actions are queued in the order of the windows: the login first, then the table list. Both
  // windows must be gone at the end, whichever way the user left them.
  auto choose = [&](std::vector<kesh::Action> user) {
    answers(HOST_OK + OBJECTS);
    driver.queue(std::move(user));
    // A text the function would not produce shows that the result is written even when nothing is
    // chosen.
    std::string result = "unset";
    DBEDIT::CHOOSEDATASOURCE(title, "SQL Server Table or View", SERVER, result);
    EXPECT_EQ(driver.pending(), 0u);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.window("odbc"), nullptr);
    EXPECT_EQ(driver.window("tableviewdlg"), nullptr);
    return result;
  };

  // Picked: the login's connection string with the schema and name of the row.
  const std::string chosen =
      choose({click("odbc", "btnok"), select("tableviewdlg", "iconlist1", 1), click("tableviewdlg", "idok")});
  const std::string suffix = "Dataschema=dbo.Orders;";
  // Both sizes are unsigned. Without this guard a short result would make the subtraction wrap
  // around and substr throw.
  ASSERT_GE(chosen.size(), suffix.size());
  EXPECT_EQ(chosen.substr(chosen.size() - suffix.size()), suffix);
  bool valid = false;
  // What stands before the suffix must be a connection string by itself. It is tested for validity
  // and for its server, not compared with SERVER, since the login dialog puts it together.
  SQLUTIL::ISSQLCONNECTIONSTRING(chosen.substr(0, chosen.size() - suffix.size()), valid);
  EXPECT_TRUE(valid) << chosen;
  EXPECT_NE(chosen.find("Server=remote;"), std::string::npos) << chosen;
  // The objects were asked for tables and views of the login's database.
  EXPECT_NE(calls().find("Where [Type] = 'TABLE' or [Type] = 'VIEW'"), std::string::npos);

  // The table list cancelled, or closed with OK and no row, and the login cancelled: nothing.
  EXPECT_EQ(choose({click("odbc", "btnok"), click("tableviewdlg", "idcancel")}), "");
  EXPECT_EQ(choose({click("odbc", "btnok"), click("tableviewdlg", "idok")}), "");
  EXPECT_EQ(choose({click("odbc", "btncancel")}), "");
  // Backing out is not an error, so none of these runs shows a message.
  EXPECT_TRUE(boxes().empty());

  // A server that cannot be reached: the tool's message titled with the chooser's title.
  answers("@@ *\nSqlcmd: Error: Microsoft SQL Server Native Client : Login timeout expired.\n");
  // The login is confirmed first; the second answer closes the message box about the failed
  // connection.
  driver.queue({click("odbc", "btnok"), answer("OK")});
  std::string result = "unset";
  DBEDIT::CHOOSEDATASOURCE(title, "SQL Server Table or View", SERVER, result);
  EXPECT_EQ(result, "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("\"" + title + "\""), std::string::npos) << boxes()[0];

  // Through the page: a cancelled choice leaves the field as it was.
  load("choosedatasourcedlg", {"DataSource=" + chosen});
  driver.queue(click("odbc", "btncancel"));
  act(click("choosedatasourcedlg", "btnchoose"));
  EXPECT_EQ(rt::GETTEXT(ctl("choosedatasourcedlg", "edtdatasource")), chosen);
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbeditExploreTest, NextNeedsADataSourceAndKeepsItAsTyped) {
  // Through the runner, as the explorer runs it: blanks only are refused with the runner's title.
  rt::Value pages;
  rt::NEWWINDOWLIST(pages, rt::UNBOUNDED);
  pages.as_list().items.push_back(page("choosedatasourcedlg"));
  pages.as_list().items.push_back(page("datasourcestructuredlg"));
  rt::Value d = data({"ReadOnly=1"});
  // The refusal keeps the first page open: blanks are typed, OK is refused with a box, the box is
  // answered, and only Cancel ends the wizard. Without that last action WIZARDDIALOG would have no
  // way to return.
  driver.queue({kesh::act::fill("choosedatasourcedlg", "edtdatasource", "   "), click("choosedatasourcedlg", "idok"),
                answer("OK"), click("choosedatasourcedlg", "idcancel")});
  DLGUTIL::WIZARDDIALOG("Tools-Explore Data Source", pages, d);
  EXPECT_EQ(driver.pending(), 0u);
  ASSERT_EQ(boxes().size(), 1u);
  // The runner adds "(1 of 2)" to the title because two pages are in the list.
  EXPECT_EQ(boxes()[0],
            "msgbox \"Tools-Explore Data Source (1 of 2)\" \"Choose a Data Source before clicking 'Next'\" [OK] -> 1");
  // After Cancel the caller's array is as it was, without a DataSource entry.
  EXPECT_EQ(texts(d), (std::vector<std::string>{"ReadOnly=1"}));

  // A name with a leading blank is stored with it, and ReadOnly travels on.
  rt::Value& chooser = load("choosedatasourcedlg", {"ReadOnly=1"});
  act(kesh::act::fill("choosedatasourcedlg", "edtdatasource", " a.dbf"));
  act(click("choosedatasourcedlg", "idok"));
  // Next leaves the page loaded, and the values below are read from it.
  EXPECT_TRUE(SYSTEM::ISLOADED(chooser));
  EXPECT_EQ(rt::GETARRAYVALUE(chooser, "DataSource"), " a.dbf");
  EXPECT_EQ(rt::GETARRAYVALUE(chooser, "ReadOnly"), "1");
  EXPECT_TRUE(errors().empty());
}

// Adds a small Xbase file to read and short access to the controls of the structure page.
class DbeditStructureTest : public DbeditExploreTest {
 protected:
  // An Xbase file with NAME Tchars[1:20] and AGE Tnumeric[1:20].
  std::string people() {
    const std::string name = dir / "people.dbf";
    // A negative size means that the file is missing, so it is created on the first call of a test
    // and reused after that. Creating it shows a box, which needs an answer.
    if (rt::FILESIZE(name) < 0) {
      driver.queue(answer("OK"));
      DBEDIT::DATASOURCEMODIFYDLG(name, {"NAME\tTchars[1:20]\t1", "AGE\tTnumeric[1:20]\t2"});
      // Forgets the box about the created file, so that a test can count its own boxes from zero.
      kesh::headless()->questions.clear();
    }
    return name;
  }
  const rt::Value& s(const char* name) { return ctl("datasourcestructuredlg", name); }
  bool visible(const char* name) {
    bool v = false;
    rt::GETVISIBLE(s(name), v);
    return v;
  }
  bool enabled(const char* name) {
    bool v = false;
    rt::GETENABLED(s(name), v);
    return v;
  }
  // The underscore keeps this name apart from kesh::act::click, which the body calls; a member
  // named click would hide it.
  void click_(const char* name) { act(click("datasourcestructuredlg", name)); }
  std::string status() { return rt::GETCAPTION(s("lbldbstatus")); }
};

TEST_F(DbeditStructureTest, ListsTheColumnsOfDataSourcesWithTheirStatus) {
  // The first line names the columns and the rows give the types: "tea" and "milk" make string[4],
  // after the longer of the two.
  dir.write("orders.csv", "id,name,qty\n1,tea,3\n2,milk,1\n");
  dir.write("empty.csv", "");
  struct Case {
    std::string source;
    std::vector<std::string> entries;
    std::string status;
  };
  // nothing.here does not exist either, but its unknown extension is what gets reported. The empty
  // .csv has a known format and gives the message about a missing or empty source.
  const Case cases[] = {
      {people(), {"NAME\tTchars[1:20]\t1", "AGE\tTnumeric[1:20]\t2"},
       "DBF file or Xbase file\nSuccessfully found the columns in the data source"},
      {dir / "orders.csv", {"id\tinteger\t1", "name\tstring[4]\t2", "qty\tinteger\t3"},
       "Tab separated file or CSV file\nSuccessfully found the columns in the data source"},
      {dir / "empty.csv", {}, "Error: Data Source is missing or empty"},
      {dir / "nothing.here", {}, "Error: Cannot determine the structure"},
  };
  const std::string tick = picture("tick.bmp");
  const std::string cross = picture("cross.bmp");
  ASSERT_FALSE(tick.empty());
  // If both pictures had the same bytes, the comparison of the status button below could not tell
  // success from failure. The check before it rules out a tick that failed to load.
  ASSERT_NE(tick, cross);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    load("datasourcestructuredlg", {"DataSource=" + c.source, "ReadOnly=0"});
    EXPECT_EQ(structure_items(), c.entries);
    EXPECT_EQ(status(), c.status);
    // The button follows from the entries: no columns means the cross, otherwise the tick.
    EXPECT_EQ(rt::GETPICTURE(s("btnstatus")), c.entries.empty() ? cross : tick);
    EXPECT_EQ(rt::GETCAPTION(s("lstdbfields")), "Column Name\tData Type\tOriginal Position");
    EXPECT_EQ(rt::GETTEXT(s("edtdatasource")), c.source);
    // The first entry is shown in the edit fields.
    EXPECT_EQ(rt::GETTEXT(s("edtname")), c.entries.empty() ? "" : c.entries[0].substr(0, c.entries[0].find('\t')));
    rt::UNLOAD(page("datasourcestructuredlg"));
  }
  // The status box shows the status with the stop icon after a failure.
  load("datasourcestructuredlg", {"DataSource=" + dir / "empty.csv", "ReadOnly=1"});
  // The box opens within the click, so its answer is queued before.
  driver.queue(answer("OK"));
  click_("btnstatus");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "msgbox \"Status\" \"Error: Data Source is missing or empty\" [OK] -> 1");
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbeditStructureTest, EditingCommandsReorderAddRemoveAndRename) {
  // The file does not exist, so the list starts empty. ReadOnly=no leaves the page editable, just
  // as 0 does.
  load("datasourcestructuredlg", {"DataSource=" + dir / "none.tab", "ReadOnly=no"});
  const rt::Value& list = s("lstdbfields");
  // Nothing to work on: Up, Down, Remove beep; Save does nothing.
  beeps();
  for (const char* b : {"btnup", "btndown", "btnremove", "btnsave"}) click_(b);
  EXPECT_EQ(beeps(), 3);
  click_("btnnew");
  // A new column has no original position, so the entry ends with a tab and nothing behind it.
  EXPECT_EQ(structure_items(), (std::vector<std::string>{"New1\tstring[255]\t"}));
  EXPECT_EQ(index(list), 1);
  EXPECT_EQ(rt::GETTEXT(s("edtname")), "New1");
  EXPECT_EQ(rt::GETCOMBOTEXT(s("cbodatatype")), "string[255]");

  // New after New1 and New7 gives New8, inserted after the selected entry.
  rt::ADDITEM(list, "New7\tinteger\t3");
  rt::ADDITEM(list, "\"a b\"\treal\t4");
  // The insertion point depends on the selection: with New1 selected, the new entry lands in place
  // 2 and moves the others down.
  rt::SETLISTINDEX(list, 1);
  click_("btnnew");
  EXPECT_EQ(structure_items(), (std::vector<std::string>{"New1\tstring[255]\t", "New8\tstring[255]\t",
                                                         "New7\tinteger\t3", "\"a b\"\treal\t4"}));
  EXPECT_EQ(index(list), 2);

  // Save keeps the position; a quoted name stays one token.
  act(select("datasourcestructuredlg", "lstdbfields", 3));
  EXPECT_EQ(rt::GETTEXT(s("edtname")), "New7");
  act(kesh::act::fill("datasourcestructuredlg", "edtname", "Qty"));
  rt::SETCOMBOTEXT(s("cbodatatype"), "fixed");
  // Writes the edit fields back into entry 3. The result, "Qty" with type fixed and its old
  // position 3, shows in the complete list further down.
  click_("btnsave");
  act(select("datasourcestructuredlg", "lstdbfields", 4));
  EXPECT_EQ(rt::GETTEXT(s("edtname")), "\"a b\"");
  EXPECT_EQ(rt::GETCOMBOTEXT(s("cbodatatype")), "real");

  // Down at the last beeps; Up moves and keeps the selection on the moved entry.
  beeps();
  click_("btndown");
  EXPECT_EQ(beeps(), 1);
  click_("btnup");
  // "a b" has moved from 4 to 3, and Qty is now last.
  EXPECT_EQ(index(list), 3);
  act(select("datasourcestructuredlg", "lstdbfields", 1));
  click_("btnup");
  // The one beep comes from Up on the first entry; the successful Up before it was silent.
  EXPECT_EQ(beeps(), 1);
  click_("btndown");
  EXPECT_EQ(index(list), 2);
  // Down has exchanged New1 and New8, so the selection on place 2 is New1, the entry that Remove
  // takes out next.
  EXPECT_EQ(structure_items(), (std::vector<std::string>{"New8\tstring[255]\t", "New1\tstring[255]\t",
                                                         "\"a b\"\treal\t4", "Qty\tfixed\t3"}));
  click_("btnremove");
  EXPECT_EQ(structure_items(),
            (std::vector<std::string>{"New8\tstring[255]\t", "\"a b\"\treal\t4", "Qty\tfixed\t3"}));

  // Next hands the entries on; the page stays loaded for the runner.
  click_("idok");
  rt::Value& p = page("datasourcestructuredlg");
  EXPECT_TRUE(SYSTEM::ISLOADED(p));
  // The columns are numbered by their place in the list, while the last part of each text still
  // tells the original position. Three entries were handed on, so a fourth reads as empty.
  EXPECT_EQ(rt::GETARRAYVALUE(p, "Columns[1]"), "New8\tstring[255]\t");
  EXPECT_EQ(rt::GETARRAYVALUE(p, "Columns[3]"), "Qty\tfixed\t3");
  EXPECT_EQ(rt::GETARRAYVALUE(p, "Columns[4]"), "");
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbeditStructureTest, TheReadOnlyFormStillShowsEntriesAndHandsThemOn) {
  rt::Value& p = load("datasourcestructuredlg", {"DataSource=" + people(), "ReadOnly=1"});
  // In the read-only form the commands that change the list disappear, while the edit fields and
  // Save stay in view but are disabled.
  for (const char* name : {"btnup", "btndown", "btnnew", "btnremove"}) EXPECT_FALSE(visible(name)) << name;
  for (const char* name : {"edtname", "cbodatatype", "btnsave"}) EXPECT_FALSE(enabled(name)) << name;
  for (const char* name : {"btnviewcode", "btnstatus", "idok", "lstdbfields"}) EXPECT_TRUE(enabled(name)) << name;
  act(select("datasourcestructuredlg", "lstdbfields", 2));
  EXPECT_EQ(rt::GETTEXT(s("edtname")), "AGE");
  EXPECT_EQ(rt::GETCOMBOTEXT(s("cbodatatype")), "Tnumeric[1:20]");

  // The table declaration: shown, and copied only when a line was picked.
  driver.queue(kesh::act::choose("end record"));
  driver.queue(answer("OK"));
  click_("btnviewcode");
  const std::string code = rt::GETTEXT_CLIPBOARD(SYSTEM::Sysclipboard);
  // The line picked was "end record", yet AGE is on the clipboard, so the whole declaration is
  // copied and not just that line.
  EXPECT_NE(code.find("AGE"), std::string::npos) << code;
  EXPECT_NE(boxes().back().find("Successfully copied table declaration to clipboard."), std::string::npos);

  // Next hands the columns on in the same form as the editable page does.
  click_("idok");
  EXPECT_EQ(rt::GETARRAYVALUE(p, "Columns[1]"), "NAME\tTchars[1:20]\t1");
  EXPECT_EQ(rt::GETARRAYVALUE(p, "Columns[2]"), "AGE\tTnumeric[1:20]\t2");
  EXPECT_TRUE(errors().empty());
}

// The dBASE header read by hand: version, record count, header and record length, field names,
// types and lengths.
std::string xbase_header(const std::string& file) {
  // Binary mode keeps line-break conversion from shifting the byte positions used below.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fixed part takes 32 bytes and at least one more must follow for the end mark; the reads
  // below rely on this.
  if (bytes.size() < 33) return "short";
  // Low byte first. The casts matter because a plain char of 0x80 or more may be negative and
  // would spoil the sum.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
  std::ostringstream out;
  // Takes only the low two bytes of the record count, enough for the small files written here.
  out << "records " << (static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8) << " header "
      << u16(8) << " record " << u16(10);
  // Each field description takes 32 bytes, and a carriage return ends the list. The length is
  // tested before bytes[at] is read, so a cut-off file ends the loop instead of reading past the
  // end. Within a description the name ends at its zero byte, the type letter is at offset 11 and
  // the length at offset 16.
  for (std::size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32)
    out << " " << std::string(bytes.c_str() + at) << ":" << bytes[at + 11] << static_cast<int>(static_cast<unsigned char>(bytes[at + 16]));
  return out.str();
}

// The unit's handler has no box for a failed write: the box names the file and the failure, and
// the work goes on.
TEST_F(DbeditStructureTest, ADataFileThatCannotBeWrittenIsReportedWithItsName) {
  // The folder does not exist, so the file cannot be opened for writing. The last check makes sure
  // it was not created on the way.
  const std::string name = dir / "nowhere/people.dbf";
  driver.queue(answer("OK"));
  DBEDIT::DATASOURCEMODIFYDLG(name, {"NAME\tTchars[1:20]\t1"});
  ASSERT_EQ(boxes().size(), 1u);
  // rfind with start 0 finds the text only at the very beginning, which makes this a test of how
  // the box starts.
  EXPECT_EQ(boxes()[0].rfind("msgbox \"Error\" \"'" + name + "'\\nThis file name is not allowed (error 657).\\n"
                             "File(s) were not saved", 0), 0u) << boxes()[0];
  EXPECT_TRUE(errors().empty());
  // The failure has been dealt with by showing the box, and no error is left pending for the next
  // call.
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST_F(DbeditStructureTest, ANewDataFileIsCreatedFromAColumnList) {
  // The upper-case extension checks that the format is recognised whatever the case.
  const std::string name = dir / "people.DBF";
  const std::vector<std::string> columns = {"NAME\tTchars[1:20]\t1", "AGE\tTnumeric[1:20]\t2"};
  driver.queue(answer("OK"));
  DBEDIT::DATASOURCEMODIFYDLG(name, columns);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("\"Created: " + name + "\""), std::string::npos) << boxes()[0];
  std::string fields, message;
  // Reads the new file back through the unit's own structure routine, so that writing and reading
  // must agree on names and types.
  DBUTIL::FILETYPEINFOSTRUCTURE(name, rt::Value(), fields, message);
  EXPECT_EQ(message, "");
  EXPECT_NE(fields.find("NAME : Tchars[1:20]"), std::string::npos) << fields;
  EXPECT_NE(fields.find("AGE : Tnumeric[1:20]"), std::string::npos) << fields;
  // The header is 32 bytes, two field descriptions of 32 and one end mark: 32 + 64 + 1 = 97. A
  // record is the deletion flag and two fields of 20: 1 + 20 + 20 = 41.
  EXPECT_EQ(xbase_header(name), "records 0 header 97 record 41 NAME:C20 AGE:N20");
  // Python's dbfread, where installed, reads it too.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0) {
    // The output goes through a file because std::system returns only the exit status. Where the
    // import fails, this part is skipped and the test still passes.
    const std::string out = dir / "dbfread.txt";
    const std::string command = "/usr/bin/python3 -c 'import sys,dbfread; t=dbfread.DBF(sys.argv[1]); "
                                "print(t.field_names, len(list(t)))' '" + name + "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "['NAME', 'AGE'] 0");
  }

  // An existing file is not written: its column list is shown titled "(modify)".
  const auto written = std::filesystem::last_write_time(name);
  // The same call with the same columns now takes the other branch, since the file exists. Its
  // list is shown in a box, which needs an answer too.
  driver.queue(answer("OK"));
  DBEDIT::DATASOURCEMODIFYDLG(name, columns);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("\"" + name + " (modify)\""), std::string::npos) << boxes()[1];
  EXPECT_NE(boxes()[1].find("NAME"), std::string::npos) << boxes()[1];
  // The unchanged write time shows that the file was not rewritten with equal content.
  EXPECT_EQ(std::filesystem::last_write_time(name), written);

  // Other formats are refused and nothing is written.
  driver.queue(answer("OK"));
  DBEDIT::DATASOURCEMODIFYDLG(dir / "people.csv", columns);
  // "/" binds tighter than "+", so the path is joined before it goes into the expected text.
  EXPECT_EQ(boxes().back(), "msgbox \"Ide\" \"'" + dir / "people.csv" +
                                "'\\nCannot create Data Source, this file format is not allowed\" [OK] -> 1");
  EXPECT_FALSE(std::filesystem::exists(dir / "people.csv"));

  // Neither is a folder or a link to nowhere of that name.
  std::filesystem::create_directory(dir / "folder.dbf");
  // The link points to a file that does not exist. A check that follows links would take the name
  // for free, and writing would then create gone.dbf through the link.
  std::filesystem::create_symlink(dir / "gone.dbf", dir / "link.dbf");
  for (const char* other : {"folder.dbf", "link.dbf"}) {
    driver.queue(answer("OK"));
    DBEDIT::DATASOURCEMODIFYDLG(dir / other, columns);
    // Both names count as existing and get the "(modify)" box, just like a real file.
    EXPECT_NE(boxes().back().find("\"" + dir / other + " (modify)\""), std::string::npos) << boxes().back();
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.dbf"));
  // Tests the target of the link: nothing was written through it.
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.dbf"));
  // No temporary is left beside the files.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  // Every queued answer was used, so each call above showed the box it was expected to show.
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
