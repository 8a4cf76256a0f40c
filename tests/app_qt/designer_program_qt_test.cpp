// The dialog editor and the window tester in real windows (the "qt" back-end, offscreen), in the
// built ide program driven by a script: the keys that end a test, the design surface after the
// Dialog window grew, and captions drawn as the tested window shows them (pictures written to
// build/app_qt/).
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "app/designer_scripts.h"

namespace {

using namespace designer_scripts;

// A Probe-like dialog named `name` with one label whose caption is stored as `caption`, and an
// OK button (the default) and a Cancel button.
std::string dialog(const std::string& name, const std::string& caption) {
  return name + " DIALOG\nBEGIN\n    NAME=" + name +
         "\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"Probe\"\n"
         "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=8 8 120 12\n"
         "        CAPTION=" +
         caption +
         "\n    END\n"
         "    CONTROL\n    BEGIN\n        NAME=idok\n        TYPEOF=Pushbutton\n        POSITION=8 50 50 14\n"
         "        CAPTION=\"OK\"\n        DEFAULT=1\n    END\n"
         "    CONTROL\n    BEGIN\n        NAME=idcancel\n        TYPEOF=Pushbutton\n        POSITION=64 50 50 14\n"
         "        CAPTION=\"Cancel\"\n    END\nEND\n\n";
}

std::string shots_folder() {
  const std::string folder = IDE_BUILD_DIR "/app_qt";
  std::filesystem::create_directories(folder);
  return folder + "/";
}

test::IdeRun run_qt(const test::IdeProgram& ide, const std::string& script) {
  return ide.run(script, {}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, 120000, "qt");
}

// The rows (from 0) where two pictures of the same size differ; all of them when the sizes differ.
std::vector<int> differing_rows(const QImage& a, const QImage& b) {
  std::vector<int> rows;
  if (a.size() != b.size()) {
    for (int y = 0; y < std::max(a.height(), b.height()); ++y) rows.push_back(y);
    return rows;
  }
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST(DesignerProgramQt, EscapeAndEnterEndTheTestOfADialogWithDefaultAndCancelButtons) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const std::string rc = dir.file("Forms.rc");
  test::write_file(rc, dialog("Probe", "\"Name\""));
  for (const char* key : {"27", "13"}) {
    const test::IdeRun run = run_qt(ide, test_dialog(rc, "Probe") + "key testdlg " + key + "\n" + kQuit);
    EXPECT_EQ(run.exit_code, 0) << key << "\n" << run.err << run.box_text();
    EXPECT_EQ(run.count("This is a test window."), 0) << key << "\n" << run.box_text();
  }
}

// The share of pure black pixels in a picture.
double black_share(const QImage& shot) {
  int black = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) black += (shot.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
  return shot.width() * shot.height() > 0 ? static_cast<double>(black) / (shot.width() * shot.height()) : 1.0;
}

TEST(DesignerProgramQt, TheDesignSurfaceStaysLightAfterTheDialogWindowGrew) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const std::string rc = dir.file("Forms.rc");
  test::write_file(rc, dialog("Probe", "\"Name\""));
  const std::string before = shots_folder() + "dialogdlg_before_menu.png";
  const std::string after = shots_folder() + "dialogdlg_after_menu.png";
  const std::string moved = shots_folder() + "dialogdlg_after_move.png";
  with_tools(dir, ide);
  // The dialog opened, a menu added (the window grows to hold the menu bar, which is selected),
  // then a click on the dialog, which repaints it.
  const test::IdeRun run =
      run_qt(ide, open_dialog(rc, 2) + "shot dialogdlg " + quoted(before) + "\nclick toolboxdlg menuitem_ctl\nshot dialogdlg " +
                      quoted(after) + "\nclick dialogdlg\nshot dialogdlg " + quoted(moved) +
                      "\nclose dialogdlg\nanswer &No\n" + kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  for (const std::string& file : {before, after, moved}) {
    const QImage shot(QString::fromStdString(file));
    ASSERT_FALSE(shot.isNull()) << file;
    // Borders, text and handles are black; the surface around them is not.
    EXPECT_LT(black_share(shot), 0.1) << file;
  }
  EXPECT_GT(QImage(QString::fromStdString(after)).height(), QImage(QString::fromStdString(before)).height())
      << "the window grew to hold the menu bar";
}

TEST(DesignerProgramQt, CaptionsAreDrawnAsTheTestedWindowShowsThem) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const std::string rc = dir.file("Forms.rc");
  // The same caption stored in the two escapes of a quote; one with an access key and the same
  // without it.
  test::write_file(rc, dialog("Doubled", "\"Say \"\"hi\"\"\"") + dialog("Escaped", "\"Say \\\"hi\\\"\"") +
                           dialog("Keyed", "\"&Name && more\"") + dialog("Plain", "\"Name && more\""));
  with_tools(dir, ide);
  const std::vector<std::string> names{"Doubled", "Escaped", "Keyed", "Plain"};
  std::string script;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    script += open_dialog(rc, static_cast<int>(i) + 2) + "shot dialogdlg " +
              quoted(shots_folder() + "editor_" + name + ".png") + "\nclose dialogdlg\n";
    // The dialog selected in the Program window is tested at once.
    script += "menu main tools_test_dialog\nshot testdlg " + quoted(shots_folder() + "tester_" + name + ".png") +
              "\nkey testdlg 27\n";
  }
  const test::IdeRun run = run_qt(ide, script + kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const auto shot = [&](const std::string& where, const std::string& name) {
    return QImage(QString::fromStdString(shots_folder() + where + "_" + name + ".png"));
  };
  for (const char* where : {"editor", "tester"}) {
    // Both escapes of a quote show the same caption.
    EXPECT_TRUE(differing_rows(shot(where, "Doubled"), shot(where, "Escaped")).empty()) << where;
    // "&Name && more" shows as "Name && more" does, with the N underlined: the pictures differ only in
    // the underline's row or two.
    const std::vector<int> rows = differing_rows(shot(where, "Keyed"), shot(where, "Plain"));
    EXPECT_LE(rows.size(), 2u) << where;
  }
}

}  // namespace
