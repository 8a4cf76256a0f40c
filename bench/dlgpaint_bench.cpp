// Repainting the edited dialog (DLGEDIT.DRAWWINDOW) with 255 controls, as every click, key and
// drag of the Dialog window does, on the headless back-end's recording canvas. Beside it, the
// floor: the same control pictures drawn straight from rectangles known in advance, so the
// difference is what reading the property lists and converting dialog units cost per repaint.
// The canvas is emptied between repaints (the Dialog window's paint starts afresh each time).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dialogs/unit_windows.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_geometry.h"
#include "kesh/backend.h"
#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/windows.h"

namespace {

using rt::Value;

constexpr int CONTROLS = 255;
const char* const TYPES[] = {"Label", "Pushbutton", "Edit", "Checkbox", "Listbox"};

const char* const WINDOW =
    "NAME=benchdlg\nTYPEOF=Dialog\nPOSITION=0 0 300 180\nBORDERSTYLE=2\nCAPTION=Bench\nMENU=m\nCLOSEBOX=1\n"
    "FONTNAME=MS Sans Serif\nFONTSIZE=8\n";

std::string control(int i) {
  return "NAME=c" + std::to_string(i) + "\nTYPEOF=" + TYPES[i % 5] + "\nPOSITION=" + std::to_string(i % 40 * 6) + " " +
         std::to_string(i / 40 * 12) + " 40 10\nCAPTION=Item " + std::to_string(i) + "\n";
}

struct Session {
  Session() {
    kesh::model().set_reader([](const std::string&, const std::string&, kesh::rc::WindowDefinition& out) {
      out.objects = {WINDOW};
      return std::string();
    });
    DLGEDIT::DLGEDIT_UNITINIT();
    dialogs::bind_window(window, "benchdlg", [](int32_t, int32_t, int32_t) { return 0; });
    rt::LOAD(window);
    objects = Value::array(0, DLGEDIT::MAX_CONTROLS, Value::string({}, DLGEDIT::DIALOG_ELEMENT_MAX));
    menu = objects;
    objects.as_array().at(0)->as_str().assign(WINDOW);
    for (int i = 1; i <= CONTROLS; ++i) objects.as_array().at(i)->as_str().assign(control(i));
    menu.as_array().at(0)->as_str().assign("NAME=m\nPOSITION=0\n");
    menu.as_array().at(1)->as_str().assign("NAME=f\nCAPTION=File\nPOSITION=1\n");
    menu.as_array().at(2)->as_str().assign("NAME=e\nCAPTION=Edit\nPOSITION=1\n");
  }
  ~Session() {
    rt::UNLOAD(window);
    dialogs::release_window(window);
  }
  std::vector<std::string>& ops() {
    auto* b = static_cast<kesh::HeadlessBackend*>(&kesh::backend());
    return b->canvases[kesh::GetHandle("benchdlg", 0, 0)].ops;
  }
  kesh::Driver driver{kesh::make_headless_backend()};
  Value window, objects, menu;
};

void BM_RepaintDialog255(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    s.ops().clear();
    DLGEDIT::DRAWWINDOW(s.window, s.objects, s.menu, "8 8", "10 10 10 10", "2", "1", "", "", "40");
  }
  if (rt::pending() != 0) state.SkipWithError("an error is pending");
  state.SetItemsProcessed(state.iterations() * CONTROLS);
}

// The floor: the same pictures at rectangles worked out once.
void BM_RepaintDialog255Floor(benchmark::State& state) {
  Session s;
  std::vector<DLGDRAW::TRECT> rects;
  for (int i = 1; i <= CONTROLS; ++i) {
    DLGDRAW::TRECT r{i % 40 * 6, i / 40 * 12, 40, 10};
    DLGEDIT::RCUNITSTOPIXELS(s.window, r.x, r.y, r.width, r.height);
    rects.push_back(r);
  }
  for (auto _ : state) {
    s.ops().clear();
    for (int i = 1; i <= CONTROLS; ++i) {
      const DLGDRAW::TRECT& r = rects[i - 1];
      const std::string caption = "Item " + std::to_string(i);
      switch (i % 5) {
        case 0: DLGDRAW::DRAWLABEL(s.window, 0, 0, caption, "c", r); break;
        case 1: DLGDRAW::DRAWPUSHBUTTON(s.window, caption, 0, "c", r); break;
        case 2: DLGDRAW::DRAWEDIT(s.window, 0, 0, "c", r, 0); break;
        case 3: DLGDRAW::DRAWCHECKBOX(s.window, 1, caption, "c", r); break;
        default: DLGDRAW::DRAWLISTBOX(s.window, 0, "c", r, 0); break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * CONTROLS);
}

}  // namespace

BENCHMARK(BM_RepaintDialog255);
BENCHMARK(BM_RepaintDialog255Floor);
