// Zipping a program's files: one zip run per file (the packager's way, so that each file's
// failure stays its own) beside one zip run for all of them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/process.h"

namespace {

// Times the zip program on 1,000 small files in a temporary folder named after the process id.
// Both benchmarks share one set of files, built on first use and removed at exit, and write the
// same archive path, so each pass deletes the archive first.
struct SmallFiles {
  SmallFiles() {
    folder = std::filesystem::temp_directory_path() / ("packaging_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 1000; ++i) {
      const std::string name = (folder / ("file" + std::to_string(i) + ".dat")).string();
      std::ofstream(name) << "some bytes of file " << i << "\n";
      files.push_back(name);
    }
    zip = os::find_program("zip", {});
  }
  ~SmallFiles() { std::filesystem::remove_all(folder); }
  std::string archive() const { return (folder / "out.zip").string(); }
  std::filesystem::path folder;
  std::vector<std::string> files;
  std::string zip;
};

const SmallFiles& small_files() {
  static SmallFiles f;
  return f;
}

// Gives the child's exit code, or -1 if it could not be started; argv carries the program itself
// as its first element.
int run(const std::string& program, const std::vector<std::string>& argv) {
  os::Child child;
  if (child.start(program, argv) != 0) return -1;
  child.wait(-1);
  return child.exit_code();
}

void BM_ZipOneRunPerFile(benchmark::State& state) {
  const SmallFiles& f = small_files();
  for (auto _ : state) {
    // zip adds to an existing archive, so a leftover one would turn this pass into updates of old
    // entries.
    std::filesystem::remove(f.archive());
    // Each run reopens the archive the previous one left and adds one entry; -j drops the folder,
    // leaving names such as file7.dat.
    for (const std::string& file : f.files) run(f.zip, {f.zip, "-q", f.archive(), "-j", "-9", file});
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.files.size()));
}
BENCHMARK(BM_ZipOneRunPerFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ZipOneRun(benchmark::State& state) {
  const SmallFiles& f = small_files();
  for (auto _ : state) {
    std::filesystem::remove(f.archive());
    std::vector<std::string> argv = {f.zip, "-q", f.archive(), "-j", "-9"};
    // All the paths share one command line, so their total length must stay within the system's
    // argument limit.
    argv.insert(argv.end(), f.files.begin(), f.files.end());
    run(f.zip, argv);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.files.size()));
}
BENCHMARK(BM_ZipOneRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
