// Building, starting and packaging as a user meets them: the built ide program run with a script
// (its box log read back), the tool chain's stand-ins in its compiler folder, the real zip and
// unzip, and the settings file as it is shipped (only the compiler folder set).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "os/process.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::script_word;

const string MAIN_CLASS = "class Main\nfunction main\nend function\nend\n";

// Runs a program and waits for it; its exit code, its output in `out`.
int run_program(const std::vector<string>& argv, const string& output_file, string* out = nullptr) {
  const int fd = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  os::SpawnOptions options;
  options.output = fd;
  os::Child child;
  const int started = child.start(argv[0], argv, options);
  if (started == 0) child.wait(-1);
  ::close(fd);
  if (out != nullptr) *out = test::read_file(output_file);
  return started == 0 ? child.exit_code() : -1;
}

// Permission bits as they are written, "0755".
string octal(fs::perms bits) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(bits));
  return text;
}

class InIde : public ::testing::Test {
 protected:
  InIde() {
    fs::create_directories(tools());
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, tools() + tool);
    // The shipped settings with the compiler folder set, and nothing else changed.
    string ini = test::read_file(ide.ini());
    const string key = "\nEdit3=\n";
    const std::size_t at = ini.find(key);
    if (at != string::npos) ini.replace(at, key.size(), "\nEdit3=" + tools() + "\n");
    test::write_file(ide.ini(), ini);
  }

  string tools() const { return dir.file("tools/"); }
  string app(const string& name) const { return dir.file("app/" + name); }
  // A file of the program, dated a minute back so that what is built from it is newer.
  string write(const string& name, const string& text) {
    fs::create_directories(fs::path(app(name)).parent_path());
    test::write_file(app(name), text);
    fs::last_write_time(app(name), fs::file_time_type::clock::now() - std::chrono::minutes(1));
    return app(name);
  }
  // The program built by the make tool's stand-in, as an earlier session would have left it.
  void build(const string& main) {
    const string tessel = tools() + "tessel.exe";
    ASSERT_EQ(run_program({tessel, "-fm" + main, "-i", "-o" + tools() + "tessel.err"}, dir.file("built.txt")), 0)
        << test::read_file(tools() + "clsmsgs.err");
  }
  // The file opened with File - Open, the actions, then File - Exit.
  test::IdeRun run(const string& file, const string& actions,
                   const std::vector<std::pair<const char*, const char*>>& env = {}) const {
    return ide.run(
        "menu main file_open\nfile " + script_word(file) + "\n" + actions + "menu main file_exit\nanswer &Yes\n", {},
        env, dir.path());
  }
  std::vector<string> tool_arguments(const string& tool) const {
    std::vector<string> out;
    const string text = test::read_file(tools() + tool + ".args");
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != string::npos; at = end + 1)
      out.push_back(text.substr(at, end - at));
    return out;
  }
  // The names an archive holds, one per line.
  string archive_names(const string& zip) const {
    string names;
    run_program({os::find_program("unzip", {}), "-Z", "-1", zip}, dir.file("names.txt"), &names);
    return names;
  }

  test::TempDir dir;
  test::IdeProgram ide{dir.file("ide")};
};

TEST_F(InIde, RunCompileShowsTheCompilerAndCompilesTheFileByItsOwnName) {
  const string upper = write("UPPER.CLS", "class UPPER\nend\n");
  const test::IdeRun r = run(upper, "menu main run_compile\n");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  const std::vector<string> args = tool_arguments("clsbuild");
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.back(), upper) << "the class file as it is named on disk";
  EXPECT_NE(std::find(args.begin(), args.end(), "/lw1"), args.end()) << "the compiler's window shown normally";
  EXPECT_EQ(std::find(args.begin(), args.end(), "/lw0"), args.end());
  EXPECT_TRUE(fs::exists(app("UPPER.sym"))) << "compiled: " << test::read_file(tools() + "clsmsgs.err");
  EXPECT_EQ(r.boxes.size(), 1u) << "only File - Exit's question\n" << r.box_text();
}

TEST_F(InIde, AMakeToolThatCannotAnswerNeverLetsAStaleProgramPass) {
  const string main = write("Main.cls", MAIN_CLASS);
  build(main);
  ASSERT_TRUE(fs::exists(app("Main.exe")));
  // The class changed since and no longer compiles; the make tool answers no query.
  write("Main.cls", "class Main\nfunction main\n@error 12 changed and broken\nend function\nend\n");
  fs::last_write_time(app("Main.cls"), fs::file_time_type::clock::now());
  const test::IdeRun r = run(main, "menu main run_start\nprint viewdlg\nmenu main program_copy_exe\nanswer OK\n",
                             {{"TESSEL_QUERIES_FAIL", "qt"}});
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  // Run - Start built first: the build's errors are shown, and the old program never started.
  EXPECT_NE(r.out.find("changed and broken"), string::npos) << r.out;
  EXPECT_FALSE(fs::exists(app("Main.exe.ran"))) << "the stale program was started";
  EXPECT_EQ(r.boxes.size(), 2u) << r.box_text();
  // Copy EXE File reports the failed query instead of packaging what is there.
  EXPECT_EQ(r.count("It is not possible to copy the EXE file.\\n" "The make tool '" + tools() +
                    "tessel.exe' gave no answer to the query '/ft'."),
            1)
      << r.box_text();
}

TEST_F(InIde, AProgramWindowWhoseListTheMakeToolCannotGiveSaysSo) {
  const string main = write("Main.cls", MAIN_CLASS);
  const test::IdeRun r = run(main, "answer OK\n", {{"TESSEL_QUERIES_FAIL", "s"}});
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  EXPECT_EQ(r.count("\"The Program Window cannot be opened or updated.\\nThe make tool '" + tools() +
                    "tessel.exe' gave no answer to the query '/fs'.\" [OK] -> 1"),
            1)
      << r.box_text();
}

TEST_F(InIde, CopyToFloppyWithTheShippedSettingsNamesTheSettingAndWritesNothing) {
  // A name of this run's own, so that a copy into the root (the fault) is known and removed.
  const string name = "FloppyCheck" + std::to_string(::getpid());
  const string main = write(name + ".cls", MAIN_CLASS);
  build(main);
  auto entries = [](const string& folder) {
    std::set<string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<string> root = entries("/"), program = entries(dir.file("app"));
  const test::IdeRun r =
      run(main, "menu main program_copy_exe\nclick packagerdlg bitmapbutton1\nanswer OK\nclick packagerdlg bitmapbutton6\n");
  const std::set<string> root_after = entries("/");
  std::error_code ignored;
  if (!root.count(name + ".exe")) fs::remove("/" + name + ".exe", ignored);
  EXPECT_EQ(root_after, root) << "the root folder gained files";
  EXPECT_EQ(entries(dir.file("app")), program);
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  ASSERT_EQ(r.boxes.size(), 2u) << r.box_text();
  EXPECT_EQ(r.boxes[0],
            "msgbox \"Ide\" \"Cannot copy files.\\nNo floppy disk folder is set, and this computer has no drive A:.\\n"
            "Set FloppyFolder in section [Packager] of the settings file\\n'" +
                ide.ini() + "'\\nto the folder of the floppy disk (the root folder cannot be used).\\n\" [OK] -> 1");
}

TEST_F(InIde, ZippingToANameWithoutExtensionMakesThatArchiveAfreshAndNamesIt) {
  const string main = write("Main.cls", MAIN_CLASS);
  build(main);
  // An archive of an earlier run under the name the zip tool will write.
  const string old = write("out/old.txt", "old entry");
  const string zip = app("out/pack.zip");
  ASSERT_EQ(run_program({os::find_program("zip", {}), "-q", "-j", zip, old}, dir.file("zipped.txt")), 0);
  const test::IdeRun r = run(main, "menu main program_copy_exe\nclick packagerdlg bitmapbutton3\nfile " +
                                       script_word(app("out/pack")) + "\nanswer OK\nclick packagerdlg bitmapbutton6\n");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  EXPECT_EQ(r.count("\"Successfully zipped 1 file to '" + zip + "'.\""), 1) << r.box_text();
  EXPECT_EQ(archive_names(zip), "Main.exe\n");
  EXPECT_FALSE(fs::exists(app("out/pack")));
}

TEST_F(InIde, TwoFilesOfOneNameAreRefusedBeforeAnythingIsWritten) {
  // Same name, same size, other bytes: in one archive the second would replace the first.
  const string main = write("Main.cls", "class Main\nShips one/data.txt two/data.txt\nfunction main\nend function\nend\n");
  write("one/data.txt", "first!");
  write("two/data.txt", "second");
  build(main);
  const test::IdeRun r = run(main, "menu main program_copy_exe\nclick packagerdlg bitmapbutton3\nanswer OK\n"
                                   "click packagerdlg bitmapbutton1\nanswer OK\nclick packagerdlg bitmapbutton6\n");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  // The box log writes a line feed as \n and a TAB as it is.
  const string files = "\\n\\n\t" + app("one/data.txt") + "\\n\t" + app("two/data.txt") +
                       "\\n\t\\nGive each file a name of its own and try again.\\n\" [OK] -> 1";
  ASSERT_EQ(r.boxes.size(), 3u) << r.box_text();
  EXPECT_EQ(r.boxes[0], "msgbox \"Ide\" \"Cannot copy files.\\nThe zip file cannot hold two files of the same name "
                        "(the files go there without their folders):" + files);
  EXPECT_EQ(r.boxes[1], "msgbox \"Ide\" \"Cannot copy files.\\nA floppy disk cannot hold two files of the same name "
                        "(the files go there without their folders):" + files);
  EXPECT_FALSE(fs::exists(app("Main.zip")));
}

TEST_F(InIde, CopyToFloppyRefusesTheRootFolderHoweverItIsNamed) {
  // A name of this run's own, so that a copy into the root (the fault) is known and removed.
  const string name = "FloppyRoot" + std::to_string(::getpid());
  const string main = write(name + ".cls", MAIN_CLASS);
  build(main);
  fs::create_directory_symlink("/", dir.file("to-root"));
  for (const string& setting : {string("/."), string("/tmp/.."), string("//tmp/../."), dir.file("to-root"),
                                dir.file("to-root") + "/tmp/.."}) {
    PROFSTR::PROFILESTRPUT(ide.ini(), "Packager", "FloppyFolder", setting);
    const test::IdeRun r = run(
        main, "menu main program_copy_exe\nclick packagerdlg bitmapbutton1\nanswer OK\nclick packagerdlg bitmapbutton6\n");
    std::error_code ignored;
    EXPECT_FALSE(fs::remove("/" + name + ".exe", ignored)) << setting << ": the program was copied into the root";
    EXPECT_EQ(r.exit_code, 0) << setting << "\n" << r.err << r.box_text();
    ASSERT_EQ(r.boxes.size(), 2u) << setting << "\n" << r.box_text();
    EXPECT_EQ(r.boxes[0],
              "msgbox \"Ide\" \"Cannot copy files.\\nNo floppy disk folder is set, and this computer has no drive A:.\\n"
              "Set FloppyFolder in section [Packager] of the settings file\\n'" +
                  ide.ini() + "'\\nto the folder of the floppy disk (the root folder cannot be used).\\n\" [OK] -> 1")
        << setting;
  }
}

// A tool of the tool chain that crashes or fails after leaving its files empty: the command says
// which tool ended how, and nothing is taken for built, up to date, listed or created.
TEST_F(InIde, AToolThatCrashesOrFailsIsNeverTakenForOneThatSucceeded) {
  fs::copy_file(string(IDE_FIXTURE_BIN) + "/iscc.exe", tools() + "iscc.exe");
  const string tessel = tools() + "tessel.exe", signal = "was ended by signal 11 (Segmentation fault)";
  const string copy_exe = "menu main program_copy_exe\n";
  struct Case {
    string broken;   // STANDIN_BREAK: how, and the call that breaks
    string actions;  // after File - Open of the program
    string box;      // the box that says so (empty: none)
    bool changed = false;  // the class changed since it was built, and no longer compiles
    std::size_t boxes = 0;  // the boxes shown, File - Exit's question included (0: it and `box`)
  };
  const std::vector<Case> cases = {
      {"signal tessel-fm", "menu main run_quickbuild\nanswer OK\n",
       "The following program " + signal + " before it finished:\\n\\n\t'" + tessel + "'\\n\""},
      {"status tessel-fa", "menu main run_rebuild\nanswer OK\n",
       "The following program ended with exit code 3 without reporting its errors:\\n\\n\t'" + tessel + "'\\n\""},
      {"signal clsbuild", "menu main run_compile\nanswer OK\n",
       "The following program " + signal + " before it finished:\\n\\n\t'" + tools() + "clsbuild.exe'\\n\""},
      {"status tessel/fs", "answer OK\n",
       "The Program Window cannot be opened or updated.\\nThe make tool '" + tessel +
           "' ended with exit code 3 while answering the query '/fs'.\""},
      {"signal tessel/ft", copy_exe + "answer OK\n",
       "It is not possible to copy the EXE file.\\nThe make tool '" + tessel + "' " + signal +
           " while answering the query '/ft'.\""},
      {"status tessel/fq", copy_exe + "answer OK\n",
       "It is not possible to copy the EXE file.\\nThe make tool '" + tessel +
           "' ended with exit code 3 while answering the query '/fq'.\"",
       true},
      // Run - Start asks whether the program is up to date; without an answer it builds first.
      {"signal tessel/fq", "menu main run_start\n", "", true},
      // The properties window's OK is a change, which is built before the installer is made.
      {"signal iscc",
       copy_exe + "click packagerdlg bitmapbutton4\nclick propertiesdlg pushbutton1\nanswer OK\nanswer Close\n"
                  "click packagerdlg bitmapbutton6\n",
       "Could not create " + app("Main-install.exe") + "\\nThe installer compiler '" + tools() + "iscc.exe' " + signal +
           ".\"",
       false, 3},
  };
  for (const Case& c : cases) {
    const string main = write("Main.cls", MAIN_CLASS);
    build(main);
    if (c.changed) {
      write("Main.cls", "class Main\nfunction main\n@error 12 changed and broken\nend function\nend\n");
      fs::last_write_time(main, fs::file_time_type::clock::now());
    }
    // Starting a program hands the trace level over in the settings file first.
    PROFSTR::PROFILESTRPUT(ide.ini(), "debug", "TraceProgram", "");
    const test::IdeRun r = run(main, c.actions, {{"STANDIN_BREAK", c.broken.c_str()}});
    EXPECT_EQ(r.exit_code, 0) << c.broken << "\n" << r.err << r.box_text();
    EXPECT_EQ(r.count("rebuilt with no errors"), 0) << c.broken << "\n" << r.box_text();
    EXPECT_EQ(r.count("Created "), 0) << c.broken << "\n" << r.box_text();
    if (!c.box.empty()) {
      EXPECT_EQ(r.count(c.box), 1) << c.broken << "\n" << r.box_text();
    }
    EXPECT_EQ(r.boxes.size(), c.boxes != 0 ? c.boxes : c.box.empty() ? 1u : 2u) << c.broken << "\n" << r.box_text();
    EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "debug", "TraceProgram"), "")
        << c.broken << ": a program not known to be up to date was started";
  }
}

// Copy to folder and Copy to floppy give each copy the permission bits of its file, less what the
// umask takes away (as cp does): the copied program starts where it lands, and a file only its
// owner may read stays so.
TEST_F(InIde, EachCopyKeepsItsFilesPermissionBitsAndTheCopiedProgramStarts) {
  const string main = write("Main.cls", "class Main\nShips own.dat shared.txt private.txt\nfunction main\nend function\nend\n");
  write("own.dat", "the owner's program data");
  write("shared.txt", "read by everyone");
  write("private.txt", "read by the owner");
  build(main);
  const std::vector<std::pair<string, fs::perms>> files = {
      {"Main.exe", static_cast<fs::perms>(0755)},
      {"own.dat", static_cast<fs::perms>(0700)},
      {"shared.txt", static_cast<fs::perms>(0644)},
      {"private.txt", static_cast<fs::perms>(0600)},
  };
  for (const auto& [name, bits] : files) fs::permissions(app(name), bits);
  PROFSTR::PROFILESTRPUT(ide.ini(), "Packager", "FloppyFolder", dir.file("floppy"));
  for (const ::mode_t mask : {::mode_t{022}, ::mode_t{027}}) {
    SCOPED_TRACE("umask " + octal(static_cast<fs::perms>(mask)));
    const string folder = dir.file("folder" + octal(static_cast<fs::perms>(mask)) + "/");
    fs::create_directories(folder);
    fs::remove_all(dir.file("floppy"));
    fs::create_directories(dir.file("floppy"));
    const ::mode_t was = ::umask(mask);  // the ide takes it over
    const test::IdeRun r = run(main, "menu main program_copy_exe\nclick packagerdlg bitmapbutton2\nfile " +
                                         script_word(folder) +
                                         "\nanswer OK\nclick packagerdlg bitmapbutton1\nanswer OK\n"
                                         "answer OK\nclick packagerdlg bitmapbutton6\n");
    ::umask(was);
    EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
    EXPECT_EQ(r.count("\"Successfully copied 4 files to '" + folder + "'.\""), 1) << r.box_text();
    EXPECT_EQ(r.count("\"Successfully copied 4 files to 1 floppy disk.\""), 1) << r.box_text();
    for (const string& copies : {folder, dir.file("floppy/")}) {
      for (const auto& [name, bits] : files) {
        ASSERT_TRUE(fs::exists(copies + name)) << copies + name;
        EXPECT_EQ(octal(fs::status(copies + name).permissions()), octal(bits & ~static_cast<fs::perms>(mask)))
            << copies + name;
      }
      string out;
      EXPECT_EQ(run_program({copies + "Main.exe", "copied"}, dir.file("ran.txt"), &out), 0) << copies << " " << out;
      EXPECT_EQ(test::read_file(copies + "Main.exe.ran"), "copied\n") << copies;
    }
  }
}

// Program - Add Class's "Copy file" copies a class from another folder, with its resource script,
// into the program's folder: each copy has the permission bits of its file, as the packager's.
TEST_F(InIde, AddClassCopiesAClassAndItsScriptWithTheirPermissionBits) {
  const string main = write("Main.cls", MAIN_CLASS);
  const string klass = dir.file("shared/Helper.cls"), script = dir.file("shared/Helper.rc");
  fs::create_directories(dir.file("shared"));
  test::write_file(klass, "Quendrel class Helper\r\n\r\nEnd class\r\n");
  test::write_file(script, "");
  fs::permissions(klass, static_cast<fs::perms>(0600));
  fs::permissions(script, static_cast<fs::perms>(0640));
  const ::mode_t was = ::umask(022);
  const test::IdeRun r =
      run(main, "menu main program_add_class\nfile " + script_word(klass) + "\nanswer \"Copy file\"\n");
  ::umask(was);
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  ASSERT_TRUE(fs::exists(app("Helper.cls"))) << r.box_text();
  ASSERT_TRUE(fs::exists(app("Helper.rc"))) << r.box_text();
  EXPECT_EQ(octal(fs::status(app("Helper.cls")).permissions()), "0600");
  EXPECT_EQ(octal(fs::status(app("Helper.rc")).permissions()), "0640");
}

}  // namespace
