// The class DLGEDIT2: the menu editor `menueditdlg`, a modal dialog that edits the menu of the
// dialog being designed as a flat list of items, each with a nesting level.
//
// Items are property lists with NAME, CAPTION, POSITION (the level: 1 on the menu bar, n + 1 in
// the popup of the level-n item above), CHECKED and ENABLED. An item whose CAPTION and NAME are
// both empty is a separator, shown "-----"; an item followed by a deeper one leads to a popup;
// every other item is a command and needs a name.
//
// The window's controls: `listbox1` shows one line per item ((level - 1) x "..." and the
// caption), `data1` (hidden) holds the item lists in the same order, `edit1`..`edit4` the
// caption, checked, enabled and name of the item whose number `label6` holds, `label5` the last
// change, `checkbox1` 1 once anything changed. Each change applies at once; OK checks every item
// and repairs level jumps, Cancel drops everything of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace DLGEDIT2 {

void DLGEDIT2_UNITINIT();
void DLGEDIT2_UNITFINAL();
extern rt::UnitState unit;

inline constexpr std::string_view LEVEL_MARK = "...";
inline constexpr std::string_view SEPARATOR_TEXT = "-----";
inline constexpr char TAB = '\t';
inline constexpr int32_t ITEM_MAX = 1024;

extern rt::Value menueditdlg;
struct MenuEditControls {
  rt::Value edit1, edit2, edit3, edit4, data1, label5, checkbox1, listbox1, helpkey, helpfile, label6, upbutton,
      downbutton, indentbutton, unindentbutton, addbutton, deletebutton, pushbutton1, pushbutton2, pushbutton3;
};
extern MenuEditControls menu;

// Runs the editor modally on the items: element 0 is the menu itself (passed through), the menu
// items follow. `changed` is true only when OK was pressed after a change; `items` then holds
// the edited items, each ended by a line feed.
void MENUEDITDIALOG(std::string_view caption, std::string_view help_file, std::string_view help_key,
                    std::vector<std::string>& items, bool& changed);
// While the editor runs: the items it shows (the menu itself left out), the fields of the item
// selected stored into it when they pass the checks, as OK would store them (a refusal says
// nothing). True when they differ from what the editor was given.
bool items_shown(std::vector<std::string>& items);
// The window's callback; 1 only for a list key whose item was refused.
int32_t MENUEDITDLG(int32_t event, int32_t id, int32_t value);

// The text with every occurrence of the pattern removed (searching again from the start).
void STRDELCHARS(std::string_view text, std::string_view pattern, std::string& result);
// The display text of an item.
void PROPLISTTOLISTITEM(std::string_view item, std::string& text);
// Fills `data1` and `listbox1` from the items after the first; and back.
void SETMENUINFO(const rt::Value& list, const rt::Value& data, const std::vector<std::string>& items);
void GETMENUINFO(const rt::Value& data, std::vector<std::string>& items);
// The fields checked for the item at the index (-1 a new item); refusals show their message.
void CHECKMENUITEMPROPS(int32_t index, std::string& caption, std::string& checked, std::string& enabled,
                        std::string& name, bool& ok);
void SHOWMENUITEMPROPS(int32_t index);
void STOREMENUITEMPROPS(int32_t index, bool& ok);
void ADDMENUITEMPROPS(int32_t index);
void DELETEMENUITEMPROPS(int32_t index);
void MOVEMENUITEMPROPS(int32_t index, std::string_view command);
// OK's check: repairs level jumps (no item deeper than one below the item before it), then
// selects the first command item without a name and says so (ok false).
void PROCESSMENUITEMPROPS(const rt::Value& data, bool& ok);

}  // namespace DLGEDIT2
