// The windows of the data source wizard and the data source explorer by a person's own mouse and
// keys, each with what its callback gives the mouse and keys: a step of the wizard not yet open
// takes no click; in the field chooser a double click on a field of the left list adds it to the
// chosen fields and one on a chosen field makes it a key; in the explorer Choose... opens the
// file chooser of the kind chosen and shows the file picked, the structure page shows the entry
// the arrow keys move to, and in the SQL login the authentication chosen disables or enables the
// user name and the password, and a double click on a table of the server's list takes it.
#include <gtest/gtest.h>

#include <filesystem>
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

// A point on a row (from 1 or 2) of an icon list without headings: a row is some 14 pixels high
// without a picture and some 18 with one.
std::pair<int, int> list_row(const Person& p, Window w, const std::string& window, const std::string& list, int row,
                             int dx) {
  const auto [x, y] = p.middle(w, window, list);
  const test::XRect r = Printed::of(p.printed, window).controls.at(list);
  return {x - r.width / 4 + dx, y - r.height / 2 + (row == 1 ? 9 : 24)};
}

const char* const kOrders = "id,name,qty\n1,tea,3\n2,milk,1\n";

TEST(DataSourceWindowsByHand, TheWizardAndItsFieldChooser) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string shop = s.dir.file("prog/Shop.cls");
  std::filesystem::create_directories(s.dir.file("prog"));
  test::write_file(shop, "class Shop\nfunction main\nend function\nend\n");
  const std::string orders = s.dir.file("prog/orders.csv");
  test::write_file(orders, kOrders);
  const std::string chooser = "click createdatasourcedlg pushbutton2\nprint chooseitemsdlg\n";
  const std::string cancel_chooser = "print chooseitemsdlg\nclick chooseitemsdlg btncancel\n";
  auto chosen = [](const Seen& seen) { return Printed::of(seen.printed, "chooseitemsdlg").items("lstright"); };
  const std::vector<PersonRow> rows = {
      {"Add Data Source: a click on a step not yet open does nothing", "print createdatasourcedlg\n",
       [](Person& p) {
         const Printed d = Printed::of(p.printed, "createdatasourcedlg");
         ASSERT_EQ(d.value("pushbutton2", "enabled"), "1") << "the first step did not take the file";
         ASSERT_EQ(d.value("pushbutton3", "enabled"), "0");
         p.click(p.window("createdatasourcedlg"), "createdatasourcedlg", "pushbutton3");
         EXPECT_TRUE(p.x.settle());
       },
       "print createdatasourcedlg\n",
       [&](const Seen& seen) {
         EXPECT_EQ(s.x().by_role("dialogdlg"), 0u) << "the Data View was laid out";
         EXPECT_EQ(Printed::of(seen.printed, "createdatasourcedlg").value("pushbutton4", "enabled"), "0");
       }},
      {"Field chooser: a double click on a field of the left list adds it", chooser,
       [](Person& p) {
         const Window w = p.window("chooseitemsdlg");
         EXPECT_EQ(Printed::of(p.printed, "chooseitemsdlg").items("lstright"), std::vector<std::string>{"id"});
         const auto [x, y] = list_row(p, w, "chooseitemsdlg", "lstleft", 2, 0);
         p.x.double_click(w, x, y);
       },
       cancel_chooser, [&](const Seen& seen) { EXPECT_EQ(chosen(seen), (std::vector<std::string>{"id", "name"})); }},
      {"Field chooser: a double click on a chosen field makes it a key", chooser,
       [](Person& p) {
         const Window w = p.window("chooseitemsdlg");
         const auto [x, y] = list_row(p, w, "chooseitemsdlg", "lstright", 1, 20);
         p.x.double_click(w, x, y);
       },
       cancel_chooser,
       [&](const Seen& seen) {
         EXPECT_EQ(chosen(seen), std::vector<std::string>{"id (field 1 of primary key)"});
         EXPECT_EQ(Printed::of(seen.printed, "chooseitemsdlg").caption("lblprimarykey"), "id");
       }},
  };
  s.run("menu main file_open\nfile " + quoted(shop) +
            "\nmenu main program_add_database\nclick createdatasourcedlg pushbutton1\nfile " + quoted(orders) + "\n",
        rows, "click createdatasourcedlg cancelbutton\n" + std::string(kQuit));
}

TEST(DataSourceWindowsByHand, TheExplorerItsPagesAndTheSqlLogin) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string orders = s.dir.file("orders.csv");
  test::write_file(orders, kOrders);
  // The query tool's stand-in, which lists one table of the server.
  const std::string server = s.dir.file("Microsoft SQL Server/Binn/");
  std::filesystem::create_directories(server);
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/sqltool", server + "sqlcmd.exe");
  test::write_file(s.dir.file("answers.txt"),
                   "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n"
                   "@@ select * from (\nDatabase\tType\tSchema\tName\n--------\t----\t------\t----\n"
                   "Sales\tTABLE\tdbo\tPrices\n\n(1 rows affected)\n");
  s.environment = {{"PATH", "/usr/bin:/bin:" + server.substr(0, server.size() - 1)}, {"SQLTOOL_DIR", s.dir.path()}};
  const std::vector<PersonRow> rows = {
      {"Table view: a double click on a table takes it, as OK does",
       "select choosedatasourcedlg cbotypeofdata 5\n"
       "fill choosedatasourcedlg edtdatasource \"Driver=sqlcmd;Server=dbhost;Database=Sales;Uid=sa;Pwd=s3cret;\"\n"
       "click choosedatasourcedlg btnchoose\nclick odbc btnok\nprint tableviewdlg\n",
       [](Person& p) {
         const Window w = p.window("tableviewdlg");
         const Printed d = Printed::of(p.printed, "tableviewdlg");
         ASSERT_EQ(d.items("iconlist1").size(), 1u);
         // The list's first row, below its headings.
         const auto [x, y] = p.middle(w, "tableviewdlg", "iconlist1");
         const test::XRect r = d.controls.at("iconlist1");
         p.x.double_click(w, x - r.width / 4, y - r.height / 2 + 26);
       },
       "print choosedatasourcedlg\n",
       [](const Seen& seen) {
         const std::string source = Printed::of(seen.printed, "choosedatasourcedlg").value("edtdatasource", "text");
         EXPECT_NE(source.find("Dataschema=dbo.Prices;"), std::string::npos) << source;
       }},
      {"SQL login: Windows authentication disables the user name and the password",
       "select choosedatasourcedlg cbotypeofdata 5\nclick choosedatasourcedlg btnchoose\nprint odbc\n",
       [](Person& p) {
         const Printed d = Printed::of(p.printed, "odbc");
         EXPECT_EQ(d.value("sql_authentication", "value"), "1");
         EXPECT_EQ(d.value("uid", "enabled"), "1");
         p.click(p.window("odbc"), "odbc", "trusted_connection");
       },
       "print odbc\n",
       [](const Seen& seen) {
         const Printed d = Printed::of(seen.printed, "odbc");
         EXPECT_EQ(d.value("uid", "enabled"), "0");
         EXPECT_EQ(d.value("pwd", "enabled"), "0");
       }},
      {"SQL login: SQL authentication enables them again", "print odbc\n",
       [](Person& p) { p.click(p.window("odbc"), "odbc", "sql_authentication"); },
       "print odbc\nclick odbc btncancel\n",
       [](const Seen& seen) {
         const Printed d = Printed::of(seen.printed, "odbc");
         EXPECT_EQ(d.value("uid", "enabled"), "1");
         EXPECT_EQ(d.value("pwd", "enabled"), "1");
       }},
      {"Choose Data Source: Choose... opens the file chooser of the kind and shows the file picked",
       "select choosedatasourcedlg cbotypeofdata 4\nprint choosedatasourcedlg\n",
       [&](Person& p) {
         p.answer_new([&] { p.click(p.window("choosedatasourcedlg"), "choosedatasourcedlg", "btnchoose"); }, "Return",
                      orders);
       },
       "print choosedatasourcedlg\n",
       [&](const Seen& seen) {
         EXPECT_EQ(Printed::of(seen.printed, "choosedatasourcedlg").value("edtdatasource", "text"), orders);
       }},
      {"Data Source Structure: Home and Down in the fields show the second field's name",
       "click choosedatasourcedlg idok\nprint datasourcestructuredlg\n",
       [](Person& p) {
         const Window w = p.window("datasourcestructuredlg");
         const Printed d = Printed::of(p.printed, "datasourcestructuredlg");
         ASSERT_EQ(d.items("lstdbfields").size(), 3u);
         EXPECT_EQ(d.value("edtname", "text"), "id");
         // A row of the list, below its headings; Home goes to the first.
         const auto [x, y] = p.middle(w, "datasourcestructuredlg", "lstdbfields");
         const test::XRect r = d.controls.at("lstdbfields");
         p.x.click(w, x - r.width / 4, y - r.height / 2 + 28);
         p.key(w, "Home");
         p.key(w, "Down");
       },
       "print datasourcestructuredlg\nclick datasourcestructuredlg idcancel\n",
       [](const Seen& seen) {
         const Printed d = Printed::of(seen.printed, "datasourcestructuredlg");
         EXPECT_EQ(d.value("lstdbfields", "index"), "2");
         EXPECT_EQ(d.value("edtname", "text"), "name");
       }},
  };
  s.run("menu main tools_explore_db\n", rows, kQuit);
}

}  // namespace
