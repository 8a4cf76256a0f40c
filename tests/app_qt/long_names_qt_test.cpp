// Long file names in Run - Information and File Information, in the ide program on the "qt"
// back-end, as a person sees them: a program deep in folders, whose class, program and resource
// file names are longer than their rows. Each row shows the end of its name, the file's own name,
// so the three rows differ where the names differ; File Information shows the same end.
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/designer_scripts.h"

#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The part of a window's picture that a rectangle in dialog units covers, the window's client
// area being `width` by `height` dialog units.
QImage part(const QImage& shot, int width, int height, int x, int y, int w, int h) {
  auto across = [&](int du) { return du * shot.width() / width; };
  auto down = [&](int du) { return du * shot.height() / height; };
  return shot.copy(across(x), down(y), across(x + w) - across(x), down(y + h) - down(y))
      .convertToFormat(QImage::Format_RGB32);
}

// The columns of `row` from the last one that is not the background colour, `columns` wide.
QImage end_of_text(const QImage& row, int columns) {
  const QRgb back = row.pixel(row.width() - 1, 0);
  int last = 0;
  for (int x = 0; x < row.width(); ++x)
    for (int y = 0; y < row.height(); ++y)
      if (row.pixel(x, y) != back) last = x;
  return row.copy(std::max(last + 1 - columns, 0), 0, std::min(columns, last + 1), row.height());
}

bool holds(const QImage& whole, const QImage& piece) {
  for (int y = 0; y + piece.height() <= whole.height(); ++y)
    for (int x = 0; x + piece.width() <= whole.width(); ++x)
      if (whole.copy(x, y, piece.width(), piece.height()) == piece) return true;
  return false;
}

TEST(LongFileNames, RowsShowTheEndOfTheirNames) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path() + "/ide");
  designer_scripts::with_tools(dir, ide);
  const std::string folder =
      ide.root() + "/projects/orders-and-invoices-of-the-northern-region/sources-of-this-year/second-version";
  fs::create_directories(folder);
  const test::IdeRun run = ide.run(
      "menu main file_new_program\nclick propertiesdlg pushbutton1\n"
      "menu main run_info\nprint runinfodlg\nshot runinfodlg " + ide.root() + "/runinfo.png\nclick runinfodlg pushbutton1\n"
      "menu main edit_properties\nshot fileinfodlg " + ide.root() + "/fileinfo.png\nclick fileinfodlg pushbutton1\n"
      "menu main file_exit\nanswer &Yes\n",
      {}, {}, folder, 120000, "qt");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  ASSERT_NE(run.out.find(folder + "/App1.rcx"), std::string::npos) << "the program needs its resource file\n"
                                                                    << run.out;
  const QImage info(QString::fromStdString(ide.root() + "/runinfo.png"));
  const QImage file(QString::fromStdString(ide.root() + "/fileinfo.png"));
  ASSERT_FALSE(info.isNull() || file.isNull());
  fs::create_directories(IDE_BUILD_DIR "/app_qt");
  for (const char* name : {"runinfo.png", "fileinfo.png"})
    fs::copy_file(ide.root() + "/" + name, IDE_BUILD_DIR "/app_qt/long-names-" + std::string(name),
                  fs::copy_options::overwrite_existing);

  // The rows of the class file, the program (EXE) and the resource file (runinfodlg.rc: 297 by
  // 200 dialog units, the names at x 66, 224 wide, one line of 8 high).
  const QImage class_row = part(info, 297, 200, 66, 7, 224, 8);
  const QImage exe_row = part(info, 297, 200, 66, 31, 224, 8);
  const QImage resource_row = part(info, 297, 200, 66, 55, 224, 8);
  EXPECT_NE(class_row, exe_row) << "the class and EXE rows look the same";
  EXPECT_NE(class_row, resource_row) << "the class and resource rows look the same";
  EXPECT_NE(exe_row, resource_row) << "the EXE and resource rows look the same";
  // The class row ends in the file's own name, which File Information's name row ends in too
  // (fileinfodlg.rc: 257 by 125, the name at x 60, 190 wide).
  const QImage own_name = end_of_text(class_row, 40);
  EXPECT_TRUE(holds(part(file, 257, 125, 60, 9, 190, 8), own_name))
      << "File Information does not show the end of the name";
}

}  // namespace
