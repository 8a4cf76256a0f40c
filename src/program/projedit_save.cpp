// PROJEDIT: which editing window File - Save applies to, and saving every editing window that
// holds unsaved changes (the Code window first, then the dialog being edited).
//
// The dialog being edited belongs to the dialog editor, which sits above this unit: it hands
// its "modified" and "save" routines over through dialog_document() when it starts.
#include <string>

#include "editor/textedit.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
constexpr std::string_view CODE_WINDOW = "sdiedit";
constexpr std::string_view DIALOG_WINDOW = "dialogdlg";

bool code_window_modified() {
  const rt::Value& editor = TEXTEDIT::sdiedit;
  if (!SYSTEM::ISLOADED(editor)) return false;
  bool modified = false;
  rt::GETMODIFY_WINDOW(editor, modified);
  return modified;
}

bool dialog_modified() {
  const DialogDocument& document = dialog_document();
  return document.modified && document.modified();
}

}  // namespace

DialogDocument& dialog_document() {
  static DialogDocument document;
  return document;
}

std::string GETSAVEWINDOW() {
  rt::Call call(CLASS, "GETSAVEWINDOW", 0, PROJEDIT_ERRORHANDLER);
  rt::Value active;
  SYSTEM::ACTIVEWINDOW(active);
  if (rt::check() || !rt::ISREFERENCE(active)) return {};
  const std::string name = rt::GETNAME(active);
  if (SYSTEM::ISLOADED(active)) {
    bool visible = false;
    rt::GETVISIBLE_WINDOW(active, visible);
    for (std::string_view editing : {CODE_WINDOW, DIALOG_WINDOW})
      if (visible && os::equal_fold(name, editing)) return std::string(editing);
  }
  if (!os::equal_fold(name, "main")) return {};
  if (code_window_modified()) return std::string(CODE_WINDOW);
  // The dialog editor answers for its own window: no dialog is modified unless it is loaded.
  if (dialog_modified()) return std::string(DIALOG_WINDOW);
  return {};
}

void SAVEALL() {
  rt::Call call(CLASS, "SAVEALL", 0, PROJEDIT_ERRORHANDLER);
  if (code_window_modified()) {
    TEXTEDIT::EDITWNDSAVE(TEXTEDIT::sdiedit, false);
    if (rt::check()) return;
  }
  if (dialog_modified()) {
    dialog_document().save();
    rt::check();
  }
}

}  // namespace PROJEDIT
