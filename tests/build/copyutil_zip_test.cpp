// The packager's zip file and installer: the real zip and unzip tools, the installer compiler's
// stand-in, the installer script, and COPYUTIL's error handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "kesh/kesh_fixture.h"
#include "kesh/stand_in.h"
#include "library/system.h"
#include "os/process.h"
#include "runtime/errors.h"
#include "support/scoped_env.h"
#include "library/profstr.h"
#include "support/ide_folder.h"

namespace {

using std::string;
namespace act = kesh::act;

class Packaging : public kesh::testing::KeshTest {
 protected:
  Packaging() {
    COPYUTIL::COPYUTIL_UNITINIT();
  }
  ~Packaging() override {
    COPYUTIL::COPYUTIL_UNITFINAL();
    SYSTEM::reset_errorhandler();
    rt::reset_error_state();
  }
  // The closing slash matters, because the tools' file names are added directly to this folder.
  string tools() const { return dir.file("packtools/"); }
  // A file of the program with its bytes, and its packager item "path<TAB>size byte(s)".
  string item(const string& name, const string& bytes) {
    const string path = dir.write(name, bytes);
    return path + "\t" + std::to_string(bytes.size()) + " byte(s)\n";
  }
  // Whether a box or dialog showed the text (as the headless screen records it).
  bool shown(const string& text) const {
    const string quoted = kesh::quote_text(text);
    const string inner = quoted.substr(1, quoted.size() - 2);
    for (const string& q : const_cast<Packaging*>(this)->screen().questions)
      if (q.find(inner) != string::npos) return true;
    return false;
  }
  // Joins the record into one text, which the tests print when a check fails.
  string questions() { 
    string all;
    for (const string& q : screen().questions) all += q + "\n";
    return all;
  }
  test::IdeFolder dir;
  // Declared after dir because it is made inside it. The folder exists but is empty at the start
  // of a test, which then adds the tools it needs.
  const string made_tools_ = dir.make_folder("packtools");
};

// ---- Zip file ------------------------------------------------------------------------------

TEST_F(Packaging, EveryFileIsZippedWithoutItsFolderAndTheArchiveIsChecked) {
  // The folder name holds a blank on purpose, and the second file is one folder deeper, so that
  // the listing can show whether folders were dropped. Its 11 bytes are "resources" with CR LF.
  const string list = item("my app/prog.exe", string(5000, 'x')) + item("my app/data/prog.rcx", "resources\r\n");
  const string zip = dir.file("my app/prog.zip");
  // An earlier archive of the name is replaced: its entries are gone.
  dir.write("my app/old.txt", "old");
  {
    const string zip_tool = os::find_program("zip", {});
    os::Child zipping;
    // Makes a real archive that holds old.txt. The zip tool adds to an archive it finds, so the
    // old entry would stay if the command did not start afresh.
    ASSERT_EQ(0, zipping.start(zip_tool, {zip_tool, "-q", "-j", zip, dir.file("my app/old.txt")}));
    // The earlier archive has to be finished before COPYTOZIP meets it.
    zipping.wait(-1);
  }
  // The answers are taken in order: the file name for the save dialog, then OK for the report.
  driver.queue({act::file(zip), act::answer("OK")});
  COPYUTIL::COPYTOZIP("Program-Copy EXE File", list, tools());
  EXPECT_TRUE(shown("saveas \"Program-Copy EXE File\" " + kesh::quote_text(zip))) << questions();
  EXPECT_TRUE(shown("Successfully zipped 2 files to '" + zip + "'.")) << questions();
  // The command leaves the archive's listing in unzip.err in the tools folder, so the test reads
  // the same kind of text that ISNAMEINLIST searches.
  const string listing = dir.read(tools() + "unzip.err");
  EXPECT_TRUE(COPYUTIL::ISNAMEINLIST(listing, "prog.exe", 5000)) << listing;
  EXPECT_TRUE(COPYUTIL::ISNAMEINLIST(listing, "prog.rcx", 11)) << listing;
  EXPECT_EQ(listing.find("old.txt"), string::npos) << listing;
  EXPECT_EQ(listing.find("data/"), string::npos) << "-j keeps folders out: " << listing;
}

TEST_F(Packaging, AZipNameHoldingShellCharactersIsOnlyAName) {
  const string list = item("app/prog.exe", "program");
  // These names mean something to a shell: a second command, a substitution, quotes, a pipe and a
  // redirection. Each must still end up as the name of one archive.
  for (const string name : {"a&b;c.zip", "$(touch pwned).zip", "it's \"q\" `x`.zip", "a b|c>d.zip"}) {
    screen().questions.clear();
    const string zip = dir.file("out/" + name);
    dir.make_folder("out");
    driver.queue({act::file(zip), act::answer("OK")});
    COPYUTIL::COPYTOZIP("Zip", list, tools());
    EXPECT_TRUE(shown("Successfully zipped 1 file to '" + zip + "'.")) << name << "\n" << questions();
    EXPECT_TRUE(dir.exists(zip)) << name;
  }
  // Had a shell read the second name, touch would have made a file named pwned. It is looked for
  // beside the archives and under its bare name.
  EXPECT_FALSE(dir.exists(dir.file("out/pwned")));
  EXPECT_FALSE(dir.exists("pwned"));
}

TEST_F(Packaging, TheProposedZipNameFollowsTheLastProgramFile) {
  struct Case {
    std::vector<string> files;
    // The proposal takes the folder and name of the last program in the list, with ".EXE" counting
    // as well, so prog.EXE wins over first.exe. Without a program it is out.zip, with no folder.
    string proposed;
  } cases[] = {
      {{"app/first.exe", "app/prog.EXE", "app/prog.rcx"}, dir.file("app/prog.zip")},
      {{"app/prog.rcx", "app/readme.txt"}, "out.zip"},
  };
  for (const Case& c : cases) {
    screen().questions.clear();
    string list;
    for (const string& f : c.files) list += item(f, "bytes");
    // Cancelling the dialog ends the command before a report, so the dialog is the only question
    // recorded.
    driver.queue(act::cancel());
    COPYUTIL::COPYTOZIP("Zip", list, tools());
    ASSERT_EQ(screen().questions.size(), 1u) << "a cancelled choice ends silently\n" << questions();
    EXPECT_EQ(screen().questions[0], "saveas \"Zip\" " + kesh::quote_text(c.proposed) + " -> cancel");
  }
}

TEST_F(Packaging, AnEntryOfTheRightNameAndSizeWithOtherBytesIsNotZipped) {
  // "program!" and the decoy's "PROGRAM!" are both 8 bytes long, so a check of name and size
  // cannot tell them apart.
  const string list = item("app/prog.exe", "program!") + item("app/prog.rcx", "resources");
  // A zip tool that packs, in place of prog.exe, a file of that name and size with other bytes.
  dir.write("decoy/prog.exe", "PROGRAM!");
  // The script takes the archive from its first argument and the file to pack from its fourth. If
  // the decoy folder has a file of the same base name, it packs that one; prog.rcx has no decoy
  // and is packed as it is. A change in the order of the arguments COPYTOZIP passes would break
  // this script.
  dir.write("packtools/zip.exe", "#!/bin/sh\nf=\"$4\"; d=\"" + dir.file("decoy") +
                                     "/$(basename \"$f\")\"; [ -f \"$d\" ] && f=\"$d\"\nexec " +
                                     os::find_program("zip", {}) + " \"$1\" -j -9 \"$f\"\n");
  // The script was written as plain text and needs the right to run.
  std::filesystem::permissions(tools() + "zip.exe", std::filesystem::perms::owner_all);
  const string zip = dir.file("app/prog.zip");
  driver.queue({act::file(zip), act::answer("OK")});
  COPYUTIL::COPYTOZIP("Zip", list, tools());
  // Names and sizes agree; the bytes do not.
  EXPECT_TRUE(COPYUTIL::ISNAMEINLIST(dir.read(tools() + "unzip.err"), "prog.exe", 8));
  // The text speaks of one file and names just prog.exe, so prog.rcx passed the same check.
  EXPECT_TRUE(shown("The following file could not be zipped:\n\n\t" + dir.file("app/prog.exe") +
                    "\n\t\nThe file could not be found, or the destination could not be written to.\n"))
      << questions();
}

TEST_F(Packaging, MissingFilesAndMissingToolsAreReported) {
  const string empty_path = dir.make_folder("nothing");
  // The tools folder is empty, and in the tests above the tools were found all the same. With PATH
  // leading to an empty folder, that way is closed and the command must report the missing tool.
  test::ScopedEnv path("PATH", empty_path.c_str());
  const string list = item("app/prog.exe", "program");
  for (int i = 0; i < 3; ++i) driver.queue(act::answer("OK"));
  COPYUTIL::COPYTOZIP("Zip", list, tools());
  EXPECT_TRUE(shown("Cannot copy files.\nThis command requires the 'zip' program to compress the files.\n"
                    "However the zip program '" + tools() + "zip.exe' does not exist.\n")) << questions();

  // A tool in the tools folder is accepted without ".exe" too. With zip found, the command gets as
  // far as the missing unzip.
  std::filesystem::create_symlink("/usr/bin/zip", tools() + "zip");
  COPYUTIL::COPYTOZIP("Zip", list, tools());
  EXPECT_TRUE(shown("However the unzip program '" + tools() + "unzip.exe' does not exist.\n")) << questions();

  // Unzip is still missing here, yet the box speaks of the files, so the files are checked before
  // the tools.
  COPYUTIL::COPYTOZIP("Zip", list + dir.file("app/gone.dll") + "\t\n", tools());
  EXPECT_TRUE(shown("Cannot copy files.\nSome of the files do not exist, or they are too large to fit in the zip "
                    "file.\n(the maximum zip file size is 600000000 bytes)\n")) << questions();
  // One box for each of the three calls: the checks stop the command before it asks where to save.
  EXPECT_EQ(screen().questions.size(), 3u) << questions();
}

// ---- Installer script ----------------------------------------------------------------------

TEST_F(Packaging, TheInstallerScriptWithAndWithoutAnIcon) {
  // The part both cases share. The version gets a "v" in front, and the empty [Dirs] section is
  // written as well.
  const string head =
      "[Setup]\nAppName=Prog\nAppVerName=The prog\nAppId=Prog\nDefaultDirName={pf}\\Prog\nDefaultGroupName=Prog\n"
      "AppPublisher=Makers\nAppCopyright=(c) 2026\nAppVersion=v1.2.0.0\n"
      "WizardImageFile=compiler:wizmodernimage-is.bmp\nWizardSmallImageFile=compiler:wizmodernsmallimage-is.bmp\n"
      "Compression=lzma/normal\n\n[Dirs]\n\n[Languages]\nName:\"english\"; MessagesFile:\"compiler:Default.isl\"\n\n"
      "[Icons]\n";
  // The last line has no tab and gives no Source line in the script.
  const string files = "C:\\app\\prog.exe\t12 byte(s)\nC:\\app\\prog.ico\t5 byte(s)\nno tab line\n";
  struct Case {
    // An icon adds an IconFilename to the program's entry, a desktop entry and one more Source
    // line that installs it as mainicon.ico. The icon's own line from the list stays, so the file
    // is installed under both names.
    string icon, expected;
  } cases[] = {
      {"",
       head + "Name:\"{group}\\Prog\"; Filename:\"{app}\\prog.exe\"; WorkingDir:\"{app}\";\n"
              "Name:\"{group}\\Uninstall\"; Filename:\"{uninstallexe}\";\n\n[Files]\n"
              "Source:\"C:\\app\\prog.exe\"; DestDir:\"{app}\\\";\nSource:\"C:\\app\\prog.ico\"; DestDir:\"{app}\\\";\n"},
      {"C:\\app\\prog.ico",
       head + "Name:\"{group}\\Prog\"; Filename:\"{app}\\prog.exe\"; WorkingDir:\"{app}\"; "
              "IconFilename:\"{app}\\mainicon.ico\";\n"
              "Name:\"{group}\\Uninstall\"; Filename:\"{uninstallexe}\";\n"
              "Name:\"{commondesktop}\\Prog\"; Filename:\"{app}\\prog.exe\"; WorkingDir:\"{app}\"; "
              "IconFilename:\"{app}\\mainicon.ico\";\n\n[Files]\n"
              "Source:\"C:\\app\\prog.ico\"; DestDir:\"{app}\\\"; DestName:\"mainicon.ico\";\n"
              "Source:\"C:\\app\\prog.exe\"; DestDir:\"{app}\\\";\nSource:\"C:\\app\\prog.ico\"; DestDir:\"{app}\\\";\n"},
  };
  for (const Case& c : cases) {
    string script;
    ASSERT_TRUE(COPYUTIL::CREATEISSSCRIPT("comments", "Makers", "(c) 2026", "tm", "Prog", "The prog", "1.2.0.0", files,
                                          "C:\\app\\prog.exe", c.icon, script));
    // The whole text is compared, so a changed blank, line or section order in the script fails
    // here.
    EXPECT_EQ(script, c.expected) << "icon: " << c.icon;
  }
}

TEST_F(Packaging, FieldsAndNamesCannotChangeTheScriptsStructure) {
  const string files = "/app/prog.exe\t1 byte(s)\n";
  string script;
  // A line break in a field stays on its line; braces are written so that they stay text.
  ASSERT_TRUE(COPYUTIL::CREATEISSSCRIPT("", "Co\r\n[Run]\nFilename:evil", "", "", "My {app}", "d", "1.0\n[Code]",
                                        files, "/app/prog.exe", "", script));
  EXPECT_EQ(script.find("\n[Run]"), string::npos) << script;
  EXPECT_EQ(script.find("\n[Code]"), string::npos) << script;
  EXPECT_NE(script.find("AppPublisher=Co[Run]Filename:evil\n"), string::npos) << script;
  EXPECT_NE(script.find("AppVersion=v1.0[Code]\n"), string::npos) << script;
  EXPECT_NE(script.find("AppName=My {{app}\n"), string::npos) << script;

  // What a quoted value cannot hold is refused.
  struct Case {
    // The four cases put a quote into the product, a listed file and the program, and a line break
    // into the icon name. These values stand between quotes in the script, so they are refused
    // rather than altered.
    string product, files, exe, icon;
  } refused[] = {
      {"Say \"hi\"", files, "/app/prog.exe", ""},
      {"P", "/app/a\"b.dll\t1 byte(s)\n", "/app/prog.exe", ""},
      {"P", files, "/app/pr\"og.exe", ""},
      {"P", files, "/app/prog.exe", "/app/ic\non.ico"},
  };
  for (const Case& c : refused) {
    // The script starts with some text, so the test can see that a refusal empties it and a caller
    // cannot go on with an old one.
    script = "left";
    EXPECT_FALSE(COPYUTIL::CREATEISSSCRIPT("", "", "", "", c.product, "", "1", c.files, c.exe, c.icon, script))
        << c.product << " " << c.files << " " << c.exe << " " << c.icon;
    EXPECT_EQ(script, "");
  }
}

// ---- Installer -----------------------------------------------------------------------------

TEST_F(Packaging, TheInstallerIsCompiledBesideTheProgram) {
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/iscc.exe", tools() + "iscc.exe");
  const string list = item("my app/prog.exe", "program") + item("my app/prog.ico", "icon");
  // The installer's name comes from the program in the list: prog.exe gives prog-install in the
  // same folder, for the script and the installer alike.
  const string base = dir.file("my app/prog-install");
  // The first answer presses the button that shows the script, the second picks a line in it. The
  // clipboard then holds the whole script, not just that line.
  driver.queue({act::answer("Show Script"), act::choose("[Setup]")});
  COPYUTIL::COPYTOINSTALLER("Installer", "", "Makers", "", "", "Prog", "The prog", "1.0.0.0", list, tools());
  // The folder and the script hold a blank and are quoted; the stand-in gets them as one argument each.
  EXPECT_EQ(dir.read(base + ".iss.args"), "/O" + dir.file("my app/") + "\n/Fprog-install\n" + base + ".iss\n");
  const string script = dir.read(base + ".iss");
  EXPECT_EQ(dir.read(base + ".exe"), script);
  // No icon is passed to the command, so it must have found prog.ico in the list of files.
  EXPECT_NE(script.find("Source:\"" + dir.file("my app/prog.ico") + "\"; DestDir:\"{app}\\\"; DestName:"), string::npos);
  EXPECT_TRUE(shown("msgbox \"Installer\" " + kesh::quote_text("Created " + base + ".exe"))) << questions();
  EXPECT_EQ(screen().clipboard(), script);

  // An installer left from the run before is not taken for a new one.
  test::ScopedEnv fail("ISCC_FAIL", "1");
  driver.queue(act::answer("Close"));
  COPYUTIL::COPYTOINSTALLER("Installer", "", "Makers", "", "", "Prog", "The prog", "1.0.0.0", list, tools());
  EXPECT_TRUE(shown("Could not create " + base + ".exe")) << questions();
  // The old installer is gone after the failed run, so its presence cannot be mistaken for
  // success.
  EXPECT_FALSE(dir.exists(base + ".exe"));
}

TEST_F(Packaging, AMissingInstallerCompilerIsReported) {
  const string list = item("app/prog.exe", "program");
  driver.queue(act::answer("OK"));
  COPYUTIL::COPYTOINSTALLER("Installer", "", "", "", "", "P", "", "1", list, tools());
  EXPECT_TRUE(shown("Cannot copy files.\nThis command requires the 'installer' program to create the installer.\n"
                    "However the installer program '" + tools() + "iscc.exe' does not exist.\n")) << questions();
  // The compiler is looked for before the script is written, so a refused command leaves no script
  // behind.
  EXPECT_FALSE(dir.exists(dir.file("app/prog-install.iss")));
}

// ---- Error handler -------------------------------------------------------------------------

TEST_F(Packaging, TheErrorHandlerExplainsAndGoesOn) {
  // Errors 652, 654 and 901 have explanations of their own and a box with just OK. Error 704
  // stands for the others: its box has the number in the title and offers to continue or halt.
  struct Case {
    int32_t number;
    const char* answer;
    string text;
  } cases[] = {
      {652, "OK", string(rt::ERRORTEXT(652)) + " (error 652).\nFile(s) were not saved, the file or disk is read-only "
                  "or the directory is full.\nSave to a different file or disk instead."},
      {654, "OK", string(rt::ERRORTEXT(654)) + " (error 654).\nFile(s) were not saved, the disk is full.\n"
                  "Save to a different file or disk instead."},
      {901, "OK", string(rt::ERRORTEXT(901)) + " (error 901).\nCannot run external program."},
      {704, "Continue", ""},
  };
  for (const Case& c : cases) {
    screen().questions.clear();
    // For 704 the answer must be Continue, since the checks below need the handler to return.
    driver.queue(act::answer(c.answer));
    // The error is raised first so that the handler finds it pending. Afterwards nothing may be
    // pending, while last_handled still gives the number.
    rt::raise(c.number);
    COPYUTIL::COPYUTIL_ERRORHANDLER(c.number);
    EXPECT_EQ(rt::pending(), 0) << c.number;
    EXPECT_EQ(rt::last_handled(), c.number);
    ASSERT_EQ(screen().questions.size(), 1u) << questions();
    const string& q = screen().questions[0];
    if (c.number == 704) {
      EXPECT_NE(q.find("\"Error 704\""), string::npos) << q;
      EXPECT_NE(q.find("[Continue|Halt]"), string::npos) << q;
    } else {
      // The record must begin with this text. The answer after the buttons is not compared.
      EXPECT_EQ(q.find("msgbox \"Error\" " + kesh::quote_text(c.text) + " [OK]"), 0u) << q;
    }
  }
}

}  // namespace
