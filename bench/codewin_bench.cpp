// Opening a class source of 10,000 and of 100,000 lines in the Code window, in a real window (the
// "qt" back-end on the offscreen platform) with the environment's own colouring settings: the
// file loaded into the editor, its token text set and the lines on view coloured, then the
// class's outline (the routine list that Go to Function and the program model read). Two files
// of the same size take turns, so that every open loads a file anew. Beside it, the least any
// editor must do: the file read and split into lines with the standard library.
//
// And a block of 1,000, 10,000 and 50,000 lines, all of the text selected, indented by Tab,
// outdented by Shift+Tab and commented by Edit - Comment Block, each then undone by Ctrl+Z: the
// person's keys sent to the editor, and the time until the environment has taken them in. Each is
// one change of the text, so its time grows with the lines alone, as Comment Block's does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <Qsci/qsciscintilla.h>

#include "app/editmenu.h"
#include "editor/outline.h"
#include "editor/textedit.h"
#include "kesh/backend.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "sized_files.h"

namespace {

const std::string kResources = IDE_BUILD_DIR "/bin/ide.rcx";

// A class source of `lines` lines: routines of ten lines with a comment, a text and a branch.
std::string class_source(int64_t lines) {
  std::string s = "Quendrel class Big\nuses SYSTEM\n";
  for (int64_t n = 2, r = 0; n < lines; ++r) {
    const std::string name = "Routine" + std::to_string(r);
    s += "public function " + name + "(a : Integer) : Integer\n"
         "  // counts up\n"
         "  var s : String = \"text " + std::to_string(r) + "\"\n"
         "  if a > 0 then\n"
         "    return a + 1\n"
         "  end if\n"
         "  s = s + \"!\"\n"
         "  return 0\n"
         "end function\n"
         "\n";
    n += 10;
  }
  return s;
}

struct CodeWindow {
  explicit CodeWindow(int64_t lines) {
    kesh::rc::set_application_file(kResources);
    kesh::model().set_reader([](const std::string&, const std::string& name, kesh::rc::WindowDefinition& out) {
      return kesh::rc::read_window(kResources, name, out);
    });
    std::filesystem::copy_file(IDE_SOURCE_DIR "/resources/ide.ini", folder / "ide.ini");
    IDECORE::set_ide_ini_file(folder / "ide.ini");
    // The unit starts once in the process, as in the environment.
    static const bool started = (TEXTEDIT::TEXTEDIT_UNITINIT(), true);
    (void)started;
    rt::LOAD(TEXTEDIT::sdiedit);
    const std::string text = class_source(lines);
    for (const std::string& f : files) std::ofstream(f, std::ios::binary) << text;
  }
  ~CodeWindow() {
    rt::UNLOAD(TEXTEDIT::sdiedit);
    IDECORE::set_ide_ini_file(std::nullopt);
    kesh::model().set_reader(nullptr);
  }
  static std::unique_ptr<kesh::Backend> offscreen() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return kesh::make_qt_backend();
  }
  kesh::Driver driver{offscreen()};
  bench::BenchFolder folder;
  std::string files[2] = {folder / "BigA.cls", folder / "BigB.cls"};
};

void BM_OpenClass(benchmark::State& state) {
  CodeWindow w(state.range(0));
  int turn = 0;
  for (auto _ : state) {
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, w.files[turn], true, 0);
    QApplication::processEvents();
    const std::string outline = rt::GETFUNCTIONLIST(rt::GETTEXT(TEXTEDIT::sdiedit), SYSTEM::FUNCLIST_LINES);
    if (rt::pending() != 0 || outline.empty()) state.SkipWithError("the class did not open");
    turn = 1 - turn;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenClass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The Code window's editor widget.
QWidget* code_editor() {
  for (QWidget* w : QApplication::allWidgets())
    if (qobject_cast<QsciScintilla*>(w) != nullptr && w->isVisible()) return w;
  return nullptr;
}

// A key pressed and let go in the editor, and everything it made the environment do.
void press(QWidget* editor, int key, Qt::KeyboardModifiers held = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, held), up(QEvent::KeyRelease, key, held);
  QApplication::sendEvent(editor, &down);
  QApplication::sendEvent(editor, &up);
  while (kesh::backend().take_input()) {
  }
}

enum class BlockAct { Tab, ShiftTab, Comment };

// The act on the whole text of `lines` lines and its Undo; the file opened and selected anew
// (not timed) before each.
void block_act(benchmark::State& state, BlockAct act) {
  CodeWindow w(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TEXTEDIT::EDITWNDCLOSE(TEXTEDIT::sdiedit, false);
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, w.files[0], true, 0);
    QApplication::processEvents();
    const std::string before = rt::GETTEXT(TEXTEDIT::sdiedit);
    rt::SETSELECTION(TEXTEDIT::sdiedit, 1, static_cast<int32_t>(before.size()));
    QApplication::processEvents();
    QWidget* editor = code_editor();
    if (editor == nullptr) {
      state.SkipWithError("no editor");
      break;
    }
    state.ResumeTiming();
    if (act == BlockAct::Comment)
      EDITMENU::DO_COMMENT_BLOCK();
    else
      press(editor, act == BlockAct::Tab ? Qt::Key_Tab : Qt::Key_Backtab,
            act == BlockAct::Tab ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::processEvents();
    const bool changed = rt::GETTEXT(TEXTEDIT::sdiedit) != before;
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    state.PauseTiming();
    if (!changed || rt::GETTEXT(TEXTEDIT::sdiedit) != before) state.SkipWithError("the act was not made and undone");
    rt::SETMODIFY(TEXTEDIT::sdiedit, false);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TabOnBlock(benchmark::State& state) { block_act(state, BlockAct::Tab); }
void BM_ShiftTabOnBlock(benchmark::State& state) { block_act(state, BlockAct::ShiftTab); }
void BM_CommentBlock(benchmark::State& state) { block_act(state, BlockAct::Comment); }
BENCHMARK(BM_TabOnBlock)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftTabOnBlock)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentBlock)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The peer: the file read and split into lines.
void BM_ReadSplitLines_Peer(benchmark::State& state) {
  CodeWindow w(state.range(0));
  int turn = 0;
  for (auto _ : state) {
    std::ifstream in(w.files[turn], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    benchmark::DoNotOptimize(lines);
    turn = 1 - turn;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSplitLines_Peer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
