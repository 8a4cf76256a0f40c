// KESH routines: control arrays, radio-button groups, the control list of a window and the
// named values of windows and controls.
//
// A control array is the controls (or the menu items) of one window that share a name; a
// control whose properties hold INDEX is an array of its own even when alone. Positions count
// from 1; -1 means no member or nothing selected. A radio-button group is the control array of a
// radio button, else the run of consecutive radio buttons around it (a control with GROUP set
// starts a new run).
#pragma once

#define KESH_ARRAY_ROUTINES(X)                                                                   \
  /* The id of member `n` of the control's array; -1 when there is none. */                      \
  X(int32_t, Controlarray, (const char* name, int32_t id, int32_t n, int32_t* member_id),        \
    (name, id, n, member_id))                                                                    \
  /* The position of a member within the array of (array_name, array_id); -1 when it is not     \
     one. */                                                                                     \
  X(int32_t, Controlarraypos,                                                                    \
    (const char* array_name, int32_t array_id, const char* member_name, int32_t member_id,       \
     int32_t* position),                                                                         \
    (array_name, array_id, member_name, member_id, position))                                    \
  X(int32_t, ControlLbound, (const char* name, int32_t id, int32_t* bound), (name, id, bound))   \
  X(int32_t, ControlUbound, (const char* name, int32_t id, int32_t* bound), (name, id, bound))   \
  /* One line per control of the window in drawing order: name (or ""), ",", type, ",", and    \
     the control's handle as "0x" and hexadecimal digits. */                                     \
  X(int32_t, ControlList,                                                                        \
    (const char* name, int32_t flags, char* buf, int32_t size, int32_t* count),                  \
    (name, flags, buf, size, count))                                                             \
  X(int32_t, Controlselection, (const char* name, int32_t id, int32_t* member_id),               \
    (name, id, member_id))                                                                       \
  X(int32_t, Controlselectionpos, (const char* name, int32_t id, int32_t* position),             \
    (name, id, position))                                                                        \
  /* Named values: keys compare without regard to case; a missing key reads as empty. */         \
  X(int32_t, GetArrayValue,                                                                      \
    (const char* name, int32_t id, const char* key, char* buf, int32_t size),                    \
    (name, id, key, buf, size))                                                                  \
  X(int32_t, SetArrayValue,                                                                      \
    (const char* name, int32_t id, const char* key, const char* value),                          \
    (name, id, key, value))                                                                      \
  /* The values under `key` ("*": every entry as key=value), each ended by NUL, then one more    \
     NUL; the text stays the library's until its next call. */                                   \
  X(int32_t, GetArrayValues,                                                                     \
    (const char* name, int32_t id, const char* key, const char** text, int32_t* length),         \
    (name, id, key, text, length))                                                               \
  /* Replaces every named value by the "key=value" entries of `entries` (NUL-separated, one     \
     more NUL at the end). */                                                                    \
  X(int32_t, SetArrayValues, (const char* name, int32_t id, const char* entries),                \
    (name, id, entries))
