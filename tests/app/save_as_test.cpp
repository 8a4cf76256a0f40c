// Saving the Code window under a new name through the real ide program, with the class-name
// question ("The classname ... does not match the file being saved") answered: Cancel leaves the
// window as it was (its name, its change mark, what File - Close and File - Save then do) and
// writes nothing; No writes the new file and the window takes its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// The caption of the window in the last `print` of it in the output.
string printed_caption(const string& out, const string& window, int which) {
  std::istringstream lines(out);
  int seen = 0;
  for (string line; std::getline(lines, line);) {
    if (line.rfind("window " + window + " ", 0) != 0 || ++seen != which) continue;
    const size_t at = line.find(" caption=");
    if (at == string::npos) return {};
    size_t from = at + 9;
    if (from < line.size() && line[from] != '"') return line.substr(from, line.find(' ', from) - from);
    string caption;
    for (size_t i = from + 1; i < line.size() && line[i] != '"'; ++i) caption += line[i] == '\\' ? line[++i] : line[i];
    return caption;
  }
  return {};
}

TEST(SaveAs, ACancelledClassNameQuestionLeavesTheWindowAsItWas) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path() + "/ide");
  const string work = dir.path() + "/work/";
  fs::create_directories(work);
  const string prog = work + "Prog1.cls", copy = work + "Copy1.cls", bar = work + "Bar.cls";
  const string source = "Quendrel class Prog1\nend\n";
  struct Case {
    const char* name;
    string script;          // ends with the class-name question answered, then `print sdiedit`
    string caption;         // the window's caption after it
    bool close_asks;        // File - Close then asks "Save Changes?"
    string written, not_written;
  };
  const string open = "menu main file_open\nfile " + prog + "\n";
  const string typed = "type sdiedit . \"// note\\n\"\n";
  const Case cases[] = {
      {"changed, Save As, Cancel", open + typed + "menu main file_save_as\nfile " + copy + "\nanswer 3\nprint sdiedit\n",
       prog + " *", true, "", copy},
      {"unchanged, Save As, Cancel", open + "menu main file_save_as\nfile " + copy + "\nanswer 3\nprint sdiedit\n",
       prog, false, "", copy},
      {"untitled, Save, Cancel",
       "menu main file_new_textfile\ntype sdiedit . \"Quendrel class Foo\\nend\\n\"\nmenu main file_save\nfile " + bar +
           "\nanswer 3\nprint sdiedit\n",
       "<untitled> *", true, "", bar},
      {"changed, Save As, No", open + typed + "menu main file_save_as\nfile " + copy + "\nanswer 2\nprint sdiedit\n",
       copy, false, copy, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file(prog, source);
    fs::remove(copy);
    fs::remove(bar);
    // File - Close with the Code window active, answering Cancel if it asks; the window printed
    // again.
    const test::IdeRun run =
        ide.run(c.script + "activate sdiedit\nmenu main file_close\n" + (c.close_asks ? "answer 3\n" : "") +
                    "print sdiedit\nmenu main file_exit\nanswer &Yes\n",
                {}, {}, work);
    ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("does not match the file being saved"), 1) << run.box_text();
    EXPECT_EQ(printed_caption(run.out, "sdiedit", 1), c.caption) << run.out;
    EXPECT_EQ(run.count("\"Save Changes?\""), c.close_asks ? 1 : 0) << run.box_text();
    EXPECT_EQ(printed_caption(run.out, "sdiedit", 2), c.close_asks ? c.caption : "") << run.out;
    if (!c.not_written.empty()) {
      EXPECT_FALSE(fs::exists(c.not_written));
    }
    if (!c.written.empty()) {
      EXPECT_EQ(test::read_file(c.written), "// note\n" + source);
    }
    EXPECT_EQ(test::read_file(prog), source);
  }
}

// After a cancelled Save As, File - Save writes the file the window still names, not the name
// the cancelled save was given.
TEST(SaveAs, SaveAfterACancelledSaveAsWritesTheWindowsOwnFile) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path() + "/ide");
  const string work = dir.path() + "/work/";
  fs::create_directories(work);
  const string prog = work + "Prog1.cls", copy = work + "Copy1.cls";
  test::write_file(prog, "Quendrel class Prog1\nend\n");
  const test::IdeRun run = ide.run("menu main file_open\nfile " + prog +
                                       "\ntype sdiedit . \"// note\\n\"\nmenu main file_save_as\nfile " + copy +
                                       "\nanswer 3\nmenu main file_save\nprint sdiedit\nmenu main file_exit\nanswer &Yes\n",
                                   {}, {}, work);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(test::read_file(prog), "// note\nQuendrel class Prog1\nend\n");
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(printed_caption(run.out, "sdiedit", 1), prog);
}

}  // namespace
