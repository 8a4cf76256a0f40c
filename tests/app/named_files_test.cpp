// The file written is the file the person named, whatever its name: through the real ide
// program, for names ending in "*" or in blanks, full names of 253 to 256 characters and names
// holding "[ ] * ?" or a line feed, every act that writes the Code window's file (File - Save with
// and without changes, the "Save Changes?" question on File - Close and on the main window's
// close, an automatic backup, a restore point, Run - Compile, and Save As followed by File - Save)
// puts its bytes into that file, and no other file of its folder changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// Every file under `folder`, by its full name, with its bytes.
std::map<string, string> files_under(const string& folder) {
  std::map<string, string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().string()] = test::read_file(e.path().string());
  return files;
}

// A name as a script writes it: in double quotes, with its line feeds, quotes and backslashes
// escaped.
string in_script(const string& name) {
  string quoted = "\"";
  for (char c : name) quoted += c == '\n' ? string("\\n") : c == '"' || c == '\\' ? string("\\") + c : string(1, c);
  return quoted + "\"";
}

// Whether `name` is an automatic backup of `file`: the file's name, " (", a time, ")" and ".bak".
bool is_backup_of(const string& file, const string& name) {
  return name.size() == file.size() + 26 && name.compare(0, file.size() + 2, file + " (") == 0 &&
         name.compare(name.size() - 5, 5, ").bak") == 0;
}

enum class Act { Save, SaveUnchanged, Close, MainClose, Backup, Restore, Compile, SaveAs };

struct ActInfo {
  Act act;
  const char* label;
};
constexpr ActInfo kActs[] = {{Act::Save, "Save"},         {Act::SaveUnchanged, "SaveUnchanged"},
                             {Act::Close, "Close"},       {Act::MainClose, "MainClose"},
                             {Act::Backup, "Backup"},     {Act::Restore, "Restore"},
                             {Act::Compile, "Compile"},   {Act::SaveAs, "SaveAs"}};

class NamedFiles : public testing::Test {
 protected:
  NamedFiles() {
    fs::create_directories(tools);
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
    PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", tools);
  }

  test::TempDir dir;
  test::IdeProgram ide{dir.path() + "/ide"};
  string tools = dir.path() + "/tools/";
};

TEST_F(NamedFiles, EveryActThatWritesWritesTheFileNamedAndNoOther) {
  // A name: the file's own name in its folder (`length` instead: a full name of that many
  // characters, ending in "/f.cls"), the other files beside it, whether it can have automatic
  // backups (else a box says so when it is opened), whether it is longer than the file names the
  // environment takes (it names no file: given on the command line, it is refused with a box,
  // nothing is opened, and File - Save then writes nothing).
  struct Name {
    const char* label;
    string file;
    size_t length = 0;
    std::vector<string> beside;
    bool backups = true;
    bool too_long = false;
  };
  const Name names[] = {
      {"EndsInStar", "star.txt*", 0, {"star.txt"}},
      {"EndsInABlank", "blank.txt ", 0, {"blank.txt"}},
      {"EndsInTwoBlanks", "blanks.txt  ", 0, {"blanks.txt", "blanks.txt "}},
      {"Wildcards", "[a] *?.cls", 0, {"[a].cls", "a.cls"}},
      {"LineFeed", "line\nfeed.cls", 0, {"line", "feed.cls"}, false},
      {"Full253", "", 253, {}, false},
      {"Full254", "", 254, {}, false},
      {"Full255", "", 255, {}, false},
      {"Full256", "", 256, {}, false, true},
  };
  const string old_text = "' the old text\n", typed = "' typed\n";
  const string restore_point = "' the restore point\n";
  int row = 0;
  for (const Name& n : names) {
    for (const ActInfo& a : kActs) {
      SCOPED_TRACE(string(n.label) + " " + a.label);
      const bool is_class = n.file.empty() || n.file.ends_with(".cls");
      // Backups and restore points for names that can have them; a compile for a class, which
      // the Run menu offers for classes alone; Save As where a file dialog can give the name.
      if ((!n.backups && (a.act == Act::Backup || a.act == Act::Restore)) || (!is_class && a.act == Act::Compile) ||
          (n.too_long && a.act != Act::SaveUnchanged))
        continue;
      const string folder = dir.path() + "/r" + std::to_string(++row) + "/";
      string file = folder + n.file;
      if (n.length != 0) {
        const size_t pad = n.length - folder.size() - 6;
        ASSERT_LE(pad, 255u);
        file = folder + string(pad, 'p') + "/f.cls";
        ASSERT_EQ(file.size(), n.length);
      }
      fs::create_directories(fs::path(file).parent_path());
      for (const string& other : n.beside) {
        test::write_file(folder + other, "' another file\n");
        test::write_file(folder + other + " (2005-01-31 12-00-00).bak", "' another file's restore point\n");
      }
      const string plain = folder + "plain.txt";
      if (a.act == Act::SaveAs) {
        test::write_file(plain, old_text);
      } else {
        test::write_file(file, old_text);
        if (a.act == Act::Restore) test::write_file(file + " (2005-01-31 12-00-00).bak", restore_point);
      }
      const std::map<string, string> before = files_under(folder);

      // Opened by File - Open, or from the command line; a box tells that the file can have no
      // backups.
      const string opened = a.act == Act::SaveAs ? plain : file;
      string script = n.too_long ? "answer OK\n" : "menu main file_open\nfile " + in_script(opened) + "\n";
      if (!n.backups && !n.too_long && opened == file) script += "answer OK\n";
      const string type = "type sdiedit . " + in_script(typed) + "\n";
      string expected = typed + old_text, backup;
      switch (a.act) {
        case Act::Save:
          script += type + "menu main file_save\n";
          break;
        case Act::SaveUnchanged:
          script += "menu main file_save\n";
          expected = old_text;
          break;
        case Act::Close:
          script += type + "activate sdiedit\nmenu main file_close\nanswer &Yes\n";
          break;
        case Act::MainClose:
          script += type + "close main\nanswer &Yes\n";
          break;
        case Act::Backup:
          script += type + "advance 300000\nactivate sdiedit\nmenu main file_close\nanswer &No\n";
          backup = typed + old_text;
          expected = old_text;
          break;
        case Act::Restore:
          script += "menu main edit_undo_01(2)\nclick undodlg pushbutton1\n";
          backup = old_text;
          expected = restore_point;
          break;
        case Act::Compile:
          script += type + "menu main run_compile\n";
          break;
        case Act::SaveAs:
          script += type + "menu main file_save_as\nfile " + in_script(file) + "\n" + type + "menu main file_save\n";
          expected = typed + typed + old_text;
          break;
      }
      if (a.act != Act::MainClose) script += "menu main file_exit\nanswer &Yes\n";
      const test::IdeRun run = ide.run(script, n.too_long ? std::vector<string>{file} : std::vector<string>{});
      EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();

      const std::map<string, string> after = files_under(folder);
      EXPECT_EQ(after.count(file) ? after.at(file) : "<no file>", expected);
      for (const auto& [name, bytes] : before) {
        if (name == file) continue;
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << "changed: " << name;
      }
      int backups = 0;
      for (const auto& [name, bytes] : after) {
        if (name == file || before.count(name)) continue;
        if (!backup.empty() && is_backup_of(file, name) && bytes == backup) {
          ++backups;
        } else if (!(a.act == Act::Compile && name == file.substr(0, file.size() - 4) + ".sym")) {
          // (a compile writes the class's browse information beside it)
          ADD_FAILURE() << "written: " << name;
        }
      }
      EXPECT_EQ(backups, backup.empty() ? 0 : 1);
    }
  }
}

}  // namespace
