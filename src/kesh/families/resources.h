// KESH routines: resource scripts (reading, writing, renaming and deleting entries; control
// type lists; resource ids).
//
// Files, kinds, names and texts come in zero-terminated. Failures travel only as message text:
// the routines clear their message buffer first and leave it empty on success; their result is
// 0 on success, else the run-time error number of the failure (no caller examines it).
//
// Element buffers (ResourceRead, ResourceWrite): `elements` holds `count` addresses, each of the
// storage of one property list; `capacity` is the longest text an element holds, its storage
// having room for that many characters and a NUL. ResourceRead writes a zero-terminated text
// into every element (the empty text after the last object); ResourceWrite reads each element up
// to its first NUL or `capacity` characters, and the objects end at the first empty element.
// Listings go into buffers of `list_size` bytes (65,535), one line per entry, each ended by a
// line feed; a listing that does not fit is cut after its last whole line.
#pragma once

#define KESH_RESOURCE_ROUTINES(X)                                                                      \
  /* Entries of `kind` ("DIALOG", "MENU", "VERSIONINFO", "INCFILE", "BITMAP", "DBFILE", "*" for      \
     every kind, or several kinds one per line) named `name`: with "*" or "" a listing, one line     \
     "name, KIND" per entry; with a name the text of that entry as the script writes it. `index`     \
     skips that many matching entries. Kind "CONTROLS" with a window's name lists its controls and  \
     then its menu items, one line "name id" each. */                                                \
  X(int32_t, ResourceInfo,                                                                           \
    (const char* file, const char* kind, const char* name, int32_t index, char* list, int32_t list_size, \
     char* message, int32_t message_size),                                                           \
    (file, kind, name, index, list, list_size, message, message_size))                               \
  /* The DIALOG (the window, then its controls in drawing order) or MENU (the menu itself, then its \
     items) named `name` as property lists, one per element. */                                      \
  X(int32_t, ResourceRead,                                                                           \
    (int32_t instance, const char* file, const char* name, char** elements, int32_t count,          \
     int32_t capacity, char* message, int32_t message_size),                                         \
    (instance, file, name, elements, count, capacity, message, message_size))                        \
  /* Writes the window of element 0 of `dialog` (its NAME names the entry) with its controls, and   \
     the menu of `menu` (element 0 names it; else the window's MENU), in place of the entries of    \
     the same names or appended; creates the file when it does not exist. */                         \
  X(int32_t, ResourceWrite,                                                                          \
    (int32_t instance, char** dialog, int32_t dialog_count, int32_t dialog_capacity, char** menu,   \
     int32_t menu_count, int32_t menu_capacity, const char* file, char* message, int32_t message_size), \
    (instance, dialog, dialog_count, dialog_capacity, menu, menu_count, menu_capacity, file, message, \
     message_size))                                                                                  \
  /* Adds the entries that `text` holds in script form (a VERSIONINFO block, one INCFILE, BITMAP or  \
     DBFILE statement, or more); an entry of the same kind and name is replaced. */                  \
  X(int32_t, ResourceWriteText,                                                                      \
    (int32_t instance, const char* file, const char* text, char* message, int32_t message_size),    \
    (instance, file, text, message, message_size))                                                   \
  X(int32_t, ResourceRename,                                                                         \
    (const char* file, const char* old_name, const char* new_name, char* message, int32_t message_size), \
    (file, old_name, new_name, message, message_size))                                               \
  X(int32_t, ResourceDelete, (const char* file, const char* name, char* message, int32_t message_size), \
    (file, name, message, message_size))                                                             \
  /* One line per property of a control type: its name, a blank and its type descriptor. */         \
  X(int32_t, ResourceTypelist, (const char* type, char* list, int32_t list_size), (type, list, list_size)) \
  /* The resource id of a name in the application's resource file; 0 when it has none. */            \
  X(int32_t, ResourceValue, (const char* name), (name))                                              \
  /* The id of one of KESH's predefined names (idok 1, idcancel 2, idabort 3, idretry 4, idignore 5, \
     idyes 6, idno 7, idclose 8, idhelp 9; case ignored); 0 for any other name. */                  \
  X(int32_t, ResourceCommonId, (const char* name), (name))
