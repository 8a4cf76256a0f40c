// File - Print to the file printer in the ide program on real windows (offscreen), the script
// answering the print dialog: the PDF goes to the output file the dialog proposes, in the home,
// and nowhere else; a cancelled print dialog writes nothing. (A name typed into the dialog by a
// person: tests/x_input/print_to_file_test.cpp.) A PDF that cannot be written whole is reported
// and leaves the file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/program_folders.h"
#include "support/mount.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

TEST(PrintToFileQt, ThePrintGoesToTheFileTheDialogProposes) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  const string listing = dir.file("Listing.txt");
  test::write_file(listing, "The first line of the listing\nThe second line\n");
  const string home = ide.places().home();
  struct Row {
    const char* answer;  // to the print dialog
    std::set<string> made;
  };
  for (const Row& r : {Row{"cancel", {}}, Row{"printer PDF", {home + "/print.pdf"}}}) {
    SCOPED_TRACE(r.answer);
    const auto before = test::files_below(home);
    const test::IdeRun run = ide.run("menu main file_print\n" + string(r.answer) + "\nmenu main file_exit\nanswer &Yes\n",
                                     {listing}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, 120000, "qt");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    std::set<string> made;
    for (const auto& [name, bytes] : test::files_below(home))
      if (!before.count(name) && fs::path(name).extension() == ".pdf") made.insert(home + "/" + name);
    EXPECT_EQ(made, r.made);
    for (const string& file : made) EXPECT_EQ(test::read_file(file).substr(0, 5), "%PDF-") << file;
    EXPECT_FALSE(fs::exists(home + "/Documents")) << "a folder of its own choosing was made";
  }
}

// The home on a disk with room for the old print.pdf alone: the new one cannot be written whole.
// The print says so, and the old file keeps its bytes; no part of the new one is left.
TEST(PrintToFileQt, APrintThatCannotBeWrittenWholeIsReportedAndTheOldFileStays) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  const string listing = dir.file("Listing.txt");
  string text;
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + " of the listing, long enough to fill a page\n";
  test::write_file(listing, text);
  const string home = ide.places().home();
  test::Mount disk;
  ASSERT_TRUE(test::Mount::tmpfs(disk, home, 4096)) << std::strerror(errno);
  const string old = "%PDF- the print of yesterday\n";
  test::write_file(home + "/print.pdf", old);
  const test::IdeRun run = ide.run("menu main file_print\nprinter PDF\nanswer OK\nmenu main file_exit\nanswer &Yes\n",
                                   {listing}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, 120000, "qt");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("Cannot write to file"), 1) << run.box_text();
  EXPECT_EQ(test::read_file(home + "/print.pdf"), old);
  // Beside the environment's own runtime folder in the home's cache.
  std::map<string, string> left = test::files_below(home);
  std::erase_if(left, [](const auto& entry) { return entry.first.rfind(".cache/quendrel-ide/", 0) == 0; });
  EXPECT_EQ(left, (std::map<string, string>{{"print.pdf", old}}));
}

}  // namespace
