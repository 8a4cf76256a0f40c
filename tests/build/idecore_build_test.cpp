// IDECORE's tool paths, the class compiler's command line with its back-end switch, version
// values of program files, and the make tool's dependency lists, run against the stand-ins.
#include "shell/idecore_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/command_line.h"
#include "runtime/errors.h"
#include "support/ide_folder.h"
#include "support/program_file.h"
#include "support/scoped_env.h"

namespace {

using test::pe::program_file;
using test::pe::put16;
using test::pe::put32;
using test::pe::version_block;

class IdecoreBuild : public ::testing::Test {
 protected:
  // Both units are initialised again before a test writes settings, SYSTEM first and then PROFSTR.
  // A derived fixture has to call this before it uses setting().
  void SetUp() override {
    SYSTEM::SYSTEM_UNITINIT();
    PROFSTR::PROFSTR_UNITINIT();
  }
  void setting(std::string_view section, std::string_view key, std::string_view value) {
    PROFSTR::PROFILESTRPUT(ide.ini(), section, key, value);
  }
  // The compiler folder as the paths options name it, without its trailing separator.
  void use_tools_folder() { setting("PathsOptionsDlg", "Edit3", ide.tools().substr(0, ide.tools().size() - 1)); }
  std::vector<std::string> make_tool_arguments_seen() {
    std::vector<std::string> args;
    std::string text = ide.tool_file("tessel.args");
    // Each step takes the text up to the next LF and goes on one past it, so "a\nb\n" gives "a"
    // and "b". An empty line gives an empty argument, and text after the last LF is dropped.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      args.push_back(text.substr(at, end - at));
    return args;
  }

  test::IdeFolder ide;
};

// ---- Tool paths and the command line -------------------------------------------------------

TEST_F(IdecoreBuild, ToolsLieInTheCompilerFolder) {
  // A folder without a trailing separator gets a backslash before the program name, while
  // "/opt/tools/" below already ends in one and gets no second.
  setting("PathsOptionsDlg", "Edit3", "C:\\Tools");
  EXPECT_EQ(IDECORE::GETCOMPILEREXE(), "C:\\Tools\\clsbuild.exe");
  EXPECT_EQ(IDECORE::GETTESSELEXE(), "C:\\Tools\\tessel.exe");
  setting("PathsOptionsDlg", "Edit3", "/opt/tools/");
  EXPECT_EQ(IDECORE::GETTESSELEXE(), "/opt/tools/tessel.exe");
}

// The rows fix the range of every option. Levels 1 and 2 are written for /p and /d, and 0 and 3
// are left out. The four flags count at exactly 1, so 2 writes nothing. /lw appears for 0, 1 and
// 11 but not for -1 or 12. /s is written even for 0. The back-end text brings its own trailing
// blank, so an empty one leaves no double blank before the marker.
TEST(CompilerCommandLine, PiecesInOrderEachEndingInOneBlank) {
  struct Case {
    const char* what;
    std::string compiler, backend;
    int32_t precond, debug, quiet, verify, manifest, shortcut, symbols;
    std::string extra, inherit, resdir;
    int32_t lw;
    std::string line;
  } cases[] = {
      {"the worked example", "C:\\Tools\\clsbuild.exe", "/gd32 ", 1, 2, 0, 0, 1, 0, 3000, "", "C:\\Lib", "C:\\Res", 0,
       "C:\\Tools\\clsbuild.exe /p1 /d2 /om /s3000 /iC:\\Lib /rC:\\Res /lw0 /gd32 ^.cls "},
      {"every switch on", "C:\\T\\clsbuild.exe", "/gfpc ", 2, 1, 1, 1, 1, 1, 7, "", "", "", 11,
       "C:\\T\\clsbuild.exe /p2 /d1 /q /v /om /os /s7 /lw11 /gfpc ^.cls "},
      {"a compiler folder holding a blank", "C:\\My Tools\\clsbuild.exe", "", 0, 0, 0, 0, 0, 0, 0, "", "", "", 12,
       "\"C:\\My Tools\\clsbuild.exe\" /s0 ^.cls "},
      {"levels and show codes out of range", "\\clsbuild.exe", "", 3, 3, 2, 2, 2, 2, 0, "", "", "", -1,
       "\\clsbuild.exe /s0 ^.cls "},
      {"inherited folders quoted as one text", "c.exe", "", 0, 0, 0, 0, 0, 0, 1, "", "C:\\My Lib;C:\\Other",
       "C:\\My Res", 1, "c.exe /s1 /i\"C:\\My Lib;C:\\Other\" /r\"C:\\My Res\" /lw1 ^.cls "},
      {"extra text keeps its inner blanks", "c.exe", "", 0, 0, 0, 0, 0, 0, 1, "  /x1  /x2  ", "", "", -1,
       "c.exe /s1 /x1  /x2 ^.cls "},
      {"a quoted folder ending in a backslash keeps it", "c.exe", "", 0, 0, 0, 0, 0, 0, 1, "", "D:\\my classes\\",
       "", -1, "c.exe /s1 /i\"D:\\my classes\\\" ^.cls "},
  };
  // The rows are compared as whole lines, so a changed order or a missing trailing blank fails
  // just as a wrong switch does.
  for (const Case& c : cases) {
    const std::string line =
        IDECORE::compiler_command_line(c.compiler, c.backend, c.precond, c.debug, c.quiet, c.verify, c.manifest,
                                       c.shortcut, c.symbols, c.extra, c.inherit, c.resdir, c.lw);
    EXPECT_EQ(line, c.line) << c.what;
  }
  // The program that runs the line reads the folder back as it was given.
  std::vector<std::string> words = os::split_command_line(
      IDECORE::compiler_command_line("c.exe", "", 0, 0, 0, 0, 0, 0, 1, "", "D:\\my classes\\", "", -1));
  // If the split took the backslash before the closing quote as an escape, the folder would run on
  // into the marker and there would be fewer than 4 words. The check stops the test before
  // words[2] could be read out of range.
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[2], "/iD:\\my classes\\");
}

// The returned line and the stored one differ by one blank: the caller gets it trimmed, while the
// ini file keeps the blank after the marker.
TEST_F(IdecoreBuild, SavedLineIsTrimmedAndStoredWithItsTrailingBlank) {
  use_tools_folder();
  // A dcc32.exe of version 4.0 in the tools folder is what puts /gd32 into the expected line; the
  // call itself passes no back end.
  test::write_file(ide.tools() + "dcc32.exe", program_file(version_block("4.0")));
  const std::string expected = ide.tools() + "clsbuild.exe /p1 /d2 /om /s3000 /iC:\\Lib /rC:\\Res /lw0 /gd32 ^.cls";

  // With store false the same line comes back, but the CLS key stays empty. This has to run before
  // the storing call, or the key would already be filled.
  EXPECT_EQ(IDECORE::SAVECOMMANDLINE(1, 2, 0, 0, 1, 0, 3000, "", "C:\\Lib", "C:\\Res", 0, false), expected);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "tessel", "CLS"), "") << "store false writes nothing";

  EXPECT_EQ(IDECORE::SAVECOMMANDLINE(1, 2, 0, 0, 1, 0, 3000, "", "C:\\Lib", "C:\\Res", 0, true), expected);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "tessel", "CLS"), expected + " ");
  // The raw bytes of the ini file are looked at too: CLS follows its section line directly, and
  // the blank stands before the CR LF.
  EXPECT_NE(ide.read(ide.ini()).find("[tessel]\r\nCLS=" + expected + " \r\n"), std::string::npos);
  EXPECT_EQ(rt::pending(), 0);
}

// The version is compared by its leading text, not as a number: "4.0.5" passes for 4.0 and "10.01"
// for 10.0, while "4" does not, though the numbers are equal. A dcc32 with a known version wins
// over ppc386, which is present in those rows. Any other dcc32 result falls through to ppc386, and
// without that the switch is empty.
TEST_F(IdecoreBuild, BackEndSwitchFromTheCompilersFound) {
  const std::string dcc32 = ide.tools() + "dcc32.exe";
  const std::string ppc386 = ide.tools() + "ppc386.exe";
  struct Case {
    const char* what;
    // Absence needs a mark of its own, because an empty string here means a file of 0 bytes, which
    // is a separate case.
    std::string dcc32;  // the file's bytes; "-" for none
    std::string ppc386;
    std::string backend;
  } cases[] = {
      {"version 4.0.5 counts as 4.0", program_file(version_block("4.0.5")), "x", "/gd32 "},
      {"version 10.01 counts as 10.0", program_file(version_block("10.01")), "x", "/gdv10 "},
      {"version 7.0 falls to ppc386", program_file(version_block("7.0")), "x", "/gfpc "},
      {"version 7.0 alone", program_file(version_block("7.0")), "-", ""},
      {"version 4 is not 4.0", program_file(version_block("4")), "-", ""},
      {"a 0-byte dcc32 counts as absent", "", "x", "/gfpc "},
      {"a dcc32 without a version resource", "MZ", "x", "/gfpc "},
      {"a 0-byte ppc386 counts as absent", "-", "", ""},
      {"no back-end compiler", "-", "-", ""},
  };
  for (const Case& c : cases) {
    // The rows share one folder, so both programs are removed first; a compiler left by the row
    // before would change the answer. Removing a file that does not exist is no error for
    // std::filesystem::remove.
    std::filesystem::remove(dcc32);
    std::filesystem::remove(ppc386);
    if (c.dcc32 != "-") test::write_file(dcc32, c.dcc32);
    if (c.ppc386 != "-") test::write_file(ppc386, c.ppc386);
    EXPECT_EQ(IDECORE::backend_switch(ide.tools()), c.backend) << c.what;
  }
  // Without a back-end switch the line goes straight from the last option to the marker.
  use_tools_folder();
  // This relies on the last row having left neither compiler in the folder. The show code 12 is
  // out of range and adds no /lw, so /s0 is the last option before the marker.
  EXPECT_EQ(IDECORE::SAVECOMMANDLINE(0, 0, 0, 0, 0, 0, 0, "", "", "", 12, false), ide.tools() + "clsbuild.exe /s0 ^.cls");
}

// ---- Version values ------------------------------------------------------------------------

TEST_F(IdecoreBuild, VersionValuesOfProgramFiles) {
  const std::string exe = ide.file("dcc32.exe");
  test::write_file(exe, program_file(version_block("4.0.5")));
  EXPECT_EQ(IDECORE::FILEVERSIONINFO(exe, "\\StringFileInfo\\040904B0\\ProductVersion"), "4.0.5");
  // The last letter is expected as the single byte E9, not as the two bytes it would take in
  // UTF-8, so texts come back in a one-byte code page.
  EXPECT_EQ(IDECORE::FILEVERSIONINFO(exe, "\\StringFileInfo\\040904B0\\FileDescription"), "Back end \xe9");
  // A name the block does not hold and a file that does not exist both give an empty text, so a
  // caller cannot tell the two apart by the result.
  EXPECT_EQ(IDECORE::FILEVERSIONINFO(exe, "\\StringFileInfo\\040904B0\\Comments"), "");
  EXPECT_EQ(IDECORE::FILEVERSIONINFO(ide.file("missing.exe"), "\\StringFileInfo\\040904B0\\ProductVersion"), "");

  // A resource larger than the 4000-byte buffer is cut there: its texts cannot be read.
  const std::string long_text(3000, 'x');
  // Version texts are stored as UTF-16, so the 3000 letters alone take 6000 bytes and push the
  // resource past the limit. ProductVersion stands before the long text, and still it is expected
  // to come back empty: a cut resource yields none of its texts, not just the ones behind the cut.
  std::string big = test::pe::node(
      "VS_VERSION_INFO", false, std::string(52, '\0'),
      {test::pe::node("StringFileInfo", true, "",
                      {test::pe::node("040904B0", true, "",
                                      {test::pe::node("ProductVersion", true, "4.0"),
                                       test::pe::node("Comments", true, long_text)})})});
  test::write_file(exe, program_file(big));
  EXPECT_EQ(IDECORE::FILEVERSIONINFO(exe, "\\StringFileInfo\\040904B0\\ProductVersion"), "");
}

TEST_F(IdecoreBuild, DamagedProgramFilesGiveAnEmptyVersion) {
  using namespace test::pe;
  // Every row but the empty one is made from these bytes by one cut or one changed field, so a
  // failing row points at a single check in the reader.
  const std::string good = program_file(version_block("4.0"));
  auto damaged = [&](auto change) {
    // The change is made on a copy, which leaves the good bytes intact for the later rows and for
    // the closing check.
    std::string f = good;
    change(f);
    return f;
  };
  // Three kinds of damage are covered: files cut short, offsets or sizes that lead outside the
  // data, and directories that lead back to themselves. The offsets near the top of the range
  // matter because a 32-bit sum can wrap: 0xFFFFFFF0 plus 0x18 is 8, which looks like a valid
  // position. In a resource entry the high bit marks a subdirectory, so 0x80000000 means the
  // directory at offset 0, the root, and following it without a limit would never end.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the DOS header alone", good.substr(0, 64)},
      {"cut inside the PE header", good.substr(0, PE_HEADER + 10)},
      {"cut inside the section table", good.substr(0, SECTION + 20)},
      {"cut inside the resource directory", good.substr(0, TYPE_ENTRY + 4)},
      {"cut inside the version block", good.substr(0, good.size() - 40)},
      {"PE header offset past the end", damaged([](std::string& f) { put32(f, 0x3C, 0xFFFFFFF0u); })},
      {"section data past the end", damaged([](std::string& f) { put32(f, SECTION + 20, 0x7FFFFFF0u); })},
      {"block address past the section", damaged([](std::string& f) { put32(f, DATA_ENTRY, 0xFFFFFF00u); })},
      {"block size past the section", damaged([](std::string& f) { put32(f, DATA_ENTRY + 4, 0xFFFFu); })},
      {"block length past its data", damaged([](std::string& f) { put16(f, BLOCK, 0xFFFF); })},
      {"huge directory entry count", damaged([](std::string& f) { put16(f, RSRC + 14, 0xFFFF); })},
      {"name directory pointing to itself",
       damaged([](std::string& f) { put32(f, NAME_ENTRY + 4, 0x80000000u | 0x18); })},
      {"language directory pointing back to the root",
       damaged([](std::string& f) { put32(f, LANGUAGE_ENTRY + 4, 0x80000000u); })},
      {"type directory pointing to itself", damaged([](std::string& f) { put32(f, TYPE_ENTRY + 4, 0x80000000u); })},
      {"a node of length 0", damaged([](std::string& f) { put16(f, BLOCK + 92, 0); })},
  };
  const std::string exe = ide.file("dcc32.exe");
  for (const Case& c : cases) {
    test::write_file(exe, c.bytes);
    EXPECT_EQ(IDECORE::FILEVERSIONINFO(exe, "\\StringFileInfo\\040904B0\\ProductVersion"), "") << c.what;
    // Damage is reported by the empty text alone; no runtime error may be left pending for the
    // caller to trip over.
    EXPECT_EQ(rt::pending(), 0) << c.what;
  }
  // The undamaged bytes go through the same path and give 4.0, which shows that the empty results
  // above come from the damage and not from a file that could never be read.
  test::write_file(exe, good);
  EXPECT_EQ(IDECORE::FILEVERSIONINFO(exe, "\\StringFileInfo\\040904B0\\ProductVersion"), "4.0") << "the fixture";
}

// ---- Dependency lists ----------------------------------------------------------------------

TEST(MakeToolArguments, QueryAndBuildLines) {
  // The option and the main file form one argument, with quotes around the name part when it holds
  // a blank. -i is written even with no folders, a folder list is quoted as one text, and -n
  // appears when the last parameter is true, the form for queries.
  EXPECT_EQ(IDECORE::make_tool_arguments("/fs", "C:\\My Programs\\Demo.cls", "C:\\Lib", "C:\\Tools\\tessel.err", true),
            "/fs\"C:\\My Programs\\Demo.cls\" -iC:\\Lib -n -oC:\\Tools\\tessel.err");
  EXPECT_EQ(IDECORE::make_tool_arguments("/fq", "C:\\P\\Main.cls", "", "C:\\Tools\\tessel.err", true),
            "/fqC:\\P\\Main.cls -i -n -oC:\\Tools\\tessel.err");
  EXPECT_EQ(IDECORE::make_tool_arguments("-fm", "C:\\Prog\\Main.cls", "C:\\Lib", "C:\\Tools\\tessel.err", false),
            "-fmC:\\Prog\\Main.cls -iC:\\Lib -oC:\\Tools\\tessel.err");
  EXPECT_EQ(IDECORE::make_tool_arguments("-fa", "C:\\My Prog\\Main.cls", "C:\\A Lib;C:\\B", "C:\\My Tools\\tessel.err",
                                         false),
            "-fa\"C:\\My Prog\\Main.cls\" -i\"C:\\A Lib;C:\\B\" -o\"C:\\My Tools\\tessel.err\"");
  // Every name comes back whole from the process layer's split, whatever it holds that the
  // split reads as a separator (a blank or a tab), or not (":", UTF-8, ";").
  for (const std::string name : {"/p/a b/M.cls", "/p/a\tb/M.cls", "/p/a:b/M.cls", "/p/Caf\xC3\xA9 \xE2\x82\xAC/M.cls",
                                 "/p/x\t\t y/M.cls"}) {
    // The split expects a program name first, so one is put in front; the expected list therefore
    // has four words. The same name is used for the main file, the folder list and the output, so
    // each of the three places is tried with it.
    const std::vector<std::string> words =
        os::split_command_line("tessel.exe " + IDECORE::make_tool_arguments("-fm", name, name + ";/l", name, false));
    EXPECT_EQ(words, (std::vector<std::string>{"tessel.exe", "-fm" + name, "-i" + name + ";/l", "-o" + name})) << name;
  }
}

// Adds a small program to the folder: Demo uses the class Util from another folder and has a
// resource script of the same name beside it. The expected lists of these tests follow from these
// three files.
class DependencyLists : public IdecoreBuild {
 protected:
  // The base set-up comes first because the path options below are written through the units it
  // initialises.
  void SetUp() override {
    IdecoreBuild::SetUp();
    use_tools_folder();
    // The folder name holds a blank, so every query for this file also shows that the name reaches
    // the make tool in one piece.
    main = ide.write("My Programs/Demo.cls", "Uses Util\nfunction main()\n");
    util = ide.write("lib/Util.cls", "class Util\n");
    rc = ide.write("My Programs/Demo.rc", "");
    // This option names the folder where classes are searched; it is what the make tool receives
    // after -i. Without it Util.cls, which lies outside the main file's folder, is not named to
    // the tool.
    setting("PathsOptionsDlg", "Edit1", ide.file("lib"));
  }
  std::string main, util, rc;
};

TEST_F(DependencyLists, TheMakeToolIsAskedAndItsListRead) {
  // The error starts with an old text so that the check below proves a successful query clears it.
  std::string list, error = "old";
  IDECORE::LOADDEPLIST(main, "/fs", true, list, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(list, main + "\n" + util + "\n" + rc + "\n");
  // Option and main file in one argument, the blank in the name kept.
  EXPECT_EQ(make_tool_arguments_seen(),
            (std::vector<std::string>{"/fs" + main, "-i" + ide.file("lib"), "-n", "-o" + ide.tools() + "tessel.err"}));

  // With full names off, folder and extension are dropped. Demo therefore appears twice, once for
  // the class and once for the resource script.
  IDECORE::LOADDEPLIST(main, "/fs", false, list, error);
  EXPECT_EQ(list, "Demo\nUtil\nDemo\n");

  // A value that is not yet an array is turned into one with lower bound 1. The /fa query names
  // the two classes and leaves out the resource script, unlike /fs above.
  rt::Value array;
  IDECORE::LOADDEPLIST(main, "/fa", true, array, error);
  ASSERT_TRUE(array.is(rt::Kind::Array));
  EXPECT_EQ(array.as_array().lo[0], 1);
  ASSERT_EQ(array.as_array().count(), 2u);
  EXPECT_EQ(array.as_array().elements[0].as_str().str(), main);
  EXPECT_EQ(array.as_array().elements[1].as_str().str(), util);

  // Nothing compiled yet: both classes are out of date; a built program has none.
  IDECORE::LOADDEPLIST(main, "/fq", true, list, error);
  EXPECT_EQ(list, main + "\n" + util + "\n");
  // Files of 0 bytes are enough here: the symbol files have to exist beside their classes, and the
  // query then lists nothing as out of date.
  test::write_file(ide.file("My Programs/Demo.sym"), "");
  test::write_file(ide.file("lib/Util.sym"), "");
  IDECORE::LOADDEPLIST(main, "/fq", true, array, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(array.as_array().count(), 1u) << "an empty list is one empty element";
  EXPECT_EQ(array.as_array().elements[0].as_str().str(), "");
}

TEST_F(DependencyLists, MainFilesOfEitherKindAndAnyCase) {
  std::string list, error;
  // The extension is compared without regard to case, and the list gives the name back in the
  // spelling it was asked with.
  const std::string upper = ide.write("P/Prog.CLS", "");
  IDECORE::LOADDEPLIST(upper, "/fs", true, list, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(list, upper + "\n") << "a 0-byte main file is queried";
  const std::string script = ide.write("P/Dialogs.Rc", "x\n");
  IDECORE::LOADDEPLIST(script, "/fs", true, list, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(list, script + "\n");
}

// Several rows break more than one condition, which fixes the order of the checks. "Demo" without
// an extension is reported as such although the make tool is missing too, and a missing main file
// is reported before a missing make tool. An empty make tool counts as missing.
TEST_F(DependencyLists, RefusalsInTheirOrderLeaveNoOldList) {
  const std::string tessel = ide.tools() + "tessel.exe";
  // The file is really created, so the refusal comes from the quote in its name and not from a
  // missing file.
  const std::string quoted = ide.write("P/Say \"hi\".cls", "");
  struct Case {
    const char* what;
    std::string main_file;
    std::string make_tool;  // its bytes; "-" removed, "=" left as built
    std::string error;
  } cases[] = {
      {"no main file", "", "=", "No file has been specified."},
      {"not a class or script", "C:\\x\\Demo.txt", "=", "'C:\\x\\Demo.txt' is not a class or resource file (*.cls, *.rc)"},
      {"no extension", "C:\\x\\Demo", "-", "'C:\\x\\Demo' is not a class or resource file (*.cls, *.rc)"},
      {"missing main file", ide.file("P/Gone.cls"), "-", "The file '" + ide.file("P/Gone.cls") + "' was not found."},
      {"missing make tool", main, "-", "The file '" + tessel + "' was not found."},
      {"empty make tool", main, "", "The file '" + tessel + "' was not found."},
      {"a double quote in the name", quoted, "=",
       "'" + quoted + "' holds a double quote (\"), which cannot be passed to the make tool."},
  };
  const std::string built = ide.read(tessel);
  for (const Case& c : cases) {
    std::filesystem::remove(tessel);
    if (c.make_tool == "=") {
      test::write_file(tessel, built);
      // The file is written anew, so it needs its execute permission set again before it could be
      // run.
      std::filesystem::permissions(tessel, std::filesystem::perms::owner_all);
    } else if (c.make_tool != "-") {
      test::write_file(tessel, c.make_tool);
    }
    // An old answer naming the main file is laid out. If it were not deleted before the refusal,
    // it could be taken for the answer to this query.
    test::write_file(ide.tools() + "tessel.err", main + "\n");
    std::filesystem::remove(ide.tools() + "tessel.args");

    std::string list = "old", error;
    IDECORE::LOADDEPLIST(c.main_file, "/fs", true, list, error);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(list, "") << c.what;
    EXPECT_FALSE(ide.exists(ide.tools() + "tessel.err")) << c.what << ": the stale list is deleted";
    EXPECT_FALSE(ide.exists(ide.tools() + "tessel.args")) << c.what << ": the make tool never ran";

    // The same refusal with an array: it shrinks to a single empty element but keeps its own lower
    // bound 0, where a fresh value above got 1.
    rt::Value array = rt::Value::array(0, 3, rt::Value::string("x"));
    IDECORE::LOADDEPLIST(c.main_file, "/fs", true, array, error);
    ASSERT_EQ(array.as_array().count(), 1u) << c.what;
    EXPECT_EQ(array.as_array().lo[0], 0) << c.what << ": one empty element at the lower bound";
    EXPECT_EQ(array.as_array().elements[0].as_str().str(), "") << c.what;
  }
}

TEST_F(DependencyLists, AMakeToolThatCannotStartGivesNoAnswerAfterContinue) {
  const std::string tessel = ide.tools() + "tessel.exe";
  // The file exists and is not empty, so it passes the checks made beforehand and fails when it is
  // started.
  test::write_file(tessel, "not a program");
  ::chmod(tessel.c_str(), 0644);
  kesh::Driver driver;
  // The answer has to be queued before the call, because the error box opens and waits inside it.
  driver.queue(kesh::act::answer("Continue"));
  std::string list = "old", error = "old";
  IDECORE::LOADDEPLIST(main, "/fs", true, list, error);
  EXPECT_EQ(list, "");
  EXPECT_EQ(error, "The make tool '" + tessel + "' gave no answer to the query '/fs'.");
  ASSERT_EQ(kesh::headless()->questions.size(), 1u);
  // The text is compared up to "Error 90" alone, which leaves the last digits of the error number
  // and the wording open.
  EXPECT_EQ(kesh::headless()->questions[0].rfind("msgbox \"Error 90", 0), 0u) << kesh::headless()->questions[0];
  // Continue settles the runtime error; what remains for the caller is the text in the error
  // parameter.
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(DependencyLists, AQueryTheMakeToolEndsWithoutAnsweringIsAnErrorNotAnEmptyList) {
  // Nothing is out of date: an answered "/fq" is an empty list.
  test::write_file(ide.file("My Programs/Demo.sym"), "");
  test::write_file(ide.file("lib/Util.sym"), "");
  // Both parameters start with old text, so the empty results show that the answered query really
  // set them. The list looks the same after an answer of nothing and after a failure; the error
  // text is what tells them apart.
  std::string list = "old", error = "old";
  IDECORE::LOADDEPLIST(main, "/fq", true, list, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(list, "");
  test::ScopedEnv failing("TESSEL_QUERIES_FAIL", "qt");
  for (const char* option : {"/fq", "/ft"}) {
    IDECORE::LOADDEPLIST(main, option, true, list, error);
    EXPECT_EQ(error, "The make tool '" + ide.tools() + "tessel.exe' gave no answer to the query '" + option + "'.");
    EXPECT_EQ(list, "");
  }
}

// ---- The stand-ins, as later builds use them -----------------------------------------------

TEST_F(DependencyLists, StandInsBuildAndCompileAsTheEnvironmentExpects) {
  // Debug level 2 and 3000 symbols are stored first, because the build below must show these
  // values in the symbol files.
  IDECORE::SAVECOMMANDLINE(0, 2, 0, 0, 0, 0, 3000, "", ide.file("lib"), "", 0, true);
  test::ScopedEnv ini("TESSEL_INI", ide.ini().c_str());
  const std::string output = ide.tools() + "tessel.err";

  // The last parameter is false, so -n is left out and the make tool builds instead of only
  // listing.
  rt::RUNPROGRAM(IDECORE::GETTESSELEXE(), IDECORE::make_tool_arguments("-fm", main, ide.file("lib"), output, false), 1);
  ASSERT_EQ(rt::pending(), 0);
  EXPECT_EQ(ide.tool_file("clsmsgs.err"), "Demo.cls: 0 errors.\n");
  EXPECT_EQ(ide.read(output), main + "\n" + util + "\n");
  EXPECT_NE(ide.read(ide.file("lib/Util.sym")).find("\"program\",1,\"\",\"program\""), std::string::npos);
  EXPECT_NE(ide.read(ide.file("lib/Util.sym")).find("\"-d2 /s3000"), std::string::npos) << "the stored options";
  EXPECT_TRUE(ide.exists(ide.file("My Programs/Demo.exe")));
  EXPECT_TRUE(ide.exists(ide.file("My Programs/Demo.rcx")));
  std::string list, error;
  IDECORE::LOADDEPLIST(main, "/fq", true, list, error);
  EXPECT_EQ(list, "") << "up to date";
  IDECORE::LOADDEPLIST(main, "/ft", true, list, error);
  // The /ft query names what the build produces: the program and its compiled resources.
  EXPECT_EQ(list, ide.file("My Programs/Demo.exe") + "\n" + ide.file("My Programs/Demo.rcx") + "\n");

  // The built program runs and tells what it was given.
  rt::RUNPROGRAM(ide.file("My Programs/Demo.exe"), "one \"two words\"", 1);
  // The quotes are gone and "two words" arrived as one argument, so the program received two
  // arguments, not three.
  EXPECT_EQ(ide.read(ide.file("My Programs/Demo.exe.ran")), "one\ntwo words\n");

  // A class with an error: the messages name it and the count is not 0.
  test::write_file(util, "class Util\n  @error unknown name 'x'\n");
  rt::RUNPROGRAM(IDECORE::GETTESSELEXE(), IDECORE::make_tool_arguments("-fa", main, ide.file("lib"), output, false), 1);
  EXPECT_EQ(ide.tool_file("clsmsgs.err"), util + "(2): error unknown name 'x'\nDemo.cls: 1 errors.\n");

  // The class compiler runs the stored line with the marker replaced by the class.
  std::string line = IDECORE::SAVECOMMANDLINE(1, 1, 0, 0, 0, 0, 10, "", "", "", 1, false);
  // The marker is 5 characters long. The class name goes in with quotes because its folder holds a
  // blank; without them the compiler would get two arguments.
  line.replace(line.find("^.cls"), 5, SYSTEM::STRADDQUOTES(main));
  std::vector<std::string> words = os::split_command_line(line);
  // The arguments are taken from behind the first blank, which holds as long as the tools folder
  // has no blank in its own name. Taking them from the raw line keeps the quotes around the class.
  std::string arguments = line.substr(line.find(' ') + 1);
  rt::RUNPROGRAM(words[0], arguments, 1);
  EXPECT_EQ(ide.tool_file("clsmsgs.err"), "Demo.cls: 0 errors.\n");
  EXPECT_NE(ide.read(ide.file("My Programs/Demo.sym")).find("\"-d1 /p1 /s10 /lw1\""), std::string::npos);
}

}  // namespace
