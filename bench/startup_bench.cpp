// Starting the environment: the built `ide` in real windows (the "qt" back-end on the offscreen
// platform), from the start of its process to its main window shown and the event loop idle, when
// a script quits it (File - Exit, "Yes"); laid out in a folder of its own with its resource file,
// pictures and a fresh copy of its settings. Beside it, a bare Qt program (bare_window) started
// the same way that reads a description of the same main window (its menu and its controls, as
// the resource file has them) and shows it as plain widgets, then ends once idle. Both are whole
// processes, timed by the wall clock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kesh/rc/resources.h"
#include "os/process.h"
#include "sized_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kBin = IDE_BUILD_DIR "/bin";
const std::string kPeer = IDE_BUILD_DIR "/bench/bare_window";

// Runs the program to its end; an error text, or empty when it ended with code 0.
std::string run(const std::string& path, const std::vector<std::string>& argv, const std::string& folder) {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  os::SpawnOptions options;
  options.output = null;
  options.error = null;
  options.folder = folder;
  os::Child child;
  const int failed = child.start(path, argv, options);
  ::close(null);
  if (failed != 0) return path + " did not start";
  if (child.wait(60000) != os::Child::Wait::Ended) return path + " did not end";
  return child.exit_code() == 0 ? std::string() : path + " ended with " + std::to_string(child.exit_code());
}

// The environment laid out as its users have it, with its own runtime folder and settings store.
struct Layout {
  Layout() {
    fs::create_directories(bin);
    std::error_code linked;
    fs::create_hard_link(kBin + "/ide", bin + "/ide", linked);
    if (linked) fs::copy_file(kBin + "/ide", bin + "/ide");
    for (const auto& e : fs::directory_iterator(kBin)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".rcx" || ext == ".bmp" || ext == ".ico") fs::copy_file(e.path(), bin + "/" + e.path().filename().string());
    }
    fs::copy_file(IDE_SOURCE_DIR "/resources/ide.ini", bin + "/ide.ini");
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    std::ofstream(folder / "quit.txt") << "menu main file_exit\nanswer &Yes\n";
    ::setenv("KESH_SCRIPT", (folder / "quit.txt").c_str(), 1);
    ::setenv("KESH_BACKEND", "qt", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::setenv("IDE_SETTINGS_STORE", (folder / "store").c_str(), 1);
  }
  bench::BenchFolder folder;
  std::string bin = folder / "bin";
};

// A caption with its TABs written as a backslash and "t", so that the line keeps its fields.
std::string caption(const std::string& list) {
  std::string text = kesh::rc::property(list, "CAPTION");
  for (std::size_t t; (t = text.find('\t')) != std::string::npos;) text.replace(t, 1, "\\t");
  return text;
}

// At dialog units of 1.5 pixels across and 1.625 down: near enough for the peer's widgets.
int pixels(const std::string& units, double scale) { return static_cast<int>(std::stod(units) * scale); }

// The main window's menu and controls, a line each (the format that bare_window reads).
std::string describe_main_window() {
  kesh::rc::WindowDefinition main;
  const std::string error = kesh::rc::read_window(kBin + "/ide.rcx", "main", main);
  if (!error.empty()) return {};
  std::string text;
  for (const std::string& item : main.menu) {
    const std::string level = kesh::rc::property(item, "POSITION");
    if (level != "0") text += "menu\t" + level + "\t" + caption(item) + "\n";
  }
  for (std::size_t i = 1; i < main.objects.size(); ++i) {
    const std::string& o = main.objects[i];
    std::vector<std::string> p;
    std::string position = kesh::rc::property(o, "POSITION") + " ";
    for (std::size_t b; (b = position.find(' ')) != std::string::npos; position.erase(0, b + 1))
      if (b > 0) p.push_back(position.substr(0, b));
    if (p.size() != 4) continue;
    text += kesh::rc::property(o, "TYPEOF") + "\t" + std::to_string(pixels(p[0], 1.5)) + "\t" +
            std::to_string(pixels(p[1], 1.625)) + "\t" + std::to_string(pixels(p[2], 1.5)) + "\t" +
            std::to_string(pixels(p[3], 1.625)) + "\t" + (kesh::rc::property(o, "VISIBLE") == "0" ? "0" : "1") +
            "\t" + caption(o) + "\n";
  }
  return text;
}

void BM_StartIde(benchmark::State& state) {
  Layout layout;
  for (auto _ : state) {
    const std::string error = run(layout.bin + "/ide", {"ide"}, layout.folder.path());
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_StartIde)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the bare Qt program showing the same window.
void BM_BareQtWindow_Peer(benchmark::State& state) {
  Layout layout;
  const std::string description = layout.folder / "main.txt";
  std::ofstream(description) << describe_main_window();
  for (auto _ : state) {
    const std::string error = run(kPeer, {"bare_window", description}, layout.folder.path());
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_BareQtWindow_Peer)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
