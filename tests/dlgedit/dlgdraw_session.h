// A loaded window to draw into on the headless back-end (text 6 pixels a character, 13 high),
// with DLGEDIT started, and the recorded drawing reduced to what a picture is made of.
#pragma once

#include <string>
#include <vector>

#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/gui_fixture.h"

namespace dlgedit::testing {

class DrawSession : public rt::testing::GuiTest {
 protected:
  DrawSession() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 200 120;FONTNAME=Sans Serif;FONTSIZE=8",
           {"NAME=list1;TYPEOF=Listbox;ID=101;POSITION=5 5 60 40",
            "NAME=label1;TYPEOF=Label;ID=102;POSITION=5 50 60 10;CAPTION=x"});
    load("dlg");
    w = window("dlg");
    DLGEDIT::DLGEDIT_UNITINIT();
    rt::STARTGRAPH(w);
    mark();
    rt::clear();
  }

  // Forgets what was drawn so far.
  void mark() { seen_ = all().size(); }
  // What was drawn since the mark, each op cut after its flags (colours and font left out) unless
  // `colours` is set.
  std::vector<std::string> drawn(bool colours = false) {
    std::vector<std::string> out;
    const auto& ops = all();
    for (std::size_t i = seen_; i < ops.size(); ++i) {
      std::string op = ops[i];
      if (!colours) {
        std::size_t cut = op.find(" style=");
        if (cut == std::string::npos) cut = op.find(" pen=");
        if (cut == std::string::npos) cut = op.find(" colour=");
        if (cut != std::string::npos) op.resize(cut);
      }
      out.push_back(op);
    }
    return out;
  }
  const std::vector<std::string>& all() { return screen().canvases[kesh::GetHandle("dlg", 0, 0)].ops; }

  rt::Value w;

 private:
  std::size_t seen_ = 0;
};

}  // namespace dlgedit::testing
