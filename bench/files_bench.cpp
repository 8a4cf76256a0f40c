// Listing a folder of 8,000 files with FILELIST, beside std::filesystem::directory_iterator
// collecting the same names.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/files.h"

namespace {

// A folder of 8,000 files "f<n>.dat" and a few others, removed at exit.
struct Folder {
  std::string path;
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ide-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
    for (int i = 0; i < 8000; ++i) std::ofstream(path + "/f" + std::to_string(i) + ".dat") << "x";
    for (int i = 0; i < 100; ++i) std::ofstream(path + "/other" + std::to_string(i) + ".txt") << "x";
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const Folder& folder() {
  static const Folder f;
  return f;
}

void BM_FileList(benchmark::State& state) {
  const std::string pattern = folder().path + "/*.dat";
  for (auto _ : state) {
    std::string names = rt::FILELIST(pattern);
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_FileList)->Unit(benchmark::kMillisecond);

void BM_FileListSorted(benchmark::State& state) {
  const std::string pattern = folder().path + "/*.dat";
  for (auto _ : state) {
    std::string names = rt::FILELIST_FLAGS(pattern, rt::FILELIST_SORTUP);
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_FileListSorted)->Unit(benchmark::kMillisecond);

void BM_DirectoryIterator_Peer(benchmark::State& state) {
  const std::filesystem::path where = folder().path;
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
  state.SetItemsProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_DirectoryIterator_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
