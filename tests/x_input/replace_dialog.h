// The person's Edit - Replace in the Code window, as rows of several files work it: the Replace
// dialog shown (and printed by the row's `before`), what to find and what to put typed in,
// From start chosen, and either Replace All without Confirm each, or Replace (Alt+R) with
// Confirm each, which asks at each occurrence once the dialog has closed.
#pragma once

#include <functional>
#include <string>

#include "support/person_session.h"

namespace replace_dialog {

// The act of a row that replaces `find` by `with`: all at once, or with `confirm` one at a time.
inline std::function<void(test::Person&)> replace(std::string find, std::string with, bool confirm) {
  return [=](test::Person& p) {
    p.fill("replacedlg", "edit1", find);
    p.fill("replacedlg", "edit2", with);
    const test::Printed d = test::Printed::of(p.printed, "replacedlg");
    if ((d.value("check3", "value") == "1") != confirm) p.click(p.window("replacedlg"), "replacedlg", "check3");
    p.click(p.window("replacedlg"), "replacedlg", "radio1");
    if (confirm) {
      p.key(p.window("replacedlg"), "alt+r");
      p.gone("replacedlg", "Alt+R");
    } else {
      p.click(p.window("replacedlg"), "replacedlg", "pushbutton2");
      p.gone("replacedlg", "Replace All");
    }
  };
}

}  // namespace replace_dialog
