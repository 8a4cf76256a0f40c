// Building the Program window's items for programs of 50 classes and 20 resource scripts, and of
// twice and four times as many: every script listed for five kinds of entry and asked for the file
// of each included file, bitmap and data source. The cost grows with the program, not with the
// square of it, because each script is parsed once and kept while its file is unchanged. The peer
// reads the same files' bytes once each with the standard library: the least any refresh must do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "os/files.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "sized_files.h"

namespace {

std::string script(int n) {
  std::string s;
  for (int d = 0; d < 5; ++d) {
    const std::string name = "Dlg" + std::to_string(n) + "_" + std::to_string(d);
    s += name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 200 100\n";
    for (int c = 0; c < 10; ++c)
      s += "    CONTROL\n    BEGIN\n        NAME=label" + std::to_string(c) +
           "\n        TYPEOF=Label\n        POSITION=4 4 40 10\n    END\n";
    s += "END\n\n";
  }
  s += "Info" + std::to_string(n) + " VERSIONINFO\n    FILEVERSION 1,0,0,0\nBEGIN\nEND\n\n";
  for (int i = 0; i < 3; ++i) s += "inc" + std::to_string(i) + " INCFILE \"docs\\\\inc" + std::to_string(i) + ".txt\"\n";
  for (int i = 0; i < 2; ++i) s += "pic" + std::to_string(i) + " BITMAP \"pic" + std::to_string(i) + ".bmp\"\n";
  s += "data DBFILE DISCARDABLE \"data.dbf\"\n";
  return s;
}

// A program of 50 x scale classes and 20 x scale scripts in its own folder.
struct Program {
  explicit Program(int scale) {
    PROJEDIT::PROJEDIT_UNITINIT();
    os::set_executable_path(folder / "ide");
    PROFSTR::PROFILESTRPUT(folder / "ide.ini", "PathsOptionsDlg", "Edit1", folder / "lib");
    for (int c = 0; c < 50 * scale; ++c) add(folder / ("Class" + std::to_string(c) + ".cls"), "class X\n");
    for (int r = 0; r < 20 * scale; ++r) add(folder / ("Script" + std::to_string(r) + ".rc"), script(r));
    list = rt::Value::array(1, static_cast<int32_t>(names.size()), rt::Value::string(), true);
    for (std::size_t i = 0; i < names.size(); ++i) list.as_array().elements[i] = rt::Value::string(names[i]);
  }
  ~Program() { os::set_executable_path(std::nullopt); }
  void add(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    names.push_back(name);
  }

  bench::BenchFolder folder;
  std::vector<std::string> names;
  rt::Value list;
};

void BM_MakeProjectList(benchmark::State& state) {
  Program program(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rt::Value items;
    PROJEDIT::MAKEPROJECTLIST(false, true, false, program.names.front(), program.list, items);
    if (rt::pending() != 0) state.SkipWithError("an error was left pending");
    benchmark::DoNotOptimize(items);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(program.names.size()));
}
BENCHMARK(BM_MakeProjectList)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ReadEveryFile_Peer(benchmark::State& state) {
  Program program(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const std::string& name : program.names) {
      std::ifstream in(name, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      bytes += text.str().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(program.names.size()));
}
BENCHMARK(BM_ReadEveryFile_Peer)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
