// Items of list-type controls (list boxes, combo boxes, icon lists) and menu items.
//
// Layer: binding routines over KESH's item family (kesh/families/items.h); pictures go through
// the acceptance test of pictures.h.
//
// Every routine names the control (or the menu item) by the reference's window name and id
// (KeshTarget, binding.h: a name that cannot be read leaves 756, an id 753 and counts as 0; KESH
// is called all the same), calls KESH once and makes a nonzero result the pending error (first
// error wins). Nothing is kept between calls: the items live only inside the controls.
//
// Item positions count from 1; the append forms pass -1, which KESH takes as after the last
// item; WHOLE_LIST addresses the whole list as one text of lines, each ended by a line feed.
// Item texts go to KESH whole; one read back is at most 1,024 characters, a whole list at most
// 4,095,999, an item's picture at most 65,535 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t WHOLE_LIST = 0x7FFFFFFF;

// Adds an item at the end, or so that it becomes item `position`; with a picture (which goes as
// no picture when it fails the acceptance test, without an error), or with the picture of a file
// (a file that cannot be loaded leaves its error and the item is added without a picture).
void ADDITEM(const Value& list, std::string_view text);
void ADDITEM_BITMAP(const Value& list, std::string_view text, std::string_view picture);
void ADDITEM_PICTUREFILE(const Value& list, std::string_view text, std::string_view file);
void ADDITEM_AT(const Value& list, int32_t position, std::string_view text);
void ADDITEM_AT_BITMAP(const Value& list, int32_t position, std::string_view text, std::string_view picture);
void ADDITEM_AT_PICTUREFILE(const Value& list, int32_t position, std::string_view text, std::string_view file);

// Puts the menu item `item` (its id) into the window's menu directly after `before`, as the next
// element of before's control array. The first reference names only the window.
void ADDMENUITEM(const Value& window, const Value& before, const Value& item, std::string_view caption);
// The same for the references of a one-dimensional array, at most the first 255 (the id list
// KESH receives ends with a 0 when there are fewer). An array of anything else: 760, no call.
void ADDMENUITEMS(const Value& window, const Value& before, const Value& items, std::string_view captions);
// Removes the menu item; or it and the elements after it in its control array, at most `count`.
void REMOVEMENUITEM(const Value& item);
void REMOVEMENUITEMS(const Value& item, int32_t count);

void ALIGNITEMS(const Value& list);
void CLEAR(const Value& list);
void REMOVEITEM(const Value& list, int32_t position);
// KESH writes the caller's integer; when it fails without writing, the integer keeps its value.
// A selected position below 1 means that nothing is selected.
void GETLISTCOUNT(const Value& list, int32_t& count);
void GETLISTINDEX(const Value& list, int32_t& position);
void SETLISTINDEX(const Value& list, int32_t position);

// An item's text (cut before a character of code 0), or the whole list.
std::string GETLIST(const Value& list, int32_t position);
std::string GETLIST_ALL(const Value& list);
void SETLIST(const Value& list, int32_t position, std::string_view text);
void SETLIST_ALL(const Value& list, std::string_view text);
// The items SETLIST_ALL makes of a text, each as GETLIST reads it back: the lines before the first
// character of code 0, each without its LF and one CR before it, cut to 1,024 characters.
std::vector<std::string> list_items_of(std::string_view text);
// An item's picture, as many bytes as the picture reports (bytes of code 0 kept).
std::string GETLIST_BITMAP(const Value& list, int32_t position);
void SETLIST_BITMAP(const Value& list, int32_t position, std::string_view picture);

}  // namespace rt
