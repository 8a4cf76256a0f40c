// KESH routines: items of list-type controls (Listbox, Combobox, Iconlist) and menu items.
//
// Item positions count from 1; the index 2,147,483,647 addresses the whole list (one item per
// line, each ended by a line feed). A picture travels as bytes with their count (count -1: no
// picture, or a zero-terminated text where a routine takes either).
#pragma once

#define KESH_ITEM_ROUTINES(X)                                                                    \
  /* Adds an item so that it becomes item `position`; -1 (or a position past the end) appends.  \
     `picture` is 0 for none. */                                                                 \
  X(int32_t, AddItem,                                                                            \
    (const char* name, int32_t id, int32_t position, const char* text, const char* picture,      \
     int32_t picture_size),                                                                      \
    (name, id, position, text, picture, picture_size))                                           \
  X(int32_t, RemoveItem, (const char* name, int32_t id, int32_t position), (name, id, position)) \
  X(int32_t, Clear, (const char* name, int32_t id), (name, id))                                  \
  X(int32_t, AlignItems, (const char* name, int32_t id), (name, id))                             \
  X(int32_t, GetListCount, (const char* name, int32_t id, int32_t* count), (name, id, count))    \
  /* The selected item's position, 0 when none. */                                               \
  X(int32_t, GetListIndex, (const char* name, int32_t id, int32_t* position),                    \
    (name, id, position))                                                                        \
  /* Selects an item; a position outside the items selects none. */                             \
  X(int32_t, SetListIndex, (const char* name, int32_t id, int32_t position),                     \
    (name, id, position))                                                                        \
  /* An item's text ("String", zero-terminated, empty outside the items) or picture bytes       \
     ("Tbitmap"). */                                                                             \
  X(int32_t, GetList,                                                                            \
    (const char* name, int32_t id, int32_t position, char* buf, int32_t size, const char* type), \
    (name, id, position, buf, size, type))                                                       \
  /* Replaces an item's text ("String": `data` zero-terminated, `size` -1) or picture           \
     ("Tbitmap": `size` bytes, 0 for none); the whole-list index replaces every item. */         \
  X(int32_t, SetList,                                                                            \
    (const char* name, int32_t id, int32_t position, const char* data, int32_t size,             \
     const char* type),                                                                          \
    (name, id, position, data, size, type))                                                      \
  /* Puts the menu item `new_id` directly after item `before_id`, as the next element of its    \
     control array. */                                                                           \
  X(int32_t, AddMenuitem,                                                                        \
    (const char* name, int32_t before_id, int32_t new_id, const char* caption),                  \
    (name, before_id, new_id, caption))                                                          \
  /* The same for up to 255 ids (a 0 ends the list); `captions` holds one caption per line. */   \
  X(int32_t, AddMenuitems,                                                                       \
    (const char* name, int32_t before_id, const int32_t* ids, const char* captions),             \
    (name, before_id, ids, captions))                                                            \
  X(int32_t, RemoveMenuitem, (const char* name, int32_t id), (name, id))                         \
  /* Removes the item and the elements after it in its control array, at most `count`. */        \
  X(int32_t, RemoveMenuitems, (const char* name, int32_t id, int32_t count), (name, id, count))
