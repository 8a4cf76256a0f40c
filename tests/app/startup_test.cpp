// The start of a run and its end: the settings-file check, the stored window position, the
// start-up action, the settings written at a normal close, and the ide program itself started
// without a settings file and closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/ide.h"
#include "editor/textedit.h"
#include "ide_session.h"
#include "kesh/stand_in.h"
#include "library/profstr.h"
#include "os/process.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"

namespace {

using std::string;
namespace fs = std::filesystem;

const std::vector<string> kRequired = {
    "Edit_Find",     "Edit_Replace",     "tessel",          "Compoptionsdlg",     "Debugoptionsdlg",
    "Editoroptionsdlg", "Genoptionsdlg", "Pathsoptionsdlg", "Sdiedit",            "Viewdlg",
    "Projecteditordlg", "Main",          "Gotofuncdlg",     "debug",              "Argumentsdlg",
    "Confirmremovedlg", "BrowseInfoDlg", "MRU",             "Hilite.cls",         "Template.NewNonMainClass.cls",
    "Template.NewMainClass.cls", "Template.NewDialog.cls", "Template.FunctionBody.cls", "Template.DialogBody.cls",
    "Template.DataViewDialog.cls", "Template.TableDeclaration.cls", "Template.DatabaseDialog.cls"};

// A settings file holding the first `present` required sections, each with one key.
string settings_with(size_t present) {
  string text;
  for (size_t i = 0; i < present; ++i) text += "[" + kRequired[i] + "]\nkey=1\n";
  return text;
}

// The settings-file message for the missing names (already cut) and the hint.
string settings_message(const string& ini, const std::vector<string>& listed, const string& hint) {
  string text = "The INI file '" + ini + "' is missing or invalid.\nOne or more of the following sections are missing:\n\n";
  for (const string& name : listed) text += "\t" + name + "\n";
  return text + "\t\nThis may prevent the compiler from working, or may cause the IDE\n" +
         "to run slowly. The INI file should be restored from a backup.\n" + hint;
}

class Startup : public testing_app::IdeSession {
 protected:
  string main_key(const string& key) { return PROFSTR::PROFILESTRGET(ini(), "Main", key); }
  void set(const string& section, const string& key, const string& value) {
    PROFSTR::PROFILESTRPUT(ini(), section, key, value);
  }
  std::array<int32_t, 4> main_position() {
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(IDE::main_window(), 0, x, y, w, h);
    return {x, y, w, h};
  }
  bool main_shown() {
    bool visible = false;
    rt::GETVISIBLE(IDE::main_window(), visible);
    return visible;
  }
};

// ---- The settings-file check ---------------------------------------------------------------

struct CheckCase {
  int present;          // required sections in the file; -1: no file at all
  string backup;        // content of ide.bak; "-": none
  std::vector<string> listed;
  bool hint;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.present << " sections, backup '" << c.backup << "'";
}

class SettingsCheck : public Startup, public ::testing::WithParamInterface<CheckCase> {};

std::vector<string> first(size_t from, size_t count, bool more) {
  std::vector<string> out(kRequired.begin() + static_cast<long>(from), kRequired.begin() + static_cast<long>(from + count));
  if (more) out.push_back("...(more)...");
  return out;
}

TEST_P(SettingsCheck, ListsTheMissingSectionsAndHaltWritesNothing) {
  const CheckCase& c = GetParam();
  fs::remove(ini());
  if (c.present >= 0) folder_.write("bin/ide.ini", settings_with(static_cast<size_t>(c.present)));
  const string before = c.present >= 0 ? testing_support::TempFolder::read(ini()) : "";
  const string bak = folder_.file("bin/ide.bak");
  if (c.backup != "-") folder_.write("bin/ide.bak", c.backup);
  driver.queue(kesh::act::answer("Halt"));
  start();
  ASSERT_EQ(boxes().size(), 1u);
  const string hint = c.hint ? "(There is a backup INI file in '" + bak + "')\n" : "";
  EXPECT_EQ(boxes()[0], "msgbox " + kesh::quote_text("Error") + " " + kesh::quote_text(settings_message(ini(), c.listed, hint)) +
                            " [Halt|Continue] -> 1");
  EXPECT_EQ(halts, 1);
  EXPECT_FALSE(main_shown());
  if (c.present < 0)
    EXPECT_FALSE(fs::exists(ini()));
  else
    EXPECT_EQ(testing_support::TempFolder::read(ini()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCheck,
    ::testing::Values(CheckCase{-1, "-", first(0, 19, true), false},       // no file: Edit_Find to Hilite.cls
                      CheckCase{0, "", first(0, 19, true), false},         // empty file, empty backup
                      CheckCase{7, "x", first(7, 20, false), true},        // exactly 20 missing: all listed
                      CheckCase{6, "-", first(6, 19, true), false},        // 21 missing
                      CheckCase{26, "[Main]\n", first(26, 1, false), true}));

TEST_F(Startup, SectionNamesCompareWithoutCaseAndEmptySectionsCount) {
  string text = settings_with(kRequired.size());
  text.replace(text.find("[Main]"), 6, "[main]");
  text += "[Gotofuncdlg.cls]\n";
  folder_.write("bin/ide.ini", text);
  string missing = "x";
  IDE::CHECKINIFILE(ini(), missing);
  EXPECT_EQ(missing, "");
  folder_.write("bin/ide.ini", "[MRU]\n[Hilite]\n[debug]\n");
  IDE::CHECKINIFILE(ini(), missing);
  string expected;
  for (const string& name : kRequired)
    if (name != "MRU" && name != "debug") expected += name + "\n";
  EXPECT_EQ(missing, expected);
}

TEST_F(Startup, ContinueGoesOnWithoutSettingsAndANormalCloseWritesThem) {
  fs::remove(ini());
  driver.queue(kesh::act::answer("Continue"));
  start();
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(main_shown());
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lblautobackuptimer")), "0");  // no interval: no timer
  EXPECT_EQ(rt::pending(), 0);
  rt::SETPOSITION(IDE::main_window(), 0, -5, 12, 900, 40);
  const auto [x, y, w, h] = main_position();
  EXPECT_EQ(IDE::MAIN(0, SYSTEM::CLOSE_EVENT, 0, 0), 0);
  const string text = testing_support::TempFolder::read(ini());
  EXPECT_NE(text.find("LastPath=\"" + rt::CURRENTFOLDER() + "\""), string::npos) << text;
  const string position = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                          std::to_string(h);
  EXPECT_EQ(x, -5);
  EXPECT_NE(text.find("_Position=" + position + "\r\n"), string::npos) << text;
  EXPECT_TRUE(driver.failures().empty());
}

// ---- The main window's position ------------------------------------------------------------

struct PositionCase {
  string stored;
  std::array<int32_t, 2> place;  // where the main window's top-left corner ends up
};

void PrintTo(const PositionCase& c, std::ostream* out) { *out << "'" << c.stored << "'"; }

class StoredPosition : public Startup, public ::testing::WithParamInterface<PositionCase> {};

// The standard toolbar's layout then sets the main window's height (and keeps its width on the
// screen); the corner tells whether the stored position was taken.
TEST_P(StoredPosition, IsAppliedOnlyNearTheScreen) {
  set("Main", "_Position", GetParam().stored);
  start();
  const auto [x, y, w, h] = main_position();
  EXPECT_EQ((std::array<int32_t, 2>{x, y}), GetParam().place) << GetParam().stored;
  EXPECT_EQ(rt::pending(), 0);
}

// The headless screen is 1024 x 768; the fallback is its corner, its width and a height of 1.
constexpr std::array<int32_t, 2> kCorner{0, 0};
INSTANTIATE_TEST_SUITE_P(Cases, StoredPosition,
                         ::testing::Values(PositionCase{"-20 -20 800 120", {-20, -20}},
                                           PositionCase{"-21 -20 800 120", kCorner},
                                           PositionCase{"1004 0 800 120", {1004, 0}},
                                           PositionCase{"1005 0 800 120", kCorner},
                                           PositionCase{"0 -21 800 120", kCorner},
                                           PositionCase{"10 748 800 120", {10, 748}},
                                           PositionCase{"10 749 800 120", kCorner},
                                           PositionCase{"10 10 800", kCorner},
                                           PositionCase{"10 10 0 120", kCorner},
                                           PositionCase{"10 10 800 -1", kCorner},
                                           PositionCase{"ten 10 800 120", {0, 10}},  // not a number: 0
                                           PositionCase{"", kCorner}));

// ---- The start-up action and the end of a run ----------------------------------------------

struct ActionCase {
  string command_line;         // a name inside the session's folder, or empty
  std::vector<string> chosen;  // rbStartup keys set to "1"
  string code_window;          // the Code window's file afterwards ("<file>": the named one)
};

void PrintTo(const ActionCase& c, std::ostream* out) {
  *out << "'" << c.command_line << "'";
  for (const string& key : c.chosen) *out << " " << key;
}

class StartupAction : public Startup, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(StartupAction, ACommandLineFileWinsOverTheStoredChoice) {
  const ActionCase& c = GetParam();
  const string file = folder_.write("notes.txt", "notes\n");
  rt::set_command_line("ide" + (c.command_line.empty() ? string() : " " + folder_.file(c.command_line)));
  for (const char* key : {"rbStartup0", "rbStartup1", "rbStartup2", "rbStartup3"}) set("Genoptionsdlg", key, "0");
  for (const string& key : c.chosen) set("Genoptionsdlg", key, "1");
  start();
  const string expected = c.code_window == "<file>" ? file : c.code_window;
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), expected);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("codelabel")), expected);
  EXPECT_TRUE(driver.failures().empty());  // the start-up dialog was never shown
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupAction,
                         ::testing::Values(ActionCase{"notes.txt", {"rbStartup1"}, "<file>"},
                                           // a missing file opens nothing, and the choice is not used
                                           ActionCase{"missing.txt", {"rbStartup1", "rbStartup3"}, ""},
                                           // a new text wins over the start-up dialog
                                           ActionCase{"", {"rbStartup1", "rbStartup3"}, "<untitled>"},
                                           ActionCase{"", {}, ""}));

TEST_F(Startup, TheLastFolderIsRestoredAndFileExitWritesNothing) {
  const string before = rt::CURRENTFOLDER();
  const string there = folder_.make_folder("work") + "/";
  set("Main", "LastPath", "\"" + there + "\"");
  set("Genoptionsdlg", "SavePath", "1");
  start();
  EXPECT_EQ(rt::CURRENTFOLDER(), there);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("lblautobackuptimer")), "1");
  const string settings = testing_support::TempFolder::read(ini());
  driver.queue(kesh::act::answer("&Yes"));
  ASSERT_TRUE(driver.choose_menu("main", "file_exit"));
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(testing_support::TempFolder::read(ini()), settings);
  rt::SETCURRENTFOLDER(before);
}

// The ide program as a person starts it the first time: no settings file beside it, the message
// answered with Continue, the main window closed; the close writes the settings.
TEST(IdeProgram, AFirstStartWithoutSettingsAndANormalCloseWritingThem) {
  testing_support::TempFolder folder;
  test::IdeProgram ide(folder.path());
  fs::remove(ide.ini());
  const test::IdeRun run = ide.run("answer Continue\nclose main\n", {}, {}, {}, 60000);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const string ini = folder.file("bin/ide.ini");
  ASSERT_TRUE(fs::exists(ini));
  const string text = testing_support::TempFolder::read(ini);
  EXPECT_NE(text.find("LastPath=\"" + folder.path() + "/\""), string::npos) << text;
  // Four integers separated by single blanks.
  const size_t at = text.find("_Position=");
  ASSERT_NE(at, string::npos) << text;
  const string value = text.substr(at + 10, text.find_first_of("\r\n", at) - at - 10);
  int a = 0, b = 0, c = 0, d = 0;
  char rest = 0;
  EXPECT_EQ(std::sscanf(value.c_str(), "%d %d %d %d%c", &a, &b, &c, &d, &rest), 4) << value;
  EXPECT_EQ(value, std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d));
}

}  // namespace

namespace {

TEST(IdeProgram, AScriptedRunLogsEveryBoxItAnswers) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const test::IdeRun run = ide.run("menu main file_exit\nanswer &No\nmenu main file_exit\nanswer &Yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.boxes.size(), 2u) << run.box_text();
  EXPECT_EQ(run.count("\"Exit now? Any unsaved changes will be lost.\""), 2) << run.box_text();
}

}  // namespace
