// The geometry of a dialog of 255 controls as the dialog editor draws it: the frame rectangles
// and every control's POSITION from dialog units to pixels (DLGEDIT.RCUNITSTOPIXELS), on the
// headless back-end. The font's base units are measured once per font, so a conversion costs the
// font look-up and four products, not a measurement of the 52 letters. Beside it: measuring the
// letters for every conversion, and the floor, the same products with base units known in advance.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dialogs/proputil.h"
#include "dialogs/unit_windows.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_geometry.h"
#include "kesh/dialog_units.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/windows.h"

namespace {

using rt::Value;

constexpr int CONTROLS = 255;

std::vector<std::string> controls() {
  std::vector<std::string> out;
  for (int i = 0; i < CONTROLS; ++i)
    out.push_back("NAME=c" + std::to_string(i) + "\nTYPEOF=Label\nPOSITION=" + std::to_string(i % 40 * 6) + " " +
                  std::to_string(i / 40 * 12) + " 40 10\n");
  return out;
}

const char* const WINDOW = "NAME=benchdlg\nTYPEOF=Dialog\nPOSITION=0 0 300 180\nBORDERSTYLE=1\nCAPTION=Bench\nMENU=m\n";

struct Session {
  Session() {
    kesh::model().set_reader([](const std::string&, const std::string&, kesh::rc::WindowDefinition& out) {
      out.objects = {WINDOW};
      return std::string();
    });
    DLGEDIT::DLGEDIT_UNITINIT();
    dialogs::bind_window(window, "benchdlg", [](int32_t, int32_t, int32_t) { return 0; });
    rt::LOAD(window);
  }
  ~Session() {
    rt::UNLOAD(window);
    dialogs::release_window(window);
  }
  kesh::Driver driver;
  Value window;
  std::vector<std::string> objects = controls();
};

void BM_DialogGeometry(benchmark::State& state) {
  Session s;
  int64_t sum = 0;
  for (auto _ : state) {
    int32_t cx = 0, cy = 0;
    DLGEDIT::CALCOFFSETS(s.window, WINDOW, "10 10 10 10", "2", cx, cy);
    for (const std::string& o : s.objects) {
      int32_t x, y, w, h;
      PROPUTIL::GETPROPPOSITION(o, x, y, w, h);
      DLGEDIT::RCUNITSTOPIXELS(s.window, x, y, w, h);
      sum += cx + x + y + w + h;
    }
  }
  benchmark::DoNotOptimize(sum);
  if (rt::pending() != 0) state.SkipWithError("an error is pending");
  state.SetItemsProcessed(state.iterations() * CONTROLS);
}

// Every conversion measures the 52 letters again.
void BM_DialogGeometryMeasuringEachTime(benchmark::State& state) {
  Session s;
  int64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& o : s.objects) {
      int32_t x, y, w, h;
      PROPUTIL::GETPROPPOSITION(o, x, y, w, h);
      const int32_t cw = rt::TEXTWIDTH(s.window, kesh::AVERAGE_WIDTH_TEXT) / 52;
      const int32_t ch = rt::TEXTHEIGHT(s.window, kesh::AVERAGE_WIDTH_TEXT);
      sum += x * cw / 4 + y * ch / 8 + w * cw / 4 + h * ch / 8;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * CONTROLS);
}

// The floor: base units known, only the reading of POSITION and the products.
void BM_DialogGeometryFloor(benchmark::State& state) {
  const std::vector<std::string> objects = controls();
  const kesh::BaseUnits b{6, 13};
  int64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& o : objects) {
      int32_t x, y, w, h;
      PROPUTIL::GETPROPPOSITION(o, x, y, w, h);
      sum += kesh::dialog_x_to_pixels(x, b) + kesh::dialog_y_to_pixels(y, b) + kesh::dialog_x_to_pixels(w, b) +
             kesh::dialog_y_to_pixels(h, b);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * CONTROLS);
}

}  // namespace

BENCHMARK(BM_DialogGeometry);
BENCHMARK(BM_DialogGeometryMeasuringEachTime);
BENCHMARK(BM_DialogGeometryFloor);
