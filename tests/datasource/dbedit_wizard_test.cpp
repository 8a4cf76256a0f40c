// The Add Data Source wizard: the names a data file gives and the refusals of the first step, the
// fields offered and the texts generated for Xbase and other files, laying out the dialogs,
// the tunes, and what every way of closing hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "datasource/dbedit.h"
#include "dialogs/propedit.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "editor/textedit.h"
#include "dbutil_fixture.h"
#include "kesh/headless/headless.h"
#include "kesh/kesh.h"
#include "kesh/recorder.h"
#include "kesh/stand_in.h"
#include "library/profstr.h"
#include "program/projedit.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/ide_folder.h"

namespace {

using kesh::act::answer;
using kesh::act::click;
using kesh::act::select;

const char* const W = "createdatasourcedlg";
const char* const C = "chooseitemsdlg";

// Dialog templates whose caption shows what the wizard handed over, and a class template that
// lists its properties one per line.
const char* const TEMPLATES =
    "[GenOptionsDlg]\nGridWidth=4\nGridHeight=6\n\n"
    "[Template.DataViewDialog.cls]\n"
    "1=$DlgName$ DIALOG\n2=BEGIN\n3=    NAME=$DlgName$\n4=    TYPEOF=Dialog\n5=    POSITION=20 20 200 100\n"
    "6=    CAPTION=\"$Caption$|$ClassName$|$Offset$|$BrowseButtons$|$DbFile$|$PrimaryKey$|$Label1$|$Label2$\"\n"
    "7=END\n\n"
    "[Template.DatabaseDialog.cls]\n"
    "1=Name=$Name$\n2=DlgName=$DlgName$\n3=DlgRecName=$DlgRecName$\n4=DlgFields=$DlgFields1$,$DlgFields2$\n"
    "5=DbFile=$DbFile$\n6=PrimaryKey=$PrimaryKey$\n7=DbFields=$DbFields1$,$DbFields2$\n"
    "8=DbTypes=$DbTypes1$,$DbTypes2$\n9=DbDeclares1=$DbDeclares1$\n10=DbDeclares2=$DbDeclares2$\n";

struct Tones : kesh::Recorder {
  std::vector<std::pair<int32_t, int32_t>> notes;
  int32_t Sound(int32_t frequency, int32_t milliseconds) override {
    notes.emplace_back(frequency, milliseconds);
    return 0;
  }
};

using Tune = std::vector<std::pair<int32_t, int32_t>>;
const Tune T1 = {{264, 100}, {330, 100}, {396, 200}};
const Tune T2 = {{297, 100}, {374, 100}, {440, 200}};
const Tune T3 = {{330, 100}, {418, 100}, {495, 200}};
const Tune T4 = {{352, 100}, {440, 100}, {528, 200}};
const Tune T5 = {{264, 100}, {330, 100}, {396, 100}, {528, 200}, {396, 100}, {528, 200}};

class WizardTest : public testing_dbutil::DbutilTest {
 protected:
  WizardTest() {
    ide.make_folder("prog");
    ide.make_folder("data");
    std::ofstream(ide.ini(), std::ios::binary) << TEMPLATES;
    IDECORE::set_ide_ini_file(ide.ini());
    DBEDIT::DBEDIT_UNITINIT();
  }
  ~WizardTest() override {
    rt::Value& w = DBEDIT::window(W);
    if (SYSTEM::ISLOADED(w)) {
      rt::SETCAPTION(ctl("cancelbutton"), "Cancel");
      rt::UNLOAD(w);
    }
    DBEDIT::DBEDIT_UNITFINAL();
    IDECORE::set_ide_ini_file(std::nullopt);
  }

  const rt::Value& ctl(const char* name) { return DBEDIT::control(W, name); }
  std::string caption(const char* name) { return rt::GETCAPTION(ctl(name)); }
  std::string text(const char* name) { return rt::GETTEXT(ctl(name)); }
  bool enabled(const char* name) {
    bool on = false;
    rt::GETENABLED(ctl(name), on);
    return on;
  }
  // The step buttons enabled, as "1..5" digits.
  std::string steps() {
    std::string out;
    for (char n = '1'; n <= '5'; ++n)
      if (enabled((std::string("pushbutton") + n).c_str())) out += n;
    return out;
  }
  // The wizard's message boxes shown since the last call, each as the headless display records it.
  std::vector<std::string> boxes() {
    std::vector<std::string> out;
    // The Dialog window's own question when it is closed is not the wizard's.
    for (const std::string& q : kesh::headless()->questions)
      if (q.rfind("msgbox ", 0) == 0 && q.rfind("msgbox \"Dialog Editor\"", 0) != 0) out.push_back(q);
    kesh::headless()->questions.clear();
    return out;
  }
  // Whether exactly one box was shown since the last call, with this text.
  ::testing::AssertionResult one_box(const std::string& text) {
    const std::vector<std::string> shown = boxes();
    if (shown.size() == 1 && shown[0].find(" " + kesh::quote_text(text) + " [") != std::string::npos)
      return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure() << "expected " << kesh::quote_text(text);
    for (const std::string& s : shown) r << "\n shown: " << s;
    return r;
  }
  std::string folder() { return ide.file("prog/"); }
  // Files in the environment's folder that a layout pass may have left behind.
  std::vector<std::string> temporaries() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(ide.file("bin")))
      if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
    return out;
  }

  // The wizard shown modeless, so that each step can be taken and looked at in turn.
  void open(const std::string& files = "") {
    rt::Value& w = DBEDIT::window(W);
    rt::LOAD(w);
    rt::SETCAPTION_WINDOW(w, "Program-Add Data Source");
    rt::SETTEXT(ctl("edtmaindir"), folder());
    rt::SETTEXT(ctl("edtfilelist"), files);
    rt::SHOW(w, 0);
  }
  // Clicks a step button with the answers its dialogs will need.
  void step(int n, std::vector<kesh::Action> answers = {}) {
    driver.queue(std::move(answers));
    ASSERT_TRUE(driver.click(W, "pushbutton" + std::to_string(n)));
    EXPECT_EQ(driver.pending(), 0u) << "step " << n;
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  }
  static std::vector<kesh::Action> with_ok(std::vector<kesh::Action> actions) {
    actions.push_back(answer("OK"));
    return actions;
  }
  static std::vector<kesh::Action> choose(const std::string& file) { return {kesh::act::file(file)}; }
  // Every field to the right, the first one made the key.
  static std::vector<kesh::Action> all_with_first_key() {
    return {click(C, "btnallright"), select(C, "lstright", 1), click(C, "btnkey"), click(C, "btnok")};
  }
  // Closing the Dialog window, saving or not.
  static std::vector<kesh::Action> close_editor(bool save) {
    return {kesh::act::close("dialogdlg"), answer(save ? "&Yes" : "&No")};
  }

  // An Xbase file of the given columns (name TAB type TAB position).
  std::string xbase(const std::string& name, const std::vector<std::string>& columns) {
    driver.queue(answer("OK"));
    DBEDIT::DATASOURCEMODIFYDLG(name, columns);
    kesh::headless()->questions.clear();
    return name;
  }
  std::string people() {
    return xbase(ide.file("data/Sales 2009.dbf"), {"NAME\tTchars[1:20]\t1", "AGE\tTnumeric[1:20]\t2"});
  }

  test::IdeFolder ide;
  Tones tones;
  kesh::ScopedApi use{tones};
};

TEST_F(WizardTest, StepOneNamesTheClassOrSaysWhyNot) {
  const std::string sales = people();
  ide.write("data/order_lines.xml",
            "<?xml version=\"1.0\"?>\n<lines><line><id>1</id><qty>2</qty></line>"
            "<line><id>2</id><qty>5</qty></line></lines>\n");
  ide.write("data/empty.tab", "");
  const std::string src = "\t'" + sales + "'\n";
  const std::string m2_head = "The following Data Source:\n\n" + src + "\nand its database class:\n\n\t'Sales2009'\n\n";
  struct Case {
    const char* what;
    std::string file;
    std::string program_files;
    std::vector<std::pair<std::string, std::string>> existing;  // file in the program folder, contents
    std::string class_name;                                      // when accepted
    std::string message;                                         // when refused
  };
  const Case cases[] = {
      {"blanks are dropped", sales, "/p/Main.cls\n/p/Main.rc\n", {}, "Sales2009", ""},
      {"underscores are dropped", ide.file("data/order_lines.xml"), "", {}, "orderlines", ""},
      {"an empty class file is no obstacle", sales, "", {{"Sales2009.cls", ""}}, "Sales2009", ""},
      {"a program file of the same name in another case and folder", sales, "/p/Main.cls\n/other/sales2009.RC\n",
       {}, "",
       m2_head +
           "cannot be added to the program. There are already files with the same\n"
           "name that are part of the program. The Data Source and its class must\n"
           "have different names from all other files in the program."},
      {"the class file exists", sales, "", {{"Sales2009.cls", "x"}, {"Sales2009.rc", "y"}}, "",
       m2_head +
           "cannot be added to the program. The Add Database command needs to\n"
           "create files using these names, but files using the same names already exist.\n(" +
           folder() + "Sales2009.cls) already exists."},
      {"the resource file exists", sales, "", {{"Sales2009.rc", "y"}}, "",
       m2_head +
           "cannot be added to the program. The Add Database command needs to\n"
           "create files using these names, but files using the same names already exist.\n(" +
           folder() + "Sales2009.rc) already exists."},
      {"an unreadable data file", ide.file("data/empty.tab"), "", {}, "",
       "The following Data Source:\n\n\t'" + ide.file("data/empty.tab") +
           "'\n\ncannot be added to the program because of the following error:\n\nData Source is missing or empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, contents] : c.existing) ide.write("prog/" + name, contents);
    open(c.program_files);
    tones.notes.clear();
    std::vector<kesh::Action> user = choose(c.file);
    if (!c.message.empty()) user.push_back(answer("OK"));
    step(1, user);
    if (c.message.empty()) {
      EXPECT_EQ(boxes(), std::vector<std::string>{});
      EXPECT_EQ(caption("lblclassname1"), c.class_name);
      EXPECT_EQ(caption("lblinfo1"), c.file);
      EXPECT_EQ(steps(), "12");
      EXPECT_EQ(tones.notes, T1);
    } else {
      EXPECT_TRUE(one_box(c.message));
      EXPECT_EQ(caption("lblinfo1"), "");
      EXPECT_EQ(steps(), "1");
      EXPECT_TRUE(tones.notes.empty());
    }
    rt::UNLOAD(DBEDIT::window(W));
    for (const auto& e : c.existing) std::filesystem::remove(ide.file("prog/" + e.first));
  }
  // Cancelling the file dialog changes nothing and says nothing.
  open();
  step(1, choose(sales));
  step(1, {kesh::act::cancel()});
  EXPECT_EQ(boxes(), std::vector<std::string>{});
  EXPECT_EQ(caption("lblinfo1"), sales);
  EXPECT_EQ(steps(), "12");
  EXPECT_TRUE(errors().empty());
}

// Ten fields of an Xbase file in the program's folder, three of them in the Data View.
class XbaseWalk : public WizardTest {
 protected:
  std::string stock() {
    std::vector<std::string> columns;
    for (int i = 1; i <= 10; ++i)
      columns.push_back("F" + std::to_string(i) + "\tTchars[1:" + std::to_string(i) + "]\t" + std::to_string(i));
    return xbase(ide.file("prog/Stock.dbf"), columns);
  }
  // F1, F2 and F3 chosen, F2 the key.
  static std::vector<kesh::Action> three_fields() {
    return {select(C, "lstleft", 2), click(C, "btnright"), select(C, "lstleft", 3), click(C, "btnright"),
            select(C, "lstright", 2), click(C, "btnkey"), click(C, "btnok")};
  }
  // The caption of the dialog in a saved resource text.
  static std::string dialog_caption(const std::string& rc) {
    const auto at = rc.find("CAPTION=\"");
    if (at == std::string::npos) return "<none>";
    return rc.substr(at + 9, rc.find('"', at + 9) - at - 9);
  }
  std::vector<std::string> items(const rt::Value& list) {
    std::vector<std::string> out;
    int32_t n = 0;
    rt::GETLISTCOUNT(list, n);
    for (int32_t i = 1; i <= n; ++i) out.push_back(rt::GETLIST(list, i));
    return out;
  }
};

TEST_F(XbaseWalk, EveryStepInTurnWithItsTexts) {
  const std::string file = stock();
  open("/p/Main.cls\n");
  step(1, choose(file));
  const std::string declarations = text("edtdbdeclares1");
  ASSERT_EQ(std::count(declarations.begin(), declarations.end(), '\n'), 11) << declarations;
  // The deletion flag's declaration, as the class gets it (without indentation).
  std::string flag_line = declarations.substr(0, declarations.find('\n'));
  std::erase_if(flag_line, [](char c) { return c == '\t' || c == '\r'; });
  EXPECT_EQ(PROFSTR::STRWORD(flag_line, 1), "delete_flag");

  // The chooser offers the ten fields without the deletion flag, the first one chosen.
  step(2, three_fields());
  EXPECT_EQ(items(ctl("listinfo2")),
            (std::vector<std::string>{"F1", "F2 (field 1 of primary key)", "F3"}));
  EXPECT_EQ(caption("lblinfo2"), "F2");
  EXPECT_EQ(steps(), "123");
  EXPECT_TRUE(enabled("listinfo2"));

  // The Data View: three fields, offset 16 * 3 + 9, browse buttons, the data file with its path.
  step(3, close_editor(true));
  EXPECT_EQ(dialog_caption(text("edtdataviewrctext")), "Stock.dbf|Stock|57|1|" + file + "|F2|F1|F2");
  EXPECT_EQ(steps(), "1234");
  // The Record View: every field but the flag, offset 16 * 10 + 9, the data file by its bare name.
  step(4, close_editor(true));
  EXPECT_EQ(dialog_caption(text("edtrecordviewrctext")), "Stock.dbf|Stock|169|0|Stock.dbf|F2|F1|F2");
  EXPECT_EQ(steps(), "12345");
  EXPECT_EQ(boxes(), std::vector<std::string>{});

  step(5);
  const std::string flag_type = PROFSTR::STRWORD(flag_line, 3).substr(0, PROFSTR::STRWORD(flag_line, 3).find('['));
  EXPECT_EQ(text("edtclasstext"),
            "Name=Stock\r\nDlgName=StockDlg\r\nDlgRecName=StockRecDlg\r\nDlgFields=F1,F2\r\nDbFile=" + file +
                "\r\nPrimaryKey=F2\r\nDbFields=delete_flag,F1\r\nDbTypes=" + flag_type +
                ",Tchars\r\nDbDeclares1=" + flag_line + "\r\nDbDeclares2=F1 : Tchars[1:1]\r\n");
  EXPECT_EQ(caption("lblinfo5"), "Finished " + file);
  EXPECT_EQ(caption("cancelbutton"), "Close");
  EXPECT_EQ(steps(), "1");
  Tune all;
  for (const Tune* t : {&T1, &T2, &T3, &T4, &T5}) all.insert(all.end(), t->begin(), t->end());
  EXPECT_EQ(tones.notes, all);
  EXPECT_TRUE(temporaries().empty());
  EXPECT_TRUE(errors().empty());
}

TEST_F(XbaseWalk, UnsavedLayoutsAndRepeatedSteps) {
  const std::string file = stock();
  open();
  step(1, choose(file));
  step(2, three_fields());
  // Closing the Dialog window without saving the first time: nothing to go on with.
  step(3, with_ok(close_editor(false)));
  EXPECT_TRUE(one_box("The Data View dialog has not been saved.\n\n"
                      "Please re-edit the field layout and save the changes after editing.\n"));
  EXPECT_EQ(steps(), "123");
  // A save within the same second as the temporary file was written still counts.
  step(3, close_editor(true));
  const std::string data_view = text("edtdataviewrctext");
  ASSERT_NE(data_view, "");
  EXPECT_EQ(steps(), "1234");
  // Opened again and closed without saving: the saved layout stays, silently.
  step(3, close_editor(false));
  EXPECT_EQ(boxes(), std::vector<std::string>{});
  EXPECT_EQ(text("edtdataviewrctext"), data_view);
  EXPECT_EQ(steps(), "1234");
  step(4, with_ok(close_editor(false)));
  EXPECT_TRUE(one_box("The Record View dialog has not been saved.\n\n"
                      "Please re-edit the record view and save the changes after editing.\n"));
  EXPECT_EQ(steps(), "1234");
  step(4, close_editor(true));
  EXPECT_NE(text("edtrecordviewrctext"), "");
  // The fields chosen again: both layouts are gone and made afresh.
  step(2, {click(C, "btnok")});
  EXPECT_EQ(text("edtdataviewrctext"), "");
  EXPECT_EQ(text("edtrecordviewrctext"), "");
  EXPECT_EQ(steps(), "123");
  // Step 2's refusals: no field, and no key.
  step(2, {click(C, "btnallleft"), click(C, "btnok"), answer("OK")});
  EXPECT_TRUE(one_box("No fields have been chosen for the Data View.\n\n"
                      "The Data View must have at least one field in it.\n"
                      "Please re-choose the fields for the Data View.\n"));
  step(2, {select(C, "lstright", 2), click(C, "btnkey"), click(C, "btnok"), answer("OK")});
  EXPECT_TRUE(one_box("There is no primary key for the Data View.\n\n"
                      "The Data View must have a primary key, which defines the order of the records.\n"
                      "Please re-choose the fields for the Data View, and don't forget to choose\n"
                      "a primary key as well.\n"));
  step(2, {click(C, "btncancel")});
  EXPECT_EQ(boxes(), std::vector<std::string>{});
  EXPECT_EQ(caption("lblinfo2"), "F2");
  EXPECT_EQ(steps(), "123");
  // A new data file clears the fields and the key.
  step(1, choose(file));
  EXPECT_TRUE(items(ctl("listinfo2")).empty());
  EXPECT_EQ(caption("lblinfo2"), "");
  EXPECT_FALSE(enabled("listinfo2"));
  EXPECT_EQ(steps(), "12");
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(XbaseWalk, ADataFileOutsideTheProgramFolderIsNamedWithItsPathEverywhere) {
  std::filesystem::rename(stock(), ide.file("data/Stock.dbf"));
  const std::string file = ide.file("data/Stock.dbf");
  open();
  step(1, choose(file));
  step(2, three_fields());
  step(3, close_editor(true));
  step(4, close_editor(true));
  step(5);
  EXPECT_EQ(dialog_caption(text("edtdataviewrctext")), "Stock.dbf|Stock|57|1|" + file + "|F2|F1|F2");
  EXPECT_EQ(dialog_caption(text("edtrecordviewrctext")), "Stock.dbf|Stock|169|0|" + file + "|F2|F1|F2");
  EXPECT_NE(text("edtclasstext").find("DbFile=" + file + "\r\n"), std::string::npos);
}

TEST_F(XbaseWalk, TheLayoutNeverWritesThroughANamePlantedInTheEnvironmentsFolder) {
  const std::string file = stock();
  const std::string victim = ide.write("data/victim.txt", "keep me");
  std::filesystem::create_symlink(victim, ide.file("bin/file1.tmp"));
  open();
  step(1, choose(file));
  step(2, three_fields());
  step(3, close_editor(true));
  EXPECT_NE(text("edtdataviewrctext"), "");
  EXPECT_EQ(ide.read(victim), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(ide.file("bin/file1.tmp")));
  EXPECT_EQ(temporaries(), std::vector<std::string>{"file1.tmp"}) << "only the planted name is left";
}

// The entry routine: before the class is made every way out gives nothing; afterwards every way
// out gives both texts.
class Closing : public XbaseWalk {
 protected:
  struct Result {
    std::string rc, cls;
  };
  Result run(std::vector<kesh::Action> user) {
    driver.queue(std::move(user));
    Result r{"x", "x"};
    // As the Program window calls it: through the hook the wizard's unit sets at its start-up.
    const auto& wizard = PROJEDIT::data_source_wizard_unit().run;
    EXPECT_TRUE(wizard);
    if (wizard) wizard("Program-Add Data Source", folder(), "/p/Main.cls\n", r.rc, r.cls);
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.window(W), nullptr);
    return r;
  }
  static void add(std::vector<kesh::Action>& to, std::vector<kesh::Action> more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  // The actions of steps 1 to n.
  std::vector<kesh::Action> steps_to(int n) {
    std::vector<kesh::Action> out;
    const std::vector<kesh::Action> each[] = {
        {click(W, "pushbutton1"), kesh::act::file(ide.file("prog/Stock.dbf"))},
        {click(W, "pushbutton2")},
        {click(W, "pushbutton3")},
        {click(W, "pushbutton4")},
        {click(W, "pushbutton5")},
    };
    for (int i = 0; i < n; ++i) {
      add(out, each[i]);
      if (i == 1) add(out, three_fields());
      if (i == 2 || i == 3) add(out, close_editor(true));
    }
    return out;
  }
};

TEST_F(Closing, EveryWayOutBeforeTheClassGivesNothing) {
  stock();
  const kesh::Action ways[] = {click(W, "cancelbutton"), kesh::act::key(W, 27), kesh::act::close(W)};
  for (int n : {0, 1, 4}) {
    for (const kesh::Action& leave : ways) {
      SCOPED_TRACE("after step " + std::to_string(n) + ", " + leave.describe());
      std::vector<kesh::Action> user = steps_to(n);
      user.push_back(leave);
      const Result r = run(user);
      EXPECT_EQ(r.rc, "");
      EXPECT_EQ(r.cls, "");
      EXPECT_TRUE(temporaries().empty());
    }
  }
}

TEST_F(Closing, EveryWayOutAfterTheClassGivesBothTexts) {
  stock();
  const kesh::Action ways[] = {click(W, "cancelbutton"), kesh::act::key(W, 27), kesh::act::close(W)};
  for (const kesh::Action& leave : ways) {
    SCOPED_TRACE(leave.describe());
    std::vector<kesh::Action> user = steps_to(5);
    user.push_back(leave);
    const Result r = run(user);
    const auto data_view = r.rc.find("StockDlg DIALOG");
    const auto record_view = r.rc.find("StockRecDlg DIALOG");
    EXPECT_NE(data_view, std::string::npos) << r.rc;
    EXPECT_NE(record_view, std::string::npos) << r.rc;
    EXPECT_LT(data_view, record_view) << "the Data View first";
    EXPECT_NE(r.cls.find("Name=Stock\r\n"), std::string::npos) << r.cls;
    EXPECT_TRUE(temporaries().empty());
  }
  // The fields chosen again after the class was made: its dialogs are gone, and so is the class.
  std::vector<kesh::Action> user = steps_to(5);
  add(user, {click(W, "pushbutton1"), kesh::act::file(ide.file("prog/Stock.dbf")), click(W, "pushbutton2")});
  add(user, three_fields());
  user.push_back(click(W, "cancelbutton"));
  const Result r = run(user);
  EXPECT_EQ(r.rc, "");
  EXPECT_EQ(r.cls, "");
  EXPECT_TRUE(errors().empty());
}

TEST_F(WizardTest, HelpOpensTheTopicOfTheCaption) {
  std::vector<std::string> topics;
  SYSTEM::set_help_service(
      [&](int32_t, std::string_view, int32_t, std::string_view topic) { topics.emplace_back(topic); });
  open();
  ASSERT_TRUE(driver.click(W, "helpbutton"));
  ASSERT_TRUE(driver.press_key(W, 112));
  SYSTEM::set_help_service(nullptr);
  EXPECT_EQ(topics, (std::vector<std::string>{"Program_Add Data Source", "Program_Add Data Source"}));
}

}  // namespace
