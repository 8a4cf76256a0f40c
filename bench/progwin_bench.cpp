// Refreshing the Program window for programs of 50 and of 500 items: classes (a fifth), dialogs of
// one resource script (a half) and the files that script names (the rest: included files and
// bitmaps). The refresh as the window's Refresh button does it, given the make tool's list of the
// program's input files (the outside tool itself is not timed): the project items made from the
// files, then put into the window's lists with the selected row kept. The window is the
// environment's own, on the headless back-end. Beside it, the least any such window must do: the
// same resource script read with the standard library into a list of rows, one per entry, and a
// row per class file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "library/profstr.h"
#include "os/files.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/windows.h"
#include "sized_files.h"

namespace {

const std::string kResources = IDE_BUILD_DIR "/bin/ide.rcx";

// A dialog of five controls.
std::string dialog(int n) {
  const std::string name = "Dlg" + std::to_string(n);
  std::string s = name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 200 100\n" +
                  "    CAPTION=\"Dialog " + std::to_string(n) + "\"\n";
  for (int c = 0; c < 5; ++c)
    s += "    CONTROL\n    BEGIN\n        NAME=label" + std::to_string(c) +
         "\n        TYPEOF=Label\n        POSITION=4 " + std::to_string(4 + 12 * c) + " 40 10\n    END\n";
  return s + "END\n\n";
}

// A program of `items` items in its own folder: its main class, the other classes, one resource
// script and the files it names.
struct Program {
  explicit Program(int64_t items) {
    kesh::rc::set_application_file(kResources);
    kesh::model().set_reader([](const std::string&, const std::string& name, kesh::rc::WindowDefinition& out) {
      return kesh::rc::read_window(kResources, name, out);
    });
    os::set_executable_path(folder / "ide");
    PROFSTR::PROFILESTRPUT(folder / "ide.ini", "PathsOptionsDlg", "Edit1", folder / "lib");
    // The units start once in the process, as in the environment.
    static const bool started = (PROJEDIT::PROJEDIT_UNITINIT(), true);
    (void)started;
    const int64_t classes = items / 5, dialogs = items / 2, files = items - classes - dialogs;
    main_file = folder / "Main.cls";
    write(main_file, "Quendrel class Main\nuses SYSTEM\n");
    for (int64_t c = 1; c < classes; ++c) write(folder / ("Class" + std::to_string(c) + ".cls"), "class X\n");
    std::string script;
    for (int d = 0; d < dialogs; ++d) script += dialog(d);
    for (int64_t f = 0; f < files; ++f) {
      const std::string name = (f % 2 == 0 ? "doc" : "pic") + std::to_string(f) + (f % 2 == 0 ? ".txt" : ".bmp");
      std::ofstream(folder / name, std::ios::binary) << "x";
      script += (f % 2 == 0 ? "inc" : "pic") + std::to_string(f) + (f % 2 == 0 ? " INCFILE \"" : " BITMAP \"") + name +
                "\"\n";
    }
    write(folder / "Main.rc", script);
    // Written an hour ago, as a program's files are when its window is refreshed: the resource
    // reader trusts a file's time only once it is a moment old.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) std::filesystem::last_write_time(e.path(), past);
    list = rt::Value::array(1, static_cast<int32_t>(names.size()), rt::Value::string(), true);
    for (std::size_t i = 0; i < names.size(); ++i) list.as_array().elements[i] = rt::Value::string(names[i]);
    rt::SHOW(PROJEDIT::projecteditordlg(), 0);
  }
  ~Program() {
    rt::UNLOAD(PROJEDIT::projecteditordlg());
    os::set_executable_path(std::nullopt);
    kesh::model().set_reader(nullptr);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    names.push_back(name);
  }

  kesh::Driver driver;
  bench::BenchFolder folder;
  std::string main_file;
  std::vector<std::string> names;
  rt::Value list;
};

void BM_RefreshProgramWindow(benchmark::State& state) {
  Program program(state.range(0));
  for (auto _ : state) {
    rt::Value items;
    PROJEDIT::MAKEPROJECTLIST(false, true, false, program.main_file, program.list, items);
    rt::Str text;
    rt::STRARRAYJOIN(items, "\n", false, text);
    PROJEDIT::UPDATEPROJECTWINDOW(PROJEDIT::projecteditordlg(), program.main_file, text.str(), 1, 0);
    if (rt::pending() != 0) state.SkipWithError("an error was left pending");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshProgramWindow)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The peer: the resource script read into rows (name, kind, the rest of the line) and a row per
// class file.
void BM_ScriptRows_Peer(benchmark::State& state) {
  Program program(state.range(0));
  for (auto _ : state) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& name : program.names) {
      if (!name.ends_with(".rc")) {
        rows.push_back({name, "Class"});
        continue;
      }
      std::ifstream in(name, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ' ') continue;
        std::istringstream words(line);
        std::vector<std::string> row(3);
        words >> row[0] >> row[1];
        std::getline(words, row[2]);
        if (row[0] != "BEGIN" && row[0] != "END") rows.push_back(std::move(row));
      }
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptRows_Peer)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
