// Resource scripts as the window model reads them.
//
// A resource script (".rc", and the environment's own ".rcx") holds entries by kind and name:
// dialogs (windows), menus, version information, included files, bitmaps and data sources.
// The script syntax is read and written only below this header (src/kesh/rc/); the window model
// and the binding routines see a window as property lists:
//   - objects[0] is the window, objects[1..] its controls in drawing order;
//   - menu[0] is the window's menu itself (NAME = the window's MENU value, POSITION 0), menu[1..]
//     its items in menu order; menu is empty when the window has no menu;
//   - each element is lines "KEY=value", each ending in a line feed, keys in upper case; every
//     object has NAME, TYPEOF and POSITION (x y width height in dialog units); the window's TYPEOF
//     is "Dialog", "Editwindow" or "Richeditwindow" and its MENU names its MENU entry; a menu item
//     has NAME, CAPTION, POSITION (nesting level, 1 on the menu bar), CHECKED and ENABLED.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::rc {

struct WindowDefinition {
  std::vector<std::string> objects;
  std::vector<std::string> menu;
  // The resource id of each element of objects and of menu. A name has one id throughout its
  // script; a name repeated within one window (a control array's members) or an empty name gets
  // an id of its own.
  std::vector<int32_t> ids;
  std::vector<int32_t> menu_ids;
  // After a failure: 704 resource file missing or unreadable, 721 no such window, 722 the
  // window's menu is missing, 725 wrong syntax; 0 on success.
  int32_t error = 0;
};

// Reads the window `name` (compared without regard to case) of the script `file` with its menu.
// Returns the empty text on success, otherwise a message saying what failed (missing file,
// no such window, a syntax error with its line).
// Every property list holds the properties of its type (ResourceTypelist) in that order, a
// property the script leaves out at its fallback value, then any further lines as written.
std::string read_window(const std::string& file, const std::string& name, WindowDefinition& out);

// The application's resource file: the executable's base name with ".rcx", beside it, unless a
// caller (a test, the program's start-up) names another.
void set_application_file(const std::string& path);
const std::string& application_file();

// The resource id of a window, control or menu-item name in the application's resource file;
// 0 when the name is unknown.
int32_t resource_value(std::string_view name);
// The same look-up for many names in a row: the file is read (or its cache checked) once, when
// the result first looks a name up.
struct Script;
class ResourceValues {
 public:
  int32_t operator()(std::string_view name);

 private:
  bool loaded_ = false;
  std::shared_ptr<const Script> script_;
};

// While one lives, resource_value on its thread reads the application's resource file (or checks
// its cache) once, at its first look-up, for every name asked until it ends: for one step that
// binds many controls by name in a row (the class units' start binds hundreds). Batches nest; the
// outermost one answers.
class ResourceValueBatch {
 public:
  ResourceValueBatch();
  ~ResourceValueBatch();
  ResourceValueBatch(const ResourceValueBatch&) = delete;
  ResourceValueBatch& operator=(const ResourceValueBatch&) = delete;

 private:
  friend int32_t resource_value(std::string_view name);
  ResourceValues values_;
  bool outermost_ = false;
};

// The value of `key` in a property list (keys compare without regard to case); empty when absent.
// As every property-list reader does, one pair of double quotes around the value is removed
// (CAPTION="Hello" reads as Hello).
std::string property(std::string_view list, std::string_view key);

}  // namespace kesh::rc
