// A long value typed by a person into the Properties dialog of the Dialog window, on a real X
// server: 1,000 letters in a new push button's Caption row, then OK. The object's property list
// could not hold them, so OK refuses them with a box naming the property and the limit, the
// dialog stays open with the letters for the person to correct, Cancel leaves the button as it
// was, and the environment goes on to end normally at File - Exit with the resource script as
// it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;

// The Caption row of a push button's properties.
const char* const kCaptionRow = "edit1(4)";

// The new push button in the document (the Dialog window's `datalist`), empty when none.
std::string new_button(const Seen& s) {
  for (const std::string& item : Printed::of(s.printed, "dialogdlg").items("datalist"))
    if (item.find("NAME=Pushbutton1\n") != std::string::npos) return item;
  return {};
}

TEST(LongValueByHand, ThePropertiesDialogRefusesACaptionTheButtonCannotHold) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kProbeDialog);
  with_tools(s.dir, s.ide);
  const std::string letters(1000, 'q');
  const std::vector<PersonRow> rows = {
      {"1,000 letters in the Caption row, then OK: a box names the property and the limit",
       "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nprint propertiesdlg\n",
       [&](Person& p) {
         ASSERT_EQ(Printed::of(p.printed, "propertiesdlg").caption("label1(4)"), "Caption");
         p.fill("propertiesdlg", kCaptionRow, letters);
         const Window dialog = p.window("propertiesdlg");
         const auto [title, role] =
             p.answer_new_in("propertiesdlg", [&] { p.click(dialog, "propertiesdlg", "pushbutton1"); }, "Return");
         EXPECT_EQ(role, "") << "a box should have shown, not the window '" << title << "'";
       },
       "print propertiesdlg\nprint dialogdlg\n",
       [&](const Seen& seen) {
         test::box_shown(
             "\"The value of 'Caption' is too long to be kept.\\nAt most 1024 bytes can be kept there (a character "
             "outside ASCII takes two to four);")(seen);
         EXPECT_EQ(Printed::of(seen.printed, "propertiesdlg").value(kCaptionRow, "text"), letters)
             << "the dialog stays open with the value as typed";
         EXPECT_NE(new_button(seen).find("CAPTION=Pushbutton1\n"), std::string::npos) << new_button(seen);
       }},
      {"Cancel leaves the button as it was", "",
       [](Person& p) {
         p.key(p.window("propertiesdlg"), "Escape");
         p.gone("propertiesdlg", "Escape");
       },
       "print dialogdlg\n",
       [](const Seen& seen) {
         const std::string button = new_button(seen);
         EXPECT_NE(button.find("CAPTION=Pushbutton1\n"), std::string::npos) << button;
         EXPECT_EQ(button.find("qqqq"), std::string::npos) << button;
         EXPECT_FALSE(seen.has_box("Error")) << seen.boxes.size();
       }},
  };
  const test::IdeRun run = s.run(open_dialog(rc, 2), rows, kQuit);
  EXPECT_EQ(run.count("Error 615"), 0) << run.box_text();
  EXPECT_EQ(run.count("Invalid Fontname"), 0) << run.box_text();
  EXPECT_EQ(test::read_file(rc), kProbeDialog);
}

}  // namespace
