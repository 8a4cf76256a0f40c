// The default settings file: the sections the start-up check requires, the syntax-colour and
// template sections the environment reads, and the build step that puts it beside ide without
// ever replacing the user's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "os/process.h"
#include "os/text.h"
#include "support/temp_dir.h"

namespace {

// The macro has to expand to a string literal, since the path is joined to it at compile time. The
// tests only read this file in the source tree; the copy step writes to a temporary folder.
const std::string kIni = IDE_SOURCE_DIR "/resources/ide.ini";

// Binary mode keeps each "\r\n" as it is stored, so two files compare byte for byte.
std::string read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DefaultSettings, HoldsEveryRequiredSection) {
  const char* required[] = {
      "Edit_Find",        "Edit_Replace",     "tessel",
      "Compoptionsdlg",   "Debugoptionsdlg",  "Editoroptionsdlg",
      "Genoptionsdlg",    "Pathsoptionsdlg",  "Sdiedit",
      "Viewdlg",          "Projecteditordlg", "Main",
      "Gotofuncdlg",      "debug",            "Argumentsdlg",
      "Confirmremovedlg", "BrowseInfoDlg",    "MRU",
      "Hilite.cls",       "Template.NewNonMainClass.cls", "Template.NewMainClass.cls",
      "Template.NewDialog.cls", "Template.FunctionBody.cls", "Template.DialogBody.cls",
      "Template.DataViewDialog.cls", "Template.TableDeclaration.cls", "Template.DatabaseDialog.cls",
  };
  std::vector<std::string> present;
  std::istringstream sections(PROFSTR::PROFILESTRSECTIONS(kIni));
  for (std::string line; std::getline(sections, line);) present.push_back(line);
  for (const char* name : required) {
    bool found = false;
    // Once a name has matched, `found` stays true for the rest of the list. Letter case does not
    // count, so a section may be spelled "sdiedit" or "Sdiedit".
    for (const std::string& p : present) found = found || os::equal_fold(p, name);
    EXPECT_TRUE(found) << name;
  }
  // Every template has text, and a loop has its end.
  for (const char* name : required) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (std::string_view(name).rfind("Template.", 0) != 0) continue;
    const std::string text = PROFSTR::PROFILESTRGET(kIni, name, "");
    EXPECT_FALSE(text.empty()) << name;
    std::size_t loops = 0, ends = 0;
    // The search resumes one character past each hit, so a text with two "#FOR" and two "#NEXT"
    // counts 2 and 2, nested or not.
    for (std::size_t at = 0; (at = text.find("#FOR", at)) != std::string::npos; ++at) ++loops;
    for (std::size_t at = 0; (at = text.find("#NEXT", at)) != std::string::npos; ++at) ++ends;
    EXPECT_EQ(loops, ends) << name;
  }
}

TEST(DefaultSettings, SyntaxColoursAndOptionDefaultsHaveTheStoredForms) {
  // The whole value has to match: "0x0000FF" and "0x0000FF BOLD" pass, while "0x0000ff" (small
  // letters) and "0x0000FF BOLD ITALIC" (two styles) do not.
  const std::regex style("0x[0-9A-F]{6}( BOLD| ITALIC)?");
  for (const char* key : {"Keywords", "Strings", "Comments", "FutureKeywords"})
    EXPECT_TRUE(std::regex_match(PROFSTR::PROFILESTRGET(kIni, "Hilite.cls", key), style)) << key;
  for (const char* key : {"KeywordsList", "StringsList", "CommentsList"})
    EXPECT_NE("", PROFSTR::PROFILESTRGET(kIni, "Hilite.cls", key)) << key;
  // Exactly one start-up choice, flags as "1"/"0", numbers within the options' ranges.
  int chosen = 0;
  for (const char* key : {"rbStartup0", "rbStartup1", "rbStartup2", "rbStartup3"}) {
    const std::string v = PROFSTR::PROFILESTRGET(kIni, "GenOptionsDlg", key);
    EXPECT_TRUE(v == "0" || v == "1") << key;
    // The comparison adds 1 or 0, so the values "0", "1", "0", "0" give 1.
    chosen += v == "1";
  }
  EXPECT_EQ(1, chosen);
  const int interval = PROFSTR::PROFILESTRGETINT(kIni, "EditorOptionsDlg", "AutoBackupInterval");
  EXPECT_TRUE(interval >= 0 && interval <= 60);
  const int kept = PROFSTR::PROFILESTRGETINT(kIni, "EditorOptionsDlg", "AutoBackupMaxfiles");
  EXPECT_TRUE(kept >= 0 && kept <= 99);
  const int symbols = PROFSTR::PROFILESTRGETINT(kIni, "CompOptionsDlg", "Symbols");
  EXPECT_TRUE(symbols >= 3000 && symbols <= 6000);
  EXPECT_EQ("1", PROFSTR::PROFILESTRGET(kIni, "Main", "VIEW_STD_TOOLBAR"));
}

// Only its presence is checked: the copy step keeps a file that is already there, so the content
// may rightly differ from the shipped one.
TEST(DefaultSettings, TheBuildPutsThemBesideIde) {
  EXPECT_TRUE(std::filesystem::exists(IDE_BUILD_DIR "/bin/ide.ini"));
}

// The copy step never replaces settings that are there, and makes them when they are not.
TEST(DefaultSettings, CopyStepLeavesExistingSettingsAlone) {
  test::TempDir dir;
  const std::string out = dir.file("ide.ini");
  // A failed ASSERT leaves only this lambda, which must therefore return nothing; the test itself
  // goes on.
  auto run = [&] {
    os::Child child;
    // cmake needs the -D definitions ahead of -P, or the script would not see them.
    ASSERT_EQ(0, child.start(IDE_CMAKE, {"cmake", "-DIN=" + kIni, "-DOUT=" + out, "-P",
                                         IDE_SOURCE_DIR "/cmake/copy-if-missing.cmake"}));
    ASSERT_EQ(os::Child::Wait::Ended, child.wait(-1));
    EXPECT_EQ(0, child.exit_code());
  };
  run();
  EXPECT_EQ(read_all(kIni), read_all(out));
  {
    // The inner block closes the stream, so the text is on disk before the second run.
    std::ofstream mine(out, std::ios::binary | std::ios::trunc);
    mine << "[Main]\r\nLastPath=\"/home/me/\"\r\n";
  }
  // This run has nothing to copy but must still exit with 0.
  run();
  EXPECT_EQ("[Main]\r\nLastPath=\"/home/me/\"\r\n", read_all(out));
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

}  // namespace
