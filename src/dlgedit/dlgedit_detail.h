// What DLGEDIT's source files share: temporary copies of resource scripts and dialogs read into
// the two dialog arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dlgedit/dlgedit.h"
#include "runtime/value.h"

namespace DLGEDIT::detail {

// A new file holding the text under the first free "file<n>.tmp" of the folder (the executable's
// folder when `folder` is empty), created exclusively so that nothing already there, a link
// included, is written through; empty when none could be made.
std::string new_temporary_file(std::string_view folder, std::string_view text);

// A temporary file of the environment's own: removed when this goes out of scope, or when the
// environment ends first, however it ends (a signal's end included, after the windows' work is
// kept: such a file is nobody's work, os::listed_at_exit), unless it was released.
class RemoveOnExit {
 public:
  RemoveOnExit() = default;
  explicit RemoveOnExit(std::string file) { hold(std::move(file)); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;
  ~RemoveOnExit();
  // Takes the file (empty: none).
  void hold(std::string file);
  // The file is the caller's now, to remove: its name.
  std::string release();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::string listed_;  // its complete path, as listed to be removed at the end
};

// A fresh dialog array 0..MAX_CONTROLS of empty elements, and access to its elements.
rt::Value empty_dialog_array();
std::string element(const rt::Value& array, int32_t i);
void set_element(rt::Value& array, int32_t i, std::string_view list);

// A dialog with its menu as the GUI library reads it.
struct DialogCopy {
  rt::Value objects = empty_dialog_array();
  rt::Value menu = empty_dialog_array();
  std::string menu_name;  // the window's MENU value
  bool menu_read = false;  // the dialog was read and its menu looked for: a message is the menu's
};
// Reads the dialog and, when its window names one, its menu; the library's message, empty on
// success.
std::string read_dialog(std::string_view file, std::string_view name, DialogCopy& dialog);
// Writes both entries back in one go; the library's message.
std::string write_dialog(const DialogCopy& dialog, std::string_view file);

// The Dialog window read the dialog `name` of `file` as `read` with read_dialog's `message`, at
// open or after writing it: its save writes over the dialog only while a read of the file still
// gives that, message and all (a menu that could not be read at open is no change while it stays
// so), or when the person says so.
void remember_dialog(std::string_view file, std::string_view name, const DialogCopy& read, std::string_view message);
// What the Dialog window now knows of its file and dialog (as remember_dialog and the windows
// that show a file keep it), and the same set for the window as it is now loaded.
DialogKnown known_dialog();
void set_known_dialog(const DialogKnown& known);

// The Dialog window among the windows that show a file (library/shown_files.h): its key, and the
// longest script it reads whole to know what its file holds.
inline constexpr std::string_view SHOWN_KEY = "dialogdlg";
inline constexpr std::size_t MAX_SCRIPT_BYTES = 64u << 20;
// Shows what the Dialog window's file holds now, when the window has no unsaved changes: its
// dialog opened again when that changed in the file.
void show_file_dialog();

// The Program window's commands reach the dialog editor through PROJEDIT's hooks, set by the
// start-up and cleared by the clean-up.
void register_with_program();
void unregister_with_program();

}  // namespace DLGEDIT::detail
