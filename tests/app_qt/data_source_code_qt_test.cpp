// The Data View and Record View the Add Data Source wizard generates, as a person sees them in
// the built ide program on real windows (offscreen): for each kind of data file, both dialogs in
// the Dialog window while the wizard lays them out and in the window tester. The pictures go to
// build/app_qt/data_source_<class>_<dialog>_{editor,tester}.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/data_source_code.h"

namespace {

using namespace data_source_code;

class DataSourceCodeQt : public ::testing::TestWithParam<DataFile> {};

TEST_P(DataSourceCodeQt, PicturesOfBothDialogsInTheEditorAndTheTester) {
  const DataFile& f = GetParam();
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const std::string main = make_program(dir, ide);
  const std::string rc = dir.file("prog/" + f.class_name + ".rc");
  const std::string folder = IDE_BUILD_DIR "/app_qt/";
  std::filesystem::create_directories(folder);
  const std::string view = f.class_name + "Dlg", record_view = f.class_name + "RecDlg";
  auto picture = [&](const std::string& dialog, const char* where) {
    return folder + "data_source_" + dialog + "_" + where + ".png";
  };
  for (const std::string& dialog : {view, record_view})
    for (const char* where : {"editor", "tester"}) std::filesystem::remove(picture(dialog, where));

  const std::string script =
      add_data_source(dir.file("prog/" + f.name), "shot dialogdlg " + designer_scripts::quoted(picture(view, "editor")) + "\n",
                      "shot dialogdlg " + designer_scripts::quoted(picture(record_view, "editor")) + "\n") +
      designer_scripts::test_dialog(rc, view) + "shot testdlg " + designer_scripts::quoted(picture(view, "tester")) +
      "\nkey testdlg 27\n" + designer_scripts::test_dialog(rc, record_view) + "shot testdlg " +
      designer_scripts::quoted(picture(record_view, "tester")) + "\nkey testdlg 27\n" + designer_scripts::kQuit;
  const test::IdeRun run = ide.run(script, {main}, {}, {}, 240000, "qt");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  for (const std::string& dialog : {view, record_view})
    for (const char* where : {"editor", "tester"})
      EXPECT_GT(std::filesystem::exists(picture(dialog, where)) ? std::filesystem::file_size(picture(dialog, where)) : 0,
                0u)
          << picture(dialog, where);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfDataFile, DataSourceCodeQt, ::testing::ValuesIn(data_files()),
                         [](const ::testing::TestParamInfo<DataFile>& p) { return p.param.class_name; });

}  // namespace
