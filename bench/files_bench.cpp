// Listing folders of 2,000 and 20,000 files with FILELIST, beside
// std::filesystem::directory_iterator collecting the same names.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/files.h"

namespace {

// A folder of `count` files "f<n>.dat" and a few others, removed at exit.
struct Folder {
  std::string path;
  explicit Folder(int count) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ide-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
    for (int i = 0; i < count; ++i) std::ofstream(path + "/f" + std::to_string(i) + ".dat") << "x";
    for (int i = 0; i < 100; ++i) std::ofstream(path + "/other" + std::to_string(i) + ".txt") << "x";
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const Folder& folder(int64_t count) {
  static const Folder small(2000);
  static const Folder large(20000);
  return count == 2000 ? small : large;
}

void BM_FileList(benchmark::State& state) {
  const std::string pattern = folder(state.range(0)).path + "/*.dat";
  for (auto _ : state) {
    std::string names = rt::FILELIST(pattern);
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FileListSorted(benchmark::State& state) {
  const std::string pattern = folder(state.range(0)).path + "/*.dat";
  for (auto _ : state) {
    std::string names = rt::FILELIST_FLAGS(pattern, rt::FILELIST_SORTUP);
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileListSorted)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DirectoryIterator_Peer(benchmark::State& state) {
  const std::filesystem::path where = folder(state.range(0)).path;
  for (auto _ : state) {
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(where)) {
      // The same work the listing does per entry: its kind and permissions, and the pattern.
      if (e.is_directory() || e.path().extension() != ".dat") continue;
      benchmark::DoNotOptimize(e.status().permissions());
      names += e.path().filename().string();
      names += '\n';
    }
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectoryIterator_Peer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
