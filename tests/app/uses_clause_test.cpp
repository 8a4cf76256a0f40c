// The classes a program uses, kept true by the acts that add and remove them, in the built ide
// program driven by a script, with the tool chain's stand-ins.
//
// The Uses clause of the main class is written in each of the ways the language allows (one
// line; one statement over several lines; two and three "Uses" statements; a comment line
// between them; no clause; a declaration on its last line; TABs; a comment on every line or
// statement; class names of Latin-1 and UTF-8 bytes; LF lines; no final line end); one class is
// too long to be rewritten, one holds a comma, which is no class name, and one names a class
// twice (tried with the removing acts). Each act of the Program window that edits a clause (Add
// Class, Add Resource File, Add Data Source, File - New Class, Remove, Remove with its files)
// runs on a program of each shape, open in the Code window: afterwards the main class is the
// class before with only the lines the act must change changed (a name added after the clause's
// last name, a name removed from its own line, a statement left without names gone), the box of
// a Remove says what happened, and Run - Rebuild All builds the program.
//
// Add Class and Add Resource File with "Update folders" keep a folder whose name holds a blank
// or "=" whole wherever it goes (the settings file, the class compiler's stored command line,
// the make tool's argument, the Program window, a build), and refuse a folder the inherited
// folder list cannot hold with a box that says why, after which "Copy file" is still open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_source_code.h"
#include "app/program_folders.h"
#include "library/profstr.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

// The tables below name only the fields a row needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::replaced;
using test::script_word;
using Names = std::vector<string>;

const char kQuit[] = "menu main file_exit\nanswer &Yes\n";
const char kRebuild[] = "menu main run_rebuild\nanswer OK\n";

// The main class: its Uses clause in one of its shapes between the class line and the main
// routine, and the whole class after each act: the names added go where "{ADDED}" stands.
struct Shape {
  const char* name;
  string text;
  Names names;            // what the clause names, in order
  string added;           // after names were added
  string without_beta;    // after Beta was removed
  string without_alpha;   // after Alpha was removed
  const char* refusal = nullptr;  // a clause that is not rewritten: the class stays, and the box says why
  bool removes_only = false;      // a shape only the removing acts are tried on
};

string main_class(const string& lines) {
  return "Quendrel class App\r\n" + lines + "\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
}

// A shape of main_class: the lines after the class line in each state.
Shape shape_of(const char* name, const string& lines, Names names, const string& added, const string& without_beta,
               const string& without_alpha) {
  return {name, main_class(lines), std::move(names), main_class(added), main_class(without_beta),
          main_class(without_alpha)};
}

const char kTooLong[] = "Class has a line that is too long, maximum is 1024 characters.";

std::vector<Shape> shapes() {
  const Names sab{"System", "Alpha", "Beta"};
  std::vector<Shape> all = {
      shape_of("OneLine", "\r\nUses System Alpha Beta\r\n", sab, "\r\nUses System Alpha Beta{ADDED}\r\n",
               "\r\nUses System Alpha\r\n", "\r\nUses System Beta\r\n"),
      shape_of("OneStatementOverLines", "\r\nUses System\r\n     Alpha\r\n     Beta\r\n", sab,
               "\r\nUses System\r\n     Alpha\r\n     Beta{ADDED}\r\n", "\r\nUses System\r\n     Alpha\r\n",
               "\r\nUses System\r\n     Beta\r\n"),
      shape_of("TwoStatements", "\r\nUses Alpha\r\nUses System Beta\r\n", {"Alpha", "System", "Beta"},
               "\r\nUses Alpha\r\nUses System Beta{ADDED}\r\n", "\r\nUses Alpha\r\nUses System\r\n",
               "\r\nUses System Beta\r\n"),
      shape_of("ThreeStatements", "\r\nUses System\r\nUses Alpha\r\nUses Beta\r\n", sab,
               "\r\nUses System\r\nUses Alpha\r\nUses Beta{ADDED}\r\n", "\r\nUses System\r\nUses Alpha\r\n",
               "\r\nUses System\r\nUses Beta\r\n"),
      shape_of("CommentLineBetween", "\r\nUses System Alpha\r\n// the parts\r\nUses Beta\r\n", sab,
               "\r\nUses System Alpha\r\n// the parts\r\nUses Beta{ADDED}\r\n",
               "\r\nUses System Alpha\r\n// the parts\r\n", "\r\nUses System\r\n// the parts\r\nUses Beta\r\n"),
      // Without a clause, one is made on the line after the class line.
      shape_of("NoClause", "\r\n", {}, "Uses{ADDED}\r\n\r\n", "", ""),
      shape_of("DeclarationOnItsLastLine", "\r\nUses Alpha\r\nUses System Beta public const LIMIT = 3\r\n",
               {"Alpha", "System", "Beta"}, "\r\nUses Alpha\r\nUses System Beta{ADDED} public const LIMIT = 3\r\n",
               "\r\nUses Alpha\r\nUses System public const LIMIT = 3\r\n",
               "\r\nUses System Beta public const LIMIT = 3\r\n"),
      // TABs and blanks stay where they are; the names go before the line's comment.
      shape_of("Tabs", "\r\n\tUses\tSystem\tAlpha\tBeta\t// tabbed\r\n", sab,
               "\r\n\tUses\tSystem\tAlpha\tBeta{ADDED}\t// tabbed\r\n", "\r\n\tUses\tSystem\tAlpha\t// tabbed\r\n",
               "\r\n\tUses\tSystem\tBeta\t// tabbed\r\n"),
      // Each comment stays on its line, also when its line's name goes.
      shape_of("CommentOnEveryLine", "\r\nUses System // base\r\n     Alpha // parts\r\n     Beta // more\r\n", sab,
               "\r\nUses System // base\r\n     Alpha // parts\r\n     Beta{ADDED} // more\r\n",
               "\r\nUses System // base\r\n     Alpha // parts\r\n     // more\r\n",
               "\r\nUses System // base\r\n     // parts\r\n     Beta // more\r\n"),
      shape_of("CommentOnEveryStatement", "\r\nUses System // base\r\nUses Alpha // parts\r\nUses Beta // more\r\n",
               sab, "\r\nUses System // base\r\nUses Alpha // parts\r\nUses Beta{ADDED} // more\r\n",
               "\r\nUses System // base\r\nUses Alpha // parts\r\n// more\r\n",
               "\r\nUses System // base\r\n// parts\r\nUses Beta // more\r\n"),
      // Class names beyond ASCII: Latin-1 and UTF-8 bytes.
      shape_of("NamesBeyondAscii", "\r\nUses r\xE9sum\xE9 System Alpha\r\n     caf\xC3\xA9 Beta\r\n",
               {"r\xE9sum\xE9", "System", "Alpha", "caf\xC3\xA9", "Beta"},
               "\r\nUses r\xE9sum\xE9 System Alpha\r\n     caf\xC3\xA9 Beta{ADDED}\r\n",
               "\r\nUses r\xE9sum\xE9 System Alpha\r\n     caf\xC3\xA9\r\n",
               "\r\nUses r\xE9sum\xE9 System\r\n     caf\xC3\xA9 Beta\r\n"),
      // A class that is not rewritten: the class stays as it is.
      {"TooLongToRewrite", main_class("\r\nUses System Alpha Beta\r\n// " + string(1100, '-') + "\r\n"), sab, "", "",
       "", kTooLong},
      {"NotOnlyNames", main_class("\r\nUses System Alpha, Beta\r\n"), sab, "", "", "",
       "Its Uses clause holds text that is not a class name: 'Alpha,'."},
      // As an earlier rewrite of the last statement alone left it: a class removed goes whole.
      {"NamedTwice", main_class("\r\nUses Alpha\r\nUses Alpha System Beta\r\n"), {"Alpha", "Alpha", "System", "Beta"},
       "", main_class("\r\nUses Alpha\r\nUses Alpha System\r\n"), main_class("\r\nUses System Beta\r\n"), nullptr,
       true},
  };
  // Files of LF lines, and a file without a final line end.
  const string lf = "Quendrel class App\n\nUses System Alpha\n     Beta\n\nfunction main()\nend function\n\nEnd class\n";
  all.push_back({"LfLines", lf, sab, replaced(lf, "     Beta\n", "     Beta{ADDED}\n"), replaced(lf, "     Beta\n", ""),
                 replaced(lf, "Uses System Alpha\n", "Uses System\n")});
  Shape last = all.front();
  last.name = "NoFinalLineEnd";
  for (string* text : {&last.text, &last.added, &last.without_beta, &last.without_alpha})
    text->resize(text->size() - 2);
  all.push_back(last);
  return all;
}

// The classes the shapes name beside System, Alpha and Beta.
const Names kOthers{"r\xE9sum\xE9", "caf\xC3\xA9"};

// Beta uses Alpha too, in two statements.
const char kBeta[] = "Quendrel class Beta\r\n\r\nUses System\r\nUses Alpha\r\n\r\nEnd class\r\n";
const char kBetaWithoutAlpha[] = "Quendrel class Beta\r\n\r\nUses System\r\n\r\nEnd class\r\n";
const char kPick[] =
    "Pick DIALOG\nBEGIN\n    NAME=Pick\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"Pick\"\nEND\n";

// An act on the open program, "{F}" standing for its folder (with the separator).
struct Act {
  const char* name;
  string script;
  Names added;              // the classes it adds to the main class's clause
  const char* removed = nullptr;  // the class it removes from the program
  bool delete_files = false;
};

std::vector<Act> acts() {
  const string remove = "menu main program_remove_file\n";
  return {
      {"AddClass", "menu main program_add_class\nfile \"{F}Extra.cls\"\n", {"Extra"}},
      {"AddResourceFile", "menu main program_add_rcfile\nfile \"{F}Pick.rc\"\n", {"Pick"}},
      {"AddDataSource", data_source_code::add_data_source("{F}Parts.dbf"), {"Dbutil", "Dbprint", "Parts"}},
      {"NewClass", "menu main file_new_class\nclick propertiesdlg pushbutton1\n", {"New1"}},
      {"Remove", remove + "click confirmremovedlg pushbutton2\n", {}, "Beta"},
      {"RemoveWithItsFiles", remove + "click confirmremovedlg checkbox2\nclick confirmremovedlg pushbutton2\n", {},
       "Alpha", true},
  };
}

void PrintTo(const Act& act, std::ostream* out) { *out << act.name; }

string line_of(const Names& names) {
  string out = "Uses";
  for (const string& n : names) out += " " + n;
  return out;
}

class UsesClause : public ::testing::TestWithParam<Act> {};

TEST_P(UsesClause, EveryShapeOfTheClauseStaysTrueAndTheProgramBuilds) {
  const Act& act = GetParam();
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  for (const char* name : {"Dbutil", "Dbprint"})
    test::write_file(dir.file("lib/") + name + ".cls", string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");

  string script;
  std::vector<const Shape*> tried;
  const std::vector<Shape> all = shapes();
  for (const Shape& shape : all) {
    // Without a clause there is no class to remove.
    if (act.removed != nullptr ? shape.names.empty() : shape.removes_only) continue;
    tried.push_back(&shape);
    const string folder = dir.file("work/") + shape.name + "/";
    fs::create_directories(folder);
    test::write_file(folder + "App.cls", shape.text);
    for (const string& other : kOthers)
      test::write_file(folder + other + ".cls", "Quendrel class " + other + "\r\n\r\nEnd class\r\n");
    test::write_file(folder + "Alpha.cls", "Quendrel class Alpha\r\n\r\nUses System\r\n\r\nEnd class\r\n");
    test::write_file(folder + "Beta.cls", kBeta);
    test::write_file(folder + "Extra.cls", "Quendrel class Extra\r\n\r\nEnd class\r\n");
    test::write_file(folder + "Pick.rc", kPick);
    test::write_file(folder + "Parts.dbf", data_source_code::xbase_bytes(data_source_code::data_files()[0].declares));

    string steps = "menu main file_open\nfile \"{F}App.cls\"\n";
    if (act.removed != nullptr) {
      // The Program window's rows: the main class, then the classes in the order the clause
      // first names them.
      Names rows;
      for (const string& n : shape.names)
        if (std::find(rows.begin(), rows.end(), n) == rows.end()) rows.push_back(n);
      const auto row = std::find(rows.begin(), rows.end(), act.removed) - rows.begin() + 2;
      steps += "select projecteditordlg iconlist1 " + std::to_string(row) + "\n";
    }
    steps += act.script;
    // A class too long to rewrite: its box for each change of its clause.
    if (shape.refusal != nullptr)
      for (std::size_t i = 0; i < (act.removed != nullptr ? 1 : act.added.size()); ++i) steps += "answer OK\n";
    if (act.removed != nullptr) steps += "answer OK\n";  // the report
    script += replaced(steps + "print sdiedit\n" + kRebuild, "{F}", folder);
  }
  const test::IdeRun run = ide.run(script + kQuit, {}, {}, dir.file("work"));
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  // The Code window after each shape's act.
  std::vector<string> code_windows;
  std::istringstream printed(run.out);
  for (string line; std::getline(printed, line);)
    if (line.rfind("window sdiedit ", 0) == 0) code_windows.push_back(line);
  ASSERT_EQ(code_windows.size(), tried.size()) << run.out.substr(0, 3000);

  for (std::size_t k = 0; k < tried.size(); ++k) {
    const Shape* shape = tried[k];
    SCOPED_TRACE(shape->name);
    const string folder = dir.file("work/") + shape->name + "/";
    const string app = folder + "App.cls";
    // The whole class: the act changed the lines it must and no other byte.
    string added;
    for (const string& n : act.added) added += " " + n;
    const string expected = shape->refusal != nullptr    ? shape->text
                            : act.removed == nullptr     ? replaced(shape->added, "{ADDED}", added)
                            : string(act.removed) == "Beta" ? shape->without_beta
                                                          : shape->without_alpha;
    EXPECT_EQ(test::read_file(app), expected);
    // The class open in the Code window holds what was saved (New Class opens the new class there).
    if (test::Printed::field(code_windows[k], "caption").ends_with("/App.cls")) {
      EXPECT_EQ(test::Printed::field(code_windows[k], "text"), expected);
      EXPECT_EQ(test::Printed::field(code_windows[k], "modified"), "0");
    } else {
      EXPECT_STREQ(act.name, "NewClass") << code_windows[k].substr(0, 200);
    }

    if (shape->refusal != nullptr) {
      EXPECT_GE(run.count(shape->refusal), 1) << run.box_text();
    }
    if (act.removed != nullptr) {
      const bool alpha = string(act.removed) == "Alpha";
      const bool refused = shape->refusal != nullptr;
      string report = refused ? "Class '" + string(act.removed) +
                                           "' could not be removed from the Uses clause of '" + app + "'.\\n"
                                     : "Removed class '" + string(act.removed) + "' from Uses clause of '" + app +
                                           "'\\n";
      if (alpha) report += "Removed class 'Alpha' from Uses clause of '" + folder + "Beta.cls'\\n";
      if (act.delete_files)
        report += refused
                      ? "The files of class 'Alpha' were not deleted, as a Uses clause still names it.\\n"
                      : "Deleted file '" + folder + "Alpha.cls'\\n";
      EXPECT_EQ(run.count("\"" + report + "\""), 1) << run.box_text();
      EXPECT_EQ(test::read_file(folder + "Beta.cls"), alpha ? kBetaWithoutAlpha : kBeta);
      EXPECT_EQ(fs::exists(folder + "Alpha.cls"), !act.delete_files || refused);
    }
    EXPECT_EQ(run.count("\"Finished rebuilding '" + app + "'"), 1) << run.box_text();
    EXPECT_TRUE(fs::exists(folder + "App.exe"));
  }
  EXPECT_EQ(run.count("is not in the Uses clause of any other classes"), 0) << run.box_text();
}

INSTANTIATE_TEST_SUITE_P(EveryAct, UsesClause, ::testing::ValuesIn(acts()),
                         [](const ::testing::TestParamInfo<Act>& param_info) { return param_info.param.name; });

// ---- Class names beyond ASCII -----------------------------------------------------------------

// A class whose name holds bytes beyond ASCII (Latin-1, UTF-8) is one class wherever its name
// goes: the Program window lists it, the build compiles it, the browser names it, Add Class keeps
// it whole in the clause, and Remove takes it out of the clause and deletes its files.
TEST(UsesClauseNames, ANameBeyondAsciiIsOneClassEverywhere) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  const string work = dir.file("work/");
  const string latin1 = "r\xE9sum\xE9", utf8 = "caf\xC3\xA9";
  for (const string& n : {latin1, utf8, string("Other"), string("Extra")})
    test::write_file(work + n + ".cls", "Quendrel class " + n + "\r\n\r\nEnd class\r\n");
  const string app = work + "App.cls";
  test::write_file(app, main_class("\r\nUses " + latin1 + " Other // the parts\r\n     " + utf8 + "\r\n"));
  const string remove_with_files = "menu main program_remove_file\nclick confirmremovedlg checkbox2\n"
                                   "click confirmremovedlg pushbutton2\nanswer OK\n";
  const string script = "menu main program_add_class\nfile \"" + work + "Extra.cls\"\nprint projecteditordlg\n" +
                        kRebuild + "menu main view_browse_info\nprint browseinfodlg\nclose browseinfodlg\n" +
                        "select projecteditordlg iconlist1 2\n" + remove_with_files +
                        "select projecteditordlg iconlist1 3\n" + remove_with_files + kRebuild;
  const test::IdeRun run = ide.run(script + kQuit, {app}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();

  EXPECT_EQ(test::read_file(app), main_class("\r\nUses Other // the parts\r\n     Extra\r\n"));
  // The Program window lists the classes by their names in name case: a capital at the start.
  const string latin1_shown = "R\xE9sum\xE9", utf8_shown = "Caf\xC3\xA9";
  const std::size_t listed =
      run.out.find("Class \x02" + latin1_shown + "\x02 (" + latin1 + ".cls)|Class \x02Other\x02 (Other.cls)|Class \x02" +
                   utf8_shown + "\x02 (" + utf8 + ".cls)|Class \x02""Extra\x02 (Extra.cls)");
  EXPECT_NE(listed, string::npos) << run.out.substr(0, 3000);
  const std::size_t browsed = run.out.find("browseinfodlg");
  ASSERT_NE(browsed, string::npos) << run.out.substr(0, 3000);
  for (const auto& [n, shown] : {std::pair(latin1, latin1_shown), std::pair(utf8, utf8_shown)}) {
    SCOPED_TRACE(n);
    EXPECT_NE(run.out.find(" " + n + " ", browsed), string::npos) << run.out.substr(browsed, 3000);
    EXPECT_EQ(run.count("Removed class '" + shown + "' from Uses clause of '" + app + "'"), 1) << run.box_text();
    EXPECT_EQ(run.count("Deleted file '" + work + n + ".cls'"), 1) << run.box_text();
    EXPECT_FALSE(fs::exists(work + n + ".cls"));
  }
  EXPECT_EQ(run.count("is not in the Uses clause of any other classes"), 0) << run.box_text();
  EXPECT_EQ(run.count("\"Finished rebuilding '" + app + "'"), 2) << run.box_text();
}

// The class header's name is read whole too: File - Save of a class named beyond ASCII finds its
// name equal to its file's and asks nothing (read torn, it asked to rename the class and wrote
// the name into the middle of the old one).
TEST(UsesClauseNames, AClassNamedBeyondAsciiIsSavedWithoutTheClassNameQuestion) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const string work = dir.file("work/");
  fs::create_directories(work);
  string script;
  std::vector<std::pair<string, string>> classes;
  for (const string name : {"r\xE9sum\xE9", "caf\xC3\xA9"}) {
    const string file = work + name + ".cls";
    const string source = "Quendrel class " + name + "\nend class\n";
    test::write_file(file, source);
    classes.emplace_back(file, source);
    script += "menu main file_open\nfile " + script_word(file) + "\ntype sdiedit . \"// note\\n\"\nmenu main file_save\n";
  }
  const test::IdeRun run = ide.run(script + kQuit, {}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("does not match the file being saved"), 0) << run.box_text();
  for (const auto& [file, source] : classes) EXPECT_EQ(test::read_file(file), "// note\n" + source) << file;
}

// The rule a class name keeps: a letter from A to Z (either case), then such letters, digits and
// underscores, at most 40 in all, and no keyword of the language. The boxes that refuse a name
// say it.
const char kClassNameRule[] =
    "A class name is a letter from A to Z (either case) followed by such letters, digits and underscores, at "
    "most 40 in all, and no keyword of the language.";

// The commands that make or add a class take only a name that keeps the rule: File - New Class,
// File - New Program, Add Class and Add Resource File refuse a name beyond ASCII (Latin-1 letters
// in UTF-8, one starting with one), a name holding "-", one starting with a digit and a keyword
// with the box that names the rule, and write nothing; a name with "_" is added. The program whose
// Uses clause already names a class beyond ASCII keeps it whole, lists it and builds.
TEST(UsesClauseNames, EveryCommandThatMakesOrAddsAClassTakesOnlyANameOfTheRule) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  const string work = dir.file("work/"), parts = dir.file("parts/");
  const string app = work + "App.cls", held = "r\xE9sum\xE9", underscored = "my_class";
  for (const string& n : {held, underscored})
    test::write_file(work + n + ".cls", "Quendrel class " + n + "\r\n\r\nEnd class\r\n");
  test::write_file(app, main_class("\r\nUses System " + held + "\r\n"));
  const Names refused{"K\xC3\xA4se", "\xC3\x89l\xC3\xA8ve", "a-b", "9Lives", "End"};
  const string new_class = "fill propertiesdlg edit1(3) {N}\nclick propertiesdlg pushbutton1\nanswer OK\n";
  string script;
  for (const string& n : refused) {
    test::write_file(parts + n + ".cls", "Quendrel class " + n + "\r\n\r\nEnd class\r\n");
    test::write_file(parts + n + ".rc", kPick);
    script += "menu main file_new_class\n" + replaced(new_class, "{N}", script_word(n)) +
              "menu main program_add_class\nfile " + script_word(parts + n + ".cls") + "\nanswer OK\n" +
              "menu main program_add_rcfile\nfile " + script_word(parts + n + ".rc") + "\nanswer OK\n";
  }
  script += "menu main program_add_class\nfile " + script_word(work + underscored + ".cls") + "\n" +
            "print projecteditordlg\n" + kRebuild;
  for (const string& n : refused) script += "menu main file_new_program\n" + replaced(new_class, "{N}", script_word(n));
  const test::IdeRun run = ide.run(script + kQuit, {app}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();

  const string rule = string("\\n") + kClassNameRule + "\\n";
  for (const string& n : refused) {
    SCOPED_TRACE(n);
    const string why = n == "End" ? "the name is a keyword of the language." : "the name is not a valid identifier.";
    EXPECT_EQ(run.count(n + ".cls'\\nThe new class cannot be created, " + why + rule), 2) << run.box_text();
    EXPECT_EQ(run.count("'" + parts + n + ".cls'\\n\\ncannot be added to the program, as its filename is not a valid "
                        "class name." + rule),
              1)
        << run.box_text();
    EXPECT_EQ(run.count("'" + parts + n + ".rc'\\n\\ncannot be added to the program, as its filename is not a valid "
                        "class name." + rule),
              1)
        << run.box_text();
    // Nothing was written under the name.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      if (e.path().stem() == n) {
        EXPECT_EQ(e.path().parent_path().string() + "/", parts) << e.path();
      }
    }
  }
  EXPECT_EQ(test::read_file(app), main_class("\r\nUses System " + held + " " + underscored + "\r\n"));
  EXPECT_NE(run.out.find("Class \x02R\xE9sum\xE9\x02 (" + held + ".cls)"), string::npos) << run.out.substr(0, 3000);
  EXPECT_EQ(run.count("\"Finished rebuilding '" + app + "'"), 1) << run.box_text();
}

// The data-source wizard names its class after the data file, keeping of the file's name only
// letters from A to Z and digits (a name starting with neither starts with "id", a keyword gets
// a "1"): whatever the file is called, the class it makes keeps the rule.
TEST(UsesClauseNames, TheDataSourceWizardNamesItsClassByTheRule) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  for (const char* name : {"Dbutil", "Dbprint"})
    test::write_file(dir.file("lib/") + name + ".cls", string("Quendrel class ") + name + "\r\n\r\nEnd class\r\n");
  const string work = dir.file("work/"), app = work + "App.cls";
  test::write_file(app, main_class("\r\nUses System\r\n"));
  const std::vector<std::pair<string, string>> made = {
      {"K\xC3\xA4se", "Kse"}, {"\xC3\x89l\xC3\xA8ve", "idlve"}, {"a-b", "ab"}, {"9Lives", "idLives"}, {"End", "End1"}};
  string script;
  for (const auto& [file, name] : made) {
    test::write_file(work + file + ".dbf", data_source_code::xbase_file({{"REGION", 'C', 12, 0}}));
    script += data_source_code::add_data_source(work + file + ".dbf");
  }
  const test::IdeRun run = ide.run(script + kQuit, {app}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  string uses = "System Dbutil Dbprint";
  for (const auto& [file, name] : made) {
    SCOPED_TRACE(file);
    EXPECT_NE(test::read_file(work + name + ".cls").find("class " + name + "\r\n"), string::npos);
    EXPECT_TRUE(fs::exists(work + name + ".rc"));
    EXPECT_FALSE(fs::exists(work + file + ".cls"));
    uses += " " + name;
  }
  EXPECT_EQ(test::read_file(app), main_class("\r\nUses " + uses + "\r\n"));
}

// ---- A dialog's window function removed with the dialog ---------------------------------------

// Remove of a dialog with "Delete the dialog's window function" takes the function's lines out of
// its class on disk (the Code window holds another class) and changes no other byte: LF line
// ends, the TABs and comments of the other lines and a missing final line end stay; so does a line
// longer than a line list holds, which keeps no function in place.
TEST(ClassEdits, ADialogsWindowFunctionGoesAloneFromItsClass) {
  const string head = "Quendrel class App\n\tUses\tSystem\tOther\t// tabbed\n\n";
  const string second = "public callback function Second(in ignored : integer,\n"
                        "                              in event : integer,\n"
                        "                              in id : integer,\n"
                        "                              in value : integer) : integer\n"
                        "  return 0   // done\n"
                        "end function\n\n";
  for (const string& comment : {string("kept"), "long " + string(1100, 'k')}) {
    SCOPED_TRACE(comment.substr(0, 4));
    test::TempDir dir;
    test::IdeProgram ide(dir.path());
    test::make_program_folders(ide, dir.path());
    const string work = dir.file("work/");
    const string app = work + "App.cls";
    const string tail = "function main()\n  // " + comment + "\nend function\n\nEnd class";
    test::write_file(app, head + second + tail);
    test::write_file(work + "Other.cls", "Quendrel class Other\n\nEnd class\n");
    test::write_file(work + "App.rc", replaced(kPick, "Pick", "Main") + "\n" + replaced(kPick, "Pick", "Second"));
    // Another class in the Code window; the dialogs' group opened (Right), its second dialog removed.
    const string script = "menu main file_open\nfile \"" + work +
                          "Other.cls\"\nselect projecteditordlg iconlist1 4\nkey projecteditordlg iconlist1 39\n"
                          "select projecteditordlg iconlist1 6\nmenu main program_remove_file\n"
                          "click confirmremovedlg checkbox1\nclick confirmremovedlg pushbutton2\nanswer OK\n";
    const test::IdeRun run = ide.run(script + kRebuild + kQuit, {app}, {}, work);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("Removed public callback function Second() from '" + app + "'\\n"), 1) << run.box_text();
    EXPECT_EQ(test::read_file(app), head + tail);
    EXPECT_EQ(run.count("\"Finished rebuilding '" + app + "'"), 1) << run.box_text();
  }
}

// ---- A window function added or renamed in a class on disk --------------------------------------

// A dialog added with Program - Add Dialog Window and a dialog renamed in the Dialog window give
// and rename their window functions in the class on disk (the Code window holds another class):
// only the lines of the routine put in and the header renamed change. Each line keeps its line
// end (LF, CR LF), a line put in ends as the line before it, and TABs, comments and a missing
// final line end stay; the program still builds.
TEST(ClassEdits, AWindowFunctionAddedOrRenamedOnDiskChangesOnlyItsLines) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  test::write_file(dir.file("parts/Parts.rc"), kPick);
  // The class in its shapes, "{E}" standing for its line end.
  struct Layout {
    const char* name;
    const char* end;
    bool final_end;
    bool in_code_window = false;  // the class itself is open there, saved at the end
  };
  const Layout shapes[] = {{"LfWithoutFinalLineEnd", "\n", false},
                           {"CrLf", "\r\n", true},
                           {"LfInTheCodeWindow", "\n", false, true}};
  const string head = "Quendrel class App{E}\tUses\tSystem\tOther\t// tabbed{E}{E}";
  // The window function of the dialog Start, its parameters under the name's "(".
  auto start_function = [](const string& name) {
    const string under(25 + name.size() + 1, ' ');
    return "public callback function " + name + "(in ignored : integer,{E}" + under + "in event : integer,{E}" + under +
           "in id : integer,{E}" + under + "in value : integer) : integer{E}\treturn 0\t// the main window{E}"
           "end function{E}{E}";
  };
  const string body = "function main()\t// starts{E}  // kept{E}end function{E}{E}";
  // The routine Add Dialog Window makes of its template, before the class's last line.
  const string pick = "public callback function Pick(in ignored : integer,{E}" + string(34, ' ') +
                      "in event : integer,{E}" + string(34, ' ') + "in id : integer,{E}" + string(30, ' ') +
                      "in value : integer) : integer{E}  return 0{E}end function{E}{E}";
  for (const Layout& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const string folder = dir.file("work/") + shape.name + "/";
    fs::create_directories(folder);
    const string app = folder + "App.cls";
    const string final_end = shape.final_end ? "{E}" : "";
    test::write_file(app, replaced(head + start_function("Start") + body + "End class" + final_end, "{E}", shape.end));
    test::write_file(folder + "App.rc", replaced(kPick, "Pick", "Start"));
    const string other = "Quendrel class Other\n\nEnd class\n";
    test::write_file(folder + "Other.cls", other);
    // Another class in the Code window (or the class itself); the dialog added to the program's
    // script, then its first dialog renamed in the Dialog window (the dialogs' group opened with
    // Right, the dialog with Enter) and saved, and the function renamed with it.
    const string script =
        "menu main file_open\nfile \"" + folder + (shape.in_code_window ? "App" : "Other") +
        ".cls\"\nselect projecteditordlg iconlist1 4\n"
        "menu main program_add_dialog\nfile \"" + dir.file("parts/Parts.rc") + "\"\nchoose \"Pick, DIALOG\"\n"
        "answer OK\nselect projecteditordlg iconlist1 4\nkey projecteditordlg iconlist1 39\n"
        "select projecteditordlg iconlist1 5\nkey projecteditordlg iconlist1 13\nclick dialogdlg\n"
        "key dialogdlg 113\nfill propertiesdlg edit1(1) Renamed\nclick propertiesdlg pushbutton1\n"
        "activate dialogdlg\nmenu main file_save\nanswer Yes\nclose dialogdlg\n" +
        (shape.in_code_window ? "activate sdiedit\nmenu main file_save\n" : "");
    const test::IdeRun run = ide.run(script + kRebuild + kQuit, {app}, {}, folder);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("\"Added Pick from '" + dir.file("parts/Parts.rc") + "'\""), 1) << run.box_text();
    EXPECT_EQ(run.count("\"You changed the dialog name from Start to Renamed."), 1) << run.box_text();
    EXPECT_EQ(test::read_file(app),
              replaced(head + start_function("Renamed") + body + pick + "End class" + final_end, "{E}", shape.end));
    EXPECT_EQ(test::read_file(folder + "Other.cls"), other);
    EXPECT_EQ(run.count("\"Finished rebuilding '" + app + "'"), 1) << run.box_text();
  }
}

// ---- File - New Class ---------------------------------------------------------------------------

// File - New Class refuses a name the open program already has, with the box Add Class gives for
// it: a class of the main folder, one the program uses from an inherited class folder, and
// either in another letter case. Nothing is written, and the program still builds.
TEST(NewClass, ANameTheProgramHasIsRefusedWithAddClasssBox) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit1", dir.file("lib") + ";" + dir.file("parts"));
  const string work = dir.file("work/");
  const string app = work + "App.cls";
  const string uses = main_class("\r\nUses System Local Shared\r\n");
  test::write_file(app, uses);
  const string local = "Quendrel class Local\r\n\r\nEnd class\r\n";
  test::write_file(work + "Local.cls", local);
  test::write_file(dir.file("parts/Shared.cls"), "Quendrel class Shared\r\n\r\nEnd class\r\n");
  const std::vector<string> names = {"Local", "local", "Shared", "sHARED"};
  string script;
  for (const string& name : names)
    script += "menu main file_new_class\nfill propertiesdlg edit1(3) " + name +
              "\nclick propertiesdlg pushbutton1\nanswer OK\n";
  // Add Class of the inherited class: its box.
  script += "menu main program_add_class\nfile \"" + dir.file("parts/Shared.cls") + "\"\nanswer OK\n";
  const test::IdeRun run = ide.run(script + kRebuild + kQuit, {app}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();

  for (const string& name : names) {
    SCOPED_TRACE(name);
    const string box = "\"The following file:\\n\\n\t'" + name + ".cls'\\n\\nis already part of the program. "
                       "It cannot be added twice.\"";
    EXPECT_EQ(run.count(box), name == "Shared" ? 2 : 1) << run.box_text();
  }
  Names classes;
  for (const auto& [file, bytes] : test::files_below(work))
    if (file.size() > 4 && file.substr(file.size() - 4) == ".cls") classes.push_back(file);
  EXPECT_EQ(classes, (Names{"App.cls", "Local.cls"}));
  EXPECT_EQ(test::read_file(work + "Local.cls"), local);
  EXPECT_EQ(test::read_file(app), uses);
  EXPECT_EQ(run.count("\"Finished rebuilding '" + app + "'"), 1) << run.box_text();
}

// ---- Folders added to the inherited class folders ----------------------------------------------

struct OddFolder {
  const char* what;
  string name;             // below the folder of its command
  const char* refusal = nullptr;  // the box's reason; none: the folder is held whole
};

TEST(UpdateFolders, AFolderIsHeldWholeEverywhereOrRefusedWithItsBox) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  const string work = dir.file("work/");
  test::write_file(work + "App.cls", main_class("\r\nUses System\r\n"));
  const std::vector<OddFolder> folders = {
      {"semicolon", "semi;colon", "Its name holds a \";\", which separates the folders of the list."},
      {"leading blank", " lead"},
      {"equals sign", "key=value"},
      {"double quote", "say\"so", "Its name holds a double quote (\"), which cannot be passed to the make tool."},
      // Last, so that the setting's value ends in the blank.
      {"trailing blank", "trail "},
  };
  const string ini = ide.ini();
  auto section = [&ini](const char* name) {
    std::vector<std::pair<string, string>> out;
    const string keys = PROFSTR::PROFILESTRKEYS(ini, name);
    for (std::size_t at = 0, end; (end = keys.find('\n', at)) != string::npos; at = end + 1) {
      const string key = keys.substr(at, end - at);
      out.emplace_back(key, PROFSTR::PROFILESTRGET(ini, name, key));
    }
    return out;
  };
  const auto paths_before = section("PathsOptionsDlg");
  const auto compiler_before = section("CompOptionsDlg");

  // Each folder once with Add Class and once with Add Resource File, a class of its own each.
  struct Added {
    string file;     // the file picked
    string klass;    // its class
    const OddFolder* folder;
  };
  std::vector<Added> added;
  string script;
  string inherited = dir.file("lib");
  for (const char* command : {"class", "rcfile"}) {
    for (const OddFolder& f : folders) {
      const bool is_class = string(command) == "class";
      const string klass = (is_class ? "Cls" : "Res") + std::to_string(added.size() + 1);
      const string folder = dir.file("ext/") + command + "/" + f.name + "/";
      fs::create_directories(folder);
      const string file = folder + klass + (is_class ? ".cls" : ".rc");
      test::write_file(file, is_class ? "Quendrel class " + klass + "\r\n\r\nUses System\r\n\r\nEnd class\r\n"
                                      : replaced(kPick, "Pick", klass));
      added.push_back({file, klass, &f});
      script += "menu main program_add_" + string(command) + "\nfile " + script_word(file) +
                "\nanswer \"Update folders\"\n";
      if (f.refusal != nullptr) {
        script += "answer OK\nanswer \"Copy file\"\n";
      } else {
        inherited += ";" + folder.substr(0, folder.size() - 1);
      }
    }
  }
  // The trailing blank ends the list.
  ASSERT_EQ(inherited.back(), ' ');
  const test::IdeRun run =
      ide.run(script + "print projecteditordlg\n" + kRebuild + kQuit, {work + "App.cls"}, {{"TESSEL_INI", ini.c_str()}},
              work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();

  // The settings: the folders held, in order; the compiler's line with them as one word.
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"), inherited);
  const string compiler_line = PROFSTR::PROFILESTRGET(ini, "tessel", "CLS");
  EXPECT_NE(compiler_line.find(" /i\"" + inherited + "\" "), string::npos) << compiler_line;
  // Nothing else of the folders and the compiler's options changed.
  auto paths_after = section("PathsOptionsDlg");
  ASSERT_EQ(paths_after.size(), paths_before.size());
  for (std::size_t i = 0; i < paths_after.size(); ++i) {
    if (paths_after[i].first == "Edit1") continue;
    EXPECT_EQ(paths_after[i], paths_before[i]);
  }
  EXPECT_EQ(section("CompOptionsDlg"), compiler_before);
  // The make tool was given the list as one argument.
  const string arguments = test::read_file(dir.file("tools/tessel.args"));
  EXPECT_NE(arguments.find("\n-i" + inherited + "\n"), string::npos) << arguments;

  // Every class joined the main class's clause, those refused for "Update folders" as copies.
  Names used{"System"};
  for (const Added& a : added) used.push_back(a.klass);
  EXPECT_EQ(test::read_file(work + "App.cls"), main_class("\r\n" + line_of(used) + "\r\n"));
  for (const Added& a : added) {
    SCOPED_TRACE(string(a.folder->what) + " " + a.file);
    const bool held = a.folder->refusal == nullptr;
    if (!held) {
      const string folder = a.file.substr(0, a.file.rfind('/') + 1);
      EXPECT_EQ(run.count("The following folder:\\n\\n\t'" + folder +
                          "'\\n\\ncannot be added to the inherited class folders. " + a.folder->refusal +
                          "\\nCopy the file to the main program folder instead.\\n"),
                1)
          << run.box_text();
    }
    // The class is part of the program, used from where it lies: the class compiled there by
    // the build, with the folders in its switches whole.
    EXPECT_NE(run.out.find("Class \x02" + a.klass + "\x02 (" + a.klass + ".cls)"), string::npos) << run.out;
    const string sym = (held ? a.file.substr(0, a.file.rfind('/') + 1) : work) + a.klass + ".sym";
    const string record = test::read_file(sym);
    EXPECT_NE(record.find("/i" + inherited), string::npos) << sym << "\n" << record;
  }
  EXPECT_EQ(run.count("\"Finished rebuilding '" + work + "App.cls'"), 1) << run.box_text();
  EXPECT_TRUE(fs::exists(work + "App.exe"));
}

}  // namespace
