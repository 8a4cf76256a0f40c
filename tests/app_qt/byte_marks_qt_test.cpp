// A byte that starts no UTF-8 character (a single-byte system's accent) in a caption, in real
// windows (the "qt" back-end, offscreen) of the built ide program: the Dialog window's drawing,
// the Properties dialog's field and the tested window each show the byte's own mark, as the Code
// window marks it, so that two such bytes never look alike (pictures written to build/app_qt/).
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <set>
#include <string>

#include "app/designer_scripts.h"

namespace {

using namespace designer_scripts;

// A dialog whose caption and label are "R<byte>sum<byte>".
std::string dialog(const std::string& name, char byte) {
  const std::string caption = std::string("R") + byte + "sum" + byte;
  return name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 160 60\n    CAPTION=\"" +
         caption +
         "\"\n    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=8 8 120 12\n"
         "        CAPTION=\"" +
         caption + "\"\n    END\nEND\n\n";
}

// How many columns two pictures differ in; every column when their sizes differ.
int differing_columns(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return std::max(a.width(), b.width());
  std::set<int> columns;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) columns.insert(x);
  return static_cast<int>(columns.size());
}

TEST(ByteMarksQt, TwoBytesOfASingleByteSystemNeverLookAlike) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  // The same dialog in two scripts, but for the byte.
  const std::string rc9 = dir.file("Marks9.rc"), rc8 = dir.file("Marks8.rc");
  test::write_file(rc9, dialog("Resume", '\xE9'));
  test::write_file(rc8, dialog("Resume", '\xE8'));
  with_tools(dir, ide);
  const std::string folder = IDE_BUILD_DIR "/app_qt/";
  std::filesystem::create_directories(folder);
  const auto shot = [&](const std::string& window, const std::string& byte) {
    return folder + "marks_" + window + "_" + byte + ".png";
  };
  std::string script;
  for (const auto& [rc, byte] : {std::pair{rc9, "E9"}, std::pair{rc8, "E8"}})
    script += open_dialog(rc, 2) + "shot dialogdlg " + quoted(shot("dialogdlg", byte)) +
              "\nkey dialogdlg 27\nkey dialogdlg 113\nshot propertiesdlg " + quoted(shot("propertiesdlg", byte)) +
              "\nkey propertiesdlg . 27\nmenu main tools_test_dialog\nshot testdlg " + quoted(shot("testdlg", byte)) +
              "\nkey testdlg . 27\nclose dialogdlg\n";
  const test::IdeRun run = ide.run(script + kQuit, {}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, 120000, "qt");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  for (const char* window : {"dialogdlg", "propertiesdlg", "testdlg"}) {
    const QImage e9(QString::fromStdString(shot(window, "E9"))), e8(QString::fromStdString(shot(window, "E8")));
    ASSERT_FALSE(e9.isNull() || e8.isNull()) << window;
    // A field's caret may blink between the two pictures: one column.
    EXPECT_GE(differing_columns(e9, e8), 4) << window << ": E9 and E8 are drawn alike";
  }
}

}  // namespace
