// KESH routines of the item family: the items of list-type controls and menu items.
#include <algorithm>
#include <cstring>

#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// The list-type control a routine names (703 for any other object).
Target list_target(const char* name, int32_t id) {
  // find_object already reports a missing window or id; this adds err::NO_PROPERTY for an object
  // that is not a list, so an item routine may use t.object->items once the error is 0.
  Target t = find_object(name, id);
  if (t.error == 0 && !t.object->is_list()) t.error = err::NO_PROPERTY;
  return t;
}

int32_t count_of(const Object& o) { return static_cast<int32_t>(o.items.size()); }

// Records that `removed` items from index `first` were replaced with `added` ones, for the
// back-end, which then touches only those rows.
void note_change(Object& o, std::size_t first, std::size_t removed, std::size_t added) {
  // An object has one change record, which the next change overwrites; the revision grows by one
  // each time, so two changes of the same rows can still be told apart. Callers note the change
  // before model().changed, so that the record is in place when the back-end is told.
  o.items_change = ItemsChange{o.items_change.revision + 1, first, removed, added};
}

std::string picture_bytes(const char* picture, int32_t size) {
  return picture != nullptr && size > 0 ? std::string(picture, static_cast<std::size_t>(size))
                                        : std::string();
}

// Removes the menu items with the ids, each with the items nested below it, in one pass over
// the menu (a menu array's items go together, and the rest of the menu moves once).
void remove_menu_items(Window& w, const std::vector<int32_t>& ids) {
  constexpr int32_t NONE = -1;
  int32_t removing_below = NONE;  // the level of the removed item whose nested items follow
  auto kept = w.menu.begin();
  for (auto it = w.menu.begin(); it != w.menu.end(); ++it) {
    // With items A (level 1), B (level 2) and C (level 1) and the id of A given, B is dropped
    // because 2 > 1, and C ends the run because 1 is not.
    if (removing_below != NONE && it->level > removing_below) continue;
    removing_below = NONE;
    if (std::find(ids.begin(), ids.end(), it->id) != ids.end()) {
      removing_below = it->level;
      continue;
    }
    if (kept != it) *kept = std::move(*it);
    ++kept;
  }
  w.menu.erase(kept, w.menu.end());
}

}  // namespace

int32_t Api::AddItem(const char* name, int32_t id, int32_t position, const char* text,
                     const char* picture, int32_t picture_size) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  Object& o = *t.object;
  // -1 appends; other positions count from 1, and one past the end appends too. 0 and values below
  // -1 are refused before the list is touched.
  if (position != -1 && position < 1) return err::LIST_BOUNDS;
  Item item{std::string(arg(text)), picture_bytes(picture, picture_size)};
  if (position == -1 || position > count_of(o)) {
    o.items.push_back(std::move(item));
    note_change(o, o.items.size() - 1, 0, 1);
  } else {
    o.items.insert(o.items.begin() + (position - 1), std::move(item));
    note_change(o, static_cast<std::size_t>(position - 1), 0, 1);
    // The selection stays on its item: with item 3 selected, an insertion at 2 makes it 4. A
    // list_index of 0 means nothing is selected; it is below each valid position and stays 0.
    if (o.list_index >= position) ++o.list_index;
  }
  model().changed(*t.window, o, CHANGE_ITEMS);
  return 0;
}

int32_t Api::RemoveItem(const char* name, int32_t id, int32_t position) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  Object& o = *t.object;
  if (position < 1 || position > count_of(o)) return err::LIST_BOUNDS;
  o.items.erase(o.items.begin() + (position - 1));
  note_change(o, static_cast<std::size_t>(position - 1), 1, 0);
  // Removing the selected item leaves nothing selected; removing one above it moves the index
  // along with the item, so 4 becomes 3 when item 2 goes.
  if (o.list_index == position) o.list_index = 0;
  else if (o.list_index > position) --o.list_index;
  model().changed(*t.window, o, CHANGE_ITEMS);
  return 0;
}

int32_t Api::Clear(const char* name, int32_t id) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  note_change(*t.object, 0, t.object->items.size(), 0);
  t.object->items.clear();
  t.object->list_index = 0;
  model().changed(*t.window, *t.object, CHANGE_ITEMS);
  return 0;
}

int32_t Api::AlignItems(const char* name, int32_t id) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  model().changed(*t.window, *t.object, CHANGE_ALIGN);
  return 0;
}

int32_t Api::GetListCount(const char* name, int32_t id, int32_t* count) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  if (count != nullptr) *count = count_of(*t.object);
  return 0;
}

int32_t Api::GetListIndex(const char* name, int32_t id, int32_t* position) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  if (position != nullptr) *position = t.object->list_index;
  return 0;
}

int32_t Api::SetListIndex(const char* name, int32_t id, int32_t position) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  Object& o = *t.object;
  bool inside = position >= 1 && position <= count_of(o);
  // A position outside the list clears the selection and is no error. The rows stay as they are,
  // so no change is noted and the items revision stays too, although CHANGE_ITEMS is reported.
  o.list_index = inside ? position : 0;
  if (inside && o.type == "Combobox") o.combo_text = o.items[position - 1].text;
  model().changed(*t.window, o, CHANGE_ITEMS);
  return 0;
}

int32_t Api::GetList(const char* name, int32_t id, int32_t position, char* buf, int32_t size,
                     const char* type) {
  Target t = list_target(name, id);
  if (t.error != 0) {
    put_text(buf, size, "");
    return t.error;
  }
  const Object& o = *t.object;
  const bool inside = position >= 1 && position <= count_of(o);
  if (equal_fold(arg(type), "Tbitmap")) {
    if (position == WHOLE_LIST) return err::NO_PROPERTY;
    put_bytes(buf, size, inside ? o.items[position - 1].picture : std::string());
    return 0;
  }
  if (!equal_fold(arg(type), "String")) return err::NO_PROPERTY;
  // Each item is followed by a line feed, the last one included.
  if (position == WHOLE_LIST) {
    std::string all;
    for (const Item& item : o.items) all += item.text + "\n";
    put_text(buf, size, all);
    return 0;
  }
  put_text(buf, size, inside ? o.items[position - 1].text : std::string());
  return 0;
}

int32_t Api::SetList(const char* name, int32_t id, int32_t position, const char* data,
                     int32_t size, const char* type) {
  Target t = list_target(name, id);
  if (t.error != 0) return t.error;
  Object& o = *t.object;
  const bool picture = equal_fold(arg(type), "Tbitmap");
  if (!picture && !equal_fold(arg(type), "String")) return err::NO_PROPERTY;
  if (position == WHOLE_LIST) {
    if (picture) return err::NO_PROPERTY;
    // Counted before the list is emptied, because the change record needs the number of rows
    // replaced. The new items have no pictures, and the selection is cleared.
    const std::size_t before = o.items.size();
    o.items.clear();
    for (std::string& line : os::lines_without_last_cr(arg(data))) o.items.push_back(Item{std::move(line), {}});
    note_change(o, 0, before, o.items.size());
    o.list_index = 0;
  } else {
    if (position < 1 || position > count_of(o)) return err::LIST_BOUNDS;
    Item& item = o.items[position - 1];
    // A text with a size of 0 or more is stored as exactly that many bytes; a negative size takes
    // it up to its NUL. The item's other half, text or picture, is left alone.
    if (picture)
      item.picture = picture_bytes(data, size);
    else
      item.text = size >= 0 && data != nullptr ? std::string(data, static_cast<std::size_t>(size))
                                               : std::string(arg(data));
    note_change(o, static_cast<std::size_t>(position - 1), 1, 1);
  }
  model().changed(*t.window, o, CHANGE_ITEMS);
  return 0;
}

int32_t Api::AddMenuitem(const char* name, int32_t before_id, int32_t new_id,
                         const char* caption) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  auto before = std::find_if(w->menu.begin(), w->menu.end(),
                             [before_id](const Object& m) { return m.id == before_id; });
  // The new id must be free among the controls as well as the menu, since Window::object looks in
  // both; 0 is refused because it names the window itself.
  if (before == w->menu.end() || new_id == 0 || w->object(new_id) != nullptr)
    return err::CONTROL_INVALID;
  if (before->array == 0) before->array = w->next_array++;
  // The item is filled in completely before the insertion, which may move the menu's storage and
  // leave `before` invalid.
  Object item;
  item.role = Role::MenuItem;
  item.type = "Menuitem";
  item.name = before->name;
  item.id = new_id;
  item.level = before->level;
  item.array = before->array;
  item.caption = arg(caption);
  item.font = before->font;
  // The new item goes after the one before_id names and past everything nested under that one;
  // placed directly after it, the new item would take over those nested items.
  auto at = std::next(before);
  while (at != w->menu.end() && at->level > before->level) ++at;
  w->menu.insert(at, std::move(item));
  model().changed(*w, w->self, CHANGE_MENU);
  return 0;
}

int32_t Api::AddMenuitems(const char* name, int32_t before_id, const int32_t* ids,
                          const char* captions) {
  if (ids == nullptr) return 0;
  std::vector<std::string> lines = os::lines_as_is(arg(captions));
  int32_t after = before_id;
  // The id list ends at a 0 or after 255 entries. Each item is added after the previous one, so
  // the menu keeps the order of `ids`; an item without a caption line gets an empty caption. A
  // failure stops the loop and leaves the items added so far in the menu.
  for (int i = 0; i < 255 && ids[i] != 0; ++i) {
    std::string caption = static_cast<std::size_t>(i) < lines.size() ? lines[i] : std::string();
    if (int32_t r = AddMenuitem(name, after, ids[i], caption.c_str()); r != 0) return r;
    after = ids[i];
  }
  return 0;
}

int32_t Api::RemoveMenuitem(const char* name, int32_t id) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  Object* o = w->object(id);
  // object() also finds controls, and the window itself for id 0, hence the check of the role. `o`
  // points into the menu and must not be used after the removal.
  if (o == nullptr || o->role != Role::MenuItem) return err::CONTROL_INVALID;
  remove_menu_items(*w, {id});
  model().changed(*w, w->self, CHANGE_MENU);
  return 0;
}

int32_t Api::RemoveMenuitems(const char* name, int32_t id, int32_t count) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  Object* o = w->object(id);
  if (o == nullptr || o->role != Role::MenuItem) return err::CONTROL_INVALID;
  std::vector<int32_t> ids;
  if (o->array == 0) {
    if (count >= 1) ids.push_back(id);
  } else {
    // In an array of five, the id of the second member with a count of 3 removes the second to the
    // fourth. A count beyond the end removes what is left, and one below 1 removes nothing.
    auto members = w->array_members(o->array);
    auto at = std::find(members.begin(), members.end(), o);
    for (; at != members.end() && static_cast<int32_t>(ids.size()) < count; ++at)
      ids.push_back((*at)->id);
  }
  remove_menu_items(*w, ids);
  model().changed(*w, w->self, CHANGE_MENU);
  return 0;
}

}  // namespace kesh
