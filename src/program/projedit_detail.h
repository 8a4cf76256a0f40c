// What PROJEDIT's source files share: finding a window's controls by name and the Code window's
// file name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"
#include "dialogs/commdlgs.h"
#include "dialogs/proputil.h"
#include "editor/codewiz.h"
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
// The same for several controls from one listing of the window's controls, in the order asked.
struct ControlName {
  std::string_view name;
  std::string_view type;
};
std::vector<rt::Value> find_controls(const rt::Value& window, std::span<const ControlName> wanted);
// The loaded top-level window of that name (case ignored); an empty window reference when there
// is none.
rt::Value find_window(std::string_view name);
// The Code window's file name: its caption without the changed marker " *"; empty when the
// Code window is not loaded.
std::string code_window_file();

// The pictures of the rows of one filling of a list, by bare picture name: each file is read
// once, however many rows show it. A picture that cannot be loaded is empty instead of an error.
class RowPictures {
 public:
  const std::string& operator()(std::string_view picture);

 private:
  std::map<std::string, std::string, std::less<>> loaded_;
};

// Appends (position -1) or inserts an item with the picture of a bare picture name; a picture
// that cannot be loaded leaves the row without a picture instead of an error.
void add_picture_item(const rt::Value& list, int32_t position, std::string_view text, std::string_view picture,
                      RowPictures& pictures);
// Gives an item the picture of a bare picture name, when it can be loaded.
void set_item_picture(const rt::Value& list, int32_t position, std::string_view picture);

// Whether the file's extension is `ext` (with its dot), letter case ignored.
bool has_ext(std::string_view file, std::string_view ext);
// The file's drive and folder, ending in a separator.
std::string folder_of(std::string_view file);
// The file's name and extension without its folder.
std::string name_with_extension(std::string_view file);
// The whole text of a file; empty when it cannot be read.
std::string file_text(std::string_view file);
// The entries of one kind ("*" every kind) of a resource file, one line each, the name first;
// none when the file is missing. A file that cannot be read or understood tells nothing of what
// it holds: its listing is empty and `failure` says why (naming the file).
struct ResourceListing {
  std::string entries, failure;
};
ResourceListing resource_listing(std::string_view rc_file, std::string_view kind);
// The window function of a dialog from the FunctionBody template, its header re-indented; an
// error text when there is none.
std::string window_function(std::string_view name, std::string& error);
// Adds the window function of the dialog to the class, in the Code window's text when the Code
// window shows the class (marked modified, not saved), else in the file; nothing when the class
// already has a routine of that name. An error text when it could not.
std::string add_window_function(std::string_view class_file, std::string_view name);
// After add_window_function: a failed write of the class file is reported by the unit's handler;
// any other error it left is dropped.
void report_write_failure();

// The head of a refusal about one file: "The following file:", an empty line, a tab and the
// file in single quotes, an empty line.
std::string file_frame(std::string_view file);
// Whether the name is one of the language's keywords (the settings' KeywordsList of the class
// sources' colouring section, compared without regard to case): no class, dialog or routine may
// take it.
bool is_keyword(std::string_view name);
// Whether a class made or added here may take the name: a letter from A to Z (either case), then
// such letters, digits and "_" (PROPEDIT::ISSYMBOLSTR), at most as many as a browse-information
// file holds of one, and no keyword. A name beyond ASCII already in a program's files is still
// read whole (SYMBOLS::is_class_name); none is given to a new class.
bool is_class_name(std::string_view name);
// The rule is_class_name keeps, as a line of the boxes that refuse a name.
std::string class_name_rule();
// Add Class's refusal of a class whose file name and extension the open program already has, in
// any letter case and any folder (an inherited class folder's class included); empty when it
// has none.
std::string in_program_refusal(std::string_view name_ext);

// A code template of the settings file with its placeholders: the text and the three parallel
// lists ("Template." + name + ".cls").
struct Template {
  std::string text, error, names, types, values;
  void load(std::string_view template_name) {
    CODEWIZ::LOADTEMPLATE(IDECORE::GETIDEINIFILE(), "Template." + std::string(template_name) + ".cls", text, error);
    CODEWIZ::TEMPLATETOPROPLIST(text, names, types, values);
  }
  void set(std::string_view name, std::string_view value) { PROPUTIL::SETPROPVALUE(name, value, names, values); }
  std::string get(std::string_view name) const { return PROPUTIL::GETPROPVALUE(name, names, values); }
  // The filled text, with CR LF line ends.
  std::string expand() const {
    std::string out;
    CODEWIZ::UPDATETEMPLATE(names, types, values, text, true, out);
    return out;
  }
};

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
