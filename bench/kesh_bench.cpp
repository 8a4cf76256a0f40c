// Loading and unloading a dialog of 100 and of 1,000 controls without a display: from a resource
// file (the script read each time, as Load does) and from property lists already read; beside the
// floor of the same work, building as many property maps from the same property lists (and for the
// load from a file, for reference, from the lists the reader gives for that file). Then opening the
// same dialog in real windows (the "qt" back-end on the offscreen platform: load, show, unload),
// beside the toolkit's own floor: the same widgets made, shown and deleted directly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "kesh/driver.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "kesh/qt/register.h"

namespace {

const char* const TYPES[] = {"Pushbutton", "Edit", "Label", "Checkbox", "Listbox"};

std::string control(int i) {
  return "NAME=control" + std::to_string(i) + "\nTYPEOF=" + TYPES[i % 5] + "\nPOSITION=" +
         std::to_string(10 + i % 10 * 30) + " " + std::to_string(10 + i / 10 * 14) +
         " 28 12\nCAPTION=\"Control " + std::to_string(i) + "\"\n";
}

kesh::rc::WindowDefinition definition(int64_t controls) {
  kesh::rc::WindowDefinition s;
  s.objects.push_back("NAME=bigdlg\nTYPEOF=Dialog\nPOSITION=0 0 320 160\nCAPTION=\"Big\"\n");
  for (int i = 0; i < controls; ++i) s.objects.push_back(control(i));
  return s;
}

// The dialog as a resource script in a temporary file, removed at the end.
struct ScriptFile {
  explicit ScriptFile(int64_t controls) {
    path = (std::filesystem::temp_directory_path() / ("kesh-bench-" + std::to_string(::getpid()) + ".rc")).string();
    std::ofstream out(path);
    out << "bigdlg DIALOG\nBEGIN\nNAME=bigdlg\nTYPEOF=Dialog\nPOSITION=0 0 320 160\nCAPTION=\"Big\"\n";
    for (int i = 0; i < controls; ++i) out << "CONTROL\nBEGIN\n" << control(i) << "END\n";
    out << "END\n";
  }
  ~ScriptFile() { std::remove(path.c_str()); }
  std::string path;
};

void BM_LoadUnloadFromFile(benchmark::State& state) {
  kesh::Driver driver;
  ScriptFile file(state.range(0));
  char msg[1024];
  for (auto _ : state) {
    int32_t extra = 0;
    if (kesh::Load(0, "bigdlg", file.path.c_str(), 0, &extra, nullptr, msg, sizeof msg) != 0)
      state.SkipWithError(msg);
    kesh::Unload("bigdlg");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadUnloadFromFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadUnloadFromSpec(benchmark::State& state) {
  kesh::Driver driver;
  const kesh::rc::WindowDefinition s = definition(state.range(0));
  std::string message;
  for (auto _ : state) {
    int32_t handle = 0;
    kesh::model().load(s, "", 0, nullptr, message, handle);
    kesh::Unload("bigdlg");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadUnloadFromSpec)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The peer's work: each property list split into a map of its lines.
void property_maps(benchmark::State& state, const std::vector<std::string>& lists) {
  for (auto _ : state) {
    std::vector<std::unordered_map<std::string, std::string>> objects;
    objects.reserve(lists.size());
    for (const std::string& list : lists) {
      auto& o = objects.emplace_back();
      std::size_t start = 0;
      while (start < list.size()) {
        std::size_t lf = list.find('\n', start);
        std::size_t eq = list.find('=', start);
        o.emplace(list.substr(start, eq - start), list.substr(eq + 1, lf - eq - 1));
        start = lf + 1;
      }
    }
    benchmark::DoNotOptimize(objects);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The peer: the same property lists split into maps, the least any window model does.
void BM_PropertyMaps_Peer(benchmark::State& state) {
  property_maps(state, definition(state.range(0)).objects);
}
BENCHMARK(BM_PropertyMaps_Peer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A second peer for the load from a file, shown beside the first for reference: maps of the
// property lists the reader gives for that file, read once before timing. The reader fills every
// list up to every property of its control's type (7 to 10 lines here, where the script writes
// 4), and the model holds and reads those lists, so these maps are built from the same lines as
// ours; the first peer splits the 4-line lists, about half the work.
void BM_PropertyMapsFromFile_Peer(benchmark::State& state) {
  ScriptFile file(state.range(0));
  kesh::rc::WindowDefinition read;
  if (const std::string message = kesh::rc::read_window(file.path, "bigdlg", read); !message.empty()) {
    state.SkipWithError(message.c_str());
    return;
  }
  property_maps(state, read.objects);
}
BENCHMARK(BM_PropertyMapsFromFile_Peer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The real windows run on the offscreen platform unless another is asked for.
std::unique_ptr<kesh::Backend> offscreen_backend() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return kesh::make_qt_backend();
}

void BM_OpenDialogQt(benchmark::State& state) {
  kesh::Driver driver(offscreen_backend());
  const kesh::rc::WindowDefinition s = definition(state.range(0));
  std::string message;
  for (auto _ : state) {
    int32_t handle = 0, result = 0, extra = 0;
    kesh::model().load(s, "", 0, nullptr, message, handle);
    kesh::Show(0, "bigdlg", "", 0, &extra, 0, &result);
    QApplication::processEvents();
    kesh::Unload("bigdlg");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenDialogQt)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The peer: the toolkit alone, the same widgets at the same places, no model behind them.
void BM_PlainWidgets_Peer(benchmark::State& state) {
  kesh::Driver driver(offscreen_backend());
  for (auto _ : state) {
    auto* window = new QWidget;
    window->resize(480, 260);
    for (int i = 0; i < state.range(0); ++i) {
      QWidget* w = nullptr;
      const QString caption = QStringLiteral("Control %1").arg(i);
      switch (i % 5) {
        case 0: w = new QPushButton(caption, window); break;
        case 1: w = new QLineEdit(window); break;
        case 2: w = new QLabel(caption, window); break;
        case 3: w = new QCheckBox(caption, window); break;
        default: w = new QListWidget(window); break;
      }
      w->setGeometry(15 + i % 10 * 45, 16 + i / 10 * 22, 42, 19);
    }
    window->show();
    QApplication::processEvents();
    delete window;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWidgets_Peer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
