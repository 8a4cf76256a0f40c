/*
 * Edits and reads the items of lists and menus by handing each request to KESH under the name and
 * id taken from a reference. The many public forms narrow down to a few helpers: adding goes from
 * file to picture to item, and reading or writing text uses one routine for a single item and for
 * the whole list, told apart by the position. KESH's result is recorded after each call, and no
 * list content is held here between calls.
 */
#include "runtime/items.h"

#include <algorithm>
#include <array>

#include "kesh/kesh.h"
#include "os/lines.h"
#include "runtime/binding.h"
#include "runtime/errors.h"
#include "runtime/pictures.h"
#include "runtime/reference.h"

namespace rt {

namespace {

// Stands in for a position in the forms that take none, so they share add_item with the positioned
// ones.
constexpr int32_t APPEND = -1;
// One character more than the longest item, for the ending NUL.
constexpr int32_t ITEM_BUFFER = STRING_ELEMENT_MAX + 1;
constexpr int32_t PICTURE_ITEM_BUFFER = 65535;
constexpr int32_t WHOLE_LIST_BUFFER = MAX_TEXT;
constexpr std::size_t MENU_IDS = 255;
constexpr const char* STRING_TYPE = "String";
constexpr const char* PICTURE_TYPE = "Tbitmap";

// The forms without a picture pass an empty PictureArg, so one KESH call serves items with and
// without pictures. The text is copied because KESH needs it NUL-terminated.
void add_item(const Value& list, int32_t position, std::string_view text, PictureArg picture) {
  const KeshTarget t(list);
  const std::string item(text);
  kesh_result(kesh::AddItem(t.c_name(), t.id, position, item.c_str(), picture.bytes, picture.length));
}

void add_bitmap_item(const Value& list, int32_t position, std::string_view text, std::string_view picture) {
  add_item(list, position, text, accepted_picture(picture));
}

// The picture is loaded into a local that outlives the call, since the next step takes only a view
// of it. The item is still handed on after a failed load, with whatever the local then holds.
void add_file_item(const Value& list, int32_t position, std::string_view text, std::string_view file) {
  Str picture;
  LOADPICTURE(file, picture);
  add_bitmap_item(list, position, text, picture);
}

// An item's text, or the whole list, through a buffer of `size` NULs: the characters before the
// first NUL, KESH's result recorded after the cut.
std::string get_text(const Value& list, int32_t position, int32_t size) {
  const KeshTarget t(list);
  KeshBuffer buf(static_cast<std::size_t>(size));
  const int32_t result = kesh::GetList(t.c_name(), t.id, position, buf.data(), buf.size(), STRING_TYPE);
  std::string text = buf.text();
  kesh_result(result);
  return text;
}

// Text and pictures share this call; the type name tells KESH how to read the data.
void set_list(const Value& list, int32_t position, const char* data, int32_t size, const char* type) {
  const KeshTarget t(list);
  kesh_result(kesh::SetList(t.c_name(), t.id, position, data, size, type));
}

void set_text(const Value& list, int32_t position, std::string_view text) {
  const std::string item(text);
  // Text goes over as a terminated string with -1 in place of a length; a picture passes its real
  // length instead.
  set_list(list, position, item.c_str(), -1, STRING_TYPE);
}

// A one-dimensional array whose elements are references.
bool is_reference_array(const Value& v) {
  // The kind is tested first because as_array may only be used on an array. Both the declared
  // element and, below, each value held must be references; an array with no elements passes.
  if (!v.is(Kind::Array) || v.as_array().dims != 1 || !ISREFERENCE(v.as_array().element)) return false;
  const auto& elements = v.as_array().elements;
  return std::all_of(elements.begin(), elements.end(), [](const Value& e) { return ISREFERENCE(e); });
}

}  // namespace

void ADDITEM(const Value& list, std::string_view text) { add_item(list, APPEND, text, {}); }
void ADDITEM_BITMAP(const Value& list, std::string_view text, std::string_view picture) {
  add_bitmap_item(list, APPEND, text, picture);
}
void ADDITEM_PICTUREFILE(const Value& list, std::string_view text, std::string_view file) {
  add_file_item(list, APPEND, text, file);
}
void ADDITEM_AT(const Value& list, int32_t position, std::string_view text) { add_item(list, position, text, {}); }
void ADDITEM_AT_BITMAP(const Value& list, int32_t position, std::string_view text, std::string_view picture) {
  add_bitmap_item(list, position, text, picture);
}
void ADDITEM_AT_PICTUREFILE(const Value& list, int32_t position, std::string_view text, std::string_view file) {
  add_file_item(list, position, text, file);
}

void ADDMENUITEM(const Value& window, const Value& before, const Value& item, std::string_view caption) {
  const KeshTarget w(window);
  // Only the ids of the two item references are used; the menu is addressed by the window's name.
  const int32_t before_id = KeshTarget(before).id;
  const int32_t new_id = KeshTarget(item).id;
  const std::string text(caption);
  kesh_result(kesh::AddMenuitem(w.c_name(), before_id, new_id, text.c_str()));
}

void ADDMENUITEMS(const Value& window, const Value& before, const Value& items, std::string_view captions) {
  const KeshTarget w(window);
  const int32_t before_id = KeshTarget(before).id;
  const std::string text(captions);
  // Checked before any id is read, so a wrong array raises the error and leaves the menu
  // untouched.
  if (!is_reference_array(items)) {
    raise(ERR_ARRAY_TYPE);
    return;
  }
  // KESH gets no count, so the array has a fixed length and unused places stay 0. Three references
  // fill ids[0] to ids[2] and leave 252 zeros; of 300 references the last 45 are dropped.
  std::array<int32_t, MENU_IDS> ids{};
  const auto& elements = items.as_array().elements;
  for (std::size_t i = 0; i < std::min(elements.size(), MENU_IDS); ++i) ids[i] = ref_id(elements[i]);
  kesh_result(kesh::AddMenuitems(w.c_name(), before_id, ids.data(), text.c_str()));
}

// Here the item's own reference supplies both name and id, unlike adding, where the name comes
// from the window.
void REMOVEMENUITEM(const Value& item) {
  const KeshTarget t(item);
  kesh_result(kesh::RemoveMenuitem(t.c_name(), t.id));
}

void REMOVEMENUITEMS(const Value& item, int32_t count) {
  const KeshTarget t(item);
  kesh_result(kesh::RemoveMenuitems(t.c_name(), t.id, count));
}

void ALIGNITEMS(const Value& list) {
  const KeshTarget t(list);
  kesh_result(kesh::AlignItems(t.c_name(), t.id));
}

void CLEAR(const Value& list) {
  const KeshTarget t(list);
  kesh_result(kesh::Clear(t.c_name(), t.id));
}

void REMOVEITEM(const Value& list, int32_t position) {
  const KeshTarget t(list);
  kesh_result(kesh::RemoveItem(t.c_name(), t.id, position));
}

// KESH writes into the caller's variable, which is not cleared first: when nothing is written, the
// old count remains.
void GETLISTCOUNT(const Value& list, int32_t& count) {
  const KeshTarget t(list);
  kesh_result(kesh::GetListCount(t.c_name(), t.id, &count));
}

void GETLISTINDEX(const Value& list, int32_t& position) {
  const KeshTarget t(list);
  kesh_result(kesh::GetListIndex(t.c_name(), t.id, &position));
}

void SETLISTINDEX(const Value& list, int32_t position) {
  const KeshTarget t(list);
  kesh_result(kesh::SetListIndex(t.c_name(), t.id, position));
}

std::string GETLIST(const Value& list, int32_t position) { return get_text(list, position, ITEM_BUFFER); }
std::string GETLIST_ALL(const Value& list) { return get_text(list, WHOLE_LIST, WHOLE_LIST_BUFFER); }
void SETLIST(const Value& list, int32_t position, std::string_view text) { set_text(list, position, text); }
void SETLIST_ALL(const Value& list, std::string_view text) { set_text(list, WHOLE_LIST, text); }

// Splits a whole-list text into items without calling KESH. The text ends at its first NUL; when
// there is none, find gives npos and substr keeps everything. Longer items are then cut to
// STRING_ELEMENT_MAX characters, the room GETLIST has for one item.
std::vector<std::string> list_items_of(std::string_view text) {
  std::vector<std::string> items = os::lines_without_last_cr(text.substr(0, text.find('\0')));
  for (std::string& item : items)
    if (item.size() >= static_cast<std::size_t>(ITEM_BUFFER)) item.resize(ITEM_BUFFER - 1);
  return items;
}

std::string GETLIST_BITMAP(const Value& list, int32_t position) {
  const KeshTarget t(list);
  KeshBuffer buf(PICTURE_ITEM_BUFFER);
  kesh_result(kesh::GetList(t.c_name(), t.id, position, buf.data(), buf.size(), PICTURE_TYPE));
  // Picture data may hold zero bytes, so the whole buffer is passed on instead of being cut at the
  // first NUL as text is. This also happens after a failed call, whose result is already recorded.
  return picture_in(buf.data(), buf.size());
}

void SETLIST_BITMAP(const Value& list, int32_t position, std::string_view picture) {
  const PictureArg accepted = accepted_picture(picture);
  set_list(list, position, accepted.bytes, accepted.length, PICTURE_TYPE);
}

}  // namespace rt
