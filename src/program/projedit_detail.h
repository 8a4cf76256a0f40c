// What PROJEDIT's source files share: finding a window's controls by name and the Code window's
// file name.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"
#include "dialogs/commdlgs.h"
#include "shell/idecore.h"
#include "program/projedit.h"

namespace PROJEDIT::detail {

// The path macros of a resource script resolved with the resource and compiler folders.
inline std::string resolve_paths(std::string_view name, std::string_view resource_dir, std::string_view compiler_dir) {
  return COMMDLGS::FILERESOLVEPATHS(name, resource_dir, compiler_dir);
}

// The control of a loaded window whose name equals `name` without regard to case, when the GUI
// library reports it of the type `type`; an empty value (Kind::None) otherwise.
rt::Value find_control(const rt::Value& window, std::string_view name, std::string_view type);
// The loaded top-level window of that name (case ignored); an empty window reference when there
// is none.
rt::Value find_window(std::string_view name);
// The Code window's file name: its caption without the changed marker " *"; empty when the
// Code window is not loaded.
std::string code_window_file();

// Appends (position -1) or inserts an item with the picture of a bare picture name; a picture
// that cannot be loaded leaves the row without a picture instead of an error.
void add_picture_item(const rt::Value& list, int32_t position, std::string_view text, std::string_view picture);
// Gives an item the picture of a bare picture name, when it can be loaded.
void set_item_picture(const rt::Value& list, int32_t position, std::string_view picture);

// Opens the dialog of the resource file in the Dialog window for design, with the file as the
// window's caption, the environment's help topics and the grid of the general options.
void open_dialog(std::string_view rc_file, std::string_view dlg_name);

// The project item of a visible row of the window's tree; an empty item outside the list.
ProjectItem item_of_row(const rt::Value& window, int32_t row);

// The controls bound at start-up: the Program window's buttons and tree, and the confirm-remove
// dialog's controls.
struct WindowControls {
  rt::Value buttons[7];  // bitmapbutton1 .. bitmapbutton7
  rt::Value iconlist1;
};
WindowControls& window_controls();
struct ConfirmControls {
  rt::Value data1, pushbutton1, pushbutton2, pushbutton3, label2, label3, checkbox1, checkbox2;
};
ConfirmControls& confirm_controls();

}  // namespace PROJEDIT::detail
