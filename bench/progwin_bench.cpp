// The Program window, the environment's own (its resource file and its rows' pictures).
//
// Refreshing it for programs of 50 and of 500 items: classes (a fifth), dialogs of one resource
// script (a half) and the files that script names (the rest: included files and bitmaps). The
// refresh as the window's Refresh button does it, given the make tool's list of the program's
// input files (the outside tool itself is not timed): the project items made from the files,
// then put into the window's lists with the selected row kept, on the headless back-end. Beside
// it, the least any such window must do: the same resource script read with the standard library
// into a list of rows, one per entry, and a row per class file.
//
// Opening it for programs of 500 and of 5,000 classes in a real window (the "qt" back-end on the
// offscreen platform), as opening a program does once the make tool has listed the files: the
// window loaded and shown, the project items made, its lists filled and the window painted.
// Beside it, the same rows read into memory: each class file's date looked up and its row's
// fields made.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>

#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/register.h"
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

// What a program holds besides its main class: classes, dialogs of its resource script, and
// files that script names.
struct Shape {
  int64_t classes = 0, dialogs = 0, files = 0;
};

// The back-end the window is shown on.
enum class Shown { Headless, Qt };

// The real windows run on the offscreen platform unless another is asked for.
std::unique_ptr<kesh::Driver> driver_for(Shown shown) {
  if (shown == Shown::Headless) return std::make_unique<kesh::Driver>();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return std::make_unique<kesh::Driver>(kesh::make_qt_backend());
}

// A program of its own folder, its main class and the shape's other files, for the Program
// window on the back-end given.
struct Program {
  Program(Shape shape, Shown shown) : driver(driver_for(shown)) {
    kesh::rc::set_application_file(kResources);
    kesh::model().set_reader([](const std::string&, const std::string& name, kesh::rc::WindowDefinition& out) {
      return kesh::rc::read_window(kResources, name, out);
    });
    os::set_executable_path(folder / "ide");
    PROFSTR::PROFILESTRPUT(folder / "ide.ini", "PathsOptionsDlg", "Edit1", folder / "lib");
    // The units start once in the process, as in the environment.
    static const bool started = (PROJEDIT::PROJEDIT_UNITINIT(), true);
    (void)started;
    main_file = folder / "Main.cls";
    write(main_file, "Quendrel class Main\nuses SYSTEM\n");
    for (int64_t c = 1; c < shape.classes; ++c) write(folder / ("Class" + std::to_string(c) + ".cls"), "class X\n");
    if (shape.dialogs + shape.files > 0) {
      std::string script;
      for (int d = 0; d < shape.dialogs; ++d) script += dialog(d);
      for (int64_t f = 0; f < shape.files; ++f) {
        const std::string name = (f % 2 == 0 ? "doc" : "pic") + std::to_string(f) + (f % 2 == 0 ? ".txt" : ".bmp");
        std::ofstream(folder / name, std::ios::binary) << "x";
        script += (f % 2 == 0 ? "inc" : "pic") + std::to_string(f) + (f % 2 == 0 ? " INCFILE \"" : " BITMAP \"") +
                  name + "\"\n";
      }
      write(folder / "Main.rc", script);
    }
    // Written an hour ago, as a program's files are when its window is refreshed: the resource
    // reader trusts a file's time only once it is a moment old.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) std::filesystem::last_write_time(e.path(), past);
    list = rt::Value::array(1, static_cast<int32_t>(names.size()), rt::Value::string(), true);
    for (std::size_t i = 0; i < names.size(); ++i) list.as_array().elements[i] = rt::Value::string(names[i]);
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
  // The program's rows put into the window's lists, the first group's row selected.
  void fill() const {
    rt::Value items;
    PROJEDIT::MAKEPROJECTLIST(false, true, false, main_file, list, items);
    rt::Str text;
    rt::STRARRAYJOIN(items, "\n", false, text);
    PROJEDIT::UPDATEPROJECTWINDOW(PROJEDIT::projecteditordlg(), main_file, text.str(), 1, 0);
  }

  std::unique_ptr<kesh::Driver> driver;
  bench::BenchFolder folder;
  std::string main_file;
  std::vector<std::string> names;
  rt::Value list;
};

// A program of `items` items: a fifth classes, a half dialogs, the rest files.
Shape mixed(int64_t items) { return {items / 5, items / 2, items - items / 5 - items / 2}; }

void BM_RefreshProgramWindow(benchmark::State& state) {
  Program program(mixed(state.range(0)), Shown::Headless);
  rt::SHOW(PROJEDIT::projecteditordlg(), 0);
  for (auto _ : state) {
    program.fill();
    if (rt::pending() != 0) state.SkipWithError("an error was left pending");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshProgramWindow)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The peer: the resource script read into rows (name, kind, the rest of the line) and a row per
// class file.
void BM_ScriptRows_Peer(benchmark::State& state) {
  Program program(mixed(state.range(0)), Shown::Headless);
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

// Opening the window: loaded and shown, filled and painted; it is closed again untimed.
void BM_OpenProgramWindowQt(benchmark::State& state) {
  Program program({state.range(0), 0, 0}, Shown::Qt);
  for (auto _ : state) {
    rt::SHOW(PROJEDIT::projecteditordlg(), 0);
    program.fill();
    QApplication::processEvents();
    state.PauseTiming();
    if (rt::pending() != 0) state.SkipWithError("an error was left pending");
    rt::UNLOAD(PROJEDIT::projecteditordlg());
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenProgramWindowQt)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The peer: a row per class file, its caption, name, file and date, the date looked up in the
// file system and written as text.
void BM_ClassRows_Peer(benchmark::State& state) {
  Program program({state.range(0), 0, 0}, Shown::Headless);
  for (auto _ : state) {
    std::vector<std::array<std::string, 4>> rows;
    rows.reserve(program.names.size());
    for (const std::string& file : program.names) {
      const std::filesystem::path path(file);
      const std::string name = path.stem().string();
      const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(path));
      const std::time_t seconds = std::chrono::system_clock::to_time_t(written);
      std::tm local{};
      ::localtime_r(&seconds, &local);
      char date[32];
      std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
      rows.push_back({"Class <B>" + name + "</B> (" + path.filename().string() + ")", name, file, date});
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClassRows_Peer)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
