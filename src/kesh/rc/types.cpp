/*
 * Holds the table of object types, giving each type's properties in order with a descriptor and a
 * fallback value. The lists are put together from a shared head, a middle of the type's own and a
 * shared tail, once, on the first lookup. Lookups then compare folded names against that finished
 * table, which does not change afterwards.
 */
#include "kesh/rc/types.h"

#include <vector>

#include "kesh/rc/text.h"

namespace kesh::rc {

namespace {

using Props = std::vector<PropertyType>;

// Every object starts with its name, its type and its rectangle (x y width height in dialog
// units); TYPEOF's empty fallback stands for the type's own name.
const Props head = {
    {"NAME", "NAME", ""},
    {"TYPEOF", "CONST", ""},
    {"POSITION", "INTEGER[1:4]", "0 0 0 0"},
};

// Every control ends with its starting state.
const Props tail = {
    {"ENABLED", "INTEGER(1-Yes,0-No)", "1"},
    {"VISIBLE", "INTEGER(1-Yes,0-No)", "1"},
};

// Positions in this list matter: the editor windows insert SCROLLBARS at index 8, between FONTSIZE
// (7) and OWNER (8), so a row added or removed above OWNER means changing that index too. Where a
// descriptor lists choices, here and in the rest of the tables, the fallback is the first one
// listed.
const Props window_props = {
    {"CAPTION", "STRING", ""},
    {"MENU", "HIDDEN", ""},
    {"BORDERSTYLE", "INTEGER(1-Fixed,2-Sizeable,0-None)", "1"},
    {"CLOSEBOX", "INTEGER(1-Yes,0-No)", "1"},
    {"MAXBUTTON", "INTEGER(0-No,1-Yes)", "0"},
    {"MINBUTTON", "INTEGER(0-No,1-Yes)", "0"},
    {"FONTNAME", "STRING", "\"Sans Serif\""},
    {"FONTSIZE", "INTEGER(1:72)", "8"},
    {"OWNER", "INTEGER(0-No,1-Yes)", "0"},
};

// Rows used by more than one type are defined once here; a change to one reaches every type that
// names it.
const PropertyType editor_scrollbars = {"SCROLLBARS", "INTEGER(3-Both,0-None,1-Horizontal,2-Vertical)", "3"};
const PropertyType caption = {"CAPTION", "STRING", ""};
const PropertyType list_border = {"BORDERSTYLE", "INTEGER(1-Sunken,0-None)", "1"};
// Same key and same choices as list_border, but None comes first and is the fallback, so the two
// cannot be merged.
const PropertyType plain_border = {"BORDERSTYLE", "INTEGER(0-None,1-Sunken)", "0"};
const PropertyType list_scrollbars = {"SCROLLBARS", "INTEGER(2-Vertical,0-None,1-Horizontal,3-Both)", "2"};
const PropertyType box_alignment = {"ALIGNMENT", "INTEGER(1-\"Box left\",0-\"Box right\")", "1"};
// The numbers of an ALIGNMENT depend on the type: 4 and 5 for bars, 1 and 0 for boxes, and 0
// upwards for edits and labels. The key alone does not tell what a value means.
const PropertyType bar_alignment = {"ALIGNMENT", "INTEGER(4-Horizontal,5-Vertical)", "4"};
const PropertyType group = {"GROUP", "INTEGER(0-No,1-Yes)", "0"};
const PropertyType back_colour = {"BACKCOLOUR", "COLOUR", "0xFFFFFF"};
const PropertyType fore_colour = {"FORECOLOUR", "COLOUR", "0x000000"};

// The three vectors run in parallel: index i stands for the same type in each, which is how a
// match in the folded names leads to its type.
struct Built {
  std::vector<Props> lists;
  std::vector<ControlType> types;
  std::vector<words::Folded> folded;  // each type's name folded, for comparing in one step
};

// Scrollbar, for example, gets 3 head rows, 1 of its own and 2 tail rows, 6 in all. Window types
// go without the tail and so have no ENABLED or VISIBLE row.
Props join(const Props& middle, bool with_tail) {
  Props all = head;
  all.insert(all.end(), middle.begin(), middle.end());
  if (with_tail) all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

// The list is taken by value, so the shared window_props stays as it is. The index must not exceed
// the list's size.
Props with(Props list, std::size_t at, const PropertyType& extra) {
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), extra);
  return list;
}

// The static is filled on the first call, and pointers into it stay valid until the program's
// statics are destroyed. The lists above are themselves set up at run time, so that first call
// must not come from another file's static initialiser.
const Built& built() {
  static const Built table = [] {
    Built b;
    struct Def {
      std::string_view name;
      bool window;
      Props list;
    };
    // The order here is the order control_types gives. Menuitem does not go through join, because
    // its CAPTION stands before POSITION, its POSITION is a single number instead of a rectangle,
    // and it has no VISIBLE row.
    std::vector<Def> defs = {
        {"Dialog", true, join(window_props, false)},
        {"Editwindow", true, join(with(window_props, 8, editor_scrollbars), false)},
        {"Richeditwindow", true, join(with(window_props, 8, editor_scrollbars), false)},
        {"Bitmapbutton", false, join({{"PICTURE", "FILENAME(bmp,ico)", ""}, group}, true)},
        {"Checkbox", false, join({caption, box_alignment, {"VALUE", "INTEGER(0-Unchecked,1-Checked)", "0"}}, true)},
        {"Combobox", false, join({{"COMBOSTYLE", "INTEGER(0-Dropdown,1-Simple,2-Droplist)", "0"}}, true)},
        {"Edit", false,
         join({{"ALIGNMENT", "INTEGER(0-Left,1-Centre,2-Right)", "0"},
               list_border,
               {"MULTILINE", "INTEGER(0-No,1-Yes)", "0"},
               {"SCROLLBARS", "INTEGER(0-None,1-Horizontal,2-Vertical,3-Both)", "0"}},
              true)},
        {"Groupbox", false, join({caption}, true)},
        {"Icon", false, join({{"PICTURE", "FILENAME(ico,bmp)", ""}}, true)},
        {"Iconlist", false,
         join({caption, list_border, list_scrollbars, {"USETABSTOPS", "INTEGER(1-Yes,0-No)", "1"}}, true)},
        {"Image", false, join({{"PICTURE", "FILENAME(bmp,ico)", ""}, plain_border}, true)},
        {"Label", false,
         join({caption, {"ALIGNMENT", "INTEGER(0-Left,1-Centre,2-Right,3-\"Left single line\")", "0"}, plain_border},
              true)},
        {"Listbox", false, join({list_border, list_scrollbars}, true)},
        {"Progressbar", false, join({bar_alignment, back_colour, list_border, fore_colour}, true)},
        {"Pushbutton", false, join({caption, {"DEFAULT", "INTEGER(0-No,1-Yes)", "0"}}, true)},
        {"Radiobutton", false,
         join({caption, box_alignment, {"VALUE", "INTEGER(0-Unselected,1-Selected)", "0"}, group}, true)},
        {"Scrollbar", false, join({bar_alignment}, true)},
        {"Shape", false,
         join({back_colour,
               {"BORDERSTYLE", "INTEGER(1-Solid,0-None)", "1"},
               fore_colour,
               {"SHAPE", "INTEGER(0-Rectangle,3-Ellipse)", "0"}},
              true)},
        // A menu item's POSITION is its nesting level: 1 on the menu bar, 0 for the menu itself.
        {"Menuitem", false,
         {{"NAME", "NAME", ""},
          {"TYPEOF", "CONST", ""},
          caption,
          {"POSITION", "INTEGER(0:11)", "1"},
          {"CHECKED", "INTEGER(0-No,1-Yes)", "0"},
          {"ENABLED", "INTEGER(1-Yes,0-No)", "1"}}},
    };
    b.lists.reserve(defs.size());
    for (auto& d : defs) b.lists.push_back(std::move(d.list));
    // A separate loop, so that all lists are in their final places before a type is made from one.
    for (std::size_t i = 0; i < defs.size(); ++i) b.types.push_back({defs[i].name, defs[i].window, b.lists[i]});
    // Every type name fits the 16 bytes a folded name holds.
    for (const ControlType& t : b.types) b.folded.push_back(words::fold16(t.name, 0, t.name.size()));
    return b;
  }();
  return table;
}

}  // namespace

std::span<const ControlType> control_types() { return built().types; }

// Case is ignored, so "EDIT" finds Edit. A type name added to the table must keep to 16 bytes,
// since a longer key returns before the comparison and could not be found.
const ControlType* find_control_type(std::string_view name) {
  // The name is folded once and compared with each type's folded name in one step; a name too
  // long to fold is longer than every type's.
  const words::Folded key = words::fold16(name, 0, name.size());
  if (!key.fits) return nullptr;
  const Built& b = built();
  for (std::size_t i = 0; i < b.folded.size(); ++i)
    if (b.folded[i] == key) return &b.types[i];
  return nullptr;
}

// Gives one line per property, such as "ENABLED INTEGER(1-Yes,0-No)", without the fallback; an
// unknown type gives an empty text. Descriptors can hold blanks themselves ("Box left"), so the
// key ends at the first blank of a line.
std::string type_list(std::string_view type) {
  std::string out;
  if (const ControlType* t = find_control_type(type)) {
    for (const PropertyType& p : t->properties) {
      out += p.name;
      out += ' ';
      out += p.descriptor;
      out += '\n';
    }
  }
  return out;
}

}  // namespace kesh::rc
