// What a file holds never ends the environment. Every kind of file the environment reads from
// outside (an example's readme.txt, the settings file, resource scripts, classes, data files of
// each kind, a query tool's output, browse files, the version information of a build tool, pictures)
// is read by the real ide program through the command that reads it, fed contents that are not of
// its kind in five ways: plain text, binary bytes, an empty file, a file cut short, and a line or
// field longer than the reader takes. Each cell shows the box of the command that read it (its own
// words where it has them, else the error's box naming the file), or, where the command takes such
// a file as nothing or as a file of another kind, no box; after every box the work goes on: the
// text typed into the Code window before is kept and File - Close asks "Save Changes?" for it as
// usual, the program ends only at File - Exit, and every file that was there before is as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/program_file.h"
#include "support/run_ide.h"

// The table below names only the fields a row needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;
using std::string;

enum class Bad { PlainText, Binary, Empty, CutShort, LongLine };
// File - Open asks to save the Code window's text at the first cell: plain text comes first.
constexpr Bad BADS[] = {Bad::PlainText, Bad::Binary, Bad::Empty, Bad::CutShort, Bad::LongLine};

string name_of(Bad b) {
  switch (b) {
    case Bad::PlainText: return "PlainText";
    case Bad::Binary: return "Binary";
    case Bad::Empty: return "Empty";
    case Bad::CutShort: return "CutShort";
    case Bad::LongLine: return "LongLine";
  }
  return "";
}

const char kMarker[] = "typed before the read and kept";
const char kPlain[] = "This is a note in plain words.\nIt is no file of the kind its name says.\n";

// Bytes of every value, NUL among them, in no order a reader knows.
string binary() {
  string bytes;
  for (int i = 0; i < 1024; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

string class_text(const string& name) {
  return "Quendrel class " + name + "\r\n\r\nUses System\r\n\r\nfunction f\r\nend function\r\n\r\nEnd class\r\n";
}
// A browse file as the class compiler's stand-in writes one.
string symbols_of(const string& name) {
  return "\"" + name + "\",1,\"\",\"class\",1,0,0,\"" + name + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n" +
         "\"program\",1,\"\",\"program\",1,0,0,\"" + name + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"-d0\"\n";
}
string readme(const string& title) {
  return "<?xml version=\"1.0\"?>\n<e><title>" + title +
         "</title><flag>True</flag><picture></picture><files>main.cls*\n</files><more></more></e>\n";
}
const char kDialogs[] =
    "Main DIALOG\r\nBEGIN\r\n    NAME=Main\r\n    TYPEOF=Dialog\r\n    POSITION=0 0 100 50\r\nEND\r\n\r\n"
    "Second DIALOG\r\nBEGIN\r\n    NAME=Second\r\n    TYPEOF=Dialog\r\n    POSITION=0 0 100 50\r\nEND\r\n";
// An Xbase file of one character field NAME and one record.
string xbase_file() {
  string header(32, '\0');
  header[0] = 3;
  header[4] = 1;                 // one record
  header[8] = 32 + 32 + 1;       // the header's size
  header[10] = 1 + 10;           // a record's size
  string field = string("NAME") + string(7, '\0') + "C" + string(4, '\0') + string(1, 10) + string(15, '\0');
  return header + field + "\r" + " hello     " + "\x1a";
}
string xml_data(const string& text) {
  return "<?xml version=\"1.0\"?>\n<t><r><a>1</a><b>" + text + "</b></r></t>\n";
}
// A version resource's size claiming more than the file holds.
string version_claiming_more() {
  string f = test::pe::program_file(test::pe::version_block());
  test::pe::put32(f, test::pe::DATA_ENTRY + 4, 0x7FFFFFF0);
  return f;
}

string expand(string text, const std::map<string, string>& names) {
  for (const auto& [key, value] : names)
    for (std::size_t at = 0; (at = text.find(key, at)) != string::npos; at += value.size()) text.replace(at, key.size(), value);
  return text;
}

enum class Shape {
  Each,   // one run: the command once for each bad file, one after the other
  Once,   // one run: the command once, reading every bad file
  Alone,  // a run for each bad file (the file is one fixed file)
};

enum class Saved { AtClose, AtFirstCell, ByCommand };

// One row: a command that reads a kind of file. In scripts "{F}" is the bad file (full name),
// "{ANSWER}" the answer to its box where the command goes on after it.
struct Reader {
  const char* name;
  Shape shape;
  // The bad file below the run's folder.
  std::function<string(Bad)> file;
  // A whole file of its kind, cut short to its first `cut` bytes (0: half); the file with a line
  // or field longer than the reader takes.
  string good;
  std::size_t cut = 0;
  string long_line;
  // What every file of the row begins with, the bad ones too.
  string head;
  // The script before the cells, each cell's command (Once: the command), the script after them.
  string before;
  string action;
  string after;
  // The words of the box each bad file shows, which also names the file (unless `unnamed`: then
  // the boxes are counted by their words); absent: no box names it; "-": no such file here.
  std::map<Bad, string> box;
  string answer = "answer OK\n";
  bool unnamed = false;
  // The program Shop is opened on the command line; else a text file by File - Open.
  bool program = true;
  // The file is read at start-up: its box is answered first.
  bool at_start = false;
  // Where the typed text is saved: File - Close asks; File - Open asks at the first cell; the
  // command saves it without asking (and writes the files `writes` names, below the run's folder).
  Saved saved = Saved::AtClose;
  std::vector<string> writes;
};

const string kInvalidReadme = "\\nOne of the \"readme.txt\" XML example files is invalid.\\nEither fix the file or delete it.";
const string kNotAdded = "cannot be added to the program because of the following error:";
const string kNotOfItsKind = "The contents of the following file are not of the kind expected:";
const string kMissingSections = "is missing or invalid.";
const string kNotLoaded = "Can't load resource file";
const string kMalformed = "List type conversion error";
const string kNoPicture = "Bitmap is invalid (error 710).";
const string kToolSays = "Connection string: Driver=ODBC;Server=remote;";

// A data file of the Add Data Source wizard: plain text is a text data file of one column.
Reader data_file(const char* name, const string& ext, const string& good, const string& long_line) {
  return {.name = name,
          .shape = Shape::Each,
          .file = [ext](Bad b) { return "work/" + name_of(b) + "Rows." + ext; },
          .good = good,
          .long_line = long_line,
          .before = "menu main program_add_database\n",
          .action = "click createdatasourcedlg pushbutton1\nfile {F}\n",
          .after = "click createdatasourcedlg cancelbutton\n",
          .box = {{Bad::Binary, kNotAdded},
                  {Bad::Empty, kNotAdded},
                  {Bad::CutShort, kNotAdded},
                  {Bad::LongLine, long_line.empty() ? "-" : kNotAdded}}};
}

const std::vector<Reader>& readers() {
  static const std::vector<Reader> table = {
      // Each example folder's readme.txt, read while the browser's list is built; an empty one
      // makes no example.
      {.name = "ExampleReadme",
       .shape = Shape::Once,
       .file = [](Bad b) { return "examples/" + name_of(b) + "/readme.txt"; },
       .good = readme("Hello"),
       .long_line = "<?xml version=\"1.0\"?>\n<e><title>" + string(70000, 'x') + "</title></e>\n",
       .action = "menu main file_open_examples\n",
       .after = "click openexampledlg pushbutton1(3)\n",
       .box = {{Bad::PlainText, "XML file is not well formed (error 672)." + kInvalidReadme},
               {Bad::Binary, "XML file is not well formed (error 672)." + kInvalidReadme},
               {Bad::CutShort, "XML file is not well formed (error 672)." + kInvalidReadme},
               {Bad::LongLine, "XML file caused buffer overflow (error 671)." + kInvalidReadme}},
       .unnamed = true},
      // The browser's item picture beside the program; an empty one gives items without one.
      {.name = "ExampleItemPicture",
       .shape = Shape::Alone,
       .file = [](Bad) { return string("bin/open2.bmp"); },
       .good = "{PICTURE}",
       .long_line = "{PICTURE-CLAIMS}",
       .action = "menu main file_open_examples\n{ANSWER}click openexampledlg pushbutton1(3)\n",
       .box = {{Bad::PlainText, kNotOfItsKind},
               {Bad::Binary, kNotOfItsKind},
               {Bad::CutShort, kNotOfItsKind},
               {Bad::LongLine, kNotOfItsKind}}},
      // The settings file at start-up; a long value is a value.
      {.name = "SettingsFile",
       .shape = Shape::Alone,
       .file = [](Bad) { return string("bin/ide.ini"); },
       .good = "{SETTINGS}",
       .cut = 200,
       .long_line = "{SETTINGS}[Long]\nValue=" + string(100000, 'v') + "\n",
       .box = {{Bad::PlainText, kMissingSections},
               {Bad::Binary, kMissingSections},
               {Bad::Empty, kMissingSections},
               {Bad::CutShort, kMissingSections}},
       .answer = "answer Continue\n",
       .program = false,
       .at_start = true},
      // Resource scripts chosen in Program - Add Dialog Window.
      {.name = "ResourceScript",
       .shape = Shape::Each,
       .file = [](Bad b) { return "parts/" + name_of(b) + ".rc"; },
       .good = kDialogs,
       .long_line = "Main DIALOG\r\nBEGIN\r\n    NAME=Main\r\n    CAPTION=\"" + string(70000, 'c') + "\"\r\nEND\r\n",
       .action = "menu main program_add_dialog\nfile {F}\n",
       .box = {{Bad::PlainText, kNotLoaded},
               {Bad::Binary, kNotLoaded},
               {Bad::Empty, "contains no resources of type dialog."},
               {Bad::CutShort, kNotLoaded},
               {Bad::LongLine, kNotLoaded}}},
      // Classes opened in the Code window: only a NUL makes a file no text.
      {.name = "ClassFile",
       .shape = Shape::Each,
       .file = [](Bad b) { return "parts/" + name_of(b) + ".cls"; },
       .good = class_text("Part"),
       .long_line = "Quendrel class Part\r\n' " + string(100000, 'x') + "\r\nEnd class\r\n",
       .action = "menu main file_open\nfile {F}\n",
       .box = {{Bad::Binary, "It holds NUL characters"}},
       .program = false,
       .saved = Saved::AtFirstCell},
      data_file("XbaseFile", "dbf", xbase_file(), ""),
      data_file("XmlDataFile", "xml", xml_data("x"), xml_data(string(70000, 'x'))),
      data_file("DelimitedFile", "csv", "a,b\n1,\"x\"\n2,\"y\"\n", "a,b\n1,\"" + string(70000, 'x') + "\"\n"),
      data_file("TabFile", "tab", "a\tb\n1\tx\n2\ty\n", "a\tb\n1\t" + string(70000, 'x') + "\n"),
      // The browse files of the program's classes, read by Run - Information: a malformed line
      // spoils the file, an empty one is not read, a long text is read whole.
      {.name = "BrowseFile",
       .shape = Shape::Once,
       .file = [](Bad b) { return "work/" + name_of(b) + ".sym"; },
       .good = "{SYMBOLS}",
       .long_line = "\"{CLASS}\",1,\"\",\"class\",1,0,0,\"" + string(100000, 'n') + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n",
       .action = "menu main run_info\n",
       .after = "click runinfodlg pushbutton1\n",
       .box = {{Bad::PlainText, kMalformed}, {Bad::Binary, kMalformed}, {Bad::CutShort, kMalformed}},
       .answer = "answer Continue\n"},
      // The query tool's output, shown as the tool's message when it holds no answer.
      {.name = "QueryToolOutput",
       .shape = Shape::Alone,
       .file = [](Bad) { return string("sql/answers.txt"); },
       .good = "Name\tType\n----\t----\ndbo.Orders\tTABLE\n",
       .long_line = "Name\tType\n----\t----\n" + string(70000, 'o') + "\tTABLE\n",
       // The query tool's stand-in answers any statement with the text after this line.
       .head = "@@ *\n",
       .action = "menu main tools_explore_db\nselect choosedatasourcedlg cbotypeofdata 5\n"
                 "click choosedatasourcedlg btnchoose\nselect odbc driver 3\nfill odbc server remote\n"
                 "fill odbc uid sa\nclick odbc btntest\n{ANSWER}click odbc btncancel\nclick choosedatasourcedlg idcancel\n",
       .box = {{Bad::PlainText, "It is no file of the kind its name says."},
               {Bad::Binary, kToolSays},
               {Bad::Empty, "returned no information."},
               {Bad::CutShort, kToolSays},
               {Bad::LongLine, kToolSays}},
       .unnamed = true},
      // The build tool whose version the compiler's command line depends on.
      {.name = "VersionInformation",
       .shape = Shape::Alone,
       .file = [](Bad) { return string("tools/dcc32.exe"); },
       .good = "{PROGRAM}",
       .long_line = "{PROGRAM-CLAIMS}",
       .action = "menu main run_compile\n",
       .saved = Saved::ByCommand,
       .writes = {"work/Shop.sym"}},
      // Pictures converted by Tools - Convert Bitmap; an empty file is not converted.
      {.name = "Picture",
       .shape = Shape::Each,
       .file = [](Bad b) { return "work/" + name_of(b) + ".bmp"; },
       .good = "{PICTURE}",
       .long_line = "{PICTURE-CLAIMS}",
       .action = "menu main tools_convert_bmp\nfile {F}\n",
       .box = {{Bad::PlainText, kNoPicture},
               {Bad::Binary, kNoPicture},
               {Bad::CutShort, kNoPicture},
               {Bad::LongLine, kNoPicture}}},
  };
  return table;
}

// What an entry is: its kind and mode, and a file's bytes.
string entry(const string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return "missing";
  string what = std::to_string(st.st_mode);
  if (S_ISREG(st.st_mode)) what += " " + test::read_file(name);
  return what;
}

class SurviveContents : public ::testing::TestWithParam<std::size_t> {
 protected:
  SurviveContents() : ide_(dir_.path()) {}

  const Reader& reader() const { return readers()[GetParam()]; }
  string path(const string& relative) const { return dir_.path() + "/" + relative; }
  string file_of(Bad b) const { return path(reader().file(b)); }
  bool makeable(Bad b) const {
    auto it = reader().box.find(b);
    return it == reader().box.end() || it->second != "-";
  }
  // The file whose typed text must be kept.
  string kept() const { return path(reader().program ? "work/Shop.cls" : "work/Notes.txt"); }

  // The environment, its tool chain's stand-ins and query tool, a program Shop using the classes
  // named after the bad files, and one example.
  void SetUp() override {
    const string root = dir_.path();
    for (const char* sub : {"work", "lib", "tools", "parts", "examples/Hello", "sql"}) fs::create_directories(root + "/" + sub);
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, root + "/tools/" + tool);
    fs::copy_file(IDE_FIXTURE_BIN "/sqltool", ide_.bin() + "tabsql.exe");
    test::write_file(root + "/lib/System.cls", "Quendrel class System\r\n\r\nEnd class\r\n");
    string uses;
    for (Bad b : BADS) uses += " " + name_of(b);
    test::write_file(path("work/Shop.cls"), "Quendrel class Shop\r\n\r\nUses System" + uses +
                                                "\r\n\r\nfunction main\r\nend function\r\n\r\nEnd class\r\n");
    test::write_file(path("work/Shop.sym"), symbols_of("Shop"));
    for (Bad b : BADS) test::write_file(path("work/" + name_of(b) + ".cls"), class_text(name_of(b)));
    test::write_file(path("work/Notes.txt"), "notes\n");
    test::write_file(path("examples/Hello/readme.txt"), readme("Hello"));
    test::write_file(path("examples/Hello/main.cls"), class_text("Main"));
    const string ini = ide_.ini();
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit1", root + "/lib");
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit3", root + "/tools/");
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit4", root + "/examples/");
    PROFSTR::PROFILESTRPUT(ini, "Main", "LastPath", "\"" + root + "/work\"");
    PROFSTR::PROFILESTRPUT(ini, "GenOptionsDlg", "SavePath", "1");
    settings_ = test::read_file(ini);
    picture_ = test::read_file(ide_.bin() + "open2.bmp");
  }

  // What the bad file holds; the rows' names for files of their own: the settings, a picture,
  // a browse file and its class, a program file.
  string contents(Bad b) const {
    const Reader& r = reader();
    const string name = fs::path(file_of(b)).stem().string();
    string picture_claims = picture_;
    picture_claims.replace(2, 4, string("\xf0\xff\xff\x7f", 4));  // the size the file header claims
    const std::map<string, string> own = {
        {"{SETTINGS}", settings_},
        {"{PICTURE}", picture_},
        {"{PICTURE-CLAIMS}", picture_claims},
        {"{SYMBOLS}", symbols_of(name)},
        {"{CLASS}", name},
        {"{PROGRAM}", test::pe::program_file(test::pe::version_block())},
        {"{PROGRAM-CLAIMS}", version_claiming_more()},
    };
    const string good = expand(r.good, own);
    switch (b) {
      case Bad::PlainText: return r.head + kPlain;
      case Bad::Binary: return r.head + binary();
      case Bad::Empty: return r.head;
      case Bad::CutShort: return r.head + good.substr(0, r.cut != 0 ? r.cut : good.size() / 2);
      case Bad::LongLine: return r.head + expand(r.long_line, own);
    }
    return "";
  }

  // Every file below the user's folders, as it is.
  std::map<string, string> user_files() const {
    std::map<string, string> entries;
    for (const char* folder : {"work", "parts", "examples", "tools"}) {
      std::error_code ec;
      for (fs::recursive_directory_iterator it(path(folder), ec), end; !ec && it != end; it.increment(ec))
        entries[it->path().string()] = entry(it->path().string());
    }
    return entries;
  }

  // Writes the bad file, in a folder of its own where it needs one.
  void make(Bad b) const {
    fs::create_directories(fs::path(file_of(b)).parent_path());
    test::write_file(file_of(b), contents(b));
  }

  bool shown(Bad b) const { return reader().box.count(b) != 0; }
  // One cell: the command on the bad file and the answer to its box.
  string cell(Bad b) const {
    const Reader& r = reader();
    const string answer = shown(b) ? r.answer : "";
    if (r.action.find("{ANSWER}") != string::npos) return expand(r.action, {{"{ANSWER}", answer}});
    string script = expand(r.action, {{"{F}", file_of(b)}});
    // File - Open asks for the typed text first.
    if (r.saved == Saved::AtFirstCell && b == BADS[0]) script += "answer &Yes\n";
    return script + answer;
  }

  // The start: the typed text in the Code window.
  string start() const {
    const string open = reader().program ? "" : "menu main file_open\nfile " + kept() + "\n";
    return open + "type sdiedit . \"" + string(kMarker) + "\"\n";
  }
  // The end: the Code window closed (its question answered unless asked already), File - Exit.
  string end() const {
    return string("close sdiedit\n") + (reader().saved == Saved::AtClose ? "answer &Yes\n" : "") +
           "menu main file_exit\nanswer &Yes\n";
  }
  std::vector<string> args() const { return reader().program ? std::vector<string>{path("work/Shop.cls")} : std::vector<string>{}; }
  test::IdeRun run(const string& script) const {
    return ide_.run(script, args(), {{"SQLTOOL_DIR", path("sql").c_str()}}, path("work"), 60000);
  }

  // What every run shows: the work went on to File - Exit, the typed text was saved when asked.
  void expect_survived(const test::IdeRun& run, const string& original) const {
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.count("fatalbox"), 0) << run.box_text();
    EXPECT_EQ(run.count("Exit now? Any unsaved changes will be lost."), 1) << "the work went on to File - Exit\n"
                                                                           << run.err << run.box_text();
    EXPECT_EQ(run.count("\"Save Changes?\" \"" + kept() + "\\nThis file has been changed."),
              reader().saved == Saved::ByCommand ? 0 : 1)
        << run.box_text();
    EXPECT_EQ(test::read_file(kept()), kMarker + original) << "the typed text is kept";
  }

  // The bad file's box: one box with the command's words that names the file; or no box naming
  // it. Boxes that do not name their file are counted by their words.
  void expect_box(const test::IdeRun& run, Bad b) const {
    const string file = file_of(b);
    const auto words = reader().box.find(b);
    SCOPED_TRACE(name_of(b));
    if (reader().unnamed) {
      if (words != reader().box.end()) {
        int same = 0;
        for (Bad other : BADS) same += reader().box.count(other) && reader().box.at(other) == words->second ? 1 : 0;
        if (reader().shape == Shape::Alone) same = 1;
        EXPECT_EQ(run.count(words->second), same) << run.box_text();
      }
      return;
    }
    if (words == reader().box.end()) {
      EXPECT_EQ(run.count(file), 0) << "no box names the file\n" << run.box_text();
      return;
    }
    const std::vector<string> named = run.naming(file);
    for (const string& box : named) EXPECT_NE(box.find(words->second), string::npos) << box;
    EXPECT_EQ(named.size(), 1u) << "one box names " << file << "\n" << run.box_text();
  }

  // Every file that was there before the run is there as it was, the typed file aside.
  void expect_kept(const std::map<string, string>& before) const {
    const auto after = user_files();
    for (const auto& [name, what] : before) {
      const auto& writes = reader().writes;
      if (name == kept() || std::any_of(writes.begin(), writes.end(), [&](const string& w) { return name == path(w); }))
        continue;
      const auto now = after.find(name);
      EXPECT_TRUE(now != after.end() && now->second == what) << name << " is as it was";
    }
  }

  test::TempDir dir_;
  test::IdeProgram ide_;
  string settings_;  // the settings file as laid out
  string picture_;   // a picture beside the program
};

TEST_P(SurviveContents, TheReadingCommandsBoxAndTheWorkGoesOn) {
  const Reader& r = reader();
  std::vector<Bad> bads;
  for (Bad b : BADS)
    if (makeable(b)) bads.push_back(b);
  const string original = test::read_file(kept());

  if (r.shape == Shape::Alone) {
    for (Bad b : bads) {
      SCOPED_TRACE(name_of(b));
      make(b);
      test::write_file(kept(), original);
      const auto before = user_files();
      const string script = r.at_start ? cell(b) + start() + end() : start() + r.before + cell(b) + r.after + end();
      const test::IdeRun run = this->run(script);
      expect_survived(run, original);
      expect_box(run, b);
      // The bad file's box, the question for the typed text and File - Exit's.
      EXPECT_EQ(run.boxes.size(), (shown(b) ? 1u : 0u) + (r.saved == Saved::ByCommand ? 1 : 2)) << run.box_text();
      expect_kept(before);
    }
    return;
  }

  string cells;
  std::size_t boxes = r.saved == Saved::ByCommand ? 1 : 2;
  for (Bad b : bads) {
    make(b);
    boxes += shown(b) ? 1 : 0;
    cells += cell(b);
  }
  if (r.shape == Shape::Once) {
    // The command reads every file at once: one answer for each box it shows.
    cells = r.action;
    for (Bad b : bads)
      if (shown(b)) cells += r.answer;
  }
  const auto before = user_files();
  const test::IdeRun run = this->run(start() + r.before + cells + r.after + end());
  expect_survived(run, original);
  for (Bad b : bads) expect_box(run, b);
  EXPECT_EQ(run.boxes.size(), boxes) << run.box_text();
  expect_kept(before);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, SurviveContents, ::testing::Range<std::size_t>(0, readers().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return string(readers()[param_info.param].name);
                         });

}  // namespace
