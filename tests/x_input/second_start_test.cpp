// A second start while the environment waits for the person in real windows: with the Exit
// question, File - Open, File - Save As, Tools - Options - General or the start-up dialog up, the
// second start hands its file over and ends without a box, and the running environment opens the
// file once the person has closed what was up. The file's name holds characters that names from
// other systems cannot (" * ? < > | :): it opens with no box and keeps its backups all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "support/person_session.h"

namespace {

using std::string;

struct Wait {
  const char* name;
  const char* opening;  // the script lines that bring it up
  const char* role;     // the environment's window it is, empty for a box or a common dialog
  const char* closing;  // the person's key that closes it and goes on
};

const std::vector<Wait> WAITS = {
    {"the Exit question", "menu main file_exit\n", "", "alt+n"},
    {"File - Open", "menu main file_open\n", "", "Escape"},
    {"File - Save As", "menu main file_save_as\n", "", "Escape"},
    {"Tools - Options - General", "menu main tools_options_gen\n", "genoptionsdlg", "Escape"},
    {"the start-up dialog", "", "startupdlg", "Escape"},
};

TEST(SecondStartInRealWindows, TheFileOpensOnceTheWaitIsOver) {
  test::TempDir dir;
  test::XDisplay display(dir.path(), true);
  if (!display.ready()) GTEST_SKIP() << "no X server for this test: " << display.failure;
  test::XInput x(display.display);
  if (!x.ready()) GTEST_SKIP() << x.failure;
  const std::vector<std::pair<const char*, const char*>> env = {{"DISPLAY", display.display.c_str()},
                                                                {"QT_QPA_PLATFORM", nullptr}};
  const string first = dir.file("First.txt");
  test::write_file(first, "first\n");
  int run = 0;
  for (const Wait& w : WAITS) {
    SCOPED_TRACE(w.name);
    test::IdeProgram ide(dir.file("ide" + std::to_string(++run)));
    const bool at_start = string(w.role) == "startupdlg";
    for (int choice = 0; at_start && choice <= 3; ++choice)
      PROFSTR::PROFILESTRPUT(ide.ini(), "GenOptionsDlg", "rbStartup" + std::to_string(choice), choice == 3 ? "1" : "0");
    const string handed = dir.file("Handed\"*?<>|:" + std::to_string(run) + ".cls");
    test::write_file(handed, "Quendrel class Handed\r\n\r\nEnd class\r\n");
    // The wait is the person's (driver.h): the script hands over to the person right after it.
    const string mark = dir.file("person" + std::to_string(run));
    auto running = ide.start(string(w.opening) + "person " + mark + "\nprint main\nmenu main file_exit\nanswer &Yes\n",
                             at_start ? std::vector<string>{} : std::vector<string>{first}, env, {}, "qt");
    Window up = 0;
    const bool shown = test::XInput::until(
        [&] {
          up = *w.role != '\0' ? x.by_role(w.role) : x.shown_box();
          return up != 0 || running->child.wait(0) == os::Child::Wait::Ended;
        },
        60000);
    ASSERT_TRUE(shown && up != 0) << "it did not come up:\n" << test::read_file(running->err_file);

    const test::IdeRun second = ide.run("", {handed}, {}, {}, 60000);
    EXPECT_EQ(second.exit_code, 0) << second.err << second.box_text();
    EXPECT_TRUE(second.boxes.empty()) << second.box_text();

    // The person closes it.
    EXPECT_TRUE(x.activate(up));
    EXPECT_TRUE(x.key(w.closing));
    EXPECT_TRUE(test::XInput::until([&] { return std::filesystem::exists(mark); }, 60000))
        << "closed '" << x.title(up) << "':\n" << test::read_file(running->err_file)
        << test::read_file(running->box_file);
    if (*w.role != '\0') {
      EXPECT_TRUE(x.wait_role_gone(w.role));
    }
    std::filesystem::remove(mark);
    const test::IdeRun result = test::IdeProgram::finish(*running, 60000);
    EXPECT_EQ(result.exit_code, 0) << result.err << result.box_text();
    const test::Printed main = test::Printed::of(result.out, "main");
    EXPECT_EQ(main.caption("codelabel"), handed) << result.out;
    EXPECT_EQ(result.count("Automatic Backups and Undo will not work"), 0) << result.box_text();
  }
}

}  // namespace
