// The control types KESH knows and the properties of each.
//
// One table serves the resource-script reader (which puts every property list it delivers into
// the order of its type and fills a missing property with its fallback), ResourceTypelist (which
// hands the property names and type descriptors to the property editor) and the window model
// (which reads the properties of the controls it creates). Type names compare without regard to
// case; the table spells them as KESH reports them ("Pushbutton").
//
// A descriptor is the text the property editor checks values with: BOOLEAN, CHAR(q), COLOUR,
// COLOUR(0:15), CONST, ENUM(...), FILENAME(...), FOLDER, HIDDEN, INTEGER, INTEGER(min:max),
// INTEGER(n-label,...), INTEGER{n-label,...}, INTEGER[a:b], NAME, NAME(min:max), STRING,
// STRING(n), STRING(q,...). The fallback is the value a script reader gives a property that the
// script leaves out; for a NAME it is empty (a window or menu takes its entry's name instead).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kesh::rc {

struct PropertyType {
  std::string_view name;
  std::string_view descriptor;
  std::string_view fallback;
};

struct ControlType {
  std::string_view name;
  bool window;  // "Dialog", "Editwindow", "Richeditwindow": a window, not a control
  std::span<const PropertyType> properties;
};

// Every control type, windows first, "Menuitem" last.
std::span<const ControlType> control_types();

// The type named `name` (case ignored), or nullptr.
const ControlType* find_control_type(std::string_view name);

// The type list of a type: one line per property, its name, a blank and its descriptor, each
// line ended by a line feed. Empty for an unknown type.
std::string type_list(std::string_view type);

}  // namespace kesh::rc
