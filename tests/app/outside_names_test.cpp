// Names and bytes that come from outside the environment (a database server's catalogue, file
// names, a file's bytes), each through the real ide program where the user meets it: every
// name is handled whole or refused with a message, never cut and never read as something else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "os/command_line.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

// The tables below name only the fields a row needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// One run of the query tool's stand-in as its log has it.
struct ToolCall {
  std::vector<std::string> args;
  std::string password;  // "unset" or "set <value>"
  std::string statement;
  std::string value_of(const std::string& option) const {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == option) return args[i + 1];
    return "<none>";
  }
};

std::vector<ToolCall> tool_calls(const std::string& log) {
  std::vector<ToolCall> calls;
  std::istringstream in(log);
  bool in_statement = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "call") {
      calls.emplace_back();
      in_statement = false;
    } else if (calls.empty()) {
      continue;
    } else if (!in_statement && line.rfind("arg ", 0) == 0) {
      calls.back().args.push_back(line.substr(4));
    } else if (!in_statement && line.rfind("password ", 0) == 0) {
      calls.back().password = line.substr(9);
    } else if (!in_statement && line.rfind("statement ", 0) == 0) {
      calls.back().statement = line.substr(10);
      in_statement = true;
    } else if (in_statement) {
      calls.back().statement += "\n" + line;
    }
  }
  return calls;
}

// Tools - Explore Data Source on an SQL Server table: the login of a server "dbhost" with a
// password, the catalogue's one table or view `schema`.`name`, the structure page then asks for
// its columns with the data source string the chooser made.
class SqlCatalogueNames : public testing::Test {
 protected:
  SqlCatalogueNames() {
    fs::create_directories(server_folder);
    for (const char* name : {"sqlcmd.exe", "osql.exe"})
      fs::copy_file(IDE_FIXTURE_BIN "/sqltool", server_folder + name, fs::copy_options::overwrite_existing);
  }

  struct Result {
    test::IdeRun run;
    std::vector<ToolCall> calls;
  };

  // `more` rows of the catalogue come after the table's (they sort after it).
  Result explore(const std::string& schema, const std::string& name, const std::string& more = "") {
    fs::remove(dir.path() + "/calls.log");
    write(dir.path() + "/answers.txt",
          "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n"
          "@@ select * from (\nDatabase\tType\tSchema\tName\n--------\t----\t------\t----\n"
          "Sales\tTABLE\t" + schema + "\t" + name + "\n" + more + "\n(1 rows affected)\n"
          "@@ select \nColid\tTable\n-----\t-----\n1\t\"Amount\" : int\n2\t\"Say \"\"hi\"\"\" : varchar(5)\n"
          "3\t\"pr\xC3\xAF" "ce\" : int\n4\t\"nom \xC3\xA9t\xC3\xA9\" : int\n\n(4 rows affected)\n");
    const std::string script =
        "menu main tools_explore_db\n"
        "select choosedatasourcedlg cbotypeofdata 5\n"
        "fill choosedatasourcedlg edtdatasource \"Driver=sqlcmd;Server=dbhost;Database=Sales;Uid=sa;Pwd=s3cret;\"\n"
        "click choosedatasourcedlg btnchoose\n"
        "click odbc btnok\n"
        "select tableviewdlg iconlist1 1\n"
        "click tableviewdlg idok\n"
        "click choosedatasourcedlg idok\n"
        "print datasourcestructuredlg\n"
        "click datasourcestructuredlg btnviewcode\n"
        "answer &OK\n"
        "click datasourcestructuredlg idcancel\n"
        "menu main file_exit\n"
        "answer &Yes\n";
    const std::string path = "/usr/bin:/bin:" + server_folder.substr(0, server_folder.size() - 1);
    Result r;
    r.run = ide.run(script, {}, {{"PATH", path.c_str()}, {"SQLTOOL_DIR", dir.path().c_str()}});
    r.calls = tool_calls(read(dir.path() + "/calls.log"));
    return r;
  }

  test::TempDir dir;
  test::IdeProgram ide{dir.path() + "/ide"};
  std::string server_folder = dir.path() + "/Microsoft SQL Server/Binn/";
};

// The table's name as a value of the structure query: quotes doubled, nothing else changed.
std::string sql_value(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out;
}

TEST_F(SqlCatalogueNames, EveryNameTheServerHoldsIsExploredWholeAndThePasswordGoesToNoOtherServer) {
  struct Case {
    std::string schema, name, more;
  };
  const Case cases[] = {
      {"dbo", "t;Server=evilhost"},          // would add a keyword and send the password elsewhere
      {"dbo", "t;Pwd=guess;Server=evilhost"},
      {"s;Server=evilhost", "t"},            // the schema too
      {"dbo", "Orders;2024"},
      {"dbo", "a=b"},
      {"dbo", "{braced}"},
      {"dbo", "x}y{z"},
      {"dbo", "O'Brien"},
      {"dbo", "say \"hi\""},
      {"dbo", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"dbo", "two words"},
      {"dbo", "T"},   // reads as a truth value
      {"dbo", "12"},  // reads as a number
      // a row short of fields does not take the other rows' Schema and Name away
      {"dbo", "Orders", "Sales\tVIEW\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema + "." + c.name);
    const Result r = explore(c.schema, c.name, c.more);
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err << r.run.box_text();
    // View Code shows the code of the columns; nothing else is said.
    EXPECT_TRUE(r.run.boxes.size() == 2 && r.run.count("listbox \"Tools-Explore Data Source (2 of 2)\"") == 1 &&
                r.run.count("Exit now?") == 1)
        << r.run.box_text();
    // Login test, catalogue, then the structure page: its own opening and the column query.
    ASSERT_GE(r.calls.size(), 4u);
    for (const ToolCall& call : r.calls) {
      EXPECT_EQ(call.value_of("-S"), "dbhost");
      EXPECT_EQ(call.value_of("-U"), "sa");
      EXPECT_EQ(call.password, "set s3cret");
      for (const std::string& arg : call.args) EXPECT_EQ(arg.find("evilhost"), std::string::npos) << arg;
    }
    // The column query looks for the whole names, and the page found the columns.
    const std::string& last = r.calls.back().statement;
    EXPECT_NE(last.find("IT.TABLE_SCHEMA = '" + sql_value(c.schema) + "' and \nO.name = '" + sql_value(c.name) + "' "),
              std::string::npos)
        << last;
    EXPECT_NE(r.run.out.find("Successfully found the columns in the data source"), std::string::npos) << r.run.out;
    // The columns, whole: a quoted name keeps its doubled quote and its UTF-8 letters.
    EXPECT_NE(r.run.out.find("items=\"Amount\\tint\\t1|\\\"Say \\\"\\\"hi\\\"\\\"\\\"\\tvarchar[5]\\t2|"
                             "\\\"pr\xC3\xAF" "ce\\\"\\tint\\t3|\\\"nom \xC3\xA9t\xC3\xA9\\\"\\tint\\t4\""),
              std::string::npos)
        << r.run.out;
  }
}

// The environment with the compiler's and the make tool's stand-ins in <root>/tools, named in
// Tools - Options - Paths, and the files of a test in <root>/files.
class OutsideFiles : public testing::Test {
 protected:
  OutsideFiles() {
    fs::create_directories(tools);
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      fs::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool);
    PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", tools);
  }
  std::string put(const std::string& name, const std::string& bytes) {
    write(dir.path() + "/files/" + name, bytes);
    return dir.path() + "/files/" + name;
  }
  // Runs the script after opening `file` in the Code window, then leaves the environment.
  test::IdeRun with_open(const std::string& file, const std::string& script) {
    return ide.run("menu main file_open\nfile \"" + file + "\"\n" + script + "menu main file_exit\nanswer &Yes\n");
  }

  test::TempDir dir;
  test::IdeProgram ide{dir.path() + "/ide"};
  std::string tools = dir.path() + "/tools/";
};

// The compiler's error file holds ": 0 errors." and a colon followed by a long run of blanks:
// the verdict is read in one pass, the program goes on and shows the errors.
TEST_F(OutsideFiles, AnErrorFileOfAnyLengthIsJudgedWithoutExhaustingTheStack) {
  const std::string file =
      put("Deep.cls", "class Deep\n@error : 0 errors. :" + std::string(200000, ' ') + "x\nend\n");
  const test::IdeRun run = with_open(file, "menu main run_compile\nprint viewdlg\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("Access violation"), 0) << run.box_text();
  // The Error window shows the file.
  EXPECT_NE(run.out.find("window viewdlg type=Editwindow"), std::string::npos) << run.out.substr(0, 2000);
  EXPECT_NE(run.out.find("Deep.cls(2): error : 0 errors. :"), std::string::npos) << run.out.substr(0, 2000);
  EXPECT_NE(read(tools + "clsmsgs.err").find("Deep.cls: 1 errors."), std::string::npos);
}

// A folder name holding a TAB (the library folder): the make tool gets it as one argument, as
// the process layer splits command lines at blanks and tabs alike.
TEST_F(OutsideFiles, ATabInAFolderNameStaysInsideTheMakeToolsArgument) {
  const std::string library = dir.path() + "/lib\tdir/";
  write(library + "System.cls", "class System\nend\n");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit1", library);
  const std::string main = put("Shop.cls", "class Shop\nUses System\nfunction main\nend function\nend\n");
  // The Program window asserts that a name holding a control character is no full file name.
  const test::IdeRun run = with_open(main, "answer Continue\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const std::string args = read(tools + "tessel.args");
  EXPECT_EQ(args, "/fs" + main + "\n-i" + library + "\n-n\n-o" + tools + "tessel.err\n");
}

// A folder setting edited by hand (the inherited class folders, the compiler folder, the resource
// folder) holding a double quote, a line end or a leading "-": each command that builds an outside
// tool's command line from it (the Program window's query of the make tool, Run - Compile, Run -
// Quickbuild) either refuses it with a box that names it (the double quote, which would end the
// quoted folder and pass the rest as further arguments) or gives it to the tool as one argument.
// The class compiler's line the start-up stores keeps such a folder one argument all the same.
TEST_F(OutsideFiles, AFolderSettingReachesEveryToolAsOneArgumentOrIsRefused) {
  const std::string main = put("Shop.cls", "Quendrel class Shop\nfunction main\nend function\nend class\n");
  struct Row {
    const char* key;
    std::string folder;   // the setting's value
    bool refused;         // a double quote
    std::string prefix;   // the switch the class compiler gets it behind ("" for the compiler folder)
  };
  const std::string quoted = "\" -evil \"x";
  const std::vector<Row> rows = {
      {"Edit1", dir.path() + "/lib" + quoted, true, "/i"},
      {"Edit1", dir.path() + "/lib\rx", false, "/i"},
      {"Edit1", "-evil", false, "/i"},
      {"Edit5", dir.path() + "/res" + quoted, true, "/r"},
      {"Edit5", dir.path() + "/res\rx", false, "/r"},
      {"Edit5", "-evil", false, "/r"},
      {"Edit3", dir.path() + "/to" + quoted + "ols/", true},
      {"Edit3", dir.path() + "/to\rols/", false},
      {"Edit3", "-tools/", false},
  };
  const std::string settings = read(ide.ini());
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + r.folder);
    write(ide.ini(), settings);
    // A line end cannot be passed to the settings routines: it goes into the file as a hand puts it.
    PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", r.key, test::replaced(r.folder, "\r", "@CR@"));
    write(ide.ini(), test::replaced(read(ide.ini()), "@CR@", "\r"));
    std::string folder = tools;
    if (std::string(r.key) == "Edit3") {
      folder = r.folder[0] == '/' ? r.folder : ide.root() + "/" + r.folder;
      fs::create_directories(folder);
      for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
        fs::copy_file(tools + tool, folder + tool, fs::copy_options::overwrite_existing);
    }
    for (const char* args : {"tessel.args", "clsbuild.args"}) fs::remove(folder + args);
    const bool to_make_tool = std::string(r.key) != "Edit5";
    const std::string refused = r.refused ? "answer OK\n" : "";
    const test::IdeRun run = ide.run("menu main file_open\nfile " + test::script_word(main) + "\n" +
                                     (to_make_tool ? refused : "") + "menu main run_compile\n" + refused +
                                     "menu main run_quickbuild\nanswer OK\nmenu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    if (r.refused) {
      const std::string named = r.key == std::string("Edit3") ? folder : r.folder;
      EXPECT_EQ(run.count(named), to_make_tool ? 3 : 1) << run.box_text();
      EXPECT_EQ(run.count("holds a double quote (\"), which cannot be passed to the class compiler."), 1)
          << run.box_text();
      EXPECT_FALSE(fs::exists(folder + "clsbuild.args"));
      if (to_make_tool) {
        EXPECT_FALSE(fs::exists(folder + "tessel.args"));
      }
    } else {
      EXPECT_EQ(run.count("Finished rebuilding"), 1) << run.box_text();
      const std::string compiled = "\n" + read(folder + "clsbuild.args"), made = "\n" + read(folder + "tessel.args");
      if (!r.prefix.empty()) {
        EXPECT_NE(compiled.find("\n" + r.prefix + r.folder + "\n"), std::string::npos) << compiled;
      }
      if (std::string(r.key) == "Edit1") {
        EXPECT_NE(made.find("\n-i" + r.folder + "\n"), std::string::npos) << made;
      }
      if (std::string(r.key) == "Edit3") {
        EXPECT_NE(made.find("\n-o" + r.folder + "tessel.err\n"), std::string::npos) << made;
      }
      EXPECT_EQ(compiled.find("\n-evil\n"), std::string::npos) << compiled;
      EXPECT_EQ(made.find("\n-evil\n"), std::string::npos) << made;
    }
    // The stored line: the folder is one argument of it.
    if (!r.prefix.empty()) {
      const std::vector<std::string> words =
          os::split_command_line(PROFSTR::PROFILESTRGET(ide.ini(), "tessel", "CLS"));
      EXPECT_NE(std::find(words.begin(), words.end(), r.prefix + r.folder), words.end())
          << PROFSTR::PROFILESTRGET(ide.ini(), "tessel", "CLS");
    }
  }
}

// A file holding NUL bytes is not shown cut: it is refused with a box, and nothing is written.
TEST_F(OutsideFiles, AFileHoldingNulBytesIsRefusedAndNeverWrittenShorter) {
  const std::string bytes = std::string("abc\0def\nline2\n", 14);
  const std::string file = put("nul.txt", bytes);
  const test::IdeRun run = with_open(file, "answer OK\nmenu main file_save\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("It holds NUL characters (code 0), which the Code window cannot show."), 1) << run.box_text();
  EXPECT_EQ(read(file), bytes);
}

// ":" is an ordinary character of a file name here: the file gets its backups like any other.
TEST_F(OutsideFiles, AColonInAFileNameIsAnOrdinaryCharacter) {
  const std::string file = put("a:b.cls", "class Ab\nend\n");
  const test::IdeRun run = with_open(file, "type sdiedit . x\nmenu main file_save\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("The filename is invalid."), 0) << run.box_text();
  EXPECT_EQ(read(file), "xclass Ab\nend\n");
}

// Every name a Linux file can have but "\" (read as a folder separator) is a name like any other on
// the paths that make or name files: Save As to it, a restore point of it, a new class and a new
// program in a folder holding it (a program's without a double quote, which cannot be passed to the
// make tool), and the new program's properties. No box says the name is invalid, and the Code
// window keeps backups of the file.
TEST_F(OutsideFiles, ANameHoldingAnyOtherCharacterIsSavedMadeAndRestoredLikeAnyOther) {
  const std::string odd = "q\"*?<>|:";
  const std::string folder = dir.path() + "/files/" + odd + "/", program = dir.path() + "/files/p*?<>|:/";
  fs::create_directories(folder);
  fs::create_directories(program);
  // A name in a script's double quotes.
  const auto in_script = [](const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return quoted + "\"";
  };
  // The backups of a file beside it, by their texts.
  const auto backups_of = [](const std::string& file) {
    std::vector<std::string> texts;
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path())) {
      const std::string name = e.path().string();
      if (name.size() == file.size() + 26 && name.compare(0, file.size() + 2, file + " (") == 0 &&
          name.compare(name.size() - 5, 5, ").bak") == 0)
        texts.push_back(read(name));
    }
    return texts;
  };
  const std::string saved = folder + "saved" + odd + ".txt", restored = folder + "restored" + odd + "*.txt";
  write(restored, "current\n");
  write(restored + " (2005-01-31 12-00-00).bak", "the restore point\n");
  struct Door {
    const char* name;
    std::string script;
    std::vector<std::string> args;
    std::string cwd;
    std::function<void()> check;
  };
  const Door doors[] = {
      {"SaveAs",
       "menu main file_open\nfile \"" + put("plain.txt", "plain\n") +
           "\"\ntype sdiedit . a\nmenu main file_save_as\nfile " + in_script(saved) +
           "\ntype sdiedit . b\nadvance 300000\nmenu main file_save\n",
       {}, "",
       [&] {
         EXPECT_EQ(read(saved).size(), 8u) << read(saved);
         EXPECT_EQ(backups_of(saved), std::vector<std::string>{read(saved)});
       }},
      {"RestorePoint", "menu main edit_undo_01(2)\nclick undodlg pushbutton1\n", {restored}, "",
       [&] {
         EXPECT_EQ(read(restored), "the restore point\n");
         const std::vector<std::string> kept = backups_of(restored);
         EXPECT_EQ(std::count(kept.begin(), kept.end(), "current\n"), 1) << "the file's own text is kept";
       }},
      {"NewProgramAndItsProperties",
       "menu main file_new_program\nclick propertiesdlg pushbutton1\nmenu main program_edit_properties\n"
       "fill propertiesdlg edit1(1) changed\nclick propertiesdlg pushbutton1\n",
       {}, program,
       [&] {
         EXPECT_NE(read(program + "App1.cls").find("App1"), std::string::npos);
         EXPECT_NE(read(program + "App1.rc").find("changed"), std::string::npos) << read(program + "App1.rc");
       }},
      {"NewClass",
       "menu main file_new_class\nfill propertiesdlg edit1(1) " + in_script(folder) +
           "\nfill propertiesdlg edit1(3) Made\nclick propertiesdlg pushbutton1\n",
       {}, "", [&] { EXPECT_NE(read(folder + "Made.cls").find("Made"), std::string::npos); }},
  };
  for (const Door& door : doors) {
    SCOPED_TRACE(door.name);
    const test::IdeRun run =
        ide.run(door.script + "menu main file_exit\nanswer &Yes\n", door.args, {}, door.cwd);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.boxes.size(), 1u) << "the Exit question alone\n" << run.box_text();
    door.check();
  }
}

// File - New Class with a name the language does not accept, or one longer than the browse
// information holds (40 bytes): refused before anything is written.
TEST_F(OutsideFiles, ANewClassNeedsANameTheLanguageAccepts) {
  const std::string folder = dir.path() + "/files/";
  fs::create_directories(folder);
  for (const std::string& name : {std::string("Two Words"), std::string("a\"b"), std::string("9lives"),
                                 "L" + std::string(40, 'o')}) {
    SCOPED_TRACE(name);
    const test::IdeRun run = ide.run("menu main file_new_class\nfill propertiesdlg edit1(1) \"" + folder +
                                     "\"\nfill propertiesdlg edit1(3) \"" + (name == "a\"b" ? std::string("a\\\"b") : name) +
                                     "\"\nclick propertiesdlg pushbutton1\nanswer OK\nmenu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("The new class cannot be created, the name is not a valid identifier."), 1) << run.box_text();
    EXPECT_FALSE(fs::exists(folder + name + ".cls"));
  }
}

// Program - Add File: a name holding a double quote would end its quoted field in the resource
// file's line; it is refused with a message, a plain name is added.
TEST_F(OutsideFiles, AddFileRefusesANameHoldingADoubleQuote) {
  const std::string main = put("Shop.cls", "class Shop\nfunction main\nend function\nend\n");
  const std::string rc = put("Shop.rc", "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n");
  const std::string quoted = put("a\"b.bmp", "BM"), plain = put("ok.bmp", "BM");
  const test::IdeRun run = with_open(main, "menu main program_add_file\nfile \"" + dir.path() + "/files/a\\\"b.bmp\"\n"
                                           "answer OK\nmenu main program_add_file\nfile \"" + plain + "\"\nanswer OK\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("\\n\\ncannot be added. Its name holds one of the characters \" * < > ? | or a control "
                      "character, which the file names of a program cannot hold.\\nRename the file and try again."),
            1)
      << run.box_text();
  EXPECT_EQ(run.count("Added " + plain), 1) << run.box_text();
  EXPECT_EQ(read(rc).find("a\"b"), std::string::npos) << read(rc);
  EXPECT_NE(read(rc).find("ok.bmp"), std::string::npos) << read(rc);
}

// Every routine reads "\" as a folder separator, so a file named b\x.txt would be read as b/x.txt:
// at every door such a name comes through it is refused with a box naming it, and the other file
// is neither shown nor written.
TEST_F(OutsideFiles, ANameHoldingABackslashIsRefusedAtEveryDoor) {
  const std::string files = dir.path() + "/files/";
  const std::string main = put("Shop.cls", "class Shop\nUses System\nfunction main\nend function\nend\n");
  const std::string rc = put("Shop.rc", "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n");
  const std::string plain = put("plain.txt", "plain\n");
  for (const char* name : {"b/x.txt", "b/x.bmp", "b/x.cls"}) put(name, "the other file\n");
  for (const char* name : {"b\\x.txt", "b\\x.bmp", "b\\x.cls"}) put(name, "named with a backslash\n");
  // A name in a script's double quotes: the backslash doubled.
  const auto in_script = [&](const char* ext) { return "\"" + files + "b\\\\x" + ext + "\""; };
  // An example folder named so, beside the others in the examples folder.
  const std::string examples = dir.path() + "/examples/";
  write(examples + "b\\x/readme.txt", "<?xml version=\"1.0\"?>\n<e><title>Named with a backslash</title><flag>True</flag>"
                                     "<picture></picture><files>main.cls*\n</files><more></more></e>\n");
  write(examples + "b\\x/main.cls", "class Main\nfunction main\nend function\nend\n");
  struct Setting {
    const char *section, *key;
    std::string value;
  };
  struct Door {
    const char* name;
    std::string script;
    std::vector<std::string> args;
    // Stored in the settings file for this door alone (an older settings file, or an edit).
    std::vector<Setting> settings;
  };
  const std::vector<Setting> recent = {{"MRU", "1", files + "b\\x.txt"}};
  const Door doors[] = {
      {"FileOpen", "menu main file_open\nfile " + in_script(".txt") + "\nanswer OK\n"},
      {"SaveAs", "menu main file_open\nfile \"" + plain + "\"\ntype sdiedit . changed\nmenu main file_save_as\nfile " +
                     in_script(".txt") + "\nanswer OK\n"},
      {"AddFile", "menu main file_open\nfile \"" + main + "\"\nmenu main program_add_file\nfile " + in_script(".bmp") +
                      "\nanswer OK\n"},
      {"AddClass", "menu main file_open\nfile \"" + main + "\"\nmenu main program_add_class\nfile " +
                       in_script(".cls") + "\nanswer OK\n"},
      {"NewClassFolder", "menu main file_new_class\nfill propertiesdlg edit1(1) \"" + files +
                             "b\\\\\"\nfill propertiesdlg edit1(3) Made\nclick propertiesdlg pushbutton1\nanswer OK\n"},
      {"CommandLine", "answer OK\n", {files + "b\\x.txt"}},
      // Names stored in the settings file come back in through the recent-file items, the start-up
      // dialog's last program and the folder kept from the last end.
      {"RecentFile", "menu main file_mru_1\nanswer OK\n", {}, recent},
      {"StartUpLastProgram", "click startupdlg rblastprogram\nclick startupdlg pushbutton1\nanswer OK\n", {},
       {recent[0], {"GenOptionsDlg", "rbStartup0", "0"}, {"GenOptionsDlg", "rbStartup3", "1"}}},
      {"LastFolder", "answer OK\n", {}, {{"GenOptionsDlg", "SavePath", "1"}, {"Main", "LastPath", "\"" + files + "b\\\""}}},
      // A folder of the examples folder, as the file system names it.
      {"ExampleFolder", "menu main file_open_examples\nanswer OK\nclick openexampledlg pushbutton1(3)\n", {},
       {{"PathsOptionsDlg", "Edit4", examples}}},
  };
  const std::string settings = read(ide.ini());
  for (const Door& door : doors) {
    SCOPED_TRACE(door.name);
    write(ide.ini(), settings);
    for (const Setting& s : door.settings) PROFSTR::PROFILESTRPUT(ide.ini(), s.section, s.key, s.value);
    const test::IdeRun run = ide.run(door.script + "print sdiedit\nmenu main file_exit\nanswer &Yes\n", door.args);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("cannot be used. Its name holds a backslash (\\), which is read here as a folder separator."), 1)
        << run.box_text();
    EXPECT_EQ(run.out.find("the other file"), std::string::npos) << "the other file is not shown";
    for (const char* name : {"b/x.txt", "b/x.bmp", "b/x.cls"}) EXPECT_EQ(read(files + name), "the other file\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(files + "b"), fs::directory_iterator()), 3) << "nothing was made";
    EXPECT_EQ(read(main), "class Shop\nUses System\nfunction main\nend function\nend\n");
    EXPECT_EQ(read(rc), "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n");
    EXPECT_EQ(read(plain), "plain\n");
  }
}

// Program - Add File: a name the program's file names can hold is added, read back whole (its row
// names it) and removed with its file; a name they cannot hold is refused before anything is
// written.
TEST_F(OutsideFiles, AddFileTakesOnlyNamesThatReadBackWholeAndCanBeRemoved) {
  const std::string main = put("Shop.cls", "class Shop\nfunction main\nend function\nend\n");
  const std::string script = "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n";
  const std::string refused =
      "cannot be added. Its name holds one of the characters \" * < > ? | or a control character, which the file "
      "names of a program cannot hold.";
  struct Case {
    std::string name;
    bool added;
  };
  const Case cases[] = {
      {"a|b.bmp", false}, {"a<b.bmp", false}, {"a>b.bmp", false},  {"a#b.bmp", true},
      {"a'b.bmp", true},  {"a%b.bmp", true},  {"a=b.bmp", true},   {"a;b.bmp", true},
      {"a b.bmp", true},  {" lead and trail .bmp", true},           {"caf\xC3\xA9 \xE2\x82\xAC.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rc = put("Shop.rc", script);
    const std::string file = put(c.name, "BM");
    // Added, its group opened, its row (the fourth) removed with "Also delete file(s)".
    const test::IdeRun run = with_open(
        main, "menu main program_add_file\nfile \"" + file + "\"\nanswer OK\n" +
                  (c.added ? "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                             "print projecteditordlg\nselect projecteditordlg iconlist1 4\n"
                             "menu main program_remove_file\nclick confirmremovedlg checkbox2\n"
                             "click confirmremovedlg pushbutton2\nanswer OK\n"
                           : ""));
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    if (!c.added) {
      EXPECT_EQ(run.count(refused), 1) << run.box_text();
      EXPECT_EQ(read(rc), script);
      EXPECT_TRUE(fs::exists(file));
      continue;
    }
    EXPECT_EQ(run.count("Added " + file + " to '" + rc + "'"), 1) << run.box_text();
    EXPECT_NE(run.out.find("(" + c.name + ")\""), std::string::npos) << run.out.substr(0, 3000);
    EXPECT_EQ(run.count("Deleted file '" + file + "'"), 1) << run.box_text();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read(rc).find("BITMAP"), std::string::npos) << "the entry is gone\n" << read(rc);
  }
}

// A folder setting left empty (the shipped Resource folder) names no folder: an added file is
// entered under its own complete name, which names the same file once a Resource folder is set.
// A file in the Resource folder is entered through the folder's macro.
TEST_F(OutsideFiles, AnEmptyResourceFolderMatchesNoFile) {
  const std::string main = put("Shop.cls", "class Shop\nfunction main\nend function\nend\n");
  const std::string rc = put("Shop.rc", "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\nEND\n\n");
  const std::string logo = put("logo.bmp", "BM"), icon = put("res/pics/icon.ico", "ICO");
  ASSERT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "PathsOptionsDlg", "Edit5"), "");
  test::IdeRun run = with_open(main, "menu main program_add_file\nfile \"" + logo + "\"\nanswer OK\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_NE(read(rc).find("logo_bmp BITMAP \"" + logo + "\"\n"), std::string::npos) << read(rc);
  EXPECT_EQ(read(rc).find("RESOURCEDIR"), std::string::npos) << read(rc);

  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit5", dir.path() + "/files/res/");
  run = with_open(main, "menu main program_add_file\nfile \"" + icon + "\"\nanswer OK\n"
                        "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                        "print projecteditordlg\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_NE(read(rc).find("icon_ico BITMAP \"<RESOURCEDIR>\\\\pics/icon.ico\"\n"), std::string::npos) << read(rc);
  // Both rows name their files, the first as it was entered.
  EXPECT_NE(run.out.find("BITMAP \x02logo_bmp\x02 (logo.bmp)|BITMAP \x02icon_ico\x02 (icon.ico)\""), std::string::npos)
      << run.out.substr(0, 3000);
  run = with_open(main, "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                        "select projecteditordlg iconlist1 4\nmenu main program_remove_file\n"
                        "click confirmremovedlg checkbox2\nclick confirmremovedlg pushbutton2\nanswer OK\n");
  EXPECT_EQ(run.count("Deleted file '" + logo + "'"), 1) << run.box_text();
  EXPECT_FALSE(fs::exists(logo));
}

// A keyword of the language is no name for a class: New Class refuses it (in any letter case)
// before anything is written, and the main class's Uses clause stays as it was; Add Class refuses
// a class file named like one.
TEST_F(OutsideFiles, AKeywordIsNoClassName) {
  const std::string folder = dir.path() + "/files/";
  const std::string uses = "class Shop\nUses System\nfunction main\nend function\nend\n";
  const std::string main = put("Shop.cls", uses);
  const std::string keyword_class = put("other/End.cls", "class End\nend\n");
  for (const std::string name : {"End", "class", "WHILE"}) {
    SCOPED_TRACE(name);
    const test::IdeRun run = with_open(main, "menu main file_new_class\nfill propertiesdlg edit1(3) " + name +
                                                 "\nclick propertiesdlg pushbutton1\nanswer OK\n");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("The new class cannot be created, the name is a keyword of the language."), 1)
        << run.box_text();
    EXPECT_FALSE(fs::exists(folder + name + ".cls"));
    EXPECT_EQ(read(main), uses);
  }
  const test::IdeRun run =
      with_open(main, "menu main program_add_class\nfile \"" + keyword_class + "\"\nanswer OK\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("cannot be added to the program, as its filename is not a valid class name."), 1)
      << run.box_text();
  EXPECT_EQ(read(main), uses);
}

// A picture shorter than its header says is refused: no bytes are made up for it.
TEST_F(OutsideFiles, ACutBitmapIsNotConverted) {
  std::string bmp(822, '\0');
  const auto put32 = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 822);
  put32(10, 54);
  put32(14, 40);
  put32(18, 16);
  put32(22, 16);
  bmp[26] = 1;
  bmp[28] = 24;
  for (std::size_t i = 54; i < bmp.size(); ++i) bmp[i] = static_cast<char>(i * 7);
  const std::string whole = put("whole.bmp", bmp);
  const std::string cut = put("cut.bmp", bmp.substr(0, 100));
  const test::IdeRun run = ide.run("menu main tools_convert_bmp\nfile \"" + whole + "\"\nanswer OK\n" +
                                   "menu main tools_convert_bmp\nfile \"" + cut + "\"\nanswer OK\n" +
                                   "menu main file_exit\nanswer &Yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("was successfully converted."), 1) << run.box_text();
  EXPECT_EQ(run.count("The bitmap file could not be properly converted."), 1) << run.box_text();
}

}  // namespace

// Entry names that begin with a digit or "_" are whole names: the Program window lists the
// dialog and the bitmap of a program's resource script under their own names, the bitmap with
// the file its entry names.
TEST_F(OutsideFiles, TheProgramWindowListsEntriesWhoseNamesBeginWithADigit) {
  const std::string main = put("Shop.cls", "class Shop\nfunction main\nend function\nend\n");
  put("Shop.rc", "2nd DIALOG\nBEGIN\n    NAME=2nd\n    TYPEOF=Dialog\n    POSITION=0 0 100 50\nEND\n"
                 "_logo BITMAP \"" + dir.path() + "/files/logo.bmp\"\n");
  put("logo.bmp", "BM");
  const test::IdeRun run = with_open(main, "print projecteditordlg\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_NE(run.out.find("DIALOG <B>2nd</B>"), std::string::npos) << run.out.substr(0, 4000);
  EXPECT_NE(run.out.find("BITMAP <B>_logo</B>"), std::string::npos) << run.out.substr(0, 4000);
  EXPECT_NE(run.out.find(dir.path() + "/files/logo.bmp"), std::string::npos) << run.out.substr(0, 4000);
}
