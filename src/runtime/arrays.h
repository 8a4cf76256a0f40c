// Control arrays, control lists, radio-button selections and the named values of windows.
//
// Layer: binding routines over KESH's array family (kesh/families/arrays.h) and, for
// CONTROLLIST and CONTROLINRANGE, the window-system calls of kesh/families/platform.h.
//
// Several controls or menu items of one window form a control array whose members are addressed
// by position, counted from 1; -1 means "not a member" or "nothing selected". A routine reads the
// reference's name and id (KeshTarget, binding.h: 756 / 753 when they cannot be read; KESH is
// called all the same) and, unless it says otherwise, makes a nonzero KESH result the pending error (first
// error wins). References given back are copies of the one given with only the id changed, and
// keep the given id when KESH answers -1, so a failed lookup never names another control.
//
// Named values travel as a whole as "key=value" entries, each ended by one NUL, with one more
// NUL at the end of the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// The member at position n of the reference's array: a copy of the reference with the member's id.
Value CONTROLARRAY(const Value& ref, int32_t n);
// The position of `member` within the array of `array`; -1 when it is not a member.
int32_t CONTROLARRAYPOS(const Value& array, const Value& member);
// The array's bounds, written by KESH into the caller's integer; -1 leaves 707 (KESH's result is
// not examined).
void CONTROLLBOUND(const Value& ref, int32_t& bound);
void CONTROLUBOUND(const Value& ref, int32_t& bound);
// One Control reference per control of the window, in the window's order: the window's name, the
// control's id (found through its handle), callback, extra 0 and empty data. KESH's result is not
// examined.
Value CONTROLLIST(const Value& window);
// The selected member of the radio-button group the reference begins (a copy of it with the
// member's id), and its position (-1: nothing selected).
Value CONTROLSELECTION(const Value& ref);
int32_t CONTROLSELECTIONPOS(const Value& ref);
// Whether the control or menu item `a` lies between `first` and `last` of the same window, ends
// included: by position in first's control array for menu items, by sibling order for controls.
// Values that are no references give false without an error; a's window not loaded gives false
// and 702.
bool CONTROLINRANGE(const Value& a, const Value& first, const Value& last);

// One named value (at most 1,024 characters).
std::string GETARRAYVALUE(const Value& ref, std::string_view key);
void SETARRAYVALUE(const Value& ref, std::string_view key, std::string_view value);
// Every value under the key ("*": every entry as "key=value") as a growable one-dimensional array
// of Strings of at most 1,024 characters from index 1; empty when KESH fails or has none.
Value GETARRAYVALUES(const Value& ref, std::string_view key);
// Replaces the named values by the entries of a one-dimensional array of Strings; another value
// leaves 760 and KESH receives an empty list.
void SETARRAYVALUES(const Value& ref, const Value& entries);

}  // namespace rt
