// DLGEDIT's editing of an object's properties: the property editor for the window or a control,
// the menu editor for the menu bar, and the repairs and warnings after an edit.
#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dialogs/text_scan.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgedit_editing.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/binding.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "shell/idecore.h"

namespace DLGEDIT {

namespace {

// The descriptor the window's TYPEOF gets, so that a window can become another kind of window.
constexpr std::string_view WINDOW_TYPES = "STRING(\"Dialog\",\"Editwindow\",\"Richeditwindow\")";
// The descriptor of a key the type does not know: the property editor shows no row for it and
// hands its value back unchanged.
constexpr std::string_view UNKNOWN_DESCRIPTOR = "HIDDEN";

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

void store(const rt::Value& datalist, int32_t index, std::string properties) {
  if (!properties.empty() && properties.back() == '\n') properties.pop_back();
  rt::SETLIST(datalist, index, properties);
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  dialogs::each_line(text, [&](std::string_view line) {
    lines.push_back(SYSTEM::STRRTRIMCRLF(line));
    return true;
  });
  return lines;
}

// The object's property list from the edited values: line i is key i, "=" and value i, the value
// in double quotes for a STRING descriptor (TYPEOF excepted) and a FILENAME one.
std::string rebuilt(const std::vector<std::string>& keys, std::string_view descriptors, std::string_view values) {
  const std::vector<std::string> edited = lines_of(std::string(values) + "\n");
  const std::vector<std::string> descriptor_lines = lines_of(descriptors);
  std::string list;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& descriptor = descriptor_lines[i];
    std::string value = i < edited.size() ? edited[i] : std::string();
    if ((starts_with(descriptor, "STRING") && !starts_with(keys[i], "TYPEOF")) || starts_with(descriptor, "FILENAME"))
      value = "\"" + value + "\"";
    list += keys[i] + "=" + value + "\n";
  }
  return list;
}

// The repairs an object's own list gets after an edit, nothing cut: a picture's folders turned
// back into path macros, no scroll bars on a single-line edit, the default font for a dialog
// without one.
std::string repaired(std::string properties) {
  const std::string type = PROPUTIL::GETPROPVALUE(properties, "TYPEOF");
  if (type == "Bitmapbutton" || type == "Icon" || type == "Image") {
    // The file name keeps the quotes the edit gave it.
    const bool quoted = properties.find("PICTURE=\"") != std::string::npos;
    const std::string picture = COMMDLGS::FILEUNRESOLVEPATHS(PROPUTIL::GETPROPVALUE(properties, "PICTURE"),
                                                             IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR());
    return PROPUTIL::with_prop_value(std::move(properties), "PICTURE", quoted ? "\"" + picture + "\"" : picture);
  }
  if (type == "Edit" && PROPUTIL::GETPROPVALUE(properties, "MULTILINE") == "0")
    return PROPUTIL::with_prop_value(std::move(properties), "SCROLLBARS", "0");
  if (type == "Dialog" && PROPUTIL::GETPROPVALUE(properties, "FONTNAME").empty())
    return PROPUTIL::with_prop_value(std::move(properties), "FONTNAME", "\"" + std::string(DEFAULT_FONT_NAME) + "\"");
  return properties;
}

}  // namespace

void EDITOBJECT(const rt::Value& datalist, const rt::Value& menulist, int32_t index, std::string_view help_file,
                std::string_view prop_help_key, std::string_view menu_help_key, bool& changed) {
  changed = false;
  if (rt::GETTYPEOF(datalist) != "Listbox" || rt::GETTYPEOF(menulist) != "Listbox") return;
  if (index == -1) {
    std::vector<std::string> items;
    int32_t n = 0;
    rt::GETLISTCOUNT(menulist, n);
    for (int32_t i = 1; i <= n; ++i) items.push_back(rt::GETLIST(menulist, i) + "\n");
    if (items.empty()) {
      std::string head = PROPEDIT::GETOBJECTDEFAULTS("Menuitem");
      PROPUTIL::SETPROPINT("POSITION", 0, head);
      PROPUTIL::SETPROPVALUE("NAME", PROPUTIL::GETPROPVALUE(rt::GETLIST(datalist, 1), "MENU"), head);
      items.push_back(head);
    }
    DLGEDIT2::MENUEDITDIALOG("Menu Editor", help_file, menu_help_key, items, changed);
    if (changed) {
      rt::CLEAR(menulist);
      for (const std::string& item : items) rt::ADDITEM(menulist, SYSTEM::STRRTRIMCRLF(item));
    }
    return;
  }
  if (index < 0) return;
  if (index == 0) index = 1;

  std::string properties = rt::GETLIST(datalist, index) + "\n";
  const std::string picture = PROPUTIL::GETPROPVALUE(properties, "PICTURE");
  if (picture.find('<') != std::string::npos) {
    PROPUTIL::SETPROPVALUE(
        "PICTURE", COMMDLGS::FILERESOLVEPATHS(picture, IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR()),
        properties);
  }

  // The object's keys with their descriptors from the type's list, paired by name: a list that
  // holds its keys in another order or lacks some still gets each value checked as its own.
  const std::string type = PROPUTIL::GETPROPVALUE(properties, "TYPEOF");
  const std::string type_list = PROPEDIT::GETOBJECTTYPELIST(type);
  std::vector<std::string> keys;
  dialogs::each_line(PROPUTIL::GETPROPNAMES(properties), [&](std::string_view key) {
    keys.emplace_back(key);
    return true;
  });
  std::string names, display, descriptors, values;
  for (const std::string& key : keys) {
    std::string descriptor(UNKNOWN_DESCRIPTOR);
    dialogs::each_line(type_list, [&](std::string_view line) {
      if (!os::equal_fold(dialogs::first_token(line), key)) return true;
      descriptor = line.size() > key.size() ? std::string(line.substr(key.size() + 1)) : std::string();
      return false;
    });
    if (index == 1 && os::equal_fold(key, "TYPEOF")) descriptor = WINDOW_TYPES;
    names += key + "\n";
    display += PROPEDIT::STRNAMECASE(key) + "\n";
    descriptors += descriptor + "\n";
    values += unquoted(PROPUTIL::GETPROPVALUE(properties, key)) + "\n";
  }

  // The list is kept, with its line feed, in an element of PROPLIST_MAX characters, and the name
  // is one the GUI library holds: OK refuses values that would be longer, repairs included,
  // rather than have them cut.
  PROPEDIT::Keeping keeping;
  keeping.elements.push_back(
      {[&](std::string_view edited) { return repaired(rebuilt(keys, descriptors, edited)); }, PROPUTIL::PROPLIST_MAX});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!os::equal_fold(keys[i], "NAME")) continue;
    keeping.elements.push_back({[i](std::string_view edited) {
                                  const std::vector<std::string> lines = lines_of(edited);
                                  return i < lines.size() ? lines[i] : std::string();
                                },
                                static_cast<int32_t>(rt::KESH_NAME_MAX), static_cast<int32_t>(i) + 1});
  }
  bool accepted = false;
  PROPEDIT::PROPERTIESDIALOG(PROPUTIL::GETPROPVALUE(properties, "NAME") + ":" + type, help_file, prop_help_key,
                             display, descriptors, values, accepted, keeping);
  if (!accepted) return;
  changed = true;
  store(dlg.datalist, index, rebuilt(keys, descriptors, values));
  POSTEDITCHECK(datalist, index);
}

void POSTEDITCHECK(const rt::Value& datalist, int32_t index) {
  if (rt::GETTYPEOF(datalist) != "Listbox" || index <= 0) return;
  std::string properties = rt::GETLIST(datalist, index) + "\n";
  const std::string type = PROPUTIL::GETPROPVALUE(properties, "TYPEOF");
  const std::string nl(SYSTEM::NEWLINE);
  if (type == "Pushbutton" && PROPUTIL::GETPROPVALUE(properties, "DEFAULT") == "1") {
    int32_t n = 0;
    rt::GETLISTCOUNT(datalist, n);
    for (int32_t i = 1; i <= n; ++i) {
      if (i == index) continue;
      std::string other = rt::GETLIST(datalist, i) + "\n";
      if (PROPUTIL::GETPROPVALUE(other, "TYPEOF") != "Pushbutton" || PROPUTIL::GETPROPVALUE(other, "DEFAULT") != "1")
        continue;
      PROPUTIL::SETPROPVALUE("DEFAULT", "0", other);
      other.pop_back();
      rt::SETLIST(datalist, i, other);
    }
  }
  if (type == "Dialog" && PROPUTIL::GETPROPVALUE(properties, "FONTNAME").empty())
    SYSTEM::MSGBOX("Warning - Invalid Fontname." + nl + "The dialog has no Fontname, because an empty string was entered." +
                   nl + "The Fontname will be auomatically set to the default font (" + std::string(DEFAULT_FONT_NAME) +
                   ")." + nl);
  if (std::string repairs = repaired(properties); repairs != properties) store(datalist, index, std::move(repairs));

  std::string message;
  int32_t found = -1;
  PROPUTIL::CHECKBADNAMES(datalist, dlg.menulist, index, false, RESERVED_NAMES, message, found);
  if (!message.empty())
    SYSTEM::MSGBOX("Warning - Invalid Name" + nl + message + "The index of the invalid name = " +
                   std::to_string(found) + ".");
  if (type != "Dialog") {
    message.clear();
    PROPUTIL::CHECKDUPLICATES(datalist, dlg.menulist, index, false, message, found);
    if (!message.empty())
      SYSTEM::MSGBOX("Warning - Duplicate Name" + nl + message + "The index of the duplicate = " +
                     std::to_string(found) + ".");
  }
}

}  // namespace DLGEDIT
