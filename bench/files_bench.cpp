// Listing folders of 2,000 and 20,000 files with FILELIST, beside
// std::filesystem::directory_iterator collecting the same names.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/files.h"
#include "sized_files.h"

namespace {

// A folder of `count` files "f<n>.dat" and a few others, removed at exit.
struct Folder {
  bench::BenchFolder folder;
  explicit Folder(int count) {
    for (int i = 0; i < count; ++i) std::ofstream(folder / ("f" + std::to_string(i) + ".dat")) << "x";
    for (int i = 0; i < 100; ++i) std::ofstream(folder / ("other" + std::to_string(i) + ".txt")) << "x";
  }
};

const Folder& folder(int64_t count) {
  static const Folder small(2000);
  static const Folder large(20000);
  return count == 2000 ? small : large;
}

void BM_FileList(benchmark::State& state) {
  const std::string pattern = folder(state.range(0)).folder.path() + "/*.dat";
  for (auto _ : state) {
    std::string names = rt::FILELIST(pattern);
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FileListSorted(benchmark::State& state) {
  const std::string pattern = folder(state.range(0)).folder.path() + "/*.dat";
  for (auto _ : state) {
    std::string names = rt::FILELIST_FLAGS(pattern, rt::FILELIST_SORTUP);
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileListSorted)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DirectoryIterator_Peer(benchmark::State& state) {
  const std::filesystem::path where = folder(state.range(0)).folder.path();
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
